// norvel-cli print-list and print-pedigree: the printouts as PDF, checked page by page.
#include "viewtrees.h"
#include "writer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvel;

namespace {

// Runs the tool under test as well as pdfinfo and pdftotext, which must be found on the path.
// Returns standard output only; the exit code is stored when the caller passes a pointer for it.
QString tool(const QString &program, const QStringList &args, int *code = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NORVEL_SETTINGS_FILE", QDir::temp().filePath("norvel-cliprint-none.ini"));
    env.remove("QT_QPA_PLATFORM");  // the command chooses its platform itself
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(120000);
    if (code)
        *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the count from the pdfinfo line that starts with "Pages:"; the 6 skips that label and
// trimming drops the padding before the number. Returns -1 when there is no such line, which no
// row expecting a file can match.
int pdfPages(const QString &pdf)
{
    for (const QString &line : tool("pdfinfo", {pdf}).split(u'\n')) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

}  // namespace

class TestCliPrint : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString ged_;

private slots:
    void initTestCase()
    {
        // The small tree and 135 more persons: 150 in all.
        FamilyTree t = SmallTree();
        t.IndiList.resize(150);
        for (int i = 15; i < 150; ++i) {
            // Index i holds person i + 1, so the names run from KİŞİ16 to KİŞİ150. The tests look
            // for "Kişi16": given names are expected in small letters after the first, by Turkish
            // rules, and surnames in capitals.
            t.IndiList[size_t(i)].Ad = QStringLiteral("KİŞİ%1").arg(i + 1);
            t.IndiList[size_t(i)].Soyad = QStringLiteral("ÇAĞLAR");
            t.IndiList[size_t(i)].Cinsiyet = u'K';
        }
        t.Encoding = EncodingChoice::UTF8;
        ged_ = dir_.filePath("Norvel.ged");
        QVERIFY(SaveGedcomFile(t, ged_, SaveContext{}));
    }

    void printList_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("pages");        // sheets in the file, -1: no file
        QTest::addColumn<QString>("firstPage"); // the page number the first sheet shows
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        // 150 persons at 72 rows a page fill 72 + 72 + 6, hence three pages.
        QTest::newRow("all") << QStringList{"--scope", "all"} << 0 << 3 << "Sayfa : 1/3"
                             << QStringList{"Kişi16 ÇAĞLAR", "Kişi150 ÇAĞLAR", "Ahmet YILMAZ"} << QStringList{};
        // Page 2 holds rows 73 to 144, so the persons just outside, 72 and 145, must be absent.
        // The file has one sheet, but its page number still counts the whole printout.
        QTest::newRow("page 2 of 3") << QStringList{"--scope", "all", "--pages", "2-2"} << 0 << 1 << "Sayfa : 2/3"
                                     << QStringList{"Kişi73 ÇAĞLAR", "Kişi144 ÇAĞLAR"}
                                     << QStringList{"Kişi72 ", "Kişi145 "};
        // 141 women: two portrait pages of 72 rows, three landscape pages of fewer rows.
        QTest::newRow("women of person 2") << QStringList{"--scope", "sex", "--person", "2"} << 0 << 2 << "Sayfa : 1/2"
                                           << QStringList{"Ayşe KAYA", "Kişi150 ÇAĞLAR"} << QStringList{"Ahmet YILMAZ"};
        QTest::newRow("landscape") << QStringList{"--scope", "sex", "--person", "2", "--landscape"} << 0 << 3
                                   << "Sayfa : 3/3" << QStringList{"Kişi16 ÇAĞLAR", "Kişi150 ÇAĞLAR"} << QStringList{};
        // A range with no page in it fails with code 1 after the arguments were accepted, while
        // the row below, whose person gives no sex to select by, ends with code 2. Neither leaves
        // a file.
        QTest::newRow("range past the end") << QStringList{"--scope", "all", "--pages", "4-5"} << 1 << -1 << ""
                                            << QStringList{} << QStringList{};
        QTest::newRow("undetermined sex") << QStringList{"--scope", "sex", "--person", "15"} << 2 << -1 << ""
                                          << QStringList{} << QStringList{};
    }

    void printList()
    {
        QFETCH(QStringList, extra);
        QFETCH(int, code);
        QFETCH(int, pages);
        QFETCH(QString, firstPage);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        // Named after the data row, so no row can find the file of another, which the check for a
        // missing file depends on.
        const QString pdf = dir_.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
        int rc = -1;
        tool(NORVEL_CLI, QStringList{"print-list", ged_, "-o", pdf, "--lang", "Turkish"} + extra, &rc);
        QCOMPARE(rc, code);
        if (pages < 0) {
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        QCOMPARE(pdfPages(pdf), pages);
        // The final "-" sends the text to standard output, where tool() picks it up; -layout keeps
        // what stands on one printed line together, so a given name and surname can be searched as
        // one string.
        const QString text = tool("pdftotext", {"-layout", pdf, "-"});
        // The text of all sheets is searched, so the expected number may be on any of them; the
        // landscape row looks for "3/3".
        QVERIFY(text.contains(firstPage));
        QVERIFY(text.contains(QStringLiteral("NORVEL - Aile Soyağacı")));
        // Exactly one hit: a row repeated across a page break would give 2, a lost one 0.
        for (const QString &s : shown)
            QCOMPARE(text.count(s), 1);
        for (const QString &s : notShown)
            QVERIFY2(!text.contains(s), qPrintable(s));
    }

    void pedigree()
    {
        const QString pdf = dir_.filePath("chart.pdf");
        int rc = -1;
        tool(NORVEL_CLI, {"print-pedigree", ged_, "--person", "5", "--lang", "Turkish", "-o", pdf}, &rc);
        QCOMPARE(rc, 0);
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = tool("pdftotext", {"-layout", pdf, "-"});
        for (const char *s : {"NORVEL - Aile Soyağacı", "Ali YILMAZ", "Ahmet YILMAZ", "KARDEŞLERİ (2)"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        // Without a person there is nobody to draw the chart for: code 2 and no file.
        tool(NORVEL_CLI, {"print-pedigree", ged_, "-o", dir_.filePath("none.pdf")}, &rc);
        QCOMPARE(rc, 2);
        QVERIFY(!QFile::exists(dir_.filePath("none.pdf")));
    }

    void dataFileRefused()
    {
        // The lambda's file object closes on return, so this process does not hold the data file
        // open while the tool runs.
        const QByteArray before = [&] { QFile f(ged_); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        int rc = -1;
        tool(NORVEL_CLI, {"print-list", ged_, "--scope", "all", "-o", ged_}, &rc);
        QCOMPARE(rc, 1);
        QFile f(ged_);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
};

QTEST_MAIN(TestCliPrint)
#include "test_cliprint.moc"
