#include "gedzip.h"

#include "filesafety.h"
#include "messenger.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace norvel {

namespace {

// What an unpack leaves free on the disk of the private folder.
constexpr qint64 kKeepFree = qint64(256) << 20;

struct ProblemTexts {
    GedzipProblem problem;
    const char16_t *text[5];  // Turkish, English, Russian, Ukrainian, German
};

const ProblemTexts kProblemTexts[] = {
    {GedzipProblem::Unreadable,
     {u"Dosya okunamıyor.",
      u"The file cannot be read.",
      u"Файл не удаётся прочитать.",
      u"Файл не вдається прочитати.",
      u"Die Datei kann nicht gelesen werden."}},
    {GedzipProblem::NotZip,
     {u"Bu dosya bir zip arşivi değil.",
      u"This file is not a zip archive.",
      u"Этот файл не является zip-архивом.",
      u"Цей файл не є zip-архівом.",
      u"Diese Datei ist kein Zip-Archiv."}},
    {GedzipProblem::Corrupt,
     {u"Arşiv bozuk.",
      u"The archive is damaged.",
      u"Архив повреждён.",
      u"Архів пошкоджено.",
      u"Das Archiv ist beschädigt."}},
    {GedzipProblem::NoGedcom,
     {u"Arşivde gedcom.ged dosyası yok.",
      u"The archive holds no gedcom.ged file.",
      u"В архиве нет файла gedcom.ged.",
      u"В архіві немає файлу gedcom.ged.",
      u"Das Archiv enthält keine Datei gedcom.ged."}},
    {GedzipProblem::TooLarge,
     {u"Arşivin içeriği açılamayacak kadar büyük.",
      u"The archive's content is too large to be opened.",
      u"Содержимое архива слишком велико, чтобы его открыть.",
      u"Вміст архіву завеликий, щоб його відкрити.",
      u"Der Inhalt des Archivs ist zu groß, um ihn zu öffnen."}},
    {GedzipProblem::Unpack,
     {u"Arşivin resimleri için geçici klasör oluşturulamadı.",
      u"No private folder could be made for the archive's pictures.",
      u"Не удалось создать временную папку для изображений архива.",
      u"Не вдалося створити тимчасову папку для зображень архіву.",
      u"Für die Bilder des Archivs konnte kein eigener Ordner angelegt werden."}},
};

QString zipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

GedzipProblem problemOfOpenError(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return GedzipProblem::NotZip;
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPNOTSUPP:
        return GedzipProblem::Corrupt;
    default:
        return GedzipProblem::Unreadable;
    }
}

// The kind of file an entry stands for, where the archive was made on a system that says so:
// only regular files are unpacked, never a link (which could point outside the folder).
bool isPlainFileEntry(zip_t *za, zip_uint64_t i)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attributes) != 0)
        return false;
    if (opsys != ZIP_OPSYS_UNIX)
        return true;
    const mode_t mode = mode_t(attributes >> 16);
    return (mode & S_IFMT) == 0 || S_ISREG(mode);
}

class ZipReader {
public:
    explicit ZipReader(zip_t *za) : za_(za) {}
    ~ZipReader()
    {
        if (za_)
            zip_discard(za_);
    }
    zip_t *get() const { return za_; }

private:
    zip_t *za_;
};

// What readEntry says of an entry that gives more than its limit.
QString tooLargeText()
{
    return QStringLiteral("larger than allowed");
}

// Reads entry i in pieces, handing each to sink; stops (false) when the entry gives more than
// limit bytes, when sink refuses a piece or when the data is damaged (errorText then says so).
template <typename Sink>
bool readEntry(zip_t *za, zip_uint64_t i, qint64 limit, Sink sink, QString *errorText)
{
    zip_file_t *f = zip_fopen_index(za, i, 0);
    if (!f) {
        *errorText = QString::fromUtf8(zip_strerror(za));
        return false;
    }
    char buffer[1 << 16];
    qint64 total = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
        if (n < 0) {
            *errorText = QString::fromUtf8(zip_file_strerror(f));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        total += n;
        if (total > limit) {
            *errorText = tooLargeText();
            ok = false;
            break;
        }
        if (!sink(buffer, qsizetype(n))) {
            *errorText = SystemErrorText(errno);
            ok = false;
            break;
        }
    }
    zip_fclose(f);
    return ok;
}

