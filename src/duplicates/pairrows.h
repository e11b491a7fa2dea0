#pragma once

#include "duplicatefinder.h"
#include "familytree.h"
#include "langtext.h"

#include <QString>

#include <vector>

namespace norvel {

// The columns of the duplicates page's pair list.
enum class PairColumn : uint8_t { Score, First, Second, Reasons };
constexpr int kPairColumns = 4;

// One line of the pair list as the page shows it: the score and both persons as the lists of
// the window name them, and the reasons in the interface language.
struct PairRow {
    int32_t first = 0, second = 0;  // 0 when the tree no longer holds one of them
    int score = 0;
    QString firstText, secondText, reasons;
};

PairRow MakePairRow(const FamilyTree &tree, const DuplicatePair &pair, const LangTextList &texts);
QString PairRowText(const PairRow &row, PairColumn column);

// The pairs of one person in the order of pairs (every pair for person 0).
std::vector<DuplicatePair> PairsOfPerson(const std::vector<DuplicatePair> &pairs, int32_t person);

}  // namespace norvel
