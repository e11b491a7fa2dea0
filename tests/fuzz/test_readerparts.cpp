// The reader spreads the records over threads in parts; whatever the parts, a load must give
// what one part gives: the same lists and numbers, kept lines and whole records, load report,
// messages and encoding, and so the same saved file.

#include "gedcomlines.h"
#include "generator.h"
#include "langtexts.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

using namespace norvel;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const LangTextList &englishTexts()
{
    static const LangTextList texts = LoadLangTexts(Language::English);
    return texts;
}

// Everything a load leaves, as text and bytes that two loads can be compared by.
struct Snapshot {
    bool ok = false;
    QStringList report;
    QStringList plain;
    EncodingChoice encoding = EncodingChoice::ANSI;
    int codePage = 0;
    FamilyTree tree;
    QByteArray kept;   // the kept lines, slots and whole records, written out
    QByteArray saved;  // the tree saved in its encoding
    QList<qsizetype> progress;
};

QByteArray keptDump(const KeptLines &k)
{
    QByteArray out = "header " + k.header.toHex() + "\nrecords " + k.records.toHex() + "\nlines " +
                     QByteArray::number(k.lineCount) + "\nsource " + QByteArray::number(k.source.size()) +
                     (k.dateTextInWhole ? " dates in whole\n" : "\n");
    for (int32_t id = 1; id <= k.personIdLimit(); ++id)
        out += "P" + QByteArray::number(id) + " " + QByteArray::number(k.personSlot(id)) + " " +
               k.person(id).toByteArray().toHex() + "\n";
    for (int32_t id = 1; id <= k.familyIdLimit(); ++id)
        out += "F" + QByteArray::number(id) + " " + QByteArray::number(k.familySlot(id)) + " " +
               k.family(id).toByteArray().toHex() + "\n";
    auto whole = [&](const char *kind, const std::vector<KeptLines::WholeRecord> &list) {
        for (size_t n = 0; n < list.size(); ++n)
            out += kind + QByteArray::number(qulonglong(n + 1)) + " " + QByteArray::number(list[n].begin) +
                   ".." + QByteArray::number(list[n].end) + " " + QByteArray::number(qulonglong(list[n].print)) + "\n";
    };
    whole("WP", k.wholePersons);
    whole("WF", k.wholeFamilies);
    for (const KeptLines::WholeNote &n : k.wholeNotes)
        out += "WN" + QByteArray::number(n.keptId) + " " + QByteArray::number(n.begin) + ".." +
               QByteArray::number(n.end) + " " + QByteArray::number(qulonglong(n.print)) + "\n";
    QStringList renamed;
    for (auto it = k.renamed.cbegin(); it != k.renamed.cend(); ++it)
        renamed << QString::fromUtf8(it.key() + "=" + it.value());
    renamed.sort();
    out += renamed.join(u' ').toUtf8();
    return out;
}

Snapshot load(const QByteArray &bytes, const QString &path, int partRecords, bool withProgress = false)
{
    Snapshot s;
    s.tree.Lang = Language::English;
    s.tree.GedFile = path;
    ScriptedMessenger messenger;
    LoadContext ctx;
    ctx.texts = &englishTexts();
    ctx.partRecords = partRecords;
    if (withProgress)
        ctx.progress = [&s](qsizetype done, qsizetype total) { s.progress << done << total; };
    const LoadResult r = LoadGedcomBytes(s.tree, bytes, ctx, messenger);
    s.ok = r.ok;
    s.report = r.report;
    s.plain = messenger.plain;
    s.encoding = r.encoding;
    s.codePage = r.codePage;
    s.kept = keptDump(s.tree.Kept);
    if (r.ok) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        SaveContext save;
        save.today = QDate(2027, 1, 2);
        if (SaveGedcom(s.tree, buffer, save))
            s.saved = buffer.data();
        else
            s.saved = "save failed";
    }
    return s;
}

// The first line where two texts differ, for the failure message.
QString firstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const QByteArray x = la.value(i), y = lb.value(i);
        if (x != y)
            return QStringLiteral("line %1:\n  one part: %2\n  in parts: %3")
                .arg(i + 1)
                .arg(QString::fromUtf8(x.left(300)), QString::fromUtf8(y.left(300)));
    }
    return {};
}

