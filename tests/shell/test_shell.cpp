/*
 * Compares the built-in language tables, the About text built from them and the stored program
 * settings with fixed expectations. The table checks go from the raw resource bytes, through
 * parseLangTable on small samples, to whole tables read by LoadLangTexts, where the English one is
 * the yardstick for translations. Qt Test runs a slot once for each row that its partner ending in
 * _data adds, and a failed check leaves that run at once. The settings checks work on INI files in
 * temporary folders of their own, mostly writing through one QSettings object and reading through
 * another.
 */
#include "langtexts.h"
#include "settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

using namespace norvel;

// Lets Language travel through QVariant and the meta-type system, which addColumn and QFETCH rely
// on. The macro has to stand at global scope, hence the qualified name.
Q_DECLARE_METATYPE(norvel::Language)

namespace {

// The loops and data rows built on this list cover just the languages named here, so a new
// language needs an entry to be tested.
const QList<Language> kAllLanguages = {Language::Turkish, Language::English, Language::Russian,
                                       Language::Ukrainian, Language::German};

// Gives the table's bytes undecoded, for example those of ":/norvel/lang/german.txt" for German.
// An unreadable resource gives an empty array, which then fails the byte-order mark check in
// tableFormat.
QByteArray rawTable(Language lang)
{
    QFile f(QStringLiteral(":/norvel/lang/%1.txt").arg(languageName(lang).toLower()));
    // Opened without QIODevice::Text, so CR LF pairs reach the test as they are stored.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Serves the _data slots that need one run per language; the tag is the language name, so a
// failure tells which table is wrong.
void addLanguageRows()
{
    QTest::addColumn<Language>("lang");
    for (Language lang : kAllLanguages)
        QTest::newRow(qPrintable(languageName(lang))) << lang;
}

// Rows that stay as they are in every table: the table's language name in English (0), the name
// of the default language (115) and the maker's contact lines (13 to 15).
bool keptAsIs(int n)
{
    // Both translation tests skip these rows, but translationsKeepShape does so only after it has
    // compared which rows are empty.
    return n == 0 || n == 115 || (n >= 13 && n <= 15);
}

}  // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    // Keep this slot first: slots run in the order of their declaration, and any later one may
    // already have called a loader.
    void tablesRegisteredWithoutAnyCall();

    void tableFormat_data();
    void tableFormat();

    void parseLangTable_data();
    void parseLangTable();

    void knownTexts_data();
    void knownTexts();
    void loadGivesAllEntriesWithLineBreaks_data();
    void loadGivesAllEntriesWithLineBreaks();
    void lookupIgnoresCase();

    void translationsKeepShape_data();
    void translationsKeepShape();
    void everyRowTranslated_data();
    void everyRowTranslated();
    void unusedAndNewRows();

    void aboutTextLayout();
    void aboutTextEscapes();

    void initialLanguage_data();
    void initialLanguage();

    void settingsDefaults();
    void settingsRoundTrip();
    void recentFiles();
    void openSettingsHonoursEnvironment();
};

// The tables come from an object library that registers itself when the program starts; no loader
// function has run yet when this test runs first.
void TestShell::tablesRegisteredWithoutAnyCall()
{
    for (Language lang : kAllLanguages) {
        const QString path = QStringLiteral(":/norvel/lang/%1.txt").arg(languageName(lang).toLower());
        QVERIFY2(QFile::exists(path), qPrintable(path));
    }
}

void TestShell::tableFormat_data()
{
    addLanguageRows();
}

