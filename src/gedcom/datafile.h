#pragma once

#include "familytree.h"
#include "filesafety.h"
#include "gedcomline.h"
#include "langtext.h"
#include "reader.h"
#include "writer.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace norvel {

class Messenger;

// Language texts used around the data file that this program adds to the tables.
constexpr LangRow kTextSaveFailed = LangRow::SaveFailed;  // "...|Reason: " followed by the cause
constexpr LangRow kTextSaveAsUtf8 = LangRow::SaveAsUtf8;  // Yes / No / Cancel
constexpr LangRow kTextPicturePathTooLong = LangRow::PicturePathTooLong;
constexpr LangRow kTextSaveWithoutBackup = LangRow::SaveWithoutBackup;  // the reason follows; Yes / No
constexpr LangRow kTextChangedOnDisk = LangRow::ChangedOnDisk;  // at save: Yes overwrite / No another name / Cancel
constexpr LangRow kTextFileInUse = LangRow::FileInUse;          // at open: Yes open for editing / No read-only
constexpr LangRow kTextChangedOutside = LangRow::ChangedOutside;  // on activation, OK
constexpr LangRow kTextSaveOverFileInUse = LangRow::SaveOverFileInUse;  // save under a held name: Yes / No

// The recent-files list of the file menu: at most eight entries, most recent first, no two
// with the same path.
struct RecentEntry {
    QString path;
    int32_t recNo = 1;
    friend bool operator==(const RecentEntry &, const RecentEntry &) = default;
};

class RecentFiles {
public:
    static constexpr int kMax = 8;
    // Puts path at the top with its person number; a path without a file in a folder that
    // exists is ignored (a path whose folder is absent, as on an unmounted medium, is kept).
    // Returns true when the list changed.
    bool add(const QString &path, int32_t recNo);
    const QList<RecentEntry> &entries() const { return list_; }
    bool isEmpty() const { return list_.isEmpty(); }
    int size() const { return int(list_.size()); }
    const RecentEntry &top() const { return list_.front(); }
    // The person number remembered for path; 0 when the list does not hold it.
    int32_t recNoOf(const QString &path) const;

private:
    QList<RecentEntry> list_;
};

// The file's writability: the probe opens an existing file for reading and writing, or
// creates a missing one; any failure counts as read-only.
enum class ProbeResult { Writable,
                         ReadOnly,
                         Missing };
ProbeResult ProbeDataFile(const QString &path);

enum class OpenStatus {
    Opened,         // the tree holds the file (possibly no persons in a writable file)
    Inaccessible,   // the file does not exist and could not be created
    Refused,        // the reader refused the file; both lists are empty
    ReadOnlyEmpty,  // read-only and without persons: nothing to show
};

struct OpenOutcome {
    OpenStatus status = OpenStatus::Inaccessible;
    LoadResult load;    // the load report (empty for files that are not read)
    bool read = false;  // the reader ran over the file
    // Why no lock could be made for a writable file (with a guard only): the file then opens
    // read-only, and saving it needs another name (the window says so at open).
    LockProblem lockProblem = LockProblem::None;
    // The file itself cannot be written (its permissions, a read-only disk): it opens read-only.
    bool fileNotWritable = false;
    // The file is a GEDZIP archive: it is only read, and saving its tree needs a .ged name.
    bool archive = false;
};

// Opens tree.GedFile: empties the lists, probes the access, makes the file's folder the
// current folder, reads a .ged file, and a file of any other name unless it is empty (the
// reader refuses it when it lacks the GEDCOM frame; an empty one is a new, empty tree), and
// brings RecNoMain into range. The plain messages go through messenger. With a guard, a
// writable file is locked for this window: when another window holds it the user is asked
// (text 163) and it opens read-only unless the user insists; where no lock can be made (a
// folder that cannot be written) it opens read-only and lockProblem says why; the guard then
// remembers how the file stood on disk.
OpenOutcome OpenDataFile(FamilyTree &tree, const LoadContext &ctx, Messenger &messenger,
                         DataFileGuard *guard = nullptr);

// Whether a save refused for this reason can succeed under another name (another folder, another
// disk): no permission, a read-only disk, a folder that is gone, a name taken by a folder.
bool AnotherNameHelps(WriteProblem problem);

// The main window's title for the open file.
QString DataFileTitle(const LangTextList &texts, const FamilyTree &tree);

