/*
 * Checks the picture gallery's logic without a window: collecting and sorting a tree's pictures,
 * size texts, selection totals, page division, thumbnail places, the picture report and thumbnail
 * decoding. Qt Test runs initTestCase() once before the other slots, and the folder and tree it
 * fills are shared by the sorting, report-order and thumbnail tests. Each _data() slot supplies
 * the rows that the slot of the same name fetches and runs through once per row. reportLines()
 * builds its own folder and tree, since it needs real pictures and exact totals.
 */
#include "gallery.h"
#include "picturefile.h"
#include "picturefixtures.h"
#include "picturereport.h"
#include "thumbnail.h"

#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace norvel;

namespace {

// Shortens a list to "person:place" pairs so that a whole sort order compares as one string. The
// place is the entry's index in that person's stored list, so entries left out leave gaps:
// MEHMET's big.png is 4:3 although it is the only one of his four that is listed.
QString order(const std::vector<TImgData> &entries)
{
    QStringList out;
    for (const TImgData &e : entries)
        out << QStringLiteral("%1:%2").arg(e.IndiID).arg(e.OrderNo);
    return out.join(u' ');
}

// Times are given in UTC so that the instants stored on the files don't depend on the machine's
// time zone.
QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2020, 1, day), QTime(hour, 0), Qt::UTC);
}

// Passed explicitly wherever a text is built, so the decimal sign in the expected strings doesn't
// follow the machine's locale.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

}  // namespace

class TestGallery : public QObject {
    Q_OBJECT

    PictureFolders dirs;
    // Filled by initTestCase() and only read afterwards; its entries name files under dirs, so
    // both must stay in step.
    FamilyTree tree;

private slots:
    void initTestCase();
    void sortOrders_data();
    void sortOrders();
    void fileSizeText_data();
    void fileSizeText();
    void selectionTotalsAre64Bit();
    void pages_data();
    void pages();
    void thumbnailPlaces_data();
    void thumbnailPlaces();
    void reportLines();
    void reportOrderAndUndecodable();
    void thumbnails_data();
    void thumbnails();
};

// Files of chosen sizes and times: a.png and c.png are of one size, a.png and Resimler/d.png of
// one time, a.png is linked to two persons, B.png has 9 digits and big.png (5 GB) 10, so a
// size compared as text would come first; the files are sparse. The last person's
// other entries name nothing, a pipe and a folder.
void TestGallery::initTestCase()
{
    auto make = [&](const QString &rel, qint64 size, const QDateTime &time) {
        QFile f(dirs.path(QStringLiteral("Aile/") + rel));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(size));
        // Set after the resize, because changing a file's size also updates its modification time.
        QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
    };
    make(QStringLiteral("B.png"), 999'999'999, at(3));
    make(QStringLiteral("a.png"), 100, at(1));
    make(QStringLiteral("c.png"), 100, at(2));
    make(QStringLiteral("Resimler/d.png"), 200, at(1));
    make(QStringLiteral("big.png"), 5'000'000'000LL, QDateTime(QDate(2019, 12, 31), QTime(8, 0), Qt::UTC));
    // Opening a pipe for reading waits until someone writes to it, so code that opened this one
    // would hang the test. Its .png ending means that a check of the name alone can't keep it out.
    QCOMPARE(::mkfifo(QFile::encodeName(dirs.path(QStringLiteral("Aile/boru.png"))).constData(), 0644), 0);
    QVERIFY(QDir(dirs.aile).mkdir(QStringLiteral("klasor.png")));
    tree = TreeWithPictures(dirs.gedFile,
                            {{QStringLiteral("ZEKİ"), {QStringLiteral("B.png"), QStringLiteral("a.png")}},
                             {QStringLiteral("ALİ"), {QStringLiteral("c.png"), QStringLiteral("Resimler\\d.png")}},
                             {QStringLiteral("ALİ"), {QStringLiteral("a.png")}},
                             {QStringLiteral("MEHMET"),
                              {QStringLiteral("yok.png"), QStringLiteral("boru.png"),
                               QStringLiteral("klasor.png"), QStringLiteral("big.png")}}});
}