void TestShell::tableFormat()
{
    QFETCH(Language, lang);
    const QByteArray raw = rawTable(lang);
    QVERIFY(raw.startsWith("\xEF\xBB\xBF"));
    // The last row's own CR LF and one empty line make two pairs; the next check rules out a
    // second empty line.
    QVERIFY(raw.endsWith("\r\n\r\n"));
    QVERIFY(!raw.endsWith("\r\n\r\n\r\n"));

    // Every line break is CR LF: no CR without LF and no LF without CR.
    QCOMPARE(raw.count('\r'), raw.count("\r\n"));
    QCOMPARE(raw.count('\n'), raw.count("\r\n"));

    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // following call. The byte-order mark is stripped by hand below, as the three bytes checked
    // above.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Storing the result in a QString is what runs the decoding, so hasError() is meaningful only
    // after this line.
    const QString text = decode(raw.mid(3));
    QVERIFY2(!decode.hasError(), "table is not valid UTF-8");

    QStringList rows = text.split(QStringLiteral("\r\n"));
    // 200 rows, the empty line, and the empty piece after the final CR LF.
    QCOMPARE(rows.size(), kLangTableRows + 2);
    QCOMPARE(rows.takeLast(), QString());
    // With both tail pieces taken off, rows holds just the numbered rows and its index is the
    // row's position.
    QCOMPARE(rows.takeLast(), QString());

    // "<label>- <text>", or the label and dash alone for an empty row ("16-", never "16- ").
    static const QRegularExpression rowSyntax(QStringLiteral("^(\\d+)-(?: (.+))?$"));
    for (int pos = 0; pos < kLangTableRows; ++pos) {
        const QString &row = rows.at(pos);
        const QRegularExpressionMatch m = rowSyntax.match(row);
        QVERIFY2(m.hasMatch(), qPrintable(QStringLiteral("row %1: \"%2\"").arg(pos).arg(row)));
        // The labels 177 and 178 stand in swapped order in the tables. Position, not label,
        // decides an entry's number: parseLangTable puts the text of a lone "5-xy" line at index
        // 0. Both rows are empty, so the swap never shows in a looked-up text.
        const int expectedLabel = pos == 177 ? 178 : (pos == 178 ? 177 : pos);
        QCOMPARE(m.captured(1).toInt(), expectedLabel);
    }
    QCOMPARE(rows.at(177), QStringLiteral("178-"));
    QCOMPARE(rows.at(178), QStringLiteral("177-"));
    QCOMPARE(rows.at(0), QStringLiteral("0- ") + languageName(lang));
}

// The cases fit one rule: a line is cut two characters after the start of its first dash, and a
// missing dash counts as position -1. So "0- English" is cut at 1 + 2 = 3, and "abc" at -1 + 2 =
// 1, which leaves "bc".
void TestShell::parseLangTable_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("label, dash and blank are cut") << QByteArray("0- English\r\n")
                                                   << QStringList{"English"};
    // For "16-" the cut at 2 + 2 = 4 lies beyond the three characters; the entry is then empty,
    // not missing.
    QTest::newRow("empty rows") << QByteArray("16-\r\n175-\r\n") << QStringList{"", ""};
    // The literal is broken after \xBF because a hex escape swallows all hex digits that follow,
    // here the 0 and further down the a of "abc". The last CR LF ends the empty line and adds no
    // fourth entry.
    QTest::newRow("final empty line is entry of its own")
        << QByteArray("\xEF\xBB\xBF"
                      "0- A\r\n1- B\r\n\r\n")
        << QStringList{"A", "B", ""};
    QTest::newRow("character after dash is dropped whatever it is")
        << QByteArray("5-xy\r\n") << QStringList{"y"};
    // The first dash is at 2, so the text starts at 4 and its own dashes survive.
    QTest::newRow("only the first dash counts") << QByteArray("12- a-b - c\r\n")
                                                << QStringList{"a-b - c"};
    QTest::newRow("no dash loses first character") << QByteArray("abc\r\n") << QStringList{"bc"};
    QTest::newRow("byte-order mark is not a character")
        << QByteArray("\xEF\xBB\xBF"
                      "abc")
        << QStringList{"bc"};
    // Neighbouring and final bars each give their own CR, so empty lines inside a text are kept.
    QTest::newRow("bars become CR") << QByteArray("7- a|b||c|\r\n")
                                    << QStringList{QStringLiteral("a\rb\r\rc\r")};
    // Only the single blank after the dash goes; the trailing one belongs to the text, which gets
    // joined with a value.
    QTest::newRow("blanks around the text are kept") << QByteArray("134- Rec No : \r\n")
                                                     << QStringList{"Rec No : "};
    // Since a CR in the input ends a line, a CR inside an entry can only come from a bar.
    QTest::newRow("LF and lone CR also end lines") << QByteArray("1- a\n2- b\r3- c")
                                                   << QStringList{"a", "b", "c"};
    QTest::newRow("non-ASCII text") << QByteArray("17- Türkçe\r\n149- Возраст\r\n")
                                    << QStringList{QStringLiteral("Türkçe"), QStringLiteral("Возраст")};
    // Empty input gives no entries at all, not one empty entry.
    QTest::newRow("nothing") << QByteArray() << QStringList{};
}

