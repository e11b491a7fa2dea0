// Joining two records of one person: every line of both is in the saved result, links and kept
// pointers follow, the refused cases change nothing, and undo gives back the file byte for byte.

#include "merge.h"
#include "reader.h"
#include "recoveryjournal.h"
#include "scriptedmessenger.h"
#include "structurecheck.h"
#include "testtrees.h"
#include "treedocument.h"
#include "writer.h"

#include <QRegularExpression>
#include <QtTest>

using namespace norvel;

Q_DECLARE_METATYPE(norvel::MergeRefusal)

namespace {

const char *kHead = "0 HEAD\n1 SOUR OTHER\n1 GEDC\n2 VERS 5.5\n1 CHAR UTF-8\n";

SaveContext fixedContext()
{
    SaveContext c;
    c.today = QDate(2026, 5, 1);
    return c;
}

QString saved(const FamilyTree &tree)
{
    return GedcomText(tree, fixedContext());
}

void openText(TreeDocument &doc, const QByteArray &records)
{
    doc.reload([&](FamilyTree &t) {
        t.GedFile = QStringLiteral("/tmp/norvel-merge-test.ged");
        ScriptedMessenger m;
        const LoadResult r = LoadGedcomBytes(t, QByteArray(kHead) + records + "0 TRLR\n", LoadContext(), m);
        t.FileAccessMode = 2;
        t.RecNoMain = 1;
        return r.ok;
    });
}

// A line as the loss check compares it: without its level (lines may go one level deeper under
// the merge line), references as "@@" (numbers move), note pieces alike (two notes become one).
QString comparable(QString line)
{
    static const QRegularExpression level(QStringLiteral("^\\d+ "));
    static const QRegularExpression ref(QStringLiteral("@[A-Z]+\\d+@"));
    line.remove(level);
    line.replace(ref, QStringLiteral("@@"));
    if (line.startsWith(QLatin1String("CONC ")) || line.startsWith(QLatin1String("CONT ")))
        line = QStringLiteral("CON ") + line.mid(5);
    else if (line.startsWith(QLatin1String("@@ NOTE ")))
        line = QStringLiteral("CON ") + line.mid(8);
    return line;
}

QSet<QString> comparableLines(const QString &text)
{
    QSet<QString> out;
    for (const QString &l : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out.insert(comparable(l));
    return out;
}

// The record of person n in a saved text, with the note record that follows it.
QString personRecord(const QString &text, int32_t n)
{
    const QString start = QStringLiteral("0 @I%1@ INDI\r\n").arg(n);
    const qsizetype from = text.indexOf(start);
    if (from < 0)
        return {};
    qsizetype to = text.indexOf(QStringLiteral("\r\n0 "), from);
    if (to >= 0 && text.mid(to + 2).startsWith(QLatin1String("0 @NI")))
        to = text.indexOf(QStringLiteral("\r\n0 "), to + 2);
    return text.mid(from, to - from + 2);
}

}  // namespace

class TestMerge : public QObject {
    Q_OBJECT

private slots:
    void mergeCases_data();
    void mergeCases();
    void refused_data();
    void refused();
    void sameCoupleOffered();
    void programFileWithoutKeptLines();
    void othersStayAsRead();
    void randomMergesTakenBack();
};

void TestMerge::mergeCases_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("secondWinsDates");
    QTest::addColumn<QStringList>("expected");  // lines of the joined record
    QTest::addColumn<QStringList>("absent");    // lines no record of the result may hold

