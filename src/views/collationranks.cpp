#include "collationranks.h"

#include "parallelparts.h"
#include "textrules.h"

#include <QCollatorSortKey>
#include <QHashFunctions>

#include <algorithm>
#include <optional>
#include <thread>

namespace norvel {

namespace {

// Below this many items one thread does it all: starting threads would cost more.
constexpr size_t kAloneBelow = 1 << 15;

int threadsFor(size_t count, int threads)
{
    if (threads > 0)
        return threads;
    if (count < kAloneBelow)
        return 1;
    return std::clamp(int(UsableCores()), 1, 8);
}

// Sorts v by less: each of threads parts on a thread of its own, then the sorted runs merged
// pairwise, round by round. Each merge of a round is cut into pieces at values of its first run,
// so that every round keeps all threads busy, the last one too. T must be default-constructible.
template <typename T, typename Less>
void sortInParts(std::vector<T> &v, int threads, Less less)
{
    const int64_t n = int64_t(v.size());
    if (threads < 2 || n < int64_t(kAloneBelow)) {
        std::sort(v.begin(), v.end(), less);
        return;
    }
    std::vector<int64_t> bounds(size_t(threads) + 1);
    for (int k = 0; k <= threads; ++k)
        bounds[size_t(k)] = n * k / threads;
    RunInParts(threads, threads, [&](int k, int64_t, int64_t) {
        std::sort(v.begin() + bounds[size_t(k)], v.begin() + bounds[size_t(k) + 1], less);
    });
    struct Piece {
        int64_t a, aEnd, b, bEnd, out;
    };
    std::vector<T> other(v.size());
    while (bounds.size() > 2) {
        const size_t runs = bounds.size() - 1;
        const size_t pairs = (runs + 1) / 2;
        const int64_t cuts = std::max<int64_t>(1, threads / int64_t(pairs));
        std::vector<int64_t> merged;
        std::vector<Piece> pieces;
        for (size_t p = 0; p < pairs; ++p) {
            const int64_t a = bounds[2 * p];
            const int64_t m = bounds[std::min(2 * p + 1, runs)];
            const int64_t e = bounds[std::min(2 * p + 2, runs)];
            merged.push_back(a);
            int64_t fromA = a, fromB = m;
            for (int64_t j = 1; j <= cuts; ++j) {
                int64_t toA = m, toB = e;
                if (j < cuts) {
                    toA = a + (m - a) * j / cuts;
                    toB = toA < m ? std::lower_bound(v.begin() + fromB, v.begin() + e, v[size_t(toA)], less) - v.begin()
                                  : e;
                }
                pieces.push_back({fromA, toA, fromB, toB, a + (fromA - a) + (fromB - m)});
                fromA = toA;
                fromB = toB;
            }
        }
        merged.push_back(n);
        RunInParts(int64_t(pieces.size()), int(pieces.size()), [&](int k, int64_t, int64_t) {
            const Piece &c = pieces[size_t(k)];
            std::merge(std::make_move_iterator(v.begin() + c.a), std::make_move_iterator(v.begin() + c.aEnd),
                       std::make_move_iterator(v.begin() + c.b), std::make_move_iterator(v.begin() + c.bEnd),
                       other.begin() + c.out, less);
        });
        v.swap(other);
        bounds = std::move(merged);
    }
}

// A collator of the same rules: a collator sets itself up when first used, so each thread
// keys its texts with one of its own.
QCollator collatorLike(const QCollator &c)
{
    QCollator own(c.locale());
    own.setCaseSensitivity(c.caseSensitivity());
    own.setNumericMode(c.numericMode());
    own.setIgnorePunctuation(c.ignorePunctuation());
    return own;
}

struct Keyed {
    std::optional<QCollatorSortKey> key;
    int id = 0;
};

}  // namespace

void SortOnThreads(std::vector<uint64_t> &values, int threads)
{
    sortInParts(values, threadsFor(values.size(), threads), std::less<uint64_t>());
}

std::vector<int> CollationRanks(const std::vector<const QString *> &texts, const QCollator &collator,
                                Language lang, int threads)
{
    const size_t count = texts.size();
    threads = threadsFor(count, threads);
    auto run = [&](size_t items, auto part) {
        RunInParts(int64_t(items), int(std::min<size_t>(size_t(threads), std::max<size_t>(items, 1))), part);
    };

    // Each text's hash, then the distinct texts: each thread takes the texts whose hash falls
    // to it, so that equal texts meet on one thread, and numbers its distinct texts from 0.
    std::vector<size_t> hashes(count);
    run(count, [&](int, int64_t from, int64_t to) {
        for (int64_t i = from; i < to; ++i)
            hashes[size_t(i)] = qHash(QStringView(*texts[size_t(i)]), size_t(0));
    });
    std::vector<int> idOf(count);
    std::vector<std::vector<size_t>> firstOf(static_cast<size_t>(threads));  // each thread's distinct texts
    std::vector<std::vector<size_t>> mine(static_cast<size_t>(threads));
    auto owner = [&](size_t h) { return int((h >> 32) % uint64_t(threads)); };
    run(size_t(threads), [&](int, int64_t from, int64_t to) {
        for (int64_t t = from; t < to; ++t) {
            std::vector<size_t> &own = mine[size_t(t)];
            for (size_t i = 0; i < count; ++i) {
                if (owner(hashes[i]) == t)
                    own.push_back(i);
            }
            size_t size = 16;
            while (size < own.size() * 2)
                size *= 2;
            std::vector<int> table(size, -1);
            std::vector<size_t> &first = firstOf[size_t(t)];
            for (const size_t i : own) {
                const size_t h = hashes[i];
                size_t at = h & (size - 1);
                for (;; at = (at + 1) & (size - 1)) {
                    const int id = table[at];
                    if (id < 0) {
                        table[at] = int(first.size());
                        idOf[i] = int(first.size());
                        first.push_back(i);
                        break;
                    }
                    const size_t j = first[size_t(id)];
                    if (hashes[j] == h && *texts[j] == *texts[i]) {
                        idOf[i] = id;
                        break;
                    }
                }
            }
        }
    });
    // One numbering of the distinct texts: each thread's after those of the threads before it.
    std::vector<int> offset(size_t(threads) + 1, 0);
    for (size_t t = 0; t < size_t(threads); ++t)
        offset[t + 1] = offset[t] + int(firstOf[t].size());
    const size_t distinct = size_t(offset.back());
    std::vector<size_t> firstRow(distinct);
    run(size_t(threads), [&](int, int64_t from, int64_t to) {
        for (int64_t t = from; t < to; ++t) {
            const int add = offset[size_t(t)];
            for (const size_t i : mine[size_t(t)])
                idOf[i] += add;
            std::copy(firstOf[size_t(t)].begin(), firstOf[size_t(t)].end(), firstRow.begin() + add);
        }
    });
    mine.clear();
    firstOf.clear();

    // Each distinct text's sort key, made once from its capitals by the language's case rules:
    // a name read as "Victoria" sorts with one typed as "VICTORIA". Keys compare as plain bytes,
    // so even a list in which every text differs sorts without a collation per comparison.
    std::vector<Keyed> keyed(distinct);
    run(distinct, [&](int, int64_t from, int64_t to) {
        const QCollator own = collatorLike(collator);
        for (int64_t d = from; d < to; ++d) {
            keyed[size_t(d)].key.emplace(own.sortKey(UpCaseTr(*texts[firstRow[size_t(d)]], lang)));
            keyed[size_t(d)].id = int(d);
        }
    });
    sortInParts(keyed, threadsFor(distinct, threads),
                [](const Keyed &a, const Keyed &b) { return a.key->compare(*b.key) < 0; });
    // Texts the collator finds equal share a rank.
    std::vector<char> steps(distinct, 0);
    run(distinct, [&](int, int64_t from, int64_t to) {
        for (int64_t d = std::max<int64_t>(from, 1); d < to; ++d)
            steps[size_t(d)] = keyed[size_t(d) - 1].key->compare(*keyed[size_t(d)].key) != 0;
    });
    std::vector<int> rankOfId(distinct);
    int rank = 0;
    for (size_t d = 0; d < distinct; ++d) {
        rank += steps[d];
        rankOfId[size_t(keyed[d].id)] = rank;
    }
    // The keys are freed on as many threads as made them, each thread those of one range of
    // numbers: a million of them take long to free on one thread.
    run(distinct, [&](int, int64_t from, int64_t to) {
        for (Keyed &k : keyed) {
            if (k.id >= from && k.id < to)
                k.key.reset();
        }
    });
    keyed.clear();
    std::vector<int> ranks(count);
    run(count, [&](int, int64_t from, int64_t to) {
        for (int64_t i = from; i < to; ++i)
            ranks[size_t(i)] = rankOfId[size_t(idOf[size_t(i)])];
    });
    return ranks;
}

}  // namespace norvel
