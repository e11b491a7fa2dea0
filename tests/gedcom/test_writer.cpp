/*
 * Pins what the GEDCOM writer puts out, first as lines of text for small hand-built trees, then as
 * bytes and files in the various encodings. The line tests go through linesOf, which asks for the
 * text before it is encoded; the others save into a QBuffer, a refusing device or a file and look
 * at the bytes or load them again. Saves take their date from fixedDay, because the header shows
 * it. Each slot builds its own tree and no state passes between slots, so one can be run alone.
 */
#include "langtexts.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "testtrees.h"
#include "writer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

using namespace norvel;
using namespace Qt::StringLiterals;

// addColumn and QFETCH carry the enum through QTest's tables as a meta type, which this declares.
Q_DECLARE_METATYPE(norvel::EncodingChoice)

namespace {

// The header prints the day of the save, so a fixed one keeps the expected "1 DATE 05 MAR 2026"
// true whenever the test runs. The other settings stay at their defaults.
SaveContext fixedDay()
{
    SaveContext ctx;
    ctx.today = QDate(2026, 3, 5);
    return ctx;
}

QStringList linesOf(const FamilyTree &tree)
{
    QStringList l = GedcomText(tree, fixedDay()).split("\r\n");
    // The text ends in a line break, so split leaves an empty piece at the end: "a\r\nb\r\n" gives
    // a, b and "". With that one gone the last entry is "0 TRLR", at all.size() - 1, which both
    // slicing helpers below count on.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The person records of the written file, or its family records.
QStringList personLines(const FamilyTree &tree)
{
    const QStringList all = linesOf(tree);
    // indexOf matches a pattern against the whole string, hence the ".*" after the prefix. The
    // tree must hold a person, or the start of the slice would be -1.
    const qsizetype persons = all.indexOf(QRegularExpression("^0 @I.*"));
    const qsizetype families = all.indexOf(QRegularExpression("^0 @F.*"));
    // Without a family the slice runs to just before the trailer and so takes in the note records
    // too, which notesSplit looks for there.
    return all.mid(persons, (families < 0 ? all.size() - 1 : families) - persons);
}

QStringList familyRecordLines(const FamilyTree &tree)
{
    const QStringList all = linesOf(tree);
    const qsizetype families = all.indexOf(QRegularExpression("^0 @F.*"));
    // Stops one line short of the end to leave out "0 TRLR"; the tree has to hold a family.
    return all.mid(families, all.size() - 1 - families);
}

// A device that takes a little and then refuses every further write.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 limit) : limit_(limit) { open(QIODevice::WriteOnly); }
    // QIODevice leaves readData pure virtual, so it must be defined even for a device opened for
    // writing.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        // The length is added before the comparison and stays added when the write is refused, so
        // the device cannot recover. With a limit of 64, a write of 40 passes, a second of 40
        // brings the sum to 80 and fails, and even a single byte after that fails.
        if ((written_ += len) <= limit_)
            return len;
        refused_ = true;
        return -1;
    }
    // Tells a save that failed at the device from one that gave up for another reason.
    bool refused() const { return refused_; }

private:
    qint64 limit_;
    qint64 written_ = 0;
    bool refused_ = false;
};

}  // namespace

class TestWriter : public QObject {
    Q_OBJECT
private slots:
    void emptyTree();
    void personLinesWritten();
    void familyLines();
    void notesSplit_data();
    void notesSplit();
    void longLinesStayReadable();
    void byteOrderMarks_data();
    void byteOrderMarks();
    void codePageLabels_data();
    void codePageLabels();
    void roundTrip_data();
    void roundTrip();
    void failingDevice_data();
    void failingDevice();
    void saveFileWithBackup();
    void failedSaveKeepsFiles();
};

