#pragma once

#include "filesafety.h"

#include "encodings.h"
#include "familytree.h"

#include <QDate>
#include <QIODevice>

namespace norvel {

struct SaveContext {
    int ansiCodePage = kDefaultAnsiCodePage;
    QDate today = QDate::currentDate();  // the header's DATE line
    // A save refused where another name would do (no permission, a read-only disk) asks
    // whether to save under another name (the window's save; SaveAsWanted on Yes).
    bool offerSaveAs = false;
    // The name the header's FILE line gives (a path or a bare name); the tree's own file when
    // empty. A copy saved under another name names itself so, without a copy of the tree.
    QString fileName;
    // How many threads the save may format records on, this one included: 0 chooses by the
    // tree's size and the cores there are, 1 writes on this thread alone.
    int threads = 0;
    // Persons (families) formatted together as one part when several threads write; 0 chooses.
    int recordsPerPart = 0;
};

// The whole file as text, lines ending in CR LF.
QString GedcomText(const FamilyTree &tree, const SaveContext &ctx);
// Writes the tree to out in tree.Encoding; false when writing failed. Large trees are written
// in pieces from a helper thread while the next piece is formatted, so out must not be used
// elsewhere until the call returns.
bool SaveGedcom(const FamilyTree &tree, QIODevice &out, const SaveContext &ctx);
// Forgets the whole records as read (KeptLines::source) that the writer's own form gives line
// for line, and keeps of the file's text only the records that remain: a file of this program
// costs no memory for them, and a record it once took over from another program's file stays
// as it was.
void DropWholeInWriterForm(FamilyTree &tree);
// Why writing a data file failed.
enum class SaveFailure {
    None,
    Target,  // the path names something other than a regular file (pipe, device, folder)
    Backup,  // the backup copy could not be made; nothing was written
    Write,   // creating or writing the new file failed
};

// Writes the tree to path. The new content goes completely into a temporary file beside the
// file path finally names (a symbolic link stays a link) first; only then does the previous
// content become backupPath (when not empty, replacing an older backup) and the temporary file
// take the name. A path that names anything but a regular file is refused. On any failure the
// data file and the backup stay as they were, the result is false, errorText tells why (with
// the system's reason), failure which step failed and problem what stood in the way, as far as
// it is known.
bool SaveGedcomFile(const FamilyTree &tree, const QString &path, const SaveContext &ctx,
                    const QString &backupPath = QString(), QString *errorText = nullptr,
                    SaveFailure *failure = nullptr, WriteProblem *problem = nullptr);

}  // namespace norvel
