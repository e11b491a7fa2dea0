/*
 * Checks the text built for a person's details from GEDCOM files, and that building it leaves the
 * saved file as it was. Most tests load a fixture into a FamilyTree, index its Kept records, build
 * the details for a person number and compare the rendered text, HTML or structure with expected
 * values. One test reads the raw file again on its own and derives from it what the text must
 * contain. Another runs the command line program as a separate process and checks its output and
 * exit codes.
 */
#include "persondetails.h"

#include "langtexts.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "writer.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvel;

namespace {

// Maps a short name to one of two directories set at build time. "samples/" is 8 characters, so
// mid(8) drops it: "samples/a.ged" becomes NORVEL_SAMPLES "/a.ged", while "a.ged" goes under
// NORVEL_TEST_DATA.
QString fixturePath(const QString &name)
{
    return name.startsWith(u"samples/") ? QStringLiteral(NORVEL_SAMPLES "/") + name.mid(8)
                                        : QStringLiteral(NORVEL_TEST_DATA "/") + name;
}

QByteArray readAll(const QString &path)
{
    // Opened without the Text flag, so the bytes keep their own line ends; recordsOf has to split
    // on all three kinds.
    QFile f(path);
    // qFatal ends the whole test program, so callers never have to tell a missing fixture from an
    // empty file.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// Returns a loaded tree or ends the program, so the tests use the result without checking it.
// Messages raised while loading go to a local ScriptedMessenger and are not examined.
FamilyTree load(const QString &path)
{
    // Loaded on the first call and shared by later ones. The context takes a pointer to it, so it
    // has to outlive the load call.
    static const LangTextList texts = LoadLangTexts(Language::English);
    FamilyTree tree;
    tree.Lang = Language::English;
    tree.GedFile = path;
    ScriptedMessenger messenger;
    LoadContext ctx;
    ctx.texts = &texts;
    if (!LoadGedcomBytes(tree, readAll(path), ctx, messenger).ok)
        qFatal("cannot load %s", qPrintable(path));
    return tree;
}

// Writes the tree to memory, which lets saveUnchanged compare two saves byte for byte without
// touching the disk.
QByteArray save(const FamilyTree &tree)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveContext ctx;
    if (!SaveGedcom(tree, buffer, ctx))
        qFatal("save failed");
    return buffer.data();
}

// Renders person n as plain text in the given language. Persons are numbered from 1. The same
// texts go to both the builder and the renderer, so labels come out in one language.
QString details(const FamilyTree &tree, int32_t n, Language lang = Language::English)
{
    const LangTextList texts = LoadLangTexts(lang);
    const KeptRecordIndex records(tree.Kept);
    return PersonDetailsText(BuildPersonDetails(tree, records, n, texts), texts);
}

// The records of a file by their reference, each as its lines (without line ends).
QHash<QString, QStringList> recordsOf(const QString &path)
{
    // An independent reading of the file that bypasses the loader, so expected values do not come
    // from the code under test.
    QHash<QString, QStringList> records;
    QString ref;
    // "\r\n" stands first in the pattern so that a Windows line end counts as one break; with "\r"
    // first, each would leave an empty extra line.
    for (QString line : QString::fromUtf8(readAll(path)).split(QRegularExpression(u"\r\n|\r|\n"_qs))) {
        // A level 0 line starts a new record. "0 @I1@ INDI" sets ref to "@I1@", while "0 HEAD" has
        // no reference and clears it, so the lines below it are skipped. The level 0 line itself
        // is stored as the first entry, which the note check relies on.
        if (line.startsWith(u"0 "))
            ref = line.startsWith(u"0 @") ? line.section(u' ', 1, 1) : QString();
        if (!ref.isEmpty())
            records[ref] << line;
    }
    return records;
}

}  // namespace

// Qt Test runs the private slots in order of declaration. A slot whose name ends in _data fills
// the table for the slot of the same name, which then runs once per row.
class TestPersonDetails : public QObject {
    Q_OBJECT
private slots:
    void shows_data();
    void shows();
    void everyEventSourceAndNote_data();
    void everyEventSourceAndNote();
    void dateOrder();
    void saveUnchanged_data();
    void saveUnchanged();
    void cli();
    void sourceRecord_data();
    void sourceRecord();
    void htmlLinks();
};

