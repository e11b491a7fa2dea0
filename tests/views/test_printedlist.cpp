/*
 * Prints person lists to PDF files in a temporary directory and compares what PrintPersonList
 * reports with what the finished file holds. The usual path runs from a tree built in memory
 * through a QPdfWriter to a result with pages, rows and column positions, then to pdfinfo,
 * pdftotext or pdftoppm, which read the file back. Those three programs must be on the path, or
 * the checks that depend on them fail. A few tests skip the file and look at cell texts, column
 * titles or the sharing out of widths alone.
 */
#include "langtexts.h"
#include "printedlist.h"
#include "viewtrees.h"

#include <QFontMetrics>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// QTest passes table values around as QVariant, so Language must be a known metatype before
// inTheLanguage can use it as a column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(norvel::Language)

using namespace norvel;

namespace {

// n persons named KİŞİ1 .. KİŞİn, surname ÇAĞLAR; Ahmet's family of the small tree first.
FamilyTree ManyPersons(int n)
{
    FamilyTree t = SmallTree();
    t.IndiList.resize(size_t(n));
    // The small tree fills the first 15 records, so numbering starts at index 15 with KİŞİ16, the
    // number being the index plus one. The list prints that name as Kişi16, which is the form the
    // tests search for. An n below 15 would cut the family short and add nobody.
    for (int i = 15; i < n; ++i) {
        TTreeData &p = t.IndiList[size_t(i)];
        p.Ad = QStringLiteral("KİŞİ%1").arg(i + 1);
        p.Soyad = QStringLiteral("ÇAĞLAR");
        p.Cinsiyet = u'E';
    }
    return t;
}

// Record numbers count from 1 while the vector counts from 0, so firstPersons(3) gives 1, 2, 3.
std::vector<int32_t> firstPersons(int n)
{
    std::vector<int32_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = i + 1;
    return v;
}

// Waits up to a minute for the program and returns its standard output only. The exit code is not
// looked at: a program that cannot start gives an empty string, which callers notice as a missing
// text, a missing image or a page count of -1. The output is decoded as UTF-8 because the Turkish
// and Cyrillic checks depend on it.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the number from the pdfinfo line that begins with "Pages:", dropping those six characters
// and the padding after them. Without such a line the result is -1, which can't equal a real page
// count.
int pdfPages(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &line : info.split(u'\n')) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The text of one page, in reading order.
QString pageText(const QString &pdf, int page)
{
    // Giving the same number to -f and -l limits the output to one page, and the final dash sends
    // it to standard output, where run() picks it up. The page is the sheet's position in the
    // file, not the number printed on it: with a range of 2 to 2, page 1 of the file is headed
    // 2/3.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

}  // namespace

// QtTest runs each private slot, once per row where a slot of the same name ending in _data fills
// a table. The temporary directory is shared by all of them and removed with the object, so every
// test needs a file name of its own; tests with a table build it from the row's tag.
class TestPrintedList : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // The writer is local, so the PDF is closed by the time the caller gets the result and can be
    // read by other programs. Margins of 5 mm on A4 leave 200 mm of width in portrait, and 300 dpi
    // sets the unit of every position and width in the result.
    PrintedListResult print(const QString &pdf, const FamilyTree &tree, int persons,
                            QPageLayout::Orientation orientation = QPageLayout::Portrait,
                            std::optional<std::pair<int, int>> range = std::nullopt,
                            Language lang = Language::Turkish)
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(orientation);
        writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        writer.setResolution(300);
        PrintedListOptions o;
        o.title = QStringLiteral("NORVEL - Aile Soyağacı");
        o.footer = QStringLiteral("https://norvel.example.org   norvel@example.org");
        o.pageRange = range;
        o.texts = LoadLangTexts(lang);
        return PrintPersonList(writer, tree, firstPersons(persons), o);
    }

