#pragma once

#include "generationtable.h"

#include <QAbstractItemModel>

#include <memory>

namespace norvel {

// The generation table as an item model for a tree view. Rows are made when the view asks for
// the rows of a branch, so a table of any size costs only what has been opened.
class GenerationTableModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit GenerationTableModel(QObject *parent = nullptr);

    // Builds the table of person with the generation limit; an invalid person gives no rows.
    void rebuild(const FamilyTree &tree, int32_t person, int limit);
    void clear();
    // The person whose rows are drawn as the current person's (the table's person at a build).
    void setCurrentPerson(int32_t recNoMain);
    void setTitles(const QStringList &titles);
    // The mark after the name of a repeated row (a person already on the row's line).
    void setRepeatMark(const QString &mark) { repeatMark_ = mark; }

    const GenerationTable *table() const { return table_.get(); }
    // The row number of the table behind an index (-1 for the root).
    int tableRow(const QModelIndex &index) const;
    QModelIndex indexOfRow(int tableRow, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    std::unique_ptr<GenerationTable> table_;
    int32_t current_ = 0;
    QStringList titles_;
    QString repeatMark_;
};

}  // namespace norvel
