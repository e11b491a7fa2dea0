/*
 * Exports two small fixtures, the generation table and the print list, and checks the result
 * against golden files, against Python's csv and html.parser, and against cells read straight from
 * the model. A fixture builds its tree, fills a model from it and hands out an ExportSource that
 * points back into the fixture. Exports checked as bytes go to a buffer in memory, those read by
 * Python go to a temporary file, and a device with a byte budget plays the full disk and records
 * the size of each write. Further tests cover the walk over visible rows, guarded cells, file
 * names, refused targets, separators and characters a code page lacks.
 */
#include "generationtablemodel.h"
#include "printlistmodel.h"
#include "tableexport.h"
#include "testtrees.h"
#include "viewtrees.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace norvel;

namespace {

// The generation table as the page shows it after a build: only the person's row open, every
// column shown but the record number, Nesil first.
struct GenerationFixture {
    // Members are built in the order they are declared, so the tree is complete before the
    // constructor body hands it to the model, and it is destroyed after the model.
    FamilyTree tree = ExportTree();
    GenerationTableModel model;
    GenerationFixture() { model.rebuild(tree, 1, 15); }
    ExportSource source() const
    {
        ExportSource s;
        s.model = &model;
        // Model columns in the order they are written, not the model's own: 7 is Nesil and 0 is Ad
        // Soyad, so the tree column comes second in each line.
        s.columns = {7, 0, 1, 2, 3, 4, 5};
        s.treeColumn = 0;
        const int self = model.table()->personRow();
        // The lambda keeps the fixture's address and the person's row number, so a source is valid
        // only while its fixture lives and the model has not been rebuilt.
        s.isExpanded = [this, self](const QModelIndex &i) { return model.tableRow(i) == self; };
        return s;
    }
};

// The print list of Ilgın's family in "Gizle" mode, the start columns and the spouses.
struct ListFixture {
    FamilyTree tree = ExportTree();
    PrintListModel model;
    ListFixture()
    {
        model.reset(tree);
        // The scope is taken around person 5, the record number of Ilgın in ExportTree; adding
        // persons before her there would move this list to somebody else.
        model.applyScope(PrintScope::Ailesi, PrintScopeContextFor(tree, 5));
        model.setShowMode(PrintShowMode::Hide);
    }
    ExportSource source() const
    {
        ExportSource s;
        s.model = &model;
        s.columns = {0, 1, 2, 3, 4, 7};
        return s;
    }
};

// The suffix serves both as part of the golden test's row names and as the file extension of the
// golden files, so changing one here means renaming files.
const char *extensionOf(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Html: return "html";
    case ExportFormat::Utf16: return "uni";
    case ExportFormat::Rtf: return "rtf";
    case ExportFormat::Csv: return "csv";
    case ExportFormat::Txt: return "txt";
    }
    return "";
}

// Exports into memory. A failure is only logged and the bytes written so far are returned, so it
// is the caller's comparison that has to fail.
QByteArray exported(const ExportSource &s, ExportFormat f, const ExportOptions &o = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const ExportResult r = ExportTable(buffer, f, s, o);
    if (!r.ok)
        qWarning() << "export failed:" << r.error;
    return buffer.data();
}

// A device that takes at most budget bytes, then fails; it records the size of every write.
class LimitedDevice : public QIODevice {
public:
    // The device opens itself, as a QIODevice refuses writes until it is open.
    explicit LimitedDevice(qint64 budget) : budget_(budget) { open(QIODevice::WriteOnly); }
    QList<qint64> writes;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        // Noted before the budget is checked, so a refused write is listed too.
        writes << len;
        // A write is taken whole or not at all: with a budget of 100, a write of 60 leaves 40, and
        // a following one of 50 then fails without using up any of it.
        if (len > budget_) {
            setErrorString(QStringLiteral("disk full"));
            return -1;
        }
        budget_ -= len;
        return len;
    }

private:
    qint64 budget_;
};

}  // namespace

