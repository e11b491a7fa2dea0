#include "gedcomlines.h"

#include "parallelparts.h"

#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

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

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

}  // namespace

namespace {

// Calls line(start, end) for each line of the part [from, to) of the text b of n bytes, the line
// trimmed of the characters below 33 at both ends. A part starts at the start of the text or
// of a line after its line end, and ends at the end of the text or of a line end, so that no
// CR LF pair is split.
template <typename Line>
void scanLines(const char *b, qsizetype n, qsizetype from, qsizetype to, Line line)
{
    auto add = [&](qsizetype start, qsizetype end) {
        while (start < end && uchar(b[start]) < 33)
            ++start;
        while (end > start && uchar(b[end - 1]) < 33)
            --end;
        line(start, end);
    };
    qsizetype start = from;
    // A CR LF or LF CR pair is one line end: the position of its second byte, which ends no line.
    qsizetype pairEnd = -1;
    auto lineEndAt = [&](qsizetype p) {
        if (p == pairEnd) {
            start = p + 1;
            return;
        }
        add(start, p);
        if (p + 1 < n && (b[p + 1] == '\r' || b[p + 1] == '\n') && b[p + 1] != b[p])
            pairEnd = p + 1;
        start = p + 1;
    };
    qsizetype i = from;
#if defined(__SSE2__)
    for (; to - i >= 16; i += 16) {
        for (unsigned mask = breakMask(b + i); mask != 0; mask &= mask - 1)
            lineEndAt(i + __builtin_ctz(mask));
    }
#endif
    for (; i < to; ++i) {
        if (b[i] == '\r' || b[i] == '\n')
            lineEndAt(i);
    }
    if (start < to)
        add(start, to);
}

// The first place at or after p where a line starts right after a line end, so that the text
// may be cut there; n when there is none.
qsizetype cutAfter(const char *b, qsizetype n, qsizetype p)
{
    for (; p < n; ++p) {
        if (p > 0 && (b[p - 1] == '\r' || b[p - 1] == '\n') && b[p] != '\r' && b[p] != '\n')
            return p;
    }
    return n;
}

}  // namespace

void GedcomLines::split(QByteArray utf8, int parts)
{
    data_ = std::move(utf8);
    recordStarts_.clear();
    const char *b = data_.constData();
    const qsizetype n = data_.size();
    // Parts of a few megabytes each are worth a thread of their own.
    constexpr qsizetype kPartBytes = qsizetype(4) << 20;
    if (parts <= 0)
        parts = int(std::clamp<qsizetype>(n / kPartBytes, 1, qsizetype(UsableCores())));
    std::vector<qsizetype> cuts{0};
    for (int k = 1; k < parts; ++k) {
        const qsizetype p = cutAfter(b, n, std::max(n * k / parts, cuts.back() + 1));
        if (p >= n)
            break;
        cuts.push_back(p);
    }
    cuts.push_back(n);
    const size_t count = cuts.size() - 1;
    // First the lines of each part are counted, then each part writes its own lines' starts
    // where they go in the one list, the memory of each taken by the thread that writes it.
    std::vector<size_t> first(count + 1, 0);
    auto inParts = [&](auto part) {
        std::vector<std::thread> helpers;
        for (size_t k = 1; k < count; ++k) {
            try {
                helpers.emplace_back(part, k);
            } catch (const std::system_error &) {
                part(k);
            }
        }
        part(0);
        for (std::thread &h : helpers)
            h.join();
    };
    inParts([&](size_t k) {
        size_t lines = 0;
        scanLines(b, n, cuts[k], cuts[k + 1], [&](qsizetype, qsizetype) { ++lines; });
        first[k + 1] = lines;
    });
    for (size_t k = 0; k < count; ++k)
        first[k + 1] += first[k];
    size_ = qsizetype(first[count]);
    starts_.reset(new uint32_t[size_t(size_) + 1]);
    starts_[size_t(size_)] = uint32_t(n);
    std::vector<std::vector<uint32_t>> records(count);
    inParts([&](size_t k) {
        uint32_t *out = starts_.get() + first[k];
        std::vector<uint32_t> &rec = records[k];
        uint32_t index = uint32_t(first[k]);
        scanLines(b, n, cuts[k], cuts[k + 1], [&](qsizetype start, qsizetype end) {
            if (start < end && b[start] == '0')
                rec.push_back(index);
            *out++ = uint32_t(start);
            ++index;
        });
    });
    size_t total = 0;
    for (const auto &rec : records)
        total += rec.size();
    recordStarts_.reserve(total);
    for (auto &rec : records) {
        recordStarts_.insert(recordStarts_.end(), rec.begin(), rec.end());
        rec = {};
    }
}

void GedcomLines::dropTrailingBlankLines()
{
    while (size_ > 0) {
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
        --size_;  // its start now ends the line before it
    }
    while (!recordStarts_.empty() && qsizetype(recordStarts_.back()) >= size_)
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
