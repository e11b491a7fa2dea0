#include "checkpanel.h"
#include "messenger.h"
#include "numberlists.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "structurecheck.h"
#include "structurerepair.h"
#include "testtrees.h"
#include "treefixtures.h"
#include "writer.h"

#include <QBuffer>
#include <QTest>

using namespace norvel;

namespace {

// The repair carried out literally: each person's walk through Fams starts again after every
// removal, and family removals scan every person (literal::RemoveFamily). Out-of-range family
// numbers held by persons and out-of-range children are removed and counted; a broken Fams
// entry is taken from the person only, the family's parent place stays.
int LiteralRepair(FamilyTree &t)
{
    int n = 0;
    for (int32_t pos = 0; pos < t.personCount(); ++pos) {
        TTreeData &p = t.IndiList[size_t(pos)];
        if (p.Famc != 0) {
            const TFamData *origin = t.family(p.Famc);
            if (!origin || IndexOfNumber(p.ID, origin->Cocuklari) < 0) {
                p.Famc = 0;
                ++n;
            }
        }
        for (bool again = true; again;) {
            again = false;
            for (const int32_t f : p.Fams) {
                const TFamData *fam = t.family(f);
                if (!fam || (p.isMale() && fam->Baba != p.ID) || (p.isFemale() && fam->Anne != p.ID)) {
                    RemoveNumber(f, p.Fams);
                    ++n;
                    again = true;
                    break;
                }
            }
        }
    }
    for (int32_t j = 1; j <= t.familyCount();) {
        TFamData &f = t.FamList[size_t(j - 1)];
        if (f.Anne < 0 || f.Anne > t.personCount())
            f.Anne = 0;
        if (f.Baba < 0 || f.Baba > t.personCount())
            f.Baba = 0;
        if (f.Anne >= 1 && IndexOfNumber(j, t.person(f.Anne)->Fams) < 0) {
            f.Anne = 0;
            ++n;
        }
        if (f.Baba >= 1 && IndexOfNumber(j, t.person(f.Baba)->Fams) < 0) {
            f.Baba = 0;
            ++n;
        }
        if ((f.Cocuklari.isEmpty() && (f.Anne == 0 || f.Baba == 0)) || (f.Anne == 0 && f.Baba == 0)) {
            literal::RemoveFamily(t, j);
            ++n;
            continue;
        }
        for (qsizetype k = f.Cocuklari.size() - 1; k >= 0; --k) {
            const TTreeData *c = t.person(f.Cocuklari.at(k));
            if (!c || c->Famc != f.ID) {
                f.Cocuklari.removeAt(k);
                ++n;
            }
        }
        ++j;
    }
    return n;
}

// What the repair deliberately leaves to the user: persons without any link, parents of
// undetermined sex (or one person standing as both parents, who holds the family rightly as
// either), and children who are also a parent of their own family.
bool LeftToTheUser(const FamilyTree &t, const CheckFinding &f)
{
    switch (f.rule) {
    case CheckRule::P1:
    case CheckRule::F10:
        return true;
    case CheckRule::F3:
    case CheckRule::F4: {
        const TTreeData *parent = t.person(f.person);
        const TFamData *fam = t.family(f.family);
        const bool undetermined = parent && !parent->isMale() && !parent->isFemale();
        return undetermined || (fam && fam->Anne == fam->Baba);
    }
    default:
        return false;
    }
}

// The tree as the reader gives it back. Some of its rules lie outside the structure check:
// any sex other than 'E' and 'K' is read as '-', and doubled spouse families and doubled
// children are read once. The repair leaves these alone, so the round trip is compared in
// this form.
FamilyTree AsReadBack(FamilyTree t)
{
    for (TTreeData &p : t.IndiList) {
        if (!p.isMale() && !p.isFemale())
            p.Cinsiyet = u'-';
        NumberList once;
        for (const int32_t f : p.Fams)
            AddNumber(f, true, once);
        p.Fams = once;
    }
    for (TFamData &f : t.FamList) {
        NumberList once;
        for (const int32_t c : f.Cocuklari)
            AddNumber(c, true, once);
        f.Cocuklari = once;
    }
    return t;
}

FamilyTree FamilyOnly(const TFamData &f)
{
    FamilyTree t;
    t.FamList.push_back(f);
    return t;
}

FamilyTree PersonOnly(const TTreeData &p)
{
    FamilyTree t;
    t.IndiList.push_back(p);
    return t;
}

}  // namespace

