/*
 * Presents a PrintList to Qt views as a flat table and turns its changes into model signals. The
 * list is created by reset(), and until then the model has no rows. A tick made in a view arrives
 * through setData and emits userTicked, while scope and mode changes go to the list directly and
 * emit only marksChanged besides the model's own signals. Changes to the set of rows are wrapped
 * in a model reset; sort keeps the same rows and moves the persistent indexes along with their
 * persons.
 */
#include "printlistmodel.h"

#include "viewroles.h"

#include <QColor>

namespace norvel {

// An empty text table makes PrintListTitles return its built-in titles. The collator ignores case
// until setCollator replaces it as a whole.
PrintListModel::PrintListModel(QObject *parent) : QAbstractTableModel(parent), titles_(PrintListTitles({}))
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

void PrintListModel::reset(const FamilyTree &tree)
{
    beginResetModel();
    // The new list points at tree instead of copying it, so tree must stay alive until the next
    // reset or the end of the model.
    list_ = std::make_unique<PrintList>(tree);
    endResetModel();
    emit marksChanged();
}

void PrintListModel::setCurrentPerson(int32_t recNoMain)
{
    current_ = recNoMain;
    // The persons who lose and gain the highlight may stand on any row, so both name columns are
    // announced from top to bottom.
    if (rowCount() > 0)
        emit dataChanged(index(0, 1), index(rowCount() - 1, 2));
}

void PrintListModel::setTitles(const QStringList &titles)
{
    titles_ = titles;
    emit headerDataChanged(Qt::Horizontal, 0, kPrintColumnCount - 1);
}

void PrintListModel::announceChecks()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    emit marksChanged();
}

void PrintListModel::applyScope(PrintScope scope, const PrintScopeContext &context)
{
    if (!list_)
        return;
    // Widening goes through the model's own method because it can change the row count, which
    // views must learn through a reset. The list then finds its mode already at Show and changes
    // flags only, for which dataChanged is enough.
    if (list_->showMode() != PrintShowMode::Show)
        setShowMode(PrintShowMode::Show);
    list_->applyScope(scope, context);
    announceChecks();
}

void PrintListModel::setShowMode(PrintShowMode mode)
{
    if (!list_ || mode == PrintShowMode::None)
        return;
    beginResetModel();
    list_->setShowMode(mode);
    endResetModel();
    emit marksChanged();
}

int PrintListModel::rowCount(const QModelIndex &parent) const
{
    return list_ && !parent.isValid() ? list_->rowCount() : 0;
}

int PrintListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kPrintColumnCount;
}

QVariant PrintListModel::data(const QModelIndex &index, int role) const
{
    if (!list_ || !index.isValid() || index.row() >= list_->rowCount())
        return {};
    const int32_t n = list_->personAt(index.row());
    const int column = index.column();
    const TTreeData *person = list_->tree().person(n);
    if (!person)
        return {};
    const TTreeData &p = *person;
    const bool nameColumn = column == 1 || column == 2;
    switch (role) {
    case Qt::DisplayRole:
        return PrintCellText(list_->tree(), n, column);
    case Qt::CheckStateRole:
        return column == 0 ? QVariant(list_->isChecked(n) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::BackgroundRole:
        return column == 0 ? QVariant(QColor(247, 247, 247)) : QVariant();
    case Qt::ForegroundRole:
        if (nameColumn && p.Cinsiyet == u'E')
            return QColor(0, 0, 255);
        if (nameColumn && p.Cinsiyet == u'K')
            return QColor(255, 0, 0);
        return {};
    case BoldRole:
    case LargerRole:
        // Rows hold record numbers from 1 up, so a current_ of 0 highlights nobody.
        return nameColumn && n == current_;
    case PersonRole:
        return n;
    default:
        return {};
    }
}

bool PrintListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!list_ || role != Qt::CheckStateRole || !index.isValid() || index.column() != 0)
        return false;
    // A partial check state counts as unticked.
    const bool on = Qt::CheckState(value.toInt()) == Qt::Checked;
    const int32_t n = list_->personAt(index.row());
    // An unchanged state succeeds without signals, so userTicked reports real changes only.
    if (list_->isChecked(n) == on)
        return true;
    if (!list_->userSetChecked(index.row(), on))
        return false;
    // The list is already updated when the signals go out, so their handlers read the new mark and
    // count.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit userTicked(n, on);
    emit marksChanged();
    return true;
}

QVariant PrintListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kPrintColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return titles_.value(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == DefaultWidthRole)
        return kPrintColumnWidths[size_t(section)];
    return {};
}

Qt::ItemFlags PrintListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void PrintListModel::sort(int column, Qt::SortOrder order)
{
    if (!list_)
        return;
    // Emitted before the persistent indexes are read, since views and selection models may create
    // theirs in reply to this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int32_t> persons;
    persons.reserve(size_t(before.size()));
    for (const QModelIndex &i : before)
        persons.push_back(list_->personAt(i.row()));
    list_->sort(column, order, collator_);
    if (!before.isEmpty()) {
        // Maps each person to the new row in one pass. If person 7 was selected in row 2 and now
        // stands in row 5, rowOf[7] is 5 and the index moves there with its column unchanged;
        // otherwise the selection would stay on row 2 and cover someone else.
        std::vector<int> rowOf(size_t(list_->tree().personCount()) + 1, -1);
        for (int r = 0; r < list_->rowCount(); ++r)
            rowOf[size_t(list_->personAt(r))] = r;
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype k = 0; k < before.size(); ++k)
            after << index(rowOf[size_t(persons[size_t(k)])], before.at(k).column());
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace norvel
