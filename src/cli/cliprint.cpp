/*
 * Turns two commands into PDF files: a list of the persons a scope marks, and the chart of one
 * person. Each run checks its arguments, opens a PrintTarget, lets a QPdfWriter draw on the
 * target's device and then ends with cancel or commit. The writer lives in an inner block so that
 * it is gone before the target is closed. Messages go to err, which keeps them out of a PDF sent
 * to standard output, and the return value is the exit code.
 */
#include "cliprint.h"

#include "cliexport.h"
#include "filesafety.h"
#include "pedigreeprint.h"
#include "reader.h"
#include "printedlist.h"
#include "tableexport.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QSaveFile>

namespace norvel {

namespace {

// Where a printout goes: a file replaced only when the whole printout was written, or for "-"
// standard output, to which the PDF is written once it is whole.
class PrintTarget {
public:
    // Nothing is opened here, so building file_ with the path "-" creates no file of that name.
    explicit PrintTarget(const QString &path) : path_(path), file_(path) {}
    bool toStdout() const { return path_ == QLatin1String("-"); }
    // Checks the target and opens it; false with the reason on err.
    bool open(const FamilyTree &tree, QTextStream &err, int *exitCode)
    {
        if (toStdout())
            return buffer_.open(QIODevice::WriteOnly);
        // Both refusals stand before file_.open, so a refused target is left untouched. The data
        // file or its backup gives exit code 1, the other failures 2.
        if (!WriterMayReplace(path_)) {
            err << "Cannot write " << path_ << ": " << NotRegularFileText()
                << " (use -o - to write the PDF to standard output)" << Qt::endl;
            *exitCode = 2;
            return false;
        }
        if (!ExportTargetAllowed(path_, tree.GedFile)) {
            err << "Refusing to write the printout over the data file or its backup: " << path_ << Qt::endl;
            *exitCode = 1;
            return false;
        }
        // QSaveFile writes to a temporary file; what stood at the path stays until commit.
        if (!file_.open(QIODevice::WriteOnly)) {
            err << "Cannot write " << path_ << ": " << file_.errorString() << Qt::endl;
            *exitCode = 2;
            return false;
        }
        return true;
    }
    // The two members share only a base class, so one branch needs the cast. The target keeps
    // ownership and must outlive whatever draws on the device.
    QIODevice *device() { return toStdout() ? static_cast<QIODevice *>(&buffer_) : &file_; }
    void cancel()
    {
        // The buffer needs no undoing, since its bytes reach standard output only in commit.
        if (!toStdout())
            file_.cancelWriting();
    }
    bool commit(QTextStream &err)
    {
        if (toStdout()) {
            QFile out;
            // A short write counts as a failure, and flush brings out errors that buffering would
            // hide.
            if (!out.open(stdout, QIODevice::WriteOnly) || out.write(buffer_.data()) != buffer_.size() ||
                !out.flush()) {
                err << "Cannot write to standard output: " << out.errorString() << Qt::endl;
                return false;
            }
            return true;
        }
        // QSaveFile remembers a failed write, so a disk that filled up during drawing is reported
        // here and the old file survives.
        if (!file_.commit()) {
            err << "Cannot write " << path_ << ": " << file_.errorString() << Qt::endl;
            return false;
        }
        return true;
    }

private:
    QString path_;
    QSaveFile file_;
    QBuffer buffer_;
};

}  // namespace

// An A4 PDF page as the printouts are drawn on: 5 mm margins, 600 dots an inch.
static void setUpA4(QPdfWriter &writer, const QString &title, bool landscape)
{
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("norvel-cli"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    // The margins are in millimetres, so the resolution only sets how many dots fit: in portrait
    // 210 - 10 = 200 mm, about 4724 dots across.
    writer.setResolution(600);
}

int RunPrintList(const CliOptions &o, const FamilyTree &tree, const LangTextList &texts, QTextStream &err)
{
    // Without --person the scope is worked out from RecNoMain. The number is checked for every
    // scope, even one that marks all persons.
    const int32_t person = o.person.value_or(tree.RecNoMain);
    if (!tree.validPerson(person)) {
        err << "No person " << person << " in " << tree.GedFile << " (" << tree.personCount() << " persons)."
            << Qt::endl;
        return 2;
    }
    // PrintScopeOption is handed err, so no message is added here.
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
    // Checked before the target is opened: a scope that marks nobody leaves an existing file
    // alone.
    if (persons.empty()) {
        err << langText(texts, LangRow::NoCheckedPerson) << Qt::endl;
        return 1;
    }

    // The file is replaced only when the whole printout was written.
    PrintTarget file(o.output);
    int rc = 0;
    if (!file.open(tree, err, &rc))
        return rc;
    PrintedListResult r;
    {
        QPdfWriter writer(file.device());
        setUpA4(writer, QStringLiteral("NORVEL List"), o.landscape);
        PrintedListOptions options;
        options.title = langText(texts, LangRow::AppTitle);
        // The About page's web and mail links.
        options.footer = webAddress() + QStringLiteral("   ") + mailAddress();
        options.pageRange = o.pages;
        options.texts = texts;
        r = PrintPersonList(writer, tree, persons, options);
    }
    // A run can succeed and still print nothing. With --pages 5-6 and a pageCount of 3,
    // pagesPrinted is 0: the target is cancelled, the message names the 3 pages and the code is 1.
    // A drawing error gives 2.
    if (!r.ok || r.pagesPrinted == 0) {
        file.cancel();
        err << (r.ok ? QStringLiteral("The printout has %1 pages; none lies in the range asked for.").arg(r.pageCount)
                     : r.error)
            << Qt::endl;
        return r.ok ? 1 : 2;
    }
    if (!file.commit(err))
        return 2;
    err << r.rowsPrinted << " persons on " << r.pagesPrinted << " of " << r.pageCount << " pages ("
        << r.linesPerPage << " per page)." << Qt::endl;
    return 0;
}

int RunPrintPedigree(const CliOptions &o, const FamilyTree &tree, const LangTextList &texts, QTextStream &err)
{
    // There is no fallback to RecNoMain as in RunPrintList; a missing --person is passed on as 0.
    const int32_t person = o.person.value_or(0);
    if (!tree.validPerson(person)) {
        err << "No person " << person << " in " << tree.GedFile << " (" << tree.personCount() << " persons)."
            << Qt::endl;
        return 2;
    }
    PrintTarget file(o.output);
    int rc = 0;
    if (!file.open(tree, err, &rc))
        return rc;
    PedigreePrintResult r;
    {
        QPdfWriter writer(file.device());
        // The chart is landscape whatever --landscape says.
        setUpA4(writer, QStringLiteral("Tbl_") + QString::number(person), true);
        // Asked only after setUpA4, so that the page is judged with its final size and margins.
        // The answer is only a warning, and drawing goes on. Carriage returns in the text become
        // line feeds for the terminal.
        if (!PedigreePaperFits(writer))
            err << langText(texts, LangRow::PaperTooSmall).replace(u'\r', u'\n') << Qt::endl;
        PedigreePrintOptions options;
        options.title = langText(texts, LangRow::AppTitle);
        options.imageCaption = langText(texts, LangRow::ImageCaption);
        options.spouseCaption = langText(texts, LangRow::Spouses);
        options.childrenCaption = langText(texts, LangRow::Children);
        options.siblingsCaption = langText(texts, LangRow::Siblings);
        options.texts = texts;
        r = PrintPedigree(writer, tree, person, options);
    }
    if (!r.ok) {
        file.cancel();
        err << r.error << Qt::endl;
        return 2;
    }
    if (!file.commit(err))
        return 2;
    // Unreadable pictures do not fail the run: the PDF is already committed and the code stays 0.
    if (r.missingPictures > 0)
        err << r.missingPictures << " picture(s) could not be read; their boxes are empty." << Qt::endl;
    return 0;
}

}  // namespace norvel
