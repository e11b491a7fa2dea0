#pragma once

#include "familytree.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QLocale>

#include <vector>

namespace norvel {

// The picker's grid: one row per offered person, four columns (number, given name in name
// case, surname as stored, the years of birth and death), coloured by sex, the current person bold and 2 points larger.
// The rows are only person numbers; the texts come from the tree when a row is drawn, so a
// million rows cost one vector.
//
// Sorting by a name column compares the stored names with a case-insensitive collator of the
// given locale. Each distinct name gets a rank once per opening (on the first sort by that
// column), so a sort is an integer sort and stays fast on a million persons.
class PersonPickerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PersonRole = Qt::UserRole;
    static QColor sortColumnColour() { return QColor(247, 247, 247); }  // 16250871

    explicit PersonPickerModel(QObject *parent = nullptr);

    // A new opening of the picker: the tree, the person shown bold, the collator's locale.
    // Forgets the name ranks of the previous opening.
    void beginOpening(const FamilyTree *tree, int32_t current, const QLocale &locale = QLocale::system());
    // Replaces the rows (ascending person numbers, as the filter gives them) and returns the
    // sort to number order. The vectors are swapped, so both keep their capacity.
    void setRows(std::vector<int32_t> &rows);
    void setHeaderTexts(const QString &ad, const QString &soyad, const QString &years);
    void setBaseFont(const QFont &f) { baseFont_ = f; }

    int32_t personAt(int row) const;
    int rowOfPerson(int32_t n) const;
    const std::vector<int32_t> &rows() const { return rows_; }
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    const std::vector<uint32_t> &ranks(int column);
    void sortRows(int column, Qt::SortOrder order);

    const FamilyTree *tree_ = nullptr;
    int32_t current_ = 0;
    QLocale locale_;
    std::vector<int32_t> rows_;
    std::vector<uint32_t> adRank_, soyadRank_;  // by person index; empty until first needed
    std::vector<uint64_t> scratch_;
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QString headers_[4] = {QStringLiteral("No"), QStringLiteral("Ad"), QStringLiteral("Soyad"),
                           QStringLiteral("Doğum & Ölüm")};
    QFont baseFont_;
};

}  // namespace norvel
