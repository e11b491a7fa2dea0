// Linking a new or a picked relative: for each adding mode a small tree before and every list
// after, written in the notation of treenotation.h.

#include "addrelative.h"
#include "personcommit.h"
#include "scriptedmessenger.h"
#include "treenotation.h"

#include <QtTest>

using namespace norvel;
using namespace norvel::notation;

// QtTest runs the private slots as tests, and a slot with a partner of the same name ending in
// _data runs once per row of that partner. The new-relative tests go through PrepareAddRelative,
// sometimes ChooseOtherParent, then CommitEdit; the picked-relative tests call LinkExistingPerson
// on people already in the tree. Each test builds its own tree, so no links carry over from one to
// the next.
class TestAdding : public QObject {
    Q_OBJECT
private slots:
    void newRelative_data();
    void newRelative();
    void preparationRefusals_data();
    void preparationRefusals();
    void preparedCards();
    void chooserSetsOtherParentAndSurname();
    void pickedRelative_data();
    void pickedRelative();
    void pickedRelativeAsksFirst();
    void pickerCaptions();
};

// In before, the letters are people numbered from 1 (E male, K female, - unknown sex) and each
// group after the bar is a family as mother,father:children, with 0 for nobody. In after, a person
// also carries the family of origin, a slash and the families as a partner: E0/1,2 is a man
// without a family of origin who is a partner in families 1 and 2.
void TestAdding::newRelative_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("selectedSpouse");  // spouse row selected on the card, -1 none
    QTest::addColumn<int>("chooser");         // other-parent item chosen, -1 leave as prepared
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("plain");

    // The modes travel through the table as plain ints, which QtTest can store without a metatype
    // of their own; the test casts them back with EditMode(mode).
    const int mother = int(EditMode::AddingMother), father = int(EditMode::AddingFather);
    const int spouse = int(EditMode::AddingSpouse), child = int(EditMode::AddingChild);

    QTest::newRow("mother of a person without parents: new family")
        << "E" << mother << 1 << -1 << -1 << "E1/ K0/1 | 2,0:1"
        << "";
    // The new woman becomes person 4 and takes the empty mother slot of family 1, so sibling 3
    // gets the same mother although only person 2 was being edited.
    QTest::newRow("mother fills the father's family; siblings get her too")
        << "EEK | 0,1:2,3" << mother << 2 << -1 << -1 << "E0/1 E1/ K1/ K0/1 | 4,1:2,3"
        << "";
    // Family 1 is motherless too and has the same father, so a search by father would stop there.
    // Person 3 belongs to family 2, and that one must become 4,1:3 while 0,1:2 stays as it was.
    QTest::newRow("mother goes into the child's own family, not the father's first one")
        << "EEE | 0,1:2 0,1:3" << mother << 3 << -1 << -1
        << "E0/1,2 E1/ E2/ K0/2 | 0,1:2 4,1:3"
        << "";
    // Family 1 names neither parent but still ties persons 1 and 2 together. Filling its mother
    // slot keeps them siblings; a new family for person 1 alone would part them.
    QTest::newRow("mother fills a family that shows no parent; the siblings stay siblings")
        << "EE | 0,0:1,2" << mother << 1 << -1 << -1 << "E1/ E1/ K0/1 | 3,0:1,2"
        << "";
    QTest::newRow("mother: an only child's parentless family takes her")
        << "E | 0,0:1" << mother << 1 << -1 << -1 << "E1/ K0/1 | 2,0:1"
        << "";
    // Only 0 counts as an empty mother slot. Number 99 fits neither of the two people but still
    // blocks the link, so the new woman is stored as K0/ without a family, family 1 stays 99,1:2
    // and the message says so.
    QTest::newRow("mother: the father's family is not motherless")
        << "EE | 99,1:2" << mother << 2 << -1 << -1 << "E0/1 E1/ K0/ | 99,1:2"
        << "ERROR 334: Dad and Child not recorded.";
    QTest::newRow("father of a person without parents")
        << "K" << father << 1 << -1 << -1 << "K1/ E0/1 | 0,2:1"
        << "";
    QTest::newRow("father fills the mother's family")
        << "KE | 1,0:2" << father << 2 << -1 << -1 << "K0/1 E1/ E0/1 | 1,3:2"
        << "";
    QTest::newRow("first wife of an unmarried man")
        << "E" << spouse << 1 << -1 << -1 << "E0/1 K0/1 | 2,1:"
        << "";
    // No family of this man lacks a wife, so nothing can be filled: family 2 is appended and his
    // list grows from 1 to 1,2.
    QTest::newRow("second wife: new childless family")
        << "EK | 2,1:" << spouse << 1 << -1 << -1 << "E0/1,2 K0/1 K0/2 | 2,1: 3,1:"
        << "";
    // The new wife takes every empty mother slot beside this man, not just the first, and so
    // becomes the mother of both 2 and 3.
    QTest::newRow("wife fills both motherless families")
        << "EEE | 0,1:2 0,1:3" << spouse << 1 << -1 << -1
        << "E0/1,2 E1/ E2/ K0/1,2 | 4,1:2 4,1:3"
        << "";
    QTest::newRow("husband of a woman with a fatherless family")
        << "KE | 1,0:2" << spouse << 1 << -1 << -1 << "K0/1 E1/ E0/1 | 1,3:2"
        << "";
    QTest::newRow("child of a man alone: new family")
        << "E" << child << 1 << -1 << -1 << "E0/1 E1/ | 0,1:2"
        << "";
    QTest::newRow("child of a man and the selected wife")
        << "EK | 2,1:" << child << 1 << 0 << -1 << "E0/1 K0/1 E1/ | 2,1:3"
        << "";
    // With no spouse row selected the preparation falls back to the first one, so the result
    // equals that of the row above.
    QTest::newRow("child of a man with a wife: first spouse chosen when none is selected")
        << "EK | 2,1:" << child << 1 << -1 << -1 << "E0/1 K0/1 E1/ | 2,1:3"
        << "";
    // Chooser item 0 is the unknown parent. It overrides the selected wife, and since family 1 has
    // a mother the child goes into a new family 2 written 0,1:3.
    QTest::newRow("child with unknown other parent: new family of the man alone")
        << "EK | 2,1:" << child << 1 << 0 << 0 << "E0/1,2 K0/1 E2/ | 2,1: 0,1:3"
        << "";
    // Family 2 already stands for this man with an unknown mother, so the second such child joins
    // it as 0,1:3,4 and no third family appears.
    QTest::newRow("child with unknown other parent: the man's family alone is reused")
        << "EKE | 2,1: 0,1:3" << child << 1 << 0 << 0 << "E0/1,2 K0/1 E2/ E2/ | 2,1: 0,1:3,4"
        << "";
    QTest::newRow("child of a woman and her second husband")
        << "KEE | 1,2: 1,3:" << child << 1 << 1 << -1 << "K0/1,2 E0/1 E0/2 E2/ | 1,2: 1,3:4"
        << "";
    // The chooser wins over the selected row. Item 0 is the unknown parent, so the husbands start
    // at item 1 and item 2 is person 3, whose family is number 2.
    QTest::newRow("child of a woman, second husband chosen in the drop-down")
        << "KEE | 1,2: 1,3:" << child << 1 << 0 << 2 << "K0/1,2 E0/1 E0/2 E2/ | 1,2: 1,3:4"
        << "";
}

