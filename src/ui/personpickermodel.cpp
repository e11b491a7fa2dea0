/*
 * Supplies the person table with its texts, colours and order. The only row data is rows_, a list
 * of person numbers; everything shown is looked up in the tree when the view asks for it.
 * beginOpening sets the tree and empties the model, setRows then brings in the filtered numbers,
 * and sort reorders them in place. Sorting by a name compares ranks that are built once and kept
 * until the next beginOpening, so the tree's names must not change in between.
 */
#include "personpickermodel.h"

#include "langtext.h"

#include "cardtext.h"
#include "dates.h"
#include "personlines.h"
#include "personcolors.h"
#include "textrules.h"

#include <QCollator>
#include <QHash>
#include <QPalette>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace norvel {

PersonPickerModel::PersonPickerModel(QObject *parent) : QAbstractTableModel(parent) {}

void PersonPickerModel::beginOpening(const FamilyTree *tree, int32_t current, const QLocale &locale)
{
    beginResetModel();
    tree_ = tree;
    current_ = current;
    locale_ = locale;
    rows_.clear();
    // The ranks hold for one tree and one locale; emptied here, they are built again at the first
    // sort by a name column.
    adRank_.clear();
    soyadRank_.clear();
    sortColumn_ = 0;
    sortOrder_ = Qt::AscendingOrder;
    endResetModel();
}

void PersonPickerModel::setRows(std::vector<int32_t> &rows)
{
    beginResetModel();
    rows_.swap(rows);
    // Nothing is sorted here: the rows are taken to arrive in ascending order of number, which is
    // what these two lines record.
    sortColumn_ = 0;
    sortOrder_ = Qt::AscendingOrder;
    endResetModel();
}

void PersonPickerModel::setHeaderTexts(const QString &ad, const QString &soyad, const QString &years)
{
    headers_[1] = ad;
    headers_[2] = soyad;
    headers_[3] = years;
    emit headerDataChanged(Qt::Horizontal, 1, 3);
}

int32_t PersonPickerModel::personAt(int row) const
{
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)] : 0;
}

int PersonPickerModel::rowOfPerson(int32_t n) const
{
    const auto it = std::find(rows_.begin(), rows_.end(), n);
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

int PersonPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int PersonPickerModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant PersonPickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !tree_ || index.row() >= rowCount() || index.column() >= 4)
        return {};
    const int32_t n = rows_[size_t(index.row())];
    const TTreeData *p = tree_->person(n);
    if (!p)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return QString::number(n);
        case 1: return ShownName(p->Ad, tree_->Lang);
        case 2: return p->Soyad;
        default: return LifeYears(*p);
        }
    case PersonRole: return n;
    case Qt::ForegroundRole:
        if (p->isMale() || p->isFemale())
            return PersonColor(p->Cinsiyet, QColor());
        return {};
    case Qt::FontRole:
        if (n == current_) {
            QFont f = baseFont_;
            f.setBold(true);
            f.setPointSizeF((f.pointSizeF() > 0 ? f.pointSizeF() : 9.0) + 2);
            return f;
        }
        return {};
    case Qt::BackgroundRole:
        if (index.column() == sortColumn_)
            return sortColumnColour();
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == 0 || index.column() == 3)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        return HintText(FillHint(*tree_, *p));
    default: return {};
    }
}

QVariant PersonPickerModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section > 3)
        return QAbstractTableModel::headerData(section, o, role);
    if (role == Qt::DisplayRole)
        return headers_[section];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

