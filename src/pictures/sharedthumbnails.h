#pragma once

#include <QImage>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>

namespace norvel {

// The desktop's shared thumbnail cache (freedesktop.org's thumbnail managing standard): PNG files in
// $XDG_CACHE_HOME/thumbnails/{normal,large,x-large,xx-large} (128, 256, 512 and 1024 pixels),
// each named by the MD5 of the picture's file URI and holding that URI and the picture's
// modification time, so a thumbnail of a changed picture is never taken. The file manager and
// this program read and write the same thumbnails.
class SharedThumbnails {
public:
    // The cache below the environment's XDG_CACHE_HOME (else HOME/.cache).
    explicit SharedThumbnails(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
    // A cache in root (".../thumbnails"); an empty root is no cache at all.
    static SharedThumbnails inFolder(const QString &root);

    QString root() const { return root_; }

    // The picture's file URI as the desktop writes it: "file://" and the absolute path with
    // every byte outside the unreserved ones and "/" percent-encoded.
    static QByteArray fileUri(const QString &path);
    // The name of the picture's thumbnails: the MD5 of the file URI in hexadecimal.
    static QString key(const QString &path);
    // The smallest size of the cache that holds a box (its larger side), 0 when none does.
    static int sizeFor(QSize box);
    QString fileFor(const QString &path, int size) const;

    // The thumbnail of the picture at a cache size, when the cache holds one made from the
    // picture as it is now; else a null image.
    QImage read(const QString &path, int size) const;
    // Stores a thumbnail made from the picture as it is now. False when it could not be written
    // or the picture lies inside the cache itself.
    bool write(const QString &path, int size, const QImage &thumbnail) const;

private:
    struct InFolder {};
    SharedThumbnails(InFolder, const QString &root) : root_(root) {}
    QString root_;
};

// The gallery's thumbnail of a picture fitted into box (in the window's own units) on a screen
// of device pixel ratio dpr: taken from the shared cache when it holds a valid one, else
// decoded and stored there. The image has dpr pixels for each unit and says so, so that it is
// sharp on any screen. A null image when the picture cannot be decoded.
QImage GalleryThumbnail(const QString &path, QSize box, qreal dpr, const SharedThumbnails &cache);

}  // namespace norvel