void TestShell::parseLangTable()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, expected);
    // The qualifier is needed: inside the class the plain name finds this slot, which hides the
    // free function.
    QCOMPARE(norvel::parseLangTable(data), expected);
}

void TestShell::knownTexts_data()
{
    QTest::addColumn<Language>("lang");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");

    // Builds the tag from language and number, such as "Turkish 175", so a failure names the entry
    // to look up.
    const auto row = [](Language lang, int n, const QString &text) {
        QTest::addRow("%s %d", qPrintable(languageName(lang)), n) << lang << n << text;
    };
    using L = Language;
    row(L::Turkish, 0, "Turkish");
    row(L::Turkish, 1, QStringLiteral("NORVEL - Aile Soyağacı"));
    row(L::Turkish, 17, QStringLiteral("Türkçe"));
    row(L::Turkish, 19, "Tamam");
    row(L::Turkish, 20, QStringLiteral("İptal"));
    row(L::Turkish, 134, QStringLiteral("Kayıt No : "));
    row(L::Turkish, 149, QStringLiteral("Yaş"));
    row(L::Turkish, 157, "Evet");
    row(L::Turkish, 158, QStringLiteral("Hayır"));
    // Expected texts are written in their loaded form, with \r where the table has a bar.
    row(L::Turkish, 175, QStringLiteral("Geri al: %1 (Ctrl+Z)\rYinele: %1 (Ctrl+Y)\rResim dosyası diskten "
                                        "silinirse bu geri alınamaz; geri alma yalnızca resmin kişideki "
                                        "kaydını geri getirir."));
    row(L::Turkish, 186, "Dikkat");
    row(L::Turkish, 187, QStringLiteral("Uyarı Mesajıdır"));
    row(L::Turkish, 188, QStringLiteral("Hata Mesajıdır"));
    row(L::Turkish, 71, QStringLiteral("Dosya kaydedilemedi. Eski dosya olduğu gibi duruyor.\rSebep: "));

    row(L::English, 0, "English");
    row(L::English, 17, "English");
    row(L::English, 19, "Okey");
    row(L::English, 20, "Cancel");
    row(L::English, 103, "Line is too long. File could not open.");
    row(L::English, 139, "Obje format is not accepted. Line => ");
    row(L::English, 142, "File Name : ");
    row(L::English, 146, "Recorded Original Program Name is");
    row(L::English, 149, "Age");
    row(L::English, 157, "Yes");
    row(L::English, 158, "No");
    row(L::English, 175, "Undo: %1 (Ctrl+Z)\rRedo: %1 (Ctrl+Y)\rDeleting the picture's file from the disk "
                         "cannot be undone; undo brings back only the person's entry of the picture.");
    row(L::English, 186, "Attention");
    row(L::English, 187, "Warning Message");
    row(L::English, 191, "Custom Message");
    row(L::English, 199, "Date of divorce");
    row(L::English, 72, QStringLiteral("Some letters of this file cannot be written in the chosen "
                                       "encoding.\rSave it as UTF-8 instead?\r(No: those letters "
                                       "become '?')"));

    row(L::Russian, 0, "Russian");
    row(L::Russian, 17, QStringLiteral("Русский"));
    row(L::Russian, 149, QStringLiteral("Возраст"));
    row(L::Russian, 157, QStringLiteral("Да"));
    row(L::Russian, 186, QStringLiteral("Внимание"));
    row(L::Russian, 187, QStringLiteral("Предупреждение"));

    row(L::Ukrainian, 0, "Ukrainian");
    row(L::Ukrainian, 17, QStringLiteral("Українська"));
    row(L::Ukrainian, 149, QStringLiteral("Вік"));
    row(L::Ukrainian, 158, QStringLiteral("Ні"));
    row(L::Ukrainian, 186, QStringLiteral("Увага"));
    row(L::Ukrainian, 188, QStringLiteral("Повідомлення про помилку"));

    row(L::German, 0, "German");
    row(L::German, 17, "Deutsch");
    row(L::German, 149, "Alter");
    row(L::German, 20, "Abbrechen");
    row(L::German, 186, "Achtung");
    row(L::German, 190, QStringLiteral("Bestätigungsfrage"));
    row(L::German, 169, "Heiratsort und -datum");
}

