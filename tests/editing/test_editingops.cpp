// Removing parent and spouse links, the sex change of a spouse group, the two reorderings and
// the marriage data, each on a small tree with every list compared afterwards.

#include "dates.h"
#include "linkremoval.h"
#include "marriage.h"
#include "ordering.h"
#include "personlines.h"
#include "scriptedmessenger.h"
#include "sexchange.h"
#include "treenotation.h"

#include <QtTest>

using namespace norvel;
using namespace norvel::notation;

// Calls each editing operation on a tree built from a short text and compares the result with the
// text describe gives back. That text holds the sex, family of origin and own families of each
// person and the members of each family, so a link changed on one side only would show. The plain
// operations return whether they changed anything; the command forms first ask through the
// ScriptedMessenger, whose answer must be set before the call. Table rows use numbers from 1, with
// 0 for a missing parent. Numbers in the expected text may differ from those before, because the
// last family takes the number of a removed one.
class TestEditingOps : public QObject {
    Q_OBJECT
private slots:
    void parentLink_data();
    void parentLink();
    void parentLinkCommandAsks();
    void spouseLink_data();
    void spouseLink();
    void spouseLinkCommand();
    void spouseGroup_data();
    void spouseGroup();
    void sexChangeQuestionAndCancel();
    void sexOfUndeterminedSpouse_data();
    void sexOfUndeterminedSpouse();
    void sexButtonCycle_data();
    void sexButtonCycle();
    void moveSpouse_data();
    void moveSpouse();
    void moveChild_data();
    void moveChild();
    void marriageCouple();
    void marriageStore();
    void marriageDateCheck_data();
    void marriageDateCheck();
    void spouseRowMarriageText_data();
    void spouseRowMarriageText();
};

void TestEditingOps::parentLink_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("mother");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("after");

    // Child 3 leaves family 1 for the new family 2, which holds the father and no mother. The
    // father is now listed in both, 1,2, while the sibling 4 stays with both parents.
    QTest::newRow("mother, father known: alone into a new family of the father")
        << "KEEE | 1,2:3,4" << 3 << true << true << "K0/1 E0/1,2 E2/ E1/ | 1,2:4 0,2:3";
    // The father already has a family without a mother, so no third one is made: child 3 joins it
    // behind 4. Family 1 is left without children but stays, as it still joins the couple.
    QTest::newRow("mother, father known: into the father's motherless family")
        << "KEEE | 1,2:3 0,2:4" << 3 << true << true << "K0/1 E0/1,2 E2/ E2/ | 1,2: 0,2:4,3";
    // There is no other parent to go to, so child 2 ends with no family of origin, written E0/.
    // Family 1 keeps the mother and child 3.
    QTest::newRow("mother, no father: the child alone leaves, the sibling keeps her")
        << "KEE | 1,0:2,3" << 2 << true << true << "K0/1 E0/ E1/ | 1,0:3";
    // Family 1 would hold the mother alone and is removed. Family 2 becomes 1, so persons 3 and 4
    // must have their own lists changed from 2 to 1.
    QTest::newRow("mother, no father, only child: the family goes, the last takes its number")
        << "KEKE | 1,0:2 3,4:" << 2 << true << true << "K0/ E0/ K0/1 E0/1 | 3,4:";
    // The mirror case: the child goes to a new family with the mother alone, 1,0:3, and the couple
    // keeps family 1.
    QTest::newRow("father, mother known")
        << "KEE | 1,2:3" << 3 << false << true << "K0/1,2 E0/1 E2/ | 1,2: 1,0:3";
    QTest::newRow("father, no mother")
        << "EE | 0,1:2" << 2 << false << true << "E0/ E0/ | ";
    // A parent who is not there is no error: the call returns false and the tree stays as built.
    QTest::newRow("no mother to remove")
        << "EE | 0,1:2" << 2 << true << false << "E0/1 E1/ | 0,1:2";
    QTest::newRow("no family of origin")
        << "E" << 1 << true << false << "E0/ | ";
}

