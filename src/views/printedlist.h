#pragma once

#include "familytree.h"
#include "langtext.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace norvel {

inline constexpr int kPrintedListColumns = 8;
// A page holds at most this many rows (all of them on A4 portrait).
inline constexpr int kPrintedListMaxLines = 72;

// The eight printed cells of person: number, sex code, name, birth place ("---" when empty),
// birth date and death date ("----" when empty), mother and father.
std::array<QString, kPrintedListColumns> PrintedListCells(const FamilyTree &tree, int32_t person);
// The column titles in the language of texts; the sex column has none.
std::array<QString, kPrintedListColumns> PrintedListTitles(const LangTextList &texts);
// The column widths for a printable width of room pixels, from the widths the texts need: as
// they are when they fit; else the name, place and parent columns share what the others leave
// (31 : 23 : 23 : 23, a column needing less keeping its own); on a page too narrow even for
// the others every column gives its part. The widths never add up to more than room.
std::array<int, kPrintedListColumns> FittedColumns(const std::array<int, kPrintedListColumns> &natural, int room);

struct PrintedListOptions {
    QString fontFamily;  // the window's font face; empty: the application's
    QString title;       // language text 1
    QString footer;      // the maker's web and mail address, at the foot of each page
    LangTextList texts;  // the interface language: column titles, page number, error texts
    // Pages to print, 1-based and inclusive; none: every page.
    std::optional<std::pair<int, int>> pageRange;
    // Called after each page; returning false stops the job after that page.
    std::function<bool(int page, int pageCount)> progress;
};

struct PrintedListResult {
    bool ok = false;
    int linesPerPage = 0;
    int pageCount = 0;     // pages of the whole list
    int pagesPrinted = 0;  // sheets drawn
    int rowsPrinted = 0;
    bool cancelled = false;
    QString error;
    // Where the columns start and how wide they are, in the device's pixels from the left of the
    // printable area; the first row's top and the row step.
    std::array<int, kPrintedListColumns> columnStart{}, columnWidth{};
    int firstRowTop = 0, rowStep = 0;
};

// The rows that fit on a page of the device, at most 72.
int PrintedListLinesPerPage(QPagedPaintDevice &device, const QString &fontFamily);

// Prints persons (the checked rows in the grid's order) on device: a header with the title, the
// page number and the column titles, the rows and a footer on each page. The device's first
// page is used for the first printed page; each further one starts a new sheet.
PrintedListResult PrintPersonList(QPagedPaintDevice &device, const FamilyTree &tree,
                                  const std::vector<int32_t> &persons, const PrintedListOptions &options);

}  // namespace norvel
