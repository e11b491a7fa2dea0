// Load and save timings of the GEDCOM reader and writer on generated files.
//
//   bench_gedcom [--sizes 10000,100000,1000000] [--dir DIR] [--keep] [--rich]
//
// For each size the generator writes DIR/bench-N.ged (UTF-8 with BOM, CR LF). A fresh child
// process then loads it (LoadGedcom), saves it (SaveGedcomFile, UTF-8) and loads the saved file
// again to check that the lists are the same. Each phase reports its seconds, persons per second
// and the peak resident memory of the process during that phase; the child starts with nothing
// of the generator in memory.
//
// Before that, another child splits the same file into lines as the fastest simple single-thread
// C++ would (the whole file read at once, memchr for each line end) and reports its seconds as
// "split s": the machine's own speed for the least any loader must do, so that load and save
// times of machines or runs that differ can be compared. A second table gives the older, slower
// yardstick (std::getline into a vector of strings). Run under `taskset -c 0,1` to see the
// figures of a two-core machine; the first line says how many cores the run may use.
// NORVEL_SAVE_THREADS=N lets the save use N threads (1: the save on one thread).

#include "benchutil.h"
#include "generator.h"
#include "langtexts.h"
#include "messenger.h"
#include "reader.h"
#include "writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

using namespace norvel;
using namespace norvel::bench;

