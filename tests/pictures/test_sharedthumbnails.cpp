#include "sharedthumbnails.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <utime.h>

using namespace norvel;

namespace {

QString makePicture(const QString &path, QSize size, QColor colour = Qt::darkGreen)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img.save(path) ? path : QString();
}

void setModified(const QString &path, qint64 secs)
{
    const utimbuf t{secs, secs};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &t), 0);
}

}  // namespace

class TestSharedThumbnails : public QObject {
    Q_OBJECT
private slots:
    void keyIsTheMd5OfTheFileUri_data();
    void keyIsTheMd5OfTheFileUri();
    void uriAsTheDesktopWritesIt();
    void cacheSizeForABox_data();
    void cacheSizeForABox();
    void writtenThumbnailIsReadBackUntilThePictureChanges();
    void galleryUsesAndFillsTheCacheAtTheScreensRatio();
    void noisyThumbnailsOfOneBitPicturesAreMadeAnew();
    void thumbnailsOfTheCacheItselfAreNotMade();
};

// The names the thumbnail standard's own example and the desktop give.
void TestSharedThumbnails::keyIsTheMd5OfTheFileUri_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("uri");
    QTest::newRow("plain") << "/home/jens/photos/me.png" << QByteArray("file:///home/jens/photos/me.png");
    QTest::newRow("blank and letters") << "/home/ayşe/Aile Resimleri/dede.jpg"
                                       << QByteArray("file:///home/ay%C5%9Fe/Aile%20Resimleri/dede.jpg");
    QTest::newRow("reserved") << "/p/a;b#c?d%e[f].png" << QByteArray("file:///p/a%3Bb%23c%3Fd%25e%5Bf%5D.png");
    QTest::newRow("kept as they are") << "/p/!$&'()*+,=:@~-_.png" << QByteArray("file:///p/!$&'()*+,=:@~-_.png");
}

void TestSharedThumbnails::keyIsTheMd5OfTheFileUri()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, uri);
    QCOMPARE(SharedThumbnails::fileUri(path), uri);
    QCOMPARE(SharedThumbnails::key(path),
             QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()));
    // The thumbnail standard's own example.
    QCOMPARE(SharedThumbnails::key(QStringLiteral("/home/jens/photos/me.png")),
             QStringLiteral("c6ee772d9e49320e97ec29a7eb5b1697"));
    QCOMPARE(SharedThumbnails::inFolder("/c/thumbnails").fileFor("/home/jens/photos/me.png", 256),
             QStringLiteral("/c/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png"));
}

// The URI of a file with every awkward character, as GLib (and so the file manager) writes it.
void TestSharedThumbnails::uriAsTheDesktopWritesIt()
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("gio (libglib2.0-bin) is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a;b c#d[e]ü!$&'()*+,=:@~%x\"y.png"));
    QVERIFY(!makePicture(path, QSize(4, 4)).isEmpty());
    QProcess p;
    p.start(gio, {QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::name"), path});
    QVERIFY(p.waitForFinished(20000));
    const QByteArray out = p.readAllStandardOutput();
    const qsizetype at = out.indexOf("uri: ");
    QVERIFY2(at >= 0, out.constData());
    QCOMPARE(out.mid(at + 5, out.indexOf('\n', at) - at - 5), SharedThumbnails::fileUri(path));
}

void TestSharedThumbnails::cacheSizeForABox_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("size");
    QTest::newRow("small") << QSize(60, 40) << 128;
    QTest::newRow("exactly normal") << QSize(128, 100) << 128;
    QTest::newRow("tall") << QSize(100, 200) << 256;
    QTest::newRow("x-large") << QSize(400, 300) << 512;
    QTest::newRow("xx-large") << QSize(1024, 1024) << 1024;
    QTest::newRow("beyond the cache") << QSize(1500, 900) << 0;
}

void TestSharedThumbnails::cacheSizeForABox()
{
    QFETCH(QSize, box);
    QFETCH(int, size);
    QCOMPARE(SharedThumbnails::sizeFor(box), size);
}

void TestSharedThumbnails::writtenThumbnailIsReadBackUntilThePictureChanges()
{
    QTemporaryDir dir;
    const SharedThumbnails cache = SharedThumbnails::inFolder(dir.filePath("cache/thumbnails"));
    const QString photo = makePicture(dir.filePath("photo.png"), QSize(600, 400));
    setModified(photo, 1700000000);
    QImage thumb(256, 171, QImage::Format_RGB32);
    thumb.fill(Qt::red);
    QVERIFY(cache.write(photo, 256, thumb));
    const QString file = cache.fileFor(photo, 256);
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    // The fields another program checks.
    const QImage stored(file);
    QCOMPARE(stored.text("Thumb::URI").toUtf8(), SharedThumbnails::fileUri(photo));
    QCOMPARE(stored.text("Thumb::MTime"), QStringLiteral("1700000000"));
    QCOMPARE(stored.text("Thumb::Image::Width"), QStringLiteral("600"));
    QCOMPARE(stored.text("Thumb::Image::Height"), QStringLiteral("400"));
    QCOMPARE(cache.read(photo, 256).size(), QSize(256, 171));
    QVERIFY(cache.read(photo, 128).isNull());

    // A picture changed since (another time) has no thumbnail any more.
    setModified(photo, 1700000100);
    QVERIFY(cache.read(photo, 256).isNull());
    // A thumbnail another program made for another file under this name is not taken.
    setModified(photo, 1700000000);
    QImage foreign = stored;
    foreign.setText("Thumb::URI", "file:///elsewhere/photo.png");
    QVERIFY(foreign.save(file));
    QVERIFY(cache.read(photo, 256).isNull());
    // Nor one of a file that is missing.
    QVERIFY(cache.read(dir.filePath("missing.png"), 256).isNull());
}

