/*
 * Runs the command line program as a separate process and judges it by its exit code, its two
 * output streams and the files it leaves. Tests start it through cli(), except the one that needs
 * its own working folder and raw bytes. Inputs are sample files whose folders come in as build
 * macros, or short GEDCOM texts written into a temporary folder. That folder belongs to one run of
 * one test, so no test builds on files left by another. The tests of output and input paths make
 * pipes, device nodes and links with Unix calls.
 */
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// What one run left behind. The two streams are kept apart so that a test can ask on which of them
// a message came.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// fileSizeBlocks > 0 runs the program under that file-size limit (ulimit -f, 1024-byte blocks).
Run cli(const QStringList &args, const QString &settingsFile = QString(), int fileSizeBlocks = 0)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a settings file the variable is left alone, and the run sees whatever the
    // environment of the test itself holds.
    if (!settingsFile.isEmpty())
        env.insert("NORVEL_SETTINGS_FILE", settingsFile);
    p.setProcessEnvironment(env);
    // ulimit belongs to the shell, so a shell sets it and exec then puts the program in the
    // shell's place, which makes the exit code the program's own. After -c and the script, the
    // first argument becomes $0, here the program's path, and the others become $@, quoted so that
    // arguments with spaces stay whole.
    if (fileSizeBlocks > 0)
        p.start("/bin/sh", QStringList{"-c", QStringLiteral("ulimit -f %1; exec \"$0\" \"$@\"").arg(fileSizeBlocks),
                                       QStringLiteral(NORVEL_CLI)} + args);
    else
        p.start(QStringLiteral(NORVEL_CLI), args);
    // QProcess goes on collecting both streams while it waits, so a long report cannot block the
    // program on a full pipe.
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString sample(const char *name)
{
    return QStringLiteral(NORVEL_SAMPLES) + "/" + name;
}

// Returns an empty path when the file cannot be opened or written in full. Folders named in the
// file name must exist already, since QFile makes none, and an existing file is replaced. The file
// is closed on return, so a program started afterwards sees all of it.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// A missing file and an empty one both give an empty array. A test that some text is absent
// therefore proves nothing alone and needs a test for text that is present beside it.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once for each row.
class TestCli : public QObject {
    Q_OBJECT
private slots:
    void infoPrintsReport();
    void exitCodes_data();
    void exitCodes();
    void languageFromSettings();
    void helpAndVersion();
    void optionValueAfterEquals();
    void convertAllEncodings();
    void codePageShownAndKept();
    void narrowConvertRefuses_data();
    void narrowConvertRefuses();
    void narrowConvertChecksNewName_data();
    void narrowConvertChecksNewName();
    void checkAndRepair();
    void convertTargets_data();
    void convertTargets();
    void convertToStandardOutput();
    void writerTargets_data();
    void writerTargets();
    void writersToStandardOutput_data();
    void writersToStandardOutput();
    void unreadableInputs_data();
    void unreadableInputs();
    void csvFormulasGuarded();
    void gedcomVersions();
    void gedzipArchives();
};

// info names the version read; convert writes it again, or the one --gedcom names.
void TestCli::gedcomVersions()
{
    QTemporaryDir dir;
    const QString maximal = QStringLiteral(NORVEL_TEST_DATA "/gedcom7/gedcom70/maximal70.ged");
    Run r = cli({"info", maximal});
    QCOMPARE(r.code, 0);
    // The newline on each side ties the text to a whole line, so the same words inside a longer
    // line would not count.
    QVERIFY(r.out.contains("\ngedcom: 7.0\n"));
    const QString as7 = dir.filePath("as7.ged"), as55 = dir.filePath("as55.ged"), again7 = dir.filePath("again7.ged");
    QCOMPARE(cli({"convert", maximal, "-o", as7}).code, 0);
    QVERIFY(readFile(as7).contains("1 GEDC\r\n2 VERS 7.0\r\n"));
    QCOMPARE(cli({"convert", maximal, "-o", as55, "--gedcom", "5.5"}).code, 0);
    const QByteArray text55 = readFile(as55);
    // The lines stand in one string so that their order and their being neighbours are checked
    // along with their presence.
    QVERIFY(text55.contains("2 VERS 5.5\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n"));
    QVERIFY(text55.contains("1 _SCHMA\r\n"));
    // The shared note record has to come out as a NOTE record in 5.5, with no SNOTE left as a
    // record or as a line of level 1. The first condition also proves that the file was read,
    // without which the other two would hold for an empty array.
    QVERIFY(text55.contains("0 @N1@ NOTE ") && !text55.contains("@ SNOTE") && !text55.contains("\r\n1 SNOTE"));
    r = cli({"info", as55});
    QVERIFY(r.out.contains("\ngedcom: 5.5\n"));
    // A file of this program in 5.5 goes to GEDCOM 7 and back.
    const QString own = writeFile(dir, "own.ged", readFile(QStringLiteral(NORVEL_TEST_DATA "/clean_family.ged")));
    QCOMPARE(cli({"convert", own, "-o", again7, "--gedcom", "7.0"}).code, 0);
    r = cli({"info", again7});
    QVERIFY(r.out.contains("\ngedcom: 7.0\n"));
    QVERIFY(r.out.contains("\nencoding: UTF8"));
}