// Even without persons the file has 21 lines: the header, a submitter record and the trailer. The
// size is checked along with fixed indexes, so a line added or moved is noticed.
void TestWriter::emptyTree()
{
    FamilyTree t;
    t.GedFile = "/some/folder/aile.ged";
    t.Encoding = EncodingChoice::UTF8;
    t.Lang = Language::Turkish;
    const QStringList l = linesOf(t);
    QCOMPARE(l.size(), 21);
    QCOMPARE(l.at(0), "0 HEAD");
    QCOMPARE(l.at(2), "2 VERS 3.12 b016 - 01.09.2024");
    // The version text and the build's version are the same number.
    QVERIFY(versionText().startsWith(QStringLiteral(NORVEL_PROJECT_VERSION " ")));
    QCOMPARE(l.at(8), "1 DATE 05 MAR 2026");
    QCOMPARE(l.at(9), "1 FILE aile.ged");
    QCOMPARE(l.at(11), "2 VERS 5.5");
    QCOMPARE(l.at(12), "2 FORM LINEAGE-LINKED");
    QCOMPARE(l.at(13), "1 CHAR UTF-8");
    QCOMPARE(l.at(14), "1 LANG Turkish");
    // GEDCOM 5.5 asks the header to name the submitter record.
    QCOMPARE(l.at(15), "1 SUBM @S0@");
    QCOMPARE(l.at(16), "0 @S0@ SUBM");
    QCOMPARE(l.at(19), "2 CONT");
    QCOMPARE(l.at(20), "0 TRLR");
}

void TestWriter::personLinesWritten()
{
    TreeBuilder b;
    b.person("ALİ", 'E', 1, {2, 3});
    TTreeData &p = b.tree.IndiList[0];
    p.DogYer = "İZMİR";
    // The order is year, day, month. A day of 0 is left out, so {2001, 0, 4} becomes "APR 2001",
    // while {1950, 5, 3} becomes "05 MAR 1950".
    p.OlTarih = {2001, 0, 4};
    // Folders are written with "/", also in a path read from a file written on Windows.
    p.Obje = QStringList{"a.jpg", "Resimler\\b.PNG", "..\\Foto\\c.tif"};
    b.person("AYŞE", '-', 0, {0, 9});  // links to no family are not written
    b.tree.IndiList[1].Soyad = "KAYA";
    b.tree.IndiList[1].DogTarih = {1950, 5, 3};
    b.family(0, 0).family(0, 1).family(0, 1);
    // The FORM line follows the file's ending in either case: .jpg gives jpeg, .PNG png, .tif
    // tiff. A sex of '-' gives no SEX line.
    QCOMPARE(personLines(b.tree),
             QStringList({"0 @I1@ INDI", "1 NAME ALİ", "2 GIVN ALİ", "1 SEX M",
                          "1 BIRT", "2 PLAC İZMİR", "1 DEAT", "2 DATE APR 2001", "1 OBJE",
                          "2 FORM jpeg", "2 FILE a.jpg", "1 OBJE", "2 FORM png", "2 FILE Resimler/b.PNG",
                          "1 OBJE", "2 FORM tiff", "2 FILE ../Foto/c.tif", "1 FAMS @F2@", "1 FAMS @F3@",
                          "1 FAMC @F1@", "0 @I2@ INDI", "1 NAME AYŞE /KAYA/", "2 GIVN AYŞE",
                          "2 SURN KAYA", "1 BIRT", "2 DATE 05 MAR 1950"}));
}

void TestWriter::familyLines()
{
    TreeBuilder b;
    b.person("A", 'E').person("B", 'K').person("C", '-').person("D", '-');
    // The mother comes first in this call, though HUSB is written before WIFE. Child 7 is beyond
    // the four persons.
    b.family(2, 1, {3, 4, 3, 7});  // a child standing twice is written once, one beyond none
    b.tree.FamList[0].MarTarih = {1970, 0, 0};
    b.tree.FamList[0].DivPlace = "BURSA";
    b.family(0, 0);
    // The second family has neither parents, children nor events and still gets its record.
    QCOMPARE(familyRecordLines(b.tree),
             QStringList({"0 @F1@ FAM", "1 MARR", "2 DATE 1970", "1 DIV", "2 PLAC BURSA",
                          "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 CHIL @I4@",
                          "0 @F2@ FAM"}));
}

