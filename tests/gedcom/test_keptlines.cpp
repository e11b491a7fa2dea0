// Lines the program does not show come back from a save where they stood, and follow the
// records they belong to or point at through edits.

#include "addrelative.h"
#include "dates.h"
#include "familyremoval.h"
#include "treedocument.h"
#include "deletion.h"
#include "keptsyntax.h"
#include "langtexts.h"
#include "personcommit.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "writer.h"

#include <QBuffer>
#include <QTest>

#include <functional>

using namespace norvel;

namespace {

const QStringList kHeader = {"0 HEAD", "1 SOUR OTHER", "2 VERS 1", "1 CHAR UTF-8", "1 GEDC",
                             "2 VERS 5.5"};

QByteArray fileOf(const QStringList &records)
{
    return ((kHeader + records + QStringList{"0 TRLR"}).join("\r\n") + "\r\n").toUtf8();
}

// Starts from a new tree on each call. English matters twice: the report text is compared in it,
// and names and places are put in capitals by its rule, so İzmir comes back as İZMIR and not
// İZMİR.
LoadResult load(FamilyTree &tree, const QByteArray &bytes)
{
    // The context holds a pointer to the texts; being static, they are loaded once and outlive the
    // call.
    static const LangTextList texts = LoadLangTexts(Language::English);
    tree = FamilyTree();
    tree.Lang = Language::English;
    tree.GedFile = "/tmp/kept.ged";
    ScriptedMessenger messenger;
    LoadContext ctx;
    ctx.texts = &texts;
    return LoadGedcomBytes(tree, bytes, ctx, messenger);
}

// Takes a copy, so the encoding set here does not reach the caller's tree. UTF-8 is fixed because
// the cut below counts on a mark of three bytes.
QByteArray save(FamilyTree tree)
{
    tree.Encoding = EncodingChoice::UTF8;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveContext ctx;
    ctx.today = QDate(2026, 3, 5);
    SaveGedcom(tree, buffer, ctx);
    return buffer.data().mid(3);  // without the byte-order mark
}

// The written file from its first person record to the trailer (without it).
QStringList recordsOf(const QByteArray &written)
{
    QStringList lines = QString::fromUtf8(written).split("\r\n");
    lines.removeAll(QString());
    const qsizetype first = lines.indexOf(QRegularExpression("^0 @I\\d+@ INDI$"));
    return lines.mid(first, lines.size() - 1 - first);
}


// What each pointer of a file at a record other than a person or a family reaches, told by
// texts alone so that renumbering leaves it as it is: "owner / level tag -> target", sorted.
// A note record's text is its value with its CONC and CONT lines; a person is its name, a
// family its husband's name, another record its tag and its lines without pointers.
QStringList pointedTexts(const QByteArray &file)
{
    QList<QStringList> records;
    for (const QString &l : QString::fromUtf8(file).split("\r\n")) {
        if (l.isEmpty())
            continue;
        if (l.startsWith("0 ") || records.isEmpty())
            records.append(QStringList());
        records.back().append(l);
    }
    static const QRegularExpression start("^0 @([^@]+)@ (\\S+)( (.*))?$");
    static const QRegularExpression pointer("^(\\d+ \\S+) @([^@]+)@$");
    QHash<QString, QStringList> byRef;
    for (const QStringList &r : records) {
        const auto m = start.match(r.first());
        if (m.hasMatch() && !byRef.contains(m.captured(1)))
            byRef.insert(m.captured(1), r);  // a pointer means the first record of its reference
    }
    std::function<QString(const QStringList &)> textOf = [&](const QStringList &r) {
        const auto m = start.match(r.first());
        const QString tag = m.captured(2);
        QString text;
        if (tag == "NOTE") {
            text = m.captured(4);
            for (const QString &l : r.mid(1)) {
                if (l.startsWith("1 CONC "))
                    text += l.mid(7);
                else if (l.startsWith("1 CONT"))
                    text += "\n" + l.mid(7);
            }
            return "NOTE " + text;
        }
        for (const QString &l : r.mid(1)) {
            if (tag == "INDI" && l.startsWith("1 NAME "))
                return "INDI " + l.mid(7);
            if (tag == "FAM" && l.startsWith("1 HUSB @"))
                return "FAM of " + textOf(byRef.value(l.mid(7).remove('@'), {"0 @?@ INDI"}));
            if (!pointer.match(l).hasMatch())
                text += '|' + l;
        }
        return tag + text;
    };
    QStringList facts;
    for (const QStringList &r : records) {
        if (!start.match(r.first()).hasMatch())
            continue;
        for (const QString &l : r.mid(1)) {
            const auto m = pointer.match(l);
            if (!m.hasMatch())
                continue;
            const QStringList target = byRef.value(m.captured(2));
            if (!target.isEmpty() && (target.first().endsWith(" INDI") || target.first().endsWith(" FAM")))
                continue;
            facts.append(textOf(r) + " / " + m.captured(1) + " -> " +
                         (target.isEmpty() ? QStringLiteral("nothing") : textOf(target)));
        }
    }
    facts.sort();
    return facts;
}

}  // namespace

class TestKeptLines : public QObject {
    Q_OBJECT
private slots:
    void keptWhereTheyStood_data();
    void keptWhereTheyStood();
    void datesOfTheCard_data();
    void datesOfTheCard();
    void editedDateInProgramForm();
    void familyRemovalKeepsSubLines();
    void undoBringsBackTheRecordAsRead();
    void headerKeepsTheFilesLines();
    void reportCountsKeptLines();
    void ownFileKeepsNothing();
    void editsKeepOtherLines();
    void editedNoteInProgramForm();
    void editedNoteKeepsItsOtherLines_data();
    void editedNoteKeepsItsOtherLines();
    void pointersReachTheSameRecords_data();
    void pointersReachTheSameRecords();
};

