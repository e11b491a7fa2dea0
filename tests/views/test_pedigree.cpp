#include "namefitting.h"
#include "pedigree.h"
#include "personbutton.h"
#include "viewtrees.h"

#include <QFont>
#include <QFontMetrics>
#include <QtTest>

using namespace norvel;

namespace {

// A size in pixels keeps the measured widths independent of the screen's resolution.
QFont testFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    return f;
}

// The reference points into d, so d must outlive it. A wrong name ends the whole test program, as
// there is no slot to return.
const PedigreeSlot &slotNamed(const PedigreeData &d, const QString &name)
{
    for (const PedigreeSlot &s : d.places) {
        if (s.name == name)
            return s;
    }
    qFatal("no slot %s", qPrintable(name));
}

}  // namespace

class TestPedigree : public QObject {
    Q_OBJECT
private slots:
    void slotNames_data();
    void slotNames();
    void fatherWithoutFather();
    void ownAncestorIsMarkedOnce();
    void leftLists();
    void invalidCentre();
    void slotClick();
    void fitNameText_data();
    void fitNameText();
    void buttonPadding();
    void personFromHint_data();
    void personFromHint();
};

void TestPedigree::slotNames_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    // In a slot's name B marks a father and A a mother, followed by the generation and the couple
    // within it: "Lb_T_B11" is the father in couple 1 of generation 1.
    QTest::newRow("father") << 2 << "Lb_T_B11";
    QTest::newRow("mother") << 3 << "Lb_T_A11";
    QTest::newRow("father's father") << 4 << "Lb_T_B21";
    QTest::newRow("mother's mother") << 7 << "Lb_T_A22";
    QTest::newRow("couple 2 of 3") << 10 << "Lb_T_B32";
    QTest::newRow("couple 2 of 3, mother") << 11 << "Lb_T_A32";
    QTest::newRow("first of 4") << 16 << "Lb_T_B41";
    QTest::newRow("last of 4") << 31 << "Lb_T_A48";
}

void TestPedigree::slotNames()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    const PedigreeSlot s = EmptyPedigreeSlot(number);
    QCOMPARE(s.name, name);
    QCOMPARE(s.caption, QString("< ?? >"));
    QCOMPARE(s.person, 0);
    // The father slot of couple (g, k) holds 2^g + 2(k - 1), the mother slot one more.
    QCOMPARE((1 << s.generation) + 2 * (s.couple - 1) + (s.father ? 0 : 1), number);
}

void TestPedigree::fatherWithoutFather()
{
    FamilyTree tree = SmallTree();
    // Family numbers count from 1, so FamList[2] is family 3.
    tree.FamList[2].Baba = 0;  // Mehmet's family of origin loses Hasan
    tree.FamList[2].Anne = 8;
    tree.IndiList[7].Famc = 4;  // Hatice: a child of Osman and Emine, so her line goes on
    const PedigreeData d = BuildPedigree(tree, 1);
    QCOMPARE(d.centre, 1);
    // One missing father empties his whole line: 1 place in generation 2, 2 in generation 3 and 4
    // in generation 4.
    for (const QString &empty : QStringList{"Lb_T_B21", "Lb_T_B31", "Lb_T_A31", "Lb_T_B41", "Lb_T_A41", "Lb_T_B42", "Lb_T_A42"}) {
        const PedigreeSlot &s = slotNamed(d, empty);
        QVERIFY2(s.person == 0 && s.caption == "< ?? >" && s.hint.isEmpty(), qPrintable(empty));
    }
    QCOMPARE(slotNamed(d, "Lb_T_B11").person, 3);
    QCOMPARE(slotNamed(d, "Lb_T_B11").caption, QString("Mehmet YILMAZ"));
    QVERIFY(slotNamed(d, "Lb_T_B11").hint.startsWith("3 - Mehmet Yılmaz"));
    QCOMPARE(slotNamed(d, "Lb_T_A11").person, 4);
    QCOMPARE(slotNamed(d, "Lb_T_A21").person, 8);
    QCOMPARE(slotNamed(d, "Lb_T_B32").person, 9);  // the father's mother's father
    QCOMPARE(slotNamed(d, "Lb_T_A32").person, 10);
    // Places go by position in the chart, so a person reached by two lines fills two places.
    QCOMPARE(slotNamed(d, "Lb_T_B22").person, 9);  // the mother's father: the same Osman
    QCOMPARE(slotNamed(d, "Lb_T_A22").person, 10);
    int filled = 0;
    for (const PedigreeSlot &s : d.places)
        filled += s.person != 0;
    // Five people fill the seven places, since 9 and 10 stand in the chart twice.
    QCOMPARE(filled, 7);
}

