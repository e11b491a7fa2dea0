/*
 * Feeds small GEDCOM files built in memory, and the sample files on disk, to the loader and
 * compares the resulting tree, report lines and messages with exact expected values. Nearly every
 * test follows one path: helpers frame record lines or raw bytes into a file, load() clears the
 * previous result and parses the bytes, and the test then reads the shared tree and messenger
 * members. Expected line numbers count from the helpers' fixed header lines, so a line added to a
 * helper moves many expectations. Qt Test runs the language setup first and pairs each test with
 * the rows of its _data function.
 */
#include "gedcomlines.h"
#include "langtexts.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "treenotation.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace norvel;

namespace {

// Every line is closed, the last one too, so the trailer ends in CR LF like the others. The text
// leaves as UTF-8, so records with other bytes have to go through onePerson() or utf16() instead.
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

// A file of one person with the given header lines (after "0 HEAD") and name line, as bytes.
QByteArray onePerson(const QByteArrayList &header, const QByteArray &name)
{
    // Works on bytes rather than QString so that a test can pass a name in a code page that is not
    // valid UTF-8. The name line stands at header.size() + 2, counted from 0: with two header
    // lines, HEAD is 0, the header lines are 1 and 2, INDI is 3 and the name is 4.
    QByteArray b = "0 HEAD\r\n";
    for (const QByteArray &l : header)
        b += l + "\r\n";
    return b + "0 @I1@ INDI\r\n" + name + "\r\n0 TRLR\r\n";
}

QByteArray utf16(const QString &text, QStringEncoder::Encoding e)
{
    // Without the WriteBom flag the encoder puts no byte order mark in front, which the rows
    // "without mark" depend on. The encoder's result is converted to QByteArray on return, while
    // the temporary encoder still exists.
    return QStringEncoder(e, QStringEncoder::Flag::Stateless)(text);
}

}  // namespace

// One object serves all test functions, so its members carry over from one test to the next. Tests
// stay independent because load() replaces the tree and the messenger before each parse.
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
    void spouseFamiliesInFileOrder();
    void renumbersPersonsAndFamilies();
    void referencesByText_data();
    void referencesByText();
    void familyRecords();
    void notes();
    void notesOfFarNumbers();
    void pictures();
    void eventBlocksSkipDeeperLevels();
    void lineEnds_data();
    void lineEnds();
    void referenceRule_data();
    void referenceRule();
    void encodings_data();
    void encodings();
    void letters_data();
    void letters();
    void localeCodePages_data();
    void localeCodePages();
    void samplesLoad_data();
    void samplesLoad();

private:
    // The path is only a name given to the tree, for the report and for resolving picture files;
    // the bytes come from the first argument. An empty setting means the user chose no code page,
    // and a locale code page of 0 means the locale names none.
    LoadResult load(const QByteArray &bytes, Language lang = Language::English,
                    const QString &path = "/tmp/norvel-test.ged",
                    std::optional<int> setting = std::nullopt, int localeCodePage = 0);
    // Both lists are filled once before the tests run, and load() hands the reader a pointer to
    // one of them, so they must not be changed during a load.
    LangTextList english_;
    LangTextList turkish_;
    // Holds the result of the latest load() only. A reference taken into its lists, as several
    // tests do, is no longer valid after the next load().
    FamilyTree tree_;
    ScriptedMessenger messenger_;
};

void TestReader::initTestCase()
{
    english_ = LoadLangTexts(Language::English);
    turkish_ = LoadLangTexts(Language::Turkish);
    // Many tests compare whole messages, so a missing or nearly empty text list would make them
    // fail one by one for an unclear reason. A failure here makes Qt Test skip all the test
    // functions.
    QVERIFY(english_.size() > 200);
}

LoadResult TestReader::load(const QByteArray &bytes, Language lang, const QString &path,
                            std::optional<int> setting, int localeCodePage)
{
    // The reset has to come before Lang and GedFile are set, since it would wipe them. Without it,
    // persons or messages of an earlier load could satisfy or break the checks of the next one.
    tree_ = FamilyTree();
    tree_.Lang = lang;
    tree_.GedFile = path;
    messenger_ = ScriptedMessenger();
    LoadContext ctx;
    // Any language other than Turkish gets the English texts. The German row in names_data()
    // therefore sets tree_.Lang to German while its messages stay English.
    ctx.texts = lang == Language::Turkish ? &turkish_ : &english_;
    ctx.ansiCodePage = setting;
    ctx.localeCodePage = localeCodePage;
    return LoadGedcomBytes(tree_, bytes, ctx, messenger_);
}

void TestReader::refusals_data()
{
    // Each file here must be rejected as a whole. An empty message column means that exactly one
    // message is still required, but its wording is not compared.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("no header") << crlf({"0 @I1@ INDI", "0 TRLR"})
                               << "/tmp/norvel-test.ged\n\nThis data file is not a gedcom file.\n"
                                  "This file have not header or footer lines.\n"
                                  "If you continue to recording, you will lost old file data.";
    QTest::newRow("no trailer") << crlf({"0 HEAD", "1 SOUR X", "0 @I1@ INDI"}) << QString();
    // HEAD and TRLR are both in place, and the file is refused all the same. The six-line files in
    // otherProgramAndVersion() are accepted, so keep the line count in mind when shortening an
    // example.
    QTest::newRow("five lines") << crlf({"0 HEAD", "1 SOUR X", "2 VERS 1", "1 CHAR ANSI", "0 TRLR"})
                                << "File format is not right. File could not open.";
    // This one has six lines, so it is not refused for being short: the lower-case "head" is what
    // sets it apart, as tags are matched with their case.
    QTest::newRow("small head")
        << crlf({"0 head", "1 SOUR X", "2 VERS 1", "1 CHAR ANSI", "0 @I1@ INDI", "0 TRLR"})
        << "File format is not right. File could not open.";
}

