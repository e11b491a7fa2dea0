/*
 * Finds families and checks the links between the two lists, whose records name each other by
 * position + 1. Single lookups go through the tree's range-checked accessors, so 0 or a number
 * outside the list gives no record. The passes over whole lists only read, and return flags by
 * position or a verdict.
 */
#include "familytree.h"

#include "messenger.h"

namespace norvel {

TFamData NewFamily(int32_t id)
{
    TFamData f;
    f.ID = id;
    return f;
}

TFamData *FindFamily(FamilyTree &tree, int32_t anne, int32_t baba, Messenger &messenger)
{
    // Stays 0 without a match, which the accessor at the end turns into nullptr.
    int32_t found = 0;
    const std::vector<TFamData> &families = tree.FamList;
    for (size_t k = 0; k < families.size(); ++k) {
        if (families[k].Anne != anne || families[k].Baba != baba)
            continue;
        if (!found)
            found = int32_t(k + 1);
        else
            messenger.ShowPlain(QStringLiteral("ERROR: Doubled Fam Data"));
    }
    // Only the family found is handed out for writing.
    return tree.family(found);
}

int32_t FatherOf(const FamilyTree &tree, const TTreeData &p)
{
    const TFamData *f = tree.family(p.Famc);
    return f ? f->Baba : 0;
}

int32_t MotherOf(const FamilyTree &tree, const TTreeData &p)
{
    const TFamData *f = tree.family(p.Famc);
    return f ? f->Anne : 0;
}

std::vector<char> ListedInOwnFamc(const FamilyTree &tree)
{
    std::vector<char> listed(tree.IndiList.size(), 0);
    for (int32_t j = 1; j <= tree.familyCount(); ++j) {
        for (const int32_t c : tree.FamList[size_t(j - 1)].Cocuklari) {
            const TTreeData *p = tree.person(c);
            // A person whose Famc is 3 is not marked by standing in family 5's list; only family
            // 3's own list counts.
            if (p && p->Famc == j)
                listed[size_t(c - 1)] = 1;
        }
    }
    return listed;
}

ParentsHold ParentsHoldingTheirFamily(const FamilyTree &tree)
{
    ParentsHold h{std::vector<char>(tree.FamList.size(), 0), std::vector<char>(tree.FamList.size(), 0)};
    for (int32_t n = 1; n <= tree.personCount(); ++n) {
        for (const int32_t f : tree.IndiList[size_t(n - 1)].Fams) {
            const TFamData *fam = tree.family(f);
            if (!fam)
                continue;
            if (fam->Anne == n)
                h.mother[size_t(f - 1)] = 1;
            // Tested separately from the mother, since a damaged family may name one person as
            // both.
            if (fam->Baba == n)
                h.father[size_t(f - 1)] = 1;
        }
    }
    return h;
}

bool NumberingHolds(const FamilyTree &tree)
{
    for (size_t k = 0; k < tree.IndiList.size(); ++k) {
        if (tree.IndiList[k].ID != int32_t(k + 1))
            return false;
    }
    for (size_t k = 0; k < tree.FamList.size(); ++k) {
        if (tree.FamList[k].ID != int32_t(k + 1))
            return false;
    }
    // Two empty lists pass as well.
    return true;
}

}  // namespace norvel
