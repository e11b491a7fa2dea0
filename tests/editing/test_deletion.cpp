/*
 * Checks DeletePerson and RemoveFamily, which close the gap a deletion leaves by moving the last
 * record into the freed number and so must correct the references to both numbers. Fixed trees
 * show single rules as text before and after. Random damaged trees then run through the library
 * and through the plain rules in the literal namespace side by side and must stay equal.
 * StrayLinks finds persons who hold a family that does not name them; it is collected before a
 * removal and handed to it.
 */
#include "deletion.h"
#include "testtrees.h"
#include "treefixtures.h"

#include <QTest>

#include <map>
#include <random>

using namespace norvel;

class TestDeletion : public QObject {
    Q_OBJECT
private slots:
    void fixtures_data();
    void fixtures();
    void numbersOutsideTheListsChangeNothing();
    void sameResultAsTheLiteralRules_data();
    void sameResultAsTheLiteralRules();
    void plainRemoveFamilyMatchesOnSoundTrees();
    void strayHoldersOfALargeTree();
};

// In the text a person is name@number with sex, c for the birth family and s for the spouse
// families. A family has its number, m and f for the parents, k for the children, and a last word
// such as F1 for data of its own.
void TestDeletion::fixtures_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("op");  // "person", "family" or "family+strays"
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");

    // Number 3 leaves first: k[3,10] becomes k[10] and the father of family 2 becomes 0. Then J
    // moves from 10 to 3, which turns k[10] into k[3] and m10 into m3.
    QTest::newRow("deleting 3 of 10 moves 10 into 3")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[2]; D@4 K c0 s[2]; E@5 E c2 s[]; F@6 - c0 s[]; "
           "G@7 - c0 s[]; H@8 E c3 s[]; I@9 E c0 s[3]; J@10 K c1 s[3] "
           "| 1 m2 f1 k[3,10] F1; 2 m4 f3 k[5] F2; 3 m10 f9 k[8] F3"
        << "person" << 3
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; J@3 K c1 s[3]; D@4 K c0 s[2]; E@5 E c2 s[]; F@6 - c0 s[]; "
           "G@7 - c0 s[]; H@8 E c3 s[]; I@9 E c0 s[3] "
           "| 1 m2 f1 k[3] F1; 2 m4 f0 k[5] F2; 3 m3 f9 k[8] F3";
    QTest::newRow("deleting the last person renumbers nobody")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 K c1 s[] | 1 m2 f1 k[3] F1"
        << "person" << 3 << "A@1 E c0 s[1]; B@2 K c0 s[1] | 1 m2 f1 k[] F1";
    // Family 1 still has a mother and a child, so it stays with father 0. C moves from 3 to 1 and
    // the child list follows.
    QTest::newRow("husband of a family with children: wife and children stay")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3] F1"
        << "person" << 1 << "C@1 E c1 s[]; B@2 K c0 s[1] | 1 m2 f0 k[1] F1";
    // Family 1 is left with one parent and no child and goes. Family 2 becomes 1, so D has c1 and
    // B, who held 1 and 2, is left with s[1]. Persons and families are renumbered independently.
    QTest::newRow("husband of a childless family: family goes, last family moves in")
        << "A@1 E c0 s[1]; B@2 K c0 s[1,2]; C@3 E c0 s[2]; D@4 E c2 s[] "
           "| 1 m2 f1 k[] F1; 2 m2 f3 k[4] F2"
        << "person" << 1 << "D@1 E c1 s[]; B@2 K c0 s[1]; C@3 E c0 s[1] | 1 m2 f3 k[1] F2";
    QTest::newRow("only child of a one-parent family: the family goes")
        << "A@1 K c0 s[1]; B@2 E c1 s[] | 1 m1 f0 k[2] F1"
        << "person" << 2 << "A@1 K c0 s[] | ";
    // The clean-up looks at the families of the deleted person and not at the whole tree, so
    // families 2 and 3 stay although they would be removed if they were touched.
    QTest::newRow("unrelated families without parent or child are left alone")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c0 s[2]; D@4 - c3 s[]; E@5 K c0 s[] "
           "| 1 m2 f1 k[] F1; 2 m0 f3 k[] F2; 3 m0 f0 k[4] F3"
        << "person" << 5
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c0 s[2]; D@4 - c3 s[] "
           "| 1 m2 f1 k[] F1; 2 m0 f3 k[] F2; 3 m0 f0 k[4] F3";
    // The entries of 3 must go before D is renumbered from 4 to 3. In the other order k[3,4,3]
    // would become k[3,3,3] and D would be lost with them.
    QTest::newRow("doubled child entry: every entry goes, the moved person keeps its own")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c1 s[]; D@4 K c1 s[] | 1 m2 f1 k[3,4,3] F1"
        << "person" << 3 << "A@1 E c0 s[1]; B@2 K c0 s[1]; D@3 K c1 s[] | 1 m2 f1 k[3] F1";
    // Two children without a parent still say that they are siblings, which is worth keeping. The
    // order in the list stays too: 2,3 becomes 2,1.
    QTest::newRow("only parent of two children: the siblings keep their family")
        << "A@1 E c0 s[1]; B@2 K c1 s[]; C@3 K c1 s[] | 1 m0 f1 k[2,3]"
        << "person" << 1 << "C@1 K c1 s[]; B@2 K c1 s[] | 1 m0 f0 k[2,1]";
    QTest::newRow("only parent of one child, with marriage data: the family stays")
        << "A@1 E c0 s[1]; B@2 K c1 s[] | 1 m0 f1 k[2] F1"
        << "person" << 1 << "B@1 K c1 s[] | 1 m0 f0 k[1] F1";
    // One child alone with no parent and no data says nothing, so the family goes and B gets c0.
    // In the row before, F1 was enough to keep it.
    QTest::newRow("only parent of one child, nothing else: the family goes")
        << "A@1 E c0 s[1]; B@2 K c1 s[] | 1 m0 f1 k[2]"
        << "person" << 1 << "B@1 K c0 s[] | ";
    // References such as 7, 9, 12 and -4 name no record. They are neither followed nor corrected
    // and stay as they were read.
    QTest::newRow("deletion leaves numbers out of range alone")
        << "A@1 E c7 s[1,9]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3,0,12] F1; 2 m-4 f9 k[] F2"
        << "person" << 3 << "A@1 E c7 s[1,9]; B@2 K c0 s[1] | 1 m2 f1 k[0,12] F1; 2 m-4 f9 k[] F2";

    // Family 3 moves to number 1. The entries are changed in their place, so D goes from s[3,2] to
    // s[1,2] and the order of the marriages is kept.
    QTest::newRow("family: parents and children unlinked, last family renumbered in place")
        << "A@1 E c0 s[2,1]; B@2 K c0 s[1]; C@3 E c1 s[]; D@4 K c0 s[3,2]; E@5 E c0 s[3]; "
           "F@6 K c3 s[]; G@7 E c2 s[] | 1 m2 f1 k[3] F1; 2 m4 f1 k[7] F2; 3 m4 f5 k[6] F3"
        << "family" << 1
        << "A@1 E c0 s[2]; B@2 K c0 s[]; C@3 E c0 s[]; D@4 K c0 s[1,2]; E@5 E c0 s[1]; "
           "F@6 K c1 s[]; G@7 E c2 s[] | 1 m4 f5 k[6] F3; 2 m4 f1 k[7] F2";
    QTest::newRow("family: the last one renumbers nothing")
        << "A@1 E c0 s[2,1]; B@2 K c0 s[1]; C@3 E c1 s[]; D@4 K c0 s[3,2]; E@5 E c0 s[3]; "
           "F@6 K c3 s[]; G@7 E c2 s[] | 1 m2 f1 k[3] F1; 2 m4 f1 k[7] F2; 3 m4 f5 k[6] F3"
        << "family" << 3
        << "A@1 E c0 s[2,1]; B@2 K c0 s[1]; C@3 E c1 s[]; D@4 K c0 s[2]; E@5 E c0 s[]; "
           "F@6 K c0 s[]; G@7 E c2 s[] | 1 m2 f1 k[3] F1; 2 m4 f1 k[7] F2";
    // Both entries of 1 are removed before family 2 is renumbered to 1, which leaves A with s[1]
    // for the family that moved.
    QTest::newRow("family: a parent holding it twice loses both entries")
        << "A@1 E c0 s[1,2,1]; B@2 K c0 s[1]; C@3 K c0 s[2] | 1 m2 f1 k[] F1; 2 m3 f1 k[] F2"
        << "family" << 1 << "A@1 E c0 s[1]; B@2 K c0 s[]; C@3 K c0 s[1] | 1 m3 f1 k[] F2";
    // C is listed by both families but holds family 2. Removing family 1 must not clear that; it
    // becomes c1 because family 2 moves.
    QTest::newRow("family: a listed child of another family keeps its Famc")
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 E c2 s[]; D@4 E c0 s[2] "
           "| 1 m2 f1 k[3] F1; 2 m0 f4 k[3] F2"
        << "family" << 1 << "A@1 E c0 s[]; B@2 K c0 s[]; C@3 E c1 s[]; D@4 E c0 s[1] | 1 m0 f4 k[3] F2";
    // The removed family itself names -4, 9 and -1, which must not be used as positions in the
    // person list.
    QTest::newRow("family: numbers out of range are not followed")
        << "A@1 E c7 s[1,9]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3,0,12] F1; 2 m-4 f9 k[-1] F2"
        << "family" << 2 << "A@1 E c7 s[1,9]; B@2 K c0 s[1]; C@3 E c1 s[] | 1 m2 f1 k[3,0,12] F1";
    // C holds family 1 as Famc and family 2 in Fams, D holds family 2 as Famc; neither family
    // names them. Without StrayLinks only the persons the families name are visited.
    const QString strays = "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 - c1 s[2]; D@4 E c2 s[]; E@5 E c0 s[2] "
                           "| 1 m2 f1 k[] F1; 2 m0 f5 k[] F2";
    // E is corrected to s[1] because family 2 names it. C and D keep their old numbers, so the
    // plain form fits trees whose links lead back from both sides.
    QTest::newRow("family: stray holders are not visited by the plain removal")
        << strays << "family" << 1
        << "A@1 E c0 s[]; B@2 K c0 s[]; C@3 - c1 s[2]; D@4 E c2 s[]; E@5 E c0 s[1] | 1 m0 f5 k[] F2";
    // With the links collected, C loses family 1 and has family 2 renumbered to 1, and D gets c1.
    QTest::newRow("family: stray holders are reached through StrayLinks")
        << strays << "family+strays" << 1
        << "A@1 E c0 s[]; B@2 K c0 s[]; C@3 - c0 s[1]; D@4 E c1 s[]; E@5 E c0 s[1] | 1 m0 f5 k[] F2";
    // Family 2 keeps no data of its own once its father is deleted, so it goes.
    QTest::newRow("person: stray holders are reached as well")
        << QString(strays).replace(QStringLiteral("f5 k[] F2"), QStringLiteral("f5 k[]")) + "; 3 m0 f0 k[4] F3"
        << "person" << 5
        << "A@1 E c0 s[1]; B@2 K c0 s[1]; C@3 - c1 s[]; D@4 E c0 s[] | 1 m2 f1 k[] F1; 2 m0 f0 k[4] F3";
}