void TestReader::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const LoadResult r = load(bytes);
    QVERIFY(!r.ok);
    // A refused file must leave nothing half read behind: no persons and no families, and the user
    // told once, not once for each problem found.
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
    QTest::addColumn<QString>("longest");  // the report's line on the longest line, if any
    // A file without content is a valid empty tree, unlike one that has lines but no header, which
    // refusals() expects to be turned away. Bytes that hold only spaces, tabs and line ends count
    // as no content too.
    QTest::newRow("empty") << QByteArray() << 0 << QString();
    QTest::newRow("blank lines only") << QByteArray(" \r\n\r\n\t\n") << 0 << QString();
    // The trailer is looked for behind blank lines at the end, so a few empty lines added by an
    // editor do not make the file unreadable.
    QStringList trailing = framed({"0 @I1@ INDI"});
    trailing << "" << "   ";
    QTest::newRow("blank lines after trailer") << crlf(trailing) << 1 << QString();
    // "1 NOTE " takes 7 characters and the text 248, which makes 255 exactly. That is still within
    // the limit, so no line about length is expected.
    QStringList exact = framed({"0 @I1@ INDI", "1 NOTE " + QString(248, u'x')});
    QTest::newRow("line of 255") << crlf(exact) << 1 << QString();
    // Lines of any length are read; the longest one beyond 255 characters is named (line 8,
    // counted in characters, not in bytes).
    QStringList longLines = framed({"0 @I1@ INDI", "1 NOTE " + QString(264, u'ş'),
                                    "1 NOTE " + QString(21216, u'ş'), "1 NOTE " + QString(300, u'x')});
    // The length is 7 + 21216 = 21223 characters. Counted in UTF-8 bytes it would be 7 + 2 * 21216
    // = 42439, because each ş takes two. The notes of 264 and 300 characters are over the limit as
    // well, but only the longest line is named.
    QTest::newRow("lines longer than 270") << crlf(longLines) << 1
        << "Longest line, longer than GEDCOM's 255 characters (line - characters): 9 - 21223";
}

void TestReader::acceptedFrames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, persons);
    QFETCH(QString, longest);
    const LoadResult r = load(bytes);
    QVERIFY(r.ok);
    QCOMPARE(tree_.personCount(), persons);
    QVERIFY(messenger_.plain.isEmpty());
    QCOMPARE(r.report.first(), "File Name : /tmp/norvel-test.ged");
    // Filtering and then comparing the whole list catches both mistakes: a line reported where
    // none is expected, and a second one where a single line is enough.
    const QStringList named = r.report.filter("Longest line");
    QCOMPARE(named, longest.isEmpty() ? QStringList() : QStringList{longest});
}

void TestReader::ownFileReportStaysHidden()
{
    // The frame's SOUR and VERS lines match this program and its version, so the report holds its
    // two basic lines and nothing that would make showReport() true. The expected texts are
    // compared letter by letter, including "isNORVEL" without a space.
    const LoadResult r = load(crlf(framed({"0 @I1@ INDI", "1 NAME Ali /Veli/"})));
    QVERIFY(r.ok);
    QCOMPARE(r.report, QStringList({"File Name : /tmp/norvel-test.ged",
                                    "Recorded Original Program Name isNORVEL"}));
    QVERIFY(!r.showReport());
}

void TestReader::otherProgramAndVersion()
{
    // The program name is reported in capitals although the file writes "gramps". mid(1) leaves
    // out the first line, the file name, which is checked elsewhere.
    LoadResult r = load(crlf({"0 HEAD", "1 SOUR gramps", "2 VERS 5.1", "1 CHAR UTF-8",
                              "0 @I1@ INDI", "0 TRLR"}));
    QCOMPARE(r.report.mid(1), QStringList({"Recorded Original Program Name isGRAMPS",
                                           "This file is prepared by another Program."}));
    QVERIFY(r.showReport());

    // The file carries this program's name, so it is not reported as another program's. Only the
    // version differs, which holds as long as versionText() is not "2.0".
    r = load(crlf({"0 HEAD", "1 SOUR Norvel", "2 VERS 2.0", "2 NAME Norvel", "1 CHAR UTF-8",
                   "0 TRLR"}));
    QCOMPARE(r.report.mid(1), QStringList({"Recorded Original Program Name isNORVEL",
                                           "Norvel Data saved with a different Version - 2.0"}));
}

void TestReader::names_data()
{
    // The lines are placed under a single person record. The last two columns are the given names
    // and the surname expected in Ad and Soyad.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QString>("soyad");
    // Names are stored as the file writes them, whatever the interface language.
    QTest::newRow("turkish") << QStringList{"1 NAME Ali /Veli/"} << int(Language::Turkish) << "Ali" << "Veli";
    QTest::newRow("english") << QStringList{"1 NAME Ali /Veli/"} << int(Language::English) << "Ali" << "Veli";
    QTest::newRow("mixed case, turkish")
        << QStringList{"1 NAME Victoria Ann /McDonald/"} << int(Language::Turkish) << "Victoria Ann" << "McDonald";
    QTest::newRow("small particles")
        << QStringList{"1 NAME Jan /van der Berg/"} << int(Language::German) << "Jan" << "van der Berg";
    // A name without slashes is the given names: it must not be lost at the next save.
    QTest::newRow("no slashes") << QStringList{"1 NAME Ali Veli"} << int(Language::English) << "Ali Veli" << "";
    // The surname line tells which part of the undivided name is the surname: "Veli" is taken off
    // the end of "Ali Veli" and "Ali" is left as the given name.
    QTest::newRow("no slashes, surname line")
        << QStringList{"1 NAME Ali Veli", "2 SURN Veli"} << int(Language::English) << "Ali" << "Veli";
    // The surname is found in the name without regard to case, and the spelling of the SURN line
    // is the one stored: "VELI" is cut off and "Veli" kept.
    QTest::newRow("no slashes, surname line of other case")
        << QStringList{"1 NAME Ali VELI", "2 SURN Veli"} << int(Language::English) << "Ali" << "Veli";
    // Without a closing slash no surname is read, and the given name ends before the slash.
    QTest::newRow("one slash") << QStringList{"1 NAME Ali /Veli"} << int(Language::English) << "Ali" << "";
    // GIVN and SURN replace both parts of the NAME line when they are present, so neither "A" nor
    // "B" is left.
    QTest::newRow("givn surn win")
        << QStringList{"1 NAME A /B/", "2 GIVN Ayşe Nur", "2 SURN Çelik"} << int(Language::Turkish)
        << "Ayşe Nur" << "Çelik";
    // The first name is the one shown; a further one is kept as it stands.
    QTest::newRow("first name is shown")
        << QStringList{"1 NAME A /B/", "1 NAME C /D/"} << int(Language::English) << "A" << "B";
}

