#include "duplicatefinder.h"

#include "namekeys.h"
#include "notsame.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace norvel {

namespace {

// ---- Threads ----------------------------------------------------------------------------------

int threadCount(int wanted)
{
    if (wanted > 0)
        return wanted;
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Runs fn(k) for k in [0, count) on threads pulling pieces of grain items at a time.
template <class Fn>
void parallelFor(int64_t count, int threads, int64_t grain, Fn fn)
{
    threads = int(std::min<int64_t>(threads, std::max<int64_t>(1, count / std::max<int64_t>(1, grain))));
    std::atomic<int64_t> next{0};
    auto work = [&](int t) {
        for (;;) {
            const int64_t from = next.fetch_add(grain);
            if (from >= count)
                return;
            const int64_t to = std::min(count, from + grain);
            for (int64_t k = from; k < to; ++k)
                fn(t, k);
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work, t);
        } catch (const std::system_error &) {
            break;
        }
    }
    work(0);
    for (std::thread &h : helpers)
        h.join();
}

// ---- Per-person keys --------------------------------------------------------------------------

struct Codes {
    std::array<SoundCode, 4> code{};
    uint8_t count = 0;
    bool shares(const Codes &o) const
    {
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < o.count; ++j)
                if (code[size_t(i)] == o.code[size_t(j)])
                    return true;
        return false;
    }
};

Codes codesOf(QStringView word)
{
    Codes c;
    std::vector<SoundCode> all;
    AppendWordSoundCodes(word, all);
    for (const SoundCode s : all) {
        if (c.count == 4)
            break;
        c.code[c.count++] = s;
    }
    return c;
}

// Up to four words of a folded name or place, as views into it.
struct Words {
    std::array<QStringView, 4> w;
    uint8_t n = 0;
    QStringView operator[](int i) const { return w[size_t(i)]; }
};

Words wordsOf(const QString &folded)
{
    Words out;
    for (const QStringView v : NameWords(folded)) {
        if (out.n == 4)
            break;
        out.w[out.n++] = v;
    }
    return out;
}

struct Keys {
    QString given, surname, place;  // folded
    Words gw, sw, pw;
    std::array<Codes, 2> gc, sc;     // sound of the first two words of given name and surname
    QChar initial;
    int16_t birthYear = 0, deathYear = 0;
    uint8_t birthMonth = 0, birthDay = 0;
    bool birthAbout = false;  // the date read said "about", "before", "between" ...
    char sex = 0;             // 'M', 'F' or 0
    // What an agreement of the first given name (surname) is worth beyond the usual: more for a
    // name the tree seldom holds, less for its most common ones.
    int8_t givenRarity = 0, surnameRarity = 0;
    int32_t father = 0, mother = 0;
};

bool approximateDateText(const FamilyTree &tree, const TTreeData &p)
{
    if (p.KeptId <= 0)
        return false;
    bool about = false;
    forEachKeptBlock(tree.Kept.person(p.KeptId), [&](const KeptBlock &b) {
        if (b.anchor != KeptAnchor::BirthDateText)
            return;
        forEachKeptLine(b.lines, [&](const KeptLine &l) {
            const QByteArrayView v = l.text.size() > 7 ? l.text.sliced(7) : QByteArrayView();
            for (const char *word : {"ABT", "EST", "CAL", "BEF", "AFT", "BET", "FROM", "TO", "INT"})
                if (v.startsWith(QByteArrayView(word)))
                    about = true;
        });
    });
    return about;
}

// The words records write for a name no one knew (folded, as the keys hold names): they name
// nobody, so two of them agree on nothing.
bool placeholderName(const QString &folded)
{
    QString bare;
    for (const QChar c : folded)
        if (c != u'.' && c != u' ' && c != u'-' && c != u'_')
            bare.append(c);
    if (bare.isEmpty())
        return !folded.isEmpty();
    if (std::all_of(bare.cbegin(), bare.cend(), [](QChar c) { return c == u'?' || c == u'*'; }))
        return true;
    static const QStringList words = [] {
        QStringList out;
        for (const char16_t *w : {u"unknown", u"unk", u"nn", u"unbekannt", u"inconnu", u"inconnue", u"bilinmiyor",
                                  u"bilinmeyen", u"неизвестно", u"неизвестный", u"неизвестная", u"невідомо",
                                  u"невідомий", u"невідома"})
            out.append(FoldText(QStringView(w), Language::English));
        return out;
    }();
    return words.contains(bare);
}

