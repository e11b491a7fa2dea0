#include "generationlimit.h"
#include "generationtable.h"
#include "generationtablemodel.h"
#include "viewroles.h"
#include "viewtrees.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace norvel;

namespace {

// Every row of the table in display order as "generation name level", opening every branch.
QStringList allRows(const GenerationTable &t)
{
    QStringList out;
    // A std::function, because the lambda calls itself by name, which one declared with auto could
    // not do. Each row is written before its children, which gives the display order.
    std::function<void(int, int)> walk = [&](int parent, int level) {
        for (int i = 0; i < t.rowCount(parent); ++i) {
            const int r = t.child(parent, i);
            out << QStringLiteral("%1 %2 %3")
                       .arg(t.nesil(r))
                       .arg(GenerationCellText(t.tree(), t.person(r), t.nesil(r), 0))
                       .arg(level);
            walk(r, level + 1);
        }
    };
    // Parent -1 stands for the invisible root, so its children are the top level.
    walk(-1, 0);
    return out;
}

}  // namespace

class TestGenerationTable : public QObject {
    Q_OBJECT
private slots:
    void rowsForLimits_data();
    void rowsForLimits();
    void rowRecord();
    void icons_data();
    void icons();
    void cellStyles();
    void personWithoutParents();
    void countWithoutCreatingRows_data();
    void countWithoutCreatingRows();
    void countMatchesRows();
    void ownAncestorIsShownOnce();
    void expandAllStopsAtBound();
    void modelOverTable();
    void limitAnswers_data();
    void limitAnswers();
};

void TestGenerationTable::rowsForLimits_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("rows");
    // The limit counts generations in both directions, so 1 shows -1 to 1. Parents stand beside
    // the person at level 0, while children are nested below the person at level 1.
    QTest::newRow("limit 1") << 1
                             << QStringList{"-1 Mehmet YILMAZ 0", "-1 Fatma YILMAZ 0", "0 Ahmet YILMAZ 0",
                                            "1 Ali YILMAZ 1", "1 Zeynep YILMAZ 1", "1 Deniz YILMAZ 1"};
    // Ancestors nest under their own child, the father before the mother: Hasan (-2) and Hatice
    // (-2) below Mehmet (-1), and Veli (-3) below Hasan.
    const QStringList three{"-1 Mehmet YILMAZ 0", "-2 Hasan YILMAZ 1", "-3 Veli YILMAZ 2",
                            "-2 Hatice YILMAZ 1", "-1 Fatma YILMAZ 0", "-2 Osman YILMAZ 1",
                            "-2 Emine YILMAZ 1",  "0 Ahmet YILMAZ 0",  "1 Ali YILMAZ 1",
                            "2 Can YILMAZ 2",     "1 Zeynep YILMAZ 1", "1 Deniz YILMAZ 1"};
    QTest::newRow("limit 3") << 3 << three;
    QStringList fifteen = three;
    // The wider limit adds one ancestor, Kemal at -4. He belongs directly after Veli, who is at
    // index 2, hence index 3.
    fifteen.insert(3, "-4 Kemal YILMAZ 3");
    QTest::newRow("limit 15") << 15 << fifteen;
}

void TestGenerationTable::rowsForLimits()
{
    QFETCH(int, limit);
    QFETCH(QStringList, rows);
    const FamilyTree tree = SmallTree();
    const GenerationTable t(tree, 1, limit);
    // The three rows are father, mother and the person.
    QCOMPARE(t.rowCount(-1), 3);
    QCOMPARE(t.person(t.personRow()), 1);
    QCOMPARE(allRows(t), rows);
    QCOMPARE(t.totalRows(), uint64_t(rows.size()));
}

void TestGenerationTable::rowRecord()
{
    // Person numbers count from 1 and IndiList from 0, so IndiList[0] is person 1.
    FamilyTree tree = SmallTree();
    // A first family without a wife and a second with one: only the second's name, no " & ".
    tree.IndiList[0].Fams = {8, 2};
    const TVTreeData d = GenerationRowData(tree, 1, 0);
    QCOMPARE(d.ID, 1);
    QCOMPARE(d.Nesil, 0);
    QCOMPARE(d.AdSoyad, QString("Ahmet YILMAZ"));
    QCOMPARE(d.DogYer, QString("İstanbul"));
    // The two dates are joined by " & " and a missing one is written "----". Person 2 below gets
    // an empty text instead of two rows of dashes.
    QCOMPARE(d.DogOl, QString("05 03 1950 & ----"));
    QCOMPARE(d.Baba, QString("Mehmet"));
    QCOMPARE(d.Anne, QString("Fatma"));
    QCOMPARE(d.Esleri, QString("Ayşe"));
    QCOMPARE(d.ImageIndex, uint16_t(2));
    // These fields stay empty although person 1 has a name and children: the name is delivered
    // joined, in AdSoyad.
    QVERIFY(d.Ad.isEmpty() && d.Soyad.isEmpty() && d.Cocuklari.isEmpty());
    QCOMPARE(GenerationRowData(tree, 3, -1).DogOl, QString("---- & 1990"));
    QCOMPARE(GenerationRowData(tree, 2, 0).DogOl, QString());
    QCOMPARE(GenerationCellText(tree, 3, -1, int(GenColumn::Nesil)), QString("-1"));
    QCOMPARE(GenerationCellText(tree, 3, -1, int(GenColumn::RecNo)), QString("3"));
}