void TestCli::infoPrintsReport()
{
    const Run r = cli({"info", sample("mdf_555SAMPLE.ged"), "--lang", "English"});
    QCOMPARE(r.code, 0);
    // Leaving out empty parts drops the piece after the final newline, so that last() below is a
    // line of text.
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), "File Name : " + sample("mdf_555SAMPLE.ged"));
    QCOMPARE(lines.at(1), "Recorded Original Program Name isGS");
    QCOMPARE(lines.at(2), "This file is prepared by another Program.");
    QVERIFY(lines.contains("persons: 3"));
    QVERIFY(lines.contains("families: 2"));
    QCOMPARE(lines.last(), "encoding: UTF8");
}

// Each row gives a command line, the exit code and a piece of the error output. In these rows 2
// stands for wrong usage or a missing input, and 1 for a file or a conversion that is refused.
// Every row that names an output path expects a refusal, but whether a file was written there is
// not looked at.
void TestCli::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stderrHas");
    QTest::newRow("refused") << QStringList{"info", QStringLiteral(NORVEL_TEST_DATA "/not_gedcom.ged"), "--lang", "English"}
                             << 1 << "This data file is not a gedcom file.";
    QTest::newRow("missing file") << QStringList{"info", "/nonexistent/x.ged"} << 2 << "x.ged";
    QTest::newRow("no command") << QStringList{} << 2 << "Usage";
    QTest::newRow("bad language") << QStringList{"info", sample("gk_empty.ged"), "--lang", "Klingon"} << 2 << "Klingon";
    QTest::newRow("convert needs -o") << QStringList{"convert", sample("gk_empty.ged")} << 2 << "-o";
    QTest::newRow("bad encoding") << QStringList{"convert", sample("gk_empty.ged"), "-o", "/tmp/x.ged", "--encoding", "EBCDIC"} << 2 << "EBCDIC";
    QTest::newRow("substitute is for convert") << QStringList{"info", sample("gk_empty.ged"), "--substitute"} << 2 << "--substitute";
    QTest::newRow("unknown code page") << QStringList{"info", sample("gk_empty.ged"), "--ansi-codepage", "932"} << 2 << "932";
    QTest::newRow("option a command does not take")
        << QStringList{"info", sample("gk_empty.ged"), "-o", "/tmp/x.ged"} << 2 << "The info command does not take -o.";
    // The value is joined to the option, yet the message is expected to name the option alone.
    QTest::newRow("export option on print-pedigree")
        << QStringList{"print-pedigree", sample("gk_empty.ged"), "--person", "1", "-o", "/tmp/x.pdf", "--format=html"}
        << 2 << "does not take --format";
    QTest::newRow("unknown option shows the usage") << QStringList{"check", sample("gk_empty.ged"), "--quick"} << 2 << "Usage:";
    QTest::newRow("flag with a value") << QStringList{"convert", sample("gk_empty.ged"), "-o", "/tmp/x.ged", "--substitute=yes"}
                                       << 2 << "takes no value";
    QTest::newRow("bad value after =") << QStringList{"info", sample("gk_empty.ged"), "--lang=Klingon"} << 2 << "Klingon";
    // Serves the next two rows, which show where the codes part: a version that does not exist is
    // a bad option and gives 2, while an encoding that exists but does not go with GEDCOM 7 gives
    // 1.
    const QString void7 = QStringLiteral(NORVEL_TEST_DATA "/gedcom7/gedcom70/voidptr.ged");
    QTest::newRow("unknown GEDCOM version") << QStringList{"convert", void7, "-o", "/tmp/x.ged", "--gedcom", "6.0"}
                                            << 2 << "Unknown GEDCOM version: 6.0";
    QTest::newRow("GEDCOM 7 is UTF-8") << QStringList{"convert", void7, "-o", "/tmp/x.ged", "--encoding", "ANSI"}
                                       << 1 << "GEDCOM 7 files are UTF-8";
    QTest::newRow("another program's 5.5 lines are not GEDCOM 7")
        << QStringList{"convert", sample("mdf_555SAMPLE.ged"), "-o", "/tmp/x.ged", "--gedcom", "7.0"} << 1
        << "as GEDCOM 7.0";
    // The one row with exit code 0: a run that succeeds may still write messages to the error
    // output.
    QTest::newRow("plain messages on stderr") << QStringList{"info", QStringLiteral(NORVEL_TEST_DATA "/empty_reference.ged")} << 0 << "ERROR_9";
}

void TestCli::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, stderrHas);
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    // The error output is handed over as the failure message, since a failed contains() would
    // otherwise show only that it was false.
    QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
}

void TestCli::helpAndVersion()
{
    const Run version = cli({"--version"});
    QCOMPARE(version.code, 0);
    // The whole output is compared, its newline included. The version is a string macro that the
    // compiler joins with the literals beside it.
    QCOMPARE(version.out, QStringLiteral("norvel-cli " NORVEL_VERSION "\n"));
    const Run help = cli({"--help"});
    QCOMPARE(help.code, 0);
    QVERIFY(help.out.startsWith("Usage:"));
    // Help that was asked for goes to standard output with code 0, unlike the usage text after a
    // mistake, which exitCodes() expects on the error output with code 2.
    QVERIFY(help.err.isEmpty());
}

