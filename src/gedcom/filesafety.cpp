/*
 * Answers what a save must know about its target path: what stands there, why a write fails or
 * would fail, whether another process holds the file and whether it changed on disk. The path and
 * error functions keep no state and ask the system anew at each call. DataFileLock keeps a lock
 * file beside the resolved data file, while DataFileGuard combines such a lock with a remembered
 * path and two stamps. A write by this program that is not followed by remember() counts as an
 * outside change too.
 */
#include "filesafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace norvel {

// stat follows links, so a link to a regular file counts as Regular, while a folder, device or
// pipe is NotRegular.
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

// Resolves links in the whole path. canonicalFilePath is empty for a file that does not exist, and
// then the path comes back as given, even a relative one.
QString RealFilePath(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

// Resolves links in the folder but keeps the last name, even when that is itself a link. With /a
// linking to /b and /b/t.ged linking to /c/x.ged, /a/t.ged gives /b/t.ged here and /c/x.ged from
// RealFilePath.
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

// Takes an errno value. An exhausted quota (EDQUOT) is reported as a full disk.
WriteProblem WriteProblemOf(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return WriteProblem::DiskFull;
    case EACCES:
    case EPERM: return WriteProblem::NoPermission;
    case EROFS: return WriteProblem::ReadOnlyFileSystem;
    case EFBIG: return WriteProblem::FileTooLarge;
    case ENOENT:
    case ENOTDIR: return WriteProblem::NoSuchFolder;
    case EISDIR: return WriteProblem::NotRegularFile;
    default: return WriteProblem::Other;
    }
}

// Looks for the obstacle without writing anything. The folder comes first because the later checks
// depend on it; Other means that no obstacle was found.
WriteProblem WriteProblemAt(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    struct stat st;
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return WriteProblem::NoSuchFolder;
    // Checked for the user the program writes as (the effective one), as the write itself is.
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return WriteProblemOf(errno);
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    // A file that does not exist yet is no obstacle, as write permission on the folder is enough
    // to create it.
    if (::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return WriteProblemOf(errno);
    struct statvfs fs;
    if (::statvfs(folder.constData(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY)
            return WriteProblem::ReadOnlyFileSystem;
        // f_bavail leaves out the blocks reserved for root, so this can be 0 while f_bfree is not.
        if (fs.f_bavail == 0)
            return WriteProblem::DiskFull;
    }
    return WriteProblem::Other;
}

namespace {

// The texts of each problem in the five languages, in the order of Language. The language
// tables have no free rows for them.
struct ProblemTexts {
    WriteProblem problem;
    const char16_t *text[5];
};

const ProblemTexts kProblemTexts[] = {
    {WriteProblem::DiskFull,
     {u"Diskte yer kalmadı.",
      u"The disk is full.",
      u"На диске нет свободного места.",
      u"На диску немає вільного місця.",
      u"Der Datenträger ist voll."}},
    {WriteProblem::NoPermission,
     {u"Bu klasöre veya dosyaya yazma izniniz yok.",
      u"You have no permission to write to this folder or file.",
      u"Нет прав на запись в эту папку или файл.",
      u"Немає прав на запис до цієї папки або файлу.",
      u"Keine Schreibberechtigung für diesen Ordner oder diese Datei."}},
    {WriteProblem::ReadOnlyFileSystem,
     {u"Bu disk yalnızca okunabilir.",
      u"This disk can only be read, not written.",
      u"Этот диск доступен только для чтения.",
      u"Цей диск доступний лише для читання.",
      u"Dieser Datenträger ist schreibgeschützt."}},
    {WriteProblem::FileTooLarge,
     {u"Dosya bu diskin izin verdiğinden büyük.",
      u"The file is larger than this disk allows.",
      u"Файл больше, чем допускает этот диск.",
      u"Файл більший, ніж дозволяє цей диск.",
      u"Die Datei ist größer, als dieser Datenträger erlaubt."}},
    {WriteProblem::NoSuchFolder,
     {u"Dosyanın klasörü bulunamadı.",
      u"The file's folder does not exist.",
      u"Папка файла не существует.",
      u"Папка файлу не існує.",
      u"Der Ordner der Datei existiert nicht."}},
    {WriteProblem::NotRegularFile,
     {u"Bu ad bir dosyaya değil, bir klasöre, aygıta veya kanala ait.",
      u"This name belongs to a folder, a device or a pipe, not to a file.",
      u"Это имя принадлежит папке, устройству или каналу, а не файлу.",
      u"Це ім’я належить папці, пристрою або каналу, а не файлу.",
      u"Dieser Name gehört zu einem Ordner, einem Gerät oder einer Pipe, nicht zu einer Datei."}},
    {WriteProblem::BackupIsDataFile,
     {u"Yedek dosya (.bak) veri dosyasının kendisi olurdu.",
      u"The backup copy (.bak) would be the data file itself.",
      u"Резервная копия (.bak) совпала бы с самим файлом данных.",
      u"Резервна копія (.bak) збіглася б із самим файлом даних.",
      u"Die Sicherungskopie (.bak) wäre die Datendatei selbst."}},
};

}  // namespace

// Gives an empty string for a problem without a row, such as Other, and for a language outside the
// five columns.
QString WriteProblemText(WriteProblem problem, Language lang)
{
    const int index = int(lang);
    for (const ProblemTexts &p : kProblemTexts) {
        if (p.problem == problem && index >= 0 && index < 5)
            return QString::fromUtf16(p.text[index]);
    }
    return QString();
}

// An empty path or a failed stat leaves the stamp at its defaults, so a file that disappears
// compares as changed against its earlier stamp.
DiskStamp StampOf(const QString &path)
{
    DiskStamp s;
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = qint64(st.st_size);
    // Seconds and nanoseconds in one number: 1700000000 s and 5 ns give 1700000000000000005, which
    // fits in 64 bits.
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // Inode and device reveal a file replaced by another through a rename, even when size and time
    // agree.
    s.inode = quint64(st.st_ino);
    s.device = quint64(st.st_dev);
    return s;
}

// ---------------------------------------------------------------- lock

DataFileLock::DataFileLock() = default;
DataFileLock::~DataFileLock() = default;

// Links are resolved first, so that a link and its target share one lock: /data/tree.ged gives
// /data/.tree.ged.lock.
QString DataFileLock::lockPathFor(const QString &dataFile)
{
    const QFileInfo real(RealFilePath(QFileInfo(dataFile).absoluteFilePath()));
    return real.dir().filePath(u'.' + real.fileName() + QStringLiteral(".lock"));
}

// Drops the lock held so far before trying the new one, so after a failure no lock is held. It
// does not wait for another holder. Unavailable means the lock file itself could not be used, for
// example in a folder without write permission.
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

// Reads the process id from the lock file without trying to lock; 0 when there is no readable lock
// information.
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

// Gives up the lock alone; the path and stamps stay until forget().
void DataFileGuard::release()
{
    lock_.release();
}

// Makes the present state the baseline. told_ starts equal to it, so no change is waiting to be
// reported.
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

// Paths are compared as plain strings, so callers must pass the same spelling as to remember().
bool DataFileGuard::changedOnDisk(const QString &path) const
{
    // A file this guard never saw (a new name) has nothing to compare with.
    if (path.isEmpty() || path != path_)
        return false;
    return StampOf(path) != stamp_;
}

// Reports an outside change once, while changedOnDisk() stays true. If the size goes from 100 to
// 120, the first call returns true and the next false; a further write to 130 returns true again.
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