// Follows the steps of a real edit: prepare the card, change the other parent if the row asks for
// it, then commit the typed fields with that card. The row's after text is compared with the whole
// tree, so a stray change to an uninvolved person or family fails as well.
void TestAdding::newRelative()
{
    QFETCH(QString, before);
    QFETCH(int, mode);
    QFETCH(int, current);
    QFETCH(int, selectedSpouse);
    QFETCH(int, chooser);
    QFETCH(QString, after);
    QFETCH(QString, plain);

    FamilyTree tree = build(before);
    tree.RecNoMain = current;
    const QStringList texts = fakeTexts();
    ScriptedMessenger msg;
    PrepareResult prep = PrepareAddRelative(tree, EditMode(mode), current, selectedSpouse, texts, msg);
    QVERIFY(prep.ok);
    if (chooser >= 0)
        ChooseOtherParent(tree, prep.card, chooser);

    PersonFields fields;
    fields.ad = QStringLiteral("new");
    // The sex comes from the prepared card and not from the row; a mother shows up as K in the
    // after text because the preparation chose it.
    fields.sexState = prep.card.sexState;
    const CommitResult r = CommitEdit(tree, EditMode(mode), fields, &prep.card, texts, msg);
    QVERIFY(r.stored);
    // The new person is appended, so the existing numbers stay put and the expected texts can name
    // the newcomer as the old count plus one.
    QCOMPARE(r.newPerson, tree.personCount());
    // Typed as "new" and stored as "NEW": the commit turns names into capitals.
    QCOMPARE(tree.person(r.newPerson)->Ad, QStringLiteral("NEW"));
    QCOMPARE(describe(tree), after);
    // An empty plain cell means that no message at all may appear, not an empty one.
    QCOMPARE(msg.plain, plain.isEmpty() ? QStringList() : QStringList{plain});
    QCOMPARE(tree.RecNoMain, current);
    QVERIFY(!tree.Modified);  // a change is the caller's document's to mark, never the function's
}

