#pragma once

#include "familytree.h"
#include "tvtreedata.h"

#include <QColor>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace norvel {

// The eight columns of the generation table by their number; the display order puts Nesil first.
enum class GenColumn { AdSoyad = 0, DogYer = 1, DogOl = 2, Baba = 3, Anne = 4, Esleri = 5, RecNo = 6, Nesil = 7 };
inline constexpr int kGenColumnCount = 8;
// Column numbers in display order (position 0 first). RecNo is hidden at start.
inline constexpr std::array<int, kGenColumnCount> kGenDisplayOrder = {7, 0, 1, 2, 3, 4, 5, 6};
// Start widths in pixels; 0 means the grid's default width.
inline constexpr std::array<int, kGenColumnCount> kGenColumnWidths = {150, 80, 80, 0, 80, 80, 0, 40};
inline constexpr int kGenLimitMin = 1;
inline constexpr int kGenLimitMax = 99;
inline constexpr int kGenLimitStart = 15;
// "Expand all" stops before the table would hold more rows than this.
inline constexpr int64_t kExpandAllBound = 200000;

// The row icons (numbers into the table's image list).
enum class GenIcon : uint16_t {
    AncestorMale = 0, AncestorFemale = 1, SelfMale = 2, SelfFemale = 3,
    OddMale = 4, OddFemale = 5, EvenMale = 6, EvenFemale = 7,
};
// The icon of a row of generation nesil for a person of sex code sex; undetermined sex gives 0.
GenIcon GenerationIcon(int32_t nesil, QChar sex);

// The "----" & "----" text of two dates: empty when neither is filled.
QString BirthDeathText(TSpDate birth, TSpDate death);

// The whole record of one row.
TVTreeData GenerationRowData(const FamilyTree &tree, int32_t person, int32_t nesil);
// One cell's text without building the whole record.
QString GenerationCellText(const FamilyTree &tree, int32_t person, int32_t nesil, int column);

// How a cell is drawn: background (invalid: the grid's colour), text colour (invalid: the grid's
// text colour), bold, and two points larger than the grid's font.
struct GenCellStyle {
    QColor background;
    QColor text;
    bool bold = false;
    bool larger = false;
    friend bool operator==(const GenCellStyle &, const GenCellStyle &) = default;
};
GenCellStyle GenerationCellStyle(QChar sex, int32_t person, int column, int32_t recNoMain);
// The grid's background colour.
QColor GenerationGridColor();

// Column titles: the start titles when texts holds no language table, else the language's.
QStringList GenerationTitles(const QStringList &texts, Language lang);

struct ExpandAllResult {
    std::vector<int> expanded;  // the rows to expand, in display order
    int64_t rows = 0;           // rows the table then holds
    bool stopped = false;       // the bound was reached before every branch was open
};

// The generation table of one person as a tree of rows, made lazily: a row's children exist
// only once they are asked for (a branch is expanded, or a model asks for its rows). What any
// branch holds, in which order and with which generation numbers, is fixed by the tree:
//
// - top level: the father (generation -1) when there is one, the mother (-1) when there is one,
//   then the person (0);
// - an ancestor row of generation g has as children its person's father, then mother, with
//   generation g - 1, while g - 1 >= -limit;
// - the person's row and every descendant row of generation g has as children the children of
//   each family of its person, in Fams order and within a family in Cocuklari order, with
//   generation g + 1, while g + 1 <= limit.
//
// A person reachable along several lines has a row on each line. A person who stands already on
// the row's own line (a loop of families: someone who is their own ancestor) gets a row marked
// as repeated, without children, so the loop is shown once instead of to the limit. Rows are
// addressed by an index that stays valid while the table lives.
class GenerationTable {
public:
    GenerationTable(const FamilyTree &tree, int32_t person, int limit);

    const FamilyTree &tree() const { return *tree_; }
    int32_t rootPerson() const { return person_; }
    int limit() const { return limit_; }

    // Rows of the top level, or children of row; asking creates the children.
    int rowCount(int row) const;
    // The child at position i of row (-1 for the top level); -1 when out of range.
    int child(int row, int i) const;
    // Whether the row has children, answered without creating them.
    bool hasChildren(int row) const;
    int parent(int row) const { return nodes_[size_t(row)].parent; }
    int position(int row) const { return nodes_[size_t(row)].position; }
    int32_t person(int row) const { return nodes_[size_t(row)].person; }
    int32_t nesil(int row) const { return nodes_[size_t(row)].nesil; }
    // The row's person stands already on its line (the person, or an ancestor or descendant
    // row it hangs from): the row has no children.
    bool repeated(int row) const { return nodes_[size_t(row)].repeated; }
    int level(int row) const;
    // The top-level row of the person.
    int personRow() const { return selfRow_; }

    int64_t createdRows() const { return int64_t(nodes_.size()); }
    // Rows of the whole table, collapsed branches included, counted without creating them
    // (lines per person and generation); saturates at the largest 64-bit number.
    uint64_t totalRows() const;

    // Opens branches in display order until every branch is open or opening the next one would
    // make the table hold more than bound rows.
    ExpandAllResult expandAll(int64_t bound = kExpandAllBound) const;

private:
    struct Node {
        int32_t person;
        int32_t nesil;
        int32_t parent;
        int32_t position;
        int32_t firstChild = -1;
        int32_t childCount = -1;  // -1: not made yet
        bool repeated = false;
    };
    // Whether person stands on the line of parentRow (that row and those it hangs from, and
    // for ancestors the table's person).
    bool onLine(int32_t parentRow, int32_t person) const;
    // Whether a loop of families can be reached from the table's person, up or down: only
    // then do rows repeat, and the rows are counted one by one.
    bool loopReachable() const;
    uint64_t countRowsOneByOne() const;
    void makeChildren(int row) const;
    void appendChildrenOf(int32_t person, int32_t nesil, int32_t parentRow) const;

    const FamilyTree *tree_;
    int32_t person_;
    int limit_;
    int selfRow_ = -1;
    int topCount_ = 0;
    mutable std::vector<Node> nodes_;
};

}  // namespace norvel