Keys keysOf(const FamilyTree &tree, const TTreeData &p)
{
    Keys k;
    k.given = FoldText(p.Ad, tree.Lang);
    k.surname = FoldText(p.Soyad, tree.Lang);
    if (placeholderName(k.given))
        k.given.clear();
    if (placeholderName(k.surname))
        k.surname.clear();
    k.place = FoldText(p.DogYer, tree.Lang);
    k.gw = wordsOf(k.given);
    k.sw = wordsOf(k.surname);
    k.pw = wordsOf(k.place);
    for (int i = 0; i < 2; ++i) {
        if (i < k.gw.n)
            k.gc[size_t(i)] = codesOf(k.gw[i]);
        if (i < k.sw.n)
            k.sc[size_t(i)] = codesOf(k.sw[i]);
    }
    if (k.gw.n)
        k.initial = k.gw[0].at(0);
    k.birthYear = int16_t(p.DogTarih.Year);
    k.birthMonth = p.DogTarih.Month;
    k.birthDay = p.DogTarih.Day;
    k.deathYear = int16_t(p.OlTarih.Year);
    k.birthAbout = p.DogTarih.Year != 0 && approximateDateText(tree, p);
    k.sex = p.isMale() ? 'M' : p.isFemale() ? 'F' : 0;
    if (const TFamData *f = tree.family(p.Famc)) {
        k.father = tree.validPerson(f->Baba) ? f->Baba : 0;
        k.mother = tree.validPerson(f->Anne) ? f->Anne : 0;
    }
    return k;
}

// ---- Comparing words and names ----------------------------------------------------------------

// The edit distance of two short words, or limit + 1 when it is above limit. The letters the
// two have in common at both ends are left out first (most names compared differ in a letter or
// two, or from the first letter on); the rest is a band of limit cells either side of the
// diagonal, given up once a whole row is above limit.
int editDistance(QStringView a, QStringView b, int limit)
{
    if (std::abs(int(a.size()) - int(b.size())) > limit)
        return limit + 1;
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype ea = a.size(), eb = b.size();
    while (ea > head && eb > head && a[ea - 1] == b[eb - 1])
        --ea, --eb;
    a = a.sliced(head, ea - head);
    b = b.sliced(head, eb - head);
    const int n = int(a.size()), m = int(b.size());
    if (n == 0 || m == 0)
        return std::max(n, m) <= limit ? std::max(n, m) : limit + 1;
    // What is left differs in its first and its last letter: one edit changes one letter only.
    if (n == 1 && m == 1)
        return 1;
    if (limit <= 1)
        return limit + 1;
    if (n >= 63 || m >= 63)
        return limit + 1;
    std::array<int, 64> rowA, rowB;
    int *prev = rowA.data(), *cur = rowB.data();
    const int over = limit + 1;
    for (int j = 0; j <= m; ++j)
        prev[j] = std::min(j, over);
    for (int i = 1; i <= n; ++i) {
        const int from = std::max(1, i - limit), to = std::min(m, i + limit);
        cur[from - 1] = from == 1 ? std::min(i, over) : over;
        int best = cur[from - 1];
        for (int j = from; j <= to; ++j) {
            const int sub = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            const int up = j <= i - 1 + limit ? prev[j] + 1 : over;
            const int v = std::min({sub, up, cur[j - 1] + 1, over});
            cur[j] = v;
            best = std::min(best, v);
        }
        if (to < m)
            cur[to + 1] = over;
        if (best > limit)
            return over;
        std::swap(prev, cur);
    }
    return prev[m];
}

enum Level { None = 0, Initial = 1, Alike = 2, Same = 3 };

// Whether two words that sound alike are also written alike enough to be one name: the same
// first letter, or a pair of letters in common. A sound code holds letters of one sound group
// as one (P and F, T and D), so "Petr" and "Fedor" share a code and nothing else. Words of two
// scripts have only their sound to agree on.
bool lettersAgree(QStringView a, QStringView b)
{
    if (a.at(0) == b.at(0))
        return true;
    const bool latinA = a.at(0).unicode() < 0x0370, latinB = b.at(0).unicode() < 0x0370;
    if (latinA != latinB)
        return true;
    for (qsizetype i = 0; i + 1 < a.size(); ++i)
        for (qsizetype j = 0; j + 1 < b.size(); ++j)
            if (a[i] == b[j] && a[i + 1] == b[j + 1])
                return true;
    return false;
}

// How alike two folded words are; codes are the words' sound codes when known.
Level wordLevel(QStringView a, QStringView b, const Codes *ca = nullptr, const Codes *cb = nullptr)
{
    if (a.isEmpty() || b.isEmpty())
        return None;
    if (a == b)
        return Same;
    if ((a.size() == 1 || b.size() == 1))
        return a.at(0) == b.at(0) ? Initial : None;
    // The sound codes first: they are at hand, and cheaper than the letters.
    if (ca && cb && ca->shares(*cb) && lettersAgree(a, b))
        return Alike;
    const int shorter = int(std::min(a.size(), b.size()));
    const int limit = shorter >= 8 ? 2 : shorter >= 4 ? 1 : 0;
    return limit > 0 && editDistance(a, b, limit) <= limit ? Alike : None;
}

struct NameMatch {
    int points = 0;
    uint32_t reasons = 0;
};

// One part of two names (given names, surnames, or one's given name with the other's surname).
struct Part {
    const QString &folded;
    const Words &words;
    const std::array<Codes, 2> &codes;
};

const Codes *codeOf(const Part &p, int i)
{
    return i < 2 ? &p.codes[size_t(i)] : nullptr;
}

