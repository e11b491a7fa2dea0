#pragma once

#include "familytree.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace norvel {

// Finding the persons a tree holds twice. Candidate pairs come from blocking keys (the sound of
// given name and surname in either order, the given name with the birth years or with a
// spouse's surname, the initial with the surname), made once when the index is built; never
// from all pairs. Each candidate is scored on names, dates, places, sex and the family around
// it. A person and their own ancestor, descendant, spouse or sibling is never a candidate, nor
// a pair marked "not the same".

// Why a pair scored as it did: agreements and the disagreements that lowered the score.
enum class DuplicateReason : uint32_t {
    GivenSame = 1u << 0,
    GivenAlike = 1u << 1,      // spelled or sounding alike
    GivenInitial = 1u << 2,    // an initial for the name
    MiddleName = 1u << 3,      // one has a given name the other lacks
    SurnameSame = 1u << 4,
    SurnameAlike = 1u << 5,
    MarriedSurname = 1u << 6,  // one's surname is the other's spouse's
    Swapped = 1u << 7,         // given name and surname exchanged
    BirthSame = 1u << 8,
    BirthNear = 1u << 9,       // a year or two apart, or one date less precise
    BirthPlace = 1u << 10,
    DeathSame = 1u << 11,
    SexSame = 1u << 12,
    SameParents = 1u << 13,
    ParentsAlike = 1u << 14,   // parents that are themselves alike
    SameSpouse = 1u << 15,
    SpouseAlike = 1u << 16,
    SharedChildren = 1u << 17,
    ChildrenAlike = 1u << 18,
    // Disagreements.
    BirthFar = 1u << 24,
    ParentsDiffer = 1u << 25,
    SexDiffers = 1u << 26,
    RelativesDiffer = 1u << 27,  // both have spouses (or children), none of them alike
};
constexpr int kDuplicateReasonCount = 28;

struct DuplicatePair {
    int32_t first = 0, second = 0;  // person numbers, first < second
    int score = 0;                   // higher is more alike
    uint32_t reasons = 0;            // DuplicateReason bits
};

struct DuplicateOptions {
    int minScore = 50;
    int threads = 0;  // 0: every core
};

// The finder's per-person keys, built once for a tree and used for every search until the tree
// changes. Building and searching read the tree only and run on several threads; the tree must
// not change while they run.
class DuplicateIndex {
public:
    DuplicateIndex();
    ~DuplicateIndex();
    DuplicateIndex(DuplicateIndex &&) noexcept;
    DuplicateIndex &operator=(DuplicateIndex &&) noexcept;

    static DuplicateIndex build(const FamilyTree &tree, int threads = 0);
    // Every candidate pair scoring at least minScore, highest first (then by numbers).
    std::vector<DuplicatePair> find(const FamilyTree &tree, const DuplicateOptions &options) const;
    // The score of one pair, as the search would give it (0 reasons when it is never a
    // candidate: the same person, relatives or marked "not the same").
    DuplicatePair score(const FamilyTree &tree, int32_t a, int32_t b) const;
    int personCount() const;

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

// Both steps at once.
std::vector<DuplicatePair> FindDuplicates(const FamilyTree &tree, const DuplicateOptions &options);

// Whether b is a itself, an ancestor, a descendant, a spouse or a sibling of a.
bool CloseRelatives(const FamilyTree &tree, int32_t a, int32_t b);

}  // namespace norvel