class TestIntegrity : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void ruleNames();
    void wrongSexInOwnFamilyKeepsTheRealParent();
    void repairMatchesTheLiteralRules_data();
    void repairMatchesTheLiteralRules();
    void repairedTreesAreClean_data();
    void repairedTreesAreClean();
    void panel_data();
    void panel();
    void texts();
};

void TestIntegrity::rules_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("repaired");

    const QString couple = "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3]";
    QTest::newRow("sound tree") << couple << QStringList() << 0 << couple;
    QTest::newRow("P1 person without links")
        << "A@1 E c0 s[] | " << QStringList{"Indi: 1 Hiç aile bağı yok."} << 0 << "A@1 E c0 s[] | ";
    QTest::newRow("P2 Famc family does not list the person")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[]; D@4 K c1 s[] | 1 m2 f1 k[3]"
        << QStringList{"Fam:1 - Indi:4 - Indi ID No FAMC içinde yok."} << 1
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[]; D@4 K c0 s[] | 1 m2 f1 k[3]";
    QTest::newRow("P3 number is not the position")
        << "A@1 E c0 s[1]; B@5 K c0 s[1] | 1 m2 f1 k[]"
        << QStringList{"Sr No:1 - Indi:5 - Indi ID No Sıralı Değildir.",
                       "Fam:1 - Indi:5 - Anne Indi ID No FAMC kaydı yok."}
        << 3 << "A@1 E c0 s[]; B@5 K c0 s[] | ";
    QTest::newRow("P4 Famc above the families")
        << "A@1 E c4 s[1]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3]"
        << QStringList{"Fam:4 - Indi:1 - Indi ID No kabul edilemez."} << 1 << couple;
    QTest::newRow("P4 negative Famc")
        << "A@1 E c-2 s[] | " << QStringList{"Fam:-2 - Indi:1 - Indi ID No kabul edilemez."} << 1
        << "A@1 E c0 s[] | ";
    QTest::newRow("P5 Fams entries out of range")
        << "A@1 E c0 s[0,1,7]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3]"
        << QStringList{"Fam:0 - Indi:1 - Indi ID No kabul edilemez.",
                       "Fam:7 - Indi:1 - Indi ID No kabul edilemez."}
        << 2 << couple;
    QTest::newRow("P6 man holds a family with another father")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[1] | 1 m2 f1 k[3]"
        << QStringList{"Fam:1 - Indi:3 - Baba Indi ID No FAMC kaydı yok."} << 1 << couple;
    QTest::newRow("P7 woman holds a family with another mother")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 K c1 s[1] | 1 m2 f1 k[3]"
        << QStringList{"Fam:1 - Indi:3 - Anne Indi ID No FAMC kaydı yok."} << 1
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 K c1 s[] | 1 m2 f1 k[3]";
    QTest::newRow("F1 mother above the persons")
        << "A@1 E c0 s[1]; B@2 E c1 s[] | 1 m9 f1 k[2]"
        << QStringList{"Fam:1 - Indi:9 - Indi ID No kabul edilemez."} << 0
        << "A@1 E c0 s[1]; B@2 E c1 s[] | 1 m0 f1 k[2]";
    QTest::newRow("F2 negative father")
        << "A@1 K c0 s[1]; B@2 E c1 s[] | 1 m1 f-3 k[2]"
        << QStringList{"Fam:1 - Indi:-3 - Indi ID No kabul edilemez."} << 0
        << "A@1 K c0 s[1]; B@2 E c1 s[] | 1 m1 f0 k[2]";
    QTest::newRow("F3 mother of undetermined sex")
        << "A@1 E c0 s[1]; B@2 - c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3]"
        << QStringList{"Fam:1 - Indi:2 - Ailede Anne Cinsiyet Hatası"} << 0
        << "A@1 E c0 s[1]; B@2 - c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3]";
    QTest::newRow("F4 woman as father hides the faulty child")
        << "A@1 K c0 s[1]; B@2 K c0 s[1]; C@3 E c0 s[] | 1 m1 f2 k[3]"
        << QStringList{"Fam:1 - Indi:2 - Anne Indi ID No FAMC kaydı yok.", "Indi: 3 Hiç aile bağı yok.",
                       "Fam:1 - Indi:2 - Ailede Baba Cinsiyet Hatası"}
        << 3 << "A@1 K c0 s[1]; B@2 K c0 s[]; C@3 E c0 s[] | 1 m1 f0 k[]";
    QTest::newRow("F5 mother does not hold the family")
        << "A@1 E c0 s[1]; B@2 K c0 s[]; C@3 E c1 s[] | 1 m2 f1 k[3]"
        << QStringList{"Indi: 2 Hiç aile bağı yok.",
                       "Fam:1 - Indi:2 - Anne FamList de var ama IndiList de yok"}
        << 1 << "A@1 E c0 s[1]; B@2 K c0 s[]; C@3 E c1 s[] | 1 m0 f1 k[3]";
    QTest::newRow("F6 father does not hold the family")
        << "A@1 E c0 s[]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3]"
        << QStringList{"Indi: 1 Hiç aile bağı yok.",
                       "Fam:1 - Indi:1 - Baba FamList de var ama IndiList de yok"}
        << 1 << "A@1 E c0 s[]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f0 k[3]";
    QTest::newRow("F7 family without parents")
        << "A@1 E c1 s[] | 1 m0 f0 k[1]" << QStringList{"Fam:1 - Ailede Anne & Baba bilgisi yok"} << 1
        << "A@1 E c0 s[] | ";
    QTest::newRow("F8 lone mother, last family")
        << "A@1 E c0 s[1]; B@2 K c0 s[1,2]; C@3 E c1 s[] | 1 m2 f1 k[3]; 2 m2 f0 k[]"
        << QStringList{"Fam:2 - Sadece Anne yada Baba FAM için yeterli değildir."} << 1 << couple;
    QTest::newRow("F8 lone mother, the last family moves in and is examined")
        << "A@1 E c0 s[2]; B@2 K c0 s[1,2]; C@3 E c2 s[] | 1 m2 f0 k[]; 2 m2 f1 k[3,9]"
        << QStringList{"Fam:1 - Sadece Anne yada Baba FAM için yeterli değildir.",
                       "Fam:2 - Indi:9 - Indi ID No kabul edilemez."}
        << 2 << couple;
    QTest::newRow("F8 removal renumbers a foreign family held by a person of undetermined sex")
        << "A@1 E c0 s[2]; B@2 K c0 s[1,2]; C@3 - c0 s[2]; D@4 E c2 s[] | 1 m2 f0 k[]; 2 m2 f1 k[4]"
        << QStringList{"Fam:1 - Sadece Anne yada Baba FAM için yeterli değildir."} << 1
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 - c0 s[1]; D@4 E c1 s[] | 1 m2 f1 k[4]";
    QTest::newRow("F9 children out of range")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[0,3,8]"
        << QStringList{"Fam:1 - Indi:0 - Indi ID No kabul edilemez.",
                       "Fam:1 - Indi:8 - Indi ID No kabul edilemez."}
        << 2 << couple;
    QTest::newRow("F10 child is the father")
        << "A@1 E c1 s[1]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3,1]"
        << QStringList{"Fam:1 - Indi:1 - Indi ID No Anne Baba ile aynı."} << 0
        << "A@1 E c1 s[1]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3,1]";
    QTest::newRow("F10 and F11 for one child")
        << "A@1 E c0 s[1]; B@2 K c0 s[1] | 1 m2 f1 k[1]"
        << QStringList{"Fam:1 - Indi:1 - Indi ID No Anne Baba ile aynı.",
                       "Fam:1 - Indi:1 - Indi ID No Başka ailede de görünüyor."}
        << 1 << "A@1 E c0 s[1]; B@2 K c0 s[1] | 1 m2 f1 k[]";
    QTest::newRow("F11 child of another family")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c2 s[]; D@4 E c0 s[2]; E@5 K c0 s[2] "
           "| 1 m2 f1 k[3]; 2 m5 f4 k[3]"
        << QStringList{"Fam:1 - Indi:3 - Indi ID No Başka ailede de görünüyor."} << 1
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c2 s[]; D@4 E c0 s[2]; E@5 K c0 s[2] "
           "| 1 m2 f1 k[]; 2 m5 f4 k[3]";
}

