// The duplicate finder: each kind of difference between two records of one person is found and
// named, relatives and look-alikes are not proposed or rank below, marks of "not the same" keep
// a pair out and survive a save, and the command line prints the file's references.

#include "dates.h"
#include "duplicatefinder.h"
#include "duplicatetexts.h"
#include "langtexts.h"
#include "notsame.h"
#include "pairrows.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "treedocument.h"
#include "writer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvel;

namespace {

// A tree from a compact text: one person per line "given|surname|sex|birth|place", then
// families "F father mother child child ...". Numbers are line positions.
FamilyTree treeOf(const QStringList &lines)
{
    FamilyTree t;
    t.Lang = Language::English;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("F "))) {
            const QStringList n = l.mid(2).split(u' ');
            TFamData f;
            f.ID = t.familyCount() + 1;
            f.Baba = n.value(0).toInt();
            f.Anne = n.value(1).toInt();
            for (qsizetype i = 2; i < n.size(); ++i)
                f.Cocuklari.append(n[i].toInt());
            t.addFamily(f);
            for (const int32_t parent : {f.Baba, f.Anne})
                if (parent)
                    t.IndiList[size_t(parent - 1)].Fams.append(f.ID);
            for (const int32_t c : f.Cocuklari)
                t.IndiList[size_t(c - 1)].Famc = f.ID;
            continue;
        }
        const QStringList v = l.split(u'|');
        TTreeData p;
        p.ID = t.personCount() + 1;
        p.Ad = v.value(0);
        p.Soyad = v.value(1);
        p.Cinsiyet = v.value(2) == "M" ? u'E' : v.value(2) == "F" ? u'K' : u'-';
        p.DogTarih = TextToSpDate(v.value(3));
        p.DogYer = v.value(4);
        t.addPerson(p);
    }
    return t;
}

const DuplicatePair *pairOf(const std::vector<DuplicatePair> &pairs, int32_t a, int32_t b)
{
    for (const DuplicatePair &p : pairs)
        if (p.first == std::min(a, b) && p.second == std::max(a, b))
            return &p;
    return nullptr;
}

}  // namespace

class TestDuplicates : public QObject {
    Q_OBJECT

private slots:
    void kindsFound_data();
    void kindsFound();
    void relativesNeverProposed_data();
    void relativesNeverProposed();
    void lookAlikesRankBelow();
    void agreementsThatDoNotCount_data();
    void agreementsThatDoNotCount();
    void rareNamesWeighMore();
    void notSameRemembered();
    void pairRows();
    void commandLine();
};

void TestDuplicates::kindsFound_data()
{
    QTest::addColumn<QStringList>("tree");  // persons 1 and 2 are one person
    QTest::addColumn<uint32_t>("reason");   // a reason the pair must carry
    using R = DuplicateReason;
    const QString a = QStringLiteral("Mehmet Ali|Öztürk|M|12 MAR 1901|Eskişehir, Türkiye");
    QTest::newRow("spelling") << QStringList{a, "Mehmed Ali|Öztürk|M|12 MAR 1901|Eskişehir"}
                              << uint32_t(R::GivenAlike);
    QTest::newRow("folded letters") << QStringList{a, "MEHMET ALI|OZTURK|M|12 MAR 1901|Eskisehir"}
                                    << uint32_t(R::SurnameSame);
    QTest::newRow("initial") << QStringList{a, "M. Ali|Öztürk|M|1901|"} << uint32_t(R::GivenInitial);
    QTest::newRow("middle name dropped") << QStringList{a, "Mehmet|Öztürk|M|12 MAR 1901|"}
                                         << uint32_t(R::MiddleName);
    QTest::newRow("swapped") << QStringList{a, "Öztürk|Mehmet Ali|M|12 MAR 1901|"} << uint32_t(R::Swapped);
    QTest::newRow("two letters off in a long name")
        << QStringList{"Aleksandra|Wiśniewska|F|1901|", "Alexandra|Wisniewska|F|1901|"} << uint32_t(R::GivenAlike);
    QTest::newRow("year two off") << QStringList{a, "Mehmet Ali|Öztürk|M|12 MAR 1903|"}
                                  << uint32_t(R::BirthNear);
    QTest::newRow("year only") << QStringList{a, "Mehmet Ali|Öztürk|M|1901|"} << uint32_t(R::BirthNear);
    QTest::newRow("unknown sex") << QStringList{a, "Mehmet Ali|Öztürk||12 MAR 1901|Eskişehir"}
                                 << uint32_t(R::BirthPlace);
    QTest::newRow("married surname")
        << QStringList{"Ayşe|Kaya|F|1930|Bursa", "Ayşe|Demir|F|1930|Bursa", "Ali|Demir|M|1928|", "F 3 1"}
        << uint32_t(R::MarriedSurname);
    QTest::newRow("copied parents")
        << QStringList{"Hans|Müller|M|1900|", "Hans|Mueller|M|1900|", "Karl|Müller|M|1870|", "Karl|Mueller|M|1870|",
                       "F 3 0 1", "F 4 0 2"}
        << uint32_t(R::ParentsAlike);
    QTest::newRow("shared child")
        << QStringList{"Ivan|Petrov|M|1850|", "Ivan|Petrov|M|1851|", "Olga|Petrova|F|1855|", "Pyotr|Petrov|M|1880|",
                       "F 1 3 4", "F 2 0 4"}
        << uint32_t(R::SharedChildren);
}

