/*
 * Runs the person picker dialog on trees built in memory and checks which persons it offers, in
 * which order, and which one it returns. The tests relabel the dialog, give it a tree with a mode
 * and a person through setSource, and then show it; after that they act as a user would, with
 * header clicks, keys and double clicks. Results are read from the model's rows, from
 * chosenPerson() and from the grid's scroll position. Persons are numbered from 1 while rows count
 * from 0.
 */
#include "langtexts.h"
#include "personpickerdialog.h"
#include "personpickermodel.h"
#include "testtrees.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

using namespace norvel;

namespace {

// Persons "P1".."Pn" with alternating sex and no families.
FamilyTree flatTree(int n)
{
    TreeBuilder b;
    // Odd numbers become men and even ones women: P1 is a man, P2 a woman. The numbers given by
    // the builder match the names, so person 50 is "P50".
    for (int i = 1; i <= n; ++i)
        b.person(QStringLiteral("P%1").arg(i), i % 2 ? u'E' : u'K');
    return b.tree;
}

// Clicks the grid's header on column's section, as the user sorts by it.
void clickHeader(TForm_ListeDlg &d, int column)
{
    QHeaderView *h = d.VST_Liste->horizontalHeader();
    // The point is in the viewport's coordinates, which take sideways scrolling into account, and
    // the click goes to the viewport because that is the widget receiving the mouse. Aiming at the
    // middle of the section keeps clear of its edges, where a press would start a resize instead
    // of a sort.
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QList<int32_t> shownPersons(const TForm_ListeDlg &d)
{
    QList<int32_t> out;
    for (int32_t p : d.model()->rows())
        out << p;
    return out;
}

QString cell(const TForm_ListeDlg &d, int row, int col)
{
    return d.model()->index(row, col).data().toString();
}

void typeSearch(QLineEdit *e, const QString &text)
{
    // Sends one key per character, so the dialog reacts to each step as it does to real typing.
    // QTest::keyClick takes only ASCII characters; others, such as İ, go out as a key event that
    // carries the character as its text.
    for (const QChar c : text)
        if (c.unicode() < 128)
            QTest::keyClick(e, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

class TestPickerUi : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and each data row, so texts_ is loaded anew and
    // no test depends on what another left behind.
    void init() { texts_ = LoadLangTexts(QStringLiteral("Turkish")); }
    void browsingOffersEveryoneWithCurrentFocused();
    void cellsColoursAndHint();
    void addingModeOffersOnlyPossibleRelatives();
    void searchFollowsEveryKey();
    void headerSortsAndReverses_data();
    void headerSortsAndReverses();
    void sortKeepsTheSelectedPerson();
    void closingReturnsTheFocusedPerson();
    void columnsFitNamesAndYears();

private:
    LangTextList texts_;
};

void TestPickerUi::browsingOffersEveryoneWithCurrentFocused()
{
    FamilyTree tree = flatTree(100);
    TForm_ListeDlg d;
    // Watches the model from here on and reports broken signals or inconsistent indexes as test
    // failures. It is declared after the dialog and so is destroyed before the model it watches.
    QAbstractItemModelTester tester(d.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    d.relabel(texts_);
    d.setSource(&tree, EditMode::Browsing, 50);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.offeredCount(), 100);
    QCOMPARE(d.chosenPerson(), 50);
    // The focused row stands as the tenth row from the top.
    QCOMPARE(d.VST_Liste->rowAt(0), 40);
    // Person 50 is in row 49; with nine rows above it, row 49 - 9 = 40 is at the top. The scroll
    // bar counts rows, not pixels, so its value is the same number.
    QCOMPARE(d.VST_Liste->verticalScrollBar()->value(), 40);
    QCOMPARE(d.Lb_Dikkat->text(), langText(texts_, LangRow::SelectableCount) + QStringLiteral("100"));
    QCOMPARE(d.Lb_Ara->text(), langText(texts_, LangRow::Search) + QStringLiteral(" (100)"));
    QCOMPARE(d.model()->headerData(1, Qt::Horizontal).toString(), langText(texts_, LangRow::Name));
    // Near the top nothing scrolls above the first row.
    d.hide();
    // Person 3 is in row 2, and 2 - 9 would be below zero, so the grid stays at the top. The
    // dialog is hidden before it gets its new source, as when it is opened again.
    d.setSource(&tree, EditMode::Browsing, 3);
    d.show();
    QCOMPARE(d.VST_Liste->verticalScrollBar()->value(), 0);
    QCOMPARE(d.chosenPerson(), 3);
}

void TestPickerUi::cellsColoursAndHint()
{
    TreeBuilder b;
    b.person(QStringLiteral("AHMET ALİ"), u'E', 0, {1})
        .person(QStringLiteral("AYŞE"), u'K', 0, {1})
        .person(QStringLiteral("DENİZ"), u'-', 1)
        .family(2, 1, {3});
    FamilyTree &tree = b.tree;
    tree.IndiList[0].Soyad = QStringLiteral("YILMAZ");
    TForm_ListeDlg d;
    QAbstractItemModelTester tester(d.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    d.relabel(texts_);
    d.setSource(&tree, EditMode::Browsing, 2);
    d.show();
    QCOMPARE(cell(d, 0, 0), QStringLiteral("1"));
    // The stored "AHMET ALİ" is shown with capitals only at the start of each word, while the
    // surname in the next column keeps its capitals.
    QCOMPARE(cell(d, 0, 1), QStringLiteral("Ahmet Ali"));
    QCOMPARE(cell(d, 0, 2), QStringLiteral("YILMAZ"));
    PersonPickerModel *m = d.model();
    QCOMPARE(m->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    QCOMPARE(m->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // Men are blue and women red. For an undetermined sex the model gives no colour at all, which
    // leaves the choice to the view; the font and background checks below use an invalid value in
    // the same way.
    QVERIFY(!m->index(2, 1).data(Qt::ForegroundRole).isValid());
    // The current person in bold, 2 points larger; the others in the grid's font.
    const QFont bold = m->index(1, 1).data(Qt::FontRole).value<QFont>();
    QVERIFY(bold.bold());
    QCOMPARE(bold.pointSizeF(), d.VST_Liste->font().pointSizeF() + 2);
    QVERIFY(!m->index(0, 1).data(Qt::FontRole).isValid());
    // The sort column carries the light grey.
    QCOMPARE(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(247, 247, 247));
    QVERIFY(!m->index(0, 1).data(Qt::BackgroundRole).isValid());
    // The tooltip starts with the number and name and also names the parents, the mother first:
    // person 3 is the child of 2 and 1.
    const QString hint = m->index(2, 0).data(Qt::ToolTipRole).toString();
    QVERIFY2(hint.startsWith(QStringLiteral("3 - Deniz")), qPrintable(hint));
    QVERIFY2(hint.contains(QStringLiteral("Ayşe & Ahmet Ali")), qPrintable(hint));
}

void TestPickerUi::addingModeOffersOnlyPossibleRelatives()
{
    // 1 man married to 2 with child 3; 4 a woman, 5 a man, 6 undetermined.
    TreeBuilder b;
    b.person(QStringLiteral("A"), u'E', 0, {1})
        .person(QStringLiteral("B"), u'K', 0, {1})
        .person(QStringLiteral("C"), u'E', 1)
        .person(QStringLiteral("D"), u'K')
        .person(QStringLiteral("E"), u'E')
        .person(QStringLiteral("F"), u'-')
        .family(2, 1, {3});
    TForm_ListeDlg d;
    d.relabel(texts_);
    d.setSource(&b.tree, EditMode::AddingSpouse, 1);
    d.show();
    // For a spouse of man 1 the women and the undetermined remain: 2 is already his wife, 3 and 5
    // are men, and 1 is the person himself.
    QCOMPARE(shownPersons(d), (QList<int32_t>{4, 6}));
    QCOMPARE(d.chosenPerson(), 0);  // nobody preselected while adding
    // The two labels count different things: this one gives all 6 persons of the tree, the search
    // label the 2 that are offered.
    QCOMPARE(d.Lb_Dikkat->text(), langText(texts_, LangRow::SelectableCount) + QStringLiteral("6"));
    QCOMPARE(d.Lb_Ara->text(), langText(texts_, LangRow::Search) + QStringLiteral(" (2)"));
    d.hide();
    d.setSource(&b.tree, EditMode::AddingMother, 3);
    d.show();
    // Child 3 already has 2 as mother, 1 and 5 are men, and 3 cannot be her own mother, so the
    // same two persons are left for another reason.
    QCOMPARE(shownPersons(d), (QList<int32_t>{4, 6}));
}

void TestPickerUi::searchFollowsEveryKey()
{
    TreeBuilder b;
    b.person(QStringLiteral("ALİ"), u'E').person(QStringLiteral("VELİ"), u'E').person(QStringLiteral("ALI"), u'E');
    b.tree.IndiList[1].Soyad = QStringLiteral("ALİOĞLU");
    b.tree.Lang = Language::Turkish;
    TForm_ListeDlg d;
    d.relabel(texts_);
    d.setSource(&b.tree, EditMode::Browsing, 1);
    d.show();
    typeSearch(d.Edit_Find, QStringLiteral("al"));
    // Person 2 is found by the surname ALİOĞLU, not by the given name VELİ. The next key drops
    // person 3, since the search is now for "ALİ" and the name ALI has a dotless I.
    QCOMPARE(shownPersons(d), (QList<int32_t>{1, 2, 3}));
    typeSearch(d.Edit_Find, QStringLiteral("i"));  // Turkish rules: i searches İ
    QCOMPARE(shownPersons(d), (QList<int32_t>{1, 2}));
    QCOMPARE(d.Lb_Ara->text(), langText(texts_, LangRow::Search) + QStringLiteral(" (2)"));
    d.Edit_Find->clear();
    typeSearch(d.Edit_Find, QStringLiteral("li a"));  // across given name and surname
    // The search runs over given name and surname joined by a space: "VELİ ALİOĞLU" contains "Lİ
    // A".
    QCOMPARE(shownPersons(d), (QList<int32_t>{2}));
    typeSearch(d.Edit_Find, QStringLiteral("x"));
    QCOMPARE(d.offeredCount(), 0);
    QCOMPARE(d.Lb_Ara->text(), langText(texts_, LangRow::Search) + QStringLiteral(" (0)"));
    QCOMPARE(d.chosenPerson(), 0);
    // A keystroke after a header sort goes back to number order.
    d.Edit_Find->clear();
    // Clearing the field from code is not a keystroke. Backspace in the empty field changes no
    // text but makes the dialog search again, now for nothing, so all three persons are back
    // before the header is clicked.
    QTest::keyClick(d.Edit_Find, Qt::Key_Backspace);
    clickHeader(d, 1);
    QCOMPARE(shownPersons(d), (QList<int32_t>{3, 1, 2}));
    // End only moves the cursor, so the search text stays as it was; the key alone is enough to
    // undo the sort by name, in the model as well as in the header's indicator.
    QTest::keyClick(d.Edit_Find, Qt::Key_End);
    QCOMPARE(shownPersons(d), (QList<int32_t>{1, 2, 3}));
    QCOMPARE(d.model()->sortColumn(), 0);
    QCOMPARE(d.VST_Liste->horizontalHeader()->sortIndicatorSection(), 0);
}

void TestPickerUi::headerSortsAndReverses_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QList<int32_t>>("byAd");
    // 1 ÇELİK, 2 can, 3 DEMİR, 4 CAN, 5 ÖMER, 6 ozan
    QTest::newRow("Turkish collation") << QStringLiteral("tr_TR") << QList<int32_t>{2, 4, 1, 3, 6, 5};
    // The two locales differ in Ö. English order treats it as a form of O, so ÖMER comes before
    // ozan (m before z); in Turkish it is a letter of its own after O, so ozan comes first.
    QTest::newRow("English collation") << QStringLiteral("en_US") << QList<int32_t>{2, 4, 1, 3, 5, 6};
}

void TestPickerUi::headerSortsAndReverses()
{
    QFETCH(QString, locale);
    QFETCH(QList<int32_t>, byAd);
    TreeBuilder b;
    for (const char *ad : {"ÇELİK", "can", "DEMİR", "CAN", "ÖMER", "ozan"})
        b.person(QString::fromUtf8(ad), u'E');
    // Surnames run from Z for person 1 down to U for person 6, so sorting them upwards must give
    // the persons in reverse order, 6 to 1.
    for (int i = 0; i < 6; ++i)
        b.tree.IndiList[size_t(i)].Soyad = QString(QChar(u'Z' - i));  // Z Y X W V U
    TForm_ListeDlg d;
    QAbstractItemModelTester tester(d.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Set explicitly so that the expected order does not depend on the locale of the machine
    // running the test.
    d.setCollationLocale(QLocale(locale));
    d.relabel(texts_);
    d.setSource(&b.tree, EditMode::Browsing, 1);
    d.show();
    clickHeader(d, 1);
    QCOMPARE(shownPersons(d), byAd);
    QCOMPARE(d.model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(247, 247, 247));
    QVERIFY(!d.model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    QCOMPARE(d.VST_Liste->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(d, 1);
    // A second click must give the exact mirror of the first order, including persons 2 and 4,
    // whose names differ only in case.
    QList<int32_t> reversed(byAd.rbegin(), byAd.rend());
    QCOMPARE(shownPersons(d), reversed);
    QCOMPARE(d.VST_Liste->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Another column starts upwards again, even though the column before it was last sorted
    // downwards.
    clickHeader(d, 2);
    QCOMPARE(shownPersons(d), (QList<int32_t>{6, 5, 4, 3, 2, 1}));
    clickHeader(d, 0);
    QCOMPARE(shownPersons(d), (QList<int32_t>{1, 2, 3, 4, 5, 6}));
    clickHeader(d, 0);
    QCOMPARE(shownPersons(d), (QList<int32_t>{6, 5, 4, 3, 2, 1}));
}

void TestPickerUi::sortKeepsTheSelectedPerson()
{
    FamilyTree tree = flatTree(300);
    // Person 1 gets S300 and person 300 gets S001. The zeros in front make text order equal to
    // number order; without them "S10" would sort before "S2". Person 100 has i = 99 and surname
    // S201, which is row 200 after the sort.
    for (int i = 0; i < 300; ++i)
        tree.IndiList[size_t(i)].Soyad = QStringLiteral("S%1").arg(300 - i, 3, 10, QChar(u'0'));
    TForm_ListeDlg d;
    QAbstractItemModelTester tester(d.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    d.relabel(texts_);
    d.setSource(&tree, EditMode::Browsing, 100);
    d.show();
    QCOMPARE(d.chosenPerson(), 100);
    clickHeader(d, 2);  // surnames run backwards: person 100 moves to row 200
    QCOMPARE(d.chosenPerson(), 100);
    QCOMPARE(d.VST_Liste->currentIndex().row(), 200);
    // The selected row is brought back to the tenth place after the sort as well: 200 - 9 = 191.
    QCOMPARE(d.VST_Liste->verticalScrollBar()->value(), 191);
}

void TestPickerUi::closingReturnsTheFocusedPerson()
{
    FamilyTree tree = flatTree(20);
    TForm_ListeDlg d;
    d.relabel(texts_);
    d.setSource(&tree, EditMode::Browsing, 1);
    d.show();
    QTest::keyClick(d.VST_Liste, Qt::Key_Down);
    QTest::keyClick(d.VST_Liste, Qt::Key_Down);
    QCOMPARE(d.chosenPerson(), 3);
    QTest::keyClick(d.VST_Liste, Qt::Key_Return);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());

    // Shown again without a new setSource, the dialog returns to the person it was given, 1, and
    // not to person 3, who was chosen last time.
    d.show();
    QCOMPARE(d.chosenPerson(), 1);
    // Row 4 holds person 5. The rectangle is in the viewport's coordinates, so the double click is
    // sent to the viewport and not to the table.
    const QRect r = d.VST_Liste->visualRect(d.model()->index(4, 1));
    QTest::mouseDClick(d.VST_Liste->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.chosenPerson(), 5);

    d.show();
    QTest::keyClick(d.VST_Liste, Qt::Key_Escape);
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

// Two persons of one long name are told apart by their years; the name and surname columns
// are as wide as the longest names (the current person's bold larger font included).
void TestPickerUi::columnsFitNamesAndYears()
{
    TreeBuilder b;
    b.person(QStringLiteral("ABDURRAHMAN MUSTAFA"), u'E').person(QStringLiteral("ABDURRAHMAN MUSTAFA"), u'E')
        .person(QStringLiteral("AYŞE"), u'K');
    FamilyTree &tree = b.tree;
    for (TTreeData &p : tree.IndiList)
        p.Soyad = QStringLiteral("KARAOSMANOĞULLARI");
    tree.IndiList[0].DogTarih = {1920, 0, 0};
    tree.IndiList[0].OlTarih = {1990, 0, 0};
    tree.IndiList[1].DogTarih = {1955, 1, 2};
    TForm_ListeDlg d;
    QAbstractItemModelTester tester(d.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    d.relabel(texts_);
    d.setSource(&tree, EditMode::Browsing, 1);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.model()->columnCount(), 4);
    // Only the years are shown. The dash stays open when the death is unknown, and the cell is
    // empty when neither year is known.
    QCOMPARE(cell(d, 0, 3), QStringLiteral("1920 – 1990"));
    QCOMPARE(cell(d, 1, 3), QStringLiteral("1955 –"));
    QCOMPARE(cell(d, 2, 3), QString());
    QCOMPARE(d.model()->headerData(3, Qt::Horizontal).toString(), langText(texts_, LangRow::BirthAndDeath));
    // Rebuilds the font of the current person, who is in row 0: bold and 2 points larger than the
    // grid's. As this is the widest way a name is drawn, columns measured in the plain font would
    // be too narrow for it.
    QFont bold = d.VST_Liste->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 2);
    const QFontMetrics fm(bold);
    for (int c = 1; c <= 3; ++c) {
        const QString text = cell(d, 0, c);
        QVERIFY2(d.VST_Liste->columnWidth(c) >= fm.horizontalAdvance(text),
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(text).arg(d.VST_Liste->columnWidth(c)).arg(fm.horizontalAdvance(text))));
    }
    // The grid shows all four columns whole; the dialog holds the grid.
    int sum = 0;
    for (int c = 0; c < 4; ++c)
        sum += d.VST_Liste->columnWidth(c);
    // The viewport leaves out the frame and the vertical scroll bar, so this holds only if the
    // columns fit beside them without scrolling sideways.
    QVERIFY(d.VST_Liste->viewport()->width() >= sum);
    QVERIFY(d.width() >= d.VST_Liste->width());
    // Sorting by the years: the unknown last.
    clickHeader(d, 3);
    QCOMPARE(shownPersons(d), (QList<int32_t>{1, 2, 3}));
    // The second click turns the whole order round, so the person without years, last before, now
    // comes first.
    clickHeader(d, 3);
    QCOMPARE(shownPersons(d), (QList<int32_t>{3, 2, 1}));
}

QTEST_MAIN(TestPickerUi)
#include "test_picker_ui.moc"
