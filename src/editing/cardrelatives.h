#pragma once

#include "familytree.h"

namespace norvel {

// The person numbers the person card shows for one person, in the card's order: the parents
// of the family of origin, the spouses of the own families, their children, and the siblings
// through the mother's and then the father's families. Numbers outside the person list are
// left out (never followed); each list holds a person once.
struct CardRelatives {
    int32_t anne = 0;
    int32_t baba = 0;
    NumberList spouses;   // in Fams order; none for a person of undetermined sex
    NumberList children;  // grouped by family, in Fams order
    NumberList siblings;
};

CardRelatives CardRelativesOf(const FamilyTree &tree, int32_t person);

// The spouse of person p in family f: the mother when p is 'E', the father when 'K', else 0.
// 0 as well when that number lies outside the person list.
int32_t SpouseIn(const FamilyTree &tree, const TTreeData &p, const TFamData &f);

}  // namespace norvel