void compareSnapshots(const Snapshot &one, const Snapshot &parts)
{
    QCOMPARE(parts.ok, one.ok);
    QCOMPARE(parts.report, one.report);
    QCOMPARE(parts.plain, one.plain);
    QCOMPARE(parts.encoding, one.encoding);
    QCOMPARE(parts.codePage, one.codePage);
    QCOMPARE(parts.tree.personCount(), one.tree.personCount());
    QCOMPARE(parts.tree.familyCount(), one.tree.familyCount());
    QVERIFY(parts.tree.IndiList == one.tree.IndiList);
    QVERIFY(parts.tree.FamList == one.tree.FamList);
    QVERIFY2(parts.kept == one.kept, qPrintable(firstDifference(one.kept, parts.kept)));
    QVERIFY2(parts.saved == one.saved, qPrintable(firstDifference(one.saved, parts.saved)));
}

// A file that reports, shows and skips something in many places: a reference used twice, a
// person record without a reference, a note pointer at no note, two note records of one
// number, a note record without a number, kept lines and kept records all along, and a
// note record whose first line is broken, after which no note is read.
QByteArray troubledFile()
{
    QByteArray f = "0 HEAD\r\n1 SOUR OTHER\r\n1 CHAR UTF-8\r\n1 _OWN header line\r\n";
    for (int i = 1; i <= 60; ++i) {
        const QByteArray n = QByteArray::number(i);
        f += "0 @I" + n + "@ INDI\r\n1 NAME Ad" + n + " /Soy" + n + "/\r\n";
        f += (i % 2 ? "1 SEX M\r\n" : "1 SEX F\r\n");
        f += "1 BIRT\r\n2 DATE " + QByteArray(i % 3 ? "ABT 1950" : "12 MAR 1950") + "\r\n2 PLAC Köln\r\n";
        if (i % 4 == 0)
            f += "1 NOTE @NI" + QByteArray::number(i % 7 == 0 ? 999 : i) + "@\r\n";
        if (i % 5 == 0)
            f += "1 OCCU Smith\r\n2 SOUR @S1@\r\n";
        f += "1 FAMS @F" + QByteArray::number((i + 1) / 2) + "@\r\n";
        if (i % 9 == 0)
            f += "0 @I" + n + "@ INDI\r\n1 NAME Twice /Used/\r\n";
        if (i % 13 == 0)
            f += "0 @@ INDI\r\n1 NAME No /Reference/\r\n";
    }
    for (int i = 1; i <= 30; ++i) {
        const QByteArray n = QByteArray::number(i);
        f += "0 @F" + n + "@ FAM\r\n1 HUSB @I" + QByteArray::number(2 * i - 1) + "@\r\n1 WIFE @I" +
             QByteArray::number(2 * i) + "@\r\n1 MARR\r\n2 DATE 1970\r\n";
        if (i % 6 == 0)
            f += "1 CHIL @I77@\r\n1 _STAT married\r\n";
    }
    f += "0 @S1@ SOUR\r\n1 TITL A source\r\n";
    for (int i = 4; i <= 48; i += 4) {
        const QByteArray n = QByteArray::number(i);
        f += "0 @NI" + n + "@ NOTE first of " + n + "\r\n1 CONC more\r\n1 CONT next line\r\n";
        if (i % 8 == 0)
            f += "0 @NI" + n + "@ NOTE second of " + n + "\r\n";
        if (i == 20)
            f += "2 CONT a line of a level not 1\r\n0 @NIx@ NOTE without a number\r\n";
    }
    f += "0 @NI52 NOTE broken first line\r\n0 @NI60@ NOTE never read\r\n0 TRLR\r\n";
    return f;
}

}  // namespace

class TestReaderParts : public QObject {
    Q_OBJECT
private slots:
    void linesInParts_data();
    void linesInParts();
    void sameInParts_data();
    void sameInParts();
    void generatedInParts_data();
    void generatedInParts();
    void progressInParts();
    void largeFileFromDisk();
};

