#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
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
// memory once, and four bytes a line: where each line starts, its end being the last
// character above 32 before the next line's start.
class GedcomLines {
public:
    // Splits at CR LF, LF CR, LF or CR and trims each line; a line that becomes empty stands
    // for a single blank. A large text is split in parts on several threads (parts 0: as many
    // as are worth it; the lines are the same for any number).
    void split(QByteArray utf8, int parts = 0);
    qsizetype size() const { return size_; }
    QByteArrayView at(qsizetype i) const
    {
        const char *b = data_.constData();
        const qsizetype start = starts_[size_t(i)];
        qsizetype end = starts_[size_t(i) + 1];
        while (end > start && uchar(b[end - 1]) < 33)
            --end;
        if (end == start)
            return QByteArrayView(" ", 1);
        return QByteArrayView(b + start, end - start);
    }
    // Line i with what follows it up to its line end: the blanks at its end are part of its
    // value (a CONC piece that ends a word before the next piece).
    QByteArrayView rawAt(qsizetype i) const
    {
        const QByteArrayView line = at(i);
        if (line.data() != data_.constData() + starts_[size_t(i)])
            return line;  // an empty line
        qsizetype end = qsizetype(starts_[size_t(i)]) + line.size();
        while (end < data_.size() && data_[end] != '\r' && data_[end] != '\n')
            ++end;
        return QByteArrayView(data_.constData() + starts_[size_t(i)], end - starts_[size_t(i)]);
    }
    // Where line i starts in buffer().
    uint32_t startOf(qsizetype i) const { return starts_[size_t(i)]; }
    // The text the lines are views of.
    const QByteArray &buffer() const { return data_; }
    // Removes lines from the end while they are empty after trimming.
    void dropTrailingBlankLines();
    // The lines that start with '0', the first lines of records, in ascending order.
    const std::vector<uint32_t> &recordStarts() const { return recordStarts_; }
    // Length of line i in UTF-16 code units.
    qsizetype charLength(qsizetype i) const;

private:
    QByteArray data_;
    // The start of each line, then the end of the text after the last line (or the start of
    // the first line dropped from the end); not initialised beyond that.
    std::unique_ptr<uint32_t[]> starts_;
    qsizetype size_ = 0;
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
