#include "gedcomlines.h"

#include "prefault.h"

#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace norvel {

namespace {

#if defined(__SSE2__)
// Bit k of the result is set when p[k] is a CR or an LF, for the 16 bytes at p.
inline unsigned breakMask(const char *p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    return unsigned(_mm_movemask_epi8(hits));
}
#endif

// The number of CRs and of LFs in the n bytes at b, 16 at a time where the processor allows:
// the byte lanes count up to 255 matches each before they are summed.
std::pair<size_t, size_t> countBreaks(const char *b, qsizetype n)
{
    size_t cr = 0;
    size_t lf = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    auto total = [&](__m128i lanes) {
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        return size_t(_mm_cvtsi128_si32(sums)) + size_t(_mm_extract_epi16(sums, 4));
    };
    while (n - i >= 16) {
        __m128i crLanes = zero;
        __m128i lfLanes = zero;
        for (int round = 0; round < 255 && n - i >= 16; ++round, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
            crLanes = _mm_sub_epi8(crLanes, _mm_cmpeq_epi8(v, crs));
            lfLanes = _mm_sub_epi8(lfLanes, _mm_cmpeq_epi8(v, lfs));
        }
        cr += total(crLanes);
        lf += total(lfLanes);
    }
#endif
    for (; i < n; ++i) {
        cr += b[i] == '\r';
        lf += b[i] == '\n';
    }
    return {cr, lf};
}

// The number of lines the split will find, exact when the file uses one kind of line end; the
// list of lines is then allocated once instead of being copied as it grows.
size_t lineCountBound(const char *b, qsizetype n)
{
    const auto [cr, lf] = countBreaks(b, n);
    return std::max(cr, lf) + 1;
}

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

}  // namespace

void GedcomLines::addLine(qsizetype start, qsizetype end)
{
    const char *b = data_.constData();
    while (start < end && uchar(b[start]) < 33)
        ++start;
    while (end > start && uchar(b[end - 1]) < 33)
        --end;
    if (start < end && b[start] == '0')
        recordStarts_.push_back(uint32_t(refs_.size()));
    refs_.push_back({uint32_t(start), uint32_t(end - start), start == end ? 1u : 0u});
}

void GedcomLines::split(QByteArray utf8)
{
    data_ = std::move(utf8);
    refs_.clear();
    recordStarts_.clear();
    refs_.reserve(lineCountBound(data_.constData(), data_.size()));
    prefault(refs_.data(), refs_.capacity() * sizeof(Ref));
    const char *b = data_.constData();
    const qsizetype n = data_.size();
    qsizetype start = 0;
    // A CR LF or LF CR pair is one line end: the position of its second byte, which ends no line.
    qsizetype pairEnd = -1;
    auto lineEndAt = [&](qsizetype p) {
        if (p == pairEnd) {
            start = p + 1;
            return;
        }
        addLine(start, p);
        if (p + 1 < n && (b[p + 1] == '\r' || b[p + 1] == '\n') && b[p + 1] != b[p])
            pairEnd = p + 1;
        start = p + 1;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; n - i >= 16; i += 16) {
        for (unsigned mask = breakMask(b + i); mask != 0; mask &= mask - 1)
            lineEndAt(i + __builtin_ctz(mask));
    }
#endif
    for (; i < n; ++i) {
        if (b[i] == '\r' || b[i] == '\n')
            lineEndAt(i);
    }
    if (start < n)
        addLine(start, n);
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
    while (!recordStarts_.empty() && recordStarts_.back() >= refs_.size())
        recordStarts_.pop_back();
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
    // Only a part within the trailing digits, with the sign before them, can read as a number;
    // the shorter parts are tried from there on.
    qsizetype digits = part.size();
    while (digits > 0 && part[digits - 1] >= '0' && part[digits - 1] <= '9')
        --digits;
    if (digits > 0 && (part[digits - 1] == '+' || part[digits - 1] == '-'))
        --digits;
    part = part.sliced(digits);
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
