/*
 * Tests the check that predicts whether a family tree keeps its text in a chosen encoding, and the
 * question and file marking that go with it. The central test is table driven: each row's tree
 * goes through CheckEncoding and also through a real save and load in memory, and both must give
 * the row's answer, so the prediction cannot drift from what the writer and reader do. The other
 * two tests build on the same small trees and compare the loss text line by line and the rule for
 * marking a file changed.
 */
#include "encodingcheck.h"
#include "langtexts.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "testtrees.h"

#include <QBuffer>
#include <QTest>

using namespace norvel;

namespace {

// Person 1 is AHMET, plain ASCII, so the given names start at person 2 and a loss is never
// expected at person 1. The note goes to the last person added, which is AHMET himself when names
// is empty.
FamilyTree treeOf(const QStringList &names, const QString &note = QString())
{
    TreeBuilder b;
    b.person(QStringLiteral("AHMET"), u'E');
    for (const QString &n : names)
        b.person(n, u'K');
    b.tree.IndiList.back().Notlar = note;
    b.tree.GedFile = QStringLiteral("/tmp/aile.ged");
    return b.tree;
}

// What really happens: the tree saved in the encoding and read back by the reader.
bool survivesSaveAndLoad(const FamilyTree &tree, EncodingChoice choice, int codePage)
{
    FamilyTree out = tree;
    out.Encoding = choice;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    SaveContext ctx;
    ctx.ansiCodePage = codePage;
    if (!SaveGedcom(out, buf, ctx))
        return false;
    // The load context keeps only a pointer to this list, so it must stay alive until the load is
    // done.
    const LangTextList texts = LoadLangTexts(Language::English);
    LoadContext lc;
    lc.texts = &texts;
    ScriptedMessenger m;
    FamilyTree back;
    back.GedFile = tree.GedFile;
    // The equal person count is tested before the loop, which indexes both lists with the same i.
    if (!LoadGedcomBytes(back, buf.data(), lc, m).ok || back.personCount() != tree.personCount())
        return false;
    for (int i = 0; i < tree.personCount(); ++i) {
        const TTreeData &a = tree.IndiList[size_t(i)], &b = back.IndiList[size_t(i)];
        if (a.Ad != b.Ad || a.Soyad != b.Soyad || a.Notlar != b.Notlar)
            return false;
    }
    return true;
}

}  // namespace

class TestEncodingCheck : public QObject {
    Q_OBJECT
private slots:
    void agreesWithSaveAndLoad_data();
    void agreesWithSaveAndLoad();
    void changeMarksOnlyAnOpenWritableFile();
    void lossTextNamesCodePageAndPersons();
};

void TestEncodingCheck::agreesWithSaveAndLoad_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<bool>("readsBack");
    QTest::addColumn<QString>("lost");
    QTest::addColumn<QList<int32_t>>("persons");  // whose letters would be lost
    const QList<int32_t> none;
    const QStringList turkish{"AYŞE", "İSMAİL"};
    const QStringList cyrillic{"ЖАННА"};
    const int ascii = int(EncodingChoice::ASCII), ansi = int(EncodingChoice::ANSI);
    QTest::newRow("ASCII, plain letters") << QStringList{"ALI"} << "" << ascii << 1254 << true << "" << none;
    // Lost letters are listed once each, in order of first appearance: AYŞE gives Ş, and İSMAİL
    // gives İ although it has it twice.
    QTest::newRow("ASCII, Turkish letters") << turkish << "" << ascii << 1254 << false << "Şİ" << QList<int32_t>{2, 3};
    QTest::newRow("ANSI 1254, Turkish") << turkish << "" << ansi << 1254 << true << "" << none;
    QTest::newRow("ANSI 1252, Turkish") << turkish << "" << ansi << 1252 << false << "Şİ" << QList<int32_t>{2, 3};
    // ЖАННА shortens to ЖАН because the second Н and А are repeats.
    QTest::newRow("ANSI 1254, Cyrillic") << cyrillic << "" << ansi << 1254 << false << "ЖАН" << QList<int32_t>{2};
    QTest::newRow("ANSI 1251, Cyrillic") << cyrillic << "" << ansi << 1251 << true << "" << none;
    QTest::newRow("UTF-7, Turkish and Cyrillic")
        << QStringList{"AYŞE", "ЖАННА"} << "" << int(EncodingChoice::UTF7) << 1254 << true << "" << none;
    QTest::newRow("UTF-16 BE") << cyrillic << "" << int(EncodingChoice::BigEndianUnicode) << 1254 << true << "" << none;
    // Every letter fits, yet its bytes in 1252 form UTF-8 ("Ã¼" is C3 BC).
    QTest::newRow("ANSI 1252 that reads as UTF-8")
        << QStringList{"MARIA"} << "MÃ¼nchen" << ansi << 1252 << false << "" << QList<int32_t>{2};
}

