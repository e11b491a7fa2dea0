/*
 * Presents a GenerationTable to Qt item views. Each index carries the table's row number as its
 * internal id, so the calls turn an index into that number with tableRow(), ask the table, and
 * turn the answer back with createIndex(). rebuild() and clear() swap the table inside a model
 * reset, and without a table the model has no rows. Texts, colours and icons are worked out anew
 * at each data() call; only the current person, the titles and the repeat mark are kept here.
 */
#include "generationtablemodel.h"

#include "viewroles.h"

namespace norvel {

// The empty list selects the built-in titles, so the header has texts before setTitles() is
// called.
GenerationTableModel::GenerationTableModel(QObject *parent)
    : QAbstractItemModel(parent), titles_(GenerationTitles({}, Language::Turkish))
{
}

// Old indexes carry row numbers of the old table, so it may be replaced only between the begin and
// the end of the reset. The new table points to tree, which must stay alive until the next
// rebuild() or clear().
void GenerationTableModel::rebuild(const FamilyTree &tree, int32_t person, int limit)
{
    beginResetModel();
    table_ = std::make_unique<GenerationTable>(tree, person, limit);
    current_ = person;
    endResetModel();
}

void GenerationTableModel::clear()
{
    beginResetModel();
    table_.reset();
    endResetModel();
}

void GenerationTableModel::setCurrentPerson(int32_t recNoMain)
{
    current_ = recNoMain;
    // Without rows the lower corner would be row -1, an invalid index, so nothing is emitted.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kGenColumnCount - 1));
}

void GenerationTableModel::setTitles(const QStringList &titles)
{
    titles_ = titles;
    emit headerDataChanged(Qt::Horizontal, 0, kGenColumnCount - 1);
}

int GenerationTableModel::tableRow(const QModelIndex &index) const
{
    return index.isValid() ? int(index.internalId()) : -1;
}

// Only rows already created have a position to build an index from. A tableRow of -1 gives the
// invalid index, which parent() relies on for top-level rows.
QModelIndex GenerationTableModel::indexOfRow(int tableRow, int column) const
{
    if (!table_ || tableRow < 0 || tableRow >= table_->createdRows())
        return {};
    return createIndex(table_->position(tableRow), column, quintptr(tableRow));
}

QModelIndex GenerationTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!table_ || column < 0 || column >= kGenColumnCount)
        return {};
    // Children hang from column 0 alone, the usual Qt convention; rowCount() and hasChildren()
    // apply the same test and must agree with this one.
    if (parent.isValid() && parent.column() != 0)
        return {};
    // child() creates the rows of the branch if they are not there yet and returns -1 for a row
    // out of range.
    const int r = table_->child(tableRow(parent), row);
    return r < 0 ? QModelIndex() : createIndex(row, column, quintptr(r));
}

QModelIndex GenerationTableModel::parent(const QModelIndex &child) const
{
    if (!table_ || !child.isValid())
        return {};
    return indexOfRow(table_->parent(tableRow(child)));
}

// Asking creates the rows of the branch. They are then kept as they are, so a change of families
// in the tree shows up in an opened branch only after rebuild().
int GenerationTableModel::rowCount(const QModelIndex &parent) const
{
    if (!table_ || (parent.isValid() && parent.column() != 0))
        return 0;
    return table_->rowCount(tableRow(parent));
}

int GenerationTableModel::columnCount(const QModelIndex &) const
{
    return kGenColumnCount;
}

// Qt's own version would call rowCount() and so create the children of each row a view merely
// draws; the table answers this without creating them.
bool GenerationTableModel::hasChildren(const QModelIndex &parent) const
{
    if (!table_ || (parent.isValid() && parent.column() != 0))
        return false;
    return table_->hasChildren(tableRow(parent));
}

QVariant GenerationTableModel::data(const QModelIndex &index, int role) const
{
    if (!table_ || !index.isValid())
        return {};
    const int r = tableRow(index);
    const int32_t person = table_->person(r);
    const int32_t nesil = table_->nesil(r);
    const int column = index.column();
    const TTreeData *p = table_->tree().person(person);
    // A person without a record gets a sign that is neither E nor K, and so no colour for the sex.
    const QChar sex = p ? p->Cinsiyet : u'-';
    switch (role) {
    case Qt::DisplayRole:
        // The mark is added here and not in GenerationCellText(), which knows the person but not
        // the row, and so not whether it is a repeated one.
        if (column == int(GenColumn::AdSoyad) && table_->repeated(r) && !repeatMark_.isEmpty())
            return GenerationCellText(table_->tree(), person, nesil, column) + u' ' + repeatMark_;
        return GenerationCellText(table_->tree(), person, nesil, column);
    case Qt::TextAlignmentRole:
        return column == int(GenColumn::Nesil) ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const QColor c = GenerationCellStyle(sex, person, column, current_).background;
        // An invalid colour becomes an empty QVariant, which leaves the choice to the view.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor c = GenerationCellStyle(sex, person, column, current_).text;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    case BoldRole:
        return GenerationCellStyle(sex, person, column, current_).bold;
    case LargerRole:
        return GenerationCellStyle(sex, person, column, current_).larger;
    case ImageIndexRole:
        return column == 0 ? QVariant(int(GenerationIcon(nesil, sex))) : QVariant();
    case PersonRole:
        return person;
    case NesilRole:
        return nesil;
    default:
        return {};
    }
}

QVariant GenerationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kGenColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // value() gives an empty string when the title list is shorter than the section number.
        return titles_.value(section);
    case Qt::TextAlignmentRole:
        return section == int(GenColumn::Nesil) ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case DefaultWidthRole:
        return kGenColumnWidths[size_t(section)];
    default:
        return {};
    }
}

Qt::ItemFlags GenerationTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace norvel
