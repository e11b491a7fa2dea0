// GEDZIP archives: the published examples opened, archives that try to write outside their
// folder or are damaged refused cleanly, and a tree with its pictures written and read back.
#include "datafile.h"
#include "gedzip.h"
#include "gedzipexport.h"
#include "langtexts.h"
#include "picturepaths.h"
#include "reader.h"
#include "scriptedmessenger.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include <sys/stat.h>

using namespace norvel;

namespace {

QString dataPath(const char *name)
{
    return QStringLiteral(NORVEL_TEST_DATA "/gedzip/") + QLatin1String(name);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// One entry of a hand-made archive; a link entry holds its target as its data.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    bool link = false;
};

// Writes a zip with exactly these entry names (none of them checked), for archives no careful
// program would make.
bool makeZip(const QString &path, const QList<RawEntry> &entries)
{
    QFile::remove(path);
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    for (const RawEntry &e : entries) {
        zip_source_t *s = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t i = zip_file_add(za, e.name.constData(), s, ZIP_FL_ENC_RAW);
        if (i < 0) {
            zip_source_free(s);
            zip_discard(za);
            return false;
        }
        if (e.link)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    return zip_close(za) == 0;
}

const QByteArray kSmallGedcom = "0 HEAD\r\n1 SOUR Test\r\n1 GEDC\r\n2 VERS 5.5\r\n1 CHAR UTF-8\r\n"
                                "0 @I1@ INDI\r\n1 NAME Ayşe /Yılmaz/\r\n1 SEX F\r\n0 TRLR\r\n";

QStringList namesOf(const FamilyTree &t)
{
    QStringList names;
    for (const TTreeData &p : t.IndiList)
        names << p.Ad + u'/' + p.Soyad;
    return names;
}

// Every file under folder, relative to it.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

}  // namespace

class TestGedzip : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    LangTextList en_ = LoadLangTexts(Language::English);

    LoadContext context()
    {
        LoadContext ctx;
        ctx.texts = &en_;
        return ctx;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QStandardPaths::setTestModeEnabled(true);
    }