void TestReaderParts::linesInParts_data()
{
    QTest::addColumn<QByteArray>("text");
    QByteArray mixed;
    for (int i = 0; i < 40; ++i) {
        static const char *const ends[] = {"\r\n", "\n\r", "\r", "\n", "\r\r", "\n\n", "\r\n\r", "\n\r\n"};
        mixed += (i % 5 == 0 ? "0 @I" : "  1 NAME x ") + QByteArray::number(i) + (i % 3 ? "  \t" : "") + ends[i % 8];
        if (i % 7 == 0)
            mixed += " \t \r\n";
    }
    QTest::newRow("every kind of line end") << mixed;
    QTest::newRow("no line end at the end") << QByteArray("0 HEAD\r\n1 SOUR X\r\n0 TRLR");
    QTest::newRow("blank lines at the end") << QByteArray("0 HEAD\n1 A\n0 TRLR\n  \n\r\n \t");
    QTest::newRow("one long line") << QByteArray(5000, 'a');
    QTest::newRow("line ends only") << QByteArray("\r\n\r\n\n\n\r\r\n");
    QTest::newRow("empty") << QByteArray();
}

// The lines of a text split in parts on several threads are those of one part, for any
// number of parts, however the line ends fall at the cuts.
void TestReaderParts::linesInParts()
{
    QFETCH(QByteArray, text);
    auto describe = [](const GedcomLines &l) {
        QByteArray out;
        for (qsizetype i = 0; i < l.size(); ++i)
            out += QByteArray::number(l.startOf(i)) + " [" + l.at(i).toByteArray() + "] [" + l.rawAt(i).toByteArray() + "]\n";
        for (const uint32_t r : l.recordStarts())
            out += "record " + QByteArray::number(r) + "\n";
        return out;
    };
    GedcomLines one;
    one.split(text, 1);
    const QByteArray expected = describe(one);
    one.dropTrailingBlankLines();
    const QByteArray expectedDropped = describe(one);
    for (int parts = 2; parts <= 24; ++parts) {
        GedcomLines lines;
        lines.split(text, parts);
        QCOMPARE(describe(lines), expected);
        lines.dropTrailingBlankLines();
        QCOMPARE(describe(lines), expectedDropped);
    }
}

void TestReaderParts::sameInParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("partRecords");
    QList<QString> files;
    for (const char *dir : {NORVEL_SAMPLES, NORVEL_TEST_DATA, NORVEL_TEST_DATA "/codepages", NORVEL_FUZZ_REGRESSIONS}) {
        const QDir d(QString::fromUtf8(dir));
        const QStringList names = d.entryList(QDir::Files, QDir::Name);
        QVERIFY2(!names.isEmpty(), dir);
        for (const QString &name : names) {
            if (!name.endsWith(QLatin1String(".md")))
                files << d.filePath(name);
        }
    }
    for (const QString &path : files) {
        for (const int per : {1, 7}) {
            QTest::addRow("%s, %d a part", qPrintable(QDir(NORVEL_TEST_DATA "/..").relativeFilePath(path)), per)
                << path << per;
        }
    }
    QTest::newRow("troubled file, 1 a part") << QString() << 1;
    QTest::newRow("troubled file, 4 a part") << QString() << 4;
}

// Every file the tests read, in parts of one record and of a few: what one part gives.
void TestReaderParts::sameInParts()
{
    QFETCH(QString, path);
    QFETCH(int, partRecords);
    const QByteArray bytes = path.isEmpty() ? troubledFile() : readAll(path);
    const QString name = path.isEmpty() ? QStringLiteral("/tmp/norvel-parts/troubled.ged") : path;
    const Snapshot one = load(bytes, name, INT_MAX);
    compareSnapshots(one, load(bytes, name, partRecords));
    if (path.isEmpty()) {
        // The fixture reaches what it is meant to: reports, messages and kept lines.
        QVERIFY(one.ok);
        QVERIFY(one.report.size() > 6);
        QVERIFY(one.plain.contains(QStringLiteral("ERROR_9")));
        QVERIFY(one.plain.contains(QStringLiteral("ERROR_8")));
        QVERIFY(one.tree.Kept.lineCount > 0);
    }
}

