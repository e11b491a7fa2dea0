// norvel-cli export against the exporter run in this process on the same file: the same bytes.
#include "exportsources.h"
#include "generationtablemodel.h"
#include "langtexts.h"
#include "messenger.h"
#include "printlistmodel.h"
#include "reader.h"
#include "viewtrees.h"
#include "writer.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvel;

namespace {

struct Run {
    // The start value -1 is none of the exit codes the tests expect (0, 1 and 2).
    int code = -1;
    QString err;
};

// Runs the command-line tool as a separate process and waits up to two minutes for it. Only the
// copy of the environment given to the child names the settings file, so this process keeps its
// own environment unchanged.
Run cli(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NORVEL_SETTINGS_FILE", QDir::temp().filePath("norvel-cliexport-none.ini"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NORVEL_CLI), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// A file that is missing or cannot be opened reads as an empty array, just like an empty file, so
// callers that compare contents need another check that there was something to read.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The in-process counterpart of what the tool does with its input file. The language is set before
// loading and matches the "--lang English" that sameBytes passes. The context keeps a pointer to
// the texts, so they must live through the load.
FamilyTree loaded(const QString &path, const LangTextList &texts)
{
    FamilyTree t;
    t.Lang = Language::English;
    t.GedFile = path;
    LoadContext ctx;
    ctx.texts = &texts;
    SilentMessenger m;
    LoadGedcom(t, ctx, m);
    return t;
}

ExportFormat formatOf(const QString &name)
{
    // The order must follow the values of ExportFormat, which are taken to start at 1: "html" is
    // at index 0 and gives 1, "txt" at index 4 gives 5. An unknown name gives -1 + 1 = 0.
    const QStringList names{"html", "utf16", "rtf", "csv", "txt"};
    return ExportFormat(names.indexOf(name) + 1);
}

}  // namespace

class TestCliExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameBytes_data();
    void sameBytes();
    void refusals_data();
    void refusals();
    void expandAllBound();

private:
    QTemporaryDir dir_;
    // Path of the data file that initTestCase writes into dir_; Qt Test runs that slot before the
    // others, which rely on the file being there.
    QString ged_;
};

void TestCliExport::initTestCase()
{
    ged_ = dir_.filePath("Norvel.ged");
    FamilyTree t = ExportTree();
    t.Encoding = EncodingChoice::UTF8;
    QVERIFY(SaveGedcomFile(t, ged_, SaveContext{}));
}

void TestCliExport::sameBytes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("extra");
    // Two rows for each of the five formats, one per table kind; with the three below that makes
    // 13. The list rows here use --utf8 and the generation rows --substitute, so both switches
    // meet all the formats.
    for (const char *f : {"html", "utf16", "rtf", "csv", "txt"}) {
        QTest::addRow("generations %s", f) << "generations" << f << QStringList{"--person", "1", "--limit", "1", "--substitute"};
        QTest::addRow("family %s", f) << "list" << f << QStringList{"--scope", "family", "--person", "5", "--utf8"};
    }
    QTest::newRow("surname csv") << "list" << "csv" << QStringList{"--scope", "surname", "--person", "3", "--substitute"};
    QTest::newRow("women txt") << "list" << "txt" << QStringList{"--scope", "sex", "--person", "2"};
    QTest::newRow("all html") << "list" << "html" << QStringList{"--scope", "all"};
}

void TestCliExport::sameBytes()
{
    QFETCH(QString, table);
    QFETCH(QString, format);
    QFETCH(QStringList, extra);
    const QString out = dir_.filePath("out." + format);
    // Rows with the same format share one output name, so a file left by an earlier row has to go
    // first, or it could be compared in place of a new one.
    QFile::remove(out);
    const Run r = cli(QStringList{"export", ged_, "--lang", "English", "--table", table, "--format", format, "-o", out} +
                      extra);
    QVERIFY2(r.code == 0, qPrintable(r.err));

    const LangTextList texts = LoadLangTexts(Language::English);
    const FamilyTree tree = loaded(ged_, texts);
    // The command line above names neither a separator nor a code page, so the values set here
    // must equal the ones the tool uses when it is not told.
    ExportOptions o;
    o.title = ExportTitle(texts, table == "generations");
    o.separator = u',';
    o.utf8 = extra.contains("--utf8");
    o.ansiCodePage = 1254;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GenerationTableModel generations;
    PrintListModel list;
    ExportSource s;
    if (table == "generations") {
        generations.setTitles(GenerationTitles(texts, tree.Lang));
        // Repeats the "--person 1" and "--limit 1" of the generation rows as fixed numbers; a row
        // with other values would need them read from extra, as the list branch does.
        generations.rebuild(tree, 1, 1);
        s = GenerationExportSource(generations, generations.table()->expandAll().expanded);
    } else {
        list.setTitles(PrintListTitles(texts));
        list.reset(tree);
        // The value is the argument after the switch: in the family rows "--person" is at index 2,
        // so index 3 gives 5. Rows without the switch use person 1.
        const int32_t person = extra.contains("--person") ? extra.at(extra.indexOf("--person") + 1).toInt() : 1;
        const QString scope = extra.at(extra.indexOf("--scope") + 1);
        // "sex" maps straight to the women because the one row using it names person 2, a woman. A
        // row for a man would need another scope here.
        const PrintScope p = scope == "family"  ? PrintScope::Ailesi
                             : scope == "surname" ? PrintScope::Soyadi
                             : scope == "sex"     ? PrintScope::Bayanlar
                                                  : PrintScope::Tamami;
        list.applyScope(p, PrintScopeContextFor(tree, person));
        list.setShowMode(PrintShowMode::Hide);
        s = PrintListExportSource(list);
    }
    QVERIFY(ExportTable(buffer, formatOf(format), s, o).ok);
    QCOMPARE(readFile(out), buffer.data());
    // Guards against a match of two empty or nearly empty outputs.
    QVERIFY(buffer.data().size() > 100);
}

