#include "writer.h"

#include "dates.h"
#include "gedcomline.h"
#include "gedcomlines.h"
#include "datafile.h"
#include "filesafety.h"
#include "gedcom7.h"
#include "keptsyntax.h"
#include "parallelparts.h"
#include "reader.h"
#include "refindex.h"
#include "textrules.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace norvel {

namespace {

constexpr qsizetype kMaxLineLength = kMaxGedcomLine;  // the longest line the reader accepts
constexpr qsizetype kNoteLineLength = 256;
constexpr qsizetype kFlushSize = 1 << 22;

bool isBlank(QChar c)
{
    return c.unicode() < 33;
}

// Collects the file's lines as UTF-8 and hands them on in large pieces, encoded for the
// chosen encoding, so the whole file is never held as text. A full piece is encoded and
// written by a thread of its own while the next one is filled; the device is only used by
// that thread until finish() has waited for it.
class LineSink {
public:
    LineSink(EncodingChoice enc, int codePage, QIODevice *out) : enc_(enc), cp_(codePage), out_(out)
    {
        // The second buffer is only needed while a piece is being written to a device.
        for (int k = 0; k < (out_ ? 2 : 1); ++k)
            bufs_[k].resize(kFlushSize + 4096);
        base_ = bufs_[0].data();
        if (out_)
            ok_ = write(byteOrderMark(enc_));
    }
    ~LineSink() { waitForPiece(); }
    LineSink(const LineSink &) = delete;
    LineSink &operator=(const LineSink &) = delete;

    void line(QLatin1String a) { append(a); end(); }
    void line(QLatin1String a, QStringView b) { append(a); append(b); end(); }
    void line(QLatin1String a, int32_t n, QLatin1String b)
    {
        append(a);
        char digits[12];
        const auto r = std::to_chars(digits, digits + sizeof digits, n);
        appendBytes(digits, r.ptr - digits);
        append(b);
        end();
    }
    void line(QLatin1String a, QLatin1String b) { append(a); append(b); end(); }
    void line(QStringView s) { append(s); end(); }
    // Text of whole lines that is UTF-8 already, each line ending in CR LF.
    void rawText(QByteArrayView text)
    {
        for (qsizetype at = 0; at < text.size(); at += kFlushSize) {
            const qsizetype n = std::min(kFlushSize, text.size() - at);
            appendBytes(text.data() + at, n);
            if (used_ >= kFlushSize)
                flush();
        }
    }
    // Lines that are UTF-8 already (kept lines), written as they are.
    void rawLine(QByteArrayView s) { appendBytes(s.data(), s.size()); end(); }
    void rawLine(QByteArrayView prefix, QLatin1String a, int32_t n, QLatin1String b)
    {
        appendBytes(prefix.data(), prefix.size());
        line(a, n, b);
    }
    template<typename... Parts>
    void lineOf(const Parts &...parts)
    {
        (append(parts), ...);
        end();
    }

    bool finish()
    {
        flush();
        waitForPiece();
        return ok_;
    }
    // Text formatted by another sink (see encoded()), put after the lines before it.
    bool insert(const QByteArray &bytes)
    {
        flush();
        if (!out_) {
            all_.append(bytes);
            return true;
        }
        waitForPiece();
        if (ok_)
            ok_ = write(bytes);
        return ok_;
    }
    // UTF-8 lines as this sink hands them on: in its encoding when it writes to a device, as
    // they are when it collects. Only reads the sink's settings, so any thread may call it.
    QByteArray encoded(QByteArray utf8) const
    {
        if (!out_ || enc_ == EncodingChoice::UTF8)
            return utf8;
        return encodeBody(QString::fromUtf8(utf8), enc_, cp_);
    }
    // Without a device: everything collected since the last clearPending(), and forgetting it.
    QByteArray takeCollected()
    {
        QByteArray text = allPending() ? QByteArray(base_, used_) : (flush(), std::move(all_));
        clearPending();
        return text;
    }
    QByteArray takeUtf8() { return std::move(all_); }
    // Without a device: the lines not yet handed on, and forgetting them.
    QByteArrayView pending() const { return QByteArrayView(base_, used_); }
    // False when a piece was handed on since the last clearPending().
    bool allPending() const { return all_.isEmpty(); }
    void clearPending()
    {
        used_ = 0;
        all_.clear();
    }

private:
    void append(QLatin1String s) { appendBytes(s.data(), s.size()); }
    // Lines are short; the buffer is allocated ahead and written through a pointer and a count
    // of its own, which keeps each piece a plain copy.
    char *room(qsizetype n)
    {
        QByteArray &buf = bufs_[current_];
        if (used_ + n > buf.size()) {
            buf.resize(std::max(buf.size() * 2, used_ + n));
            base_ = buf.data();
        }
        return base_ + used_;
    }
    void appendBytes(const char *p, qsizetype n)
    {
        memcpy(room(n), p, size_t(n));
        used_ += n;
    }
    void append(QStringView s)
    {
        char *at = room(encoder_.requiredSpace(s.size()));
        used_ = encoder_.appendToBuffer(at, s) - base_;
    }
    void end()
    {
        appendBytes("\r\n", 2);
        if (used_ >= kFlushSize)
            flush();
    }
    bool write(const QByteArray &bytes) const
    {
        return bytes.isEmpty() || out_->write(bytes) == bytes.size();
    }
    bool writePiece(QByteArrayView piece) const
    {
        if (enc_ == EncodingChoice::UTF8)
            return out_->write(piece.data(), piece.size()) == piece.size();
        return write(encodeBody(QString::fromUtf8(piece), enc_, cp_));
    }
    void waitForPiece()
    {
        if (pending_.valid() && !pending_.get())
            ok_ = false;
    }
    void flush()
    {
        if (used_ == 0)
            return;
        const QByteArrayView piece(base_, used_);
        used_ = 0;
        if (!out_) {
            all_.append(piece);
            return;
        }
        waitForPiece();
        if (!ok_)
            return;
        try {
            pending_ = std::async(std::launch::async, [this, piece] { return writePiece(piece); });
        } catch (const std::system_error &) {
            ok_ = writePiece(piece);  // no thread to be had: written here, and waited for
        }
        current_ ^= 1;
        base_ = bufs_[current_].data();
    }

