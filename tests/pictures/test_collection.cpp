/*
 * Checks how pictures linked from a family tree are gathered into the folder of its data file,
 * using real files in a temporary folder tree. A typical test lays out files, builds a tree whose
 * entries name them, runs the collection as a copy or a move, and compares stored names, counts
 * and bytes on disk. The collection reaches the tree and the data file through hooks, so a test
 * can count saves, refuse a change or break a copy. The order expected of a move is copy, change
 * the entries, save, delete, so a source goes only when saved entries name its copy.
 */
#include "collection.h"
#include "picturefixtures.h"
#include "unprivileged.h"

#include <QFileInfo>
#include <QTest>

#include <unistd.h>

using namespace norvel;

namespace {

// What one call of collect leaves behind: the collection's own result, and how often it asked for
// the data file to be saved.
struct Run {
    CollectionResult result;
    int saves = 0;
};

// Runs the collection with the tree's own change function and a save that answers ok.
Run collect(FamilyTree &t, bool move, bool saveOk = true, const PictureCopier &copier = CopyPictureFile)
{
    // The save hook writes to this local by reference. That holds because the hooks are used up
    // inside RunCollection, before the function returns.
    Run run;
    CollectionHooks hooks;
    hooks.apply = [&t](const QList<PictureChange> &c) { return ApplyPictureChanges(t, c); };
    // No data file is written here. The hook counts the call and gives the answer the test asked
    // for, so saveOk = false plays a failed save.
    hooks.save = [&run, saveOk] {
        ++run.saves;
        return saveOk;
    };
    hooks.copier = copier;
    run.result = RunCollection(t, move, hooks);
    return run;
}

// "rel|size|colour" makes a picture of that size and colour (BMP files of one size have one
// length whatever their colour); "rel|link" makes a link that points nowhere.
void makeFiles(const PictureFolders &d, const QStringList &descriptions)
{
    // Descriptions are handled in list order. A QVERIFY that fails in here returns from this
    // helper alone, and the test that called it runs on with the failure recorded.
    for (const QString &desc : descriptions) {
        const QStringList f = desc.split(u'|');
        if (f.at(1) == QLatin1String("link")) {
            // The target nowhere.png is not created, so QFileInfo::exists says false for the link
            // although its name is taken in the folder.
            QVERIFY(QFile::link(d.path(QStringLiteral("nowhere.png")), d.path(f.at(0))));
            continue;
        }
        // The number is the side of a square in pixels: "Foto/kedi.png|10|red" gives a red picture
        // of 10 by 10.
        const int s = f.at(1).toInt();
        d.picture(f.at(0), QSize(s, s), QColor(f.at(2)));
    }
}

// Takes the bytes of the described files before a run, keyed by the path in front of the first
// bar. A link that points nowhere cannot be opened and is stored as empty bytes.
QMap<QString, QByteArray> contents(const PictureFolders &d, const QStringList &descriptions)
{
    QMap<QString, QByteArray> out;
    for (const QString &desc : descriptions)
        out.insert(desc.section(u'|', 0, 0), PictureFolders::read(d.path(desc.section(u'|', 0, 0))));
    return out;
}

}  // namespace

// Qt Test runs the private slots in the order declared here. A slot with a _data partner is called
// once for each row the partner adds, and the columns are fetched by name and type, so QFETCH must
// match addColumn in both.
class TestCollection : public QObject {
    Q_OBJECT

private slots:
    void filesToMoveAreListed();
    void insideIsNeverCollected_data();
    void insideIsNeverCollected();
    void targetNames_data();
    void targetNames();
    void linkedTwice_data();
    void linkedTwice();
    void moveSavesBeforeDeleting_data();
    void moveSavesBeforeDeleting();
    void failedCopyChangesNothing_data();
    void failedCopyChangesNothing();
    void missingSourceLeftAsItWas();
    void nameLimits_data();
    void nameLimits();
    void nameTooLongLeftAsItWas();
    void readOnlyDataFileRefused();
};

// Names of the data folder's own file, however written, are inside: the move would otherwise
// "copy" the file onto itself and delete the only copy.
void TestCollection::insideIsNeverCollected_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("bare") << "kedi.png";
    QTest::newRow("./") << "./kedi.png";
    QTest::newRow(".\\") << ".\\kedi.png";
    QTest::newRow("../Aile/") << "../Aile/kedi.png";
    QTest::newRow("..\\Aile\\") << "..\\Aile\\kedi.png";
    QTest::newRow("linked folder") << "../AileLink/kedi.png";
    QTest::newRow("absolute") << "ABSOLUTE";
}

