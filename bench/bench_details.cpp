// bench_details [--persons N] [--dir DIR] [--keep]
//
// The details of a person (everything the file holds that the card does not show) on a
// generated file with kept lines (--rich): the one-time index of the file's other records, then
// the details of persons spread over the file, each built as the card's panel and the show
// command build them. Reports the index's seconds and the mean and slowest milliseconds of a
// person. The goal: under 5 ms a person on a million persons. Then the card's picture list of
// the same persons (their own pictures and those of the media records they link), and the
// search for a linked record through the kept records without the index, at its worst (the
// last record of the file), as the card makes it for a person who links one.
#include "benchutil.h"
#include "generator.h"
#include "langtexts.h"
#include "linkedmedia.h"
#include "messenger.h"
#include "persondetails.h"
#include "reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace norvel;
using namespace norvel::bench;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int persons = 1000000;
    QString dir = QDir::tempPath();
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--persons") && i + 1 < argc)
            persons = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc)
            dir = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--keep"))
            keep = true;
        else {
            std::fprintf(stderr, "usage: bench_details [--persons N] [--dir DIR] [--keep]\n");
            return 2;
        }
    }
    const QString path = dir + QStringLiteral("/bench-details-%1.ged").arg(persons);
    GeneratorOptions o;
    o.persons = persons;
    o.rich = true;
    QString error;
    if (!QFile::exists(path) && !generateGedcom(o, path, nullptr, &error)) {
        std::fprintf(stderr, "generating %s failed: %s\n", qPrintable(path), qPrintable(error));
        return 1;
    }
    const LangTextList texts = LoadLangTexts(Language::English);
    FamilyTree tree;
    tree.GedFile = path;
    LoadContext ctx;
    ctx.texts = &texts;
    SilentMessenger messenger;
    Stopwatch loadClock;
    if (!LoadGedcom(tree, ctx, messenger).ok) {
        std::fprintf(stderr, "load of %s failed\n", qPrintable(path));
        return 1;
    }
    const double loadSeconds = loadClock.seconds();

    Stopwatch indexClock;
    const KeptRecordIndex records(tree.Kept);
    const double indexSeconds = indexClock.seconds();

    const int samples = std::min(2000, tree.personCount());
    double total = 0, slowest = 0;
    qsizetype chars = 0;
    for (int s = 0; s < samples; ++s) {
        const int32_t n = int32_t(1 + int64_t(s) * tree.personCount() / samples);
        Stopwatch one;
        const PersonDetails d = BuildPersonDetails(tree, records, n, texts);
        chars += PersonDetailsText(d, texts).size();
        const double ms = one.seconds() * 1000;
        total += ms;
        slowest = std::max(slowest, ms);
    }
    Stopwatch pictureClock;
    qsizetype pictures = 0;
    for (int s = 0; s < samples; ++s)
        pictures += CardPictureList(tree, int32_t(1 + int64_t(s) * tree.personCount() / samples)).size();
    const double pictureMs = pictureClock.seconds() * 1000 / samples;
    Stopwatch searchClock;
    const qsizetype lastRecord = KeptRecordLines(tree.Kept, "@R1@").size();
    const double searchMs = searchClock.seconds() * 1000;
    std::printf("| persons | load s | index s | records | persons built | mean ms | slowest ms | text chars "
                "| picture list mean ms | record search ms |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::printf("| %d | %.2f | %.3f | %zu | %d | %.3f | %.3f | %lld | %.4f | %.2f |\n", tree.personCount(),
                loadSeconds, indexSeconds, records.size(), samples, total / samples, slowest, (long long)chars,
                pictureMs, searchMs);
    if (pictures < 0 || lastRecord == 0)
        std::fprintf(stderr, "the last kept record was not found\n");
    if (!keep)
        QFile::remove(path);
    return 0;
}
