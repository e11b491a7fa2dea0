#pragma once

#include "familytree.h"
#include "dates.h"
#include "langtext.h"

#include <QString>

namespace norvel {

// One line about a person: "Ahmet YILMAZ - 1920 & ----".
QString ListData(const TTreeData &p, Language lang);
// Several lines for hints, joined with CR; the first line starts with the person's number.
QString FillHint(const FamilyTree &tree, const TTreeData &p);
// The marriage part of a spouse row: " (date - place)" or "" when no marriage date is known.
QString MarriageSuffix(const FamilyTree &tree, const TTreeData &spouse, int32_t current);
// The heading of a relative list: the text alone below minRows rows, else text + " - " + rows.
QString HeadingText(const QString &text, int rows, int minRows);
// The age line of the card: "<text 149> : <age>" or "<text 149> : ???".
QString AgeLine(const TTreeData &p, const QString &ageCaption, const Clock &today);

}  // namespace norvel