void TestCollection::insideIsNeverCollected()
{
    QFETCH(QString, stored);
    PictureFolders d;
    const QString kedi = d.picture(QStringLiteral("Aile/kedi.png"), QSize(8, 8));
    const QByteArray before = PictureFolders::read(kedi);
    // A second way into the data folder: ../AileLink/kedi.png is the same file as Aile/kedi.png,
    // which comparing the path texts would not show.
    QVERIFY(QFile::link(d.aile, d.path(QStringLiteral("AileLink"))));
    // The absolute path is known only once the temporary folder exists, so the row carries a
    // marker that is replaced here.
    if (stored == QLatin1String("ABSOLUTE"))
        stored = kedi;
    FamilyTree t = TreeWithPictures(d.gedFile, {{QStringLiteral("A"), {stored}}});
    QCOMPARE(SurveyOutside(t, d.aile).outside, 0);
    // A move is the harsher case, as it is the one that deletes. The empty plan, the zero saves
    // and the unchanged bytes together show that the file was not touched.
    const Run run = collect(t, true);
    QVERIFY(run.result.plan.entries.empty());
    QCOMPARE(run.saves, 0);
    QCOMPARE(t.IndiList[0].Obje, QStringList{stored});
    QCOMPARE(PictureFolders::read(kedi), before);
}

void TestCollection::targetNames_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("deleted");  // sources the move removes; the others stay
    QTest::newRow("free name")
        << QStringList{"Foto/kedi.png|10|red"} << QStringList{"..\\Foto\\kedi.png"}
        << QStringList{"kedi.png"} << QStringList{"Foto/kedi.png"};
    // A subfolder of the data folder still counts as outside: both pictures move up beside
    // aile.ged, whichever slash the entry uses.
    QTest::newRow("subfolder with / and \\")
        << QStringList{"Aile/Resimler/a.png|10|red", "Aile/Resimler/b.png|12|red"}
        << QStringList{"Resimler\\a.png", "Resimler/b.png"} << QStringList{"a.png", "b.png"}
        << QStringList{"Aile/Resimler/a.png", "Aile/Resimler/b.png"};
    // The stored kedi.png is 10 pixels wide and the arriving one 20, so they are different
    // pictures and the newcomer gets an X in front.
    QTest::newRow("same name, other size")
        << QStringList{"Aile/kedi.png|10|red", "Foto/kedi.png|20|red"}
        << QStringList{"..\\Foto\\kedi.png"} << QStringList{"Xkedi.png"} << QStringList{"Foto/kedi.png"};
    QTest::newRow("X name taken too")
        << QStringList{"Aile/kedi.png|10|red", "Aile/Xkedi.png|30|red", "Foto/kedi.png|20|red"}
        << QStringList{"..\\Foto\\kedi.png"} << QStringList{"XXkedi.png"} << QStringList{"Foto/kedi.png"};
    // Both BMP files have the same length, so comparing lengths would wrongly take them for one
    // picture. Only their bytes tell red from blue.
    QTest::newRow("equal size, other picture")
        << QStringList{"Aile/kedi.bmp|10|red", "Foto/kedi.bmp|10|blue"}
        << QStringList{"..\\Foto\\kedi.bmp"} << QStringList{"Xkedi.bmp"} << QStringList{"Foto/kedi.bmp"};
    // The same bytes are already there: pointed at, nothing copied, so the source is kept.
    QTest::newRow("same picture already there")
        << QStringList{"Aile/kedi.bmp|10|red", "Foto/kedi.bmp|10|red"}
        << QStringList{"..\\Foto\\kedi.bmp"} << QStringList{"kedi.bmp"} << QStringList{};
    // Neither name is taken at the start. The first entry claims at.png, so the second must see
    // the name given out in this same run and become Xat.png.
    QTest::newRow("two sources of one name in one run")
        << QStringList{"Foto/at.png|10|red", "Aile/Resimler/at.png|12|blue"}
        << QStringList{"../Foto/at.png", "Resimler\\at.png"} << QStringList{"at.png", "Xat.png"}
        << QStringList{"Foto/at.png", "Aile/Resimler/at.png"};
    QTest::newRow("a link in the way")
        << QStringList{"Aile/kedi.png|link", "Foto/kedi.png|10|red"}
        << QStringList{"../Foto/kedi.png"} << QStringList{"Xkedi.png"} << QStringList{"Foto/kedi.png"};
}

