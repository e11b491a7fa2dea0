/*
 * Checks number lists, family and parent lookup, date reading and writing, age reckoning,
 * letter-case rules and key filters against fixed expected results. The date, age and case checks
 * are table driven: a _data slot fills the rows, and Qt Test then runs the slot of the plain name
 * once for each row. The lookups work on small trees built inside the test, with a
 * ScriptedMessenger collecting the messages. The tests share no state and can run alone or in
 * another order. Several checks hold two functions to each other, such as writing and reading a
 * date, so a change to one must keep the other in step.
 */
#include "dates.h"
#include "familytree.h"
#include "keyfilters.h"
#include "numberlists.h"
#include "scriptedmessenger.h"
#include "testtrees.h"
#include "textrules.h"

#include <QTest>

#include <random>

using namespace norvel;

// TSpDate is a column type of the date tables, and Qt Test stores and fetches columns through Qt's
// meta-type system. The macro has to stand outside a namespace.
Q_DECLARE_METATYPE(norvel::TSpDate)
Q_DECLARE_METATYPE(norvel::Language)

class TestCore : public QObject {
    Q_OBJECT
private slots:
    void numberLists();
    void findFamilyReportsDoubles();
    void fatherMotherOf();

    void textToSpDate_data();
    void textToSpDate();
    void textToSpDateMatchesGeneralRoute();
    void spDateToText_data();
    void spDateToText();
    void ageInYears_data();
    void ageInYears();

    void caseRules_data();
    void caseRules();
    void trimBlanks();
    void keyFilters();
};

void TestCore::numberLists()
{
    // An empty list gives -1. With doubles the last position is returned, counted from zero: 4 in
    // {4, 7, 4} is at 2, not 0.
    QCOMPARE(IndexOfNumber(4, {}), -1);
    QCOMPARE(IndexOfNumber(4, {4, 7, 4}), 2);

    NumberList l{5};
    // With true a number already in the list is not added again; with false it is appended even
    // so.
    AddNumber(5, true, l);
    QCOMPARE(l, NumberList({5}));
    AddNumber(5, false, l);
    QCOMPARE(l, NumberList({5, 5}));

    NumberList r{1, 2};
    // The result tells whether a number was removed; a number not in the list leaves it unchanged.
    QVERIFY(!RemoveNumber(9, r));
    QCOMPARE(r, NumberList({1, 2}));
    // Just the first of two equal numbers goes, and the rest keep their order: {2, 3, 2} becomes
    // {3, 2}.
    NumberList r2{2, 3, 2};
    QVERIFY(RemoveNumber(2, r2));
    QCOMPARE(r2, NumberList({3, 2}));

    const int arr[] = {3, 8};
    QVERIFY(IsInArray(arr, 8));
    QVERIFY(!IsInArray(arr, 4));
}

// Family numbers follow the order of the family calls, so 3 and 4 are partners in families 1 and
// 3. The lookup must return the first of them and report the double, not fail.
void TestCore::findFamilyReportsDoubles()
{
    TreeBuilder b;
    b.person("A", 'K').person("B", 'E').person("C", 'K').person("D", 'E');
    b.family(3, 4).family(0, 4).family(3, 4);
    ScriptedMessenger m;
    TFamData *f = FindFamily(b.tree, 3, 4, m);
    QVERIFY(f);
    QCOMPARE(f->ID, 1);
    QCOMPARE(m.plain, QStringList{"ERROR: Doubled Fam Data"});

    // A fresh messenger keeps the report above out of this check. 0 stands for a missing partner
    // and must match as such: family 2 is found, though person 4 is also in families 1 and 3.
    ScriptedMessenger m2;
    f = FindFamily(b.tree, 0, 4, m2);
    QVERIFY(f);
    QCOMPARE(f->ID, 2);
    QVERIFY(m2.plain.isEmpty());
    // Two persons who share no family give a null pointer, so a caller has to test the result
    // before using it.
    QVERIFY(!FindFamily(b.tree, 1, 2, m2));
}

