#include "writer.h"

#include "dates.h"
#include "gedcomline.h"
#include "gedcomlines.h"
#include "datafile.h"
#include "filesafety.h"
#include "reader.h"
#include "textrules.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <future>
#include <optional>
#include <system_error>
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
    QByteArray takeUtf8() { return std::move(all_); }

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

// The note's lines, split at CR LF, LF or CR, each written as it is found: one pass over the
// note, whatever its size. An empty last line (the note ends with a line break) is not written.
void writeNote(LineSink &out, const QString &notes)
{
    const QStringView all(notes);
    qsizetype start = 0;
    bool first = true;
    auto put = [&](QStringView line) {
        writeNoteLine(out, first ? QLatin1String("1 CONC ") : QLatin1String("1 CONT "), line);
        first = false;
    };
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        put(all.sliced(start, i - start));
        if (c == u'\r' && i + 1 < all.size() && all.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (first || start < all.size())
        put(all.sliced(start));
}

// Writes the kept lines of records: each pointer to a person or family through the record's
// number now, and a line that points at a record deleted since, with its sub-lines, not at all.
class KeptWriter {
public:
    explicit KeptWriter(const FamilyTree &tree) : kept_(tree.Kept)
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
            if (dropBelow >= 0 && level > dropBelow)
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
    // A line longer than the reader takes goes on in CONC lines one level deeper.
    static void writeText(LineSink &out, QByteArrayView text, int level)
    {
        if (text.size() <= kMaxLineLength || QString::fromUtf8(text).size() <= kMaxLineLength) {
            out.rawLine(text);
            return;
        }
        const QString conc = QString::number(std::max(level, 0) + 1) + QStringLiteral(" CONC ");
        QString s = QString::fromUtf8(text);
        qsizetype limit = kNoteLineLength;
        while (s.size() > kMaxLineLength) {
            qsizetype cut = limit;
            while (cut > conc.size() + 1 && (isBlank(s.at(cut - 1)) || isBlank(s.at(cut)) || s.at(cut - 1).isHighSurrogate()))
                --cut;
            out.line(QStringView(s).first(cut));
            s = conc + s.mid(cut);
        }
        out.line(s);
    }

    const KeptLines &kept_;
    std::vector<int32_t> persons_, families_;  // number now, by kept identity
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
                const KeptWriter &kept, QByteArrayView data, KeptAnchor event, KeptAnchor dateText)
{
    QByteArrayView readDate = KeptWriter::first(data, dateText);
    if (!readDate.isEmpty() && !(TextToSpDate(valueFrom8th(readDate)) == date))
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
        out.line(QLatin1String("2 PLAC "), fitted(place, kMaxLineLength - 7));
        kept.write(out, data, KeptAnchor(uint8_t(event) + 2));
    }
    kept.write(out, data, event);
}