// Each row makes the preparation fail, either with a plain message about the sex or with a
// question box about the file. The last row breaks both rules and expects just the sex message,
// which fixes the order of the two checks.
void TestAdding::preparationRefusals_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("question");

    QTest::newRow("spouse of a person of unknown sex")
        << "-" << int(EditMode::AddingSpouse) << false
        << "Error: 332 -> Sex must be selected before child adding."
        << "";
    QTest::newRow("child of a person of unknown sex")
        << "-" << int(EditMode::AddingChild) << false
        << "Error: 333 -> Sex must be selected before child adding."
        << "";
    QTest::newRow("mother on a read-only file")
        << "E" << int(EditMode::AddingMother) << true << ""
        << "T77";
    QTest::newRow("sex is checked before the file")
        << "-" << int(EditMode::AddingChild) << true
        << "Error: 333 -> Sex must be selected before child adding."
        << "";
}

void TestAdding::preparationRefusals()
{
    QFETCH(QString, before);
    QFETCH(int, mode);
    QFETCH(bool, readOnly);
    QFETCH(QString, plain);
    QFETCH(QString, question);

    FamilyTree tree = build(before);
    // Mode 0 stands for a read-only file here and 2 for a writable one.
    tree.FileAccessMode = readOnly ? 0 : 2;
    ScriptedMessenger msg;
    QVERIFY(!PrepareAddRelative(tree, EditMode(mode), 1, -1, fakeTexts(), msg).ok);
    QCOMPARE(msg.plain, plain.isEmpty() ? QStringList() : QStringList{plain});
    // The count is compared first because QCOMPARE leaves the test on a mismatch, which keeps
    // first() below from being called on an empty list.
    QCOMPARE(msg.questions.size(), question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QCOMPARE(msg.questions.first().msg, question);
        QCOMPARE(msg.questions.first().kind, int(MsgError));
        QCOMPARE(msg.questions.first().buttons, BtnsOk);
    }
}

