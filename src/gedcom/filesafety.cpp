/*
 * Guards a data file around reading and saving. Path probes and errno values become a WriteProblem
 * or a readable text, which tells why a file cannot be read or written. DataFileGuard owns a
 * DataFileLock and a stamp of the file: acquire takes the locks, remember records the state after
 * a load or save, and changedOnDisk compares the disk with it. BackupCopy runs through prepare,
 * then install, then either keep or undo. Its steps hand failures on through errno, so errno must
 * be read before another system call can overwrite it.
 */
#include "filesafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace norvel {

// stat() follows links, so a link to a regular file counts as Regular. When stat() fails but
// lstat() succeeds, the name itself exists and must not be treated as free.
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

bool WriterMayReplace(const QString &path)
{
    // Missing is accepted, so a new file can be written. The empty path needs its own test,
    // because SaveTargetKind would answer Missing for it as well.
    return !path.isEmpty() && SaveTargetKind(path) != TargetKind::NotRegular;
}

// Returns an empty string when path is a regular file the effective user may read, otherwise the
// reason in English.
QString InputProblem(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0) {
        // For an empty name stat() is not called and errno would be left over from something else,
        // hence ENOENT. The value is saved because the lstat() below may overwrite errno.
        const int e = name.isEmpty() ? ENOENT : errno;
        struct stat lst;
        if (e == ENOENT && !name.isEmpty() && ::lstat(name.constData(), &lst) == 0 && S_ISLNK(lst.st_mode))
            return QStringLiteral("a link to a missing file");
        if (e == ENOENT)
            return QStringLiteral("no such file");
        if (e == ELOOP)
            return QStringLiteral("a loop of symbolic links");
        return SystemErrorText(e);
    }
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder, not a file");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a named pipe, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device, not a file");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    // AT_EACCESS checks the effective user, the one open() goes by; without it the real user would
    // be checked.
    if (::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) != 0)
        return SystemErrorText(errno);
    return QString();
}

