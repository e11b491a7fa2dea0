// GEDCOM 7 files: read by their own rules, saved as valid GEDCOM 7 (checked against the
// standard's own tables) or, on request, as GEDCOM 5.5 without a GEDCOM 7 structure left in it.

#include "gedcom7check.h"

#include "langtexts.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "structurecheck.h"
#include "writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace norvel;

namespace {

const QString kData = QStringLiteral(NORVEL_TEST_DATA "/gedcom7");

const Gedcom7Grammar &grammar()
{
    static const Gedcom7Grammar g = Gedcom7Grammar::load(kData + QStringLiteral("/grammar"));
    return g;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Loaded {
    FamilyTree tree;
    LoadResult result;
};

Loaded load(const QByteArray &bytes, const QString &path = QStringLiteral("/tmp/g7/tree.ged"))
{
    static const LangTextList texts = LoadLangTexts(Language::English);
    Loaded l;
    l.tree.Lang = Language::English;
    l.tree.GedFile = path;
    ScriptedMessenger messenger;
    LoadContext ctx;
    ctx.texts = &texts;
    l.result = LoadGedcomBytes(l.tree, bytes, ctx, messenger);
    return l;
}

QByteArray save(const FamilyTree &tree, std::optional<GedcomVersion> version = std::nullopt)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveContext ctx;
    ctx.today = QDate(2026, 3, 5);
    ctx.gedcom = version;
    if (!SaveGedcom(tree, buffer, ctx))
        return {};
    return buffer.data();
}

// Everything the program shows of the tree, record by record.
QStringList shown(const FamilyTree &t)
{
    QStringList out;
    auto date = [](TSpDate d) { return QStringLiteral("%1.%2.%3").arg(d.Day).arg(d.Month).arg(d.Year); };
    for (const TTreeData &p : t.IndiList) {
        QStringList fams;
        for (const int32_t f : p.Fams)
            fams.append(QString::number(f));
        out.append(QStringLiteral("I%1 %2 /%3/ %4 b %5 %6 d %7 famc %8 fams %9 obje %10 note %11")
                       .arg(p.ID)
                       .arg(p.Ad, p.Soyad, QString(p.Cinsiyet), date(p.DogTarih), p.DogYer, date(p.OlTarih))
                       .arg(p.Famc)
                       .arg(fams.join(u','), p.Obje.join(u'|'), p.Notlar));
    }
    for (const TFamData &f : t.FamList) {
        QStringList children;
        for (const int32_t c : f.Cocuklari)
            children.append(QString::number(c));
        out.append(QStringLiteral("F%1 husb %2 wife %3 chil %4 marr %5 %6 div %7 %8")
                       .arg(f.ID)
                       .arg(f.Baba)
                       .arg(f.Anne)
                       .arg(children.join(u','), date(f.MarTarih), f.MarPlace, date(f.DivTarih), f.DivPlace));
    }
    return out;
}

// The tags of GEDCOM 5.5 (with 5.5.1's); a tag outside them at a standard level, that is not
// under an extension tag, is a GEDCOM 7 structure left in a 5.5 file.
bool isGedcom55Tag(const QString &tag)
{
    static const QSet<QString> tags = [] {
        const QString all = QStringLiteral(
            "ABBR ADDR ADR1 ADR2 ADR3 ADOP AFN AGE AGNC ALIA ANCE ANCI ANUL ASSO AUTH BAPL BAPM BARM "
            "BASM BIRT BLES BLOB BURI CALN CAST CAUS CENS CHAN CHAR CHIL CHR CHRA CITY CONC CONF CONL "
            "CONT COPR CORP CREM CTRY DATA DATE DEAT DESC DESI DEST DIV DIVF DSCR EDUC EMAIL EMIG ENDL "
            "ENGA EVEN FACT FAM FAMC FAMF FAMS FAX FCOM FILE FONE FORM GEDC GIVN GRAD HEAD HUSB IDNO "
            "IMMI INDI LANG LATI LEGA LONG MAP MARB MARC MARL MARR MARS MEDI NAME NATI NATU NCHI NICK "
            "NMR NOTE NPFX NSFX OBJE OCCU ORDI ORDN PAGE PEDI PHON PLAC POST PROB PROP PUBL QUAY REFN "
            "RELA RELI REPO RESI RESN RETI RFN RIN ROLE ROMN SEX SLGC SLGS SOUR SPFX SSN STAE STAT SUBM "
            "SUBN SURN TEMP TEXT TIME TITL TRLR TYPE VERS WIFE WILL WWW");
        const QStringList list = all.split(u' ');
        return QSet<QString>(list.cbegin(), list.cend());
    }();
    return tags.contains(tag);
}

// The lines of a GEDCOM 5.5 text that are GEDCOM 7's: a tag 5.5 does not have at a standard
// level, a void pointer, a media type, a shared note or a sex 5.5 does not know.
QStringList gedcom7Leftovers(const QByteArray &text)
{
    QStringList found;
    int extensionBelow = -1;
    static const QRegularExpression form(QStringLiteral("^(\\d+) (?:@[^@]+@ )?(\\S+)(?: (.*))?$"));
    QString parentTag[100];
    for (const QString &line : QString::fromUtf8(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = form.match(line);
        if (!m.hasMatch())
            continue;
        const int level = m.captured(1).toInt();
        const QString tag = m.captured(2);
        const QString value = m.captured(3);
        if (level >= 100)
            continue;
        parentTag[level] = tag;
        if (extensionBelow >= 0 && level > extensionBelow)
            continue;
        extensionBelow = -1;
        if (tag.startsWith(u'_')) {
            extensionBelow = level;
            continue;
        }
        const bool mediaType = tag == QLatin1String("FORM") && value.contains(u'/');
        const bool sex = tag == QLatin1String("SEX") && !QStringList{"M", "F", "U"}.contains(value);
        if (!isGedcom55Tag(tag) || value.contains(QLatin1String("@VOID@")) || mediaType || sex)
            found.append(line);
    }
    return found;
}

QStringList testFiles()
{
    QStringList files;
    for (const QString &folder : {QStringLiteral("gedcom70"), QStringLiteral("gedcom71")}) {
        const QDir dir(kData + u'/' + folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.ged")}, QDir::Files, QDir::Name))
            files.append(dir.filePath(name));
    }
    return files;
}

}  // namespace

class TestGedcom7 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!grammar().empty(), "the GEDCOM 7 tables are missing");
        QVERIFY(testFiles().size() >= 20);
    }

    // The check accepts the standard's own test files and finds each kind of fault.
    void checkerFindsFaults_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("fault");  // a part of the problem reported; empty: valid
        const QByteArray head = "0 HEAD\n1 GEDC\n2 VERS 7.0\n";
        QTest::newRow("valid") << head + "0 @I1@ INDI\n1 NAME A /B/\n1 SEX X\n1 FAMC @VOID@\n2 PEDI ADOPTED\n0 TRLR\n"
                               << QString();
        QTest::newRow("CONC") << head + "0 @I1@ INDI\n1 NOTE a\n2 CONC b\n0 TRLR\n" << "CONC";
        QTest::newRow("level step") << head + "0 @I1@ INDI\n2 NAME A\n0 TRLR\n" << "level 2 after level 0";
        QTest::newRow("xref form") << head + "0 @i-1@ INDI\n0 TRLR\n" << "not a GEDCOM 7 line";
        QTest::newRow("blank at the end") << head + "0 @I1@ INDI\n1 NAME \n0 TRLR\n" << "not a GEDCOM 7 line";
        QTest::newRow("misplaced") << head + "0 @I1@ INDI\n1 HUSB @I1@\n0 TRLR\n" << "HUSB may not stand under INDI";
        QTest::newRow("twice") << head + "0 @I1@ INDI\n1 SEX M\n1 SEX F\n0 TRLR\n" << "at most one";
        QTest::newRow("missing") << QByteArray("0 HEAD\n0 TRLR\n") << "lacks its GEDC";
        QTest::newRow("enumeration") << head + "0 @I1@ INDI\n1 SEX E\n0 TRLR\n" << "enumeration";
        QTest::newRow("date") << head + "0 @I1@ INDI\n1 BIRT\n2 DATE 05.03.1950\n0 TRLR\n" << "not a date";
        QTest::newRow("media type") << head + "0 @O1@ OBJE\n1 FILE a.jpg\n2 FORM jpeg\n0 TRLR\n" << "media type";
        QTest::newRow("no record") << head + "0 @I1@ INDI\n1 FAMS @F9@\n0 TRLR\n" << "names no record";
        QTest::newRow("wrong kind") << head + "0 @I1@ INDI\n1 FAMS @I1@\n0 TRLR\n" << "another kind";
        QTest::newRow("single @") << head + "0 @I1@ INDI\n1 NOTE @home\n0 TRLR\n" << "single @";
        QTest::newRow("no trailer") << head + "0 @I1@ INDI\n" << "TRLR";
        for (const QString &path : testFiles())
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << readFile(path) << QString();
    }
    void checkerFindsFaults()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, fault);
        const QStringList problems = grammar().check(file);
        if (fault.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        } else {
            QVERIFY2(problems.join(u'\n').contains(fault), qPrintable(problems.join(u'\n')));
        }
    }

    // Every published test file: loaded and saved, the saved file is valid GEDCOM 7 of the
    // version read, reads back to the same data and saves again byte for byte; saved as 5.5 it
    // holds no GEDCOM 7 structure at a standard level and reads back to the same data too.
    void testFilesComeBackValid_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString &path : testFiles())
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
    }
    void testFilesComeBackValid()
    {
        QFETCH(QString, path);
        const QByteArray original = readFile(path);
        Loaded first = load(original);
        QVERIFY(first.result.ok);
        const bool v71 = path.contains(QLatin1String("gedcom71"));
        QCOMPARE(first.tree.Gedcom, v71 ? GedcomVersion::V71 : GedcomVersion::V70);
        const QByteArray saved = save(first.tree);
        QVERIFY(saved.contains(v71 ? "1 GEDC\r\n2 VERS 7.1\r\n" : "1 GEDC\r\n2 VERS 7.0\r\n"));
        const QStringList problems = grammar().check(saved);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n') + "\n" + QString::fromUtf8(saved)));
        Loaded second = load(saved);
        QCOMPARE(shown(second.tree), shown(first.tree));
        QCOMPARE(save(second.tree), saved);
        // Every GEDCOM 7 structure the file held is still there, as many times.
        // (The header's own lines name this program now.)
        auto tags = [](const QByteArray &text) {
            QHash<QString, int> count;
            bool header = true;
            for (const QString &l : QString::fromUtf8(text).split(QRegularExpression(QStringLiteral("\r\n|\n")))) {
                const QStringList w = l.split(u' ');
                header = header && !(w.at(0) == QLatin1String("0") && w.size() >= 2 && w.at(1) != QLatin1String("HEAD"));
                if (!header && w.size() >= 2 && !w.at(0).startsWith(u'0'))
                    ++count[w.at(1) == QLatin1String("SNOTE") || w.at(1) == QLatin1String("NOTE") ? "notes" : w.at(1)];
            }
            return count;
        };
        const QHash<QString, int> before = tags(original), after = tags(saved);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QVERIFY2(after.value(it.key()) >= it.value(), qPrintable(it.key()));
        }

        // Every record changed, so written in the program's form around the lines kept as read:
        // still valid, and the change reads back.
        FamilyTree edited = first.tree;
        for (TTreeData &p : edited.IndiList) {
            p.Ad += QStringLiteral(" EDITED");
            p.Notlar += QStringLiteral("\r\nEDITED");
        }
        for (TFamData &f : edited.FamList)
            f.MarPlace = QStringLiteral("ANKARA");
        const QByteArray savedEdited = save(edited);
        const QStringList editedProblems = grammar().check(savedEdited);
        QVERIFY2(editedProblems.isEmpty(), qPrintable(editedProblems.join(u'\n') + "\n" + QString::fromUtf8(savedEdited)));
        QCOMPARE(shown(load(savedEdited).tree), shown(edited));

        const QByteArray as55 = save(first.tree, GedcomVersion::V55);
        QVERIFY(as55.contains("1 GEDC\r\n2 VERS 5.5\r\n"));
        QCOMPARE(gedcom7Leftovers(as55), QStringList());
        Loaded back55 = load(as55);
        QCOMPARE(back55.tree.Gedcom, GedcomVersion::V55);
        QCOMPARE(shown(back55.tree), shown(first.tree));
    }

    // Void pointers are kept with their lines, never links, never reported, also once the
    // person is changed and written in the program's own form.
    void voidPointersKept()
    {
        Loaded l = load(readFile(kData + QStringLiteral("/gedcom70/voidptr.ged")));
        QVERIFY(l.result.ok);
        QCOMPARE(l.tree.personCount(), 2);
        const TTreeData &john = l.tree.IndiList[0];
        QCOMPARE(john.Ad, QStringLiteral("John"));
        QCOMPARE(john.Fams, NumberList{1});
        QCOMPARE(john.Famc, 0);
        QVERIFY(l.tree.FamList[0].Cocuklari.isEmpty());
        // The structure check finds what it finds without the void pointers (Jane's sex).
        QByteArray withoutVoid;
        for (const QByteArray &line : readFile(kData + QStringLiteral("/gedcom70/voidptr.ged")).split('\n')) {
            if (!line.contains("@VOID@"))
                withoutVoid += line + '\n';
        }
        QCOMPARE(CheckStructure(l.tree).size(), CheckStructure(load(withoutVoid).tree).size());
        for (const QByteArray &text : {save(l.tree), [&] {
                 FamilyTree changed = l.tree;
                 changed.IndiList[0].Ad = QStringLiteral("Johnny");
                 return save(changed);
             }()}) {
            QVERIFY2(text.contains("1 FAMS @VOID@\r\n2 NOTE This tests a case where we want to show that Jane Doe "
                                   "was the 2nd wife.\r\n"),
                     text.constData());
            QVERIFY(text.contains("1 FAMC @VOID@\r\n2 PEDI ADOPTED\r\n"));
            QVERIFY(text.contains("1 CHIL @VOID@\r\n"));
            QVERIFY(grammar().check(text).isEmpty());
        }
        const QByteArray as55 = save(l.tree, GedcomVersion::V55);
        QVERIFY(as55.contains("1 _VOID FAMC\r\n2 PEDI ADOPTED\r\n"));
        QVERIFY(!as55.contains("@VOID@"));
    }

    // The program's own notes and pictures in GEDCOM 7's form: a shared note whose lines are
    // CONT lines, whole however long; a media record with the file as a URI and its media
    // type. They read back as they were.
    void ownNotesAndPicturesIn7Form()
    {
        QTemporaryDir dir, elsewhere;  // the data file's folder, and one outside it
        QVERIFY(dir.isValid() && elsewhere.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("Resimler"));
        const QString absolute = elsewhere.filePath(QStringLiteral("abs.png"));
        for (const QString &path : {dir.filePath(QStringLiteral("Resimler/dede ve nine.jpg")), absolute}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        FamilyTree tree;
        tree.Lang = Language::English;
        tree.GedFile = dir.filePath(QStringLiteral("aile.ged"));
        tree.Gedcom = GedcomVersion::V70;
        TTreeData p;
        p.ID = 1;
        p.Ad = QStringLiteral("AYŞE");
        p.Soyad = QStringLiteral("YILMAZ");
        p.Cinsiyet = u'K';
        p.DogTarih = TSpDate{1950, 5, 3};
        p.DogYer = QStringLiteral("İSTANBUL");
        const QString longLine(300, u'x');
        p.Notlar = QStringLiteral("@home first\r\n\r\n") + longLine + QStringLiteral("\r\nlast");
        p.Obje = {QStringLiteral("Resimler/dede ve nine.jpg"), absolute};
        tree.addPerson(p);
        TTreeData q;
        q.ID = 2;
        q.Famc = 1;
        tree.addPerson(q);
        TFamData f = NewFamily(1);
        f.Anne = 1;
        f.Cocuklari = {2};
        f.MarTarih = TSpDate{1970, 0, 6};
        tree.addFamily(f);
        tree.IndiList[0].Fams = {1};

        const QByteArray text = save(tree);
        QVERIFY2(grammar().check(text).isEmpty(), qPrintable(grammar().check(text).join(u'\n')));
        QVERIFY(!text.contains("CONC"));
        QVERIFY(text.contains("1 SNOTE @NI1@\r\n"));
        QVERIFY(text.contains("0 @NI1@ SNOTE @@home first\r\n1 CONT\r\n1 CONT " + longLine.toLatin1() +
                              "\r\n1 CONT last\r\n"));
        QVERIFY(text.contains("1 OBJE @OB1_1@\r\n1 OBJE @OB1_2@\r\n"));
        QVERIFY(text.contains("0 @OB1_1@ OBJE\r\n1 FILE Resimler/dede%20ve%20nine.jpg\r\n2 FORM image/jpeg\r\n"));
        QVERIFY(text.contains("1 FILE file://" + QUrl::toPercentEncoding(absolute, "/") +
                              "\r\n2 FORM image/png\r\n"));
        QVERIFY(text.contains("1 LANG en\r\n"));
        QVERIFY(!text.contains(" \r\n"));  // no line ends in a blank

        Loaded back = load(text, tree.GedFile);
        QVERIFY(back.result.ok);
        QCOMPARE(back.tree.Gedcom, GedcomVersion::V70);
        // As the same tree reads from the program's 5.5 form (which makes the outside path
        // relative to the data file's folder on the same file system).
        const QByteArray as55 = save(tree, GedcomVersion::V55);
        QVERIFY(as55.contains("2 FORM jpeg\r\n2 FILE Resimler/dede ve nine.jpg\r\n"));
        QCOMPARE(shown(back.tree), shown(load(as55, tree.GedFile).tree));
        QCOMPARE(back.tree.IndiList[0].Notlar, tree.IndiList[0].Notlar);
        QVERIFY(back.tree.Kept.records.isEmpty());  // the media records became the pictures again
        const QByteArray again = save(back.tree);
        QCOMPARE(save(load(again, tree.GedFile).tree), again);

        // The same tree read from a file of the program's 5.5 form, asked for as GEDCOM 7.
        tree.Gedcom = GedcomVersion::V55;
        QCOMPARE(save(tree, GedcomVersion::V70), text);
        Loaded from55 = load(as55, tree.GedFile);
        QCOMPARE(from55.tree.Gedcom, GedcomVersion::V55);
        QCOMPARE(QString::fromUtf8(save(from55.tree, GedcomVersion::V70)).split(u'\n'), QString::fromUtf8(again).split(u'\n'));
    }

    // The writer of a GEDZIP archive's gedcom.ged: GEDCOM 7 in UTF-8 for a tree that can be
    // written so (in the version read, 7.0 for a 5.5 tree), nothing for one that would mix both.
    void saveGedcom7ForArchives_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("version");  // empty: refused
        QTest::newRow("another program's 5.5") << QStringLiteral(NORVEL_SAMPLES "/mdf_555SAMPLE.ged") << QByteArray();
        QTest::newRow("this program's 5.5") << QStringLiteral(NORVEL_TEST_DATA "/clean_family.ged") << QByteArray("7.0");
        QTest::newRow("GEDCOM 7.1") << kData + QStringLiteral("/gedcom71/notes71.ged") << QByteArray("7.1");
    }
    void saveGedcom7ForArchives()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, version);
        Loaded l = load(readFile(path), path);
        QVERIFY(l.result.ok);
        l.tree.Encoding = EncodingChoice::ANSI;  // GEDCOM 7 is UTF-8 whatever the tree says
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        SaveContext ctx;
        ctx.today = QDate(2026, 3, 5);
        QCOMPARE(SaveGedcom7(l.tree, out, ctx), !version.isEmpty());
        if (version.isEmpty()) {
            QVERIFY(out.data().isEmpty());
            return;
        }
        QVERIFY(out.data().startsWith("\xEF\xBB\xBF" "0 HEAD\r\n1 GEDC\r\n2 VERS " + version + "\r\n"));
        QVERIFY(grammar().check(out.data()).isEmpty());
        QCOMPARE(shown(load(out.data(), path).tree), shown(l.tree));
    }

    // A person whose first name line is empty and who has a further name: GEDCOM 7 has no empty
    // name line, and the further name must not become the first one.
    void emptyNameBeforeAFurtherName()
    {
        Loaded l = load("0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME\n1 SEX F\n"
                        "1 NAME Ay\xC5\x9F" "e /Kaya/\n2 TYPE AKA\n0 TRLR\n");
        QVERIFY(l.result.ok);
        FamilyTree changed = l.tree;
        changed.IndiList[0].Cinsiyet = u'E';  // written in the program's form
        const QByteArray text = save(changed);
        QVERIFY2(grammar().check(text).isEmpty(), qPrintable(grammar().check(text).join(u'\n')));
        const Loaded back = load(text);
        QCOMPARE(back.tree.IndiList[0].Ad, QString());
        QCOMPARE(back.tree.IndiList[0].Soyad, QString());
        QVERIFY(text.contains("1 NAME Ay\xC5\x9F" "e /Kaya/\r\n2 TYPE AKA\r\n"));
        QCOMPARE(save(back.tree), text);
    }

    // GEDCOM 7's rules, not 5.5's: UTF-8 whatever the bytes, CONC is no continuation, a note
    // record of another form is kept as read.
    void readsByGedcom7Rules()
    {
        const QByteArray file = "0 HEAD\n1 GEDC\n2 VERS 7.0\n1 CHAR ANSI\n1 LANG de\n"
                                "0 @I1@ INDI\n1 NAME Ay\xC5\x9F" "e /Y/\n1 SNOTE @NI1@\n"
                                "0 @NI1@ SNOTE first\n1 CONC second\n0 TRLR\n";
        Loaded l = load(file);
        QVERIFY(l.result.ok);
        QCOMPARE(l.tree.Encoding, EncodingChoice::UTF8);
        QCOMPARE(l.tree.IndiList[0].Ad, QStringLiteral("Ayşe"));
        QCOMPARE(l.tree.IndiList[0].Notlar, QString());
        const QByteArray saved = save(l.tree);
        QVERIFY(saved.contains("1 SNOTE @NI1@\r\n") || saved.contains("1 SNOTE @X1@\r\n"));
        QVERIFY(saved.contains(" SNOTE first\r\n1 CONC second\r\n"));
        // The file's language tag names the language of its texts: kept, not the interface's.
        QVERIFY(saved.contains("\r\n1 LANG de\r\n") && !saved.contains("1 LANG en"));
        const QByteArray as55 = save(l.tree, GedcomVersion::V55);
        QVERIFY(as55.contains("\r\n1 LANG English\r\n") && as55.contains("\r\n1 _LANG de\r\n"));
        QVERIFY(!saved.contains("CHAR"));

        Loaded latin = load("0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Jos\xE9 /Y/\n0 TRLR\n");
        QCOMPARE(latin.tree.Encoding, EncodingChoice::UTF8);
        QVERIFY(latin.result.report.join(u'\n').contains(QLatin1String("not UTF-8")));
    }
};

QTEST_GUILESS_MAIN(TestGedcom7)
#include "test_gedcom7.moc"