    QTest::newRow("conflicting dates and places")
        << QByteArray("0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1900\n2 PLAC Leeds\n3 MAP x\n"
                      "2 SOUR @S1@\n1 DEAT\n2 DATE ABT 1970\n"
                      "0 @I2@ INDI\n1 NAME Jon /Smith/\n2 NICK Jack\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1901\n"
                      "2 PLAC Leeds, Yorkshire\n1 DEAT\n2 DATE 1970\n"
                      "0 @S1@ SOUR\n1 TITL Parish book\n")
        << 1 << 2 << true
        << QStringList{"1 NAME John /Smith/", "1 NAME Jon /Smith/", "2 NICK Jack", "2 DATE 12 MAR 1901",
                       "2 PLAC Leeds, Yorkshire", "2 DATE 1900", "2 PLAC Leeds", "3 MAP x", "2 NOTE Merged from I2",
                       "1 _MERGED I2", "2 DATE ABT 1970"}
        << QStringList{};
    QTest::newRow("sex known and unknown, and in conflict")
        << QByteArray("0 @I1@ INDI\n1 NAME Ayşe /Kaya/\n1 SEX U\n2 NOTE unsure\n"
                      "0 @I2@ INDI\n1 NAME Ayşe /Kaya/\n1 SEX F\n2 SOUR @S1@\n"
                      "0 @I3@ INDI\n1 NAME Ayşe /Kaya/\n1 SEX M\n"
                      "0 @S1@ SOUR\n1 TITL Census\n")
        << 2 << 1 << false << QStringList{"1 SEX F", "2 SOUR @S1@", "2 SEX U", "3 NOTE unsure"} << QStringList{};
    QTest::newRow("the other sex chosen, with a spouse")
        << QByteArray("0 @I1@ INDI\n1 NAME Sam /Lee/\n1 SEX U\n1 FAMS @F1@\n"
                      "0 @I2@ INDI\n1 NAME Sam /Lee/\n1 SEX F\n1 BIRT\n2 DATE 1950\n"
                      "0 @I3@ INDI\n1 NAME Jo /Lee/\n1 SEX M\n1 FAMS @F1@\n"
                      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n")
        << 1 << 2 << true << QStringList{"1 SEX F", "2 SEX U", "2 DATE 1950", "file:1 WIFE @J@", "file:1 HUSB @I2@"}
        << QStringList{};
    QTest::newRow("both with parents that agree")
        << QByteArray("0 @I1@ INDI\n1 NAME Ali /Demir/\n1 FAMC @F1@\n2 PEDI birth\n"
                      "0 @I2@ INDI\n1 NAME Ali /Demir/\n1 FAMC @F2@\n"
                      "0 @I3@ INDI\n1 NAME Veli /Demir/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
                      "0 @I4@ INDI\n1 NAME Fatma /Demir/\n1 SEX F\n1 FAMS @F2@\n"
                      "0 @I5@ INDI\n1 NAME Can /Demir/\n1 FAMC @F2@\n"
                      "0 @F1@ FAM\n1 HUSB @I3@\n1 CHIL @I1@\n1 MARR\n2 DATE 1950\n"
                      "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I2@\n1 CHIL @I5@\n1 MARR\n2 DATE 1951\n2 PLAC Bursa\n")
        << 1 << 2 << false
        << QStringList{"1 FAMC @F1@", "2 PEDI birth", "1 _MERGED I2"}
        << QStringList{"0 @F2@ FAM"};
    QTest::newRow("parents that differ")
        << QByteArray("0 @I1@ INDI\n1 NAME Ali /Demir/\n1 FAMC @F1@\n"
                      "0 @I2@ INDI\n1 NAME Ali /Demir/\n1 FAMC @F2@\n2 PEDI adopted\n"
                      "0 @I3@ INDI\n1 NAME Veli /Demir/\n1 SEX M\n1 FAMS @F1@\n"
                      "0 @I4@ INDI\n1 NAME Hasan /Demir/\n1 SEX M\n1 FAMS @F2@\n"
                      "0 @F1@ FAM\n1 HUSB @I3@\n1 CHIL @I1@\n"
                      "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I2@\n1 _NOTE kept\n")
        << 1 << 2 << false << QStringList{"1 FAMC @F1@", "2 FAMC @F2@", "3 PEDI adopted"} << QStringList{};
    QTest::newRow("shared children and spouses")
        << QByteArray("0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 FAMS @F1@\n"
                      "0 @I2@ INDI\n1 NAME Hans /Mueller/\n1 SEX M\n1 FAMS @F2@\n2 _PRIM Y\n"
                      "0 @I3@ INDI\n1 NAME Greta /Müller/\n1 SEX F\n1 FAMS @F1@\n"
                      "0 @I4@ INDI\n1 NAME Karl /Müller/\n1 FAMC @F1@\n"
                      "0 @I5@ INDI\n1 NAME Emma /Müller/\n1 FAMC @F2@\n"
                      "0 @I6@ INDI\n1 NAME Lisa /Weber/\n1 SEX F\n1 FAMS @F2@\n"
                      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I4@\n"
                      "0 @F2@ FAM\n1 HUSB @I2@\n2 _AGE 30\n1 WIFE @I6@\n1 CHIL @I5@\n")
        << 1 << 2 << false
        << QStringList{"1 NAME Hans /Mueller/", "2 _PRIM Y", "1 FAMS @F1@", "1 FAMS @F2@"} << QStringList{};
    QTest::newRow("kept lines and pointers of others")
        << QByteArray("0 @I1@ INDI\n1 NAME Ivan /Petrov/\n1 _UID 111\n1 RESI\n2 PLAC Kiev\n"
                      "0 @I2@ INDI\n1 NAME Ivan /Petrov/\n1 _UID 222\n1 OCCU smith\n2 SOUR @S1@\n"
                      "0 @I3@ INDI\n1 NAME Olga /Petrova/\n1 ASSO @I2@\n2 RELA godmother\n"
                      "0 @S1@ SOUR\n1 TITL Letters\n1 _LINK @I2@\n")
        << 1 << 2 << false
        << QStringList{"1 _UID 111", "1 _UID 222", "1 RESI", "2 PLAC Kiev", "1 OCCU smith", "2 SOUR @S1@",
                       "file:1 ASSO @J@", "file:1 _LINK @J@"}
        << QStringList{};
    QTest::newRow("pictures, one file once")
        << QByteArray("0 @I1@ INDI\n1 NAME Eva /Novak/\n1 OBJE\n2 FILE photos/eva.jpg\n2 TITL Eva young\n"
                      "1 NOTE @N1@\n"
                      "0 @I2@ INDI\n1 NAME Eva /Novak/\n1 OBJE\n2 FILE photos\\eva.jpg\n2 _DATE 1950\n"
                      "1 OBJE\n2 FILE photos/eva2.jpg\n1 NOTE @N2@\n"
                      "0 @N1@ NOTE first note\n0 @N2@ NOTE second note\n")
        << 1 << 2 << false
        << QStringList{"2 FILE photos/eva.jpg", "2 TITL Eva young", "2 _DATE 1950", "2 FILE photos/eva2.jpg"}
        << QStringList{};
    // Note records of the writer's reference form with lines beside their text: the joined
    // person's note record holds the text of both and the other lines of both.
    const QByteArray noteSources("0 @S1@ SOUR\n1 TITL Diary\n0 @S2@ SOUR\n1 TITL Letters\n");
    QTest::newRow("note records of both with other lines")
        << QByteArray("0 @I1@ INDI\n1 NAME Eda /Uslu/\n1 NOTE @NI1@\n"
                      "0 @NI1@ NOTE first note\n1 SOUR @S1@\n2 PAGE 3\n1 CHAN\n2 DATE 1 JAN 2020\n"
                      "0 @I2@ INDI\n1 NAME Eda /Uslu/\n1 NOTE @NI2@\n"
                      "0 @NI2@ NOTE second note\n1 CONT goes on\n1 SOUR @S2@\n2 PAGE 9\n1 REFN 42\n" + noteSources)
        << 1 << 2 << false
        << QStringList{"1 CONC first note", "1 CONT second note", "1 CONT goes on", "1 SOUR @S1@", "2 PAGE 3", "1 CHAN", "2 DATE 1 JAN 2020",
                       "1 SOUR @S2@", "2 PAGE 9", "1 REFN 42"}
        << QStringList{};
    QTest::newRow("note records of the same text")
        << QByteArray("0 @I1@ INDI\n1 NAME Eda /Uslu/\n1 NOTE @NI1@\n"
                      "0 @NI1@ NOTE same\n1 SOUR @S1@\n2 PAGE 3\n"
                      "0 @I2@ INDI\n1 NAME Eda /Uslu/\n1 NOTE @NI2@\n"
                      "0 @NI2@ NOTE same\n1 SOUR @S2@\n2 PAGE 9\n1 CHAN\n2 DATE 2 FEB 2021\n" + noteSources)
        << 1 << 2 << false
        << QStringList{"0 @NI1@ NOTE same", "1 SOUR @S1@", "2 PAGE 3", "1 SOUR @S2@", "2 PAGE 9", "1 CHAN",
                       "2 DATE 2 FEB 2021"}
        << QStringList{};
    QTest::newRow("a note record of the second only")
        << QByteArray("0 @I1@ INDI\n1 NAME Eda /Uslu/\n1 _UID 7\n"
                      "0 @I2@ INDI\n1 NAME Eda /Uslu/\n1 NOTE @NI2@\n"
                      "0 @NI2@ NOTE only note\n1 SOUR @S2@\n2 PAGE 9\n1 REFN 42\n" + noteSources)
        << 1 << 2 << false
        << QStringList{"1 CONC only note", "1 SOUR @S2@", "2 PAGE 9", "1 REFN 42"}
        << QStringList{};
}

void TestMerge::mergeCases()
{
    QFETCH(QByteArray, records);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, secondWinsDates);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);

    TreeDocument doc;
    openText(doc, records);
    QVERIFY(doc.isOpen());
    const QString before = saved(doc.tree());
    const std::vector<CheckFinding> findingsBefore = CheckStructure(doc.tree());
    const int persons = doc.tree().personCount();

    MergeChoice choice = PreselectedChoice(doc.tree(), first, second);
    QCOMPARE(choice.birthDate == MergeSide::Second, secondWinsDates);
    const MergeResult r = MergePersonsIn(doc, first, second, choice);
    QVERIFY(r.merged);
    QCOMPARE(doc.tree().personCount(), persons - 1);
    QCOMPARE(doc.currentPerson(), r.person);
    QCOMPARE(doc.stepCount(), 1);
    const QString after = saved(doc.tree());

    // Nothing of either record, nor of any other record, is lost.
    const QSet<QString> now = comparableLines(after);
    for (const QString &line : comparableLines(before))
        QVERIFY2(now.contains(line) || line.startsWith(QLatin1String("DATE 01 MAY 2026")), qPrintable(line));
    // A line given as "file:" is looked for in the whole file, "@J@" being the joined person.
    const QString joined = personRecord(after, r.person);
    for (QString line : expected) {
        line.replace(QStringLiteral("@J@"), QStringLiteral("@I%1@").arg(r.person));
        const bool whole = line.startsWith(QLatin1String("file:"));
        const QString where = whole ? after : joined;
        line = whole ? line.mid(5) : line;
        QVERIFY2(where.contains(line + QStringLiteral("\r\n")), qPrintable(line + QStringLiteral(" in\n") + where));
    }
    for (const QString &line : absent)
        QVERIFY2(!after.contains(line), qPrintable(line));
    // The links hold as before, and the saved file reads back to the same records.
    // A family left with one parent and no child stays (it holds its own kept lines, and the
    // merge line names it); the check reports it for the user to decide.
    const size_t leftAlone = QByteArray(QTest::currentDataTag()) == "parents that differ" ? 1 : 0;
    QVERIFY(CheckStructure(doc.tree()).size() <= findingsBefore.size() + leftAlone);
    {
        FamilyTree back;
        back.GedFile = doc.tree().GedFile;
        ScriptedMessenger m;
        QVERIFY(LoadGedcomBytes(back, after.toUtf8(), LoadContext(), m).ok);
        QCOMPARE(saved(back), after);
    }

    // The step read back from the recovery journal into the file read afresh gives the same
    // result: the kept lines the merge wrote travel in the step, not only their places.
    {
        TreeDocument fresh;
        openText(fresh, records);
        QTemporaryDir dir;
        JournalWriter w;
        w.setSynced(false);
        JournalHeader h;
        h.dataFile = fresh.fileName();
        const QString path = dir.filePath(QStringLiteral("j"));
        QVERIFY(w.open(path, h));
        QVERIFY(w.append(JournalOp::Do, *doc.lastStep()));
        w.close();
        const JournalContents c = ReadJournal(path);
        QCOMPARE(c.entries.size(), size_t(1));
        FamilyTree t = fresh.tree();
        UndoStack<TreeStep> steps;
        QCOMPARE(ReplayJournal(t, steps, c.entries).applied, 1);
        QCOMPARE(saved(t), after);
        ApplyStep(t, steps.undoStep(), false);
        QCOMPARE(saved(t), before);
    }

    QVERIFY(doc.undo());
    QCOMPARE(saved(doc.tree()), before);
    QVERIFY(doc.redo());
    QCOMPARE(saved(doc.tree()), after);
}