// Icons come in pairs, the man's first and the woman's one higher: ancestors from 0, the person
// from 2, odd descendants from 4, even ones from 6. Generation 4 and 'K' thus give 6 + 1 = 7. Any
// other sex sign gives 0 whatever the generation.
void TestGenerationTable::icons_data()
{
    QTest::addColumn<int>("nesil");
    QTest::addColumn<QChar>("sex");
    QTest::addColumn<int>("icon");
    QTest::newRow("ancestor man") << -3 << QChar('E') << 0;
    QTest::newRow("ancestor woman") << -1 << QChar('K') << 1;
    QTest::newRow("self man") << 0 << QChar('E') << 2;
    QTest::newRow("self woman") << 0 << QChar('K') << 3;
    QTest::newRow("odd man") << 3 << QChar('E') << 4;
    QTest::newRow("odd woman") << 1 << QChar('K') << 5;
    QTest::newRow("even man") << 2 << QChar('E') << 6;
    QTest::newRow("even woman") << 4 << QChar('K') << 7;
    QTest::newRow("undetermined self") << 0 << QChar('-') << 0;
    QTest::newRow("undetermined odd") << 1 << QChar('X') << 0;
}

void TestGenerationTable::icons()
{
    QFETCH(int, nesil);
    QFETCH(QChar, sex);
    QFETCH(int, icon);
    QCOMPARE(int(GenerationIcon(nesil, sex)), icon);
}

void TestGenerationTable::cellStyles()
{
    const QColor yellow(255, 255, 0), cyan(128, 255, 255), pink(255, 128, 128);
    // The arguments are the sex, the row's person, the column and the person the table is built
    // around.
    QCOMPARE(GenerationCellStyle(u'E', 3, 0, 1), (GenCellStyle{cyan, {}, false, false}));
    // Column 7, headed "Nesil" in the model, is bold even for someone other than the table's
    // person.
    QCOMPARE(GenerationCellStyle(u'K', 4, 7, 1), (GenCellStyle{pink, {}, true, false}));
    QCOMPARE(GenerationCellStyle(u'-', 15, 1, 1), (GenCellStyle{}));
    // The current person's rows, whatever the line: yellow, bold, larger, in the sex colour.
    QCOMPARE(GenerationCellStyle(u'E', 1, 2, 1), (GenCellStyle{yellow, QColor(0, 0, 255), true, true}));
    QCOMPARE(GenerationCellStyle(u'-', 1, 2, 1), (GenCellStyle{yellow, {}, true, true}));
}

void TestGenerationTable::personWithoutParents()
{
    const FamilyTree tree = SmallTree();
    const GenerationTable t(tree, 2, 15);  // Ayşe: no parents, children 5 and 6 and grandchild 11
    // Without parents the top level is the person's row alone. Deniz is missing because he is a
    // child of Ahmet's other family.
    QCOMPARE(allRows(t), (QStringList{"0 Ayşe KAYA 0", "1 Ali YILMAZ 1", "2 Can YILMAZ 2",
                                      "1 Zeynep YILMAZ 1"}));
    const GenerationTable none(tree, 99, 15);  // a number that names nobody
    QCOMPARE(none.rowCount(-1), 0);
    QCOMPARE(none.totalRows(), uint64_t(0));
    // Persons removed after the build: rows stop at numbers that name nobody any more.
    FamilyTree shrinking = SmallTree();
    // The table refers to the tree and holds no copy, which is why the resize below changes its
    // answers.
    const GenerationTable stale(shrinking, 1, 15);
    // Leaves persons 1 to 3, so Fatma, number 4, and everyone after her are gone.
    shrinking.IndiList.resize(3);
    QCOMPARE(allRows(stale).size(), 3);  // the top level alone: every parent and child is gone
    QCOMPARE(stale.totalRows(), uint64_t(2));  // Mehmet and Ahmet; Fatma names nobody now
}

