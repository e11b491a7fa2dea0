#pragma once

#include "records.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace norvel {

// Parses a typed or stored date ("12 MAR 1950", "12.03.1950", "MAR 1950", "1950", ...).
// A text that cannot be accepted gives the empty date.
TSpDate TextToSpDate(const QString &text);
namespace detail {
// The same parse by the general route, for any text; used for unusual texts and in tests.
TSpDate TextToSpDateGeneral(const QString &text);
}  // namespace detail

// The date as text: "05 03 1950" (numeric) or "05 MAR 1950"; the year alone without a month.
QString SpDateToText(TSpDate d, bool monthNumeric = true);
// True when at least one field is given.
bool SpDateDolu(TSpDate d);

// Today's date, replaceable so that ages are stable in tests.
using Clock = std::function<QDate()>;
Clock systemClock();

struct AgeResult {
    int age = -1;                  // completed years 0..149, else -1
    std::optional<QString> label;  // the age line; none when there is no birth date
};
// True when a is surely before b: compared field by field (year, month, day) only as far as
// both dates know them. A date without a year is never surely before or after another.
bool SurelyBefore(TSpDate a, TSpDate b);

// Age at end (today when end is empty) for someone born on birth. ageCaption is the language's
// "Age" text; the label reads "<caption> : <age>" or "<caption> : ???" for a negative age.
AgeResult AgeInYears(TSpDate birth, TSpDate end, const QString &ageCaption,
                     const Clock &today = systemClock());

// The GEDCOM month abbreviations JAN..DEC, independent of any locale.
QString monthAbbreviation(int month);

}  // namespace norvel
