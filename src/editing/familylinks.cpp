/*
 * Finds and appends families and edits single links between persons and families. Numbers count
 * from 1 while FamList counts from 0, so the searches add one to an index. Each link step changes
 * one side only, and the caller has to keep the opposite side in line.
 */
#include "familylinks.h"

#include "messenger.h"
#include "numberlists.h"

namespace norvel {

int32_t AppendFamily(FamilyTree &tree, int32_t anne, int32_t baba)
{
    // The new family is given the number it will have once appended, one above the present count.
    TFamData f = NewFamily(tree.familyCount() + 1);
    f.Anne = anne;
    f.Baba = baba;
    tree.addFamily(std::move(f));
    return tree.familyCount();
}

int32_t FindFamilyNumber(FamilyTree &tree, int32_t anne, int32_t baba, Messenger &messenger)
{
    const TFamData *f = FindFamily(tree, anne, baba, messenger);
    // The pointer's distance from the start of FamList is the index: the third family gives 2, and
    // so number 3.
    return f ? int32_t(f - tree.FamList.data()) + 1 : 0;
}

int32_t FirstFamilyNumber(const FamilyTree &tree, int32_t anne, int32_t baba)
{
    for (size_t k = 0; k < tree.FamList.size(); ++k) {
        if (tree.FamList[k].Anne == anne && tree.FamList[k].Baba == baba)
            return int32_t(k + 1);
    }
    return 0;
}

void AddFamsOnce(FamilyTree &tree, int32_t p, int32_t f)
{
    if (TTreeData *person = tree.person(p))
        AddNumber(f, true, person->Fams);
}

void RemoveChildFrom(FamilyTree &tree, int32_t f, int32_t c)
{
    // The child's own Famc is not touched here.
    if (TFamData *fam = tree.family(f))
        RemoveNumber(c, fam->Cocuklari);
}

}  // namespace norvel