void TestEditingOps::parentLink()
{
    QFETCH(QString, before);
    QFETCH(int, current);
    QFETCH(bool, mother);
    QFETCH(bool, changed);
    QFETCH(QString, after);
    FamilyTree tree = build(before);
    QCOMPARE(RemoveParentLink(tree, current, mother ? ParentSide::Mother : ParentSide::Father), changed);
    QCOMPARE(describe(tree), after);
    // describe is compared with an expected text, while linkFault looks at the tree by itself. An
    // empty string is its result when it finds no fault.
    QCOMPARE(linkFault(tree), QString());
}

void TestEditingOps::parentLinkCommandAsks()
{
    FamilyTree tree = build("KE | 1,0:2");
    // One messenger serves both calls, so the second answer is set only after the first question
    // has been checked.
    ScriptedMessenger msg;
    msg.answer(ResNo);
    const QStringList texts = fakeTexts();
    QVERIFY(!RemoveParentLinkCommand(tree, 2, ParentSide::Mother, QStringLiteral("Can"),
                                     QStringLiteral("Ayşe"), texts, msg));
    QCOMPARE(msg.questions.size(), 1);
    // The question names the child, then the parent to be removed, with the language's rows
    // between and after them.
    QCOMPARE(msg.questions[0].msg, QStringLiteral("Can T89 >> Ayşe\n\nT97"));
    QCOMPARE(msg.questions[0].kind, int(MsgWarning));
    QCOMPARE(msg.questions[0].buttons, BtnsYesNo | BtnDefaultNo);
    QCOMPARE(describe(tree), QStringLiteral("K0/1 E1/ | 1,0:2"));
    QVERIFY(!tree.Modified);

    msg.answer(ResYes);
    QVERIFY(RemoveParentLinkCommand(tree, 2, ParentSide::Mother, QStringLiteral("Can"),
                                    QStringLiteral("Ayşe"), texts, msg));
    // Child 2 was the only child of a lone mother, so the Yes removes the family as well and both
    // are left without links.
    QCOMPARE(describe(tree), QStringLiteral("K0/ E0/ | "));
    QVERIFY(!tree.Modified);  // a change is the caller's document's to mark, never the function's
}

void TestEditingOps::spouseLink_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("spouse");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("after");

    // The wife's place becomes 0 and she loses the family from her list, while child 3 keeps its
    // family of origin, number 1.
    QTest::newRow("common children: the family stays with the man and the children")
        << "EKE | 2,1:3" << 1 << 2 << true << "E0/1 K0/ E1/ | 0,1:3";
    // Nothing is left to hold family 1 together, so it is removed. Family 2 takes its number, and
    // the third person's list now reads 1.
    QTest::newRow("no common children: the family goes, the last takes its number")
        << "EKK | 2,1: 3,1:" << 1 << 2 << true << "E0/1 K0/ K0/1 | 3,1:";
    QTest::newRow("woman removes her husband")
        << "KE | 1,2:" << 1 << 2 << true << "K0/ E0/ | ";
    QTest::newRow("not a spouse") << "EKK | 2,1:" << 1 << 3 << false << "E0/1 K0/1 K0/ | 2,1:";
    // The family does list the two together, but with the sex not set the call finds no spouse and
    // returns false.
    QTest::newRow("person of unknown sex has no spouse")
        << "-K | 2,1:" << 1 << 2 << false << "-0/1 K0/1 | 2,1:";
}

void TestEditingOps::spouseLink()
{
    QFETCH(QString, before);
    QFETCH(int, current);
    QFETCH(int, spouse);
    QFETCH(bool, changed);
    QFETCH(QString, after);
    FamilyTree tree = build(before);
    QCOMPARE(RemoveSpouseLink(tree, current, spouse), changed);
    QCOMPARE(describe(tree), after);
}