// records: the file's records; written: the writer's form of each record once it is edited, with
// the kept lines where they stood; asRead: what a save without an edit writes (empty: the
// records as they are), only the references renumbered.
void TestKeptLines::keptWhereTheyStood_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("asRead");
    QTest::newRow("sub-lines of read lines")
        << QStringList{"0 @I1@ INDI", "1 NAME Ali /Kaya/", "2 NICK Aliş", "1 BIRT", "2 DATE 1950",
                       "3 TIME 10:00", "2 SOUR @S1@", "3 PAGE 12", "2 PLAC İzmir", "3 MAP",
                       "4 LATI N38.4", "1 SEX M", "2 SOUR @S1@"}
        << QStringList{"0 @I1@ INDI", "1 NAME Ali /Kaya/", "2 GIVN Ali", "2 SURN Kaya", "2 NICK Aliş",
                       "1 SEX M", "2 SOUR @S1@", "1 BIRT", "2 DATE 1950", "3 TIME 10:00",
                       "2 PLAC İzmir", "3 MAP", "4 LATI N38.4", "2 SOUR @S1@", "3 PAGE 12"}
        << QStringList();
    QTest::newRow("unknown level-1 lines and own tags at the end")
        << QStringList{"0 @I1@ INDI", "1 OCCU Farmer", "2 DATE 1970", "1 NAME Ali /Kaya/",
                       "1 _UID 12AB", "1 NAME Ali /Veli/"}
        << QStringList{"0 @I1@ INDI", "1 NAME Ali /Kaya/", "2 GIVN Ali", "2 SURN Kaya",
                       "1 OCCU Farmer", "2 DATE 1970", "1 _UID 12AB", "1 NAME Ali /Veli/"}
        << QStringList();
    // @I7@ becomes person 2: a pointer in a kept line follows the record. A pointer at no
    // record in the writer's form (@I1@ would name person 1 of the saved file) gets a name that
    // names nothing there either.
    QTest::newRow("pointers follow renumbering")
        << QStringList{"0 @I7@ INDI", "1 NAME B //", "0 @I2@ INDI", "1 NAME A //",
                       "1 ASSO @I7@", "2 RELA Godfather", "1 ASSO @I1@", "1 ASSO @I99@", "1 ASSO @I1@"}
        << QStringList{"0 @I1@ INDI", "1 NAME A //", "1 ASSO @I2@", "2 RELA Godfather", "1 ASSO @X1@",
                       "1 ASSO @X2@", "1 ASSO @X1@", "0 @I2@ INDI", "1 NAME B //"}
        << QStringList{"0 @I1@ INDI", "1 NAME A //", "1 ASSO @I2@", "2 RELA Godfather", "1 ASSO @X1@",
                       "1 ASSO @X2@", "1 ASSO @X1@", "0 @I2@ INDI", "1 NAME B //"};
    // References of eight letters and longer, and pointers whose trailing number is that of a
    // record of another text: each pointer finds the record its whole text names.
    QTest::newRow("long references and numbers shared by other texts")
        << QStringList{"0 @PERSON00007@ INDI", "1 NAME B //", "0 @ABCDEFG2@ INDI", "1 NAME A //",
                       "1 ASSO @PERSON00007@", "1 ASSO @ABCDEFG2@", "1 ASSO @XBCDEFG2@",
                       "1 ASSO @ABCDEFGH7@", "1 ASSO @ABCDEFG@", "1 ASSO @PERSON0007@"}
        << QStringList{"0 @I1@ INDI", "1 NAME A //", "1 ASSO @I2@", "1 ASSO @I1@", "1 ASSO @XBCDEFG2@",
                       "1 ASSO @ABCDEFGH7@", "1 ASSO @ABCDEFG@", "1 ASSO @PERSON0007@",
                       "0 @I2@ INDI", "1 NAME B //"}
        << QStringList{"0 @I1@ INDI", "1 NAME A //", "1 ASSO @I2@", "1 ASSO @I1@", "1 ASSO @XBCDEFG2@",
                       "1 ASSO @ABCDEFGH7@", "1 ASSO @ABCDEFG@", "1 ASSO @PERSON0007@",
                       "0 @I2@ INDI", "1 NAME B //"};
    QTest::newRow("records of other kinds before the trailer, clashing names changed")
        << QStringList{"0 @I1@ INDI", "1 SOUR @S0@", "1 OBJE @I5@", "0 @S0@ SOUR", "1 TITL Census",
                       "0 @I5@ OBJE", "1 FILE x.jpg", "0 @N1@ NOTE A note", "1 CONT of another program"}
        << QStringList{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 SOUR @X1@", "1 OBJE @X2@",
                       "0 @X1@ SOUR", "1 TITL Census", "0 @X2@ OBJE", "1 FILE x.jpg",
                       "0 @N1@ NOTE A note", "1 CONT of another program"}
        << QStringList{"0 @I1@ INDI", "1 SOUR @X1@", "1 OBJE @X2@", "0 @X1@ SOUR", "1 TITL Census",
                       "0 @X2@ OBJE", "1 FILE x.jpg", "0 @N1@ NOTE A note", "1 CONT of another program"};
    QTest::newRow("a date that says more, an event line with a value")
        << QStringList{"0 @I1@ INDI", "1 BIRT", "2 DATE ABT 1950", "1 DEAT Y", "2 DATE 3 mar 2001",
                       "2 PLAC Bursa"}
        << QStringList{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 BIRT", "2 DATE ABT 1950",
                       "1 DEAT Y", "2 DATE 3 mar 2001", "2 PLAC Bursa"}
        << QStringList();
    // Only GEDCOM's own forms give the card a date; any other text is kept and written exactly,
    // never as another date.
    QTest::newRow("dates not read in full")
        << QStringList{"0 @I1@ INDI", "1 BIRT", "2 DATE 09 JUN", "1 DEAT", "2 DATE MAR",
                       "0 @I2@ INDI", "1 BIRT", "2 DATE JUNE 1944", "2 PLAC ANKARA",
                       "0 @I3@ INDI", "1 BIRT", "2 DATE CA 1730", "1 DEAT", "2 DATE 31 FEB 1950",
                       "0 @I4@ INDI", "1 BIRT", "2 DATE APR    1832", "0 @F1@ FAM", "1 MARR",
                       "2 DATE 17 JAN 1606–17 JAN 1607", "1 DIV", "2 DATE 12.03.1950"}
        << QStringList{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 BIRT", "2 DATE 09 JUN",
                       "1 DEAT", "2 DATE MAR", "0 @I2@ INDI", "1 NAME ", "2 GIVN ",
                       "1 BIRT", "2 DATE JUNE 1944", "2 PLAC ANKARA", "0 @I3@ INDI", "1 NAME ",
                       "2 GIVN ", "1 BIRT", "2 DATE CA 1730", "1 DEAT",
                       "2 DATE 31 FEB 1950", "0 @I4@ INDI", "1 NAME ", "2 GIVN ",
                       "1 BIRT", "2 DATE APR    1832", "0 @F1@ FAM", "1 MARR",
                       "2 DATE 17 JAN 1606–17 JAN 1607", "1 DIV", "2 DATE 12.03.1950"}
        << QStringList();
    // The blank that ends a note record's first piece joins it to its CONC piece.
    QTest::newRow("a kept record's first line ending in a blank")
        << QStringList{"0 @I1@ INDI", "1 NOTE @N1@", "0 @N1@ NOTE First line ", "1 CONC of one"}
        << QStringList{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 NOTE @N1@", "0 @N1@ NOTE First line ",
                       "1 CONC of one"}
        << QStringList();
    // A person's note record of the writer's reference form but not its lines (an empty CONC,
    // a source under the note) comes back as read, only renumbered, also in a record written in
    // the writer's form; two note records of one person are joined in the writer's form.
    QTest::newRow("a person's note records as read")
        << QStringList{"0 @I1@ INDI", "1 NOTE @NI05@", "0 @I2@ INDI", "1 NOTE @NI7@", "1 NOTE @NI8@",
                       "0 @NI05@ NOTE", "1 CONC", "1 CONT BIOGRAPHY ", "1 SOUR @SRC1@", "0 @NI7@ NOTE A",
                       "0 @NI8@ NOTE", "1 CONC B", "0 @SRC1@ SOUR", "1 TITL Census"}
        << QStringList{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 NOTE @NI1@", "0 @NI1@ NOTE", "1 CONC",
                       "1 CONT BIOGRAPHY ", "1 SOUR @SRC1@", "0 @I2@ INDI", "1 NAME ", "2 GIVN ",
                       "1 NOTE @NI2@", "0 @NI2@ NOTE", "1 CONC AB", "0 @SRC1@ SOUR", "1 TITL Census"}
        << QStringList{"0 @I1@ INDI", "1 NOTE @NI1@", "0 @NI1@ NOTE", "1 CONC", "1 CONT BIOGRAPHY ",
                       "1 SOUR @SRC1@", "0 @I2@ INDI", "1 NOTE @NI2@", "0 @NI2@ NOTE", "1 CONC AB",
                       "0 @SRC1@ SOUR", "1 TITL Census"};
    // A line without a level inside an event stays a line of the record: in the writer's form
    // at the record's end, where the next load reads it again.
    QTest::newRow("a line without a level inside an event")
        << QStringList{"0 @I1@ INDI", "1 DEAT", "stray text", "2 DATE 1990", "1 FAMC @F1@", "0 @F1@ FAM",
                       "1 MARR", "2 DATE 1970"}
        << QStringList{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 DEAT", "2 DATE 1990", "1 FAMC @F1@",
                       "stray text", "0 @F1@ FAM", "1 MARR", "2 DATE 1970"}
        << QStringList();
    // A note record no person takes, a second record of a note's reference and a note record
    // without a number stay, as records of other kinds do (renamed where the writer's own notes
    // could meet them).
    QTest::newRow("note records no person takes")
        << QStringList{"0 @I1@ INDI", "1 NOTE @NI3@", "0 @NI3@ NOTE", "1 CONC taken", "0 @NI7@ NOTE",
                       "1 CONC nobody's", "0 @NI3@ NOTE", "1 CONC second", "0 @NI@ NOTE", "1 CONC bare"}
        << QStringList{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 NOTE @NI1@", "0 @NI1@ NOTE",
                       "1 CONC taken", "0 @X1@ NOTE", "1 CONC nobody's", "0 @X2@ NOTE",
                       "1 CONC second", "0 @NI@ NOTE", "1 CONC bare"}
        << QStringList{"0 @I1@ INDI", "1 NOTE @NI1@", "0 @NI1@ NOTE", "1 CONC taken", "0 @X1@ NOTE",
                       "1 CONC nobody's", "0 @X2@ NOTE", "1 CONC second", "0 @NI@ NOTE", "1 CONC bare"};
    // Lines of any length: a kept line and a place, written whole.
    QTest::newRow("long lines")
        << QStringList{"0 @I1@ INDI", "1 NOTE " + QString(21216, u'ş'), "1 BIRT", "2 PLAC " + QString(300, u'Ç')}
        << QStringList{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 BIRT", "2 PLAC " + QString(300, u'Ç'),
                       "1 NOTE " + QString(21216, u'ş')}
        << QStringList();
    // A first event of a tag that shows nothing stays before the one read.
    QTest::newRow("lines of one tag keep their order")
        << QStringList{"0 @I1@ INDI", "1 BIRT", "2 NOTE at home", "1 BIRT", "2 DATE 1950",
                       "0 @F1@ FAM", "1 DIV", "2 NOTE first", "1 DIV", "2 DATE 1980", "2 PLAC ANKARA"}
        << QStringList{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 BIRT", "2 NOTE at home", "1 BIRT",
                       "2 DATE 1950", "0 @F1@ FAM", "1 DIV", "2 NOTE first", "1 DIV", "2 DATE 1980",
                       "2 PLAC ANKARA"}
        << QStringList();
    // Sub-lines of each child and each spouse family stay with their own child or family,
    // also where the families stand in the file out of their number order; the lines between a
    // record's first line and its first level-1 line stay right after it; a second HUSB line
    // is kept as it stands, the first one read; a link to no record, dropped by the load, stays
    // dropped with its sub-lines.
    QTest::newRow("sub-lines of links, families out of order")
        << QStringList{"0 @I1@ INDI", "2 _UID 1234", "1 SEX M", "1 FAMS @F2@", "2 _PRIM Y",
                       "1 FAMS @F1@", "2 NOTE second", "0 @I2@ INDI", "1 FAMC @F2@", "0 @I3@ INDI",
                       "1 FAMC @F2@", "0 @I4@ INDI", "1 SEX M", "1 FAMS @F9@", "2 _PRIM N", "0 @F2@ FAM", "1 HUSB @I1@",
                       "1 HUSB @I4@", "1 CHIL @I2@", "2 _FREL Natural", "2 _MREL Natural",
                       "1 CHIL @I3@", "2 _FREL Adopted", "2 _MREL Foster", "0 @F1@ FAM", "1 HUSB @I1@"}
        << QStringList{"0 @I1@ INDI", "2 _UID 1234", "1 NAME ", "2 GIVN ", "1 SEX M", "1 FAMS @F2@",
                       "2 _PRIM Y", "1 FAMS @F1@", "2 NOTE second", "0 @I2@ INDI", "1 NAME ",
                       "2 GIVN ", "1 FAMC @F2@", "0 @I3@ INDI", "1 NAME ", "2 GIVN ", "1 FAMC @F2@",
                       "0 @I4@ INDI", "1 NAME ", "2 GIVN ", "1 SEX M", "0 @F1@ FAM", "1 HUSB @I1@",
                       "0 @F2@ FAM", "1 HUSB @I1@", "1 CHIL @I2@", "2 _FREL Natural",
                       "2 _MREL Natural", "1 CHIL @I3@", "2 _FREL Adopted", "2 _MREL Foster",
                       "1 HUSB @I4@"}
        << QStringList{"0 @I1@ INDI", "2 _UID 1234", "1 SEX M", "1 FAMS @F2@", "2 _PRIM Y",
                       "1 FAMS @F1@", "2 NOTE second", "0 @I2@ INDI", "1 FAMC @F2@", "0 @I3@ INDI",
                       "1 FAMC @F2@", "0 @I4@ INDI", "1 SEX M", "0 @F1@ FAM", "1 HUSB @I1@",
                       "0 @F2@ FAM", "1 HUSB @I1@", "1 HUSB @I4@", "1 CHIL @I2@", "2 _FREL Natural",
                       "2 _MREL Natural", "1 CHIL @I3@", "2 _FREL Adopted", "2 _MREL Foster"};
    QTest::newRow("a name line that says more than its names")
        << QStringList{"0 @I1@ INDI", "1 NAME Adèle /de Cornouailles/", "2 GIVN Adèle", "2 SPFX de",
                       "2 SURN Cornouailles", "0 @I2@ INDI", "1 NAME John /Smith/ Jr.",
                       "0 @I3@ INDI", "1 NAME /Keku'i'apoiwa/I", "0 @I4@ INDI",
                       "1 NAME 35. K?gyoku/37. Saimei", "0 @I5@ INDI", "1 NAME Anna /Long",
                       "2 CONC er/", "2 GIVN Anna"}
        << QStringList{"0 @I1@ INDI", "1 NAME Adèle /de Cornouailles/", "2 GIVN Adèle", "2 SPFX de",
                       "2 SURN Cornouailles", "0 @I2@ INDI", "1 NAME John /Smith/ Jr.",
                       "2 GIVN John", "2 SURN Smith", "0 @I3@ INDI", "1 NAME /Keku'i'apoiwa/I",
                       "0 @I4@ INDI", "1 NAME 35. K?gyoku/37. Saimei", "0 @I5@ INDI",
                       "1 NAME Anna /Long", "2 CONC er/", "2 GIVN Anna"}
        << QStringList();
    // The NAME line of other case than its GIVN and SURN lines says something of its own.
    QTest::newRow("a name line of other case than its names")
        << QStringList{"0 @I1@ INDI", "1 NAME VICTORIA /Hanover/", "2 GIVN Victoria", "2 SURN Hanover"}
        << QStringList{"0 @I1@ INDI", "1 NAME VICTORIA /Hanover/", "2 GIVN Victoria", "2 SURN Hanover"}
        << QStringList();
    // A family record without a reference cannot be read; it is kept as it stands.
    QTest::newRow("a record the reader cannot take")
        << QStringList{"0 @I7@ INDI", "1 SEX M", "0 @@ FAM", "1 HUSB @I7@", "1 _NOTE x"}
        << QStringList{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 SEX M", "0 @@ FAM",
                       "1 HUSB @I1@", "1 _NOTE x"}
        << QStringList{"0 @I1@ INDI", "1 SEX M", "0 @@ FAM", "1 HUSB @I1@", "1 _NOTE x"};
    // A picture whose file is not there (a tree moved to another folder) keeps its lines.
    QTest::newRow("a picture not found")
        << QStringList{"0 @I1@ INDI", "1 OBJE", "2 FORM jpg", "2 FILE /nowhere/dede.jpg", "2 TITL Dede"}
        << QStringList{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 OBJE", "2 FORM jpg",
                       "2 FILE /nowhere/dede.jpg", "2 TITL Dede"}
        << QStringList();
    QTest::newRow("family lines")
        << QStringList{"0 @I1@ INDI", "1 SEX M", "1 FAMS @F1@", "2 NOTE first marriage",
                       "0 @I2@ INDI", "1 FAMC @F1@", "2 PEDI birth", "1 FAMC @F2@",
                       "0 @F1@ FAM", "1 HUSB @I1@", "2 AGE 30", "1 MARR", "2 DATE 1970",
                       "2 SOUR @S1@", "1 CHIL @I2@", "2 _FREL Natural", "1 CHIL @I2@", "1 WIFE",
                       "1 _STAT", "0 @F2@ FAM", "1 CHIL @I2@"}
        << QStringList{"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 SEX M", "1 FAMS @F1@",
                       "2 NOTE first marriage", "0 @I2@ INDI", "1 NAME ", "2 GIVN ",
                       "1 FAMC @F1@", "2 PEDI birth", "1 FAMC @F2@", "0 @F1@ FAM", "1 MARR",
                       "2 DATE 1970", "2 SOUR @S1@", "1 HUSB @I1@", "2 AGE 30", "1 CHIL @I2@",
                       "2 _FREL Natural", "1 WIFE", "1 _STAT", "0 @F2@ FAM", "1 CHIL @I2@"}
        << QStringList();
}

