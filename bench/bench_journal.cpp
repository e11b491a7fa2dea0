// The recovery journal on a generated tree of 1 000 000 persons (or the number given as the
// first argument): what writing one deletion's step adds to the deletion, with the flush to the
// disk each step makes and without it, and reading back and replaying the steps.

#include "deletion.h"
#include "recoveryjournal.h"
#include "recoverykeeper.h"
#include "testtrees.h"
#include "treedocument.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace norvel;

namespace {

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

struct Times {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    void print(const char *what)
    {
        std::sort(v.begin(), v.end());
        std::printf("%-52s median %8.3f ms, worst %8.3f ms\n", what, v[v.size() / 2], v.back());
    }
};

}  // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    // The journal lies where the user's state folder lies: on the home disk, not in memory.
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/.norvel-bench-XXXXXX"));
    TreeDocument doc;
    RecoveryKeeper keeper(doc, dir.path());
    doc.reload([n, &dir](FamilyTree &t) {
        t = GenerateTree(n, 1);
        t.GedFile = dir.path() + QStringLiteral("/family.ged");
        t.FileAccessMode = 2;
        t.Modified = false;
        return true;
    });
    std::printf("tree: %d persons, %d families; journal in %s\n", doc.tree().personCount(),
                doc.tree().familyCount(), qPrintable(dir.path()));

    // The step's write alone, timed around the journal's append of the step just made.
    JournalWriter synced, unsynced;
    JournalHeader h;
    h.dataFile = doc.fileName();
    synced.open(dir.path() + QStringLiteral("/synced.journal"), h);
    unsynced.setSynced(false);
    unsynced.open(dir.path() + QStringLiteral("/unsynced.journal"), h);
    Times encode, withFlush, withoutFlush, whole;
    size_t bytes = 0;
    for (int k = 0; k < 40; ++k) {
        const int32_t x = 1 + int32_t((uint64_t(k) * 48271u + 12345u) % uint64_t(doc.tree().personCount()));
        QElapsedTimer t;
        t.start();
        doc.edit([x](FamilyTree &tree) { return DeletePerson(tree, x); });
        whole.add(ms(t.nsecsElapsed()));
        const TreeStep &step = *doc.lastStep();
        t.restart();
        bytes = size_t(EncodeJournalEntry(JournalOp::Do, step).size());
        encode.add(ms(t.nsecsElapsed()));
        t.restart();
        synced.append(JournalOp::Do, step);
        withFlush.add(ms(t.nsecsElapsed()));
        t.restart();
        unsynced.append(JournalOp::Do, step);
        withoutFlush.add(ms(t.nsecsElapsed()));
    }
    whole.print("deletion through the document, journal written");
    encode.print("the step's journal entry built");
    withFlush.print("the step's journal write, flushed to the disk");
    withoutFlush.print("the step's journal write, not flushed");
    std::printf("a deletion's journal entry: %zu bytes\n", bytes);

    QElapsedTimer t;
    t.start();
    const JournalContents c = ReadJournal(keeper.journalPath());
    std::printf("journal of %zu steps read back: %.2f ms\n", c.entries.size(), ms(t.nsecsElapsed()));
    TreeDocument again;
    again.reload([n, &doc](FamilyTree &tr) {
        tr = GenerateTree(n, 1);
        tr.GedFile = doc.fileName();
        tr.FileAccessMode = 2;
        tr.Modified = false;
        return true;
    });
    t.restart();
    const ReplayOutcome out = again.recover(c.entries);
    std::printf("replayed %d steps: %.2f ms\n", out.applied, ms(t.nsecsElapsed()));
    return out.complete && again.tree().IndiList == doc.tree().IndiList ? 0 : 1;
}