// Qt Test runs the private slots in the order declared here and calls a slot named with "_data" to
// fill the rows of the test of the same name, so such a pair must be renamed together.
class TestTableExport : public QObject {
    Q_OBJECT
private slots:
    void golden_data();
    void golden();
    void visibleRows();
    void spreadsheetSafeCells_data();
    void spreadsheetSafeCells();
    void csvReadsBack_data();
    void csvReadsBack();
    void htmlCellsParse();
    void rtfCellsDecode();
    void fileNames_data();
    void fileNames();
    void refusedTargets();
    void listSeparator();
    void unencodable();
    void failedWrites();
    void streamed();
};

// Two tables times five formats give ten rows, named like their files, such as "generations.html"
// or "list.csv". The format travels as an int and is cast back in the test.
void TestTableExport::golden_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("format");
    for (const char *table : {"generations", "list"}) {
        for (ExportFormat f : {ExportFormat::Html, ExportFormat::Utf16, ExportFormat::Rtf, ExportFormat::Csv,
                               ExportFormat::Txt})
            QTest::addRow("%s.%s", table, extensionOf(f)) << QString(table) << int(f);
    }
}

// Compares a whole export byte for byte with its stored file. Any change to ExportTree, the
// fixtures' columns or the titles below therefore changes what the golden files must hold.
void TestTableExport::golden()
{
    QFETCH(QString, table);
    QFETCH(int, format);
    const ExportFormat f = ExportFormat(format);
    GenerationFixture g;
    ListFixture l;
    ExportOptions o;
    o.title = table == "list" ? QStringLiteral("NORVEL - Person List") : QStringLiteral("NORVEL - Family Tree - Table");
    const QByteArray bytes = exported(table == "list" ? l.source() : g.source(), f, o);
    const QString path = QStringLiteral(NORVEL_GOLDEN "/%1.%2").arg(table, extensionOf(f));
    QFile golden(path);
    // Setting the variable, even to an empty value, turns the run into a rewrite: the current
    // bytes become the expected ones and nothing is compared, so the new files have to be read
    // through by hand.
    if (qEnvironmentVariableIsSet("NORVEL_UPDATE_GOLDEN")) {
        QVERIFY(golden.open(QIODevice::WriteOnly));
        golden.write(bytes);
        return;
    }
    QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray expected = golden.readAll();
    if (bytes != expected) {
        // Split only to name the first differing line. The split is on the byte 0x0A, which in the
        // UTF-16 export is half of a two-byte unit, so lines there do not start on a character
        // boundary.
        const QList<QByteArray> a = bytes.split('\n'), b = expected.split('\n');
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            // value() gives an empty array past the end, so the shorter side can be compared up to
            // the longer one's length. The bytes are reported in hex to make line ends and code
            // page differences visible.
            if (a.value(i) != b.value(i))
                QFAIL(qPrintable(QStringLiteral("%1, line %2:\n  got      %3\n  expected %4")
                                     .arg(path)
                                     .arg(i + 1)
                                     .arg(QString::fromLatin1(a.value(i).toHex(' ')),
                                          QString::fromLatin1(b.value(i).toHex(' ')))));
        }
    }
}

// Checks which rows are walked and at what level: the parents and the person at level 0, his two
// children at level 1 because only his row counts as expanded.
void TestTableExport::visibleRows()
{
    GenerationFixture g;
    QStringList names;
    ForEachExportedRow(g.source(), [&](const QModelIndex &i, int level) {
        names << QStringLiteral("%1:%2").arg(i.data().toString()).arg(level);
    });
    QCOMPARE(names, (QStringList{"İsmail ŞAHİN:0", "Ümmühan ŞAHİN:0", "Çağrı ŞAHİN:0", "Ilgın ŞAHİN:1",
                                 "Дмитро:1"}));
    ExportSource collapsed = g.source();
    // With nothing expanded the two children drop out, leaving 3 of the 5 rows.
    collapsed.isExpanded = [](const QModelIndex &) { return false; };
    int rows = 0;
    ForEachExportedRow(collapsed, [&](const QModelIndex &, int) { ++rows; });
    QCOMPARE(rows, 3);
    // An empty table: the header line alone.
    GenerationTableModel empty;
    ExportSource none;
    none.model = &empty;
    none.columns = {7, 0};
    QCOMPARE(exported(none, ExportFormat::Txt), QByteArray("Nesil\tAd Soyad\r\n"));
}

