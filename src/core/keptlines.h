#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace norvel {

// The lines of a data file that the program does not show (sources, other events, addresses,
// programs' own tags, whole records of other kinds), kept so that a save writes them back.
//
// A record's kept lines are grouped in blocks; each block is anchored under the line the writer
// writes for what it belonged to (a source of the birth under "1 BIRT"), or at the end of the
// record. Each line is its UTF-8 text as read; a line whose value points at a person or a family
// holds that record's kept identity instead of the reference text, so the pointer follows the
// record through every renumbering and goes when the record is deleted.
enum class KeptAnchor : uint8_t {
    Record,          // the end of the record
    Name,            // under "1 NAME", after GIVN and SURN
    Sex,             // key 0: a sex line the program does not read, written while the sex stays
                     // undetermined; key 1: the sub-lines of the SEX line read
    Birth,           // under "1 BIRT"
    BirthDate,       // under its "2 DATE"
    BirthPlace,      // under its "2 PLAC"
    Death,
    DeathDate,
    Picture,         // under a picture's "1 OBJE"; the block's first line is the picture's path
    SpouseFamily,    // under "1 FAMS" of the family whose kept identity is the key
    ParentFamily,    // under "1 FAMC" of that family
    Note,            // under "1 NOTE"
    Marriage,
    MarriageDate,
    MarriagePlace,
    Divorce,
    DivorceDate,
    DivorcePlace,
    Husband,
    Wife,
    Child,           // under "1 CHIL" of the person whose kept identity is the key
    // The DATE line as read, when the writer would not write it so: a qualified date ("ABT
    // 1950"), a text the card holds no date for ("09 JUN"), another spelling of the date ("3 mar
    // 2001"). Written instead of the date while the date is the one the card took from it.
    BirthDateText,
    DeathDateText,
    MarriageDateText,
    DivorceDateText,
    // A NAME line's text after the surname ("Jr."), written after it.
    NameSuffix,
    // The NAME line as read, when it said more than the names read from it ("Adèle /de
    // CORNOUAILLES/" beside GIVN and SURN lines), followed by the given names and the surname
    // read: written instead of the program's own NAME line while both names are unchanged.
    NameLine,
    // An event's own line as read when it held a value ("1 BIRT Graydon"); the key is the
    // event's anchor. Written instead of the bare tag line.
    EventLine,
    // Lines between the record's first line and its first level-1 line, written right after
    // the record's first line.
    RecordStart,
    // Every sub-line of a NAME line kept as read (NameLine), in the file's order, its own GIVN
    // and SURN lines among them: written under it while it is written.
    NameLineParts,
    // The CONC and CONT lines right under the NAME line, written right under it.
    NameContinued,
    // An event block of the tag of a read event, kept whole because it showed nothing, that
    // stood before the read one (a first "1 DIV" without date or place): written before it,
    // so that lines of one tag keep their order. The key is the event's anchor.
    EventBefore,
    // Level-1 lines of the person's note record beyond its text and the note record read (those
    // of the note record of a person merged into this one), written at the note record's end.
    NoteRecord,
};

enum class KeptPointer : uint8_t { None = 0, Person = 'P', Family = 'F' };

// One kept line as stored: its text, and when it points at a person or a family, the text in
// front of the pointer and the kept identity of the record it names.
struct KeptLine {
    KeptPointer pointer = KeptPointer::None;
    int32_t target = 0;
    QByteArrayView text;
    // The level at the start of the line, -1 when it has none.
    int level() const;
};

// Builds the kept lines of one record.
class KeptBuilder {
public:
    void begin(KeptAnchor anchor, int32_t key = 0);
    void line(QByteArrayView text);
    void pointerLine(QByteArrayView prefix, KeptPointer kind, int32_t target);
    bool empty() const { return lines_ == 0; }
    int lines() const { return lines_; }
    // The lines built so far, then ready for the next record (the buffer is reused).
    QByteArrayView finish();
    void reset();
    QByteArray take();

private:
    void endBlock();
    void openBlock();

    QByteArray data_;
    qsizetype blockStart_ = -1;
    // The block begun and not yet written, for want of a line.
    bool pending_ = false;
    KeptAnchor pendingAnchor_ = KeptAnchor::Record;
    int32_t pendingKey_ = 0;
    int lines_ = 0;
};

struct KeptBlock {
    KeptAnchor anchor = KeptAnchor::Record;
    int32_t key = 0;
    QByteArrayView lines;  // the stored lines of the block
};

