#include "deletion.h"

#include "numberlists.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace norvel {

namespace {

const std::vector<int32_t> kNoHolders;

// A family without any parent, or with one parent and no child, means nothing and goes.
bool isMeaningless(int32_t anne, int32_t baba, bool noChild)
{
    return (anne == 0 && baba == 0) || (noChild && (anne == 0 || baba == 0));
}


// Drops every reference of person personNo to family famNo.
void Unlink(FamilyTree &tree, int32_t personNo, int32_t famNo)
{
    TTreeData *p = tree.person(personNo);
    if (!p)
        return;
    if (p->Famc == famNo)
        p->Famc = 0;
    p->Fams.removeAll(famNo);
}

// Changes every reference of person personNo to family from into family to, in place.
void Renumber(FamilyTree &tree, int32_t personNo, int32_t from, int32_t to)
{
    TTreeData *p = tree.person(personNo);
    if (!p)
        return;
    if (p->Famc == from)
        p->Famc = to;
    std::replace(p->Fams.begin(), p->Fams.end(), from, to);
}

template <typename F>
void ForEachNamed(const TFamData &f, F &&visit)
{
    visit(f.Anne);
    visit(f.Baba);
    for (const int32_t c : f.Cocuklari)
        visit(c);
}

}  // namespace

StrayLinks StrayLinks::collect(const FamilyTree &tree)
{
    return collect(tree, std::vector<char>(size_t(tree.familyCount()) + 1, 1));
}

StrayLinks StrayLinks::collect(const FamilyTree &tree, const std::vector<char> &wanted)
{
    using Holders = std::unordered_map<int32_t, std::vector<int32_t>>;
    auto isWanted = [&](int32_t f) { return tree.validFamily(f) && wanted[size_t(f)]; };
    // The holders among persons [from, to].
    auto scan = [&](int32_t from, int32_t to, Holders &out) {
        for (int32_t n = from; n <= to; ++n) {
            const TTreeData &p = tree.IndiList[size_t(n - 1)];
            if (isWanted(p.Famc) && !tree.FamList[size_t(p.Famc - 1)].Cocuklari.contains(n))
                out[p.Famc].push_back(n);
            for (const int32_t f : p.Fams) {
                if (!isWanted(f))
                    continue;
                const TFamData &fam = tree.FamList[size_t(f - 1)];
                if (fam.Anne != n && fam.Baba != n)
                    out[f].push_back(n);
            }
        }
    };
    // A large tree is read by several threads, each through its own part of the persons: the
    // pass only reads, and on a big tree it is bound by the speed of memory, not of one core.
    constexpr int32_t kPerThread = 1 << 18;
    const int32_t count = tree.personCount();
    const int parts = int(std::clamp<int64_t>(count / kPerThread, 1,
                                              std::max(1u, std::min(4u, std::thread::hardware_concurrency()))));
    std::vector<Holders> found(static_cast<size_t>(parts));
    std::vector<std::thread> helpers;
    auto part = [&](int k) {
        scan(int32_t(int64_t(count) * k / parts) + 1, int32_t(int64_t(count) * (k + 1) / parts), found[size_t(k)]);
    };
    for (int k = 1; k < parts; ++k) {
        try {
            helpers.emplace_back(part, k);
        } catch (const std::system_error &) {
            part(k);  // no thread to be had: read here
        }
    }
    part(0);
    for (std::thread &h : helpers)
        h.join();
    StrayLinks s;
    s.holders_ = std::move(found[0]);
    for (size_t k = 1; k < found.size(); ++k) {
        for (auto &[famNo, holders] : found[k]) {
            std::vector<int32_t> &all = s.holders_[famNo];
            all.insert(all.end(), holders.begin(), holders.end());
        }
    }
    return s;
}

const std::vector<int32_t> &StrayLinks::holdersOf(int32_t famNo) const
{
    const auto it = holders_.find(famNo);
    return it == holders_.end() ? kNoHolders : it->second;
}

