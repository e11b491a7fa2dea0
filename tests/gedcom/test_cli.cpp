#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

Run cli(const QStringList &args, const QString &settingsFile = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!settingsFile.isEmpty())
        env.insert("NORVEL_SETTINGS_FILE", settingsFile);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NORVEL_CLI), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString sample(const char *name)
{
    return QStringLiteral(NORVEL_SAMPLES) + "/" + name;
}

}  // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void infoPrintsReport();
    void exitCodes_data();
    void exitCodes();
    void languageFromSettings();
    void convertAllEncodings();
    void checkAndRepair();
};

void TestCli::infoPrintsReport()
{
    const Run r = cli({"info", sample("mdf_555SAMPLE.ged"), "--lang", "English"});
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), "File Name : " + sample("mdf_555SAMPLE.ged"));
    QCOMPARE(lines.at(1), "Recorded Original Program Name isGS");
    QCOMPARE(lines.at(2), "This file is prepared by another Program.");
    QVERIFY(lines.contains("persons: 3"));
    QVERIFY(lines.contains("families: 2"));
    QCOMPARE(lines.last(), "encoding: UTF8");
}

void TestCli::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stderrHas");
    QTest::newRow("refused") << QStringList{"info", sample("g4j_superlongline-ansel.ged"), "--lang", "English"}
                             << 1 << "10Line is too long. File could not open.";
    QTest::newRow("missing file") << QStringList{"info", "/nonexistent/x.ged"} << 2 << "x.ged";
    QTest::newRow("no command") << QStringList{} << 2 << "Usage";
    QTest::newRow("bad language") << QStringList{"info", sample("gk_empty.ged"), "--lang", "Klingon"} << 2 << "Klingon";
    QTest::newRow("convert needs -o") << QStringList{"convert", sample("gk_empty.ged")} << 2 << "-o";
    QTest::newRow("bad encoding") << QStringList{"convert", sample("gk_empty.ged"), "-o", "/tmp/x.ged", "--encoding", "EBCDIC"} << 2 << "EBCDIC";
    QTest::newRow("plain messages on stderr") << QStringList{"info", QStringLiteral(NORVEL_TEST_DATA "/empty_reference.ged")} << 0 << "ERROR_9";
}

void TestCli::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, stderrHas);
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
}

void TestCli::languageFromSettings()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("settings.ini");
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Last%20Values]\nLang=German\n");
    }
    const QString file = sample("mdf_555SAMPLE.ged");
    const Run de = cli({"info", file}, ini);
    const Run en = cli({"info", file, "--lang", "English"}, ini);
    const Run tr = cli({"info", file, "--lang", "Turkish"}, ini);
    QCOMPARE(de.code, 0);
    QVERIFY(de.out != en.out);
    QVERIFY(tr.out != en.out && tr.out != de.out);
    // The figures after the report are the same in every language.
    auto figures = [](const QString &out) { return out.mid(out.indexOf("persons: ")); };
    QCOMPARE(figures(de.out), figures(en.out));
}

void TestCli::convertAllEncodings()
{
    QTemporaryDir dir;
    const QString source = sample("gk_Sample_Russia.ged");
    const Run original = cli({"info", source, "--lang", "English"});
    const QStringList counts = original.out.split('\n').filter(QRegularExpression("^(persons|families):"));
    QCOMPARE(counts.size(), 2);
    for (const QString enc : {"UTF8", "UTF7", "Unicode", "BigEndianUnicode"}) {
        const QString out = dir.filePath(enc + ".ged");
        QCOMPARE(cli({"convert", source, "-o", out, "--encoding", enc}).code, 0);
        const Run back = cli({"info", out, "--lang", "English"});
        QCOMPARE(back.code, 0);
        QVERIFY(back.out.contains("encoding: " + enc));
        QCOMPARE(back.out.split('\n').filter(QRegularExpression("^(persons|families):")), counts);
        // Written by this program: the report holds the file name and program name only.
        QCOMPARE(back.out.split('\n').first(), "File Name : " + out);
        QCOMPARE(back.out.split('\n').at(1), "Recorded Original Program Name isNORVEL");
        // Converting the written file again changes nothing but the file name.
        const QString again = dir.filePath(enc + "-again.ged");
        QCOMPARE(cli({"convert", out, "-o", again}).code, 0);
        const Run twice = cli({"info", again, "--lang", "English"});
        QCOMPARE(twice.out.split('\n').mid(1), back.out.split('\n').mid(1));
    }
}

void TestCli::checkAndRepair()
{
    const QString broken = QStringLiteral(NORVEL_TEST_DATA) + "/broken_links.ged";
    const Run check = cli({"check", broken, "--lang", "English"});
    QCOMPARE(check.code, 3);
    QCOMPARE(check.out, "Fam:1 - Indi:2 - Indi ID No FAMC içinde yok.\n"
                        "Indi: 3 Hiç aile bağı yok.\n"
                        "Fam:1 - Sadece Anne yada Baba FAM için yeterli değildir.\n");

    QTemporaryDir dir;
    const QString out = dir.filePath("repaired.ged");
    const Run repair = cli({"repair", broken, "-o", out});
    QCOMPARE(repair.code, 0);
    QCOMPARE(repair.out, "2 adet HATA Düzeltme işlemi tamamlandı.\n");
    // Only persons without any family are left, which the repair leaves to the user.
    const Run after = cli({"check", out});
    QCOMPARE(after.code, 3);
    QCOMPARE(after.out.split('\n', Qt::SkipEmptyParts).filter("Hiç aile bağı yok").size(), 3);
    QCOMPARE(after.out.split('\n', Qt::SkipEmptyParts).size(), 3);
    QVERIFY(cli({"info", out}).out.contains("families: 0"));

    const Run clean = cli({"check", QStringLiteral(NORVEL_TEST_DATA) + "/clean_family.ged"});
    QCOMPARE(clean.code, 0);
    QCOMPARE(clean.out, QString());
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
