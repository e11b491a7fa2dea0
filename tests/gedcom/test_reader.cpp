#include "gedcomlines.h"
#include "langtexts.h"
#include "reader.h"
#include "scriptedmessenger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace norvel;

namespace {

QByteArray crlf(const QStringList &lines)
{
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

// A file of this program's own header around the given record lines.
QStringList framed(const QStringList &records)
{
    QStringList l = {"0 HEAD", "1 SOUR Norvel", "2 VERS " + versionText(), "1 CHAR UTF-8",
                     "0 @S0@ SUBM", "1 NAME Not Given"};
    l += records;
    l += "0 TRLR";
    return l;
}

}  // namespace

class TestReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void refusals_data();
    void refusals();
    void acceptedFrames_data();
    void acceptedFrames();
    void ownFileReportStaysHidden();
    void otherProgramAndVersion();
    void names_data();
    void names();
    void spouseFamilyNeedsSexFirst();
    void renumbersPersonsAndFamilies();
    void sequentialRenumberingWithDuplicates();
    void familyRecords();
    void notes();
    void pictures();
    void eventBlocksSkipDeeperLevels();
    void lineEnds_data();
    void lineEnds();
    void referenceRule_data();
    void referenceRule();
    void encodings_data();
    void encodings();
    void samplesLoad_data();
    void samplesLoad();

private:
    LoadResult load(const QByteArray &bytes, Language lang = Language::English,
                    const QString &path = "/tmp/norvel-test.ged");
    LangTextList english_;
    LangTextList turkish_;
    FamilyTree tree_;
    ScriptedMessenger messenger_;
};

void TestReader::initTestCase()
{
    english_ = LoadLangTexts(Language::English);
    turkish_ = LoadLangTexts(Language::Turkish);
    QVERIFY(english_.size() > 200);
}

LoadResult TestReader::load(const QByteArray &bytes, Language lang, const QString &path)
{
    tree_ = FamilyTree();
    tree_.Lang = lang;
    tree_.GedFile = path;
    messenger_ = ScriptedMessenger();
    LoadContext ctx;
    ctx.texts = lang == Language::Turkish ? &turkish_ : &english_;
    return LoadGedcomBytes(tree_, bytes, ctx, messenger_);
}

void TestReader::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("no header") << crlf({"0 @I1@ INDI", "0 TRLR"})
                               << "/tmp/norvel-test.ged\n\nThis data file is not a gedcom file.\n"
                                  "This file have not header or footer lines.\n"
                                  "If you continue to recording, you will lost old file data.";
    QTest::newRow("no trailer") << crlf({"0 HEAD", "1 SOUR X", "0 @I1@ INDI"}) << QString();
    QTest::newRow("five lines") << crlf({"0 HEAD", "1 SOUR X", "2 VERS 1", "1 CHAR ANSI", "0 TRLR"})
                                << "File format is not right. File could not open.";
    QTest::newRow("small head")
        << crlf({"0 head", "1 SOUR X", "2 VERS 1", "1 CHAR ANSI", "0 @I1@ INDI", "0 TRLR"})
        << "File format is not right. File could not open.";
    QStringList longLines = framed({});
    while (longLines.size() < 60)
        longLines.insert(1, "1 NOTE x");
    longLines[56] = "1 NOTE " + QString(264, u'ş');
    QTest::newRow("line 57 too long") << crlf(longLines)
                                      << "57Line is too long. File could not open.";
}

void TestReader::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const LoadResult r = load(bytes);
    QVERIFY(!r.ok);
    QCOMPARE(tree_.personCount(), 0);
    QCOMPARE(tree_.familyCount(), 0);
    QCOMPARE(messenger_.plain.size(), 1);
    if (!message.isEmpty())
        QCOMPARE(messenger_.plain.first(), message);
}

void TestReader::acceptedFrames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("persons");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("blank lines only") << QByteArray(" \r\n\r\n\t\n") << 0;
    QStringList trailing = framed({"0 @I1@ INDI"});
    trailing << "" << "   ";
    QTest::newRow("blank lines after trailer") << crlf(trailing) << 1;
    QStringList exact = framed({"0 @I1@ INDI", "1 NOTE " + QString(263, u'x')});
    QTest::newRow("line of 270") << crlf(exact) << 1;
}

void TestReader::acceptedFrames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, persons);
    const LoadResult r = load(bytes);
    QVERIFY(r.ok);
    QCOMPARE(tree_.personCount(), persons);
    QVERIFY(messenger_.plain.isEmpty());
    QCOMPARE(r.report.first(), "File Name : /tmp/norvel-test.ged");
}

