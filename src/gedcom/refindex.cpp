#include "refindex.h"

#include "gedcomlines.h"

#include <cstring>

namespace norvel {

namespace {

// The reference rule's number of a bare reference text (0 when it gives none).
int32_t numberOf(QByteArrayView text)
{
    char buf[64];
    if (text.size() + 2 > qsizetype(sizeof buf))
        return 0;
    buf[0] = '@';
    memcpy(buf + 1, text.data(), size_t(text.size()));
    buf[text.size() + 1] = '@';
    return referenceNumber(QByteArrayView(buf, text.size() + 2));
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

RefIndex::RefIndex(size_t expected)
{
    byNumber_.assign(expected * 2 + 16, 0);
    texts_.reserve(expected);
}

bool RefIndex::add(QByteArrayView text, int32_t index)
{
    if (size_t(index) >= texts_.size())
        texts_.resize(size_t(index) + 1);
    texts_[size_t(index)] = text;
    const int32_t n = numberOf(text);
    if (n > 0 && size_t(n) < byNumber_.size()) {
        int32_t &slot = byNumber_[size_t(n)];
        if (slot == 0) {
            slot = index + 1;
            return true;
        }
        if (sameText(texts_[size_t(slot - 1)], text))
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
    const int32_t n = numberOf(text);
    if (n > 0 && size_t(n) < byNumber_.size()) {
        const int32_t slot = byNumber_[size_t(n)];
        if (slot == 0)
            return others_.isEmpty() ? -1 : others_.value(text.toByteArray(), -1);
        if (sameText(texts_[size_t(slot - 1)], text))
            return slot - 1;
    }
    if (others_.isEmpty())
        return -1;
    return others_.value(text.toByteArray(), -1);
}

}  // namespace norvel
