#pragma once

#include "familytree.h"
#include "langtext.h"

#include <QCollator>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace norvel {

inline constexpr int kPrintColumnCount = 9;
// Start widths in pixels (0: the grid's default) and which columns show at start.
inline constexpr std::array<int, kPrintColumnCount> kPrintColumnWidths = {0, 75, 75, 70, 0, 0, 0, 0, 0};
inline constexpr std::array<bool, kPrintColumnCount> kPrintColumnShown = {true, true, true, true, true,
                                                                          false, false, false, false};

// The scope chooser's items, in order.
enum class PrintScope { Ailesi, Soyadi, Baylar, Bayanlar, Tamami };
// The radio group "Gizle" / "Göster", or neither after the user unticks a row of a hidden list.
enum class PrintShowMode { Show, Hide, None };

// Column titles: the start titles when texts holds no language table, else the language's.
QStringList PrintListTitles(const QStringList &texts);
// A counter label: the text of row, a line break (CR), and the number as the language counts
// persons ("7 Persons").
QString PrintCounterText(const LangTextList &texts, LangRow row, int64_t count);
// The cell text of column (0 .. 8) for person.
QString PrintCellText(const FamilyTree &tree, int32_t person, int column);

// What decides membership in the "Ailesi" and "Soyadı" scopes: the person card's current
// person, the parents, spouses and children it lists, and its surname field.
struct PrintScopeContext {
    int32_t current = 0;
    NumberList family;  // the current person, father, mother, spouses and children
    QString surname;
};
PrintScopeContext PrintScopeContextFor(const FamilyTree &tree, int32_t current);

// The rows of the print list and their marks. The marks belong to record numbers (one flag per
// person), so hiding and showing the unmarked rows keeps them and finds them in linear time;
// the checked count is the number of set flags, kept exact by the one place that sets them.
//
// The list keeps the tree by reference; after the tree changes it is reset (the page follows the
// document). Until then numbers that no longer name a person are skipped, never followed.
class PrintList {
public:
    explicit PrintList(const FamilyTree &tree);

    const FamilyTree &tree() const { return *tree_; }
    // Every person in record order, marks cleared, "Göster".
    void reset();

    int rowCount() const { return int(rows_.size()); }
    int32_t personAt(int row) const { return rows_[size_t(row)]; }
    // The row that shows person, -1 when it is not in the list.
    int rowOf(int32_t person) const;
    const std::vector<int32_t> &rows() const { return rows_; }

    bool isChecked(int32_t person) const;
    int64_t checkedCount() const { return checkedCount_; }
    PrintShowMode showMode() const { return mode_; }
    std::optional<PrintScope> scope() const { return scope_; }

    // Marks the persons of the scope and nobody else, after selecting "Göster" (which shows every
    // person first when the list was reduced). Programmatic: no user handler runs.
    void applyScope(PrintScope scope, const PrintScopeContext &context);
    // "Gizle": only the marked persons, in record order. "Göster": everyone in record order.
    void setShowMode(PrintShowMode mode);
    // A tick or untick by the user on a row: the scope loses its selection, and unticking in a
    // reduced list leaves neither "Gizle" nor "Göster" selected. False for a row out of range.
    bool userSetChecked(int row, bool checked);

    // Sorts the rows by column: 0 by record number, 1 to 3 by the stored first name, surname and
    // birth place with the collator; equal keys (and the other columns) keep record order.
    void sort(int column, Qt::SortOrder order, const QCollator &collator);

    // The person a double click on (row, column) opens: none without a row or in column 0; in
    // column 5 the mother and in 6 the father when there is one, else the row's person.
    std::optional<int32_t> doubleClickTarget(std::optional<int> row, int column) const;

private:
    void setFlag(int32_t person, bool on);
    void showAll();

    const FamilyTree *tree_;
    std::vector<int32_t> rows_;
    std::vector<char> checked_;
    int64_t checkedCount_ = 0;
    PrintShowMode mode_ = PrintShowMode::Show;
    std::optional<PrintScope> scope_;
};

}  // namespace norvel