    EncodingChoice enc_;
    int cp_;
    QIODevice *out_;
    QStringEncoder encoder_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray bufs_[2];
    int current_ = 0;
    char *base_ = nullptr;
    qsizetype used_ = 0;
    std::future<bool> pending_;
    QByteArray all_;
    bool ok_ = true;
};

// A piece of s of at most max characters that does not end inside a surrogate pair.
QStringView fitted(QStringView s, qsizetype max)
{
    if (s.size() <= max)
        return s;
    if (max > 0 && s.at(max - 1).isHighSurrogate())
        --max;
    return s.first(max);
}

// Where to cut the rest of a note line that is too long for one line after its 7-character
// tag: as near the limit as possible, never next to a blank (the reader trims lines and would
// glue or lose the words around the cut) and never inside a surrogate pair. Returns how many
// characters of rest go on this line; only the first 250 characters are looked at, so each
// piece costs the same however long the line is.
qsizetype noteCut(QStringView rest)
{
    constexpr qsizetype tag = 7;
    constexpr qsizetype most = kNoteLineLength - tag;
    for (qsizetype cut = most; cut > 1; --cut) {
        const QChar before = rest.at(cut - 1);
        if (!isBlank(before) && !isBlank(rest.at(cut)) && !before.isHighSurrogate())
            return cut;
    }
    // Nothing but blanks near the end: any cut outside a surrogate pair.
    return rest.at(most - 1).isHighSurrogate() ? most - 1 : most;
}

// One line of a note: "1 CONC " or "1 CONT " and the line, cut into pieces of at most 256
// characters; the pieces after the first go on "1 CONC " lines.
void writeNoteLine(LineSink &out, QLatin1String tag, QStringView line)
{
    constexpr qsizetype most = kNoteLineLength - 7;
    while (line.size() > most) {
        const qsizetype cut = noteCut(line);
        out.line(tag, line.first(cut));
        line = line.sliced(cut);
        tag = QLatin1String("1 CONC ");
    }
    out.line(tag, line);
}

// Calls put(line, first) for each of the note's lines, split at CR LF, LF or CR, as it is
// found: one pass over the note, whatever its size. An empty last line (the note ends with a
// line break) is left out; an empty note is one empty line.
template <typename Put>
void forEachNoteLine(const QString &notes, Put put)
{
    const QStringView all(notes);
    qsizetype start = 0;
    bool first = true;
    auto take = [&](QStringView line) {
        put(line, first);
        first = false;
    };
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        take(all.sliced(start, i - start));
        if (c == u'\r' && i + 1 < all.size() && all.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (first || start < all.size())
        take(all.sliced(start));
}

void writeNote(LineSink &out, const QString &notes)
{
    forEachNoteLine(notes, [&](QStringView line, bool first) {
        writeNoteLine(out, first ? QLatin1String("1 CONC ") : QLatin1String("1 CONT "), line);
    });
}

// The notes in GEDCOM 7's form: a shared note record with the first line on the record's own
// line and each further line on a CONT line, whole however long (GEDCOM 7 has no CONC). A line
// that begins with @ has it doubled, as GEDCOM 7 asks of every value that is not a pointer.
void writeNote7(LineSink &out, int32_t number, const QString &notes)
{
    const QString head = QStringLiteral("0 @NI%1@ SNOTE").arg(number);
    forEachNoteLine(notes, [&](QStringView line, bool first) {
        const QLatin1String blank(line.isEmpty() ? "" : " ");
        const QLatin1String at(line.startsWith(u'@') ? "@" : "");
        if (first)
            out.lineOf(QStringView(head), blank, at, line);
        else
            out.lineOf(QLatin1String("1 CONT"), blank, at, line);
    });
}

// Writes the kept lines of records: each pointer to a person or family through the record's
// number now, and a line that points at a record deleted since, with its sub-lines, not at all.
class KeptWriter {
public:
    explicit KeptWriter(const FamilyTree &tree, std::optional<GedcomVersion> target = std::nullopt)
        : kept_(tree.Kept), read_(tree.Gedcom), target_(target.value_or(tree.Gedcom))
    {
        if (kept_.empty())
            return;
        auto numbersOf = [](const auto &list, std::vector<int32_t> &byKept) {
            int32_t most = 0;
            for (const auto &r : list)
                most = std::max(most, r.KeptId);
            byKept.assign(size_t(most) + 1, 0);
            for (size_t k = 0; k < list.size(); ++k) {
                if (list[k].KeptId > 0)
                    byKept[size_t(list[k].KeptId)] = int32_t(k + 1);
            }
        };
        numbersOf(tree.IndiList, persons_);
        numbersOf(tree.FamList, families_);
    }
    bool empty() const { return kept_.empty(); }
    QByteArrayView person(int32_t keptId) const { return kept_.person(keptId); }
    QByteArrayView family(int32_t keptId) const { return kept_.family(keptId); }
    const QByteArray &records() const { return kept_.records; }

    // Writes the blocks of data under that anchor (and key).
    void write(LineSink &out, QByteArrayView data, KeptAnchor anchor, int32_t key = 0) const
    {
        if (data.isEmpty())
            return;
        forEachKeptBlock(data, [&](const KeptBlock &b) {
            if (b.anchor == anchor && b.key == key)
                writeLines(out, b.lines, anchor == KeptAnchor::Picture);
        });
    }
    // Writes every block of data, whatever its anchor.
    void writeAll(LineSink &out, QByteArrayView data) const
    {
        forEachKeptBlock(data, [&](const KeptBlock &b) { writeLines(out, b.lines, false); });
    }
    // The text of the first line of the first block under that anchor, empty when none.
    static QByteArrayView first(QByteArrayView data, KeptAnchor anchor, int32_t key = 0)
    {
        QByteArrayView found;
        if (!data.isEmpty()) {
            forEachKeptBlock(data, [&](const KeptBlock &b) {
                if (found.isEmpty() && b.anchor == anchor && b.key == key)
                    forEachKeptLine(b.lines, [&](const KeptLine &l) {
                        if (found.isEmpty())
                            found = l.text;
                    });
            });
        }
        return found;
    }
    // The NAME line as read, while the person's names are still the ones read from it.
    static QByteArrayView nameLine(QByteArrayView data, const TTreeData &p)
    {
        QByteArrayView found;
        if (data.isEmpty())
            return found;
        forEachKeptBlock(data, [&](const KeptBlock &b) {
            if (b.anchor != KeptAnchor::NameLine || !found.isEmpty())
                return;
            QByteArrayView parts[3];
            int k = 0;
            forEachKeptLine(b.lines, [&](const KeptLine &l) {
                if (k < 3)
                    parts[k++] = l.text;
            });
            if (k == 3 && QString::fromUtf8(parts[1]) == p.Ad && QString::fromUtf8(parts[2]) == p.Soyad)
                found = parts[0];
        });
        return found;
    }
    // The kept sub-lines of the picture with that path, after the block's key line.
    void writePicture(LineSink &out, QByteArrayView data, const QString &path) const
    {
        if (data.isEmpty())
            return;
        const QByteArray key = path.toUtf8();
        forEachKeptBlock(data, [&](const KeptBlock &b) {
            if (b.anchor != KeptAnchor::Picture)
                return;
            bool match = false;
            bool firstLine = true;
            forEachKeptLine(b.lines, [&](const KeptLine &l) {
                if (firstLine)
                    match = l.text == QByteArrayView(key);
                firstLine = false;
            });
            if (match)
                writeLines(out, b.lines, true);
        });
    }

private:
    void writeLines(LineSink &out, QByteArrayView lines, bool skipKey) const
    {
        int dropBelow = -1;  // sub-lines of a dropped line go with it
        bool first = true;
        forEachKeptLine(lines, [&](const KeptLine &l) {
            if (std::exchange(first, false) && skipKey)
                return;
            const int level = l.level();
            // A line without a level belongs to the block above it, as the reader takes it.
            if (dropBelow >= 0 && (level > dropBelow || level < 0))
                return;
            dropBelow = -1;
            if (l.pointer == KeptPointer::None) {
                writeText(out, l.text, level);
                return;
            }
            const std::vector<int32_t> &numbers = l.pointer == KeptPointer::Person ? persons_ : families_;
            const int32_t n = l.target >= 0 && size_t(l.target) < numbers.size() ? numbers[size_t(l.target)] : 0;
            if (n == 0) {
                dropBelow = level;
                return;
            }
            out.rawLine(l.text, l.pointer == KeptPointer::Person ? QLatin1String("@I") : QLatin1String("@F"),
                        n, QLatin1String("@"));
        });
    }
    // A kept line is written as read, whatever its length: the reader takes lines of any
    // length, and so do other programs; cut into CONC lines it would read differently under a
    // tag that takes none.
    static void writeText(LineSink &out, QByteArrayView text, int) { out.rawLine(text); }

public:
    // The number now of the person (family) of that kept identity, 0 when it is gone.
    int32_t personNow(int32_t keptId) const
    {
        return keptId > 0 && size_t(keptId) < persons_.size() ? persons_[size_t(keptId)] : 0;
    }
    int32_t familyNow(int32_t keptId) const
    {
        return keptId > 0 && size_t(keptId) < families_.size() ? families_[size_t(keptId)] : 0;
    }
    const KeptLines &lines() const { return kept_; }
    // The version the tree was read in, and the one being written.
    bool readAs7() const { return isGedcom7(read_); }
    bool writes7() const { return isGedcom7(target_); }
    GedcomVersion target() const { return target_; }

private:
    const KeptLines &kept_;
    GedcomVersion read_, target_;
    std::vector<int32_t> persons_, families_;  // number now, by kept identity
};

// The lines of source from begin to end as the reader splits them: at CR LF, LF CR, LF or CR;
// fn(line) gets each line without the blanks before its level and without its line end, the
// record's first line included.
template <typename Fn>
void forEachSourceLine(const QByteArray &source, uint32_t begin, uint32_t end, Fn fn)
{
    const char *b = source.constData();
    qsizetype at = begin;
    const qsizetype stop = end;
    while (at < stop) {
        qsizetype e = at;
        while (e < stop && b[e] != '\r' && b[e] != '\n')
            ++e;
        qsizetype s = at;
        while (s < e && uchar(b[s]) < 33)
            ++s;
        if (s < e)
            fn(QByteArrayView(b + s, e - s));
        at = e;
        if (at < stop) {
            const char c = b[at++];
            if (at < stop && (b[at] == '\r' || b[at] == '\n') && b[at] != c)
                ++at;
        }
    }
}

QByteArrayView trimmedEnd(QByteArrayView l)
{
    while (!l.isEmpty() && uchar(l.back()) < 33)
        l.chop(1);
    return l;
}

QByteArrayView trimmedStart(QByteArrayView l)
{
    while (!l.isEmpty() && uchar(l.front()) < 33)
        l = l.sliced(1);
    return l;
}

// Writes person and family records as the file held them: each pointer at a person or a
// family through the record's number now (a line that points at a record deleted since goes,
// with its sub-lines), the references of renamed kept records renamed, the links the reader
// dropped as broken dropped again, and the note the program writes for the person in place of
// the file's note pointers.
class WholeWriter {
public:
    explicit WholeWriter(const KeptWriter &kept, bool use = true) : kept_(kept), k_(kept.lines()), use_(use)
    {
        if (empty())
            return;
        // The two indexes are independent: a big one is made beside the other.
        RunInParts(2, k_.wholePersons.size() + k_.wholeFamilies.size() > (1u << 16) ? 2 : 1,
                   [&](int, int64_t from, int64_t to) {
                       for (int64_t k = from; k < to; ++k) {
                           if (k == 0)
                               index(k_.wholePersons, persons_);
                           else
                               index(k_.wholeFamilies, families_);
                       }
                   });
    }
    bool empty() const { return !use_ || k_.source.isEmpty(); }

    // The record as read, when there is one and the fields are still those read.
    const KeptLines::WholeRecord *unchanged(const FamilyTree &tree, const TTreeData &p) const
    {
        const KeptLines::WholeRecord *w = empty() ? nullptr : k_.wholePerson(p.KeptId);
        return w && w->print == RecordPrint(tree, p) ? w : nullptr;
    }
    const KeptLines::WholeRecord *unchanged(const FamilyTree &tree, const TFamData &f) const
    {
        const KeptLines::WholeRecord *w = empty() ? nullptr : k_.wholeFamily(f.KeptId);
        return w && w->print == RecordPrint(tree, f) ? w : nullptr;
    }

    // The note record the person took as read, while the notes are its text.
    const KeptLines::WholeNote *unchangedNote(const TTreeData &p) const
    {
        const KeptLines::WholeNote *w = empty() || p.KeptId == 0 ? nullptr : k_.wholeNote(p.KeptId);
        return w && w->print == NotePrint(p.Notlar) ? w : nullptr;
    }
    // The note record as read under the writer's number for it: its first line with the
    // reference renumbered, its other lines as those of a record written as read.
    void writeNote(LineSink &out, const KeptLines::WholeNote &w, int32_t number) const
    {
        const char *b = k_.source.constData();
        qsizetype e = w.begin;
        while (e < qsizetype(w.end) && b[e] != '\r' && b[e] != '\n')
            ++e;
        const QByteArrayView first(b + w.begin, e - w.begin);
        const qsizetype open = first.indexOf('@');
        const qsizetype close = open < 0 ? -1 : first.indexOf('@', open + 1);
        out.rawLine("0 @NI" + QByteArray::number(number) + '@' + first.sliced(close + 1).toByteArray());
        KeptLines::WholeRecord range;
        range.begin = w.begin;
        range.end = w.end;
        write(out, range, 0, false, false);
    }
    // The note record as read, when the person has one, whatever the notes are now.
    const KeptLines::WholeNote *readNote(const TTreeData &p) const
    {
        return empty() || p.KeptId == 0 ? nullptr : k_.wholeNote(p.KeptId);
    }
    // The lines of the note record read that are not its text (a source under the note, its
    // change date), in their order, the pointers among them as in a record written as read.
    void writeNoteOtherLines(LineSink &out, const KeptLines::WholeNote &w) const
    {
        KeptLines::WholeRecord range;
        range.begin = w.begin;
        range.end = w.end;
        write(out, range, 0, false, false, false);
    }

    // The lines after the record's first line. noteNumber: the number of the note record the
    // writer writes for the person, 0 when none; a family's note lines are pointers as others.
    // links: whether the record's link lines are read (not in a note record). noteText: whether
    // a note record's text lines are written (not when the text is written in the writer's form).
    void write(LineSink &out, const KeptLines::WholeRecord &w, int32_t noteNumber, bool person = true,
               bool links = true, bool noteText = true) const
    {
        const bool personRecord = person;
        bool first = true;
        bool noteDone = noteNumber == 0;
        int dropBelow = -1;
        NoteTextLines textLines;
        forEachSourceLine(k_.source, w.begin, w.end, [&](QByteArrayView raw) {
            if (std::exchange(first, false))
                return;
            const QByteArrayView l = trimmedEnd(raw);
            if (!noteText && textLines.isText(trimmedStart(l)))
                return;
            int level = -1;
            if (!l.isEmpty() && l[0] >= '0' && l[0] <= '9')
                level = l.size() > 1 && l[1] >= '0' && l[1] <= '9' ? (l[0] - '0') * 10 + (l[1] - '0') : l[0] - '0';
            // A line without a level belongs to the block above it, as the reader takes it.
            if (dropBelow >= 0 && (level > dropBelow || level < 0))
                return;
            dropBelow = -1;
            if (person && level == 1 && l.startsWith(kept_.readAs7() ? "1 SNOTE @NI" : "1 NOTE @NI")) {
                // The person's notes are one note record of the writer's numbering.
                if (noteDone) {
                    dropBelow = 1;
                } else {
                    out.rawLine(QByteArrayView(), notePointerTag(), noteNumber, QLatin1String("@"));
                    noteDone = true;
                }
                return;
            }
            const auto ptr = pointerValue(l);
            if (!ptr) {
                out.rawLine(raw);
                return;
            }
            const QByteArrayView tag = tagOf(l);
            const bool familyFirst = tag == QByteArrayView("FAMC") || tag == QByteArrayView("FAMS") ||
                                     tag == QByteArrayView("FAM");
            // A text that names both a person and a family means the family under the tags
            // of family links, else the person (as the reader took it).
            int32_t person = 0, family = 0;
            if (familyFirst) {
                family = find(families_, k_.wholeFamilies, ptr->text, 'F');
                if (family == 0)
                    person = find(persons_, k_.wholePersons, ptr->text, 'I');
            } else {
                person = find(persons_, k_.wholePersons, ptr->text, 'I');
                if (person == 0)
                    family = find(families_, k_.wholeFamilies, ptr->text, 'F');
            }
            if (person > 0) {
                if (const int32_t n = kept_.personNow(person))
                    out.rawLine(l.first(ptr->at), QLatin1String("@I"), n, QLatin1String("@"));
                else
                    dropBelow = std::max(level, 0);
                return;
            }
            if (family > 0) {
                if (const int32_t n = kept_.familyNow(family))
                    out.rawLine(l.first(ptr->at), QLatin1String("@F"), n, QLatin1String("@"));
                else
                    dropBelow = std::max(level, 0);
                return;
            }
            // A GEDCOM 7 void pointer is written as read.
            if (kept_.readAs7() && ptr->text == QByteArrayView("VOID")) {
                out.rawLine(raw);
                return;
            }
            // A link that named no person or family was not read, and is not written, also
            // where it names a record of another kind. A person's links are its families, a
            // family's its spouses and children; other such lines are kept as they stand.
            const bool link = personRecord ? tag == QByteArrayView("FAMS") || tag == QByteArrayView("FAMC")
                                           : tag == QByteArrayView("HUSB") || tag == QByteArrayView("WIFE") ||
                                                 tag == QByteArrayView("CHIL");
            if (links && level == 1 && link) {
                dropBelow = 1;
                return;
            }
            if (const auto it = k_.renamed.constFind(ptr->text.toByteArray()); it != k_.renamed.constEnd()) {
                out.rawLine(l.first(ptr->at).toByteArray() + '@' + *it + '@');
                return;
            }
            out.rawLine(raw);
        });
        if (!noteDone)
            out.rawLine(QByteArrayView(), notePointerTag(), noteNumber, QLatin1String("@"));
    }
    QLatin1String notePointerTag() const
    {
        return kept_.writes7() ? QLatin1String("1 SNOTE @NI") : QLatin1String("1 NOTE @NI");
    }

private:
    struct Entry {
        uint64_t hash;
        int32_t keptId;
        bool operator<(const Entry &o) const { return hash < o.hash || (hash == o.hash && keptId < o.keptId); }
    };
    // By the number a reference ends in (I12 and P12 both 12): the first record whose reference
    // ends in it, with a part of the hash of its text, so that a pointer at a record of another
    // kind (S12) is told apart without reading the record. Nearly every lookup ends there; the
    // others search the sorted hashes.
    // A reference of up to eight letters is held here as well (zero-padded, no letter of a
    // reference is zero), so that a lookup need not read the record's first line from the
    // file's text, a read far from the line being written; a longer one leaves it empty.
    struct Numbered {
        int32_t keptId = 0;
        uint32_t hash = 0;
        char text[8] = {};
    };
    static bool shortText(QByteArrayView text, char (&out)[8])
    {
        if (text.size() > 8 || text.contains('\0'))
            return false;
        std::memset(out, 0, sizeof out);
        std::memcpy(out, text.data(), size_t(text.size()));
        return true;
    }
    struct Index {
        std::vector<Numbered> byNumber;
        std::vector<Entry> rest;
    };
    static uint64_t hashOf(QByteArrayView text)
    {
        uint64_t h = 1469598103934665603ull;
        for (const char c : text) {
            h ^= uchar(c);
            h *= 1099511628211ull;
        }
        return h;
    }
    QByteArrayView referenceOf(const KeptLines::WholeRecord &w) const
    {
        qsizetype e = w.begin;
        while (e < qsizetype(w.end) && k_.source[e] != '\r' && k_.source[e] != '\n')
            ++e;
        return referenceText(QByteArrayView(k_.source.constData() + w.begin, e - w.begin));
    }
    // The trailing number of a reference text, 0 when it has none or it is beyond limit.
    static size_t numberOf(QByteArrayView text, size_t limit)
    {
        size_t n = 0;
        qsizetype k = text.size();
        while (k > 0 && text[k - 1] >= '0' && text[k - 1] <= '9')
            --k;
        if (k == text.size() || text.size() - k > 9)
            return 0;
        for (; k < text.size(); ++k)
            n = n * 10 + size_t(text[k] - '0');
        return n < limit ? n : 0;
    }
    // The references of the file's records. The first record of a text (the one the reader
    // linked) is the one found: records are added in the order of their kept identity, which
    // is the reader's order of them.
    void index(const std::vector<KeptLines::WholeRecord> &list, Index &out) const
    {
        out.byNumber.assign(list.size() * 2 + 16, Numbered{});
        for (size_t k = 0; k < list.size(); ++k) {
            if (list[k].end == 0)
                continue;
            const QByteArrayView ref = referenceOf(list[k]);
            const size_t n = numberOf(ref, out.byNumber.size());
            const uint64_t h = hashOf(ref);
            if (n != 0 && out.byNumber[n].keptId == 0) {
                Numbered &e = out.byNumber[n];
                e.keptId = int32_t(k + 1);
                e.hash = uint32_t(h);
                if (!shortText(ref, e.text))
                    std::memset(e.text, 0, sizeof e.text);
            } else {
                out.rest.push_back({h, int32_t(k + 1)});
            }
        }
        std::sort(out.rest.begin(), out.rest.end());
    }
    int32_t find(const Index &index, const std::vector<KeptLines::WholeRecord> &list,
                 QByteArrayView text, char letter) const
    {
        const uint64_t h = hashOf(text);
        if (const size_t n = numberOf(text, index.byNumber.size()); n != 0) {
            const Numbered &e = index.byNumber[n];
            if (e.keptId != 0 && e.hash == uint32_t(h)) {
                char probe[8];
                if (e.text[0] != 0 ? shortText(text, probe) && std::memcmp(probe, e.text, sizeof probe) == 0
                                   : referenceOf(list[size_t(e.keptId - 1)]) == text)
                    return e.keptId;
            }
        }
        auto it = std::lower_bound(index.rest.begin(), index.rest.end(), Entry{h, 0});
        for (; it != index.rest.end() && it->hash == h; ++it) {
            if (referenceOf(list[size_t(it->keptId - 1)]) == text)
                return it->keptId;
        }
        // A record whose reference was the writer's own form of its number keeps no text.
        if (text.size() > 1 && text[0] == letter && text[1] != '0') {
            const auto n = parseDecimal(text.sliced(1));
            if (n && *n > 0 && size_t(*n) <= list.size()) {
                const KeptLines::WholeRecord &w = list[size_t(*n - 1)];
                if (w.end == 0 && w.referenceOnly())
                    return *n;
            }
        }
        return 0;
    }

    const KeptWriter &kept_;
    const KeptLines &k_;
    bool use_;
    Index persons_, families_;
};

// The kind of a picture file as its FORM line names it, from the path's extension.
QLatin1String pictureForm(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return QLatin1String("jpeg");
    if (ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
        return QLatin1String("tiff");
    if (ext == QLatin1String("png") || ext == QLatin1String("gif"))
        return ext == QLatin1String("png") ? QLatin1String("png") : QLatin1String("gif");
    return QLatin1String("bmp");
}

// An event with its date and place, and what the file held beyond them. The date's text as read
// is written instead of the date when it said more ("ABT 1950") and the date is still the one
// read from it.
void writeEvent(LineSink &out, QLatin1String tag, TSpDate date, const QString &place,
                const KeptWriter &kept, QByteArrayView data, KeptAnchor event, QByteArrayView readDate)
{
    // Blocks of the event's tag that stood before it and showed nothing.
    kept.write(out, data, KeptAnchor::EventBefore, int32_t(event));
    // The text as read while the date is the one the card took from it; a date the user
    // changed is written in the program's form.
    if (!readDate.isEmpty() && !(readDateValue(midv(readDate, 7)).date == date))
        readDate = {};
    if (!SpDateDolu(date) && place.isEmpty() && readDate.isEmpty())
        return;
    const QByteArrayView own = KeptWriter::first(data, KeptAnchor::EventLine, int32_t(event));
    if (own.isEmpty())
        out.line(tag);
    else
        out.rawLine(own);
    if (!readDate.isEmpty() || SpDateDolu(date)) {
        if (!readDate.isEmpty())
            out.rawLine(readDate);
        else
            out.line(QLatin1String("2 DATE "), SpDateToText(date, false));
        kept.write(out, data, KeptAnchor(uint8_t(event) + 1));
    }
    if (!place.isEmpty()) {
        out.line(QLatin1String("2 PLAC "), place);
        kept.write(out, data, KeptAnchor(uint8_t(event) + 2));
    }
    kept.write(out, data, event);
}

// True when the kept lines hold a level-1 line of that tag.
bool hasLevelOne(QByteArrayView data, QByteArrayView tag)
{
    bool found = false;
    forEachKeptBlock(data, [&](const KeptBlock &b) {
        forEachKeptLine(b.lines, [&](const KeptLine &l) {
            found = found || (l.text.startsWith("1 ") && l.text.size() >= 2 + tag.size() &&
                              l.text.sliced(2, tag.size()) == tag &&
                              (l.text.size() == 2 + tag.size() || l.text[2 + tag.size()] == ' '));
        });
    });
    return found;
}

// The submitter this program names when the file names none.
void writeOwnSubmitter(LineSink &out, const FamilyTree &tree)
{
    if (hasLevelOne(tree.Kept.header, "SUBM"))
        return;
    out.line(QLatin1String("1 SUBM @S0@"));
    out.line(QLatin1String("0 @S0@ SUBM"));
    out.line(QLatin1String("1 NAME Not Given"));
    out.line(QLatin1String("1 ADDR Not Supplied"));
    out.line(QLatin1String("2 CONT"));
}

QString headerDate(const SaveContext &ctx)
{
    const QDate d = ctx.today;
    return QStringLiteral("%1 %2 %3")
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(monthAbbreviation(d.month()))
        .arg(d.year(), 4, 10, QChar(u'0'));
}

// GEDCOM 7's header: the version first, then the writing program, the date and the language
// (a language tag); no FILE, CHAR or DEST, which GEDCOM 7 does not have (the file is UTF-8).
void writeHeader7(LineSink &out, const FamilyTree &tree, const KeptWriter &kept, const SaveContext &ctx)
{
    out.line(QLatin1String("0 HEAD"));
    out.line(QLatin1String("1 GEDC"));
    out.line(QLatin1String("2 VERS "), QLatin1String(gedcomVersionText(kept.target())));
    out.line(QLatin1String("1 SOUR Norvel"));
    out.line(QLatin1String("2 VERS "), versionText());
    out.line(QLatin1String("2 NAME Norvel"));
    out.line(QLatin1String("2 CORP QDV Software"));
    out.line(QLatin1String("3 ADDR 34000 Istanbul"));
    out.line(QLatin1String("4 CONT Turkey"));
    out.line(QLatin1String("1 DATE "), headerDate(ctx));
    // The language of the file's texts as the file says it, else the interface's.
    if (!hasLevelOne(tree.Kept.header, "LANG"))
        out.line(QLatin1String("1 LANG "), gedcom7LanguageTag(tree.Lang));
    kept.writeAll(out, tree.Kept.header);
    writeOwnSubmitter(out, tree);
}

void writeHeader(LineSink &out, const FamilyTree &tree, const KeptWriter &kept, const SaveContext &ctx)
{
    if (kept.writes7()) {
        writeHeader7(out, tree, kept, ctx);
        return;
    }
    out.line(QLatin1String("0 HEAD"));
    out.line(QLatin1String("1 SOUR Norvel"));
    out.line(QLatin1String("2 VERS "), versionText());
    out.line(QLatin1String("2 NAME Norvel"));
    out.line(QLatin1String("2 CORP QDV Software"));
    out.line(QLatin1String("3 ADDR 34000 Istanbul"));
    out.line(QLatin1String("4 CONT Turkey"));
    out.line(QLatin1String("1 DEST Gedcom55"));
    out.line(QLatin1String("1 DATE "), headerDate(ctx));
    out.line(QLatin1String("1 FILE "),
             fitted(QFileInfo(ctx.fileName.isEmpty() ? tree.GedFile : ctx.fileName).fileName(), kMaxLineLength - 7));
    out.line(QLatin1String("1 GEDC"));
    out.line(QLatin1String("2 VERS 5.5"));
    out.line(QLatin1String("2 FORM LINEAGE-LINKED"));
    // An 8-bit file names its code page in the CHAR line itself, by the name other programs
    // look up too, so it reads right on any machine and in any program that knows the name.
    out.line(QLatin1String("1 CHAR "), QLatin1String(charsetLabel(tree.Encoding, ctx.ansiCodePage)));
    out.line(QLatin1String("1 LANG "), languageName(tree.Lang));
    // The file's own header lines, and its submitter where it names one; else the submitter
    // this program writes.
    kept.writeAll(out, tree.Kept.header);
    writeOwnSubmitter(out, tree);
}

// Calls fn for each number of the list the first time it occurs. The reader keeps a spouse
// family or a child once, so a number that stands twice (renumbering can merge two numbers)
// is written once and the file reads back as it was written.
template <typename Fn>
void forEachOnce(const NumberList &list, Fn fn)
{
    if (list.size() <= 32) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.indexOf(list.at(i)) == i)
                fn(list.at(i));
        }
        return;
    }
    QSet<int32_t> seen;
    for (const int32_t n : list) {
        if (!seen.contains(n)) {
            seen.insert(n);
            fn(n);
        }
    }
}

