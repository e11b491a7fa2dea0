/*
 * Feeds the duplicates table from a vector of pairs, turning a pair into texts when a view first
 * asks for its row. setPairs swaps the list, and data reaches the texts through row, which looks
 * in a bounded cache before making them. That cache is keyed by row number, so a change of pairs
 * or language has to empty it.
 */
#include "pairlistmodel.h"

namespace norvel {

namespace {

// Enough made rows for a maximised window's screenful and some scrolling.
constexpr int kRowsKept = 400;

}  // namespace

PairListModel::PairListModel(const FamilyTree &tree, const LangTextList &texts, QObject *parent)
    : QAbstractTableModel(parent), tree_(tree), texts_(texts), rows_(kRowsKept)
{
}

void PairListModel::setPairs(std::vector<DuplicatePair> pairs)
{
    beginResetModel();
    pairs_ = std::move(pairs);
    // Emptied before endResetModel: views ask again from there on, and old entries would answer
    // for new pairs.
    rows_.clear();
    endResetModel();
}

const DuplicatePair *PairListModel::pairAt(int row) const
{
    return row >= 0 && size_t(row) < pairs_.size() ? &pairs_[size_t(row)] : nullptr;
}

void PairListModel::forgetRows()
{
    rows_.clear();
    // With no pairs the last row would be -1, which gives no valid index.
    if (!pairs_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kPairColumns - 1), {Qt::DisplayRole});
}

void PairListModel::setTitles(const QStringList &titles)
{
    titles_ = titles;
    emit headerDataChanged(Qt::Horizontal, 0, kPairColumns - 1);
}

int PairListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(pairs_.size());
}

int PairListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kPairColumns;
}

// r must lie within pairs_, as data checks beforehand. The cache owns the row and may drop it at a
// later insert, so the reference is for immediate use.
const PairRow &PairListModel::row(int r) const
{
    if (const PairRow *made = rows_.object(r))
        return *made;
    auto *made = new PairRow(MakePairRow(tree_, pairs_[size_t(r)], texts_));
    rows_.insert(r, made);
    return *made;
}

QVariant PairListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kPairColumns)
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == int(PairColumn::Score))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (role == Qt::ToolTipRole && index.column() != int(PairColumn::Reasons))
        return {};
    return PairRowText(row(index.row()), PairColumn(index.column()));
}

QVariant PairListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A section without a title, as before setTitles, gives an empty string.
    return titles_.value(section);
}

}  // namespace norvel