// Each fixture shows one rule: the check's lines, then the repair's count and result, which
// must also be what the literal rules give.
void TestIntegrity::rules()
{
    QFETCH(QString, tree);
    QFETCH(QStringList, lines);
    QFETCH(int, changes);
    QFETCH(QString, repaired);

    FamilyTree t = ParseTree(tree);
    QCOMPARE(Describe(t), tree);  // the fixture reads back as written
    QCOMPARE(ReportLines(CheckStructure(t)), lines);
    QCOMPARE(Describe(t), tree);  // the check changes nothing

    FamilyTree slow = t;
    bool dataChanged = false;
    QCOMPARE(RepairStructure(t, &dataChanged), changes);
    QCOMPARE(Describe(t), repaired);
    QCOMPARE(dataChanged, repaired != tree);
    QCOMPARE(LiteralRepair(slow), changes);
    QCOMPARE(Describe(slow), repaired);
}

void TestIntegrity::ruleNames()
{
    QCOMPARE(RuleName(CheckRule::P1), QStringLiteral("P1"));
    QCOMPARE(RuleName(CheckRule::P7), QStringLiteral("P7"));
    QCOMPARE(RuleName(CheckRule::F1), QStringLiteral("F1"));
    QCOMPARE(RuleName(CheckRule::F11), QStringLiteral("F11"));
    // Findings carry the numbers their line names.
    const auto findings = CheckStructure(ParseTree("A@1 E c0 s[1,7] | 1 m0 f1 k[]"));
    QCOMPARE(findings.size(), size_t(2));
    QCOMPARE(findings[0], (CheckFinding{CheckRule::P5, 7, 1}));
    QCOMPARE(findings[1], (CheckFinding{CheckRule::F8, 1, 0}));
}

