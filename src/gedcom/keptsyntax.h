#pragma once

#include "records.h"

#include <QByteArrayView>

#include <optional>

namespace norvel {

// Where a line's value is a pointer ("1 ASSO @I5@", "2 SOUR @S1@"): the position of its first
// @ and the reference text between the two. The values of the tags that take a text (NAME,
// PLAC, DATE, ...) are never pointers: the reader takes "1 NAME @X@" as a name.
struct PointerValue {
    qsizetype at = 0;
    QByteArrayView text;
};
std::optional<PointerValue> pointerValue(QByteArrayView line);

// What a DATE value gives: the date the card holds, and whether the text is kept to be written
// as read while the date stays that one. Only "[[DD] MON] YYYY" (GEDCOM's form, blanks inside it
// counted as one), the numeric form "DD MM YYYY" of this program's files and the qualified forms
// (ABT, BEF, AFT, BET … AND, FROM … TO, EST, CAL, INT, a phrase in brackets) give a date; any
// other text ("09 JUN", "JUNE 1944", "CA 1730", "12.03.1950") gives the empty date and is kept,
// so that it is never written back as another date.
struct DateRead {
    TSpDate date;
    bool keepText = false;
};
DateRead readDateValue(QByteArrayView value);

// True for references of the forms the writer gives its own records and notes (I12, F3, NI4,
// S0): a kept record carrying one is renamed so that the two never meet.
bool isWriterReference(QByteArrayView text);

}  // namespace norvel
