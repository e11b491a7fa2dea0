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
// Before that, another child reads the same file the plainest way C++ offers (std::getline into
// a vector of strings) and reports its seconds as "bare s": the machine's own speed for the
// least any loader must do, so that load times of machines or runs that differ can be compared.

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
#include <fstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

using namespace norvel;
using namespace norvel::bench;

namespace {

// Reads the file line by line into strings; the seconds it took.
double bareRead(const QString &in)
{
    Stopwatch clock;
    std::ifstream file(QFile::encodeName(in).constData(), std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return clock.seconds();
}

// The bare read in a child of its own, so that its memory stays out of the other figures.
double bareReadInChild(const QString &in)
{
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0)
        return 0;
    if (pid == 0) {
        close(fds[0]);
        const double seconds = bareRead(in);
        const ssize_t written = write(fds[1], &seconds, sizeof seconds);
        _exit(written == ssize_t(sizeof seconds) ? 0 : 1);
    }
    close(fds[1]);
    double seconds = 0;
    if (read(fds[0], &seconds, sizeof seconds) != ssize_t(sizeof seconds))
        seconds = 0;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return seconds;
}

int runPhases(const QString &in, const QString &out, int expectedPersons, double bareSeconds)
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

    const int n = tree.personCount();
    std::printf("| %9d | %10.1f | %6.2f | %6.2f | %5.2f | %9.0f | %8.0f | %5.2f | %10.1f | %6.2f | %9.0f | %8.0f | %6.0f | %s |\n",
                n, megabytes(bytes), bareSeconds, loadSeconds,
                bareSeconds > 0 ? loadSeconds / bareSeconds : 0.0, n / loadSeconds, megabytes(loadPeak),
                double(loadPeak - rssBefore) / double(bytes), megabytes(savedBytes), saveSeconds,
                n / saveSeconds, megabytes(savePeak), megabytes(savePeak - rssLoaded),
                same ? "same" : "DIFFERENT");
    std::fflush(stdout);
    return same ? 0 : 1;
}

int runChild(const QString &in, const QString &out, int persons, double bareSeconds)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        const QByteArray n = QByteArray::number(persons);
        const QByteArray a = QFile::encodeName(in);
        const QByteArray b = QFile::encodeName(out);
        const QByteArray bare = QByteArray::number(bareSeconds, 'f', 4);
        execl("/proc/self/exe", "bench_gedcom", "--phases", a.constData(), b.constData(),
              n.constData(), bare.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && !std::strcmp(argv[1], "--phases"))
        return runPhases(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), std::atoi(argv[4]),
                         std::atof(argv[5]));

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

    std::printf("| persons | file MB | bare s | load s | load÷bare | persons/s | load peak MB | peak÷file "
                "| saved MB | save s | persons/s | save peak MB | save extra MB | round trip |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n");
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
        const double bare = bareReadInChild(in);
        failures += runChild(in, out, info.persons, bare) != 0;
        if (!keep) {
            QFile::remove(in);
            QFile::remove(out);
        }
    }
    return failures == 0 ? 0 : 1;
}