void TestEditingOps::spouseLinkCommand()
{
    // The first number is the count of spouse rows, the second the selected row, counted from 0.
    // Without rows the result is -1.
    QCOMPARE(SpouseRowToRemove(0, -1), -1);
    QCOMPARE(SpouseRowToRemove(2, -1), 1);  // none selected: the last spouse
    QCOMPARE(SpouseRowToRemove(2, 0), 0);
    // A selection past the end is treated like none: row 5 of 2 gives the last row, 1.
    QCOMPARE(SpouseRowToRemove(2, 5), 1);

    FamilyTree tree = build("EKK | 2,1: 3,1:");
    ScriptedMessenger msg;
    msg.answer(ResYes);
    QVERIFY(RemoveSpouseLinkCommand(tree, 1, 3, QStringLiteral("Ali"), QStringLiteral("Zehra"),
                                    fakeTexts(), msg));
    QCOMPARE(msg.questions[0].msg, QStringLiteral("Ali T91 >> Zehra\n\nT97"));
    // Without common children the box has no default of No, unlike the question with children
    // further down.
    QCOMPARE(msg.questions[0].buttons, BtnsYesNo);
    // The removed family 2 was the last one, so no other family has to be renumbered.
    QCOMPARE(describe(tree), QStringLiteral("E0/1 K0/1 K0/ | 2,1:"));
    QVERIFY(!tree.Modified);  // a change is the caller's document's to mark, never the function's

    // With common children the question names them and No is its default.
    FamilyTree withChildren = build("EKEK | 2,1:3,4");
    // The birth year is set so that a child's line in the question has a date to show; the check
    // for 1950 below relies on it.
    withChildren.person(3)->DogTarih.Year = 1950;
    ScriptedMessenger no;
    no.answer(ResNo);
    QVERIFY(!RemoveSpouseLinkCommand(withChildren, 1, 2, QStringLiteral("Ali"), QStringLiteral("Ayşe"),
                                     fakeTexts(), no));
    QCOMPARE(no.questions[0].msg, QStringLiteral("Ali T91 >> Ayşe\n  ") + ListDataText(*withChildren.person(3), withChildren.Lang) +
                                      QStringLiteral("\n  ") + ListDataText(*withChildren.person(4), withChildren.Lang) +
                                      QStringLiteral("\n\nT97"));
    QVERIFY(no.questions[0].msg.contains(QStringLiteral("1950")));
    QCOMPARE(no.questions[0].buttons, BtnsYesNo | BtnDefaultNo);
    QCOMPARE(describe(withChildren), QStringLiteral("E0/1 K0/1 E1/ K1/ | 2,1:3,4"));
}

void TestEditingOps::spouseGroup_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("start");
    QTest::addColumn<NumberList>("persons");
    QTest::addColumn<NumberList>("families");
    QTest::addColumn<QString>("after");

    // 1 married 2 and then 3; 3 later married 4; 5 is the child of 1 and 2.
    const QString remarried = QStringLiteral("EKKEE | 2,1:5 3,1: 3,4:");
    // A change of sex must carry through each marriage it reaches: from 1 to the wives 2 and 3,
    // and from 3 on to her other husband 4. Those four change sex and the three families swap
    // their places, while child 5 is no spouse in the group and stays E.
    QTest::newRow("four persons, three families, from the first husband")
        << remarried << 1 << NumberList{1, 2, 3, 4} << NumberList{1, 2, 3}
        << "K0/1,2 E0/1 E0/2,3 K0/3 E1/ | 1,2:5 1,3: 4,3:";
    // The same persons and families are found from the other end, so only the visiting order
    // differs: 4, his wife 3, her husband 1, his wife 2. The tree afterwards is the same as in the
    // row above.
    QTest::newRow("the same group from the last husband, in its visiting order")
        << remarried << 4 << NumberList{4, 3, 1, 2} << NumberList{3, 2, 1}
        << "K0/1,2 E0/1 E0/2,3 K0/3 E1/ | 1,2:5 1,3: 4,3:";
    QTest::newRow("married man with a child")
        << "EKE | 2,1:3" << 1 << NumberList{1, 2} << NumberList{1} << "K0/1 E0/1 E1/ | 1,2:3";
    // There is no spouse to change, but the parent must still move from the mother's place to the
    // father's: 1,0:2 becomes 0,1:2.
    QTest::newRow("woman alone with children takes the father's place")
        << "KE | 1,0:2" << 1 << NumberList{1} << NumberList{1} << "E0/1 E1/ | 0,1:2";
    // A sex that is not set has no opposite, so - stays, yet the two places in the family are
    // swapped.
    QTest::newRow("spouse of unknown sex stays unknown")
        << "E- | 2,1:" << 1 << NumberList{1, 2} << NumberList{1} << "K0/1 -0/1 | 1,2:";
}

