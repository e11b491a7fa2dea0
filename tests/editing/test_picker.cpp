// The picker's filter: which persons each mode offers, the search text, and agreement with a
// plain reading of the rule on generated trees.

#include "cardrelatives.h"
#include "personpicker.h"
#include "testtrees.h"
#include "textrules.h"
#include "treenotation.h"

#include <QtTest>

#include <random>

using namespace norvel;
using namespace norvel::notation;

namespace {

// 1 AHMET (current of most cases) married 2, child 3; his parents 11 and 12 with his sister 13.
// 7 is the child of 8 alone (no father), 9 the child of 10 alone (no mother). 4, 5, 6 are
// unrelated; 5 is of undetermined sex.
FamilyTree pickerTree()
{
    // The letters give persons 1 to 13 in order: E a man, K a woman, - undetermined. Each group
    // then reads mother,father:children with 0 for a missing parent, so 2,1:3 makes 3 the child of
    // mother 2 and father 1.
    FamilyTree t = build("EKEK-EKKEEKEK | 2,1:3 8,0:7 0,10:9 11,12:1,13");
    // Kept in person number order, since entry k goes to person k + 1. The search cases depend on
    // these exact spellings, the dotted İ included.
    const QStringList names = {
        "AHMET YILMAZ", "AYŞE YILMAZ", "ALİ YILMAZ", "FATMA ÇELİK", "DENİZ KAYA", "MEHMET ALİ",
        "ZEYNEP ÖZ", "EMİNE ÖZ", "CAN KURT", "OSMAN KURT", "HATİCE DEMİR", "HASAN YILMAZ",
        "SEVGİ YILMAZ"};
    for (int k = 0; k < names.size(); ++k) {
        t.IndiList[size_t(k)].Ad = names[k].section(u' ', 0, 0);
        t.IndiList[size_t(k)].Soyad = names[k].section(u' ', 1);
    }
    return t;
}

// The rule read plainly, person by person, as the reference for the indexed filter.
std::vector<int32_t> plainFilter(const FamilyTree &t, EditMode mode, int32_t current,
                                 const QString &search)
{
    std::vector<int32_t> out;
    // Trimming comes first, so a search of blanks alone ends up empty and filters nothing.
    // Capitals follow the tree's language: ali becomes ALİ in Turkish but ALI in English.
    const QString text = UpCaseTr(TrimBlanks(search), t.Lang);
    const CardRelatives card = CardRelativesOf(t, current);
    NumberList excluded = card.spouses + card.children + card.siblings;
    excluded << current << card.anne << card.baba;
    // The spouse and child modes dereference c without a check, so current must be the number of
    // an existing person.
    const TTreeData *c = t.person(current);
    for (const TTreeData &r : t.IndiList) {
        if (mode != EditMode::Browsing) {
            if (excluded.contains(r.ID))
                continue;
            // Both parent tests drop the opposite sex instead of requiring the fitting one, so a
            // person of undetermined sex stays on offer as mother and as father. Person 5 is
            // therefore in both expected lists.
            if (mode == EditMode::AddingMother && r.isMale())
                continue;
            if (mode == EditMode::AddingFather && r.isFemale())
                continue;
            // Equal states are dropped, so a man is offered women and undetermined persons, while
            // a current person of undetermined sex is offered men and women only.
            if (mode == EditMode::AddingSpouse && sexStateOf(r.Cinsiyet) == sexStateOf(c->Cinsiyet))
                continue;
            if (mode == EditMode::AddingChild) {
                // What counts is whether the parent's place the current person would take is free.
                // For man 1, person 9 drops out because father 10 fills it, while 7, who has only
                // mother 8, stays. A current person of undetermined sex meets neither test.
                const TFamData *o = t.family(r.Famc);
                if (o && c->isMale() && t.validPerson(o->Baba))
                    continue;
                if (o && c->isFemale() && t.validPerson(o->Anne))
                    continue;
            }
        }
        // The blank between the two names lets one search run from the given name into the
        // surname, as AHMET YIL does for person 1.
        if (!text.isEmpty() && !(r.Ad + u' ' + r.Soyad).contains(text))
            continue;
        out.push_back(r.ID);
    }
    return out;
}

}  // namespace

// The offered() cases are worked out by hand on the small tree; agreesWithPlainRule() sets
// filtrele() against plainFilter() on a large one.
class TestPicker : public QObject {
    Q_OBJECT
private slots:
    void offered_data();
    void offered();
    void focusedRow();
    void agreesWithPlainRule();
};