void TestDuplicates::kindsFound()
{
    QFETCH(QStringList, tree);
    QFETCH(uint32_t, reason);
    const FamilyTree t = treeOf(tree);
    const std::vector<DuplicatePair> pairs = FindDuplicates(t, DuplicateOptions());
    const DuplicatePair *p = pairOf(pairs, 1, 2);
    QVERIFY2(p, "the pair was not found");
    QVERIFY2(p->reasons & reason, qPrintable(DuplicateReasonsText(p->reasons, LoadLangTexts(Language::English))));
    // The ranked list starts with it, and the index scores it alike.
    QCOMPARE(pairs.front().first, 1);
    QCOMPARE(DuplicateIndex::build(t).score(t, 1, 2).score, p->score);
}

void TestDuplicates::relativesNeverProposed_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::newRow("namesake father and son")
        << QStringList{"John|Smith|M|1900|Leeds", "John|Smith|M|1925|Leeds", "F 1 0 2"} << 1 << 2;
    QTest::newRow("twins") << QStringList{"Ali|Kaya|M|3 MAY 1950|Bursa", "Ali|Kaya|M|3 MAY 1950|Bursa",
                                          "Veli|Kaya|M|1920|", "F 3 0 1 2"}
                           << 1 << 2;
    QTest::newRow("half-siblings")
        << QStringList{"Ali|Kaya|M|1950|", "Ali|Kaya|M|1951|", "Veli|Kaya|M|1920|", "Ayşe|Kaya|F|1922|",
                       "Fatma|Kaya|F|1925|", "F 3 4 1", "F 3 5 2"}
        << 1 << 2;
    QTest::newRow("spouses") << QStringList{"Sam|Lee|M|1950|", "Sam|Lee|F|1950|", "F 1 2"} << 1 << 2;
    QTest::newRow("grandfather")
        << QStringList{"Otto|Weber|M|1880|", "Otto|Weber|M|1881|", "Karl|Weber|M|1905|", "F 1 0 3", "F 3 0 2"} << 1
        << 2;
}

void TestDuplicates::relativesNeverProposed()
{
    QFETCH(QStringList, tree);
    QFETCH(int, a);
    QFETCH(int, b);
    const FamilyTree t = treeOf(tree);
    QVERIFY(CloseRelatives(t, a, b));
    DuplicateOptions o;
    o.minScore = -1000;
    QVERIFY(!pairOf(FindDuplicates(t, o), a, b));
}

void TestDuplicates::lookAlikesRankBelow()
{
    // Two cousins named after their grandfather, born two years apart, with fathers of other
    // names, beside a record of one of them copied with its father: the copy and its father's
    // copy are the pairs proposed, the cousins stay under the default score.
    const FamilyTree t = treeOf({"Mehmet|Yılmaz|M|1900|", "Ahmet|Yılmaz|M|1925|", "Hasan|Yılmaz|M|1927|",
                                 "Mehmet|Yılmaz|M|1950|Konya", "Mehmet|Yılmaz|M|1952|Konya",
                                 "Mehmet|Yılmaz|M|1950|Konya", "Ahmet|Yilmaz|M|1925|",
                                 "F 1 0 2 3", "F 2 0 4", "F 3 0 5", "F 7 0 6"});
    const std::vector<DuplicatePair> pairs = FindDuplicates(t, DuplicateOptions());
    QCOMPARE(pairs.size(), size_t(2));
    QVERIFY(pairOf(pairs, 4, 6));
    QVERIFY(pairOf(pairs, 2, 7));
    QVERIFY(!pairOf(pairs, 4, 5));
    QVERIFY(!pairOf(pairs, 5, 6));
    DuplicateOptions all;
    all.minScore = -1000;
    const std::vector<DuplicatePair> every = FindDuplicates(t, all);
    QVERIFY(pairOf(every, 4, 5)->reasons & uint32_t(DuplicateReason::ParentsDiffer));
}