void TestReader::ownFileReportStaysHidden()
{
    const LoadResult r = load(crlf(framed({"0 @I1@ INDI", "1 NAME Ali /Veli/"})));
    QVERIFY(r.ok);
    QCOMPARE(r.report, QStringList({"File Name : /tmp/norvel-test.ged",
                                    "Recorded Original Program Name isNORVEL"}));
    QVERIFY(!r.showReport());
}

void TestReader::otherProgramAndVersion()
{
    LoadResult r = load(crlf({"0 HEAD", "1 SOUR gramps", "2 VERS 5.1", "1 CHAR UTF-8",
                              "0 @I1@ INDI", "0 TRLR"}));
    QCOMPARE(r.report.mid(1), QStringList({"Recorded Original Program Name isGRAMPS",
                                           "This file is prepared by another Program."}));
    QVERIFY(r.showReport());

    r = load(crlf({"0 HEAD", "1 SOUR Norvel", "2 VERS 2.0", "2 NAME Norvel", "1 CHAR UTF-8",
                   "0 TRLR"}));
    QCOMPARE(r.report.mid(1), QStringList({"Recorded Original Program Name isNORVEL",
                                           "Norvel Data saved with a different Version - 2.0"}));
}

void TestReader::names_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("soyad");
    QTest::newRow("turkish") << QStringList{"1 NAME Ali /Veli/"} << int(Language::Turkish) << "ALİ" << "VELİ";
    QTest::newRow("english") << QStringList{"1 NAME Ali /Veli/"} << int(Language::English) << "ALI" << "VELI";
    QTest::newRow("no slashes") << QStringList{"1 NAME Ali Veli"} << int(Language::English) << "" << "";
    QTest::newRow("one slash") << QStringList{"1 NAME Ali /Veli"} << int(Language::English) << "ALI" << "";
    QTest::newRow("givn surn win")
        << QStringList{"1 NAME A /B/", "2 GIVN Ayşe Nur", "2 SURN Çelik"} << int(Language::Turkish)
        << "AYŞE NUR" << "ÇELİK";
    QTest::newRow("later name replaces")
        << QStringList{"1 NAME A /B/", "1 NAME C /D/"} << int(Language::English) << "C" << "D";
}

void TestReader::names()
{
    QFETCH(QStringList, lines);
    QFETCH(int, lang);
    QFETCH(QString, ad);
    QFETCH(QString, soyad);
    QVERIFY(load(crlf(framed(QStringList{"0 @I1@ INDI"} + lines)), Language(lang)).ok);
    QCOMPARE(tree_.IndiList.at(0).Ad, ad);
    QCOMPARE(tree_.IndiList.at(0).Soyad, soyad);
}

void TestReader::spouseFamilyNeedsSexFirst()
{
    QVERIFY(load(crlf(framed({"0 @I1@ INDI", "1 FAMS @F2@", "1 SEX M", "1 FAMS @F1@",
                              "1 FAMS @F1@", "0 @I2@ INDI", "1 SEX X", "1 FAMS @F1@"})))
                .ok);
    QCOMPARE(tree_.IndiList.at(0).Fams, NumberList({1}));
    QCOMPARE(tree_.IndiList.at(0).Cinsiyet, QChar(u'E'));
    // Without any sex the spouse families stay, as this program writes them.
    QCOMPARE(tree_.IndiList.at(1).Fams, NumberList({1}));
    QCOMPARE(tree_.IndiList.at(1).Cinsiyet, QChar(u'-'));
}

void TestReader::renumbersPersonsAndFamilies()
{
    const LoadResult r = load(crlf(framed({"0 @F7@ FAM", "1 HUSB @I5@", "1 CHIL @I2@",
                                           "1 CHIL @I9@", "0 @I5@ INDI", "1 SEX M",
                                           "1 FAMS @F7@", "0 @I2@ INDI", "1 FAMC @F7@"})));
    QVERIFY(r.ok);
    QCOMPARE(r.report.last(), "Unsorted Individual Person List Resorted and FamList Revised.");
    QCOMPARE(tree_.personCount(), 2);
    QVERIFY(NumberingHolds(tree_));
    QCOMPARE(tree_.IndiList.at(0).Famc, 1);  // the former @I2@ comes first
    QCOMPARE(tree_.IndiList.at(1).Fams, NumberList({1}));
    const TFamData &f = tree_.FamList.at(0);
    QCOMPARE(f.Baba, 2);
    QCOMPARE(f.Anne, 0);
    QCOMPARE(f.Cocuklari, NumberList({1}));  // @I9@ lies beyond the person count
}

