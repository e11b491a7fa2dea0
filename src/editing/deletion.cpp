#include "deletion.h"

#include "numberlists.h"

#include <algorithm>

namespace norvel {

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
        if (IsMeaninglessFamily(anne, baba, noChild)) {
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
        if (IsMeaninglessFamily(f.Anne, f.Baba, f.Cocuklari.isEmpty())) {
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
