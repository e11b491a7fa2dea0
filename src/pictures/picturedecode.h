#pragma once

#include <QImage>
#include <QImageReader>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>

namespace norvel {

// Only a regular file (or a link to one) is a picture: a pipe, a device or a folder is never
// opened, since reading a pipe would not end.
bool IsPictureFile(const QString &path);

// The picture's pixel size as its header tells, without decoding the pixels; invalid when
// path is not a picture file or the header does not say.
QSize PictureHeaderSize(const QString &path);

// Whether the reader's format decodes right at a smaller size. Qt's reduced decoding of
// one-bit pictures (a PNG or BMP with a two-colour map) gives noise, so those are decoded whole
// and scaled afterwards.
bool ScalesWhileDecoding(const QImageReader &reader);
// The image at size, scaled smoothly in a format that keeps its colours (one-bit and indexed
// pictures are turned into full colour first).
QImage ScaledPicture(const QImage &image, QSize size);

struct DecodedPicture {
    QImage image;   // decoded at the size asked for
    QSize natural;  // the picture's own size
    QString error;  // the decoder's reason when image is null
};

// The size a picture of the given natural size is decoded at.
using ShownSize = std::function<QSize(QSize natural)>;

// Decodes path at the size shownSize gives for its natural size (the natural size when
// shownSize is empty), so that a photo of any size the format allows is decoded only as far
// as it is shown. fullView decodes at the natural size with the decoder's memory limit raised
// for that one picture: the picture window shows it whole.
DecodedPicture DecodePicture(const QString &path, const ShownSize &shownSize, bool fullView = false);

// Decodes pictures on threads of its own and hands each result back on the thread that owns
// the loader, so the window never waits for a picture file.
class PictureLoader : public QObject {
    Q_OBJECT
public:
    explicit PictureLoader(QObject *parent = nullptr);
    ~PictureLoader() override;

    // Starts decoding; decoded() tells the result under the returned ticket.
    quint64 request(const QString &path, ShownSize shownSize, bool fullView = false);
    // Waits until every started decoding has finished (tests, shutdown).
    void waitForDone();

signals:
    void decoded(quint64 ticket, const norvel::DecodedPicture &picture);

private:
    QThreadPool pool_;
    quint64 next_ = 0;
};

}  // namespace norvel

Q_DECLARE_METATYPE(norvel::DecodedPicture)