void TestReader::names()
{
    QFETCH(QStringList, lines);
    QFETCH(int, lang);
    QFETCH(QString, ad);
    QFETCH(QString, soyad);
    // The person line goes in front of the row's lines, since a NAME line at level 1 belongs to
    // the record above it.
    QVERIFY(load(crlf(framed(QStringList{"0 @I1@ INDI"} + lines)), Language(lang)).ok);
    QCOMPARE(tree_.IndiList.at(0).Ad, ad);
    QCOMPARE(tree_.IndiList.at(0).Soyad, soyad);
}

void TestReader::spouseFamiliesInFileOrder()
{
    // The first person names family 2, then family 1 twice, with the sex line in between. This
    // covers three things at once: the order of the file is kept, the sex line may come late, and
    // the repeated family is stored a single time.
    QVERIFY(load(crlf(framed({"0 @F1@ FAM", "0 @F2@ FAM", "0 @I1@ INDI", "1 FAMS @F2@",
                              "1 SEX M", "1 FAMS @F1@", "1 FAMS @F1@", "0 @I2@ INDI", "1 SEX X",
                              "1 FAMS @F1@"})))
                .ok);
    // A spouse family named before the sex line is read like the others, each family once.
    QCOMPARE(tree_.IndiList.at(0).Fams, NumberList({2, 1}));
    // Sex is stored with the program's own letters: M becomes E here, and F becomes K in
    // referencesByText().
    QCOMPARE(tree_.IndiList.at(0).Cinsiyet, QChar(u'E'));
    QVERIFY(messenger_.plain.isEmpty());
    // Without any sex the spouse families stay, as this program writes them.
    QCOMPARE(tree_.IndiList.at(1).Fams, NumberList({1}));
    // X is stored as "-", the same mark that persons without a SEX line get in referencesByText().
    QCOMPARE(tree_.IndiList.at(1).Cinsiyet, QChar(u'-'));
}

void TestReader::renumbersPersonsAndFamilies()
{
    // The records come as 5 and then 2, with a gap, and the family is number 7. Persons are sorted
    // by their numbers and counted from 1, so @I2@ becomes 1 and @I5@ becomes 2, and the only
    // family becomes 1. Every link has to be rewritten along with them.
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
    // The HUSB link to @I5@ has followed its person to the new number 2. A 0 means that no person
    // is linked, as for the wife here.
    QCOMPARE(f.Baba, 2);
    QCOMPARE(f.Anne, 0);
    QCOMPARE(f.Cocuklari, NumberList({1}));  // @I9@ lies beyond the person count
}