void TestPersonDetails::shows_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("person");
    // The language travels as an int and is cast back in shows(), so Language needs no
    // registration as a Qt meta type.
    QTest::addColumn<int>("lang");
    // Lines that must appear somewhere in the text. Two leading spaces mark a continuation line
    // whose indentation is checked as well.
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("gramps events") << "samples/gramps_sample.ged" << 1 << int(Language::English)
        << QStringList{"Birth: Edwin Michael Smith's Birth event", "Date: EST 24 MAY 1961",
                       "Education", "Date: BET. 1979 - 1984", "Place: UC Berkeley", "Residence",
                       "Date: CAL 1 JAN 1985",
                       "Address: Address Line 0, Adr1 line, Adr2 line, City line, State line, Post line",
                       "Note: This is the residence note", "PHON 123-456-7890", "_DEG",
                       "Title: Grand Poobah", "Social security number: 123-456-7890",
                       "ASSO Gustaf Smith", "RELA SomeRelationship", "_UID THIS_IS_A_UID",
                       "Note: This is a note attached to a name", "Engagement", "Date: 05 10 1994",
                       "FILE C:\\Images\\MyImages\\test.jpg"};
    QTest::newRow("gramps citation") << "samples/gramps_sample.ged" << 2 << int(Language::English)
        << QStringList{"Source: Birth Certificate", "Repository: Repository Name",
                       "Page: 1933 BIRTH: NV, Washoe Co., Sparks, Birth Certificate",
                       "Text: Alice Paula Perkins born 22 Nov 1933", "Source: Birth Records",
                       "CHIL Marjorie Alice Smith", "_FREL Adopted",
                       "Source: Hannah was the widow of James Matthewson."};
    QTest::newRow("gramps death") << "samples/gramps_sample.ged" << 3 << int(Language::English)
        << QStringList{"Death", "Date: deceased", "Age: 94y", "Cause: Killer tomatoes",
                       "AGNC Some type of agency", "Adoption", "REFN 366"};
    QTest::newRow("linked") << "details_linked.ged" << 1 << int(Language::English)
        << QStringList{"Date: ABT 1850", "Source: Parish book", "Author: Pastor Holm",
                       "Publication: Lund 1900", "Repository: Lund archive", "Page: Folio 3",
                       "Quality: 2", "Occupation: Midwife", "Age: 25y", "Text: Entered in the roll",
                       "  as a midwife", "Event (Fair): Harvest fair", "Date: FROM 1880 TO 1885",
                       "Source: Census of 1890, sheet 4", "Note: Shared note", "Date: 03 03 1921",
                       "Address: Storgatan 4, Lund", "_MILT: Conscript", "Place: Malmö",
                       "Source: Town roll", "Page: p. 7", "A linked note that goes on", "  and on",
                       "A note written inline", "  on two lines", "Anni Berg-Lind (aka)",
                       "Alias: Karl Lind", "REFN 1001", "RIN 77", "EXID X-9", "TYPE http://example.org",
                       "Changed: 1 SEP 2024 12:30:00", "OBJE @MEDIA1@", "FILE photos/anna.jpg",
                       "_FOO bar value", "Family: Karl Lind", "Engagement", "Divorce filed",
                       "Page: Marriages 5", "Note: Family note"};
    // Labels follow the chosen language, while values from the file stay as written: "Datum: 03 03
    // 1921", "Beruf: Midwife".
    QTest::newRow("German") << "details_linked.ged" << 1 << int(Language::German)
        << QStringList{"Beerdigung", "Datum: 03 03 1921", "Ort: Lund", "Quelle: Parish book",
                       "Beruf: Midwife", "Volkszählung", "Verlobung", "Familie: Karl Lind"};
    QTest::newRow("Russian") << "details_linked.ged" << 1 << int(Language::Russian)
        << QStringList{"Погребение", "Источник: Parish book", "Помолвка"};
    // The family heading names the partner: person 1 of this file gets "Family: Karl Lind", person
    // 2 gets "Family: Anna Berg", and both show the engagement.
    QTest::newRow("family only") << "details_linked.ged" << 2 << int(Language::English)
        << QStringList{"Family: Anna Berg", "Engagement", "Date: 1871", "Note: Family note"};
    QTest::newRow("GEDCOM 7 shared notes") << "details_gedcom7.ged" << 1 << int(Language::English)
        << QStringList{"Birth", "Note: Second shared note", "Occupation: Teacher", "Date: FROM 1925 TO 1960",
                       "Source: School roll", "Author: Board of Visby", "Page: p. 4", "A shared note",
                       "  over two lines", "LANG en", "An inline note", "MIME text/plain", "EXID 4711", "TYPE https://example.org/persons",
                       "Family: Erik Holm", "Marriage", "Date: 1924"};
    QTest::newRow("GEDCOM 7, Ukrainian") << "details_gedcom7.ged" << 2 << int(Language::Ukrainian)
        << QStringList{"A shared note", "  over two lines", "Примітка: Second shared note", "Шлюб"};
    // With nothing to list, the text holds a sentence saying so instead of being empty.
    QTest::newRow("own file") << "clean_family.ged" << 1 << int(Language::English)
        << QStringList{"The file holds nothing more for this person"};
}