int32_t keptIdOf(const FamilyTree &tree, int32_t family)
{
    const TFamData *f = tree.family(family);
    return f ? f->KeptId : 0;
}

int32_t keptIdOfPerson(const FamilyTree &tree, int32_t person)
{
    const TTreeData *p = tree.person(person);
    return p ? p->KeptId : 0;
}

// The person's note record: as read while the notes are the text read from it, else in the
// writer's form of the version written.
void writeNoteRecord(LineSink &out, const KeptWriter &kept, QByteArrayView data, const WholeWriter &whole,
                     const TTreeData &p, int32_t number)
{
    if (const KeptLines::WholeNote *w = whole.unchangedNote(p)) {
        whole.writeNote(out, *w, number);
    } else {
        if (kept.writes7()) {
            writeNote7(out, number, p.Notlar);
        } else {
            out.line(QLatin1String("0 @NI"), number, QLatin1String("@ NOTE"));
            writeNote(out, p.Notlar);
        }
        // An edited text replaces only the text of the note record read.
        if (const KeptLines::WholeNote *w = whole.readNote(p))
            whole.writeNoteOtherLines(out, *w);
    }
    kept.write(out, data, KeptAnchor::NoteRecord);
}

// True when the kept lines hold lines under the NAME line.
bool hasNameBlocks(QByteArrayView data)
{
    bool found = false;
    forEachKeptBlock(data, [&](const KeptBlock &b) {
        found = found || b.anchor == KeptAnchor::Name || b.anchor == KeptAnchor::NameContinued;
    });
    return found;
}