void TestEditingOps::spouseGroup()
{
    QFETCH(QString, before);
    QFETCH(int, start);
    QFETCH(NumberList, persons);
    QFETCH(NumberList, families);
    QFETCH(QString, after);

    FamilyTree tree = build(before);
    // The group is collected before the click, since the click changes the sexes and the families
    // it is read from.
    const SpouseGroup g = CollectSpouseGroup(tree, start);
    QCOMPARE(g.persons, persons);
    QCOMPARE(g.families, families);

    ScriptedMessenger msg;
    msg.answer(ResOk);
    // The state passed in is the sex stored in the tree, so the button and the tree agree before
    // the click.
    const SexClickResult r = SexButtonClick(tree, EditMode::Browsing, start,
                                            sexStateOf(tree.person(start)->Cinsiyet), true,
                                            fakeTexts(), msg);
    QVERIFY(r.groupChanged);
    QCOMPARE(msg.questions.size(), 1);
    QCOMPARE(describe(tree), after);
    QVERIFY(!tree.Modified);  // a change is the caller's document's to mark, never the function's
    // The group change is already made in the tree, so the result asks for saving to be enabled
    // and not for an edit to be started.
    QVERIFY(r.enableSave);
    QVERIFY(!r.startEdit);
}

void TestEditingOps::sexChangeQuestionAndCancel()
{
    FamilyTree tree = build("EKKEE | 2,1:5 3,1: 3,4:");
    tree.IndiList[0].Ad = QStringLiteral("AHMET");
    tree.IndiList[0].Soyad = QStringLiteral("YILMAZ");
    tree.IndiList[0].DogTarih = {1920, 0, 0};
    const FamilyTree before = tree;
    ScriptedMessenger msg;
    msg.answer(ResCancel);
    // The question's counts come from the language's rows.
    QStringList texts = fakeTexts();
    // The list is padded first because operator[] of a QStringList does not add missing rows; the
    // loop ends once the index of SexChangeFamilies is valid.
    while (texts.size() <= int(LangRow::SexChangeFamilies))
        texts << QString();
    texts[int(LangRow::SexChangePersons)] = QStringLiteral("Cinsiyet bilgisi değiştirilecek kişi: %1 adet");
    texts[int(LangRow::SexChangeFamilies)] = QStringLiteral("Anne/Baba yeri değişecek aile: %1 adet");
    const SexClickResult r = SexButtonClick(tree, EditMode::Editing, 1, SexMale, true, texts, msg);
    QCOMPARE(msg.questions.size(), 1);
    // Both counts come from the group, 4 persons and 3 families. The given name is shown as Ahmet
    // and the surname in capitals; the unknown death is written ---- beside the birth year. The
    // other three have no dates, so their lines end after the name.
    QCOMPARE(msg.questions[0].msg,
             QStringLiteral("Cinsiyet bilgisi değiştirilecek kişi: 4 adet\n"
                            "  1- Ahmet YILMAZ - 1920 & ----\n  2- P2 S2\n  3- P3 S3\n  4- P4 S4\n\n"
                            "Anne/Baba yeri değişecek aile: 3 adet\n\nT161"));
    QCOMPARE(msg.questions[0].kind, int(MsgWarning));
    QCOMPARE(msg.questions[0].buttons, BtnsOkCancel);
    // After Cancel the click counts as not handled and the state is still male, so the button must
    // not move on. The two lists are compared whole, as a half-done change would leave families
    // and sexes in disagreement.
    QVERIFY(!r.handled);
    QCOMPARE(r.sexState, int(SexMale));
    QVERIFY(tree.IndiList == before.IndiList);
    QVERIFY(tree.FamList == before.FamList);
    QVERIFY(!tree.Modified);
}