void TestPersonDetails::shows()
{
    QFETCH(QString, file);
    QFETCH(int, person);
    QFETCH(int, lang);
    QFETCH(QStringList, lines);
    const FamilyTree tree = load(fixturePath(file));
    const QString text = details(tree, person, Language(lang));
    const QStringList got = text.split(u'\n');
    for (const QString &l : lines) {
        bool found = false;
        // A match is a prefix after trimming, so "Birth" also accepts "Birth: ...". For an
        // indented entry the line must also end with it, spaces included: "  as a midwife" passes
        // at two or more spaces of indentation. Order and number of lines are not checked here.
        for (const QString &g : got)
            found = found || (g.trimmed().startsWith(l.trimmed()) && (!l.startsWith(u' ') || g.endsWith(l)));
        // The failure message names just the missing line, so the whole text is printed first to
        // compare against.
        if (!found)
            qWarning().noquote() << text;
        QVERIFY2(found, qPrintable(l));
    }
}

// For every person of the file, every event of another tag is named, every source record cited
// shows its title, and every note (inline or linked) shows its first line.
void TestPersonDetails::everyEventSourceAndNote_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("gramps") << "samples/gramps_sample.ged";
    QTest::newRow("linked") << "details_linked.ged";
    QTest::newRow("555") << "samples/mdf_555SAMPLE.ged";
    QTest::newRow("551") << "samples/g4j_551sample1.ged";
    QTest::newRow("GEDCOM 7") << "details_gedcom7.ged";
}