// Runs one operation per row, chosen by the op column, and compares the whole tree as text.
void TestDeletion::fixtures()
{
    QFETCH(QString, tree);
    QFETCH(QString, op);
    QFETCH(int, number);
    QFETCH(QString, expected);

    FamilyTree t = ParseTree(tree);
    QCOMPARE(Describe(t), tree);  // the fixture text reads back as written
    if (op == u"person") {
        QVERIFY(DeletePerson(t, number));
    } else if (op == u"family") {
        QVERIFY(RemoveFamily(t, number));
    } else {
        // The links are collected while the old numbers still hold, then passed to the removal,
        // which can reach the persons that the families do not name.
        StrayLinks s = StrayLinks::collect(t);
        QVERIFY(RemoveFamily(t, number, s));
    }
    QCOMPARE(Describe(t), expected);
    QVERIFY(NumberingHolds(t));
}

void TestDeletion::numbersOutsideTheListsChangeNothing()
{
    const QString text = "A@1 E c0 s[1]; B@2 K c0 s[1] | 1 m2 f1 k[] F1";
    for (const int n : {0, -1, 3, 1000}) {
        FamilyTree t = ParseTree(text);
        QVERIFY(!DeletePerson(t, n));
        // The tree has two persons but one family, so the first number past the end is 3 for
        // persons and 2 for families.
        QVERIFY(!RemoveFamily(t, n == 3 ? 2 : n));
        QCOMPARE(Describe(t), text);
    }
    FamilyTree empty;
    QVERIFY(!DeletePerson(empty, 1));
    QVERIFY(!RemoveFamily(empty, 1));
}