// Writes entry i as a new file at target (never through an existing name or a link).
bool unpackEntry(zip_t *za, zip_uint64_t i, const QString &target, qint64 limit, QString *why)
{
    const QByteArray name = QFile::encodeName(target);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *why = SystemErrorText(errno);
        return false;
    }
    const bool ok = readEntry(
        za, i, limit,
        [fd](const char *data, qsizetype size) {
            while (size > 0) {
                const ssize_t w = ::write(fd, data, size_t(size));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    return false;
                data += w;
                size -= w;
            }
            return true;
        },
        why);
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed) {
        ::unlink(name.constData());
        return false;
    }
    return true;
}

}  // namespace

bool IsGedzipPath(const QString &path)
{
    return path.endsWith(QLatin1String(".gdz"), Qt::CaseInsensitive);
}

QString GedzipProblemText(GedzipProblem problem, Language lang)
{
    const int index = int(lang);
    for (const ProblemTexts &p : kProblemTexts) {
        if (p.problem == problem && index >= 0 && index < 5)
            return QString::fromUtf16(p.text[index]);
    }
    return QString();
}

bool IsSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\'))
        return false;
    // "C:..." names a drive on the system that made the archive.
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter())
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    const QStringList parts = name.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

GedzipContent ReadGedzip(const QString &archive, const QString &folder, const GedzipLimits &limits)
{
    GedzipContent c;
    if (const QString why = InputProblem(archive); !why.isEmpty()) {
        c.problem = GedzipProblem::Unreadable;
        c.detail = why;
        return c;
    }
    int code = 0;
    ZipReader zip(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    zip_t *za = zip.get();
    if (!za) {
        c.problem = problemOfOpenError(code);
        // "Not a zip archive" says nothing the problem's own words do not.
        if (c.problem != GedzipProblem::NotZip)
            c.detail = zipErrorText(code);
        return c;
    }
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0 || count > limits.maxEntries) {
        c.problem = count < 0 ? GedzipProblem::Corrupt : GedzipProblem::TooLarge;
        c.detail = QStringLiteral("%1 entries").arg(count);
        return c;
    }

    // The GEDCOM file first: without it there is nothing to unpack.
    const zip_int64_t ged = zip_name_locate(za, "gedcom.ged", ZIP_FL_ENC_RAW);
    if (ged < 0 || !isPlainFileEntry(za, zip_uint64_t(ged))) {
        c.problem = GedzipProblem::NoGedcom;
        return c;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, zip_uint64_t(ged), 0, &st) != 0) {
        c.problem = GedzipProblem::Corrupt;
        c.detail = QString::fromUtf8(zip_strerror(za));
        return c;
    }
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(limits.maxGedcom)) {
        c.problem = GedzipProblem::TooLarge;
        c.detail = GedzipGedcomName();
        return c;
    }
    QByteArray gedcom;
    // The size the archive claims is only a hint: memory is taken as the data really comes, and
    // a file too large for the memory there is refused, not the end of the program.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > 0)
        gedcom.reserve(qsizetype(qMin<zip_uint64_t>(st.size, zip_uint64_t(64) << 20)));
    QString why;
    bool read = false;
    try {
        read = readEntry(
            za, zip_uint64_t(ged), limits.maxGedcom,
            [&gedcom](const char *data, qsizetype size) {
                gedcom.append(data, size);
                return true;
            },
            &why);
    } catch (const std::bad_alloc &) {
        gedcom = QByteArray();
        why = tooLargeText();
    }
    if (!read) {
        c.problem = why == tooLargeText() ? GedzipProblem::TooLarge : GedzipProblem::Corrupt;
        c.detail = GedzipGedcomName() + QStringLiteral(": ") + why;
        return c;
    }
    c.gedcom = std::move(gedcom);
    if (folder.isEmpty())
        return c;

    const QString root = QDir(folder).canonicalPath();
    if (root.isEmpty()) {
        c.problem = GedzipProblem::Unpack;
        c.detail = folder;
        c.gedcom.clear();
        return c;
    }
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        if (i == ged)
            continue;
        const char *raw = zip_get_name(za, zip_uint64_t(i), 0);
        if (!raw)
            continue;
        const QString name = QString::fromUtf8(raw);
        // Folders are made as the files in them need them.
        if (name.endsWith(u'/') && IsSafeEntryName(name.chopped(1)))
            continue;
        zip_stat_init(&st);
        if (!IsSafeEntryName(name) || !isPlainFileEntry(za, zip_uint64_t(i)) ||
            zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 ||
            ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)) {
            c.left += name;
            continue;
        }
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        const qint64 room = qMin(limits.maxEntry, limits.maxTotal - total);
        // The user's disk keeps some room: an archive never fills it with its pictures.
        const qint64 free = QStorageInfo(root).bytesAvailable();
        if (size > room || (free >= 0 && size + kKeepFree > free)) {
            c.left += name;
            continue;
        }
        // The folders of the entry are made inside root, and must still be there once made
        // (no link among them leads elsewhere: the folder is this program's own).
        const QString target = root + u'/' + name;
        const QString parent = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(parent) || !(QDir(parent).canonicalPath() + u'/').startsWith(root + u'/')) {
            c.left += name;
            continue;
        }
        if (!unpackEntry(za, zip_uint64_t(i), target, room, &why)) {
            c.left += name;
            continue;
        }
        total += QFileInfo(target).size();
        c.unpacked += name;
    }
    return c;
}