void TestCollection::targetNames()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, deleted);
    PictureFolders d;
    makeFiles(d, files);
    const QMap<QString, QByteArray> before = contents(d, files);
    FamilyTree t = TreeWithPictures(d.gedFile, {{QStringLiteral("A"), stored}});
    const Run run = collect(t, true);
    QCOMPARE(t.IndiList[0].Obje, expected);
    // An entry pointed at an equal picture already in the folder counts as collected too, though
    // nothing was copied for it. Its changed name also needs the one save checked next.
    QCOMPARE(run.result.plan.collected(), int(stored.size()));
    QCOMPARE(run.saves, 1);
    QCOMPARE(run.result.deleted(), int(deleted.size()));
    for (const QString &desc : files) {
        const QString rel = desc.section(u'|', 0, 0);
        if (deleted.contains(rel))
            QVERIFY2(!QFileInfo::exists(d.path(rel)), qPrintable(rel));
        else if (!desc.endsWith(QLatin1String("|link")))  // every other file as it was
            QCOMPARE(PictureFolders::read(d.path(rel)), before.value(rel));
    }
    // Every entry names a file in the data folder holding its source's bytes.
    for (qsizetype k = 0; k < stored.size(); ++k) {
        // Turns a stored name back into the key used in before: ..\Foto\kedi.png becomes
        // root/Aile/../Foto/kedi.png, and relative to the root that is Foto/kedi.png. The bytes
        // must come from before, since the move may have deleted the source by now.
        const QString source = d.path(QStringLiteral("Aile/") + stored.at(k)).replace(u'\\', u'/');
        QCOMPARE(PictureFolders::read(d.aile + u'/' + expected.at(k)),
                 before.value(QDir::cleanPath(QDir(d.root.path()).relativeFilePath(source))));
    }
}

// One picture linked to two persons (once by another way of writing its path): both end up
// naming the one copy; with the move the source is removed once, after both point at it.
void TestCollection::linkedTwice_data()
{
    QTest::addColumn<bool>("move");
    QTest::newRow("copy") << false;
    QTest::newRow("move") << true;
}

void TestCollection::linkedTwice()
{
    QFETCH(bool, move);
    PictureFolders d;
    const QString at = d.picture(QStringLiteral("Foto/at.png"), QSize(10, 10));
    const QByteArray bytes = PictureFolders::read(at);
    // The first entry is relative with backslashes, the second absolute. The collection must see
    // one source in both, or the second would be copied again or find its source gone.
    FamilyTree t = TreeWithPictures(d.gedFile, {{QStringLiteral("A"), {QStringLiteral("..\\Foto\\at.png")}},
                                                {QStringLiteral("B"), {at}}});
    const Run run = collect(t, move);
    QCOMPARE(t.IndiList[0].Obje, QStringList{"at.png"});
    QCOMPARE(t.IndiList[1].Obje, QStringList{"at.png"});
    // Changes are counted by entry, not by file: one copy, two entries changed.
    QCOMPARE(run.result.applied.size(), 2);
    QCOMPARE(PictureFolders::read(d.aile + QStringLiteral("/at.png")), bytes);
    QCOMPARE(QFileInfo::exists(at), !move);
    // A plain copy changes the tree but does not call the save hook. A move has to save, because
    // deleting sources depends on it.
    QCOMPARE(run.saves, move ? 1 : 0);
}

// The data file is saved after the copies arrived and before any source goes; a failed save,
// or an entry the caller did not change, keeps the sources.
void TestCollection::moveSavesBeforeDeleting_data()
{
    QTest::addColumn<bool>("saveOk");
    QTest::addColumn<bool>("applyAll");
    QTest::addColumn<bool>("sourcesGone");
    QTest::newRow("saved") << true << true << true;
    QTest::newRow("save failed") << false << true << false;
    QTest::newRow("one entry not changed") << true << false << false;
}