void TestKeptLines::keptWhereTheyStood()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, written);
    QFETCH(QStringList, asRead);
    if (asRead.isEmpty())
        asRead = records;
    FamilyTree tree;
    QVERIFY(load(tree, fileOf(records)).ok);
    const QByteArray unedited = save(tree);
    QCOMPARE(recordsOf(unedited), asRead);
    // As when every record is edited: the writer's form.
    FamilyTree edited = tree;
    for (auto *list : {&edited.Kept.wholePersons, &edited.Kept.wholeFamilies})
        for (KeptLines::WholeRecord &w : *list)
            w.print ^= 1;
    const QByteArray once = save(edited);
    QCOMPARE(recordsOf(once), written);
    // What was written reads back to the same file, in either form.
    for (const auto &[bytes, expected] : {std::pair{unedited, asRead}, std::pair{once, written}}) {
        FamilyTree again;
        QVERIFY(load(again, bytes).ok);
        QCOMPARE(recordsOf(save(again)), expected);
    }
}

void TestKeptLines::datesOfTheCard_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("keepText");
    QTest::newRow("GEDCOM's form") << QByteArray("12 MAR 1950") << 12 << 3 << 1950 << false;
    QTest::newRow("month and year") << QByteArray("MAR 1950") << 0 << 3 << 1950 << false;
    QTest::newRow("year") << QByteArray("1950") << 0 << 0 << 1950 << false;
    QTest::newRow("one-digit day, small letters") << QByteArray("3 mar 2001") << 3 << 3 << 2001 << true;
    QTest::newRow("blanks inside are one") << QByteArray("APR    1832") << 0 << 4 << 1832 << true;
    QTest::newRow("numeric form of own files") << QByteArray("05 03 1950") << 5 << 3 << 1950 << true;
    QTest::newRow("numeric, no day") << QByteArray("00 03 1950") << 0 << 3 << 1950 << true;
    QTest::newRow("qualified") << QByteArray("ABT 1950") << 0 << 0 << 1950 << true;
    QTest::newRow("no year") << QByteArray("09 JUN") << 0 << 0 << 0 << true;
    QTest::newRow("month alone") << QByteArray("MAR") << 0 << 0 << 0 << true;
    QTest::newRow("month written out") << QByteArray("JUNE 1944") << 0 << 0 << 0 << true;
    QTest::newRow("CA") << QByteArray("CA 1730") << 0 << 0 << 0 << true;
    QTest::newRow("a range with a dash") << QByteArray("17 JAN 1606-17 JAN 1607") << 0 << 0 << 0 << true;
    QTest::newRow("no such day") << QByteArray("31 FEB 1950") << 0 << 0 << 0 << true;
    QTest::newRow("dots") << QByteArray("12.03.1950") << 0 << 0 << 0 << true;
    QTest::newRow("between")
        << QByteArray("BET 1900 AND 1910") << 0 << 0 << 0 << true;
    QTest::newRow("a phrase alone") << QByteArray("(spring 1950)") << 0 << 0 << 0 << true;
    QTest::newRow("calendar escape") << QByteArray("@#DJULIAN@ 1700") << 0 << 0 << 0 << true;
    QTest::newRow("blank") << QByteArray("  ") << 0 << 0 << 0 << false;
}

