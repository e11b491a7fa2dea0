#include "encodings.h"
#include "generator.h"
#include "keptlines.h"
#include "langtexts.h"
#include "reader.h"
#include "roundtripcheck.h"
#include "scriptedmessenger.h"
#include "writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace norvel;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file with a byte-order mark around the given lines (already bytes, so that they may hold
// bytes that are not UTF-8).
QByteArray withBom(const QList<QByteArray> &records)
{
    QByteArray out = "\xEF\xBB\xBF";
    const QList<QByteArray> head = {"0 HEAD", "1 SOUR Norvel", "1 CHAR UTF-8", "0 @S0@ SUBM",
                                    "1 NAME Not Given"};
    for (const QByteArray &l : head + records + QList<QByteArray>{"0 TRLR"})
        out += l + "\r\n";
    return out;
}

}  // namespace

class TestReaderInputs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyInput_data();
    void everyInput();
    void roundTripFindings_data();
    void roundTripFindings();
    void utf8Edges_data();
    void utf8Edges();
    void generatedFiles_data();
    void generatedFiles();

private:
    LangTextList english_;
};

void TestReaderInputs::initTestCase()
{
    english_ = LoadLangTexts(Language::English);
    QVERIFY(!english_.isEmpty());
}

void TestReaderInputs::everyInput_data()
{
    QTest::addColumn<QString>("path");
    for (const char *dir : {NORVEL_FUZZ_REGRESSIONS, NORVEL_SAMPLES}) {
        const QDir d(QString::fromUtf8(dir));
        const QStringList files = d.entryList(QDir::Files, QDir::Name);
        QVERIFY2(!files.isEmpty(), dir);
        for (const QString &f : files) {
            if (f.endsWith(QLatin1String(".md")))
                continue;
            QTest::newRow(qPrintable(d.dirName() + u'/' + f)) << d.filePath(f);
        }
    }
}

