#pragma once

#include "familytree.h"

#include <initializer_list>

namespace norvel {

// Small hand-made trees for tests. person() appends a person with the next number; family()
// appends a family with the next number and links nothing by itself.
struct TreeBuilder {
    FamilyTree tree;

    TreeBuilder &person(const QString &ad, QChar sex, int famc = 0,
                        std::initializer_list<int> fams = {});
    TreeBuilder &family(int anne, int baba, std::initializer_list<int> children = {});
};

// A tree of n persons in nuclear families over several generations, with dates, places,
// notes and non-ASCII letters; deterministic for a given seed.
FamilyTree GenerateTree(int persons, unsigned seed = 1);

}  // namespace norvel
