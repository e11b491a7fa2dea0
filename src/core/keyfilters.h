#pragma once

#include "language.h"

#include <QChar>

namespace norvel {

// What a key filter makes of one typed character.
struct KeyVerdict {
    enum Kind { Accept,
                Discard,
                RefuseAndBeep };
    Kind kind = Accept;
    QChar ch;  // the character to insert when accepted
    static KeyVerdict accept(QChar c) { return {Accept, c}; }
    static KeyVerdict discard() { return {Discard, {}}; }
    static KeyVerdict refuse() { return {RefuseAndBeep, {}}; }
};

constexpr QChar kDateSeparator = u'.';
constexpr int kNameFieldMax = 32;    // given name and surname fields
constexpr int kPlaceFieldMax = 220;  // place fields
constexpr int kDateFieldMax = 10;

// Date fields: blank , - . / become the separator; digits, backspace and the separator pass;
// anything else is refused with a beep.
KeyVerdict DateKeyPress(QChar k);
// Name and place fields: nothing passes in a read-only file, Enter never does; with Turkish
// rules i becomes İ and ı becomes I.
KeyVerdict TurkceKeyPress(QChar k, Language lang, bool readOnly);
// Notes field: nothing passes in a read-only file.
KeyVerdict Memo_NotlarKeyPress(QChar k, bool readOnly);

}  // namespace norvel