// The fuzzer's check on every input that once made it fail and on the files of other
// programs: no crash, a refusal leaves nothing, a tree that was read keeps its numbers and
// comes back from the writer as it was.
void TestReaderInputs::everyInput()
{
    QFETCH(QString, path);
    const QByteArray bytes = readAll(path);
    FamilyTree tree;
    QString fault;
    const bool read = loadForCheck(tree, bytes, &fault);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    if (!read)
        return;
    fault = roundTripFault(tree, EncodingChoice::UTF8);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Small files of what the fuzzer found: lines (CR LF added), the saved file's lines of one record
// (from its first line up to the next record), and the first person's birth date text the first
// load shows (where one is given).
void TestReaderInputs::roundTripFindings_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<QByteArray>>("savedRecord");
    QTest::addColumn<QByteArray>("birthText");
    // The link line with text after its pointer makes the writer write the person in its own
    // form; the first DATE line is not a date and is kept as its text, the second one is a
    // line the reader does not take. Both come back where they stood, and neither becomes the
    // card's date.
    QTest::newRow("two DATE lines in a record written in the writer's form")
        << QList<QByteArray>{"0 HEAD", "1 SOUR OTHER", "1 CHAR UTF-8", "0 @I1@ INDI", "1 BIRT",
                             "2 DATE ABTAT", "2 PLAC X", "2 DATE 29 FEB 2000", "1 FAMC @F1@A/",
                             "0 @F1@ FAM", "0 TRLR"}
        << QList<QByteArray>{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 BIRT", "2 DATE ABTAT", "2 PLAC X",
                             "2 DATE 29 FEB 2000", "1 FAMC @F1@"}
        << QByteArray("2 DATE ABTAT");
    // A header that only looks like this program's: the file is another program's, and its
    // person without a reference is written in the writer's form.
    QTest::newRow("a person without a reference, the header nearly this program's")
        << QList<QByteArray>{"0 HEAD", "1 SOUR No Norvel", "2 VERS 3.12", "1 CHAR UTF-8",
                             "0 @@ INDI", "1 NAME Ali /Kaya/", "0 TRLR"}
        << QList<QByteArray>{"0 @I1@ INDI", "1 NAME Ali /Kaya/", "2 GIVN Ali", "2 SURN Kaya"}
        << QByteArray();
    // Kept whole as read, and in the writer's form already: the file read back keeps nothing
    // of it, and writes the same.
    QTest::newRow("a record of another program in the writer's form")
        << QList<QByteArray>{"0 HEAD", "1 SOUR OTHER", "1 CHAR UTF-8", "0 @I1@ INDI",
                             "1 NAME Ali /Kaya/", "2 GIVN Ali", "2 SURN Kaya", "0 TRLR"}
        << QList<QByteArray>{"0 @I1@ INDI", "1 NAME Ali /Kaya/", "2 GIVN Ali", "2 SURN Kaya"}
        << QByteArray();
    // F1 is a source, renamed since its reference looks like the writer's: the person's link
    // at it names no family, so the load drops it, and so does the save.
    QTest::newRow("a family link at a renamed record of another kind")
        << QList<QByteArray>{"0 HEAD", "1 SOUR OTHER", "1 CHAR UTF-8", "0 @I1@ INDI", "1 NAME Ali /Kaya/",
                             "1 FAMS @F1@", "1 SOUR @F1@", "0 @F1@ SOUR", "1 TITL Census", "0 TRLR"}
        << QList<QByteArray>{"0 @I1@ INDI", "1 NAME Ali /Kaya/", "1 SOUR @X1@"}
        << QByteArray();
    // The reader takes "1<US>CHIL" as a child link; @I3@ names nobody in the file, but would
    // name the third person of the saved one.
    QTest::newRow("a link line with a control character before its tag")
        << QList<QByteArray>{"0 HEAD", "1 SOUR OTHER", "1 CHAR UTF-8", "0 @P1@ INDI", "1 SEX M",
                             "0 @P2@ INDI", "0 @P3@ INDI", "0 @F1@ FAM", "1 HUSB @P1@", "1\x1f" "CHIL @I3@",
                             "0 TRLR"}
        << QList<QByteArray>{"0 @F1@ FAM", "1 HUSB @I1@"}
        << QByteArray();
    // Names and places are texts, also where they look like pointers.
    QTest::newRow("a name and a place that look like pointers")
        << QList<QByteArray>{"0 HEAD", "1 SOUR OTHER", "1 CHAR UTF-8", "0 @P1@ INDI", "1 NAME @FAMILY@",
                             "1 BIRT", "2 PLAC @P1@", "1 FAMS @FAMILY@", "0 @FAMILY@ FAM", "1 HUSB @P1@",
                             "0 TRLR"}
        << QList<QByteArray>{"0 @I1@ INDI", "1 NAME @FAMILY@", "1 BIRT", "2 PLAC @P1@", "1 FAMS @F1@"}
        << QByteArray();
    // The link to no family goes with the line under it that has no level.
    QTest::newRow("a line without a level under a link the load drops")
        << QList<QByteArray>{"0 HEAD", "1 SOUR OTHER", "1 CHAR UTF-8", "0 @P1@ INDI", "1 NAME Ali /Kaya/",
                             "1 FAMS @F9@", "/Veli/", "1 SEX M", "0 TRLR"}
        << QList<QByteArray>{"0 @I1@ INDI", "1 NAME Ali /Kaya/", "1 SEX M"}
        << QByteArray();
    // A further parent family, on a line with text after its pointer: kept as a link to the
    // family its pointer names, renumbered with it.
    QTest::newRow("a further parent family with text after its pointer")
        << QList<QByteArray>{"0 HEAD", "1 SOUR OTHER", "1 CHAR UTF-8", "0 @P1@ INDI", "1 FAMC @FA@",
                             "1 FAMC @FB@ x", "0 @FB@ FAM", "0 @FA@ FAM", "1 HUSB @P2@", "0 TRLR"}
        << QList<QByteArray>{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 FAMC @F2@", "1 FAMC @F1@"}
        << QByteArray();
    // A pointer at nothing in the writer's form of a reference would name a record of the
    // saved file; it is renamed.
    QTest::newRow("a kept pointer at nothing in the writer's form")
        << QList<QByteArray>{"0 HEAD", "1 SOUR OTHER", "1 CHAR UTF-8", "0 @P1@ INDI", "1 ASSO @I1@",
                             "0 @S1@ SOUR", "1 _LINK @F1@", "0 TRLR"}
        << QList<QByteArray>{"0 @I1@ INDI", "1 ASSO @X1@"}
        << QByteArray();
    // The header's pointer at a family stays in the file read back, which keeps nothing else.
    QTest::newRow("a header line pointing at a family")
        << QList<QByteArray>{"0 HEAD", "1 SOUR OTHER", "1 CHAR UTF-8", "1 FAMC @FA@", "0 @FA@ FAM",
                             "1 MARR", "2 PLAC X", "0 TRLR"}
        << QList<QByteArray>{"0 @F1@ FAM", "1 MARR", "2 PLAC X"}
        << QByteArray();
    // A person's child and husband lines are no links of it: kept, with their pointers.
    QTest::newRow("a person's child line at nothing")
        << QList<QByteArray>{"0 HEAD", "1 SOUR OTHER", "1 CHAR UTF-8", "0 @P1@ INDI", "1 NAME A /B/",
                             "1 CHIL @CHILD@", "1 HUSB @P1@", "0 TRLR"}
        << QList<QByteArray>{"0 @I1@ INDI", "1 NAME A /B/", "1 CHIL @CHILD@", "1 HUSB @I1@"}
        << QByteArray();
    QTest::newRow("a kept link line with text after a pointer at nothing")
        << QList<QByteArray>{"0 HEAD", "1 SOUR OTHER", "1 CHAR UTF-8", "0 @P1@ INDI", "1 ASSO @I1@",
                             "1 CHIL @I1@A/", "0 TRLR"}
        << QList<QByteArray>{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 ASSO @X1@", "1 CHIL @X1@A/"}
        << QByteArray();
}

void TestReaderInputs::roundTripFindings()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<QByteArray>, savedRecord);
    QFETCH(QByteArray, birthText);
    FamilyTree tree;
    QString fault;
    QVERIFY(loadForCheck(tree, lines.join("\r\n") + "\r\n", &fault));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    if (!birthText.isEmpty())
        QCOMPARE(KeptDateLine(tree.Kept, tree.IndiList[0].KeptId, true, KeptAnchor::Birth).toByteArray(), birthText);
    fault = roundTripFault(tree, EncodingChoice::UTF8);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    FamilyTree copy = tree;
    copy.Encoding = EncodingChoice::UTF8;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(SaveGedcom(copy, buffer, SaveContext()));
    const QList<QByteArray> saved = buffer.data().split('\n');
    qsizetype at = saved.indexOf(savedRecord.first() + '\r');
    QVERIFY(at >= 0);
    QList<QByteArray> record;
    do
        record.append(saved[at].chopped(1));
    while (++at < saved.size() && !saved[at].startsWith("0 "));
    QCOMPARE(record, savedRecord);
}

