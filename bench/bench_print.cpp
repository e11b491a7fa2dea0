// Timings of the printed person list and of the family chart, drawn into A4 PDF files as the
// command line tool writes them (600 dots an inch, 5 mm margins), on the file generator's tree.
//
//   QT_QPA_PLATFORM=offscreen bench_print [--persons 100000] [--runs 3] [--keep DIR]
//
// Printed: the generated tree, then for each printout the median seconds of the runs, the
// pages, the PDF's size and the peak resident memory of the process above the loaded tree.
// --keep writes the PDF files into DIR, so that their text can be compared (pdftotext).

#include "benchutil.h"
#include "generator.h"
#include "messenger.h"
#include "pedigreeprint.h"
#include "printedlist.h"
#include "reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace norvel;
using namespace norvel::bench;

namespace {

void setUpA4(QPdfWriter &writer, bool landscape)
{
    writer.setCreator(QStringLiteral("bench_print"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    writer.setResolution(600);
}

template <typename F>
double medianSeconds(int runs, F f)
{
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        Stopwatch clock;
        f();
        times.push_back(clock.seconds());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int persons = 100000;
    int runs = 3;
    QString keep;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--persons") && i + 1 < argc) {
            persons = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--keep") && i + 1 < argc) {
            keep = QFile::decodeName(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_print [--persons N] [--runs R] [--keep DIR]\n");
            return 2;
        }
    }
    QTemporaryDir temp;
    const QString dir = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(dir);

    FamilyTree tree;
    {
        GeneratorOptions o;
        o.persons = persons;
        const QString path = dir + QStringLiteral("/print.ged");
        GeneratedFile info;
        QString error;
        if (!generateGedcom(o, path, &info, &error)) {
            std::fprintf(stderr, "generating %s failed: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
        tree.GedFile = path;
        LoadContext ctx;
        SilentMessenger m;
        if (!LoadGedcom(tree, ctx, m).ok) {
            std::fprintf(stderr, "load of %s failed\n", qPrintable(path));
            return 1;
        }
        if (keep.isEmpty())
            QFile::remove(path);
    }
    std::printf("%d persons, %d families; %d of the machine's %d cores\n\n", tree.personCount(),
                tree.familyCount(), usableCores(), machineCores());
    std::printf("| printout | median s of %d | pages | PDF MB | peak above the tree MB |\n|---|---:|---:|---:|---:|\n",
                runs);

    std::vector<int32_t> all(size_t(tree.personCount()));
    for (int32_t n = 1; n <= tree.personCount(); ++n)
        all[size_t(n - 1)] = n;

    auto listRow = [&](const char *label, const std::vector<int32_t> &rows, bool landscape, const QString &file) {
        const QString pdf = dir + u'/' + file;
        PrintedListResult r;
        const int64_t before = currentRss();
        resetPeakRss();
        const double s = medianSeconds(runs, [&] {
            QPdfWriter writer(pdf);
            setUpA4(writer, landscape);
            PrintedListOptions o;
            o.title = QStringLiteral("NORVEL - Family Tree");
            o.footer = QStringLiteral("https://norvel.example.org   norvel@example.org");
            r = PrintPersonList(writer, tree, rows, o);
        });
        std::printf("| %s | %.2f | %d | %.1f | %.0f |\n", label, s, r.pagesPrinted, megabytes(QFileInfo(pdf).size()),
                    megabytes(peakRss() - before));
        std::fflush(stdout);
        return r.ok;
    };
    bool ok = listRow("person list, every person, portrait", all, false, QStringLiteral("list.pdf"));
    const std::vector<int32_t> tenth(all.begin(), all.begin() + std::min<size_t>(all.size(), all.size() / 10 + 1));
    ok = listRow("person list, the first tenth, landscape", tenth, true, QStringLiteral("list-landscape.pdf")) && ok;

    // The family chart of a person in the middle of the tree, and of a few more.
    const QString chart = dir + QStringLiteral("/chart.pdf");
    const double s = medianSeconds(runs, [&] {
        for (int32_t p : {tree.personCount() / 2, tree.personCount() / 3, tree.personCount() - 1}) {
            QPdfWriter writer(chart);
            setUpA4(writer, true);
            PedigreePrintOptions o;
            o.title = QStringLiteral("NORVEL - Family Tree");
            ok = PrintPedigree(writer, tree, std::max(1, p), o).ok && ok;
        }
    });
    std::printf("| family chart, 3 persons one after the other | %.3f | 3 | %.2f | |\n", s,
                megabytes(QFileInfo(chart).size()));
    return ok ? 0 : 1;
}
