#include "structurerepair.h"

#include "familyremoval.h"
#include "messenger.h"
#include "numberlists.h"

#include <algorithm>
#include <vector>

namespace norvel {

namespace {

// The entries of list whose place in drop is not set.
NumberList Without(const NumberList &list, const std::vector<char> &drop)
{
    NumberList left;
    left.reserve(list.size());
    for (qsizetype k = 0; k < list.size(); ++k) {
        if (!drop[size_t(k)])
            left.append(list[k]);
    }
    return left;
}

// Persons, in list order. Whether a person is listed by its Famc family, and whether any family
// lists it at all, is learnt for all persons at once beforehand; the only change to a children
// list made here appends the person itself, which changes neither answer for anyone else.
int RepairPersons(FamilyTree &tree)
{
    int changes = 0;
    const std::vector<char> listed = ListedInOwnFamc(tree);
    std::vector<char> listedAnywhere(size_t(tree.personCount()) + 1, 0);
    for (const TFamData &f : tree.FamList) {
        for (const int32_t c : f.Cocuklari) {
            if (tree.validPerson(c))
                listedAnywhere[size_t(c)] = 1;
        }
    }
    // Records are read through the const tree and taken out for writing only when they change,
    // so a change being recorded holds just the records the repair really changed.
    const FamilyTree &reading = tree;
    for (int32_t pos = 0; pos < tree.personCount(); ++pos) {
        const TTreeData &p = reading.IndiList[size_t(pos)];
        const int32_t no = p.ID;
        if (p.Famc != 0) {
            const TFamData *origin = reading.family(p.Famc);
            const bool sound = origin && (no == pos + 1 ? listed[size_t(pos)] != 0 : origin->Cocuklari.contains(no));
            if (!origin) {
                tree.person(pos + 1)->Famc = 0;
                ++changes;
            } else if (!sound) {
                // The Famc is the only record of this child unless another family lists it;
                // then the two contradict each other and the family's list wins.
                // A person whose number is not its position cannot be reached by that number,
                // so its link is not completed either.
                if (no != pos + 1 || listedAnywhere[size_t(no)] || origin->Anne == no || origin->Baba == no)
                    tree.person(pos + 1)->Famc = 0;
                else
                    tree.family(p.Famc)->Cocuklari.append(no);
                ++changes;
            }
        }
        // Each entry by itself: an entry outside the family numbers goes; one naming a family
        // whose place for this person's sex is empty fills that place (the entry is the only
        // record of the parent); one naming a family with someone else in that place goes.
        // Doubled entries of a sound family stay, and so does the order of the others.
        // Persons of undetermined sex keep their other entries.
        const bool male = p.isMale(), female = p.isFemale();
        // Each entry is judged once, in order, so a filled place is seen as sound by a doubled
        // entry after it.
        auto goes = [&](int32_t f) {
            const TFamData *fam = reading.family(f);
            if (!fam)
                return true;
            const int32_t *own = male ? &fam->Baba : (female ? &fam->Anne : nullptr);
            const int32_t otherPlace = male ? fam->Anne : fam->Baba;
            if (!own || *own == no)
                return false;
            if (*own != 0 || otherPlace == no || no != pos + 1 || fam->Cocuklari.contains(no))
                return true;
            TFamData &w = *tree.family(f);
            (male ? w.Baba : w.Anne) = no;
            ++changes;
            return false;
        };
        std::vector<char> drop;
        for (qsizetype k = 0; k < p.Fams.size(); ++k) {
            if (goes(p.Fams[k])) {
                drop.resize(size_t(p.Fams.size()), 0);
                drop[size_t(k)] = 1;
            }
        }
        if (!drop.empty()) {
            NumberList left = Without(p.Fams, drop);
            changes += int(p.Fams.size() - left.size());
            tree.person(pos + 1)->Fams = std::move(left);
        }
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
    // A parent whose Fams lacks the family gets it added when the place fits the person's sex
    // (or the sex is undetermined); a man in the mother's place or a woman in the father's
    // loses the place, as that link contradicts the person's own record, and so does a person
    // whose own number is not its position (the place cannot be told to name it).
    const FamilyTree &reading = tree;
    auto settle = [&](int32_t TFamData::*placeOf, bool motherPlace, std::vector<char> &holds, size_t at, int32_t famNo) {
        const int32_t place = reading.FamList[at].*placeOf;
        if (place < 1 || holds[at])
            return;
        const TTreeData &parent = *reading.person(place);
        ++changes;
        if ((motherPlace ? parent.isMale() : parent.isFemale()) || parent.ID != place) {
            tree.family(famNo)->*placeOf = 0;
            return;
        }
        tree.person(place)->Fams.append(famNo);
        holds[at] = 1;
    };
    for (int32_t j = 1; j <= tree.familyCount();) {
        // Read through the const tree; written through the writable accessors only on a change.
        const TFamData &f = reading.FamList[size_t(j - 1)];
        const size_t at = size_t(j - 1);
        if (f.Anne < 0 || f.Anne > persons) {
            tree.family(j)->Anne = 0;
            uncounted = true;
        }
        if (f.Baba < 0 || f.Baba > persons) {
            tree.family(j)->Baba = 0;
            uncounted = true;
        }
        const bool sameParent = f.Anne >= 1 && f.Anne == f.Baba;
        settle(&TFamData::Anne, true, motherHolds, at, j);
        if (sameParent && motherHolds[at])
            fatherHolds[at] = 1;  // one person in both places holds the family once
        settle(&TFamData::Baba, false, fatherHolds, at, j);
        if (IsRemovableFamily(f)) {
            const size_t last = tree.FamList.size() - 1;
            motherHolds[at] = motherHolds[last];
            fatherHolds[at] = fatherHolds[last];
            motherHolds.pop_back();
            fatherHolds.pop_back();
            RemoveFamily(tree, j, strays);
            ++changes;
            continue;
        }
        // A child entry outside the person numbers goes; a child whose Famc is 0 gets this
        // family (the entry is the only record of it) unless it is a parent of the family;
        // one whose Famc names another family goes.
        const int32_t famNo = f.ID;
        std::vector<char> drop;
        for (qsizetype k = 0; k < f.Cocuklari.size(); ++k) {
            const int32_t c = f.Cocuklari[k];
            const TTreeData *child = reading.person(c);
            if (child && child->Famc == 0 && famNo == j && child->ID == c && c != f.Anne && c != f.Baba) {
                tree.person(c)->Famc = famNo;
                ++changes;
            }
            if (!child || child->Famc != famNo) {
                drop.resize(size_t(f.Cocuklari.size()), 0);
                drop[size_t(k)] = 1;
            }
        }
        if (!drop.empty()) {
            NumberList left = Without(f.Cocuklari, drop);
            changes += int(f.Cocuklari.size() - left.size());
            tree.family(j)->Cocuklari = std::move(left);
        }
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

bool RepairOriginParents(FamilyTree &tree, int32_t n, const LangTextList &texts, Messenger &messenger)
{
    const TTreeData *p = tree.person(n);
    TFamData *f = p && p->Famc >= 1 ? tree.family(p->Famc) : nullptr;
    if (!f)
        return false;
    bool repaired = false;
    for (int32_t TFamData::*member : {&TFamData::Anne, &TFamData::Baba}) {
        const int32_t parent = f->*member;
        if (parent >= 0 && parent <= tree.personCount())
            continue;
        messenger.ShowPlain(HintText(langText(texts, LangRow::ParentRepaired).arg(parent)));
        f->*member = 0;
        repaired = true;
    }
    return repaired;
}

}  // namespace norvel
