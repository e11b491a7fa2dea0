#pragma once

#include "filesafety.h"

#include "encodings.h"
#include "familytree.h"

#include <QDate>
#include <QIODevice>

#include <optional>

namespace norvel {

struct SaveContext {
    int ansiCodePage = kDefaultAnsiCodePage;
    QDate today = QDate::currentDate();  // the header's DATE line
    // A save refused where another name would do (no permission, a read-only disk) asks
    // whether to save under another name (the window's save; SaveAsWanted on Yes).
    bool offerSaveAs = false;
    // The GEDCOM version to write; none: the version the tree was read in. A tree read from a
    // GEDCOM 7 file saved as 5.5 has its GEDCOM 7 structures in their 5.5 form or under
    // extension tags; a tree saved as GEDCOM 7 is written whole in that version (the caller
    // asks for it only for a tree read from GEDCOM 7, or one that keeps no lines of a 5.5 file).
    std::optional<GedcomVersion> gedcom;
    // The name the header's FILE line gives (a path or a bare name); the tree's own file when
    // empty. A copy saved under another name names itself so, without a copy of the tree.
    QString fileName;
    // How many threads the save may format records on, this one included: 0 chooses by the
    // tree's size and the cores there are, 1 writes on this thread alone.
    int threads = 0;
    // Persons (families) formatted together as one part when several threads write; 0 chooses.
    int recordsPerPart = 0;
};
// The version a save with ctx writes the tree in.
GedcomVersion SavedGedcomVersion(const FamilyTree &tree, const SaveContext &ctx);
// True when the tree can be written as GEDCOM 7 without a mix of versions: it was read from a
// GEDCOM 7 file, or it keeps no lines of a 5.5 file (a file of this program, a new tree).
bool CanWriteGedcom7(const FamilyTree &tree);

// The whole file as text, lines ending in CR LF. For the GEDZIP archive's gedcom.ged, a tree is
// written as GEDCOM 7 with ctx.gedcom = GedcomVersion::V70 and EncodingChoice::UTF8 (SaveGedcom
// writes GEDCOM 7 in UTF-8 whatever tree.Encoding says).
QString GedcomText(const FamilyTree &tree, const SaveContext &ctx);
// Writes the tree to out in tree.Encoding; false when writing failed. Large trees are written
// in pieces from a helper thread while the next piece is formatted, so out must not be used
// elsewhere until the call returns.
bool SaveGedcom(const FamilyTree &tree, QIODevice &out, const SaveContext &ctx);
// Writes the tree as GEDCOM 7 in UTF-8 (7.1 when it was read as 7.1, else 7.0), the form of a
// GEDZIP archive's gedcom.ged; false when writing failed or CanWriteGedcom7 says no (nothing is
// written then).
bool SaveGedcom7(const FamilyTree &tree, QIODevice &out, SaveContext ctx);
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