void TestCollection::moveSavesBeforeDeleting()
{
    QFETCH(bool, saveOk);
    QFETCH(bool, applyAll);
    QFETCH(bool, sourcesGone);
    PictureFolders d;
    const QString a = d.picture(QStringLiteral("Foto/a.png"), QSize(10, 10));
    const QString b = d.picture(QStringLiteral("Foto/b.png"), QSize(12, 12));
    // a.png is linked by both persons and b.png by one. With the last change refused, B still
    // names ../Foto/a.png, so a.png must stay while b.png may go.
    FamilyTree t = TreeWithPictures(d.gedFile, {{QStringLiteral("A"), {QStringLiteral("../Foto/a.png")}},
                                                {QStringLiteral("B"), {QStringLiteral("../Foto/b.png"),
                                                                       QStringLiteral("../Foto/a.png")}}});
    bool orderOk = false;
    CollectionHooks hooks;
    // The list is taken by value so that the last change can be dropped from a copy. The
    // collection learns what really changed from the returned value.
    hooks.apply = [&](QList<PictureChange> c) {
        if (!applyAll)
            c.removeLast();  // say the owner refused the last change
        return ApplyPictureChanges(t, c);
    };
    hooks.save = [&] {
        // Looks at the disk at the moment of saving: both sources still there, both copies
        // arrived, the first entry already renamed. The flag starts as false, so a save that is
        // not called fails the test too.
        orderOk = QFileInfo::exists(a) && QFileInfo::exists(b) &&
                  QFileInfo::exists(d.aile + "/a.png") && QFileInfo::exists(d.aile + "/b.png") &&
                  t.IndiList[0].Obje == QStringList{"a.png"};
        return saveOk;
    };
    const CollectionResult r = RunCollection(t, true, hooks);
    QVERIFY(orderOk);
    QVERIFY(r.saveAttempted);
    QCOMPARE(r.saved, saveOk);
    QCOMPARE(QFileInfo::exists(a), !sourcesGone);
    QVERIFY(QFileInfo::exists(b) != (saveOk));  // b's only entry was changed
    // Saved with all changes, both sources go (2). With the last one refused only b.png goes (1).
    // After a failed save none does (0).
    QCOMPARE(r.deleted(), saveOk ? (applyAll ? 2 : 1) : 0);
    // The copies stay in the data folder even when the save failed, since the entries in memory
    // may already name them.
    QVERIFY(QFileInfo::exists(d.aile + "/a.png") && QFileInfo::exists(d.aile + "/b.png"));
}

// A copy that fails or arrives short leaves the entry as it was, counts as not collected,
// leaves no partial file, and the move deletes nothing.
void TestCollection::failedCopyChangesNothing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("read-only data folder") << 0;
    QTest::newRow("copy arrives short") << 1;
    QTest::newRow("copier fails") << 2;
}

void TestCollection::failedCopyChangesNothing()
{
    QFETCH(int, how);
    PictureFolders d;
    const QString at = d.picture(QStringLiteral("Foto/at.png"), QSize(10, 10));
    const QByteArray bytes = PictureFolders::read(at);
    FamilyTree t = TreeWithPictures(d.gedFile, {{QStringLiteral("A"), {QStringLiteral("..\\Foto\\at.png")}},
                                                {QStringLiteral("B"), {QStringLiteral("../Foto/at.png")}}});
    PictureCopier copier = CopyPictureFile;
    if (how == 1) {
        // Writes the first 20 bytes and still reports success. A PNG is longer than that, so the
        // collection has to check what arrived instead of trusting the copier's answer.
        copier = [](const QString &from, const QString &to, QString *) {
            QFile out(to);
            out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
            out.write(PictureFolders::read(from).left(20));
            return true;
        };
    } else if (how == 2) {
        copier = [](const QString &, const QString &, QString *why) {
            *why = QStringLiteral("disk full");
            return false;
        };
    }
    Run run;
    if (how == 0) {
        makeReadOnly(d.aile, true);
        // Root is not held back by permission bits, so the run needs an ordinary user's rights for
        // the read-only folder to matter. The object lives to the end of this block, before
        // makeOpen is called.
        Unprivileged nobody;
        run = collect(t, true, true, copier);
    } else {
        run = collect(t, true, true, copier);
    }
    makeOpen(d.aile, true);
    QCOMPARE(t.IndiList[0].Obje, QStringList{"..\\Foto\\at.png"});
    QCOMPARE(t.IndiList[1].Obje, QStringList{"../Foto/at.png"});
    // One source failed, but two entries name it, and the plan counts entries.
    QCOMPARE(run.result.plan.count(CollectStatus::CopyFailed), 2);
    QCOMPARE(run.result.plan.collected(), 0);
    QCOMPARE(run.result.plan.notCollected(), 2);
    // The user must get a reason in each row, even for the short copy, where the copier reports
    // success and gives no text.
    QVERIFY(!run.result.plan.entries[0].error.isEmpty());
    QCOMPARE(run.saves, 0);  // nothing changed, nothing to save
    QCOMPARE(PictureFolders::read(at), bytes);
    QVERIFY(!QFileInfo::exists(d.aile + QStringLiteral("/at.png")));
}

