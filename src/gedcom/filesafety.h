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
    quint64 inode = 0;
    quint64 device = 0;
    friend bool operator==(const DiskStamp &, const DiskStamp &) = default;
};
DiskStamp StampOf(const QString &path);

// The mark that a data file is open in a window of this program: a lock file beside the file
// the data file finally names, so two links to one file share it. A lock left by a process that
// no longer runs is taken over; a live one is never, however old.
class DataFileLock {
public:
    enum class Result {
        Locked,         // this window holds the file now
        HeldElsewhere,  // another window (this or another process) holds it
        Unavailable,    // no lock can be made there (read-only folder); nobody is told
    };
    DataFileLock();
    ~DataFileLock();
    DataFileLock(const DataFileLock &) = delete;
    DataFileLock &operator=(const DataFileLock &) = delete;

    Result lock(const QString &dataFile);
    void release();
    bool holds() const { return lock_ != nullptr; }
    // The process that holds the lock of dataFile, 0 when unknown.
    static qint64 holderOf(const QString &dataFile);
    static QString lockPathFor(const QString &dataFile);

private:
    std::unique_ptr<QLockFile> lock_;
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
