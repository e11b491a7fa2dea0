/*
 * Checks the person search against one small GEDCOM fixture at three levels: the index called
 * directly, the command line program run as a process, and the service that answers through a
 * signal. One table of options and expected person numbers drives both the index and the program,
 * so the two must agree. The tests share a single copy of the fixture on disk, but each loads
 * trees of its own from it. Separate tests cover the year range parser, the years a GEDCOM date
 * line spans, and how answers follow edits, undo, reload and a change of language.
 */
#include "findindex.h"
#include "findservice.h"
#include "langtexts.h"
#include "messenger.h"
#include "reader.h"
#include "treedocument.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace norvel;

// sortByColumn_data passes this type through a test-data column, which stores values as QVariant.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(norvel::FindColumn)

namespace {

// The find fixture in a folder of its own, beside the picture it names.
struct Fixture {
    // Deletes the folder and its contents when the fixture is destroyed, so the path is usable
    // only while the fixture lives.
    QTemporaryDir dir;
    QString path;
    Fixture()
    {
        path = dir.filePath(u"find_people.ged"_qs);
        QFile::copy(QStringLiteral(NORVEL_TEST_DATA "/find_people.ged"), path);
        // QFile::copy carries over the permissions of its source, so a read-only source tree would
        // otherwise give a read-only copy.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile pic(dir.filePath(u"ayse.jpg"_qs));
        pic.open(QIODevice::WriteOnly);
        pic.write("\xFF\xD8\xFF\xD9");
    }
};

// Built on the first call and kept until the process ends, so all tests and the programs they
// start see the same path.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Gives a fresh tree on each call, so a test may edit its own without touching another's. The
// language is set before the load and defaults to Turkish, which the expected answers of the query
// table rely on.
FamilyTree loadFixture(Language lang = Language::Turkish)
{
    // Static because the load context takes only a pointer to it; it is also loaded just once for
    // all calls.
    static const LangTextList texts = LoadLangTexts(Language::English);
    FamilyTree tree;
    tree.Lang = lang;
    tree.GedFile = fixture().path;
    LoadContext ctx;
    ctx.texts = &texts;
    SilentMessenger messenger;
    const LoadResult r = LoadGedcom(tree, ctx, messenger);
    // QVERIFY returns without a value and so cannot be used in a function that returns a tree;
    // qFatal ends the whole run instead.
    if (!r.ok)
        qFatal("The find fixture does not load");
    return tree;
}

// The query the find command's options give (the same options as the command line).
FindQuery queryOf(const QStringList &args)
{
    FindQuery q;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // QStringList::value gives an empty string past the end, so a flag in last place, such as
        // --sounds-like, reads nothing out of range.
        const QString v = args.value(i + 1);
        // Tells whether the option uses up the next argument; the flags in the last branch clear
        // it.
        bool takes = true;
        if (a == "--name") q.name = v;
        else if (a == "--given") q.given = v;
        else if (a == "--surname") q.surname = v;
        else if (a == "--place") q.place = v;
        else if (a == "--text") q.text = v;
        else if (a == "--born") q.born = *YearRange::parse(v);
        else if (a == "--died") q.died = *YearRange::parse(v);
        else if (a == "--sex") q.sex = v == "M" ? SexFilter::Male : v == "F" ? SexFilter::Female : SexFilter::Unknown;
        else {
            takes = false;
            if (a == "--sounds-like") q.soundsLike = true;
            else if (a == "--no-parents") q.noParents = true;
            else if (a == "--no-spouse") q.noSpouse = true;
            else if (a == "--has-pictures") q.hasPictures = true;
            else if (a == "--has-notes") q.hasNotes = true;
            else if (a == "--has-kept") q.hasKeptLines = true;
            else qFatal("unknown option in the table");
        }
        // Adds one when a value was used. For --given ali --surname ÖZT, i goes from 0 to 1 here
        // and the loop moves it to 2, the next option.
        i += takes;
    }
    return q;
}