void TestReaderInputs::utf8Edges_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("place");

    // 200 ASCII characters and stray continuation bytes: each stray byte is one replacement
    // character, and the value keeps every one of them, however long the line.
    const QByteArray letters(193, 'a');
    QTest::newRow("270 characters") << "2 PLAC " + letters + QByteArray(70, '\x80') << true
                                    << QString(QString(193, u'a') + QString(70, QChar(0xFFFD)));
    QTest::newRow("571 characters") << "2 PLAC " + letters + QByteArray(371, '\x80') << true
                                    << QString(QString(193, u'a') + QString(371, QChar(0xFFFD)));
    // A lone lead byte between level and tag is one character; the value starts after it.
    QTest::newRow("lead byte in the prefix") << QByteArray("2\xC3PLAC K\xC3\xB6ln") << true
                                             << QStringLiteral("Köln");
    // U+FEFF inside the file is a character like any other, also at the start of a value.
    QTest::newRow("U+FEFF starts the value") << QByteArray("2 PLAC \xEF\xBB\xBFK\xC3\xB6ln")
                                             << true << QString(QChar(0xFEFF) + QStringLiteral("Köln"));
}

// A file with a byte-order mark is decoded as UTF-8 even where its bytes are not; every stray
// byte then counts as one character, for the line limit and for where a value begins.
void TestReaderInputs::utf8Edges()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);
    QFETCH(QString, place);
    const QByteArray bytes = withBom({"0 @I1@ INDI", "1 NAME Ali /Veli/", "1 BIRT", line});
    FamilyTree tree;
    tree.Lang = Language::English;
    tree.GedFile = QStringLiteral("/tmp/norvel-stray.ged");
    LoadContext ctx;
    ctx.texts = &english_;
    ScriptedMessenger messenger;
    const LoadResult r = LoadGedcomBytes(tree, bytes, ctx, messenger);
    QCOMPARE(r.ok, accepted);
    if (!accepted) {
        // The place line is line 9 of the file, counted from 1.
        QCOMPARE(messenger.plain, QStringList{QStringLiteral("9") + langText(english_, LangRow::LineTooLong)});
        return;
    }
    QCOMPARE(tree.personCount(), 1);
    QCOMPARE(tree.IndiList[0].DogYer, place);
}