void TestMerge::refused_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<MergeRefusal>("refusal");
    QTest::newRow("spouses") << 1 << 2 << MergeRefusal::Spouses;
    QTest::newRow("parent and child") << 3 << 1 << MergeRefusal::ParentAndChild;
    QTest::newRow("grandparent") << 1 << 4 << MergeRefusal::Ancestor;
    QTest::newRow("grandchild") << 4 << 2 << MergeRefusal::Ancestor;
    QTest::newRow("the same person") << 2 << 2 << MergeRefusal::SamePerson;
    QTest::newRow("no such person") << 2 << 9 << MergeRefusal::NotAPerson;
    QTest::newRow("siblings may be one person") << 3 << 5 << MergeRefusal::None;
}

void TestMerge::refused()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(MergeRefusal, refusal);
    TreeDocument doc;
    openText(doc, "0 @I1@ INDI\n1 NAME A /X/\n1 SEX M\n1 FAMS @F1@\n"
                  "0 @I2@ INDI\n1 NAME B /X/\n1 SEX F\n1 FAMS @F1@\n"
                  "0 @I3@ INDI\n1 NAME A /X/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
                  "0 @I4@ INDI\n1 NAME A /X/\n1 FAMC @F2@\n"
                  "0 @I5@ INDI\n1 NAME A /X/\n1 SEX M\n1 FAMC @F1@\n"
                  "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I5@\n"
                  "0 @F2@ FAM\n1 HUSB @I3@\n1 CHIL @I4@\n");
    QCOMPARE(MergeRefusalFor(doc.tree(), first, second), refusal);
    const QString before = saved(doc.tree());
    const MergeResult r = MergePersonsIn(doc, first, second, MergeChoice());
    QCOMPARE(r.refusal, refusal);
    QCOMPARE(r.merged, refusal == MergeRefusal::None);
    if (!r.merged) {
        QCOMPARE(saved(doc.tree()), before);
        QCOMPARE(doc.stepCount(), 0);
    } else {
        // Two entries of one child in a family become one.
        QCOMPARE(doc.tree().FamList[0].Cocuklari.size(), 1);
        QVERIFY(CheckStructure(doc.tree()).empty());
    }
}

