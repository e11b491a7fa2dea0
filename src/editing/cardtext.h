#pragma once

#include "familytree.h"
#include "dates.h"
#include "langtext.h"

#include <QString>

namespace norvel {

// The texts of the person card that the other helpers do not give: the one-line description
// of a person is ListDataText and the name line NameLine (personlines.h), the notes placeholder
// of a new person newPersonNotesPlaceholder (personcommit.h).

// Several lines for hints, joined with CR; the first line starts with the person's number.
QString FillHint(const FamilyTree &tree, const TTreeData &p);
// The marriage part of a spouse row: " (date - place)" or "" when no marriage date is known.
QString MarriageSuffix(const FamilyTree &tree, const TTreeData &spouse, int32_t current);
// The heading of a relative list: the text alone below minRows rows, else text + " - " + rows.
QString HeadingText(const QString &text, int rows, int minRows);
// The age line of the card: "<text 149> : <age>" or "<text 149> : ???".
QString AgeLine(const TTreeData &p, const QString &ageCaption, const Clock &today);

}  // namespace norvel