// Given names: the whole folded name, the first words, a name one of them lacks, an initial.
NameMatch givenMatch(const Part &a, const Part &b)
{
    NameMatch m;
    if (a.words.n == 0 || b.words.n == 0)
        return m;
    if (a.folded == b.folded) {
        m.points = 30;
        m.reasons = uint32_t(DuplicateReason::GivenSame);
        return m;
    }
    // Every word of the shorter name among the other's: a middle name dropped.
    const Words &few = a.words.n <= b.words.n ? a.words : b.words;
    const Words &many = a.words.n <= b.words.n ? b.words : a.words;
    bool subset = few.n < many.n;
    for (int i = 0; i < few.n && subset; ++i) {
        bool in = false;
        for (int j = 0; j < many.n && !in; ++j)
            in = few[i] == many[j];
        subset = in;
    }
    if (subset) {
        m.points = 25;
        m.reasons = uint32_t(DuplicateReason::GivenSame) | uint32_t(DuplicateReason::MiddleName);
        return m;
    }
    const Level first = wordLevel(a.words[0], b.words[0], codeOf(a, 0), codeOf(b, 0));
    // The words after the first agree (or one name has none).
    bool restAgrees = true;
    for (int i = 1; i < std::min(a.words.n, b.words.n); ++i)
        restAgrees = restAgrees && wordLevel(a.words[i], b.words[i], codeOf(a, i), codeOf(b, i)) >= Initial;
    if (first == Same || first == Alike) {
        m.points = first == Same ? 26 : 21;
        m.reasons = uint32_t(first == Same ? DuplicateReason::GivenSame : DuplicateReason::GivenAlike);
        if (a.words.n != b.words.n)
            m.reasons |= uint32_t(DuplicateReason::MiddleName);
        if (!restAgrees)
            m.points -= 6;
        return m;
    }
    if (first == Initial) {
        m.points = restAgrees && std::min(a.words.n, b.words.n) > 1 ? 24 : 21;
        m.reasons = uint32_t(DuplicateReason::GivenInitial);
        return m;
    }
    // A later word of one agreeing with any word of the other, where one name has more words
    // (a first name left out). Between names of as many words whose first names differ, a later
    // word in common is a patronymic or a family's middle name, which brothers and cousins share;
    // an initial of a middle name agreeing with another is no given name in common either.
    if (a.words.n == b.words.n) {
        m.points = -18;
        return m;
    }
    for (int i = 0; i < a.words.n; ++i)
        for (int j = 0; j < b.words.n; ++j)
            if (a.words[i].size() > 1 && b.words[j].size() > 1 &&
                wordLevel(a.words[i], b.words[j], codeOf(a, i), codeOf(b, j)) >= Alike) {
                m.points = 14;
                m.reasons = uint32_t(DuplicateReason::GivenAlike) | uint32_t(DuplicateReason::MiddleName);
                return m;
            }
    m.points = -18;
    return m;
}

NameMatch surnameMatch(const Part &a, const Part &b)
{
    NameMatch m;
    if (a.words.n == 0 || b.words.n == 0)
        return m;
    if (a.folded == b.folded) {
        m.points = 28;
        m.reasons = uint32_t(DuplicateReason::SurnameSame);
        return m;
    }
    Level best = None;
    for (int i = 0; i < a.words.n && best < Alike; ++i)
        for (int j = 0; j < b.words.n && best < Alike; ++j) {
            const Level l = wordLevel(a.words[i], b.words[j], codeOf(a, i), codeOf(b, j));
            best = std::max(best, l == Initial ? None : l);
        }
    if (best >= Alike) {
        m.points = best == Same ? 24 : 20;
        m.reasons = uint32_t(DuplicateReason::SurnameAlike);
        return m;
    }
    m.points = -18;
    return m;
}

Part givenPart(const Keys &k)
{
    return {k.given, k.gw, k.gc};
}

Part surnamePart(const Keys &k)
{
    return {k.surname, k.sw, k.sc};
}

// ---- Blocking ---------------------------------------------------------------------------------

struct Entry {
    uint64_t key;
    int32_t person;
    bool operator<(const Entry &o) const { return key < o.key || (key == o.key && person < o.person); }
};

uint64_t makeKey(uint64_t kind, uint64_t x, uint64_t y)
{
    return (kind << 60) | ((x & 0x3FFFFFFFull) << 30) | (y & 0x3FFFFFFFull);
}