void TestDuplicates::agreementsThatDoNotCount_data()
{
    // Persons a and b share something that says nothing of them being one person: the pair
    // must not carry the reason, and is not proposed at the default score.
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<uint32_t>("reason");
    using R = DuplicateReason;
    QTest::newRow("placeholder names")
        << QStringList{"Unknown||F||", "UNKNOWN||F||", "Henry|Tudor|M|1457|", "F 3 1", "F 3 2"} << 1 << 2
        << uint32_t(R::GivenSame);
    QTest::newRow("question marks")
        << QStringList{"???|Pushkin|M||", "???|Pushkin|M||", "Ivan|Pushkin|M||", "F 3 0 1", "F 3 0 2"} << 1 << 2
        << uint32_t(R::GivenSame);
    QTest::newRow("a husband under his wife's surname")
        << QStringList{"Ali|Kaya|M|1930|", "Ali|Demir|M|1930|", "Ayşe|Demir|F|1932|", "F 1 3"} << 1 << 2
        << uint32_t(R::MarriedSurname);
    QTest::newRow("a middle initial in common")
        << QStringList{"Vladimir K.|George|M|1964|", "Dimitri K.|George|M|1966|"} << 1 << 2
        << uint32_t(R::GivenAlike);
    QTest::newRow("one sound code, other letters")
        << QStringList{"Петр|Пушкин|M|1870|", "Федор|Пушкин|M|1870|"} << 1 << 2 << uint32_t(R::GivenAlike);
    QTest::newRow("brothers' patronymic")
        << QStringList{"Тимофей Васильевич|Пушкин|M||", "Игнатий Васильевич|Пушкин|M||"} << 1 << 2
        << uint32_t(R::GivenAlike);
}

void TestDuplicates::agreementsThatDoNotCount()
{
    QFETCH(QStringList, tree);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(uint32_t, reason);
    const FamilyTree t = treeOf(tree);
    const DuplicatePair p = DuplicateIndex::build(t).score(t, a, b);
    QVERIFY2(!(p.reasons & reason), qPrintable(DuplicateReasonsText(p.reasons, LoadLangTexts(Language::English))));
    QVERIFY(!pairOf(FindDuplicates(t, DuplicateOptions()), a, b));
}

void TestDuplicates::rareNamesWeighMore()
{
    // Two records alike in the same way, one pair under the tree's most common surname and
    // given name, the other under names no one else bears: the rare names rank first. Two
    // records of a name of one part (no surname on either side) agree on the whole name, more
    // than one of them with a record that has a surname too.
    QStringList lines{"John|Smith|M||", "John|Smith|M||", "Eleanor|Quarrington|F||", "Eleanor|Quarrington|F||",
                      "Gracie||F||", "Gracie||F||", "Gracie|Brown|F||"};
    for (const char *given : {"Mary", "William", "Sarah", "Thomas", "Ann", "Robert", "Richard", "Jane", "George",
                              "Alice", "Henry", "Edward"})
        lines.append(QStringLiteral("%1|Smith|||").arg(QLatin1String(given)));
    for (const char *surname : {"Brown", "White", "Green", "Black", "Wood", "Hall", "Wright", "Baker"})
        lines.append(QStringLiteral("John|%1|||").arg(QLatin1String(surname)));
    const FamilyTree t = treeOf(lines);
    const DuplicateIndex index = DuplicateIndex::build(t);
    const int common = index.score(t, 1, 2).score, rare = index.score(t, 3, 4).score;
    QVERIFY2(rare >= common + 8, qPrintable(QStringLiteral("%1 against %2").arg(rare).arg(common)));
    const std::vector<DuplicatePair> pairs = FindDuplicates(t, DuplicateOptions());
    QVERIFY(!pairs.empty());
    QCOMPARE(pairs.front().first, 3);
    QVERIFY(index.score(t, 5, 6).score >= index.score(t, 5, 7).score + 10);
}

