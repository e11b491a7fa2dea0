/*
 * Prepares scored pairs for display: a pair becomes a row of ready texts, a row is read column by
 * column, and the list can be narrowed to one person.
 */
#include "pairrows.h"

#include "duplicatetexts.h"
#include "personlines.h"

namespace norvel {

PairRow MakePairRow(const FamilyTree &tree, const DuplicatePair &pair, const LangTextList &texts)
{
    PairRow r;
    const TTreeData *a = tree.person(pair.first);
    const TTreeData *b = tree.person(pair.second);
    // The row returned here still has first = 0, which PairRowText takes as the sign to show empty
    // cells in all columns, the score included.
    if (!a || !b)
        return r;
    r.first = pair.first;
    r.second = pair.second;
    r.score = pair.score;
    r.firstText = ListDataText(*a, tree.Lang);
    r.secondText = ListDataText(*b, tree.Lang);
    r.reasons = DuplicateReasonsText(pair.reasons, texts);
    return r;
}

QString PairRowText(const PairRow &row, PairColumn column)
{
    if (row.first == 0)
        return {};
    switch (column) {
    case PairColumn::Score: return QString::number(row.score);
    case PairColumn::First: return row.firstText;
    case PairColumn::Second: return row.secondText;
    case PairColumn::Reasons: return row.reasons;
    }
    return {};
}

std::vector<DuplicatePair> PairsOfPerson(const std::vector<DuplicatePair> &pairs, int32_t person)
{
    // Person 0 stands for no filter; otherwise the person may be on either side of the pair.
    if (person == 0)
        return pairs;
    std::vector<DuplicatePair> out;
    for (const DuplicatePair &p : pairs)
        if (p.first == person || p.second == person)
            out.push_back(p);
    return out;
}

}  // namespace norvel
