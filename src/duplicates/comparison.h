#pragma once

#include "familytree.h"
#include "langtext.h"
#include "merge.h"

#include <QString>

#include <vector>

namespace norvel {

// Two persons side by side, field by field, as the duplicates page shows them: the fields the
// merge lets the user choose, then the relatives, pictures, notes and the lines the card does
// not show (which the merge unites).
enum class CompareField : uint8_t {
    Name,
    Sex,
    BirthDate,
    BirthPlace,
    DeathDate,
    Parents,
    Spouses,
    Children,
    Pictures,
    Notes,
    OtherLines,
};

struct CompareRow {
    CompareField field;
    QString caption;
    QString first, second;
    bool differs = false;
    // The user picks the side whose value the merged person keeps.
    bool choosable = false;
    MergeSide chosen = MergeSide::First;
};

// The rows for persons first and second, with the preselected choice.
std::vector<CompareRow> ComparePersons(const FamilyTree &tree, int32_t first, int32_t second,
                                       const LangTextList &texts);
// The merge choice the rows say.
MergeChoice ChoiceOf(const std::vector<CompareRow> &rows, const QString &keptNote);

}  // namespace norvel
