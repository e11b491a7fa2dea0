/*
 * Builds the card of one person with BuildCard and compares its rows, headings, button flags and
 * hints with fixed texts. Except for the date test, which loads a small GEDCOM text, the tests
 * start from a fresh nine-person tree made by family(), so they can damage links freely. BuildCard
 * reports through a scripted messenger and leaves the tree alone; mending is left to
 * RepairOriginParents, which runs as a step of its own before the card is shown. The texts of
 * lists and hints and the test for a spouse's child are checked on the same tree.
 */
#include "cardcontent.h"
#include "cardtext.h"
#include "familylinks.h"
#include "structurerepair.h"
#include "personlines.h"
#include "reader.h"
#include "langtexts.h"
#include "scriptedmessenger.h"
#include "testtrees.h"

#include <QtTest>

using namespace norvel;

namespace {

// A fixed day keeps the ages stable: a birth in 1920 always gives 104.
const Clock kToday = [] { return QDate(2024, 6, 1); };

// Reduces rows to their texts in the order shown, so a comparison also pins the order.
QStringList texts(const QList<CardRow> &rows)
{
    QStringList out;
    for (const CardRow &r : rows)
        out << r.text;
    return out;
}

// The same for the person numbers, for tests where who is listed matters more than the wording.
QList<int32_t> people(const QList<CardRow> &rows)
{
    QList<int32_t> out;
    for (const CardRow &r : rows)
        out << r.person;
    return out;
}

// 1 Ahmet (m) with two wives 2 and 3; children 4, 5 of the first, 6 of the second;
// 7 Mehmet is Ahmet's father; 8 a person of undetermined sex with a child 9.
FamilyTree family()
{
    // Each link is written twice, in the person (family of origin, families as a partner) and in
    // the family (mother, father, children), and both sides have to agree. Numbers start at 1 but
    // the lists at 0, so person 4 is IndiList[3].
    TreeBuilder b;
    b.person("AHMET", u'E', 3, {1, 2})
        .person("AYŞE", u'K', 0, {1})
        .person("FATMA", u'K', 0, {2})
        .person("ALİ", u'E', 1)
        .person("ZEYNEP", u'K', 1)
        .person("HASAN", u'E', 2)
        .person("MEHMET", u'E', 0, {3})
        .person("DENİZ", u'-', 0, {4})
        .person("CAN", u'E', 4);
    b.family(2, 1, {4, 5}).family(3, 1, {6}).family(0, 7, {1}).family(0, 8, {9});
    FamilyTree t = b.tree;
    for (TTreeData &p : t.IndiList)
        p.Soyad = "YILMAZ";
    t.IndiList[0].DogTarih = {1920, 0, 0};
    t.IndiList[3].DogTarih = {1950, 12, 3};
    t.FamList[0].MarTarih = {1945, 5, 5};
    t.FamList[0].MarPlace = "İZMİR";
    t.FamList[1].MarPlace = "ANKARA";  // a place without a date is never shown
    // In Turkish a capital İ lowers to a plain i, which expected texts such as İzmir and Ali
    // depend on. The headings still come from the English texts handed to BuildCard.
    t.Lang = Language::Turkish;
    return t;
}

}  // namespace

