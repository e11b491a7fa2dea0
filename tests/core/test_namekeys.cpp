/*
 * Checks the keys by which names are searched and compared: folded text, words, initials and sound
 * codes. Folding turns a text into capitals without accents, so that a query finds a name however
 * either is written. Sound codes go further and bring together different spellings, also across
 * Latin and Cyrillic letters. Names are split into words before their sounds are compared. The
 * tests share no state, and those with a _data slot run once for each row of its table.
 */
#include "namekeys.h"

#include <QTest>

using namespace norvel;

// Language is a column type of the fold table, and Qt Test stores such values through the
// meta-type system.
Q_DECLARE_METATYPE(norvel::Language)

class TestNameKeys : public QObject {
    Q_OBJECT
private slots:
    void fold_data();
    void fold();
    void foldFindsParts();
    void nameWords();
    void initials();
    void soundCodes_data();
    void soundCodes();
    void soundsLike_data();
    void soundsLike();
};

void TestNameKeys::fold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Language>("lang");
    QTest::addColumn<QString>("folded");
    const auto tr = Language::Turkish;
    const auto en = Language::English;
    QTest::newRow("turkish capitals") << u"ÖZTÜRK"_qs << tr << u"OZTURK"_qs;
    QTest::newRow("turkish small") << u"öztürk"_qs << tr << u"OZTURK"_qs;
    QTest::newRow("dotless i, turkish") << u"ısmaıl"_qs << tr << u"ISMAIL"_qs;
    QTest::newRow("dotted i, turkish") << u"ismail"_qs << tr << u"ISMAIL"_qs;
    QTest::newRow("capital dotted I, english") << u"İSMAİL"_qs << en << u"ISMAIL"_qs;
    QTest::newRow("dotless i, english") << u"ısmaıl"_qs << en << u"ISMAIL"_qs;
    QTest::newRow("cedilla and breve") << u"Çağlayan Şeker"_qs << tr << u"CAGLAYAN SEKER"_qs;
    // Folding can lengthen a text, as ß gives SS and Æ gives AE, so positions in the folded text
    // need not fit the original.
    QTest::newRow("sharp s") << u"Straße"_qs << Language::German << u"STRASSE"_qs;
    QTest::newRow("umlauts") << u"Müller Ärger"_qs << Language::German << u"MULLER ARGER"_qs;
    QTest::newRow("spelled out") << u"Ægir Łódź Øster Þór"_qs << en << u"AEGIR LODZ OSTER THOR"_qs;
    QTest::newRow("apostrophes dropped") << u"O'Brien d’Arc"_qs << en << u"OBRIEN DARC"_qs;
    // An O followed by a combining mark must give the same key as the single letter Ö.
    QTest::newRow("decomposed accents") << u"O\u0308zturk"_qs << tr << u"OZTURK"_qs;
    QTest::newRow("place with commas") << u"Konya, Türkiye"_qs << tr << u"KONYA, TURKIYE"_qs;
    // Cyrillic stays Cyrillic, but Ё joins Е and Й joins И. In the Ukrainian row Ї joins І, while
    // Ґ remains a letter of its own.
    QTest::newRow("russian yo and short i") << u"Ёлкин Андрей"_qs << Language::Russian
                                            << u"ЕЛКИН АНДРЕИ"_qs;
    QTest::newRow("ukrainian yi") << u"Їжак ґанок"_qs << Language::Ukrainian << u"ІЖАК ҐАНОК"_qs;
    QTest::newRow("vietnamese") << u"Nguyễn"_qs << en << u"NGUYEN"_qs;
    QTest::newRow("digits and signs kept") << u"1880 (?) /x/"_qs << en << u"1880 (?) /X/"_qs;
    QTest::newRow("empty") << QString() << tr << QString();
}