void TestPicker::offered_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<NumberList>("rows");

    const int browse = int(EditMode::Browsing), mother = int(EditMode::AddingMother);
    const int father = int(EditMode::AddingFather), spouse = int(EditMode::AddingSpouse);
    const int child = int(EditMode::AddingChild);

    QTest::newRow("browsing offers everyone")
        << browse << 1 << "" << true << NumberList{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // The card of 1 takes out 1, 2, 3, 11, 12 and 13. Of the remaining 4 to 10, the men 6, 9 and
    // 10 go too.
    QTest::newRow("mother: no man, nobody of the card")
        << mother << 1 << "" << true << NumberList{4, 5, 7, 8};
    QTest::newRow("father: no woman, nobody of the card")
        << father << 1 << "" << true << NumberList{5, 6, 9, 10};
    QTest::newRow("spouse of a man: women and undetermined, not his wife")
        << spouse << 1 << "" << true << NumberList{4, 5, 7, 8};
    QTest::newRow("spouse of an unrelated woman")
        << spouse << 4 << "" << true << NumberList{1, 3, 5, 6, 9, 10, 12};
    QTest::newRow("child of a man: no one whose family has a father")
        << child << 1 << "" << true << NumberList{4, 5, 6, 7, 8, 10};
    // Besides 8 herself and her child 7, persons 1, 3 and 13 drop out, because 11 is the mother of
    // 1 and 13, and 2 of 3. Person 9 stays, having only a father.
    QTest::newRow("child of a mother alone: no one whose family has a mother")
        << child << 8 << "" << true << NumberList{2, 4, 5, 6, 9, 10, 11, 12};
    QTest::newRow("child of a person of unknown sex: only the card is left out")
        << child << 5 << "" << true << NumberList{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13};
    QTest::newRow("Turkish search ali finds the dotted ALİ")
        << browse << 1 << "ali" << true << NumberList{3, 6};
    QTest::newRow("English search ali does not") << browse << 1 << "ali" << false << NumberList{};
    QTest::newRow("search across given name and surname")
        << browse << 1 << " ahmet yıl " << true << NumberList{1};
    // Person 1 ends in YILMAZ and person 2 begins with AYŞE, so this would match if the names were
    // searched as one run of text without a divider.
    QTest::newRow("a match never runs into the next person")
        << browse << 1 << "yılmaz ayşe" << true << NumberList{};
    QTest::newRow("the last person")
        << browse << 1 << "sevgi" << true << NumberList{13};
    QTest::newRow("one letter, several hits in one person")
        << browse << 1 << "a" << true << NumberList{1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13};
    QTest::newRow("mode and search together")
        << spouse << 1 << "a" << true << NumberList{4, 5};
    QTest::newRow("blank search is no search")
        << father << 1 << "   " << true << NumberList{5, 6, 9, 10};
}

void TestPicker::offered()
{
    QFETCH(int, mode);
    QFETCH(int, current);
    QFETCH(QString, search);
    QFETCH(bool, turkish);
    QFETCH(NumberList, rows);

    FamilyTree tree = pickerTree();
    tree.Lang = turkish ? Language::Turkish : Language::English;
    PersonPicker picker;
    picker.prepare(tree);
    std::vector<int32_t> out{99};  // overwritten
    picker.filtrele(tree, EditMode(mode), current, search, out);
    QCOMPARE(NumberList(out.begin(), out.end()), rows);
}

void TestPicker::focusedRow()
{
    const FamilyTree tree = pickerTree();
    PersonPicker picker;
    picker.prepare(tree);
    std::vector<int32_t> rows;
    picker.filtrele(tree, EditMode::Browsing, 5, QString(), rows);
    // The result is a zero-based row: person 5 stands fifth in the full list, hence 4.
    QCOMPARE(PersonPicker::focusedRow(rows, EditMode::Browsing, 5), 4);
    picker.filtrele(tree, EditMode::Browsing, 5, QStringLiteral("yılmaz"), rows);
    QCOMPARE(PersonPicker::focusedRow(rows, EditMode::Browsing, 5), -1);
    // The rows offered to 4 begin with person 1, so the -1 below comes from the mode and not from
    // a missing row.
    picker.filtrele(tree, EditMode::AddingSpouse, 4, QString(), rows);
    QCOMPARE(PersonPicker::focusedRow(rows, EditMode::AddingSpouse, 1), -1);
}

void TestPicker::agreesWithPlainRule()
{
    FamilyTree tree = GenerateTree(3000, 7);
    // Some persons of undetermined sex and some origins out of range, which are not followed.
    for (int k = 0; k < tree.personCount(); k += 37)
        tree.IndiList[size_t(k)].Cinsiyet = u'-';
    // Changed before prepare(), so that the picker and plainFilter() work from the same records.
    tree.IndiList[10].Famc = 99999;
    PersonPicker picker;
    picker.prepare(tree);
    const QStringList searches = {QString(), QStringLiteral("a"), QStringLiteral("ış"),
                                  QStringLiteral("ahmet ç"), QStringLiteral("жанна"),
                                  QStringLiteral("ß"), QStringLiteral("z q")};
    const QList<EditMode> modes = {EditMode::Browsing, EditMode::AddingMother, EditMode::AddingFather,
                                   EditMode::AddingSpouse, EditMode::AddingChild};
    // The fixed seed picks the same current persons on every run, so a failure can be repeated. 40
    // rounds with 5 modes and 7 searches make 1400 comparisons.
    std::mt19937 rng(3);
    std::vector<int32_t> rows;
    for (int round = 0; round < 40; ++round) {
        const int32_t current = int32_t(1 + rng() % unsigned(tree.personCount()));
        for (EditMode mode : modes) {
            for (const QString &s : searches) {
                picker.filtrele(tree, mode, current, s, rows);
                const std::vector<int32_t> expected = plainFilter(tree, mode, current, s);
                if (rows != expected)
                    QFAIL(qPrintable(QStringLiteral("mode %1 current %2 search '%3': %4 rows, expected %5")
                                         .arg(int(mode))
                                         .arg(current)
                                         .arg(s)
                                         .arg(rows.size())
                                         .arg(expected.size())));
            }
        }
    }
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here as
// well.
QTEST_GUILESS_MAIN(TestPicker)
#include "test_picker.moc"
