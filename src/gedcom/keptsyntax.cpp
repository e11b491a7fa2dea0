/*
 * Decides by plain byte scans what a line's value really says: whether it is a pointer, whether a
 * date text holds more than its parsed date, and whether a reference has a form the writer uses
 * itself. Nothing is copied: a pointer's text is a view into the caller's line and lives no longer
 * than that line's bytes.
 */
#include "keptsyntax.h"

#include "dates.h"

#include <cstring>

namespace norvel {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool allDigits(QByteArrayView v)
{
    // Empty counts as no number, so a bare "I", "F" or "NI" is not a writer reference.
    if (v.isEmpty())
        return false;
    for (const char c : v) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

}  // namespace

std::optional<PointerValue> pointerValue(QByteArrayView line)
{
    qsizetype k = 0;
    while (k < line.size() && isDigit(line[k]))
        ++k;
    if (k == 0 || k >= line.size() || line[k] != ' ')
        return std::nullopt;
    ++k;
    if (k < line.size() && line[k] == '@') {  // the record's own reference
        const qsizetype close = line.indexOf('@', k + 1);
        if (close < 0)
            return std::nullopt;
        k = close + 2;
    }
    const qsizetype blank = line.indexOf(' ', k);
    if (blank < 0)
        return std::nullopt;
    // For "1 ASSO @I5@" the blank is at 6, so the value starts at 7 and the text is "I5".
    const qsizetype at = blank + 1;
    const QByteArrayView value = line.sliced(at);
    // "@#" opens a calendar escape, not a pointer; three bytes are the least that leave a text
    // between the signs.
    if (value.size() < 3 || value[0] != '@' || value[value.size() - 1] != '@' || value[1] == '#')
        return std::nullopt;
    const QByteArrayView text = value.sliced(1, value.size() - 2);
    if (text.indexOf('@') >= 0)
        return std::nullopt;
    return PointerValue{at, text};
}

bool dateTextSaysMore(QByteArrayView value, TSpDate parsed)
{
    bool blank = true;
    for (const char c : value)
        blank = blank && uchar(c) <= ' ';
    if (blank)
        return false;
    if (!SpDateDolu(parsed))
        return true;
    static const char *const kWords[] = {"ABT", "BEF", "AFT", "BET", "AND", "FROM", "TO",
                                         "EST", "CAL", "INT"};
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    qsizetype k = 0;
    while (k < value.size()) {
        const char c = value[k];
        if (c == '(' || c == '@')
            return true;
        if (!isLetter(c)) {
            ++k;
            continue;
        }
        qsizetype end = k;
        while (end < value.size() && isLetter(value[end]))
            ++end;
        // Whole runs of letters are compared, so the "TO" inside "OCTOBER" does not count as a
        // qualifier.
        const qsizetype len = end - k;
        for (const char *w : kWords) {
            if (qsizetype(strlen(w)) != len)
                continue;
            bool same = true;
            // Clearing bit 0x20 turns a lower-case letter into its capital; only letters get here.
            for (qsizetype i = 0; i < len && same; ++i)
                same = (value[k + i] & ~0x20) == w[i];
            if (same)
                return true;
        }
        k = end;
    }
    return false;
}

bool isWriterReference(QByteArrayView text)
{
    if (text == QByteArrayView("S0"))
        return true;
    if (text.startsWith("NI"))
        return allDigits(text.sliced(2));
    if (text.startsWith('I') || text.startsWith('F'))
        return allDigits(text.sliced(1));
    return false;
}

}  // namespace norvel