void TestEditingOps::sexOfUndeterminedSpouse_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("after");
    // The person already stands in the father's place, so choosing male only sets the sex and the
    // family reads 2,1:3 as before.
    QTest::newRow("in the father's place, chosen male: no family swaps")
        << "-KE | 2,1:3" << int(SexUndetermined) << "E0/1 K0/1 E1/ | 2,1:3";
    // The state passed in is male, so the click moves on to female, while the tree still holds -
    // for this person. The family is not swapped, and so the wife keeps the mother's place.
    QTest::newRow("in the father's place, chosen female: the wife stays the mother")
        << "-KE | 2,1:3" << int(SexMale) << "K0/1 K0/1 E1/ | 2,1:3";
}

void TestEditingOps::sexOfUndeterminedSpouse()
{
    QFETCH(QString, before);
    QFETCH(int, state);
    QFETCH(QString, after);
    FamilyTree tree = build(before);
    ScriptedMessenger msg;
    const SexClickResult r = SexButtonClick(tree, EditMode::Browsing, 1, state, true, fakeTexts(), msg);
    QVERIFY(r.handled);
    // The tree's sex was not set, so there is no group to turn round and nothing to ask. No answer
    // is prepared for this test.
    QVERIFY(msg.questions.isEmpty());
    QCOMPARE(r.sexState, NextSexState(state, true));
    QCOMPARE(describe(tree), after);
    QVERIFY(!tree.Modified);  // a change is the caller's document's to mark, never the function's
}

void TestEditingOps::sexButtonCycle_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("next");

    const int browse = int(EditMode::Browsing), child = int(EditMode::AddingChild);
    // The states are 0 undetermined, 1 male and 2 female, and a click moves to the next one.
    QTest::newRow("undetermined -> male") << browse << 0 << false << true << 1;
    QTest::newRow("male -> female") << browse << 1 << false << true << 2;
    QTest::newRow("female -> undetermined without rows") << browse << 2 << false << true << 0;
    // With rows the undetermined state is skipped, so female goes back to male instead of to 0.
    QTest::newRow("female -> male with rows") << browse << 2 << true << true << 1;
    QTest::newRow("new child cycles") << child << 2 << false << true << 0;
    QTest::newRow("first person cycles") << int(EditMode::AddingFirst) << 1 << false << true << 2;
    // A new mother, father or spouse has the sex the place calls for, so the click is not handled
    // and the state stays.
    QTest::newRow("new mother is fixed") << int(EditMode::AddingMother) << 2 << false << false << 2;
    QTest::newRow("new father is fixed") << int(EditMode::AddingFather) << 1 << false << false << 1;
    QTest::newRow("new spouse is fixed") << int(EditMode::AddingSpouse) << 2 << false << false << 2;
}

void TestEditingOps::sexButtonCycle()
{
    QFETCH(int, mode);
    QFETCH(int, state);
    QFETCH(bool, rows);
    QFETCH(bool, handled);
    QFETCH(int, next);
    // Person 1 has no family, so no group change and no question; person 2 is married, which
    // the adding modes must not touch (their card shows a new person).
    FamilyTree tree = build("EEK | 3,2:");
    ScriptedMessenger msg;
    // In an adding mode the current person is still the relative the new card belongs to, here the
    // married person 2. Using that person's family by mistake would raise a question or change the
    // tree.
    const int current = isAdding(EditMode(mode)) ? 2 : 1;
    const SexClickResult r = SexButtonClick(tree, EditMode(mode), current, state, rows, fakeTexts(), msg);
    QCOMPARE(r.handled, handled);
    QCOMPARE(r.sexState, next);
    QVERIFY(msg.questions.isEmpty());
    // For a person without a family the click only returns the new state and leaves the tree
    // alone. Person 1 stays E even when the state goes to female.
    QCOMPARE(describe(tree), QStringLiteral("E0/ E0/1 K0/1 | 3,2:"));
    QVERIFY(!r.groupChanged);
    if (handled) {
        // Without rows the click starts an edit; with rows it enables saving instead. The result
        // asks for exactly one of the two.
        QCOMPARE(r.startEdit, !rows);
        QCOMPARE(r.enableSave, rows);
    }
    tree.FileAccessMode = 0;
    // A read-only tree refuses the click even in Browsing, where the first rows of the table were
    // handled.
    QVERIFY(!SexButtonClick(tree, EditMode::Browsing, 1, state, rows, fakeTexts(), msg).handled);
}