// "--opt=value" and "--opt value" give the same result, for the options of every kind.
void TestCli::optionValueAfterEquals()
{
    QTemporaryDir dir;
    // Two folders let both files be called out.ged. The header carries the name of the written
    // file, so different names would make the byte comparison below fail.
    QVERIFY(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
    const QString in = sample("mdf_555SAMPLE.ged");
    const Run spaced = cli({"convert", in, "-o", dir.filePath("a/out.ged"), "--encoding", "UTF8", "--lang", "English"});
    const Run joined = cli({"convert", in, "-o", dir.filePath("b/out.ged"), "--encoding=UTF8", "--lang=English"});
    QCOMPARE(spaced.code, 0);
    QCOMPARE(joined.code, 0);
    QCOMPARE(joined.out, spaced.out);
    QCOMPARE(readFile(dir.filePath("b/out.ged")), readFile(dir.filePath("a/out.ged")));
    QVERIFY(readFile(dir.filePath("b/out.ged")).contains("1 CHAR UTF-8"));
    // No shell takes part in starting the program, so the semicolon reaches it as a plain
    // character.
    const Run csv = cli({"export", in, "--table=list", "--scope=all", "--format=csv", "--separator=;", "--utf8",
                         "-o", dir.filePath("list.csv")});
    QCOMPARE(csv.code, 0);
    QVERIFY(readFile(dir.filePath("list.csv")).contains(';'));
}

void TestCli::languageFromSettings()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("settings.ini");
    {
        // The braces around this end the life of the file object, which writes its buffer out
        // before the program reads the settings. "%20" is how QSettings writes a space in the name
        // of a group.
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Last%20Values]\nLang=German\n");
    }
    const QString file = sample("mdf_555SAMPLE.ged");
    // All three runs get the same German settings. The first has to follow them, and the other two
    // have to differ from it because --lang wins.
    const Run de = cli({"info", file}, ini);
    const Run en = cli({"info", file, "--lang", "English"}, ini);
    const Run tr = cli({"info", file, "--lang", "Turkish"}, ini);
    QCOMPARE(de.code, 0);
    QVERIFY(de.out != en.out);
    QVERIFY(tr.out != en.out && tr.out != de.out);
    // The figures after the report are the same in every language.
    auto figures = [](const QString &out) { return out.mid(out.indexOf("persons: ")); };
    // Were "persons: " missing, indexOf() would give -1 and mid(-1) the whole text. The two
    // reports are known to differ by then, so the comparison would still fail.
    QCOMPARE(figures(de.out), figures(en.out));
}

void TestCli::convertAllEncodings()
{
    QTemporaryDir dir;
    const QString source = sample("gk_Sample_Russia.ged");
    const Run original = cli({"info", source, "--lang", "English"});
    const QStringList counts = original.out.split('\n').filter(QRegularExpression("^(persons|families):"));
    // Makes sure that both lines were found. Two empty lists would compare as equal further down
    // and prove nothing.
    QCOMPARE(counts.size(), 2);
    for (const QString enc : {"UTF8", "UTF7", "Unicode", "BigEndianUnicode"}) {
        const QString out = dir.filePath(enc + ".ged");
        QCOMPARE(cli({"convert", source, "-o", out, "--encoding", enc}).code, 0);
        const Run back = cli({"info", out, "--lang", "English"});
        QCOMPARE(back.code, 0);
        // The name has to follow the label directly, so "encoding: BigEndianUnicode" does not pass
        // for "encoding: Unicode".
        QVERIFY(back.out.contains("encoding: " + enc));
        QCOMPARE(back.out.split('\n').filter(QRegularExpression("^(persons|families):")), counts);
        // Written by this program: the report holds the file name and program name only.
        QCOMPARE(back.out.split('\n').first(), "File Name : " + out);
        QCOMPARE(back.out.split('\n').at(1), "Recorded Original Program Name isNORVEL");
        // Converting the written file again changes nothing but the file name.
        const QString again = dir.filePath(enc + "-again.ged");
        // No encoding is given this time, so the one that was read has to be kept. The comparison
        // below starts from the second line because the first holds the file name, which differs.
        QCOMPARE(cli({"convert", out, "-o", again}).code, 0);
        const Run twice = cli({"info", again, "--lang", "English"});
        QCOMPARE(twice.out.split('\n').mid(1), back.out.split('\n').mid(1));
    }
}

void TestCli::codePageShownAndKept()
{
    // A Russian file of another program in Windows-1251: ИВАН ПЕТРОВ.
    QTemporaryDir dir;
    // The CHAR line says ANSI without a number, and 1251 is expected for this file with its
    // Russian language line. Under 1252 the same bytes would be other letters: \xC8 is И in the
    // one and È in the other.
    const QString file = writeFile(dir, "ru.ged",
                                   "0 HEAD\r\n1 SOUR OTHER\r\n1 CHAR ANSI\r\n1 LANG Russian\r\n"
                                   "0 @I1@ INDI\r\n1 NAME \xC8\xC2\xC0\xCD /\xCF\xC5\xD2\xD0\xCE\xC2/\r\n"
                                   "0 TRLR\r\n");
    const Run info = cli({"info", file, "--lang", "English"});
    QCOMPARE(info.code, 0);
    const QStringList lines = info.out.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.contains("Encoding : ANSI (1251)"), qPrintable(info.out));
    QCOMPARE(lines.last(), "encoding: ANSI (1251)");
    // The option is the user's setting and wins over the header.
    QCOMPARE(cli({"info", file, "--ansi-codepage", "1252"}).out.split('\n', Qt::SkipEmptyParts).last(),
             "encoding: ANSI (1252)");

    // Saved as ANSI again, the names keep their code page.
    const QString out = dir.filePath("out.ged");
    // Neither an encoding nor a code page is given. Comparing raw bytes shows that the name was
    // written back in 1251, since UTF-8 would need two bytes for each of these letters.
    const Run convert = cli({"convert", file, "-o", out});
    QCOMPARE(convert.code, 0);
    QVERIFY(readFile(out).contains("\xC8\xC2\xC0\xCD /\xCF\xC5\xD2\xD0\xCE\xC2/"));
}