void TestKeptLines::datesOfTheCard()
{
    QFETCH(QByteArray, value);
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(bool, keepText);
    const DateRead r = readDateValue(value);
    QCOMPARE(int(r.date.Day), day);
    QCOMPARE(int(r.date.Month), month);
    QCOMPARE(int(r.date.Year), year);
    QCOMPARE(r.keepText, keepText);
}

// A date kept as its text is written as read while the person is edited otherwise; a date the
// user gives is written in the program's form, and a name the user changes replaces a NAME line
// that said more, surname and all.
void TestKeptLines::editedDateInProgramForm()
{
    FamilyTree tree;
    QVERIFY(load(tree, fileOf({"0 @I1@ INDI", "1 NAME Jan /van der Berg/ Jr.", "2 GIVN Jan", "2 SURN Berg",
                               "1 BIRT", "2 DATE 09 JUN", "1 DEAT", "2 DATE ABT 1990", "0 @I2@ INDI",
                               "1 BIRT", "2 DATE JUNE 1944"}))
                .ok);
    QVERIFY(!SpDateDolu(tree.IndiList[0].DogTarih));
    tree.IndiList[0].Soyad = QStringLiteral("DE VRIES");
    tree.IndiList[0].OlTarih = TSpDate{1991, 0, 0};
    tree.IndiList[1].DogTarih = TSpDate{1944, 6, 6};
    QCOMPARE(recordsOf(save(tree)),
             QStringList({"0 @I1@ INDI", "1 NAME Jan /DE VRIES/ Jr.", "2 GIVN Jan", "2 SURN DE VRIES",
                          "1 BIRT", "2 DATE 09 JUN", "1 DEAT", "2 DATE 1991", "0 @I2@ INDI",
                          "1 NAME ", "2 GIVN ", "1 BIRT", "2 DATE 06 JUN 1944"}));
}