void TestPersonDetails::everyEventSourceAndNote()
{
    QFETCH(QString, file);
    const QString path = fixturePath(file);
    const FamilyTree tree = load(path);
    const LangTextList texts = LoadLangTexts(Language::English);
    const QHash<QString, QStringList> records = recordsOf(path);
    // Person numbers are positions among the INDI records, so the first such record is 1, the
    // number that details() expects.
    QHash<QString, int32_t> persons;  // the reference of each person in file order
    int32_t n = 0;
    for (QString line : QString::fromUtf8(readAll(path)).split(QRegularExpression(u"\r\n|\r|\n"_qs)))
        if (line.startsWith(u"0 @") && line.endsWith(u" INDI"))
            persons[line.section(u' ', 1, 1)] = ++n;
    // Guards the numbering above: if the loader counted persons differently, the texts would be
    // checked against the wrong records.
    QCOMPARE(n, tree.personCount());
    int checked = 0;
    // The hash is walked in no set order, which does no harm because each entry carries its own
    // person number.
    for (auto it = persons.cbegin(); it != persons.cend(); ++it) {
        const QString text = details(tree, it.value());
        for (const QString &line : records.value(it.key())) {
            const QString tag = line.section(u' ', 1, 1);
            const QString value = line.section(u' ', 2);
            QStringList want;
            // A level 1 tag counts as a named event when DetailEventName gives something other
            // than the tag itself; a tag that comes back unchanged asks for nothing.
            if (line.startsWith(u"1 ") && tag != u"BIRT" && tag != u"DEAT" &&
                DetailEventName(texts, tag.toLatin1()) != tag)
                want << DetailEventName(texts, tag.toLatin1());
            // A citation by reference is expected to show the record's title. "1 TITL " is 7
            // characters, so "1 TITL Parish book" yields "Parish book". A reference without a
            // record, or a record without a title, adds no expectation.
            if (tag == u"SOUR" && value.startsWith(u'@')) {
                for (const QString &s : records.value(value))
                    if (s.startsWith(u"1 TITL "))
                        want << s.mid(7).trimmed();
            } else if (tag == u"SOUR" && !value.isEmpty()) {
                want << value.trimmed();
            }
            if ((tag == u"NOTE" || tag == u"SNOTE") && value.startsWith(u'@') && !value.startsWith(u"@NI")) {
                // The note's first line follows the third space of its level 0 line: "0 @N1@ NOTE
                // Shared note" gives "Shared note". An unknown reference gives an empty string and
                // is passed over.
                const QString first = records.value(value).value(0).section(u' ', 3).trimmed();
                if (!first.isEmpty())
                    want << first;
            } else if (tag == u"NOTE" && !value.isEmpty() && !line.startsWith(u"1 NOTE @NI")) {
                want << value.trimmed();
            }
            // Each expected piece may stand anywhere in the person's text, so this proves presence
            // and not placement under the right event.
            for (const QString &w : want) {
                ++checked;
                QVERIFY2(text.contains(w), qPrintable(it.key() + u": "_qs + w + u"\n"_qs + text));
            }
        }
    }
    // Without this the test would pass on a file from which no expectation was drawn.
    QVERIFY(checked > 0);
}

void TestPersonDetails::dateOrder()
{
    const FamilyTree tree = load(fixturePath(u"details_linked.ged"_qs));
    const KeptRecordIndex records(tree.Kept);
    const PersonDetails d = BuildPersonDetails(tree, records, 1, LoadLangTexts(Language::English));
    QStringList tags;
    for (const DetailEvent &e : d.events)
        tags << e.tag;
    // The whole list is compared, so a missing, extra or moved event fails.
    QCOMPARE(tags, (QStringList{"BIRT", "OCCU", "EVEN", "CENS", "BURI", "RESI", "_MILT"}));
    // The rendered text for this person cites several sources but this list holds one, so it is
    // not a list of all the citations shown.
    QCOMPARE(d.sources.size(), 1);
    QCOMPARE(d.notes.size(), 3);
    QCOMPARE(d.families.size(), 1);
    QCOMPARE(d.families.first().events.size(), 3);  // engagement, marriage (its source), divorce filed
}

void TestPersonDetails::saveUnchanged_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("gramps") << "samples/gramps_sample.ged";
    QTest::newRow("linked") << "details_linked.ged";
    QTest::newRow("555") << "samples/mdf_555SAMPLE.ged";
    QTest::newRow("royal") << "samples/djs_royal92.ged";
    QTest::newRow("GEDCOM 7") << "details_gedcom7.ged";
}

// Saves, builds the details of every person, then saves the same tree again. The two saves are
// compared with each other and not with the file, so differences that loading and saving bring in
// themselves do not matter.
void TestPersonDetails::saveUnchanged()
{
    QFETCH(QString, file);
    const FamilyTree tree = load(fixturePath(file));
    const QByteArray before = save(tree);
    const LangTextList texts = LoadLangTexts(Language::English);
    const KeptRecordIndex records(tree.Kept);
    for (int32_t n = 1; n <= tree.personCount(); ++n)
        BuildPersonDetails(tree, records, n, texts);
    QCOMPARE(save(tree), before);
}