void TestReaderParts::generatedInParts_data()
{
    QTest::addColumn<bool>("rich");
    QTest::addColumn<EncodingChoice>("encoding");
    QTest::addColumn<int>("partRecords");
    QTest::newRow("plain, UTF-8, 37 a part") << false << EncodingChoice::UTF8 << 37;
    QTest::newRow("rich, UTF-8, 37 a part") << true << EncodingChoice::UTF8 << 37;
    QTest::newRow("rich, UTF-8, the reader's own parts") << true << EncodingChoice::UTF8 << 0;
    QTest::newRow("plain, UTF-16, 500 a part") << false << EncodingChoice::Unicode << 500;
    QTest::newRow("rich, ANSI, 101 a part") << true << EncodingChoice::ANSI << 101;
}

// Files of the benchmarks' generator, large enough for the reader's own choice of parts too.
void TestReaderParts::generatedInParts()
{
    QFETCH(bool, rich);
    QFETCH(EncodingChoice, encoding);
    QFETCH(int, partRecords);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    bench::GeneratorOptions o;
    o.persons = partRecords == 0 ? 20000 : 3000;
    o.rich = rich;
    o.encoding = encoding;
    o.seed = 7;
    const QString path = dir.filePath(QStringLiteral("generated.ged"));
    bench::GeneratedFile info;
    QVERIFY(bench::generateGedcom(o, path, &info));
    const QByteArray bytes = readAll(path);
    const Snapshot one = load(bytes, path, INT_MAX);
    QVERIFY(one.ok);
    QCOMPARE(one.tree.personCount(), o.persons);
    compareSnapshots(one, load(bytes, path, partRecords));
}

// With a progress to show, the parts run on threads of their own while this thread shows it:
// the load is the same, and the progress stays within the lines and ends at their count.
void TestReaderParts::progressInParts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    bench::GeneratorOptions o;
    o.persons = 5000;
    o.rich = true;
    const QString path = dir.filePath(QStringLiteral("progress.ged"));
    bench::GeneratedFile info;
    QVERIFY(bench::generateGedcom(o, path, &info));
    const QByteArray bytes = readAll(path);
    const Snapshot one = load(bytes, path, INT_MAX, true);
    const Snapshot parts = load(bytes, path, 50, true);
    compareSnapshots(one, parts);
    QVERIFY(parts.progress.size() >= 2);
    const qsizetype total = parts.progress.back();
    for (qsizetype k = 0; k + 1 < parts.progress.size(); k += 2) {
        QVERIFY(parts.progress[k] >= 0);
        QVERIFY(parts.progress[k] <= total);
        QCOMPARE(parts.progress[k + 1], total);
    }
    QCOMPARE(parts.progress[parts.progress.size() - 2], total);
}

// A file large enough to be read from the disk in parts on several threads gives the bytes a
// read in one go gives: the same load as from those bytes in memory.
void TestReaderParts::largeFileFromDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray text = "0 HEAD\r\n1 SOUR OTHER\r\n1 CHAR UTF-8\r\n";
    for (int i = 1; text.size() < (qsizetype(40) << 20); ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "0 @I" + n + "@ INDI\r\n1 NAME Ad" + n + " /Soyad/\r\n1 _LINE " + QByteArray(200 + i % 97, 'a' + char(i % 26)) + "\r\n";
    }
    text += "0 TRLR\r\n";
    const QString path = dir.filePath(QStringLiteral("large.ged"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(text), text.size());
    }
    const Snapshot fromBytes = load(text, path, 0);
    Snapshot fromDisk;
    fromDisk.tree.Lang = Language::English;
    fromDisk.tree.GedFile = path;
    ScriptedMessenger messenger;
    LoadContext ctx;
    ctx.texts = &englishTexts();
    const LoadResult r = LoadGedcom(fromDisk.tree, ctx, messenger);
    QVERIFY(r.ok);
    QCOMPARE(r.report, fromBytes.report);
    QCOMPARE(fromDisk.tree.Kept.source.size(), text.size());
    QVERIFY(fromDisk.tree.Kept.source == text);
    QVERIFY(fromDisk.tree.IndiList == fromBytes.tree.IndiList);
}

QTEST_GUILESS_MAIN(TestReaderParts)
#include "test_readerparts.moc"