void writePerson(LineSink &out, const FamilyTree &tree, const KeptWriter &kept, const WholeWriter &whole,
                 const TTreeData &p, int32_t n, int &noteCounter)
{
    const QByteArrayView data = kept.person(p.KeptId);
    out.line(QLatin1String("0 @I"), n, QLatin1String("@ INDI"));
    if (const KeptLines::WholeRecord *w = whole.unchanged(tree, p)) {
        const bool note = !TrimBlanks(p.Notlar).isEmpty();
        whole.write(out, *w, note ? ++noteCounter : 0);
        if (note)
            writeNoteRecord(out, kept, data, whole, p, noteCounter);
        return;
    }
    kept.write(out, data, KeptAnchor::RecordStart);
    // Names are written whole, however long (the reader takes lines of any length, and NAME
    // takes no CONC in GEDCOM 5.5), in their pieces without building the line first. What the
    // name line held after the surname when it was read follows it again.
    const QByteArrayView suffix = KeptWriter::first(data, KeptAnchor::NameSuffix);
    const QByteArrayView read = KeptWriter::nameLine(data, p);
    if (!read.isEmpty()) {
        out.rawLine(read);
    } else if (!suffix.isEmpty()) {
        out.lineOf(QLatin1String("1 NAME "), p.Ad, QLatin1String(" /"), p.Soyad, QLatin1String("/ "),
                   QString::fromUtf8(suffix));
    } else if (kept.writes7() && p.Ad.isEmpty() && p.Soyad.isEmpty()) {
        // GEDCOM 7 has no empty name: "//" where lines under the name are kept or a further
        // name follows (which must not become the first), else no line.
        if (hasNameBlocks(data) || hasLevelOne(data, "NAME"))
            out.line(QLatin1String("1 NAME //"));
    } else if (p.Soyad.isEmpty()) {
        out.lineOf(QLatin1String("1 NAME "), p.Ad);
    } else {
        out.lineOf(QLatin1String("1 NAME "), p.Ad, QLatin1String(" /"), p.Soyad, QLatin1String("/"));
    }
    if (!read.isEmpty()) {
        kept.write(out, data, KeptAnchor::NameLineParts);
    } else {
        kept.write(out, data, KeptAnchor::NameContinued);
        if (!kept.writes7() || !p.Ad.isEmpty())
            out.line(QLatin1String("2 GIVN "), p.Ad);
        if (!p.Soyad.isEmpty())
            out.line(QLatin1String("2 SURN "), p.Soyad);
        kept.write(out, data, KeptAnchor::Name);
    }
    if (p.isMale() || p.isFemale()) {
        out.line(p.isMale() ? QLatin1String("1 SEX M") : QLatin1String("1 SEX F"));
        kept.write(out, data, KeptAnchor::Sex, 1);
    } else {
        kept.write(out, data, KeptAnchor::Sex);
    }
    writeEvent(out, QLatin1String("1 BIRT"), p.DogTarih, p.DogYer, kept, data, KeptAnchor::Birth,
               KeptDateLine(kept.lines(), p.KeptId, true, KeptAnchor::Birth));
    writeEvent(out, QLatin1String("1 DEAT"), p.OlTarih, QString(), kept, data, KeptAnchor::Death,
               KeptDateLine(kept.lines(), p.KeptId, true, KeptAnchor::Death));
    int pictures = 0;
    for (const QString &path : p.Obje) {
        // A path that does not fit on a line would make the file unreadable; such paths are
        // refused when a picture is added, and the reader never produces one.
        if (path.size() + 7 > kMaxLineLength)
            continue;
        if (kept.writes7()) {
            // GEDCOM 7 names a picture through a media record, written after the person.
            out.lineOf(QLatin1String("1 OBJE @"), QLatin1String(pictureRecordReference(n, ++pictures)),
                       QLatin1String("@"));
            kept.writePicture(out, data, path);
            continue;
        }
        out.line(QLatin1String("1 OBJE"));
        out.line(QLatin1String("2 FORM "), pictureForm(path));
        // Folders are written with "/", which every program here finds; a path read with "\"
        // (a file written on Windows) names the same file either way.
        out.line(QLatin1String("2 FILE "), StoredPathToLocal(path));
        kept.writePicture(out, data, path);
    }
    // Only links to records of the file are written: a pointer to nothing would be an error
    // for every program that reads the file.
    forEachOnce(p.Fams, [&](int32_t f) {
        if (!tree.validFamily(f))
            return;
        out.line(QLatin1String("1 FAMS @F"), f, QLatin1String("@"));
        kept.write(out, data, KeptAnchor::SpouseFamily, keptIdOf(tree, f));
    });
    if (tree.validFamily(p.Famc)) {
        out.line(QLatin1String("1 FAMC @F"), p.Famc, QLatin1String("@"));
        kept.write(out, data, KeptAnchor::ParentFamily, keptIdOf(tree, p.Famc));
    }
    const bool note = !TrimBlanks(p.Notlar).isEmpty();
    if (note) {
        ++noteCounter;
        out.line(QLatin1String(kept.writes7() ? "1 SNOTE @NI" : "1 NOTE @NI"), noteCounter, QLatin1String("@"));
        kept.write(out, data, KeptAnchor::Note);
    }
    kept.write(out, data, KeptAnchor::Record);
    if (note)
        writeNoteRecord(out, kept, data, whole, p, noteCounter);
    pictures = 0;
    for (const QString &path : p.Obje) {
        if (!kept.writes7() || path.size() + 7 > kMaxLineLength)
            continue;
        out.lineOf(QLatin1String("0 @"), QLatin1String(pictureRecordReference(n, ++pictures)),
                   QLatin1String("@ OBJE"));
        out.line(QLatin1String("1 FILE "), pictureFileValue(StoredPathToLocal(path)));
        out.line(QLatin1String("2 FORM "), pictureMediaType(path));
    }
}