void TestReader::referencesByText_data()
{
    QTest::addColumn<QStringList>("records");
    // For example "E0/1" is a man (E) with no parents' family (0) who is a spouse in family 1, and
    // "3,1:4" is a family with mother 3, father 1 and child 4. A child reads "-1/": no sex given,
    // born into family 1, no spouse family.
    QTest::addColumn<QString>("tree");    // persons' sex Famc/Fams | families mother,father:children
    // Left empty where the records have no NAME lines; the names are then not compared.
    QTest::addColumn<QString>("names");   // given names in number order
    QTest::addColumn<QString>("reportHas");
    // One reference used twice: every link goes to the first record, the second stands alone.
    QTest::newRow("duplicate person")
        << QStringList{"0 @F1@ FAM", "1 HUSB @I2@", "1 WIFE @I3@", "1 CHIL @I4@",
                       "0 @I2@ INDI", "1 NAME A /X/", "1 SEX M", "1 FAMS @F1@",
                       "0 @I2@ INDI", "1 NAME B /X/", "1 SEX M", "1 FAMS @F1@",
                       "0 @I3@ INDI", "1 NAME C /X/", "1 SEX F", "1 FAMS @F1@",
                       "0 @I4@ INDI", "1 NAME D /X/", "1 FAMC @F1@"}
        << "E0/1 E0/ K0/1 -1/ | 3,1:4" << "A B C D"
        << "Reference used by two records; the later record is read without links. Line => 14 - @I2@";
    QTest::newRow("duplicate family")
        << QStringList{"0 @F1@ FAM", "1 HUSB @I1@", "0 @F1@ FAM", "1 HUSB @I2@",
                       "0 @I1@ INDI", "1 SEX M", "1 FAMS @F1@", "0 @I2@ INDI", "1 SEX M"}
        << "E0/1 E0/ | 0,1: 0,0:" << "" << "Line => 8 - @F1@";
    // The whole text is the reference: @I7@ and @I07@ are two persons.
    QTest::newRow("same number, other text")
        << QStringList{"0 @F1@ FAM", "1 HUSB @I07@", "1 WIFE @I7@", "0 @I7@ INDI", "1 NAME A /X/",
                       "1 SEX F", "1 FAMS @F1@", "0 @I07@ INDI", "1 NAME B /X/", "1 SEX M",
                       "1 FAMS @F1@"}
        << "K0/1 E0/1 | 1,2:" << "A B" << "";
    // Programs that count from 0: person and family 0 are records like any other.
    QTest::newRow("numbered from 0")
        << QStringList{"0 @F0@ FAM", "1 HUSB @I0@", "1 WIFE @I1@", "1 CHIL @I2@",
                       "0 @I0@ INDI", "1 NAME A /X/", "1 SEX M", "1 FAMS @F0@",
                       "0 @I1@ INDI", "1 NAME B /X/", "1 SEX F", "1 FAMS @F0@",
                       "0 @I2@ INDI", "1 NAME C /X/", "1 FAMC @F0@"}
        << "E0/1 K0/1 -1/ | 2,1:3" << "A B C"
        << "Unsorted Individual Person List Resorted and FamList Revised.";
    // A minus sign counts as part of the number: -1 sorts before 1, so A comes first although B is
    // written first in the file.
    QTest::newRow("negative number")
        << QStringList{"0 @F1@ FAM", "1 HUSB @I-1@", "1 WIFE @I1@",
                       "0 @I1@ INDI", "1 NAME B /X/", "1 SEX F", "1 FAMS @F1@",
                       "0 @I-1@ INDI", "1 NAME A /X/", "1 SEX M", "1 FAMS @F1@"}
        << "E0/1 K0/1 | 2,1:" << "A B" << "";
    // None of these references contains a digit, so they cannot be told apart by number. Links
    // have to be found by the whole text, and the records keep the order of the file.
    QTest::newRow("references without digits")
        << QStringList{"0 @FAMILY@ FAM", "1 HUSB @FATHER@", "1 WIFE @MOTHER@", "1 CHIL @CHILD@",
                       "0 @FATHER@ INDI", "1 NAME A /X/", "1 SEX M", "1 FAMS @FAMILY@",
                       "0 @MOTHER@ INDI", "1 NAME B /X/", "1 SEX F", "1 FAMS @FAMILY@",
                       "0 @CHILD@ INDI", "1 NAME C /X/", "1 FAMC @FAMILY@"}
        << "E0/1 K0/1 -1/ | 2,1:3" << "A B C" << "";
    // The number alone is not the reference: @P2@ is not @I2@.
    QTest::newRow("same number, other text")
        << QStringList{"0 @F1@ FAM", "1 HUSB @P2@", "1 CHIL @I2@",
                       "0 @I1@ INDI", "1 SEX M", "1 FAMS @F1@", "0 @I2@ INDI", "1 FAMC @F1@"}
        << "E0/1 -1/ | 0,0:2" << "" << "";
    // Links that lead nowhere become 0 or are left out: the wife @I9@ and the families @F0@ and
    // @F7@. Each side is read on its own: the family lists person 1 as its child, yet that
    // person's parents' family stays 0, because his own FAMC line names no record.
    QTest::newRow("references that name nothing")
        << QStringList{"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I9@", "1 CHIL @I1@",
                       "0 @I1@ INDI", "1 SEX M", "1 FAMS @F1@", "1 FAMS @F0@", "1 FAMC @F7@"}
        << "E0/1 | 0,1:1" << "" << "";
}

void TestReader::referencesByText()
{
    QFETCH(QStringList, records);
    QFETCH(QString, tree);
    QFETCH(QString, names);
    QFETCH(QString, reportHas);
    const LoadResult r = load(crlf(framed(records)));
    QVERIFY(r.ok);
    QVERIFY(messenger_.plain.isEmpty());
    // The links are numbers into the lists, so the numbering is checked before the tree is
    // described; a description of a wrongly numbered tree would only confuse.
    QVERIFY(NumberingHolds(tree_));
    QCOMPARE(notation::describe(tree_), tree);
    if (!names.isEmpty()) {
        QStringList given;
        for (const TTreeData &p : tree_.IndiList)
            given << p.Ad;
        QCOMPARE(given.join(u' '), names);
    }
    // On failure the whole report is printed, as the missing line may be there in another wording.
    if (!reportHas.isEmpty())
        QVERIFY2(r.report.join(u'\n').contains(reportHas), qPrintable(r.report.join(u'\n')));
}

void TestReader::familyRecords()
{
    const LoadResult r = load(crlf(framed({"0 @@ FAM", "1 HUSB @I1@", "0 @FAM0002@ FAM",
                                           "1 MARR", "2 DATE 12 MAR 1950", "2 PLAC izmir",
                                           "1 DIV", "2 PLAC ankara", "2 DATE 1960",
                                           "1 WIFE @I1@", "1 CHIL @I1@", "1 CHIL @I1@",
                                           "1 HUSB @X@", "0 @I1@ INDI"})),
                              Language::Turkish);
    QVERIFY(r.ok);
    QVERIFY(r.report.contains("- FAM Sıra No Hatalı. Satır => 6"));
    QCOMPARE(tree_.familyCount(), 1);
    const TFamData &f = tree_.FamList.at(0);
    // @FAM0002@ is the only family left, so it gets number 1 whatever its own digits say.
    QCOMPARE(f.ID, 1);
    QCOMPARE(f.MarPlace, "izmir");
    // The fields run year, day, month: 12 MAR 1950 is {1950, 12, 3}. Parts the file does not give
    // are 0, as in the divorce date below.
    QCOMPARE(f.MarTarih, (TSpDate{1950, 12, 3}));
    QCOMPARE(f.DivPlace, "ankara");
    QCOMPARE(f.DivTarih, (TSpDate{1960, 0, 0}));
    QCOMPARE(f.Anne, 1);
    QCOMPARE(f.Baba, 0);
    // The child appears once although the file names it twice.
    QCOMPARE(f.Cocuklari, NumberList({1}));
}