// Builds a new index for each call, so no keys carry over between queries. The order counts: the
// keys are built from the tree, prepare sees the same query that is searched, and search itself no
// longer gets the tree.
std::vector<int32_t> find(const FamilyTree &tree, const FindQuery &q, FindColumn column = FindColumn::Number,
                          bool ascending = true)
{
    FindIndex index;
    index.build(tree);
    index.prepare(tree, q);
    return index.search(q, column, ascending);
}

}  // namespace

// QTest runs the private slots as tests, and a slot ending in _data supplies the rows for the slot
// of the same name.
class TestFind : public QObject {
    Q_OBJECT
private slots:
    void queries_data();
    void queries();
    // Reuses the table, so a new row is checked through the program as well.
    void cliQueries_data() { queries_data(); }
    void cliQueries();
    void cliOutput();
    void rows();
    void sortByColumn_data();
    void sortByColumn();
    void yearRanges();
    void dateSpans_data();
    void dateSpans();
    void keysFollowEditsAndUndo();
    void serviceAnswersLatest();
    void spansOfAnotherProgramsFile();
};

void TestFind::queries_data()
{
    QTest::addColumn<QStringList>("args");
    // The numbers stand in the order of the answer, not as a set; with the default column that is
    // ascending by person number.
    QTest::addColumn<QList<int>>("persons");
    // The typed parameters let the rows be written as plain brace lists, which the << operator
    // could not take.
    auto row = [](const char *tag, QStringList args, QList<int> persons) {
        QTest::newRow(tag) << args << persons;
    };
    // Names: parts of words, without case or accents, Turkish i and ı both ways.
    row("surname without accents", {"--name", "ozturk"}, {1, 2, 3});
    // Person 3 is Mehmed Ali, so the letters of mehmet miss him; the sound search further down
    // returns both 1 and 3.
    row("given name part", {"--given", "mehmet"}, {1});
    row("given and surname", {"--given", "ali", "--surname", "ÖZT"}, {3});
    row("words in any order", {"--name", "ali mehmed"}, {3});
    row("dotted capital I", {"--given", "ismail"}, {4});
    row("dotless small i", {"--given", "ısmaıl"}, {4});
    row("dotless capital", {"--given", "ISIL", "--surname", "yildiz"}, {11});
    row("cyrillic part", {"--name", "иван"}, {8, 9});
    row("umlaut folded", {"--surname", "muller"}, {7});
    // By letters mueller finds only 10 and muller only 7. The sound search for Müller joins the
    // two.
    row("ue spelling by letters", {"--surname", "mueller"}, {10});
    // Sound keys.
    row("sounds like schmidt", {"--surname", "Schmidt", "--sounds-like"}, {5, 6, 8});
    row("sounds like müller", {"--surname", "Müller", "--sounds-like"}, {7, 10});
    row("sounds like mehmet", {"--given", "Mehmet", "--sounds-like"}, {1, 3});
    row("latin sounds like cyrillic", {"--name", "Ivan", "--sounds-like"}, {8});
    row("without sound only letters", {"--surname", "Schmidt"}, {5});
    // Years: a partial date counts for its year, qualified dates for their span.
    row("about 1880 and plain years", {"--born", "1878-1882"}, {1, 7, 8});
    // Person 4 is BET 1900 AND 1905, so 1902 falls within the span though the record does not name
    // that year.
    row("between and after", {"--born", "1902"}, {4, 11});
    row("month and year", {"--born", "1852"}, {6});
    row("full date, after's span", {"--born", "1910-1910"}, {3, 11});
    row("open start", {"--born", "-1852"}, {5, 6});
    // Person 9 answers both this and 1893-1894 below, so a span that overlaps the range is enough;
    // it need not lie inside it.
    row("open end, touching an estimate", {"--born", "1895-"}, {3, 4, 9, 11});
    row("estimated", {"--born", "1893-1894"}, {9});
    row("death before", {"--died", "-1915"}, {5});
    row("death year", {"--died", "1975"}, {3});
    // Places with commas.
    row("place word", {"--place", "konya"}, {1, 2, 3});
    // Person 2 has the place Konya alone and drops out, while 1 and 3 have both words.
    row("place with comma", {"--place", "konya, türkiye"}, {1, 3});
    row("place words in order of the file", {"--place", "ereğli,konya"}, {1});
    row("sharp s", {"--place", "strassburg"}, {7});
    row("ukrainian place", {"--place", "київ"}, {9});
    row("russian place part", {"--place", "петер россия"}, {8});
    // Sex and the checks.
    row("sex unknown", {"--sex", "U"}, {10});
    row("sex female", {"--sex", "F"}, {2, 6, 9, 11});
    // Criteria narrow each other: a person has to meet all of them.
    row("no parents, no spouse", {"--no-parents", "--no-spouse"}, {4, 8, 9, 10, 11});
    row("has pictures", {"--has-pictures"}, {2});
    row("has notes", {"--has-notes"}, {3});
    row("has lines the card does not show", {"--has-kept"}, {4, 7, 9});
    // Free text over notes and kept lines.
    row("text in a note", {"--text", "MUHTARI"}, {3});
    row("text in a kept event", {"--text", "schmied"}, {7});
    row("text in a kept place", {"--text", "odessa"}, {9});
    // Together.
    row("the mehmet born about 1880 in konya",
        {"--name", "mehmet", "--born", "1875-1885", "--place", "konya"}, {1});
    // In cliQueries this row also covers the exit code for an empty answer.
    row("nothing", {"--name", "xyz"}, {});
}

