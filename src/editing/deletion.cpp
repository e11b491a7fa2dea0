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

    // Only the families that name the deleted person lose anything, so only they may go;
    // families that name the last person are renumbered, and every other family is left as it
    // is, however it looks. What happens to each family can be told beforehand, reading each
    // family once: removing one family changes no other family's parents or children. Only the
    // removed families and the ones that move into their numbers (the last ones) need their
    // stray holders, so the persons are looked through for those alone, and not at all when
    // nothing is removed.
    enum : char { Untouched, Changed, Removed };
    const int32_t families = tree.familyCount();
    std::vector<char> state(size_t(families) + 1, Untouched);
    int32_t removals = 0;
    constexpr int32_t kAhead = 8;  // children lists are fetched this many families ahead
    for (int32_t j = 1; j <= families; ++j) {
        if (j + kAhead <= families)
            __builtin_prefetch(tree.FamList[size_t(j + kAhead - 1)].Cocuklari.constData());
        const TFamData &f = tree.FamList[size_t(j - 1)];
        const bool namesX = f.Anne == x || f.Baba == x || f.Cocuklari.contains(x);
        const bool namesLast = f.Anne == last || f.Baba == last || f.Cocuklari.contains(last);
        if (namesX) {
            TFamData left;
            left.Anne = f.Anne == x ? 0 : f.Anne;
            left.Baba = f.Baba == x ? 0 : f.Baba;
            left.Cocuklari = f.Cocuklari;
            left.Cocuklari.removeAll(x);
            left.MarTarih = f.MarTarih;
            left.DivTarih = f.DivTarih;
            left.MarPlace = f.MarPlace;
            left.DivPlace = f.DivPlace;
            if (IsRemovableAfterDeletion(left)) {
                state[size_t(j)] = Removed;
                ++removals;
                continue;
            }
        }
        if (namesX || namesLast)
            state[size_t(j)] = Changed;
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
    // renamed right here instead of in a second pass over the families. Every child entry of
    // the deleted person goes, so that a doubled entry cannot come to name the person who
    // moves into the freed number.
    for (int32_t j = 1; j <= tree.familyCount();) {
        if (state[size_t(j)] == Untouched) {
            ++j;
            continue;
        }
        // The deleted person's own links go with the person; RemoveFamily unlinks the rest.
        TFamData &f = *tree.family(j);
        if (f.Anne == x)
            f.Anne = 0;
        if (f.Baba == x)
            f.Baba = 0;
        f.Cocuklari.removeAll(x);
        if (state[size_t(j)] == Removed) {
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

    tree.dropKeptOfPerson(x);
    if (x != last) {
        TTreeData &moved = *tree.person(last);
        moved.ID = x;
        *tree.person(x) = std::move(moved);
    }
    tree.removeLastPerson();
    return true;
}

}  // namespace norvel