void writeFamily(LineSink &out, const FamilyTree &tree, const KeptWriter &kept, const WholeWriter &whole,
                 const TFamData &f)
{
    const QByteArrayView data = kept.family(f.KeptId);
    out.line(QLatin1String("0 @F"), f.ID, QLatin1String("@ FAM"));
    if (const KeptLines::WholeRecord *w = whole.unchanged(tree, f)) {
        whole.write(out, *w, 0, false);
        return;
    }
    kept.write(out, data, KeptAnchor::RecordStart);
    writeEvent(out, QLatin1String("1 MARR"), f.MarTarih, f.MarPlace, kept, data,
               KeptAnchor::Marriage, KeptDateLine(kept.lines(), f.KeptId, false, KeptAnchor::Marriage));
    writeEvent(out, QLatin1String("1 DIV"), f.DivTarih, f.DivPlace, kept, data,
               KeptAnchor::Divorce, KeptDateLine(kept.lines(), f.KeptId, false, KeptAnchor::Divorce));
    if (tree.validPerson(f.Baba)) {
        out.line(QLatin1String("1 HUSB @I"), f.Baba, QLatin1String("@"));
        kept.write(out, data, KeptAnchor::Husband, keptIdOfPerson(tree, f.Baba));
    }
    if (tree.validPerson(f.Anne)) {
        out.line(QLatin1String("1 WIFE @I"), f.Anne, QLatin1String("@"));
        kept.write(out, data, KeptAnchor::Wife, keptIdOfPerson(tree, f.Anne));
    }
    forEachOnce(f.Cocuklari, [&](int32_t c) {
        if (!tree.validPerson(c))
            return;
        out.line(QLatin1String("1 CHIL @I"), c, QLatin1String("@"));
        kept.write(out, data, KeptAnchor::Child, keptIdOfPerson(tree, c));
    });
    kept.write(out, data, KeptAnchor::Record);
}