// A leading "=", "@", tab or carriage return gets an apostrophe in front, so that a spreadsheet
// takes the cell as text. A leading plus or minus is judged by what follows: "-12" stays as it is,
// "-A1" is changed.
void TestTableExport::spreadsheetSafeCells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("written");
    QTest::newRow("formula") << "=HYPERLINK(\"http://x\")" << "'=HYPERLINK(\"http://x\")";
    QTest::newRow("at sign") << "@SUM(A1)" << "'@SUM(A1)";
    QTest::newRow("plus with a name") << "+CMD" << "'+CMD";
    QTest::newRow("minus with a call") << "-SUM(A1)" << "'-SUM(A1)";
    QTest::newRow("minus with a cell") << "-A1" << "'-A1";
    QTest::newRow("tab") << "\t=1" << "'\t=1";
    QTest::newRow("carriage return") << "\r=1" << "'\r=1";
    QTest::newRow("negative number") << "-12" << "-12";
    // The decimal comma counts as part of a number, so the sign does not make this a formula.
    QTest::newRow("signed decimal") << "+3,5" << "+3,5";
    // Begins with a minus and is no number, yet has to stay unchanged: dashes are how an unknown
    // date is written.
    QTest::newRow("unknown birth, known death") << "---- & 02 01 2001" << "---- & 02 01 2001";
    QTest::newRow("date") << "12.03.1850" << "12.03.1850";
    QTest::newRow("name") << "Ahmet" << "Ahmet";
    QTest::newRow("equals inside") << "a=b" << "a=b";
    QTest::newRow("empty") << "" << "";
}

void TestTableExport::spreadsheetSafeCells()
{
    QFETCH(QString, cell);
    QFETCH(QString, written);
    QCOMPARE(SpreadsheetSafeCell(cell), written);
}

void TestTableExport::csvReadsBack_data()
{
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ANSI 1254") << false;
    QTest::newRow("UTF-8 with mark") << true;
}

// Has Python's csv module read the exported file and compares its cells with those of the model,
// so quoting, separators and encoding are judged by an independent reader.
void TestTableExport::csvReadsBack()
{
    QFETCH(bool, utf8);
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    GenerationFixture g;
    ExportOptions o;
    o.utf8 = utf8;
    o.ansiCodePage = 1254;
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csv");
    QVERIFY(ExportTableToFile(path, ExportFormat::Csv, g.source(), o).ok);
    QProcess p;
    // newline='' leaves line ends to the csv reader. "utf-8-sig" removes the leading mark, which
    // would otherwise stick to the title "Nesil". The JSON is pure ASCII, so the encoding of
    // Python's output does not matter.
    p.start(python, {"-c",
                     "import csv, json, sys\n"
                     "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
                     "    print(json.dumps(list(csv.reader(f)), ensure_ascii=True))\n",
                     path, utf8 ? "utf-8-sig" : "cp1254"});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    // The expected cells: the tree column is followed by one empty cell for level 0 and
    // preceded by one for level 1.
    QList<QStringList> expected{{"Nesil", "Ad Soyad", "", "Dogum Yeri", "Dogum Ölüm", "Baba", "Anne", "Esleri"}};
    ForEachExportedRow(g.source(), [&](const QModelIndex &i, int level) {
        QStringList cells;
        for (int c : g.source().columns) {
            const QString text = i.siblingAtColumn(c).data().toString();
            if (c == 0) {
                // Both cases are two cells wide, which keeps the later columns aligned. This
                // covers levels 0 and 1 only; a fixture with deeper rows would need more cells
                // here and in the titles.
                cells << (level ? QStringList{"", text} : QStringList{text, ""});
            } else {
                cells << text;
            }
        }
        expected << cells;
    });
    // Compared first, because the loop indexes both lists by the same row.
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList got;
        for (const auto &v : rows.at(r).toArray())
            got << v.toString();
        QStringList want = expected.at(r);
        if (!utf8) {
            for (QString &s : want)
                s.replace(QRegularExpression("[\\x{0400}-\\x{04FF}]"), "?");
        }
        QCOMPARE(got, want);
    }
    // Row 3 is Çağrı, after the titles and his parents; cell 3 is the place, after Nesil, the name
    // and the empty level cell.
    QCOMPARE(rows.at(3).toArray().at(3).toString(), QString("Iğdır, Doğu"));  // quoted, one cell
}