void TestGallery::sortOrders_data()
{
    // The order is kept as an int and cast to ImageOrder in sortOrders(), so the rows depend on
    // the enum's numeric values.
    QTest::addColumn<int>("imageOrder");
    QTest::addColumn<QString>("expected");
    // Ties (one file for two persons, equal sizes, equal times) keep the record order.
    QTest::newRow("none: persons and pictures in order") << 0 << "1:0 1:1 2:0 2:1 3:0 4:3";
    QTest::newRow("person name, one person's pictures together") << 1 << "2:0 2:1 3:0 4:3 1:0 1:1";
    // B.png and Resimler/d.png show the case rule: compared by character code, their capitals
    // would put them ahead of a.png.
    QTest::newRow("path without regard to case") << 2 << "1:1 3:0 1:0 4:3 2:0 2:1";
    QTest::newRow("size as a number, 10 digits after 9") << 3 << "1:1 2:0 3:0 2:1 1:0 4:3";
    QTest::newRow("time") << 4 << "4:3 1:1 2:1 3:0 2:0 1:0";
}

void TestGallery::sortOrders()
{
    QFETCH(int, imageOrder);
    QFETCH(QString, expected);
    const std::vector<TImgData> entries =
        CollectImages(tree, dirs.aile, ImageOrder(imageOrder), kEnglish);
    QCOMPARE(order(entries), expected);
    // The last entry's size is above 4,294,967,295, so it also shows that the field holds more
    // than 32 bits.
    if (ImageOrder(imageOrder) == ImageOrder::FileSize)
        QCOMPARE(entries.back().FileSize, 5'000'000'000LL);
    // The key is the name, then the person number padded to ten digits, then six zeros for place
    // 0. The number keeps the two persons named ALİ apart: 2:0 and 2:1 both come before 3:0.
    if (ImageOrder(imageOrder) == ImageOrder::PersonName)
        QCOMPARE(ImageSortKey(entries.front(), tree, ImageOrder::PersonName),
                 QStringLiteral("ALİ0000000002000000"));
}

// The unit changes only above a limit: 1024 is still bytes and 1025 is Kb, 1048576 is still Kb and
// one more is Mb. At most two decimals are shown and trailing zeros dropped, so 1025 / 1024 =
// 1.00098 gives "1". Mb is the largest unit here: 5,000,000,000 / 1048576 = 4768.37.
void TestGallery::fileSizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("turkish");
    QTest::newRow("0") << qint64(0) << "0 bytes" << "0 bytes";
    QTest::newRow("512") << qint64(512) << "512 bytes" << "512 bytes";
    QTest::newRow("1024") << qint64(1024) << "1024 bytes" << "1024 bytes";
    QTest::newRow("1025") << qint64(1025) << "1 Kb" << "1 Kb";
    QTest::newRow("1536") << qint64(1536) << "1.5 Kb" << "1,5 Kb";
    QTest::newRow("1 MiB") << qint64(1048576) << "1024 Kb" << "1024 Kb";
    QTest::newRow("1 MiB + 1") << qint64(1048577) << "1 Mb" << "1 Mb";
    QTest::newRow("1.5 MiB") << qint64(1572864) << "1.5 Mb" << "1,5 Mb";
    QTest::newRow("5 GB") << qint64(5'000'000'000LL) << "4768.37 Mb" << "4768,37 Mb";
}

void TestGallery::fileSizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, english);
    QFETCH(QString, turkish);
    QCOMPARE(FileSizeText(bytes, kEnglish), english);
    QCOMPARE(FileSizeText(bytes, QLocale(QLocale::Turkish, QLocale::Turkey)), turkish);
    // The list is made just long enough for the one row the text needs; the other rows stay empty.
    QStringList texts(int(LangRow::PicturesSelected) + 1);
    texts[int(LangRow::PicturesSelected)] = QStringLiteral("%1 Seçili Resim ( %2 )");
    QCOMPARE(SelectedTotalText(texts, 2, bytes, kEnglish), QStringLiteral("2 Seçili Resim ( ") + english + " )");
}

