#include "filesafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <sys/stat.h>

namespace norvel {

TargetKind SaveTargetKind(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // A dangling link still names something that must not be replaced by a file.
        struct stat lst;
        if (::lstat(QFile::encodeName(path).constData(), &lst) == 0)
            return TargetKind::NotRegular;
        return TargetKind::Missing;
    }
    return S_ISREG(st.st_mode) ? TargetKind::Regular : TargetKind::NotRegular;
}

QString RealFilePath(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

QString EntryPath(const QString &path)
{
    const QFileInfo info(QFileInfo(path).absoluteFilePath());
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? info.absolutePath() : folder).filePath(info.fileName());
}

QString SystemErrorText(int error)
{
    return qt_error_string(error);
}

DiskStamp StampOf(const QString &path)
{
    DiskStamp s;
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = qint64(st.st_size);
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.inode = quint64(st.st_ino);
    s.device = quint64(st.st_dev);
    return s;
}

// ---------------------------------------------------------------- lock

DataFileLock::DataFileLock() = default;
DataFileLock::~DataFileLock() = default;

QString DataFileLock::lockPathFor(const QString &dataFile)
{
    const QFileInfo real(RealFilePath(QFileInfo(dataFile).absoluteFilePath()));
    return real.dir().filePath(u'.' + real.fileName() + QStringLiteral(".lock"));
}

DataFileLock::Result DataFileLock::lock(const QString &dataFile)
{
    release();
    auto l = std::make_unique<QLockFile>(lockPathFor(dataFile));
    // Only a lock whose process has ended is stale: a window may stay open for days.
    l->setStaleLockTime(0);
    if (l->tryLock(0)) {
        lock_ = std::move(l);
        return Result::Locked;
    }
    return l->error() == QLockFile::LockFailedError ? Result::HeldElsewhere : Result::Unavailable;
}

void DataFileLock::release()
{
    lock_.reset();  // unlocks
}

qint64 DataFileLock::holderOf(const QString &dataFile)
{
    QLockFile l(lockPathFor(dataFile));
    qint64 pid = 0;
    QString host, app;
    return l.getLockInfo(&pid, &host, &app) ? pid : 0;
}

// ---------------------------------------------------------------- guard

DataFileLock::Result DataFileGuard::acquire(const QString &path)
{
    return lock_.lock(path);
}

void DataFileGuard::release()
{
    lock_.release();
}

void DataFileGuard::remember(const QString &path)
{
    path_ = path;
    stamp_ = StampOf(path);
    told_ = stamp_;
}

void DataFileGuard::forget()
{
    path_.clear();
    stamp_ = told_ = DiskStamp();
}

bool DataFileGuard::changedOnDisk(const QString &path) const
{
    // A file this guard never saw (a new name) has nothing to compare with.
    if (path.isEmpty() || path != path_)
        return false;
    return StampOf(path) != stamp_;
}

bool DataFileGuard::takeNewOutsideChange(const QString &path)
{
    if (!changedOnDisk(path))
        return false;
    const DiskStamp now = StampOf(path);
    if (now == told_)
        return false;
    told_ = now;
    return true;
}

}  // namespace norvel