// How often the tree holds each sound of a first given name and of a surname, and from it
// what an agreement on each is worth: an agreement on a name that few persons bear says more
// than one on a name that many bear. The measure is the name's share against the share a
// person's name has on the average (its persons' mean count), in halves of a doubling, within
// a few points either way.
void weighNames(std::vector<Keys> &keys, int threads)
{
    auto weigh = [&](auto codeOf, auto rarityOf) {
        std::vector<uint32_t> codes;
        codes.reserve(keys.size());
        for (const Keys &k : keys)
            if (const Codes &c = codeOf(k); c.count)
                codes.push_back(c.code[0]);
        if (codes.empty())
            return;
        std::sort(codes.begin(), codes.end());
        double sumSquares = 0;
        for (size_t i = 0; i < codes.size();) {
            size_t j = i + 1;
            while (j < codes.size() && codes[j] == codes[i])
                ++j;
            sumSquares += double(j - i) * double(j - i);
            i = j;
        }
        const double mean = sumSquares / double(codes.size());
        parallelFor(int64_t(keys.size()), threads, 4096, [&](int, int64_t n) {
            Keys &k = keys[size_t(n)];
            const Codes &c = codeOf(k);
            if (!c.count)
                return;
            const auto [from, to] = std::equal_range(codes.begin(), codes.end(), c.code[0]);
            const double count = double(to - from);
            rarityOf(k) = int8_t(std::clamp(std::lround(2.0 * std::log2(mean / count)), -6l, 6l));
        });
    };
    weigh([](const Keys &k) -> const Codes & { return k.gc[0]; }, [](Keys &k) -> int8_t & { return k.givenRarity; });
    weigh([](const Keys &k) -> const Codes & { return k.sc[0]; }, [](Keys &k) -> int8_t & { return k.surnameRarity; });
}

}  // namespace

// ---- The index --------------------------------------------------------------------------------

struct DuplicateIndex::Data {
    std::vector<Keys> keys;             // by person number - 1
    std::vector<Entry> entries;         // sorted by key
    std::vector<NumberList> spouses;    // by person number - 1
    std::vector<NumberList> children;
    NotSameMarks notSame;
    int threads = 1;
};

DuplicateIndex::DuplicateIndex() : d_(std::make_unique<Data>()) {}
DuplicateIndex::~DuplicateIndex() = default;
DuplicateIndex::DuplicateIndex(DuplicateIndex &&) noexcept = default;
DuplicateIndex &DuplicateIndex::operator=(DuplicateIndex &&) noexcept = default;

int DuplicateIndex::personCount() const
{
    return int(d_->keys.size());
}

DuplicateIndex DuplicateIndex::build(const FamilyTree &tree, int threads)
{
    DuplicateIndex index;
    Data &d = *index.d_;
    d.threads = threadCount(threads);
    const int64_t count = tree.personCount();
    d.keys.resize(size_t(count));
    d.spouses.resize(size_t(count));
    d.children.resize(size_t(count));
    parallelFor(count, d.threads, 2048, [&](int, int64_t k) {
        const TTreeData &p = tree.IndiList[size_t(k)];
        d.keys[size_t(k)] = keysOf(tree, p);
        for (const int32_t f : p.Fams) {
            const TFamData *fam = tree.family(f);
            if (!fam || (fam->Anne != p.ID && fam->Baba != p.ID))
                continue;
            const int32_t spouse = fam->Anne == p.ID ? fam->Baba : fam->Anne;
            if (tree.validPerson(spouse))
                d.spouses[size_t(k)].append(spouse);
            for (const int32_t c : fam->Cocuklari)
                if (tree.validPerson(c))
                    d.children[size_t(k)].append(c);
        }
    });
    d.notSame = ReadNotSameMarks(tree);
    weighNames(d.keys, d.threads);

    // The blocking keys of each person, made in parts and then sorted once.
    const int parts = d.threads;
    std::vector<std::vector<Entry>> partial(static_cast<size_t>(parts));
    parallelFor(parts, parts, 1, [&](int, int64_t part) {
        std::vector<Entry> &out = partial[size_t(part)];
        const int64_t from = count * part / parts, to = count * (part + 1) / parts;
        out.reserve(size_t((to - from) * 6));
        for (int64_t k = from; k < to; ++k) {
            const Keys &x = d.keys[size_t(k)];
            const int32_t n = int32_t(k + 1);
            const bool g = x.gc[0].count > 0, s = x.sc[0].count > 0;
            // Given name and surname in either order.
            if (g && s) {
                for (int i = 0; i < std::min<int>(x.gc[0].count, 2); ++i) {
                    const uint64_t a = x.gc[0].code[size_t(i)], b = x.sc[0].code[0];
                    out.push_back({makeKey(1, std::min(a, b), std::max(a, b)), n});
                }
                if (x.gc[1].count) {
                    const uint64_t a = x.gc[1].code[0], b = x.sc[0].code[0];
                    out.push_back({makeKey(1, std::min(a, b), std::max(a, b)), n});
                }
                // The initial with the surname, and the given name with the surname's first
                // letter (a misspelt surname that sounds otherwise).
                out.push_back({makeKey(2, x.initial.unicode(), x.sc[0].code[0]), n});
                out.push_back({makeKey(7, x.gc[0].code[0], x.sw[0].at(0).unicode()), n});
            }
            // A name of one part (royal and old records often have no surname): the given
            // name alone, and its initial.
            if (g && !s) {
                out.push_back({makeKey(5, x.gc[0].code[0], 0), n});
                out.push_back({makeKey(6, x.initial.unicode(), 0), n});
            }
            if (!g && s)
                out.push_back({makeKey(5, x.sc[0].code[0], 0), n});
            // The given name with the birth years (a surname changed or misspelt beyond its
            // sound): two overlapping spans of ten years.
            if (g && x.birthYear > 0) {
                out.push_back({makeKey(3, x.gc[0].code[0], uint64_t(x.birthYear / 10)), n});
                out.push_back({makeKey(4, x.gc[0].code[0], uint64_t((x.birthYear + 5) / 10)), n});
            }
            // The given name with each spouse's surname: a married woman under her husband's.
            if (g) {
                for (const int32_t sp : d.spouses[size_t(k)]) {
                    const Keys &y = d.keys[size_t(sp - 1)];
                    if (y.sc[0].count)
                        out.push_back({makeKey(1, std::min<uint64_t>(x.gc[0].code[0], y.sc[0].code[0]),
                                               std::max<uint64_t>(x.gc[0].code[0], y.sc[0].code[0])), n});
                }
            }
        }
        std::sort(out.begin(), out.end());
    });
    size_t total = 0;
    for (const auto &p : partial)
        total += p.size();
    d.entries.reserve(total);
    for (auto &p : partial) {
        d.entries.insert(d.entries.end(), p.begin(), p.end());
        std::vector<Entry>().swap(p);
    }
    std::sort(d.entries.begin(), d.entries.end());
    d.entries.erase(std::unique(d.entries.begin(), d.entries.end(),
                                [](const Entry &a, const Entry &b) { return a.key == b.key && a.person == b.person; }),
                    d.entries.end());
    return index;
}