// The rank of each person's stored name in the collator's order; equal names (for the
// collator) share a rank. Names repeat a lot in a family tree, so the distinct names are
// few and only they are compared.
const std::vector<uint32_t> &PersonPickerModel::ranks(int column)
{
    std::vector<uint32_t> &out = column == 1 ? adRank_ : soyadRank_;
    if (!out.empty() || !tree_ || tree_->IndiList.empty())
        return out;
    const auto nameOf = [column](const TTreeData &p) -> const QString & {
        return column == 1 ? p.Ad : p.Soyad;
    };
    const size_t n = tree_->IndiList.size();
    out.resize(n);
    QHash<QString, uint32_t> ids;
    // These point at the names in the tree itself, so IndiList must not change while this runs.
    // out first holds the id of each person's name and gets the rank in its place at the end.
    std::vector<const QString *> distinct;
    for (size_t k = 0; k < n; ++k) {
        const QString &name = nameOf(tree_->IndiList[k]);
        auto it = ids.constFind(name);
        if (it == ids.constEnd()) {
            it = ids.insert(name, uint32_t(distinct.size()));
            distinct.push_back(&name);
        }
        out[k] = *it;
    }
    QCollator collator(locale_);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    // Keyed by the capitals of the tree's case rules: names read from a file keep their case,
    // and "Victoria" ranks with "VICTORIA".
    for (const QString *s : distinct)
        keys.push_back(collator.sortKey(UpCaseTr(*s, tree_->Lang)));
    std::vector<uint32_t> order(distinct.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        // The stored spelling breaks ties, which makes the order a strict one; names with equal
        // keys still share a rank below.
        return c != 0 ? c < 0 : *distinct[a] < *distinct[b];
    });
    std::vector<uint32_t> rankOfId(distinct.size());
    uint32_t rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // The rank rises only where the key changes: Ada, ADA and Berk get the ids 0, 1 and 2, are
        // ordered 1, 0, 2 and take the ranks 0, 0 and 1.
        if (i > 0 && keys[order[i - 1]].compare(keys[order[i]]) != 0)
            ++rank;
        rankOfId[order[i]] = rank;
    }
    for (uint32_t &r : out)
        r = rankOfId[r];
    return out;
}

void PersonPickerModel::sortRows(int column, Qt::SortOrder order)
{
    if (column == 0) {
        std::sort(rows_.begin(), rows_.end());
    } else if (column == 3) {
        // By the year of birth, then of death; the unknown last, then by number.
        auto key = [this](int32_t n) {
            // Person n is stored at n - 1. Someone born in 1900 with no date of death gets (1900,
            // 100000, n) and follows those born in 1900 whose year of death is known.
            const TTreeData &p = tree_->IndiList[size_t(n - 1)];
            const int born = SpDateDolu(p.DogTarih) ? int(p.DogTarih.Year) : 100000;
            const int died = SpDateDolu(p.OlTarih) ? int(p.OlTarih.Year) : 100000;
            return std::tuple(born, died, n);
        };
        std::sort(rows_.begin(), rows_.end(), [&](int32_t a, int32_t b) { return key(a) < key(b); });
    } else {
        const std::vector<uint32_t> &rank = ranks(column);
        scratch_.resize(rows_.size());
        for (size_t i = 0; i < rows_.size(); ++i)
            scratch_[i] = (uint64_t(rank[size_t(rows_[i] - 1)]) << 32) | uint32_t(rows_[i]);
        std::sort(scratch_.begin(), scratch_.end());
        for (size_t i = 0; i < rows_.size(); ++i)
            rows_[i] = int32_t(uint32_t(scratch_[i]));
    }
    // Reversing the whole result reverses its ties too: unknown years come first, and equal names
    // run from the highest number down.
    if (order == Qt::DescendingOrder)
        std::reverse(rows_.begin(), rows_.end());
}

void PersonPickerModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column > 3 || (column == 3 && !tree_))
        return;
    // Sent before the persistent indexes are read, since selection models and views may save
    // theirs as such on this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The selection and the focus follow their persons to the new rows.
    const QModelIndexList before = persistentIndexList();
    QList<int32_t> persons;
    persons.reserve(before.size());
    for (const QModelIndex &i : before)
        persons.append(personAt(i.row()));
    sortRows(column, order);
    sortColumn_ = column;
    sortOrder_ = order;
    if (!before.isEmpty()) {
        QHash<int32_t, int> rowOf;
        // One pass over the rows then finds the new places of all these persons, where rowOfPerson
        // would search the list again for each.
        for (int32_t p : persons)
            rowOf.insert(p, -1);
        for (size_t r = 0; r < rows_.size(); ++r) {
            auto it = rowOf.find(rows_[r]);
            if (it != rowOf.end())
                *it = int(r);
        }
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const int r = rowOf.value(persons[i], -1);
            after.append(r < 0 ? QModelIndex() : index(r, before[i].column()));
        }
        // If person 12 was selected in row 3 and is now in row 0, that index moves to row 0 in the
        // same column; a person no longer found gets an invalid index.
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace norvel