void TestReaderInputs::generatedFiles_data()
{
    QTest::addColumn<EncodingChoice>("encoding");
    QTest::addColumn<EncodingChoice>("detected");
    QTest::addColumn<bool>("cyrillicKept");
    QTest::addColumn<bool>("latinKept");  // Turkish and German letters
    QTest::newRow("UTF8") << EncodingChoice::UTF8 << EncodingChoice::UTF8 << true << true;
    QTest::newRow("UTF7") << EncodingChoice::UTF7 << EncodingChoice::UTF7 << true << true;
    QTest::newRow("Unicode") << EncodingChoice::Unicode << EncodingChoice::Unicode << true << true;
    QTest::newRow("BigEndianUnicode") << EncodingChoice::BigEndianUnicode
                                      << EncodingChoice::BigEndianUnicode << true << true;
    // Windows-1254 holds the Turkish and German letters but no Cyrillic; ASCII holds none, and
    // a file without a byte-order mark and without letters above 127 is read as ANSI.
    QTest::newRow("ANSI") << EncodingChoice::ANSI << EncodingChoice::ANSI << false << true;
    QTest::newRow("ASCII") << EncodingChoice::ASCII << EncodingChoice::ANSI << false << false;
}

// The benchmark generator writes files as another program would (dates in every accepted
// form, notes in CONC and CONT lines, non-ASCII names): the reader takes in every person,
// family, date and note, and the writer gives the same lists back in the same encoding.
void TestReaderInputs::generatedFiles()
{
    QFETCH(EncodingChoice, encoding);
    QFETCH(EncodingChoice, detected);
    QFETCH(bool, cyrillicKept);
    QFETCH(bool, latinKept);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    bench::GeneratorOptions o;
    o.persons = 1500;
    o.encoding = encoding;
    bench::GeneratedFile info;
    const QString path = dir.filePath(QStringLiteral("generated.ged"));
    QVERIFY(bench::generateGedcom(o, path, &info));
    QCOMPARE(info.persons, 1500);

    FamilyTree tree;
    QString fault;
    QVERIFY(loadForCheck(tree, readAll(path), &fault));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(tree.Encoding, detected);
    QCOMPARE(tree.personCount(), info.persons);
    QCOMPARE(tree.familyCount(), info.families);

    int withNotes = 0, born = 0, dayMonthYear = 0, yearOnly = 0, children = 0, asText = 0;
    bool cyrillic = false, turkish = false, german = false;
    for (const TTreeData &p : tree.IndiList) {
        withNotes += !p.Notlar.isEmpty();
        born += p.DogTarih.Year != 0;
        asText += p.DogTarih.Year == 0 && !KeptDateLine(tree.Kept, p.KeptId, true, KeptAnchor::Birth).isEmpty();
        dayMonthYear += p.DogTarih.Day != 0;
        yearOnly += p.DogTarih.Year != 0 && p.DogTarih.Month == 0;
        const QString text = p.Ad + p.Soyad + p.DogYer + p.Notlar;
        cyrillic = cyrillic || text.contains(QChar(0x0416)) || text.contains(QChar(0x0436));
        turkish = turkish || text.contains(QChar(0x0130)) || text.contains(QChar(0x015E));
        german = german || text.contains(QChar(0x00DC)) || text.contains(QChar(0x00DF));
        QVERIFY2(!p.Notlar.contains(QLatin1String("  ")), qPrintable(p.Notlar));
    }
    for (const TFamData &f : tree.FamList)
        children += int(f.Cocuklari.size());
    QCOMPARE(withNotes, info.notes);
    // Dates come as full, partial and approximate forms: GEDCOM's forms give the date, the
    // others ("12.03.1950", "12/3/1950") are kept as their text; none of them is lost.
    QVERIFY2(born + asText > 1500 * 80 / 100, qPrintable(QString::number(born + asText)));
    QVERIFY(born > 1500 / 2);
    QVERIFY(asText > 1500 / 5);
    QVERIFY(dayMonthYear > born / 3);
    QVERIFY(yearOnly > born / 10);
    QVERIFY(children > 0);
    QCOMPARE(cyrillic, cyrillicKept);
    QCOMPARE(turkish, latinKept);
    QCOMPARE(german, latinKept);

    fault = roundTripFault(tree, tree.Encoding);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_GUILESS_MAIN(TestReaderInputs)
#include "test_readerinputs.moc"