// The expected message lists each letter that does not fit once, in the order in which it first
// appears: ŞULE gives Ş, GÜL gives Ü, and çeşme gives ç and ş. Capital and small letters count
// separately.
void TestCli::narrowConvertRefuses_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stderrHas");
    QTest::addColumn<QByteArray>("written");  // a part of the written name line
    // The record is written as read: its own letters are the ones that must fit.
    QTest::newRow("ascii refuses") << "ASCII" << QStringList() << 1 << "Ş Ü ç ş" << QByteArray();
    // One question mark stands for one letter and not for one byte: Ş takes two bytes in the UTF-8
    // source and still becomes a single mark.
    QTest::newRow("ascii substitutes") << "ASCII" << QStringList{"--substitute"} << 0 << ""
                                       << QByteArray("1 NAME ?ULE /G?L/");
    QTest::newRow("ansi 1251 refuses") << "ANSI" << QStringList{"--ansi-codepage", "1251"} << 1
                                       << "Ş Ü ç ş" << QByteArray();
    // This code page has the Turkish letters as single bytes, \xDE for Ş and \xDC for Ü, so
    // nothing is refused or replaced.
    QTest::newRow("ansi 1254 holds them") << "ANSI" << QStringList() << 0 << ""
                                          << QByteArray("1 NAME \xDEULE /G\xDCL/");
}

void TestCli::narrowConvertRefuses()
{
    QFETCH(QString, encoding);
    QFETCH(QStringList, extra);
    QFETCH(int, code);
    QFETCH(QString, stderrHas);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    // The byte order mark is a literal of its own because a hex escape takes in every hex digit
    // that follows. Written together, the 0 of "0 HEAD" would become part of the escape \xBF.
    const QString file = writeFile(dir, "tr.ged",
                                   "\xEF\xBB\xBF" "0 HEAD\r\n1 SOUR OTHER\r\n1 CHAR UTF-8\r\n"
                                   "0 @I1@ INDI\r\n1 NAME ŞULE /GÜL/\r\n1 BIRT\r\n2 PLAC çeşme\r\n"
                                   "0 TRLR\r\n");
    const QString out = dir.filePath("out.ged");
    const Run r = cli(QStringList{"convert", file, "-o", out, "--encoding", encoding} + extra);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
    // A refused conversion must not leave even an empty output file. Such rows have no expected
    // bytes, so the test ends here.
    if (code != 0) {
        QVERIFY(!QFile::exists(out));
        return;
    }
    QVERIFY(readFile(out).contains(written));
}

void TestCli::narrowConvertChecksNewName_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stderrHas");
    // The header names the written file: its name is checked, not the name of the file read.
    QTest::newRow("new name with letters ASCII lacks") << "plain.ged" << "Ağaç.ged" << 1 << "ğ ç";
    QTest::newRow("read name with such letters") << "Ağaç.ged" << "plain.ged" << 0 << "";
}

void TestCli::narrowConvertChecksNewName()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, code);
    QFETCH(QString, stderrHas);
    QTemporaryDir dir;
    // The content is plain ASCII, so only a file name can hold a letter that does not fit.
    const QString file = writeFile(dir, from, "0 HEAD\r\n1 SOUR OTHER\r\n1 CHAR ASCII\r\n"
                                              "0 @I1@ INDI\r\n1 NAME Ali /Kaya/\r\n0 TRLR\r\n");
    const QString out = dir.filePath(to);
    const Run r = cli(QStringList{"convert", file, "-o", out, "--encoding", "ASCII"});
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
    // The FILE line holds the bare name without its folder.
    if (code == 0)
        QVERIFY(readFile(out).contains("\r\n1 FILE " + to.toUtf8() + "\r\n"));
    else
        QVERIFY(!QFile::exists(out));
}