void TestReader::notes()
{
    // CONT starts a new line and CONC goes on without any separator, so in "1 CONC  half" the
    // first space belongs to the syntax and the second is kept as text. The second note follows
    // the first directly, giving "half+two". A CONT at level 2 is read like one at level 1.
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

// Note numbers far above the count of note records are found as well as the near ones.
void TestReader::notesOfFarNumbers()
{
    const LoadResult r = load(crlf(framed({"0 @I1@ INDI", "1 NOTE @NI123456789@", "1 NOTE @NI2@",
                                           "0 @I2@ INDI", "1 NOTE @NI123456788@",
                                           "0 @NI123456789@ NOTE", "1 CONC far", "0 @NI2@ NOTE",
                                           "1 CONC +near"})));
    QVERIFY(r.ok);
    QCOMPARE(tree_.IndiList.at(0).Notlar, "far+near");
    QCOMPARE(tree_.IndiList.at(1).Notlar, QString());
    QVERIFY(r.report.contains("ERROR in Line - 10 - <Notes ID Number is Wrong>"));
}

void TestReader::pictures()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("tree/pics");
    QDir(dir.path()).mkpath("other");
    for (const char *name : {"tree/a.jpg", "tree/pics/B.PNG", "tree/c.gif", "tree/d.tiff",
                             "tree/e.txt", "other/f.jpeg"}) {
        // Opening for writing creates an empty file, which is enough here: the pictures are
        // accepted by name and kind of file, not by what they contain.
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Names of pictures that are no files: a pipe would never end when read.
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("tree/pipe.jpg")).constData(), 0644) == 0);
    // A folder whose name ends like a picture has to be reported as not found too, since only
    // regular files qualify.
    QDir(dir.path()).mkpath("tree/folder.jpg");
    // Two FILE lines under one OBJE give two pictures, and the ending is matched in either case
    // ("B.PNG"). The same picture named once by its absolute path and once with a backslash is
    // kept twice, because the entries are compared by text at most, not by the file they lead to.
    // The tree's path lies in the temporary folder so that relative names are looked up beside it.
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
    // They are written with "/"; a relative path stays as it was read.
    QCOMPARE(tree_.IndiList.at(0).Obje, QStringList({"a.jpg", "pics/B.PNG", "pics\\B.PNG",
                                                     "c.gif", "d.tiff", "../other/f.jpeg"}));
    // e.txt exists on disk, so it is refused for its ending. The three below have an accepted
    // ending and fail for want of a regular file, which gives them the other message.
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
    // ABT leaves just the year, with day and month 0.
    QCOMPARE(p.DogTarih, (TSpDate{1900, 0, 0}));
    QCOMPARE(p.DogYer, "Kiev");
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
        // Each extra letter in the name moves all later line ends by one byte. The values 0 to 16
        // run through all sixteen positions of a block and return to the first.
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
    // The chosen end also closes the last line, so the trailer is followed by the same kind of
    // line end as the other lines.
    QByteArray bytes = lines.join(QString::fromLatin1(end)).toUtf8() + end;
    const LoadResult r = load(bytes);
    QVERIFY(r.ok);
    QCOMPARE(tree_.personCount(), 2);
    // With no padding the name line is "1 NAME  /B/", which has a surname and an empty given name.
    QCOMPARE(tree_.IndiList.at(0).Ad, pad == 0 ? QString() : QString(pad, u'a'));
    QCOMPARE(tree_.IndiList.at(0).Cinsiyet, u'E');
    QCOMPARE(tree_.IndiList.at(1).Soyad, "D");
    // Line numbers count from 0: one end between two lines, never an empty line more.
    QVERIFY(r.report.contains("ERROR in Line - 9 - <Notes ID Number is Wrong>"));
}

void TestReader::referenceRule_data()
{
    // Taken together, the rows describe one rule: the number is the run of digits right before the
    // closing "@", with a sign if one stands directly in front of it, and 0 if there are no such
    // digits.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("number");
    QTest::newRow("plain") << QByteArray("1 FAMS @F12@") << 12;
    QTest::newRow("leading zeros") << QByteArray("0 @I0012@ INDI") << 12;
    QTest::newRow("zero") << QByteArray("1 FAMC @F0@") << 0;
    QTest::newRow("zeros") << QByteArray("1 FAMC @F000@") << 0;
    QTest::newRow("letters only") << QByteArray("0 @FAMILY@ FAM") << 0;
    QTest::newRow("empty") << QByteArray("1 HUSB @@") << 0;
    QTest::newRow("no at") << QByteArray("1 HUSB I5") << 0;
    // The end of the line serves where the closing "@" is absent; without an opening "@", as in
    // the row above, there is no reference and so no number.
    QTest::newRow("no closing at") << QByteArray("1 WIFE @I77") << 77;
    QTest::newRow("minus") << QByteArray("1 CHIL @X-5@") << -5;
    // Reading starts from the end and stops at the sign, so the 5 before it is ignored and the
    // plus leaves 3 as it is.
    QTest::newRow("sign inside") << QByteArray("1 CHIL @5+3@") << 3;
    QTest::newRow("two signs") << QByteArray("1 CHIL @I+-4@") << -4;
    // The last character is not a digit, so there is no run of digits at the end, even though a 5
    // comes before it.
    QTest::newRow("sign last") << QByteArray("1 CHIL @I5-@") << 0;
    QTest::newRow("digits inside") << QByteArray("1 CHIL @I5X6@") << 6;
    // Leading digits are left off until the rest fits an int: nine nines remain of the eleven,
    // since ten of them would be too large.
    QTest::newRow("too long") << QByteArray("1 CHIL @I99999999999@") << 999999999;
    QTest::newRow("largest") << QByteArray("1 CHIL @I2147483647@") << 2147483647;
    // One more than the largest int, so the leading 2 is dropped and 147483648 is left. The row
    // above shows that all ten digits are kept when they fit.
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
    // The byte order mark outranks the encoding named in the header.
    QTest::newRow("utf16be bom says ansel") << "g4j_utf16be_bom_char_ansel.ged" << "BigEndianUnicode" << "";
    // Text read from ANSEL counts as UTF8 afterwards, as the ansel rows in letters_data() show
    // too.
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
    // Detection on the bytes alone and the full load must agree, as the encoding the load leaves
    // in the tree is the one checked at the end.
    QCOMPARE(encodingName(DetectEncoding(bytes).choice), encoding);
    const LoadResult r = load(bytes);
    QVERIFY(r.ok);
    QCOMPARE(encodingName(tree_.Encoding), encoding);
}

