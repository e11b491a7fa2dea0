#include "encodingcheck.h"
#include "encodings.h"
#include "messenger.h"
#include "reader.h"
#include "writer.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace norvel;
using namespace Qt::StringLiterals;

// Files written here in every encoding offered, imported by another genealogy program (Gramps'
// command line, where installed): the names arrive with their Turkish, Cyrillic and German
// letters, or this program warns before writing that encoding. And real files of other programs,
// read and saved without an edit: Gramps imports the saved file with the same names, places,
// dates and notes as the original.
class TestPeers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void grampsReadsOurFiles_data();
    void grampsReadsOurFiles();
    void grampsSeesTheSameFileSaved_data();
    void grampsSeesTheSameFileSaved();
    void grampsReadsGedcom7SavedAs55_data();
    void grampsReadsGedcom7SavedAs55();

private:
    QStringList grampsNames(const QString &file, QString *why);
    // What Gramps imports of a file's values: names, places, dates, note texts.
    QStringList grampsValues(const QString &file, QString *why);
    QByteArray grampsExport(const QString &file, QString *why);
    QTemporaryDir dir_;
    QString gramps_;
    int run_ = 0;
};

namespace {

// "GIVEN SURNAME" each.
const QStringList kTurkish = {u"AYŞE YILDIZ"_s, u"İSMAİL ÖZTÜRK"_s, u"ŞÜKRÜ GÜNEŞ"_s};
const QStringList kCyrillic = {u"ИВАН ПЕТРОВ"_s, u"ОЛЬГА ВОРОБЬЁВА"_s};
const QStringList kGerman = {u"JÜRGEN MÜLLER"_s, u"KÄTHE GROß"_s};
const QStringList kAscii = {u"JOHN SMITH"_s, u"MARY BROWN"_s};
// Letters Windows-1252 holds where ISO 8859-1 has control codes: the CHAR line must name 1252.
const QStringList kWestern = {u"ŽELIMIR ŠTOLZ"_s, u"ŒDA VAN DIJK"_s};

FamilyTree treeOf(const QStringList &names)
{
    FamilyTree t;
    int32_t id = 0;
    for (const QString &n : names) {
        TTreeData p;
        p.ID = ++id;
        p.Ad = n.section(u' ', 0, 0);
        p.Soyad = n.section(u' ', 1);
        p.Cinsiyet = u'K';
        t.IndiList.push_back(p);
    }
    return t;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

}  // namespace

void TestPeers::initTestCase()
{
    QVERIFY(dir_.isValid());
    gramps_ = QStandardPaths::findExecutable(QStringLiteral("gramps"));
}

// Gramps' XML export of its import of file; empty with why on failure.
QByteArray TestPeers::grampsExport(const QString &file, QString *why)
{
    // Each import gets a home of its own, so no family tree database of the user is touched.
    const QString home = dir_.filePath(QStringLiteral("home%1").arg(++run_));
    QDir().mkpath(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const QString out = home + QStringLiteral("/out.gramps");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(gramps_, {"-y", "-q", "-C", "T", "-i", file, "-e", out});
    if (!p.waitForFinished(120000) || p.exitCode() != 0 || !QFile::exists(out)) {
        *why = QString::fromUtf8(p.readAll());
        return {};
    }
    // The Gramps XML file is gzipped.
    QProcess unzip;
    unzip.start(QStringLiteral("gzip"), {"-dc", out});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

// The names Gramps imports from file, "GIVEN SURNAME" each, sorted; empty with why on failure.
QStringList TestPeers::grampsNames(const QString &file, QString *why)
{
    const QByteArray exported = grampsExport(file, why);
    if (exported.isEmpty())
        return {};
    QXmlStreamReader xml(exported);
    QStringList names;
    QString first, surname;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"first")
            first = xml.readElementText();
        else if (xml.isStartElement() && xml.name() == u"surname")
            surname = xml.readElementText();
        else if (xml.isEndElement() && xml.name() == u"name") {
            names << first + u' ' + surname;
            first.clear();
            surname.clear();
        }
    }
    names.sort();
    if (names.isEmpty())
        *why = QStringLiteral("no names in the export");
    return names;
}

QStringList TestPeers::grampsValues(const QString &file, QString *why)
{
    const QByteArray exported = grampsExport(file, why);
    QXmlStreamReader xml(exported);
    QStringList values;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView tag = xml.name();
        if (tag == u"first" || tag == u"surname" || tag == u"suffix" || tag == u"title" ||
            tag == u"pname" || tag == u"text") {
            // Letters composed or not are the same letters (ANSEL gives them either way).
            const QString v = xml.readElementText().normalized(QString::NormalizationForm_C);
            // Gramps' own notes on what it skipped name lines and import times.
            if (!v.trimmed().isEmpty() && !v.startsWith(u"Records not imported into") &&
                !v.startsWith(u"Objects referenced by this note were missing"))
                values << tag.toString() + u": "_s + v;
        } else if (tag == u"dateval" || tag == u"daterange" || tag == u"datespan" || tag == u"datestr") {
            QStringList attributes;
            for (const QXmlStreamAttribute &a : xml.attributes())
                attributes << a.name().toString() + u"="_s + a.value().toString();
            attributes.sort();
            values << tag.toString() + u": "_s + attributes.join(u' ');
        }
    }
    values.sort();
    return values;
}

void TestPeers::grampsSeesTheSameFileSaved_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("bourbon") << "djs_bourbon.ged";
    QTest::newRow("551sample") << "g4j_551sample1.ged";
    QTest::newRow("gramps sample") << "gramps_sample.ged";
    QTest::newRow("ansel") << "gw_ANSEL.ged";
    QTest::newRow("torture") << "mdf_TGC551.ged";
    QTest::newRow("washington") << "rg_washington.ged";
}