void TestCli::checkAndRepair()
{
    const QString broken = QStringLiteral(NORVEL_TEST_DATA) + "/broken_links.ged";
    // Exit code 3 means that the check ran and found something, which keeps it apart from a
    // refused file (1) and wrong usage (2).
    const Run check = cli({"check", broken, "--lang", "English"});
    QCOMPARE(check.code, 3);
    // The lines speak the language asked for.
    QCOMPARE(check.out, "Fam:1 - Indi:2 - Indi ID No is not in FAMC.\n"
                        "Indi: 3 has no family link at all.\n"
                        "Fam:1 - A mother or a father alone is not enough for a FAM.\n");
    QCOMPARE(cli({"check", broken, "--lang", "Turkish"}).out, "Fam:1 - Indi:2 - Indi ID No FAMC içinde yok.\n"
                                                             "Indi: 3 Hiç aile bağı yok.\n"
                                                             "Fam:1 - Sadece Anne yada Baba FAM için yeterli değildir.\n");

    QTemporaryDir dir;
    const QString out = dir.filePath("repaired.ged");
    // The repair speaks the language asked for too, and its message gives the number of errors put
    // right, here one.
    const Run repair = cli({"repair", broken, "-o", out, "--lang", "Turkish"});
    QCOMPARE(repair.code, 0);
    QCOMPARE(repair.out, "1 adet HATA Düzeltme işlemi tamamlandı.\n");
    // The child whose Famc alone named the family is listed by it again, so the family keeps
    // its mother and child; only the person without any family is left to the user.
    const Run after = cli({"check", out, "--lang", "German"});
    // Still 3, because one problem remains. The whole output is compared, so a problem brought in
    // by the repair would show as well.
    QCOMPARE(after.code, 3);
    QCOMPARE(after.out, "Indi: 3 hat keinerlei Familienbindung.\n");
    QVERIFY(cli({"info", out}).out.contains("families: 1"));

    // A file without problems gives code 0 and prints nothing at all.
    const Run clean = cli({"check", QStringLiteral(NORVEL_TEST_DATA) + "/clean_family.ged"});
    QCOMPARE(clean.code, 0);
    QCOMPARE(clean.out, QString());
}

// What convert does with the target it is given: only a regular file (or a link to one) is
// replaced, never by a backup-making save, and a failed write names the system's reason and
// leaves the old file as it was.
void TestCli::convertTargets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("stderrHas");
    QTest::newRow("named pipe") << "pipe" << 2 << "not a regular file";
    QTest::newRow("device node") << "device" << 2 << "not a regular file";
    QTest::newRow("folder") << "folder" << 2 << "not a regular file";
    QTest::newRow("dangling link") << "dangling" << 2 << "not a regular file";
    QTest::newRow("link to a regular file") << "link" << 0 << "";
    // The expected text is asked from the system at run time, so the row does not depend on one
    // wording of the error.
    QTest::newRow("file-size limit") << "limit" << 2 << qt_error_string(EFBIG);
    QTest::newRow("regular file") << "regular" << 0 << "";
}

void TestCli::convertTargets()
{
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, stderrHas);
    QTemporaryDir dir;
    const QString source = QStringLiteral(NORVEL_TEST_DATA) + "/ui_family.ged";
    const QString target = dir.filePath("out.ged");
    const QString real = dir.filePath("real.ged");
    const QByteArray old = "0 HEAD\r\n0 TRLR\r\n";
    auto put = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // The Unix calls below take bytes, and this turns the path into the form the file system uses.
    const QByteArray t = QFile::encodeName(target);
    // When the device node can be made, its condition is false and the chain runs on through
    // branches that match no other kind. When it cannot, usually for want of privileges, the row
    // is skipped and not failed.
    if (kind == "pipe")
        QCOMPARE(::mkfifo(t.constData(), 0644), 0);
    else if (kind == "device" && ::mknod(t.constData(), S_IFCHR | 0644, makedev(1, 3)) != 0)
        QSKIP("no right to make a device node here");
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(target));
    else if (kind == "dangling")
        QVERIFY(QFile::link(dir.filePath("nothing.ged"), target));
    else if (kind == "link")
        QVERIFY(put(real, old) && QFile::link(real, target));
    else if (kind == "regular" || kind == "limit")
        QVERIFY(put(target, old));
    // lstat() looks at the link itself and not at what it points to. It therefore works on a
    // dangling link and would notice a link that had been replaced by a file.
    struct stat before;
    QCOMPARE(::lstat(t.constData(), &before), 0);

    // A limit of one block has to stop the write partway, so the "limit" row holds only as long as
    // the converted file is larger than that.
    const Run r = cli({"convert", source, "-o", target, "--encoding", "UTF8"}, QString(), kind == "limit" ? 1 : 0);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));

    struct stat after;
    QCOMPARE(::lstat(t.constData(), &after), 0);
    // The target keeps its kind: no pipe, device, folder or link is replaced by a file.
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    // The old content is 16 bytes long. A target that had been emptied or partly written would
    // have another size.
    if (kind == "limit")
        QCOMPARE(QFile(target).size(), old.size());
    if (code == 0) {
        const Run back = cli({"info", target});
        QCOMPARE(back.code, 0);
        QVERIFY(back.out.contains("persons: 7"));
    }
    // The link must still point to the same file, so the new content has gone through it into
    // real.ged. That is also why two entries are expected in the folder for this kind and one for
    // the others.
    if (kind == "link")
        QCOMPARE(QFileInfo(target).symLinkTarget(), real);
    // The command line never makes a backup copy, and no temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden).size(),
             kind == "link" ? 2 : 1);
}

void TestCli::convertToStandardOutput()
{
    const QString source = QStringLiteral(NORVEL_TEST_DATA) + "/ui_family.ged";
    QTemporaryDir dir;
    const QString file = dir.filePath("file.ged");
    QCOMPARE(cli({"convert", source, "-o", file}).code, 0);
    const Run r = cli({"convert", source, "-o", "-"});
    QCOMPARE(r.code, 0);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The same bytes, but for the header's file name line.
    QStringList a = QString::fromUtf8(written.readAll()).split("\r\n");
    QStringList b = r.out.split("\r\n");
    QCOMPARE(a.size(), b.size());
    // Shows that the filter below takes out exactly one line from the written file. As both lists
    // had the same length before, they can be equal afterwards only if the other output lost one
    // line too.
    QCOMPARE(a.filter("1 FILE ").size(), 1);
    a.removeIf([](const QString &l) { return l.startsWith("1 FILE "); });
    b.removeIf([](const QString &l) { return l.startsWith("1 FILE "); });
    QCOMPARE(b, a);
}

