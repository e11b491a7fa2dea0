#include "gedcomlines.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace norvel {

namespace {

// True when the eight bytes of w hold a CR or an LF.
inline bool hasLineBreak(uint64_t w)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highs = 0x8080808080808080ull;
    const uint64_t cr = w ^ (ones * '\r');
    const uint64_t lf = w ^ (ones * '\n');
    return (((cr - ones) & ~cr) | ((lf - ones) & ~lf)) & highs;
}

// How many bytes of the eight in w equal c (exact, no false matches).
inline int countByte(uint64_t w, char c)
{
    constexpr uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t x = w ^ (0x0101010101010101ull * uchar(c));
    const uint64_t matches = ~(((x & lows) + lows) | x | lows) >> 7;  // 1 in each matching byte
    return int((matches * 0x0101010101010101ull) >> 56);
}

// The number of lines the split will find, exact when the file uses one kind of line end; the
// list of lines is then allocated once instead of being copied as it grows.
size_t lineCountBound(const char *b, qsizetype n)
{
    size_t lf = 0;
    size_t cr = 0;
    qsizetype i = 0;
    for (; n - i >= 8; i += 8) {
        uint64_t w;
        memcpy(&w, b + i, 8);
        lf += size_t(countByte(w, '\n'));
        cr += size_t(countByte(w, '\r'));
    }
    for (; i < n; ++i) {
        lf += b[i] == '\n';
        cr += b[i] == '\r';
    }
    return std::max(lf, cr) + 1;
}

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

}  // namespace

void GedcomLines::split(QByteArray utf8)
{
    data_ = std::move(utf8);
    refs_.clear();
    refs_.reserve(lineCountBound(data_.constData(), data_.size()));
    const char *b = data_.constData();
    const qsizetype n = data_.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        while (n - i >= 8) {
            uint64_t w;
            memcpy(&w, b + i, 8);
            if (hasLineBreak(w))
                break;
            i += 8;
        }
        while (i < n && b[i] != '\r' && b[i] != '\n')
            ++i;
        if (i >= n)
            break;
        refs_.push_back({uint32_t(start), uint32_t(i - start), 0});
        const char c = b[i++];
        if (i < n && (b[i] == '\r' || b[i] == '\n') && b[i] != c)
            ++i;
        start = i;
    }
    if (start < n)
        refs_.push_back({uint32_t(start), uint32_t(n - start), 0});
}

void GedcomLines::dropTrailingBlankLines()
{
    while (!refs_.empty()) {
        const QByteArrayView l = at(size() - 1);
        bool blank = true;
        for (char c : l) {
            if (uchar(c) >= 33) {
                blank = false;
                break;
            }
        }
        if (!blank)
            break;
        refs_.pop_back();
    }
}

void GedcomLines::trimAll()
{
    const char *b = data_.constData();
    for (Ref &r : refs_) {
        uint32_t s = r.start;
        uint32_t e = r.start + r.len;
        while (s < e && uchar(b[s]) < 33)
            ++s;
        while (e > s && uchar(b[e - 1]) < 33)
            --e;
        r.start = s;
        r.len = e - s;
        r.blank = (s == e);
    }
}

namespace {

// The text of UTF-8 bytes. QString::fromUtf8 takes a U+FEFF at the very start for a byte-order
// mark and drops it; inside a file it is a character of a name or a note like any other (the
// file's own mark is removed before the split), so it is kept.
QString decodeUtf8(QByteArrayView v)
{
    qsizetype marks = 0;
    while (v.startsWith("\xEF\xBB\xBF")) {
        v = v.sliced(3);
        ++marks;
    }
    const QString text = QString::fromUtf8(v);
    return marks == 0 ? text : QString(marks, QChar(0xFEFF)) + text;
}

}  // namespace

qsizetype GedcomLines::charLength(qsizetype i) const
{
    // Counted as the decoder sees the line: a stray byte of a file that is not quite UTF-8
    // becomes a replacement character of its own. Only long lines get here.
    return decodeUtf8(at(i)).size();
}

QString toQString(QByteArrayView v)
{
    return decodeUtf8(v);
}

QString valueFrom8th(QByteArrayView line)
{
    // Skip seven UTF-16 units. The prefix is nearly always ASCII; otherwise the line is
    // decoded first, so that bytes that are not valid UTF-8 count as the decoder counts them.
    bool asciiPrefix = true;
    for (qsizetype k = 0; k < std::min<qsizetype>(line.size(), 7) && asciiPrefix; ++k)
        asciiPrefix = uchar(line[k]) < 0x80;
    if (!asciiPrefix)
        return decodeUtf8(line).mid(7);
    return line.size() <= 7 ? QString() : decodeUtf8(midv(line, 7));
}

void appendValueFrom8th(QString &out, QByteArrayView line)
{
    bool asciiPrefix = true;
    for (qsizetype k = 0; k < std::min<qsizetype>(line.size(), 7) && asciiPrefix; ++k)
        asciiPrefix = uchar(line[k]) < 0x80;
    if (!asciiPrefix || line.size() <= 7) {
        out += valueFrom8th(line);
        return;
    }
    // Each value is decoded on its own, as valueFrom8th does; a U+FEFF in front is kept.
    static thread_local QStringDecoder decoder(QStringDecoder::Utf8,
                                               QStringDecoder::Flag::Stateless |
                                                   QStringDecoder::Flag::ConvertInitialBom);
    const QByteArrayView value = midv(line, 7);
    const qsizetype at = out.size();
    out.resize(at + decoder.requiredSpace(value.size()));
    QChar *end = decoder.appendToBuffer(out.data() + at, value);
    out.resize(end - out.constData());
}

std::optional<int32_t> parseDecimal(QByteArrayView v)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) {
        negative = v[i] == '-';
        ++i;
    }
    if (i >= v.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < v.size(); ++i) {
        const char c = v[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return int32_t(value);
}

int32_t referenceNumber(QByteArrayView line)
{
    const qsizetype a = line.indexOf('@');
    if (a < 0)
        return 0;
    const qsizetype b = line.indexOf('@', a + 1);
    QByteArrayView part = b < 0 ? midv(line, a + 1) : midv(line, a + 1, b - a - 1);
    while (!part.isEmpty()) {
        if (const auto v = parseDecimal(part); v && *v != 0)
            return *v;
        part = midv(part, 1);
    }
    return 0;
}

int32_t noteNumber(QByteArrayView line)
{
    const qsizetype a = line.indexOf("@NI");
    if (a < 0)
        return 0;
    const qsizetype b = line.indexOf('@', a + 3);
    const QByteArrayView part = b < 0 ? midv(line, a + 3) : midv(line, a + 3, b - a - 3);
    return parseDecimal(part).value_or(0);
}

bool startsWithUpper(QByteArrayView line, QByteArrayView prefix)
{
    if (line.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (asciiUpper(line[i]) != prefix[i])
            return false;
    }
    return true;
}

bool endsWithUpper(QByteArrayView line, QByteArrayView suffix)
{
    if (line.size() < suffix.size())
        return false;
    const qsizetype off = line.size() - suffix.size();
    for (qsizetype i = 0; i < suffix.size(); ++i) {
        if (asciiUpper(line[off + i]) != suffix[i])
            return false;
    }
    return true;
}

}  // namespace norvel
