/*
 * Checks which persons a print list ticks, shows and sorts, first on PrintList itself and then
 * through PrintListModel, which adds signals, roles and index handling. Most tests take the small
 * tree of 15 persons, apply a scope, a show mode or a sort, and read the outcome back as record
 * numbers. Rows count from 0 and records from 1, so in the unsorted full list row 0 is person 1.
 * Ticks belong to persons rather than rows, so they outlast sorting and hiding.
 */
#include "collationranks.h"
#include "printlist.h"
#include "printlistmodel.h"
#include "textrules.h"
#include "viewroles.h"
#include "viewtrees.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include <set>

using namespace norvel;

namespace {

// Walks the record numbers rather than the rows, so the result is in ascending order and includes
// ticked persons whatever the rows show at that moment.
QList<int32_t> checkedPersons(const PrintList &l)
{
    QList<int32_t> out;
    for (int32_t n = 1; n <= l.tree().personCount(); ++n) {
        if (l.isChecked(n))
            out << n;
    }
    return out;
}

// Copies the record numbers in row order into a QList, the type the expected values are written
// in.
QList<int32_t> rowsOf(const PrintList &l)
{
    return QList<int32_t>(l.rows().begin(), l.rows().end());
}

// The order a sort by a text column gives, made the plain way: every row's sort key from its
// capitals, the rows in record order sorted stably by their keys.
QList<int32_t> plainOrder(const FamilyTree &tree, int column, Qt::SortOrder order, const QCollator &collator)
{
    std::vector<std::pair<QCollatorSortKey, int32_t>> rows;
    for (int32_t n = 1; n <= tree.personCount(); ++n) {
        const TTreeData &p = *tree.person(n);
        const QString &text = column == 1 ? p.Ad : column == 2 ? p.Soyad : p.DogYer;
        // The text is put in capitals by the tree's language before the key is made, so the pairs
        // of dotted and dotless i follow that language and not just the collator.
        rows.emplace_back(collator.sortKey(UpCaseTr(text, tree.Lang)), n);
    }
    // Descending order flips the comparison instead of reversing the finished list. Rows with
    // equal keys thus stay in record order both ways, where a reversal would turn 1, 3, 4 into 4,
    // 3, 1.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
        const int c = a.first.compare(b.first);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    QList<int32_t> out;
    for (const auto &r : rows)
        out << r.second;
    return out;
}

}  // namespace

class TestPrintList : public QObject {
    Q_OBJECT
private slots:
    void scopes_data();
    void scopes();
    void scopeCountsOnce();
    void hideAndShow();
    void userUntickInHiddenList();
    void cellTexts();
    void stableSort();
    void sortAsPlainOrder_data();
    void sortAsPlainOrder();
    void doubleClick_data();
    void doubleClick();
    void modelTicks();
    void staleNumbersSkipped();
};

void TestPrintList::scopes_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QList<int32_t>>("checked");
    // Ahmet (1): father 3, mother 4, wife 2, children 5, 6 and 15; not his grandchildren.
    QTest::newRow("Ailesi") << int(PrintScope::Ailesi) << QList<int32_t>{1, 2, 3, 4, 5, 6, 15};
    // Only person 2 is missing, whose surname is KAYA; the other 14 share Ahmet's YILMAZ.
    QTest::newRow("Soyadi") << int(PrintScope::Soyadi)
                            << QList<int32_t>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Person 15 has no determined sex and is in neither this list nor the next, so the two hold 8
    // and 6 of the 15 persons.
    QTest::newRow("Baylar") << int(PrintScope::Baylar) << QList<int32_t>{1, 3, 5, 7, 9, 11, 13, 14};
    QTest::newRow("Bayanlar") << int(PrintScope::Bayanlar) << QList<int32_t>{2, 4, 6, 8, 10, 12};
    QList<int32_t> all;
    for (int32_t n = 1; n <= 15; ++n)
        all << n;
    QTest::newRow("Tamami") << int(PrintScope::Tamami) << all;
}

