// Timings of the editing operations on a generated tree of 1 000 000 persons (or the number
// given as the first argument): the picker's opening preparation, one search keystroke
// (Filtrele plus the copy of the rows a model reset takes over), and deleting persons.

#include "deletion.h"
#include "personpicker.h"
#include "sexchange.h"
#include "testtrees.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace norvel;

namespace {

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

QString peakMemory()
{
    // The kernel's own account of this process is read; if it cannot be opened or has no VmHWM
    // line, the result is "?" and the benchmark carries on.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray &line : f.readAll().split('\n')) {
        // VmHWM is the highest resident memory since the process started, so the figure includes
        // generating the tree. The label is 6 characters long, and mid(6) keeps the number with
        // its unit.
        if (line.startsWith("VmHWM:"))
            return QString::fromLatin1(line.mid(6).trimmed());
    }
    return QStringLiteral("?");
}

// The median of `runs` timings of f, in milliseconds.
template <typename F>
double median(int runs, F f)
{
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(ms(t));
    }
    std::sort(times.begin(), times.end());
    // With an odd count this is the true middle: 5 runs give index 2, 9 give index 4. An even
    // count gives the upper of the two middle values. runs must be at least 1.
    return times[times.size() / 2];
}

}  // namespace

// The picker and spouse group timings come first because they share one tree, which the deletions
// at the end change.
int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QElapsedTimer t;
    t.start();
    FamilyTree tree = GenerateTree(n, 1);
    std::printf("tree: %d persons, %d families, generated in %.0f ms\n", tree.personCount(),
                tree.familyCount(), ms(t));

    PersonPicker picker;
    const double prepare = median(5, [&] { picker.prepare(tree); });
    // Persons per millisecond divided by 1000 is millions per second: 1 000 000 persons in 50 ms
    // give 20.0.
    std::printf("picker opening preparation: %.1f ms (%.1f M persons/s)\n", prepare,
                n / prepare / 1000.0);

    struct Case {
        const char *name;
        EditMode mode;
        const char16_t *search;
    };
    const Case cases[] = {
        {"browsing, empty search", EditMode::Browsing, u""},
        {"browsing, search \"a\"", EditMode::Browsing, u"a"},
        {"browsing, search \"ahmet y\"", EditMode::Browsing, u"ahmet y"},
        {"browsing, search \"ş\"", EditMode::Browsing, u"ş"},
        {"browsing, search \"no such name\"", EditMode::Browsing, u"no such name"},
        {"spouse, empty search", EditMode::AddingSpouse, u""},
        {"child, search \"ç\"", EditMode::AddingChild, u"ç"},
        {"mother, search \"ayşe\"", EditMode::AddingMother, u"ayşe"},
    };
    std::vector<int32_t> rows;
    // Declared outside the loop so its capacity survives between runs; the median then reflects
    // copying rather than a first allocation.
    std::vector<int32_t> modelRows;
    const int32_t current = n / 2;
    for (const Case &c : cases) {
        const QString search = QString::fromUtf16(c.search);
        const double filter = median(9, [&] { picker.filtrele(tree, c.mode, current, search, rows); });
        // A model reset takes the rows over; copying them is the upper bound of that step.
        const double keystroke = median(9, [&] {
            picker.filtrele(tree, c.mode, current, search, rows);
            modelRows = rows;
        });
        std::printf("Filtrele %-34s %8zu rows: %6.1f ms, with the model's copy %6.1f ms\n", c.name,
                    rows.size(), filter, keystroke);
    }

    const double group = median(9, [&] { (void)CollectSpouseGroup(tree, current); });
    std::printf("spouse group of one person: %.3f ms\n", group);

    std::vector<double> deletions;
    for (int k = 0; k < 20; ++k) {
        // Spreads the picks over the tree in a repeatable way: with 1 000 000 persons, k = 0 gives
        // 12346 and k = 1 gives 60617. The count is read again each round, so x stays within
        // 1..personCount after earlier deletions. The 64-bit product cannot overflow.
        const int32_t x = 1 + int32_t((uint64_t(k) * 48271u + 12345u) % uint64_t(tree.personCount()));
        QElapsedTimer d;
        d.start();
        // Each deletion is timed once, since repeating it would act on an already changed tree.
        DeletePerson(tree, x);
        deletions.push_back(ms(d));
    }
    std::sort(deletions.begin(), deletions.end());
    std::printf("DeletePerson (20 persons): median %.1f ms, worst %.1f ms\n",
                deletions[deletions.size() / 2], deletions.back());
    std::printf("peak memory: %s\n", qPrintable(peakMemory()));
    // The exit code reports whether the numbering survived the deletions, so a fast but wrong run
    // still fails.
    return NumberingHolds(tree) ? 0 : 1;
}
