/*
 * Runs the opening, saving, locking and backup of a data file against real files in temporary
 * folders, with a scripted messenger standing in for the user. A typical test writes a fixture,
 * opens it into a FamilyTree, changes a field, saves, and then checks the returned status, the
 * tree's flags, the recorded messages and the bytes on disk. Tests that watch for other windows or
 * outside changes also pass one DataFileGuard to both the open and the save, because the guard
 * carries the lock and the remembered state of the file between them. Answers have to be queued on
 * the messenger before the call that asks. Permissions are dropped only inside short blocks and
 * restored before the checks, so that a failed check still leaves folders that can be removed.
 */
#include "datafile.h"
#include "encodecheck.h"

#include "langtexts.h"
#include "reader.h"
#include "scriptedmessenger.h"
#include "testtrees.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace norvel;

namespace {

// Returns path so that a call can stand directly in an assignment to GedFile; a null string means
// the file could not be opened. An existing file is emptied and rewritten in place, so it keeps
// its inode and permissions. The QFile closes on return, which puts the bytes on disk before the
// caller goes on.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(bytes);
    return path;
}

// A file that cannot be opened gives the same empty array as an empty one, so compare against
// non-empty bytes, or check existence separately, where the difference matters.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The name is relative to the test data folder and may contain a sub-folder, as in
// "codepages/tr-1254-named.ged".
QByteArray fixture(const char *name)
{
    return readAll(QStringLiteral(NORVEL_TEST_DATA "/") + QLatin1String(name));
}

// The kind of what stands at path (a link is not followed).
mode_t kindOf(const QString &path)
{
    struct stat st;
    // Zero stands for a path that cannot be examined. It equals none of the S_IF kinds, so a
    // comparison with an expected kind fails for a missing file.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Lowers the file-size limit of this process for a block; a write beyond it fails with EFBIG
// instead of ending the process.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops. In the other order, a write between the two
    // steps could end the process, since that is what SIGXFSZ does by default.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        // Only the soft limit changes. A process without privileges may raise its soft limit back
        // up to the hard one, but could not raise a lowered hard limit again.
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    // Undoes the constructor in reverse: the limit goes up first and the old handler returns last,
    // so the signal stays ignored for as long as the low limit holds.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    // Holds both the soft and the hard limit as they were, so the destructor can put the pair back
    // unchanged.
    rlimit old_;
    void (*oldHandler_)(int);
};

}  // namespace

// QTest keeps the values of a data table by their meta-type, so a type used as a column or in
// QFETCH has to be known there.
Q_DECLARE_METATYPE(SaveStatus)
Q_DECLARE_METATYPE(norvel::Language)

class TestDataFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Loaded once, when the test object is built, and used as the expected English wording
    // throughout. Tests for other languages load a table of their own and leave this one alone.
    LangTextList texts_ = LoadLangTexts(Language::English);

    // The folder is shared by the whole class and lives until the object is destroyed, so a test
    // must pick a file name of its own or write the content afresh before relying on it.
    QString path(const QString &name) const { return dir_.filePath(name); }
    LoadContext context() const
    {
        // The context only points at texts_, so it must not outlive this object. Its other fields
        // keep their defaults, which means no code page setting is in play.
        LoadContext c;
        c.texts = &texts_;
        return c;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // QTemporaryDir makes a folder for its owner alone, while some tests below open files in
        // it under Unprivileged.
        makeOpen(dir_.path(), true);
        QCOMPARE(texts_.size(), kLangTableRows + 1);
    }

    void recentFiles_data()
    {
        // The names are short stems that recentFiles turns into paths: "a" becomes r_a.ged.
        // "missing" and "absent" are markers for files that are never written.
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("most recent first") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
        QTest::newRow("same file twice stays once, at the top")
            << QStringList{"a", "b", "a"} << QStringList{"a", "b"};
        // Nine files go in and eight come out: "1", the first one added, is the one that falls off
        // the end.
        QTest::newRow("a ninth file drops the oldest")
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}
            << QStringList{"9", "8", "7", "6", "5", "4", "3", "2"};
        // File names are case-sensitive here, so r_a.ged and r_A.ged are separate files and
        // neither replaces the other.
        QTest::newRow("paths differing in case are two files")
            << QStringList{"a", "A"} << QStringList{"A", "a"};
        QTest::newRow("missing files are not listed") << QStringList{"a", "missing", "b"}
                                                      << QStringList{"b", "a"};
        QTest::newRow("a file on an absent medium stays listed") << QStringList{"a", "absent", "b"}
                                                                 << QStringList{"b", "absent", "a"};
    }
    void recentFiles()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, expected);
        RecentFiles recent;
        int recNo = 0;
        for (const QString &name : added) {
            // The absent file lies in a folder that does not exist, whereas the missing one lies
            // in a folder that does. That difference is what lets the list keep the first and
            // leave out the second.
            const QString p = name == QLatin1String("absent")
                                  ? path(QStringLiteral("unmounted/medium/r_absent.ged"))
                                  : path(QStringLiteral("r_") + name + QStringLiteral(".ged"));
            // The file has to exist before it is added, otherwise it would count as missing and
            // the order could not be tested.
            if (name != QLatin1String("missing") && name != QLatin1String("absent"))
                writeFile(p, "");
            recent.add(p, ++recNo);
        }
        QStringList got;
        // Turns a path back into its stem: "r_a.ged" has the base name "r_a", and dropping two
        // characters leaves "a".
        for (const RecentEntry &e : recent.entries())
            got << QFileInfo(e.path).completeBaseName().mid(2);
        QCOMPARE(got, expected);
        QVERIFY(recent.size() <= RecentFiles::kMax);
    }

    void recentEntryKeepsItsNewPersonNumber()
    {
        RecentFiles recent;
        const QString p = writeFile(path("num.ged"), "");
        recent.add(p, 3);
        // The second add of the same path carries person 9 instead of 3. One entry must remain and
        // hold the later number, so adding again updates the entry as well as moving it.
        recent.add(p, 9);
        QCOMPARE(recent.size(), 1);
        QCOMPARE(recent.top().recNo, 9);
    }

    void openWritableFile()
    {
        FamilyTree tree;
        tree.GedFile = writeFile(path("family.ged"), fixture("ui_family.ged"));
        tree.RecNoMain = 25;  // more than the file holds
        // Set beforehand so that the check for false below proves the open cleared it.
        tree.Modified = true;
        ScriptedMessenger m;
        const OpenOutcome out = OpenDataFile(tree, context(), m);
        QCOMPARE(out.status, OpenStatus::Opened);
        QVERIFY(out.read);
        // Mode 2 is a file open for reading and writing; openReadOnlyFile expects 0 for one that
        // can only be read.
        QCOMPARE(tree.FileAccessMode, 2);
        QCOMPARE(tree.personCount(), 7);
        // Person 25 does not exist among the seven read, so the open falls back to the first
        // person.
        QCOMPARE(tree.RecNoMain, 1);
        QVERIFY(!tree.Modified);
        // Opening moves the process into the file's folder. The canonical path is compared because
        // the temporary folder may be reached through a link, while the current path comes back
        // resolved.
        QCOMPARE(QDir::currentPath(), QDir(dir_.path()).canonicalPath());
        QVERIFY(m.plain.isEmpty());
        QCOMPARE(DataFileTitle(texts_, tree), langText(texts_, LangRow::AppTitle) + " - " + tree.GedFile);
    }

    void openReadOnlyFile()
    {
        FamilyTree tree;
        tree.GedFile = writeFile(path("locked.ged"), fixture("ui_family.ged"));
        // The permission bits alone would not stop a test run as root, which is why the open below
        // also happens under Unprivileged.
        makeReadOnly(tree.GedFile, false);
        ScriptedMessenger m;
        OpenOutcome out;
        {
            // The guard lives only in this block, so the checks after it run with the original
            // rights again. The outcome is declared outside for the same reason.
            Unprivileged guard;
            out = OpenDataFile(tree, context(), m);
        }
        QCOMPARE(out.status, OpenStatus::Opened);
        QCOMPARE(tree.FileAccessMode, 0);
        QCOMPARE(tree.personCount(), 7);
        QVERIFY(DataFileTitle(texts_, tree).endsWith(" - Read Only !!!!!"));
        QCOMPARE(readAll(tree.GedFile), fixture("ui_family.ged"));
    }

    void openEmptyFiles()
    {
        // A writable empty file opens with no persons, ready for the first one.
        FamilyTree tree;
        tree.GedFile = writeFile(path("empty.ged"), "");
        ScriptedMessenger m;
        // One tree serves all the cases in turn, so each open also has to replace what the
        // previous one left behind, including its encoding.
        QCOMPARE(OpenDataFile(tree, context(), m).status, OpenStatus::Opened);
        QCOMPARE(tree.personCount(), 0);
        QCOMPARE(tree.FileAccessMode, 2);
        QCOMPARE(tree.Encoding, EncodingChoice::UTF8);

        // A new name is created on the spot, and its tree is saved as UTF-8.
        tree.GedFile = path("brand-new.ged");
        // The path does not exist yet. The open itself creates the file, which the next line
        // confirms before anything is saved.
        QCOMPARE(OpenDataFile(tree, context(), m).status, OpenStatus::Opened);
        QVERIFY(QFileInfo::exists(tree.GedFile));
        QCOMPARE(tree.Encoding, EncodingChoice::UTF8);
        TTreeData first;
        first.ID = 1;
        first.Ad = QStringLiteral("AYŞE");
        tree.IndiList.push_back(first);
        QCOMPARE(SaveDataFile(tree, false, texts_, m), SaveStatus::Saved);
        // The literal is split because a hex escape takes in as many hex digits as follow it:
        // written in one piece, the "0" of "0 HEAD" would be read as part of the last escape.
        QVERIFY(readAll(tree.GedFile).startsWith("\xEF\xBB\xBF"
                                                 "0 HEAD"));
        QVERIFY(readAll(tree.GedFile).contains("1 CHAR UTF-8"));

        // A file that holds a tree in 8-bit text stays ANSI.
        tree.GedFile = writeFile(path("eight-bit.ged"), fixture("codepages/tr-1254-named.ged"));
        QCOMPARE(OpenDataFile(tree, context(), m).status, OpenStatus::Opened);
        QCOMPARE(tree.Encoding, EncodingChoice::ANSI);

        // A read-only empty file has nothing to show.
        tree.GedFile = writeFile(path("empty-locked.ged"), "");
        makeReadOnly(tree.GedFile, false);
        {
            Unprivileged guard;
            QCOMPARE(OpenDataFile(tree, context(), m).status, OpenStatus::ReadOnlyEmpty);
        }
        // The list holds exactly this one message, so the three opens and the save done earlier
        // with the same messenger gave no plain message.
        QCOMPARE(m.plain, QStringList{"No Records find in File and it can not open !!!"});
    }

    void openFileThatCannotBeCreated()
    {
        FamilyTree tree;
        // Filled beforehand so that the zero counts below prove the failed open emptied both
        // lists. The file name, in contrast, is kept.
        tree.IndiList.resize(3);
        tree.FamList.resize(2);
        const QString blocker = writeFile(path("plainfile"), "x");
        tree.GedFile = blocker + "/child.ged";  // the parent is a regular file
        ScriptedMessenger m;
        QCOMPARE(OpenDataFile(tree, context(), m).status, OpenStatus::Inaccessible);
        QCOMPARE(m.plain, QStringList{"InAccessible Area !!!"});
        QCOMPARE(tree.personCount(), 0);
        QCOMPARE(tree.familyCount(), 0);
        QCOMPARE(tree.GedFile, blocker + "/child.ged");
    }

    // A pipe or a folder with a data file's name is no data file: opening it would wait for
    // ever or read nothing, so it counts as inaccessible and is left as it is.
    void openRefusesWhatIsNoFile()
    {
        QTemporaryDir folder;
        const QString pipe = folder.filePath("pipe.ged");
        // The pipe has no writer. Opening one for reading normally blocks until a writer appears,
        // so an open that did not check the kind first would hang this test.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        QVERIFY(QDir().mkdir(folder.filePath("folder.ged")));
        for (const QString &name : {pipe, folder.filePath("folder.ged")}) {
            FamilyTree tree;
            tree.GedFile = name;
            ScriptedMessenger m;
            // Passed in only to show that a refused open takes no lock.
            DataFileGuard guard;
            QCOMPARE(OpenDataFile(tree, context(), m, &guard).status, OpenStatus::Inaccessible);
            QCOMPARE(m.plain, QStringList{"InAccessible Area !!!"});
            QVERIFY(!guard.holdsLock());
        }
        // Checked by kind and without opening it, since reading the pipe would block.
        QCOMPARE(kindOf(pipe), mode_t(S_IFIFO));
    }

    void otherExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");  // "-" for no file at all
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("persons");
        // The status column is an int, and otherExtension casts the result the same way before
        // comparing.
        QTest::newRow("a GEDCOM under another name is read")
            << "family.gedcom" << fixture("ui_family.ged") << int(OpenStatus::Opened) << true << true;
        // Here read is true although the open is refused: the text is read first and turned down
        // for what it holds. The two rows after it expect false, as there is no text to read.
        QTest::newRow("a file without the frame is refused, not emptied")
            << "notes.txt" << QByteArray("my notes\r\n") << int(OpenStatus::Refused) << true << false;
        QTest::newRow("an empty file is a new tree")
            << "empty.gedcom" << QByteArray() << int(OpenStatus::Opened) << false << false;
        QTest::newRow("a missing file is a new tree")
            << "new.txt" << QByteArray("-") << int(OpenStatus::Opened) << false << false;
    }
    void otherExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, status);
        QFETCH(bool, read);
        QFETCH(bool, persons);
        FamilyTree tree;
        // "-" only forms the path and writes nothing, which keeps a missing file apart from an
        // empty one, whose content is an empty array.
        tree.GedFile = content == "-" ? path(name) : writeFile(path(name), content);
        ScriptedMessenger m;
        const OpenOutcome out = OpenDataFile(tree, context(), m);
        QCOMPARE(int(out.status), status);
        QCOMPARE(out.read, read);
        QCOMPARE(tree.personCount() > 0, persons);
        // The plain message and the unchanged size are checked for the refused row alone.
        if (status == int(OpenStatus::Refused)) {
            QCOMPARE(m.plain.size(), 1);
            QCOMPARE(QFile(tree.GedFile).size(), qint64(content.size()));  // the file is untouched
        }
    }

    void refusedFileEmptiesTheLists()
    {
        FamilyTree tree;
        tree.GedFile = writeFile(path("bad.ged"), "not a gedcom file\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
        ScriptedMessenger m;
        QCOMPARE(OpenDataFile(tree, context(), m).status, OpenStatus::Refused);
        QCOMPARE(tree.personCount(), 0);
        QCOMPARE(tree.familyCount(), 0);
    }

    void backupName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("backup");
        // Only an ending of .ged, in either case, is replaced by .bak; any other name has .bak
        // added to its end. So /d/my.family.ged loses just its last part, while /d/family.txt
        // becomes /d/family.txt.bak.
        QTest::newRow("ged") << "/d/family.ged"
                             << "/d/family.bak";
        QTest::newRow("two dots") << "/d/my.family.ged"
                                  << "/d/my.family.bak";
        QTest::newRow("no extension") << "/d/family"
                                      << "/d/family.bak";
        QTest::newRow("GED in capitals") << "/d/FAMILY.GED"
                                         << "/d/FAMILY.bak";
        // Two data files that differ only in extension never share a backup.
        QTest::newRow("gedcom keeps its whole name") << "/d/family.gedcom"
                                                     << "/d/family.gedcom.bak";
        QTest::newRow("other extension") << "/d/family.txt"
                                         << "/d/family.txt.bak";
    }
    void backupName()
    {
        QFETCH(QString, file);
        QFETCH(QString, backup);
        QCOMPARE(BackupPathFor(file), backup);
    }

    void saveWithAndWithoutBackup_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::newRow("backup on") << true;
        QTest::newRow("backup off") << false;
    }
    void saveWithAndWithoutBackup()
    {
        QFETCH(bool, backup);
        const QString name = backup ? "saved-b.ged" : "saved-n.ged";
        // Kept from before the save, because the backup must later hold exactly these bytes and
        // neither the older backup nor the new text.
        const QByteArray old = fixture("ui_family.ged");
        FamilyTree tree;
        tree.GedFile = writeFile(path(name), old);
        // With backups on, an older backup stands in the way and has to be replaced. With backups
        // off it is removed again, so that any .bak found after the save must have come from the
        // save.
        writeFile(BackupPathFor(tree.GedFile), "an older backup");
        if (!backup)
            QFile::remove(BackupPathFor(tree.GedFile));
        ScriptedMessenger m;
        QCOMPARE(OpenDataFile(tree, context(), m).status, OpenStatus::Opened);
        tree.IndiList[0].Notlar = "a new note";
        tree.Modified = true;
        // UTF-8 holds every character, so no question about lost letters can get in the way of the
        // check that nothing was asked.
        tree.Encoding = EncodingChoice::UTF8;

        QCOMPARE(SaveDataFile(tree, backup, texts_, m), SaveStatus::Saved);
        QVERIFY(!tree.Modified);
        QVERIFY(m.questions.isEmpty());
        QCOMPARE(QFileInfo::exists(BackupPathFor(tree.GedFile)), backup);
        if (backup)
            QCOMPARE(readAll(BackupPathFor(tree.GedFile)), old);

        // Read back into a fresh tree, so the note can only have come from the file.
        FamilyTree again;
        again.GedFile = tree.GedFile;
        QCOMPARE(OpenDataFile(again, context(), m).status, OpenStatus::Opened);
        QCOMPARE(again.personCount(), 7);
        QCOMPARE(again.IndiList[0].Notlar, QString("a new note"));
    }

    void saveIntoFolderThatRefusesWrites_data()
    {
        QTest::addColumn<Language>("lang");
        QTest::addColumn<QString>("reason");
        // The expected reasons are spelled out here instead of being taken from the language
        // table, so a row that ended up under the wrong problem would show.
        QTest::newRow("Turkish") << Language::Turkish << QStringLiteral("Bu klasöre veya dosyaya yazma izniniz yok.");
        QTest::newRow("English") << Language::English << "You have no permission to write to this folder or file.";
        QTest::newRow("German") << Language::German << QStringLiteral("Keine Schreibberechtigung für diesen Ordner oder diese Datei.");
        QTest::newRow("Russian") << Language::Russian << QStringLiteral("Нет прав на запись в эту папку или файл.");
        QTest::newRow("Ukrainian") << Language::Ukrainian << QStringLiteral("Немає прав на запис до цієї папки або файлу.");
    }
    // Every problem has its words in every language; a problem without words, or a table that
    // names no language, leaves the system's text.
    void saveFailureReasons()
    {
        // WriteProblem::Other is left out because it has no words of its own; it is checked
        // separately below and must return the system's text.
        const QList<WriteProblem> problems = {WriteProblem::DiskFull, WriteProblem::NoPermission,
            WriteProblem::ReadOnlyFileSystem, WriteProblem::FileTooLarge, WriteProblem::NoSuchFolder,
            WriteProblem::NotRegularFile, WriteProblem::BackupIsDataFile};
        for (const QString &name : languageNames()) {
            const LangTextList texts = LoadLangTexts(name);
            for (WriteProblem p : problems) {
                // The third argument is what comes back when the table has nothing to say. A
                // result that differs from it shows that the words came from the table.
                const QString words = SaveFailureReason(texts, p, "system text");
                QVERIFY2(!words.isEmpty() && words != "system text", qPrintable(name));
                // Compares each language with the English words to catch a text that was never
                // translated. English is skipped because it would be compared with itself.
                if (name != "English")
                    QVERIFY2(words != SaveFailureReason(texts_, p, QString()), qPrintable(name));
            }
            QCOMPARE(SaveFailureReason(texts, WriteProblem::Other, "system text"), QString("system text"));
        }
        QCOMPARE(SaveFailureReason(LangTextList(), WriteProblem::DiskFull, "system text"), QString("system text"));
    }

    // The message says why in the interface's language, after the table's own words.
    void saveIntoFolderThatRefusesWrites()
    {
        QFETCH(Language, lang);
        QFETCH(QString, reason);
        const LangTextList texts = LoadLangTexts(lang);
        // This test takes write permission away from the folder, so it uses one of its own and
        // leaves the shared folder alone.
        QTemporaryDir locked;
        makeOpen(locked.path(), true);
        FamilyTree tree;
        tree.GedFile = writeFile(locked.filePath("family.ged"), fixture("ui_family.ged"));
        writeFile(BackupPathFor(tree.GedFile), "older backup");
        ScriptedMessenger m;
        QCOMPARE(OpenDataFile(tree, context(), m).status, OpenStatus::Opened);
        tree.IndiList[0].Ad = "CHANGED";
        tree.Modified = true;
        tree.Encoding = EncodingChoice::UTF8;
        // Locked only after the open: a file in a folder that cannot be written opens with access
        // mode 0, as secondWindow shows, and this test needs a tree that was opened for writing.
        makeReadOnly(locked.path(), true);
        SaveStatus status;
        {
            Unprivileged guard;
            status = SaveDataFile(tree, true, texts, m);
        }
        // Opened again before the first check, because a failing check returns at once and would
        // leave a folder that cannot be cleaned up.
        makeOpen(locked.path(), true);
        QCOMPARE(status, SaveStatus::Failed);
        // A failed save must leave the tree marked as changed, or the window could close later
        // without offering to save. The data file and the older backup must also keep their bytes.
        QVERIFY(tree.Modified);
        QCOMPARE(readAll(tree.GedFile), fixture("ui_family.ged"));
        QCOMPARE(readAll(BackupPathFor(tree.GedFile)), QByteArray("older backup"));
        QCOMPARE(m.questions.size(), 1);
        QCOMPARE(m.questions[0].kind, int(MsgError));
        QCOMPARE(m.questions[0].buttons, BtnsOk);
        // The message is the table's own sentence followed directly by the reason, both in the
        // language of the texts passed to the save, not in that of texts_.
        QCOMPARE(m.questions[0].msg, langText(texts, kTextSaveFailed) + reason);
    }


    // ------------------------------------------------------------ saving under faults

    // Each fault with what must come of it: the save's result, the question asked (its
    // language text, 0 for none), whether the data file still holds its old bytes, what the
    // backup holds afterwards, and a part of the message shown (the reason, in the interface's
