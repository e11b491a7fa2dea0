#pragma once

#include "generationtable.h"
#include "langtext.h"
#include "printlist.h"
#include "tableexport.h"

#include <array>

namespace norvel {

class GenerationTableModel;
class PrintListModel;

// Which columns the generation table shows: all but the record number at start; the popup menu
// switches Nesil, Doğum Yeri, Doğum Ölüm and Baba.
using GenColumnsShown = std::array<bool, kGenColumnCount>;
inline constexpr GenColumnsShown kGenColumnsShownAtStart = {true, true, true, true, true, true, false, true};
using PrintColumnsShown = std::array<bool, kPrintColumnCount>;

// The exported columns in display order.
QList<int> GenerationExportColumns(const GenColumnsShown &shown = kGenColumnsShownAtStart);
QList<int> PrintListExportColumns(const PrintColumnsShown &shown = kPrintColumnShown);

// The export of a generation table whose open branches are the given table rows (the page passes
// its view's state; "Hepsini Aç" gives ExpandAllResult::expanded).
ExportSource GenerationExportSource(const GenerationTableModel &model, const std::vector<int> &expanded,
                                    const QList<int> &columns = GenerationExportColumns());
// The export of the print list's rows as they stand.
ExportSource PrintListExportSource(const PrintListModel &model,
                                   const QList<int> &columns = PrintListExportColumns());

// The title of an exported HTML page: the program's name and the table's, in the language of
// texts ("NORVEL - Family Tree - Table", "NORVEL - Person List").
QString ExportTitle(const LangTextList &texts, bool generations);

}  // namespace norvel