// Person 3 is the child of family 1, whose partners are 1 ('K') and 2 ('E'): 2 is the father, 1
// the mother. Person numbers start at 1 and IndiList at 0, so person 3 is IndiList[2].
void TestCore::fatherMotherOf()
{
    TreeBuilder b;
    b.person("A", 'K', 0, {1}).person("B", 'E', 0, {1}).person("C", 'E', 1).person("D", 'E', 7);
    b.family(1, 2, {3});
    QCOMPARE(FatherOf(b.tree, b.tree.IndiList[2]), 2);
    QCOMPARE(MotherOf(b.tree, b.tree.IndiList[2]), 1);
    // Person 1 has 0 as the family of its parents, and the answer 0 means no person.
    QCOMPARE(FatherOf(b.tree, b.tree.IndiList[0]), 0);
    // An out-of-range family number is no family at all.
    QCOMPARE(MotherOf(b.tree, b.tree.IndiList[3]), 0);
}

// Short form for the tables. The order is year, day, month, so D(1950, 12, 3) is 12 March 1950. A
// part left out is 0, which means unknown, and D(0) is the empty date.
static TSpDate D(int y, int d = 0, int m = 0)
{
    return TSpDate{uint16_t(y), uint8_t(d), uint8_t(m)};
}

// A text that gives no valid date comes back as zeros throughout, not with just the bad part
// dropped: "31 4 2000" loses its month and year too. A day needs a month, so "5 0 1950" is
// refused, while "0 0 1950" is the bare year 1950.
void TestCore::textToSpDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TSpDate>("date");
    QTest::newRow("month name") << "12 MAR 1950" << D(1950, 12, 3);
    QTest::newRow("blanks") << "12 3 1950" << D(1950, 12, 3);
    QTest::newRow("dots") << "12.03.1950" << D(1950, 12, 3);
    QTest::newRow("slashes") << "12/3/1950" << D(1950, 12, 3);
    QTest::newRow("dashes small") << "12-mar-1950" << D(1950, 12, 3);
    QTest::newRow("mixed case") << "12 Mar 1950" << D(1950, 12, 3);
    QTest::newRow("month year") << "MAR 1950" << D(1950, 0, 3);
    QTest::newRow("year") << "1950" << D(1950);
    QTest::newRow("about") << "ABT 1950" << D(1950);
    QTest::newRow("empty") << "" << D(0);
    QTest::newRow("blanks only") << "   \t" << D(0);
    // 1900 counts as a leap year here and keeps its 29 February; 1901 does not.
    QTest::newRow("leap 1900") << "29 2 1900" << D(1900, 29, 2);
    QTest::newRow("no leap 1901") << "29 2 1901" << D(0);
    QTest::newRow("31 april") << "31 4 2000" << D(0);
    QTest::newRow("30 april") << "30 4 2000" << D(2000, 30, 4);
    QTest::newRow("31 june") << "31 6 2000" << D(0);
    QTest::newRow("31 september") << "31 9 2000" << D(0);
    QTest::newRow("31 november") << "31 11 2000" << D(0);
    QTest::newRow("31 december") << "31 12 2000" << D(2000, 31, 12);
    QTest::newRow("day without month") << "5 0 1950" << D(0);
    QTest::newRow("zeros") << "0 0 1950" << D(1950);
    QTest::newRow("day 32") << "32 1 1950" << D(0);
    QTest::newRow("month 13") << "1 13 1950" << D(0);
    QTest::newRow("year 10000") << "10000" << D(0);
    QTest::newRow("year 9999") << "9999" << D(9999);
    // A range of two years gives no date at all, unlike "ABT 1950", whose single year is kept.
    QTest::newRow("between") << "BET 1900 AND 1910" << D(0);
    QTest::newRow("written form") << "05 03 1950" << D(1950, 5, 3);
    QTest::newRow("unknown day") << "00 03 1950" << D(1950, 0, 3);
    // The dash is a separator, as in "12-mar-1950", and not a sign, so the text reads as the year
    // 5.
    QTest::newRow("negative") << "-5" << D(5);
}

// The parts are compared one by one so that a failure names the part that differs.
void TestCore::textToSpDate()
{
    QFETCH(QString, text);
    QFETCH(TSpDate, date);
    const TSpDate got = TextToSpDate(text);
    QCOMPARE(got.Year, date.Year);
    QCOMPARE(got.Month, date.Month);
    QCOMPARE(got.Day, date.Day);
}