namespace {

// The arguments of each writer, its output path given last.
QStringList writerArgs(const QString &writer, const QString &source, const QString &target)
{
    if (writer == "export")
        return {"export", source, "--table", "list", "--scope", "all", "--format", "csv", "-o", target};
    if (writer == "print-list")
        return {"print-list", source, "--scope", "all", "-o", target};
    if (writer == "print-pedigree")
        return {"print-pedigree", source, "--person", "1", "-o", target};
    if (writer == "repair")
        return {"repair", source, "-o", target};
    // Any name not handled above ends up here, so a misspelt writer would run convert and not
    // fail.
    return {"convert", source, "-o", target, "--encoding", "UTF8"};
}

// These names have to match the ones that writerArgs() compares with.
const QStringList kWriters{"export", "print-list", "print-pedigree", "convert", "repair"};

}  // namespace

// Every writer of the command line follows one rule for its output: a new name, a regular file
// or a link to one is written; a named pipe, a device (a stand-in node made in a temporary
// folder, never the machine's own) or a folder is refused with exit 2 and keeps its kind.
void TestCli::writerTargets_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    // Five writers with six kinds of target make 30 rows. The writer goes into the row's name so
    // that a failure tells which of them it was.
    for (const QString &w : kWriters) {
        QTest::addRow("%s onto a new name", qPrintable(w)) << w << "new" << 0;
        QTest::addRow("%s onto a regular file", qPrintable(w)) << w << "regular" << 0;
        QTest::addRow("%s onto a link to a regular file", qPrintable(w)) << w << "link" << 0;
        QTest::addRow("%s onto a named pipe", qPrintable(w)) << w << "pipe" << 2;
        QTest::addRow("%s onto a device node", qPrintable(w)) << w << "device" << 2;
        QTest::addRow("%s onto a folder", qPrintable(w)) << w << "folder" << 2;
    }
}

void TestCli::writerTargets()
{
    QFETCH(QString, writer);
    QFETCH(QString, kind);
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString source = dir.filePath("family.ged");
    // The source is copied in beside the target, so the listing at the end would also show a file
    // made next to the source.
    QVERIFY(QFile::copy(QStringLiteral(NORVEL_TEST_DATA) + "/ui_family.ged", source));
    const QString target = dir.filePath("out.file");
    const QString real = dir.filePath("real.file");
    const QByteArray t = QFile::encodeName(target);
    const QByteArray old = "old content";
    if (kind == "regular")
        QVERIFY(!writeFile(dir, "out.file", old).isEmpty());
    else if (kind == "link")
        QVERIFY(!writeFile(dir, "real.file", old).isEmpty() && QFile::link(real, target));
    else if (kind == "pipe")
        QCOMPARE(::mkfifo(t.constData(), 0644), 0);
    else if (kind == "device" && ::mknod(t.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("no right to make a device node here");
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(target));
    struct stat before {};
    // For a new name lstat() fails and leaves the structure zeroed. There is no earlier kind to
    // compare with then, only the demand that the target exists afterwards.
    const bool existed = ::lstat(t.constData(), &before) == 0;

    const Run r = cli(writerArgs(writer, source, target));
    QCOMPARE(r.code, code);
    struct stat after {};
    QCOMPARE(::lstat(t.constData(), &after), 0);
    if (existed)
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    if (code != 0) {
        QVERIFY2(r.err.contains("not a regular file"), qPrintable(r.err));
    } else {
        // For a link the content is read from the file it points to, which shows that the link was
        // followed. The comparison with the old text rules out a run that reports success and
        // writes nothing.
        const QByteArray written = readFile(kind == "link" ? real : target);
        QVERIFY(!written.isEmpty() && written != old);
        if (writer.startsWith("print"))
            QVERIFY(written.startsWith("%PDF"));
        if (kind == "link")
            QCOMPARE(QFileInfo(target).symLinkTarget(), real);
    }
    // Nothing else is made beside the target: no backup, no temporary file.
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
    // Names that may be there are taken out, and removeAll() does not mind a name that is absent,
    // so the same steps serve every kind. Whatever remains was made by the program.
    left.removeAll("family.ged");
    left.removeAll("out.file");
    left.removeAll("real.file");
    QCOMPARE(left, QStringList());
}

// "-o -" writes to standard output and never a file named "-"; a PDF printout arrives whole.
void TestCli::writersToStandardOutput_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QByteArray>("starts");
    QTest::newRow("export") << "export" << QByteArray("Ahmet,YILMAZ");
    QTest::newRow("print-list") << "print-list" << QByteArray("%PDF");
    QTest::newRow("print-pedigree") << "print-pedigree" << QByteArray("%PDF");
    QTest::newRow("convert") << "convert" << QByteArray("0 HEAD");
    QTest::newRow("repair") << "repair" << QByteArray("0 HEAD");
}

