#include "picturedecode.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QReadWriteLock>

#include <algorithm>
#include <optional>

namespace norvel {

namespace {

// The decoder's own memory limit (in MB) stays for every picture but the one of the picture
// window; there a photo of up to this many megabytes of pixels is decoded whole.
constexpr int kFullViewAllocationMB = 2048;

// The limit is one for the whole process: while the full view decodes under the raised limit,
// no other picture is decoded.
QReadWriteLock &limitLock()
{
    static QReadWriteLock lock;
    return lock;
}

}  // namespace

bool ScalesWhileDecoding(const QImageReader &reader)
{
    const QImage::Format f = reader.imageFormat();
    return f != QImage::Format_Mono && f != QImage::Format_MonoLSB;
}

QImage ScaledPicture(const QImage &image, QSize size)
{
    if (image.isNull() || size == image.size())
        return image;
    QImage full = image;
    if (image.depth() < 8 || image.format() == QImage::Format_Indexed8)
        full = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return full.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool IsPictureFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

QSize PictureHeaderSize(const QString &path)
{
    if (!IsPictureFile(path))
        return QSize();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // Pictures turned by their orientation tag are shown turned.
    if (size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

DecodedPicture DecodePicture(const QString &path, const ShownSize &shownSize, bool fullView)
{
    DecodedPicture out;
    if (!IsPictureFile(path)) {
        out.error = QStringLiteral("Not a picture file");
        return out;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize stored = reader.size();  // before any turn by the orientation tag
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    out.natural = turned ? stored.transposed() : stored;

    std::optional<QReadLocker> shared;
    std::optional<QWriteLocker> alone;
    if (fullView)
        alone.emplace(&limitLock());
    else
        shared.emplace(&limitLock());
    const int oldLimit = QImageReader::allocationLimit();
    if (fullView)
        QImageReader::setAllocationLimit(std::max(oldLimit, kFullViewAllocationMB));
    QSize afterwards;  // the size to scale to once decoded whole
    if (stored.isValid() && !fullView && shownSize) {
        QSize shown = shownSize(out.natural);
        if (turned)
            shown.transpose();
        // Decoding at a smaller size needs only the pixels shown; never larger than stored.
        if (shown.isValid() && !shown.isEmpty() &&
            (shown.width() < stored.width() || shown.height() < stored.height())) {
            if (ScalesWhileDecoding(reader))
                reader.setScaledSize(shown.boundedTo(stored));
            else
                afterwards = turned ? shown.boundedTo(stored).transposed() : shown.boundedTo(stored);
        }
    }
    out.image = reader.read();
    if (afterwards.isValid())
        out.image = ScaledPicture(out.image, afterwards);
    if (fullView)
        QImageReader::setAllocationLimit(oldLimit);
    if (out.image.isNull())
        out.error = reader.errorString();
    else if (!out.natural.isValid())
        out.natural = out.image.size();
    return out;
}

PictureLoader::PictureLoader(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<norvel::DecodedPicture>();
    pool_.setMaxThreadCount(2);
}

PictureLoader::~PictureLoader()
{
    // Nothing may call back into a loader that is gone.
    pool_.clear();
    pool_.waitForDone();
}

quint64 PictureLoader::request(const QString &path, ShownSize shownSize, bool fullView)
{
    const quint64 ticket = ++next_;
    pool_.start([this, ticket, path, shownSize = std::move(shownSize), fullView] {
        DecodedPicture picture = DecodePicture(path, shownSize, fullView);
        // Queued to the loader's thread; dropped with the loader if it is deleted first.
        QMetaObject::invokeMethod(
            this, [this, ticket, picture = std::move(picture)] { emit decoded(ticket, picture); },
            Qt::QueuedConnection);
    });
    return ticket;
}

void PictureLoader::waitForDone()
{
    pool_.waitForDone();
}

}  // namespace norvel
