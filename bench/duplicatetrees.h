#pragma once

#include "familytree.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace norvel::bench {

// Trees with duplicates of known kinds, for measuring the duplicate finder.

// How an injected copy differs from the person it copies.
enum class Variation : uint8_t {
    Spelling,      // a letter changed, doubled or dropped in a name
    Folded,        // ı/i, ü/ue, ß/ss, ş/s ... or capitals
    Initials,      // the first given name as an initial
    MiddleDropped, // the second given name left out (or one added)
    Swapped,       // given name and surname exchanged
    YearShift,     // the birth year one or two off
    YearOnly,      // the birth date as a year alone, or "about" the year
    Place,         // the birth place missing or shortened
    Married,       // a wife under her husband's surname
    UnknownSex,
    RelativeCopy,  // a copy of a parent or spouse made along with a copied person
    Count
};
const char *VariationName(Variation v);

struct TruePair {
    int32_t original = 0, copy = 0;
    Variation variation = Variation::Spelling;
};

struct DuplicateTree {
    FamilyTree tree;
    std::vector<TruePair> truth;
    // Persons who are not one person but look alike: namesake fathers and sons, twins, cousins
    // named after one grandfather.
    std::vector<std::pair<int32_t, int32_t>> falseFriends;
};

// A tree of persons in families over many generations, names from four cultures (Turkish,
// German, Russian, English), partial dates, places, sons named after fathers and grandfathers,
// twins. The same size and seed always give the same tree.
DuplicateTree GenerateFamilies(int persons, uint64_t seed);

// Adds copies of a fraction of the tree's persons, each with one variation (in turn), half of them
// with copies of their parents and spouse (themselves true pairs), and records them.
void InjectDuplicates(DuplicateTree &t, double fraction, uint64_t seed);

}  // namespace norvel::bench