void TestMerge::sameCoupleOffered()
{
    // Two records of one man, each married to the same wife: after the merge the two families
    // are the same couple, offered for joining, and joining them unites their children.
    TreeDocument doc;
    openText(doc, "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 FAMS @F1@\n"
                  "0 @I2@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 FAMS @F2@\n"
                  "0 @I3@ INDI\n1 NAME Greta /Müller/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
                  "0 @I4@ INDI\n1 NAME Karl /Müller/\n1 FAMC @F1@\n"
                  "0 @I5@ INDI\n1 NAME Emma /Müller/\n1 FAMC @F2@\n"
                  "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I4@\n1 MARR\n2 DATE 1920\n"
                  "0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I5@\n1 MARR\n2 DATE 1921\n2 PLAC Ulm\n");
    const QString before = saved(doc.tree());
    const MergeResult r = MergePersonsIn(doc, 1, 2, MergeChoice());
    QVERIFY(r.merged);
    QCOMPARE(r.sameCouples.size(), size_t(1));
    const QString mid = saved(doc.tree());
    const int32_t f = MergeFamiliesIn(doc, r.sameCouples[0].first, r.sameCouples[0].second,
                                      QStringLiteral("Merged from %1"));
    QVERIFY(f != 0);
    QCOMPARE(doc.tree().familyCount(), 1);
    const TFamData &fam = doc.tree().FamList[0];
    QCOMPARE(fam.Cocuklari.size(), 2);
    QCOMPARE(fam.MarTarih.Year, uint16_t(1920));
    QCOMPARE(fam.MarPlace, QStringLiteral("Ulm"));
    const QString after = saved(doc.tree());
    QVERIFY(after.contains(QStringLiteral("1 MARR\r\n2 DATE 1921\r\n2 NOTE Merged from F2\r\n")));
    QVERIFY(CheckStructure(doc.tree()).empty());
    QVERIFY(doc.undo());
    QCOMPARE(saved(doc.tree()), mid);
    QVERIFY(doc.undo());
    QCOMPARE(saved(doc.tree()), before);
}