void TestCollection::missingSourceLeftAsItWas()
{
    PictureFolders d;
    const QString a = d.picture(QStringLiteral("Foto/a.png"), QSize(10, 10));
    FamilyTree t = TreeWithPictures(d.gedFile, {{QStringLiteral("A"), {QStringLiteral("..\\Foto\\yok.png"),
                                                                       QStringLiteral("..\\Foto\\a.png")}}});
    // A missing file is counted apart from the outside ones: yok.png is the one missing, a.png the
    // one outside.
    const OutsideSurvey s = SurveyOutside(t, d.aile);
    QCOMPARE(s.outside, 1);
    QCOMPARE(s.missing, 1);
    const Run run = collect(t, true);
    // One missing picture does not stop the others, and the list keeps its order and length: the
    // first entry is untouched, the second renamed in place.
    QCOMPARE(t.IndiList[0].Obje, (QStringList{"..\\Foto\\yok.png", "a.png"}));
    QCOMPARE(run.result.plan.count(CollectStatus::Missing), 1);
    QCOMPARE(run.result.plan.count(CollectStatus::Copied), 1);
    QCOMPARE(run.result.deleted(), 1);
    QVERIFY(!QFileInfo::exists(d.aile + QStringLiteral("/yok.png")));
}

void TestCollection::nameLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<bool>("fits");
    // "2 FILE " + name is at most 270 characters.
    QTest::newRow("263 characters") << QString(259, u'a') + ".png" << 1000 << true;
    // "2 FILE " takes 7 characters, so 264 + 7 = 271 is one too many, while 263 gives exactly 270.
    // The limit of 1000 bytes keeps the byte rule out of these two rows.
    QTest::newRow("264 characters") << QString(260, u'a') + ".png" << 1000 << false;
    QTest::newRow("255 bytes") << QString(251, u'a') + ".png" << 255 << true;
    // 252 letters and ".png" make 256 bytes, one over the limit, although 263 characters would be
    // allowed.
    QTest::newRow("256 bytes") << QString(252, u'a') + ".png" << 255 << false;
    // Only 134 characters, but 130 * 2 + 4 = 264 bytes in UTF-8: the limit of the file system is
    // on bytes, not letters.
    QTest::newRow("130 letters of two bytes") << QString(130, u'ş') + ".png" << 255 << false;
}

void TestCollection::nameLimits()
{
    QFETCH(QString, name);
    QFETCH(int, maxBytes);
    QFETCH(bool, fits);
    QCOMPARE(CollectedNameFits(name, maxBytes), fits);
}

// The name is taken by another picture and one "X" more would pass the file system's limit:
// the entry stays as it was and is reported, instead of growing without end.
void TestCollection::nameTooLongLeftAsItWas()
{
    PictureFolders d;
    // The limit is asked of the file system that holds the folder. With 255 the name is 251
    // letters and ".png", which just fits, and one X makes 256. That is still within the 270
    // characters of the line, so the byte limit is what stops it.
    const long max = ::pathconf(QFile::encodeName(d.aile).constData(), _PC_NAME_MAX);
    const QString name = QString(int(max) - 4, u'k') + QStringLiteral(".png");
    d.picture(QStringLiteral("Aile/") + name, QSize(10, 10));
    // The size differs from the picture in the data folder, so the one there cannot be used in its
    // place and another name is needed.
    const QString source = d.picture(QStringLiteral("Foto/") + name, QSize(20, 20));
    const QString stored = QStringLiteral("../Foto/") + name;
    FamilyTree t = TreeWithPictures(d.gedFile, {{QStringLiteral("A"), {stored}}});
    const Run run = collect(t, true);
    QCOMPARE(t.IndiList[0].Obje, QStringList{stored});
    QCOMPARE(run.result.plan.count(CollectStatus::NameTooLong), 1);
    QCOMPARE(run.result.plan.notCollected(), 1);
    QVERIFY(QFileInfo::exists(source));
    QCOMPARE(run.saves, 0);
}

