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
// The years of birth and death, "1920 – 1990", "1920 –" or "– 1990", empty when neither is
// known: the picker tells persons of one name apart by them.
QString LifeYears(const TTreeData &p);

}  // namespace norvel
