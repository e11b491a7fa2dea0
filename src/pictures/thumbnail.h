#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

namespace norvel {

// A picture of natural size fitted into box: scaled down proportionally, never enlarged.
QSize FitInside(QSize natural, QSize box);

// Decodes the picture at path at the size it is shown in box, never whole: the reader scales
// while decoding. A null image when the path is no regular file or cannot be decoded, so the
// gallery shows an empty box for it and goes on. Safe to call from any thread.
QImage DecodeThumbnail(const QString &path, QSize box);

// What a decoded thumbnail is kept under: the file, its size and change time, and the box.
struct ThumbnailKey {
    QString path;
    qint64 fileSize = 0;
    QDateTime modified;
    QSize box;
    friend bool operator==(const ThumbnailKey &, const ThumbnailKey &) = default;
};
size_t qHash(const ThumbnailKey &k, size_t seed = 0);
// The key of the file as it is now (an empty path when it is no regular file).
ThumbnailKey ThumbnailKeyFor(const QString &path, QSize box);

}  // namespace norvel
