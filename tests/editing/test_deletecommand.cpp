// The card's delete command: refusals, the question, and the person shown afterwards.

#include "deletecommand.h"
#include "scriptedmessenger.h"
#include "treenotation.h"

#include <QtTest>

using namespace norvel;
using namespace norvel::notation;

// Runs DeleteCurrentPerson on trees in the short notation, with the answer to its question
// scripted beforehand. After a deletion, RecNoMain must name the person to show, and the whole
// tree is compared as text because the last person moves into the freed number. The refusals must
// leave the persons in place.
class TestDeleteCommand : public QObject {
    Q_OBJECT
private slots:
    void nextPerson_data();
    void nextPerson();
    void refusals();
};

void TestDeleteCommand::nextPerson_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("after");

    // Both parents are known and the mother, 1, is shown. The couple keeps its family without the
    // child.
    QTest::newRow("the mother") << "KEE | 1,2:3" << 3 << 1 << "K0/1 E0/1 | 1,2:";
    // The family goes too, as one parent without children is all that would remain.
    QTest::newRow("the father when there is no mother") << "EE | 0,1:2" << 2 << 1 << "E0/ | ";
    // The mother is 3, the last number. Deleting 1 moves her there, so 1 is shown.
    QTest::newRow("the mother who is the last person takes the freed number")
        << "EEK | 3,2:1" << 1 << 1 << "K0/1 E0/1 | 1,2:";
    QTest::newRow("the first spouse") << "EKK | 2,1: 3,1:" << 1 << 2 << "K0/ K0/ | ";
    // Number 3 becomes 1, so the children 2,3 read 2,1. The family stays without parents.
    QTest::newRow("the first child: the siblings keep their family") << "EEE | 0,1:2,3" << 1 << 2 << "E1/ E1/ | 0,0:2,1";
    QTest::newRow("person 1 without relatives") << "EEE" << 3 << 1 << "E0/ E0/ | ";
}

void TestDeleteCommand::nextPerson()
{
    QFETCH(QString, before);
    QFETCH(int, current);
    QFETCH(int, shown);
    QFETCH(QString, after);
    FamilyTree tree = build(before);
    tree.RecNoMain = current;
    ScriptedMessenger msg;
    msg.answer(ResYes);
    QVERIFY(DeleteCurrentPerson(tree, QStringLiteral("Ali"), fakeTexts(), msg));
    QCOMPARE(msg.questions.size(), 1);
    QCOMPARE(msg.questions[0].msg, QStringLiteral("< Ali > T86"));
    QCOMPARE(msg.questions[0].kind, int(MsgConfirmation));
    QCOMPARE(msg.questions[0].buttons, BtnsYesNo | BtnDefaultNo);
    QCOMPARE(tree.RecNoMain, shown);
    QCOMPARE(describe(tree), after);
    QVERIFY(!tree.Modified);  // a change is the caller's document's to mark, never the function's
}

void TestDeleteCommand::refusals()
{
    const QStringList texts = fakeTexts();
    ScriptedMessenger msg;
    FamilyTree one = build("E");
    QVERIFY(!DeleteCurrentPerson(one, QStringLiteral("x"), texts, msg));
    // One messenger serves all the cases, so the newest question is the one to look at.
    QCOMPARE(msg.questions.last().msg, QStringLiteral("T84"));
    QCOMPARE(one.personCount(), 1);

    FamilyTree pictured = build("EE");
    pictured.IndiList[0].Obje = QStringList{QStringLiteral("a.jpg")};
    QVERIFY(!DeleteCurrentPerson(pictured, QStringLiteral("x"), texts, msg));
    QCOMPARE(msg.questions.last().msg, QStringLiteral("T148"));

    FamilyTree two = build("EE");
    msg.answer(ResNo);
    QVERIFY(!DeleteCurrentPerson(two, QStringLiteral("x"), texts, msg));
    QCOMPARE(two.personCount(), 2);
    QVERIFY(!two.Modified);

    two.FileAccessMode = 0;
    // A read-only tree is refused before anything is asked, so the count must not grow.
    const int asked = int(msg.questions.size());
    QVERIFY(!DeleteCurrentPerson(two, QStringLiteral("x"), texts, msg));
    QCOMPARE(int(msg.questions.size()), asked);
}

QTEST_GUILESS_MAIN(TestDeleteCommand)
#include "test_deletecommand.moc"
