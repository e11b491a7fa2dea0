/*
 * Prepares what an export of the generation table or the print list needs: its columns, a source
 * built on the model, and a title. The sources refer to the model by address, so it must outlive
 * them.
 */
#include "exportsources.h"

#include "generationtablemodel.h"
#include "printlistmodel.h"

#include <memory>
#include <unordered_set>

namespace norvel {

QList<int> GenerationExportColumns(const GenColumnsShown &shown)
{
    QList<int> out;
    for (int c : kGenDisplayOrder) {
        if (shown[size_t(c)])
            out << c;
    }
    return out;
}

QList<int> PrintListExportColumns(const PrintColumnsShown &shown)
{
    QList<int> out;
    for (int c = 0; c < kPrintColumnCount; ++c) {
        // Columns 0 to 2 are exported even when hidden.
        if (shown[size_t(c)] || c <= 2)
            out << c;
    }
    return out;
}

ExportSource GenerationExportSource(const GenerationTableModel &model, const std::vector<int> &expanded,
                                    const QList<int> &columns)
{
    // The closure below shares ownership of this set, which therefore outlives the call. It is a
    // snapshot: branches opened later do not count.
    auto open = std::make_shared<std::unordered_set<int>>(expanded.begin(), expanded.end());
    ExportSource s;
    s.model = &model;
    s.columns = columns;
    s.treeColumn = int(GenColumn::AdSoyad);
    s.isExpanded = [&model, open](const QModelIndex &i) { return open->count(model.tableRow(i)) > 0; };
    return s;
}

ExportSource PrintListExportSource(const PrintListModel &model, const QList<int> &columns)
{
    ExportSource s;
    s.model = &model;
    s.columns = columns;
    s.treeColumn = 0;
    return s;
}

QString ExportTitle(const LangTextList &texts, bool generations)
{
    const QString table = langText(texts, generations ? LangRow::TreeTableHint : LangRow::PersonListName);
    return table.isEmpty() ? QStringLiteral("NORVEL") : QStringLiteral("NORVEL - ") + table;
}

}  // namespace norvel