void TestPrintList::scopes()
{
    QFETCH(int, scope);
    QFETCH(QList<int32_t>, checked);
    const FamilyTree tree = SmallTree();
    PrintList l(tree);
    // The context is taken from person 1 for every row of the table. Whatever the scope ticks, all
    // 15 rows stay visible, since a scope marks persons and does not filter them.
    l.applyScope(PrintScope(scope), PrintScopeContextFor(tree, 1));
    QCOMPARE(checkedPersons(l), checked);
    QCOMPARE(l.checkedCount(), checked.size());
    QCOMPARE(l.rowCount(), 15);
    QCOMPARE(l.showMode(), PrintShowMode::Show);
}

void TestPrintList::scopeCountsOnce()
{
    // A surname scope on empty surnames marks every person without one; applying scopes in a
    // row leaves the count equal to the marked rows, never a sum of the runs.
    FamilyTree tree = SmallTree();
    // Indexes 0 and 6 are persons 1 and 7. Clearing person 1's surname makes the scope's own
    // surname empty, and an empty surname matches only other empty ones.
    tree.IndiList[0].Soyad.clear();
    tree.IndiList[6].Soyad.clear();
    PrintList l(tree);
    const PrintScopeContext c = PrintScopeContextFor(tree, 1);
    QCOMPARE(c.surname, QString());
    l.applyScope(PrintScope::Soyadi, c);
    QCOMPARE(checkedPersons(l), (QList<int32_t>{1, 7}));
    l.applyScope(PrintScope::Soyadi, c);
    l.applyScope(PrintScope::Ailesi, c);
    l.applyScope(PrintScope::Ailesi, c);
    // The family scope ticks 7 persons. Had the runs been added up, the count would be higher,
    // because two surname runs and another family run came before.
    QCOMPARE(l.checkedCount(), 7);
    QCOMPARE(l.checkedCount(), checkedPersons(l).size());
    // Sized so that the index of the last text used is valid, with only the two needed rows filled
    // in. The counter text joins the label and the number with a carriage return, and %1 takes the
    // count.
    QStringList texts(int(LangRow::CountPersons) + 1);
    texts[int(LangRow::CountSelected)] = "Seçili";
    texts[int(LangRow::CountPersons)] = "%1 Kişi";
    QCOMPARE(PrintCounterText(texts, LangRow::CountSelected, l.checkedCount()), QString("Seçili\r7 Kişi"));
}

void TestPrintList::hideAndShow()
{
    const FamilyTree tree = SmallTree();
    PrintList l(tree);
    l.setShowMode(PrintShowMode::Hide);  // nothing marked: an empty list
    QCOMPARE(l.rowCount(), 0);
    l.setShowMode(PrintShowMode::Show);
    l.applyScope(PrintScope::Bayanlar, PrintScopeContextFor(tree, 1));
    l.sort(2, Qt::DescendingOrder, QCollator());
    l.setShowMode(PrintShowMode::Hide);
    QCOMPARE(rowsOf(l), (QList<int32_t>{2, 4, 6, 8, 10, 12}));  // record order, whatever the sort
    QCOMPARE(l.checkedCount(), 6);
    l.setShowMode(PrintShowMode::Show);
    // Going back to the full list brings the hidden rows back without touching the ticks.
    QCOMPARE(l.rowCount(), 15);
    QCOMPARE(checkedPersons(l), (QList<int32_t>{2, 4, 6, 8, 10, 12}));
    // A scope from the reduced list shows everyone again first.
    l.setShowMode(PrintShowMode::Hide);
    l.applyScope(PrintScope::Baylar, PrintScopeContextFor(tree, 1));
    QCOMPARE(l.showMode(), PrintShowMode::Show);
    QCOMPARE(l.rowCount(), 15);
    QCOMPARE(l.checkedCount(), 8);
}

void TestPrintList::userUntickInHiddenList()
{
    const FamilyTree tree = SmallTree();
    PrintList l(tree);
    l.applyScope(PrintScope::Ailesi, PrintScopeContextFor(tree, 1));
    l.setShowMode(PrintShowMode::Hide);
    // A tick by the user departs from the chosen scope, so the scope is cleared and the show mode
    // becomes None. The row itself stays until the list is reduced again, which lets the user undo
    // a mistaken click.
    QVERIFY(l.userSetChecked(0, false));
    QCOMPARE(l.rowCount(), 7);  // the row stays, unticked
    QVERIFY(!l.isChecked(l.personAt(0)));
    QCOMPARE(l.showMode(), PrintShowMode::None);
    QVERIFY(!l.scope());
    QCOMPARE(l.checkedCount(), 6);
    // Seven rows are shown, numbered 0 to 6, so row 7 is out of range and the call returns false.
    QVERIFY(!l.userSetChecked(7, true));
    // Asking for the reduced list once more rebuilds it from the current ticks, and now the
    // unticked person drops out: 7 rows become 6.
    l.setShowMode(PrintShowMode::Hide);
    QCOMPARE(l.rowCount(), 6);
}