// A family removed, the last one takes its number: the sub-lines of each spouse family stay
// with their own family, in the writer's form of the changed person as in the unchanged one
// written as read.
void TestKeptLines::familyRemovalKeepsSubLines()
{
    FamilyTree tree;
    QVERIFY(load(tree, fileOf({"0 @I1@ INDI", "1 SEX M", "1 FAMS @F1@", "2 NOTE gone", "1 FAMS @F2@",
                               "2 NOTE middle", "1 FAMS @F3@", "2 _PRIM Y", "0 @I2@ INDI", "1 SEX F",
                               "1 FAMS @F3@", "2 _PRIM N", "0 @F1@ FAM", "1 HUSB @I1@", "0 @F2@ FAM",
                               "1 HUSB @I1@", "0 @F3@ FAM", "1 HUSB @I1@", "1 WIFE @I2@"}))
                .ok);
    QVERIFY(RemoveFamily(tree, 1));
    QCOMPARE(recordsOf(save(tree)),
             QStringList({"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 SEX M", "1 FAMS @F2@", "2 NOTE middle",
                          "1 FAMS @F1@", "2 _PRIM Y", "0 @I2@ INDI", "1 SEX F", "1 FAMS @F1@",
                          "2 _PRIM N", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "0 @F2@ FAM",
                          "1 HUSB @I1@"}));
}

