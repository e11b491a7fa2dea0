#pragma once

#include "familytree.h"
#include "langtext.h"

namespace norvel {

// Mends the broken links the structure check reports: a link of which one half is sound and the
// other empty (0, or missing from a list) is completed, since that half is the only record of
// the parent or child; a link that contradicts another link is removed; families that mean
// nothing and carry nothing go. Returns the number of changes (each completed or removed link,
// filled or cleared place and removed family counts one). Never asks anything and leaves the
// unsaved-changes mark to the caller.
//
// Persons first, in list order:
//  - a Famc outside the family numbers becomes 0; a Famc naming a family that does not list the
//    person adds the person to that family's children, unless another family lists the person
//    (a contradiction: the Famc becomes 0 and the listing family completes it below), the
//    person is a parent of that family, or its number is not its position;
//  - a Fams entry outside the family numbers is removed. For a man, an entry naming a family
//    whose father place is empty fills that place (unless he is its mother or its child), and
//    one naming a family whose father is someone else is removed; for a woman the same with the
//    mother place. Persons of undetermined sex keep their other entries.
// Then families, by position:
//  - a mother or father outside the person numbers becomes 0 (not counted);
//  - a mother or father who does not hold the family in Fams gets it added, unless a man
//    stands in the mother's place or a woman in the father's (or the person's number is not
//    its position): that place is cleared;
//  - a family with neither parent, or with one parent and no child, is removed (the last
//    family takes its number, and its position is examined again) unless it still joins two or
//    more children or holds marriage or divorce data;
//  - otherwise every child entry outside the person numbers is removed; a child whose Famc is 0
//    gets this family (unless it is one of its parents); one whose Famc names another family is
//    removed.
// One run may leave work for a second one (a family that lost its last child keeps one
// parent); the caller repeats it while it counts changes if it wants a clean tree.
// dataChanged, when given, is set when anything changed at all: clearing a parent outside the
// person numbers changes the tree without counting, so a count of 0 does not mean untouched.
int RepairStructure(FamilyTree &tree, bool *dataChanged = nullptr);

// The repair of one person's family of origin that the card runs before it shows person n: a
// mother or father number outside the person list is set to 0, each with the plain message
// "Database Error repaired.\nID: <number>". Returns true when a number was repaired.
bool RepairOriginParents(FamilyTree &tree, int32_t n, const LangTextList &texts, Messenger &messenger);

}  // namespace norvel