void TestFind::queries()
{
    QFETCH(QStringList, args);
    QFETCH(QList<int>, persons);
    const FamilyTree tree = loadFixture();
    // Goes straight to the index. The tree is loaded in Turkish, as the program is told to do in
    // cliQueries.
    const std::vector<int32_t> got = find(tree, queryOf(args));
    QCOMPARE(QList<int>(got.begin(), got.end()), persons);
}

void TestFind::cliQueries()
{
    QFETCH(QStringList, args);
    QFETCH(QList<int>, persons);
    QProcess p;
    // The language is passed explicitly so that letters are folded as in queries, whatever the
    // language of the machine.
    p.start(QStringLiteral(NORVEL_CLI), QStringList{"find", fixture().path, "--lang", "Turkish"} + args);
    QVERIFY(p.waitForFinished(60000));
    // Finding nobody is exit code 1, apart from usage errors, which cliOutput expects to give 2.
    QCOMPARE(p.exitCode(), persons.isEmpty() ? 1 : 0);
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // The header is printed even when nobody is found. Taking it off leaves one line for each
    // person, with the number in the first field.
    QCOMPARE(lines.takeFirst(), u"number\tgiven\tsurname\tborn\tdied\tplace\tfather\tmother"_qs);
    QList<int> got;
    for (const QString &l : lines)
        got << l.section(u'\t', 0, 0).toInt();
    QCOMPARE(got, persons);
}