void TestReader::sequentialRenumberingWithDuplicates()
{
    // Numbers 2, 2, 3 in that order: the walk turns 2 into 1 at the first position, leaves
    // the second 2 (it is at its place) and turns 3 into 3; references to 2 end at 1.
    QVERIFY(load(crlf(framed({"0 @F1@ FAM", "1 HUSB @I2@", "1 WIFE @I3@", "0 @I2@ INDI",
                              "1 NAME A /X/", "0 @I2@ INDI", "1 NAME B /X/", "0 @I3@ INDI",
                              "1 NAME C /X/"})))
                .ok);
    QVERIFY(NumberingHolds(tree_));
    QCOMPARE(tree_.IndiList.at(0).Ad, "A");
    QCOMPARE(tree_.FamList.at(0).Baba, 1);
    QCOMPARE(tree_.FamList.at(0).Anne, 3);

    // Numbers -1 and 1: the first step sends -1 to 1, the second sends every 1 on to 2.
    QVERIFY(load(crlf(framed({"0 @F1@ FAM", "1 HUSB @I-1@", "1 WIFE @I1@", "0 @I-1@ INDI",
                              "0 @I1@ INDI"})))
                .ok);
    QCOMPARE(tree_.FamList.at(0).Baba, 2);
    QCOMPARE(tree_.FamList.at(0).Anne, 2);
}

void TestReader::familyRecords()
{
    const LoadResult r = load(crlf(framed({"0 @F0@ FAM", "1 HUSB @I1@", "0 @FAM0002@ FAM",
                                           "1 MARR", "2 DATE 12 MAR 1950", "2 PLAC izmir",
                                           "1 DIV", "2 PLAC ankara", "2 DATE 1960",
                                           "1 WIFE @I1@", "1 CHIL @I1@", "1 CHIL @I1@",
                                           "1 HUSB @X@", "0 @I1@ INDI"})),
                              Language::Turkish);
    QVERIFY(r.ok);
    QVERIFY(r.report.contains("- FAM Sıra No Hatalı. Satır => 6"));
    QCOMPARE(tree_.familyCount(), 1);
    const TFamData &f = tree_.FamList.at(0);
    QCOMPARE(f.ID, 1);
    QCOMPARE(f.MarPlace, "İZMİR");
    QCOMPARE(f.MarTarih, (TSpDate{1950, 12, 3}));
    QCOMPARE(f.DivPlace, "ANKARA");
    QCOMPARE(f.DivTarih, (TSpDate{1960, 0, 0}));
    QCOMPARE(f.Anne, 1);
    QCOMPARE(f.Baba, 0);
    QCOMPARE(f.Cocuklari, NumberList({1}));
}

void TestReader::notes()
{
    const LoadResult r = load(crlf(framed({"0 @I1@ INDI", "1 NOTE @NI1@", "1 NOTE @NI2@",
                                           "1 NOTE @NI9@", "1 NOTE @N3@", "0 @NI1@ NOTE",
                                           "1 CONC first", "1 CONT second", "1 CONC  half",
                                           "0 @NI2@ NOTE", "1 CONC +two", "2 CONT x",
                                           "0 @N3@ NOTE", "1 CONC other"})));
    QVERIFY(r.ok);
    QCOMPARE(tree_.IndiList.at(0).Notlar, "first\r\nsecond half+two\r\nx");
    QVERIFY(r.report.contains("ERROR in Line - 9 - <Notes ID Number is Wrong>"));
    QCOMPARE(messenger_.plain, QStringList{"ERROR_8"});
}