void TestGallery::selectionTotalsAre64Bit()
{
    // A thousand photos of 3 MB pass 32 bits.
    std::vector<TImgData> entries(1000);
    std::vector<int> all;
    for (int i = 0; i < 1000; ++i) {
        entries[size_t(i)].FileSize = 3'000'000;
        all.push_back(i);
    }
    // The sum, 3,000,000,000, is above 2,147,483,647, the largest signed 32-bit value.
    const SelectionTotal t = SumSelection(entries, all);
    QCOMPARE(t.count, 1000);
    QCOMPARE(t.bytes, 3'000'000'000LL);
    // Sized by ByteCount, so PicturesTotal has to be the lower row of the two for the next
    // assignment to stay inside the list.
    QStringList texts(int(LangRow::ByteCount) + 1);
    texts[int(LangRow::PicturesTotal)] = QStringLiteral("%1 Pictures ( %2 )");
    texts[int(LangRow::ByteCount)] = QStringLiteral("%1 байт");
    QCOMPARE(PageTotalText(texts, t.count, t.bytes, kEnglish), QStringLiteral("1000 Pictures ( 2861.02 Mb )"));
    // A total small enough to be shown in bytes takes its wording from the ByteCount row instead
    // of the plain "bytes".
    QCOMPARE(PageTotalText(texts, 0, 0, kEnglish), QStringLiteral("0 Pictures ( 0 байт )"));
    QCOMPARE(SelectAllState(0, 5), SelectAllMark::None);
    QCOMPARE(SelectAllState(3, 5), SelectAllMark::Some);
    QCOMPARE(SelectAllState(5, 5), SelectAllMark::All);
}

// Labels count from 1 and the last is cut at the number of pictures: 230 in pages of 50 end with
// "201-230". With no pictures there is still one page, labelled "1-0", so the list of pages is
// never empty.
void TestGallery::pages_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("lastCount");
    QTest::newRow("230 at 120") << 230 << "120x120 px"
                                << QStringList{"1-50", "51-100", "101-150", "151-200", "201-230"} << 30;
    QTest::newRow("100 at 60") << 100 << "60x60 px" << QStringList{"1-100"} << 100;
    QTest::newRow("101 at 100") << 101 << "100x100 px" << QStringList{"1-100", "101-101"} << 1;
    QTest::newRow("none") << 0 << "200x200 px" << QStringList{"1-0"} << 0;
}

void TestGallery::pages()
{
    QFETCH(int, pictures);
    QFETCH(QString, sizeText);
    QFETCH(QStringList, labels);
    QFETCH(int, lastCount);
    const int pageSize = GalleryPageSize(ThumbnailSizeFromText(sizeText));
    QCOMPARE(GalleryPageLabels(pictures, pageSize), labels);
    // The span's first is counted from 0, unlike the labels: for 230 pictures the last page has
    // first 200 and count 30, which add up to 230.
    const PageSpan last = GalleryPageSpan(int(labels.size()) - 1, pictures, pageSize);
    QCOMPARE(last.count, lastCount);
    QCOMPARE(last.first + last.count, pictures);
    // A page number just past the end gives an empty span.
    QCOMPARE(GalleryPageSpan(int(labels.size()), pictures, pageSize).count, 0);
}

void TestGallery::thumbnailPlaces_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("120 first") << 120 << 0 << QPoint(5, 5);
    QTest::newRow("120 fifth") << 120 << 4 << QPoint(485, 5);
    QTest::newRow("120 sixth starts a row") << 120 << 5 << QPoint(5, 125);
    QTest::newRow("200 third") << 200 << 2 << QPoint(405, 5);
    QTest::newRow("200 fourth starts a row") << 200 << 3 << QPoint(5, 205);
}