void TestPrintList::cellTexts()
{
    FamilyTree tree = SmallTree();
    // Children follow the order of the families, so Deniz (15) from family 8 comes before Ali (5)
    // and Zeynep (6) from family 2. The absent wife of family 8 leaves no empty entry or extra
    // separator among the spouses.
    tree.IndiList[0].Fams = {8, 2};  // first family without a wife
    QCOMPARE(PrintCellText(tree, 1, 0), QString("1"));
    QCOMPARE(PrintCellText(tree, 1, 1), QString("Ahmet"));
    QCOMPARE(PrintCellText(tree, 1, 2), QString("YILMAZ"));
    QCOMPARE(PrintCellText(tree, 1, 3), QString("İstanbul"));
    QCOMPARE(PrintCellText(tree, 1, 4), QString("05 03 1950 & ----"));
    QCOMPARE(PrintCellText(tree, 1, 5), QString("Fatma (4)"));
    QCOMPARE(PrintCellText(tree, 1, 6), QString("Mehmet (3)"));
    QCOMPARE(PrintCellText(tree, 1, 7), QString("Ayşe (2)"));
    QCOMPARE(PrintCellText(tree, 1, 8), QString("Deniz (15) & Ali (5) & Zeynep (6)"));
    // An unknown mother gives an empty text here, unlike a missing date, which shows as four
    // dashes.
    QCOMPARE(PrintCellText(tree, 2, 5), QString());
    QCOMPARE(PrintCellText(tree, 15, 7), QString());  // undetermined sex: no spouses
    QCOMPARE(PrintListTitles({}).join(','), QString("No,Ad,Soyad,Dogum Yeri,Dogum Tarihi,Anne,Baba,Esleri,Cocuklar"));
}

void TestPrintList::stableSort()
{
    FamilyTree tree = SmallTree();
    // Index 4 is person 5, who now has the same name as person 2 apart from case. The sort by
    // given name below must leave the two in record order.
    tree.IndiList[4].Ad = QStringLiteral("ayşe");  // equal to "AYŞE" without regard to case
    QCollator collator(QLocale(QLocale::Turkish, QLocale::Turkey));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    PrintList l(tree);
    l.sort(2, Qt::AscendingOrder, collator);
    QCOMPARE(rowsOf(l).first(), 2);  // KAYA before the YILMAZ rows, which keep record order
    QCOMPARE(rowsOf(l).mid(1, 4), (QList<int32_t>{1, 3, 4, 5}));
    l.sort(2, Qt::DescendingOrder, collator);
    // Descending order moves KAYA to the end but leaves the equal YILMAZ rows at 1, 3, 4, 5, not
    // reversed.
    QCOMPARE(rowsOf(l).mid(0, 4), (QList<int32_t>{1, 3, 4, 5}));
    QCOMPARE(rowsOf(l).last(), 2);
    l.sort(1, Qt::AscendingOrder, collator);
    QCOMPARE(rowsOf(l).mid(0, 3), (QList<int32_t>{1, 2, 5}));  // Ahmet, then the two Ayşe by number
    l.sort(7, Qt::DescendingOrder, collator);  // a column without order: record order
    QCOMPARE(rowsOf(l).mid(0, 3), (QList<int32_t>{1, 2, 3}));
    l.sort(0, Qt::DescendingOrder, collator);
    QCOMPARE(rowsOf(l).first(), 15);
}