// A record edited is written in the writer's form; the edit taken back, it is the record read
// again and is written as read. The same for a deletion taken back.
void TestKeptLines::undoBringsBackTheRecordAsRead()
{
    const QStringList records{"0 @I1@ INDI", "1 NAME ALI /KAYA/", "1 SEX M", "1 FAMS @F1@",
                              "1 OCCU Farmer", "0 @I2@ INDI", "1 NAME CAN /KAYA/", "1 FAMC @F1@",
                              "0 @F1@ FAM", "1 HUSB @I1@", "1 CHIL @I2@", "2 _FREL Natural"};
    TreeDocument doc;
    QVERIFY(doc.reload([&](FamilyTree &t) { return load(t, fileOf(records)).ok; }));
    QCOMPARE(recordsOf(save(doc.tree())), records);
    QVERIFY(doc.edit([](FamilyTree &t) {
        t.person(1)->DogYer = QStringLiteral("BURSA");
        return true;
    }));
    QCOMPARE(recordsOf(save(doc.tree())).mid(0, 11),
             QStringList({"0 @I1@ INDI", "1 NAME ALI /KAYA/", "2 GIVN ALI", "2 SURN KAYA", "1 SEX M",
                          "1 BIRT", "2 PLAC BURSA", "1 FAMS @F1@", "1 OCCU Farmer", "0 @I2@ INDI",
                          "1 NAME CAN /KAYA/"}));
    QVERIFY(doc.undo());
    QCOMPARE(recordsOf(save(doc.tree())), records);
    QVERIFY(doc.edit([](FamilyTree &t) { return DeletePerson(t, 2); }));
    // The family, left with one parent and no child, goes too.
    QCOMPARE(recordsOf(save(doc.tree())),
             QStringList({"0 @I1@ INDI", "1 NAME ALI /KAYA/", "2 GIVN ALI", "2 SURN KAYA", "1 SEX M",
                          "1 OCCU Farmer"}));
    QVERIFY(doc.undo());
    QCOMPARE(recordsOf(save(doc.tree())), records);
}

// The header keeps what the file said of its submitter, copyright, notes and places, and other
// programs' own lines; the lines that describe the program, the file, its date, the GEDCOM
// version and the character set are this program's own.
void TestKeptLines::headerKeepsTheFilesLines()
{
    const QByteArray file = "0 HEAD\r\n1 SOUR OTHER\r\n2 VERS 7\r\n1 DATE 1 JAN 2000\r\n1 SUBM @U1@\r\n"
                            "1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR UTF-8\r\n1 COPR 2020 J. Doe\r\n1 NOTE Research\r\n"
                            "2 CONT notes\r\n1 PLAC\r\n2 FORM City, County\r\n1 _HME @I1@\r\n"
                            "0 @U1@ SUBM\r\n1 NAME J. Doe\r\n0 @I1@ INDI\r\n0 TRLR\r\n";
    FamilyTree tree;
    QVERIFY(load(tree, file).ok);
    QStringList lines = QString::fromUtf8(save(tree)).split("\r\n");
    const qsizetype lang = lines.indexOf(QRegularExpression("1 LANG .*"));
    QVERIFY(lang > 0);
    QCOMPARE(lines.mid(lang + 1, 10),
             QStringList({"1 SUBM @U1@", "1 COPR 2020 J. Doe", "1 NOTE Research", "2 CONT notes", "1 PLAC",
                          "2 FORM City, County", "1 _HME @I1@", "0 @I1@ INDI", "0 @U1@ SUBM", "1 NAME J. Doe"}));
    QCOMPARE(lines.filter("1 SOUR").size(), 1);
    QVERIFY(!lines.contains("0 @S0@ SUBM"));
    // Saved again as this program's file, the header stays the same.
    FamilyTree again;
    QVERIFY(load(again, save(tree)).ok);
    QCOMPARE(save(again), save(tree));
}

void TestKeptLines::reportCountsKeptLines()
{
    FamilyTree tree;
    const LoadResult r = load(tree, fileOf({"0 @I1@ INDI", "1 OCCU Farmer", "2 DATE 1970",
                                            "0 @S1@ SOUR", "1 TITL Census"}));
    QVERIFY(r.ok);
    // The four are OCCU, its DATE, the SOUR record line and its TITL; the INDI line is read and
    // does not count.
    QCOMPARE(r.report.last(), "Lines kept unchanged but not shown (sources, events and other data): 4");
    QCOMPARE(tree.Kept.lineCount, 4);
}

