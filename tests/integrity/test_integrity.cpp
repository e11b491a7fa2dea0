/*
 * Holds the structure check and the repair of a tree's links to their rules. Small trees written
 * as text go through ParseTree, CheckStructure, RepairStructure and Describe, so a row can show
 * the tree before, the report and the tree after. Larger ones come from GenerateTree with Damage
 * applied, and there the fast repair must match LiteralRepair, a slow model of the same rules. A
 * change to a repair rule therefore has to be made in both, with the same order and the same
 * counting. The report panel's logic and the texts in five languages are tested at the end.
 */
#include "checkpanel.h"
#include "familyremoval.h"
#include "langtexts.h"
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

#include <algorithm>
#include <random>

using namespace norvel;

Q_DECLARE_METATYPE(norvel::Language)

namespace {
// The fixtures' lines are the Turkish table's; the other languages are checked in texts().
const LangTextList &turkish()
{
    static const LangTextList t = LoadLangTexts(Language::Turkish);
    return t;
}
}  // namespace

namespace {

// The repair carried out literally, with scans wherever the library learns things beforehand:
// a half-link whose other half is empty is completed, one that contradicts another link goes.
// Out-of-range family numbers held by persons and out-of-range children are removed and
// counted; a broken Fams entry is taken from the person only, the family's parent place stays.
int LiteralRepair(FamilyTree &t)
{
    // A link completed, a link dropped and a family removed count one each. Clearing an
    // out-of-range parent number in the second pass does not count, and the library's number has
    // to agree with this one exactly.
    int n = 0;
    // Scans the families as they stand at that moment, so it also sees children added earlier in
    // the same pass.
    auto listedByAnyFamily = [&](int32_t no) {
        for (const TFamData &f : t.FamList) {
            if (IndexOfNumber(no, f.Cocuklari) >= 0)
                return true;
        }
        return false;
    };
    // Persons go first, families second, and the result depends on it. In the second P2 row person
    // 4 names family 1 while family 2 lists them: this pass sets Famc to 0, and the family pass
    // then finds an entry without a Famc and sets it to 2, two changes in all.
    for (int32_t pos = 0; pos < t.personCount(); ++pos) {
        TTreeData &p = t.IndiList[size_t(pos)];
        if (p.Famc != 0) {
            TFamData *origin = t.family(p.Famc);
            if (!origin) {
                p.Famc = 0;
                ++n;
            } else if (IndexOfNumber(p.ID, origin->Cocuklari) < 0) {
                ++n;
                // The family gets the child unless that would be wrong: the number is not the
                // person's position and would point to someone else, another family lists the
                // person already, or the person is a parent in this family. Then the Famc is given
                // up instead. Either way it is one change.
                if (p.ID != pos + 1 || listedByAnyFamily(p.ID) || origin->Anne == p.ID || origin->Baba == p.ID)
                    p.Famc = 0;
                else
                    origin->Cocuklari.append(p.ID);
            }
        }
        NumberList kept;
        for (const int32_t f : p.Fams) {
            TFamData *fam = t.family(f);
            if (!fam) {
                ++n;
                continue;
            }
            // The sex decides which parent place a person answers for, so someone who is neither
            // male nor female keeps any entry that names a real family.
            if (p.isMale() || p.isFemale()) {
                int32_t &own = p.isMale() ? fam->Baba : fam->Anne;
                const int32_t other = p.isMale() ? fam->Anne : fam->Baba;
                if (own != p.ID) {
                    ++n;
                    // An empty place is filled, a taken one is not. The entry also goes if the
                    // person already stands in the other place, has a number that is not the
                    // position, or is a child of the family. The continue skips the append below,
                    // which is what removes it.
                    if (own != 0 || other == p.ID || p.ID != pos + 1 || IndexOfNumber(p.ID, fam->Cocuklari) >= 0)
                        continue;
                    own = p.ID;
                }
            }
            kept.append(f);
        }
        p.Fams = kept;
    }
    // j moves on only if the family stays. RemoveFamily puts the last family in the gap under
    // number j, so the same number is looked at again: with families 1 (a lone mother) and 2,
    // removing 1 makes the former 2 the next to be examined, as 1.
    for (int32_t j = 1; j <= t.familyCount();) {
        TFamData &f = t.FamList[size_t(j - 1)];
        // Cleared before the loop below, which uses t.person(place) without asking for null.
        // Nothing is counted, which is why the F1 and F2 rows expect 0 changes and yet a different
        // tree.
        if (f.Anne < 0 || f.Anne > t.personCount())
            f.Anne = 0;
        if (f.Baba < 0 || f.Baba > t.personCount())
            f.Baba = 0;
        for (const bool motherPlace : {true, false}) {
            int32_t &place = motherPlace ? f.Anne : f.Baba;
            if (place < 1 || IndexOfNumber(j, t.person(place)->Fams) >= 0)
                continue;
            ++n;
            TTreeData &parent = *t.person(place);
            // A parent of the wrong sex, or one whose number is not the position, loses the place;
            // one of the right or of undetermined sex gets the family added. A woman who stands
            // just as father comes here with her entry already dropped by the person pass.
            if ((motherPlace ? parent.isMale() : parent.isFemale()) || parent.ID != place)
                place = 0;
            else
                parent.Fams.append(j);
        }
        // Two children, or a place or date of marriage or divorce, are worth keeping without
        // parents. The children are counted before the loop below prunes them, so a family with
        // k[7,8] and no such persons stays in this round and may go in the next.
        const bool data = f.Cocuklari.size() >= 2 || !f.MarPlace.isEmpty() || !f.DivPlace.isEmpty() ||
                          f.MarTarih != TSpDate() || f.DivTarih != TSpDate();
        // A family is spare when it has no parents at all, or when one is missing and there is no
        // child: one child without parents is not enough, a mother with one child is.
        if (((f.Cocuklari.isEmpty() && (f.Anne == 0 || f.Baba == 0)) || (f.Anne == 0 && f.Baba == 0)) && !data) {
            literal::RemoveFamily(t, j);
            ++n;
            // f refers to a record that the removal has changed or taken away, so it must not be
            // used past this point.
            continue;
        }
        // k advances only past an entry that stays, as removeAt moves the next one into its place.
        for (qsizetype k = 0; k < f.Cocuklari.size();) {
            TTreeData *c = t.person(f.Cocuklari.at(k));
            // Completes a child who has no Famc, provided the numbers on both sides agree with the
            // positions and the child is not a parent here. Once the first of two equal entries
            // has set the Famc, the second agrees with it, so doubled children stay in the list.
            if (c && c->Famc == 0 && f.ID == j && c->ID == f.Cocuklari.at(k) && c->ID != f.Anne && c->ID != f.Baba) {
                c->Famc = j;
                ++n;
            }
            // Comes after the completion, so it catches what could not be completed. In the row
            // for F10 and F11 the father is his own child with Famc 0: he is not completed, 0 is
            // not 1, and the entry goes.
            if (!c || c->Famc != f.ID) {
                f.Cocuklari.removeAt(k);
                ++n;
                continue;
            }
            ++k;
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
    case CheckRule::L1:  // which link of a loop is wrong only the user can tell
        return true;
    case CheckRule::F7:
    case CheckRule::F8: {
        // A family that still joins siblings or holds marriage data is kept for the user.
        const TFamData *fam = t.family(f.family);
        // A family without data should have been removed by the repair, so such a finding fails
        // the test.
        return fam && FamilyCarriesData(*fam);
    }
    case CheckRule::F3:
    case CheckRule::F4: {
        const TTreeData *parent = t.person(f.person);
        const TFamData *fam = t.family(f.family);
        const bool undetermined = parent && !parent->isMale() && !parent->isFemale();
        // With one person in both places the sex is wrong for one of them, yet the Fams entry is
        // there, so the repair sees nothing to do.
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

// A tree of one record lets Describe print that record alone in a failure message.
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
    void halfLinksAreCompleted_data();
    void halfLinksAreCompleted();
    void panel_data();
    void panel();
    void texts_data();
    void texts();
};

void TestIntegrity::rules_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("repaired");

    // A person is name@number, sex, c with the Famc and s with the Fams; after the bar comes a
    // family's number, m with the mother, f with the father, k with the children and, if any, the
    // marriage place. Here 1 and 2 are the parents of 3 in family 1, and several rows are repaired
    // back into this tree.
    const QString couple = "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3]";
    QTest::newRow("sound tree") << couple << QStringList() << 0 << couple;
    QTest::newRow("P1 person without links")
        << "A@1 E c0 s[] | " << QStringList{"Indi: 1 Hiç aile bağı yok."} << 0 << "A@1 E c0 s[] | ";
    QTest::newRow("P2 Famc family does not list the person: the child is added")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[]; D@4 K c1 s[] | 1 m2 f1 k[3]"
        << QStringList{"Fam:1 - Indi:4 - Indi ID No FAMC içinde yok."} << 1
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[]; D@4 K c1 s[] | 1 m2 f1 k[3,4]";
    QTest::newRow("P2 Famc contradicted by another family's list: the Famc goes, the list wins")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[]; D@4 K c1 s[]; E@5 K c0 s[2] | 1 m2 f1 k[3]; 2 m5 f0 k[4]"
        << QStringList{"Fam:1 - Indi:4 - Indi ID No FAMC içinde yok.", "Fam:2 - Indi:4 - Indi ID No Başka ailede de görünüyor."}
        << 2 << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[]; D@4 K c2 s[]; E@5 K c0 s[2] | 1 m2 f1 k[3]; 2 m5 f0 k[4]";
    QTest::newRow("P6 man holds a family with an empty father place: he fills it")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f0 k[3]"
        << QStringList{"Fam:1 - Indi:1 - Baba Indi ID No FAMC kaydı yok."} << 1 << couple;
    // Three changes: the entry of person 5 goes because the mother is 2, place 2 is cleared
    // because the person there is numbered 5, and the family is removed for having no child and
    // one parent.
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
    // The tree changes though the count is 0: the bad number becomes 0, and the father with a
    // child keeps the family alive.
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
    // Three changes: the woman's entry goes because the mother's place belongs to 1, the father's
    // place is cleared because she is a woman, and child 3, whose Famc is 0, gets 1.
    QTest::newRow("F4 woman as father loses the place, the child without Famc is completed")
        << "A@1 K c0 s[1]; B@2 K c0 s[1]; C@3 E c0 s[] | 1 m1 f2 k[3]"
        << QStringList{"Fam:1 - Indi:2 - Anne Indi ID No FAMC kaydı yok.", "Indi: 3 Hiç aile bağı yok.",
                       "Fam:1 - Indi:2 - Ailede Baba Cinsiyet Hatası"}
        << 3 << "A@1 K c0 s[1]; B@2 K c0 s[]; C@3 E c1 s[] | 1 m1 f0 k[3]";
    QTest::newRow("F5 mother does not hold the family: it is added to her Fams")
        << "A@1 E c0 s[1]; B@2 K c0 s[]; C@3 E c1 s[] | 1 m2 f1 k[3]"
        << QStringList{"Indi: 2 Hiç aile bağı yok.",
                       "Fam:1 - Indi:2 - Anne FamList de var ama IndiList de yok"}
        << 1 << couple;
    QTest::newRow("F5 man in the mother's place who does not hold the family loses it")
        << "A@1 E c0 s[1]; B@2 E c0 s[]; C@3 E c1 s[] | 1 m2 f1 k[3]"
        << QStringList{"Indi: 2 Hiç aile bağı yok.", "Fam:1 - Indi:2 - Ailede Anne Cinsiyet Hatası"}
        << 1 << "A@1 E c0 s[1]; B@2 E c0 s[]; C@3 E c1 s[] | 1 m0 f1 k[3]";
    QTest::newRow("F6 father does not hold the family: it is added to his Fams")
        << "A@1 E c0 s[]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3]"
        << QStringList{"Indi: 1 Hiç aile bağı yok.",
                       "Fam:1 - Indi:1 - Baba FamList de var ama IndiList de yok"}
        << 1 << couple;
    QTest::newRow("F7 family without parents")
        << "A@1 E c1 s[] | 1 m0 f0 k[1]" << QStringList{"Fam:1 - Ailede Anne & Baba bilgisi yok"} << 1
        << "A@1 E c0 s[] | ";
    QTest::newRow("F7 family without parents joining two children stays")
        << "A@1 E c1 s[]; B@2 K c1 s[] | 1 m0 f0 k[1,2]" << QStringList{"Fam:1 - Ailede Anne & Baba bilgisi yok"}
        << 0 << "A@1 E c1 s[]; B@2 K c1 s[] | 1 m0 f0 k[1,2]";
    QTest::newRow("F8 lone mother with marriage data stays")
        << "A@1 K c0 s[1] | 1 m1 f0 k[] ANKARA"
        << QStringList{"Fam:1 - Sadece Anne yada Baba FAM için yeterli değildir."} << 0
        << "A@1 K c0 s[1] | 1 m1 f0 k[] ANKARA";
    QTest::newRow("F8 lone mother, last family")
        << "A@1 E c0 s[1]; B@2 K c0 s[1,2]; C@3 E c1 s[] | 1 m2 f1 k[3]; 2 m2 f0 k[]"
        << QStringList{"Fam:2 - Sadece Anne yada Baba FAM için yeterli değildir."} << 1 << couple;
    QTest::newRow("F8 lone mother, the last family moves in and is examined")
        << "A@1 E c0 s[2]; B@2 K c0 s[1,2]; C@3 E c2 s[] | 1 m2 f0 k[]; 2 m2 f1 k[3,9]"
        << QStringList{"Fam:1 - Sadece Anne yada Baba FAM için yeterli değildir.",
                       "Fam:2 - Indi:9 - Indi ID No kabul edilemez."}
        << 2 << couple;
    // No member number in family 2 leads to person 3, who holds it all the same, so renumbering 2
    // to 1 cannot stop at the family's own members.
    QTest::newRow("F8 removal renumbers a foreign family held by a person of undetermined sex")
        << "A@1 E c0 s[2]; B@2 K c0 s[1,2]; C@3 - c0 s[2]; D@4 E c2 s[] | 1 m2 f0 k[]; 2 m2 f1 k[4]"
        << QStringList{"Fam:1 - Sadece Anne yada Baba FAM için yeterli değildir."} << 1
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 - c0 s[1]; D@4 E c1 s[] | 1 m2 f1 k[4]";
    QTest::newRow("F9 children out of range")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[0,3,8]"
        << QStringList{"Fam:1 - Indi:0 - Indi ID No kabul edilemez.",
                       "Fam:1 - Indi:8 - Indi ID No kabul edilemez."}
        << 2 << couple;
    QTest::newRow("F10 child is the father, so his own ancestor")
        << "A@1 E c1 s[1]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3,1]"
        << QStringList{"Fam:1 - Indi:1 - Indi ID No Anne Baba ile aynı.",
                       "Indi:1 - Kendi atasıdır (aileler döngü yapıyor): 1 > 1"} << 0
        << "A@1 E c1 s[1]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3,1]";
    QTest::newRow("F10 and F11 for one child")
        << "A@1 E c0 s[1]; B@2 K c0 s[1] | 1 m2 f1 k[1]"
        << QStringList{"Fam:1 - Indi:1 - Indi ID No Anne Baba ile aynı.",
                       "Fam:1 - Indi:1 - Indi ID No Başka ailede de görünüyor."}
        << 1 << "A@1 E c0 s[1]; B@2 K c0 s[1] | 1 m2 f1 k[]";
    // Sound links that go round: A's father C is A's son. The loop is reported once, from its
    // lowest number, and left as it is.
    const QString loop = "A@1 E c1 s[2]; B@2 K c0 s[1]; C@3 E c2 s[1] | 1 m2 f3 k[1]; 2 m0 f1 k[3]";
    QTest::newRow("L1 a person is their own grandfather")
        << loop << QStringList{"Indi:1 - Kendi atasıdır (aileler döngü yapıyor): 1 > 3 > 1"} << 0 << loop;
    // Two loops, and a person outside both whose mother stands in one: each loop once.
    const QString loops = "A@1 E c1 s[2]; B@2 K c0 s[1]; C@3 E c2 s[1]; D@4 E c3 s[4]; E@5 K c4 s[3]; "
                          "F@6 K c3 s[] | 1 m2 f3 k[1]; 2 m0 f1 k[3]; 3 m5 f0 k[4,6]; 4 m0 f4 k[5]";
    // Person 1 has 3 as father and 3 has 1; person 4 has 5 as mother and 5 has 4 as father. Person
    // 6, a child of 5, leads into the second loop without being on it and gets no line.
    QTest::newRow("L1 two loops, each once")
        << loops
        << QStringList{"Indi:1 - Kendi atasıdır (aileler döngü yapıyor): 1 > 3 > 1",
                       "Indi:4 - Kendi atasıdır (aileler döngü yapıyor): 4 > 5 > 4"}
        << 0 << loops;
    QTest::newRow("F11 child of another family (the Famc contradicts the entry)")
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
    QCOMPARE(ReportLines(CheckStructure(t), turkish()), lines);
    QCOMPARE(Describe(t), tree);  // the check changes nothing

    FamilyTree slow = t;
    bool dataChanged = false;
    QCOMPARE(RepairStructure(t, &dataChanged), changes);
    QCOMPARE(Describe(t), repaired);
    // dataChanged follows the data and not the count: the F1 row counts 0 and still has to report
    // a change.
    QCOMPARE(dataChanged, repaired != tree);
    QCOMPARE(LiteralRepair(slow), changes);
    QCOMPARE(Describe(slow), repaired);
}

void TestIntegrity::ruleNames()
{
    QCOMPARE(RuleName(CheckRule::L1), QStringLiteral("L1"));
    // The loop's line in the interface language.
    const auto loop = CheckStructure(ParseTree("A@1 E c1 s[2]; B@2 K c0 s[1]; C@3 E c2 s[1] | 1 m2 f3 k[1]; 2 m0 f1 k[3]"));
    QCOMPARE(loop.size(), size_t(1));
    QCOMPARE(loop[0].loop, (QList<int32_t>{1, 3, 1}));
    for (const QString &lang : {QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("Russian"),
                                QStringLiteral("Ukrainian"), QStringLiteral("Turkish")}) {
        const LangTextList t = LoadLangTexts(lang);
        const QString line = ReportLines(loop, t).value(0);
        QVERIFY2(line.startsWith(QStringLiteral("Indi:1 - ")) && line.endsWith(QStringLiteral(": 1 > 3 > 1")),
                 qPrintable(line));
        // An equality both ways: Turkish must give the Turkish line, and the other four must
        // differ from it, so a text left untranslated fails.
        QCOMPARE(line == loop[0].text(turkish()), lang == QStringLiteral("Turkish"));
    }
    QCOMPARE(RuleName(CheckRule::P1), QStringLiteral("P1"));
    QCOMPARE(RuleName(CheckRule::P7), QStringLiteral("P7"));
    QCOMPARE(RuleName(CheckRule::F1), QStringLiteral("F1"));
    QCOMPARE(RuleName(CheckRule::F11), QStringLiteral("F11"));
    // Findings carry the numbers their line names.
    const auto findings = CheckStructure(ParseTree("A@1 E c0 s[1,7] | 1 m0 f1 k[]"));
    // The numbers are family first, person second, with 0 where the line names none. 7 is a family
    // that is not there, and family 1 has a father alone.
    QCOMPARE(findings.size(), size_t(2));
    QCOMPARE(findings[0], (CheckFinding{CheckRule::P5, 7, 1}));
    QCOMPARE(findings[1], (CheckFinding{CheckRule::F8, 1, 0}));
}

// A woman recorded by mistake as a man in her own family: she leaves the family, which keeps
// its father and its children instead of losing both.
void TestIntegrity::wrongSexInOwnFamilyKeepsTheRealParent()
{
    FamilyTree t = ParseTree("A@1 E c0 s[1]; B@2 E c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3]");
    QCOMPARE(ReportLines(CheckStructure(t), turkish()),
             (QStringList{"Fam:1 - Indi:2 - Baba Indi ID No FAMC kaydı yok.",
                          "Fam:1 - Indi:2 - Ailede Anne Cinsiyet Hatası"}));
    // First the entry of person 2 goes, since the father's place is held by 1; then the mother's
    // place is cleared, as 2 is a man without the entry. The father and child 3 keep the family
    // from being removed.
    QCOMPARE(RepairStructure(t), 2);
    QCOMPARE(Describe(t), QStringLiteral("A@1 E c0 s[1]; B@2 E c0 s[]; C@3 E c1 s[] | 1 m0 f1 k[3]"));
    QCOMPARE(ReportLines(CheckStructure(t), turkish()), QStringList{"Indi: 2 Hiç aile bağı yok."});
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
    // Seeds 101 to 110 give other trees than the test above, which uses 1 to 16.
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
    // One round can leave work for the next, such as a family emptied of bad children, so the
    // repair runs until it counts 0; more than four rounds with changes are a failure.
    while (RepairStructure(t) > 0) {
        ++rounds;
        QVERIFY2(rounds <= 4, "the repair keeps finding work");
    }
    QVERIFY(NumberingHolds(t));
    for (const CheckFinding &f : CheckStructure(t))
        QVERIFY2(LeftToTheUser(t, f), qPrintable(RuleName(f.rule) + u' ' + f.text(turkish())));

    t.Encoding = EncodingChoice::UTF8;
    QByteArray bytes;
    {
        // The block ends the buffer's life, and with it the open device, before the bytes are
        // read.
        QBuffer out(&bytes);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(SaveGedcom(t, out, SaveContext()));
    }
    FamilyTree loaded;
    loaded.Lang = t.Lang;
    ScriptedMessenger messenger;
    const LoadResult r = LoadGedcomBytes(loaded, bytes, LoadContext(), messenger);
    QVERIFY(r.ok);
    // Done after the save, so the writer still gets the tree with its doubled entries and odd
    // sexes.
    t = AsReadBack(t);
    if (!SameData(t, loaded)) {
        // The lists are walked to name the first record that differs, up to the shorter length; a
        // difference in length alone is left to the counts at the end.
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

void TestIntegrity::halfLinksAreCompleted_data()
{
    QTest::addColumn<unsigned>("seed");
    for (unsigned seed = 1; seed <= 6; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// A sound tree loses one half of one link in many families (a child's Famc, a child entry, a
// parent's Fams entry or a parent place); the other half is then the only record of the link,
// so the repair must bring back every link. Lists it completes get the entry at their end, so
// the lists are compared in sorted order.
void TestIntegrity::halfLinksAreCompleted()
{
    QFETCH(unsigned, seed);
    const FamilyTree sound = GenerateTree(400, seed);
    FamilyTree t = sound;
    // The raw mt19937 sequence is set by the standard and taken with %, so a seed breaks the same
    // links on each platform.
    std::mt19937 rng(seed);
    int erased = 0;
    for (int32_t j = 1; j <= t.familyCount(); ++j) {
        if (rng() % 2)
            continue;
        TFamData &f = t.FamList[size_t(j - 1)];
        switch (rng() % 6) {
        case 0:
            if (!f.Cocuklari.isEmpty())
                t.person(f.Cocuklari.first())->Famc = 0;
            break;
        case 1:
            if (!f.Cocuklari.isEmpty())
                f.Cocuklari.removeFirst();
            break;
        case 2:
            if (TTreeData *b = t.person(f.Baba))
                b->Fams.removeAll(j);
            break;
        case 3:
            // The place can be filled again from the Fams entry just for a man, because the repair
            // tells the place by the sex; the same holds for a woman below.
            if (const TTreeData *b = t.person(f.Baba); b && b->isMale())
                f.Baba = 0;
            break;
        case 4:
            if (TTreeData *a = t.person(f.Anne))
                a->Fams.removeAll(j);
            break;
        default:
            if (const TTreeData *a = t.person(f.Anne); a && a->isFemale())
                f.Anne = 0;
            break;
        }
        // Counts the families drawn, also when the chosen half was not there to take.
        ++erased;
    }
    QVERIFY(erased > 20);
    for (int rounds = 0; RepairStructure(t) > 0; ++rounds)
        QVERIFY2(rounds < 4, "the repair keeps finding work");
    auto sorted = [](FamilyTree x) {
        for (TTreeData &p : x.IndiList)
            std::sort(p.Fams.begin(), p.Fams.end());
        for (TFamData &f : x.FamList)
            std::sort(f.Cocuklari.begin(), f.Cocuklari.end());
        return x;
    };
    const FamilyTree a = sorted(t), b = sorted(sound);
    QCOMPARE(a.familyCount(), b.familyCount());
    for (int32_t n = 1; n <= a.personCount(); ++n)
        QVERIFY2(a.IndiList[size_t(n - 1)] == b.IndiList[size_t(n - 1)], qPrintable(QStringLiteral("person %1").arg(n)));
    for (int32_t j = 1; j <= a.familyCount(); ++j)
        QVERIFY2(a.FamList[size_t(j - 1)] == b.FamList[size_t(j - 1)], qPrintable(QStringLiteral("family %1").arg(j)));
}

void TestIntegrity::panel_data()
{
    QTest::addColumn<QList<bool>>("checks");  // report lines found by each check in turn
    QTest::addColumn<QList<bool>>("showPanel");
    QTest::addColumn<QList<bool>>("sayNoErrors");
    // Three checks without findings: the first brings no message, the second and third say that
    // there are no errors.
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
    // A new CheckPanelLogic starts out as after a load, so closing its report may start a check;
    // the argument is whether the file can be written.
    QVERIFY(logic.closeStartsCheck(true));  // a load report of a writable file
    QVERIFY(!logic.closeStartsCheck(false));
    for (qsizetype i = 0; i < checks.size(); ++i) {
        const auto o = logic.afterCheck(checks[i]);
        QCOMPARE(o.showPanel, showPanel[i]);
        QCOMPARE(o.sayNoErrors, sayNoErrors[i]);
        QCOMPARE(logic.kind, ReportPanelKind::CheckReport);
        QVERIFY(!logic.closeStartsCheck(true));  // closing a check report starts no new check
    }
    // A load sets the logic back, so an empty check is silent again even after earlier ones spoke.
    logic.loaded();
    QVERIFY(!logic.afterCheck(false).sayNoErrors);
}

void TestIntegrity::texts_data()
{
    QTest::addColumn<Language>("lang");
    QTest::addColumn<QString>("repaired");   // RepairDoneText of 3 changes
    QTest::addColumn<QString>("noErrors");
    QTest::addColumn<QString>("motherSex");  // an F3 line
    QTest::newRow("Turkish") << Language::Turkish << "3 adet HATA Düzeltme işlemi tamamlandı."
                             << "Veri Yapısı Hatası Yok, TEŞEKKÜRLER..."
                             << "Fam:1 - Indi:2 - Ailede Anne Cinsiyet Hatası";
    QTest::newRow("English") << Language::English << "3 errors repaired." << "No Data Structure Errors, THANKS..."
                             << "Fam:1 - Indi:2 - Sex error of the mother in the family";
    QTest::newRow("German") << Language::German << "3 Fehler behoben." << "Keine Fehler in der Datenstruktur, DANKE..."
                            << "Fam:1 - Indi:2 - Geschlechtsfehler der Mutter in der Familie";
    QTest::newRow("Russian") << Language::Russian << "Исправлено ошибок: 3." << "Ошибок структуры данных нет, СПАСИБО..."
                             << "Fam:1 - Indi:2 - Ошибка пола матери в семье";
    QTest::newRow("Ukrainian") << Language::Ukrainian << "Виправлено помилок: 3."
                               << "Помилок структури даних немає, ДЯКУЄМО..."
                               << "Fam:1 - Indi:2 - Помилка статі матері в родині";
}

// The check's lines, its empty answer and the repair's result speak the interface language.
void TestIntegrity::texts()
{
    QFETCH(Language, lang);
    QFETCH(QString, repaired);
    QFETCH(QString, noErrors);
    QFETCH(QString, motherSex);
    const LangTextList t = LoadLangTexts(lang);
    QCOMPARE(RepairDoneText(t, 3), repaired);
    QCOMPARE(NoErrorsText(t), noErrors);
    QCOMPARE((CheckFinding{CheckRule::F3, 1, 2}).text(t), motherSex);
    // Every rule has its line, with the numbers it names.
    const FamilyTree broken = ParseTree("A@1 E c0 s[1]; B@2 E c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3]");
    for (const QString &line : ReportLines(CheckStructure(broken), t))
        QVERIFY2(line.startsWith(QStringLiteral("Fam:1 - Indi:2 - ")) && line.size() > 20, qPrintable(line));
    // Steps through the numeric values, so the rules between P1 and F11 have to be consecutive in
    // the enum.
    for (int r = int(CheckRule::P1); r <= int(CheckRule::F11); ++r) {
        const QString line = CheckFinding{CheckRule(r), 5, 7, 3}.text(t);
        QVERIFY2(!line.isEmpty() && !line.contains(u'%'), qPrintable(RuleName(CheckRule(r))));
        // Some rules name just the family and others just the person, F7 and P1 for example, so
        // either number will do.
        QVERIFY2(line.contains(u'5') || line.contains(u'7'), qPrintable(line));
    }
}

// The panel is tested through its logic class, so no display is needed.
QTEST_GUILESS_MAIN(TestIntegrity)
#include "test_integrity.moc"
