/*
 * Indexes the tree, runs the parsed query against it and prints the hits as a table. Titles and
 * cells both run over kFindColumns, so a new column needs its title in kHeader too.
 */
#include "clifind.h"

#include "findindex.h"
#include "clicells.h"
#include "tableexport.h"

namespace norvel {

namespace {

// A CSV cell, guarded against being run as a formula.
QString csvCell(const QString &text)
{
    // The guard comes first so that whatever it changes is still quoted correctly by CsvCell.
    return CsvCell(SpreadsheetSafeCell(text));
}

}  // namespace

int RunFind(const CliOptions &o, const FamilyTree &tree, QTextStream &out)
{
    FindIndex index;
    index.build(tree);
    index.prepare(tree, o.find);
    const std::vector<int32_t> persons = index.search(o.find);
    const bool csv = o.format == QLatin1String("csv");
    const QChar sep = csv ? u',' : u'\t';
    static const char *const kHeader[kFindColumns] = {"number", "given", "surname", "born",
                                                      "died", "place", "father", "mother"};
    for (int c = 0; c < kFindColumns; ++c)
        out << (c ? QString(sep) : QString()) << kHeader[c];
    out << '\n';
    for (const int32_t n : persons) {
        const FindRow row = MakeFindRow(tree, n);
        for (int c = 0; c < kFindColumns; ++c) {
            // Tabs are the default: anything but "csv" takes the TSV path, whereas duplicates
            // defaults to commas.
            const QString t = FindRowText(row, FindColumn(c));
            out << (c ? QString(sep) : QString()) << (csv ? csvCell(t) : TsvCell(t));
        }
        out << '\n';
    }
    out.flush();
    return persons.empty() ? 1 : 0;
}

}  // namespace norvel