bool RemoveFamily(FamilyTree &tree, int32_t famNo, StrayLinks *strays)
{
    if (!tree.validFamily(famNo))
        return false;
    const int32_t last = tree.familyCount();

    // All references to the removed family go first, so that afterwards its number names only
    // the family moved into it. What the file held beyond the family's shown data goes with it.
    tree.Kept.dropFamily(tree.FamList[size_t(famNo - 1)].KeptId);
    ForEachNamed(tree.FamList[size_t(famNo - 1)], [&](int32_t n) { Unlink(tree, n, famNo); });
    if (strays) {
        if (auto it = strays->holders_.find(famNo); it != strays->holders_.end()) {
            for (const int32_t n : it->second)
                Unlink(tree, n, famNo);
            strays->holders_.erase(it);
        }
    }

    if (famNo != last) {
        TFamData &moved = tree.FamList[size_t(last - 1)];
        ForEachNamed(moved, [&](int32_t n) { Renumber(tree, n, last, famNo); });
        if (strays) {
            if (auto node = strays->holders_.extract(last); !node.empty()) {
                for (const int32_t n : node.mapped())
                    Renumber(tree, n, last, famNo);
                node.key() = famNo;
                strays->holders_.insert(std::move(node));
            }
        }
        moved.ID = famNo;
        tree.FamList[size_t(famNo - 1)] = std::move(moved);
    }
    tree.FamList.pop_back();
    return true;
}

bool DeletePerson(FamilyTree &tree, int32_t personNo)
{
    if (!tree.validPerson(personNo))
        return false;
    const int32_t x = personNo;
    const int32_t last = tree.personCount();

    // What the walk below does to each family can be told beforehand, reading each family
    // once: removing one family changes no other family's parents or children. Only families
    // that name the deleted or the last person change, and only the ones that then mean
    // nothing are removed. Only the removed families and the ones that move into their numbers
    // (the last ones) need their stray holders, so the persons are looked through for those
    // alone, and not at all when nothing is removed.
    enum : char { Untouched, Changed, Removed };
    const int32_t families = tree.familyCount();
    std::vector<char> state(size_t(families) + 1, Untouched);
    int32_t removals = 0;
    constexpr int32_t kAhead = 8;  // children lists are fetched this many families ahead
    for (int32_t j = 1; j <= families; ++j) {
        if (j + kAhead <= families)
            __builtin_prefetch(tree.FamList[size_t(j + kAhead - 1)].Cocuklari.constData());
        const TFamData &f = tree.FamList[size_t(j - 1)];
        bool named = f.Anne == x || f.Baba == x || f.Anne == last || f.Baba == last;
        for (const int32_t c : f.Cocuklari)
            named = named || c == x || c == last;
        const int32_t anne = f.Anne == x ? 0 : f.Anne;
        const int32_t baba = f.Baba == x ? 0 : f.Baba;
        const bool noChild = f.Cocuklari.isEmpty() || (f.Cocuklari.size() == 1 && f.Cocuklari.first() == x);
        if (isMeaningless(anne, baba, noChild)) {
            state[size_t(j)] = Removed;
            ++removals;
        } else if (named) {
            state[size_t(j)] = Changed;
        }
    }
    std::vector<char> wanted;
    if (removals > 0) {
        wanted.assign(size_t(families) + 1, 0);
        for (int32_t j = 1; j <= families; ++j)
            wanted[size_t(j)] = state[size_t(j)] == Removed || j > families - removals;
    }
    StrayLinks strays = removals > 0 ? StrayLinks::collect(tree, wanted) : StrayLinks();

    // One visit per family that changes. A removed family's number is visited again, since the
    // last family has moved into it (its state with it) and has not been visited yet. A family
    // that stays is not touched again by the later visits, so the last person's entries are
    // renamed right here instead of in a second pass over the families.
    for (int32_t j = 1; j <= tree.familyCount();) {
        if (state[size_t(j)] == Untouched) {
            ++j;
            continue;
        }
        TFamData &f = tree.FamList[size_t(j - 1)];
        if (f.Anne == x)
            f.Anne = 0;
        if (f.Baba == x)
            f.Baba = 0;
        RemoveNumber(x, f.Cocuklari);
        if (isMeaningless(f.Anne, f.Baba, f.Cocuklari.isEmpty())) {
            const int32_t lastFamily = tree.familyCount();
            RemoveFamily(tree, j, strays);
            state[size_t(j)] = state[size_t(lastFamily)];
            state.pop_back();
            continue;
        }
        if (x != last) {
            if (f.Anne == last)
                f.Anne = x;
            if (f.Baba == last)
                f.Baba = x;
            std::replace(f.Cocuklari.begin(), f.Cocuklari.end(), last, x);
        }
        ++j;
    }

    tree.Kept.dropPerson(tree.IndiList[size_t(x - 1)].KeptId);
    if (x != last) {
        TTreeData &moved = tree.IndiList[size_t(last - 1)];
        moved.ID = x;
        tree.IndiList[size_t(x - 1)] = std::move(moved);
    }
    tree.IndiList.pop_back();
    return true;
}

}  // namespace norvel