void TestCliExport::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");  // part of stderr
    // The rows with code 2 have arguments that cannot be used, while this one has good arguments
    // and fails on the data. The next row adds --substitute and succeeds; its empty message is
    // found in any stderr text, so that check passes by itself.
    QTest::newRow("Cyrillic in ANSI") << QStringList{"--table", "list", "--scope", "all", "--format", "csv"} << 1
                                      << "in the texts of the persons 6.";
    QTest::newRow("substitute") << QStringList{"--table", "list", "--scope", "all", "--format", "txt", "--substitute"}
                                << 0 << "";
    QTest::newRow("no person") << QStringList{"--table", "generations", "--format", "html"} << 2 << "--person";
    QTest::newRow("person out of range") << QStringList{"--table", "generations", "--person", "7", "--format", "html"}
                                         << 2 << "No person 7";
    // One above the limit of 99 that expandAllBound uses with success.
    QTest::newRow("limit 100") << QStringList{"--table", "generations", "--person", "1", "--limit", "100",
                                              "--format", "html"}
                               << 2 << "--limit";
    QTest::newRow("sex of nobody") << QStringList{"--table", "list", "--scope", "sex", "--person", "9", "--format", "rtf"}
                                   << 2 << "No person 9";
    QTest::newRow("unknown format") << QStringList{"--table", "list", "--scope", "all", "--format", "xls"} << 2
                                    << "--format";
}

void TestCliExport::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const QString out = dir_.filePath("refused.out");
    QFile::remove(out);
    const Run r = cli(QStringList{"export", ged_, "-o", out} + args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A refused export must leave no file behind, so the output exists exactly when the exit code
    // is 0.
    QCOMPARE(QFile::exists(out), code == 0);
    // The open data file itself is never a target.
    if (code == 0) {
        // Done only for arguments that have just worked, so the refusal can come from nothing but
        // the target. The bytes are compared too, since an exit code alone would not show that the
        // file was left as it was.
        const QByteArray before = readFile(ged_);
        QCOMPARE(cli(QStringList{"export", ged_, "-o", ged_} + args).code, 1);
        QCOMPARE(readFile(ged_), before);
    }
}

void TestCliExport::expandAllBound()
{
    // 2^21 - 1 rows at limit 99: the file holds what "expand all" opens, and the exit code says
    // the export is not the whole table.
    const QString ged = dir_.filePath("collapse.ged");
    // The rows double with each generation: 1 + 2 + 4 + ... + 2^20 = 2097151, the number expected
    // in the message below.
    FamilyTree t = CollapseTree(20);
    t.Encoding = EncodingChoice::UTF8;
    QVERIFY(SaveGedcomFile(t, ged, SaveContext{}));
    const QString out = dir_.filePath("collapse.txt");
    const Run r = cli({"export", ged, "--table", "generations", "--person", "1", "--limit", "99", "--format", "utf16",
                       "-o", out});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("The table holds 2097151 rows"), qPrintable(r.err));
    // A line end in little-endian UTF-16 is four bytes, two of them zero, so the length is passed
    // explicitly; without it the array would stop at the first zero. Exit code 1 here goes with a
    // written file, unlike in refusals.
    const qsizetype lines = readFile(out).count(QByteArray("\r\0\n\0", 4));
    QVERIFY(lines > 150000 && lines <= 200001);
}

QTEST_MAIN(TestCliExport)
#include "test_cliexport.moc"
