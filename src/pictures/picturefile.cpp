/*
 * Answers questions about picture files from what the file system reports. Files and folders are
 * identified by device and inode, so different spellings of a path or a link still count as the
 * same one. The other checks build on StatPicture, which accepts regular files only.
 */
#include "picturefile.h"

#include "picturepaths.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <sys/stat.h>

namespace norvel {

// A missing path, a folder or a pipe returns with exists false and only the path filled in. Links
// are followed.
PictureFile StatPicture(const QString &path)
{
    PictureFile f;
    f.path = path;
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return f;
    f.exists = true;
    f.size = int64_t(st.st_size);
    // Whole milliseconds: 5 s and 250000000 ns give 5250.
    f.modified = QDateTime::fromMSecsSinceEpoch(int64_t(st.st_mtim.tv_sec) * 1000 +
                                                st.st_mtim.tv_nsec / 1000000);
    f.device = uint64_t(st.st_dev);
    f.inode = uint64_t(st.st_ino);
    return f;
}

// k counts from 0 and must be a valid index into Obje; f must describe that same entry.
TImgData ImageEntry(const TTreeData &p, qsizetype k, const PictureFile &f)
{
    TImgData e;
    e.IndiID = p.ID;
    e.OrderNo = int32_t(k);
    e.FileName = p.Obje.at(k);
    e.FileSize = f.size;
    e.FileTime = f.modified;
    e.FileDevice = f.device;
    e.FileInode = f.inode;
    return e;
}

PictureFile StatStoredPicture(const QString &stored, const QString &dataFolder)
{
    if (stored.isEmpty())
        return PictureFile();
    return StatPicture(resolvePicturePath(stored, dataFolder));
}

std::optional<FolderId> FolderIdentity(const QString &path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderId{uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

// Looks at the folder holding the path, so a file in a subfolder does not count, while a link
// placed in the folder does, wherever it leads.
bool LiesDirectlyIn(const PictureFile &picture, const FolderId &folder)
{
    const auto own = FolderIdentity(QFileInfo(picture.path).absolutePath());
    return own && *own == folder;
}

bool SameContents(const QString &a, const QString &b)
{
    const PictureFile fa = StatPicture(a);
    const PictureFile fb = StatPicture(b);
    if (!fa.exists || !fb.exists || fa.size != fb.size)
        return false;
    // One file under two names needs no reading.
    if (fa.sameFile(fb))
        return true;
    QFile ia(a), ib(b);
    if (!ia.open(QIODevice::ReadOnly) || !ib.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kPiece = 1 << 16;
    for (;;) {
        const QByteArray pa = ia.read(kPiece);
        const QByteArray pb = ib.read(kPiece);
        if (pa != pb)
            return false;
        // An empty piece means the end or a failed read, so equality holds only if neither file
        // reports an error.
        if (pa.isEmpty())
            return ia.error() == QFileDevice::NoError && ib.error() == QFileDevice::NoError;
    }
}

QSize PictureDimensions(const QString &path)
{
    // Keeps the reader from opening a pipe, where reading might not end.
    if (!StatPicture(path).exists)
        return QSize();
    {
        QImageReader reader(path);
        const QSize s = reader.size();
        if (s.isValid())
            return s;
    }
    // A format that cannot tell its size from the header is decoded once; this is rare.
    QImageReader reader(path);
    const QImage image = reader.read();
    return image.isNull() ? QSize() : image.size();
}

// A 640 by 480 picture gives "640x480 px"; an unknown size or a zero side gives "?".
QString DimensionsText(QSize size)
{
    if (!size.isValid() || size.isEmpty())
        return QStringLiteral("?");
    return QStringLiteral("%1x%2 px").arg(size.width()).arg(size.height());
}

}  // namespace norvel