void TestShell::knownTexts()
{
    QFETCH(Language, lang);
    QFETCH(int, number);
    QFETCH(QString, text);
    // value() gives an empty string for a number out of range, so a table that fails to load shows
    // up as a text mismatch and not as a crash in at().
    QCOMPARE(LoadLangTexts(lang).value(number), text);  // the table read, row by row
}

void TestShell::loadGivesAllEntriesWithLineBreaks_data()
{
    addLanguageRows();
}

void TestShell::loadGivesAllEntriesWithLineBreaks()
{
    QFETCH(Language, lang);
    const LangTextList texts = LoadLangTexts(lang);
    // The extra entry is the empty line that closes each table; valid row numbers therefore end at
    // kLangTableRows - 1.
    QCOMPARE(texts.size(), kLangTableRows + 1);
    QCOMPARE(texts.last(), QString());
    for (int n = 0; n < texts.size(); ++n) {
        // A bar left over would mean that a line break was not converted, an LF that the line
        // splitting went wrong.
        QVERIFY2(!texts.at(n).contains(u'|'), qPrintable(QString::number(n)));
        QVERIFY2(!texts.at(n).contains(u'\n'), qPrintable(QString::number(n)));
    }
    // The hide/show radio items and the print note with its empty first and fourth lines.
    QCOMPARE(texts.at(121).split(u'\r').size(), 2);
    const QStringList printNote = texts.at(122).split(u'\r');
    // Checked before at(0) and at(3), which may not be called beyond the end of the list.
    QVERIFY(printNote.size() >= 4);
    QVERIFY(printNote.at(0).isEmpty());
    // Turkish is held only to four or more lines with an empty first one. The other tables need
    // exactly five lines, that is four CRs.
    if (lang != Language::Turkish) {
        QCOMPARE(printNote.size(), 5);
        QVERIFY(printNote.at(3).isEmpty());
    }
}

// Table lookup by name ignores case but wants the whole name; an unknown, partial or empty one
// gives an empty result. The stored language in initialLanguage is stricter and must match in case
// too.
void TestShell::lookupIgnoresCase()
{
    const LangTextList german = LoadLangTexts(Language::German);
    QCOMPARE(LoadLangTexts(QStringLiteral("GERMAN")), german);
    QCOMPARE(LoadLangTexts(QStringLiteral("german")), german);
    QCOMPARE(LoadLangTexts(QStringLiteral("gErMaN")), german);
    QVERIFY(LoadLangTexts(QStringLiteral("Klingon")).isEmpty());
    QVERIFY(LoadLangTexts(QString()).isEmpty());
    QVERIFY(langTablePath(QStringLiteral("Germa")).isEmpty());
    // Each chooser entry finds its own table, not another one.
    for (Language lang : kAllLanguages)
        QCOMPARE(LoadLangTexts(lang).at(0), languageName(lang));
}

// English is the measure and so has no row; Turkish is not compared with it either.
void TestShell::translationsKeepShape_data()
{
    QTest::addColumn<Language>("lang");
    for (Language lang : {Language::Russian, Language::Ukrainian, Language::German})
        QTest::newRow(qPrintable(languageName(lang))) << lang;
}

// Code joins these texts with numbers, names and other texts, and splits them at line breaks:
// a translation must have the English row's line breaks, its leading and trailing blanks, and be
// empty exactly where the English row is.
void TestShell::translationsKeepShape()
{
    QFETCH(Language, lang);
    const LangTextList english = LoadLangTexts(Language::English);
    const LangTextList texts = LoadLangTexts(lang);
    // Equal sizes make at(n) valid for both lists in the loop below.
    QCOMPARE(texts.size(), english.size());
    for (int n = 0; n < kLangTableRows; ++n) {
        const QString &en = english.at(n);
        const QString &tr = texts.at(n);
        const QByteArray where = QByteArray::number(n);
        // Stands before the skip on purpose: the kept rows may differ in shape but must still be
        // empty or filled together.
        QVERIFY2(en.isEmpty() == tr.isEmpty(), where);
        if (keptAsIs(n))
            continue;
        // Compares the number of breaks, not their places; only a break at the very start is also
        // checked for its position.
        QVERIFY2(tr.count(u'\r') == en.count(u'\r'), where);
        QVERIFY2(tr.startsWith(u'\r') == en.startsWith(u'\r'), where);
        QVERIFY2(tr.startsWith(u' ') == en.startsWith(u' '), where);
        // Rows 114 and 146 may differ in the trailing blank alone; the checks above still hold for
        // them.
        QVERIFY2(tr.endsWith(u' ') == en.endsWith(u' ') || n == 114 || n == 146, where);
    }
}