// A woman recorded by mistake as a man in her own family: she leaves the family, which keeps
// its father and its children instead of losing both.
void TestIntegrity::wrongSexInOwnFamilyKeepsTheRealParent()
{
    FamilyTree t = ParseTree("A@1 E c0 s[1]; B@2 E c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3]");
    QCOMPARE(ReportLines(CheckStructure(t)),
             (QStringList{"Fam:1 - Indi:2 - Baba Indi ID No FAMC kaydı yok.",
                          "Fam:1 - Indi:2 - Ailede Anne Cinsiyet Hatası"}));
    QCOMPARE(RepairStructure(t), 2);
    QCOMPARE(Describe(t), QStringLiteral("A@1 E c0 s[1]; B@2 E c0 s[]; C@3 E c1 s[] | 1 m0 f1 k[3]"));
    QCOMPARE(ReportLines(CheckStructure(t)), QStringList{"Indi: 2 Hiç aile bağı yok."});
    QCOMPARE(RepairStructure(t), 0);
}

void TestIntegrity::repairMatchesTheLiteralRules_data()
{
    QTest::addColumn<int>("persons");
    QTest::addColumn<int>("damage");
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed = 1; seed <= 16; ++seed)
        QTest::addRow("seed %u", seed) << int(100 + 25 * seed) << int(10 * seed) << seed;
}

// Random damaged trees: every round of the repair gives the count and the tree of the literal
// rules, whose removals scan every person.
void TestIntegrity::repairMatchesTheLiteralRules()
{
    QFETCH(int, persons);
    QFETCH(int, damage);
    QFETCH(unsigned, seed);
    FamilyTree fast = GenerateTree(persons, seed);
    Damage(fast, damage, seed);
    FamilyTree slow = fast;
    for (int round = 1; round <= 5; ++round) {
        const QString before = Describe(fast);
        const int n = RepairStructure(fast);
        const int expected = LiteralRepair(slow);
        if (n != expected || !SameData(fast, slow))
            QFAIL(qPrintable(QStringLiteral("round %1 on\n%2\ncounted %3, gave\n%4\ninstead of %5,\n%6")
                                 .arg(round)
                                 .arg(before)
                                 .arg(n)
                                 .arg(Describe(fast))
                                 .arg(expected)
                                 .arg(Describe(slow))));
        if (n == 0)
            break;
    }
}

void TestIntegrity::repairedTreesAreClean_data()
{
    QTest::addColumn<int>("persons");
    QTest::addColumn<int>("damage");
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed = 1; seed <= 10; ++seed)
        QTest::addRow("seed %u", seed) << int(500 * seed) << int(60 * seed) << seed + 100;
}