void TestReader::letters_data()
{
    // The rows fix which source decides the code page. For files of other programs it is the
    // user's setting, then the CHAR line with its VERS, then LANG, then the locale, and 1254 if
    // none of them says. For this program's own files it is VERS and then the setting; their LANG
    // and the locale are passed over. Labels that the bytes contradict are dropped before this
    // choice.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("setting");  // the AnsiCodePage setting, 0 when the user set none
    QTest::addColumn<int>("locale");   // the locale's code page, 0 when it names none
    QTest::addColumn<QString>("name");     // given name and surname as read
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("reportLine");  // empty: the report holds only its first two lines

    // The names in their code pages: ŞULE GÜL (1254), ИВАН ПЕТРОВ (1251), ÞOR JÓNSSON (1252).
    const QByteArray turkish = "1 NAME \xDEULE /G\xDCL/";
    const QByteArray russian = "1 NAME \xC8\xC2\xC0\xCD /\xCF\xC5\xD2\xD0\xCE\xC2/";
    const QByteArray icelandic = "1 NAME \xDEOR /J\xD3NSSON/";
    const QString sule = "ŞULE GÜL";
    const QString ivan = "ИВАН ПЕТРОВ";
    const QString thor = "ÞOR JÓNSSON";
    const QByteArray other = "1 SOUR OTHER";
    const QByteArray own = "1 SOUR Norvel";

    // "+AV4-" holds the 16-bit value 0x015E, which is Ş, and "+ANw-" holds 0x00DC, which is Ü.
    QTest::newRow("utf-7 that is utf-7")
        << onePerson({own, "1 CHAR UTF-7"}, "1 NAME +AV4-ULE /G+ANw-L/") << 0 << 0 << sule
        << "UTF7" << "";
    // UTF-7 uses only bytes below 0x80, so 0xDE and 0xDC show that the label is wrong. With no
    // other hint the page falls back to 1254, and the report names both the page used and the
    // label given up.
    QTest::newRow("1254 labelled utf-7")
        << onePerson({other, "1 CHAR UTF-7"}, turkish) << 0 << 0 << sule << "ANSI (1254)"
        << "Encoding : ANSI (1254), not UTF-7 as the header says";
    // ANSEL writes the accent before its letter: 0xE2 and E make É, 0xE8 and U make Ü. The string
    // literal is split after \xE2 because a hex escape would otherwise take in the following E as
    // another digit.
    QTest::newRow("ansel that is ansel")
        << onePerson({other, "1 CHAR ANSEL"}, "1 NAME JOS\xE2""E /M\xE8ULLER/") << 0 << 0
        << "JOSÉ MÜLLER" << "UTF8" << "";
    QTest::newRow("ansel sharp s")
        << onePerson({other, "1 CHAR ANSEL"}, "1 NAME JOS\xE2""E /STRA\xCF""E/") << 0 << 0
        << "JOSÉ STRAßE" << "UTF8" << "";
    QTest::newRow("1251 labelled ansel")
        << onePerson({other, "1 CHAR ANSEL", "1 LANG Russian"}, russian) << 0 << 0 << ivan
        << "ANSI (1251)" << "Encoding : ANSI (1251), not ANSEL as the header says";
    // Bytes above 0x7F rule out ASCII, and nothing in the header names a page, so the locale's
    // 1252 is used.
    QTest::newRow("1252 labelled ascii")
        << onePerson({other, "1 CHAR ASCII"}, icelandic) << 0 << 1252 << thor << "ANSI (1252)"
        << "Encoding : ANSI (1252), not ASCII as the header says";
    // 28595 is the Windows number for ISO 8859-5. The label was right, so the report line has no
    // "not ... as the header says".
    QTest::newRow("iso-8859-5")
        << onePerson({other, "1 CHAR ISO-8859-5"}, "1 NAME \xB8\xB2\xB0\xBD /\xBF\xB5\xC2\xC0\xBE\xB2/")
        << 0 << 0 << ivan << "ANSI (28595)" << "Encoding : ANSI (28595)";
    // Two VERS lines occur in this header. Only the one under CHAR names a code page; the later
    // 5.5 under GEDC must not take its place.
    QTest::newRow("ansi with vers before gedc")
        << onePerson({other, "1 CHAR ANSI", "2 VERS 1251", "1 GEDC", "2 VERS 5.5"}, russian) << 0 << 0
        << ivan << "ANSI (1251)" << "Encoding : ANSI (1251)";
    QTest::newRow("ansi with vers")
        << onePerson({other, "1 CHAR ANSI", "2 VERS 1251"}, russian) << 0 << 0 << ivan
        << "ANSI (1251)" << "Encoding : ANSI (1251)";
    QTest::newRow("windows-1251") << onePerson({other, "1 CHAR WINDOWS-1251"}, russian) << 0 << 0
                                  << ivan << "ANSI (1251)" << "Encoding : ANSI (1251)";
    QTest::newRow("cp1252") << onePerson({other, "1 CHAR CP1252"}, icelandic) << 0 << 0 << thor
                            << "ANSI (1252)" << "Encoding : ANSI (1252)";
    // These bytes stand for the same letters in pages 437 and 850, so the name alone cannot tell
    // this row from the next one; the page in the encoding column does.
    QTest::newRow("ibmpc") << onePerson({other, "1 CHAR IBMPC"}, "1 NAME \x99ZIL /K\x9A\x80\x9AK/")
                           << 0 << 0 << "ÖZIL KÜÇÜK" << "ANSI (437)" << "Encoding : ANSI (437)";
    QTest::newRow("msdos") << onePerson({other, "1 CHAR MSDOS"}, "1 NAME \x99ZIL /K\x9A\x80\x9AK/")
                           << 0 << 0 << "ÖZIL KÜÇÜK" << "ANSI (850)" << "Encoding : ANSI (850)";
    QTest::newRow("macintosh") << onePerson({other, "1 CHAR MACINTOSH"}, "1 NAME HANS /M\x86LLER/")
                               << 0 << 0 << "HANS MÜLLER" << "ANSI (10000)"
                               << "Encoding : ANSI (10000)";
    // The language of the file beats the locale, which says 1252 here.
    QTest::newRow("lang russian") << onePerson({other, "1 CHAR ANSI", "1 LANG Russian"}, russian)
                                  << 0 << 1252 << ivan << "ANSI (1251)" << "Encoding : ANSI (1251)";
    QTest::newRow("lang greek")
        << onePerson({other, "1 CHAR ANSI", "1 LANG Greek"}, "1 NAME \xCD\xC9\xCA\xCF\xD3 /\xD0\xC1\xD0\xC1\xD3/")
        << 0 << 0 << "ΝΙΚΟΣ ΠΑΠΑΣ" << "ANSI (1253)" << "Encoding : ANSI (1253)";
    // There is no CHAR line at all, and LANG is enough to choose the page.
    QTest::newRow("lang polish") << onePerson({other, "1 LANG Polish"}, "1 NAME \xA3UKASZ /\x8CWI\xA5TEK/")
                                 << 0 << 0 << "ŁUKASZ ŚWIĄTEK" << "ANSI (1250)"
                                 << "Encoding : ANSI (1250)";
    QTest::newRow("header beats lang")
        << onePerson({other, "1 CHAR CP1252", "1 LANG Russian"}, icelandic) << 0 << 0 << thor
        << "ANSI (1252)" << "Encoding : ANSI (1252)";
    // This program's LANG line names its interface language, never the code page.
    QTest::newRow("own file lang ignored")
        << onePerson({own, "1 CHAR ANSI", "1 LANG Russian"}, turkish) << 0 << 1251 << sule
        << "ANSI (1254)" << "";
    QTest::newRow("own file vers") << onePerson({own, "1 CHAR ANSI", "2 VERS 1251", "1 LANG Turkish"}, russian)
                                   << 0 << 0 << ivan << "ANSI (1251)" << "";
    // A file of this program says what it was written in, whatever the setting says now.
    QTest::newRow("own file vers beats setting")
        << onePerson({own, "1 CHAR ANSI", "2 VERS 1254"}, turkish) << 1251 << 0 << sule
        << "ANSI (1254)" << "";
    // An own file without VERS under CHAR does not say its page, so the user's setting decides.
    QTest::newRow("old own file with setting")
        << onePerson({own, "1 CHAR ANSI"}, russian) << 1251 << 0 << ivan << "ANSI (1251)" << "";
    QTest::newRow("from locale") << onePerson({other, "1 CHAR ANSI"}, russian) << 0 << 1251 << ivan
                                 << "ANSI (1251)" << "Encoding : ANSI (1251)";
    QTest::newRow("nothing says") << onePerson({other, "1 CHAR ANSI"}, turkish) << 0 << 0 << sule
                                  << "ANSI (1254)" << "Encoding : ANSI (1254)";
    // Four sources disagree here: the header says 1252, Greek would mean 1253, the locale 1250 and
    // the setting 1251. The setting wins.
    QTest::newRow("setting wins")
        << onePerson({other, "1 CHAR CP1252", "1 LANG Greek"}, russian) << 1251 << 1250 << ivan
        << "ANSI (1251)" << "Encoding : ANSI (1251)";
    // Line 4, counted from 0 as the reader's other diagnostics count.
    QTest::newRow("utf-8 with one bad byte")
        << onePerson({other, "1 CHAR UTF-8"}, "1 NAME ŞULE /G\xDCL/") << 0 << 0 << "ŞULE G\uFFFDL"
        << "UTF8" << "ERROR in Line - 4 - <Bytes that are not UTF-8, read as UTF-8>";
    QTest::newRow("unlabelled utf-8 with one bad byte")
        << onePerson({other, "1 NOTE Ça ça", "1 CHAR ASCII"}, "1 NAME ŞULE /G\xDCL/") << 0 << 0
        << "ŞULE G\uFFFDL" << "UTF8" << "ERROR in Line - 5 - <Bytes that are not UTF-8, read as UTF-8>";
    // Six bytes lie above 0x7F and none of them forms a valid UTF-8 sequence, so the label is
    // given up. In the rows with one bad byte, valid letters outweigh it.
    QTest::newRow("1254 labelled utf-8")
        << onePerson({other, "1 CHAR UTF-8"}, "1 NAME \xDE\xDDR\xDDN AY\xDE""E /G\xDC\xDE/")
        << 0 << 0 << "ŞİRİN AYŞE GÜŞ" << "ANSI (1254)"
        << "Encoding : ANSI (1254), not UTF-8 as the header says";
    // The blank line in front means that the file does not begin with the "0" of the header, so
    // the byte order has to be recognised from other characters as well.
    const QString text = "\r\n0 HEAD\r\n1 SOUR OTHER\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n"
                         "1 NAME ŞULE /GÜL/\r\n0 TRLR\r\n";
    QTest::newRow("utf-16le without mark after a blank line")
        << utf16(text, QStringEncoder::Utf16LE) << 0 << 0 << sule << "Unicode" << "";
    QTest::newRow("utf-16be without mark after a blank line")
        << utf16(" \r\n" + text, QStringEncoder::Utf16BE) << 0 << 0 << sule << "BigEndianUnicode" << "";
}

