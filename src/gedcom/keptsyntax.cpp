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
    const qsizetype at = blank + 1;
    const QByteArrayView value = line.sliced(at);
    if (value.size() < 3 || value[0] != '@' || value[value.size() - 1] != '@' || value[1] == '#')
        return std::nullopt;
    const QByteArrayView text = value.sliced(1, value.size() - 2);
    if (text.indexOf('@') >= 0)
        return std::nullopt;
    // By its first four letters, as the reader takes a tag ("2 GIVNC @X@" gives a given name).
    const QByteArrayView tag = line.sliced(k, blank - k);
    if (tag == QByteArrayView("SEX"))
        return std::nullopt;
    for (const char *textTag : {"NAME", "GIVN", "SURN", "PLAC", "DATE", "FILE", "CONC", "CONT"}) {
        if (tag.startsWith(QByteArrayView(textTag)))
            return std::nullopt;
    }
    return PointerValue{at, text};
}

namespace {

bool isMonth(QByteArrayView v)
{
    static const char *const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (v.size() != 3)
        return false;
    for (const char *m : kMonths) {
        if ((v[0] & ~0x20) == m[0] && (v[1] & ~0x20) == m[1] && (v[2] & ~0x20) == m[2])
            return true;
    }
    return false;
}

bool digitsOf(QByteArrayView v, qsizetype least, qsizetype most)
{
    return v.size() >= least && v.size() <= most && allDigits(v);
}

}  // namespace

DateRead readDateValue(QByteArrayView value)
{
    DateRead r;
    // Blanks inside the date count as one; the text is ASCII in every form that is read.
    char buf[64];
    qsizetype n = 0;
    bool ascii = true;
    for (const char c : value) {
        if (uchar(c) >= 0x80)
            ascii = false;
        if (uchar(c) <= ' ') {
            if (n > 0 && buf[n - 1] != ' ' && n < qsizetype(sizeof buf))
                buf[n++] = ' ';
            continue;
        }
        if (n >= qsizetype(sizeof buf)) {
            ascii = false;
            break;
        }
        buf[n++] = c;
    }
    while (n > 0 && buf[n - 1] == ' ')
        --n;
    if (n == 0)
        return r;  // a blank date: nothing to read, kept as it stands
    r.keepText = true;
    if (!ascii)
        return r;
    const QByteArrayView text(buf, n);
    const QString asText = QString::fromLatin1(text);
    // A qualifier word, a phrase in brackets or a calendar escape anywhere: a qualified date,
    // whose date the card holds when it starts with its qualifier word (a phrase alone or a
    // calendar escape stays text only); any other text of words is text only.
    static const char *const kWords[] = {"ABT", "BEF", "AFT", "BET", "AND", "FROM", "TO",
                                         "EST", "CAL", "INT"};
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    bool qualifier = false, leading = false, escape = false;
    for (qsizetype k = 0; k < text.size();) {
        const char c = text[k];
        if (c == '(' || c == '@') {
            qualifier = true;
            escape = escape || c == '@';
            ++k;
            continue;
        }
        if (!isLetter(c)) {
            ++k;
            continue;
        }
        qsizetype end = k;
        while (end < text.size() && isLetter(text[end]))
            ++end;
        for (const char *w : kWords) {
            const qsizetype len = qsizetype(strlen(w));
            if (len != end - k)
                continue;
            bool same = true;
            for (qsizetype i = 0; i < len && same; ++i)
                same = (text[k + i] & ~0x20) == w[i];
            if (same) {
                qualifier = true;
                leading = leading || (k == 0 && strcmp(w, "AND") != 0 && strcmp(w, "TO") != 0);
            }
        }
        k = end;
    }
    if (qualifier) {
        if (leading && !escape)
            r.date = TextToSpDate(asText);
        return r;
    }
    QByteArrayView parts[4];
    int count = 0;
    for (qsizetype at = 0; at <= text.size() && count < 4;) {
        qsizetype end = text.indexOf(' ', at);
        if (end < 0)
            end = text.size();
        parts[count++] = text.sliced(at, end - at);
        at = end + 1;
        if (end == text.size())
            break;
    }
    bool exact = false;
    if (count == 1)
        exact = digitsOf(parts[0], 1, 4);
    else if (count == 2)
        exact = isMonth(parts[0]) && digitsOf(parts[1], 1, 4);
    else if (count == 3)
        exact = digitsOf(parts[2], 1, 4) &&
                ((digitsOf(parts[0], 1, 2) && isMonth(parts[1])) ||
                 (digitsOf(parts[0], 2, 2) && digitsOf(parts[1], 2, 2)));
    if (!exact)
        return r;
    // The date must say what the text says, field by field: a day that month has not ("31 FEB
    // 1950") or a month 13 keeps the text.
    const TSpDate d = TextToSpDate(asText);
    auto number = [](QByteArrayView v) { return v.toInt(); };
    const int year = number(parts[count - 1]);
    const int day = count == 3 ? number(parts[0]) : 0;
    const bool monthNumeric = count == 3 && !isMonth(parts[1]);
    if (!SpDateDolu(d) || d.Year != year || d.Day != day ||
        (monthNumeric && d.Month != number(parts[1])) || (count >= 2 && d.Month == 0))
        return r;
    r.date = d;
    // Written as read while the date stays this one, when the writer would write it otherwise.
    r.keepText = SpDateToText(d, false).toLatin1() != value;
    return r;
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