bool CloseRelatives(const FamilyTree &tree, int32_t a, int32_t b)
{
    if (a == b)
        return true;
    const TTreeData *pa = tree.person(a);
    const TTreeData *pb = tree.person(b);
    if (!pa || !pb)
        return true;
    const TFamData *fa = tree.family(pa->Famc);
    const TFamData *fb = tree.family(pb->Famc);
    if (fa && fb) {
        if (pa->Famc == pb->Famc)
            return true;
        // Half-siblings: a parent in common.
        if ((fa->Baba && fa->Baba == fb->Baba) || (fa->Anne && fa->Anne == fb->Anne))
            return true;
    }
    for (const int32_t f : pa->Fams)
        if (const TFamData *fam = tree.family(f); fam && (fam->Anne == b || fam->Baba == b))
            return true;
    // Ancestors of either, a generation at a time, as far as the tree goes (a cycle of damaged
    // links is walked once). One born after the other is never their ancestor.
    auto descendsFrom = [&](int32_t child, int32_t ancestor) {
        const uint16_t cy = tree.IndiList[size_t(child - 1)].DogTarih.Year;
        const uint16_t ay = tree.IndiList[size_t(ancestor - 1)].DogTarih.Year;
        if (cy && ay && ay >= cy)
            return false;
        std::vector<int32_t> todo{child}, seen{child};
        while (!todo.empty()) {
            const TTreeData *p = tree.person(todo.back());
            todo.pop_back();
            const TFamData *f = p ? tree.family(p->Famc) : nullptr;
            if (!f)
                continue;
            for (const int32_t parent : {f->Anne, f->Baba}) {
                if (parent == ancestor)
                    return true;
                if (!tree.validPerson(parent))
                    continue;
                if (seen.size() < 64 ? std::find(seen.begin(), seen.end(), parent) != seen.end()
                                     : std::binary_search(seen.begin() + 64, seen.end(), parent) ||
                                           std::find(seen.begin(), seen.begin() + 64, parent) != seen.begin() + 64)
                    continue;
                if (seen.size() < 64) {
                    seen.push_back(parent);
                } else {
                    seen.insert(std::upper_bound(seen.begin() + 64, seen.end(), parent), parent);
                }
                todo.push_back(parent);
            }
        }
        return false;
    };
    return descendsFrom(a, b) || descendsFrom(b, a);
}

namespace {

struct Scorer {
    const std::vector<Keys> &keys;
    const std::vector<NumberList> &spouses;
    const std::vector<NumberList> &children;

    // Names of two persons alike enough to count as the same relative.
    bool alikePersons(int32_t x, int32_t y) const
    {
        if (x == y)
            return true;
        const Keys &a = keys[size_t(x - 1)], &b = keys[size_t(y - 1)];
        const NameMatch g = givenMatch(givenPart(a), givenPart(b));
        return g.points >= 20 && (a.sw.n == 0 || b.sw.n == 0 || surnameMatch(surnamePart(a), surnamePart(b)).points > 0);
    }

