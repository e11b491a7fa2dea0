/*
 * Checks the decisions made when the program starts: window size and place, scaling width, title
 * text and command line. Sizes, taken places and the text measure are passed in as arguments, so
 * no window or screen is needed. Each _data slot lists inputs with the expected result, and its
 * partner makes one call per row and compares. Only commandLine touches the disk, with a fresh
 * temporary folder for each row.
 */
#include "startup.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace norvel;

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void clientSize_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("used");
        // The reference size, equal to the one passed in clientSize(). An unsuitable stored size
        // is replaced as a whole: 600 x 700 becomes 644 x 442, not 644 x 700.
        const QSize ref(644, 442);
        // Refused although both sides are smaller than the screen, so the limit lies below the
        // full screen size.
        QTest::newRow("too wide for a 1024 screen") << QSize(1000, 700) << QSize(1024, 768) << ref;
        QTest::newRow("fits a 1280 screen") << QSize(1000, 700) << QSize(1280, 1024) << QSize(1000, 700);
        QTest::newRow("narrower than the reference") << QSize(600, 700) << QSize(1280, 1024) << ref;
        QTest::newRow("lower than the reference") << QSize(900, 400) << QSize(1280, 1024) << ref;
        QTest::newRow("absent") << QSize(0, 0) << QSize(1280, 1024) << ref;
        QTest::newRow("too high") << QSize(700, 950) << QSize(1280, 1024) << ref;
    }
    void clientSize()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, screen);
        QFETCH(QSize, used);
        QCOMPARE(ChooseClientSize(stored, QSize(644, 442), screen), used);
    }

    // A second window of the program opens offset from the first, not on top of it.
    void freeWindowPlace_data()
    {
        QTest::addColumn<QList<QPoint>>("taken");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("alone") << QList<QPoint>{} << QPoint(100, 80);
        QTest::newRow("elsewhere") << QList<QPoint>{{400, 300}} << QPoint(100, 80);
        QTest::newRow("on top of the first") << QList<QPoint>{{100, 80}} << QPoint(132, 112);
        // The step of 32 pixels right and down repeats until a place is free: 100, 132, 164 across
        // and 80, 112, 144 down.
        QTest::newRow("third window") << QList<QPoint>{{100, 80}, {132, 112}} << QPoint(164, 144);
    }
    void freeWindowPlace()
    {
        QFETCH(QList<QPoint>, taken);
        QFETCH(QPoint, place);
        QCOMPARE(FreeWindowPlace(QPoint(100, 80), taken, QRect(0, 0, 1920, 1040)), place);
    }

    void effectiveWidth_data()
    {
        QTest::addColumn<QSize>("inner");
        QTest::addColumn<int>("width");
        QTest::newRow("reference") << QSize(644, 442) << 644;
        QTest::newRow("twice") << QSize(1288, 884) << 1288;
        // The result is the widest 644:442 area that fits. A height of 884 allows 884 * 644 / 442
        // = 1288 of the 2000. In the next row 900 would allow 1311, so the width of 800 is the
        // limit.
        QTest::newRow("wider than the proportions") << QSize(2000, 884) << 1288;
        QTest::newRow("higher than the proportions") << QSize(800, 900) << 800;
    }
    void effectiveWidth()
    {
        QFETCH(QSize, inner);
        QFETCH(int, width);
        QCOMPARE(EffectiveWidth(QSize(644, 442), inner), width);
    }

    // One character is one pixel here, so the widths are easy to follow.
    void windowTitle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("title");
        const QString ro = QStringLiteral(" - Read Only !!!!!");
        QTest::newRow("fits") << "/home/ay/aile.ged" << QString() << 40 << "NORVEL - /home/ay/aile.ged";
        // 9 characters of prefix, 17 of path and 18 of tail make exactly 44.
        QTest::newRow("fits exactly") << "/home/ay/aile.ged" << ro << 44 << "NORVEL - /home/ay/aile.ged" + ro;
        // The path has 43 - 9 - 18 = 16 places: one for the ellipsis, 5 for its start and 10 for
        // its end, which keeps the file name readable.
        QTest::newRow("one too wide") << "/home/ay/aile.ged" << ro << 43
                                      << "NORVEL - /home" + QString(QChar(0x2026)) + "y/aile.ged" + ro;
        QTest::newRow("shortened, read only kept") << "/home/ayse/belgeler/soyagaci/aile.ged" << ro << 40
                                                   << "NORVEL - /hom" + QString(QChar(0x2026)) + "aile.ged" + ro;
        // Prefix and tail are never cut, so the title may exceed the width.
        QTest::newRow("no room for the path") << "/home/ay/aile.ged" << ro << 10
                                              << "NORVEL - " + QString(QChar(0x2026)) + ro;
    }
    void windowTitle()
    {
        QFETCH(QString, path);
        QFETCH(QString, tail);
        QFETCH(int, width);
        QFETCH(QString, title);
        const auto chars = [](const QString &s) { return int(s.size()); };
        QCOMPARE(FitWindowTitle(QStringLiteral("NORVEL - "), path, tail, width, chars), title);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("given");
        QTest::addColumn<int>("recNo");
        // %1 stands for the temporary folder, which does not exist yet when the rows are built.
        QTest::newRow("file and number") << QStringList{"%1/family.ged", "7"} << true << 7;
        QTest::newRow("file alone") << QStringList{"%1/family.ged"} << true << 1;
        QTest::newRow("number not a number") << QStringList{"%1/family.ged", "seven"} << true << 1;
        QTest::newRow("extension in capitals") << QStringList{"%1/FAMILY.GED", "3"} << true << 3;
        // Without a usable file the number is ignored too and stays 1.
        QTest::newRow("missing file") << QStringList{"%1/missing.ged", "3"} << false << 1;
        QTest::newRow("other extension") << QStringList{"%1/family.gedcom", "3"} << true << 3;
        // The folder exists and has the right extension, so existence alone is not enough.
        QTest::newRow("a folder") << QStringList{"%1/folder.ged", "3"} << false << 1;
        QTest::newRow("nothing") << QStringList{} << false << 1;
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, given);
        QFETCH(int, recNo);
        QTemporaryDir dir;
        for (const char *name : {"family.ged", "FAMILY.GED", "family.gedcom"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.ged")));
        for (QString &a : args)
            a = a.arg(dir.path());
        const CommandLine c = ParseCommandLine(args);
        QCOMPARE(c.given, given);
        QCOMPARE(c.recNo, recNo);
        // Also keeps first() from being called on the empty argument list.
        if (given)
            QCOMPARE(c.gedFile, QFileInfo(args.first()).absoluteFilePath());
    }
};

// QSize, QPoint and QRect belong to QtCore, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
