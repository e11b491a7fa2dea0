#include "refindex.h"

#include <cstring>

namespace norvel {

namespace {

// The key of a text in the number table: the value of its trailing digits (at most nine), 0
// when it has none. Any key would do, since the text itself is compared; this one spreads the
// usual references (I12, F3, @FAM0007@) over the table without collisions.
int32_t numberOf(QByteArrayView text)
{
    qsizetype k = text.size();
    int32_t value = 0;
    int32_t scale = 1;
    for (int digits = 0; k > 0 && digits < 9; ++digits) {
        const char c = text[k - 1];
        if (c < '0' || c > '9')
            break;
        value += (c - '0') * scale;
        scale *= 10;
        --k;
    }
    return value;
}

// A text of at most three non-digits followed by one to nine digits without a leading zero
// ("I12", "F3", "12") is told apart from every other text of the same trailing number by its
// non-digits alone: those are packed into one word, so that a lookup need not fetch the
// record's own line. 0 for any other text.
uint32_t packedForm(QByteArrayView text)
{
    qsizetype digits = 0;
    while (digits < text.size() && text[text.size() - 1 - digits] >= '0' &&
           text[text.size() - 1 - digits] <= '9')
        ++digits;
    const qsizetype prefix = text.size() - digits;
    if (digits == 0 || digits > 9 || prefix > 3 || text[prefix] == '0')
        return 0;
    uint32_t packed = uint32_t(prefix + 1) << 24;
    for (qsizetype k = 0; k < prefix; ++k)
        packed |= uint32_t(uchar(text[k])) << (16 - 8 * k);
    return packed;
}

bool sameText(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && memcmp(a.data(), b.data(), size_t(a.size())) == 0;
}

}  // namespace

QByteArrayView referenceText(QByteArrayView line)
{
    // Lines are short: a plain scan beats a library search here.
    const char *p = line.data();
    const qsizetype n = line.size();
    qsizetype a = 0;
    while (a < n && p[a] != '@')
        ++a;
    qsizetype b = a + 1;
    while (b < n && p[b] != '@')
        ++b;
    if (b >= n)
        return {};
    return QByteArrayView(p + a + 1, b - a - 1);
}

RefIndex::RefIndex(const GedcomLines *lines, size_t expected) : lines_(lines)
{
    byNumber_.assign(expected + expected / 2 + 16, 0);
    starts_.reserve(expected);
    packed_.reserve(expected);
}

bool RefIndex::same(int32_t index, QByteArrayView text, uint32_t packed) const
{
    // Two texts of the packed form with the same number are equal exactly when their
    // non-digits are.
    const uint32_t mine = packed_[size_t(index)];
    if (mine != 0 && packed != 0)
        return mine == packed;
    return sameText(textOf(index), text);
}

RefIndex::Key RefIndex::keyOf(QByteArrayView text)
{
    return {numberOf(text), packedForm(text)};
}

bool RefIndex::add(uint32_t line, int32_t index)
{
    const QByteArrayView text = referenceText(lines_->at(qsizetype(line)));
    return add(line, index, text, keyOf(text));
}

bool RefIndex::add(uint32_t line, int32_t index, QByteArrayView text, Key known)
{
    if (size_t(index) >= starts_.size()) {
        starts_.resize(size_t(index) + 1);
        packed_.resize(size_t(index) + 1);
    }
    starts_[size_t(index)] = line;
    packed_[size_t(index)] = known.packed;
    const int32_t n = known.number;
    if (n > 0 && size_t(n) < byNumber_.size()) {
        int32_t &slot = byNumber_[size_t(n)];
        if (slot == 0) {
            slot = index + 1;
            return true;
        }
        if (same(slot - 1, text, known.packed))
            return false;
    }
    const QByteArray key = text.toByteArray();
    if (others_.contains(key))
        return false;
    others_.insert(key, index);
    return true;
}

int32_t RefIndex::find(QByteArrayView text) const
{
    if (!lines_)
        return -1;
    const int32_t n = numberOf(text);
    if (n > 0 && size_t(n) < byNumber_.size()) {
        const int32_t slot = byNumber_[size_t(n)];
        if (slot == 0)
            return others_.isEmpty() ? -1 : others_.value(text.toByteArray(), -1);
        if (same(slot - 1, text, packedForm(text)))
            return slot - 1;
    }
    if (others_.isEmpty())
        return -1;
    return others_.value(text.toByteArray(), -1);
}

}  // namespace norvel
