#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace norvel {

// A part of v from pos, of at most len bytes (all when len < 0); empty when pos is past the end.
inline QByteArrayView midv(QByteArrayView v, qsizetype pos, qsizetype len = -1)
{
    if (pos >= v.size())
        return {};
    const qsizetype rest = v.size() - pos;
    return v.sliced(pos, (len < 0 || len > rest) ? rest : len);
}

// The lines of a data file over one UTF-8 buffer, without copying them: each line is a view
// into the buffer, trimmed of the characters below 33 at both ends. Keeps the whole file in
// memory once.
class GedcomLines {
public:
    // Splits at CR LF, LF CR, LF or CR and trims each line; a line that becomes empty stands
    // for a single blank.
    void split(QByteArray utf8);
    qsizetype size() const { return qsizetype(refs_.size()); }
    QByteArrayView at(qsizetype i) const
    {
        const Ref &r = refs_[size_t(i)];
        if (r.len == 0 && r.blank)
            return QByteArrayView(" ", 1);
        return QByteArrayView(data_.constData() + r.start, r.len);
    }
    // Line i with what follows it up to its line end: the blanks at its end are part of its
    // value (a CONC piece that ends a word before the next piece).
    QByteArrayView rawAt(qsizetype i) const
    {
        const Ref &r = refs_[size_t(i)];
        if (r.len == 0)
            return at(i);
        qsizetype end = qsizetype(r.start) + r.len;
        while (end < data_.size() && data_[end] != '\r' && data_[end] != '\n')
            ++end;
        return QByteArrayView(data_.constData() + r.start, end - r.start);
    }
    // Where line i starts in buffer().
    uint32_t startOf(qsizetype i) const { return refs_[size_t(i)].start; }
    // The text the lines are views of.
    const QByteArray &buffer() const { return data_; }
    // Removes lines from the end while they are empty after trimming.
    void dropTrailingBlankLines();
    // The lines that start with '0', the first lines of records, in ascending order.
    const std::vector<uint32_t> &recordStarts() const { return recordStarts_; }
    // Length of line i in UTF-16 code units.
    qsizetype charLength(qsizetype i) const;

private:
    struct Ref {
        uint32_t start;
        uint32_t len : 31;
        uint32_t blank : 1;
    };
    void addLine(qsizetype start, qsizetype end);

    QByteArray data_;
    std::vector<Ref> refs_;
    std::vector<uint32_t> recordStarts_;
};

// The line's text from its 8th character on (after "2 DATE " and the like).
QString valueFrom8th(QByteArrayView line);
// Appends the same text to out without a string of its own (notes are built from many lines).
void appendValueFrom8th(QString &out, QByteArrayView line);
// The text of a part of a line; unlike QString::fromUtf8, a U+FEFF at its start is kept.
QString toQString(QByteArrayView v);
// The reference rule: the text after the first @ up to the next @, with leading characters
// removed until it reads as a decimal integer other than 0; 0 when nothing remains.
int32_t referenceNumber(QByteArrayView line);
// The note rule: the text between "@NI" and the next @ as a decimal integer, 0 otherwise.
int32_t noteNumber(QByteArrayView line);
std::optional<int32_t> parseDecimal(QByteArrayView v);
bool startsWithUpper(QByteArrayView line, QByteArrayView prefix);
bool endsWithUpper(QByteArrayView line, QByteArrayView suffix);
// Characters 3 to 6 of a level-1 or level-2 line.
inline QByteArrayView tagOf(QByteArrayView line)
{
    return line.size() > 2 ? midv(line, 2, std::min<qsizetype>(4, line.size() - 2)) : QByteArrayView();
}

// Tells, line by line after a note record's first line (levels at the start, no blanks before),
// which lines are the note's text: its CONC and CONT lines, but not those under another line of
// level 1 (the text of a source under the note is the source's).
class NoteTextLines {
public:
    bool isText(QByteArrayView line)
    {
        const QByteArrayView tag = tagOf(line);
        const bool textTag = tag == QByteArrayView("CONC") || tag == QByteArrayView("CONT");
        if (line.size() > 1 && line[0] == '1' && line[1] == ' ')
            under_ = !textTag;
        return textTag && !under_;
    }

private:
    bool under_ = false;
};

}  // namespace norvel
