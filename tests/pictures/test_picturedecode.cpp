/*
 * Writes pictures of many kinds into one temporary folder and checks what decoding returns for
 * them: size, colours, or a null image. Qt Test calls initTestCase first and then the test slots
 * in the order they are declared, and they share dir_ and the big picture in it. The size to
 * decode at is given by a function that gets the natural size; an empty function asks for the
 * whole picture. The last test sends such work through PictureLoader and matches answers to
 * requests by number.
 */
#include "picturedecode.h"
#include "thumbnail.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace norvel;

namespace {

// Pictures of 80 x 60 pixels, red above and blue below, in kinds Qt's writers do not make
// (written by ImageMagick).
const char *const kTwoBitPng =
    "iVBORw0KGgoAAAANSUhEUgAAAFAAAAA8AgMAAACMSdUfAAAABlBMVEX/AAAAAP9sof2OAAAAGElEQVQ4y2NgGAWjgO4gFAsYFRwVpKkgADUvxzlFq3luAAAAAElFTkSuQmCC";
const char *const kFourBitPng =
    "iVBORw0KGgoAAAANSUhEUgAAAFAAAAA8BAMAAAADCSC/AAAABlBMVEX/AAAAAP9sof2OAAAAIUlEQVRIx2NgGAWjYBSMgmEBBIkEowpHFY4qHFU4qBUCAISdT7HE1rndAAAAAElFTkSuQmCC";
const char *const kCmykJpeg =
    "/9j/7gAOQWRvYmUAZAAAAAAC/9sAQwACAQEBAQECAQEBAgICAgIEAwICAgIFBAQDBAYFBgYGBQYGBgcJCAYHCQcGBggLCAkKCgoKCgYICwwLCgwJCgoK/9sAQwECAgICAgIFAwMFCgcGBwoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoK/8AAFAgAPABQBAERAAIRAQMRAQQRAP/EABcAAQEBAQAAAAAAAAAAAAAAAAAIBgn/xAAaEAEAAQUAAAAAAAAAAAAAAAAAAwcXVqTS/8QAFwEBAQEBAAAAAAAAAAAAAAAAAAgKCf/EABoRAQABBQAAAAAAAAAAAAAAAAAECBhVpNT/2gAOBAEAAhEDEQQAAD8AsxVjP+7+AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA19hqr4rvQdpUvbphz+rN5lK2gVFYTZidAWGqviu9B2Xt0w5/Vm8xaBUVhNmJ0BYaq+K70HZe3TDn9WbzFoFRWE2YnQFhqr4rvQdl7dMOf1ZvMWgVFYTZidAWGqviu9B2Xt0w5/Vm8xaBUVhNmJ0BYaq+K70HZe3TDn9WbzFoFRWE2YnQFhqr4rvQdl7dMOf1ZvMWgVFYTZidAWGqviu9B2Xt0w5/Vm8xaBUVhNmJ0BYaq+K70HZe3TDn9WbzFoFRWE2YnQFhqr4rvQdl7dMOf1ZvMWgVFYTZidAo1n+dvwAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB//Z";
const char *const kGif =
    "R0lGODlhUAA8APAAAP8AAAAA/yH5BAAAAAAALAAAAABQADwAAAJwhI+py+0Po5y02ouz3rz7D4biSJbmiabqyrbuC8fyTNf2jef6zvf+DwwKh8Si8YjUBZbMpvMJjUqn1Kr1is1qt9yu9wsOi8fksvmMTqvX7Lb7DY/L5/S6/Y7P6/f8vv8PGCg4SFhoeIiYqLjI2PhXAAA7";

// An 80 x 60 picture in format, its upper half top and its lower half bottom.
QImage halves(QImage::Format format, QColor top, QColor bottom)
{
    QImage img(80, 60, format);
    // Formats with a colour table hold an index in each pixel, so setPixel() takes 0 or 1 here;
    // setPixelColor() does not work on them. Grayscale8 is also 8 bits deep but has no colour
    // table, so it goes the other way.
    if (img.depth() <= 8 && format != QImage::Format_Grayscale8) {
        img.setColorTable({top.rgba(), bottom.rgba()});
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                img.setPixel(x, y, y < 30 ? 0 : 1);
        return img;
    }
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            img.setPixelColor(x, y, y < 30 ? top : bottom);
    return img;
}

// Compares each channel, alpha too, and allows a difference of up to 23, since JPEG loss and
// scaling shift colours a little. The greys 64 and 192 in the table below differ by 128, so they
// cannot be confused.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24 &&
           qAbs(a.alpha() - b.alpha()) < 24;
}

}  // namespace