void TestReader::pictures()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("tree/pics");
    QDir(dir.path()).mkpath("other");
    for (const char *name : {"tree/a.jpg", "tree/pics/B.PNG", "tree/c.gif", "tree/d.tiff",
                             "tree/e.txt", "other/f.jpeg"}) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Names of pictures that are no files: a pipe would never end when read.
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("tree/pipe.jpg")).constData(), 0644) == 0);
    QDir(dir.path()).mkpath("tree/folder.jpg");
    const LoadResult r = load(crlf(framed({"0 @I1@ INDI", "1 OBJE", "2 FORM jpg", "2 FILE a.jpg",
                                           "1 OBJE", "2 FILE " + dir.filePath("tree/pics/B.PNG"),
                                           "1 OBJE", "2 FILE pics\\B.PNG", "1 OBJE", "2 FILE c.gif",
                                           "2 FILE d.tiff", "1 OBJE", "2 FILE e.txt", "1 OBJE",
                                           "2 FILE missing.jpg", "1 OBJE",
                                           "2 FILE " + dir.filePath("other/f.jpeg"), "1 OBJE",
                                           "2 FILE pipe.jpg", "1 OBJE", "2 FILE folder.jpg"})),
                              Language::English, dir.filePath("tree/tree.ged"));
    QVERIFY(r.ok);
    // Absolute paths on the data file's own file system are kept relative to its folder.
    QCOMPARE(tree_.IndiList.at(0).Obje, QStringList({"a.jpg", "pics\\B.PNG", "pics\\B.PNG",
                                                     "c.gif", "d.tiff", "..\\other\\f.jpeg"}));
    QVERIFY(r.report.contains("Obje format is not accepted. Line => 18 - e.txt"));
    QVERIFY(r.report.contains("Obje file couln not found. Line => 20 - missing.jpg"));
    QVERIFY(r.report.contains("Obje file couln not found. Line => 24 - pipe.jpg"));
    QVERIFY(r.report.contains("Obje file couln not found. Line => 26 - folder.jpg"));
}

void TestReader::eventBlocksSkipDeeperLevels()
{
    // A source citation under the birth must not hide the place that follows it.
    QVERIFY(load(crlf(framed({"0 @I1@ INDI", "1 BIRT", "2 DATE ABT 1900", "2 SOUR @S1@",
                              "3 PAGE 12", "2 PLAC Kiev", "1 DEAT", "2 PLAC nowhere",
                              "2 DATE 1 JAN 1950"})))
                .ok);
    const TTreeData &p = tree_.IndiList.at(0);
    QCOMPARE(p.DogTarih, (TSpDate{1900, 0, 0}));
    QCOMPARE(p.DogYer, "KIEV");
    QCOMPARE(p.OlTarih, (TSpDate{1950, 1, 1}));
}

void TestReader::lineEnds_data()
{
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<int>("pad");
    // The padding moves every line end across the 16-byte blocks the split looks at, so that
    // a two-byte end falls on each side of a block border at least once.
    const QList<QPair<const char *, QByteArray>> ends = {
        {"CR LF", "\r\n"}, {"LF CR", "\n\r"}, {"LF", "\n"}, {"CR", "\r"}};
    for (const auto &[name, end] : ends) {
        for (int pad = 0; pad < 17; ++pad)
            QTest::addRow("%s pad %d", name, pad) << end << pad;
    }
}

void TestReader::lineEnds()
{
    QFETCH(QByteArray, end);
    QFETCH(int, pad);
    const QStringList lines = framed({"0 @I1@ INDI", "1 NAME " + QString(pad, u'a') + " /B/",
                                      "1 SEX M", "1 NOTE @NI9@", "0 @I2@ INDI", "1 NAME C /D/"});
    QByteArray bytes = lines.join(QString::fromLatin1(end)).toUtf8() + end;
    const LoadResult r = load(bytes);
    QVERIFY(r.ok);
    QCOMPARE(tree_.personCount(), 2);
    QCOMPARE(tree_.IndiList.at(0).Ad, pad == 0 ? QString() : QString(pad, u'A'));
    QCOMPARE(tree_.IndiList.at(0).Cinsiyet, u'E');
    QCOMPARE(tree_.IndiList.at(1).Soyad, "D");
    // Line numbers count from 0: one end between two lines, never an empty line more.
    QVERIFY(r.report.contains("ERROR in Line - 9 - <Notes ID Number is Wrong>"));
}