class TestCardContent : public QObject {
    Q_OBJECT
    LangTextList en_ = LoadLangTexts(Language::English);

private slots:
    // A date the file gives as a text the card holds no date for is shown in its empty field,
    // with a hint that says so; a date the card holds shows as ever, with the format hint.
    void dateKeptAsWritten()
    {
        const LangTextList english = LoadLangTexts(Language::English);
        FamilyTree tree;
        tree.GedFile = "/tmp/card.ged";
        ScriptedMessenger messenger;
        LoadContext ctx;
        // The context holds only a pointer, so the texts must outlive the load.
        ctx.texts = &english;
        const QByteArray file = "0 HEAD\r\n1 SOUR OTHER\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 BIRT\r\n"
                                "2 DATE 09 JUN\r\n1 DEAT\r\n2 DATE ABT 1990\r\n0 @I2@ INDI\r\n"
                                "1 NAME A /B/\r\n0 TRLR\r\n";
        QVERIFY(LoadGedcomBytes(tree, file, ctx, messenger).ok);
        const CardContent c = BuildCard(tree, 1, english, messenger, kToday);
        // "09 JUN" has no year and gives no date for the card, so the field stays empty and the
        // file's wording goes into dogTarihAsRead. "ABT 1990" does give one, shown as 1990, and
        // leaves its as-read text empty.
        QCOMPARE(c.dogTarih, QString());
        QCOMPARE(c.dogTarihAsRead, "09 JUN");
        QCOMPARE(c.dogTarihHint, HintText(langText(english, LangRow::DateKeptAsWritten)));
        QCOMPARE(c.olTarih, "1990");
        QCOMPARE(c.olTarihAsRead, QString());
        QCOMPARE(c.olTarihHint, HintText(langText(english, LangRow::DateFormat)));
        QCOMPARE(BuildCard(tree, 2, english, messenger, kToday).dogTarihAsRead, QString());
    }
    void personWithTwoSpouses()
    {
        FamilyTree t = family();
        t.RecNoMain = 1;
        ScriptedMessenger m;
        const CardContent c = BuildCard(t, 1, en_, m, kToday);
        // Ayşe's row shows date and place of the marriage; Fatma's family has only a place, so her
        // row is the bare name.
        QCOMPARE(texts(c.spouses), (QStringList{"Ayşe YILMAZ (05 05 1945 - İzmir)", "Fatma YILMAZ"}));
        QCOMPARE(people(c.children), (QList<int32_t>{4, 5, 6}));
        QCOMPARE(c.headingEsi, langText(en_, LangRow::Spouses) + " - 2");
        QCOMPARE(c.headingCocuklari, langText(en_, LangRow::Children) + " - 3");
        QCOMPARE(c.headingKardesleri, langText(en_, LangRow::Siblings));
        QCOMPARE(c.baba.person, 7);
        QCOMPARE(c.anne.person, 0);
        // Each parent slot offers either adding or removing. Ahmet's family of origin is 0,7: the
        // mother can be added and the father removed.
        QVERIFY(c.anneEkle && !c.anneSil && !c.babaEkle && c.babaSil);
        QVERIFY(c.esiSil && c.marr);
        QCOMPARE(c.info, QString("Ahmet YILMAZ"));
        // Family of origin 3, then the number of families as a partner and their numbers.
        QCOMPARE(c.infoHint, QString("Famc: 3 - Fams: 2 -> 1, 2"));
        QCOMPARE(c.ageLine, langText(en_, LangRow::Age) + " : 104");
        QCOMPARE(c.sexState, 1);
        QCOMPARE(c.recAdet, langText(en_, LangRow::TotalRecords) + "9");
        QVERIFY(m.plain.isEmpty());
    }

    void halfSiblingsComeAfterTheMothersChildren()
    {
        FamilyTree t = family();
        ScriptedMessenger m;
        const CardContent c = BuildCard(t, 4, en_, m, kToday);
        // Zeynep through the mother and again through the father: listed once; Hasan through
        // the father's second marriage comes last.
        QCOMPARE(people(c.siblings), (QList<int32_t>{5, 6}));
        QCOMPARE(c.headingKardesleri, langText(en_, LangRow::Siblings) + " - 2");
        QCOMPARE(c.anne.caption, QString("Ayşe YILMAZ"));
        QCOMPARE(c.baba.caption, QString("Ahmet YILMAZ"));
        QVERIFY(!c.anneEkle && c.anneSil && !c.babaEkle && c.babaSil);
        QVERIFY(!c.esiSil);
        QCOMPARE(c.spouses.size(), 0);
        QCOMPARE(c.headingEsi, langText(en_, LangRow::Spouses));
    }

    void oneSpouseAndOneChild()
    {
        FamilyTree t = family();
        t.RecNoMain = 2;
        ScriptedMessenger m;
        const CardContent c = BuildCard(t, 2, en_, m, kToday);
        QCOMPARE(c.headingEsi, langText(en_, LangRow::Spouses));
        QCOMPARE(texts(c.spouses), QStringList{"Ahmet YILMAZ - 1920 & ---- (05 05 1945 - İzmir)"});
        QCOMPARE(c.headingCocuklari, langText(en_, LangRow::Children) + " - 2");
        QCOMPARE(c.ageLine, langText(en_, LangRow::Age) + " : ???");
    }

    // Person 8 stands in the father slot of family 4, and child 9 is found there although the sex
    // is unknown.
    void undeterminedSexShowsChildrenButNoSpouse()
    {
        FamilyTree t = family();
        ScriptedMessenger m;
        const CardContent c = BuildCard(t, 8, en_, m, kToday);
        QCOMPARE(c.spouses.size(), 0);
        QCOMPARE(people(c.children), QList<int32_t>{9});
        QCOMPARE(c.sexState, 0);
    }