void TestMerge::programFileWithoutKeptLines()
{
    // A tree without any kept line: the joined person gets its merge line all the same, the
    // last person moves into the freed number, and undo gives both back.
    TreeDocument doc;
    doc.reload([](FamilyTree &t) {
        for (int k = 1; k <= 4; ++k) {
            TTreeData p;
            p.ID = k;
            p.Ad = QStringLiteral("AD%1").arg(k);
            p.Soyad = QStringLiteral("SOY");
            t.addPerson(p);
        }
        t.IndiList[3].Ad = t.IndiList[1].Ad;
        t.IndiList[3].DogTarih = TSpDate{1900, 0, 0};
        t.GedFile = QStringLiteral("/tmp/norvel-merge-own.ged");
        t.FileAccessMode = 2;
        return true;
    });
    const QString before = saved(doc.tree());
    const MergeResult r = MergePersonsIn(doc, 4, 2, PreselectedChoice(doc.tree(), 4, 2));
    QVERIFY(r.merged);
    QCOMPARE(r.person, 2);  // the last person takes the freed number
    const QString joined = personRecord(saved(doc.tree()), 2);
    QVERIFY(joined.contains(QStringLiteral("1 _MERGED I2\r\n")));
    QVERIFY(joined.contains(QStringLiteral("2 DATE 1900\r\n")));
    QVERIFY(doc.undo());
    QCOMPARE(saved(doc.tree()), before);
}

