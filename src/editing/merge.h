#pragma once

#include "familytree.h"

#include <QString>

#include <utility>
#include <vector>

namespace norvel {

class TreeDocument;

// Joining two records of one person (or one couple) that a tree holds twice. Nothing of either
// is lost: the value the user did not choose is kept beside the chosen one (a second NAME line,
// a second event line with a note), notes, pictures and families are united, every link and
// every kept line that named the second record names the joined one, and the joined record
// keeps a line "_MERGED" naming the reference the second record had.

// Which record a field of the joined record comes from.
enum class MergeSide : uint8_t { First, Second };

struct MergeChoice {
    MergeSide name = MergeSide::First;
    MergeSide sex = MergeSide::First;
    MergeSide birthDate = MergeSide::First;
    MergeSide birthPlace = MergeSide::First;
    MergeSide deathDate = MergeSide::First;
    // The parents' family, when the two have different parents that cannot be joined.
    MergeSide parents = MergeSide::First;
    // The note written under a value kept beside the chosen one; "%1" is the second record's
    // reference. The interface gives it in its language.
    QString keptNote = QStringLiteral("Merged from %1");
};

enum class MergeRefusal : uint8_t {
    None,
    NotAPerson,      // a number outside the list
    SamePerson,
    Spouses,         // the two are the parents of one family
    ParentAndChild,  // one is a parent of the other
    Ancestor,        // one descends from the other through more generations
};

// Why the two cannot be joined, or None.
MergeRefusal MergeRefusalFor(const FamilyTree &tree, int32_t first, int32_t second);

// The choice the comparison offers first: per field the more precise date, the place and the
// name that are not empty, the sex that is known.
MergeChoice PreselectedChoice(const FamilyTree &tree, int32_t first, int32_t second);

struct MergeResult {
    MergeRefusal refusal = MergeRefusal::None;
    bool merged = false;
    int32_t person = 0;  // the joined person's number afterwards
    // Families of the joined person that now hold the same couple (each pair once, numbers
    // afterwards): offered to the user for joining too.
    std::vector<std::pair<int32_t, int32_t>> sameCouples;
};

// Joins person second into person first, which keeps its number unless it was the last person
// (then it takes the number second leaves free). The dense numbering is kept as a deletion
// keeps it. Refused (nothing changes) for the cases MergeRefusalFor names.
MergeResult MergePersons(FamilyTree &tree, int32_t first, int32_t second, const MergeChoice &choice);

// Joins family second into family first when each parent place holds the same person in both
// or is empty in one; children, marriage data, kept lines and links are united as for persons.
// The number of the joined family afterwards, 0 when refused (nothing changes then).
int32_t MergeFamilies(FamilyTree &tree, int32_t first, int32_t second, const QString &keptNote);
bool FamiliesCanMerge(const FamilyTree &tree, int32_t first, int32_t second);

// The same through the document, each as one step that undo takes back whole. what names the
// step for the user.
MergeResult MergePersonsIn(TreeDocument &doc, int32_t first, int32_t second, const MergeChoice &choice,
                           const QString &what = QString());
int32_t MergeFamiliesIn(TreeDocument &doc, int32_t first, int32_t second, const QString &keptNote,
                        const QString &what = QString());

// The reference a person of number n has in the files this program writes ("I12").
QString PersonReference(int32_t n);

}  // namespace norvel