// The cells of every exported row as the model gives them, titles first.
QList<QStringList> expectedCells(const ExportSource &s)
{
    QList<QStringList> rows;
    QStringList titles;
    for (int c : s.columns)
        titles << s.model->headerData(c, Qt::Horizontal).toString();
    rows << titles;
    // The level is ignored and no empty cell is added beside the tree column, so this fits the
    // flat print list but not the generation table as csvReadsBack expects it.
    ForEachExportedRow(s, [&](const QModelIndex &i, int) {
        QStringList cells;
        for (int c : s.columns)
            cells << i.siblingAtColumn(c).data().toString();
        rows << cells;
    });
    return rows;
}

void TestTableExport::htmlCellsParse()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    ListFixture l;
    QTemporaryDir dir;
    const QString path = dir.filePath("t.html");
    QVERIFY(ExportTableToFile(path, ExportFormat::Html, l.source(), {}).ok);
    // A standard HTML parser finds one table whose header and data cells are the texts shown.
    QProcess p;
    // The parser may deliver a cell's text in pieces, hence the appending. convert_charrefs turns
    // entities back into characters, so the cells can be compared with the model's plain texts.
    p.start(python, {"-c",
                     "import html.parser, json, sys\n"
                     "class P(html.parser.HTMLParser):\n"
                     "    rows, cell, caption = [], None, ''\n"
                     "    def handle_starttag(self, tag, attrs):\n"
                     "        if tag == 'tr': self.rows.append([])\n"
                     "        if tag in ('td', 'th'): self.cell = ''\n"
                     "    def handle_endtag(self, tag):\n"
                     "        if tag in ('td', 'th'): self.rows[-1].append(self.cell); self.cell = None\n"
                     "    def handle_data(self, data):\n"
                     "        if self.cell is not None: self.cell += data\n"
                     "        elif self.lasttag == 'caption': self.caption += data\n"
                     "p = P(convert_charrefs=True)\n"
                     "p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
                     "print(json.dumps({'caption': p.caption, 'rows': p.rows}, ensure_ascii=True))\n",
                     path});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QJsonObject doc = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    // lasttag stays "caption" until the next start tag, so white space after the closing tag is
    // collected as well and has to be trimmed.
    QCOMPARE(doc.value("caption").toString().trimmed(), QString("NORVEL"));
    QList<QStringList> got;
    for (const auto &row : doc.value("rows").toArray()) {
        QStringList cells;
        for (const auto &c : row.toArray())
            cells << c.toString();
        got << cells;
    }
    QCOMPARE(got, expectedCells(l.source()));
}