// Calls fn(const KeptBlock &) for each block of a record's kept lines, in file order.
template <typename Fn>
void forEachKeptBlock(QByteArrayView data, Fn fn)
{
    qsizetype at = 0;
    while (at + 9 <= data.size()) {
        KeptBlock b;
        b.anchor = KeptAnchor(uint8_t(data[at]));
        uint32_t key = 0, size = 0;
        memcpy(&key, data.data() + at + 1, 4);
        memcpy(&size, data.data() + at + 5, 4);
        b.key = int32_t(key);
        b.lines = data.sliced(at + 9, qsizetype(size));
        fn(b);
        at += 9 + qsizetype(size);
    }
}

// Calls fn(const KeptLine &) for each line of a block's stored lines.
template <typename Fn>
void forEachKeptLine(QByteArrayView lines, Fn fn)
{
    qsizetype at = 0;
    while (at < lines.size()) {
        KeptLine l;
        l.pointer = KeptPointer(uint8_t(lines[at++]));
        if (l.pointer != KeptPointer::None) {
            uint32_t t = 0;
            memcpy(&t, lines.data() + at, 4);
            l.target = int32_t(t);
            at += 4;
        }
        qsizetype end = at;
        while (end < lines.size() && lines[end] != '\n')
            ++end;
        l.text = lines.sliced(at, end - at);
        fn(l);
        at = end + 1;
    }
}

// Everything a file holds that the program does not show. Records find theirs by their kept
// identity (TTreeData::KeptId, TFamData::KeptId): the number they had when the file was read.
// The kept lines of all persons lie in one buffer, and those of all families in another, so a
// file rich in them costs little more than their bytes. Empty, and costing nothing, for a file
// of this program.
class KeptLines {
public:
    bool empty() const
    {
        return persons_.empty() && families_.empty() && records.isEmpty() && source.isEmpty() &&
               header.isEmpty();
    }
    // True when lines of the file are kept beside the records (not only whole records).
    bool holdsLines() const
    {
        return !persons_.empty() || !families_.empty() || !records.isEmpty() || !header.isEmpty();
    }
    QByteArrayView person(int32_t keptId) const { return persons_.at(keptId); }
    QByteArrayView family(int32_t keptId) const { return families_.at(keptId); }
    void setPerson(int32_t keptId, size_t count, QByteArrayView data) { persons_.set(keptId, count, data); }
    void setFamily(int32_t keptId, size_t count, QByteArrayView data) { families_.set(keptId, count, data); }
    // The lines of many records, as one thread of the reader builds them for its part of the
    // records: stored as the calls of setPerson / setFamily in the same order would store them.
    struct Batch {
        // Each record's lines: a 4-byte size, then the lines; and each record's kept identity
        // with the offset of its lines in data.
        QByteArray data;
        std::vector<std::pair<int32_t, uint32_t>> records;
        void add(int32_t keptId, QByteArrayView lines);
    };
    // The batches in their order, each emptied; count is the number of records of the list.
    void setPersons(size_t count, std::vector<Batch> &batches) { persons_.setAll(count, batches); }
    void setFamilies(size_t count, std::vector<Batch> &batches) { families_.setAll(count, batches); }
    // A deleted record's lines are never written again.
    void dropPerson(int32_t keptId) { persons_.drop(keptId); }
    void dropFamily(int32_t keptId) { families_.drop(keptId); }
    void clear() { *this = KeptLines(); }
    // Where a record's lines lie (0 for none), so that a step taken back can give a deleted
    // record its lines again: a drop only forgets the place, the lines stay in the buffer.
    uint32_t personSlot(int32_t keptId) const { return persons_.slot(keptId); }
    uint32_t familySlot(int32_t keptId) const { return families_.slot(keptId); }
    void setPersonSlot(int32_t keptId, uint32_t slot) { persons_.setSlot(keptId, slot); }
    void setFamilySlot(int32_t keptId, uint32_t slot) { families_.setSlot(keptId, slot); }
    // The highest kept identity that ever had lines here, so that an identity above it never
    // named the lines of a record now gone.
    int32_t personIdLimit() const { return int32_t(persons_.offsets.size()); }
    int32_t familyIdLimit() const { return int32_t(families_.offsets.size()); }

    QByteArray records;      // the kept top-level records, as one block of lines
    // The header's lines that do not describe the writing program, the file, its date, GEDCOM
    // version or character set (the submitter, COPR, NOTE, PLAC, other programs' own tags).
    QByteArray header;
    qsizetype lineCount = 0; // lines kept when the file was read