namespace {

// An unpacked archive's folder with a lock beside it, held while the folder is in use: the
// folder of a window that ended without removing it (a crash) is found by its stale lock.
class GedzipFolder : public QTemporaryDir {
public:
    explicit GedzipFolder(const QString &templatePath) : QTemporaryDir(templatePath), lock_(path() + QStringLiteral(".lock"))
    {
        lock_.setStaleLockTime(0);
        locked_ = isValid() && lock_.tryLock(0);
    }
    bool usable() const { return isValid() && locked_; }

private:
    QLockFile lock_;
    bool locked_ = false;
};

// Removes the folders under root whose process is gone.
void removeLeftFolders(const QString &root)
{
    const QFileInfoList folders = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &f : folders) {
        QLockFile lock(f.absoluteFilePath() + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        if (lock.tryLock(0)) {
            QDir(f.absoluteFilePath()).removeRecursively();
            lock.unlock();
        }
    }
}

}  // namespace

std::shared_ptr<QTemporaryDir> NewGedzipFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return nullptr;
    const QString root = cache + QStringLiteral("/norvel/gedzip");
    if (!QDir().mkpath(root))
        return nullptr;
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    removeLeftFolders(root);
    auto dir = std::make_shared<GedzipFolder>(root + QStringLiteral("/XXXXXX"));
    if (!dir->usable())
        return nullptr;
    return dir;
}

GedzipLoad LoadGedzip(FamilyTree &tree, const LoadContext &ctx, Messenger &messenger, const GedzipLimits &limits)
{
    GedzipLoad r;
    tree.clear();
    tree.forgetMediaFolder();
    auto refuse = [&r](GedzipProblem problem, const QString &detail) {
        r.problem = problem;
        r.load.ioError = true;
        r.load.ioErrorText = GedzipProblemText(problem, Language::English);
        if (!detail.isEmpty())
            r.load.ioErrorText += QStringLiteral(" (") + detail + u')';
        return r;
    };
    const std::shared_ptr<QTemporaryDir> dir = NewGedzipFolder();
    if (!dir)
        return refuse(GedzipProblem::Unpack, QString());
    GedzipContent content = ReadGedzip(tree.GedFile, dir->path(), limits);
    if (content.problem != GedzipProblem::None)
        return refuse(content.problem, content.detail);
    r.left = content.left;
    tree.MediaFolder = QDir(dir->path()).canonicalPath();
    tree.MediaKeeper = dir;
    tree.FileAccessMode = 0;
    r.load = LoadGedcomBytes(tree, std::move(content.gedcom), ctx, messenger);
    if (!r.load.ok)
        tree.forgetMediaFolder();
    else if (ctx.texts && !r.left.isEmpty()) {
        const QString left = langText(*ctx.texts, LangRow::ArchiveEntryLeftOut);
        for (const QString &name : r.left)
            r.load.report += left + name;
    }
    return r;
}