    DuplicatePair score(int32_t x, int32_t y) const
    {
        DuplicatePair r{std::min(x, y), std::max(x, y), 0, 0};
        const Keys &a = keys[size_t(x - 1)], &b = keys[size_t(y - 1)];
        int points = 0;
        uint32_t reasons = 0;

        // Names: in their order, or given name and surname exchanged.
        const NameMatch g = givenMatch(givenPart(a), givenPart(b));
        NameMatch s = surnameMatch(surnamePart(a), surnamePart(b));
        if (s.points < 0) {
            // A married surname: one's surname is a spouse's surname of the other, a wife's
            // (or one whose sex is not known) under her husband's.
            auto married = [&](const Keys &k, int32_t other) {
                if (k.sex == 'M' || keys[size_t(other - 1)].sex == 'M')
                    return false;
                for (const int32_t sp : spouses[size_t(other - 1)]) {
                    const Keys &m = keys[size_t(sp - 1)];
                    if (k.sw.n && surnameMatch(surnamePart(k), surnamePart(m)).points > 0)
                        return true;
                }
                return false;
            };
            if (married(a, y) || married(b, x))
                s = {18, uint32_t(DuplicateReason::MarriedSurname)};
        }
        int names = g.points + s.points;
        uint32_t nameReasons = g.reasons | s.reasons;
        if (g.points < 20 || s.points < 20) {
            const NameMatch g2 = givenMatch(givenPart(a), surnamePart(b));
            const NameMatch s2 = surnameMatch(surnamePart(a), givenPart(b));
            const int swapped = (g2.points + s2.points) * 19 / 20;
            // A part that is empty on both sides of the exchange (one record has the whole name
            // as its given name, the other as its surname) does not stand against it.
            const bool givenOk = g2.points >= 20 || (a.gw.n == 0 && b.sw.n == 0);
            const bool surnameOk = s2.points >= 20 || (a.sw.n == 0 && b.gw.n == 0);
            if (givenOk && surnameOk && g2.points + s2.points >= 20 && swapped > names) {
                names = swapped;
                nameReasons = g2.reasons | s2.reasons | uint32_t(DuplicateReason::Swapped);
            }
        }
        // The names' worth by how many in the tree bear them (the lesser of the two sides').
        if (!(nameReasons & uint32_t(DuplicateReason::Swapped))) {
            if (nameReasons & (uint32_t(DuplicateReason::GivenSame) | uint32_t(DuplicateReason::GivenAlike)))
                names += std::min(a.givenRarity, b.givenRarity);
            if (nameReasons & (uint32_t(DuplicateReason::SurnameSame) | uint32_t(DuplicateReason::SurnameAlike)))
                names += std::min(a.surnameRarity, b.surnameRarity);
            // Where neither has a surname (old and royal records), the given name is the whole
            // name: its agreement stands for the missing surname's by half.
            if (a.sw.n == 0 && b.sw.n == 0 && g.points >= 20)
                names += 12;
        } else if ((a.gw.n == 0 || a.sw.n == 0) && (b.gw.n == 0 || b.sw.n == 0)) {
            // The same for a name of one part written as the given name on one side and as
            // the surname on the other.
            names += 12;
        }
        points += names;
        reasons |= nameReasons;

        // Birth: the tolerance shrinks with the precision of the dates and grows where one says
        // "about".
        if (a.birthYear > 0 && b.birthYear > 0) {
            const int gap = std::abs(a.birthYear - b.birthYear);
            const bool full = a.birthDay && b.birthDay && a.birthMonth && b.birthMonth;
            const bool sameDay = full && a.birthDay == b.birthDay && a.birthMonth == b.birthMonth;
            const bool dayClash = (a.birthMonth && b.birthMonth && a.birthMonth != b.birthMonth) ||
                                  (a.birthDay && b.birthDay && a.birthDay != b.birthDay);
            const int tolerance = (full ? 0 : 1) + (a.birthAbout || b.birthAbout ? 3 : 0);
            if (gap == 0) {
                points += sameDay ? 22 : dayClash ? 0 : 14;
                reasons |= uint32_t(sameDay ? DuplicateReason::BirthSame : DuplicateReason::BirthNear);
            } else if (sameDay && gap <= 2) {
                // Day and month agree: a year mistyped or misread.
                points += 16 - 4 * gap;
                reasons |= uint32_t(DuplicateReason::BirthNear);
            } else if (gap <= 2 + tolerance) {
                points += std::max(0, 8 - 3 * std::max(0, gap - tolerance)) - (dayClash ? 4 : 0);
                reasons |= uint32_t(DuplicateReason::BirthNear);
            } else {
                points -= std::min(45, 8 * (gap - 2 - tolerance));
                reasons |= uint32_t(DuplicateReason::BirthFar);
            }
        }
        if (a.deathYear > 0 && b.deathYear > 0) {
            const int gap = std::abs(a.deathYear - b.deathYear);
            if (gap == 0) {
                points += 8;
                reasons |= uint32_t(DuplicateReason::DeathSame);
            } else if (gap > 3) {
                points -= std::min(25, 5 * (gap - 3));
            }
        }
        // Places: the words of the place.
        if (a.pw.n && b.pw.n) {
            int common = 0;
            for (int i = 0; i < a.pw.n; ++i)
                for (int j = 0; j < b.pw.n; ++j)
                    common += a.pw[i] == b.pw[j] ? 1 : 0;
            if (common > 0) {
                points += common >= std::min(a.pw.n, b.pw.n) ? 8 : 4;
                reasons |= uint32_t(DuplicateReason::BirthPlace);
            } else {
                points -= 5;
            }
        }
        // Sex: unknown agrees with both.
        if (a.sex && b.sex) {
            if (a.sex == b.sex) {
                points += 2;
                reasons |= uint32_t(DuplicateReason::SexSame);
            } else {
                points -= 25;
                reasons |= uint32_t(DuplicateReason::SexDiffers);
            }
        }
        // The family: the same relatives, or relatives that are alike themselves.
        int family = 0;
        auto parent = [&](int32_t pa, int32_t pb) {
            if (!pa || !pb)
                return;
            if (pa == pb) {
                family += 20;
                reasons |= uint32_t(DuplicateReason::SameParents);
            } else if (alikePersons(pa, pb)) {
                family += 12;
                reasons |= uint32_t(DuplicateReason::ParentsAlike);
            } else {
                family -= 30;
                reasons |= uint32_t(DuplicateReason::ParentsDiffer);
            }
        };
        parent(a.father, b.father);
        parent(a.mother, b.mother);
        family = std::clamp(family, -45, 28);
        auto related = [&](const NumberList &la, const NumberList &lb, DuplicateReason same, DuplicateReason alike,
                           int samePoints, int alikePoints, int differPoints) {
            if (la.isEmpty() || lb.isEmpty())
                return;
            for (const int32_t u : la)
                for (const int32_t v : lb)
                    if (u == v) {
                        family += samePoints;
                        reasons |= uint32_t(same);
                        return;
                    }
            for (const int32_t u : la)
                for (const int32_t v : lb)
                    if (alikePersons(u, v)) {
                        family += alikePoints;
                        reasons |= uint32_t(alike);
                        return;
                    }
            // Both have spouses (children), and none of them are alike.
            family -= differPoints;
            reasons |= uint32_t(DuplicateReason::RelativesDiffer);
        };
        related(spouses[size_t(x - 1)], spouses[size_t(y - 1)], DuplicateReason::SameSpouse,
                DuplicateReason::SpouseAlike, 20, 10, 10);
        related(children[size_t(x - 1)], children[size_t(y - 1)], DuplicateReason::SharedChildren,
                DuplicateReason::ChildrenAlike, 20, 8, 6);
        points += family;
        r.score = points;
        r.reasons = reasons;
        return r;
    }
};

}  // namespace