// What the emptied card shows for the new relative: its rows, title suffix, sex and surname.
void TestAdding::preparedCards()
{
    const QStringList texts = fakeTexts();
    ScriptedMessenger msg;
    // 1 man, 2 wife, 3 their child, 4 his child with no mother, 5 his father.
    FamilyTree tree = build("EKEEE | 2,1:3 0,1:4 0,5:1");
    tree.IndiList[0].Soyad = QStringLiteral("YILMAZ");

    const NewRelativeCard m = PrepareAddRelative(tree, EditMode::AddingMother, 1, -1, texts, msg).card;
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside the list would otherwise split the macro's arguments.
    QCOMPARE(m.childRows, (QList<RelativeRow>{{1, QStringLiteral("P1 YILMAZ")}}));
    QCOMPARE(m.spouseRows, (QList<RelativeRow>{{5, QStringLiteral("P5 S5")}}));
    QCOMPARE(m.infoSuffix, QStringLiteral(" >> T89 T98"));
    QCOMPARE(m.sexState, int(SexFemale));
    QCOMPARE(m.sexGlyph, 4);
    QCOMPARE(m.titleColour, TitleColour::Red);
    QVERIFY(m.soyad.isEmpty());

    const NewRelativeCard f = PrepareAddRelative(tree, EditMode::AddingFather, 1, -1, texts, msg).card;
    QVERIFY(f.spouseRows.isEmpty());  // no mother shown
    // A new father takes over the child's surname, while the mother's card above leaves the field
    // empty.
    QCOMPARE(f.soyad, QStringLiteral("YILMAZ"));
    QCOMPARE(f.sexState, int(SexMale));
    QCOMPARE(f.sexGlyph, 3);

    const NewRelativeCard s = PrepareAddRelative(tree, EditMode::AddingSpouse, 1, -1, texts, msg).card;
    // The man has one known wife, person 2, so the next is the second. His family 0,1:4 has no
    // wife in it and does not raise the number.
    QCOMPARE(s.infoSuffix, QStringLiteral(" >> 2. T112"));
    QCOMPARE(s.spouseRows, (QList<RelativeRow>{{1, QStringLiteral("P1 YILMAZ")}}));
    QCOMPARE(s.childRows, (QList<RelativeRow>{{4, QStringLiteral("P4 S4")}}));  // only the motherless family's
    QCOMPARE(s.sexState, int(SexFemale));
    QCOMPARE(s.titleColour, TitleColour::Red);

    const NewRelativeCard c = PrepareAddRelative(tree, EditMode::AddingChild, 1, -1, texts, msg).card;
    // Children are counted over both of his families, 3 and 4, so the new one is the third.
    QCOMPARE(c.infoSuffix, QStringLiteral(" >> 3. T113"));
    QVERIFY(c.chooserVisible);
    QVERIFY(c.chooserListsMothers);
    QCOMPARE(c.chooserItems, (QList<RelativeRow>{{0, unknownParentText(texts)}, {2, QStringLiteral("P2 S2")}}));
    // No row was passed in (-1), so the first wife is selected. Her row is 0 but her chooser index
    // is 1, because the unknown parent sits at item 0.
    QCOMPARE(c.selectedSpouseRow, 0);
    QCOMPARE(c.chooserIndex, 1);
    QCOMPARE(c.babaNo, 1);
    QCOMPARE(c.anneNo, 2);
    QCOMPARE(c.soyad, QStringLiteral("YILMAZ"));
    QCOMPARE(c.sexState, int(SexMale));
    // One messenger serves all four preparations, so this covers each of them.
    QVERIFY(msg.plain.isEmpty());
}

// The chooser moves only the other parent: the woman stays mother in every step while babaNo goes
// 3, 2, 0. The surname follows the father, and with an unknown father it is emptied instead of
// falling back to the mother's. The calls work on the same card, so their order matters.
void TestAdding::chooserSetsOtherParentAndSurname()
{
    ScriptedMessenger msg;
    FamilyTree tree = build("KEE | 1,2: 1,3:");
    tree.IndiList[1].Soyad = QStringLiteral("KAYA");
    tree.IndiList[2].Soyad = QStringLiteral("DEMİR");
    NewRelativeCard card = PrepareAddRelative(tree, EditMode::AddingChild, 1, 1, fakeTexts(), msg).card;
    QVERIFY(!card.chooserListsMothers);
    QCOMPARE(card.anneNo, 1);
    QCOMPARE(card.babaNo, 3);
    QCOMPARE(card.soyad, QStringLiteral("DEMİR"));
    ChooseOtherParent(tree, card, 1);
    QCOMPARE(card.babaNo, 2);
    QCOMPARE(card.soyad, QStringLiteral("KAYA"));
    ChooseOtherParent(tree, card, 0);
    QCOMPARE(card.babaNo, 0);
    QVERIFY(card.soyad.isEmpty());
    ChooseOtherParent(tree, card, 7);  // outside the items: the unknown parent
    QCOMPARE(card.chooserIndex, 0);
    QCOMPARE(card.anneNo, 1);
}