void TestKeptLines::ownFileKeepsNothing()
{
    // A file in the writer's own form: the saved form of a tree without kept lines.
    FamilyTree tree;
    QFile f(QStringLiteral(NORVEL_TEST_DATA "/clean_family.ged"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(load(tree, f.readAll()).ok);
    tree.Kept.clear();
    for (TTreeData &p : tree.IndiList)
        p.KeptId = 0;
    for (TFamData &fam : tree.FamList)
        fam.KeptId = 0;
    const QByteArray own = save(tree);
    FamilyTree again;
    const LoadResult r = load(again, own);
    QVERIFY(r.ok);
    QVERIFY(again.Kept.empty());
    for (const TTreeData &p : again.IndiList)
        QCOMPARE(p.KeptId, 0);
    QVERIFY(!r.showReport());
    QCOMPARE(save(again), own);
}

// A note the user edits is written in the writer's form; the notes of others stay as read.
void TestKeptLines::editedNoteInProgramForm()
{
    FamilyTree tree;
    QVERIFY(load(tree, fileOf({"0 @I1@ INDI", "1 NOTE @NI1@", "0 @I2@ INDI", "1 NOTE @NI2@",
                               "0 @NI1@ NOTE first", "1 CONT  line", "0 @NI2@ NOTE other", "1 CHAN"}))
                .ok);
    QCOMPARE(tree.IndiList[0].Notlar, QStringLiteral("first\r\n line"));
    tree.IndiList[0].Notlar = QStringLiteral("first\r\nline");
    QCOMPARE(recordsOf(save(tree)),
             QStringList({"0 @I1@ INDI", "1 NAME ", "2 GIVN ", "1 NOTE @NI1@", "0 @NI1@ NOTE",
                          "1 CONC first", "1 CONT line", "0 @I2@ INDI", "1 NOTE @NI2@", "0 @NI2@ NOTE other",
                          "1 CHAN"}));
}

// The note record of a person (a source, a change date and a number under the text), edited
// through the card's commit: the text is the one typed, in the writer's form, and every other
// line of the record stays in its order, pointers renumbered. The first person is edited.
void TestKeptLines::editedNoteKeepsItsOtherLines_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    const QStringList note{"0 @NI4@ NOTE First", "1 CONC  part", "1 SOUR @S9@", "2 PAGE p. 5",
                           "2 CONT of the census", "1 CONT second", "1 CHAN", "2 DATE 1 JAN 2020",
                           "1 REFN 7", "0 @S9@ SOUR", "1 TITL Census"};
    const QStringList one{"0 @I1@ INDI", "1 NAME ALI /KAYA/", "1 SEX M", "1 NOTE @NI4@"};
    const QStringList edited{"0 @I1@ INDI", "1 NAME ALI /KAYA/", "2 GIVN ALI", "2 SURN KAYA", "1 SEX M",
                             "1 NOTE @NI1@", "0 @NI1@ NOTE", "1 CONC New text", "1 CONT line two",
                             "1 SOUR @S9@", "2 PAGE p. 5", "2 CONT of the census", "1 CHAN",
                             "2 DATE 1 JAN 2020", "1 REFN 7"};
    QTest::newRow("edited text") << one + note << "New text\nline two"
                                 << edited + QStringList{"0 @S9@ SOUR", "1 TITL Census"};
    // The card's text box gives LF line breaks: the text read, given back, is the note as read.
    QTest::newRow("same text given back")
        << one + note << "First part\nsecond"
        << QStringList{"0 @I1@ INDI", "1 NAME ALI /KAYA/", "1 SEX M", "1 NOTE @NI1@"} +
               QStringList{"0 @NI1@ NOTE First"} + note.mid(1);
    // A note two persons point at is the text of each; edited through one, the other's copy
    // is the record as read.
    QTest::newRow("shared note")
        << one + QStringList{"0 @I2@ INDI", "1 NAME CAN /KAYA/", "1 NOTE @NI4@"} + note
        << "New text\nline two"
        << edited + QStringList{"0 @I2@ INDI", "1 NAME CAN /KAYA/", "1 NOTE @NI2@", "0 @NI2@ NOTE First"} +
               note.mid(1);
    // The person's own note lines (after the note the writer numbers, as in every record of
    // the writer's form) and a pointer at a person under the note stay too.
    QTest::newRow("inline note and a person's pointer")
        << QStringList{"0 @I1@ INDI", "1 NAME ALI /KAYA/", "1 SEX M", "1 NOTE Inline", "2 CONT more",
                       "1 NOTE @NI4@", "0 @I7@ INDI", "1 NAME CAN /KAYA/", "0 @NI4@ NOTE A",
                       "1 ASSO @I7@", "2 RELA Witness"}
        << "B"
        << QStringList{"0 @I1@ INDI", "1 NAME ALI /KAYA/", "2 GIVN ALI", "2 SURN KAYA", "1 SEX M",
                       "1 NOTE @NI1@", "1 NOTE Inline", "2 CONT more", "0 @NI1@ NOTE", "1 CONC B",
                       "1 ASSO @I2@", "2 RELA Witness", "0 @I2@ INDI", "1 NAME CAN /KAYA/"};
}

void TestKeptLines::editedNoteKeepsItsOtherLines()
{
    QFETCH(QStringList, records);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    TreeDocument doc;
    QVERIFY(doc.reload([&](FamilyTree &t) { return load(t, fileOf(records)).ok; }));
    // The text of the note is its CONC and CONT lines, not those of the source under it.
    QCOMPARE(doc.tree().person(1)->Notlar, records.contains("1 CONT second")
                                               ? QStringLiteral("First part\r\nsecond")
                                               : QStringLiteral("A"));
    const QString other = doc.tree().personCount() > 1 ? doc.tree().person(2)->Notlar : QString();
    ScriptedMessenger messenger;
    doc.setCurrentPerson(1);
    doc.setMode(EditMode::Editing);
    QVERIFY(doc.edit([&](FamilyTree &t) {
        const TTreeData &p = *t.person(1);
        PersonFields f{p.Ad, p.Soyad, p.DogYer, QString(), QString(), typed, SexMale};
        return CommitEdit(t, EditMode::Editing, f, nullptr, LoadLangTexts(Language::English), messenger).stored;
    }));
    const QByteArray saved = save(doc.tree());
    QCOMPARE(recordsOf(saved), expected);
    FamilyTree again;
    QVERIFY(load(again, saved).ok);
    QString stored = typed;
    if (!stored.contains("\r\n"))
        stored.replace("\n", "\r\n");
    QCOMPARE(again.person(1)->Notlar, stored);
    if (again.personCount() > 1)
        QCOMPARE(again.person(2)->Notlar, other);
}

void TestKeptLines::editsKeepOtherLines()
{
    FamilyTree tree;
    QVERIFY(load(tree, fileOf({"0 @I1@ INDI", "1 NAME Ali /Kaya/", "1 SEX M", "1 FAMS @F1@",
                               "1 ASSO @I3@", "2 RELA Friend", "1 OCCU Farmer", "0 @I2@ INDI",
                               "1 NAME Ayşe /Kaya/", "1 SEX F", "1 FAMS @F1@", "1 EDUC School",
                               "2 SOUR @S1@", "1 ASSO @I3@", "2 RELA Witness", "1 OCCU Weaver",
                               "0 @I3@ INDI", "1 NAME Can /Kaya/", "1 FAMC @F1@", "1 RESI",
                               "2 PLAC Bursa", "0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@",
                               "1 CHIL @I3@", "2 _FREL Natural", "1 _MSTAT Married",
                               "0 @S1@ SOUR", "1 TITL Census", "1 _REF @I3@"}))
                .ok);
    // A name changed, the third person deleted, a child added. The pointers at the deleted
    // person go with their sub-lines, and only they: the lines after them stay, in the writer's
    // form of the edited person as in the second person, written as read.
    tree.IndiList[0].Ad = QStringLiteral("ALİ RIZA");
    QVERIFY(DeletePerson(tree, 3));
    TTreeData child;
    child.ID = tree.personCount() + 1;
    child.Ad = QStringLiteral("DENİZ");
    tree.IndiList.push_back(child);
    ScriptedMessenger messenger;
    QVERIFY(LinkPickedPerson(tree, EditMode::AddingChild, 1, 3, 2, messenger));
    QCOMPARE(recordsOf(save(tree)),
             QStringList({"0 @I1@ INDI", "1 NAME ALİ RIZA /Kaya/", "2 GIVN ALİ RIZA", "2 SURN Kaya",
                          "1 SEX M", "1 FAMS @F1@", "1 OCCU Farmer", "0 @I2@ INDI",
                          "1 NAME Ayşe /Kaya/", "1 SEX F", "1 FAMS @F1@", "1 EDUC School",
                          "2 SOUR @S1@", "1 OCCU Weaver", "0 @I3@ INDI",
                          "1 NAME DENİZ", "2 GIVN DENİZ", "1 FAMC @F1@", "0 @F1@ FAM",
                          "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 _MSTAT Married",
                          "0 @S1@ SOUR", "1 TITL Census"}));
}

// A record the writer renumbers (the program's own note records, records whose reference looks
// like the writer's) is still the one every pointer at it reaches after a save, in the form read
// and in the writer's form, after a person is deleted, and after the saved file is read again.
void TestKeptLines::pointersReachTheSameRecords_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("deleted");  // the name of a person to delete, or none
    QTest::newRow("a note of a person a family and another person point at")
        << QStringList{"0 @I1@ INDI", "1 NAME Dora //", "1 NOTE @NI1@", "0 @I2@ INDI", "1 NAME Ali //",
                       "1 NOTE @NI5@", "0 @I3@ INDI", "1 NAME Bea //", "1 NOTE @NI2@", "0 @I4@ INDI",
                       "1 NAME Can //", "1 BIRT", "2 DATE 1950", "2 NOTE @NI5@", "0 @F1@ FAM",
                       "1 HUSB @I2@", "1 WIFE @I3@", "1 NOTE @NI5@", "0 @NI1@ NOTE Dora's own",
                       "0 @NI2@ NOTE", "1 CONC Bea's own", "0 @NI5@ NOTE shared", "1 CONC  text",
                       "1 CONT second line"}
        << "Dora";
    QTest::newRow("a note two persons take")
        << QStringList{"0 @I1@ INDI", "1 NAME Ali //", "1 NOTE @NI3@", "0 @I2@ INDI", "1 NAME Bea //",
                       "1 NOTE @NI3@", "0 @I3@ INDI", "1 NAME Can //", "1 NOTE @NI1@", "0 @NI1@ NOTE",
                       "1 CONC own", "0 @NI3@ NOTE", "1 CONC both"}
        << "Can";
    QTest::newRow("a family's note no person takes")
        << QStringList{"0 @I1@ INDI", "1 NAME Dora //", "1 NOTE @NI4@", "0 @I2@ INDI", "1 NAME Ali //",
                       "0 @F1@ FAM", "1 HUSB @I2@", "1 NOTE @NI1@", "0 @NI1@ NOTE", "1 CONC family only",
                       "0 @NI4@ NOTE", "1 CONC Dora's"}
        << "Dora";
    QTest::newRow("sources, repositories and media of clashing names")
        << QStringList{"0 @I1@ INDI", "1 NAME Dora //", "1 NOTE @NI1@", "0 @I2@ INDI", "1 NAME Ali //",
                       "1 SOUR @S0@", "2 PAGE 4", "1 OBJE @F7@", "0 @F1@ FAM", "1 HUSB @I2@",
                       "1 SOUR @S0@", "1 OBJE @F7@", "1 NOTE @N1@", "0 @NI1@ NOTE", "1 CONC own",
                       "0 @S0@ SOUR", "1 TITL Census", "1 REPO @I9@", "0 @I9@ REPO", "1 NAME Archive",
                       "0 @F7@ OBJE", "1 FILE x.jpg", "0 @N1@ NOTE other", "1 SOUR @S0@"}
        << "Dora";
    QTest::newRow("a clashing reference two records give")
        << QStringList{"0 @I1@ INDI", "1 NAME Dora //", "0 @I2@ INDI", "1 NAME Ali //", "1 SOUR @S0@",
                       "0 @S0@ SOUR", "1 TITL first", "0 @S0@ SOUR", "1 TITL second"}
        << "Dora";
}