// True when the lines of source from w are the first lines of written, up to a record start or
// its end.
bool sameLines(const QByteArray &source, const KeptLines::WholeRecord &w, QByteArrayView written)
{
    bool same = true;
    qsizetype at = 0;
    forEachSourceLine(source, w.begin, w.end, [&](QByteArrayView l) {
        if (!same)
            return;
        const qsizetype e = written.indexOf("\r\n", at);
        same = e >= 0 && written.sliced(at, e - at) == l;
        at = e + 2;
    });
    return same && (at >= written.size() || written[at] == '0');
}

// A run of persons or of families that one thread formats into a text of its own.
struct RecordPart {
    bool families = false;
    int64_t from = 0, to = 0;
    int notesBefore = 0;  // notes of the persons before the part, which number its notes
};

// The parts the persons and the families are formatted in, in file order; empty when the tree
// is written on one thread.
std::vector<RecordPart> recordParts(const FamilyTree &tree, const SaveContext &ctx, int threads)
{
    // Parts of about a megabyte of text (a generated file's records): enough to keep a thread
    // busy for a while, few enough bytes waiting to be written.
    constexpr int64_t kPartRecords = 4096;
    const int64_t per = ctx.recordsPerPart > 0 ? ctx.recordsPerPart : kPartRecords;
    const int64_t persons = int64_t(tree.IndiList.size());
    const int64_t families = int64_t(tree.FamList.size());
    std::vector<RecordPart> parts;
    if (threads < 2 || (ctx.recordsPerPart <= 0 && persons + families < 4 * per))
        return parts;
    for (int64_t from = 0; from < persons; from += per)
        parts.push_back({false, from, std::min(persons, from + per), 0});
    const size_t personParts = parts.size();
    for (int64_t from = 0; from < families; from += per)
        parts.push_back({true, from, std::min(families, from + per), 0});
    // The notes of each part of the persons, counted on several threads (the count reads every
    // person once), then summed into the count before each part.
    std::vector<int> notesIn(personParts, 0);
    RunInParts(int64_t(personParts), std::clamp(int(personParts), 1, threads), [&](int, int64_t from, int64_t to) {
        for (int64_t k = from; k < to; ++k) {
            for (int64_t n = parts[size_t(k)].from; n < parts[size_t(k)].to; ++n) {
                const QString &text = tree.IndiList[size_t(n)].Notlar;
                notesIn[size_t(k)] += std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !isBlank(c); });
            }
        }
    });
    for (size_t k = 1; k < personParts; ++k)
        parts[k].notesBefore = parts[k - 1].notesBefore + notesIn[k - 1];
    return parts;
}