// The other column is the number of the second parent when a child is linked, 0 for none. No row
// adds a person; only the links between the numbered people change.
void TestAdding::pickedRelative_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("picked");
    QTest::addColumn<int>("other");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("plain");

    const int mother = int(EditMode::AddingMother), father = int(EditMode::AddingFather);
    const int spouse = int(EditMode::AddingSpouse), child = int(EditMode::AddingChild);

    QTest::newRow("mother for a person without parents")
        << "EK" << mother << 1 << 2 << 0 << "E1/ K0/1 | 2,0:1"
        << "";
    // Unlike a newly typed mother, a picked one is linked to the current child alone: 2 moves to
    // the new family 4,1:2 and sibling 3 stays in 0,1:3.
    QTest::newRow("mother: child leaves the father's family for a new couple's family")
        << "EEEK | 0,1:2,3" << mother << 2 << 4 << 0 << "E0/1,2 E2/ E1/ K0/2 | 0,1:3 4,1:2"
        << "";
    // Family 1 loses its only child and is removed, so the couple's family moves from number 2 to
    // 1. The lists of both parents and of the child must be renumbered with it.
    QTest::newRow("mother: the couple's family exists; the emptied old family goes")
        << "EKE | 0,1:3 2,1:" << mother << 3 << 2 << 0 << "E0/1 K0/1 E1/ | 2,1:3"
        << "";
    QTest::newRow("mother: the couple's family exists; the old family keeps its other child")
        << "EKEE | 0,1:3,4 2,1:" << mother << 3 << 2 << 0 << "E0/1,2 K0/2 E2/ E1/ | 0,1:4 2,1:3"
        << "";
    QTest::newRow("father for a person without parents")
        << "KE" << father << 1 << 2 << 0 << "K1/ E0/1 | 0,2:1"
        << "";
    QTest::newRow("father: the couple's family exists; the emptied old family goes")
        << "KEE | 1,2: 1,0:3" << father << 3 << 2 << 0 << "K0/1 E0/1 E1/ | 1,2:3"
        << "";
    // The motherless family 0,1:2 is not filled, though a newly typed wife would fill it: a picked
    // wife is not made the mother of child 2.
    QTest::newRow("spouse: always a new childless family")
        << "EEK | 0,1:2" << spouse << 1 << 3 << 0 << "E0/1,2 E1/ K0/2 | 0,1:2 3,1:"
        << "";
    QTest::newRow("spouse of a woman")
        << "KE" << spouse << 1 << 2 << 0 << "K0/1 E0/1 | 1,2:"
        << "";
    QTest::newRow("spouse of a person of unknown sex is refused")
        << "-K" << spouse << 1 << 2 << 0 << "-0/ K0/ | "
        << "ERROR: Sex must be identified for spouse adding";
    QTest::newRow("child of the man and the chosen wife")
        << "EKE | 2,1:" << child << 1 << 3 << 2 << "E0/1 K0/1 E1/ | 2,1:3"
        << "";
    QTest::newRow("child of the man alone: new family")
        << "EKE | 2,1:" << child << 1 << 3 << 0 << "E0/1,2 K0/1 E2/ | 2,1: 0,1:3"
        << "";
    QTest::newRow("child of a woman and a man without a family yet")
        << "KEE" << child << 1 << 3 << 2 << "K0/1 E0/1 E1/ | 1,2:3"
        << "";
    // Child 3 already has a mother, person 2, and the man was picked without her (other is 0), so
    // the link is refused and nothing changes.
    QTest::newRow("child that has another parent is refused")
        << "EKE | 2,0:3" << child << 1 << 3 << 0 << "E0/ K0/1 E1/ | 2,0:3"
        << "ERROR: This child has another parent";
}