void TestNameKeys::fold()
{
    QFETCH(QString, text);
    QFETCH(Language, lang);
    QFETCH(QString, folded);
    QCOMPARE(FoldText(text, lang), folded);
    // The X shows that AppendFolded adds to the text it is given and does not clear it first.
    QString appended = u"X"_qs;
    AppendFolded(text, lang, appended);
    QCOMPARE(appended, u"X"_qs + folded);
}

// A part is found when its folded form stands anywhere in the folded name: "kis" becomes KIS,
// which is in KARAKISLA. Folding does not change the script, so "petr" is not in "Петров". The
// letters must also follow each other directly: OZTURK holds no OZK.
void TestNameKeys::foldFindsParts()
{
    struct Case {
        const char16_t *name, *part;
        Language lang;
        bool found;
    };
    const Case cases[] = {
        {u"ÖZTÜRK", u"ozturk", Language::Turkish, true},
        {u"ÖZTÜRK", u"tür", Language::English, true},
        {u"KARAKIŞLA", u"kis", Language::Turkish, true},
        {u"Kılıç", u"kilic", Language::German, true},
        {u"İSMAİL", u"ısma", Language::Turkish, true},
        {u"ismail", u"İSMA", Language::Turkish, true},
        {u"Weißmann", u"weiss", Language::German, true},
        {u"Петров", u"петр", Language::Russian, true},
        {u"Петров", u"petr", Language::Russian, false},
        {u"ÖZTÜRK", u"ozk", Language::Turkish, false},
    };
    for (const Case &c : cases) {
        const bool found = FoldText(QStringView(c.name), c.lang).contains(FoldText(QStringView(c.part), c.lang));
        QVERIFY2(found == c.found, qPrintable(QString::fromUtf16(c.name) + u" / "_qs + QString::fromUtf16(c.part)));
    }
}

void TestNameKeys::nameWords()
{
    // The words are views that own no text, so s has to stay alive while they are read. Hyphens,
    // commas, dots, brackets and slashes part words as blanks do; an apostrophe stays inside its
    // word.
    const QString s = u"  Mehmet-Ali  O'Brien, Jr. (Öz)/x"_qs;
    QStringList words;
    for (const QStringView w : NameWords(s))
        words << w.toString();
    QCOMPARE(words, QStringList({u"Mehmet"_qs, u"Ali"_qs, u"O'Brien"_qs, u"Jr"_qs, u"Öz"_qs, u"x"_qs}));
    // Separators alone give an empty list, not a list of empty words.
    QVERIFY(NameWords(u" ,-. ").isEmpty());
}

// Initials are folded too: "Şükrü Öz-ışık" has three words and gives SOI. A leading apostrophe is
// skipped, so "'Abd" gives A.
void TestNameKeys::initials()
{
    QCOMPARE(NameInitials(u"mehmet ali", Language::Turkish), u"MA"_qs);
    QCOMPARE(NameInitials(u"Şükrü Öz-ışık", Language::Turkish), u"SOI"_qs);
    QCOMPARE(NameInitials(u"'Abd Ёж", Language::Russian), u"AЕ"_qs);
    QCOMPARE(NameInitials(u" , ", Language::English), QString());
}

