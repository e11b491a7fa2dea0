#pragma once

#include "familytree.h"

namespace norvel {

// Small steps shared by the editing operations. Family numbers are positions, so these hand
// back numbers, never pointers that a later append or removal would leave dangling.

// Appends a new family with these parents and no children; returns its number.
int32_t AppendFamily(FamilyTree &tree, int32_t anne, int32_t baba);
// Number of the first family with this mother and father (0 matches like any number), or 0.
// A further match shows "ERROR: Doubled Fam Data".
int32_t FindFamilyNumber(FamilyTree &tree, int32_t anne, int32_t baba, Messenger &messenger);
// The same without the message about doubled families.
int32_t FirstFamilyNumber(const FamilyTree &tree, int32_t anne, int32_t baba);
// Adds family f to the Fams of person p (when p is a person), only when absent.
void AddFamsOnce(FamilyTree &tree, int32_t p, int32_t f);
// Takes person c out of the children of family f (when f is a family).
void RemoveChildFrom(FamilyTree &tree, int32_t f, int32_t c);

}  // namespace norvel