namespace {

// What a child measured, handed to the parent over a pipe.
struct PhaseFigures {
    int persons = 0;
    double loadSeconds = 0, saveSeconds = 0;
    double loadPeakMB = 0, peakPerFile = 0, savePeakMB = 0, saveExtraMB = 0, savedMB = 0;
    bool same = false;
};

int runPhases(const QString &in, const QString &out, int expectedPersons, int resultFd)
{
    const LangTextList texts = LoadLangTexts(Language::English);
    LoadContext ctx;
    ctx.texts = &texts;
    SilentMessenger messenger;
    const qint64 bytes = QFileInfo(in).size();

    FamilyTree tree;
    tree.GedFile = in;
    const int64_t rssBefore = currentRss();
    resetPeakRss();
    Stopwatch loadClock;
    const LoadResult r = LoadGedcom(tree, ctx, messenger);
    const double loadSeconds = loadClock.seconds();
    const int64_t loadPeak = peakRss();
    if (!r.ok || tree.personCount() != expectedPersons) {
        std::fprintf(stderr, "load of %s failed: ok %d, %d persons of %d\n", qPrintable(in), r.ok,
                     tree.personCount(), expectedPersons);
        return 1;
    }

    tree.Encoding = EncodingChoice::UTF8;
    SaveContext save;
    // NORVEL_SAVE_THREADS=1 times the save on one thread, for a figure to compare with.
    save.threads = qEnvironmentVariableIntValue("NORVEL_SAVE_THREADS");
    resetPeakRss();
    const int64_t rssLoaded = currentRss();
    Stopwatch saveClock;
    QString error;
    if (!SaveGedcomFile(tree, out, save, QString(), &error)) {
        std::fprintf(stderr, "save of %s failed: %s\n", qPrintable(out), qPrintable(error));
        return 1;
    }
    const double saveSeconds = saveClock.seconds();
    const int64_t savePeak = peakRss();
    const qint64 savedBytes = QFileInfo(out).size();

    // The file just written must give the very same lists again.
    FamilyTree again;
    again.GedFile = out;
    const LoadResult r2 = LoadGedcom(again, ctx, messenger);
    const bool same = r2.ok && again.IndiList == tree.IndiList && again.FamList == tree.FamList;

    PhaseFigures f;
    f.persons = tree.personCount();
    f.loadSeconds = loadSeconds;
    f.saveSeconds = saveSeconds;
    f.loadPeakMB = megabytes(loadPeak);
    f.peakPerFile = double(loadPeak - rssBefore) / double(bytes);
    f.savePeakMB = megabytes(savePeak);
    f.saveExtraMB = megabytes(savePeak - rssLoaded);
    f.savedMB = megabytes(savedBytes);
    f.same = same;
    const bool sent = write(resultFd, &f, sizeof f) == ssize_t(sizeof f);
    return same && sent ? 0 : 1;
}

// Loads, saves and loads again in a fresh process (the generator's memory is not in it); false
// when it failed or the round trip differed. *f gets its figures.
bool runChild(const QString &in, const QString &out, int persons, PhaseFigures *f)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        close(fds[0]);
        const QByteArray n = QByteArray::number(persons);
        const QByteArray a = QFile::encodeName(in);
        const QByteArray b = QFile::encodeName(out);
        const QByteArray fd = QByteArray::number(fds[1]);
        execl("/proc/self/exe", "bench_gedcom", "--phases", a.constData(), b.constData(),
              n.constData(), fd.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const bool got = read(fds[0], f, sizeof *f) == ssize_t(sizeof *f);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && !std::strcmp(argv[1], "--phases"))
        return runPhases(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), std::atoi(argv[4]),
                         std::atoi(argv[5]));

    QList<int> sizes = {10000, 100000, 1000000};
    QString dir = QDir::tempPath() + QStringLiteral("/norvel-bench");
    bool keep = false;
    bool rich = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sizes") && i + 1 < argc) {
            sizes.clear();
            for (const QString &s : QString::fromLatin1(argv[++i]).split(u','))
                sizes.append(s.toInt());
        } else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) {
            dir = QFile::decodeName(argv[++i]);
        } else if (!std::strcmp(argv[i], "--keep")) {
            keep = true;
        } else if (!std::strcmp(argv[i], "--rich")) {
            rich = true;
        } else {
            std::fprintf(stderr, "usage: bench_gedcom [--sizes N,N,...] [--dir DIR] [--keep] [--rich]\n");
            return 2;
        }
    }
    QDir().mkpath(dir);
    if (!resetPeakRss())
        std::printf("note: /proc/self/clear_refs is not writable; peaks cover the whole process\n");

    std::printf("%d of the machine's %d cores%s\n\n", usableCores(), machineCores(),
                usableCores() < machineCores() ? " (pinned)" : "");
    std::printf("| persons | file MB | split s | load s | load÷split | persons/s | load peak MB | peak÷file "
                "| saved MB | save s | save÷split | load+save÷split | save peak MB | save extra MB | round trip |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n");
    struct GetlineRow {
        int persons;
        double getline, load, split;
    };
    std::vector<GetlineRow> getlineRows;
    int failures = 0;
    for (int n : sizes) {
        const QString stem = rich ? QStringLiteral("/bench-rich-%1") : QStringLiteral("/bench-%1");
        const QString in = dir + stem.arg(n) + QStringLiteral(".ged");
        const QString out = dir + stem.arg(n) + QStringLiteral("-saved.ged");
        GeneratorOptions o;
        o.persons = n;
        o.rich = rich;
        GeneratedFile info;
        QString error;
        Stopwatch genClock;
        if (!generateGedcom(o, in, &info, &error)) {
            std::fprintf(stderr, "generating %s failed: %s\n", qPrintable(in), qPrintable(error));
            return 1;
        }
        std::fprintf(stderr, "generated %s: %lld bytes, %d persons, %d families, %d notes, "
                             "%d generations in %.2f s\n",
                     qPrintable(in), static_cast<long long>(info.bytes),
                     info.persons, info.families, info.notes, info.generations, genClock.seconds());
        // Each yardstick in a child of its own, so that its memory stays out of the other figures.
        const double split = inChild([](const QString &p) { return bareSplitSeconds(p); }, in);
        const double getline = inChild([](const QString &p) { return getlineReadSeconds(p); }, in);
        PhaseFigures f;
        const bool ok = runChild(in, out, info.persons, &f);
        failures += !ok;
        if (f.persons > 0) {
            std::printf("| %9d | %8.1f | %5.2f | %5.2f | %5.2f | %8.0f | %7.0f | %5.2f | %8.1f | %5.2f | %5.2f "
                        "| %5.2f | %7.0f | %5.0f | %s |\n",
                        f.persons, megabytes(info.bytes), split, f.loadSeconds, ratio(f.loadSeconds, split),
                        f.persons / f.loadSeconds, f.loadPeakMB, f.peakPerFile, f.savedMB, f.saveSeconds,
                        ratio(f.saveSeconds, split), ratio(f.loadSeconds + f.saveSeconds, split), f.savePeakMB,
                        f.saveExtraMB, f.same ? "same" : "DIFFERENT");
            std::fflush(stdout);
            getlineRows.push_back({f.persons, getline, f.loadSeconds, split});
        } else {
            std::printf("| %9d | failed |\n", info.persons);
        }
        if (!keep) {
            QFile::remove(in);
            QFile::remove(out);
        }
    }
    // The older yardstick, getline into strings, for comparison with earlier figures.
    std::printf("\n| persons | getline s | getline÷split | load÷getline |\n|---:|---:|---:|---:|\n");
    for (const GetlineRow &g : getlineRows)
        std::printf("| %9d | %5.2f | %5.2f | %5.2f |\n", g.persons, g.getline, ratio(g.getline, g.split),
                    ratio(g.load, g.getline));
    return failures == 0 ? 0 : 1;
}