void writeHeader(LineSink &out, const FamilyTree &tree, const SaveContext &ctx)
{
    out.line(QLatin1String("0 HEAD"));
    out.line(QLatin1String("1 SOUR Norvel"));
    out.line(QLatin1String("2 VERS "), versionText());
    out.line(QLatin1String("2 NAME Norvel"));
    out.line(QLatin1String("2 CORP QDV Software"));
    out.line(QLatin1String("3 ADDR 34000 Istanbul"));
    out.line(QLatin1String("4 CONT Turkey"));
    out.line(QLatin1String("1 DEST Gedcom55"));
    const QDate d = ctx.today;
    out.line(QLatin1String("1 DATE "), QStringLiteral("%1 %2 %3")
                                           .arg(d.day(), 2, 10, QChar(u'0'))
                                           .arg(monthAbbreviation(d.month()))
                                           .arg(d.year(), 4, 10, QChar(u'0')));
    out.line(QLatin1String("1 FILE "), fitted(QFileInfo(tree.GedFile).fileName(), kMaxLineLength - 7));
    out.line(QLatin1String("1 GEDC"));
    out.line(QLatin1String("2 VERS 5.5"));
    out.line(QLatin1String("2 FORM LINEAGE-LINKED"));
    // An 8-bit file names its code page in the CHAR line itself, by the name other programs
    // look up too, so it reads right on any machine and in any program that knows the name.
    out.line(QLatin1String("1 CHAR "), QLatin1String(charsetLabel(tree.Encoding, ctx.ansiCodePage)));
    out.line(QLatin1String("1 LANG "), languageName(tree.Lang));
    out.line(QLatin1String("0 @S0@ SUBM"));
    out.line(QLatin1String("1 NAME Not Given"));
    out.line(QLatin1String("1 ADDR Not Supplied"));
    out.line(QLatin1String("2 CONT"));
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

void writePerson(LineSink &out, const FamilyTree &tree, const KeptWriter &kept, const TTreeData &p,
                 int32_t n, int &noteCounter)
{
    const QByteArrayView data = kept.person(p.KeptId);
    out.line(QLatin1String("0 @I"), n, QLatin1String("@ INDI"));
    kept.write(out, data, KeptAnchor::RecordStart);
    // The GIVN and SURN lines carry the names whole; the NAME line may be shortened. A line
    // that fits is written in its pieces, without building it first. What the name line held
    // after the surname when it was read follows it again.
    const QByteArrayView suffix = KeptWriter::first(data, KeptAnchor::NameSuffix);
    const qsizetype nameLength = 7 + p.Ad.size() + (p.Soyad.isEmpty() ? 0 : p.Soyad.size() + 3);
    if (const QByteArrayView read = KeptWriter::nameLine(data, p); !read.isEmpty()) {
        out.rawLine(read);
    } else if (!suffix.isEmpty()) {
        const QString name = QStringLiteral("1 NAME ") + p.Ad + QStringLiteral(" /") + p.Soyad +
                             QStringLiteral("/ ") + QString::fromUtf8(suffix);
        out.line(fitted(name, kMaxLineLength));
    } else if (nameLength <= kMaxLineLength && p.Soyad.isEmpty()) {
        out.lineOf(QLatin1String("1 NAME "), p.Ad);
    } else if (nameLength <= kMaxLineLength) {
        out.lineOf(QLatin1String("1 NAME "), p.Ad, QLatin1String(" /"), p.Soyad, QLatin1String("/"));
    } else {
        QString name = QStringLiteral("1 NAME ") + p.Ad;
        if (!p.Soyad.isEmpty())
            name += QStringLiteral(" /") + p.Soyad + u'/';
        out.line(fitted(name, kMaxLineLength));
    }
    out.line(QLatin1String("2 GIVN "), fitted(p.Ad, kMaxLineLength - 7));
    out.line(QLatin1String("2 SURN "), fitted(p.Soyad, kMaxLineLength - 7));
    kept.write(out, data, KeptAnchor::Name);
    if (p.isMale() || p.isFemale()) {
        out.line(p.isMale() ? QLatin1String("1 SEX M") : QLatin1String("1 SEX F"));
        kept.write(out, data, KeptAnchor::Sex, 1);
    } else {
        kept.write(out, data, KeptAnchor::Sex);
    }
    writeEvent(out, QLatin1String("1 BIRT"), p.DogTarih, p.DogYer, kept, data, KeptAnchor::Birth,
               KeptAnchor::BirthDateText);
    writeEvent(out, QLatin1String("1 DEAT"), p.OlTarih, QString(), kept, data, KeptAnchor::Death,
               KeptAnchor::DeathDateText);
    for (const QString &path : p.Obje) {
        // A path that does not fit on a line would make the file unreadable; such paths are
        // refused when a picture is added, and the reader never produces one.
        if (path.size() + 7 > kMaxLineLength)
            continue;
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
        out.line(QLatin1String("1 NOTE @NI"), noteCounter, QLatin1String("@"));
        kept.write(out, data, KeptAnchor::Note);
    }
    kept.write(out, data, KeptAnchor::Record);
    if (note) {
        out.line(QLatin1String("0 @NI"), noteCounter, QLatin1String("@ NOTE"));
        writeNote(out, p.Notlar);
    }
}

void writeFamily(LineSink &out, const FamilyTree &tree, const KeptWriter &kept, const TFamData &f)
{
    const QByteArrayView data = kept.family(f.KeptId);
    out.line(QLatin1String("0 @F"), f.ID, QLatin1String("@ FAM"));
    kept.write(out, data, KeptAnchor::RecordStart);
    writeEvent(out, QLatin1String("1 MARR"), f.MarTarih, f.MarPlace, kept, data,
               KeptAnchor::Marriage, KeptAnchor::MarriageDateText);
    writeEvent(out, QLatin1String("1 DIV"), f.DivTarih, f.DivPlace, kept, data,
               KeptAnchor::Divorce, KeptAnchor::DivorceDateText);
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

bool writeAll(LineSink &out, const FamilyTree &tree, const SaveContext &ctx)
{
    const KeptWriter kept(tree);
    writeHeader(out, tree, ctx);
    int notes = 0;
    for (size_t k = 0; k < tree.IndiList.size(); ++k)
        writePerson(out, tree, kept, tree.IndiList[k], int32_t(k + 1), notes);
    for (const TFamData &f : tree.FamList)
        writeFamily(out, tree, kept, f);
    // The records of other kinds the file held (sources, repositories, media, notes of other
    // programs), as they were read.
    kept.writeAll(out, kept.records());
    out.line(QLatin1String("0 TRLR"));
    return out.finish();
}

}  // namespace

QString GedcomText(const FamilyTree &tree, const SaveContext &ctx)
{
    LineSink sink(EncodingChoice::UTF8, ctx.ansiCodePage, nullptr);
    writeAll(sink, tree, ctx);
    return QString::fromUtf8(sink.takeUtf8());
}

bool SaveGedcom(const FamilyTree &tree, QIODevice &out, const SaveContext &ctx)
{
    LineSink sink(tree.Encoding, ctx.ansiCodePage, &out);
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