// The persons and then the families. A large tree is formatted on several threads, each part
// into a text of its own made by the same code as on one thread, and the texts are handed to
// out in file order as they are done; only a few parts ahead of the one being written are
// formatted, so the bytes waiting stay a few megabytes a thread.
void writeRecords(LineSink &out, const FamilyTree &tree, const KeptWriter &kept, const WholeWriter &whole,
                  const SaveContext &ctx)
{
    // On two cores the one-thread save already formats on one and writes on the other.
    constexpr int kMostThreads = 8;
    const int cores = int(UsableCores());
    const int threads = ctx.threads > 0 ? ctx.threads : cores < 3 ? 1 : std::min(cores, kMostThreads);
    const std::vector<RecordPart> parts = recordParts(tree, ctx, threads);
    if (parts.empty()) {
        int notes = 0;
        for (size_t k = 0; k < tree.IndiList.size(); ++k)
            writePerson(out, tree, kept, whole, tree.IndiList[k], int32_t(k + 1), notes);
        for (const TFamData &f : tree.FamList)
            writeFamily(out, tree, kept, whole, f);
        return;
    }
    auto format = [&](LineSink &sink, const RecordPart &part) {
        int notes = part.notesBefore;
        for (int64_t n = part.from; n < part.to; ++n) {
            if (part.families)
                writeFamily(sink, tree, kept, whole, tree.FamList[size_t(n)]);
            else
                writePerson(sink, tree, kept, whole, tree.IndiList[size_t(n)], int32_t(n + 1), notes);
        }
        return out.encoded(sink.takeCollected());
    };
    const size_t ahead = size_t(threads) * 2;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<QByteArray> texts(parts.size());
    std::vector<char> done(parts.size(), 0);
    size_t next = 0;     // the first part no thread has taken
    size_t written = 0;  // the parts handed to out
    bool stop = false;
    auto work = [&] {
        LineSink sink(EncodingChoice::UTF8, ctx.ansiCodePage, nullptr);
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stop || next >= parts.size() || next < written + ahead; });
            if (stop || next >= parts.size())
                return;
            const size_t k = next++;
            lock.unlock();
            QByteArray text = format(sink, parts[k]);
            lock.lock();
            texts[k] = std::move(text);
            done[k] = 1;
            changed.notify_all();
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads && size_t(t) < parts.size(); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            break;  // fewer helpers: this thread formats what nobody else takes
        }
    }
    {
        // This thread hands the parts on in order, and formats a part itself when no helper has
        // taken it yet.
        LineSink own(EncodingChoice::UTF8, ctx.ansiCodePage, nullptr);
        std::unique_lock lock(mutex);
        for (size_t k = 0; k < parts.size(); ++k) {
            QByteArray text;
            if (next == k) {
                ++next;
                lock.unlock();
                text = format(own, parts[k]);
                lock.lock();
            } else {
                changed.wait(lock, [&] { return done[k] != 0; });
                text = std::move(texts[k]);
            }
            written = k + 1;
            changed.notify_all();
            lock.unlock();
            const bool ok = out.insert(text);
            text.clear();
            lock.lock();
            if (!ok) {
                stop = true;
                changed.notify_all();
                break;
            }
        }
    }
    for (std::thread &h : helpers)
        h.join();
}

// True when the note record of source from w is written, the text after the reference of its
// first line and its other lines alike, as the lines of written from its first "0" line on (up
// to the next record or the end).
bool sameNote(const QByteArray &source, const KeptLines::WholeNote &w, QByteArrayView written)
{
    const qsizetype start = written.indexOf("\r\n0 ");
    if (start < 0)
        return false;
    written = written.sliced(start + 2);
    auto afterReference = [](QByteArrayView l) {
        const qsizetype open = l.indexOf('@');
        const qsizetype close = open < 0 ? -1 : l.indexOf('@', open + 1);
        return close < 0 ? QByteArrayView() : l.sliced(close + 1);
    };
    bool same = true, first = true;
    qsizetype at = 0;
    forEachSourceLine(source, w.begin, w.end, [&](QByteArrayView l) {
        if (!same)
            return;
        const qsizetype e = written.indexOf("\r\n", at);
        if (e < 0) {
            same = false;
            return;
        }
        const QByteArrayView mine = written.sliced(at, e - at);
        same = std::exchange(first, false) ? afterReference(mine) == afterReference(l) : mine == l;
        at = e + 2;
    });
    return same && !first && (at >= written.size() || written[at] == '0');
}

bool writeAll(LineSink &out, const FamilyTree &tree, const SaveContext &ctx)
{
    const KeptWriter kept(tree, SavedGedcomVersion(tree, ctx));
    // Records as read from a 5.5 file are 5.5's: a GEDCOM 7 file has them in the program's form.
    const WholeWriter whole(kept, kept.readAs7() || !kept.writes7());
    writeHeader(out, tree, kept, ctx);
    writeRecords(out, tree, kept, whole, ctx);
    // The records of other kinds the file held (sources, repositories, media, notes of other
    // programs), as they were read.
    kept.writeAll(out, kept.records());
    out.line(QLatin1String("0 TRLR"));
    return out.finish();
}

}  // namespace

void DropWholeInWriterForm(FamilyTree &tree)
{
    KeptLines &k = tree.Kept;
    if (k.source.isEmpty())
        return;
    {
        // Each record written in the writer's form and compared with its lines as read, on up
        // to four threads, each over its own part of the records with a sink of its own. The
        // writer numbers the persons' notes in person order: each part starts from the count of
        // notes before it.
        const KeptWriter kept(tree);
        const WholeWriter none(kept, false);
        constexpr int64_t kPerThread = 1 << 16;
        const int64_t persons = int64_t(std::min(tree.IndiList.size(), k.wholePersons.size()));
        const int personParts = PartsFor(persons, kPerThread);
        std::vector<int> notesBefore(size_t(personParts) + 1, 0);
        for (int part = 0; part < personParts; ++part) {
            int notes = notesBefore[size_t(part)];
            for (int64_t n = persons * part / personParts; n < persons * (part + 1) / personParts; ++n) {
                const QString &text = tree.IndiList[size_t(n)].Notlar;
                notes += std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 33; });
            }
            notesBefore[size_t(part) + 1] = notes;
        }
        RunInParts(persons, personParts, [&](int part, int64_t from, int64_t to) {
            LineSink sink(EncodingChoice::UTF8, kDefaultAnsiCodePage, nullptr);
            int notes = notesBefore[size_t(part)];
            for (int64_t n = from; n < to; ++n) {
                KeptLines::WholeRecord &w = k.wholePersons[size_t(n)];
                writePerson(sink, tree, kept, none, tree.IndiList[size_t(n)], int32_t(n + 1), notes);
                if (w.end != 0 && sink.allPending() && sameLines(k.source, w, sink.pending()))
                    w.print = KeptLines::kReferenceOnly;
                // A note record in the writer's form keeps nothing of the text (each part's
                // persons have their own notes, so no two threads change one).
                const int32_t id = tree.IndiList[size_t(n)].KeptId;
                const auto note = std::lower_bound(k.wholeNotes.begin(), k.wholeNotes.end(), id,
                                                   [](const KeptLines::WholeNote &w, int32_t v) { return w.keptId < v; });
                if (note != k.wholeNotes.end() && note->keptId == id && note->end != 0 && sink.allPending() &&
                    sameNote(k.source, *note, sink.pending()))
                    note->end = 0;
                sink.clearPending();
            }
        });
        const int64_t families = int64_t(std::min(tree.FamList.size(), k.wholeFamilies.size()));
        RunInParts(families, PartsFor(families, kPerThread), [&](int, int64_t from, int64_t to) {
            LineSink sink(EncodingChoice::UTF8, kDefaultAnsiCodePage, nullptr);
            for (int64_t n = from; n < to; ++n) {
                KeptLines::WholeRecord &w = k.wholeFamilies[size_t(n)];
                writeFamily(sink, tree, kept, none, tree.FamList[size_t(n)]);
                if (w.end != 0 && sink.allPending() && sameLines(k.source, w, sink.pending()))
                    w.print = KeptLines::kReferenceOnly;
                sink.clearPending();
            }
        });
    }
    // What is left of the text: the records that remain, and the first line of a record in the
    // writer's form whose reference is not the writer's form of its number.
    bool whole = false;
    qsizetype left = 0;
    const char letters[] = {'I', 'F'};
    int which = 0;
    for (auto *list : {&k.wholePersons, &k.wholeFamilies}) {
        const char letter = letters[which++];
        for (size_t id = 1; id <= list->size(); ++id) {
            KeptLines::WholeRecord &w = (*list)[id - 1];
            if (w.end == 0)
                continue;
            if (w.referenceOnly()) {
                uint32_t e = w.begin;
                while (e < w.end && k.source.constData()[e] != '\r' && k.source.constData()[e] != '\n')
                    ++e;
                const QByteArrayView ref = referenceText(QByteArrayView(k.source.constData() + w.begin, e - w.begin));
                const QByteArray own = letter + QByteArray::number(qlonglong(id));
                if (ref == QByteArrayView(own)) {
                    w.begin = w.end = 0;
                    continue;
                }
                w.end = e;
            } else {
                whole = true;
            }
            left += w.end - w.begin;
        }
    }
    for (const KeptLines::WholeNote &note : k.wholeNotes) {
        if (note.end != 0) {
            whole = true;
            left += note.end - note.begin;
        }
    }
    if (!whole) {
        k.source.clear();
        k.wholePersons.clear();
        k.wholeFamilies.clear();
        k.wholeNotes.clear();
        return;
    }
    // Copied into a text of their own only when that frees most of the file's text: a copy of
    // nearly all of it would only cost the memory twice while it is made.
    if (left > k.source.size() / 2)
        return;
    QByteArray kept;
    kept.reserve(left);
    for (auto *list : {&k.wholePersons, &k.wholeFamilies}) {
        for (KeptLines::WholeRecord &w : *list) {
            if (w.end == 0)
                continue;
            const uint32_t at = uint32_t(kept.size());
            kept.append(k.source.constData() + w.begin, qsizetype(w.end - w.begin));
            w.end = at + (w.end - w.begin);
            w.begin = at;
        }
    }
    for (KeptLines::WholeNote &w : k.wholeNotes) {
        if (w.end == 0)
            continue;
        const uint32_t at = uint32_t(kept.size());
        kept.append(k.source.constData() + w.begin, qsizetype(w.end - w.begin));
        w.end = at + (w.end - w.begin);
        w.begin = at;
    }
    k.source = std::move(kept);
}