    // Whole person and family records of a file of another program, written back line for line
    // for as long as the record is the one read. The records are ranges of the file's text,
    // which is kept as read (in UTF-8); print is the fingerprint of the record's fields when it
    // was read (RecordPrint), so a record whose fields are what they were, also after an edit
    // taken back, is still the one read. Empty for a file of this program, which is in the
    // writer's form already.
    // A record in the writer's form keeps no lines, only what finds it by the reference the
    // file gave it (pointers of other records' lines name it so): kReferenceOnly in print, and
    // begin..end its first line, or end 0 when its reference is the writer's own (I12, F3).
    struct WholeRecord {
        uint32_t begin = 0, end = 0;  // bytes of source; end 0 when the record has none
        uint64_t print = 0;
        bool referenceOnly() const { return (print & kReferenceOnly) != 0; }
    };
    static constexpr uint64_t kReferenceOnly = uint64_t(1) << 63;
    QByteArray source;
    std::vector<WholeRecord> wholePersons, wholeFamilies;  // by kept identity - 1
    // The date texts of whole records are found in their lines, not kept beside them (a file
    // of another program, whose records are all kept whole).
    bool dateTextInWhole = false;
    // The note record a person took (its one note record of the writer's reference form,
    // "0 @NI5@ NOTE"), written back line for line, only its reference renumbered, while the
    // person's notes are the text read from it: a range of source, and NotePrint of that text.
    // Sorted by kept identity; persons without such a note have none.
    struct WholeNote {
        int32_t keptId = 0;
        uint32_t begin = 0, end = 0;  // end 0 once the note is in the writer's form
        uint64_t print = 0;
    };
    std::vector<WholeNote> wholeNotes;
    const WholeNote *wholeNote(int32_t keptId) const
    {
        const auto it = std::lower_bound(wholeNotes.begin(), wholeNotes.end(), keptId,
                                         [](const WholeNote &n, int32_t id) { return n.keptId < id; });
        return it != wholeNotes.end() && it->keptId == keptId && it->end != 0 ? &*it : nullptr;
    }
    // References of kept records that the reader renamed (a clash with the writer's own forms).
    QHash<QByteArray, QByteArray> renamed;
    const WholeRecord *wholePerson(int32_t keptId) const { return whole(wholePersons, keptId); }
    const WholeRecord *wholeFamily(int32_t keptId) const { return whole(wholeFamilies, keptId); }

private:
    static const WholeRecord *whole(const std::vector<WholeRecord> &list, int32_t id)
    {
        if (id < 1 || size_t(id) > list.size() || list[size_t(id - 1)].end == 0 ||
            list[size_t(id - 1)].referenceOnly())
            return nullptr;
        return &list[size_t(id - 1)];
    }
    struct Store {
        // Each record's lines: a 4-byte size, then the lines; in pieces (one for each part of
        // the records the reader read on a thread of its own), whose bytes the offsets count
        // through as if they were one buffer.
        std::vector<QByteArray> pieces;
        std::vector<size_t> pieceStarts;  // the offset of each piece's first byte
        size_t bytes = 0;
        std::vector<uint32_t> offsets;  // by kept identity - 1: offset + 1 into the pieces, 0 for none
        bool empty() const { return offsets.empty(); }
        QByteArrayView slice(size_t offset) const;
        QByteArrayView at(int32_t id) const
        {
            if (id < 1 || size_t(id) > offsets.size() || offsets[size_t(id - 1)] == 0)
                return {};
            return slice(offsets[size_t(id - 1)] - 1);
        }
        void set(int32_t id, size_t count, QByteArrayView lines);
        void setAll(size_t count, std::vector<Batch> &batches);
        uint32_t slot(int32_t id) const
        {
            return id >= 1 && size_t(id) <= offsets.size() ? offsets[size_t(id - 1)] : 0;
        }
        void setSlot(int32_t id, uint32_t value)
        {
            if (id < 1)
                return;
            if (size_t(id) > offsets.size())
                offsets.resize(size_t(id), 0);
            offsets[size_t(id - 1)] = value;
        }
        void drop(int32_t id)
        {
            if (id >= 1 && size_t(id) <= offsets.size())
                offsets[size_t(id - 1)] = 0;
        }
    };
    Store persons_, families_;
};

// The DATE line as read (trimmed) of an event of the record of that kept identity, when the
// file's text of it is kept: the event's date-text block, or for a record kept whole, the DATE
// line the reader took (the first one with a value, in the first event block of that tag with
// a date or a place). event is Birth, Death, Marriage or Divorce. Empty when there is none.
QByteArrayView KeptDateLine(const KeptLines &kept, int32_t keptId, bool person, KeptAnchor event);

struct FamilyTree;
struct TTreeData;
struct TFamData;
// A fingerprint of what the program holds of a record: its texts, dates, sex, pictures, notes
// and its links by the kept identities of the records they name, so that renumbering leaves it
// as it is and any change of the record (or of its links) changes it; and its kept lines, which
// an operation may change without a field (a merge).
uint64_t RecordPrint(const FamilyTree &tree, const TTreeData &p);
uint64_t RecordPrint(const FamilyTree &tree, const TFamData &f);
// A fingerprint of a person's notes, to tell whether they are still the text of the note
// record read (KeptLines::WholeNote).
uint64_t NotePrint(const QString &notes);

}  // namespace norvel