LoadResult LoadDataFile(FamilyTree &tree, const LoadContext &ctx, Messenger &messenger, GedzipProblem *problem)
{
    if (!IsGedzipPath(tree.GedFile)) {
        tree.forgetMediaFolder();
        if (problem)
            *problem = GedzipProblem::None;
        return LoadGedcom(tree, ctx, messenger);
    }
    GedzipLoad z = LoadGedzip(tree, ctx, messenger);
    if (problem)
        *problem = z.problem;
    return std::move(z.load);
}

namespace {

// True when both files hold the same bytes (read in pieces).
bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    }
    return true;
}

}  // namespace

int CopyMediaFolder(const QString &from, const QString &to, QStringList *clashes)
{
    int copied = 0;
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString name = source.relativeFilePath(file);
        const QString target = QDir(to).filePath(name);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            if (clashes && !sameBytes(file, target))
                clashes->append(name);
            continue;
        }
        if (QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(file, target))
            ++copied;
    }
    return copied;
}

bool WriteZipFile(const QString &path, const QList<ZipEntry> &entries, QString *errorText)
{
    auto fail = [errorText](const QString &why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    if (!WriterMayReplace(path))
        return fail(NotRegularFileText());
    // A link stays a link: the file it names gets the new content.
    const QString target = RealFilePath(QFileInfo(path).absoluteFilePath());
    const QFileInfo targetInfo(target);

    // The archive is written under a fresh name beside the target (the pictures are read from
    // their files as it is written, never all held in memory), made durable, and only then
    // renamed over the target: a failure leaves the target as it was and nothing beside it.
    QTemporaryFile placeholder(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                               QStringLiteral(".XXXXXX"));
    if (!placeholder.open())
        return fail(placeholder.errorString());
    const QString temp = placeholder.fileName();
    placeholder.close();
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(temp).constData(), ZIP_TRUNCATE, &code);
    if (!za)
        return fail(zipErrorText(code));
    for (const ZipEntry &e : entries) {
        zip_source_t *s = nullptr;
        if (e.file.isEmpty())
            s = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        else {
            // The file must be readable now, not only when the archive is closed.
            if (const QString why = InputProblem(e.file); !why.isEmpty()) {
                zip_discard(za);
                return fail(e.file + QStringLiteral(": ") + why);
            }
            s = zip_source_file(za, QFile::encodeName(e.file).constData(), 0, -1);
        }
        const zip_int64_t index =
            s ? zip_file_add(za, e.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) : zip_int64_t(-1);
        if (index < 0) {
            const QString why = QString::fromUtf8(zip_strerror(za));
            if (s)
                zip_source_free(s);
            zip_discard(za);
            return fail(e.name + QStringLiteral(": ") + why);
        }
        if (!e.compress)
            zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(za) != 0) {
        const QString why = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        return fail(why);
    }
    // The mode of the file replaced, or what a new file of this user gets.
    const QByteArray tempName = QFile::encodeName(temp);
    mode_t mode;
    struct stat st;
    if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const int fd = ::open(tempName.constData(), O_RDONLY | O_CLOEXEC);
    const bool durable = fd >= 0 && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const int syncError = errno;
    if (fd >= 0)
        ::close(fd);
    if (!durable)
        return fail(SystemErrorText(syncError));
    if (::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0)
        return fail(SystemErrorText(errno));
    placeholder.setAutoRemove(false);
    return true;
}

}  // namespace norvel