void TestAdding::pickedRelative()
{
    QFETCH(QString, before);
    QFETCH(int, mode);
    QFETCH(int, current);
    QFETCH(int, picked);
    QFETCH(int, other);
    QFETCH(QString, after);
    QFETCH(QString, plain);

    FamilyTree tree = build(before);
    ScriptedMessenger msg;
    // The scripted yes answers the confirmation, so what the row tests is the linking itself.
    msg.answer(ResYes);
    const bool changed = LinkExistingPerson(tree, EditMode(mode), current, picked, other,
                                            QStringLiteral("caption"), msg);
    QCOMPARE(describe(tree), after);
    // The return value is tied to the message: rows with a refusal text must return false, the
    // others true.
    QCOMPARE(changed, plain.isEmpty());
    QVERIFY(!tree.Modified);  // a change is the caller's document's to mark, never the function's
    QCOMPARE(msg.plain, plain.isEmpty() ? QStringList() : QStringList{plain});
}

// The confirmation names the picked person above the caption, and cancelling must leave both
// people unlinked. The read-only check comes before the question, which is why the question count
// stays at 1 after the second call.
void TestAdding::pickedRelativeAsksFirst()
{
    FamilyTree tree = build("EK");
    tree.IndiList[1].Ad = QStringLiteral("AYŞE");
    tree.IndiList[1].Soyad = QStringLiteral("KAYA");
    ScriptedMessenger msg;
    msg.answer(ResCancel);
    QVERIFY(!LinkExistingPerson(tree, EditMode::AddingSpouse, 1, 2, 0, QStringLiteral("Cap"), msg));
    QCOMPARE(msg.questions.size(), 1);
    QCOMPARE(msg.questions[0].msg, QStringLiteral("< AYŞE KAYA >\n\nCap"));
    QCOMPARE(msg.questions[0].kind, int(MsgWarning));
    QCOMPARE(msg.questions[0].buttons, BtnsYesCancel);
    QCOMPARE(describe(tree), QStringLiteral("E0/ K0/ | "));
    QVERIFY(!tree.Modified);

    tree.FileAccessMode = 0;  // read-only: not even asked
    QVERIFY(!LinkExistingPerson(tree, EditMode::AddingSpouse, 1, 2, 0, QStringLiteral("Cap"), msg));
    QCOMPARE(msg.questions.size(), 1);
}

// The spouse caption numbers the marriage only from the second on: man 1 has a wife and gets "2.",
// unmarried woman 3 gets no number. The child caption carries no number at all, unlike the card
// for a new child.
void TestAdding::pickerCaptions()
{
    const QStringList texts = fakeTexts();
    const FamilyTree tree = build("EKK | 2,1:");
    const QString info = QStringLiteral("Ahmet YILMAZ");
    QCOMPARE(PickerCaption(tree, EditMode::AddingMother, 1, info, texts), info + " >> T89 T98");
    QCOMPARE(PickerCaption(tree, EditMode::AddingFather, 1, info, texts), info + " >> T90 T98");
    QCOMPARE(PickerCaption(tree, EditMode::AddingSpouse, 1, info, texts), info + " >> 2. T112");
    QCOMPARE(PickerCaption(tree, EditMode::AddingSpouse, 3, info, texts), info + " >> T112");
    QCOMPARE(PickerCaption(tree, EditMode::AddingChild, 1, info, texts), info + " >> T92 T98");
}

QTEST_GUILESS_MAIN(TestAdding)
#include "test_adding.moc"
