#pragma once

#include "familytree.h"

namespace norvel {

// Removes the broken links the structure check reports and the families that have become
// meaningless; returns the number of changes (each removed link, cleared place or removed
// family counts one). Never asks anything and leaves the unsaved-changes mark to the caller.
//
// Persons first, in list order:
//  - a Famc outside the family numbers, or naming a family that does not list the person,
//    becomes 0;
//  - a Fams entry outside the family numbers is removed; so is, for a man, an entry naming a
//    family whose father is someone else, and for a woman one whose mother is someone else.
//    The family's own parent place is left alone: it may be the sound half of the link, and
//    the family rules below clear it when it is broken itself. Persons of undetermined sex keep
//    their other entries.
// Then families, by position:
//  - a mother or father outside the person numbers becomes 0 (not counted);
//  - a mother or father who does not hold the family in Fams is cleared;
//  - a family with neither parent, or with one parent and no child, is removed (the last
//    family takes its number) and its position is examined again;
//  - otherwise every child entry outside the person numbers, or whose person's Famc names
//    another family, is removed.
// One run may leave work for a second one (a family that lost its last child keeps one
// parent); the caller repeats it while it counts changes if it wants a clean tree.
// dataChanged, when given, is set when anything changed at all: clearing a parent outside the
// person numbers changes the tree without counting, so a count of 0 does not mean untouched.
int RepairStructure(FamilyTree &tree, bool *dataChanged = nullptr);

}  // namespace norvel