// A code has six digits, filled up with zeros: "Schmidt" gives 463000. The codes of a word are
// compared as a list, so their order matters as well.
void TestNameKeys::soundCodes_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("codes");
    auto row = [](const char *tag, const char16_t *word, QStringList codes) {
        QTest::newRow(tag) << QString::fromUtf16(word) << codes;
    };
    // Codes of the published coding table.
    row("moskowitz", u"Moskowitz", {u"645740"_qs});
    row("moskovitz", u"MOSKOVITZ", {u"645740"_qs});
    // Where letters can be read in two ways the word gets a code for each reading, here 734000 and
    // 739400.
    row("peters: rs two ways", u"Peters", {u"734000"_qs, u"739400"_qs});
    row("auerbach: ch two ways", u"Auerbach", {u"097400"_qs, u"097500"_qs});
    row("schmidt", u"Schmidt", {u"463000"_qs});
    row("schmitt", u"schmitt", {u"463000"_qs});
    // The vowel keeps the two t sounds apart, so the digit 3 stands twice. The tt of "schmitt" has
    // nothing between and gives one 3.
    row("vowel between equal sounds", u"Tata", {u"330000"_qs});
    // The h before m gets no digit, which leaves 9 for r and 6 for m. Before a vowel it counts, as
    // the 5 in 456000 for "ŞAHİN".
    row("h before a vowel only", u"Rahmi", {u"960000"_qs});
    // German, Turkish and Cyrillic spellings.
    row("müller", u"Müller", {u"689000"_qs});
    // The spelling ue must sound like ü, and capitals like small letters.
    row("mueller", u"MUELLER", {u"689000"_qs});
    row("öztürk", u"Öztürk", {u"043950"_qs});
    row("ozturk", u"OZTURK", {u"043950"_qs});
    row("şahin", u"ŞAHİN", {u"456000"_qs});
    row("çelik", u"Çelik", {u"485000"_qs, u"585000"_qs});
    row("tschelik", u"Tschelik", {u"485000"_qs});
    row("yılmaz", u"Yılmaz", {u"186400"_qs});
    row("cyrillic shmidt", u"Шмидт", {u"463000"_qs});
    row("cyrillic ivanov", u"ИВАНОВ", {u"076700"_qs});
    row("latin ivanov", u"Ivanov", {u"076700"_qs});
    row("ukrainian kovalchuk", u"Ковальчук", {u"578450"_qs, u"578550"_qs});
    // A word without letters has no code at all, not one of zeros.
    row("no letters", u"1880", {});
    row("apostrophe inside", u"O'Brien", {u"079600"_qs});
}

void TestNameKeys::soundCodes()
{
    QFETCH(QString, word);
    QFETCH(QStringList, codes);
    QStringList got;
    for (const SoundCode c : WordSoundCodes(word))
        got << SoundCodeText(c);
    QCOMPARE(got, codes);
}

// Each word of the query needs a word of the name that sounds like it, in whatever order; further
// words of the name do no harm. "Mehmet Hasan" therefore fails against "Mehmet", while "Mehmet"
// finds "MEHMED ALİ". An empty query matches nothing.
void TestNameKeys::soundsLike_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("alike");
    QTest::newRow("schmitt ~ schmidt") << u"SCHMITT"_qs << u"Schmidt"_qs << true;
    QTest::newRow("müller ~ miller") << u"Müller"_qs << u"miller"_qs << true;
    QTest::newRow("cyrillic ~ latin") << u"Шмидт Иван"_qs << u"Schmidt"_qs << true;
    QTest::newRow("çelik ~ chelik") << u"ÇELİK"_qs << u"Chelik"_qs << true;
    QTest::newRow("one word of several") << u"MEHMED ALİ"_qs << u"Mehmet"_qs << true;
    QTest::newRow("words in other order") << u"Mehmet Ali"_qs << u"Ali Mehmet"_qs << true;
    QTest::newRow("every query word must sound") << u"Mehmet"_qs << u"Mehmet Hasan"_qs << false;
    QTest::newRow("different names") << u"Schmidt"_qs << u"Miller"_qs << false;
    QTest::newRow("empty query") << u"Smith"_qs << QString() << false;
    QTest::newRow("empty name") << QString() << u"Smith"_qs << false;
}

void TestNameKeys::soundsLike()
{
    QFETCH(QString, name);
    QFETCH(QString, query);
    QFETCH(bool, alike);
    QCOMPARE(NameSoundsLike(name, query), alike);
    const QList<QStringView> nw = NameWords(name);
    const QList<QStringView> qw = NameWords(query);
    // With one word on each side the word comparison must agree with the name comparison. The size
    // check also keeps first() away from the empty lists that the last two rows give.
    if (nw.size() == 1 && qw.size() == 1)
        QCOMPARE(WordsSoundAlike(nw.first(), qw.first()), alike);
}

QTEST_GUILESS_MAIN(TestNameKeys)
#include "test_namekeys.moc"