void TestWriter::notesSplit_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QStringList>("lines");  // the note record's lines after "0 @NI1@ NOTE"
    // "1 CONC " takes 7 characters, which leaves 249 of 256 for text: 300 characters become 249
    // and 51. CONT starts a new line of the note, and the break at the very end adds none.
    QTest::newRow("lines") << "a\r\nb\r\n" << QStringList{"1 CONC a", "1 CONT b"};
    // 256 characters with the tag still make one line; one more is cut.
    QTest::newRow("256 with the tag") << QString(249, u'x') << QStringList{"1 CONC " + QString(249, u'x')};
    QTest::newRow("257 with the tag") << QString(250, u'x')
                                      << QStringList{"1 CONC " + QString(249, u'x'), "1 CONC x"};
    QTest::newRow("long") << QString(300, u'x')
                          << QStringList{"1 CONC " + QString(249, u'x'), "1 CONC " + QString(51, u'x')};
}

void TestWriter::notesSplit()
{
    QFETCH(QString, notes);
    QFETCH(QStringList, lines);
    TreeBuilder b;
    b.person("A", 'E').person("B", 'K');
    b.tree.IndiList[0].Notlar = notes;
    b.tree.IndiList[1].Notlar = "   \r\n ";  // blanks only: no note
    const QStringList l = personLines(b.tree);
    const qsizetype n = l.indexOf("0 @NI1@ NOTE");
    QVERIFY(n > 0);
    QVERIFY(l.contains("1 NOTE @NI1@"));
    QVERIFY(!l.contains("1 NOTE @NI2@"));
    QCOMPARE(l.mid(n + 1, lines.size()), lines);
    // Nothing of the note may follow the expected lines: either the records end here or the next
    // line is no further CONC.
    QVERIFY(n + 1 + lines.size() == l.size() || !l.at(n + 1 + lines.size()).startsWith("1 CONC"));
}

void TestWriter::longLinesStayReadable()
{
    // Long names, notes with blanks at the cut and long places must come back unchanged:
    // notes go on in CONC lines of GEDCOM's length, names and places (which take no CONC) are
    // written whole, nothing cut.
    TreeBuilder b;
    b.person(QString(200, u'A'), 'E');
    TTreeData &p = b.tree.IndiList[0];
    p.Soyad = QString(200, u'B');
    QString words;
    while (words.size() < 900)
        words += "kelime ";
    // 129 words of 7 characters reach 903, and trimming the last blank leaves 902, which needs
    // four lines of at most 249. The second line has 257 characters and must be cut too.
    p.Notlar = words.trimmed() + "\r\n" + QString(255, u'y') + " z";
    p.DogYer = QString(300, u'Ç');
    const QStringList lines = linesOf(b.tree);
    for (const QString &line : lines) {
        if (line.startsWith("1 CONC") || line.startsWith("1 CONT"))
            QVERIFY2(line.size() <= 256, qPrintable(line.left(20)));
    }
    QVERIFY(lines.contains("1 NAME " + p.Ad + " /" + p.Soyad + "/"));
    QVERIFY(lines.contains("2 PLAC " + p.DogYer));
    ScriptedMessenger m;
    FamilyTree back;
    back.Lang = Language::English;
    const LangTextList texts = LoadLangTexts(Language::English);
    LoadContext ctx;
    ctx.texts = &texts;
    QVERIFY(LoadGedcomBytes(back, GedcomText(b.tree, fixedDay()).toUtf8(), ctx, m).ok);
    QCOMPARE(back.IndiList.at(0).Ad, p.Ad);
    QCOMPARE(back.IndiList.at(0).Soyad, p.Soyad);
    QCOMPARE(back.IndiList.at(0).Notlar, p.Notlar);
    QCOMPARE(back.IndiList.at(0).DogYer, p.DogYer);
}

void TestWriter::byteOrderMarks_data()
{
    QTest::addColumn<EncodingChoice>("enc");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("charLine");
    // The literal is split because a hex escape takes in the digits after it: "\xBF0" would be
    // read as one character.
    QTest::newRow("utf8") << EncodingChoice::UTF8 << QByteArray("\xEF\xBB\xBF" "0 HEAD") << "1 CHAR UTF-8";
    QTest::newRow("utf7") << EncodingChoice::UTF7 << QByteArray("0 HEAD") << "1 CHAR UTF-7";
    // The length is given because the text holds a zero byte, where the constructor would
    // otherwise stop.
    QTest::newRow("unicode") << EncodingChoice::Unicode << QByteArray("\xFF\xFE" "0\0", 4) << "1 CHAR UNICODE";
    QTest::newRow("ansi") << EncodingChoice::ANSI << QByteArray("0 HEAD") << "1 CHAR WINDOWS-1254";
    QTest::newRow("big endian") << EncodingChoice::BigEndianUnicode << QByteArray("\xFE\xFF\0" "0", 4) << "1 CHAR UNICODE";
    QTest::newRow("ascii") << EncodingChoice::ASCII << QByteArray("0 HEAD") << "1 CHAR ASCII";
}

