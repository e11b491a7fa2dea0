#pragma once

#include "gedcomlines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <cstdint>
#include <vector>

namespace norvel {

// The text of a line's cross-reference: what stands between its first @ and the next one.
// Empty when the line has no such pair.
QByteArrayView referenceText(QByteArrayView line);

// Finds a record by the whole text of its cross-reference. Records of this program and of most
// others end their reference in a number (I12, F3), so a reference is looked up in a table by
// that number first and its text compared; texts without a usable number, or whose number
// another text already holds, go into a hash. A record is known by the line that starts it, so
// the index holds no copy of any text.
class RefIndex {
public:
    RefIndex() = default;
    // expected: how many records will be added, so that the number table is sized once.
    RefIndex(const GedcomLines *lines, size_t expected);
    // Adds the record of that index, started by line; false when a record with the same text is
    // already there (the first one keeps the text).
    bool add(uint32_t line, int32_t index);
    // What add needs of a reference's text besides the text, which may be worked out for many
    // records beforehand (on several threads) so that adding them touches no line.
    struct Key {
        int32_t number = 0;
        uint32_t packed = 0;
    };
    static Key keyOf(QByteArrayView text);
    // add, with the text of the record's reference and its key already known.
    bool add(uint32_t line, int32_t index, QByteArrayView text, Key known);
    // The index of the record carrying text, -1 when none does.
    int32_t find(QByteArrayView text) const;

private:
    QByteArrayView textOf(int32_t index) const
    {
        return referenceText(lines_->at(qsizetype(starts_[size_t(index)])));
    }

    bool same(int32_t index, QByteArrayView text, uint32_t packed) const;

    const GedcomLines *lines_ = nullptr;
    std::vector<int32_t> byNumber_;  // record index + 1 by the reference's number
    std::vector<uint32_t> starts_;   // the line that starts each record, by its index
    std::vector<uint32_t> packed_;   // the short form of each record's text, 0 when it has none
    QHash<QByteArray, int32_t> others_;
};

}  // namespace norvel
