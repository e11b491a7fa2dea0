#include "pedigreeprint.h"
#include "viewtrees.h"

#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvel;

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

constexpr int kDpi = 100;  // the rendering's resolution
constexpr double kMargin = 5;

// The chart's millimetres in the rendered page's pixels.
QPoint px(double xMm, double yMm)
{
    return {int((xMm + kMargin) * kDpi / 25.4), int((yMm + kMargin) * kDpi / 25.4)};
}

bool dark(const QImage &page, double xMm, double yMm)
{
    // A line of 0.1 mm is thinner than a pixel: look at the pixel and its neighbours.
    const QPoint c = px(xMm, yMm);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (qGray(page.pixel(c + QPoint(dx, dy))) < 160)
                return true;
    return false;
}

}  // namespace

class TestPedigreePrint : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    struct Printed {
        PedigreePrintResult result;
        QImage page;
        QString text;
        int pages = 0;
    };

    Printed print(const FamilyTree &tree, int32_t centre, const QString &name)
    {
        const QString pdf = dir_.filePath(name + ".pdf");
        Printed out;
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageOrientation(QPageLayout::Landscape);
            writer.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Millimeter);
            writer.setResolution(300);
            PedigreePrintOptions o;
            o.title = QStringLiteral("NORVEL - Aile Soyağacı");
            o.imageCaption = QStringLiteral("R E S İ M");
            o.spouseCaption = QStringLiteral("EŞİ");
            o.childrenCaption = QStringLiteral("ÇOCUKLARI");
            o.siblingsCaption = QStringLiteral("KARDEŞLERİ");
            out.result = PrintPedigree(writer, tree, centre, o);
        }
        run("pdftoppm", {"-png", "-r", QString::number(kDpi), "-singlefile", pdf, dir_.filePath(name)});
        out.page = QImage(dir_.filePath(name + ".png"));
        out.text = run("pdftotext", {"-layout", pdf, "-"});
        for (const QString &line : run("pdfinfo", {pdf}).split(u'\n'))
            if (line.startsWith(QLatin1String("Pages:")))
                out.pages = line.mid(6).trimmed().toInt();
        if (qEnvironmentVariableIsSet("NORVEL_SHOT_DIR"))
            out.page.save(qEnvironmentVariable("NORVEL_SHOT_DIR") + "/" + name + ".png");
        return out;
    }