void TestMerge::othersStayAsRead()
{
    // Another program's file, its records written as read: the joined record, whose fields may
    // be those of the first as read, is written anew with the merge's lines; a record that names
    // the second by a pointer names the joined one; a record the merge did not touch keeps its
    // text line for line (here a lowercase date and spacing the writer would not write).
    const QByteArray untouched = "1 NAME  Olga  /Petrova/\n1 BIRT\n2 DATE abt 1900\n2 PLAC  Kiev\n1 _FOO bar\n";
    TreeDocument doc;
    openText(doc, "0 @I1@ INDI\n1 NAME Ivan /Petrov/\n1 SEX M\n"
                  "0 @I2@ INDI\n1 NAME Ivan /Petrov/\n1 SEX M\n1 OCCU smith\n"
                  "0 @I3@ INDI\n1 NAME Anna /Petrova/\n1 ASSO @I2@\n2 RELA godmother\n"
                  "0 @I4@ INDI\n" + untouched);
    const QString before = saved(doc.tree());
    QVERIFY(before.contains(QString::fromUtf8(untouched).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
    const MergeResult r = MergePersonsIn(doc, 1, 2, MergeChoice());
    QVERIFY(r.merged);
    const QString after = saved(doc.tree());
    const QString joined = personRecord(after, r.person);
    QVERIFY2(joined.contains(QStringLiteral("1 OCCU smith\r\n")), qPrintable(joined));
    QVERIFY2(joined.contains(QStringLiteral("1 _MERGED I2\r\n")), qPrintable(joined));
    QVERIFY2(after.contains(QStringLiteral("1 ASSO @I%1@\r\n2 RELA godmother\r\n").arg(r.person)), qPrintable(after));
    QVERIFY2(after.contains(QString::fromUtf8(untouched).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))),
             qPrintable(after));
    QVERIFY(doc.undo());
    QCOMPARE(saved(doc.tree()), before);
    QVERIFY(doc.redo());
    QCOMPARE(saved(doc.tree()), after);
}

void TestMerge::randomMergesTakenBack()
{
    // Many merges of a generated tree, each of any two persons that may be joined (the last
    // person and the last family among them): the numbering rule and the links hold after
    // each, and undoing all of them gives back the file as it was.
    TreeDocument doc;
    doc.reload([](FamilyTree &t) {
        t = GenerateTree(300, 7);
        t.GedFile = QStringLiteral("/tmp/norvel-merge-random.ged");
        t.FileAccessMode = 2;
        return true;
    });
    const QString before = saved(doc.tree());
    QRandomGenerator random(11);
    int merges = 0;
    for (int k = 0; k < 400 && merges < 60; ++k) {
        const int32_t count = doc.tree().personCount();
        const int32_t a = k % 5 == 0 ? count : 1 + int32_t(random.bounded(count));
        const int32_t b = 1 + int32_t(random.bounded(count));
        if (MergeRefusalFor(doc.tree(), a, b) != MergeRefusal::None)
            continue;
        const MergeResult r = MergePersonsIn(doc, a, b, PreselectedChoice(doc.tree(), a, b));
        QVERIFY(r.merged);
        ++merges;
        for (const auto &[f, g] : r.sameCouples)
            if (FamiliesCanMerge(doc.tree(), f, g))
                MergeFamiliesIn(doc, f, g, QStringLiteral("Merged from %1"));
        QVERIFY(NumberingHolds(doc.tree()));
        QCOMPARE(doc.tree().personCount(), count - 1);
    }
    QVERIFY(merges >= 30);
    while (doc.canUndo())
        QVERIFY(doc.undo());
    QCOMPARE(saved(doc.tree()), before);
}

QTEST_GUILESS_MAIN(TestMerge)
#include "test_merge.moc"
