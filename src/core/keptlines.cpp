/*
 * Packs a record's kept lines into a flat byte buffer and files such buffers in a shared store.
 * Starting a block writes its header, lines are appended behind it, and closing the block fills in
 * the size; finish and take close the last one. The store puts a size before each record's bytes
 * and remembers where they start.
 */
#include "keptlines.h"

namespace norvel {

int KeptLine::level() const
{
    int v = 0;
    qsizetype k = 0;
    // Reads three digits at most, so a long run of digits cannot overflow.
    while (k < text.size() && k < 3 && text[k] >= '0' && text[k] <= '9')
        v = v * 10 + (text[k++] - '0');
    return k == 0 ? -1 : v;
}

void KeptBuilder::begin(KeptAnchor anchor, int32_t key)
{
    // Lines for the block being built go on in it.
    if (blockStart_ >= 0 && uint8_t(data_[blockStart_]) == uint8_t(anchor)) {
        uint32_t current = 0;
        memcpy(&current, data_.constData() + blockStart_ + 1, 4);
        if (current == uint32_t(key))
            return;
    }
    endBlock();
    blockStart_ = data_.size();
    data_.append(char(anchor));
    const uint32_t k = uint32_t(key);
    data_.append(reinterpret_cast<const char *>(&k), 4);
    data_.append(4, '\0');  // the size, filled in when the block ends
}

void KeptBuilder::line(QByteArrayView text)
{
    if (blockStart_ < 0)
        begin(KeptAnchor::Record);
    // The kind byte comes first, telling the reader whether a 4-byte target follows.
    data_.append(char(KeptPointer::None));
    data_.append(text);
    data_.append('\n');
    ++lines_;
}

void KeptBuilder::pointerLine(QByteArrayView prefix, KeptPointer kind, int32_t target)
{
    if (blockStart_ < 0)
        begin(KeptAnchor::Record);
    data_.append(char(kind));
    const uint32_t t = uint32_t(target);
    data_.append(reinterpret_cast<const char *>(&t), 4);
    data_.append(prefix);
    data_.append('\n');
    ++lines_;
}

void KeptBuilder::endBlock()
{
    if (blockStart_ < 0)
        return;
    // The header takes 9 bytes: anchor 1, key 4, size 4. A block starting at 20 in a 40-byte
    // buffer thus holds 11.
    const qsizetype size = data_.size() - blockStart_ - 9;
    if (size == 0) {
        data_.truncate(blockStart_);  // a block without lines is not kept
    } else {
        const uint32_t s = uint32_t(size);
        memcpy(data_.data() + blockStart_ + 5, &s, 4);
    }
    blockStart_ = -1;
}

// The view points into the builder's buffer, so use or copy it before building on; only reset
// empties the buffer.
QByteArrayView KeptBuilder::finish()
{
    endBlock();
    return data_;
}

void KeptBuilder::reset()
{
    data_.resize(0);
    blockStart_ = -1;
    lines_ = 0;
}

QByteArrayView KeptLines::Store::slice(size_t offset) const
{
    uint32_t size = 0;
    memcpy(&size, data.constData() + offset, 4);
    return QByteArrayView(data.constData() + offset + 4, qsizetype(size));
}

void KeptLines::Store::set(int32_t id, size_t count, QByteArrayView lines)
{
    if (id < 1)
        return;
    if (offsets.size() < count)
        offsets.resize(count, 0);
    if (size_t(id) > offsets.size())
        offsets.resize(size_t(id), 0);
    // Stored plus 1 so that 0 can mean none. Setting a record again appends, leaving its earlier
    // bytes in place.
    offsets[size_t(id - 1)] = uint32_t(data.size() + 1);
    const uint32_t size = uint32_t(lines.size());
    data.append(reinterpret_cast<const char *>(&size), 4);
    data.append(lines);
}

QByteArray KeptBuilder::take()
{
    endBlock();
    lines_ = 0;
    QByteArray out = std::move(data_);
    data_ = QByteArray();
    out.squeeze();
    return out;
}

}  // namespace norvel