// Reads the table cells back out of the exported Rich Text: "\uN?" escapes, escaped braces and
// backslashes, "\cell" and "\row"; the font table is skipped.
QList<QStringList> rtfCells(const QByteArray &rtf)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    const QString text = QString::fromLatin1(rtf);
    const qsizetype fonts = text.indexOf("{\\fonttbl");
    // Skips two closing braces: the first ends the font entry, the second the table, as in
    // "{\fonttbl{\f0 Name;}}". A table with two entries would end the skip too early, and its last
    // brace would be read on as text.
    qsizetype i = text.indexOf(u'}', text.indexOf(u'}', fonts) + 1) + 1;
    while (i < text.size()) {
        const QChar ch = text.at(i);
        if (ch == u'\\') {
            const QChar next = text.at(i + 1);
            // Tested before control words, since these three characters after a backslash stand
            // for themselves and begin no word.
            if (next == u'\\' || next == u'{' || next == u'}') {
                cell += next;
                i += 2;
                continue;
            }
            // A control word is a run of letters, then an optional signed number, then at most one
            // blank that belongs to the word. A second blank is text of the cell.
            qsizetype j = i + 1;
            while (j < text.size() && text.at(j).isLetter())
                ++j;
            const QString word = text.mid(i + 1, j - i - 1);
            qsizetype k = j;
            while (k < text.size() && (text.at(k).isDigit() || text.at(k) == u'-'))
                ++k;
            const int number = text.mid(j, k - j).toInt();
            if (k < text.size() && text.at(k) == u' ')
                ++k;
            if (word == "u") {
                // RTF writes the number as a signed 16-bit value, and the cast wraps it back:
                // U+AC00 is 44032, written as -21504, and becomes 0xAC00 again. A character
                // outside the basic plane arrives as two such escapes, whose halves join in the
                // string.
                cell += QChar(char16_t(number));
                k += 1;  // the "?" for readers without Unicode
            } else if (word == "cell") {
                row << cell;
                cell.clear();
            } else if (word == "row") {
                rows << row;
                row.clear();
            }
            // Words not handled above are passed over with their number, so formatting leaves no
            // trace in the cells.
            i = k;
        } else {
            // Bare braces only group and raw line breaks mean nothing in RTF. Other plain text
            // ahead of the first "\cell" would end up in the first title.
            if (ch != u'{' && ch != u'}' && ch != u'\r' && ch != u'\n')
                cell += ch;
            ++i;
        }
    }
    return rows;
}

void TestTableExport::rtfCellsDecode()
{
    ListFixture l;
    // Beyond the Turkish letters: a letter above U+7FFF and one outside the basic plane.
    const_cast<FamilyTree &>(l.tree).IndiList[1].DogYer = QStringLiteral("가나 {\\} 😀");
    const QByteArray rtf = exported(l.source(), ExportFormat::Rtf);
    for (char c : rtf)
        QVERIFY(uchar(c) < 128);
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.contains("\\landscape"));
    // Escaped braces are counted too, so this balance holds only while the cells contain as many
    // opening as closing braces, as the place set above does.
    QCOMPARE(rtf.count('{'), rtf.count('}') );
    QCOMPARE(rtfCells(rtf), expectedCells(l.source()));
}

// The numbers are ExportFormat values: 1 Html, 2 Utf16, 3 Rtf, 4 Csv, 5 Txt. Html keeps whatever
// extension was typed, while the others replace a foreign one.
void TestTableExport::fileNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("html without extension") << "/d/Norvel" << 1 << "/d/Norvel.html";
    QTest::newRow("htm stays") << "/d/Norvel.htm" << 1 << "/d/Norvel.htm";
    QTest::newRow("html keeps any extension") << "/d/Norvel.ged" << 1 << "/d/Norvel.ged";
    QTest::newRow("uni replaces") << "/d/Norvel.txt" << 2 << "/d/Norvel.uni";
    // The dot belongs to the folder, so the name itself has no extension and one is added.
    QTest::newRow("rtf added, dotted folder") << "/d.x/Norvel" << 3 << "/d.x/Norvel.rtf";
    QTest::newRow("csv replaces txt") << "/d/Norvel.txt" << 4 << "/d/Norvel.csv";
    QTest::newRow("txt added") << "/d/Norvel" << 5 << "/d/Norvel.txt";
    QTest::newRow("txt keeps its own") << "/d/Norvel.txt" << 5 << "/d/Norvel.txt";
}

void TestTableExport::fileNames()
{
    QFETCH(QString, chosen);
    QFETCH(int, format);
    QFETCH(QString, name);
    QCOMPARE(ExportFileName(chosen, ExportFormat(format)), name);
}

void TestTableExport::refusedTargets()
{
    QTemporaryDir dir;
    const QString ged = dir.filePath("Norvel.ged");
    QFile(ged).open(QIODevice::WriteOnly);
    QVERIFY(!ExportTargetAllowed(ged, ged));
    // The same file by another spelling: the paths have to be compared after resolving "..", not
    // as plain strings.
    QVERIFY(!ExportTargetAllowed(dir.filePath("sub/../Norvel.ged"), ged));
    // The name of the tree file with "bak" in place of "ged" is refused as well.
    QVERIFY(!ExportTargetAllowed(dir.filePath("Norvel.bak"), ged));
    QVERIFY(ExportTargetAllowed(dir.filePath("Norvel.html"), ged));
    QVERIFY(ExportTargetAllowed(dir.filePath("Norvel.html"), QString()));
    // Type 1 keeps "Norvel.ged" as typed: the rule must then refuse it.
    QVERIFY(!ExportTargetAllowed(ExportFileName(dir.filePath("Norvel.ged"), ExportFormat::Html), ged));
}

