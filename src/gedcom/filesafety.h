#pragma once

#include "language.h"

#include <QString>

#include <memory>

class QLockFile;

namespace norvel {

// What stands at a path that is about to be written. Symbolic links are followed: a link to a
// regular file counts as a regular file (the file it points to is written).
enum class TargetKind { Missing, Regular, NotRegular };
TargetKind SaveTargetKind(const QString &path);

// The one rule for every writer (the data file's save, the command-line writers, the table
// export, a printout to a file): a file may be written at path when nothing stands there yet,
// or a regular file or a link to one. A folder, a named pipe, a device, a socket or a dangling
// link is never replaced.
bool WriterMayReplace(const QString &path);
// The words every writer uses when it refuses a target.
inline QString NotRegularFileText() { return QStringLiteral("not a regular file"); }

// Why a file cannot be read at path, in English for the command line: "no such file", "a
// folder, not a file", "a named pipe, not a file", "a device, not a file", "a loop of symbolic
// links", "a link to a missing file", the system's text for the rest; empty when path is a
// readable regular file (or a link to one).
QString InputProblem(const QString &path);

// The file a path finally names, with every symbolic link followed; the path itself when it
// names nothing yet.
QString RealFilePath(const QString &path);

// The path with its folder's links resolved but not its last part: the name of the folder entry
// itself, a link left as it is.
QString EntryPath(const QString &path);

// The system's text for an error number (errno), in the process's language where the system
// has a translation.
QString SystemErrorText(int error);

// What kept a file from being written, in the cases a user can act on; Other when the system's
// own text is all there is to say.
enum class WriteProblem {
    Other,
    DiskFull,            // no space left, or the user's quota used up
    NoPermission,        // the folder or the file may not be written by this user
    ReadOnlyFileSystem,  // the disk is mounted for reading only
    FileTooLarge,        // the file-size limit of the disk or of the process
    NoSuchFolder,        // the folder of the file does not exist
    NotRegularFile,      // the name belongs to a folder, a device or a pipe
    BackupIsDataFile,    // the backup copy would be the data file itself
};
// The problem an error number (errno) stands for.
WriteProblem WriteProblemOf(int error);
// Why a file cannot be written at path now, found by asking the file system about its folder
// and the file; Other when nothing there stands in the way. Used where the failing call's
// error number is lost.
WriteProblem WriteProblemAt(const QString &path);
// The problem in the user's words and language; empty for Other.
QString WriteProblemText(WriteProblem problem, Language lang);

// What the file system says about a file: it changes when any program writes the file or puts
// another file in its place.
struct DiskStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;  // last modification, nanoseconds since the epoch
    // Last change of the content or the entry (st_ctim): no program can set it back, so a change
    // written in place with the size and the modification time restored still shows.
    qint64 changedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    friend bool operator==(const DiskStamp &, const DiskStamp &) = default;
};
DiskStamp StampOf(const QString &path);

// The mark that a data file is open in a window of this program, in two parts: a lock named by
// the file's identity (device and inode) in this user's runtime folder, so every name of one
// file (symbolic links, hard links, other spellings) shares it, and a lock file beside the file
// the data file finally names, which other machines sharing the folder see too. A lock left by
// a process that no longer runs is taken over; a live one is never, however old. A save gives
// the file a new identity: the holder moves its identity lock along (follow()).
class DataFileLock {
public:
    enum class Result {
        Locked,         // this window holds the file now
        HeldElsewhere,  // another window (this or another process) holds it
        Unavailable,    // no lock can be made beside the file (a folder that cannot be written)
    };
    DataFileLock();
    ~DataFileLock();
    DataFileLock(const DataFileLock &) = delete;
    DataFileLock &operator=(const DataFileLock &) = delete;

    Result lock(const QString &dataFile);
    void release();
    bool holds() const { return lock_ != nullptr; }
    // After this window replaced the file (a save): the identity lock moves to the new file.
    void follow(const QString &dataFile);
    // Hands the locks over to other (this lock's are released).
    void swap(DataFileLock &other) noexcept;
    // The process that holds the lock of dataFile, 0 when unknown.
    static qint64 holderOf(const QString &dataFile);
    // The lock file beside the file; the one named by its identity (empty when the file does
    // not exist).
    static QString lockPathFor(const QString &dataFile);
    static QString identityLockPathFor(const QString &dataFile);

private:
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLockFile> identity_;
};

// Why no lock could be made for a data file, for the window's message at open.
enum class LockProblem {
    None,
    FolderNotWritable,  // the folder cannot be written: saving needs another name
    CannotLock,         // the folder can be written, yet no lock file can be made there
};
// Asks the file system which of the two it is, for a file whose lock was Unavailable.
LockProblem LockProblemAt(const QString &dataFile);

// The previous content of the data file kept as the backup copy. It is prepared beside the
// backup under a fresh name that this save creates exclusively (never a name a user's file
// may have), put in place just before the new file takes the data file's name, and undone
// when that fails, so a failed save leaves the data file and any older backup as they were.
// Only files this copy created are ever removed.
class BackupCopy {
public:
    explicit BackupCopy(QString backupPath);
    ~BackupCopy();
    BackupCopy(const BackupCopy &) = delete;
    BackupCopy &operator=(const BackupCopy &) = delete;

    // A hard link of the real file (never of a symbolic link to it), else a copy.
    bool prepare(const QString &realFile, QString *why);
    // Puts the prepared copy in the backup's place, keeping the older backup aside.
    bool install(QString *why);
    // The save went through: the older backup is dropped.
    void keep();
    // The save failed after install(): the backup goes back to what it was.
    void undo();
    // What stood in the way of the last failure, as far as it is known.
    WriteProblem problem() const { return problem_; }

private:
    bool failed(int error, QString *why);
    // A new name beside the backup that nothing had, for a hard link of from (or an empty file
    // when from is empty); the name, or empty with errno set.
    QString makeFresh(const QString &from);

    QString backup_, pending_, aside_;
    WriteProblem problem_ = WriteProblem::Other;
    bool installed_ = false;
};

// The open data file as this window last saw it on disk, and its lock. The stamp is taken when
// the file is opened and after each save; a different stamp later means that another program
// (or another window) changed the file in between.
class DataFileGuard {
public:
    // Takes the lock of path (releasing any earlier one).
    DataFileLock::Result acquire(const QString &path);
    void release();
    bool holdsLock() const { return lock_.holds(); }
    // Takes over the locks of other (a lock taken for another name before a save under it);
    // the guard's own locks are released.
    void adopt(DataFileLock &other) { lock_.swap(other); other.release(); }
    // Records how path stands on disk now.
    void remember(const QString &path);
    void forget();
    // True when the remembered file now stands differently on disk.
    bool changedOnDisk(const QString &path) const;
    // True once for each new change from outside: the window tells the user when it becomes
    // active, and only once for the same change.
    bool takeNewOutsideChange(const QString &path);

private:
    DataFileLock lock_;
    QString path_;
    DiskStamp stamp_;
    DiskStamp told_;  // the outside change the user was last told about
};

}  // namespace norvel