void TestPrintList::sortAsPlainOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("turkish");
    QTest::addColumn<int>("persons");  // the names repeated (and numbered) over this many persons
    const QStringList dotted = {"ılgaz", "Ilgaz", "İlker", "ilker", "Işık", "ışık", "iz", "İz", "Iz", "ız", "IZ", "i"};
    const QStringList accents = {"Émile", "Emile", "émile", "Ève", "Eve", "Çelik", "Celik", "Öz", "Oz", "Ümit",
                                 "Umit", "Şule", "Sule", "Ağa", "Aga", "Straße", "Strasse", "STRASSE", "Zoë", "Zoe"};
    const QStringList cases = {"ali", "ALI", "Ali", "aLi", "ALİ", "alı"};
    const QStringList blanks = {"", " ", "", "A", "  a", "a ", "-", "10", "9", "Jean-Luc", "Jean Luc", "O'Neil"};
    const QStringList scripts = {"Юрий", "юрий", "Ёлка", "Елка", "Їжак", "Ігор", "Иван", "Ärger", "Arger", "Ωμέγα"};
    const QStringList all = dotted + accents + cases + blanks + scripts;
    // Each group runs under both languages, because upper-casing and collation treat the dotted
    // and dotless i differently in Turkish and English.
    for (const bool turkish : {true, false}) {
        const char *lang = turkish ? "Turkish" : "English";
        QTest::newRow(qPrintable(QStringLiteral("dotted and dotless i, %1").arg(lang))) << dotted << turkish << 0;
        QTest::newRow(qPrintable(QStringLiteral("accents, %1").arg(lang))) << accents << turkish << 0;
        QTest::newRow(qPrintable(QStringLiteral("case, %1").arg(lang))) << cases << turkish << 0;
        QTest::newRow(qPrintable(QStringLiteral("blanks and empty, %1").arg(lang))) << blanks << turkish << 0;
        QTest::newRow(qPrintable(QStringLiteral("other scripts, %1").arg(lang))) << scripts << turkish << 0;
        // Long enough to be ranked on several threads: repeats, and numbered names of which
        // many differ.
        QTest::newRow(qPrintable(QStringLiteral("all, 50 000 persons, %1").arg(lang))) << all << turkish << 50000;
    }
}

// The sort gives the order of the plain way for names that look alike to one collator and not
// to another, whatever the number of threads it ranks them on.
void TestPrintList::sortAsPlainOrder()
{
    QFETCH(QStringList, names);
    QFETCH(bool, turkish);
    QFETCH(int, persons);
    FamilyTree tree;
    tree.Lang = turkish ? Language::Turkish : Language::English;
    // A count of 0 in the table stands for three rounds of the names, so 12 names give 36 persons.
    // Every name then occurs at least three times, which puts the order of equal rows to the test.
    const int count = persons > 0 ? persons : int(names.size()) * 3;
    for (int k = 0; k < count; ++k) {
        TTreeData p;
        p.ID = k + 1;
        const QString &name = names.at(k % names.size());
        // The second round of a long list numbers the names, so most of them differ.
        p.Ad = persons > 0 && (k / names.size()) % 2 == 1 ? name + QString::number(k % 997) : name;
        // Steps of 7 through the names, and a backward walk for the place, give each column an
        // order of its own. With 12 names the first surnames are at 3, 10 and 5, the first places
        // at 11, 10 and 9, so sorting by the wrong column shows up.
        p.Soyad = names.at((k * 7 + 3) % names.size());
        p.DogYer = names.at((names.size() - 1 - k % names.size()));
        tree.IndiList.push_back(p);
    }
    QCollator collator(turkish ? QLocale(QLocale::Turkish, QLocale::Turkey) : QLocale(QLocale::English));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    PrintList l(tree);
    // One list is sorted six times in a row. Each result must match the order built from the
    // records afresh, so nothing of an earlier sort may show among equal rows.
    for (const int column : {1, 2, 3}) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            l.sort(column, order, collator);
            QCOMPARE(rowsOf(l), plainOrder(tree, column, order, collator));
        }
    }
    // The ranks are the same on one thread and on several.
    std::vector<const QString *> texts;
    // Only pointers to the names are collected, so the tree must not grow or shrink while the
    // ranks are being made.
    for (const TTreeData &p : tree.IndiList)
        texts.push_back(&p.Ad);
    const std::vector<int> one = CollationRanks(texts, collator, tree.Lang, 1);
    QCOMPARE(CollationRanks(texts, collator, tree.Lang, 5), one);
    // The highest rank plus one must equal the number of different ranks. Ranks 0, 0, 1, 2 pass
    // with 3 and 3, while 0, 0, 2 would give 3 and 2.
    QCOMPARE(*std::max_element(one.begin(), one.end()) + 1,
             int(std::set<int>(one.begin(), one.end()).size()));  // ranks without gaps
}