void TestCore::textToSpDateMatchesGeneralRoute()
{
    // The quick route for short ASCII texts must give what the general one gives.
    const QString alphabet = QStringLiteral("0123456789 ./-+\tjanFEBmArAprmayjunJULaugsepoctnovDECxAND");
    // The fixed seed gives the generator the same number sequence on each run, so a failing text
    // can be met again.
    std::mt19937 rng(3);
    for (int i = 0; i < 50000; ++i) {
        QString t;
        const int len = int(rng() % 16);
        for (int k = 0; k < len; ++k)
            t += alphabet.at(int(rng() % alphabet.size()));
        // Random characters alone seldom form a date. Every third text is therefore set between a
        // number from 0 to 31 and one from 0 to 2099, where day and year stand. With up to 15
        // random characters between them, such a text has at most 23.
        if (i % 3 == 0)
            t = QString::number(rng() % 32) + " " + t + " " + QString::number(rng() % 2100);
        const TSpDate quick = TextToSpDate(t);
        const TSpDate general = detail::TextToSpDateGeneral(t);
        // The text serves as the failure message, since a loop has no row name to tell which input
        // failed.
        QVERIFY2(quick == general, qPrintable(t));
    }
}

// Day and month are padded to two digits and the year to four. An unknown day is written as 00
// before a month number but left out before a month name; with an unknown month the day is dropped
// as well.
void TestCore::spDateToText_data()
{
    QTest::addColumn<TSpDate>("date");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << D(0) << true << "";
    QTest::newRow("full numeric") << D(1950, 5, 3) << true << "05 03 1950";
    QTest::newRow("no day numeric") << D(1950, 0, 3) << true << "00 03 1950";
    QTest::newRow("year padded") << D(33) << true << "0033";
    QTest::newRow("day without month") << D(1950, 5, 0) << true << "1950";
    QTest::newRow("month name") << D(1950, 0, 3) << false << "MAR 1950";
    QTest::newRow("day month name") << D(1950, 5, 3) << false << "05 MAR 1950";
    QTest::newRow("day month name year padded") << D(7, 9, 12) << false << "09 DEC 0007";
}

void TestCore::spDateToText()
{
    QFETCH(TSpDate, date);
    QFETCH(bool, numeric);
    QFETCH(QString, text);
    QCOMPARE(SpDateToText(date, numeric), text);
    // A numeric text must read back as the date it came from. A date without a month is the
    // exception, as its day is not written: D(1950, 5, 0) gives "1950", which reads as D(1950).
    if (numeric)
        QVERIFY(TextToSpDate(text) == (date.Month ? date : D(date.Year)));
}

// Completed years count: someone born on 15 June 1950 is 49 on 14 June 2000 and 50 the day after.
// With just a birth year the years are subtracted, which gives 50 already on 1 January 2000.
void TestCore::ageInYears_data()
{
    QTest::addColumn<TSpDate>("birth");
    QTest::addColumn<TSpDate>("end");
    QTest::addColumn<int>("age");
    QTest::addColumn<QString>("label");
    QTest::newRow("day before") << D(1950, 15, 6) << D(2000, 14, 6) << 49 << "Age : 49";
    QTest::newRow("birthday") << D(1950, 15, 6) << D(2000, 15, 6) << 50 << "Age : 50";
    QTest::newRow("year only") << D(1950) << D(2000, 1, 1) << 50 << "Age : 50";
    // An age of -1 means there is no usable age, and the label tells why: question marks for an
    // end before the birth, nothing for an unknown birth.
    QTest::newRow("end before birth") << D(1950) << D(1949) << -1 << "Age : ???";
    // An empty end date means today, which the test sets to 20 December 2026: 2026 - 1800 = 226.
    // The label shows this number although the age is refused with -1.
    QTest::newRow("too old, today") << D(1800) << D(0) << -1 << "Age : 226";
    QTest::newRow("no birth") << D(0) << D(2000) << -1 << "";
    QTest::newRow("birth and end in one year") << D(1950, 3, 2) << D(1950, 20, 11) << 0 << "Age : 0";
    QTest::newRow("one year, years only") << D(1950) << D(1950) << 0 << "Age : 0";
}

void TestCore::ageInYears()
{
    QFETCH(TSpDate, birth);
    QFETCH(TSpDate, end);
    QFETCH(int, age);
    QFETCH(QString, label);
    // Today's date is passed in as a function, so the row that reckons up to today gives the same
    // result whenever the test runs.
    const AgeResult r = AgeInYears(birth, end, "Age", [] { return QDate(2026, 12, 20); });
    QCOMPARE(r.age, age);
    // A missing label and an empty one count as equal here.
    QCOMPARE(r.label.value_or(QString()), label);
}