void TestPeers::grampsSeesTheSameFileSaved()
{
    QFETCH(QString, file);
    if (gramps_.isEmpty())
        QSKIP("Gramps is not installed (apt-get install gramps): its import of saved files is not checked");
    const QString original = QStringLiteral(NORVEL_SAMPLES) + u'/' + file;
    FamilyTree tree;
    tree.GedFile = original;
    tree.Lang = Language::English;
    LoadContext ctx;
    SilentMessenger silent;
    QVERIFY(LoadGedcom(tree, ctx, silent).ok);
    tree.Encoding = EncodingChoice::UTF8;
    const QString saved = dir_.filePath(u"saved-"_s + file);
    QVERIFY(SaveGedcomFile(tree, saved, SaveContext()));
    QString why;
    const QStringList before = grampsValues(original, &why);
    QVERIFY2(!before.isEmpty(), qPrintable(why));
    const QStringList after = grampsValues(saved, &why);
    QCOMPARE(after, before);
}

// A GEDCOM 7 file saved as 5.5 reads in Gramps with every person the program shows, by name.
void TestPeers::grampsReadsGedcom7SavedAs55_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("void pointers") << "voidptr.ged";
    QTest::newRow("remarriage") << "remarriage1.ged";
    QTest::newRow("maximal") << "maximal70.ged";
}

void TestPeers::grampsReadsGedcom7SavedAs55()
{
    QFETCH(QString, file);
    FamilyTree tree;
    tree.GedFile = QStringLiteral(NORVEL_TEST_DATA "/gedcom7/gedcom70/") + file;
    tree.Lang = Language::English;
    LoadContext ctx;
    SilentMessenger silent;
    QVERIFY(LoadGedcom(tree, ctx, silent).ok);
    QCOMPARE(tree.Gedcom, GedcomVersion::V70);
    const QString saved = dir_.filePath(u"as55-"_s + file);
    SaveContext save;
    save.gedcom = GedcomVersion::V55;
    QVERIFY(SaveGedcomFile(tree, saved, save));
    if (gramps_.isEmpty())
        QSKIP("Gramps is not installed (apt-get install gramps): its import of 5.5 files made of GEDCOM 7 is not checked");
    QString why;
    const QStringList imported = grampsNames(saved, &why);
    QVERIFY2(!imported.isEmpty(), qPrintable(why));
    for (const TTreeData &p : tree.IndiList) {
        if (!p.Ad.isEmpty() || !p.Soyad.isEmpty())
            QVERIFY2(imported.contains(p.Ad + u' ' + p.Soyad), qPrintable(p.Ad + u' ' + p.Soyad + u" in "_s + imported.join(u", ")));
    }
}

void TestPeers::grampsReadsOurFiles_data()
{
    QTest::addColumn<EncodingChoice>("encoding");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("warned");  // the program warns that other programs misread it
    const QStringList all = kTurkish + kCyrillic + kGerman;
    QTest::newRow("UTF8") << EncodingChoice::UTF8 << 1254 << all << false;
    QTest::newRow("Unicode") << EncodingChoice::Unicode << 1254 << all << false;
    QTest::newRow("BigEndianUnicode") << EncodingChoice::BigEndianUnicode << 1254 << all << false;
    QTest::newRow("UTF7") << EncodingChoice::UTF7 << 1254 << all << true;
    QTest::newRow("ANSI 1254") << EncodingChoice::ANSI << 1254 << kTurkish + kGerman << true;
    QTest::newRow("ANSI 1251") << EncodingChoice::ANSI << 1251 << kCyrillic + kAscii << true;
    QTest::newRow("ANSI 1252") << EncodingChoice::ANSI << 1252 << kGerman + kWestern << false;
    QTest::newRow("ANSI 1254, German only") << EncodingChoice::ANSI << 1254 << kGerman << false;
    QTest::newRow("ASCII") << EncodingChoice::ASCII << 1254 << kAscii << false;
}

void TestPeers::grampsReadsOurFiles()
{
    QFETCH(EncodingChoice, encoding);
    QFETCH(int, codePage);
    QFETCH(QStringList, names);
    QFETCH(bool, warned);
    FamilyTree tree = treeOf(names);
    tree.Encoding = encoding;
    tree.GedFile = dir_.filePath(QStringLiteral("%1-%2.ged").arg(int(encoding)).arg(codePage));
    SaveContext ctx;
    ctx.ansiCodePage = codePage;
    // What the options dialog asks about and convert warns of before writing the file.
    const QString misread = PeerMisreadLetters(tree, encoding, ctx);
    QCOMPARE(!misread.isEmpty(), warned);
    QVERIFY(SaveGedcomFile(tree, tree.GedFile, ctx));
    if (gramps_.isEmpty())
        QSKIP("Gramps is not installed (apt-get install gramps): its import of our files is not checked");
    QString why;
    const QStringList imported = grampsNames(tree.GedFile, &why);
    if (warned) {
        // The warning is no false alarm: the other program shows those letters wrong, or finds
        // no person at all (UTF-7 shifts even the "@" of the references).
        QVERIFY2(imported != sorted(names), qPrintable(imported.join(u", ")));
        return;
    }
    QVERIFY2(!imported.isEmpty(), qPrintable(why));
    QCOMPARE(imported, sorted(names));
}

QTEST_GUILESS_MAIN(TestPeers)
#include "test_peers.moc"
