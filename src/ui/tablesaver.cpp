/*
 * Turns a table into a file the user picks, checking the target before a byte is written. The
 * library's filter list becomes dialog entries, and the position of the picked entry gives the
 * format. The save then takes path and format through the name rule, the refusals and the
 * questions, and hands them with the options to the export. A refusal, a cancelled question or a
 * failed write ends it with false, and refusals and failures are told in a message first.
 */
#include "tablesaver.h"

#include "datafile.h"
#include "messenger.h"
#include "textrules.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>

namespace norvel {

namespace {

constexpr int kPersonsNamed = 10;

}  // namespace

QStringList ExportDialogFilters()
{
    // The list alternates descriptions and patterns; the dialog takes its patterns from the
    // last parentheses of an entry and hides them, so the description shows as written.
    const QStringList parts = ExportFilterList().split(u'|');
    QStringList out;
    // Needing i + 1 inside the list keeps the pattern lookup in range, so a last description
    // without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        // The list separates patterns with semicolons, a Qt name filter with spaces: "Web|*.a;*.b"
        // becomes "Web (*.a *.b)".
        patterns.replace(u';', u' ');
        out << parts.at(i) + QStringLiteral(" (") + patterns + u')';
    }
    return out;
}

std::optional<ExportChoice> QtExportDialog::chooseExportFile(QWidget *parent, const QString &folder,
                                                             const QString &proposedName)
{
    const QStringList filters = ExportDialogFilters();
    QFileDialog dlg(parent, QString(), folder);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setOption(QFileDialog::HideNameFilterDetails, true);
    dlg.setNameFilters(filters);
    dlg.selectNameFilter(filters.constFirst());
    dlg.selectFile(proposedName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    // With the details hidden the dialog names the chosen type by its description alone.
    const QString chosen = dlg.selectedNameFilter();
    // Stays 0, the first type, if no entry matches the dialog's answer.
    int type = 0;
    for (int i = 0; i < filters.size(); ++i) {
        // Accepts the whole entry or the description alone. The " (" after the description stops
        // "Text" from matching an entry such as "Text table (*.x)".
        if (filters.at(i) == chosen || filters.at(i).startsWith(chosen + QStringLiteral(" (")))
            type = i;
    }
    // ExportFormat is numbered from 1 in filter order, so entry 0 gives format 1; reordering
    // either one alone would write the wrong type.
    return ExportChoice{dlg.selectedFiles().constFirst(), ExportFormat(type + 1)};
}

// Texts, messenger and dialog are held by reference and must outlive the saver. The code page
// function is kept and asked again at each save that gets as far as the options.
TableSaver::TableSaver(const LangTextList &texts, Messenger &messenger, ExportDialog &dialog,
                       std::function<int()> ansiCodePage)
    : texts_(texts), messenger_(messenger), dialog_(dialog), ansiCodePage_(std::move(ansiCodePage))
{
}

QString UnencodableQuestion(const LangTextList &texts, const FamilyTree &tree, const UnencodableExport &u)
{
    QString msg = langText(texts, LangRow::SaveAsUtf8) + QStringLiteral("\r\r");
    QStringList letters;
    for (QChar c : u.characters)
        letters << QString(c);
    msg += letters.join(u' ');
    // Names at most the first ten persons, so that a large table does not make an endless message.
    for (qsizetype i = 0; i < u.persons.size() && i < kPersonsNamed; ++i) {
        const int32_t n = u.persons.at(i);
        msg += u'\r' + QString::number(n);
        // A number the tree has no person for is listed without a name.
        if (const TTreeData *p = tree.person(n))
            msg += QStringLiteral(" - ") + ShownName(p->Ad, tree.Lang) + u' ' + p->Soyad;
    }
    // The number in brackets is the total, not the rest: 12 persons give ten lines and "... (12)",
    // while exactly 10 give no such line.
    if (u.persons.size() > kPersonsNamed)
        msg += QStringLiteral("\r... (") + QString::number(u.persons.size()) + u')';
    return msg;
}

bool TableSaver::save(QWidget *parent, const FamilyTree &tree, const ExportSource &source, const QString &title)
{
    // Only the last suffix goes, so "a.b.ged" proposes "a.b"; a tree without a file name proposes
    // nothing.
    const QString proposed = tree.GedFile.isEmpty() ? QString() : QFileInfo(tree.GedFile).completeBaseName();
    const std::optional<ExportChoice> choice = dialog_.chooseExportFile(parent, QDir::currentPath(), proposed);
    if (!choice || choice->path.isEmpty())
        return false;
    const ExportFormat format = choice->format;
    // The name rule comes first: every check below is about the file that would be written.
    const QString path = ExportFileName(choice->path, format);
    if (!ExportTargetAllowed(path, tree.GedFile)) {
        messenger_.MyMessageDialog(QDir::toNativeSeparators(path) + QStringLiteral("\r\r") +
                                       langText(texts_, LangRow::ExportTargetRefused),
                                   MsgError, BtnsOk);
        return false;
    }
    // A folder, a pipe or a device of that name is never replaced by the table.
    if (!WriterMayReplace(path)) {
        messenger_.MyMessageDialog(QDir::toNativeSeparators(path) + QStringLiteral("\r\r") +
                                       langText(texts_, LangRow::SaveFailed) +
                                       SaveFailureReason(texts_, WriteProblem::NotRegularFile, NotRegularFileText()),
                                   MsgError, BtnsOk);
        return false;
    }
    // The question comes only when the file exists, and any answer but Yes leaves that file alone.
    if (QFileInfo::exists(path) &&
        messenger_.MyMessageDialog(QDir::toNativeSeparators(path) + QStringLiteral("\r\r") +
                                       langText(texts_, LangRow::ExportReplaceFile),
                                   MsgConfirmation, BtnsYesNo | BtnDefaultNo) != ResYes)
        return false;

    ExportOptions options;
    options.title = title;
    // Calling an empty std::function would throw, so without one the default of ExportOptions
    // stays.
    options.ansiCodePage = ansiCodePage_ ? ansiCodePage_() : options.ansiCodePage;
    options.separator = ListSeparatorFor(QLocale::system());
    if (format == ExportFormat::Csv || format == ExportFormat::Txt) {
        // Letters the code page cannot hold would become "?" without a word: the user chooses
        // UTF-8, the substitution, or not to save.
        const UnencodableExport u = FindUnencodable(source, options.ansiCodePage);
        if (!u.empty()) {
            const int answer = messenger_.MyMessageDialog(UnencodableQuestion(texts_, tree, u),
                                                          MsgConfirmation, BtnsYesNoCancel);
            if (answer == ResCancel)
                return false;
            // Yes writes UTF-8; No goes on with the code page and its substitutions.
            options.utf8 = answer == ResYes;
        }
    }
    const ExportResult r = ExportTableToFile(path, format, source, options);
    if (!r.ok) {
        messenger_.MyMessageDialog(langText(texts_, LangRow::SaveFailed) +
                                       SaveFailureReason(texts_, WriteProblemAt(path), r.error),
                                   MsgError, BtnsOk);
        return false;
    }
    return true;
}

}  // namespace norvel