void TestShell::everyRowTranslated_data()
{
    QTest::addColumn<Language>("lang");
    QTest::addColumn<QList<int>>("sameWord");  // rows whose translation is the English word
    QTest::newRow("Russian") << Language::Russian << QList<int>{};
    QTest::newRow("Ukrainian") << Language::Ukrainian << QList<int>{};
    // Each number here excuses the row from having to differ, and in turn obliges it to equal the
    // English text.
    QTest::newRow("German") << Language::German << QList<int>{118, int(LangRow::Version)};  // "Generation", "Version"
}

// A translated table shows no English: every row with a text differs from the English row,
// the message titles, the marriage dialog and the options' labels (165 to 199) included.
void TestShell::everyRowTranslated()
{
    QFETCH(Language, lang);
    QFETCH(QList<int>, sameWord);
    const LangTextList english = LoadLangTexts(Language::English);
    const LangTextList texts = LoadLangTexts(lang);
    // Collects the row numbers instead of stopping at the first, so one run reports all
    // untranslated rows of a table.
    QStringList englishLeft;
    for (int n = 0; n < kLangTableRows; ++n) {
        if (keptAsIs(n) || english.at(n).isEmpty() || sameWord.contains(n))
            continue;
        if (texts.at(n) == english.at(n))
            englishLeft << QString::number(n);
    }
    QVERIFY2(englishLeft.isEmpty(), qPrintable(englishLeft.join(u' ')));
    // Keeps the exception list honest: once such a row gets a wording of its own, its number has
    // to leave the list.
    for (int n : sameWord)
        QCOMPARE(texts.at(n), english.at(n));
}

// Covers all five tables, Turkish too, which the two translation tests leave out.
void TestShell::unusedAndNewRows()
{
    for (Language lang : kAllLanguages) {
        const LangTextList texts = LoadLangTexts(lang);
        const QByteArray name = languageName(lang).toUtf8();
        // The two rows whose labels are swapped in the tables, addressed by position.
        for (int n : {177, 178})
            QVERIFY2(texts.at(n).isEmpty(), name + " " + QByteArray::number(n));
        for (int n : {5, 9, 12, 13, 14, 15, 16, 71, 72, 73, 74, 75, 76, 78, 88, 163, 164, 175, 176, 179})
            QVERIFY2(!texts.at(n).isEmpty(), name + " " + QByteArray::number(n));
        // The question before typed data are discarded: a statement and the question.
        QVERIFY2(texts.at(5).count(u'\r') == 1 && texts.at(5).endsWith(u'?'), name);
        // The save failure is followed by the reason; the encoding question has three lines.
        QVERIFY2(texts.at(71).endsWith(u' ') && texts.at(71).count(u'\r') == 1, name);
        QVERIFY2(texts.at(76).endsWith(u' ') && texts.at(76).contains(QStringLiteral(".bak")), name);
        QVERIFY2(texts.at(72).count(u'\r') == 2 && texts.at(72).contains(QStringLiteral("UTF-8")), name);
        // The undo line and the redo line name the step, then the sentence on picture files.
        const QStringList steps = texts.at(175).split(u'\r');
        // The size comes first in the chain so that steps[1] and steps[2] are not touched in a
        // shorter list. Between "(" and "+Z)" the key's name is left free, so a table may name it
        // in its own language. The third line must hold no percent sign, as it takes no step name.
        QVERIFY2(steps.size() == 3 && steps[0].contains(QStringLiteral("%1 (")) && steps[0].endsWith(QStringLiteral("+Z)")) &&
                     steps[1].contains(QStringLiteral("%1 (")) && steps[1].endsWith(QStringLiteral("+Y)")) &&
                     !steps[2].contains(u'%'),
                 name);
    }
}