void TestTableExport::listSeparator()
{
    // German and Turkish write decimals with a comma, so the list separator has to be a semicolon
    // there; US English has a decimal point and keeps the comma.
    QCOMPARE(ListSeparatorFor(QLocale(QLocale::German, QLocale::Germany)), QChar(';'));
    QCOMPARE(ListSeparatorFor(QLocale(QLocale::Turkish, QLocale::Turkey)), QChar(';'));
    QCOMPARE(ListSeparatorFor(QLocale(QLocale::English, QLocale::UnitedStates)), QChar(','));
    GenerationFixture g;
    ExportOptions o;
    o.separator = u';';
    const QByteArray csv = exported(g.source(), ExportFormat::Csv, o);
    // The doubled semicolon is the empty level cell that follows the tree column's title.
    QVERIFY(csv.contains(";Ad Soyad;;"));
    // 0xF0 is ğ in code page 1254. In a quoted cell a quotation mark would stand between the "u"
    // and the semicolon.
    QVERIFY(csv.contains("Do\xF0u;"));  // the place is no longer quoted: it holds no ";"
}

// FindUnencodable has to report the record numbers of the persons affected, the characters that do
// not fit, and separately whether the column titles are affected.
void TestTableExport::unencodable()
{
    GenerationFixture g;
    UnencodableExport u = FindUnencodable(g.source(), 1254);
    QCOMPARE(u.persons, (QList<int32_t>{6}));
    QCOMPARE(u.characters, QString("Дмитро"));
    QVERIFY(!u.titlesToo);
    u = FindUnencodable(g.source(), 1252);  // no ğ, ş or ı in the Western code page
    // Record numbers in the order of the exported rows, the same order visibleRows expects: 3, 4,
    // 1, 5, 6.
    QCOMPARE(u.persons, (QList<int32_t>{3, 4, 1, 5, 6}));
    QVERIFY(FindUnencodable(g.source(), 1251).titlesToo);  // "Dogum Ölüm" has no Ö in 1251
}

void TestTableExport::failedWrites()
{
    GenerationFixture g;
    // Far less than the HTML export needs, so some write is refused, and the device's own error
    // text must reach the result.
    LimitedDevice device(100);
    const ExportResult r = ExportTable(device, ExportFormat::Html, g.source(), {});
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QString("disk full"));
    QTemporaryDir dir;
    const QString path = dir.filePath("old.csv");
    {
        // The inner scope closes the file, so the old text is on disk before the export replaces
        // it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("last month");
    }
    QVERIFY(!ExportTableToFile(dir.filePath("missing/x.csv"), ExportFormat::Csv, g.source(), {}).ok);
    QVERIFY(ExportTableToFile(path, ExportFormat::Csv, g.source(), {}).ok);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("Nesil,Ad Soyad,,"));
}

// Shows that a large export is passed on in pieces: more than 10 writes, each under 300000 bytes,
// so an exporter that built the whole document first would fail.
void TestTableExport::streamed()
{
    const FamilyTree tree = GenerateTree(20000, 3);
    PrintListModel model;
    model.reset(tree);
    ExportSource s;
    s.model = &model;
    s.columns = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (ExportFormat f : {ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Utf16}) {
        // The budget never runs out here; the device only records the write sizes.
        LimitedDevice device(std::numeric_limits<qint64>::max());
        QVERIFY(ExportTable(device, f, s, {}).ok);
        QVERIFY(device.writes.size() > 10);
        for (qint64 w : device.writes)
            QVERIFY(w < 300000);
    }
}

QTEST_MAIN(TestTableExport)
#include "test_tableexport.moc"