void TestGenerationTable::countWithoutCreatingRows_data()
{
    QTest::addColumn<int>("generations");
    QTest::addColumn<int>("limit");
    QTest::addColumn<quint64>("rows");
    // Generation -g holds 2^g lines; the person's own row adds one.
    QTest::newRow("40 generations, limit 99") << 40 << 99 << quint64((uint64_t(1) << 41) - 1);
    // The smaller of the two numbers decides: generations 0 to 10 hold 1 + 2 + … + 1024 = 2^11 - 1
    // = 2047 rows.
    QTest::newRow("40 generations, limit 10") << 40 << 10 << quint64((uint64_t(1) << 11) - 1);
    // The true count, 2^71 - 1, does not fit in 64 bits, so the largest value stands in for it and
    // the sum must not wrap round.
    QTest::newRow("70 generations saturate") << 70 << 99 << quint64(std::numeric_limits<uint64_t>::max());
}

void TestGenerationTable::countWithoutCreatingRows()
{
    QFETCH(int, generations);
    QFETCH(int, limit);
    QFETCH(quint64, rows);
    const FamilyTree tree = CollapseTree(generations);
    const GenerationTable t(tree, 1, limit);
    QCOMPARE(t.totalRows(), rows);
    // Asked after totalRows(), so it also shows that counting made no rows.
    QCOMPARE(t.createdRows(), 3);  // only the top level exists
}

void TestGenerationTable::countMatchesRows()
{
    // On a generated tree the counted rows equal the rows a full walk makes, for several people.
    const FamilyTree tree = CollapseTree(8);
    // The limit of 6 cuts the 8 generations short, so the count has to respect it too. Person 1
    // gives 2^7 - 1 = 127 rows.
    for (int32_t person : {1, 2, 5, 16, 17}) {
        const GenerationTable t(tree, person, 6);
        QCOMPARE(t.totalRows(), uint64_t(allRows(t).size()));
    }
}

// A loop of families (Ahmet's father Mehmet made Ahmet's son): the person already on a row's
// line gets one row more, marked as repeated and without children, instead of the loop
// repeating to the limit; the count is the rows shown.
void TestGenerationTable::ownAncestorIsShownOnce()
{
    FamilyTree tree = SmallTree();
    tree.IndiList[2].Famc = 2;
    tree.FamList[1].Cocuklari.append(3);
    tree.FamList[2].Cocuklari.clear();
    const GenerationTable t(tree, 1, 15);
    const QStringList rows{"-1 Mehmet YILMAZ 0", "-2 Ahmet YILMAZ 1",  "-2 Ayşe KAYA 1",   "-1 Fatma YILMAZ 0",
                           "-2 Osman YILMAZ 1",  "-2 Emine YILMAZ 1",  "0 Ahmet YILMAZ 0", "1 Ali YILMAZ 1",
                           "2 Can YILMAZ 2",     "1 Zeynep YILMAZ 1",  "1 Mehmet YILMAZ 1", "2 Ahmet YILMAZ 2",
                           "1 Deniz YILMAZ 1"};
    QCOMPARE(allRows(t), rows);
    QCOMPARE(t.totalRows(), uint64_t(rows.size()));
    QStringList repeated;
    for (int r = 0; r < t.createdRows(); ++r)
        if (t.repeated(r))
            repeated << QStringLiteral("%1 %2").arg(t.nesil(r)).arg(t.person(r));
    QCOMPARE(repeated, (QStringList{"-2 1", "2 1"}));

    // The model marks the repeated row's name, and only there.
    GenerationTableModel model;
    model.setRepeatMark(QStringLiteral("(already shown)"));
    model.rebuild(tree, 1, 15);
    const QModelIndex mehmet = model.index(0, 0);
    QCOMPARE(model.data(model.index(0, 0, mehmet)).toString(), QStringLiteral("Ahmet YILMAZ (already shown)"));
    QCOMPARE(model.data(model.index(1, 0, mehmet)).toString(), QStringLiteral("Ayşe KAYA"));
    QVERIFY(!model.hasChildren(model.index(0, 0, mehmet)));

    // Without a loop the count stays the one made per person.
    const GenerationTable sound(SmallTree(), 1, 15);
    for (int r = 0; r < sound.createdRows(); ++r)
        QVERIFY(!sound.repeated(r));
}