void TestGallery::thumbnailPlaces()
{
    QFETCH(int, size);
    QFETCH(int, index);
    QFETCH(QPoint, place);
    // In a width of 636, five thumbnails of 120 fit in a row, or three of 200. Cells touch each
    // other after a margin of 5, so the fifth of 120 starts at 5 + 4 * 120 = 485 and the sixth
    // goes to the next row at y = 5 + 120.
    QCOMPARE(ThumbnailPosition(index, size, 636), place);
}

// Three pictures, two of them outside the data folder (a subfolder and a sibling folder);
// "./kedi.png" names the data folder's own file and is not outside, and counts once in the
// totals with "kedi.png" (one file under two spellings); a missing file is left out, and a
// file that is no picture still gets its line with "?".
void TestGallery::reportLines()
{
    PictureFolders d;
    const QDateTime t(QDate(2021, 2, 1), QTime(10, 30), Qt::UTC);
    const QString kedi = d.picture(QStringLiteral("Aile/kedi.png"), QSize(10, 20), Qt::red, t);
    const QString kopek = d.picture(QStringLiteral("Aile/Resimler/kopek.png"), QSize(30, 40), Qt::red, t);
    const QString atPic = d.picture(QStringLiteral("Foto/at.png"), QSize(50, 60), Qt::red, t);
    d.bytes(QStringLiteral("Aile/bozuk.png"), "no picture");
    {
        QFile f(d.path(QStringLiteral("Aile/bozuk.png")));
        // ReadWrite keeps the ten bytes already written, where WriteOnly alone would empty the
        // file; the time can be set only while the file is open.
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.setFileTime(t, QFileDevice::FileModificationTime);
    }
    const FamilyTree tr = TreeWithPictures(
        d.gedFile, {{QStringLiteral("AHMET"), {QStringLiteral("kedi.png"), QStringLiteral("Resimler\\kopek.png")}},
                    {QStringLiteral("AYŞE"),
                     {QStringLiteral("..\\Foto\\at.png"), QStringLiteral("yok.png"),
                      QStringLiteral(".\\kedi.png"), QStringLiteral("bozuk.png")}}});
    const PictureReport r = BuildPictureReport(tr, d.gedFile, ImageOrder::None, kEnglish);
    // Sizes of the encoded pictures are read from the disk, as they depend on the image encoder.
    auto size = [](const QString &p) { return FileSizeText(QFileInfo(p).size(), kEnglish); };
    const qint64 outside = QFileInfo(kopek).size() + QFileInfo(atPic).size();
    // The 10 is the length of "no picture", the content of bozuk.png; kedi.png is added once
    // although two entries name it.
    const qint64 total = outside + QFileInfo(kedi).size() + 10;
    const QString dashes(25, u'-');
    // Eight heading lines come first, then one per entry: a running number, the person number in
    // brackets and the path as stored. The missing yok.png uses up no number, so ".\kedi.png"
    // follows as 4.
    const QStringList expected = {
        QStringLiteral("NORVEL Bilgi Dosyası : ") + d.gedFile,
        QStringLiteral("Resim dosyası sayısı : 4"),
        QStringLiteral("Resimlerin toplam boyutu : ") + FileSizeText(total, kEnglish),
        dashes,
        QStringLiteral("Bilgi Dosyası Klasörü Haricinde Bulunan"),
        QStringLiteral("Resim dosyası sayısı : 2"),
        QStringLiteral("Resimlerin toplam boyutu : ") + FileSizeText(outside, kEnglish),
        dashes,
        QStringLiteral("1 (1)- kedi.png - ") + size(kedi) + QStringLiteral(" - 01.02.2021 10:30 - 10x20 px"),
        QStringLiteral("2 (1)- Resimler\\kopek.png - ") + size(kopek) + QStringLiteral(" - 01.02.2021 10:30 - 30x40 px"),
        QStringLiteral("3 (2)- ..\\Foto\\at.png - ") + size(atPic) + QStringLiteral(" - 01.02.2021 10:30 - 50x60 px"),
        QStringLiteral("4 (2)- .\\kedi.png - ") + size(kedi) + QStringLiteral(" - 01.02.2021 10:30 - 10x20 px"),
        QStringLiteral("5 (2)- bozuk.png - 10 bytes - 01.02.2021 10:30 - ?"),
    };
    QCOMPARE(r.lines, expected);
    QCOMPARE(r.total, total);
}

