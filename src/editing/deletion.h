#pragma once

#include "familyremoval.h"
#include "familytree.h"

namespace norvel {

// Removes person personNo. Only the families that name the person change: the person leaves
// its mother and father places and every child entry; such a family left without parents goes
// unless it still joins two or more children or holds marriage or divorce data, and one left
// with one parent and no child goes. Families that do not name the person are left alone. Then
// the last person moves into the freed number and every family's mother, father and child
// entries naming the last number are changed to it. RecNoMain is left to the caller. False,
// and nothing changes, when personNo is not a person number.
bool DeletePerson(FamilyTree &tree, int32_t personNo);

}  // namespace norvel