void TestCollection::readOnlyDataFileRefused()
{
    PictureFolders d;
    const QString a = d.picture(QStringLiteral("Foto/a.png"), QSize(10, 10));
    FamilyTree t = TreeWithPictures(d.gedFile, {{QStringLiteral("A"), {QStringLiteral("../Foto/a.png")}}});
    // Refused before any work: the entry, the source and the data folder are checked to be as they
    // were.
    t.FileAccessMode = 0;
    const Run run = collect(t, true);
    QCOMPARE(run.result.refusal, CollectionRefusal::ReadOnly);
    QCOMPARE(t.IndiList[0].Obje, QStringList{"../Foto/a.png"});
    QVERIFY(QFileInfo::exists(a));
    QVERIFY(!QFileInfo::exists(d.aile + QStringLiteral("/a.png")));
    // The same tree serves again, as the refused run left it unchanged. The mode is set back
    // first, so that the empty file name is the reason for this refusal.
    t.FileAccessMode = 2;
    t.GedFile.clear();
    QCOMPARE(collect(t, true).result.refusal, CollectionRefusal::NoDataFile);
}

// Before the move the user sees each file that would leave its folder, once, with its folder;
// one from a folder the user never chose pictures from is named as such.
void TestCollection::filesToMoveAreListed()
{
    PictureFolders d;
    d.bytes(QStringLiteral("Foto/b.png"), "b");
    d.bytes(QStringLiteral("Foto/a.png"), "a");
    d.bytes(QStringLiteral("Aile/Resimler/c.png"), "c");
    d.bytes(QStringLiteral("Aile/home.png"), "home");
    // b.png is linked twice in two ways of writing, home.png is already in the data folder and
    // gone.png does not exist. That leaves three files to list: c.png, a.png and b.png.
    const FamilyTree t = TreeWithPictures(
        d.gedFile, {{QStringLiteral("AHMET"), {QStringLiteral("..\\Foto\\b.png"), QStringLiteral("home.png")}},
                    {QStringLiteral("AYSE"), {d.path(QStringLiteral("Foto/b.png")), QStringLiteral("..\\Foto\\a.png"),
                                              QStringLiteral("Resimler/c.png"), QStringLiteral("gone.png")}}});
    // Paths are compared in canonical form, because the temporary folder may itself be reached
    // through a link.
    const QString foto = QFileInfo(d.foto).canonicalFilePath();
    const QString resimler = QFileInfo(d.aile + QStringLiteral("/Resimler")).canonicalFilePath();
    const QList<FileToMove> files = FilesToMove(t, d.aile, {d.foto});
    QCOMPARE(files.size(), 3);
    // The list is sorted by folder and then by name, not by order in the tree: Aile/Resimler comes
    // before Foto, and a.png before b.png although b.png is linked first.
    QCOMPARE(QFileInfo(files[0].path).canonicalFilePath(), resimler + QStringLiteral("/c.png"));
    // Only d.foto was given as a chosen folder, so c.png is marked even though its folder lies
    // inside the data folder.
    QVERIFY(files[0].outsideChosen);
    QCOMPARE(QFileInfo(files[1].path).canonicalFilePath(), foto + QStringLiteral("/a.png"));
    QVERIFY(!files[1].outsideChosen);
    QCOMPARE(QFileInfo(files[2].path).canonicalFilePath(), foto + QStringLiteral("/b.png"));
    const QString text = FilesToMoveText(files, QStringLiteral("(outside)"));
    // Lines end in a carriage return alone. Empty parts are skipped, so the indexes below count
    // only lines with text: 0 and 2 are the folders, the others their files.
    const QStringList lines = text.split(u'\r', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);  // two folders, three files
    QCOMPARE(lines[1], QStringLiteral("    c.png (outside)"));
    QCOMPARE(lines[3], QStringLiteral("    a.png"));
    QCOMPARE(lines[4], QStringLiteral("    b.png"));
    // Nothing was copied or moved to make the list.
    QVERIFY(!QFileInfo::exists(d.aile + QStringLiteral("/b.png")));
    QVERIFY(QFileInfo::exists(d.path(QStringLiteral("Foto/b.png"))));
}

// Starts a QCoreApplication without a GUI, which is enough because QImage and QColor need no
// window system. The .moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(TestCollection)
#include "test_collection.moc"
