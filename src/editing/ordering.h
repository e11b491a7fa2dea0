#pragma once

#include "familytree.h"

namespace norvel {

class Messenger;

// Moves the family of person c with spouse one place up (step -1) or down (step +1) in c's
// Fams, exchanging it with the family of the neighbouring spouse row (families without a
// spouse show no row and stay where they are). A move past the first or last spouse row, or an
// unknown spouse, beeps and changes nothing. True when Fams changed (the unsaved-changes mark is
// then on).
bool MoveSpouse(FamilyTree &tree, int32_t c, int32_t spouse, int step, Messenger &messenger);

// Moves child b of one of c's families one place up or down within that family's children.
// The first child cannot move up, the last cannot move down: these beep and change nothing.
bool MoveChild(FamilyTree &tree, int32_t c, int32_t b, bool up, Messenger &messenger);

}  // namespace norvel
