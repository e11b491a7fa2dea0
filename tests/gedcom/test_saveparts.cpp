// The save on several threads against the save on one: every file the tests read, generated
// files and trees, edited and not, in every encoding, must give the same bytes.

#include "encodings.h"
#include "generator.h"
#include "langtexts.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "testtrees.h"
#include "writer.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace norvel;

namespace {

const LangTextList &english()
{
    static const LangTextList texts = LoadLangTexts(Language::English);
    return texts;
}

bool load(FamilyTree &tree, const QByteArray &bytes)
{
    tree.Lang = Language::English;
    tree.GedFile = QStringLiteral("/nonexistent-norvel/input.ged");
    LoadContext ctx;
    ctx.texts = &english();
    ScriptedMessenger messenger;
    return LoadGedcomBytes(tree, bytes, ctx, messenger).ok;
}

SaveContext context(int threads, int perPart)
{
    SaveContext ctx;
    ctx.today = QDate(2026, 3, 5);
    ctx.threads = threads;
    ctx.recordsPerPart = perPart;
    return ctx;
}

QByteArray save(const FamilyTree &tree, const SaveContext &ctx)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!SaveGedcom(tree, buffer, ctx))
        return QByteArray("save failed");
    return buffer.data();
}

// Edits that make the writer take other paths: a changed name writes the record in the
// program's form instead of as read, a note given or taken renumbers the notes after it.
void edit(FamilyTree &tree)
{
    for (size_t k = 0; k < tree.IndiList.size(); ++k) {
        TTreeData &p = tree.IndiList[k];
        if (k % 7 == 3)
            p.Ad += QStringLiteral(" İz");
        if (k % 5 == 1)
            p.Notlar = p.Notlar.trimmed().isEmpty() ? QStringLiteral("New note\r\nsecond line") : QString();
    }
    for (size_t k = 0; k < tree.FamList.size(); k += 4)
        tree.FamList[k].MarPlace = QStringLiteral("Ankara");
}

// The encodings a tree is saved in: its own and every other one.
const EncodingChoice kEncodings[] = {EncodingChoice::UTF8,    EncodingChoice::UTF7,
                                     EncodingChoice::Unicode, EncodingChoice::BigEndianUnicode,
                                     EncodingChoice::ANSI,    EncodingChoice::ASCII};

}  // namespace

class TestSaveParts : public QObject {
    Q_OBJECT
private slots:
    void sameBytes_data();
    void sameBytes();
    void sameText();
    void sameFile();
    void headerNamesGivenFile();

private:
    QTemporaryDir dir_;
};

void TestSaveParts::sameBytes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("edited");
    QStringList files;
    for (const char *root : {NORVEL_TEST_DATA, NORVEL_FUZZ_REGRESSIONS}) {
        QDirIterator it(QString::fromUtf8(root), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (!f.endsWith(QLatin1String(".md")))
                files << f;
        }
    }
    QVERIFY(files.size() > 40);
    files.sort();
    // Files of another program as the generator writes them, plain and with kept lines.
    QVERIFY(dir_.isValid());
    for (const bool rich : {false, true}) {
        bench::GeneratorOptions o;
        o.persons = rich ? 1500 : 2500;
        o.seed = 7;
        o.rich = rich;
        const QString path = dir_.filePath(rich ? "rich.ged" : "plain.ged");
        QVERIFY(bench::generateGedcom(o, path, nullptr));
        files << path;
    }
    for (const QString &f : files) {
        const QString name = f.section(u'/', -2);
        QTest::newRow(qPrintable(name)) << f << false;
        QTest::newRow(qPrintable(name + " edited")) << f << true;
    }
    QTest::newRow("tree built in code") << QString() << false;
    QTest::newRow("tree built in code, edited") << QString() << true;
}

void TestSaveParts::sameBytes()
{
    QFETCH(QString, path);
    QFETCH(bool, edited);
    FamilyTree tree;
    if (path.isEmpty()) {
        tree = GenerateTree(3000, 5);
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        if (!load(tree, f.readAll()))
            QSKIP("the reader refuses this file");
    }
    if (edited)
        edit(tree);
    const EncodingChoice own = tree.Encoding;
    for (const EncodingChoice enc : kEncodings) {
        tree.Encoding = enc;
        const QByteArray one = save(tree, context(1, 0));
        QVERIFY(one.size() > 20);
        // Parts of one record (in a small tree) and of a few records.
        const bool small = tree.IndiList.size() + tree.FamList.size() < 1000;
        for (const int perPart : {small ? 1 : 3, small ? 3 : 64}) {
            const QByteArray parts = save(tree, context(4, perPart));
            QVERIFY2(parts == one, qPrintable(QStringLiteral("%1, %2 records a part: %3 against %4 bytes")
                                                  .arg(encodingName(enc))
                                                  .arg(perPart)
                                                  .arg(parts.size())
                                                  .arg(one.size())));
        }
    }
    tree.Encoding = own;
}

// The text the encoding checks read is made the same way.
void TestSaveParts::sameText()
{
    FamilyTree tree = GenerateTree(500, 3);
    edit(tree);
    const QString one = GedcomText(tree, context(1, 0));
    QVERIFY(one.endsWith(QLatin1String("0 TRLR\r\n")));
    QCOMPARE(GedcomText(tree, context(3, 2)), one);
    QCOMPARE(GedcomText(tree, context(16, 1)), one);
    // A part whose text is larger than the pieces the writer hands on at a time.
    tree.IndiList[7].Notlar = QString(6 << 20, u'ş');
    const QString big = GedcomText(tree, context(1, 0));
    QVERIFY(big.size() > (6 << 20));
    QCOMPARE(GedcomText(tree, context(3, 4)), big);
    QCOMPARE(save(tree, context(3, 4)), save(tree, context(1, 0)));
}

// Through the safe write into a file, in the encoding that is encoded piece by piece too.
void TestSaveParts::sameFile()
{
    FamilyTree tree = GenerateTree(3000, 9);
    edit(tree);
    QVERIFY(dir_.isValid());
    for (const EncodingChoice enc : {EncodingChoice::UTF8, EncodingChoice::Unicode}) {
        tree.Encoding = enc;
        const QString one = dir_.filePath("one.ged");
        const QString parts = dir_.filePath("parts.ged");
        QVERIFY(SaveGedcomFile(tree, one, context(1, 0)));
        QVERIFY(SaveGedcomFile(tree, parts, context(4, 5)));
        QFile a(one), b(parts);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray bytes = a.readAll();
        QVERIFY(bytes.size() > 100000);
        QVERIFY(b.readAll() == bytes);
    }
}

// A file saved under another name names that file in its header; the tree keeps its own name.
void TestSaveParts::headerNamesGivenFile()
{
    FamilyTree tree = GenerateTree(20, 1);
    tree.GedFile = QStringLiteral("/data/aile.ged");
    SaveContext ctx = context(2, 3);
    ctx.fileName = QStringLiteral("/elsewhere/Yeni soy ağacı.ged");
    const QStringList lines = GedcomText(tree, ctx).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.filter(QStringLiteral("1 FILE ")), QStringList{QStringLiteral("1 FILE Yeni soy ağacı.ged")});
    QCOMPARE(tree.GedFile, QStringLiteral("/data/aile.ged"));
    QVERIFY(GedcomText(tree, context(1, 0)).contains(QStringLiteral("\r\n1 FILE aile.ged\r\n")));
}

QTEST_GUILESS_MAIN(TestSaveParts)
#include "test_saveparts.moc"