void TestCli::writersToStandardOutput()
{
    QFETCH(QString, writer);
    QFETCH(QByteArray, starts);
    QTemporaryDir dir;
    // Started without cli() for two reasons: the working folder has to be the temporary one, so
    // that a file wrongly named "-" would land where the last line looks for it, and a PDF has to
    // stay raw bytes, which a conversion to text would damage.
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(NORVEL_CLI), writerArgs(writer, QStringLiteral(NORVEL_TEST_DATA) + "/ui_family.ged", "-"));
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray out = p.readAllStandardOutput();
    QVERIFY2(out.contains(starts), out.left(80).constData());
    // Text need only contain the expected piece, but a PDF has to start with its mark at the first
    // byte. The closing %%EOF shows that the end was not cut off, and trimmed() allows for a
    // newline after it.
    if (starts == "%PDF") {
        QVERIFY(out.startsWith("%PDF"));
        QVERIFY(out.trimmed().endsWith("%%EOF"));
    }
    QVERIFY(!QFileInfo::exists(dir.filePath("-")));
}

// An input that cannot be read is named for what it is.
void TestCli::unreadableInputs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << "no such file";
    QTest::newRow("folder") << "folder" << "a folder, not a file";
    QTest::newRow("named pipe") << "pipe" << "a named pipe, not a file";
    QTest::newRow("device") << "device" << "a device, not a file";
    QTest::newRow("loop of links") << "loop" << "a loop of symbolic links";
    QTest::newRow("dangling link") << "dangling" << "a link to a missing file";
}

void TestCli::unreadableInputs()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString input = dir.filePath("in.ged");
    const QByteArray i = QFile::encodeName(input);
    // The kind "missing" matches no branch and leaves nothing at the path. For "loop" two links
    // name each other, in.ged pointing to b.ged and b.ged back to in.ged, so following them never
    // reaches a file.
    if (kind == "folder")
        QVERIFY(QDir().mkdir(input));
    else if (kind == "pipe")
        QCOMPARE(::mkfifo(i.constData(), 0644), 0);
    else if (kind == "device" && ::mknod(i.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("no right to make a device node here");
    else if (kind == "loop")
        QVERIFY(QFile::link(dir.filePath("b.ged"), input) && QFile::link(input, dir.filePath("b.ged")));
    else if (kind == "dangling")
        QVERIFY(QFile::link(dir.filePath("gone.ged"), input));
    // Opening a pipe that has no writer normally blocks the reader, so the program has to look at
    // the kind of file before it opens it. Otherwise this run would last until the time limit in
    // cli().
    const Run r = cli({"info", input});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QStringLiteral("Cannot read %1: %2").arg(input, reason)), qPrintable(r.err));
}

// Cells that a spreadsheet would run as formulas arrive as text, in both tables; numbers and
// dates stay as they are. Read back with Python's csv module.
void TestCli::csvFormulasGuarded()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    QTemporaryDir dir;
    // Holds cells that begin with =, + and - as formulas do, and beside them -12 and +90, which
    // begin with the same signs but are numbers.
    const QString source = writeFile(dir, "f.ged",
        "0 HEAD\r\n1 CHAR UTF-8\r\n"
        "0 @I1@ INDI\r\n1 NAME =HYPERLINK(\"x\";\"y\") /+CMD/\r\n1 SEX M\r\n"
        "1 BIRT\r\n2 DATE 1920\r\n2 PLAC -SUM(A1)\r\n1 FAMS @F1@\r\n"
        "0 @I2@ INDI\r\n1 NAME -12 /Kaya/\r\n1 SEX F\r\n1 BIRT\r\n2 PLAC +90\r\n1 FAMS @F1@\r\n"
        "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n0 TRLR\r\n");
    QVERIFY(!source.isEmpty());
    QStringList cells;
    for (const QString &table : {"list", "generations"}) {
        const QString out = dir.filePath(table + ".csv");
        QStringList args{"export", source, "--table", table, "--format", "csv", "--utf8", "--separator", ",", "-o", out};
        // The two tables choose their persons differently: the list takes a scope, the generations
        // start from one person.
        args << (table == "list" ? QStringList{"--scope", "all"} : QStringList{"--person", "1"});
        const Run r = cli(args);
        QCOMPARE(r.code, 0);
        QProcess p;
        // Each cell is printed on a line of its own. "utf-8-sig" drops a byte order mark if there
        // is one, which would otherwise stick to the first cell, and newline='' leaves line
        // endings to the csv module.
        p.start(python, {"-c",
                         "import csv, sys\n"
                         "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                         "    for row in csv.reader(f):\n"
                         "        for cell in row:\n"
                         "            print(cell)\n",
                         out});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // The tables show names and places in their own letter case: compared in small letters.
        cells = QString::fromUtf8(p.readAllStandardOutput()).toLower().split(u'\n');
        const QString shown = table + ": " + cells.join(" | ");
        // A table may show the name and surname apart or in one cell. Only the start of a cell
        // counts, so in the joined form "+cmd" carries no quote of its own.
        QVERIFY2(cells.contains("'=hyperlink(\"x\";\"y\")") || cells.contains("'=hyperlink(\"x\";\"y\") +cmd"),
                 qPrintable(shown));
        QVERIFY2(cells.contains("'-sum(a1)"), qPrintable(shown));
        QVERIFY2(cells.contains("1920 & ----"), qPrintable(shown));  // a date stays as it is
        // Here the surname has a cell of its own and needs its own quote, while -12 has to arrive
        // without one.
        if (table == "list")
            QVERIFY2(cells.contains("'+cmd") && cells.contains("-12"), qPrintable(shown));
        // Goes through every cell in case a formula slipped into another column. The signs - and +
        // are refused only together with the letters of the test's own formulas, since -12 and +90
        // are allowed to stand.
        for (const QString &c : cells)
            QVERIFY2(!c.startsWith(u'=') && !c.startsWith(u'@') && !c.startsWith("-s") && !c.startsWith("+c"),
                     qPrintable(shown));
        if (table == "list")
            QVERIFY2(cells.contains("+90"), qPrintable(cells.join(" | ")));
    }
}