private slots:
    // Looks at the row texts without printing. A missing place shows as three dashes and a missing
    // date as four, and a parent is followed by the record number in brackets.
    void cells()
    {
        const FamilyTree t = SmallTree();
        // Ali (5): mother Ayşe (2), father Ahmet (1); no place, no dates.
        QCOMPARE(PrintedListCells(t, 5), (std::array<QString, 8>{"5", "E", "Ali YILMAZ", "---", "----", "----",
                                                                 "Ayşe (2)", "Ahmet (1)"}));
        QCOMPARE(PrintedListCells(t, 1)[3], QStringLiteral("İstanbul"));
        QCOMPARE(PrintedListCells(t, 1)[4], QStringLiteral("05 03 1950"));
    }

    // Column widths for a printable width: kept when they fit, else the name, place and parent
    // columns share the rest (one needing less than its share keeps its own), and on a very
    // narrow page every column gives its part; never more than the room.
    void fittedColumns_data()
    {
        using Widths = std::array<int, kPrintedListColumns>;
        QTest::addColumn<Widths>("natural");
        QTest::addColumn<int>("room");
        QTest::addColumn<Widths>("fitted");
        // The natural widths add up to 800, which fits into 1000, so nothing changes and the spare
        // 200 is not handed out.
        QTest::newRow("fits") << Widths{30, 10, 200, 100, 80, 80, 150, 150} << 1000
                              << Widths{30, 10, 200, 100, 80, 80, 150, 150};
        // The number, sex and date columns keep 30 + 10 + 80 + 80 = 200. The other 1000 is split
        // by 31:23:23:23, giving 310 to the name and 230 each to place, mother and father.
        QTest::newRow("shared 31:23:23:23") << Widths{30, 10, 900, 900, 80, 80, 900, 900} << 1200
                                            << Widths{30, 10, 310, 230, 80, 80, 230, 230};
        // A place of 50 needs less than its share of 230 and keeps 50. The remaining 950 is split
        // by 31:23:23, so the name gets 950 * 31 / 77 = 382 and each parent 284, which uses the
        // room exactly.
        QTest::newRow("short place keeps its width") << Widths{30, 10, 900, 50, 80, 80, 900, 900} << 1200
                                                     << Widths{30, 10, 382, 50, 80, 80, 284, 284};
        // Here the number, sex and date columns alone would take all 1000, so every column shrinks
        // by 1000 / 4600: 300 becomes 65, 100 becomes 21 and 900 becomes 195. Rounding down leaves
        // 4 units over, and they go to the name, making it 199.
        QTest::newRow("narrow page") << Widths{300, 100, 900, 900, 300, 300, 900, 900} << 1000
                                     << Widths{65, 21, 199, 195, 65, 65, 195, 195};
    }

    void fittedColumns()
    {
        using Widths = std::array<int, kPrintedListColumns>;
        // QFETCH is a macro, and the comma in std::array<int, kPrintedListColumns> would split its
        // argument in two. The alias avoids that.
        QFETCH(Widths, natural);
        QFETCH(int, room);
        QFETCH(Widths, fitted);
        const Widths got = FittedColumns(natural, room);
        QCOMPARE(got, fitted);
        int sum = 0;
        for (int w : got)
            sum += w;
        QVERIFY(sum <= room);
    }

    // Long names, places and parents on every paper and orientation: the table ends inside the
    // printable width, and what does not fit its column ends in "…" (names keep the surname).
    void columnsFitThePage_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("A4 portrait") << int(QPageSize::A4) << false;
        QTest::newRow("A4 landscape") << int(QPageSize::A4) << true;
        QTest::newRow("A5 portrait") << int(QPageSize::A5) << false;
        QTest::newRow("Letter landscape") << int(QPageSize::Letter) << true;
    }

    void columnsFitThePage()
    {
        QFETCH(int, paper);
        QFETCH(bool, landscape);
        FamilyTree t = ManyPersons(20);
        // Every record is overwritten, the small tree's family included, so parents' names are as
        // long as the persons' own and all four text columns compete for width.
        for (TTreeData &p : t.IndiList) {
            p.Ad = QStringLiteral("Abdurrahman Muhammed Hüseyin");
            p.Soyad = QStringLiteral("KARAOSMANOĞULLARINDAN");
            p.DogYer = QStringLiteral("Kahramanmaraş Afşin Çoğulhan Köyü Yukarı Mahalle");
        }
        const QString pdf = dir_.filePath(QStringLiteral("fit-%1.pdf").arg(QTest::currentDataTag()));
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        writer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        writer.setResolution(300);
        const PrintedListResult r = PrintPersonList(writer, t, firstPersons(20), {});
        QVERIFY(r.ok);
        QVERIFY(r.columnStart[0] >= 0);
        // Each column has to begin exactly where the one before it ends. With that proven, the
        // right edge of the last column, index 7, is enough to show that the whole table fits.
        for (int c = 1; c < kPrintedListColumns; ++c)
            QCOMPARE(r.columnStart[size_t(c)], r.columnStart[size_t(c - 1)] + r.columnWidth[size_t(c - 1)]);
        const int right = r.columnStart[7] + r.columnWidth[7];
        QVERIFY2(right <= writer.width(), qPrintable(QStringLiteral("%1 > %2").arg(right).arg(writer.width())));
        const QString text = pageText(pdf, 1);
        QVERIFY2(text.contains(u'…'), qPrintable(text));
        // A shortened name may keep the surname whole or reduce the given name to an initial, as
        // in "A. ". Which one appears depends on the paper's width, so either is accepted.
        QVERIFY2(text.contains(QStringLiteral("KARAOSMANOĞULLARINDAN")) || text.contains(QStringLiteral("A. ")),
                 qPrintable(text));
        // The temporary directory vanishes after the run, so setting this variable keeps a copy to
        // look at. QFile::copy does not overwrite, so a copy from an earlier run stays as it was.
        if (qEnvironmentVariableIsSet("NORVEL_SHOT_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("NORVEL_SHOT_DIR") + QStringLiteral("/list-%1.pdf").arg(QTest::currentDataTag()));
    }

    // Pages and their numbers: 72 rows on A4 portrait, fewer in landscape, and every row printed.
    void pages_data()
    {
        QTest::addColumn<int>("persons");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::newRow("72 portrait") << 72 << false << 72 << 1;
        QTest::newRow("73 portrait") << 73 << false << 72 << 2;
        // Zero lines means that no exact count is expected; the test then works out the page count
        // from the lines per page that the print reports.
        QTest::newRow("150 landscape") << 150 << true << 0 << 0;
    }

    void pages()
    {
        QFETCH(int, persons);
        QFETCH(bool, landscape);
        QFETCH(int, lines);
        QFETCH(int, pages);
        const QString pdf = dir_.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
        const PrintedListResult r =
            print(pdf, ManyPersons(persons), persons, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QVERIFY(r.ok);
        if (lines) {
            QCOMPARE(r.linesPerPage, lines);
            QCOMPARE(r.pageCount, pages);
        } else {
            QVERIFY2(r.linesPerPage < 72 && r.linesPerPage > 30, qPrintable(QString::number(r.linesPerPage)));
            // Division rounded up, so a last page that is only partly filled still counts. With 50
            // lines to a page, 150 persons would give 199 / 50 = 3.
            QCOMPARE(r.pageCount, (persons + r.linesPerPage - 1) / r.linesPerPage);
        }
        QCOMPARE(r.rowsPrinted, persons);
        QCOMPARE(pdfPages(pdf), r.pageCount);
        // Each sheet's number, and each person once on the sheet of its line.
        QString all;
        for (int p = 1; p <= r.pageCount; ++p) {
            const QString text = pageText(pdf, p);
            QVERIFY2(text.contains(QStringLiteral("Sayfa : %1/%2").arg(p).arg(r.pageCount)), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("Adı Soyadı")));
            QVERIFY(text.contains(QStringLiteral("norvel@example.org")));
            all += text;
        }
        // Starts at 16 because the first 15 records carry the family's names. The surname after
        // the number keeps Kişi16 from also matching Kişi160, and a count of exactly 1 over all
        // sheets catches rows lost or repeated at a page break.
        for (int n = 16; n <= persons; ++n)
            QCOMPARE(all.count(QStringLiteral("Kişi%1 ÇAĞLAR").arg(n)), 1);
        if (persons == 73)
            QVERIFY(pageText(pdf, 2).contains(QStringLiteral("Kişi73 ÇAĞLAR")));
    }

    // A page range of 2 to 2 of 150 persons: one sheet with page 2's header and lines 73 to 144.
    void pageRange()
    {
        const QString pdf = dir_.filePath(QStringLiteral("range.pdf"));
        const PrintedListResult r = print(pdf, ManyPersons(150), 150, QPageLayout::Portrait, std::pair{2, 2});
        QVERIFY(r.ok);
        // The page count stays that of the whole list, 150 rows at 72 to a page giving 3, while
        // pagesPrinted and rowsPrinted cover only the range.
        QCOMPARE(r.pageCount, 3);
        QCOMPARE(r.pagesPrinted, 1);
        QCOMPARE(r.rowsPrinted, 72);
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pageText(pdf, 1);
        QVERIFY(text.contains(QStringLiteral("Sayfa : 2/3")));
        QVERIFY(text.contains(QStringLiteral("Kişi73 ÇAĞLAR")) && text.contains(QStringLiteral("Kişi144 ÇAĞLAR")));
        QVERIFY(!text.contains(QStringLiteral("Kişi72 ")) && !text.contains(QStringLiteral("Kişi145 ")));
    }

    // Very long places on a page: the text columns share the width and a long text is cut at its
    // column's edge, never drawn over the next column.
    void longTextsStayInTheirColumns()
    {
        FamilyTree t = ManyPersons(20);
        for (TTreeData &p : t.IndiList)
            p.DogYer = QStringLiteral("KAHRAMANMARAŞ ") + QString(60, u'W');
        const QString pdf = dir_.filePath(QStringLiteral("long.pdf"));
        const PrintedListResult r = print(pdf, t, 20);
        QVERIFY(r.ok);
        // The short names and parents keep their widths; the place gets what they leave.
        QVERIFY(r.columnWidth[3] > r.columnWidth[2]);
        const int right = r.columnStart[7] + r.columnWidth[7];
        // 200 mm at 300 dpi; the PDF writer may round the printable width up by a pixel.
        const int printable = int(std::lround((210.0 - 10.0) / 25.4 * 300)) + 1;
        QVERIFY2(right <= printable, qPrintable(QStringLiteral("%1 > %2").arg(right).arg(printable)));
        // Rendered at 100 dpi: between the clipped place and the birth date column the row is blank.
        const QString png = dir_.filePath(QStringLiteral("long"));
        // With -singlefile the program adds .png to the given name but no page number, so the path
        // passed in has no extension and the image is loaded with it added.
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                         QStringLiteral("-singlefile"), pdf, png});
        const QImage page(png + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        // Positions in the result start at the printable area, while the image shows the whole
        // sheet. The 5 mm margin is therefore added first, about 59 device pixels, and the sum
        // scaled from 300 to 100 dpi: position 0 lands on image pixel 19. The same shift serves
        // both x and y.
        auto toImage = [](int devicePx) { return int((devicePx + 5 / 25.4 * 300) * 100 / 300); };
        // The strip that must stay blank is the last fortieth of the place column. It stops one
        // pixel before the birth date column, so that column's own text isn't counted.
        const int gapFrom = toImage(r.columnStart[4] - r.columnWidth[3] / 40);
        const int gapTo = toImage(r.columnStart[4]) - 1;
        int inked = 0, placeInk = 0;
        for (int row = 0; row < 20; ++row) {
            const int top = toImage(r.firstRowTop + row * r.rowStep);
            const int bottom = toImage(r.firstRowTop + (row + 1) * r.rowStep) - 1;
            for (int y = top; y <= bottom; ++y) {
                for (int x = gapFrom; x <= gapTo; ++x)
                    inked += qGray(page.pixel(x, y)) < 128;
                for (int x = toImage(r.columnStart[3]); x < gapFrom; ++x)
                    placeInk += qGray(page.pixel(x, y)) < 128;
            }
        }
        QCOMPARE(inked, 0);
        // Guards the blank strip check: if the positions were wrong and the scan fell on empty
        // paper, no ink would be found in the strip either. Ink inside the place column shows that
        // the right rows were scanned.
        QVERIFY(placeInk > 100);
        if (qEnvironmentVariableIsSet("NORVEL_SHOT_DIR"))
            QFile::copy(png + QStringLiteral(".png"), qEnvironmentVariable("NORVEL_SHOT_DIR") + "/long.png");
    }

    // A list long enough to be measured on several threads: each column as wide as its widest
    // text (as QFontMetrics measures it) plus 2 mm, whichever part of the list holds it.
    void columnWidthsOfManyRows()
    {
        FamilyTree t = ManyPersons(12000);
        // The widest name early in the list, in the first part measured.
        t.IndiList[40].Ad = QStringLiteral("WWWWWWWW");
        const QString pdf = dir_.filePath(QStringLiteral("many.pdf"));
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        writer.setResolution(300);
        PrintedListOptions o;
        // Printing a single page keeps the test quick, yet the widths must still come from all
        // 12000 rows, as the comparison below requires.
        o.pageRange = std::pair{1, 1};
        const PrintedListResult r = PrintPersonList(writer, t, firstPersons(12000), o);
        QVERIFY(r.ok);
        QFont font;
        font.setPointSize(8);
        // The metrics are taken for the writer, not the screen, so the advances are in the same
        // 300 dpi pixels as the result. The 8 point size has to match the list's own font or no
        // width would agree.
        const QFontMetrics fm(font, &writer);
        std::array<int, kPrintedListColumns> widest{};
        for (int32_t n = 1; n <= 12000; ++n) {
            const auto cells = PrintedListCells(t, n);
            for (int c : {0, 2, 6, 7})
                widest[size_t(c)] = std::max(widest[size_t(c)], fm.horizontalAdvance(cells[size_t(c)]));
        }
        // Titles are measured in bold, and a column whose title is wider than its cells takes the
        // title's width. The options hold no texts, so the titles come from the same empty list
        // that the print was given.
        QFont bold = font;
        bold.setBold(true);
        const QFontMetrics boldFm(bold, &writer);
        const auto titles = PrintedListTitles(o.texts);
        const int twoMm = int(std::lround(300 * 2 / 25.4));
        // Makes sure the widest name is not in the last row, so a measurement that kept only the
        // end of the list would fail below.
        QVERIFY(widest[2] > fm.horizontalAdvance(PrintedListCells(t, 12000)[2]));
        for (int c : {0, 2, 6, 7}) {
            QCOMPARE(r.columnWidth[size_t(c)],
                     std::max(widest[size_t(c)], boldFm.horizontalAdvance(titles[size_t(c)])) + twoMm);
        }
    }

    // An empty selection is refused: no page is printed, and the error comes from the texts passed
    // in the options, here German.
    void nobodyChecked()
    {
        QPdfWriter writer(dir_.filePath(QStringLiteral("none.pdf")));
        PrintedListOptions o;
        o.texts = LoadLangTexts(Language::German);
        const PrintedListResult r = PrintPersonList(writer, SmallTree(), {}, o);
        QVERIFY(!r.ok);
        QCOMPARE(r.pagesPrinted, 0);
        QCOMPARE(r.error, langText(o.texts, LangRow::NoCheckedPerson));
    }

    // The page number, the column titles and the errors are in the interface language.
    void inTheLanguage_data()
    {
        QTest::addColumn<Language>("lang");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mother");
        QTest::newRow("Turkish") << Language::Turkish << "Sayfa : 1/1" << "Adı Soyadı" << "Anne";
        QTest::newRow("English") << Language::English << "Page : 1/1" << "Name Surname" << "Mother";
        QTest::newRow("German") << Language::German << "Seite : 1/1" << "Vorname Nachname" << "Mutter";
        QTest::newRow("Russian") << Language::Russian << "Страница : 1/1" << "Имя Фамилия" << "Мать";
        QTest::newRow("Ukrainian") << Language::Ukrainian << "Сторінка : 1/1" << "Ім'я Прізвище" << "Мати";
    }
    void inTheLanguage()
    {
        QFETCH(Language, lang);
        QFETCH(QString, page);
        QFETCH(QString, name);
        QFETCH(QString, mother);
        const auto titles = PrintedListTitles(LoadLangTexts(lang));
        QCOMPARE(titles[2], name);
        QCOMPARE(titles[6], mother);
        const QString pdf = dir_.filePath(QStringLiteral("lang-%1.pdf").arg(QTest::currentDataTag()));
        const PrintedListResult r = print(pdf, ManyPersons(20), 20, QPageLayout::Portrait, std::nullopt, lang);
        QVERIFY(r.ok);
        const QString text = pageText(pdf, 1);
        QVERIFY2(text.contains(page) && text.contains(name) && text.contains(mother), qPrintable(text));
        // Finding the translated words does not rule out leftovers, so the Turkish page and birth
        // words must be absent in the other languages.
        if (lang != Language::Turkish)
            QVERIFY2(!text.contains(QStringLiteral("Sayfa")) && !text.contains(QStringLiteral("Doğum")), qPrintable(text));
    }
};

// Measuring and drawing text needs an application object, which this macro creates along with
// main(). The moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPrintedList)
#include "test_printedlist.moc"
