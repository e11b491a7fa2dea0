#pragma once

#include "language.h"
#include "records.h"

#include <QString>

namespace norvel {

// The one-line description of a person used in the card's lists and in questions:
// "Ahmet YILMAZ - 1920 & ----" (given name in name case, surname as stored, and the birth and
// death years when either date is filled).
QString ListDataText(const TTreeData &p, Language lang);
// Given name in name case, a blank and the surname as stored: "Ahmet YILMAZ".
QString NameLine(const TTreeData &p, Language lang);

}  // namespace norvel