private slots:
    void paperCheck()
    {
        QPdfWriter writer(dir_.filePath("paper.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        writer.setPageOrientation(QPageLayout::Portrait);
        QVERIFY(!PedigreePaperFits(writer));
        writer.setPageOrientation(QPageLayout::Landscape);
        QVERIFY(PedigreePaperFits(writer));
    }

    // The chart of Ali (5) of the small tree: boxes where the table puts them, his parents,
    // grandparents and siblings by name (the half-brother Deniz of the father's other family too).
    void chart()
    {
        const Printed p = print(SmallTree(), 5, "chart");
        QVERIFY(p.result.ok);
        QCOMPARE(p.pages, 1);
        QVERIFY(!p.page.isNull());
        // The frame, a generation 4 box, the person box's edge and its white inside.
        QVERIFY(dark(p.page, 0, 100) && dark(p.page, 270, 100) && dark(p.page, 135, 195));
        QVERIFY(dark(p.page, 5, 40) && dark(p.page, 15, 40));
        QVERIFY(dark(p.page, 85, 126.5) && dark(p.page, 185, 126.5));
        QVERIFY(!dark(p.page, 88, 123));
        QVERIFY(dark(p.page, 135, 119));  // the arrowhead into the person box
        // Ali's siblings are Zeynep and Deniz: he is listed among them in bold but not counted.
        for (const char *s : {"Ali YILMAZ", "Ahmet YILMAZ", "Ayşe KAYA", "KARDEŞLERİ (2)", "Deniz", "Mehmet", "Fatma"})
            QVERIFY2(p.text.contains(QString::fromUtf8(s)), s);
    }

    // Long names in the sibling, children and spouse boxes end in "…" inside their box: the
    // gaps right of the boxes stay blank, and a long surname stays after the initial.
    void longNamesStayInTheirBoxes()
    {
        FamilyTree t = SmallTree();
        for (int n : {6, 11, 12, 15})
            t.IndiList[size_t(n - 1)].Ad = QStringLiteral("ABDURRAHMANMUHAMMEDHÜSEYİN");
        t.IndiList[1].Ad = QStringLiteral("Ayşe Fatma Zeynep");
        t.IndiList[1].Soyad = QStringLiteral("KARAOSMANOĞULLARINDANBİRİ");
        const Printed p = print(t, 5, "longnames");
        QVERIFY(p.result.ok);
        QVERIFY(p.text.contains(QStringLiteral("Abdurrahman")) && p.text.contains(QStringLiteral("…")));
        auto blank = [&](double x1, double x2, double y1, double y2) {
            for (double x = x1; x <= x2; x += 0.25)
                for (double y = y1; y <= y2; y += 0.25)
                    if (dark(p.page, x, y))
                        return false;
            return true;
        };
        QVERIFY(blank(66.5, 73.5, 122, 125.5));    // right of the children box, above its arrow
        QVERIFY(blank(66.5, 73.5, 131, 179));      // and below it
        QVERIFY(blank(231.5, 233.5, 131, 168));    // right of the siblings box
        QVERIFY(blank(36.5, 39, 106, 168));        // right of the father's siblings box
        // The mother's line on her box keeps its initial and whole surname or ends in "…".
        QVERIFY2(p.text.contains(QStringLiteral("A. KARAOSMAN")), qPrintable(p.text));
    }

    // A family of 20 children: as many names as the box holds, then "…"; the heading counts all.
    void manyChildren()
    {
        FamilyTree t = SmallTree();
        const int first = t.personCount() + 1;
        for (int i = 0; i < 20; ++i) {
            TTreeData c;
            c.Ad = QStringLiteral("ÇOCUK%1").arg(i + 1);
            c.Soyad = QStringLiteral("YILMAZ");
            c.Cinsiyet = u'E';
            c.Famc = 2;
            t.IndiList.push_back(c);
            t.FamList[1].Cocuklari.append(first + i);
        }
        const Printed p = print(t, 1, "children");
        QVERIFY(p.result.ok);
        QVERIFY(p.text.contains(QStringLiteral("ÇOCUKLARI (23)")));
        QVERIFY(p.text.contains(QStringLiteral("…")));
        QVERIFY(p.text.contains(QStringLiteral("Çocuk1")));
        QVERIFY(!p.text.contains(QStringLiteral("Çocuk20")));
        // Nothing below the box's bottom edge inside its width.
        QVERIFY(!dark(p.page, 50, 182));
    }

    // The person's picture fills the 38 mm height and is centred; a picture that cannot be
    // read leaves the spouse's box empty and the chart is still made.
    void pictures()
    {
        QImage small(60, 80, QImage::Format_RGB32);
        small.fill(Qt::red);
        const QString picture = dir_.filePath("small.png");
        QVERIFY(small.save(picture));
        QFile broken(dir_.filePath("broken.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        FamilyTree t = SmallTree();
        t.GedFile = dir_.filePath("tree.ged");
        t.IndiList[0].Obje = QStringList{picture};
        t.IndiList[1].Obje = QStringList{QStringLiteral("broken.jpg")};
        const Printed p = print(t, 1, "pictures");
        QVERIFY(p.result.ok);
        QCOMPARE(p.result.missingPictures, 1);
        auto red = [&](double x, double y) {
            const QRgb c = p.page.pixel(px(x, y));
            return qRed(c) > 200 && qGreen(c) < 80;
        };
        QVERIFY(red(179, 160));                      // the centre of the person's picture area
        QVERIFY(red(179, 142) && red(179, 178));     // its full height, 141 to 179 mm
        QVERIFY(!red(164.2, 160) && !red(193.8, 160));  // 28.5 mm wide, centred in 30 mm
        QVERIFY(!red(137, 160));                     // the spouse's box stays empty
    }
};

QTEST_MAIN(TestPedigreePrint)
#include "test_pedigreeprint.moc"