void TestDeletion::sameResultAsTheLiteralRules_data()
{
    QTest::addColumn<int>("persons");
    QTest::addColumn<int>("damage");
    QTest::addColumn<unsigned>("seed");
    // Seeds 1 and 2 stay undamaged as a baseline. From seed 3 on the damage grows, from 45 to 180
    // at seed 12, and the trees grow from 100 to 540 persons.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const int damage = seed <= 2 ? 0 : int(seed) * 15;
        QTest::addRow("seed %u, %d damages", seed, damage) << int(60 + 40 * seed) << damage << seed;
    }
}

// Random damaged trees, random deletions of persons and families: the library's versions,
// which visit only the records concerned, must leave exactly the tree that the literal rules
// with their scans over every record leave.
void TestDeletion::sameResultAsTheLiteralRules()
{
    QFETCH(int, persons);
    QFETCH(int, damage);
    QFETCH(unsigned, seed);

    FamilyTree fast = GenerateTree(persons, seed);
    Damage(fast, damage, seed * 7919u);
    // The copy is made after the damage, so both versions start from the same broken tree.
    FamilyTree slow = fast;
    std::mt19937 rng(seed);
    // Both trees stay equal after each step, so the limits and numbers drawn from the fast one are
    // valid for the slow one too.
    for (int step = 0; step < 40 && fast.personCount() > 1; ++step) {
        // The text is taken before the step, so that a failure can print the one tree and
        // operation that reproduce it.
        const QString before = Describe(fast);
        QString what;
        // About one step in three removes a family; once none is left, the step deletes a person
        // instead.
        if (rng() % 3 == 0 && fast.familyCount() > 0) {
            const int f = 1 + int(rng() % unsigned(fast.familyCount()));
            what = QStringLiteral("RemoveFamily %1").arg(f);
            // Collected anew for each removal, because the step before may have renumbered persons
            // and families.
            StrayLinks s = StrayLinks::collect(fast);
            QVERIFY(RemoveFamily(fast, f, s));
            literal::RemoveFamily(slow, f);
        } else {
            const int p = 1 + int(rng() % unsigned(fast.personCount()));
            what = QStringLiteral("DeletePerson %1").arg(p);
            QVERIFY(DeletePerson(fast, p));
            literal::DeletePerson(slow, p);
        }
        // Comparing after each step stops at the first difference, before later steps can hide it
        // or add to it.
        if (!SameData(fast, slow))
            QFAIL(qPrintable(QStringLiteral("%1 on\n%2\ngave\n%3\ninstead of\n%4")
                                 .arg(what, before, Describe(fast), Describe(slow))));
        QVERIFY(NumberingHolds(fast));
    }
}