// The name of the backup copy: for a ".ged" file (any case) or a name without extension the name
// with the extension ".bak"; any other data file keeps its whole name with ".bak" added, so
// "family.ged" and "family.gedcom" never share one backup.
QString BackupPathFor(const QString &gedFile);

enum class SaveStatus {
    Saved,
    Cancelled,
    Failed,
    NotWritable,
    SaveAsWanted,  // the file changed on disk and the user chose to save under another name
};

// The reason shown after a failed save: the problem in the words of the table's language, or
// the system's own text when the problem has no words of its own.
QString SaveFailureReason(const LangTextList &texts, WriteProblem problem, const QString &systemText);

// The save command: with a guard, asks first when the file changed on disk since it was
// opened or last saved (text 78: Yes overwrites, No asks for another name, Cancel stops); asks
// before an encoding that cannot hold every character (Yes switches to UTF-8, No writes
// substitutes, Cancel stops), then writes through a temporary file and, with backup on, keeps
// the previous content as the .bak copy; when that copy cannot be made the user is asked
// whether to save without it (text 76). Success switches the unsaved-changes mark off and
// lets the guard remember the file; a failure keeps the mark on and tells the user why.
// lettersReplaced, when given, says whether the file written holds "?" for letters the
// encoding cannot hold (the user chose so): the tree then holds more than the file.
SaveStatus SaveDataFile(FamilyTree &tree, bool backup, const LangTextList &texts,
                        Messenger &messenger, const SaveContext &ctx = SaveContext(),
                        DataFileGuard *guard = nullptr, bool *lettersReplaced = nullptr);

// Saves the tree under another name, which becomes its file when the save succeeds ("save
// under another name" after an outside change, or the Save As command). The lock of path is
// taken first, while the old file's lock is still held; when another window holds path the user
// is asked (text 201: Yes saves anyway, No stops). The old lock goes only once the tree is
// saved under path; on any other outcome the tree keeps its old name and the old lock.
SaveStatus SaveDataFileAs(FamilyTree &tree, const QString &path, bool backup, const LangTextList &texts,
                          Messenger &messenger, const SaveContext &ctx = SaveContext(),
                          DataFileGuard *guard = nullptr, bool *lettersReplaced = nullptr);

// The reason to tell at open why a file opened read-only needs another name to be saved (the
// folder or the file cannot be written); none for a file that can be saved where it is, or
// that the user chose to open read-only.
std::optional<LangRow> ReadOnlyReason(const OpenOutcome &out);

// On activation of the window, once for each change made to the open file from outside: asks
// whether to show the file as it is on disk now (text 164, then text 214; No, the default,
// keeps the data shown). keepAs, when not empty, is where the unsaved changes are saved first,
// named in the question (text 215). True when the user wants the file read again.
bool AskToReloadChangedFile(const FamilyTree &tree, const LangTextList &texts, Messenger &messenger,
                            DataFileGuard &guard, const QString &keepAs);

// Whether the data file on disk would open with persons in it now (a file another program wrote
// may be gone, empty or no GEDCOM at all): read into a tree of its own, nothing shown.
bool DataFileReadsAsTree(const QString &path, const LoadContext &ctx);

// On activation of the window: tells the user once about each change made to the open file
// from outside (text 164). Returns true when it did.
bool TellOutsideChange(const FamilyTree &tree, const LangTextList &texts, Messenger &messenger,
                       DataFileGuard &guard);

// The question about unsaved changes before the file is left; returns true when the file must
// stay open: the user cancelled, or answered Yes and the save did not succeed (save runs on Yes
// and returns whether the file was saved), so no edit is lost. question is the message shown
// (text 95 by default).
bool AskToSave(const FamilyTree &tree, const QString &question, Messenger &messenger,
               const std::function<bool()> &save);

// True when the two paths lie on the same mounted file system (paths that do not exist are
// looked up through their nearest existing folder).
bool SameFileSystem(const QString &a, const QString &b);

// How a picture is stored in the data file: relative to the data file's folder, with "/"
// between folders, when both lie on the same file system; otherwise the full path.
QString RelativePicturePath(const QString &picture, const QString &gedFile);
// The same with the file-system question answered by the caller.
QString RelativePicturePath(const QString &picture, const QString &gedFile, bool sameFileSystem);

// A stored picture path as a path to open here: "\" counts as a folder separator, so files
// written on Windows find their pictures. Relative paths stay relative to the current folder.
QString StoredPathToLocal(const QString &stored);

// True when the picture's "2 FILE" line stays within the reader's line length.
bool PicturePathFits(const QString &stored);

}  // namespace norvel
