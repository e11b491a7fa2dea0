#pragma once

#include "familyremoval.h"
#include "familytree.h"

namespace norvel {

// Removes person personNo. Every family is examined once: the person leaves its mother and
// father places and its first child entry; a family left without any parent, or with one parent
// and no child, is removed (whether it belonged to the person or not). Then the last person
// moves into the freed number and every family's mother, father and child entries naming the
// last number are changed to it. RecNoMain is left to the caller. False, and nothing changes,
// when personNo is not a person number.
bool DeletePerson(FamilyTree &tree, int32_t personNo);

}  // namespace norvel