void TestWriter::byteOrderMarks()
{
    QFETCH(EncodingChoice, enc);
    QFETCH(QByteArray, start);
    QFETCH(QString, charLine);
    FamilyTree t;
    t.Encoding = enc;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QVERIFY(SaveGedcom(t, buf, fixedDay()));
    QVERIFY(buf.data().startsWith(start));
    const QStringList lines = linesOf(t);
    const qsizetype at = lines.indexOf(charLine);
    QVERIFY(at > 0);
    // The CHAR line says it all: no VERS line under it.
    QCOMPARE(lines.at(at + 1).left(6), "1 LANG");
}

void TestWriter::codePageLabels_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("charLine");
    QTest::addColumn<QString>("name");
    QTest::newRow("1254") << 1254 << "1 CHAR WINDOWS-1254" << u"AYŞE İSTANBUL"_s;
    QTest::newRow("1251") << 1251 << "1 CHAR WINDOWS-1251" << u"ИВАН ПЕТРОВ"_s;
    QTest::newRow("1252") << 1252 << "1 CHAR WINDOWS-1252" << u"JÖRG GROß"_s;
    QTest::newRow("866") << 866 << "1 CHAR CP866" << u"ОЛЬГА ВОРОБЬЁВА"_s;
    QTest::newRow("koi8-r") << 20866 << "1 CHAR KOI8-R" << u"МАРИЯ СМИРНОВА"_s;
    QTest::newRow("iso-8859-5") << 28595 << "1 CHAR ISO-8859-5" << u"АЛЕКСЕЙ"_s;
    QTest::newRow("mac") << 10000 << "1 CHAR MACINTOSH" << u"JÜRGEN"_s;
}

// An 8-bit file names its code page by the name other programs know, and reads back in it
// whatever the setting, the locale or the letters would say.
void TestWriter::codePageLabels()
{
    QFETCH(int, codePage);
    QFETCH(QString, charLine);
    QFETCH(QString, name);
    TTreeData p;
    p.ID = 1;
    p.Ad = name;
    FamilyTree t;
    t.IndiList.push_back(p);
    t.Encoding = EncodingChoice::ANSI;
    SaveContext ctx = fixedDay();
    ctx.ansiCodePage = codePage;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QVERIFY(SaveGedcom(t, buf, ctx));
    // Latin-1 turns each byte into one character, so the ASCII CHAR line can be found whatever
    // page the name is in.
    const QStringList lines = QString::fromLatin1(buf.data()).split(QStringLiteral("\r\n"));
    QVERIFY(lines.contains(charLine));
    EncodingHints hints;
    // The setting must contradict the page under test, so 1252 gets 1251 and the others get 1252.
    // For 1254 the locale hint agrees with the file, and there the check of codePageSource shows
    // that it was not the hint that decided.
    hints.setting = codePage == 1252 ? 1251 : 1252;
    hints.localeCodePage = 1254;
    const DetectedEncoding enc = DetectEncoding(buf.data(), hints);
    QCOMPARE(enc.codec, TextCodec::Ansi);
    QCOMPARE(enc.codePage, codePage);
    QCOMPARE(enc.codePageSource, CodePageSource::OwnFile);
    QVERIFY(decodeText(buf.data(), enc.codec, enc.codePage).contains(name));
}

void TestWriter::roundTrip_data()
{
    QTest::addColumn<EncodingChoice>("enc");
    QTest::addColumn<bool>("unicodeData");
    QTest::addColumn<int>("persons");
    QTest::newRow("utf8") << EncodingChoice::UTF8 << true << 400;
    QTest::newRow("utf7") << EncodingChoice::UTF7 << true << 400;
    QTest::newRow("unicode") << EncodingChoice::Unicode << true << 400;
    QTest::newRow("big endian") << EncodingChoice::BigEndianUnicode << true << 400;
    QTest::newRow("ansi turkish") << EncodingChoice::ANSI << false << 400;
    QTest::newRow("ascii") << EncodingChoice::ASCII << false << 400;
    // Big enough to be written in several pieces, one after the other.
    QTest::newRow("utf8 in pieces") << EncodingChoice::UTF8 << true << 40000;
    QTest::newRow("utf7 in pieces") << EncodingChoice::UTF7 << true << 40000;
}

