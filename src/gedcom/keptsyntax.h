#pragma once

#include "records.h"

#include <QByteArrayView>

#include <optional>

namespace norvel {

// Where a line's value is a pointer ("1 ASSO @I5@", "2 SOUR @S1@"): the position of its first
// @ and the reference text between the two.
struct PointerValue {
    qsizetype at = 0;
    QByteArrayView text;
};
std::optional<PointerValue> pointerValue(QByteArrayView line);

// True when a DATE value says more than the date read from it: a qualifier (ABT, BEF, BET …
// AND, FROM … TO, EST, CAL, INT), a calendar escape, a phrase in parentheses, or a text that
// gives no date at all.
bool dateTextSaysMore(QByteArrayView value, TSpDate parsed);

// True for references of the forms the writer gives its own records and notes (I12, F3, NI4,
// S0): a kept record carrying one is renamed so that the two never meet.
bool isWriterReference(QByteArrayView text);

}  // namespace norvel