// A loop of families: Ahmet's father Mehmet is made Ahmet's son. Mehmet's slot marks Ahmet
// as already shown, and nobody above that slot repeats the loop.
void TestPedigree::ownAncestorIsMarkedOnce()
{
    FamilyTree tree = SmallTree();
    tree.IndiList[2].Famc = 2;  // Mehmet: a child of Ahmet and Ayşe
    tree.FamList[1].Cocuklari.append(3);
    tree.FamList[2].Cocuklari.clear();
    const PedigreeData d = BuildPedigree(tree, 1);
    const PedigreeSlot &grandfather = slotNamed(d, "Lb_T_B21");
    QCOMPARE(grandfather.person, 1);
    QVERIFY(grandfather.alreadyShown);
    QCOMPARE(slotNamed(d, "Lb_T_A21").person, 2);  // Ayşe, Mehmet's mother here
    QVERIFY(!slotNamed(d, "Lb_T_A21").alreadyShown);
    // Above the marked slot: nothing; Ayşe's line goes on as far as it leads.
    for (const QString &above : QStringList{"Lb_T_B31", "Lb_T_A31", "Lb_T_B41", "Lb_T_A41", "Lb_T_B42", "Lb_T_A42"})
        QCOMPARE(slotNamed(d, above).person, 0);
    int marked = 0;
    for (const PedigreeSlot &s : d.places)
        marked += s.alreadyShown;
    QCOMPARE(marked, 1);
    // A tree without loops marks nobody.
    for (const PedigreeSlot &s : BuildPedigree(SmallTree(), 1).places)
        QVERIFY(!s.alreadyShown);
}

void TestPedigree::leftLists()
{
    FamilyTree tree = SmallTree();
    tree.FamList[7].Cocuklari = {15, 5};  // Ali in both families is listed once
    const PedigreeData d = BuildPedigree(tree, 1);
    // Ahmet has two families but one entry here, as a family without a wife adds no spouse.
    QCOMPARE(d.spouses.size(), 1);
    QCOMPARE(d.spouses[0].person, 2);
    QCOMPARE(d.spouses[0].text, QString("Ayşe KAYA"));
    QList<int32_t> children;
    for (const PedigreeListEntry &e : d.children)
        children << e.person;
    // Children follow the order of the families, not their numbers: 5 and 6 from the first, then
    // 15 from the second, where the repeated 5 is skipped.
    QCOMPARE(children, (QList<int32_t>{5, 6, 15}));
    QCOMPARE(d.children[0].text, QString("Ali YILMAZ"));
    // Undetermined sex: no spouses, but the children of every family.
    tree.IndiList[0].Cinsiyet = u'-';
    const PedigreeData u = BuildPedigree(tree, 1);
    QVERIFY(u.spouses.isEmpty());
    QCOMPARE(u.children.size(), 3);
    QCOMPARE(slotNamed(u, "Lb_T_B41").person, 14);  // generation 4 is the last one shown
}

void TestPedigree::invalidCentre()
{
    const FamilyTree tree = SmallTree();
    // 16 is one past Deniz, the last person.
    for (int32_t n : {0, -1, 16}) {
        const PedigreeData d = BuildPedigree(tree, n);
        // A number that names nobody gives centre 0 and a full set of empty places, so callers can
        // still go through them.
        QCOMPARE(d.centre, 0);
        QVERIFY(d.spouses.isEmpty() && d.children.isEmpty());
        for (const PedigreeSlot &s : d.places)
            QCOMPARE(s.person, 0);
    }
}

void TestPedigree::slotClick()
{
    const FamilyTree tree = SmallTree();
    const PedigreeData d = BuildPedigree(tree, 1);
    const SlotClick grandfather = PedigreeSlotClick(tree, slotNamed(d, "Lb_T_B21").person);
    QCOMPARE(grandfather.centre, 7);
    QVERIFY(!grandfather.notFilled);
    QVERIFY(PedigreeSlotClick(tree, 0).notFilled);
    QVERIFY(PedigreeSlotClick(tree, 40).notFilled);  // left over from a larger tree
    // The places start at number 2, so places[0] is the father of the new centre.
    QCOMPARE(BuildPedigree(tree, grandfather.centre).places[0].person, 13);
}

