/*
 * Builds the generation table or the print list, wraps it as an ExportSource and hands that to the
 * exporter, for a file or standard output. The cheap refusals (person, target) come before the
 * table is built, and the letters are checked before anything is written, so a refused export
 * leaves the target untouched. Reasons go to the error stream, because standard output may be
 * carrying the export itself.
 */
#include "cliexport.h"

#include "exportsources.h"
#include "filesafety.h"
#include "generationtablemodel.h"
#include "printlistmodel.h"

#include <QFile>
#include <QLocale>

namespace norvel {

namespace {

// An unlisted name falls back to Txt; parseCliOptions has already limited export to the five
// names, so in practice only "txt" gets there.
ExportFormat formatNamed(const QString &name)
{
    if (name == "html")
        return ExportFormat::Html;
    if (name == "utf16")
        return ExportFormat::Utf16;
    if (name == "rtf")
        return ExportFormat::Rtf;
    if (name == "csv")
        return ExportFormat::Csv;
    return ExportFormat::Txt;
}

// Keeps the message short: with 25 persons it names the first 20 and ends with "... (25 persons)".
QString listed(const QList<int32_t> &persons)
{
    QStringList shown;
    for (qsizetype i = 0; i < persons.size() && i < 20; ++i)
        shown << QString::number(persons.at(i));
    if (persons.size() > 20)
        shown << QStringLiteral("... (%1 persons)").arg(persons.size());
    return shown.join(QStringLiteral(", "));
}

}  // namespace

// The sex scope dereferences the person, so the caller must have made sure the number is valid. A
// scope name not tested here, "all" included, gives Tamami.
std::optional<PrintScope> PrintScopeOption(const QString &scope, const FamilyTree &tree, int32_t person,
                                           QTextStream &err)
{
    if (scope == "family")
        return PrintScope::Ailesi;
    if (scope == "surname")
        return PrintScope::Soyadi;
    if (scope == "sex") {
        const QChar sex = tree.person(person)->Cinsiyet;
        if (sex != u'E' && sex != u'K') {
            err << "Person " << person << " has no sex recorded; the sex scope needs a man or a woman."
                << Qt::endl;
            return std::nullopt;
        }
        return sex == u'E' ? PrintScope::Baylar : PrintScope::Bayanlar;
    }
    return PrintScope::Tamami;
}

int RunExport(const CliOptions &o, const FamilyTree &tree, const LangTextList &texts, int ansiCodePage,
              QTextStream &err)
{
    const ExportFormat format = formatNamed(o.format);
    // Only the print list can get here without --person, since the parser demands it for
    // generations; the tree's main person then stands in.
    const int32_t person = o.person.value_or(tree.RecNoMain);
    if (!tree.validPerson(person)) {
        err << "No person " << person << " in " << tree.GedFile << " (" << tree.personCount()
            << " persons)." << Qt::endl;
        return 2;
    }
    const bool toStdout = o.output == QLatin1String("-");
    if (!toStdout && !WriterMayReplace(o.output)) {
        err << "Cannot write " << o.output << ": " << NotRegularFileText()
            << " (use -o - to write to standard output)" << Qt::endl;
        return 2;
    }
    if (!toStdout && !ExportTargetAllowed(o.output, tree.GedFile)) {
        err << "Refusing to write the export over the data file or its backup: " << o.output << Qt::endl;
        return 1;
    }

    // Both models are declared outside the branches so that the one in use still exists when the
    // exporter reads source below.
    GenerationTableModel generations;
    PrintListModel list;
    ExportSource source;
    bool partial = false;
    if (o.table == "generations") {
        generations.setTitles(GenerationTitles(texts, tree.Lang));
        generations.rebuild(tree, person, o.limit);
        const ExpandAllResult open = generations.table()->expandAll();
        // A stopped expansion is not a failure: the rows opened so far are still written, and only
        // the exit status tells a script that the table is incomplete.
        if (open.stopped) {
            partial = true;
            err << "The table holds " << generations.table()->totalRows() << " rows; as in the window, "
                << "opening every branch stopped at " << open.rows << " rows, and the file holds those."
                << Qt::endl;
        }
        source = GenerationExportSource(generations, open.expanded);
    } else {
        list.setTitles(PrintListTitles(texts));
        list.reset(tree);
        const std::optional<PrintScope> scope = PrintScopeOption(o.scope, tree, person, err);
        // PrintScopeOption has already written the reason.
        if (!scope)
            return 2;
        list.applyScope(*scope, PrintScopeContextFor(tree, person));
        list.setShowMode(PrintShowMode::Hide);
        source = PrintListExportSource(list);
    }

    ExportOptions options;
    options.title = ExportTitle(texts, o.table == "generations");
    options.ansiCodePage = ansiCodePage;
    options.separator = o.separator.value_or(ListSeparatorFor(QLocale::system()));
    options.utf8 = o.utf8;
    // Only csv and txt depend on the code page, so the other formats skip the search for letters
    // it cannot hold; --substitute skips it as well, accepting the '?'.
    const bool ansi = (format == ExportFormat::Csv || format == ExportFormat::Txt) && !o.utf8;
    if (ansi && !o.substitute) {
        const UnencodableExport u = FindUnencodable(source, ansiCodePage);
        if (!u.empty()) {
            err << "Code page " << ansiCodePage << " cannot hold the letters " << u.characters;
            if (!u.persons.isEmpty())
                err << " in the texts of the persons " << listed(u.persons);
            if (u.titlesToo)
                err << (u.persons.isEmpty() ? " of" : " and of") << " the column titles";
            err << ".\nGive --utf8 to write UTF-8 with a byte-order mark, or --substitute to write '?' "
                   "for each."
                << Qt::endl;
            return 1;
        }
    }
    ExportResult r;
    if (toStdout) {
        QFile stdOut;
        if (stdOut.open(stdout, QIODevice::WriteOnly)) {
            r = ExportTable(stdOut, format, source, options);
            // Output may still sit in QFile's buffer after ExportTable returns, so a full disk can
            // show up only at the flush; it must turn the result into a failure.
            if (r.ok && !stdOut.flush())
                r = {false, stdOut.errorString(), 0};
        } else {
            r.error = stdOut.errorString();
        }
    } else {
        r = ExportTableToFile(o.output, format, source, options);
    }
    if (!r.ok) {
        err << "Cannot write " << (toStdout ? QStringLiteral("to standard output") : o.output) << ": " << r.error
            << Qt::endl;
        return 2;
    }
    return partial ? 1 : 0;
}

}  // namespace norvel