void TestEncodingCheck::agreesWithSaveAndLoad()
{
    QFETCH(QStringList, names);
    QFETCH(QString, note);
    QFETCH(int, choice);
    QFETCH(int, codePage);
    QFETCH(bool, readsBack);
    QFETCH(QString, lost);
    QFETCH(QList<int32_t>, persons);
    const FamilyTree tree = treeOf(names, note);
    SaveContext ctx;
    ctx.ansiCodePage = codePage;
    const EncodingCheck c = CheckEncoding(tree, EncodingChoice(choice), ctx);
    QCOMPARE(survivesSaveAndLoad(tree, EncodingChoice(choice), codePage), readsBack);
    QCOMPARE(c.readsBack, readsBack);
    QCOMPARE(c.lostCharacters, lost);
    // In each failing row the first affected person is number 2; 0 stands for nobody.
    QCOMPARE(c.firstPerson, readsBack ? 0 : 2);
    QCOMPARE(c.persons, persons);
}

// The question names the code page, the letters, the number of persons who would lose letters
// and the first ten of them, in file order; a person whose only such letters are in the note
// counts, one with plain letters does not.
void TestEncodingCheck::lossTextNamesCodePageAndPersons()
{
    QStringList names;
    // Index i becomes person i + 2, so the plain ALI at i = 4 is person 6.
    for (int i = 0; i < 12; ++i)
        names << (i == 4 ? QStringLiteral("ALI") : QStringLiteral("ŞULE%1").arg(i));
    names << QStringLiteral("MARIA");
    FamilyTree tree = treeOf(names, QStringLiteral("Doğdu"));  // the note of person 14
    SaveContext ctx;
    ctx.ansiCodePage = 1252;
    const EncodingCheck c = CheckEncoding(tree, EncodingChoice::ANSI, ctx);
    QList<int32_t> expected;
    for (int32_t n = 2; n <= 13; ++n)
        if (n != 6)
            expected << n;
    expected << 14;
    QCOMPARE(c.persons, expected);
    const LangTextList en = LoadLangTexts(Language::English);
    const QStringList lines = EncodingLossText(en, tree, c, EncodingChoice::ANSI, 1252).split(u'\r');
    QCOMPARE(lines.value(0), QStringLiteral("Windows-1252: Ş ğ"));
    // Persons 2 to 13 without 6 make 11, and person 14 with the ğ in the note makes 12.
    QCOMPARE(lines.value(1), langText(en, LangRow::EncodingLossPersons).arg(12));
    // Code page line, count line, ten persons, then the "..." standing for the remaining two.
    QCOMPARE(lines.size(), 2 + 10 + 1);
    QCOMPARE(lines.value(2), QStringLiteral("  2 - Şule0"));
    // Persons start at index 2, so index 6 is the fifth one listed: 2, 3, 4, 5, then 7.
    QCOMPARE(lines.value(6), QStringLiteral("  7 - Şule5"));  // person 6 keeps its letters
    QCOMPARE(lines.value(12), QStringLiteral("  ..."));
    // ASCII names itself; ten persons or fewer need no "...".
    tree = treeOf({QStringLiteral("AYŞE")});
    const EncodingCheck a = CheckEncoding(tree, EncodingChoice::ASCII, ctx);
    QCOMPARE(EncodingLossText(en, tree, a, EncodingChoice::ASCII, 1252).split(u'\r'),
             (QStringList{"ASCII: Ş", langText(en, LangRow::EncodingLossPersons).arg(1), "  2 - Ayşe"}));
}

void TestEncodingCheck::changeMarksOnlyAnOpenWritableFile()
{
    FamilyTree t = treeOf({});
    QVERIFY(EncodingChangeMarksFile(t, EncodingChoice::ASCII, EncodingChoice::UTF8));
    QVERIFY(!EncodingChangeMarksFile(t, EncodingChoice::UTF8, EncodingChoice::UTF8));
    t.FileAccessMode = 0;
    QVERIFY(!EncodingChangeMarksFile(t, EncodingChoice::ASCII, EncodingChoice::UTF8));
    // Set back from 0 so that the empty file name alone has to produce the next refusal.
    t.FileAccessMode = 2;
    t.GedFile.clear();
    QVERIFY(!EncodingChangeMarksFile(t, EncodingChoice::ASCII, EncodingChoice::UTF8));
}

QTEST_GUILESS_MAIN(TestEncodingCheck)
#include "test_encodingcheck.moc"