DuplicatePair DuplicateIndex::score(const FamilyTree &tree, int32_t a, int32_t b) const
{
    if (!tree.validPerson(a) || !tree.validPerson(b) || a > personCount() || b > personCount() ||
        d_->notSame.contains(a, b) || CloseRelatives(tree, a, b))
        return {std::min(a, b), std::max(a, b), 0, 0};
    // In the order the search scores it: given name against surname is not quite symmetric.
    const Scorer s{d_->keys, d_->spouses, d_->children};
    return s.score(std::min(a, b), std::max(a, b));
}

std::vector<DuplicatePair> DuplicateIndex::find(const FamilyTree &tree, const DuplicateOptions &options) const
{
    const Data &d = *d_;
    const Scorer scorer{d.keys, d.spouses, d.children};
    // The blocks: runs of one key. A small block gives all its pairs; a big one (a common name)
    // gives each member's neighbours when sorted by birth year and when sorted by the whole name,
    // so the pairs stay in proportion to the persons.
    std::vector<std::pair<size_t, size_t>> blocks;
    for (size_t i = 0; i < d.entries.size();) {
        size_t j = i + 1;
        while (j < d.entries.size() && d.entries[j].key == d.entries[i].key)
            ++j;
        if (j - i >= 2)
            blocks.emplace_back(i, j);
        i = j;
    }
    constexpr size_t kSmall = 24;
    constexpr size_t kWindow = 8;
    const int threads = options.threads > 0 ? options.threads : d.threads;
    // A pair of persons shares several keys (a true pair most of them): it is scored once, in
    // the first small block the two share, whose pairs are all scored; pairs of big blocks
    // that share no small block are scored where found. Each person's small blocks, by key.
    std::vector<uint32_t> smallStart(d.keys.size() + 1, 0);
    for (const auto &[from, to] : blocks)
        if (to - from <= kSmall)
            for (size_t i = from; i < to; ++i)
                ++smallStart[size_t(d.entries[i].person)];
    for (size_t n = 1; n < smallStart.size(); ++n)
        smallStart[n] += smallStart[n - 1];
    std::vector<uint64_t> smallKeys(smallStart.back());
    {
        std::vector<uint32_t> fill(smallStart.begin(), smallStart.end() - 1);
        for (const auto &[from, to] : blocks)
            if (to - from <= kSmall)
                for (size_t i = from; i < to; ++i)
                    smallKeys[fill[size_t(d.entries[i].person - 1)]++] = d.entries[i].key;
    }
    // Whether x and y share a small block of a key below `below` (any, for ~0).
    auto sharedSmallBefore = [&](int32_t x, int32_t y, uint64_t below) {
        const uint64_t *i = smallKeys.data() + smallStart[size_t(x - 1)], *ie = smallKeys.data() + smallStart[size_t(x)];
        const uint64_t *j = smallKeys.data() + smallStart[size_t(y - 1)], *je = smallKeys.data() + smallStart[size_t(y)];
        while (i != ie && j != je && *i < below && *j < below) {
            if (*i == *j)
                return true;
            *i < *j ? ++i : ++j;
        }
        return false;
    };
    std::vector<std::vector<DuplicatePair>> found(static_cast<size_t>(threads));
    parallelFor(int64_t(blocks.size()), threads, 64, [&](int t, int64_t k) {
        const auto [from, to] = blocks[size_t(k)];
        const bool small = to - from <= kSmall;
        const uint64_t key = d.entries[from].key;
        auto consider = [&](int32_t x, int32_t y) {
            if (x == y || sharedSmallBefore(x, y, small ? key : ~0ull))
                return;
            // Births far apart are never one person: no need to look further.
            const Keys &a = d.keys[size_t(x - 1)], &b = d.keys[size_t(y - 1)];
            if (a.birthYear && b.birthYear &&
                std::abs(a.birthYear - b.birthYear) > (a.birthAbout || b.birthAbout ? 12 : 8))
                return;
            const DuplicatePair p = scorer.score(x, y);
            if (p.score >= options.minScore)
                found[size_t(t)].push_back(p);
        };
        if (to - from <= kSmall) {
            for (size_t i = from; i < to; ++i)
                for (size_t j = i + 1; j < to; ++j)
                    consider(d.entries[i].person, d.entries[j].person);
            return;
        }
        std::vector<int32_t> members;
        members.reserve(to - from);
        for (size_t i = from; i < to; ++i)
            members.push_back(d.entries[i].person);
        // The neighbours in the three orders, each pair once.
        std::vector<std::pair<int32_t, int32_t>> near;
        near.reserve(members.size() * kWindow * 3);
        auto neighbours = [&]() {
            for (size_t i = 0; i < members.size(); ++i)
                for (size_t j = i + 1; j < std::min(members.size(), i + 1 + kWindow); ++j)
                    near.emplace_back(std::min(members[i], members[j]), std::max(members[i], members[j]));
        };
        std::sort(members.begin(), members.end(), [&](int32_t u, int32_t v) {
            const Keys &a = d.keys[size_t(u - 1)], &b = d.keys[size_t(v - 1)];
            return std::tie(a.birthYear, u) < std::tie(b.birthYear, v);
        });
        neighbours();
        std::sort(members.begin(), members.end(), [&](int32_t u, int32_t v) {
            const Keys &a = d.keys[size_t(u - 1)], &b = d.keys[size_t(v - 1)];
            const int c = QStringView(a.given).compare(b.given);
            return c < 0 || (c == 0 && std::tie(a.birthYear, u) < std::tie(b.birthYear, v));
        });
        neighbours();
        std::sort(members.begin(), members.end(), [&](int32_t u, int32_t v) {
            const Keys &a = d.keys[size_t(u - 1)], &b = d.keys[size_t(v - 1)];
            const int c = QStringView(a.surname).compare(b.surname);
            return c < 0 || (c == 0 && std::tie(a.birthYear, u) < std::tie(b.birthYear, v));
        });
        neighbours();
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        for (const auto &[x, y] : near)
            consider(x, y);
    });
    std::vector<DuplicatePair> all;
    for (auto &f : found)
        all.insert(all.end(), f.begin(), f.end());
    // A pair found in two blocks (or by two threads) once.
    std::sort(all.begin(), all.end(), [](const DuplicatePair &a, const DuplicatePair &b) {
        return std::tie(a.first, a.second) < std::tie(b.first, b.second);
    });
    all.erase(std::unique(all.begin(), all.end(),
                          [](const DuplicatePair &a, const DuplicatePair &b) {
                              return a.first == b.first && a.second == b.second;
                          }),
              all.end());
    // Close relatives and pairs marked "not the same" are left out, once per pair.
    std::vector<char> out(all.size(), 0);
    parallelFor(int64_t(all.size()), threads, 4096, [&](int, int64_t k) {
        const DuplicatePair &p = all[size_t(k)];
        out[size_t(k)] = d.notSame.contains(p.first, p.second) || CloseRelatives(tree, p.first, p.second);
    });
    size_t kept = 0;
    for (size_t k = 0; k < all.size(); ++k)
        if (!out[k])
            all[kept++] = all[k];
    all.resize(kept);
    std::sort(all.begin(), all.end(), [](const DuplicatePair &a, const DuplicatePair &b) {
        return a.score > b.score || (a.score == b.score && std::tie(a.first, a.second) < std::tie(b.first, b.second));
    });
    return all;
}

std::vector<DuplicatePair> FindDuplicates(const FamilyTree &tree, const DuplicateOptions &options)
{
    return DuplicateIndex::build(tree, options.threads).find(tree, options);
}

}  // namespace norvel