void TestPersonDetails::cli()
{
    const QString path = fixturePath(u"details_linked.ged"_qs);
    QString p7;  // another file, while set
    // Captures by reference, so changing p7 between calls switches the file the program is given.
    // The output is returned and the exit code is stored through the pointer.
    auto run = [&](const QStringList &args, int *code) {
        QProcess p;
        p.start(QStringLiteral(NORVEL_CLI), QStringList{"show", p7.isEmpty() ? path : p7} + args);
        if (!p.waitForFinished(60000))
            qFatal("norvel-cli did not finish");
        *code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    int code = -1;
    const QString english = run({"--person", "1", "--lang", "English"}, &code);
    QCOMPARE(code, 0);
    QVERIFY(english.startsWith(u"Anna Berg\n"));
    QVERIFY(english.contains(u"Birth Place: Uppsala\n"));
    QVERIFY(english.contains(u"\n  Karl Lind (1872)\n"));
    QVERIFY(english.contains(u"\nDetails\n"));
    QVERIFY(english.contains(u"      Date: ABT 1850\n"));
    QVERIFY(english.contains(u"Author: Pastor Holm"));
    const QString turkish = run({"--person", "1", "--lang", "Turkish"}, &code);
    QCOMPARE(code, 0);
    QVERIFY(turkish.contains(u"Defin"));
    QVERIFY(turkish.contains(u"Kaynak: Parish book"));
    // The pictures of the card: a linked media record's whose file is there.
    QTemporaryDir dir;
    // The copy goes to a temporary directory so that the relative path photos/anna.jpg can be made
    // to exist beside it, leaving the test data alone. The directory is removed at the end of the
    // test.
    QVERIFY(QFile::copy(path, dir.filePath(u"linked.ged"_qs)));
    QVERIFY(QDir(dir.path()).mkpath(u"photos"_qs));
    QFile photo(dir.filePath(u"photos/anna.jpg"_qs));
    QVERIFY(photo.open(QIODevice::WriteOnly) && photo.write("not decoded here") > 0);
    // Closing flushes the bytes to disk before the other process looks for the file.
    photo.close();
    p7 = dir.filePath(u"linked.ged"_qs);
    const QString pictures = run({"--person", "1", "--lang", "English"}, &code);
    QVERIFY2(pictures.contains(u"\nImages\n  photos/anna.jpg (@MEDIA1@)\n"), qPrintable(pictures));
    QVERIFY(!english.contains(u"\nImages\n"));  // not there: not shown
    // The shared notes of a GEDCOM 7 file, whole.
    p7 = fixturePath(u"details_gedcom7.ged"_qs);
    const QString seven = run({"--person", "1", "--lang", "English"}, &code);
    QCOMPARE(code, 0);
    QVERIFY2(seven.contains(u"\n    A shared note\n      over two lines\n"), qPrintable(seven));
    QVERIFY(seven.contains(u"\n      Note: Second shared note\n"));
    // Goes back to details_linked.ged for the last two runs.
    p7.clear();
    // The two failures have their own exit codes: 1 for a person number the file does not have, 2
    // for a call that leaves out --person.
    run({"--person", "9", "--lang", "English"}, &code);
    QCOMPARE(code, 1);
    run({"--lang", "English"}, &code);
    QCOMPARE(code, 2);
}

void TestPersonDetails::sourceRecord_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");  // the whole text, line by line
    // The text ends with a line break, so splitting it leaves a final empty entry; that is the ""
    // closing these lists.
    QTest::newRow("every line, the repository's own") << "details_linked.ged" << "@SRC1@" << "Source: Parish book"
        << QStringList{"Source: Parish book", "Author: Pastor Holm", "Publication: Lund 1900",
                       "Repository: Lund archive", "  CALN B-17", "  ADDR Kyrkogatan 1", "    CITY Lund",
                       "Note: Kept in the vestry", "DATA", "  EVEN BIRT, DEAT",
                       "    DATE FROM 1840 TO 1920", "  AGNC Lund parish", "_SCAN yes", ""};
    QTest::newRow("a title alone") << "details_linked.ged" << "@SRC2@" << "Source: Town roll"
        << QStringList{"Source: Town roll", ""};
    QTest::newRow("gramps") << "samples/gramps_sample.ged" << "@S1601@" << "Source: Birth Records"
        << QStringList{"Source: Birth Records", "Repository: Repository Name", "  CALN", "    MEDI Book",
                       "  ADDR Repository Address", ""};
    // An unknown reference gives an empty text, which splits into a single empty entry. The title
    // is then the bare label with its trailing space.
    QTest::newRow("no such record") << "details_linked.ged" << "@SRC9@" << "Source: " << QStringList{""};
}