void TestReader::referenceRule_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("number");
    QTest::newRow("plain") << QByteArray("1 FAMS @F12@") << 12;
    QTest::newRow("leading zeros") << QByteArray("0 @I0012@ INDI") << 12;
    QTest::newRow("zero") << QByteArray("1 FAMC @F0@") << 0;
    QTest::newRow("zeros") << QByteArray("1 FAMC @F000@") << 0;
    QTest::newRow("letters only") << QByteArray("0 @FAMILY@ FAM") << 0;
    QTest::newRow("empty") << QByteArray("1 HUSB @@") << 0;
    QTest::newRow("no at") << QByteArray("1 HUSB I5") << 0;
    QTest::newRow("no closing at") << QByteArray("1 WIFE @I77") << 77;
    QTest::newRow("minus") << QByteArray("1 CHIL @X-5@") << -5;
    QTest::newRow("sign inside") << QByteArray("1 CHIL @5+3@") << 3;
    QTest::newRow("two signs") << QByteArray("1 CHIL @I+-4@") << -4;
    QTest::newRow("sign last") << QByteArray("1 CHIL @I5-@") << 0;
    QTest::newRow("digits inside") << QByteArray("1 CHIL @I5X6@") << 6;
    QTest::newRow("too long") << QByteArray("1 CHIL @I99999999999@") << 999999999;
    QTest::newRow("largest") << QByteArray("1 CHIL @I2147483647@") << 2147483647;
    QTest::newRow("past largest") << QByteArray("1 CHIL @I2147483648@") << 147483648;
}

void TestReader::referenceRule()
{
    QFETCH(QByteArray, line);
    QFETCH(int, number);
    QCOMPARE(referenceNumber(line), number);
}

void TestReader::encodings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("probe");  // a name that must come through intact
    QTest::newRow("utf8 bom") << "gk_Sample_Russia.ged" << "UTF8" << "";
    QTest::newRow("utf8 no bom") << "g4j_willis.ged" << "UTF8" << "";
    QTest::newRow("utf16le bom") << "gw_ULHBOMCL.ged" << "Unicode" << "";
    QTest::newRow("utf16be bom") << "gw_UHLBOMCL.ged" << "BigEndianUnicode" << "";
    QTest::newRow("utf16le no bom") << "gw_ULHCL.ged" << "Unicode" << "";
    QTest::newRow("utf16le lfcr") << "g4j_unicode-le-crlf.ged" << "Unicode" << "";
    QTest::newRow("utf16be bom says ansel") << "g4j_utf16be_bom_char_ansel.ged" << "BigEndianUnicode" << "";
    QTest::newRow("ansel") << "gw_ANSEL.ged" << "UTF8" << "";
    QTest::newRow("ascii") << "gw_LTERCRLF.ged" << "ANSI" << "";
    QTest::newRow("ansi") << "djs_IrishKings.ged" << "ANSI" << "";
}

void TestReader::encodings()
{
    QFETCH(QString, file);
    QFETCH(QString, encoding);
    QFile f(QStringLiteral(NORVEL_SAMPLES) + "/" + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(encodingName(DetectEncoding(bytes).choice), encoding);
    const LoadResult r = load(bytes);
    QVERIFY(r.ok);
    QCOMPARE(encodingName(tree_.Encoding), encoding);
}

void TestReader::samplesLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("persons");
    const QDir samples(QStringLiteral(NORVEL_SAMPLES));
    QTest::newRow("bourbon") << "djs_bourbon.ged" << true << 303;
    QTest::newRow("royal92") << "djs_royal92.ged" << true << 3010;
    QTest::newRow("551sample") << "g4j_551sample1.ged" << true << 845;
    QTest::newRow("super long line") << "g4j_superlongline-ansel.ged" << false << 0;
    QTest::newRow("russia") << "gk_Sample_Russia.ged" << true << 524;
    QTest::newRow("empty") << "gk_empty.ged" << true << 0;
    QTest::newRow("bad lines") << "gk_geni_badlines.ged" << true << 1;
    QTest::newRow("washington") << "rg_washington.ged" << true << 538;
    QTest::newRow("torture cr") << "mdf_TGC551.ged" << true << 15;
    QTest::newRow("lf cr") << "gw_LTERLFCR.ged" << true << 3;
    QTest::newRow("cr") << "gw_LTERCR.ged" << true << 3;
}

void TestReader::samplesLoad()
{
    QFETCH(QString, file);
    QFETCH(bool, ok);
    QFETCH(int, persons);
    QFile f(QStringLiteral(NORVEL_SAMPLES) + "/" + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const LoadResult r = load(f.readAll());
    QCOMPARE(r.ok, ok);
    QCOMPARE(tree_.personCount(), persons);
    QVERIFY(NumberingHolds(tree_));
    for (const TFamData &fam : tree_.FamList) {
        QVERIFY(fam.Anne <= tree_.personCount() && fam.Baba <= tree_.personCount());
        for (int c : fam.Cocuklari)
            QVERIFY(c <= tree_.personCount());
    }
}

QTEST_GUILESS_MAIN(TestReader)
#include "test_reader.moc"