void TestShell::aboutTextLayout()
{
    // Sixteen empty entries, numbers 0 to 15. Those not set below, among them 9 and 12, stay
    // empty.
    LangTextList texts(16);
    texts[6] = "HEAD";
    texts[7] = "first";
    texts[8] = "second";
    texts[10] = "OTHER";
    texts[11] = "news";
    texts[13] = "maker";
    texts[14] = "town";
    texts[15] = "phone";

    QTextDocument doc;
    doc.setHtml(AboutText(texts));
    // The form one paragraph of the finished document must have, checked through the document and
    // not through the HTML, so the markup may change freely.
    struct Expected {
        QString text;
        bool centred;
        bool bullet;
        bool indented;
    };
    const QList<Expected> expected = {
        {"HEAD", true, false, false},
        {"first", false, true, false},
        {"second", false, true, false},
        {"", false, false, false},
        {"OTHER", true, false, false},
        {"news", false, true, false},
        {"", false, false, false},
        {"maker", false, false, true},
        {"town", false, false, true},
        {"phone", false, false, true},
    };
    // This first pass only counts the paragraphs: the second walk calls next() without a validity
    // check and depends on equal numbers. A paragraph of mere blanks counts as empty.
    QStringList blockTexts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blockTexts << b.text().trimmed();
    QCOMPARE(blockTexts.size(), expected.size());

    QTextBlock b = doc.begin();
    for (const Expected &e : expected) {
        QCOMPARE(b.text().trimmed(), e.text);
        // alignment() is a set of flags, so the horizontal centre bit is tested on its own.
        QCOMPARE(bool(b.blockFormat().alignment() & Qt::AlignHCenter), e.centred);
        // A block has a text list only when it is a list item, which is how a bullet is
        // recognised.
        QCOMPARE(b.textList() != nullptr, e.bullet);
        QCOMPARE(b.blockFormat().textIndent() > 0, e.indented);
        b = b.next();
    }
}

void TestShell::aboutTextEscapes()
{
    LangTextList texts(16);
    // Entry 7 is a bullet, as the layout test shows, and here carries markup characters and a line
    // break together.
    texts[7] = QStringLiteral("a <b>bold</b> & more\rnext line");
    QTextDocument doc;
    doc.setHtml(AboutText(texts));
    // The tags can appear in the plain text only if they were escaped; otherwise the document
    // would read them as bold type and drop them.
    QVERIFY(doc.toPlainText().contains(QStringLiteral("a <b>bold</b> & more")));
    QVERIFY(doc.toPlainText().contains(QStringLiteral("next line")));
    // A visible tag would mean that the break was inserted before the escaping and got escaped
    // itself.
    QVERIFY(!doc.toPlainText().contains(QStringLiteral("<br>")));
    // The CR is a line break inside the bullet, not a new bullet.
    QTextBlock b = doc.begin();
    while (b.isValid() && !b.text().contains(QStringLiteral("bold")))
        b = b.next();
    // Stops here if no block matched, before the list and text of an invalid block are asked for.
    QVERIFY(b.isValid());
    QVERIFY(b.textList());
    // QTextDocument keeps a break inside a paragraph as U+2028, whereas toPlainText() turns it
    // into a newline; hence the look at the block's own text.
    QVERIFY(b.text().contains(QChar::LineSeparator));
    // The real tables give a full About text with the Turkish heading.
    doc.setHtml(AboutText(LoadLangTexts(Language::Turkish)));
    QVERIFY(doc.toPlainText().startsWith(QStringLiteral("KULLANIM ÖZELLİKLERİ")));
}