void TestDuplicates::pairRows()
{
    // The page's list shows a pair as its score, both persons and the reasons; a pair of a
    // person the tree no longer holds shows nothing; a person's pairs keep their order.
    const FamilyTree t = treeOf({"John|Smith|M|1900|Leeds", "John|Smyth|M|1900|Leeds", "Mary|Jones|F|1902|"});
    const LangTextList texts = LoadLangTexts(Language::English);
    const PairRow r = MakePairRow(t, {1, 2, 77, uint32_t(DuplicateReason::GivenSame)}, texts);
    QCOMPARE(PairRowText(r, PairColumn::Score), QStringLiteral("77"));
    QVERIFY(PairRowText(r, PairColumn::First).startsWith(QStringLiteral("John Smith")));
    QVERIFY(PairRowText(r, PairColumn::Second).startsWith(QStringLiteral("John Smyth")));
    QCOMPARE(PairRowText(r, PairColumn::Reasons), QStringLiteral("same given name"));
    const PairRow gone = MakePairRow(t, {2, 9, 50, 0}, texts);
    QCOMPARE(gone.first, 0);
    QVERIFY(PairRowText(gone, PairColumn::Score).isEmpty());
    const std::vector<DuplicatePair> pairs{{1, 2, 90, 0}, {2, 3, 60, 0}, {1, 3, 40, 0}};
    const std::vector<DuplicatePair> ofThree = PairsOfPerson(pairs, 3);
    QCOMPARE(ofThree.size(), size_t(2));
    QCOMPARE(ofThree[0].score, 60);
    QCOMPARE(ofThree[1].score, 40);
    QCOMPARE(PairsOfPerson(pairs, 0).size(), size_t(3));
}

void TestDuplicates::notSameRemembered()
{
    // Marked "not the same", a pair is never proposed again, also after a save and a new read,
    // and undo takes the mark back.
    TreeDocument doc;
    doc.reload([](FamilyTree &t) {
        t = treeOf({"John|Smith|M|1900|Leeds", "John|Smith|M|1900|Leeds", "Mary|Jones|F|1902|"});
        t.GedFile = QStringLiteral("/tmp/norvel-notsame.ged");
        t.FileAccessMode = 2;
        return true;
    });
    QVERIFY(pairOf(FindDuplicates(doc.tree(), DuplicateOptions()), 1, 2));
    QVERIFY(MarkNotSameIn(doc, 1, 2));
    QVERIFY(ReadNotSameMarks(doc.tree()).contains(2, 1));
    QVERIFY(!pairOf(FindDuplicates(doc.tree(), DuplicateOptions()), 1, 2));
    SaveContext ctx;
    const QString text = GedcomText(doc.tree(), ctx);
    QCOMPARE(text.count(QStringLiteral("1 _NOTSAME @I")), 2);
    FamilyTree back;
    ScriptedMessenger m;
    QVERIFY(LoadGedcomBytes(back, text.toUtf8(), LoadContext(), m).ok);
    QVERIFY(!pairOf(FindDuplicates(back, DuplicateOptions()), 1, 2));
    QVERIFY(doc.undo());
    QVERIFY(pairOf(FindDuplicates(doc.tree(), DuplicateOptions()), 1, 2));
}

void TestDuplicates::commandLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ged"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("0 HEAD\n1 CHAR UTF-8\n"
            "0 @P0042@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 1900\n"
            "0 @P7@ INDI\n1 NAME Greta /Weber/\n1 SEX F\n"
            "0 @P0900@ INDI\n1 NAME Hans /Mueller/\n1 SEX M\n1 BIRT\n2 DATE 1901\n0 TRLR\n");
    f.close();
    auto run = [](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral(NORVEL_CLI), args);
        p.waitForFinished(60000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    };
    const auto [code, out] = run({"duplicates", path, "--lang", "English"});
    QCOMPARE(code, 0);
    QVERIFY2(out.startsWith(QStringLiteral("@P0042@,@P0900@,")), qPrintable(out));
    QVERIFY(out.contains(QStringLiteral("same given name; surnames alike")));
    const auto [tsvCode, tsv] = run({"duplicates", path, "--format", "tsv", "--lang", "German"});
    QCOMPARE(tsvCode, 0);
    QCOMPARE(tsv.split(u'\t').size(), 4);
    QVERIFY(tsv.contains(QStringLiteral("gleicher Vorname")));
    const auto [noneCode, none] = run({"duplicates", path, "--min-score", "1000"});
    QCOMPARE(noneCode, 1);
    QVERIFY(none.isEmpty());
    QCOMPARE(run({"duplicates", path, "--min-score", "many"}).first, 2);
}

QTEST_GUILESS_MAIN(TestDuplicates)
#include "test_duplicates.moc"
