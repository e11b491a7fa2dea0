/*
 * Collects the numbers of a person's parents, siblings, spouses and children by following Famc and
 * Fams. The editing code uses these lists to decide whom a new relative is linked to, so broken
 * numbers are dropped silently here.
 */
#include "cardrelatives.h"

#include "numberlists.h"

namespace norvel {

int32_t SpouseIn(const FamilyTree &tree, const TTreeData &p, const TFamData &f)
{
    int32_t s = 0;
    if (p.isMale())
        s = f.Anne;
    else if (p.isFemale())
        s = f.Baba;
    return tree.validPerson(s) ? s : 0;
}

CardRelatives CardRelativesOf(const FamilyTree &tree, int32_t person)
{
    CardRelatives r;
    const TTreeData *p = tree.person(person);
    if (!p)
        return r;
    if (const TFamData *origin = tree.family(p->Famc)) {
        r.anne = tree.validPerson(origin->Anne) ? origin->Anne : 0;
        r.baba = tree.validPerson(origin->Baba) ? origin->Baba : 0;
        // An unknown parent is 0 here, finds no person and is skipped. Full siblings turn up
        // through both parents, and AddNumber keeps them from being listed twice.
        for (int32_t parent : {r.anne, r.baba}) {
            const TTreeData *pp = tree.person(parent);
            if (!pp)
                continue;
            for (int32_t fn : pp->Fams) {
                const TFamData *f = tree.family(fn);
                if (!f)
                    continue;
                for (int32_t c : f->Cocuklari) {
                    if (c != person && tree.validPerson(c))
                        AddNumber(c, true, r.siblings);
                }
            }
        }
    }
    for (int32_t fn : p->Fams) {
        const TFamData *f = tree.family(fn);
        if (!f)
            continue;
        // A family without a known spouse adds none, but its children are still collected.
        if (const int32_t s = SpouseIn(tree, *p, *f))
            AddNumber(s, true, r.spouses);
        for (int32_t c : f->Cocuklari) {
            if (tree.validPerson(c))
                AddNumber(c, true, r.children);
        }
    }
    return r;
}

}  // namespace norvel