GedcomVersion SavedGedcomVersion(const FamilyTree &tree, const SaveContext &ctx)
{
    return ctx.gedcom.value_or(tree.Gedcom);
}

bool CanWriteGedcom7(const FamilyTree &tree)
{
    return isGedcom7(tree.Gedcom) || !tree.Kept.holdsLines();
}

bool SaveGedcom7(const FamilyTree &tree, QIODevice &out, SaveContext ctx)
{
    if (!CanWriteGedcom7(tree))
        return false;
    ctx.gedcom = isGedcom7(tree.Gedcom) ? tree.Gedcom : GedcomVersion::V70;
    return SaveGedcom(tree, out, ctx);
}

namespace {

// A tree read from a GEDCOM 7 file and saved as 5.5: the program's own lines are written in
// 5.5 form, and the lines kept as read are turned into 5.5 afterwards.
bool downgrades(const FamilyTree &tree, const SaveContext &ctx)
{
    return isGedcom7(tree.Gedcom) && !isGedcom7(SavedGedcomVersion(tree, ctx));
}

QByteArray downgradedText(const FamilyTree &tree, const SaveContext &ctx)
{
    LineSink sink(EncodingChoice::UTF8, ctx.ansiCodePage, nullptr);
    writeAll(sink, tree, ctx);
    return Gedcom7TextTo55(sink.takeUtf8());
}

}  // namespace

QString GedcomText(const FamilyTree &tree, const SaveContext &ctx)
{
    if (downgrades(tree, ctx))
        return QString::fromUtf8(downgradedText(tree, ctx));
    LineSink sink(EncodingChoice::UTF8, ctx.ansiCodePage, nullptr);
    writeAll(sink, tree, ctx);
    return QString::fromUtf8(sink.takeUtf8());
}

bool SaveGedcom(const FamilyTree &tree, QIODevice &out, const SaveContext &ctx)
{
    // GEDCOM 7 is UTF-8 only.
    const EncodingChoice encoding =
        isGedcom7(SavedGedcomVersion(tree, ctx)) ? EncodingChoice::UTF8 : tree.Encoding;
    if (downgrades(tree, ctx)) {
        const QByteArray text = downgradedText(tree, ctx);
        LineSink sink(encoding, ctx.ansiCodePage, &out);
        sink.rawText(text);
        return sink.finish();
    }
    LineSink sink(encoding, ctx.ansiCodePage, &out);
    return writeAll(sink, tree, ctx);
}

namespace {

// Writes straight to a file descriptor and keeps the system's reason of a failed write: the
// buffered file device reports a full disk or the file-size limit as "Unknown error", and can
// take a short write for a whole one.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        qint64 done = 0;
        while (done < len) {
            const ssize_t n = ::write(fd_, data + done, size_t(len - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const int e = n < 0 ? errno : ENOSPC;
                setErrorString(SystemErrorText(e));
                problem_ = WriteProblemOf(e);
                return -1;
            }
            done += n;
        }
        return done;
    }

public:
    // What stopped the last write, as far as the system told.
    WriteProblem problem() const { return problem_; }

private:
    int fd_;
    WriteProblem problem_ = WriteProblem::Other;
};

}  // namespace

bool SaveGedcomFile(const FamilyTree &tree, const QString &path, const SaveContext &ctx,
                    const QString &backupPath, QString *errorText, SaveFailure *failure,
                    WriteProblem *problem)
{
    auto fail = [&](SaveFailure kind, const QString &why, WriteProblem what) {
        if (errorText)
            *errorText = why;
        if (failure)
            *failure = kind;
        if (problem)
            *problem = what;
        return false;
    };
    if (failure)
        *failure = SaveFailure::None;
    if (problem)
        *problem = WriteProblem::Other;
    // Only a regular file is replaced: a pipe, a device or a folder of that name stays.
    const TargetKind target = SaveTargetKind(path);
    if (target == TargetKind::NotRegular)
        return fail(SaveFailure::Target, QStringLiteral("%1: not a regular file").arg(path),
                    WriteProblem::NotRegularFile);

    // A symbolic link stays a link: the new content replaces the file it points to.
    // Qt's text for a file that cannot be opened loses the error number: the file system is
    // asked afresh what stands in the way.
    QSaveFile file(RealFilePath(path));
    if (!file.open(QIODevice::WriteOnly))
        return fail(SaveFailure::Write, file.errorString(), WriteProblemAt(file.fileName()));
    {
        DescriptorDevice out(file.handle());
        if (file.handle() < 0 || !SaveGedcom(tree, out, ctx)) {
            const QString why = out.errorString();
            file.cancelWriting();
            return fail(SaveFailure::Write, why, out.problem());
        }
    }
    // The backup is made once the new content is safely written, so a folder or disk that
    // takes nothing is reported as the write failure it is.
    std::optional<BackupCopy> backup;
    if (!backupPath.isEmpty() && target == TargetKind::Regular) {
        // A data file named like its backup (or a link to a file of that name) cannot keep its
        // previous content there: the backup would be the file being replaced.
        const QString backupName = EntryPath(backupPath);
        if (backupName == EntryPath(path) || backupName == RealFilePath(path)) {
            file.cancelWriting();
            return fail(SaveFailure::Backup, QStringLiteral("%1 is the data file itself").arg(backupPath),
                        WriteProblem::BackupIsDataFile);
        }
        backup.emplace(backupPath);
        QString why;
        if (!backup->prepare(RealFilePath(path), &why) || !backup->install(&why)) {
            file.cancelWriting();
            return fail(SaveFailure::Backup, why, backup->problem());
        }
    }
    if (!file.commit()) {
        const QString why = file.errorString();
        if (backup)
            backup->undo();
        return fail(SaveFailure::Write, why, WriteProblemAt(file.fileName()));
    }
    if (backup)
        backup->keep();
    return true;
}

}  // namespace norvel