void TestGenerationTable::expandAllStopsAtBound()
{
    const FamilyTree tree = CollapseTree(20);  // 2^21 - 1 rows at limit 99
    const GenerationTable t(tree, 1, 99);
    const ExpandAllResult r = t.expandAll(1000);
    QVERIFY(r.stopped);
    QVERIFY(r.rows <= 1000);
    // The lower bound makes sure that opening goes on until the limit is nearly used up, not that
    // it gives up early.
    QVERIFY(r.rows > 900);
    // The limit plus one more branch of two rows.
    QVERIFY(t.createdRows() <= 1002);
    // Every opened branch holds all its rows, and the opened rows form the top of the display
    // order: each one's parent was opened before it.
    QSet<int> open;
    for (int row : r.expanded) {
        QCOMPARE(t.rowCount(row), 2);
        QVERIFY(t.parent(row) < 0 || open.contains(t.parent(row)));
        open.insert(row);
    }
    const FamilyTree small = SmallTree();
    const GenerationTable s(small, 1, 15);
    // The default bound lies above the 13 rows of this table, so nothing is cut off.
    const ExpandAllResult all = s.expandAll();
    QVERIFY(!all.stopped);
    QCOMPARE(uint64_t(all.rows), s.totalRows());
}

void TestGenerationTable::modelOverTable()
{
    const FamilyTree tree = SmallTree();
    GenerationTableModel model;
    // Attached before the first rebuild so that it follows every later change of the model, and
    // its findings count as test failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.rebuild(tree, 1, 3);
    QCOMPARE(model.rowCount(), 3);
    // Row 2 of the top level is the person, after father and mother.
    const QModelIndex self = model.index(2, 0);
    QCOMPARE(self.data().toString(), QString("Ahmet YILMAZ"));
    QCOMPARE(self.data(ImageIndexRole).toInt(), 2);
    QCOMPARE(self.data(BoldRole).toBool(), true);
    QCOMPARE(model.index(2, int(GenColumn::Nesil)).data().toString(), QString("0"));
    QCOMPARE(model.rowCount(self), 3);
    // The inner index is Ali, the first child of Ahmet, and the outer one Can, the first child of
    // Ali.
    const QModelIndex can = model.index(0, 0, model.index(0, 0, self));
    QCOMPARE(can.data().toString(), QString("Can YILMAZ"));
    QCOMPARE(can.data(NesilRole).toInt(), 2);
    QCOMPARE(model.parent(can).parent(), self);
    QCOMPARE(model.headerData(7, Qt::Horizontal).toString(), QString("Nesil"));
    // Ayşe has no parents, so her own row is the whole top level.
    model.rebuild(tree, 2, 1);
    QCOMPARE(model.rowCount(), 1);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

void TestGenerationTable::limitAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("limit");
    // The limit in use is 15 in every row. Answers from 1 to 99 are taken, and a refused one gives
    // 15 back, so the returned limit is usable whatever the kind.
    QTest::newRow("same") << "15" << int(LimitAnswer::Unchanged) << 15;
    QTest::newRow("new") << "3" << int(LimitAnswer::Changed) << 3;
    QTest::newRow("largest") << "99" << int(LimitAnswer::Changed) << 99;
    QTest::newRow("zero") << "0" << int(LimitAnswer::Refused) << 15;
    QTest::newRow("too big") << "100" << int(LimitAnswer::Refused) << 15;
    QTest::newRow("not a number") << "abc" << int(LimitAnswer::Refused) << 15;
    QTest::newRow("empty") << "" << int(LimitAnswer::Refused) << 15;
}

void TestGenerationTable::limitAnswers()
{
    QFETCH(QString, answer);
    QFETCH(int, kind);
    QFETCH(int, limit);
    const LimitAnswer a = ReadGenerationLimit(answer, 15);
    QCOMPARE(int(a.kind), kind);
    QCOMPARE(a.limit, limit);
    // The caption is the language's, with the chosen limit in place of the start limit.
    QStringList german(131);
    german[int(LangRow::GenerationLimit)] = "Max./Min. 15 Generationen";
    QCOMPARE(GenerationLimitCaption(german, 3), QString("Max./Min. 3 Generationen"));
    QCOMPARE(GenerationLimitCaption(german, 15), QString("Max./Min. 15 Generationen"));
    // The label of a saturated count still reads as a number.
    QStringList texts(131);
    texts[130] = "Persons count in Table is ";
    QCOMPARE(GenerationCountText(texts, std::numeric_limits<uint64_t>::max()),
             QString("Persons count in Table is 18446744073709551615"));
}

QTEST_GUILESS_MAIN(TestGenerationTable)
#include "test_generationtable.moc"
