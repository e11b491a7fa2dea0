/*
 * Turns the pairs the duplicate finder returns into one table row each, in the finder's order, and
 * maps the two person numbers of a pair back to the file's own references.
 */
#include "clidupes.h"

#include "duplicatefinder.h"
#include "duplicatetexts.h"
#include "clicells.h"
#include "tableexport.h"

namespace norvel {

namespace {

QString reference(const std::vector<QByteArray> &references, int32_t n)
{
    // Numbers start at 1 and the list at 0, so person 3 reads entry 2; past the end, or with an
    // empty entry, the result is @I3@.
    const QByteArray ref = size_t(n) <= references.size() ? references[size_t(n - 1)] : QByteArray();
    return u'@' + (ref.isEmpty() ? QStringLiteral("I%1").arg(n) : QString::fromUtf8(ref)) + u'@';
}

}  // namespace

int RunDuplicates(const CliOptions &o, const FamilyTree &tree, const std::vector<QByteArray> &references,
                  const LangTextList &texts, QTextStream &out)
{
    DuplicateOptions options;
    options.minScore = o.minScore;
    const std::vector<DuplicatePair> pairs = FindDuplicates(tree, options);
    const bool tsv = o.format == QLatin1String("tsv");
    const QChar sep = tsv ? u'\t' : u',';
    auto cell = [&](const QString &t) { return tsv ? TsvCell(t) : CsvCell(t); };
    for (const DuplicatePair &p : pairs) {
        out << cell(reference(references, p.first)) << sep << cell(reference(references, p.second)) << sep << p.score
            << sep << cell(SpreadsheetSafeCell(DuplicateReasonsText(p.reasons, texts))) << '\n';
    }
    out.flush();
    return pairs.empty() ? 1 : 0;
}

}  // namespace norvel