    // The tree has nine people, so 99 and -4 point to nobody. Each row breaks one parent of family
    // 1 and leaves the other valid, which shows that the repair touches only the bad number.
    void brokenParentNumberIsRepaired_data()
    {
        QTest::addColumn<int>("anne");
        QTest::addColumn<int>("baba");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("mother beyond the list") << 99 << 1 << QStringList{"Database Error repaired.\nID: 99"};
        QTest::newRow("negative father") << 2 << -4 << QStringList{"Database Error repaired.\nID: -4"};
    }
    void brokenParentNumberIsRepaired()
    {
        QFETCH(int, anne);
        QFETCH(int, baba);
        QFETCH(QStringList, messages);
        FamilyTree t = family();
        t.FamList[0].Anne = anne;
        t.FamList[0].Baba = baba;
        ScriptedMessenger m;
        // The card shows a broken number as nobody and leaves the tree as it is.
        const FamilyTree before = t;
        // BuildCard shows the broken parent as missing without a message, and the copy made above
        // proves that the families are unchanged.
        const CardContent shown = BuildCard(t, 4, en_, m, kToday);
        QVERIFY(m.plain.isEmpty());
        QCOMPARE(t.FamList, before.FamList);
        QCOMPARE(shown.anneEkle, anne > 9 || anne < 0);
        QCOMPARE(shown.babaEkle, baba > 9 || baba < 0);
        // The repair that runs before the card is shown mends it with a message.
        QVERIFY(RepairOriginParents(t, 4, en_, m));
        QCOMPARE(m.plain, messages);
        // The broken number becomes 0, the value for no parent, while a valid one is kept.
        QCOMPARE(t.FamList[0].Anne, anne > 9 || anne < 0 ? 0 : anne);
        QCOMPARE(t.FamList[0].Baba, baba > 9 || baba < 0 ? 0 : baba);
        // After the repair the card offers to add the missing parent.
        const CardContent c = BuildCard(t, 4, en_, m, kToday);
        QCOMPARE(c.anneEkle, t.FamList[0].Anne == 0);
        QCOMPARE(c.babaEkle, t.FamList[0].Baba == 0);
        // A second time there is nothing left to repair.
        m.plain.clear();
        // Returning false tells that nothing was changed. The messages are cleared first because
        // the messenger keeps collecting them.
        QVERIFY(!RepairOriginParents(t, 4, en_, m));
        QVERIFY(m.plain.isEmpty());
    }

    // Unlike a broken parent, a broken spouse or child of the person shown is reported, spouses
    // before children. The bad entries are left out and the remaining ones keep their order: wife
    // 3 and children 4, 5, 6.
    void brokenSpouseAndChildAreReportedAndSkipped()
    {
        FamilyTree t = family();
        t.FamList[0].Anne = 42;
        t.FamList[0].Cocuklari.append(0);
        ScriptedMessenger m;
        const CardContent c = BuildCard(t, 1, en_, m, kToday);
        QCOMPARE(m.plain, (QStringList{"Database Error\nID: 42", "Database Error\nID: 0"}));
        QCOMPARE(people(c.spouses), QList<int32_t>{3});
        QCOMPARE(people(c.children), (QList<int32_t>{4, 5, 6}));
        QCOMPARE(t.FamList[0].Anne, 42);  // no repair here
    }

    // The list text keeps the surname in capitals and writes ---- for a missing death date, but
    // adds no dates when there are none. The hint lowers the surname too and puts place, dates and
    // the parents' first names on lines of their own, leaving out a line that has nothing to show.
    void listDataAndHint()
    {
        FamilyTree t = family();
        QCOMPARE(ListDataText(t.IndiList[0], Language::Turkish), QString("Ahmet YILMAZ - 1920 & ----"));
        QCOMPARE(ListDataText(t.IndiList[1], Language::Turkish), QString("Ayşe YILMAZ"));
        t.IndiList[3].DogYer = "İSTANBUL";
        QCOMPARE(FillHint(t, t.IndiList[3]),
                 QString("4 - Ali Yılmaz\r  İstanbul\r  12 03 1950 & ----\r  Ayşe & Ahmet"));
        QCOMPARE(FillHint(t, t.IndiList[6]), QString("7 - Mehmet Yılmaz"));
        t.FamList[2].Baba = 0;  // a family of origin without parents adds no line
        QCOMPARE(FillHint(t, t.IndiList[0]), QString("1 - Ahmet Yılmaz\r  1920 & ----"));
    }

    // The last argument is the selected spouse: child 4 belongs to wife 2 and child 6 to wife 3.
    // With 0, no spouse selected, the answer for child 4 is false.
    void childOfSelectedSpouse()
    {
        const FamilyTree t = family();
        QVERIFY(IsChildOf(t, 4, 2));
        QVERIFY(!IsChildOf(t, 6, 2));
        QVERIFY(IsChildOf(t, 6, 3));
        QVERIFY(!IsChildOf(t, 4, 0));
    }
};

QTEST_GUILESS_MAIN(TestCardContent)
#include "test_cardcontent.moc"