// Names fitted to a width, measured ten pixels a character ("…" too): the given names get the
// room there is, the surname stays whole after the first given name's initial, or the line
// ends in "…"; a name without a surname never shrinks to an initial alone.
void TestPedigree::fitNameText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("fitted");
    QTest::newRow("fits") << "Ali YILMAZ" << 100 << "Ali YILMAZ";
    QTest::newRow("years cut, name whole") << "Child12 PATRIARCH - 1920 & ----" << 240
                                           << "Child12 PATRIARCH - 192…";
    QTest::newRow("years dropped at the dash") << "Child12 PATRIARCH - 1920 & ----" << 200 << "Child12 PATRIARCH…";
    QTest::newRow("initial, years cut") << "Child12 PATRIARCH - 1920 & ----" << 170
                                          << "C. PATRIARCH - 1…";
    QTest::newRow("initial and surname") << "Mehmet Ali YILMAZ" << 130 << "M. Ali YILMAZ";
    QTest::newRow("initial, years dropped") << "Mehmet YILMAZ - 1920 & 1990" << 120 << "M. YILMAZ…";
    QTest::newRow("surname cut after the initial") << "Ahmet KARAOSMANOĞLU" << 100 << "A. KARAOS…";
    QTest::newRow("given name without surname") << "Fatma " << 40 << "Fat…";
    QTest::newRow("one word") << "ABDURRAHMANGAZİ" << 50 << "ABDU…";
    QTest::newRow("further given names dropped") << "Mehmet Ali Rıza YILMAZ" << 100 << "M. YILMAZ";
    QTest::newRow("given names before the years") << "Mehmet Ali YILMAZ - 1920 & 1990" << 140
                                                  << "M. Ali YILMAZ…";
    QTest::newRow("initial and surname, years dropped") << "Mehmet Ali YILMAZ - 1920 & 1990" << 130
                                                        << "M. YILMAZ…";
    QTest::newRow("remark cut, name whole") << "Ahmet YILMAZ (already shown)" << 170 << "Ahmet YILMAZ (al…";
    QTest::newRow("no room") << "Ali YILMAZ" << 0 << "…";
    QTest::newRow("long given name to its initial") << QString(195, u'A') + " B" << 100 << "A. B";
}

void TestPedigree::fitNameText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, fitted);
    const TextMeasure tenEach = [](const QString &s) { return int(s.size()) * 10; };
    QCOMPARE(FitNameLine(text, tenEach, width), fitted);
    QVERIFY(tenEach(fitted) <= width || fitted == u"…");
    // The font's own measure keeps the same rules.
    const QFontMetrics fm(testFont());
    const QString real = FitNameText(fm, text, width);
    QVERIFY(real.trimmed() == text.trimmed() || real.endsWith(u'…') || real.startsWith(text.left(1) + u'.'));
    QVERIFY(fm.horizontalAdvance(real) <= width || real == u"…");
}

void TestPedigree::buttonPadding()
{
    const FamilyTree tree = SmallTree();
    const QFontMetrics fm(testFont());
    for (int width : {60, 120, 201, 265}) {
        const PersonButtonText b = PersonButtonFor(tree, 1, fm, width);
        QCOMPARE(b.person, 1);
        QCOMPARE(b.sex, QChar('E'));
        QVERIFY(b.hint.startsWith("1 - "));
        // Padded to at least the caption width, one blank short of it is narrower.
        const int area = width - 20;
        QVERIFY2(fm.horizontalAdvance(b.caption) >= area || !b.caption.endsWith(' '), qPrintable(b.caption));
        if (b.caption.endsWith(' '))
            QVERIFY(fm.horizontalAdvance(b.caption.chopped(1)) < area);
        QVERIFY(b.caption.trimmed() == "Ahmet YILMAZ" || b.caption.trimmed().endsWith(u'…'));
    }
    QCOMPARE(PaddingBlanks(fm, "Ahmet", 0), 0);
    QCOMPARE(PersonButtonFor(tree, 0, fm, 200), PersonButtonText{});
}

void TestPedigree::personFromHint_data()
{
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("person");  // 0: nothing happens
    // The number before " - " is the person, and count is how many people the tree has now. Valid
    // numbers run from 1 to count, so a hint kept from before a deletion can point past the end.
    QTest::newRow("valid") << "12 - Ahmet Yılmaz\r  İstanbul" << 20 << 12;
    QTest::newRow("last person") << "20 - X" << 20 << 20;
    QTest::newRow("after a deletion") << "21 - X" << 20 << 0;
    QTest::newRow("zero") << "0 - X" << 20 << 0;
    QTest::newRow("negative") << "-3 - X" << 20 << 0;
    QTest::newRow("empty") << "" << 20 << 0;
    QTest::newRow("not a number") << "Ahmet" << 20 << 0;
}

void TestPedigree::personFromHint()
{
    QFETCH(QString, hint);
    QFETCH(int, count);
    QFETCH(int, person);
    // An absent result reads as 0 here, which cannot be mistaken for a person because numbers
    // start at 1.
    QCOMPARE(PersonFromHint(hint, count).value_or(0), person);
}

// Measuring fonts needs a GUI application, which this macro sets up and the guiless one does not.
QTEST_MAIN(TestPedigree)
#include "test_pedigree.moc"
