// The recovery journal: a process killed after N random steps leaves a journal that gives the
// tree it had back on the tree as read, with every step undoable; journals of another file,
// of an older state of the file, of another format and cut at any byte are recovered up to
// their last whole step or refused, never followed into a wrong tree.

#include "deletion.h"
#include "recoveryjournal.h"
#include "recoverykeeper.h"
#include "testtrees.h"
#include "treedocument.h"

#include <QtTest>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace norvel;

namespace {

constexpr int kPersons = 60;
const char *const kChildEnv = "NORVEL_JOURNAL_CHILD";

// The tree "as read from the file": the same for the child and the test.
FamilyTree baseTree(const QString &file)
{
    FamilyTree t = GenerateTree(kPersons, 7);
    t.GedFile = file;
    t.FileAccessMode = 2;
    t.Modified = false;
    t.RecNoMain = 1;
    return t;
}

void openBase(TreeDocument &d, const QString &file)
{
    d.reload([&](FamilyTree &t) {
        t = baseTree(file);
        return true;
    });
}

// One random step of a seeded sequence: edits, new persons, deletions, undo and redo.
void randomStep(TreeDocument &d, std::mt19937 &rng)
{
    const int kind = int(rng() % 6);
    const int32_t n = 1 + int32_t(rng() % uint32_t(std::max(1, d.tree().personCount())));
    switch (kind) {
    case 0:
        d.edit([&](FamilyTree &t) {
            TTreeData *p = t.person(n);
            if (!p)
                return false;
            p->Ad = QStringLiteral("ÇAĞLA %1").arg(rng() % 1000);
            p->Notlar += QStringLiteral("\r\nnot ü");
            return true;
        });
        break;
    case 1:
        d.edit([&](FamilyTree &t) {
            TTreeData p;
            p.ID = t.personCount() + 1;
            p.Ad = QStringLiteral("YENİ");
            p.Cinsiyet = u'K';
            p.DogTarih = {1990, 2, 3};
            t.addPerson(p);
            t.RecNoMain = p.ID;
            return true;
        });
        break;
    case 2:
        d.edit([&](FamilyTree &t) { return t.personCount() > 1 && DeletePerson(t, n); });
        break;
    case 3:
        d.undo();
        break;
    case 4:
        d.redo();
        break;
    default:
        d.setCurrentPerson(n);
        d.edit([&](FamilyTree &t) {
            t.person(n)->DogYer = QStringLiteral("İZMİR");
            return true;
        });
        break;
    }
}

// Runs the steps of the sequence with a keeper writing to folder.
void runSteps(TreeDocument &d, int steps, unsigned seed)
{
    std::mt19937 rng(seed);
    for (int i = 0; i < steps; ++i)
        randomStep(d, rng);
}

bool sameTree(const FamilyTree &a, const FamilyTree &b)
{
    return a.IndiList == b.IndiList && a.FamList == b.FamList && a.RecNoMain == b.RecNoMain;
}

// The child: opens the tree, makes the steps with the journal on, says so and waits to be
// killed.
int childMain()
{
    const QStringList args = QString::fromLocal8Bit(qgetenv(kChildEnv)).split(u'|');
    TreeDocument d;
    RecoveryKeeper keeper(d, args.at(0));
    openBase(d, args.at(1));
    runSteps(d, args.at(2).toInt(), args.at(3).toUInt());
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// Starts the child and kills it once its steps are made; returns false when it did not get there.
bool runAndKill(const QString &folder, const QString &file, int steps, unsigned seed)
{
    int out[2];
    if (::pipe(out) != 0)
        return false;
    const QByteArray env = (folder + u'|' + file + u'|' + QString::number(steps) + u'|' + QString::number(seed)).toLocal8Bit();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::setenv(kChildEnv, env.constData(), 1);
        ::execl("/proc/self/exe", "child", nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    char buf[16] = {};
    const ssize_t got = ::read(out[0], buf, sizeof buf - 1);
    ::close(out[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return got > 0 && QByteArray(buf).startsWith("ready") && WIFSIGNALED(status);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestRecoveryJournal : public QObject {
    Q_OBJECT

private slots:
    void killedAfterStepsRecoversTheTree_data()
    {
        QTest::addColumn<int>("steps");
        for (int n : {1, 2, 5, 17, 40, 120})
            QTest::newRow(qPrintable(QStringLiteral("%1 steps").arg(n))) << n;
    }
    void killedAfterStepsRecoversTheTree()
    {
        QFETCH(int, steps);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/journals");
        const QString file = dir.path() + QStringLiteral("/family.ged");
        const unsigned seed = 1000u + unsigned(steps);
        QVERIFY(runAndKill(folder, file, steps, seed));

        // What the child's tree held when it was killed.
        TreeDocument expected;
        openBase(expected, file);
        runSteps(expected, steps, seed);

        TreeDocument d;
        RecoveryKeeper keeper(d, folder);
        openBase(d, file);
        const QStringList left = keeper.leftJournals();
        if (!expected.modified()) {
            // The steps led back to the file: nothing was left to recover.
            QVERIFY(left.isEmpty());
            return;
        }
        QCOMPARE(left.size(), 1);
        const JournalContents c = ReadJournal(left.first());
        QCOMPARE(c.status, JournalReadStatus::Read);
        QVERIFY(!c.cutShort);
        QCOMPARE(c.header.dataFile, file);
        const ReplayOutcome out = d.recover(c.entries);
        QVERIFY(out.complete);
        QVERIFY(sameTree(d.tree(), expected.tree()));
        QVERIFY(d.modified());
        keeper.adoptRecovered(left.first(), c.entries);
        QVERIFY(keeper.leftJournals().isEmpty());
        QVERIFY(QFile::exists(keeper.journalPath()));

        // Every step the child could take back is taken back here too, one by one.
        while (expected.canUndo()) {
            QVERIFY(d.undo());
            expected.undo();
            QVERIFY(sameTree(d.tree(), expected.tree()));
            QCOMPARE(d.modified(), expected.modified());
        }
        // Back at the file's state the journal is gone.
        if (!d.modified())
            QVERIFY(keeper.journalPath().isEmpty());
    }

    // A journal cut at any byte gives its whole steps, applied to the tree before the cut
    // or refused; never a crash, never a step half applied.
    void journalCutAtAnyByte()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/family.ged");
        TreeDocument src;
        RecoveryKeeper keeper(src, dir.path());
        openBase(src, file);
        // Prefix trees: the tree after each whole entry.
        std::vector<FamilyTree> after{src.tree()};
        QObject::connect(&src, &TreeDocument::stepRecorded, [&] { after.push_back(src.tree()); });
        runSteps(src, 12, 99);
        const QByteArray whole = fileBytes(keeper.journalPath());
        QVERIFY(!whole.isEmpty());
        const JournalContents full = ParseJournal(whole);
        QCOMPARE(full.status, JournalReadStatus::Read);
        QCOMPARE(int(full.entries.size()) + 1, int(after.size()));

        for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
            const JournalContents c = ParseJournal(whole.left(cut));
            if (c.status != JournalReadStatus::Read) {
                QCOMPARE(c.entries.size(), size_t(0));
                continue;
            }
            QVERIFY(c.entries.size() <= full.entries.size());
            TreeDocument d;
            openBase(d, file);
            const ReplayOutcome out = d.recover(c.entries);
            QVERIFY2(out.complete, qPrintable(QStringLiteral("cut at %1").arg(cut)));
            QVERIFY(sameTree(d.tree(), after[c.entries.size()]));
        }
    }

    // A flipped byte anywhere: the entries before it are kept, the rest refused by the sum.
    void damagedByteStopsAtTheDamage()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/family.ged");
        TreeDocument src;
        RecoveryKeeper keeper(src, dir.path());
        openBase(src, file);
        runSteps(src, 8, 5);
        const QByteArray whole = fileBytes(keeper.journalPath());
        const size_t all = ParseJournal(whole).entries.size();
        for (qsizetype at = 0; at < whole.size(); at += 3) {
            QByteArray bad = whole;
            bad[at] = char(bad[at] ^ 0x5A);
            const JournalContents c = ParseJournal(bad);
            QVERIFY(c.entries.size() < all || c.status != JournalReadStatus::Read);
            TreeDocument d;
            openBase(d, file);
            QVERIFY(d.recover(c.entries).complete);
        }
    }

    // Journals that do not belong to the tree as read.
    void foreignJournalsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("replays");
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/family.ged");
        TreeDocument src;
        RecoveryKeeper keeper(src, dir.path());
        openBase(src, file);
        runSteps(src, 10, 3);
        const QByteArray good = fileBytes(keeper.journalPath());

        // The same steps made on another tree (another file).
        TreeDocument other;
        RecoveryKeeper otherKeeper(other, dir.path() + QStringLiteral("/o"));
        other.reload([&](FamilyTree &t) {
            t = GenerateTree(kPersons, 8);
            t.GedFile = dir.path() + QStringLiteral("/other.ged");
            return true;
        });
        runSteps(other, 10, 3);
        QByteArray newer = good;
        newer[11] = char(9);

        QTest::newRow("sound") << good << int(JournalReadStatus::Read) << true;
        QTest::newRow("another file's steps") << fileBytes(otherKeeper.journalPath()) << int(JournalReadStatus::Read) << false;
        QTest::newRow("a later format") << newer << int(JournalReadStatus::NewerFormat) << false;
        QTest::newRow("not a journal") << QByteArray("0 HEAD\n1 CHAR UTF-8\n") << int(JournalReadStatus::NotAJournal) << false;
        QTest::newRow("empty") << QByteArray() << int(JournalReadStatus::NotAJournal) << false;
        QTest::newRow("header damaged") << good.left(20) + QByteArray(40, 'x') << int(JournalReadStatus::NotAJournal) << false;
    }
    void foreignJournalsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(bool, replays);
        QTemporaryDir dir;
        const JournalContents c = ParseJournal(bytes);
        QCOMPARE(int(c.status), status);
        TreeDocument d;
        openBase(d, dir.path() + QStringLiteral("/family.ged"));
        const FamilyTree before = d.tree();
        const ReplayOutcome out = d.recover(c.entries);
        QCOMPARE(out.complete && out.applied > 0, replays);
        if (!replays) {
            // The first step of another tree does not fit: nothing changes.
            QCOMPARE(out.applied, 0);
            QVERIFY(sameTree(d.tree(), before));
            QVERIFY(!d.modified());
        }
    }

    // A journal begun after a save that takes back a step made before it.
    void undoOfAStepMadeBeforeTheSave()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/family.ged");
        TreeDocument d;
        RecoveryKeeper keeper(d, dir.path());
        openBase(d, file);
        d.edit([](FamilyTree &t) {
            t.person(3)->Ad = QStringLiteral("ÖNCE");
            return true;
        });
        QVERIFY(!keeper.journalPath().isEmpty());
        d.setModified(false);  // saved
        QVERIFY(keeper.journalPath().isEmpty());
        const FamilyTree saved = d.tree();
        QVERIFY(d.undo());
        const JournalContents c = ReadJournal(keeper.journalPath());
        QCOMPARE(c.entries.size(), size_t(1));
        QCOMPARE(c.entries.front().op, JournalOp::Undo);

        TreeDocument r;
        r.reload([&](FamilyTree &t) {
            t = saved;
            return true;
        });
        QVERIFY(r.recover(c.entries).complete);
        QVERIFY(sameTree(r.tree(), d.tree()));
        QVERIFY(r.modified());
        QVERIFY(r.redo());
        QVERIFY(!r.modified());
        QVERIFY(sameTree(r.tree(), saved));
    }