// On a tree whose links all lead back, the plain removal reaches every reference there is.
void TestDeletion::plainRemoveFamilyMatchesOnSoundTrees()
{
    FamilyTree fast = GenerateTree(400, 5);
    // This is the condition under which the plain removal is complete: no person holds a family
    // that does not name them.
    QVERIFY(StrayLinks::collect(fast).empty());
    FamilyTree slow = fast;
    std::mt19937 rng(5);
    while (fast.familyCount() > 0) {
        const int f = 1 + int(rng() % unsigned(fast.familyCount()));
        QVERIFY(RemoveFamily(fast, f));
        literal::RemoveFamily(slow, f);
        QVERIFY2(SameData(fast, slow), qPrintable(QStringLiteral("RemoveFamily %1").arg(f)));
    }
    // With the last family gone, no person may still hold a family number, in either direction.
    for (const TTreeData &p : fast.IndiList)
        QVERIFY(p.Famc == 0 && p.Fams.isEmpty());
}

// A large tree is read in parts; the holders found must be those of one plain pass, in the
// order of the persons.
void TestDeletion::strayHoldersOfALargeTree()
{
    FamilyTree t = GenerateTree(600000, 3);
    Damage(t, 3000, 11);
    // Indexed by family number, which starts at 1; the extra element makes room for the last
    // family and element 0 stays unused.
    std::vector<char> wanted(size_t(t.familyCount()) + 1, 0);
    // Asks for families 1, 4, 7 and so on, so that leaving out the others is tested as well.
    for (size_t f = 1; f < wanted.size(); f += 3)
        wanted[f] = 1;
    std::map<int32_t, std::vector<int32_t>> expected;
    // The persons are visited in rising order, which puts each list of holders in the order that
    // the collected one must have.
    for (int32_t n = 1; n <= t.personCount(); ++n) {
        const TTreeData &p = t.IndiList[size_t(n - 1)];
        // The number is checked for range first, because the damage may have left one that is
        // outside wanted and the family list.
        if (t.validFamily(p.Famc) && wanted[size_t(p.Famc)] && !t.family(p.Famc)->Cocuklari.contains(n))
            expected[p.Famc].push_back(n);
        for (const int32_t f : p.Fams) {
            // A spouse family counts as stray when neither parent slot names the person. Someone
            // holding it twice is entered twice.
            if (t.validFamily(f) && wanted[size_t(f)] && t.family(f)->Anne != n && t.family(f)->Baba != n)
                expected[f].push_back(n);
        }
    }
    // Guards the comparison below: with few or no strays it would pass without having tested much.
    QVERIFY(expected.size() > 100);
    const StrayLinks s = StrayLinks::collect(t, wanted);
    for (int32_t f = 1; f <= t.familyCount(); ++f) {
        const auto it = expected.find(f);
        // Families without strays, and those not asked for, are absent from the map and must give
        // an empty list.
        QCOMPARE(s.holdersOf(f), it == expected.end() ? std::vector<int32_t>() : it->second);
    }
}

QTEST_GUILESS_MAIN(TestDeletion)
#include "test_deletion.moc"
