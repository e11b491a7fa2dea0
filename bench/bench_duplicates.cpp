// The duplicate finder on trees with duplicates of known kinds: the F1 over the top K pairs (K
// the number of true pairs), the recall of each kind of difference, the share of false friends
// (namesake fathers and sons, twins, cousins) among the top K, and the time of building the
// keys and of the search on all cores.
//
//   bench_duplicates [--sizes 20000,1000000] [--fraction 0.05] [--seed S] [--threads T]
//                    [--real FILE.ged ...]      (also inject into real trees and measure them)

#include "benchutil.h"
#include "duplicatefinder.h"
#include "duplicatetrees.h"
#include "merge.h"
#include "messenger.h"
#include "treedocument.h"
#include "reader.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <set>
#include <unordered_set>

using namespace norvel;
using namespace norvel::bench;

namespace {

class QuietMessenger : public Messenger {
public:
    void ShowPlain(const QString &) override {}
    int MyMessageDialog(const QString &, int, int) override { return 1; }
    void Beep() override {}
};

uint64_t key(int32_t a, int32_t b)
{
    if (a > b)
        std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}

// own: the persons a real tree held before the copies (numbers up to it); a pair of two of them
// is not labeled, as the file may hold a person twice itself.
void measure(const char *label, DuplicateTree &d, int threads, int32_t own = 0)
{
    const int persons = d.tree.personCount();
    DuplicateOptions options;
    options.minScore = 20;
    options.threads = threads;
    resetPeakRss();
    const int64_t before = currentRss();
    Stopwatch build;
    const DuplicateIndex index = DuplicateIndex::build(d.tree, threads);
    const double buildSeconds = build.seconds();
    Stopwatch search;
    const std::vector<DuplicatePair> pairs = index.find(d.tree, options);
    const double searchSeconds = search.seconds();
    const double peak = megabytes(peakRss() - before);

    std::unordered_set<uint64_t> truth, friends;
    for (const TruePair &p : d.truth)
        truth.insert(key(p.original, p.copy));
    for (const auto &[a, b] : d.falseFriends)
        friends.insert(key(a, b));
    const size_t k = d.truth.size();
    std::unordered_set<uint64_t> top;
    size_t hits = 0, friendHits = 0;
    for (size_t i = 0; i < std::min(k, pairs.size()); ++i) {
        const uint64_t x = key(pairs[i].first, pairs[i].second);
        top.insert(x);
        hits += truth.count(x);
        friendHits += friends.count(x);
    }
    const double precision = k ? double(hits) / double(std::min(k, pairs.size())) : 0;
    const double recall = k ? double(hits) / double(k) : 0;
    const double f1 = precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0;
    // The same over the labeled pairs: the pairs of two of the file's own persons left out.
    size_t ownAbove = 0;
    double labeledF1 = f1;
    if (own > 0) {
        size_t seen = 0, labeledHits = 0;
        for (size_t i = 0; i < pairs.size() && seen < k; ++i) {
            if (pairs[i].second <= own) {
                ++ownAbove;
                continue;
            }
            ++seen;
            labeledHits += truth.count(key(pairs[i].first, pairs[i].second));
        }
        labeledF1 = k ? double(labeledHits) / double(k) : 0;
    }
    std::printf("%s: %d persons, %zu true pairs, %zu false-friend pairs, %zu candidates >= %d\n", label, persons,
                k, d.falseFriends.size(), pairs.size(), options.minScore);
    std::printf("  keys %.3f s, search %.3f s, total %.3f s, peak +%.0f MB\n", buildSeconds, searchSeconds,
                buildSeconds + searchSeconds, peak);
    std::printf("  top K: F1 %.3f (precision %.3f, recall %.3f), false friends %.2f %% of K\n", f1, precision,
                recall, k ? 100.0 * double(friendHits) / double(k) : 0.0);
    // What the window and norvel-cli show: the pairs of the default minimum score.
    {
        const int shown = DuplicateOptions().minScore;
        size_t above = 0, trueAbove = 0;
        for (const DuplicatePair &p : pairs) {
            if (p.score < shown)
                break;
            ++above;
            trueAbove += truth.count(key(p.first, p.second));
        }
        std::printf("  score >= %d (the window's list): %zu pairs, precision %.3f, recall %.3f\n", shown, above,
                    above ? double(trueAbove) / double(above) : 0.0, k ? double(trueAbove) / double(k) : 0.0);
    }
    if (own > 0)
        std::printf("  top K of the labeled pairs: F1 %.3f (%zu pairs of the file's own persons left out)\n",
                    labeledF1, ownAbove);
    if (qEnvironmentVariableIsSet("DUP_DEBUG")) {
        // A person's relatives as "parents/spouses/children".
        auto family = [&](const TTreeData &x) {
            int parents = 0, children = 0;
            if (const TFamData *f = d.tree.family(x.Famc))
                parents = (f->Baba ? 1 : 0) + (f->Anne ? 1 : 0);
            for (const int32_t f : x.Fams)
                if (const TFamData *fam = d.tree.family(f))
                    children += int(fam->Cocuklari.size());
            return QStringLiteral("%1/%2/%3").arg(parents).arg(x.Fams.size()).arg(children);
        };
        auto show = [&](const char *what, int32_t a, int32_t b, int score) {
            const TTreeData &x = d.tree.IndiList[size_t(a - 1)], &y = d.tree.IndiList[size_t(b - 1)];
            std::printf("  %s %d: %s /%s/ %d-%d-%d %s %c %s | %s /%s/ %d-%d-%d %s %c %s  [%x]\n", what, score,
                        qPrintable(x.Ad), qPrintable(x.Soyad), x.DogTarih.Year, x.DogTarih.Month, x.DogTarih.Day,
                        qPrintable(x.DogYer), x.Cinsiyet.toLatin1(), qPrintable(family(x)), qPrintable(y.Ad),
                        qPrintable(y.Soyad), y.DogTarih.Year, y.DogTarih.Month, y.DogTarih.Day, qPrintable(y.DogYer),
                        y.Cinsiyet.toLatin1(), qPrintable(family(y)), index.score(d.tree, a, b).reasons);
        };
        int shown = 0;
        for (size_t i = 0; i < std::min(k, pairs.size()) && shown < 15; ++i)
            if (!truth.count(key(pairs[i].first, pairs[i].second)) && (i * 7) % 3 == 0)
                show("false", pairs[i].first, pairs[i].second, pairs[i].score), ++shown;
        shown = 0;
        for (const TruePair &p : d.truth)
            if (!top.count(key(p.original, p.copy)) && shown < 25 && p.variation != Variation::RelativeCopy) {
                show(VariationName(p.variation), p.original, p.copy, index.score(d.tree, p.original, p.copy).score);
                ++shown;
            }
        std::printf("  score at K: %d\n", k > 0 && k <= pairs.size() ? pairs[k - 1].score : -1);
    }
    // What the window does around a search and a merge: the copy of the tree the search reads,
    // and the merge of the top pair through the document with its undo.
    {
        Stopwatch copy;
        const FamilyTree snapshot = d.tree;
        const double copySeconds = copy.seconds();
        if (!pairs.empty()) {
            TreeDocument doc;
            doc.adopt(std::move(d.tree));
            Stopwatch merge;
            const MergeResult r = MergePersonsIn(doc, pairs[0].first, pairs[0].second,
                                                 PreselectedChoice(doc.tree(), pairs[0].first, pairs[0].second));
            const double mergeSeconds = merge.seconds();
            Stopwatch undo;
            doc.undo();
            const double undoSeconds = undo.seconds();
            std::printf("  tree copy for the search %.3f s, merge %.3f s (%s), undo %.3f s\n", copySeconds,
                        mergeSeconds, r.merged ? "done" : "refused", undoSeconds);
            d.tree = doc.tree();
        }
    }
    std::set<uint64_t> all;
    for (int v = 0; v < int(Variation::Count); ++v) {
        size_t n = 0, found = 0;
        for (const TruePair &p : d.truth) {
            if (int(p.variation) != v)
                continue;
            ++n;
            found += top.count(key(p.original, p.copy));
        }
        if (n)
            std::printf("  recall %-22s %.3f  (%zu pairs)\n", VariationName(Variation(v)), double(found) / double(n), n);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes{20000, 1000000};
    double fraction = 0.05;
    uint64_t seed = 1;
    int threads = 0;
    QStringList real;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes") && i + 1 < args.size()) {
            sizes.clear();
            for (const QString &s : args[++i].split(u','))
                sizes.append(s.toInt());
        } else if (args[i] == QLatin1String("--fraction") && i + 1 < args.size()) {
            fraction = args[++i].toDouble();
        } else if (args[i] == QLatin1String("--seed") && i + 1 < args.size()) {
            seed = args[++i].toULongLong();
        } else if (args[i] == QLatin1String("--threads") && i + 1 < args.size()) {
            threads = args[++i].toInt();
        } else if (args[i] == QLatin1String("--real")) {
            while (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")))
                real.append(args[++i]);
        }
    }
    for (const int n : sizes) {
        // The tree grows by the copies: n persons in all.
        DuplicateTree d = GenerateFamilies(int(n / (1.0 + fraction * 1.6)), seed);
        InjectDuplicates(d, fraction, seed);
        measure(qPrintable(QStringLiteral("generated %1").arg(n)), d, threads);
    }
    for (const QString &path : real) {
        DuplicateTree d;
        d.tree.GedFile = path;
        QuietMessenger m;
        if (!LoadGedcom(d.tree, LoadContext(), m).ok) {
            std::printf("%s: not read\n", qPrintable(path));
            continue;
        }
        const int32_t own = d.tree.personCount();
        InjectDuplicates(d, 0.1, seed);
        measure(qPrintable(path.section(u'/', -1)), d, threads, own);
    }
    return 0;
}