// The gallery asks for a box in window units; on a 2x screen the thumbnail has twice the pixels.
// The first time it is decoded and stored; the second time the stored one is used.
void TestSharedThumbnails::galleryUsesAndFillsTheCacheAtTheScreensRatio()
{
    QTemporaryDir dir;
    const SharedThumbnails cache = SharedThumbnails::inFolder(dir.filePath("thumbnails"));
    const QString photo = makePicture(dir.filePath("photo.png"), QSize(1200, 800), Qt::darkGreen);
    const QImage first = GalleryThumbnail(photo, QSize(100, 100), 2.0, cache);
    // Fitted from the stored 256 pixels: the height may be one pixel off the exact 133.
    QCOMPARE(first.width(), 200);
    QVERIFY(qAbs(first.height() - 133) <= 1);
    QCOMPARE(first.devicePixelRatio(), 2.0);
    QCOMPARE(first.deviceIndependentSize().width(), 100.0);
    QVERIFY(QFileInfo::exists(cache.fileFor(photo, 256)));
    QCOMPARE(QImage(cache.fileFor(photo, 256)).width(), 256);

    // Another colour in the stored thumbnail shows that the second call takes it.
    QImage stored(cache.fileFor(photo, 256));
    stored.fill(Qt::blue);
    QVERIFY(stored.save(cache.fileFor(photo, 256)));
    const QImage second = GalleryThumbnail(photo, QSize(100, 100), 2.0, cache);
    QCOMPARE(second.size(), first.size());
    QCOMPARE(QColor(second.pixel(100, 60)), QColor(Qt::blue));

    // At ratio 1 the same box fits into the normal size.
    const QImage plain = GalleryThumbnail(photo, QSize(100, 100), 1.0, cache);
    QCOMPARE(plain.width(), 100);
    QVERIFY(qAbs(plain.height() - 67) <= 1);
    QCOMPARE(plain.devicePixelRatio(), 1.0);
    QVERIFY(QFileInfo::exists(cache.fileFor(photo, 128)));
    // A small picture is never enlarged.
    const QString icon = makePicture(dir.filePath("icon.png"), QSize(40, 30));
    QCOMPARE(GalleryThumbnail(icon, QSize(100, 100), 2.0, cache).size(), QSize(40, 30));
    // A file that does not decode gives a null image and no thumbnail.
    QFile broken(dir.filePath("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QVERIFY(GalleryThumbnail(broken.fileName(), QSize(100, 100), 1.0, cache).isNull());
    QVERIFY(!QFileInfo::exists(cache.fileFor(broken.fileName(), 128)));
}

// A thumbnail of a one-bit picture stored by an earlier version (whose decoder gave noise) is
// made anew; one this version stored is taken.
void TestSharedThumbnails::noisyThumbnailsOfOneBitPicturesAreMadeAnew()
{
    QTemporaryDir dir;
    const SharedThumbnails cache = SharedThumbnails::inFolder(dir.filePath("thumbnails"));
    QImage mono(800, 600, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    mono.fill(0);
    const QString photo = dir.filePath("red.png");
    QVERIFY(mono.save(photo));
    const QImage first = GalleryThumbnail(photo, QSize(100, 100), 1.0, cache);
    QCOMPARE(QColor(first.pixel(50, 30)), QColor(Qt::red));
    const QString file = cache.fileFor(photo, 128);
    QCOMPARE(QImage(file).text("Norvel::Decoder"), QStringLiteral("2"));

    // Noise under the same name, without the mark: made anew.
    const QImage stored(file);
    QImage noise(stored.size(), QImage::Format_RGB32);
    noise.fill(Qt::gray);
    for (const QString &key : stored.textKeys())
        if (key != QLatin1String("Norvel::Decoder"))
            noise.setText(key, stored.text(key));
    QVERIFY(noise.save(file));
    QCOMPARE(QColor(GalleryThumbnail(photo, QSize(100, 100), 1.0, cache).pixel(50, 30)), QColor(Qt::red));
    QCOMPARE(QImage(file).text("Norvel::Decoder"), QStringLiteral("2"));
}

void TestSharedThumbnails::thumbnailsOfTheCacheItselfAreNotMade()
{
    QTemporaryDir dir;
    const SharedThumbnails cache = SharedThumbnails::inFolder(dir.filePath("thumbnails"));
    QVERIFY(QDir().mkpath(dir.filePath("thumbnails/normal")));
    const QString inside = makePicture(dir.filePath("thumbnails/normal/x.png"), QSize(50, 50));
    QVERIFY(!GalleryThumbnail(inside, QSize(100, 100), 1.0, cache).isNull());
    QCOMPARE(QDir(dir.filePath("thumbnails/normal")).entryList(QDir::Files), QStringList{"x.png"});
}

QTEST_GUILESS_MAIN(TestSharedThumbnails)
#include "test_sharedthumbnails.moc"