// Each row names a function and gives its result under Turkish rules and under the others. They
// part at the letter i: in Turkish the capital of i is İ and that of ı is I, while elsewhere both
// become I.
void TestCore::caseRules_data()
{
    QTest::addColumn<QString>("fn");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("turkish");
    QTest::addColumn<QString>("other");
    QTest::newRow("up i") << "up"
                          << "istanbul ılgaz"
                          << "İSTANBUL ILGAZ"
                          << "ISTANBUL ILGAZ";
    QTest::newRow("up çağrı") << "up"
                              << "çağrı"
                              << "ÇAĞRI"
                              << "ÇAĞRI";
    // Full capitals would turn ß into SS and make the text longer; here it stays a single letter.
    QTest::newRow("up ß stays one") << "up"
                                    << "straße"
                                    << "STRAßE"
                                    << "STRAßE";
    QTest::newRow("up cyrillic") << "up"
                                 << "жанна"
                                 << "ЖАННА"
                                 << "ЖАННА";
    QTest::newRow("low name") << "low"
                              << "AHMET YILMAZ"
                              << "Ahmet Yılmaz"
                              << "Ahmet Yilmaz";
    // Outside Turkish too, the inner İ must become one plain i, without a combining dot that would
    // add a character.
    QTest::newRow("low İsmail") << "low"
                                << "İSMAİL"
                                << "İsmail"
                                << "İsmail";
    QTest::newRow("low dots") << "low"
                              << "A.B. ÇELİK"
                              << "A.B. Çelik"
                              << "A.B. Çelik";
    // A hyphen does not start a new word here, though the dot in "A.B." does. Shown places differ,
    // with "Mehmet-Ali".
    QTest::newRow("low hyphen") << "low"
                                << "MEHMET-ALİ"
                                << "Mehmet-ali"
                                << "Mehmet-ali";
    QTest::newRow("low empty") << "low"
                               << ""
                               << ""
                               << "";
    // The first letter stays as it was typed and is not raised; the letters after it become small.
    QTest::newRow("low keeps small first") << "low"
                                           << "aHMET"
                                           << "ahmet"
                                           << "ahmet";
    // Shown given names: capitals as NameLowerCase shows them, a name of its own case as stored.
    QTest::newRow("name in capitals") << "name" << "AHMET YILMAZ" << "Ahmet Yılmaz" << "Ahmet Yilmaz";
    QTest::newRow("name İ") << "name" << "İSMAİL" << "İsmail" << "İsmail";
    QTest::newRow("name of its own case") << "name" << "McDonald" << "McDonald" << "McDonald";
    QTest::newRow("name particles") << "name" << "de la Cruz" << "de la Cruz" << "de la Cruz";
    QTest::newRow("name with ß in capitals") << "name" << "STRAßE" << "Straße" << "Straße";
    // One small letter is enough for a name to count as having its own case, so it is left alone.
    QTest::newRow("name with one small ı") << "name" << "KAYAı" << "KAYAı" << "KAYAı";
    // Shown places: every word keeps its capital, after blanks, commas, hyphens and brackets.
    // Capitals are read by the interface's rules: with Turkish ones, I is the capital of ı.
    QTest::newRow("place commas") << "place" << "KENSINGTON,PALACE,LONDON" << "Kensıngton,Palace,London"
                                  << "Kensington,Palace,London";
    QTest::newRow("place brackets") << "place" << "MEHMET-ALİ KÖYÜ (ESKİ) [YENİ] {X}"
                                    << "Mehmet-Ali Köyü (Eski) [Yeni] {X}" << "Mehmet-Ali Köyü (Eski) [Yeni] {X}";
    QTest::newRow("place Turkish I") << "place" << "ISPARTA, İZMİR" << "Isparta, İzmir" << "Isparta, İzmir";
    QTest::newRow("place of its own case") << "place" << "Frankfurt am Main" << "Frankfurt am Main"
                                           << "Frankfurt am Main";
    QTest::newRow("place empty") << "place" << "" << "" << "";
    // Comparing but for case: "a|b" gives yes or no.
    QTest::newRow("same Turkish i") << "same" << "Ali|ALİ" << "yes" << "no";
    QTest::newRow("same general i") << "same" << "ali|ALI" << "no" << "yes";
    QTest::newRow("same dotless ı") << "same" << "Işık|IŞIK" << "yes" << "yes";
    // Under the general rules both names become ALI in capitals; under Turkish ones they become
    // ALİ and ALI.
    QTest::newRow("same i and ı differ") << "same" << "Ali|Alı" << "no" << "yes";
    QTest::newRow("same ß") << "same" << "Straße|STRAßE" << "yes" << "yes";
    QTest::newRow("same other length") << "same" << "Ali|Alis" << "no" << "no";
    QTest::newRow("same empty") << "same" << "|" << "yes" << "yes";
}