// language).
    void saveFaults_data()
    {
        // The fault names are matched as strings in saveFaults, which does the preparation for
        // each, so a new row needs a branch there unless it can run as a plain save.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<SaveStatus>("status");
        QTest::addColumn<int>("question");
        QTest::addColumn<bool>("oldKept");
        QTest::addColumn<QString>("backup");  // "older", "previous", "folder", "self" (the data file)
        QTest::addColumn<QString>("reason");
        const QList<int> none;
        // The question is 0 although a message is expected: the error itself lands in the
        // messenger's list of questions, and the reason column checks its words.
        QTest::newRow("data file became a pipe") << "pipe" << none << SaveStatus::Failed << 0 << true << "older" << "not to a file";
        QTest::newRow("data file became a device") << "device" << none << SaveStatus::Failed << 0 << true << "older" << "not to a file";
        // Rows that cannot make a backup come in pairs. Answering no cancels and leaves the data
        // file alone; answering yes saves without a backup. In both, whatever stands at the
        // backup's name stays as it was.
        QTest::newRow(".bak is a folder, no") << "bakFolder" << QList<int>{ResNo} << SaveStatus::Cancelled << int(kTextSaveWithoutBackup) << true << "folder" << "a folder, a device or a pipe";
        QTest::newRow(".bak is a folder, yes") << "bakFolder" << QList<int>{ResYes} << SaveStatus::Saved << int(kTextSaveWithoutBackup) << false << "folder" << "a folder, a device or a pipe";
        QTest::newRow(".bak not replaceable, no") << "bakLocked" << QList<int>{ResNo} << SaveStatus::Cancelled << int(kTextSaveWithoutBackup) << true << "older" << "no permission to write";
        QTest::newRow(".bak not replaceable, yes") << "bakLocked" << QList<int>{ResYes} << SaveStatus::Saved << int(kTextSaveWithoutBackup) << false << "older" << "no permission to write";
        // The data file is a link to family.bak, which is also the name its backup would get, so
        // making a backup would mean writing over the data itself.
        QTest::newRow("data file links to its backup's name, no") << "linkToBak" << QList<int>{ResNo} << SaveStatus::Cancelled << int(kTextSaveWithoutBackup) << true << "self" << "the data file itself";
        QTest::newRow("data file links to its backup's name, yes") << "linkToBak" << QList<int>{ResYes} << SaveStatus::Saved << int(kTextSaveWithoutBackup) << false << "self" << "the data file itself";
        QTest::newRow("symbolic link data file") << "symlink" << none << SaveStatus::Saved << 0 << false << "previous" << "";
        QTest::newRow("file-size limit (disk full)") << "sizeLimit" << none << SaveStatus::Failed << 0 << true << "older" << "larger than this disk allows";
        QTest::newRow("changed on disk, overwrite") << "changed" << QList<int>{ResYes} << SaveStatus::Saved << int(kTextChangedOnDisk) << false << "previous" << "";
        // Answering no neither saves nor cancels: the status tells the caller to go on and ask for
        // another name.
        QTest::newRow("changed on disk, other name") << "changed" << QList<int>{ResNo} << SaveStatus::SaveAsWanted << int(kTextChangedOnDisk) << true << "older" << "";
        QTest::newRow("changed on disk, cancel") << "changed" << QList<int>{ResCancel} << SaveStatus::Cancelled << int(kTextChangedOnDisk) << true << "older" << "";
        QTest::newRow("no fault") << "none" << none << SaveStatus::Saved << 0 << false << "previous" << "";
        QTest::newRow("user files named like backup helpers") << "helperNames" << none << SaveStatus::Saved << 0 << false << "previous" << "";
        QTest::newRow("other extension keeps its own backup") << "otherExtension" << none << SaveStatus::Saved << 0 << false << "previous" << "";
        QTest::newRow("changed in place, size and time put back") << "sameStamp" << QList<int>{ResCancel} << SaveStatus::Cancelled << int(kTextChangedOnDisk) << true << "older" << "";
        QTest::newRow("save as onto a file held elsewhere, no") << "saveAsHeld" << QList<int>{ResNo} << SaveStatus::Cancelled << int(kTextSaveOverFileInUse) << true << "older" << "";
        // The old bytes are kept although the save succeeds, because the new text goes to
        // other.ged and family.ged is no longer written.
        QTest::newRow("save as onto a file held elsewhere, yes") << "saveAsHeld" << QList<int>{ResYes} << SaveStatus::Saved << int(kTextSaveOverFileInUse) << true << "older" << "";
    }
    void saveFaults()
    {
        QFETCH(QString, fault);
        QFETCH(QList<int>, answers);
        QFETCH(SaveStatus, status);
        QFETCH(int, question);
        QFETCH(bool, oldKept);
        QFETCH(QString, backup);
        QFETCH(QString, reason);

        QTemporaryDir folder;
        makeOpen(folder.path(), true);
        const QString dataName = fault == "otherExtension" ? "family.gedcom" : "family.ged";
        // real is the file that holds the bytes and data is the name the tree opens. They differ
        // in two cases: for "symlink" family.ged points to real.ged, and for "linkToBak" it points
        // to family.bak.
        const QString real = folder.filePath(fault == "symlink" ? "real.ged" : fault == "linkToBak" ? "family.bak" : dataName);
        const QString data = folder.filePath(dataName);
        const QString bak = fault == "otherExtension" ? folder.filePath("family.gedcom.bak") : folder.filePath("family.bak");
        // The checks below look at bak, so this confirms first that the program would use the same
        // path.
        QCOMPARE(BackupPathFor(data), bak);
        // Files of the user's that only look like the save's helpers, and the backup of a
        // sibling data file of another extension: none of them is touched.
        const QMap<QString, QByteArray> userFiles = fault == "helperNames"
            ? QMap<QString, QByteArray>{{"family.bak.new", "mine, new"}, {"family.bak.old", "mine, old"}}
            : fault == "otherExtension" ? QMap<QString, QByteArray>{{"family.bak", "family.ged's backup"}}
                                        : QMap<QString, QByteArray>{};
        for (auto it = userFiles.begin(); it != userFiles.end(); ++it)
            writeFile(folder.filePath(it.key()), it.value());
        const QByteArray older = "an older backup";
        writeFile(real, fixture("ui_family.ged"));
        if (fault == "symlink" || fault == "linkToBak")
            QVERIFY(QFile::link(real, data));
        if (fault == "bakFolder") {
            // The sub-folder makes the folder non-empty, so it cannot simply be swapped for a
            // file, and finding it afterwards shows that the folder was left alone.
            QVERIFY(QDir().mkpath(bak + "/inside"));
        } else if (fault != "linkToBak") {
            writeFile(bak, older);
        }

        FamilyTree tree;
        tree.GedFile = data;
        // The same guard goes to the open and to the save. It holds the lock and remembers the
        // file as it was read, and the outside-change cases depend on that.
        DataFileGuard guard;
        ScriptedMessenger m;
        QCOMPARE(OpenDataFile(tree, context(), m, &guard).status, OpenStatus::Opened);
        QVERIFY(guard.holdsLock());
        tree.IndiList[0].Notlar = QString(3000, u'x');  // the new file is larger than 1 KB
        tree.Encoding = EncodingChoice::UTF8;
        tree.Modified = true;
        // Taken after the open and before the fault. It is not const because "changed" and
        // "sameStamp" put other bytes on disk, and those then become the old content that must be
        // kept or backed up.
        QByteArray before = readAll(real);

        const QByteArray target = QFile::encodeName(data);
        if (fault == "pipe" || fault == "device") {
            // Another program put something else there: it is not replaced by a file.
            QFile::remove(data);
            if (fault == "pipe")
                QCOMPARE(::mkfifo(target.constData(), 0644), 0);
            else if (::mknod(target.constData(), S_IFCHR | 0644, makedev(1, 3)) != 0)
                QSKIP("no right to make a device node here");
            // Takes the pipe or device as the known state, so the save gets to the check on the
            // kind of file instead of stopping to ask about a change on disk.
            guard.remember(data);
        } else if (fault == "changed") {
            // With the answer yes, this foreign text is what the save overwrites, so this text,
            // and not the fixture, must turn up in the backup.
            before = "0 HEAD\r\n1 SOUR Other\r\n0 TRLR\r\n";
            writeFile(data, before);
        } else if (fault == "sameStamp") {
            // Another program writes the file in place, the same size, and puts the modification
            // time back (cp --preserve=timestamps, rsync --inplace -t): only the status change
            // time tells.
            struct stat st;
            // The times are read before the write so that they can be put back after it.
            QCOMPARE(::stat(target.constData(), &st), 0);
            // One letter is swapped for another, AHMET becoming OHMET, so the size stays the same.
            before[before.indexOf("AHMET")] = 'O';
            QFile f(data);
            // Opening for reading and writing does not empty the file, so the bytes go over the
            // old ones in the same inode.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write(before), before.size());
            // Closed before the times are set: bytes still in the buffer would otherwise be
            // written later and give the file a new modification time.
            f.close();
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            // Puts back the access and modification times to the nanosecond. The call itself moves
            // the status change time, which no program can set directly, and that is the trace the
            // save has to notice.
            QCOMPARE(::utimensat(AT_FDCWD, target.constData(), times, 0), 0);
            QCOMPARE(QFileInfo(data).size(), qint64(before.size()));
        }
        // Another window holds the name chosen for "save under another name".
        const QString otherName = folder.filePath("other.ged");
        const QByteArray otherBytes = fixture("ui_family.ged");
        FamilyTree otherTree;
        DataFileGuard otherGuard;
        if (fault == "saveAsHeld") {
            otherTree.GedFile = writeFile(otherName, otherBytes);
            ScriptedMessenger quiet;
            // Opened with a guard and a messenger of its own, so this window's lock is separate
            // and its messages do not mix with those being checked.
            QCOMPARE(OpenDataFile(otherTree, context(), quiet, &otherGuard).status, OpenStatus::Opened);
            QVERIFY(otherGuard.holdsLock());
        }
        // The answers must be queued before the save, which asks in the middle of its work.
        for (int a : answers)
            m.answer(a);

        SaveStatus got;
        if (fault == "bakLocked") {
            // A folder where each may only replace his own files, the backup being another's.
            if (::geteuid() != 0)
                QSKIP("needs root to hand the files to another user");
            // The leading 1 is the sticky bit: anyone may create files in the folder, but only the
            // owner of a file or of the folder, or root, may rename or delete it. The data file is
            // handed to user 65534 next and the backup stays with root, so only the backup
            // resists.
            QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 01777) == 0);
            QVERIFY(::chown(target.constData(), 65534, 65534) == 0);
            guard.remember(data);  // the new owner is part of the setting, not an outside change
            Unprivileged nobody;
            got = SaveDataFile(tree, true, texts_, m, SaveContext(), &guard);
        } else if (fault == "sizeLimit") {
            // The note alone is 3000 characters, so the new text passes the limit of 1024 bytes
            // partway through the write.
            FileSizeLimit limit(1024);
            got = SaveDataFile(tree, true, texts_, m, SaveContext(), &guard);
        } else if (fault == "saveAsHeld") {
            got = SaveDataFileAs(tree, otherName, true, texts_, m, SaveContext(), &guard);
            // The tree takes the name only when it was saved under it; the old file's lock goes
            // only then, and the new name is this window's.
            QCOMPARE(tree.GedFile, got == SaveStatus::Saved ? otherName : data);
            // Saved over the other window's file, as when a held file is opened for editing
            // anyway: that window keeps its lock.
            QCOMPARE(guard.holdsLock(), got != SaveStatus::Saved);
            DataFileLock probe;
            // The probe tries the old name as a third party would. It gets the lock only if the
            // save moved the tree to the new name; otherwise this window's guard still holds it.
            QCOMPARE(probe.lock(data), got == SaveStatus::Saved ? DataFileLock::Result::Locked
                                                                 : DataFileLock::Result::HeldElsewhere);
            // Given up at once, so that the probe neither keeps the old name locked nor carries a
            // lock into the next attempt.
            probe.release();
            if (got == SaveStatus::Saved) {
                QVERIFY(readAll(otherName) != otherBytes);
                // The backup belongs to the file that was overwritten, so it sits beside other.ged
                // and holds the other window's bytes.
                QCOMPARE(readAll(folder.filePath("other.bak")), otherBytes);
                QCOMPARE(probe.lock(otherName), DataFileLock::Result::HeldElsewhere);
            } else {
                QCOMPARE(readAll(otherName), otherBytes);
            }
        } else {
            got = SaveDataFile(tree, true, texts_, m, SaveContext(), &guard);
        }

        QCOMPARE(got, status);
        QCOMPARE(tree.Modified, status != SaveStatus::Saved);
        if (question) {
            QVERIFY(!m.questions.isEmpty());
            QVERIFY2(m.questions.first().msg.contains(langText(texts_, LangRow(question))), qPrintable(m.questions.first().msg));
        } else if (status != SaveStatus::Failed) {
            // For a failed save the list is not empty even when the question is 0, because the
            // error message is recorded in it. That is why failures are left out of this check.
            QVERIFY(m.questions.isEmpty());
        }
        if (!reason.isEmpty()) {
            QVERIFY(!m.questions.isEmpty());
            QVERIFY2(m.questions.first().msg.contains(reason), qPrintable(m.questions.first().msg));
        }
        if (status == SaveStatus::Failed) {
            // The last entry is looked at because a save may ask something before it fails, and
            // the error comes at the end.
            QCOMPARE(m.questions.last().kind, int(MsgError));
            QVERIFY(m.questions.last().msg.startsWith(langText(texts_, kTextSaveFailed)));
        }

        if (fault == "pipe")
            QCOMPARE(kindOf(data), mode_t(S_IFIFO));
        else if (fault == "device")
            QCOMPARE(kindOf(data), mode_t(S_IFCHR));
        else if (fault == "symlink" || fault == "linkToBak")
            QCOMPARE(QFileInfo(data).symLinkTarget(), real);
        else
            QCOMPARE(kindOf(data), mode_t(S_IFREG));
        // In the pipe and device cases real is no longer a regular file, and reading a pipe would
        // block, so the bytes are compared only for regular files.
        if (kindOf(real) == S_IFREG) {
            if (oldKept)
                QCOMPARE(readAll(real), before);
            else
                QVERIFY(readAll(real) != before);
        }
        if (backup == "folder") {
            QVERIFY(QFileInfo(bak + "/inside").isDir());
        } else if (backup != "self") {
            QCOMPARE(kindOf(bak), mode_t(S_IFREG));
            // "older" means the backup was not touched; "previous" means it now holds what the
            // data file held just before the save.
            QCOMPARE(readAll(bak), backup == "older" ? older : before);
        }
        if (status == SaveStatus::Saved) {
            FamilyTree again;
            // Taken from the tree and not from data, since a successful save under another name
            // has moved the tree to other.ged.
            again.GedFile = tree.GedFile;
            QCOMPARE(OpenDataFile(again, context(), m).status, OpenStatus::Opened);
            QCOMPARE(again.IndiList[0].Notlar, QString(3000, u'x'));
        }
        for (auto it = userFiles.begin(); it != userFiles.end(); ++it)
            QCOMPARE(readAll(folder.filePath(it.key())), it.value());
        // No temporary or half-made copy is left beside the file.
        const QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        // Lock files are accepted because the guards are still alive at this point and may hold
        // them.
        for (const QString &name : left)
            QVERIFY2(name == dataName || name == QFileInfo(bak).fileName() || name == "real.ged" ||
                         userFiles.contains(name) || name == "other.ged" || name == "other.bak" || name.endsWith(".lock"),
                     qPrintable(name));
    }

    // A saved file is this window's again: a second save does not ask about outside changes,
    // and the window is told of an outside change once.
    void outsideChangeIsToldOnce()
    {
        QTemporaryDir folder;
        FamilyTree tree;
        tree.GedFile = writeFile(folder.filePath("family.ged"), fixture("ui_family.ged"));
        DataFileGuard guard;
        ScriptedMessenger m;
        QCOMPARE(OpenDataFile(tree, context(), m, &guard).status, OpenStatus::Opened);
        tree.Encoding = EncodingChoice::UTF8;
        // Nothing has touched the file since the open, so there is nothing to tell yet.
        QVERIFY(!TellOutsideChange(tree, texts_, m, guard));
        QCOMPARE(SaveDataFile(tree, false, texts_, m, SaveContext(), &guard), SaveStatus::Saved);
        // The second save shows that the first one recorded the file it wrote. Without that, the
        // program's own write would look like an outside change and bring up a question.
        QCOMPARE(SaveDataFile(tree, false, texts_, m, SaveContext(), &guard), SaveStatus::Saved);
        QVERIFY(m.questions.isEmpty());

        // The same size, written by another program: the stamp still tells.
        QByteArray bytes = readAll(tree.GedFile);
        // One byte near the end is replaced and none is added, so the size gives nothing away.
        bytes[bytes.size() - 3] = 'X';
        QFile::remove(tree.GedFile);
        writeFile(tree.GedFile, bytes);
        // The first call reports the change and the second stays quiet, leaving a single message
        // in the list.
        QVERIFY(TellOutsideChange(tree, texts_, m, guard));
        QVERIFY(!TellOutsideChange(tree, texts_, m, guard));
        QCOMPARE(m.questions.size(), 1);
        QVERIFY(m.questions[0].msg.contains(langText(texts_, kTextChangedOutside)));
        m.answer(ResCancel);
        // Having been told does not count as agreeing to overwrite: the save still asks, and
        // cancelling leaves the other program's bytes in place.
        QCOMPARE(SaveDataFile(tree, false, texts_, m, SaveContext(), &guard), SaveStatus::Cancelled);
        QCOMPARE(readAll(tree.GedFile), bytes);
    }

    // A second window that opens a file held by a first one is told so and reads it only,
    // unless the user insists; a lock left by a process that has ended is taken over.
    void secondWindow_data()
    {
        // The access column is the file mode after the open: 2 for read and write, 0 for read
        // only. In the held rows the answer decides it. The stale lock and the folder that cannot
        // be written are settled without a question.
        QTest::addColumn<QString>("holder");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("access");
        QTest::newRow("held, read only") << "live" << int(ResNo) << true << 0;
        QTest::newRow("held, insists") << "live" << int(ResYes) << true << 2;
        QTest::newRow("stale lock of an ended process") << "dead" << int(ResNo) << false << 2;
        QTest::newRow("no other window") << "none" << int(ResNo) << false << 2;
        QTest::newRow("held, opened through a hard link") << "hardLink" << int(ResNo) << true << 0;
        QTest::newRow("folder cannot be written") << "readOnlyFolder" << int(ResNo) << false << 0;
    }
    void secondWindow()
    {
        QFETCH(QString, holder);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(int, access);
        QTemporaryDir folder;
        const QString file = writeFile(folder.filePath("family.ged"), fixture("ui_family.ged"));
        FamilyTree first;
        first.GedFile = file;
        DataFileGuard firstGuard;
        ScriptedMessenger m;
        if (holder == "live") {
            QCOMPARE(OpenDataFile(first, context(), m, &firstGuard).status, OpenStatus::Opened);
            QVERIFY(firstGuard.holdsLock());
        } else if (holder == "dead") {
            // The lock file of a process that has ended: a number above the largest the
            // system gives out is no running process.
            QFile max("/proc/sys/kernel/pid_max");
            // One above the system's maximum cannot belong to a running process. If the limit
            // cannot be read, 4194305 is used, one above 4194304, the highest value 64-bit Linux
            // allows for it.
            const qint64 pid = max.open(QIODevice::ReadOnly) ? max.readAll().trimmed().toLongLong() + 1 : 4194305;
            // The lock names this machine as its host, because whether a process is still running
            // can only be judged on the machine it ran on.
            writeFile(DataFileLock::lockPathFor(file), QByteArray::number(pid) + "\nnorvel\n" +
                                                           QSysInfo::machineHostName().toUtf8() + "\n");
        }
        if (holder == "hardLink") {
            // The second window reaches the same file under another name in the same folder.
            QCOMPARE(OpenDataFile(first, context(), m, &firstGuard).status, OpenStatus::Opened);
            // A hard link is a second name for the same inode. The lock path is formed from a
            // file's path, so the name alone would not show that same.ged is already open.
            QCOMPARE(::link(QFile::encodeName(file).constData(),
                            QFile::encodeName(folder.filePath("same.ged")).constData()), 0);
        }
        FamilyTree second;
        second.GedFile = holder == "hardLink" ? folder.filePath("same.ged") : file;
        DataFileGuard secondGuard;
        // Queued for every row, even those where no question is expected; the count of questions
        // below shows whether it was used.
        m.answer(answer);
        OpenOutcome out;
        if (holder == "readOnlyFolder") {
            // A file that may be written in a folder that may not: no lock, and no save
            // (written through a new file beside it) could succeed.
            makeOpen(file, false);
            ::chmod(QFile::encodeName(file).constData(), 0666);
            makeReadOnly(folder.path(), true);
            {
                // Both the file and its folder got their permissions before this point, since
                // changing them may need the rights given up here.
                Unprivileged nobody;
                out = OpenDataFile(second, context(), m, &secondGuard);
            }
            // Write access to the folder comes back before the checks, so that it can be removed
            // even if one of them fails.
            makeOpen(folder.path(), true);
        } else {
            out = OpenDataFile(second, context(), m, &secondGuard);
        }
        QCOMPARE(out.status, OpenStatus::Opened);
        QCOMPARE(out.lockProblem, holder == "readOnlyFolder" ? LockProblem::FolderNotWritable : LockProblem::None);
        QCOMPARE(m.questions.size(), asked ? 1 : 0);
        if (asked) {
            QVERIFY(m.questions[0].msg.contains(langText(texts_, kTextFileInUse)));
            // Refusing is the default button, so pressing Enter without reading leads to reading
            // only and not to two windows writing one file.
            QCOMPARE(m.questions[0].buttons, BtnsYesNo | BtnDefaultNo);
        }
        QCOMPARE(second.FileAccessMode, access);
        QCOMPARE(second.personCount(), 7);
        // Insisting gives write access but no lock: the first window keeps it. Only a free file or
        // a stale lock lets the second window become the holder.
        QCOMPARE(secondGuard.holdsLock(), holder == "none" || holder == "dead");
        // The first window gives the file up: the lock goes with it.
        firstGuard.release();
        // Both guards are released because the holder differs from row to row; after that no lock
        // file may remain in any of them.
        secondGuard.release();
        QVERIFY(!QFileInfo::exists(DataFileLock::lockPathFor(file)));
    }

    void saveAsksBeforeLosingCharacters_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<SaveStatus>("status");
        QTest::addColumn<EncodingChoice>("encodingAfter");
        QTest::newRow("yes: UTF-8") << int(ResYes) << SaveStatus::Saved << EncodingChoice::UTF8;
        QTest::newRow("no: substitutes") << int(ResNo) << SaveStatus::Saved << EncodingChoice::ANSI;
        QTest::newRow("cancel: nothing written") << int(ResCancel) << SaveStatus::Cancelled
                                                 << EncodingChoice::ANSI;
    }
    void saveAsksBeforeLosingCharacters()
    {
        QFETCH(int, answer);
        QFETCH(SaveStatus, status);
        QFETCH(EncodingChoice, encodingAfter);
        TreeBuilder b;
        // The first name is Cyrillic and has no place in the Turkish code page, while the second
        // fits. A single misfit in the tree is enough to bring up the question.
        b.person(QStringLiteral("ЖАННА"), u'K').person(QStringLiteral("AHMET"), u'E');
        FamilyTree tree = b.tree;
        // The answer is part of the name, so each row has its own file. The text "old" is never
        // opened as a tree; it only shows whether the save wrote anything.
        tree.GedFile = writeFile(path(QStringLiteral("enc%1.ged").arg(answer)), "old");
        tree.Encoding = EncodingChoice::ANSI;
        tree.Modified = true;
        ScriptedMessenger m;
        m.answer(answer);
        QCOMPARE(SaveDataFile(tree, false, texts_, m), status);
        QCOMPARE(m.questions.size(), 1);
        QCOMPARE(m.questions[0].msg, langText(texts_, kTextSaveAsUtf8));
        QCOMPARE(m.questions[0].buttons, BtnsYesNoCancel);
        // Answering yes changes the encoding of the tree itself, so later saves stay in UTF-8. The
        // other two answers leave it at ANSI.
        QCOMPARE(tree.Encoding, encodingAfter);
        QCOMPARE(tree.Modified, status != SaveStatus::Saved);
        if (status == SaveStatus::Cancelled) {
            QCOMPARE(readAll(tree.GedFile), QByteArray("old"));
            // After a cancel the file still holds "old", which is no tree to read back.
            return;
        }
        FamilyTree again;
        again.GedFile = tree.GedFile;
        QCOMPARE(OpenDataFile(again, context(), m).status, OpenStatus::Opened);
        // The Cyrillic name comes back whole only after the answer yes. After no, the file holds
        // substitutes and the name read back must differ.
        QCOMPARE(again.IndiList[0].Ad == QStringLiteral("ЖАННА"), answer == ResYes);
    }

    void saveDoesNotAskWhenEverythingFits()
    {
        TreeBuilder b;
        b.person(QStringLiteral("AYŞE"), u'K');
        FamilyTree tree = b.tree;
        tree.GedFile = path("fits.ged");
        tree.Encoding = EncodingChoice::ANSI;  // Windows-1254 holds Ş
        ScriptedMessenger m;
        QCOMPARE(SaveDataFile(tree, false, texts_, m), SaveStatus::Saved);
        QVERIFY(m.questions.isEmpty());
    }

    // The check walks the texts the writer puts into the file: a character that does not fit,
    // wherever it stands, is found; one that fits is not. The reference is the whole written
    // text, checked character by character.
    void encodabilityWalksEveryText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<EncodingChoice>("encoding");
        QTest::addColumn<bool>("fits");
        const QString cyrillic = QStringLiteral("ЖАННА"), turkish = QStringLiteral("AYŞE");
        // Eight places where a text can enter the file, each tried with a name outside the code
        // page, one inside it, and one that fits the code page but not ASCII because of its Ş.
        for (const QString field : {"name", "surname", "place", "notes", "picture", "marriage place",
                                    "divorce place", "file name"}) {
            const QByteArray f = field.toUtf8();
            QTest::newRow(f + ", not in the code page") << field << cyrillic << EncodingChoice::ANSI << false;
            QTest::newRow(f + ", in the code page") << field << turkish << EncodingChoice::ANSI << true;
            QTest::newRow(f + ", ASCII") << field << turkish << EncodingChoice::ASCII << false;
        }
        QTest::newRow("UTF-8 holds everything") << "name" << cyrillic << EncodingChoice::UTF8 << true;
        QTest::newRow("UTF-16 holds everything") << "notes" << cyrillic << EncodingChoice::Unicode << true;
        QTest::newRow("plain ASCII fits ASCII") << "place"
                                                << "IZMIR" << EncodingChoice::ASCII << true;
    }
    void encodabilityWalksEveryText()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(EncodingChoice, encoding);
        QFETCH(bool, fits);
        TreeBuilder b;
        b.person(QStringLiteral("AHMET"), u'E').person(QStringLiteral("FATMA"), u'K').family(2, 1);
        FamilyTree tree = b.tree;
        tree.GedFile = QStringLiteral("/tmp/plain.ged");
        tree.Encoding = encoding;
        // The second person is changed, not the first, so a check that stopped after one person
        // would miss the misfit.
        TTreeData &p = tree.IndiList[1];
        TFamData &f = tree.FamList[0];
        if (field == "name")
            p.Ad = text;
        else if (field == "surname")
            p.Soyad = text;
        else if (field == "place")
            p.DogYer = text;
        else if (field == "notes")
            p.Notlar = QStringLiteral("first line\r\n") + text;
        else if (field == "picture")
            p.Obje << QStringLiteral("Resimler\\") + text + QStringLiteral(".jpg");
        else if (field == "marriage place")
            f.MarPlace = text;
        else if (field == "divorce place")
            f.DivPlace = text;
        else
            tree.GedFile = QStringLiteral("/tmp/") + text + QStringLiteral(".ged");
        const int codePage = 1254;
        SaveContext ctx;
        ctx.ansiCodePage = codePage;
        // First the slow reference, which builds the whole text and tests that, then the check
        // under test. Both must agree with the table, so a text the writer gains but the walk
        // leaves out can be found here by adding its field.
        QCOMPARE(canEncode(GedcomText(tree, ctx), encoding, codePage), fits);
        QCOMPARE(TreeFitsEncoding(tree, encoding, codePage), fits);
    }

    // A large tree is walked in parts: a misfit in the last person is found as well as in the
    // first.
    void encodabilityOfALargeTree_data()
    {
        QTest::addColumn<int>("misfitAt");  // -1: none
        QTest::newRow("none") << -1;
        QTest::newRow("first person") << 0;
        // The last index of 300000 persons, so a walk in parts that dropped its final part would
        // fail here.
        QTest::newRow("last person") << 299999;
    }
    void encodabilityOfALargeTree()
    {
        QFETCH(int, misfitAt);
        FamilyTree tree;
        tree.IndiList.resize(300000);
        // Each name has a Ş, which fits code page 1254 but is not ASCII, so the check cannot pass
        // by finding plain ASCII alone.
        for (TTreeData &p : tree.IndiList)
            p.Ad = QStringLiteral("AYŞE");
        if (misfitAt >= 0)
            tree.IndiList[size_t(misfitAt)].Notlar = QStringLiteral("ЖАННА");
        QCOMPARE(TreeFitsEncoding(tree, EncodingChoice::ANSI, 1254), misfitAt < 0);
    }

    void askToSave_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("saveSucceeds");
        QTest::newRow("nothing changed") << false << int(ResYes) << false << false << true;
        QTest::newRow("yes saves") << true << int(ResYes) << false << true << true;
        // A failed save counts as cancelled, so the caller stays where it is and the unsaved
        // changes are not lost.
        QTest::newRow("yes with a failed save stays") << true << int(ResYes) << true << true << false;
        QTest::newRow("no goes on") << true << int(ResNo) << false << false << true;
        QTest::newRow("cancel stops") << true << int(ResCancel) << true << false << true;
    }
    void askToSave()
    {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, cancelled);
        QFETCH(bool, saved);
        QFETCH(bool, saveSucceeds);
        FamilyTree tree;
        tree.Modified = modified;
        ScriptedMessenger m;
        m.answer(answer);
        bool didSave = false;
        // The return value answers "must the caller stop?": true after cancel or a failed save,
        // false when it may go on. The function passed in records that it was called, which tells
        // a failed save apart from one never tried.
        QCOMPARE(AskToSave(tree, "question", m, [&] { didSave = true; return saveSucceeds; }), cancelled);
        QCOMPARE(didSave, saved);
        QCOMPARE(m.questions.size(), modified ? 1 : 0);
        if (modified) {
            QCOMPARE(m.questions[0].kind, int(MsgWarning));
            QCOMPARE(m.questions[0].buttons, BtnsYesNoCancel);
        }
    }

    void picturePath_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("sameFs");
        QTest::addColumn<QString>("stored");
        // Paths are stored relative to the folder of /d/Aile/aile.ged, so a tree moved together
        // with its pictures still finds them.
        QTest::newRow("same folder") << "/d/Aile/dede.jpg" << true << "dede.jpg";
        QTest::newRow("sub-folder") << "/d/Aile/Resimler/dede.jpg" << true << "Resimler/dede.jpg";
        QTest::newRow("sibling folder") << "/d/Foto/x.jpg" << true << "../Foto/x.jpg";
        // From /d/Aile one step up is /d and the second is the root, which gives ../../y.jpg.
        QTest::newRow("two up") << "/y.jpg" << true << "../../y.jpg";
        // On another file system the full path is kept, since the two places need not move
        // together.
        QTest::newRow("other file system") << "/e/x.jpg" << false << "/e/x.jpg";
        QTest::newRow("folder names keep their case") << "/d/aile/x.jpg" << true << "../aile/x.jpg";
    }
    void picturePath()
    {
        QFETCH(QString, picture);
        QFETCH(bool, sameFs);
        QFETCH(QString, stored);
        // Whether both lie on one file system is passed in here, so the paths need not exist. The
        // next test leaves it out and uses real files instead.
        QCOMPARE(RelativePicturePath(picture, "/d/Aile/aile.ged", sameFs), stored);
    }

    void picturePathOnThisMachine()
    {
        const QString ged = path("family.ged");
        QDir(dir_.path()).mkpath("Resimler");
        const QString pic = writeFile(path("Resimler/dede.png"), "x");
        QCOMPARE(RelativePicturePath(pic, ged), QString("Resimler/dede.png"));
        // Paths stored with backslashes, as Windows programs write them, must also lead to the
        // file here.
        QCOMPARE(StoredPathToLocal("Resimler\\dede.png"), QString("Resimler/dede.png"));
        // /proc is a file system of its own.
        QCOMPARE(RelativePicturePath("/proc/self/status", ged), QString("/proc/self/status"));
    }

    void picturePathLength()
    {
        // The path shares its line with the seven characters of "2 FILE ", so that much is taken
        // off the longest line allowed. A path of exactly room characters still fits, and one more
        // does not.
        const int room = kMaxGedcomLine - int(QStringLiteral("2 FILE ").size());
        QVERIFY(PicturePathFits(QString(room, u'a')));
        QVERIFY(!PicturePathFits(QString(room + 1, u'a')));
    }
};

// Starts the tests with a core application only, so they run without a display.
QTEST_GUILESS_MAIN(TestDataFile)
#include "test_datafile.moc"
