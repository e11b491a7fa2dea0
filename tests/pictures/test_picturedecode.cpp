#include "picturedecode.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace norvel;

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
        QVERIFY(QImageReader::allocationLimit() < 7000 * 7000 * 4 / (1 << 20));
    }

    void onlyRegularFilesArePictures()
    {
        const QString pipe = dir_.filePath("pipe.jpg");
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
        const DecodedPicture shown = DecodePicture(big_, [](QSize n) { return n.scaled(108, 133, Qt::KeepAspectRatio); });
        QVERIFY2(!shown.image.isNull(), qPrintable(shown.error));
        QCOMPARE(shown.image.size(), QSize(108, 108));
        QCOMPARE(shown.natural, QSize(7000, 7000));
        QCOMPARE(shown.image.pixelColor(50, 50), QColor(Qt::darkGreen));

        // Whole, it is beyond the usual limit; the full view raises it for this picture only.
        const int limit = QImageReader::allocationLimit();
        QVERIFY(DecodePicture(big_, ShownSize()).image.isNull());
        const DecodedPicture full = DecodePicture(big_, ShownSize(), true);
        QVERIFY2(!full.image.isNull(), qPrintable(full.error));
        QCOMPARE(full.image.size(), QSize(7000, 7000));
        QCOMPARE(QImageReader::allocationLimit(), limit);
    }

    void smallPicturesAreNeverEnlarged()
    {
        const QString small = dir_.filePath("small.png");
        QVERIFY(QImage(40, 30, QImage::Format_RGB32).save(small));
        const DecodedPicture d = DecodePicture(small, [](QSize) { return QSize(400, 300); });
        QCOMPARE(d.image.size(), QSize(40, 30));
        const DecodedPicture broken = DecodePicture(dir_.filePath("pipe.jpg"), ShownSize());
        QVERIFY(broken.image.isNull());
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
        QHash<quint64, DecodedPicture> got;
        for (const QList<QVariant> &s : spy)
            got.insert(s.at(0).toULongLong(), s.at(1).value<DecodedPicture>());
        QCOMPARE(got.value(a).image.size(), QSize(100, 100));
        QVERIFY(got.value(b).image.isNull());
    }
};

QTEST_MAIN(TestPictureDecode)
#include "test_picturedecode.moc"