    void entryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "photo.jpg" << true;
        QTest::newRow("in a folder") << "media/photo one.jpg" << true;
        QTest::newRow("letters") << "media/CharlotteBrontë.jpg" << true;
        QTest::newRow("parent") << "../photo.jpg" << false;
        QTest::newRow("parent inside") << "media/../../photo.jpg" << false;
        QTest::newRow("dot part") << "media/./photo.jpg" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("windows separators") << "media\\..\\..\\photo.jpg" << false;
        QTest::newRow("drive") << "C:/photo.jpg" << false;
        QTest::newRow("empty part") << "media//photo.jpg" << false;
        QTest::newRow("control character") << "media/a\nb.jpg" << false;
        QTest::newRow("empty") << "" << false;
    }
    void entryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(IsSafeEntryName(name), safe);
    }

    // The published examples read as their loose GEDCOM files do, and the media of the maximal
    // one are unpacked as the archive holds them.
    void publishedArchives_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("loose");
        QTest::addColumn<QStringList>("media");
        QTest::newRow("minimal70") << dataPath("minimal70.gdz") << dataPath("minimal70.ged") << QStringList();
        QTest::newRow("minimal71") << dataPath("minimal71.gdz") << dataPath("minimal71.ged") << QStringList();
        const QStringList media = {"media/CharlotteBrontë.jpg", "media/derived.oga", "media/original.mp3",
                                   "media/transcript.vtt", "path/to/file1"};
        QTest::newRow("maximal70") << dataPath("maximal70.gdz") << dataPath("maximal70.ged") << media;
        QTest::newRow("maximal70, gedcom.ged last")
            << dataPath("maximal70-media-last.gdz") << dataPath("maximal70.ged") << media;
    }
    void publishedArchives()
    {
        QFETCH(QString, archive);
        QFETCH(QString, loose);
        QFETCH(QStringList, media);
        ScriptedMessenger quiet;
        FamilyTree plain;
        plain.GedFile = loose;
        const LoadResult want = LoadGedcom(plain, context(), quiet);

        FamilyTree tree;
        tree.GedFile = archive;
        const GedzipLoad got = LoadGedzip(tree, context(), quiet);
        QCOMPARE(got.problem, GedzipProblem::None);
        QVERIFY(!got.load.ioError);
        QCOMPARE(got.load.ok, want.ok);
        QCOMPARE(tree.personCount(), plain.personCount());
        QCOMPARE(tree.familyCount(), plain.familyCount());
        QCOMPARE(namesOf(tree), namesOf(plain));
        QVERIFY(got.left.isEmpty());
        if (!got.load.ok) {
            QVERIFY(tree.MediaFolder.isEmpty());
            return;
        }
        QVERIFY(tree.readOnly());
        QCOMPARE(tree.GedFile, archive);
        const QString folder = tree.MediaFolder;
        QVERIFY(!folder.isEmpty());
        QCOMPARE(tree.pictureFolder(), folder);
        QCOMPARE(filesUnder(folder), media);
        // The unpacked files hold the archive's bytes.
        for (const QString &name : media) {
            QProcess unzip;
            if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
                break;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, name});
            QVERIFY(unzip.waitForFinished());
            QCOMPARE(readAll(QDir(folder).filePath(name)), unzip.readAllStandardOutput());
        }
        // Only this user may look into the private folder, and it goes with the last tree that
        // names it.
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());
        FamilyTree copy = tree;
        tree.forgetMediaFolder();
        QVERIFY(QFileInfo(folder).isDir());
        copy.forgetMediaFolder();
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A folder left by a window that ended without removing it goes at the next unpack; one in
    // use stays.
    void leftFoldersRemoved()
    {
        const std::shared_ptr<QTemporaryDir> inUse = NewGedzipFolder();
        QVERIFY(inUse);
        const QString root = QFileInfo(inUse->path()).absolutePath();
        const QString left = root + QStringLiteral("/left01");
        QVERIFY(QDir().mkpath(left + QStringLiteral("/media")));
        QVERIFY(writeBytes(left + QStringLiteral("/media/a.jpg"), "x"));
        const std::shared_ptr<QTemporaryDir> next = NewGedzipFolder();
        QVERIFY(next);
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo(inUse->path()).isDir());
        QVERIFY(QFileInfo(next->path()).isDir());
    }

    // Entries that name a place outside the folder, links and oversized entries are left out;
    // nothing is written outside the folder, and the tree opens all the same.
    void unsafeEntriesLeftOut()
    {
        const QString base = dir_.filePath(QStringLiteral("slip"));
        const QString folder = base + QStringLiteral("/inside/unpack");
        QVERIFY(QDir().mkpath(folder));
        const QString archive = base + QStringLiteral("/slip.gdz");
        const QByteArray secret = "outside the folder";
        QVERIFY(makeZip(archive, {{"gedcom.ged", kSmallGedcom},
                                  {"../escape.jpg", secret},
                                  {"../../escape2.jpg", secret},
                                  {"media/../../../escape3.jpg", secret},
                                  {"/tmp/norvel-gedzip-absolute.jpg", secret},
                                  {"media\\..\\..\\escape4.jpg", secret},
                                  {"media/link.jpg", "/etc/passwd", true},
                                  {"media/big.jpg", QByteArray(5000, 'x')},
                                  {"media/ok.jpg", "fine"}}));
        GedzipLimits limits;
        limits.maxEntry = 4096;
        const GedzipContent c = ReadGedzip(archive, folder, limits);
        QCOMPARE(c.problem, GedzipProblem::None);
        QCOMPARE(c.gedcom, kSmallGedcom);
        QCOMPARE(c.unpacked, QStringList{"media/ok.jpg"});
        QCOMPARE(c.left.size(), 7);
        QCOMPARE(filesUnder(folder), QStringList{"media/ok.jpg"});
        QVERIFY(!QFileInfo(folder + QStringLiteral("/media/link.jpg")).isSymLink());
        // Nothing came to light above the folder.
        QCOMPARE(filesUnder(base), QStringList({"inside/unpack/media/ok.jpg", "slip.gdz"}));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/norvel-gedzip-absolute.jpg")));

        // Through the load: the tree opens, and the load report names what was left out.
        FamilyTree tree;
        tree.GedFile = archive;
        ScriptedMessenger quiet;
        const GedzipLoad load = LoadGedzip(tree, context(), quiet);
        QVERIFY(load.load.ok);
        QCOMPARE(tree.personCount(), 1);
        QCOMPARE(load.left.size(), 6);  // the big entry fits the ordinary limits
        QVERIFY(load.load.report.contains(langText(en_, LangRow::ArchiveEntryLeftOut) + QStringLiteral("../escape.jpg")));
    }

    // Archives that cannot be opened give their reason, leave the tree empty and nothing behind.
    void badArchives_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("problem");
        QTest::addColumn<qint64>("gedcomLimit");
        const QByteArray good = readAll(dataPath("maximal70.gdz"));
        QByteArray damaged = good;
        for (qsizetype i = 200; i < 2000; ++i)
            damaged[i] = char(damaged[i] ^ 0x5a);
        QTest::newRow("text") << QByteArray("0 HEAD\r\n0 TRLR\r\n") << int(GedzipProblem::NotZip) << qint64(-1);
        QTest::newRow("empty") << QByteArray() << int(GedzipProblem::NotZip) << qint64(-1);
        QTest::newRow("first half") << good.left(good.size() / 2) << int(GedzipProblem::NotZip) << qint64(-1);
        QTest::newRow("damaged data") << damaged << int(GedzipProblem::Corrupt) << qint64(-1);
        QTest::newRow("gedcom.ged too large") << good << int(GedzipProblem::TooLarge) << qint64(1000);
    }
    void badArchives()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, problem);
        QFETCH(qint64, gedcomLimit);
        const QString archive = dir_.filePath(QStringLiteral("bad-%1.gdz").arg(QTest::currentDataTag()));
        QVERIFY(writeBytes(archive, bytes));
        GedzipLimits limits;
        if (gedcomLimit > 0)
            limits.maxGedcom = gedcomLimit;
        FamilyTree tree;
        tree.GedFile = archive;
        ScriptedMessenger quiet;
        const GedzipLoad load = LoadGedzip(tree, context(), quiet, limits);
        QCOMPARE(int(load.problem), problem);
        QVERIFY(load.load.ioError);
        QVERIFY(load.load.ioErrorText.startsWith(GedzipProblemText(load.problem, Language::English)));
        QCOMPARE(tree.personCount(), 0);
        QVERIFY(tree.MediaFolder.isEmpty());
    }

    // Picture lines written as URLs (GEDCOM 7) find the archive's file of the decoded name.
    void pictureNamedByUrl()
    {
        const QString archive = dir_.filePath(QStringLiteral("url.gdz"));
        QVERIFY(makeZip(archive, {{"gedcom.ged", "0 HEAD\r\n1 SOUR Test\r\n1 GEDC\r\n2 VERS 5.5\r\n1 CHAR UTF-8\r\n"
                                                 "0 @I1@ INDI\r\n1 NAME Charlotte /Brontë/\r\n1 SEX F\r\n"
                                                 "1 OBJE\r\n2 FILE media/CharlotteBront%C3%AB.jpg\r\n0 TRLR\r\n"},
                                  {"media/CharlotteBrontë.jpg", "picture"}}));
        FamilyTree tree;
        tree.GedFile = archive;
        ScriptedMessenger quiet;
        QVERIFY(LoadGedzip(tree, context(), quiet).load.ok);
        QCOMPARE(tree.IndiList[0].Obje, QStringList{"media/CharlotteBront%C3%AB.jpg"});
        QCOMPARE(readAll(resolvePicturePath(tree.IndiList[0].Obje[0], tree.pictureFolder())), QByteArray("picture"));
    }

    // Archives damaged at random places are refused or read, never the end of the program, and
    // nothing is unpacked outside the folder.
    void damagedAnywhere()
    {
        const QByteArray good = readAll(dataPath("maximal70.gdz"));
        QRandomGenerator random(20240601);
        const QString base = dir_.filePath(QStringLiteral("damaged"));
        for (int round = 0; round < 60; ++round) {
            QByteArray bytes = good;
            const int flips = 1 + int(random.bounded(8));
            for (int k = 0; k < flips; ++k)
                bytes[qsizetype(random.bounded(int(bytes.size())))] = char(random.bounded(256));
            if (round % 10 == 0)
                bytes.truncate(qsizetype(random.bounded(int(bytes.size()))));
            const QString folder = base + QStringLiteral("/%1/unpack").arg(round);
            QVERIFY(QDir().mkpath(folder));
            const QString archive = base + QStringLiteral("/%1/a.gdz").arg(round);
            QVERIFY(writeBytes(archive, bytes));
            const GedzipContent c = ReadGedzip(archive, folder);
            if (c.problem != GedzipProblem::None)
                QVERIFY(c.gedcom.isEmpty());
            QCOMPARE(QDir(base + QStringLiteral("/%1").arg(round)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList({"a.gdz", "unpack"}));
        }
    }

    void archiveWithoutGedcom()
    {
        const QString archive = dir_.filePath(QStringLiteral("noged.gdz"));
        QVERIFY(makeZip(archive, {{"family.ged", kSmallGedcom}, {"media/a.jpg", "x"}}));
        const GedzipContent c = ReadGedzip(archive, QString());
        QCOMPARE(c.problem, GedzipProblem::NoGedcom);
        // A link named gedcom.ged is no GEDCOM file either.
        QVERIFY(makeZip(archive, {{"gedcom.ged", "/etc/passwd", true}}));
        QCOMPARE(ReadGedzip(archive, QString()).problem, GedzipProblem::NoGedcom);
    }

    // The window's open: an archive opens read-only and says so; a bad one is refused with its
    // reason in the user's language; a missing name is never made into an empty archive.
    void openedAsDataFile()
    {
        ScriptedMessenger messenger;
        FamilyTree tree;
        tree.Lang = Language::English;
        tree.GedFile = dataPath("maximal70.gdz");
        const QByteArray before = readAll(tree.GedFile);
        DataFileGuard guard;
        OpenOutcome out = OpenDataFile(tree, context(), messenger, &guard);
        QCOMPARE(out.status, OpenStatus::Opened);
        QVERIFY(out.archive);
        QVERIFY(tree.readOnly());
        QCOMPARE(ReadOnlyReason(out), std::optional<LangRow>(LangRow::ArchiveReadOnly));
        QVERIFY(!guard.holdsLock());
        QVERIFY(!QFileInfo::exists(DataFileLock::lockPathFor(tree.GedFile)));
        // Saving where it is never writes into the archive.
        QCOMPARE(SaveDataFile(tree, true, en_, messenger, SaveContext(), &guard), SaveStatus::NotWritable);
        QCOMPARE(readAll(tree.GedFile), before);

        // Saved under a .ged name: the file holds the tree, its pictures come along, and the
        // tree can be changed from now on.
        const QString saved = dir_.filePath(QStringLiteral("fromarchive/maximal70.ged"));
        QVERIFY(QDir().mkpath(QFileInfo(saved).absolutePath()));
        // A different file under one of the archive's names stays, and the user hears of it.
        const QString taken = QFileInfo(saved).absolutePath() + QStringLiteral("/media/original.mp3");
        QVERIFY(writeBytes(taken, "the user's own file"));
        messenger.questions.clear();
        const int persons = tree.personCount();
        QCOMPARE(SaveDataFileAs(tree, saved, false, en_, messenger, SaveContext(), &guard), SaveStatus::Saved);
        QCOMPARE(readAll(dataPath("maximal70.gdz")), before);
        QVERIFY(!tree.readOnly());
        QVERIFY(tree.MediaFolder.isEmpty());
        QCOMPARE(tree.GedFile, saved);
        QVERIFY(QFileInfo(QFileInfo(saved).absolutePath() + QStringLiteral("/media/CharlotteBrontë.jpg")).isFile());
        QCOMPARE(readAll(taken), QByteArray("the user's own file"));
        QCOMPARE(messenger.questions.size(), 1);
        QVERIFY(messenger.questions[0].msg.contains(langText(en_, LangRow::ArchiveMediaClash) + QStringLiteral("\rmedia/original.mp3")));
        FamilyTree again;
        again.GedFile = saved;
        QVERIFY(LoadGedcom(again, context(), messenger).ok);
        QCOMPARE(again.personCount(), persons);

        messenger.questions.clear();
        tree.GedFile = dir_.filePath(QStringLiteral("bad-text.gdz"));
        QVERIFY(writeBytes(tree.GedFile, "no zip"));
        out = OpenDataFile(tree, context(), messenger, &guard);
        QCOMPARE(out.status, OpenStatus::Refused);
        QCOMPARE(messenger.questions.size(), 1);
        QVERIFY(messenger.questions[0].msg.contains(langText(en_, LangRow::ArchiveRefused)));
        QVERIFY(messenger.questions[0].msg.contains(GedzipProblemText(GedzipProblem::NotZip, Language::English)));
        QCOMPARE(tree.personCount(), 0);

        tree.GedFile = dir_.filePath(QStringLiteral("missing.gdz"));
        out = OpenDataFile(tree, context(), messenger, &guard);
        QCOMPARE(out.status, OpenStatus::Inaccessible);
        QVERIFY(!QFileInfo::exists(tree.GedFile));
    }

    // A tree with pictures written as an archive: each picture file once however it is named,
    // names that clash numbered, the tree in memory unchanged; read back, the same persons
    // with their pictures found in the archive.
    void writeAndReadBack()
    {
        const QString folder = dir_.filePath(QStringLiteral("write"));
        QVERIFY(writeBytes(folder + QStringLiteral("/pics/a.jpg"), "first picture"));
        QVERIFY(writeBytes(folder + QStringLiteral("/other/a.jpg"), "second picture, same name"));
        QVERIFY(writeBytes(folder + QStringLiteral("/gone.png"), "removed before the write"));
        QVERIFY(QFile::link(folder + QStringLiteral("/pics/a.jpg"), folder + QStringLiteral("/alias.jpg")));
        const QString ged = folder + QStringLiteral("/family.ged");
        QVERIFY(writeBytes(ged, "0 HEAD\r\n1 SOUR Test\r\n1 GEDC\r\n2 VERS 5.5\r\n1 CHAR UTF-8\r\n"
                                "0 @I1@ INDI\r\n1 NAME Ayşe /Yılmaz/\r\n1 SEX F\r\n1 OBJE\r\n2 FILE pics/a.jpg\r\n"
                                "0 @I2@ INDI\r\n1 NAME Жанна /Петрова/\r\n1 SEX F\r\n1 OBJE\r\n2 FILE alias.jpg\r\n"
                                "1 OBJE\r\n2 FILE other/a.jpg\r\n"
                                "0 @I3@ INDI\r\n1 NAME Jürgen /Groß/\r\n1 SEX M\r\n1 OBJE\r\n2 FILE gone.png\r\n"
                                "0 TRLR\r\n"));
        ScriptedMessenger quiet;
        FamilyTree tree;
        tree.GedFile = ged;
        QVERIFY(LoadGedcom(tree, context(), quiet).ok);
        QCOMPARE(tree.personCount(), 3);
        QVERIFY(QFile::remove(folder + QStringLiteral("/gone.png")));
        const QList<QStringList> pictures = {tree.IndiList[0].Obje, tree.IndiList[1].Obje, tree.IndiList[2].Obje};

        const QString archive = folder + QStringLiteral("/family.gdz");
        QString why;
        GedzipWritten written;
        QVERIFY2(WriteGedzipArchive(tree, archive, SaveContext(), &why, &written), qPrintable(why));
        QCOMPARE(written.pictures, 2);
        QCOMPARE(written.missing, QStringList{"gone.png"});
        QCOMPARE((QList<QStringList>{tree.IndiList[0].Obje, tree.IndiList[1].Obje, tree.IndiList[2].Obje}), pictures);
        QCOMPARE(tree.GedFile, ged);

        // Another program lists it, each picture once.
        if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
            QVERIFY(unzip.waitForFinished());
            QCOMPARE(unzip.exitCode(), 0);
            QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(names, QStringList({"gedcom.ged", "media/a.jpg", "media/a-2.jpg"}));
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive});
            QVERIFY(unzip.waitForFinished());
            QCOMPARE(unzip.exitCode(), 0);
        } else {
            qInfo("SKIP: unzip is not installed; the archive is not listed by another program");
        }

        FamilyTree back;
        back.GedFile = archive;
        const GedzipLoad load = LoadGedzip(back, context(), quiet);
        QVERIFY(load.load.ok);
        QCOMPARE(namesOf(back), namesOf(tree));
        QCOMPARE(back.Encoding, EncodingChoice::UTF8);
        QCOMPARE(back.IndiList[0].Obje, QStringList{"media/a.jpg"});
        QCOMPARE(back.IndiList[1].Obje, QStringList({"media/a.jpg", "media/a-2.jpg"}));
        QCOMPARE(back.IndiList[2].Obje, QStringList());  // its file was gone: the reader drops it
        QCOMPARE(readAll(resolvePicturePath(back.IndiList[1].Obje[0], back.pictureFolder())), QByteArray("first picture"));
        QCOMPARE(readAll(resolvePicturePath(back.IndiList[1].Obje[1], back.pictureFolder())),
                 QByteArray("second picture, same name"));

        // Written again from the archive's own tree: the same pictures once more, found in its
        // private folder.
        const QString second = folder + QStringLiteral("/again.gdz");
        QVERIFY(WriteGedzipArchive(back, second, SaveContext(), &why, &written));
        QCOMPARE(written.pictures, 2);
        QVERIFY(written.missing.isEmpty());

        // An archive of another program written again keeps its files under their names (its
        // kept lines name them so), each once.
        FamilyTree maximal;
        maximal.GedFile = dataPath("maximal70.gdz");
        QVERIFY(LoadGedzip(maximal, context(), quiet).load.ok);
        const QString third = folder + QStringLiteral("/maximal.gdz");
        QVERIFY(WriteGedzipArchive(maximal, third, SaveContext(), &why, &written));
        QCOMPARE(written.pictures, 5);
        FamilyTree rewritten;
        rewritten.GedFile = third;
        QVERIFY(LoadGedzip(rewritten, context(), quiet).load.ok);
        QCOMPARE(filesUnder(rewritten.MediaFolder), filesUnder(maximal.MediaFolder));
        QCOMPARE(namesOf(rewritten), namesOf(maximal));
    }

    // A failed write leaves the file at the name as it was, and no half archive beside it.
    void failedWriteKeepsTheOldFile()
    {
        const QString folder = dir_.filePath(QStringLiteral("failed"));
        QVERIFY(QDir().mkpath(folder));
        const QString archive = folder + QStringLiteral("/keep.gdz");
        QVERIFY(writeBytes(archive, "the old content"));
        QString why;
        const QList<ZipEntry> entries = {{GedzipGedcomName(), kSmallGedcom, QString(), true},
                                         {QStringLiteral("media/x.jpg"), QByteArray(), folder + QStringLiteral("/none.jpg"), false}};
        QVERIFY(!WriteZipFile(archive, entries, &why));
        QVERIFY(why.contains(QStringLiteral("none.jpg")));
        QCOMPARE(readAll(archive), QByteArray("the old content"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.gdz"});
        // A folder under the name is never replaced.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/folder.gdz")));
        QVERIFY(!WriteZipFile(folder + QStringLiteral("/folder.gdz"), entries.mid(0, 1), &why));
        QCOMPARE(why, NotRegularFileText());
    }
};

QTEST_GUILESS_MAIN(TestGedzip)
#include "test_gedzip.moc"