    // Journals of live processes and of other files are not offered; a clean end removes the
    // window's own.
    void leftJournalsAreThoseOfDeadProcesses()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/family.ged");
        QFile data(file);
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.close();
        JournalHeader h;
        h.dataFile = file;
        h.started = QDateTime::currentDateTime();
        JournalWriter w;
        QVERIFY(w.open(JournalPathFor(dir.path(), file, 1), h));  // pid 1 runs
        w.close();
        QVERIFY(LeftJournals(dir.path(), file).isEmpty());
        QVERIFY(runAndKill(dir.path(), file, 3, 1));
        QCOMPARE(LeftJournals(dir.path(), file).size(), 1);
        QVERIFY(LeftJournals(dir.path(), file + QStringLiteral(".x")).isEmpty());
        {
            TreeDocument d;
            RecoveryKeeper keeper(d, dir.path());
            openBase(d, file);
            runSteps(d, 3, 1);
            QVERIFY(QFile::exists(keeper.journalPath()));
            keeper.discard();
            QVERIFY(keeper.journalPath().isEmpty());
        }
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.journal")}).size(), 2);
    }

    // A file changed since the journal began shows in the stamp.
    void stampTellsAChangedFile()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/family.ged");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("0 HEAD\n");
        f.close();
        const JournalFileStamp a = JournalStampOf(file);
        QVERIFY(a.exists);
        QCOMPARE(JournalStampOf(file), a);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write("1 HEAD\n");  // same size
        f.close();
        QVERIFY(!(JournalStampOf(file) == a));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildEnv)) {
        QCoreApplication app(argc, argv);
        return childMain();
    }
    QCoreApplication app(argc, argv);
    TestRecoveryJournal t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_recoveryjournal.moc"
