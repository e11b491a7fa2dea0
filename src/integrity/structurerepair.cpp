#include "structurerepair.h"

#include "familyremoval.h"
#include "numberlists.h"

#include <algorithm>
#include <vector>

namespace norvel {

namespace {

// Persons, in list order. The family lists are not changed here, so whether a person is listed
// by its Famc family can be learnt for all persons at once beforehand.
int RepairPersons(FamilyTree &tree)
{
    int changes = 0;
    const std::vector<char> listed = ListedInOwnFamc(tree);
    for (int32_t pos = 0; pos < tree.personCount(); ++pos) {
        TTreeData &p = tree.IndiList[size_t(pos)];
        const int32_t no = p.ID;
        if (p.Famc != 0) {
            const TFamData *origin = tree.family(p.Famc);
            const bool keep = origin && (no == pos + 1 ? listed[size_t(pos)] != 0 : origin->Cocuklari.contains(no));
            if (!keep) {
                p.Famc = 0;
                ++changes;
            }
        }
        // Each entry that does not lead back is removed by itself: doubled entries of a sound
        // family stay, and so does the order of the others.
        const auto broken = [&](int32_t f) {
            const TFamData *fam = tree.family(f);
            if (!fam)
                return true;
            return (p.isMale() && fam->Baba != no) || (p.isFemale() && fam->Anne != no);
        };
        const qsizetype before = p.Fams.size();
        p.Fams.removeIf(broken);
        changes += int(before - p.Fams.size());
    }
    return changes;
}

// Families, by position. Whether a family's mother and father hold it in Fams is learnt once
// for all families and kept up to date through the removals: removing family j drops j from
// every Fams and gives the last family's number to j, so j's answers become the last family's.
int RepairFamilies(FamilyTree &tree, bool &uncounted)
{
    int changes = 0;
    ParentsHold hold = ParentsHoldingTheirFamily(tree);
    std::vector<char> &motherHolds = hold.mother;
    std::vector<char> &fatherHolds = hold.father;
    // Persons of undetermined sex may still hold families they are no parent of; removals reach
    // them through this index instead of a scan over every person.
    StrayLinks strays = StrayLinks::collect(tree);

    const int32_t persons = tree.personCount();
    for (int32_t j = 1; j <= tree.familyCount();) {
        TFamData &f = tree.FamList[size_t(j - 1)];
        const size_t at = size_t(j - 1);
        if (f.Anne < 0 || f.Anne > persons) {
            f.Anne = 0;
            uncounted = true;
        }
        if (f.Baba < 0 || f.Baba > persons) {
            f.Baba = 0;
            uncounted = true;
        }
        if (f.Anne >= 1 && !motherHolds[at]) {
            f.Anne = 0;
            ++changes;
        }
        if (f.Baba >= 1 && !fatherHolds[at]) {
            f.Baba = 0;
            ++changes;
        }
        if (IsMeaninglessFamily(f.Anne, f.Baba, f.Cocuklari.isEmpty())) {
            const size_t last = tree.FamList.size() - 1;
            motherHolds[at] = motherHolds[last];
            fatherHolds[at] = fatherHolds[last];
            motherHolds.pop_back();
            fatherHolds.pop_back();
            RemoveFamily(tree, j, strays);
            ++changes;
            continue;
        }
        const int32_t famNo = f.ID;
        const qsizetype before = f.Cocuklari.size();
        f.Cocuklari.removeIf([&](int32_t c) {
            const TTreeData *child = tree.person(c);
            return !child || child->Famc != famNo;
        });
        changes += int(before - f.Cocuklari.size());
        ++j;
    }
    return changes;
}

}  // namespace

int RepairStructure(FamilyTree &tree, bool *dataChanged)
{
    bool uncounted = false;
    const int persons = RepairPersons(tree);
    const int changes = persons + RepairFamilies(tree, uncounted);
    if (dataChanged)
        *dataChanged = changes > 0 || uncounted;
    return changes;
}

}  // namespace norvel
