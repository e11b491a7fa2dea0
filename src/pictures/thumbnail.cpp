/*
 * Decodes a picture scaled down to a box and makes the keys for keeping thumbnails.
 * DecodeThumbnail plans the size with FitInside from the header, lets the reader scale where the
 * format can, and fits the decoded image once more for the rest.
 */
#include "thumbnail.h"

#include "picturedecode.h"
#include "picturefile.h"

#include <QImageReader>

namespace norvel {

QSize FitInside(QSize natural, QSize box)
{
    if (natural.isEmpty() || box.isEmpty())
        return QSize();
    if (natural.width() <= box.width() && natural.height() <= box.height())
        return natural;
    // A very flat picture would round down to nothing: 2000x1 in a box of 100x100 gives 100x0,
    // which is raised to 100x1.
    return natural.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage DecodeThumbnail(const QString &path, QSize box)
{
    if (!StatPicture(path).exists)
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid()) {
        // Pictures turned by their orientation mark are fitted as they will be shown.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shown = turned ? natural.transposed() : natural;
        const QSize fit = FitInside(shown, box);
        // The reader scales before it turns, so the size goes back to the file's orientation:
        // 4000x3000 shown as 3000x4000 fits 100x100 as 75x100 and is requested as 100x75.
        if (fit.isValid() && fit != shown && ScalesWhileDecoding(reader))
            reader.setScaledSize(turned ? fit.transposed() : fit);
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // A format that could not scale while decoding is scaled here.
    const QSize fit = FitInside(image.size(), box);
    if (fit != image.size())
        image = ScaledPicture(image, fit);
    return image;
}

size_t qHash(const ThumbnailKey &k, size_t seed)
{
    return qHashMulti(seed, k.path, k.fileSize, k.modified.toMSecsSinceEpoch(), k.box.width(),
                      k.box.height());
}

ThumbnailKey ThumbnailKeyFor(const QString &path, QSize box)
{
    const PictureFile f = StatPicture(path);
    if (!f.exists)
        return ThumbnailKey{QString(), 0, QDateTime(), box};
    return ThumbnailKey{path, f.size, f.modified, box};
}

}  // namespace norvel