void TestKeptLines::pointersReachTheSameRecords()
{
    QFETCH(QStringList, records);
    QFETCH(QString, deleted);
    const QByteArray file = fileOf(records);
    const QStringList facts = pointedTexts(file);
    FamilyTree tree;
    QVERIFY(load(tree, file).ok);
    FamilyTree edited = tree;
    for (auto *list : {&edited.Kept.wholePersons, &edited.Kept.wholeFamilies})
        for (KeptLines::WholeRecord &w : *list)
            w.print ^= 1;
    FamilyTree removed = tree;
    int32_t gone = 0;
    for (const TTreeData &p : removed.IndiList)
        if (p.Ad == deleted)
            gone = p.ID;
    QVERIFY(gone != 0);
    QVERIFY(DeletePerson(removed, gone));
    QStringList left;
    for (const QString &f : facts)
        if (!f.startsWith("INDI " + deleted + " //"))
            left.append(f);
    for (const auto &[what, saved, expected] :
         {std::tuple{"as read", save(tree), facts}, std::tuple{"writer's form", save(edited), facts},
          std::tuple{"after a deletion", save(removed), left}}) {
        const QStringList reached = pointedTexts(saved);
        if (reached != expected)
            qWarning().noquote() << what << "\n" << saved;
        QCOMPARE(reached, expected);
        FamilyTree again;
        QVERIFY(load(again, saved).ok);
        QCOMPARE(save(again), saved);
    }
}

QTEST_GUILESS_MAIN(TestKeptLines)
#include "test_keptlines.moc"
