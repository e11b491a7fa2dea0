/*
 * Keeps PNG thumbnails in a cache folder shared with the desktop and serves the gallery from it.
 * GalleryThumbnail picks a cache size for the box and asks read for a thumbnail; on a null image
 * it decodes the picture and hands the result to write. The two methods meet in the PNG's text
 * entries: read compares what write noted there with the picture as it is now. An empty root_
 * turns the cache off, because fileFor then gives an empty name and both methods give up.
 */
#include "sharedthumbnails.h"

#include "picturedecode.h"
#include "picturefile.h"
#include "thumbnail.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <cmath>

namespace norvel {

namespace {

struct CacheSize {
    int pixels;
    const char *folder;
};
// Kept in ascending order, since sizeFor takes the first size that is large enough.
constexpr CacheSize kSizes[] = {{128, "normal"}, {256, "large"}, {512, "x-large"}, {1024, "xx-large"}};

const char *folderOf(int size)
{
    for (const CacheSize &s : kSizes) {
        if (s.pixels == size)
            return s.folder;
    }
    return nullptr;
}

// Whole seconds as text. Both write and read go through here, so the two strings compare equal for
// an unchanged file.
QString mtimeText(const PictureFile &f)
{
    return QString::number(f.modified.toSecsSinceEpoch());
}

}  // namespace

SharedThumbnails::SharedThumbnails(const QProcessEnvironment &env)
{
    QString cache = env.value(QStringLiteral("XDG_CACHE_HOME"));
    // A relative or missing XDG_CACHE_HOME is passed over for HOME/.cache. Without HOME as well,
    // root_ stays empty.
    if (!QDir::isAbsolutePath(cache)) {
        const QString home = env.value(QStringLiteral("HOME"));
        cache = home.isEmpty() ? QString() : home + QStringLiteral("/.cache");
    }
    if (!cache.isEmpty())
        root_ = cache + QStringLiteral("/thumbnails");
}

SharedThumbnails SharedThumbnails::inFolder(const QString &root)
{
    return SharedThumbnails(InFolder{}, root);
}

QByteArray SharedThumbnails::fileUri(const QString &path)
{
    // The unreserved characters of RFC 3986 and the path's own slashes stay as they are, as
    // GLib writes file URIs; every other byte of the UTF-8 path is percent-encoded.
    const QByteArray bytes = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    QByteArray uri = "file://";
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : bytes) {
        // Unsigned, so that bytes above 127 give an index from 0 to 15 in the shift below. The two
        // bytes C5 9F of "ş" become "%C5%9F".
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == '!' || c == '$' ||
                          c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' ||
                          c == '=' || c == ':' || c == '@';
        if (keep) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

QString SharedThumbnails::key(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(fileUri(path), QCryptographicHash::Md5).toHex());
}

int SharedThumbnails::sizeFor(QSize box)
{
    // A box of 200x150 takes 256, and one of 1025 pixels on a side gets 0.
    const int side = qMax(box.width(), box.height());
    for (const CacheSize &s : kSizes) {
        if (side <= s.pixels)
            return s.pixels;
    }
    return 0;
}

QString SharedThumbnails::fileFor(const QString &path, int size) const
{
    const char *folder = folderOf(size);
    if (root_.isEmpty() || !folder)
        return QString();
    return root_ + u'/' + QLatin1String(folder) + u'/' + key(path) + QStringLiteral(".png");
}

QImage SharedThumbnails::read(const QString &path, int size) const
{
    const QString file = fileFor(path, size);
    const PictureFile picture = StatPicture(path);
    if (file.isEmpty() || !picture.exists || !IsPictureFile(file))
        return QImage();
    QImageReader reader(file, "png");
    QImage thumb = reader.read();
    if (thumb.isNull())
        return QImage();
    // Made from this file as it is now: the same URI and modification time (and size, where the
    // writer noted it).
    if (thumb.text(QStringLiteral("Thumb::URI")).toUtf8() != fileUri(path) ||
        thumb.text(QStringLiteral("Thumb::MTime")) != mtimeText(picture))
        return QImage();
    const QString storedSize = thumb.text(QStringLiteral("Thumb::Size"));
    if (!storedSize.isEmpty() && storedSize != QString::number(picture.size))
        return QImage();
    if (thumb.width() > size || thumb.height() > size)
        return QImage();
    // Earlier versions decoded one-bit pictures into noise: their thumbnails of such pictures
    // (without the decoder's mark) are made anew.
    if (thumb.text(QStringLiteral("Norvel::Decoder")).isEmpty() &&
        (!IsPictureFile(path) || !ScalesWhileDecoding(QImageReader(path))))
        return QImage();
    return thumb;
}

bool SharedThumbnails::write(const QString &path, int size, const QImage &thumbnail) const
{
    const QString file = fileFor(path, size);
    const PictureFile picture = StatPicture(path);
    if (file.isEmpty() || !picture.exists || thumbnail.isNull())
        return false;
    // Thumbnails of the cache's own files are never made.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The slash at the end keeps a neighbour such as "thumbnails-old" from counting as part of the
    // cache.
    if (absolute.startsWith(QDir(root_).absolutePath() + u'/'))
        return false;
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    // The cache is private to the user.
    QFile::setPermissions(root_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A copy, so the caller's image keeps its own ratio and gets none of the texts.
    QImage image = thumbnail;
    image.setDevicePixelRatio(1.0);
    image.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(fileUri(path)));
    image.setText(QStringLiteral("Thumb::MTime"), mtimeText(picture));
    image.setText(QStringLiteral("Thumb::Size"), QString::number(picture.size));
    const QSize natural = PictureHeaderSize(path);
    if (natural.isValid()) {
        image.setText(QStringLiteral("Thumb::Image::Width"), QString::number(natural.width()));
        image.setText(QStringLiteral("Thumb::Image::Height"), QString::number(natural.height()));
    }
    image.setText(QStringLiteral("Software"), QStringLiteral("Norvel"));
    // Made by the decoder that scales one-bit pictures after decoding them.
    image.setText(QStringLiteral("Norvel::Decoder"), QStringLiteral("2"));
    // Written whole under a temporary name and renamed, so a reader never sees half a file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QImageWriter writer(&out, "png");
    // On a failed write the temporary file is dropped, and a thumbnail already stored under this
    // name stays as it was.
    if (!writer.write(image)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QImage GalleryThumbnail(const QString &path, QSize box, qreal dpr, const SharedThumbnails &cache)
{
    // Written as a negation so that NaN falls back to 1 too, along with zero and negative ratios.
    if (!(dpr > 0))
        dpr = 1.0;
    // Rounded up, with at least one pixel a side: a box of 100x75 at ratio 1.25 needs 125x94
    // pixels.
    const QSize pixels(qMax(1, int(std::ceil(box.width() * dpr))), qMax(1, int(std::ceil(box.height() * dpr))));
    const int size = SharedThumbnails::sizeFor(pixels);
    QImage image;
    if (size > 0) {
        image = cache.read(path, size);
        if (image.isNull()) {
            // Decoded for the cache size and not for the box, so that the stored file also serves
            // other boxes of the same size class. The result of write is not looked at: a failed
            // write leaves the image usable and costs another decode next time.
            image = DecodeThumbnail(path, QSize(size, size));
            if (!image.isNull())
                cache.write(path, size, image);
        }
        if (!image.isNull()) {
            const QSize fit = FitInside(image.size(), pixels);
            if (fit != image.size())
                image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    } else {
        // The box is larger than the largest cache size, so the picture is decoded for it directly
        // and not stored.
        image = DecodeThumbnail(path, pixels);
    }
    // Set last, because the fitting above compares and scales in pixels.
    if (!image.isNull())
        image.setDevicePixelRatio(dpr);
    return image;
}

}  // namespace norvel
