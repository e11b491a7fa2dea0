#pragma once

#include "familytree.h"

#include <unordered_map>
#include <vector>

namespace norvel {

// Removing records keeps both lists dense: the last record of the list moves into the freed
// number, and every reference to its old number is changed to the freed one.
//
// A family reaches the persons it names itself (mother, father, children), and those persons
// hold its number back in Famc or Fams, so removing or renumbering a family only visits them.
// In a damaged tree a person may also hold a family number that the family does not lead back
// to: a Famc naming a family that does not list the person as a child, or a Fams entry naming a
// family of which the person is neither mother nor father. StrayLinks collects those holders in
// one pass over the persons, so a series of removals can reach them too without scanning every
// person for each removed family.
class StrayLinks {
public:
    static StrayLinks collect(const FamilyTree &tree);
    // The same for the families marked in wanted (indexed by family number) only.
    static StrayLinks collect(const FamilyTree &tree, const std::vector<char> &wanted);
    bool empty() const { return holders_.empty(); }
    // Persons holding family famNo without being named by it (empty when none).
    const std::vector<int32_t> &holdersOf(int32_t famNo) const;

private:
    friend bool RemoveFamily(FamilyTree &tree, int32_t famNo, StrayLinks *strays);
    std::unordered_map<int32_t, std::vector<int32_t>> holders_;
};

// Removes family famNo: every Famc equal to it becomes 0 and every Fams entry naming it is
// removed among the persons the family names (and the stray holders, when given); then the last
// family takes over its number, and the references of the persons it names (and of its stray
// holders) to the old last number are changed in place. Numbers out of range are never
// followed. False, and nothing changes, when famNo is not a family number.
bool RemoveFamily(FamilyTree &tree, int32_t famNo, StrayLinks *strays);
inline bool RemoveFamily(FamilyTree &tree, int32_t famNo)
{
    return RemoveFamily(tree, famNo, nullptr);
}
inline bool RemoveFamily(FamilyTree &tree, int32_t famNo, StrayLinks &strays)
{
    return RemoveFamily(tree, famNo, &strays);
}

// The rule of a family that means nothing and goes, shared by the deletion and the structure
// repair: no parent at all, or one parent and no child.
constexpr bool IsMeaninglessFamily(int32_t anne, int32_t baba, bool noChild)
{
    return (anne == 0 && baba == 0) || (noChild && (anne == 0 || baba == 0));
}

// A family still carries something of its own when it joins two or more children as siblings
// or holds a marriage or divorce date or place; such a family stays even without parents, since
// removing it would lose what the user entered (the check reports it for the user to decide).
inline bool FamilyCarriesData(const TFamData &f)
{
    const TSpDate none;
    return f.Cocuklari.size() >= 2 || !(f.MarTarih == none) || !(f.DivTarih == none) ||
           !f.MarPlace.isEmpty() || !f.DivPlace.isEmpty();
}

// The repair's rule: the family means nothing and carries nothing.
inline bool IsRemovableFamily(const TFamData &f)
{
    return IsMeaninglessFamily(f.Anne, f.Baba, f.Cocuklari.isEmpty()) && !FamilyCarriesData(f);
}

// The deletion's rule for a family that named the deleted person, told from what is left of it:
// a family left without parents goes unless it still carries data of its own; one left with
// one parent and no child goes (the couple the user broke up had no child).
inline bool IsRemovableAfterDeletion(const TFamData &left)
{
    if (left.Anne == 0 && left.Baba == 0)
        return !FamilyCarriesData(left);
    return left.Cocuklari.isEmpty() && (left.Anne == 0 || left.Baba == 0);
}

}  // namespace norvel
