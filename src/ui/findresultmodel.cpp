/*
 * Holds the persons' numbers of one answer and makes the texts of a row when the view asks for
 * them. The rows made are cached by person number, so they must be dropped whenever the tree
 * behind those numbers changes. Sorting changes nothing here: it goes out as a signal, and the new
 * order comes back through setPersons().
 */
#include "findresultmodel.h"

#include "familytree.h"

#include <algorithm>

namespace norvel {

namespace {

// Enough made rows for a maximised window's screenful and some scrolling.
constexpr int kRowsKept = 400;

}  // namespace

FindResultModel::FindResultModel(const FamilyTree &tree, QObject *parent)
    : QAbstractTableModel(parent), tree_(&tree), rows_(kRowsKept)
{
}

void FindResultModel::setPersons(std::vector<int32_t> persons)
{
    beginResetModel();
    persons_ = std::move(persons);
    rows_.clear();
    endResetModel();
}

// Gives 0, which stands for no person, for a row outside the list, -1 included.
int32_t FindResultModel::personAt(int row) const
{
    return row >= 0 && size_t(row) < persons_.size() ? persons_[size_t(row)] : 0;
}

int FindResultModel::rowOf(int32_t n) const
{
    const auto it = std::find(persons_.begin(), persons_.end(), n);
    return it == persons_.end() ? -1 : int(it - persons_.begin());
}

void FindResultModel::forgetRows()
{
    rows_.clear();
    // No reset, so the selection and the scroll position stay. An empty list has no last row to
    // name.
    if (!persons_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kFindColumns - 1), {Qt::DisplayRole});
}

void FindResultModel::setTitles(const QStringList &titles)
{
    titles_ = titles;
    emit headerDataChanged(Qt::Horizontal, 0, kFindColumns - 1);
}

void FindResultModel::detach()
{
    // Static, so it outlives each model pointing to it; the old tree is not touched, as it may be
    // gone already.
    static const FamilyTree empty;
    tree_ = &empty;
    setPersons({});
}

int FindResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(persons_.size());
}

int FindResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kFindColumns;
}

// The cache owns the row and may delete it when others are inserted, so the reference is for
// immediate use. The row number must be checked before.
const FindRow &FindResultModel::row(int r) const
{
    const int32_t n = persons_[size_t(r)];
    if (const FindRow *made = rows_.object(n))
        return *made;
    auto *made = new FindRow(MakeFindRow(*tree_, n));
    rows_.insert(n, made);
    return *made;
}

QVariant FindResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kFindColumns)
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == int(FindColumn::Number))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const FindRow &r = row(index.row());
    // A person the tree no longer has (a deletion before the next answer) shows no texts.
    if (r.person == 0)
        return QString();
    return FindRowText(r, FindColumn(index.column()));
}

QVariant FindResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return titles_.value(section);
}

void FindResultModel::sort(int column, Qt::SortOrder order)
{
    // A header without a sort column passes -1.
    if (column < 0 || column >= kFindColumns)
        return;
    emit sortRequested(FindColumn(column), order == Qt::AscendingOrder);
}

}  // namespace norvel