// An archive is read wherever a file is; convert writes one from a .ged with its pictures and
// a .ged from one with its pictures beside it; a damaged archive is refused with its reason,
// and the archive read is never written over.
void TestCli::gedzipArchives()
{
    const QString archive = QStringLiteral(NORVEL_TEST_DATA "/gedzip/maximal70.gdz");
    const QString loose = QStringLiteral(NORVEL_TEST_DATA "/gedzip/maximal70.ged");
    const Run fromArchive = cli({"info", archive, "--lang", "English"});
    const Run fromLoose = cli({"info", loose, "--lang", "English"});
    QCOMPARE(fromArchive.code, 0);
    // The figures (the archive's gedcom.ged is a later edition of the loose file, with other
    // lines kept).
    auto figures = [](const QString &out) {
        return out.split('\n').filter(QRegularExpression("^(persons|families|encoding): "));
    };
    QCOMPARE(figures(fromArchive.out), figures(fromLoose.out));
    QVERIFY(fromArchive.out.contains("persons: 4"));
    // Only the two codes are compared with each other, so the test does not depend on whether the
    // check finds problems in this file.
    QCOMPARE(cli({"check", archive}).code, cli({"check", loose}).code);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ged = dir.filePath("out/maximal70.ged");
    QVERIFY(QDir().mkpath(dir.filePath("out")));
    Run r = cli({"convert", archive, "-o", ged});
    QCOMPARE(r.code, 0);
    // The name with ë also shows that a name outside ASCII survives the way out of the archive.
    QVERIFY(QFileInfo(dir.filePath("out/media/CharlotteBrontë.jpg")).isFile());
    QCOMPARE(figures(cli({"info", ged, "--lang", "English"}).out), figures(fromArchive.out));

    // A .ged with a picture, written as an archive and read back.
    const QByteArray picture = "not really a jpeg";
    QVERIFY(QDir().mkpath(dir.filePath("src/pics")));
    QVERIFY(!writeFile(dir, "src/pics/ayse.jpg", picture).isEmpty());
    // Both persons name the same picture, by a path relative to the folder of the .ged file.
    const QString source = writeFile(dir, "src/aile.ged",
                                     "0 HEAD\r\n1 SOUR Test\r\n1 GEDC\r\n2 VERS 5.5\r\n1 CHAR UTF-8\r\n"
                                     "0 @I1@ INDI\r\n1 NAME Ayşe /Yılmaz/\r\n1 SEX F\r\n1 OBJE\r\n2 FILE pics/ayse.jpg\r\n"
                                     "0 @I2@ INDI\r\n1 NAME Ali /Yılmaz/\r\n1 SEX M\r\n1 OBJE\r\n2 FILE pics/ayse.jpg\r\n"
                                     "0 TRLR\r\n");
    const QString packed = dir.filePath("aile.gdz");
    // Nothing but the ending of the target's name asks for an archive.
    r = cli({"convert", source, "-o", packed});
    QCOMPARE(r.code, 0);
    r = cli({"show", packed, "--person", "2", "--lang", "English"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains("Ali"), qPrintable(r.out));
    const QString back = dir.filePath("back/aile.ged");
    QVERIFY(QDir().mkpath(dir.filePath("back")));
    QCOMPARE(cli({"convert", packed, "-o", back}).code, 0);
    // The archive holds GEDCOM 7, so the file taken out of it is GEDCOM 7 too: the picture
    // is a media record naming the archive's file.
    QVERIFY(cli({"info", packed}).out.contains("\ngedcom: 7.0\n"));
    // The picture was pics/ayse.jpg in the source and is media/ayse.jpg now. FILE on level 1
    // directly below OBJE shows that OBJE is a record and no longer a line inside each person.
    QVERIFY(readFile(back).contains(" OBJE\r\n1 FILE media/ayse.jpg\r\n2 FORM image/jpeg\r\n"));
    // The content is not a real image, and it has to come back byte for byte after going into the
    // archive and out again.
    QCOMPARE(readFile(dir.filePath("back/media/ayse.jpg")), picture);

    // Never over the archive being read.
    const QByteArray before = readFile(packed);
    // Source and target are the same path. The run has to be refused with the archive's bytes
    // unchanged, so the refusal must come before the target is opened for writing.
    r = cli({"convert", packed, "-o", packed});
    QCOMPARE(r.code, 2);
    QCOMPARE(readFile(packed), before);

    // Begins with the signature of a zip entry but has no archive behind it, so a look at the
    // first bytes is not enough. Code 1 marks bad content, not bad usage, and either wording of
    // the reason will do.
    const QString bad = writeFile(dir, "bad.gdz", "PK\x03\x04 and nothing more");
    r = cli({"info", bad});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("not a zip archive") || r.err.contains("damaged"), qPrintable(r.err));
}

// Makes a main function with a QCoreApplication, so the tests need no display. The .moc file is
// included below because a class with Q_OBJECT that is defined in a .cpp file needs its generated
// code in the same unit.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