// After the repair has been repeated until it counts nothing, the check reports only what is
// left to the user, and the tree saves and loads unchanged.
void TestIntegrity::repairedTreesAreClean()
{
    QFETCH(int, persons);
    QFETCH(int, damage);
    QFETCH(unsigned, seed);
    FamilyTree t = GenerateTree(persons, seed);
    Damage(t, damage, seed);
    QVERIFY(!CheckStructure(t).empty() || damage == 0);

    int rounds = 0;
    while (RepairStructure(t) > 0) {
        ++rounds;
        QVERIFY2(rounds <= 4, "the repair keeps finding work");
    }
    QVERIFY(NumberingHolds(t));
    for (const CheckFinding &f : CheckStructure(t))
        QVERIFY2(LeftToTheUser(t, f), qPrintable(RuleName(f.rule) + u' ' + f.text()));

    t.Encoding = EncodingChoice::UTF8;
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(SaveGedcom(t, out, SaveContext()));
    }
    FamilyTree loaded;
    loaded.Lang = t.Lang;
    ScriptedMessenger messenger;
    const LoadResult r = LoadGedcomBytes(loaded, bytes, LoadContext(), messenger);
    QVERIFY(r.ok);
    t = AsReadBack(t);
    if (!SameData(t, loaded)) {
        for (size_t i = 0; i < std::min(t.IndiList.size(), loaded.IndiList.size()); ++i)
            QVERIFY2(t.IndiList[i] == loaded.IndiList[i],
                     qPrintable(QStringLiteral("person %1 written as %2, read as %3")
                                    .arg(i + 1)
                                    .arg(Describe(PersonOnly(t.IndiList[i])), Describe(PersonOnly(loaded.IndiList[i])))));
        for (size_t i = 0; i < std::min(t.FamList.size(), loaded.FamList.size()); ++i)
            QVERIFY2(t.FamList[i] == loaded.FamList[i],
                     qPrintable(QStringLiteral("family %1 written as %2, read as %3")
                                    .arg(i + 1)
                                    .arg(Describe(FamilyOnly(t.FamList[i])), Describe(FamilyOnly(loaded.FamList[i])))));
        QCOMPARE(loaded.personCount(), t.personCount());
        QCOMPARE(loaded.familyCount(), t.familyCount());
    }
}

void TestIntegrity::panel_data()
{
    QTest::addColumn<QList<bool>>("checks");  // report lines found by each check in turn
    QTest::addColumn<QList<bool>>("showPanel");
    QTest::addColumn<QList<bool>>("sayNoErrors");
    QTest::newRow("first empty check after a load is silent, later ones speak")
        << QList<bool>{false, false, false} << QList<bool>{false, false, false}
        << QList<bool>{false, true, true};
    QTest::newRow("a report, then a clean check says so")
        << QList<bool>{true, false} << QList<bool>{true, false} << QList<bool>{false, true};
    QTest::newRow("reports never say no errors")
        << QList<bool>{true, true} << QList<bool>{true, true} << QList<bool>{false, false};
}

void TestIntegrity::panel()
{
    QFETCH(QList<bool>, checks);
    QFETCH(QList<bool>, showPanel);
    QFETCH(QList<bool>, sayNoErrors);
    CheckPanelLogic logic;
    QVERIFY(logic.closeStartsCheck(true));  // a load report of a writable file
    QVERIFY(!logic.closeStartsCheck(false));
    for (qsizetype i = 0; i < checks.size(); ++i) {
        const auto o = logic.afterCheck(checks[i]);
        QCOMPARE(o.showPanel, showPanel[i]);
        QCOMPARE(o.sayNoErrors, sayNoErrors[i]);
        QCOMPARE(logic.kind, ReportPanelKind::CheckReport);
        QVERIFY(!logic.closeStartsCheck(true));  // closing a check report starts no new check
    }
    logic.loaded();
    QVERIFY(!logic.afterCheck(false).sayNoErrors);
}

void TestIntegrity::texts()
{
    QCOMPARE(RepairDoneText(3), QStringLiteral("3 adet HATA Düzeltme işlemi tamamlandı."));
    QCOMPARE(RepairDoneText(0), QStringLiteral("0 adet HATA Düzeltme işlemi tamamlandı."));
    QCOMPARE(kNoErrorsText, QStringLiteral("No Data Structure Errors, THANKS..."));
}

QTEST_GUILESS_MAIN(TestIntegrity)
#include "test_integrity.moc"
