/*
 * Types into plain Qt fields wired with key filters and checks the text that ends up in them and
 * the number of beeps. Each test builds its own ScriptedMessenger and field, wires the field and
 * types only afterwards, because the filter has to be in place before the first key. The callbacks
 * handed to the Wire functions supply state the field does not have itself: whether the file is
 * read-only and which language is in use. The data functions give rows that the test of the same
 * name fetches.
 */
#include "typing.h"
#include "keyfilterwiring.h"
#include "scriptedmessenger.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace norvel;

namespace {

}  // namespace

class TestKeyFiltersUi : public QObject {
    Q_OBJECT
private slots:
    void dateField_data();
    void dateField();
    void dateFieldKeepsTenCharacters();
    void nameField_data();
    void nameField();
    void nameFieldLimitAndPaste();
    void readOnlyFile();
    void controlKeysPass();
};

void TestKeyFiltersUi::dateField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    QTest::newRow("blanks become the separator") << "12 03 1950"
                                                 << "12.03.1950" << 0;
    QTest::newRow("slash comma dash") << "1/2,3-4"
                                      << "1.2.3.4" << 0;
    // The digits pass and only the refused letter beeps, so two characters remain and one beep is
    // counted.
    QTest::newRow("letter refused") << "12a"
                                    << "12" << 1;
    // A beep is counted for each refused key, not for the field: M, A and R give three, and the
    // field stays empty.
    QTest::newRow("month name refused") << "MAR"
                                        << "" << 3;
    QTest::newRow("non-Latin refused") << QStringLiteral("1ж2") << "12" << 1;
}

void TestKeyFiltersUi::dateField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    ScriptedMessenger m;
    QLineEdit e;
    WireDateField(&e, m, [] { return false; });
    typeText(&e, typed);
    QCOMPARE(e.text(), shown);
    QCOMPARE(m.beeps, beeps);
}

void TestKeyFiltersUi::dateFieldKeepsTenCharacters()
{
    ScriptedMessenger m;
    QLineEdit e;
    WireDateField(&e, m, [] { return false; });
    // Eleven characters are typed; the last 1 finds ten in the field and is dropped, so Backspace
    // then removes the 0 of 1950.
    typeText(&e, QStringLiteral("12 03 19501"));
    QCOMPARE(e.text(), QStringLiteral("12.03.1950"));
    QTest::keyClick(&e, Qt::Key_Backspace);
    QCOMPARE(e.text(), QStringLiteral("12.03.195"));
    // Pasted text loses what no key could type; stored dates are shown as they are.
    e.clear();
    // Losing m, a and r leaves the two blanks that stood around them; blanks become points only
    // when typed.
    e.insert(QStringLiteral("1 mar 1950"));
    QCOMPARE(e.text(), QStringLiteral("1  1950"));
    e.setText(QStringLiteral("05 03 1950"));
    QCOMPARE(e.text(), QStringLiteral("05 03 1950"));
}

void TestKeyFiltersUi::nameField_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Turkish i pairs") << int(Language::Turkish) << QStringLiteral("istanbul ılgaz")
                                     << QStringLiteral("İSTANBUL ILGAZ");
    // The same text as the row above: outside Turkish both i and ı become a plain I.
    QTest::newRow("general pairs") << int(Language::English) << QStringLiteral("istanbul ılgaz")
                                   << QStringLiteral("ISTANBUL ILGAZ");
    QTest::newRow("Turkish letters") << int(Language::Turkish) << QStringLiteral("çağrı şen")
                                     << QStringLiteral("ÇAĞRI ŞEN");
    // One character for one: ß stays a single letter.
    QTest::newRow("sharp s") << int(Language::German) << QStringLiteral("groß") << QStringLiteral("GROß");
    QTest::newRow("Cyrillic") << int(Language::Russian) << QStringLiteral("жанна") << QStringLiteral("ЖАННА");
}

void TestKeyFiltersUi::nameField()
{
    QFETCH(int, lang);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ScriptedMessenger m;
    QLineEdit e;
    WireTurkceField(
        &e, 32, m, [lang] { return Language(lang); }, [] { return false; });
    typeText(&e, typed);
    QCOMPARE(e.text(), shown);
    QCOMPARE(m.beeps, 0);
}

void TestKeyFiltersUi::nameFieldLimitAndPaste()
{
    ScriptedMessenger m;
    QLineEdit e;
    Language lang = Language::Turkish;
    WireTurkceField(
        &e, 32, m, [&lang] { return lang; }, [] { return false; });
    typeText(&e, QString(40, u'a'));
    QCOMPARE(e.text(), QString(32, u'A'));
    e.clear();
    e.insert(QStringLiteral("ali\tveli"));  // a pasted tab is dropped; the commit makes capitals
    QCOMPARE(e.text(), QStringLiteral("aliveli"));
    // The language is asked at each key.
    e.clear();
    // The callback holds lang by reference, so this assignment reaches the wired field without
    // wiring it again.
    lang = Language::English;
    typeText(&e, QStringLiteral("i"));
    QCOMPARE(e.text(), QStringLiteral("I"));
}

void TestKeyFiltersUi::readOnlyFile()
{
    ScriptedMessenger m;
    bool readOnly = true;
    QLineEdit name;
    QPlainTextEdit notes;
    WireTurkceField(
        &name, 32, m, [] { return Language::Turkish; }, [&readOnly] { return readOnly; });
    WireNotesField(&notes, m, [&readOnly] { return readOnly; });
    typeText(&name, QStringLiteral("ali"));
    typeText(&notes, QStringLiteral("note"));
    QCOMPARE(name.text(), QString());
    QCOMPARE(notes.toPlainText(), QString());
    // Both fields watch the same flag by reference; the notes take keys as soon as it changes.
    readOnly = false;
    typeText(&notes, QStringLiteral("Not ı"));
    QCOMPARE(notes.toPlainText(), QStringLiteral("Not ı"));  // notes keep their case
    // Keys on a read-only file are dropped silently, unlike refused letters in a date field.
    QCOMPARE(m.beeps, 0);
}

void TestKeyFiltersUi::controlKeysPass()
{
    ScriptedMessenger m;
    QLineEdit e;
    WireTurkceField(
        &e, 32, m, [] { return Language::Turkish; }, [] { return false; });
    bool returned = false;
    QObject::connect(&e, &QLineEdit::returnPressed, [&returned] { returned = true; });
    typeText(&e, QStringLiteral("ab"));
    // The cursor now stands between A and B, so the next letter lands there and is still made a
    // capital: AİB.
    QTest::keyClick(&e, Qt::Key_Left);
    typeText(&e, QStringLiteral("i"));
    QCOMPARE(e.text(), QStringLiteral("AİB"));
    QTest::keyClick(&e, Qt::Key_Return);
    QVERIFY(returned);  // Enter reaches the field and whoever handles it
    QCOMPARE(e.text(), QStringLiteral("AİB"));
}

QTEST_MAIN(TestKeyFiltersUi)
#include "test_keyfilters_ui.moc"