void TestEditingOps::moveSpouse_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("spouse");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<NumberList>("fams");

    // The step is -1 for up and 1 for down. Only the person's list of families changes order, from
    // 1,2 to 2,1; the families keep their numbers.
    QTest::newRow("second spouse up") << "EKK | 2,1: 3,1:" << 3 << -1 << true << NumberList{2, 1};
    QTest::newRow("first spouse down") << "EKK | 2,1: 3,1:" << 2 << 1 << true << NumberList{2, 1};
    QTest::newRow("first spouse up beeps") << "EKK | 2,1: 3,1:" << 2 << -1 << false << NumberList{1, 2};
    QTest::newRow("last spouse down beeps") << "EKK | 2,1: 3,1:" << 3 << 1 << false << NumberList{1, 2};
    // Family 2 has a child but no mother, so it has no spouse row. After spouse 2 there is no
    // further row to exchange with, and the move fails though the list has another entry.
    QTest::newRow("a family without spouse is passed over: the last spouse row beeps")
        << "EKE | 2,1: 0,1:3" << 2 << 1 << false << NumberList{1, 2};
    // Spouse 2 in family 1 and spouse 4 in family 3 are neighbouring rows. They exchange their
    // places in the list, and family 2 stays in the middle: 1,2,3 becomes 3,2,1.
    QTest::newRow("a family without spouse is passed over: the next spouse row exchanges")
        << "EKEK | 2,1: 0,1:3 4,1:" << 2 << 1 << true << NumberList{3, 2, 1};
    // Person 3 is not married to person 1, so there is no row to move; this beeps like a move past
    // the end.
    QTest::newRow("unknown spouse beeps") << "EKK | 2,1:" << 3 << 1 << false << NumberList{1};
}

void TestEditingOps::moveSpouse()
{
    QFETCH(QString, before);
    QFETCH(int, spouse);
    QFETCH(int, step);
    QFETCH(bool, moved);
    QFETCH(NumberList, fams);
    FamilyTree tree = build(before);
    ScriptedMessenger msg;
    QCOMPARE(MoveSpouse(tree, 1, spouse, step, msg), moved);
    QCOMPARE(tree.IndiList[0].Fams, fams);
    // A refused move makes exactly one beep, a successful one none.
    QCOMPARE(msg.beeps, moved ? 0 : 1);
    QVERIFY(!tree.Modified);  // a change is the caller's document's to mark, never the function's
}

void TestEditingOps::moveChild_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("child");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("after");

    const QString three = QStringLiteral("EKEEE | 2,1:3,4,5");
    // Up moves a child towards the front of its family's list, so the first child has nowhere to
    // go.
    QTest::newRow("first child up beeps") << three << 3 << true << false << "2,1:3,4,5";
    QTest::newRow("middle child down") << three << 4 << false << true << "2,1:3,5,4";
    QTest::newRow("middle child up") << three << 4 << true << true << "2,1:4,3,5";
    QTest::newRow("last child down beeps") << three << 5 << false << false << "2,1:3,4,5";
    QTest::newRow("only child beeps") << "EKE | 2,1:3" << 3 << false << false << "2,1:3";
    // Child 5 stands second among all the children of person 1 but first in family 2. The exchange
    // is made within one family, as passing 4 would give the child another mother.
    QTest::newRow("first child of the second family cannot leave it")
        << "EKKEE | 2,1:4 3,1:5" << 5 << true << false << "2,1:4 3,1:5";
    QTest::newRow("not a child beeps") << "EKE | 2,1:" << 3 << true << false << "2,1:";
}