QString RealFilePath(const QString &path)
{
    // canonicalFilePath() is empty for a file that does not exist; the path then comes back as
    // given, even if relative. Callers that need an absolute one make it so first.
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

// Resolves links in the folder but not in the last name. With /a/l linking to /b, "/a/l/x" becomes
// "/b/x" even when x is itself a link.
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

// Probes for the cause of a failed write when no errno is at hand. The order matters: the folder
// first, then the rights on it, then an existing file, then the file system. Other means that no
// probe found a cause.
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
    // ENOENT is no obstacle here: the file is still to be created, and the folder's rights were
    // checked above.
    if (::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return WriteProblemOf(errno);
    struct statvfs fs;
    if (::statvfs(folder.constData(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY)
            return WriteProblem::ReadOnlyFileSystem;
        // f_bavail counts the blocks open to ordinary users, so blocks reserved for root do not
        // hide a full disk.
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
    // Indexed by int(Language): Turkish, English, Russian, Ukrainian, German. A sixth language
    // needs this size, every row and the bound in WriteProblemText changed together.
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

// Returns an empty string for a problem without a row, such as Other, and for a language outside 0
// to 4, so callers must be ready for no text.
QString WriteProblemText(WriteProblem problem, Language lang)
{
    const int index = int(lang);
    for (const ProblemTexts &p : kProblemTexts) {
        if (p.problem == problem && index >= 0 && index < 5)
            return QString::fromUtf16(p.text[index]);
    }
    return QString();
}

// Follows links, so the stamp describes the target. A path that is empty or cannot be examined
// yields a default DiskStamp.
DiskStamp StampOf(const QString &path)
{
    DiskStamp s;
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = qint64(st.st_size);
    // The cast comes before the multiplication so that it runs in 64 bits. 5 s and 20 ns give
    // 5000000020.
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // The status change time also moves when size and modification time are put back. Making a
    // hard link moves it too, so BackupCopy::prepare can alter this value for the data file.
    s.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = quint64(st.st_ino);
    s.device = quint64(st.st_dev);
    return s;
}

// ---------------------------------------------------------------- lock

DataFileLock::DataFileLock() = default;
DataFileLock::~DataFileLock() = default;

// "/home/u/tree.ged" gives "/home/u/.tree.ged.lock". Links are resolved, so every symbolic link to
// a file leads to one lock. Hard links have different names here; the identity lock covers those.
QString DataFileLock::lockPathFor(const QString &dataFile)
{
    const QFileInfo real(RealFilePath(QFileInfo(dataFile).absoluteFilePath()));
    return real.dir().filePath(u'.' + real.fileName() + QStringLiteral(".lock"));
}

namespace {

// This user's folder for the identity locks: the runtime folder (cleared at each start of the
// machine, where the processes the locks name live), else the temporary folder.
QString identityLockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The temporary folder is shared between users, so the fallback name carries the user id: 1000
    // gives "norvel-locks-1000".
    const QString folder = runtime.isEmpty() || !QFileInfo(runtime).isDir()
                               ? QDir::tempPath() + QStringLiteral("/norvel-locks-") + QString::number(::geteuid())
                               : runtime + QStringLiteral("/norvel-locks");
    // Only this user may make or remove the locks there.
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    // The result of mkdir() is not looked at: on later runs the folder exists already, and if it
    // could not be made, tryLock() in lock() fails with an error other than LockFailedError.
    return folder;
}

std::unique_ptr<QLockFile> newLock(const QString &path)
{
    auto l = std::make_unique<QLockFile>(path);
    // Only a lock whose process has ended is stale: a window may stay open for days.
    l->setStaleLockTime(0);
    return l;
}

}  // namespace

// Gives all hard links of a file the same lock path, and an empty string when the file cannot be
// examined, for instance because it does not exist yet.
QString DataFileLock::identityLockPathFor(const QString &dataFile)
{
    // Device and inode name the file; the birth time, where the file system keeps one, tells
    // a file from a later one that was given the inode of a deleted file.
    struct statx sx;
    if (dataFile.isEmpty() ||
        ::statx(AT_FDCWD, QFile::encodeName(dataFile).constData(), 0, STATX_INO | STATX_BTIME, &sx) != 0)
        return QString();
    // Major number 8 and minor number 1 give 0x800000001; with inode 255 the name begins
    // "800000001-ff".
    const quint64 device = (quint64(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    QString name = QStringLiteral("%1-%2").arg(device, 0, 16).arg(quint64(sx.stx_ino), 0, 16);
    // The file system may leave the birth time out even though it was asked for; stx_mask tells
    // whether the field was filled.
    if (sx.stx_mask & STATX_BTIME)
        name += QStringLiteral("-%1.%2").arg(qint64(sx.stx_btime.tv_sec)).arg(sx.stx_btime.tv_nsec);
    // Worked out at the first call and kept for the life of the process, so a later change of
    // XDG_RUNTIME_DIR has no effect.
    static const QString folder = identityLockFolder();
    return folder + u'/' + name + QStringLiteral(".lock");
}

DataFileLock::Result DataFileLock::lock(const QString &dataFile)
{
    // Locks held by this object go first, since locking the same file again would otherwise
    // collide with them. After a failed call nothing is held, not even the earlier file.
    release();
    // The identity first: another name of a file held elsewhere is found before anything is
    // made beside it.
    std::unique_ptr<QLockFile> id;
    if (const QString idPath = identityLockPathFor(dataFile); !idPath.isEmpty()) {
        id = newLock(idPath);
        if (!id->tryLock(0)) {
            if (id->error() == QLockFile::LockFailedError)
                return Result::HeldElsewhere;
            id.reset();  // no runtime folder to lock in: the lock beside the file still tells
        }
    }
    auto l = newLock(lockPathFor(dataFile));
    if (l->tryLock(0)) {
        lock_ = std::move(l);
        identity_ = std::move(id);
        return Result::Locked;
    }
    // The identity lock, if taken, is still in the local id and is released on return. Unavailable
    // means that the lock file could not be made, not that someone holds it.
    return l->error() == QLockFile::LockFailedError ? Result::HeldElsewhere : Result::Unavailable;
}

// Moves the identity lock to the file now found under the name, which has a new inode when a save
// replaced it. The lock beside the file depends on its path and stays as it is.
void DataFileLock::follow(const QString &dataFile)
{
    if (!lock_)
        return;
    const QString idPath = identityLockPathFor(dataFile);
    // Taking the same path again would fail against our own lock and leave identity_ empty.
    if (identity_ && identity_->fileName() == idPath)
        return;
    std::unique_ptr<QLockFile> id;
    if (!idPath.isEmpty()) {
        id = newLock(idPath);
        // A failure is tolerated: the lock beside the file goes on protecting it without an
        // identity lock.
        if (!id->tryLock(0))
            id.reset();
    }
    identity_ = std::move(id);  // the old identity's lock goes
}

void DataFileLock::swap(DataFileLock &other) noexcept
{
    lock_.swap(other.lock_);
    identity_.swap(other.identity_);
}

void DataFileLock::release()
{
    lock_.reset();  // unlocks
    identity_.reset();
}

// Reads the lock file without taking it. Looks just at the lock beside the file, so it can give 0
// when lock() failed on the identity lock of another hard link.
qint64 DataFileLock::holderOf(const QString &dataFile)
{
    QLockFile l(lockPathFor(dataFile));
    qint64 pid = 0;
    QString host, app;
    return l.getLockInfo(&pid, &host, &app) ? pid : 0;
}

LockProblem LockProblemAt(const QString &dataFile)
{
    const QString folder = QFileInfo(RealFilePath(QFileInfo(dataFile).absoluteFilePath())).absolutePath();
    const QByteArray name = QFile::encodeName(folder);
    struct statvfs fs;
    // Tests the folder in which lockPathFor puts the lock file, after links are resolved; it may
    // differ from the folder of the given name.
    if (::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) != 0 ||
        (::statvfs(name.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY)))
        return LockProblem::FolderNotWritable;
    return LockProblem::CannotLock;
}

// ---------------------------------------------------------------- backup

BackupCopy::BackupCopy(QString backupPath) : backup_(std::move(backupPath)) {}

// Removes a prepared copy that was never installed, including one left half written. An older
// backup in aside_ is not removed here, so keep or undo has to follow install.
BackupCopy::~BackupCopy()
{
    if (!pending_.isEmpty())
        QFile::remove(pending_);
}

// With from given, makes a hard link to it; with from empty, creates an empty file. Returns the
// new name, or an empty string with the cause in errno.
QString BackupCopy::makeFresh(const QString &from)
{
    const QFileInfo info(backup_);
    const QByteArray source = QFile::encodeName(from);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name lies in the backup's own folder so that the later rename() stays within one
        // file system. The 48 random bits take at most 10 digits in base 36.
        const QString name = info.dir().filePath(
            u'.' + info.fileName() + QStringLiteral(".norvel-") +
            QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 36));
        const QByteArray target = QFile::encodeName(name);
        // link() and O_EXCL both fail on a name that exists: nothing of the user's is touched.
        if (!from.isEmpty()) {
            // On Linux link() does not follow a symbolic link, so a backup that is itself a link
            // is kept aside as that link.
            if (::link(source.constData(), target.constData()) == 0)
                return name;
        } else {
            const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::close(fd);
                return name;
            }
        }
        // Another name helps only against a clash; a full disk or missing rights would fail each
        // time.
        if (errno != EEXIST)
            return QString();
    }
    errno = EEXIST;
    return QString();
}

// realFile must not be empty, since makeFresh takes that as a request for an empty file. A hard
// link shares its content with the data file, so it keeps the old state only if the save puts a
// new file in place instead of writing into the old one.
bool BackupCopy::prepare(const QString &realFile, QString *why)
{
    struct stat st;
    // rename() cannot put a file over a folder, so this is found before anything is created.
    if (::lstat(QFile::encodeName(backup_).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return failed(EISDIR, why);
    pending_ = makeFresh(realFile);
    if (!pending_.isEmpty())
        return true;
    // No hard link here (another file system, or links not allowed): a copy, written
    // straight to the descriptor so that a full disk is told as such.
    QFile from(realFile);
    // problem_ is left alone here: failing to read the source is not a write problem.
    if (!from.open(QIODevice::ReadOnly)) {
        *why = from.errorString();
        return false;
    }
    pending_ = makeFresh(QString());
    if (pending_.isEmpty()) {
        // Saved first, because the probes in WriteProblemAt make system calls of their own. Their
        // finding takes precedence; the errno decides when they find nothing.
        const int e = errno;
        problem_ = WriteProblemAt(backup_);
        *why = SystemErrorText(e);
        if (problem_ == WriteProblem::Other)
            problem_ = WriteProblemOf(e);
        return false;
    }
    QFile to(pending_);
    if (!to.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *why = to.errorString();
        problem_ = WriteProblemAt(pending_);
        return false;
    }
    char buf[1 << 16];
    for (;;) {
        const qint64 n = from.read(buf, sizeof buf);
        if (n == 0)
            break;
        qint64 done = 0;
        // write() may take less than it was given: of 65536 bytes perhaps 40000, then the loop
        // offers the other 25536. On a read error n is -1 and the loop is skipped.
        while (n > 0 && done < n) {
            const ssize_t w = ::write(to.handle(), buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                // A write() that takes nothing sets no errno, so it is reported as a full disk.
                // The value is saved before close() can change it.
                const int e = w < 0 ? errno : ENOSPC;
                to.close();
                return failed(e, why);
            }
            done += w;
        }
        if (n < 0) {
            *why = from.errorString();
            to.close();
            return false;
        }
    }
    to.close();
    return true;
}

// Call after prepare has returned true. rename() swaps the name in one step, so a failure leaves
// the older backup where it was and just the extra name in aside_ has to go.
bool BackupCopy::install(QString *why)
{
    struct stat st;
    // The older backup is kept aside under a fresh name of its own until the save is through.
    if (::lstat(QFile::encodeName(backup_).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        aside_ = makeFresh(backup_);  // empty: it cannot be kept aside; it is replaced anyway
    if (::rename(QFile::encodeName(pending_).constData(), QFile::encodeName(backup_).constData()) != 0) {
        const int e = errno;
        if (!aside_.isEmpty())
            QFile::remove(aside_);
        aside_.clear();
        return failed(e, why);
    }
    // The pending name no longer exists; clearing it keeps the destructor from trying to remove
    // it.
    pending_.clear();
    installed_ = true;
    return true;
}

// Ends a successful save by dropping the older backup. installed_ stays set, so undo must not
// follow: with aside_ empty it would remove the new backup.
void BackupCopy::keep()
{
    if (!aside_.isEmpty())
        QFile::remove(aside_);
    aside_.clear();
}

void BackupCopy::undo()
{
    // Before install the backup name is untouched, and a pending copy is left to the destructor.
    if (!installed_)
        return;
    if (!aside_.isEmpty())
        ::rename(QFile::encodeName(aside_).constData(), QFile::encodeName(backup_).constData());
    else
        QFile::remove(backup_);
    aside_.clear();
    installed_ = false;
}

bool BackupCopy::failed(int error, QString *why)
{
    *why = SystemErrorText(error);
    problem_ = WriteProblemOf(error);
    return false;
}

// ---------------------------------------------------------------- guard

DataFileLock::Result DataFileGuard::acquire(const QString &path)
{
    return lock_.lock(path);
}

// Leaves path_ and the stamps alone, so changes on disk are still noticed until forget is called.
void DataFileGuard::release()
{
    lock_.release();
}

void DataFileGuard::remember(const QString &path)
{
    // A save gave the file a new identity: the lock goes with it.
    lock_.follow(path);
    path_ = path;
    stamp_ = StampOf(path);
    // told_ starts equal to stamp_: the state just loaded or saved is not news.
    told_ = stamp_;
}

void DataFileGuard::forget()
{
    path_.clear();
    stamp_ = told_ = DiskStamp();
}

// Paths are compared as text, so another spelling of the same file counts as one never seen.
bool DataFileGuard::changedOnDisk(const QString &path) const
{
    // A file this guard never saw (a new name) has nothing to compare with.
    if (path.isEmpty() || path != path_)
        return false;
    return StampOf(path) != stamp_;
}

// Reports each outside change once. With state A remembered and B on disk, the first call returns
// true and the next false; a further change to C returns true again. stamp_ is not touched, so
// changedOnDisk goes on answering true for B and C until remember is called.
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