void TestPersonDetails::sourceRecord()
{
    QFETCH(QString, file);
    QFETCH(QString, reference);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    const FamilyTree tree = load(fixturePath(file));
    const LangTextList texts = LoadLangTexts(Language::English);
    const KeptRecordIndex records(tree.Kept);
    const SourceRecordDetails s = BuildSourceRecord(tree, records, reference.toUtf8(), texts);
    const QString text = SourceRecordText(s, texts);
    if (text.split(u'\n') != lines)
        qWarning().noquote() << text;
    // Stricter than shows(): the full list must agree, including order, indentation and the final
    // line break.
    QCOMPARE(text.split(u'\n'), lines);
    QCOMPARE(SourceRecordTitle(s, texts), title);
}

// The rich text holds every line of the plain text, and each cited source record as a link
// that names its record.
void TestPersonDetails::htmlLinks()
{
    const FamilyTree tree = load(fixturePath(u"details_linked.ged"_qs));
    const LangTextList texts = LoadLangTexts(Language::German);
    const KeptRecordIndex records(tree.Kept);
    const PersonDetails d = BuildPersonDetails(tree, records, 1, texts);
    const QString html = PersonDetailsHtml(d, texts);
    // "&amp;" is replaced last so that nothing is decoded twice: "&amp;lt;" becomes "&lt;", the
    // text that was escaped, and not "<".
    auto unescape = [](QString t) {
        return t.replace(u"&lt;"_qs, u"<"_qs).replace(u"&gt;"_qs, u">"_qs).replace(u"&quot;"_qs, u"\""_qs)
            .replace(u"&amp;"_qs, u"&"_qs);
    };
    // Both sides are trimmed and blank lines dropped, so the comparison covers wording and order
    // but not indentation.
    QStringList plain;
    for (const QString &l : PersonDetailsText(d, texts).split(u'\n', Qt::SkipEmptyParts))
        plain << l.trimmed();
    QStringList shown, links;
    // The greedy group stops at a line break because the dot does not match one, so this counts on
    // at most one paragraph per line of HTML.
    static const QRegularExpression paragraph(u"<p [^>]*>(.*)</p>"_qs);
    // Anchored at both ends: a paragraph counts as a link when the link is its whole content.
    static const QRegularExpression link(u"^<a href=\"([^\"]*)\">(.*)</a>$"_qs);
    for (auto m = paragraph.globalMatch(html); m.hasNext();) {
        QString body = m.next().captured(1);
        if (const auto a = link.match(body); a.hasMatch()) {
            // Recorded as reference=label, for example "@SRC1@=Quelle: Parish book", so one lookup
            // checks the target and the visible text together.
            links << DetailsLinkSource(unescape(a.captured(1))) + u'=' + unescape(a.captured(2));
            body = a.captured(2);
        }
        // Split before unescaping, so a "<br>" that was part of the user's own text, and therefore
        // escaped, does not break the line.
        for (const QString &l : body.split(u"<br>"_qs))
            shown << unescape(l).trimmed();
    }
    QCOMPARE(shown, plain);
    QVERIFY2(links.contains(u"@SRC1@=Quelle: Parish book"_qs), qPrintable(links.join(u'|')));
    QVERIFY(links.contains(u"@SRC2@=Quelle: Town roll"_qs));
    // An inline source has no record to open.
    QVERIFY(!links.join(u'|').contains(u"Census of 1890"));
    // An address that is not one of the details' own links gives an empty reference, which lets a
    // caller tell the two apart.
    QVERIFY(DetailsLinkSource(u"https://example.org"_qs).isEmpty());
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc output
// is included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPersonDetails)
#include "test_persondetails.moc"