void TestEditingOps::moveChild()
{
    QFETCH(QString, before);
    QFETCH(int, child);
    QFETCH(bool, up);
    QFETCH(bool, moved);
    QFETCH(QString, after);
    FamilyTree tree = build(before);
    ScriptedMessenger msg;
    QCOMPARE(MoveChild(tree, 1, child, up, msg), moved);
    // The part after the bar holds the families, which is where the order of children is kept.
    QCOMPARE(describe(tree).section(QStringLiteral(" | "), 1), after);
    QCOMPARE(msg.beeps, moved ? 0 : 1);
}

void TestEditingOps::marriageCouple()
{
    // Woman 1 is married to 3 in family 1 and to 2 in family 2, so a search that stopped at her
    // first family would return the wrong one.
    const FamilyTree tree = build("KEE | 1,3: 1,2:");
    const auto c = MarriageCoupleOf(tree, 1, 2);
    QVERIFY(c);
    QCOMPARE(c->anne, 1);
    QCOMPARE(c->baba, 2);
    // The couple is given as 1 and 2, and the result carries the number of the family that joins
    // them.
    QCOMPARE(c->family, 2);
    QVERIFY(!MarriageCoupleOf(tree, 2, 3));                // no family of the two
    QVERIFY(!MarriageCoupleOf(build("-E | 0,2:"), 1, 2));  // the sex is not set
    // Number 9 is beyond the three persons and gives no couple.
    QVERIFY(!MarriageCoupleOf(tree, 1, 9));
}

void TestEditingOps::marriageStore()
{
    FamilyTree tree = build("EK | 2,1:");
    // The four fields are marriage place and date, then divorce place and date. The blanks and the
    // tab check that both places are trimmed before they go to capitals.
    MarriageFields f{QStringLiteral("  istanbul "), QStringLiteral("15 06 1970"),
                     QStringLiteral("\tizmir"), QStringLiteral("1980")};
    QVERIFY(StoreMarriage(tree, 1, f));
    const TFamData &fam = tree.FamList[0];
    QCOMPARE(fam.MarPlace, QStringLiteral("İSTANBUL"));
    QCOMPARE(fam.MarTarih, (TSpDate{1970, 15, 6}));
    QCOMPARE(fam.DivPlace, QStringLiteral("İZMİR"));
    // A year alone leaves day and month at 0.
    QCOMPARE(fam.DivTarih, (TSpDate{1980, 0, 0}));
    QVERIFY(!tree.Modified);  // a change is the caller's document's to mark, never the function's
    // Dates come back as day, month and year with blanks between, the month in two digits. This
    // text form is what an untouched field is later compared with, so it must read back to the
    // same date.
    QCOMPARE(MarriageFieldsOf(fam), (MarriageFields{QStringLiteral("İSTANBUL"), QStringLiteral("15 06 1970"),
                                                    QStringLiteral("İZMİR"), QStringLiteral("1980")}));
    // A new family has no marriage data, so its fields must equal a set that was never filled.
    QCOMPARE(MarriageFieldsOf(NewFamily(1)), MarriageFields{});

    tree.Lang = Language::English;
    // The place is typed again in small letters: its text now differs from the stored one, so it
    // is converted by the English rule, i to I.
    f.marPlace = QStringLiteral("istanbul");
    QVERIFY(StoreMarriage(tree, 1, f));
    QCOMPARE(tree.FamList[0].MarPlace, QStringLiteral("ISTANBUL"));

    // Places read from a file and left as the dialog showed them keep their letters; only the
    // changed one is stored in capitals.
    tree.FamList[0].MarPlace = QStringLiteral("Kensington, London");
    tree.FamList[0].DivPlace = QStringLiteral("Windsor ");
    // The fields are read afresh so that both places equal the stored texts, including the blank
    // after Windsor; only the date then differs.
    f = MarriageFieldsOf(tree.FamList[0]);
    f.marTarih = QStringLiteral("16 06 1970");
    QVERIFY(StoreMarriage(tree, 1, f));
    QCOMPARE(tree.FamList[0].MarPlace, QStringLiteral("Kensington, London"));
    QCOMPARE(tree.FamList[0].DivPlace, QStringLiteral("Windsor "));
    QCOMPARE(tree.FamList[0].MarTarih, (TSpDate{1970, 16, 6}));
    // Now one place changes. It goes to capitals while the marriage place beside it is left alone.
    f.divPlace = QStringLiteral("Windsor Castle");
    QVERIFY(StoreMarriage(tree, 1, f));
    QCOMPARE(tree.FamList[0].MarPlace, QStringLiteral("Kensington, London"));
    QCOMPARE(tree.FamList[0].DivPlace, QStringLiteral("WINDSOR CASTLE"));

    // The tree has one family, so number 2 is refused.
    QVERIFY(!StoreMarriage(tree, 2, f));
    tree.FileAccessMode = 0;
    // A new place is typed so that a store let through in read-only mode would show in the last
    // comparison.
    f.marPlace = QStringLiteral("ankara");
    QVERIFY(!StoreMarriage(tree, 1, f));
    QCOMPARE(tree.FamList[0].MarPlace, QStringLiteral("Kensington, London"));
}