void TestCore::caseRules()
{
    QFETCH(QString, fn);
    QFETCH(QString, input);
    QFETCH(QString, turkish);
    QFETCH(QString, other);
    // Picks the function by the row's fn. A name not tested for falls through to NameLowerCase, so
    // a misspelt fn would run as "low" without notice.
    auto f = [&](Language l) -> QString {
        if (fn == "same")
            return SameCaseless(input.section(u'|', 0, 0), input.section(u'|', 1), l) ? "yes" : "no";
        if (fn == "name")
            return ShownName(input, l);
        if (fn == "place")
            return ShownPlace(input, l);
        return fn == "up" ? UpCaseTr(input, l) : NameLowerCase(input, l);
    };
    QCOMPARE(f(Language::Turkish), turkish);
    QCOMPARE(f(Language::English), other);
    QCOMPARE(f(Language::German), other);
    if (fn == "same") {
        // The same answer as comparing both texts in capitals.
        const QString a = input.section(u'|', 0, 0), b = input.section(u'|', 1);
        QCOMPARE(f(Language::Turkish) == "yes", UpCaseTr(a, Language::Turkish) == UpCaseTr(b, Language::Turkish));
        QCOMPARE(f(Language::English) == "yes", UpCaseTr(a, Language::English) == UpCaseTr(b, Language::English));
        // The yes or no of these rows must not reach the length check below.
        return;
    }
    // One character is replaced by one, so positions in the input and in the result match.
    QCOMPARE(f(Language::Turkish).size(), input.size());
    if (fn == "up") {
        QString inPlace = input;
        UpCaseTrInPlace(inPlace, Language::Turkish);
        QCOMPARE(inPlace, turkish);
        // The test for capitals must accept what UpCaseTr gives, "STRAßE" included: its ß does not
        // count as a small letter.
        QVERIFY(IsInCapitals(turkish, Language::Turkish));
    }
}

// Tabs and line ends are cut like blanks, at both ends; a blank between words stays.
void TestCore::trimBlanks()
{
    QCOMPARE(TrimBlanks("\tx\r\n"), QString("x"));
    QCOMPARE(TrimBlanks("   "), QString());
    QCOMPARE(TrimBlanks(" a b "), QString("a b"));
}

void TestCore::keyFilters()
{
    QString field;
    // Feeds the characters in one at a time, as typing would. Blank and slash come back as a dot,
    // so the field must take v.ch and not the typed character; the final x is refused.
    for (QChar c : QString("12 03/1950x")) {
        const KeyVerdict v = DateKeyPress(c);
        if (v.kind == KeyVerdict::Accept)
            field += v.ch;
        else
            QCOMPARE(v.kind, KeyVerdict::RefuseAndBeep);
    }
    QCOMPARE(field, QString("12.03.1950"));
    QCOMPARE(DateKeyPress(QChar(0x0416)).kind, KeyVerdict::RefuseAndBeep);
    // 8 is the backspace character, which must pass or a typed date could not be corrected.
    QCOMPARE(DateKeyPress(QChar(8)).kind, KeyVerdict::Accept);

    QCOMPARE(TurkceKeyPress(u'i', Language::Turkish, false).ch, QChar(0x0130));
    QCOMPARE(TurkceKeyPress(QChar(0x0131), Language::Turkish, false).ch, QChar(u'I'));
    QCOMPARE(TurkceKeyPress(u'i', Language::English, false).ch, QChar(u'i'));
    // With the last argument true the letter is discarded. Enter, character 13, is discarded even
    // when it is false.
    QCOMPARE(TurkceKeyPress(u'a', Language::Turkish, true).kind, KeyVerdict::Discard);
    QCOMPARE(TurkceKeyPress(QChar(13), Language::English, false).kind, KeyVerdict::Discard);
    QCOMPARE(Memo_NotlarKeyPress(u'a', true).kind, KeyVerdict::Discard);
    QCOMPARE(Memo_NotlarKeyPress(u'a', false).kind, KeyVerdict::Accept);
}

// This main creates no GUI application, so the test needs no display. The moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCore)
#include "test_core.moc"
