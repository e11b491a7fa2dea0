#pragma once

#include "familytree.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace norvel {

class TreeDocument;

// Pairs the user marked "not the same person" are kept in the data file as a line
// "1 _NOTSAME @I12@" on both persons: a program's own tag, so other programs ignore it, and a
// pointer, so it follows both persons through every renumbering and goes when one is deleted.

// The marks of the tree, as pairs of person numbers (smaller first, each once).
struct NotSameMarks {
    std::unordered_set<uint64_t> pairs;
    bool contains(int32_t a, int32_t b) const;
    static uint64_t key(int32_t a, int32_t b);
};
NotSameMarks ReadNotSameMarks(const FamilyTree &tree);

// Marks the pair on both persons (nothing when already marked). False for an invalid pair.
bool MarkNotSame(FamilyTree &tree, int32_t a, int32_t b);
// The same through the document, one step that undo takes back.
bool MarkNotSameIn(TreeDocument &doc, int32_t a, int32_t b, const QString &what = QString());

}  // namespace norvel
