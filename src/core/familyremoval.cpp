#include "familyremoval.h"

#include "parallelparts.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace norvel {

namespace {

const std::vector<int32_t> kNoHolders;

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
    // A large tree is read by several threads, each through its own part of the persons.
    const int32_t count = tree.personCount();
    const int parts = PartsFor(count, 1 << 18);
    std::vector<Holders> found(static_cast<size_t>(parts));
    RunInParts(count, parts, [&](int k, int64_t from, int64_t to) {
        scan(int32_t(from) + 1, int32_t(to), found[size_t(k)]);
    });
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
    // the family moved into it.
    // What the file held beyond the family's shown data goes with it.
    tree.dropKeptOfFamily(famNo);
    ForEachNamed(*tree.family(famNo), [&](int32_t n) { Unlink(tree, n, famNo); });
    if (strays) {
        if (auto it = strays->holders_.find(famNo); it != strays->holders_.end()) {
            for (const int32_t n : it->second)
                Unlink(tree, n, famNo);
            strays->holders_.erase(it);
        }
    }

    if (famNo != last) {
        TFamData &moved = *tree.family(last);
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
        *tree.family(famNo) = std::move(moved);
    }
    tree.removeLastFamily();
    return true;
}

}  // namespace norvel