void TestGallery::reportOrderAndUndecodable()
{
    // By size the smallest first and the 5 GB file last; the pipe, the folder and the missing
    // file are left out, and files without a picture in them get "?".
    const PictureReport r = BuildPictureReport(tree, dirs.gedFile, ImageOrder::FileSize, kEnglish);
    QCOMPARE(r.outsideCount, 1);  // Resimler\d.png
    QCOMPARE(r.outsideTotal, 200);
    QCOMPARE(r.total, 6'000'000'399LL);  // a.png, shown by two persons, counts once
    // Eight heading lines and six entries; a.png has a line for each of its two persons, though
    // its bytes count once.
    QCOMPARE(r.lines.size(), 8 + 6);
    QCOMPARE(r.lines.at(8), QStringLiteral("1 (1)- a.png - 100 bytes - 01.01.2020 12:00 - ?"));
    QCOMPARE(r.lines.last(), QStringLiteral("6 (4)- big.png - 4768.37 Mb - 31.12.2019 08:00 - ?"));
}

// The picture is fitted into 120x120 with its proportions kept: 400x200 is scaled by 0.3 to
// 120x60, 300x600 by 0.2 to 60x120. An invalid QSize() stands for no result.
void TestGallery::thumbnails_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("natural");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("wide PNG scaled down") << "wide.png" << QSize(400, 200) << QSize(120, 60);
    QTest::newRow("tall JPEG scaled down") << "tall.jpg" << QSize(300, 600) << QSize(60, 120);
    QTest::newRow("small BMP never enlarged") << "small.bmp" << QSize(50, 30) << QSize(50, 30);
    QTest::newRow("no picture in it") << "bozuk.png" << QSize() << QSize();
    QTest::newRow("a pipe is never opened") << "boru.png" << QSize() << QSize();
    QTest::newRow("a folder") << "klasor.png" << QSize() << QSize();
}

void TestGallery::thumbnails()
{
    QFETCH(QString, file);
    QFETCH(QSize, natural);
    QFETCH(QSize, shown);
    const QString path = dirs.aile + u'/' + file;
    // Real pictures are made here per row; the pipe and the folder already exist from
    // initTestCase(). The shared tree names none of the files added, so the other tests' lists
    // don't change.
    if (natural.isValid())
        dirs.picture(QStringLiteral("Aile/") + file, natural);
    else if (file == QLatin1String("bozuk.png"))
        dirs.bytes(QStringLiteral("Aile/bozuk.png"), "no picture");
    const QImage img = DecodeThumbnail(path, QSize(120, 120));
    // A null QImage reports 0x0, which is not equal to the invalid QSize() in the rows, so it is
    // mapped first.
    QCOMPARE(img.isNull() ? QSize() : img.size(), shown);
    QCOMPARE(img.isNull(), !shown.isValid());
    // The key depends on the kind of file, not on whether it decodes: bozuk.png is a regular file
    // and gets one, while the pipe and the folder get an empty path.
    QCOMPARE(ThumbnailKeyFor(path, QSize(120, 120)).path.isEmpty(), file != "bozuk.png" && !natural.isValid());
}

// Needs no display: QImage, unlike QPixmap, works without a GUI application.
QTEST_GUILESS_MAIN(TestGallery)
#include "test_gallery.moc"
