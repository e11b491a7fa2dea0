#pragma once

#include "familytree.h"

#include <optional>

namespace norvel {

class Messenger;

// The marriage dialog's four fields as text.
struct MarriageFields {
    QString marPlace;
    QString marTarih;
    QString divPlace;
    QString divTarih;
    friend bool operator==(const MarriageFields &, const MarriageFields &) = default;
};

// The couple of the current person c and the spouse s as the dialog shows them, and their
// family: the first family of c's Fams with that mother and father.
struct MarriageCouple {
    int32_t anne = 0;
    int32_t baba = 0;
    int32_t family = 0;
};

// None when c's sex is not set, s is not a person, or the two have no such family: the
// command then does nothing.
std::optional<MarriageCouple> MarriageCoupleOf(const FamilyTree &tree, int32_t c, int32_t s);
// The fields filled from a family (dates in the numeric form, empty for an empty date).
MarriageFields MarriageFieldsOf(const TFamData &f);

enum class MarriageField { None,
                           MarTarih,
                           DivTarih };
// The dialog's OK: the first date field that holds an unreadable date (select it and beep;
// the dialog stays open), or None when the dialog may close.
MarriageField CheckMarriageDates(const MarriageFields &fields);
// Stores the fields into family f (changed places trimmed and in capitals, a place left as the
// dialog showed it kept as stored, dates parsed) and switches the unsaved-changes mark on. False on a read-only file or an unknown family.
bool StoreMarriage(FamilyTree &tree, int32_t f, const MarriageFields &fields);
// The part of a spouse row after the person: " (dd mm yyyy - Place)" when the marriage date
// is filled, without the place part when there is no place; empty without a date.
QString SpouseRowMarriageText(const TFamData &f, Language lang);

}  // namespace norvel