// Picture decoding: only regular files are opened, a photo larger than the decoder's memory
// limit decodes at the size it is shown, and only the full view raises that limit.
class TestPictureDecode : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString big_;  // 7000 x 7000 pixels: 49 megapixels, 196 MB as 32-bit pixels

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        big_ = dir_.filePath("big.png");
        QImage img(7000, 7000, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QVERIFY(img.save(big_));
        // 7000 * 7000 * 4 bytes is 196,000,000, which the division by 1 << 20 turns into 186
        // megabytes, the unit of allocationLimit(). The limit must lie below this, or the whole
        // decode in largePhotoDecodesAtItsShownSize() would not be refused.
        QVERIFY(QImageReader::allocationLimit() < 7000 * 7000 * 4 / (1 << 20));
    }

    // The names end like those of pictures, so it is the kind of file that decides and not the
    // extension.
    void onlyRegularFilesArePictures()
    {
        const QString pipe = dir_.filePath("pipe.jpg");
        // A pipe without a writer blocks whoever opens it for reading. The result is checked
        // because a missing pipe would pass the refusals below for the wrong reason.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        QDir(dir_.path()).mkdir("folder.jpg");
        QFile::link(big_, dir_.filePath("link.png"));
        QVERIFY(!IsPictureFile(pipe));
        QVERIFY(!IsPictureFile(dir_.filePath("folder.jpg")));
        QVERIFY(!IsPictureFile(dir_.filePath("missing.jpg")));
        QVERIFY(IsPictureFile(dir_.filePath("link.png")));
        // Neither call opens the pipe: they would not return.
        QVERIFY(!PictureHeaderSize(pipe).isValid());
        const DecodedPicture d = DecodePicture(pipe, ShownSize());
        QVERIFY(d.image.isNull());
        QVERIFY(!d.error.isEmpty());
    }

    void largePhotoDecodesAtItsShownSize()
    {
        QCOMPARE(PictureHeaderSize(big_), QSize(7000, 7000));
        // 7000 x 7000 fitted into 108 x 133 with its ratio kept gives 108 x 108. This must work
        // without raising the limit, and natural still reports the full size.
        const DecodedPicture shown = DecodePicture(big_, [](QSize n) { return n.scaled(108, 133, Qt::KeepAspectRatio); });
        QVERIFY2(!shown.image.isNull(), qPrintable(shown.error));
        QCOMPARE(shown.image.size(), QSize(108, 108));
        QCOMPARE(shown.natural, QSize(7000, 7000));
        QCOMPARE(shown.image.pixelColor(50, 50), QColor(Qt::darkGreen));

        // Whole, it is beyond the usual limit; the full view raises it for this picture only.
        const int limit = QImageReader::allocationLimit();
        // Without the third argument the whole decode must fail, which proves that the limit is in
        // force; with true it must succeed.
        QVERIFY(DecodePicture(big_, ShownSize()).image.isNull());
        const DecodedPicture full = DecodePicture(big_, ShownSize(), true);
        QVERIFY2(!full.image.isNull(), qPrintable(full.error));
        QCOMPARE(full.image.size(), QSize(7000, 7000));
        // The limit is one setting for the whole process, so it has to be back at its old value,
        // or later decodes would accept huge pictures too.
        QCOMPARE(QImageReader::allocationLimit(), limit);
    }

    void smallPicturesAreNeverEnlarged()
    {
        const QString small = dir_.filePath("small.png");
        QVERIFY(QImage(40, 30, QImage::Format_RGB32).save(small));
        const DecodedPicture d = DecodePicture(small, [](QSize) { return QSize(400, 300); });
        QCOMPARE(d.image.size(), QSize(40, 30));
        // pipe.jpg is left by onlyRegularFilesArePictures(). When this test runs alone the name is
        // missing, and the image is null in that case too.
        const DecodedPicture broken = DecodePicture(dir_.filePath("pipe.jpg"), ShownSize());
        QVERIFY(broken.image.isNull());
    }

    // Every kind of picture Qt reads shows its own colours when decoded at a quarter of its
    // size, for the card and for the gallery's tiles: Qt's reduced decoding turns one-bit
    // pictures into noise, so those are decoded whole and scaled afterwards.
    void everyKindShowsRightWhenReduced_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QColor>("top");
        QTest::addColumn<QColor>("bottom");
        const QColor red(255, 0, 0), blue(0, 0, 255);
        // Gives the path, or an empty string when Qt cannot write the kind; the test then skips
        // that row instead of failing.
        auto written = [this](const char *name, const QImage &img) {
            const QString p = dir_.filePath(QString::fromLatin1(name));
            return img.save(p) ? p : QString();
        };
        auto bytes = [this](const char *name, const char *base64) {
            const QString p = dir_.filePath(QString::fromLatin1(name));
            QFile f(p);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray::fromBase64(base64));
            return p;
        };
        QTest::newRow("png 1-bit palette") << written("mono.png", halves(QImage::Format_Mono, red, blue)) << red << blue;
        QTest::newRow("png 2-bit palette") << bytes("two.png", kTwoBitPng) << red << blue;
        QTest::newRow("png 4-bit palette") << bytes("four.png", kFourBitPng) << red << blue;
        QTest::newRow("png 8-bit palette")
            << written("indexed.png", halves(QImage::Format_Indexed8, red, blue)) << red << blue;
        QTest::newRow("png grey") << written("grey.png", halves(QImage::Format_Grayscale8, QColor(64, 64, 64), QColor(192, 192, 192)))
                                  << QColor(64, 64, 64) << QColor(192, 192, 192);
        QTest::newRow("png 16-bit") << written("deep.png", halves(QImage::Format_RGBA64, red, blue)) << red << blue;
        // near() compares alpha as well, so the upper half must come back half transparent, not
        // blended with a background.
        QTest::newRow("png alpha") << written("alpha.png", halves(QImage::Format_ARGB32, QColor(255, 0, 0, 128), blue))
                                   << QColor(255, 0, 0, 128) << blue;
        QTest::newRow("jpeg cmyk") << bytes("cmyk.jpg", kCmykJpeg) << red << blue;
        QTest::newRow("gif") << bytes("red.gif", kGif) << red << blue;
        QTest::newRow("bmp") << written("rgb.bmp", halves(QImage::Format_RGB32, red, blue)) << red << blue;
        QTest::newRow("bmp 1-bit palette") << written("mono.bmp", halves(QImage::Format_Mono, red, blue)) << red << blue;
        QTest::newRow("tiff") << written("rgb.tif", halves(QImage::Format_RGB32, red, blue)) << red << blue;
        // Qt writes a one-bit TIFF as black and white, whatever its colour map.
        QTest::newRow("tiff 1-bit") << written("mono.tif", halves(QImage::Format_Mono, Qt::white, Qt::black))
                                    << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("tiff 8-bit palette")
            << written("indexed.tif", halves(QImage::Format_Indexed8, red, blue)) << red << blue;
    }

    void everyKindShowsRightWhenReduced()
    {
        QFETCH(QString, file);
        QFETCH(QColor, top);
        QFETCH(QColor, bottom);
        if (file.isEmpty())
            QSKIP("Qt has no writer for this kind here");
        // Without a reader for the kind, size() is invalid and so differs from 80 x 60.
        if (QImageReader(file).size() != QSize(80, 60))
            QSKIP("Qt has no reader for this kind here");
        const DecodedPicture card = DecodePicture(file, [](QSize n) { return n / 4; });
        QVERIFY2(!card.image.isNull(), qPrintable(card.error));
        // Both ways give 20 x 15: the card divides 80 x 60 by 4, and the tile fits it into a 20 x
        // 20 box with its ratio kept. The same checks therefore serve both images.
        const QImage tile = DecodeThumbnail(file, QSize(20, 20));
        for (const QImage &img : {card.image, tile}) {
            QCOMPARE(img.size(), QSize(20, 15));
            // The halves meet in the middle of the 15 rows, at 7.5. Row 3 covers source rows 12 to
            // 15 and row 11 covers 44 to 47, far from row 30, where scaling mixes the two colours.
            QVERIFY2(near(img.pixelColor(10, 3), top), qPrintable(img.pixelColor(10, 3).name(QColor::HexArgb)));
            QVERIFY2(near(img.pixelColor(10, 11), bottom), qPrintable(img.pixelColor(10, 11).name(QColor::HexArgb)));
        }
    }

    void loaderAnswersOnItsOwnThread()
    {
        PictureLoader loader;
        QSignalSpy spy(&loader, &PictureLoader::decoded);
        const quint64 a = loader.request(big_, [](QSize) { return QSize(100, 100); });
        const quint64 b = loader.request(dir_.filePath("missing.png"), ShownSize());
        // The request returns before the picture is decoded; the answers come by events.
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 30000);
        // Keyed by request number, so the test does not depend on which answer comes first.
        QHash<quint64, DecodedPicture> got;
        for (const QList<QVariant> &s : spy)
            got.insert(s.at(0).toULongLong(), s.at(1).value<DecodedPicture>());
        QCOMPARE(got.value(a).image.size(), QSize(100, 100));
        // A request that fails still gets an answer, with a null image; otherwise its caller would
        // wait for ever.
        QVERIFY(got.value(b).image.isNull());
    }
};

QTEST_MAIN(TestPictureDecode)
#include "test_picturedecode.moc"