void TestReader::letters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, setting);
    QFETCH(int, locale);
    QFETCH(QString, name);
    QFETCH(QString, encoding);
    QFETCH(QString, reportLine);
    // 0 stands for "not set" in the table and has to become an empty optional; passed on as it is,
    // it would count as a code page chosen by the user.
    const LoadResult r = load(bytes, Language::English, "/tmp/norvel-test.ged",
                              setting ? std::optional<int>(setting) : std::nullopt, locale);
    QVERIFY(r.ok);
    QCOMPARE(tree_.personCount(), 1);
    QCOMPARE(tree_.IndiList.at(0).Ad + " " + tree_.IndiList.at(0).Soyad, name);
    QCOMPARE(encodingDisplayName(r.encoding, r.codePage), encoding);
    // Looking in the raw bytes works because the own files in the table have ASCII header lines.
    // In the UTF-16 rows the text is not found, which is right, as they name another program.
    const bool ownFile = bytes.contains("1 SOUR Norvel");
    // The report's first lines: the file name, the program, and "another program" for others.
    const QStringList rest = r.report.mid(ownFile ? 2 : 3);
    QCOMPARE(rest, reportLine.isEmpty() ? QStringList() : QStringList{reportLine});
    if (ownFile)
        QVERIFY(!r.showReport());
}