void TestEditingOps::marriageDateCheck_data()
{
    QTest::addColumn<QString>("mar");
    QTest::addColumn<QString>("div");
    QTest::addColumn<int>("field");
    QTest::newRow("both empty") << ""
                                << "" << int(MarriageField::None);
    // The check looks at whether each date can be read, not at their order, so a divorce ten years
    // before the marriage passes.
    QTest::newRow("both good, divorce before marriage") << "1970"
                                                        << "1960" << int(MarriageField::None);
    // February has no day 31, so the text is refused although it has the form of a date.
    QTest::newRow("bad marriage date") << "31.02.1970"
                                       << "" << int(MarriageField::MarTarih);
    QTest::newRow("bad divorce date") << "1970"
                                      << "x" << int(MarriageField::DivTarih);
    // One field is returned, and the marriage date is checked first, so the divorce date is
    // reported only when the marriage date is good.
    QTest::newRow("both bad: the marriage date first") << "x"
                                                       << "y" << int(MarriageField::MarTarih);
}

void TestEditingOps::marriageDateCheck()
{
    QFETCH(QString, mar);
    QFETCH(QString, div);
    QFETCH(int, field);
    QCOMPARE(int(CheckMarriageDates({QString(), mar, QString(), div})), field);
}

void TestEditingOps::spouseRowMarriageText_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");
    // The month gains its leading zero on the way through TSpDate, and the place is shown with
    // small letters after the first, by the Turkish rule.
    QTest::newRow("date and place") << "15 6 1970"
                                    << "İSTANBUL"
                                    << " (15 06 1970 - İstanbul)";
    QTest::newRow("date only") << "1970"
                               << ""
                               << " (1970)";
    // The date carries the whole text: without one the place is not shown either, and no empty
    // brackets remain.
    QTest::newRow("place only") << ""
                                << "İSTANBUL"
                                << "";
}

void TestEditingOps::spouseRowMarriageText()
{
    QFETCH(QString, date);
    QFETCH(QString, place);
    QFETCH(QString, text);
    // A new family has neither date nor place, so the text depends on the two values set here and
    // on the language.
    TFamData f = NewFamily(1);
    f.MarTarih = TextToSpDate(date);
    f.MarPlace = place;
    QCOMPARE(SpouseRowMarriageText(f, Language::Turkish), text);
}

QTEST_GUILESS_MAIN(TestEditingOps)
#include "test_editingops.moc"