void TestPrintList::doubleClick_data()
{
    QTest::addColumn<int>("row");  // -1: no focused row
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("target");  // 0: nothing
    QTest::newRow("name") << 0 << 1 << 1;
    QTest::newRow("number column") << 0 << 0 << 0;
    QTest::newRow("no row") << -1 << 2 << 0;
    QTest::newRow("mother") << 0 << 5 << 4;
    QTest::newRow("father") << 0 << 6 << 3;
    // Row 1 is person 2, who has no mother recorded, so the double click falls back to the person
    // of the row.
    QTest::newRow("no mother") << 1 << 5 << 2;
}

void TestPrintList::doubleClick()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, target);
    const FamilyTree tree = SmallTree();
    const PrintList l(tree);
    const auto focused = row < 0 ? std::nullopt : std::optional<int>(row);
    // Record numbers start at 1, which leaves 0 free to mean that there is no target.
    QCOMPARE(l.doubleClickTarget(focused, column).value_or(0), target);
}

void TestPrintList::modelTicks()
{
    const FamilyTree tree = SmallTree();
    PrintListModel model;
    // Watches the model from here on and reports any breach of the item model rules, such as rows
    // changed without the matching signals, as a test failure. It is declared after the model and
    // therefore destroyed before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Attached before the first reset, so it would also catch a userTicked signal sent while the
    // program fills the list or applies a scope.
    QSignalSpy user(&model, &PrintListModel::userTicked);
    model.reset(tree);
    model.setCurrentPerson(1);
    model.applyScope(PrintScope::Ailesi, PrintScopeContextFor(tree, 1));
    QCOMPARE(user.count(), 0);  // the program's own marks never reach the user's handler
    QCOMPARE(model.list()->checkedCount(), 7);
    QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(model.setData(model.index(6, 0), Qt::Checked, Qt::CheckStateRole));  // Hasan (7), not of the family
    QCOMPARE(user.count(), 1);
    QCOMPARE(model.list()->checkedCount(), 8);
    QVERIFY(!model.list()->scope());
    // Person 1 was made the current person above, and that row is drawn blue and bold; row 1 is
    // checked for plain weight.
    QCOMPARE(model.index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    QCOMPARE(model.index(0, 1).data(BoldRole).toBool(), true);
    QCOMPARE(model.index(1, 1).data(BoldRole).toBool(), false);
    // A persistent index has to follow its person through a sort. It starts at row 1 on KAYA's
    // surname and must end at row 0, which holds only if the model moves its persistent indexes
    // along with the rows.
    QPersistentModelIndex kaya = model.index(1, 2);
    model.sort(2);
    QCOMPARE(kaya.row(), 0);
    QCOMPARE(model.index(0, 2).data().toString(), QString("KAYA"));
    model.setShowMode(PrintShowMode::Hide);
    // Seven from the family scope plus Hasan (7), ticked through setData, make 8. Hiding the
    // others must not count as a tick by the user, so the signal count stays at 1.
    QCOMPARE(model.rowCount(), 8);
    QCOMPARE(user.count(), 1);
}

void TestPrintList::staleNumbersSkipped()
{
    // The tree loses persons before the page has been reset: nothing beyond the list is read.
    FamilyTree tree = SmallTree();
    PrintListModel model;
    model.reset(tree);
    model.applyScope(PrintScope::Tamami, {});
    // The model still has 15 rows over a tree of 10 persons. Row 14 stands for person 15, who no
    // longer exists, and must give an empty text. The scope, sort and hide that follow run on this
    // same mismatch, with no reset between.
    tree.IndiList.resize(10);
    QCOMPARE(model.index(14, 1).data().toString(), QString());
    model.applyScope(PrintScope::Baylar, PrintScopeContextFor(tree, 1));
    model.sort(2);
    model.setShowMode(PrintShowMode::Hide);
    QVERIFY(model.rowCount() <= 10);
    // With rows left, a double click on the first must find a person; with none, it must give no
    // target.
    QCOMPARE(model.list()->doubleClickTarget(0, 1).has_value(), model.rowCount() > 0);
}

QTEST_MAIN(TestPrintList)
#include "test_printlist.moc"