void TestReader::localeCodePages_data()
{
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcCtype");
    QTest::addColumn<int>("codePage");
    // The language decides, not the ending: "tr_TR.UTF-8" gives 1254 although it names UTF-8, and
    // a modifier such as "@euro" is ignored. C and POSIX name no language and give 0.
    const QList<QPair<const char *, int>> locales = {
        {"tr_TR.UTF-8", 1254}, {"ru_RU.UTF-8", 1251}, {"uk_UA.UTF-8", 1251}, {"bg_BG", 1251},
        {"de_DE.UTF-8", 1252}, {"en_US.UTF-8", 1252}, {"fr_FR@euro", 1252}, {"pl_PL", 1250},
        {"cs_CZ.UTF-8", 1250}, {"el_GR.UTF-8", 1253}, {"C.UTF-8", 0}, {"POSIX", 0}};
    for (const auto &[name, cp] : locales)
        QTest::newRow(name) << QByteArray(name) << QByteArray() << cp;
    // LC_ALL wins; without it LC_CTYPE, the category of characters, decides.
    QTest::newRow("lc_all over lc_ctype") << QByteArray("ru_RU.UTF-8") << QByteArray("de_DE") << 1251;
    // An empty LC_ALL is removed from the environment by the test, so this row runs with that
    // variable unset.
    QTest::newRow("lc_ctype") << QByteArray() << QByteArray("el_GR.UTF-8") << 1253;
}

void TestReader::localeCodePages()
{
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcCtype);
    QFETCH(int, codePage);
    const QByteArray savedAll = qgetenv("LC_ALL");
    const QByteArray savedCtype = qgetenv("LC_CTYPE");
    // qgetenv() returns an empty array for an unset variable, and this turns an empty value back
    // into an unset one, so saved values can be restored with the same function.
    auto set = [](const char *name, const QByteArray &value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("LC_ALL", lcAll);
    set("LC_CTYPE", lcCtype);
    // The result is kept until the environment is restored. QCOMPARE leaves the function on
    // failure, and comparing first would let the changed locale reach the tests that follow.
    const int got = processLocaleCodePage();
    set("LC_ALL", savedAll);
    set("LC_CTYPE", savedCtype);
    QCOMPARE(got, codePage);
}

void TestReader::samplesLoad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("ok");
    // The exact number of persons shows that no record is lost or read twice, which a check on
    // success alone would miss.
    QTest::addColumn<int>("persons");
    const QDir samples(QStringLiteral(NORVEL_SAMPLES));
    QTest::newRow("bourbon") << "djs_bourbon.ged" << true << 303;
    QTest::newRow("royal92") << "djs_royal92.ged" << true << 3010;
    QTest::newRow("551sample") << "g4j_551sample1.ged" << true << 845;
    QTest::newRow("super long line") << "g4j_superlongline-ansel.ged" << true << 0;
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
    // Both sides are compared, so a row could also state that a sample must be refused.
    QCOMPARE(r.ok, ok);
    QCOMPARE(tree_.personCount(), persons);
    QVERIFY(NumberingHolds(tree_));
    for (const TFamData &fam : tree_.FamList) {
        // No link may point past the end of the person list, since these numbers are used to find
        // persons in it. 0 passes, as it means that nobody is linked.
        QVERIFY(fam.Anne <= tree_.personCount() && fam.Baba <= tree_.personCount());
        for (int c : fam.Cocuklari)
            QVERIFY(c <= tree_.personCount());
    }
}

// Creates a core application without a window system, so the tests run without a display. The moc
// file has to be included below because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestReader)
#include "test_reader.moc"