// A stored name that matches exactly wins. Otherwise the system language decides: German, Russian
// and Turkish get their own tables, the other systems tried here get English. That includes a
// Ukrainian system, so in these rows Ukrainian comes only from a stored choice.
void TestShell::initialLanguage_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QLocale::Language>("system");
    QTest::addColumn<Language>("expected");

    QTest::newRow("nothing stored, German system") << QVariant() << QLocale::German << Language::German;
    QTest::newRow("nothing stored, Russian system") << QVariant() << QLocale::Russian << Language::Russian;
    QTest::newRow("nothing stored, Turkish system") << QVariant() << QLocale::Turkish << Language::Turkish;
    QTest::newRow("nothing stored, Ukrainian system") << QVariant() << QLocale::Ukrainian << Language::English;
    QTest::newRow("nothing stored, French system") << QVariant() << QLocale::French << Language::English;
    QTest::newRow("nothing stored, C locale") << QVariant() << QLocale::C << Language::English;
    QTest::newRow("stored Ukrainian beats German system")
        << QVariant("Ukrainian") << QLocale::German << Language::Ukrainian;
    QTest::newRow("stored English beats Turkish system")
        << QVariant("English") << QLocale::Turkish << Language::English;
    QTest::newRow("stored Turkish on English system")
        << QVariant("Turkish") << QLocale::English << Language::Turkish;
    QTest::newRow("case differs: no chooser entry")
        << QVariant("english") << QLocale::Russian << Language::Russian;
    QTest::newRow("unknown text on Ukrainian system")
        << QVariant("Klingon") << QLocale::Ukrainian << Language::English;
    // Unlike QVariant(), which writes nothing, this row stores an empty value; it is passed over
    // like an unknown name.
    QTest::newRow("empty text") << QVariant("") << QLocale::German << Language::German;
}

void TestShell::initialLanguage()
{
    QFETCH(QVariant, stored);
    QFETCH(QLocale::Language, system);
    QFETCH(Language, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("norvel.ini");
    if (stored.isValid()) {
        // The writer is destroyed at the end of this block, which flushes its value to the file
        // before the reader opens it.
        QSettings writer(file, QSettings::IniFormat);
        writeLang(writer, stored.toString());
    }
    const QSettings settings(file, QSettings::IniFormat);
    // Qualified because the slot of the same name hides the free function.
    QCOMPARE(norvel::initialLanguage(settings, system), expected);
}

void TestShell::settingsDefaults()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file is never created; QSettings treats that as having no keys, so each reader must
    // supply its own default.
    const QSettings settings(dir.filePath("empty.ini"), QSettings::IniFormat);
    QVERIFY(readRecentFiles(settings).isEmpty());
    QCOMPARE(readLang(settings), std::nullopt);
    QCOMPARE(readFontName(settings), std::nullopt);
    QCOMPARE(readBackupFile(settings), true);
    QCOMPARE(readWindowPlacement(settings), WindowPlacement{});
    QCOMPARE(readAnsiCodePage(settings), std::nullopt);
}

void TestShell::settingsRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("norvel.ini");
    {
        // Limited to this block so that the values are saved and the checks below read through a
        // fresh object.
        QSettings s(file, QSettings::IniFormat);
        writeLang(s, QStringLiteral("German"));
        writeFont(s, QStringLiteral("DejaVu Sans"), 162);
        writeBackupFile(s, false);
        // The order is width, height, top, left: -5 ends up under "Top" and 40 under "Left".
        writeWindowPlacement(s, 800, 600, -5, 40);
        writeAnsiCodePage(s, 1251);
    }
    QSettings s(file, QSettings::IniFormat);
    QCOMPARE(readLang(s), QStringLiteral("German"));
    QCOMPARE(readFontName(s), QStringLiteral("DejaVu Sans"));
    QCOMPARE(readBackupFile(s), false);
    // The extra parentheses keep the preprocessor from splitting the braces at their commas into
    // several macro arguments.
    QCOMPARE(readWindowPlacement(s), (WindowPlacement{800, 600, -5, 40}));
    QCOMPARE(readAnsiCodePage(s), std::optional<int>(1251));

    // The values sit in the group "Last Values" under their own names and kinds.
    s.beginGroup(QStringLiteral("Last Values"));
    QCOMPARE(s.value("FontCharSet").toInt(), 162);
    QCOMPARE(s.value("BackupFile").toString(), QStringLiteral("0"));
    QCOMPARE(s.value("ClientWidth").toInt(), 800);
    QCOMPARE(s.value("Top").toInt(), -5);
    QCOMPARE(s.value("Left").toInt(), 40);
    // The group must be closed before the functions are used again, or their keys would be looked
    // up inside it.
    s.endGroup();

    writeBackupFile(s, true);
    QCOMPARE(s.value("Last Values/BackupFile").toString(), QStringLiteral("1"));
    QCOMPARE(readBackupFile(s), true);
    // A number that cannot be read counts as absent.
    s.setValue("Last Values/ClientHeight", "tall");
    s.setValue("Last Values/AnsiCodePage", "");
    QCOMPARE(readWindowPlacement(s).clientHeight, 0);
    QCOMPARE(readAnsiCodePage(s), std::nullopt);
}