void TestWriter::roundTrip()
{
    QFETCH(EncodingChoice, enc);
    QFETCH(bool, unicodeData);
    QFETCH(int, persons);
    FamilyTree t = GenerateTree(persons, 7);
    t.Lang = Language::Turkish;
    if (!unicodeData) {
        // Letters the encoding holds: Turkish ones for the Turkish code page, none for ASCII.
        for (TTreeData &p : t.IndiList) {
            p.Ad = enc == EncodingChoice::ASCII ? "AHMET" : "AYŞE İNCİ";
            p.Soyad = enc == EncodingChoice::ASCII ? "YILMAZ" : "ÇAĞLAR";
            p.DogYer = enc == EncodingChoice::ASCII ? "IZMIR" : "IĞDIR";
            if (!p.Notlar.isEmpty())
                p.Notlar = "Not\r\nikinci";
        }
    }
    t.Encoding = enc;
    QTemporaryDir dir;
    t.GedFile = dir.filePath("tree.ged");
    QString why;
    QVERIFY2(SaveGedcomFile(t, t.GedFile, fixedDay(), QString(), &why), qPrintable(why));

    FamilyTree back;
    back.GedFile = t.GedFile;
    back.Lang = Language::Turkish;
    const LangTextList texts = LoadLangTexts(Language::Turkish);
    LoadContext ctx;
    ctx.texts = &texts;
    ScriptedMessenger m;
    const LoadResult r = LoadGedcom(back, ctx, m);
    QVERIFY(r.ok);
    QCOMPARE(r.report.size(), 2);
    QVERIFY(back.IndiList == t.IndiList);
    QVERIFY(back.FamList == t.FamList);
}

void TestWriter::failingDevice_data()
{
    QTest::addColumn<int>("persons");
    QTest::addColumn<qint64>("limit");
    QTest::newRow("first piece") << 50 << qint64(64);
    // Room for 5,242,880 bytes, so that the refusal meets a save that has already written a good
    // part.
    QTest::newRow("later piece") << 40000 << qint64(5 << 20);
}

void TestWriter::failingDevice()
{
    QFETCH(int, persons);
    QFETCH(qint64, limit);
    FamilyTree t = GenerateTree(persons);
    FailingDevice dev(limit);
    QVERIFY(!SaveGedcom(t, dev, fixedDay()));
    QVERIFY(dev.refused());
}

void TestWriter::saveFileWithBackup()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("aile.ged");
    const QString bak = dir.filePath("aile.bak");
    FamilyTree t = GenerateTree(20);
    t.GedFile = path;
    t.Encoding = EncodingChoice::UTF8;
    QVERIFY(SaveGedcomFile(t, path, fixedDay(), bak));
    QVERIFY(!QFile::exists(bak));  // nothing to back up yet
    QFile first(path);
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = first.readAll();
    // Closed before the next save, since an open handle can keep a file from being replaced on
    // Windows.
    first.close();

    t.IndiList[0].Ad = "DEĞİŞTİ";
    QVERIFY(SaveGedcomFile(t, path, fixedDay(), bak));
    QFile backup(bak);
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), firstBytes);
    QFile now(path);
    QVERIFY(now.open(QIODevice::ReadOnly));
    QVERIFY(now.readAll().contains("DEĞİŞTİ"));
    // aile.ged and aile.bak, and no temporary file left beside them.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

void TestWriter::failedSaveKeepsFiles()
{
    // A folder that refuses the write: the data file's name stands for a folder whose parent
    // is a plain file, which fails for every user, root included.
    QTemporaryDir dir;
    const QString blocker = dir.filePath("file");
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    FamilyTree t = GenerateTree(5);
    QString why;
    QVERIFY(!SaveGedcomFile(t, blocker + "/aile.ged", fixedDay(), blocker + "/aile.bak", &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("x"));
}

// Runs under a QCoreApplication, so no display is needed. The .moc is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWriter)
#include "test_writer.moc"
