#pragma once

#include "encodings.h"
#include "familytree.h"
#include "langtext.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace norvel {

class Messenger;

// The version text of this program, as recorded in the files it writes.
QString versionText();
// The program's web and mail addresses, as the About page links them and the printouts' footers
// name them.
QString webAddress();
QString mailAddress();

struct LoadContext {
    const LangTextList *texts = nullptr;  // the active language table (report texts)
    // The code page of 8-bit files, only when the user set one (the AnsiCodePage setting or
    // --ansi-codepage); otherwise the file's header, then the locale decides.
    std::optional<int> ansiCodePage;
    int localeCodePage = processLocaleCodePage();  // 0: the locale names none
    // Called while persons are read with (lines done, line count); may repaint the window.
    std::function<void(qsizetype done, qsizetype total)> progress;
    // Also give each person's reference as the file wrote it (LoadResult::personReferences).
    bool keepReferences = false;
    // The records are read on several threads, in parts of at most this many records; 0 lets
    // the reader choose (one part for a small file, else one for each core). Whatever the
    // parts, the result is the same. The variable NORVEL_READER_PART_RECORDS sets it when 0.
    int partRecords = 0;
};

struct LoadResult {
    bool ok = false;            // false: the file was refused (message already shown)
    bool ioError = false;       // the file could not be read at all
    QString ioErrorText;
    QStringList report;         // the load report lines
    EncodingChoice encoding = EncodingChoice::ANSI;
    // The code page 8-bit text was read in; a save as ANSI writes in it again.
    int codePage = kDefaultAnsiCodePage;
    // With LoadContext::keepReferences: the reference text of each person as read ("I12",
    // "P0042"), by person number - 1; empty for a person record without one.
    std::vector<QByteArray> personReferences;
    bool showReport() const { return report.size() > 2; }
};

// Reads tree.GedFile into tree.IndiList and tree.FamList (emptied first), using tree.Lang for
// the case rules, and sets tree.Encoding to the file's encoding. Refusals and the plain
// messages of the reader go through messenger.
LoadResult LoadGedcom(FamilyTree &tree, const LoadContext &ctx, Messenger &messenger);
// The same on bytes already in memory (fileName is used in the report and for pictures).
LoadResult LoadGedcomBytes(FamilyTree &tree, QByteArray bytes, const LoadContext &ctx,
                           Messenger &messenger);

}  // namespace norvel
