#pragma once

#include "findindex.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QStringList>

#include <vector>

namespace norvel {

class FamilyTree;

// The find page's result list: one row for each person of the last answer, in the answer's
// order, its texts made from the tree only when a row is shown (and kept for the rows shown
// last). Sorting by a header asks for a new answer in that order (sortRequested) instead of
// sorting here: the search sorts on every core over its own keys.
class FindResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FindResultModel(const FamilyTree &tree, QObject *parent = nullptr);

    void setPersons(std::vector<int32_t> persons);
    const std::vector<int32_t> &persons() const { return persons_; }
    int32_t personAt(int row) const;
    // The row of person n, -1 when the list does not hold it.
    int rowOf(int32_t n) const;
    // The rows' texts are made again (the tree changed under the same numbers).
    void forgetRows();
    // The headers, one text for each column.
    void setTitles(const QStringList &titles);
    // Lets go of the tree: every row is empty until the next answer.
    void detach();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    void sortRequested(norvel::FindColumn column, bool ascending);

private:
    const FindRow &row(int r) const;

    const FamilyTree *tree_;
    std::vector<int32_t> persons_;
    QStringList titles_;
    mutable QCache<int32_t, FindRow> rows_;
};

}  // namespace norvel
