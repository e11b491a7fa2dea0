#include "clifind.h"

#include "findindex.h"
#include "tableexport.h"

namespace norvel {

namespace {

// A CSV cell: quoted when it holds the separator, a quote or a line break, and guarded against
// being run as a formula.
QString csvCell(const QString &text)
{
    QString t = SpreadsheetSafeCell(text);
    if (t.contains(u',') || t.contains(u'"') || t.contains(u'\n') || t.contains(u'\r'))
        t = u'"' + t.replace(u"\""_qs, u"\"\""_qs) + u'"';
    return t;
}

// A TSV cell cannot hold a tab or a line break: each becomes a blank.
QString tsvCell(QString text)
{
    for (QChar &c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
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
            const QString t = FindRowText(row, FindColumn(c));
            out << (c ? QString(sep) : QString()) << (csv ? csvCell(t) : tsvCell(t));
        }
        out << '\n';
    }
    out.flush();
    return persons.empty() ? 1 : 0;
}

}  // namespace norvel