void TestFind::cliOutput()
{
    QProcess p;
    p.start(QStringLiteral(NORVEL_CLI),
            {"find", fixture().path, "--lang", "Turkish", "--place", "konya", "--format", "csv"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    // Compares the whole text: fields that contain a comma are quoted, dates keep their qualifier
    // as in ABT 1880, and parents appear by name.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             u"number,given,surname,born,died,place,father,mother\n"
             "1,Mehmet,Öztürk,ABT 1880,,\"Ereğli, Konya, Türkiye\",,\n"
             "2,Ayşe,Öztürk,1885,,Konya,,\n"
             "3,Mehmed Ali,Öztürk,12 03 1910,1975,\"Konya, Türkiye\",Mehmet Öztürk,Ayşe Öztürk\n"_qs);
    // Usage errors.
    for (const QStringList &bad : {QStringList{"find", fixture().path},
                                   QStringList{"find", fixture().path, "--born", "18x0"},
                                   QStringList{"find", fixture().path, "--sex", "X"},
                                   QStringList{"find", fixture().path, "--name", "a", "--format", "html"},
                                   QStringList{"info", fixture().path, "--name", "a"}}) {
        // The same process object is started again, which works only because each run has finished
        // before the next start. The cases are no criterion, a bad year, a bad sex, an unsupported
        // format and a search option given to another command.
        p.start(QStringLiteral(NORVEL_CLI), bad);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
    }
}

void TestFind::rows()
{
    const FamilyTree tree = loadFixture();
    FindRow r;
    r.person = 3;
    r.given = u"Mehmed Ali"_qs;
    r.surname = u"Öztürk"_qs;
    r.born = u"12 03 1910"_qs;
    r.died = u"1975"_qs;
    r.place = u"Konya, Türkiye"_qs;
    r.father = u"Mehmet Öztürk"_qs;
    r.mother = u"Ayşe Öztürk"_qs;
    QCOMPARE(MakeFindRow(tree, 3), r);
    const FindRow q = MakeFindRow(tree, 4);
    QCOMPARE(q.born, u"BET 1900 AND 1905"_qs);
    QCOMPARE(q.place, u"İstanbul"_qs);
    QCOMPARE(MakeFindRow(tree, 11).place, u"Kırşehir"_qs);
    // A number that no person has gives a blank row.
    QCOMPARE(MakeFindRow(tree, 99), FindRow());
}

void TestFind::sortByColumn_data()
{
    QTest::addColumn<FindColumn>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QList<int>>("order");
    // Everyone with a birth place, so that every column has values and blanks.
    QTest::newRow("number down") << FindColumn::Number << false << QList<int>{11, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("given") << FindColumn::Given << true << QList<int>{6, 2, 11, 4, 5, 7, 3, 1, 8, 9};
    // Persons 2, 3 and 1 share the surname Öztürk and are ordered by given name: Ayşe, Mehmed Ali,
    // Mehmet.
    QTest::newRow("surname, then given") << FindColumn::Surname << true << QList<int>{4, 7, 2, 3, 1, 5, 6, 11, 9, 8};
    QTest::newRow("born, blanks last") << FindColumn::Born << true << QList<int>{5, 6, 7, 1, 8, 2, 9, 4, 11, 3};
    // Down is the list turned over, blanks and ties included.
    QTest::newRow("died down") << FindColumn::Died << false << QList<int>{11, 9, 8, 7, 6, 4, 2, 1, 3, 5};
    // Persons 1 and 2 have no father, so they come after 3, whose father is Mehmet Öztürk, and
    // keep their number order.
    QTest::newRow("father") << FindColumn::Father << true << QList<int>{7, 3, 1, 2, 4, 5, 6, 8, 9, 11};
}

void TestFind::sortByColumn()
{
    QFETCH(FindColumn, column);
    QFETCH(bool, ascending);
    QFETCH(QList<int>, order);
    const FamilyTree tree = loadFixture();
    FindQuery q;
    // Matches everyone with a known birth year. Person 10 is left out, which is why the expected
    // lists hold ten numbers.
    q.born = {1, 9999};
    const std::vector<int32_t> got = find(tree, q, column, ascending);
    QCOMPARE(QList<int>(got.begin(), got.end()), order);
}

void TestFind::yearRanges()
{
    QCOMPARE(YearRange::parse(u"1880"_qs)->from, 1880);
    QCOMPARE(YearRange::parse(u"1880"_qs)->to, 1880);
    // Blanks around the numbers are dropped and reversed ends are swapped, so 1885 - 1875 starts
    // at 1875.
    QCOMPARE(YearRange::parse(u" 1885 - 1875 "_qs)->from, 1875);
    QCOMPARE(YearRange::parse(u"1885-1875"_qs)->to, 1885);
    // Zero marks an open end, so it cannot be a year itself; the text 0 is refused below.
    QCOMPARE(YearRange::parse(u"1875-"_qs)->to, 0);
    QCOMPARE(YearRange::parse(u"-1875"_qs)->to, 1875);
    QVERIFY(!YearRange::parse(u""_qs)->active());
    // Unreadable text gives no value at all: a letter among the digits, a lone dash, more than one
    // dash, or zero.
    QVERIFY(!YearRange::parse(u"18a0"_qs));
    QVERIFY(!YearRange::parse(u"-"_qs));
    QVERIFY(!YearRange::parse(u"1880-1890-1900"_qs));
    QVERIFY(!YearRange::parse(u"0"_qs));
}

void TestFind::dateSpans_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    QTest::newRow("year alone") << 1880 << QByteArray() << 1880 << 1880;
    QTest::newRow("no date") << 0 << QByteArray() << 0 << 0;
    // An approximate date reaches five years to each side: 1880 becomes 1875 to 1885.
    QTest::newRow("about") << 1880 << QByteArray("2 DATE ABT 1880") << 1875 << 1885;
    QTest::newRow("calculated, small letters") << 1880 << QByteArray("2 DATE cal 12 MAR 1880") << 1875 << 1885;
    // A one-sided date reaches ten years and includes the year it names: BEF 1900 is 1890 to 1900,
    // AFT 1900 is 1900 to 1910.
    QTest::newRow("before") << 1900 << QByteArray("2 DATE BEF 1900") << 1890 << 1900;
    QTest::newRow("after") << 1900 << QByteArray("2 DATE AFT 1900") << 1900 << 1910;
    // The year passed in is 0, so both ends have to come from the line; they are put in ascending
    // order.
    QTest::newRow("between, reversed") << 0 << QByteArray("2 DATE BET 1910 AND 1900") << 1900 << 1910;
    // The day number 1 must not be taken for a year.
    QTest::newRow("from to") << 0 << QByteArray("2 DATE FROM 1 JAN 1900 TO 1902") << 1900 << 1902;
    QTest::newRow("phrase years ignored") << 1900 << QByteArray("2 DATE INT 1900 (after 1950)") << 1900 << 1900;
    QTest::newRow("phrase alone") << 0 << QByteArray("2 DATE (unknown)") << 0 << 0;
}

void TestFind::dateSpans()
{
    QFETCH(int, year);
    QFETCH(QByteArray, line);
    QFETCH(int, lo);
    QFETCH(int, hi);
    TSpDate d;
    // The table column is int because that is what the rows hold; the date field is 16 bits wide.
    d.Year = uint16_t(year);
    const YearSpan s = DateYearSpan(d, line);
    QCOMPARE(int(s.lo), lo);
    QCOMPARE(int(s.hi), hi);
}

// A file of another program keeps its records whole and the date texts in their lines: the
// qualified dates give the same spans as in the program's own file.
void TestFind::spansOfAnotherProgramsFile()
{
    QFile f(fixture().path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    // Without this check a fixture with another source name would leave the replacement below
    // without effect, and the test would compare two equal files.
    QVERIFY(bytes.contains("1 SOUR Norvel"));
    bytes.replace("1 SOUR Norvel", "1 SOUR OTHER");
    static const LangTextList texts = LoadLangTexts(Language::English);
    FamilyTree tree;
    tree.Lang = Language::Turkish;
    tree.GedFile = fixture().path;
    LoadContext ctx;
    ctx.texts = &texts;
    SilentMessenger messenger;
    QVERIFY(LoadGedcomBytes(tree, bytes, ctx, messenger).ok);
    const FamilyTree own = loadFixture();
    for (const QStringList &args : {QStringList{"--born", "1878-1882"}, QStringList{"--born", "1902"},
                                    QStringList{"--born", "1893-1894"}})
        QCOMPARE(find(tree, queryOf(args)), find(own, queryOf(args)));
    // Compares with fixed numbers too, since two empty lists would also be equal.
    QCOMPARE(find(tree, queryOf({"--born", "1902"})), std::vector<int32_t>({4, 11}));
}

void TestFind::keysFollowEditsAndUndo()
{
    TreeDocument doc;
    doc.reload([](FamilyTree &t) {
        t = loadFixture();
        return true;
    });
    FindService service(doc);
    QSignalSpy spy(&service, &FindService::found);
    // Sends one request and waits for its answer. The results -1 for a timeout and -2 for an
    // answer to another request can match no expected list, so the comparison fails and shows
    // which it was.
    auto ask = [&](const FindQuery &q, FindColumn column = FindColumn::Number) {
        spy.clear();
        const quint64 serial = service.request(q, column);
        if (!spy.wait(10000))
            return QList<int>{-1};
        const FindResult r = spy.last().first().value<FindResult>();
        if (r.serial != serial)
            return QList<int>{-2};
        return QList<int>(r.persons.begin(), r.persons.end());
    };
    FindQuery byName;
    byName.surname = u"yılmaz"_qs;
    FindQuery sound = byName;
    sound.soundsLike = true;
    FindQuery orphans;
    orphans.noParents = true;
    orphans.sex = SexFilter::Male;
    QCOMPARE(ask(byName), QList<int>{});
    QCOMPARE(ask(sound), QList<int>{});
    QCOMPARE(ask(orphans), (QList<int>{1, 4, 5, 8}));
    FindQuery everyone;
    everyone.born = {1, 9999};
    QCOMPARE(ask(everyone, FindColumn::Surname), (QList<int>{4, 7, 2, 3, 1, 5, 6, 11, 9, 8}));
    // A rename, a new child link: the keys of the persons concerned follow.
    doc.edit([](FamilyTree &t) {
        t.person(5)->Soyad = u"YILMAZ"_qs;
        // The link is set on both sides, in the person and in the family's list of children.
        t.person(8)->Famc = 2;
        t.family(2)->Cocuklari.append(8);
        return true;
    });
    QCOMPARE(ask(byName), QList<int>{5});
    QCOMPARE(ask(sound), QList<int>{5});
    QCOMPARE(ask(orphans), (QList<int>{1, 4, 5}));
    // Person 5, now YILMAZ, moves from behind 1 to between 11 and 9. The rest keep their order.
    QCOMPARE(ask(everyone, FindColumn::Surname), (QList<int>{4, 7, 2, 3, 1, 6, 11, 5, 9, 8}));
    QVERIFY(doc.undo());
    QCOMPARE(ask(byName), QList<int>{});
    QCOMPARE(ask(orphans), (QList<int>{1, 4, 5, 8}));
    QCOMPARE(ask(everyone, FindColumn::Surname), (QList<int>{4, 7, 2, 3, 1, 5, 6, 11, 9, 8}));
    // A new file: the keys are made anew.
    doc.reload([](FamilyTree &t) {
        t = loadFixture();
        t.person(1)->Soyad = u"Yılmaz"_qs;
        return true;
    });
    QCOMPARE(ask(byName), QList<int>{1});
    // The case rules follow the language.
    FindQuery dotted;
    dotted.given = u"ISIL"_qs;
    // ISIL finds person 11 under the Turkish rules of the query table as well, so the change of
    // language must not lose her.
    doc.setLanguage(Language::English);
    QCOMPARE(ask(dotted), QList<int>{11});
}

void TestFind::serviceAnswersLatest()
{
    TreeDocument doc;
    doc.reload([](FamilyTree &t) {
        t = loadFixture();
        return true;
    });
    FindService service(doc);
    QSignalSpy spy(&service, &FindService::found);
    FindQuery a, b, c;
    a.name = u"a"_qs;
    b.name = u"ö"_qs;
    b.soundsLike = false;
    c.surname = u"Schmidt"_qs;
    c.soundsLike = true;
    // The three requests follow each other without returning to the event loop, so no answer can
    // be delivered in between.
    service.request(a);
    service.request(b);
    const quint64 last = service.request(c, FindColumn::Given, false);
    QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 10000);
    // Leaves time for a late answer to one of the earlier requests, which the count below would
    // then show.
    QTest::qWait(100);
    // Only the last request is answered.
    QCOMPARE(spy.size(), 1);
    const FindResult r = spy.first().first().value<FindResult>();
    QCOMPARE(r.serial, last);
    // The persons who sound like Schmidt are 5, 6 and 8. By given name they run 6, 5, 8, and
    // descending order turns that into 8, 5, 6.
    QCOMPARE(QList<int>(r.persons.begin(), r.persons.end()), (QList<int>{8, 5, 6}));
}

// The guiless main sets up a QCoreApplication, whose event loop the signal waits need, and no
// display.
QTEST_GUILESS_MAIN(TestFind)
#include "test_find.moc"
