#include "cliprint.h"

#include "cliexport.h"
#include "pedigreeprint.h"
#include "reader.h"
#include "printedlist.h"
#include "tableexport.h"

#include <QPdfWriter>
#include <QSaveFile>

namespace norvel {

// An A4 PDF page as the printouts are drawn on: 5 mm margins, 600 dots an inch.
static void setUpA4(QPdfWriter &writer, const QString &title, bool landscape)
{
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("norvel-cli"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    writer.setResolution(600);
}

int RunPrintList(const CliOptions &o, const FamilyTree &tree, const LangTextList &texts, QTextStream &err)
{
    const int32_t person = o.person.value_or(tree.RecNoMain);
    if (!tree.validPerson(person)) {
        err << "No person " << person << " in " << tree.GedFile << " (" << tree.personCount() << " persons)."
            << Qt::endl;
        return 2;
    }
    if (!ExportTargetAllowed(o.output, tree.GedFile)) {
        err << "Refusing to write the printout over the data file or its backup: " << o.output << Qt::endl;
        return 1;
    }
    const std::optional<PrintScope> scope = PrintScopeOption(o.scope, tree, person, err);
    if (!scope)
        return 2;
    PrintList list(tree);
    list.applyScope(*scope, PrintScopeContextFor(tree, person));
    std::vector<int32_t> persons;
    persons.reserve(size_t(list.checkedCount()));
    for (int32_t n : list.rows()) {
        if (list.isChecked(n))
            persons.push_back(n);
    }
    if (persons.empty()) {
        err << langText(texts, LangRow::NoCheckedPerson) << Qt::endl;
        return 1;
    }

    // The file is replaced only when the whole printout was written.
    QSaveFile file(o.output);
    if (!file.open(QIODevice::WriteOnly)) {
        err << "Cannot write " << o.output << ": " << file.errorString() << Qt::endl;
        return 2;
    }
    PrintedListResult r;
    {
        QPdfWriter writer(&file);
        setUpA4(writer, QStringLiteral("NORVEL List"), o.landscape);
        PrintedListOptions options;
        options.title = langText(texts, LangRow::AppTitle);
        // The About page's web and mail links.
        options.footer = webAddress() + QStringLiteral("   ") + mailAddress();
        options.pageRange = o.pages;
        r = PrintPersonList(writer, tree, persons, options);
    }
    if (!r.ok || r.pagesPrinted == 0) {
        file.cancelWriting();
        err << (r.ok ? QStringLiteral("The printout has %1 pages; none lies in the range asked for.").arg(r.pageCount)
                     : r.error)
            << Qt::endl;
        return r.ok ? 1 : 2;
    }
    if (!file.commit()) {
        err << "Cannot write " << o.output << ": " << file.errorString() << Qt::endl;
        return 2;
    }
    err << r.rowsPrinted << " persons on " << r.pagesPrinted << " of " << r.pageCount << " pages ("
        << r.linesPerPage << " per page)." << Qt::endl;
    return 0;
}

int RunPrintPedigree(const CliOptions &o, const FamilyTree &tree, const LangTextList &texts, QTextStream &err)
{
    const int32_t person = o.person.value_or(0);
    if (!tree.validPerson(person)) {
        err << "No person " << person << " in " << tree.GedFile << " (" << tree.personCount() << " persons)."
            << Qt::endl;
        return 2;
    }
    if (!ExportTargetAllowed(o.output, tree.GedFile)) {
        err << "Refusing to write the printout over the data file or its backup: " << o.output << Qt::endl;
        return 1;
    }
    QSaveFile file(o.output);
    if (!file.open(QIODevice::WriteOnly)) {
        err << "Cannot write " << o.output << ": " << file.errorString() << Qt::endl;
        return 2;
    }
    PedigreePrintResult r;
    {
        QPdfWriter writer(&file);
        setUpA4(writer, QStringLiteral("Tbl_") + QString::number(person), true);
        if (!PedigreePaperFits(writer))
            err << langText(texts, LangRow::PaperTooSmall).replace(u'\r', u'\n') << Qt::endl;
        PedigreePrintOptions options;
        options.title = langText(texts, LangRow::AppTitle);
        options.imageCaption = langText(texts, LangRow::ImageCaption);
        options.spouseCaption = langText(texts, LangRow::Spouses);
        options.childrenCaption = langText(texts, LangRow::Children);
        options.siblingsCaption = langText(texts, LangRow::Siblings);
        r = PrintPedigree(writer, tree, person, options);
    }
    if (!r.ok) {
        file.cancelWriting();
        err << r.error << Qt::endl;
        return 2;
    }
    if (!file.commit()) {
        err << "Cannot write " << o.output << ": " << file.errorString() << Qt::endl;
        return 2;
    }
    if (r.missingPictures > 0)
        err << r.missingPictures << " picture(s) could not be read; their boxes are empty." << Qt::endl;
    return 0;
}

}  // namespace norvel
