// The save button's path beside the writer alone, on a generated file.
//
//   bench_save [--persons 1000000] [--dir DIR] [--keep]
//
// The generator writes DIR/save-N.ged. For each case a fresh child process loads it and then
// times one save phase, with the peak resident memory of that phase above the loaded tree:
//   writer        SaveGedcomFile alone
//   save button   SaveDataFile: the encodability check, the question, then the same writer
//   full check    the check as it was before: the whole file built as one text, then checked
// each in UTF-8 and in ANSI (Windows-1254). For ANSI the letters that code page lacks are
// turned into plain ones after the load, so the check has to walk every text of the tree and
// no question is asked: the slowest case of the check.
// NORVEL_SAVE_THREADS=N lets the save use N threads (1: the save on one thread).

#include "benchutil.h"
#include "datafile.h"
#include "encodings.h"
#include "generator.h"
#include "langtexts.h"
#include "messenger.h"
#include "reader.h"
#include "writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace norvel;
using namespace norvel::bench;

namespace {

constexpr int kCodePage = 1254;

// Every character outside Windows-1254 becomes '?', so the check finds nothing to ask about.
void fitIntoCodePage(FamilyTree &tree)
{
    auto fit = [](QString &s) {
        if (canEncode(s, EncodingChoice::ANSI, kCodePage))
            return;
        for (QChar &c : s)
            if (!canEncode(QString(c), EncodingChoice::ANSI, kCodePage))
                c = u'?';
    };
    for (TTreeData &p : tree.IndiList) {
        fit(p.Ad);
        fit(p.Soyad);
        fit(p.DogYer);
        fit(p.Notlar);
    }
    for (TFamData &f : tree.FamList) {
        fit(f.MarPlace);
        fit(f.DivPlace);
    }
}

int runPhase(const QString &kind, const QString &encoding, const QString &in, const QString &out)
{
    const LangTextList texts = LoadLangTexts(Language::English);
    LoadContext ctx;
    ctx.texts = &texts;
    ctx.ansiCodePage = kCodePage;
    SilentMessenger messenger;
    FamilyTree tree;
    tree.GedFile = in;
    if (!LoadGedcom(tree, ctx, messenger).ok) {
        std::fprintf(stderr, "load of %s failed\n", qPrintable(in));
        return 1;
    }
    const bool ansi = encoding == QLatin1String("ANSI");
    if (ansi)
        fitIntoCodePage(tree);
    tree.Encoding = ansi ? EncodingChoice::ANSI : EncodingChoice::UTF8;
    tree.GedFile = out;
    tree.Modified = true;
    SaveContext save;
    save.ansiCodePage = kCodePage;
    save.threads = qEnvironmentVariableIntValue("NORVEL_SAVE_THREADS");  // 1: on one thread

    resetPeakRss();
    const int64_t rssLoaded = currentRss();
    Stopwatch clock;
    bool ok = true;
    if (kind == QLatin1String("writer")) {
        ok = SaveGedcomFile(tree, out, save);
    } else if (kind == QLatin1String("button")) {
        ok = SaveDataFile(tree, false, texts, messenger, save) == SaveStatus::Saved;
    } else {
        ok = canEncode(GedcomText(tree, save), tree.Encoding, kCodePage);
    }
    const double seconds = clock.seconds();
    const int64_t peak = peakRss();
    const char *name = kind == QLatin1String("writer")   ? "writer alone"
                       : kind == QLatin1String("button") ? "save button"
                                                         : "full-text check alone (before)";
    std::printf("| %-8s | %-30s | %6.2f | %8.0f |%s\n", qPrintable(encoding), name, seconds,
                megabytes(peak - rssLoaded), ok ? "" : " FAILED");
    std::fflush(stdout);
    return ok ? 0 : 1;
}

int runChild(const char *kind, const char *encoding, const QString &in, const QString &out)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        const QByteArray a = QFile::encodeName(in);
        const QByteArray b = QFile::encodeName(out);
        execl("/proc/self/exe", "bench_save", "--phase", kind, encoding, a.constData(), b.constData(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && !std::strcmp(argv[1], "--phase"))
        return runPhase(QString::fromLatin1(argv[2]), QString::fromLatin1(argv[3]),
                        QFile::decodeName(argv[4]), QFile::decodeName(argv[5]));
    int persons = 1000000;
    QString dir = QDir::tempPath() + QStringLiteral("/norvel-bench");
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--persons") && i + 1 < argc) {
            persons = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) {
            dir = QFile::decodeName(argv[++i]);
        } else if (!std::strcmp(argv[i], "--keep")) {
            keep = true;
        } else {
            std::fprintf(stderr, "usage: bench_save [--persons N] [--dir DIR] [--keep]\n");
            return 2;
        }
    }
    QDir().mkpath(dir);
    if (!resetPeakRss())
        std::printf("note: /proc/self/clear_refs is not writable; peaks cover the whole process\n");
    const QString in = dir + QStringLiteral("/save-%1.ged").arg(persons);
    const QString out = dir + QStringLiteral("/save-%1-saved.ged").arg(persons);
    GeneratorOptions o;
    o.persons = persons;
    QString error;
    if (!generateGedcom(o, in, nullptr, &error)) {
        std::fprintf(stderr, "generating %s failed: %s\n", qPrintable(in), qPrintable(error));
        return 1;
    }
    // The yardstick of the load benchmark, so that the save's seconds can be set beside it.
    const double split = inChild([](const QString &p) { return bareSplitSeconds(p); }, in);
    std::printf("%d persons; bare split of the file %.2f s; %d of the machine's %d cores\n\n"
                "| encoding | phase | s | peak above the tree MB |\n|---|---|---:|---:|\n",
                persons, split, usableCores(), machineCores());
    int failures = 0;
    for (const char *encoding : {"UTF8", "ANSI"})
        for (const char *kind : {"writer", "button", "fullcheck"})
            failures += runChild(kind, encoding, in, out) != 0;
    if (!keep) {
        QFile::remove(in);
        QFile::remove(out);
    }
    return failures == 0 ? 0 : 1;
}