void TestShell::recentFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("norvel.ini");
    QSettings s(file, QSettings::IniFormat);

    // Left over from an earlier run with a longer list: stays in place.
    s.setValue("Last Values/GedFile5", "/old/e.ged");
    s.setValue("Last Values/RecNoMain5", 3);

    // With an empty list nothing is written, not even the current file.
    writeRecentFiles(s, {"/x/current.ged", 7}, {});
    QVERIFY(!s.contains("Last Values/GedFile"));

    const QList<StoredFile> recent = {{"/a/A.ged", 1}, {"/b/B.ged", 2}, {"/c/C.ged", 4}};
    // List entry n goes to "GedFile" n, but the current file takes the place of entry 0. So
    // /b/B.ged (1) lands in GedFile1, /c/C.ged (2) in GedFile2, and /a/A.ged is not stored.
    writeRecentFiles(s, {"/x/current.ged", 7}, recent);
    s.sync();

    QSettings r(file, QSettings::IniFormat);
    QCOMPARE(r.value("Last Values/GedFile").toString(), QStringLiteral("/x/current.ged"));
    QCOMPARE(r.value("Last Values/RecNoMain").toInt(), 7);
    QCOMPARE(r.value("Last Values/GedFile1").toString(), QStringLiteral("/b/B.ged"));
    QCOMPARE(r.value("Last Values/GedFile2").toString(), QStringLiteral("/c/C.ged"));
    QCOMPARE(r.value("Last Values/RecNoMain2").toInt(), 4);
    // Nothing is written past the list's end, and nothing there is cleared, which is why GedFile5
    // survives.
    QVERIFY(!r.contains("Last Values/GedFile3"));
    QCOMPARE(r.value("Last Values/GedFile5").toString(), QStringLiteral("/old/e.ged"));

    // Read back in the order they go to the top of the list: 9 down to 1, then the current file.
    const QList<StoredFile> expected = {
        {"/old/e.ged", 3}, {"/c/C.ged", 4}, {"/b/B.ged", 2}, {"/x/current.ged", 7}};
    // Numbers without a stored pair, here 3, 4 and 6 to 9, are passed over without ending the
    // search.
    QCOMPARE(readRecentFiles(r), expected);

    // A pair is used only when both halves exist and the number reads as a number.
    r.setValue("Last Values/GedFile9", "/only/path.ged");
    r.setValue("Last Values/RecNoMain8", 8);
    r.setValue("Last Values/GedFile2", "/c/C.ged");
    r.setValue("Last Values/RecNoMain2", "two");
    // Number 9 lacks its record number, 8 lacks its path, and 2 has "two" for a number, so
    // /c/C.ged drops out while the order of the rest stays.
    const QList<StoredFile> filtered = {{"/old/e.ged", 3}, {"/b/B.ged", 2}, {"/x/current.ged", 7}};
    QCOMPARE(readRecentFiles(r), filtered);
}

void TestShell::openSettingsHonoursEnvironment()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("chosen.ini");
    // The variable holds for the whole process, so it has to be removed again before the default
    // case below.
    qputenv("NORVEL_SETTINGS_FILE", file.toLocal8Bit());
    {
        std::unique_ptr<QSettings> s = openSettings();
        QCOMPARE(s->format(), QSettings::IniFormat);
        QCOMPARE(s->fileName(), file);
        writeAnsiCodePage(*s, 1252);
    }
    QCOMPARE(readAnsiCodePage(QSettings(file, QSettings::IniFormat)), std::optional<int>(1252));

    qunsetenv("NORVEL_SETTINGS_FILE");
    // Without the variable this opens the user's own settings, so the test only asks for names and
    // format and writes nothing.
    std::unique_ptr<QSettings> native = openSettings();
    QCOMPARE(native->organizationName(), QStringLiteral("QDV"));
    QCOMPARE(native->applicationName(), QStringLiteral("Norvel"));
    QCOMPARE(native->format(), QSettings::NativeFormat);
}

// Sets up a GUI application object, which QTextDocument needs for its fonts.
QTEST_MAIN(TestShell)
#include "test_shell.moc"
