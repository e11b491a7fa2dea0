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

bool sameText(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && memcmp(a.data(), b.data(), size_t(a.size())) == 0;
}

}  // namespace

QByteArrayView referenceText(QByteArrayView line)
{
    const qsizetype a = line.indexOf('@');
    if (a < 0)
        return {};
    const qsizetype b = line.indexOf('@', a + 1);
    if (b < 0)
        return {};
    return line.sliced(a + 1, b - a - 1);
}

RefIndex::RefIndex(const GedcomLines *lines, size_t expected) : lines_(lines)
{
    byNumber_.assign(expected + expected / 2 + 16, 0);
    starts_.reserve(expected);
}

bool RefIndex::add(uint32_t line, int32_t index)
{
    if (size_t(index) >= starts_.size())
        starts_.resize(size_t(index) + 1);
    starts_[size_t(index)] = line;
    const QByteArrayView text = textOf(index);
    const int32_t n = numberOf(text);
    if (n > 0 && size_t(n) < byNumber_.size()) {
        int32_t &slot = byNumber_[size_t(n)];
        if (slot == 0) {
            slot = index + 1;
            return true;
        }
        if (sameText(textOf(slot - 1), text))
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
        if (sameText(textOf(slot - 1), text))
            return slot - 1;
    }
    if (others_.isEmpty())
        return -1;
    return others_.value(text.toByteArray(), -1);
}

}  // namespace norvel
