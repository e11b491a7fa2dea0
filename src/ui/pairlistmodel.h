#pragma once

#include "pairrows.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QStringList>

#include <vector>

namespace norvel {

class FamilyTree;

// The duplicates page's pair list: one row for each pair shown, in the finder's order (highest
// score first). A row's texts are made from the tree only when it is shown, and kept for the
// rows shown last, so a list of a hundred thousand pairs opens at once.
class PairListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PairListModel(const FamilyTree &tree, const LangTextList &texts, QObject *parent = nullptr);

    void setPairs(std::vector<DuplicatePair> pairs);
    const std::vector<DuplicatePair> &pairs() const { return pairs_; }
    // The pair of a row, nullptr outside the list.
    const DuplicatePair *pairAt(int row) const;
    // The texts are made again: the language changed.
    void forgetRows();
    void setTitles(const QStringList &titles);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const PairRow &row(int r) const;

    const FamilyTree &tree_;
    const LangTextList &texts_;
    std::vector<DuplicatePair> pairs_;
    QStringList titles_;
    mutable QCache<int, PairRow> rows_;
};

}  // namespace norvel
