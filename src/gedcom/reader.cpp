#include "reader.h"

#include "gedcomline.h"
#include "gedcomlines.h"
#include "messenger.h"
#include "picturepaths.h"
#include "keptsyntax.h"
#include "refindex.h"
#include "writer.h"
#include "prefault.h"
#include "parallelparts.h"
#include "textrules.h"
#include "dates.h"
#include "gedcom7.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace norvel {

QString versionText()
{
    return QStringLiteral("3.12 b016 - 01.09.2024");
}

QString webAddress()
{
    return QStringLiteral("https://norvel.example.org");
}

QString mailAddress()
{
    return QStringLiteral("norvel@example.org");
}

namespace {

// The longest line GEDCOM allows; the load report names a longer one.
constexpr qsizetype kLongLine = 255;

// Language texts of the load report.
constexpr LangRow TextLongestLine = LangRow::LongestLine;
constexpr LangRow TextBadFormat = LangRow::BadFileFormat;
constexpr LangRow TextOtherProgram = LangRow::OtherProgram;
constexpr LangRow TextObjeKind = LangRow::ObjeKindNotAccepted;
constexpr LangRow TextObjeMissing = LangRow::ObjeFileMissing;
constexpr LangRow TextFileName = LangRow::ReportFileName;
constexpr LangRow TextProgramName = LangRow::ReportProgramName;
constexpr LangRow TextDuplicateReference = LangRow::DuplicateReference;
constexpr LangRow TextKeptLines = LangRow::KeptLines;

// The prefixes are literals; comparing them inline with their known length keeps the many
// line tests of a load out of library calls.
template<size_t N>
bool beginsWith(QByteArrayView line, const char (&prefix)[N])
{
    return line.size() >= qsizetype(N - 1) && memcmp(line.data(), prefix, N - 1) == 0;
}

template<size_t N>
bool equals(QByteArrayView v, const char (&literal)[N])
{
    return v.size() == qsizetype(N - 1) && memcmp(v.data(), literal, N - 1) == 0;
}

bool isRecordStart(QByteArrayView line)
{
    return !line.isEmpty() && line[0] == '0';
}

bool isFamilyStart(QByteArrayView line)
{
    return beginsWith(line, "0 @") && endsWithUpper(line, "@ FAM");
}

bool isNoteStart(QByteArrayView line)
{
    return beginsWith(line, "0 @NI");
}

// A line whose value may be a pointer at a note of the writer's form ("@NI5@" at its end).
bool mayPointAtNote(QByteArrayView line)
{
    if (line.size() < 5 || line.back() != '@')
        return false;
    const qsizetype open = line.lastIndexOf('@', line.size() - 2);
    return open >= 0 && line.sliced(open).startsWith("@NI");
}

// A GEDCOM 7 line whose pointer points at nothing on purpose ("1 FAMC @VOID@").
bool isVoidPointer(QByteArrayView line)
{
    return line.endsWith(" @VOID@");
}

bool isPersonStart(QByteArrayView line)
{
    return beginsWith(line, "0 @") && endsWithUpper(line, "@ INDI");
}

// The order in which records are numbered: ascending by the number their reference gives,
// records of equal numbers in file order. refNumbers holds that number for each record in file
// order; the result holds, for each record in file order, its new number. renumbered tells
// whether any record's number differs from its place in the file.
std::vector<int32_t> denseNumbers(const std::vector<int32_t> &refNumbers, bool *renumbered)
{
    bool dense = true;
    for (size_t k = 0; k < refNumbers.size() && dense; ++k)
        dense = refNumbers[k] == int32_t(k + 1);
    *renumbered = !dense;
    std::vector<int32_t> number(refNumbers.size());
    if (dense) {
        for (size_t k = 0; k < number.size(); ++k)
            number[k] = int32_t(k + 1);
        return number;
    }
    std::vector<int32_t> order(refNumbers.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int32_t(k);
    if (!std::is_sorted(refNumbers.begin(), refNumbers.end()))
        std::stable_sort(order.begin(), order.end(),
                         [&](int32_t a, int32_t b) { return refNumbers[size_t(a)] < refNumbers[size_t(b)]; });
    for (size_t pos = 0; pos < order.size(); ++pos)
        number[size_t(order[pos])] = int32_t(pos + 1);
    return number;
}

// The plain messages of a part of the records read on a thread of its own, shown in their order
// once all parts are read. The record passes ask no questions.
class HeldMessages : public Messenger {
public:
    void ShowPlain(const QString &text) override { plain.append(text); }
    int MyMessageDialog(const QString &, int, int) override { return ResCancel; }
    void Beep() override {}
    QStringList plain;
};

// What the passes over the records share and only read while they run: the lines, the indexes
// and new numbers of the records, the notes. Set up by the reader before the passes.
struct ReadTables {
    QByteArray storage;
    GedcomLines lines;
    std::vector<QString> notesNear;
    std::vector<uint8_t> noteRead;
    QHash<int32_t, QString> notesFar;
    RefIndex families, persons;
    std::vector<uint32_t> familyStarts, personStarts;
    std::vector<char> familyLinked, personLinked;
    std::vector<int32_t> familyNumber, personNumber;
    QHash<QByteArray, QByteArray> renamed;
    // Written by the passes, each record's entry by the part that reads it.
    std::vector<uint32_t> personEnds, familyEnds;
    std::vector<char> personAsRead, familyAsRead;
    std::vector<std::pair<uint32_t, uint32_t>> noteLines;
    // GEDCOM 7 files of this program: by reference, the record start and FILE line of each
    // media record in the writer's form, and by record start whether a person took it (set by
    // the part that reads the person).
    struct PictureRecord {
        size_t start = 0;
        qsizetype file = 0;
    };
    QHash<QByteArray, PictureRecord> pictureRecords;
    std::unique_ptr<std::atomic<char>[]> pictureTaken;
};

class Reader {
public:
    Reader(FamilyTree &tree, const LoadContext &ctx, Messenger &messenger)
        : tables_(std::make_shared<ReadTables>()), tree_(tree), ctx_(ctx), messenger_(messenger)
    {
    }
    // A reader of a part of main's records: it shares main's tables and holds what it reports,
    // shows and keeps until main takes it. Whatever the record passes read of main's state
    // lives in the tables or is copied here.
    Reader(const Reader &main, Messenger &messenger)
        : tables_(main.tables_), tree_(main.tree_), ctx_(main.ctx_), messenger_(messenger)
    {
        ownFile_ = main.ownFile_;
        gedcom7_ = main.gedcom7_;
        dataFolder_ = main.dataFolder_;
        part_ = true;
    }

    LoadResult run(QByteArray bytes);

private:
    // The records are read in parts, each by a reader of its own on a thread of its own; what
    // a part reports, shows and keeps is taken in the order of the parts, so the load is the
    // same as when one reader reads all records one after the other.
    struct Part;
    size_t partsFor(size_t records) const;
    // Runs read(reader, from, to) for each part of [0, count) and waits for all.
    template <typename Read>
    std::vector<std::unique_ptr<Part>> inParts(size_t count, Read read);
    // Runs fn(from, to) over parts of [0, count) on as many threads, for a pass that writes
    // nothing but its own records' entries.
    template <typename Fn>
    void inThreads(size_t count, Fn fn) const
    {
        const size_t parts = partsFor(count);
        RunInParts(int64_t(count), int(parts), [&](int, int64_t from, int64_t to) { fn(size_t(from), size_t(to)); });
    }
    void take(Part &part);
    // Takes every part, or, when a part met what only the records read one after another can
    // decide (the name given to a pointer at nothing), forgets the parts and calls readAll,
    // which reads every record with this reader.
    template <typename ReadAll>
    void takeOrReadInOrder(std::vector<std::unique_ptr<Part>> parts, ReadAll readAll)
    {
        const bool inOrder = std::any_of(parts.begin(), parts.end(), [](const auto &p) { return p->reader->needsOrder_; });
        if (!inOrder) {
            for (const auto &part : parts)
                take(*part);
            return;
        }
        parts.clear();
        readAll();
        if (!keptPersons_.records.empty())
            keptPersonParts_.push_back(std::move(keptPersons_));
        if (!keptFamilies_.records.empty())
            keptFamilyParts_.push_back(std::move(keptFamilies_));
        keptPersons_ = {};
        keptFamilies_ = {};
    }
    // Resizes an empty list to count records, the pages of its memory taken on several threads
    // first, so that the records are built without a page fault after another.
    template <typename List>
    void resizeInParts(List &list, size_t count) const
    {
        list.reserve(count);
        char *data = reinterpret_cast<char *>(list.data());
        const int64_t bytes = int64_t(count * sizeof(*list.data()));
        constexpr int64_t kPartBytes = int64_t(2) << 20;
        const int parts = int(std::clamp<int64_t>(bytes / kPartBytes, 1, int64_t(UsableCores())));
        if (parts > 1)
            RunInParts(bytes, parts, [&](int, int64_t from, int64_t to) { prefault(data + from, size_t(to - from)); });
        list.resize(count);
    }
    void readFamilyRange(size_t from, size_t to);
    void readNoteRange(const std::vector<size_t> &notes, size_t from, size_t to);
    struct HeldNote {
        int32_t number = 0;
        QString note;
        uint32_t first = 0, end = 0;  // the record's lines
    };
    void storeNote(HeldNote &&held);
    void readPersonRange(size_t from, size_t to);
    // Reserves room for the kept lines of the records from..to of starts, as many bytes as
    // their text and a few more a line: the room a part does not use is never touched, and
    // none of it is copied while the lines grow.
    void roomForKept(KeptLines::Batch &batch, const std::vector<uint32_t> &starts, size_t from, size_t to) const
    {
        if (from >= to)
            return;
        const qsizetype first = qsizetype(starts[from]);
        const qsizetype last = to < starts.size() ? qsizetype(starts[to]) : lines_.size();
        const qsizetype end = last < lines_.size() ? qsizetype(lines_.startOf(last)) : lines_.buffer().size();
        batch.data.reserve(end - qsizetype(lines_.startOf(first)) + 16 * (last - first));
    }

    QString text(LangRow row) const { return ctx_.texts ? langText(*ctx_.texts, row) : QString(); }
    void report(const QString &line) { result_.report.append(line); }
    void lineError(qsizetype i, const char *what)
    {
        report(QStringLiteral("ERROR in Line - %1 - %2").arg(i).arg(QLatin1String(what)));
    }
    void noteEncoding(const DetectedEncoding &enc);
    void reportEncoding();
    bool frameOk();
    void findLongestLine();
    void scanHeader();
    // Finds every family and person record by its reference and gives each its number.
    void indexRecords();
    void readFamilies();
    qsizetype readFamily(qsizetype i, TFamData &f, bool linked, int32_t number);
    bool hasChild(TFamData &f, int32_t c);
    qsizetype keepRecordStart(qsizetype i, KeptBuilder &kept);
    void readNotes();
    void readPersons();
    qsizetype readPerson(qsizetype i, TTreeData &p, bool linked, int32_t number);
    void readName(qsizetype j, qsizetype end, TTreeData &p, KeptBuilder &kept);
    void keepNameSubLines(qsizetype j, qsizetype end, qsizetype givn, qsizetype surn, KeptBuilder &kept);
    void readPictureBlock(qsizetype j, qsizetype end, TTreeData &p, KeptBuilder &kept);
    // uri: the value is a GEDCOM 7 FILE value (a URI reference), not a path.
    bool readPicture(qsizetype i, QString *stored, bool uri = false);
    void keepRecords();
    void keepHeader();
    // Note records that no person takes, and further records of a note's number, are kept as
    // records of other kinds; so is a note a person takes that other lines point at too.
    void findUntakenNotes();
    void keepWholeRecords();
    bool linksWrittenAsRead(uint32_t begin, uint32_t end, bool person) const;
    bool keptWhole(qsizetype i, bool linked, std::vector<char> &asRead, int32_t number);
    void reportDuplicate(qsizetype i, QByteArrayView text);
    // The number of the person or family a link line names, 0 when it names none.
    int32_t personOf(QByteArrayView line) const;
    int32_t familyOf(QByteArrayView line) const;
    static QByteArrayView ownReference(QByteArrayView line);
    bool isKeptRecordStart(qsizetype i, QByteArrayView line) const;
    void classifyStarts();
    // Unread: a family or person record the reader cannot take (no reference, or after one
    // whose first line is broken), kept as it stands.
    enum class StartKind : uint8_t { None, Family, Person, Note, Other, Unread };
    // A record of another kind, kept as read (a shared note besides being read).
    bool isKeptRecord(size_t s) const
    {
        return startKinds_[s] == StartKind::Other ||
               (startKinds_[s] == StartKind::Note && s < sharedNote_.size() && sharedNote_[s] != 0);
    }
    void markUnread(size_t from, StartKind kind)
    {
        for (size_t s = from; s < startKinds_.size(); ++s) {
            if (startKinds_[s] == kind)
                startKinds_[s] = StartKind::Unread;
        }
    }

    // The lines of an event's block and which of them were read.
    struct EventLines {
        qsizetype begin = 0, end = 0;
        qsizetype date = -1, place = -1;
        qsizetype dateText = -1;  // the DATE line, when its text says more than the date
    };
    EventLines readEvent(qsizetype i, TSpDate &date, QString *place);
    static KeptAnchor dateTextAnchor(KeptAnchor event);
    // Keeping what is not read: one line, lines from..to, an event's unread lines.
    void keepLine(KeptBuilder &kept, qsizetype k);
    void keepLines(KeptBuilder &kept, qsizetype from, qsizetype to);
    void keepEvent(KeptBuilder &kept, const EventLines &e, KeptAnchor event);
    void storeKept(KeptBuilder &kept, bool person, int32_t number);
    // The end of the block of lines under line i that belong to it: the following lines of a
    // deeper level.
    qsizetype subBlockEnd(qsizetype i) const;
    QString sharedValue(QByteArrayView line);
    void progress(qsizetype done);

    std::shared_ptr<ReadTables> tables_;
    FamilyTree &tree_;
    const LoadContext &ctx_;
    Messenger &messenger_;
    LoadResult result_;
    QByteArray &storage_ = tables_->storage;
    GedcomLines &lines_ = tables_->lines;
    // The note records' texts by number: numbers up to twice the count of note records in a
    // vector (an index, no hash, for the lookup of each person's note pointer), any further
    // one in a hash.
    std::vector<QString> &notesNear_ = tables_->notesNear;
    std::vector<uint8_t> &noteRead_ = tables_->noteRead;
    // The lines (first, end) of each note record read, by number as notesNear_, and the
    // persons that took exactly one of them: (person's number, note's number).
    std::vector<std::pair<uint32_t, uint32_t>> &noteLines_ = tables_->noteLines;
    std::vector<std::pair<int32_t, int32_t>> personNotes_;
    QHash<int32_t, QString> &notesFar_ = tables_->notesFar;
    const QString *noteOf(int32_t number) const
    {
        if (number > 0 && size_t(number) < notesNear_.size())
            return noteRead_[size_t(number)] != 0 ? &notesNear_[size_t(number)] : nullptr;
        const auto it = notesFar_.constFind(number);
        return it == notesFar_.constEnd() ? nullptr : &*it;
    }
    QHash<QByteArray, QString> sharedValues_;
    bool ownFile_ = false;  // the header names this program
    RefIndex &families_ = tables_->families;
    RefIndex &persons_ = tables_->persons;
    // The header says GEDCOM 7: shared notes are "SNOTE" records, void pointers are kept, and
    // the media records the writer gives a person's pictures are read as those pictures.
    bool gedcom7_ = false;
    void findPictureRecords();
    bool readPictureRecord(QByteArrayView line, TTreeData &p);
    bool isOwnNoteStart(qsizetype i, QByteArrayView line) const;
    // By record in file order: the line that starts it, whether links may name it (the first
    // record of its reference), its new number.
    std::vector<uint32_t> &familyStarts_ = tables_->familyStarts, &personStarts_ = tables_->personStarts;
    std::vector<char> &familyLinked_ = tables_->familyLinked, &personLinked_ = tables_->personLinked;
    std::vector<int32_t> &familyNumber_ = tables_->familyNumber, &personNumber_ = tables_->personNumber;
    bool personsRenumbered_ = false;
    bool wholeRecord_ = false;  // the record being read is kept whole (a file of another program)
    qsizetype personFormatError_ = -1;
    QSet<QByteArray> takenNames_;  // references of kept records, and the names given since
    int nextName_ = 1;
    QByteArray freshName();
    // The name that a pointer at no record, in the writer's form of a reference, is written with.
    QByteArray nameOfNothing(QByteArrayView text);
    QHash<QByteArray, QByteArray> &renamed_ = tables_->renamed;  // kept records' references that are changed
    // By record start: the new reference of a kept record that is renamed.
    QHash<size_t, QByteArray> renamedStarts_;
    // By record start: a note that persons take and that is kept as a record too, since lines
    // other than the persons' own note lines point at it.
    std::vector<char> sharedNote_;
    qsizetype keptCount_ = 0;
    KeptBuilder recordKept_;  // the kept lines of the record being read
    std::vector<StartKind> startKinds_;  // by record start: what the record is
    std::array<size_t, 6> kindCounts_{};
    TFamData *childSetOwner_ = nullptr;
    QSet<int32_t> childSet_;
    QString dataFolder_;
    int lastPermille_ = -1;
    QString encodingLine_;         // the load report's encoding line, when it has one
    qsizetype badUtf8Line_ = -1;  // the first line with bytes that are not UTF-8
    qsizetype longestLine_ = -1;  // the longest line of more than kLongLine characters
    qsizetype longestLength_ = kLongLine;
    // By record in file order: the line after it.
    std::vector<uint32_t> &personEnds_ = tables_->personEnds, &familyEnds_ = tables_->familyEnds;
    // By number - 1: links written as read.
    std::vector<char> &personAsRead_ = tables_->personAsRead, &familyAsRead_ = tables_->familyAsRead;
    // What a part holds for main to take: its notes read, its records' kept lines, whether it
    // stopped at a note record it cannot read (the notes after it are not read).
    std::vector<HeldNote> heldNotes_;
    KeptLines::Batch keptPersons_, keptFamilies_;
    std::vector<KeptLines::Batch> keptPersonParts_, keptFamilyParts_;
    bool stopped_ = false;
    // A reader of a part; it met what only the records read in order can decide.
    bool part_ = false;
    bool needsOrder_ = false;
    // A part's progress: the lines of its records read so far.
    std::atomic<qsizetype> *partDone_ = nullptr;
    qsizetype partFirstLine_ = 0;
};

struct Reader::Part {
    HeldMessages messages;
    std::unique_ptr<Reader> reader;
    std::atomic<qsizetype> done{0};
    std::exception_ptr failure;
};

size_t Reader::partsFor(size_t records) const
{
    if (records == 0)
        return 1;
    qsizetype per = ctx_.partRecords;
    if (per <= 0)
        per = qEnvironmentVariableIntValue("NORVEL_READER_PART_RECORDS");
    if (per > 0)
        return std::clamp<size_t>((records + size_t(per) - 1) / size_t(per), 1, 1024);
    // A part is worth a thread of its own from a few thousand records on.
    constexpr size_t kPartRecords = 4096;
    return std::clamp<size_t>(records / kPartRecords, 1, UsableCores());
}

template <typename Read>
std::vector<std::unique_ptr<Reader::Part>> Reader::inParts(size_t count, Read read)
{
    const size_t parts = partsFor(count);
    std::vector<std::unique_ptr<Part>> list(parts);
    for (size_t k = 0; k < parts; ++k) {
        list[k] = std::make_unique<Part>();
        list[k]->reader = std::make_unique<Reader>(*this, list[k]->messages);
    }
    auto run = [&](size_t k) {
        try {
            read(*list[k]->reader, count * k / parts, count * (k + 1) / parts);
        } catch (...) {
            list[k]->failure = std::current_exception();
        }
    };
    if (parts == 1) {
        // One part runs here and reports its progress itself.
        run(0);
    } else {
        std::mutex mutex;
        std::condition_variable finished;
        size_t running = parts;
        auto runAndSay = [&](size_t k) {
            run(k);
            std::lock_guard lock(mutex);
            --running;
            finished.notify_one();
        };
        std::vector<std::thread> threads;
        threads.reserve(parts);
        // Without a progress to show, this thread reads the first part itself.
        const size_t first = ctx_.progress ? 0 : 1;
        for (size_t k = first; k < parts; ++k) {
            list[k]->reader->partDone_ = &list[k]->done;
            try {
                threads.emplace_back(runAndSay, k);
            } catch (const std::system_error &) {
                runAndSay(k);
            }
        }
        if (first == 1)
            runAndSay(0);
        std::unique_lock lock(mutex);
        while (running > 0) {
            if (finished.wait_for(lock, std::chrono::milliseconds(40), [&] { return running == 0; }))
                break;
            lock.unlock();
            qsizetype done = 0;
            for (const auto &p : list)
                done += p->done.load(std::memory_order_relaxed);
            progress(std::min(done, lines_.size()));
            lock.lock();
        }
        lock.unlock();
        for (std::thread &t : threads)
            t.join();
    }
    for (const auto &p : list) {
        if (p->failure)
            std::rethrow_exception(p->failure);
    }
    return list;
}

void Reader::take(Part &part)
{
    Reader &r = *part.reader;
    result_.report.append(r.result_.report);
    for (const QString &m : part.messages.plain)
        messenger_.ShowPlain(m);
    keptCount_ += r.keptCount_;
    for (HeldNote &held : r.heldNotes_)
        storeNote(std::move(held));
    r.heldNotes_ = {};
    personNotes_.insert(personNotes_.end(), r.personNotes_.begin(), r.personNotes_.end());
    if (!r.keptPersons_.records.empty())
        keptPersonParts_.push_back(std::move(r.keptPersons_));
    if (!r.keptFamilies_.records.empty())
        keptFamilyParts_.push_back(std::move(r.keptFamilies_));
}

// The report tells the code page of 8-bit text where it matters and the user may need to know
// it: letters of a file of another program, or a header whose CHAR line the bytes belie. Files
// of this program name their code page (older ones were always read in the same one), so their
// report stays as short as ever.
void Reader::noteEncoding(const DetectedEncoding &enc)
{
    const QString name = encodingDisplayName(enc.choice, enc.codePage);
    if (!enc.distrustedCharset.isEmpty())
        encodingLine_ = QStringLiteral("Encoding : %1, not %2 as the header says")
                            .arg(name, QString::fromLatin1(enc.distrustedCharset));
    else if (enc.codec == TextCodec::Ansi && enc.highBytes && !enc.ownFile)
        encodingLine_ = QStringLiteral("Encoding : ") + name;
    // A code page guessed from the letters may be wrong; the user is told, and may read the
    // file in another one.
    if (!encodingLine_.isEmpty() && enc.codec == TextCodec::Ansi &&
        enc.codePageSource == CodePageSource::Guessed) {
        const QString guessed = text(LangRow::EncodingGuessed);
        encodingLine_ += QStringLiteral(", ") +
                         (guessed.isEmpty() ? QStringLiteral("guessed from the text") : guessed);
    }
}

void Reader::reportEncoding()
{
    if (!encodingLine_.isEmpty())
        report(encodingLine_);
    if (badUtf8Line_ >= 0)
        lineError(badUtf8Line_, "<Bytes that are not UTF-8, read as UTF-8>");
}

bool Reader::frameOk()
{
    if (lines_.size() == 0)
        return true;
    auto trimmedUpper = [&](qsizetype i) {
        return lines_.at(i).toByteArray().trimmed().toUpper();
    };
    if (trimmedUpper(0) == "0 HEAD" && trimmedUpper(lines_.size() - 1) == "0 TRLR")
        return true;
    messenger_.ShowPlain(tree_.GedFile + QStringLiteral("\n\nThis data file is not a gedcom file.\n"
                                                        "This file have not header or footer lines.\n"
                                                        "If you continue to recording, you will lost old file data."));
    return false;
}

void Reader::findLongestLine()
{
    // Lines of any length are read; the report names the longest one beyond what GEDCOM allows,
    // since other programs may cut it. Bytes are never fewer than characters, so only lines of
    // more bytes than that are counted in characters.
    // The parts are looked at on several threads; the first longest line of all wins, as the
    // first of each part does within it.
    const int parts = int(partsFor(size_t(lines_.size()) / 8));
    std::vector<std::pair<qsizetype, qsizetype>> longest(static_cast<size_t>(parts), {-1, kLongLine});
    RunInParts(lines_.size(), parts, [&](int part, int64_t from, int64_t to) {
        auto &[line, length] = longest[size_t(part)];
        for (qsizetype i = qsizetype(from); i < qsizetype(to); ++i) {
            if (lines_.at(i).size() <= kLongLine)
                continue;
            const qsizetype chars = lines_.charLength(i);
            if (chars > length) {
                length = chars;
                line = i;
            }
        }
    });
    for (const auto &[line, length] : longest) {
        if (length > longestLength_) {
            longestLength_ = length;
            longestLine_ = line;
        }
    }
}

void Reader::scanHeader()
{
    for (qsizetype i = 1; i < lines_.size(); ++i) {
        const QByteArrayView line = lines_.at(i);
        if (isRecordStart(line))
            return;
        if (!beginsWith(line, "1 SOUR"))
            continue;
        const QString name = UpCaseTr(valueFrom8th(line), tree_.Lang);
        report(text(TextProgramName) + name);
        if (name != QLatin1String("NORVEL")) {
            report(text(TextOtherProgram));
            return;
        }
        ownFile_ = true;
        const QString expected = QStringLiteral("2 VERS ") + versionText();
        for (qsizetype j = i + 1; j < lines_.size() && beginsWith(lines_.at(j), "2"); ++j) {
            const QByteArrayView v = lines_.at(j);
            if (beginsWith(v, "2 VERS") && toQString(v) != expected)
                report(QStringLiteral("Norvel Data saved with a different Version - ") +
                       valueFrom8th(v).left(100));
        }
        return;
    }
}

// The line's value (from its 8th character), as the file writes it: a name or place is stored
// with its own letters and case (the case rules apply where names are shown and compared, never
// to what the user did not type). Names and places repeat all through a tree, so each distinct
// value is decoded once and its text is shared by every record that holds it: a third less
// memory for a large tree, and less time.
QString Reader::sharedValue(QByteArrayView line)
{
    constexpr qsizetype kMaxShared = 1 << 16;
    bool asciiPrefix = line.size() > 7;
    for (qsizetype k = 0; k < 7 && asciiPrefix; ++k)
        asciiPrefix = uchar(line[k]) < 0x80;
    if (!asciiPrefix)
        return valueFrom8th(line);
    const QByteArrayView v = midv(line, 7);
    const auto it = sharedValues_.constFind(QByteArray::fromRawData(v.data(), v.size()));
    if (it != sharedValues_.constEnd())
        return *it;
    const QString value = toQString(v);
    if (sharedValues_.size() < kMaxShared)
        sharedValues_.insert(v.toByteArray(), value);
    return value;
}

qsizetype Reader::subBlockEnd(qsizetype i) const
{
    // Blank lines and lines without a level are not there for the structure: the saved file
    // must read as this one does, wherever such a line ends up in it.
    const char level = lines_.at(i)[0];
    qsizetype j = i + 1;
    if (level < '0' || level > '9')
        return j;
    qsizetype end = j;
    while (j < lines_.size()) {
        const QByteArrayView l = lines_.at(j);
        if (l.isEmpty() || l[0] < '0' || l[0] > '9') {
            ++j;
            continue;
        }
        if (l[0] <= level)
            break;
        end = ++j;
    }
    return end;
}

void Reader::readNotes()
{
    const size_t near = size_t(kindCounts_[size_t(StartKind::Note)]) * 2 + 16;
    notesNear_.assign(near, QString());
    noteRead_.assign(near, 0);
    noteLines_.assign(near, {});
    std::vector<size_t> notes;  // the record starts of the note records
    notes.reserve(kindCounts_[size_t(StartKind::Note)]);
    for (size_t s = 0; s < startKinds_.size(); ++s) {
        if (startKinds_[s] == StartKind::Note)
            notes.push_back(s);
    }
    auto parts = inParts(notes.size(), [&](Reader &r, size_t from, size_t to) { r.readNoteRange(notes, from, to); });
    for (const auto &part : parts) {
        take(*part);
        if (part->reader->stopped_)
            break;
    }
}

void Reader::readNoteRange(const std::vector<size_t> &notes, size_t from, size_t to)
{
    const qsizetype n = lines_.size();
    const std::vector<uint32_t> &starts = lines_.recordStarts();
    for (size_t k = from; k < to; ++k) {
        const size_t s = notes[k];
        const qsizetype i = qsizetype(starts[s]);
        const QByteArrayView line = lines_.at(i);
        if (line.indexOf('@', 5) < 0) {
            lineError(i, "<Note Format is Wrong>");
            stopped_ = true;
            return;
        }
        const int32_t number = noteNumber(line);
        if (number == 0) {
            lineError(i, "<Family Record Number is Wrong>");
            continue;
        }
        // A value's UTF-8 bytes are at least as many as the characters they give; with room for
        // a line break per line the note is allocated once.
        qsizetype j = i + 1;
        qsizetype room = 0;
        for (; j < n && !isRecordStart(lines_.at(j)); ++j)
            room += 2 + std::max<qsizetype>(0, lines_.at(j).size() - 7);
        // The text may begin on the record's own line ("0 @NI5@ NOTE text").
        const QByteArrayView own = lines_.rawAt(i);
        const qsizetype close = own.indexOf('@', own.indexOf('@') + 1);
        const QByteArrayView recordTag = gedcom7_ ? QByteArrayView(" SNOTE ") : QByteArrayView(" NOTE ");
        const bool firstValue = close > 0 && own.size() > close + 1 + recordTag.size() &&
                                own.sliced(close + 1, recordTag.size()) == recordTag;
        QString note;
        note.reserve(room + (firstValue ? own.size() : 0));
        // GEDCOM 7 doubles the @ a value begins with.
        auto unescaped = [&](QByteArrayView value) {
            return gedcom7_ && value.startsWith("@@") ? value.sliced(1) : value;
        };
        if (firstValue)
            note += toQString(unescaped(own.sliced(close + 1 + recordTag.size())));
        j = i + 1;
        NoteTextLines textLines;
        for (; j < n && !isRecordStart(lines_.at(j)); ++j) {
            const QByteArrayView l = lines_.at(j);
            if (l[0] != '1')
                messenger_.ShowPlain(QStringLiteral("ERROR_8"));
            if (!textLines.isText(l))
                continue;
            // A piece keeps the blanks at its end: the next piece goes on after them.
            const QByteArrayView tag = tagOf(l);
            if (equals(tag, "CONC")) {
                appendValueFrom8th(note, lines_.rawAt(j));
            } else if (equals(tag, "CONT")) {
                note += QLatin1String("\r\n");
                const QByteArrayView raw = lines_.rawAt(j);
                if (gedcom7_ && raw.size() > 8)
                    note += toQString(unescaped(raw.sliced(7)));
                else
                    appendValueFrom8th(note, raw);
            }
        }
        if (j >= n)
            lineError(n - 1, "<File Last Line Code is Wrong>");
        heldNotes_.push_back({number, std::move(note), uint32_t(i), uint32_t(j)});
    }
}

// The first note record of a number gives its text.
void Reader::storeNote(HeldNote &&held)
{
    const int32_t number = held.number;
    if (number > 0 && size_t(number) < notesNear_.size()) {
        if (noteRead_[size_t(number)] == 0) {
            noteRead_[size_t(number)] = 1;
            notesNear_[size_t(number)] = std::move(held.note);
            noteLines_[size_t(number)] = {held.first, held.end};
        }
    } else if (!notesFar_.contains(number)) {
        notesFar_.insert(number, std::move(held.note));
    }
}

void Reader::progress(qsizetype done)
{
    if (partDone_) {
        partDone_->store(done - partFirstLine_, std::memory_order_relaxed);
        return;
    }
    if (!ctx_.progress)
        return;
    const qsizetype total = lines_.size();
    const int permille = total > 0 ? int(done * 1000 / total) : 1000;
    if (permille == lastPermille_)
        return;
    lastPermille_ = permille;
    ctx_.progress(done, total);
}

void Reader::reportDuplicate(qsizetype i, QByteArrayView text)
{
    report(this->text(TextDuplicateReference) + QString::number(i) + QStringLiteral(" - @") +
           toQString(text) + u'@');
}

void Reader::classifyStarts()
{
    // Each record start is looked at once: the passes below walk the kinds, not the lines.
    const std::vector<uint32_t> &starts = lines_.recordStarts();
    startKinds_.resize(starts.size());
    const int parts = int(partsFor(starts.size()));
    std::vector<std::array<size_t, 6>> counts(static_cast<size_t>(parts));
    RunInParts(int64_t(starts.size()), parts, [&](int part, int64_t from, int64_t to) {
        std::array<size_t, 6> &count = counts[size_t(part)];
        count = {};
        for (size_t s = size_t(from); s < size_t(to); ++s) {
            const qsizetype i = qsizetype(starts[s]);
            const QByteArrayView line = lines_.at(i);
            StartKind kind = StartKind::Other;
            if (isFamilyStart(line))
                kind = StartKind::Family;
            else if (isPersonStart(line))
                kind = StartKind::Person;
            else if (isNoteStart(line) && (!gedcom7_ || isOwnNoteStart(i, line)))
                kind = StartKind::Note;
            else if (!isKeptRecordStart(i, line))
                kind = StartKind::None;
            startKinds_[s] = kind;
            ++count[size_t(kind)];
        }
    });
    for (const auto &count : counts) {
        for (size_t k = 0; k < count.size(); ++k)
            kindCounts_[k] += count[k];
    }
}

// In a GEDCOM 7 file the notes of the writer's form are shared notes ("0 @NI4@ SNOTE text")
// continued by CONT lines only; any other note record is kept as read.
bool Reader::isOwnNoteStart(qsizetype i, QByteArrayView line) const
{
    const qsizetype close = line.indexOf('@', 4);
    if (close < 0 || !(line.sliced(close) == QByteArrayView("@ SNOTE") || line.sliced(close).startsWith("@ SNOTE ")))
        return false;
    for (qsizetype k = i + 1; k < lines_.size() && !isRecordStart(lines_.at(k)); ++k) {
        if (!beginsWith(lines_.at(k), "1 CONT ") && !equals(lines_.at(k), "1 CONT"))
            return false;
    }
    return true;
}

void Reader::findPictureRecords()
{
    if (!gedcom7_ || !ownFile_)
        return;
    const std::vector<uint32_t> &starts = lines_.recordStarts();
    QHash<QByteArray, ReadTables::PictureRecord> &records = tables_->pictureRecords;
    for (size_t s = 0; s < starts.size(); ++s) {
        if (startKinds_[s] != StartKind::Other)
            continue;
        const qsizetype i = qsizetype(starts[s]);
        const QByteArrayView line = lines_.at(i);
        const QByteArrayView ref = ownReference(line);
        if (!isPictureRecordReference(ref) || line.size() != ref.size() + 9 || !line.endsWith("@ OBJE"))
            continue;
        // Exactly "1 FILE path" and "2 FORM type", as the writer writes them.
        if (i + 2 >= lines_.size() || !beginsWith(lines_.at(i + 1), "1 FILE ") ||
            !beginsWith(lines_.at(i + 2), "2 FORM ") ||
            (i + 3 < lines_.size() && !isRecordStart(lines_.at(i + 3))))
            continue;
        records.insert(ref.toByteArray(), ReadTables::PictureRecord{s, i + 1});
    }
    if (!records.isEmpty()) {
        tables_->pictureTaken = std::make_unique<std::atomic<char>[]>(starts.size());
        for (size_t s = 0; s < starts.size(); ++s)
            tables_->pictureTaken[s].store(0, std::memory_order_relaxed);
    }
}

// A person's "1 OBJE @OB5_1@" line that points at a media record of the writer's form whose
// file can be shown: the picture, and the record is not kept beside it.
bool Reader::readPictureRecord(QByteArrayView line, TTreeData &p)
{
    const QHash<QByteArray, ReadTables::PictureRecord> &records = tables_->pictureRecords;
    const auto ptr = pointerValue(line);
    if (!ptr || records.isEmpty())
        return false;
    const auto it = records.constFind(ptr->text.toByteArray());
    if (it == records.constEnd())
        return false;
    QString stored;
    if (!readPicture(it->file, &stored, true))
        return false;
    p.Obje.append(stored);
    tables_->pictureTaken[it->start].store(1, std::memory_order_relaxed);
    return true;
}

void Reader::indexRecords()
{
    // Families, then persons: each record by the text of its reference. A second record under
    // a text that is taken is read without links, since every reference to the text means the
    // first one.
    classifyStarts();
    findUntakenNotes();
    findPictureRecords();
    const std::vector<uint32_t> &starts = lines_.recordStarts();
    // What each family's or person's first line says of its reference, worked out on several
    // threads; the loops below only number and index the records, in file order.
    struct Start {
        size_t start = 0;     // the record's start
        QByteArrayView text;  // the text of its reference
        RefIndex::Key key;
        int32_t number = 0;   // the number its reference gives
        bool broken = false;  // no @ after the level and the blank
    };
    auto startsOf = [&](StartKind kind) {
        std::vector<Start> list;
        list.reserve(kindCounts_[size_t(kind)]);
        for (size_t s = 0; s < starts.size(); ++s) {
            if (startKinds_[s] == kind)
                list.push_back({s, {}, {}, 0, false});
        }
        inThreads(list.size(), [&](size_t from, size_t to) {
            for (size_t k = from; k < to; ++k) {
                Start &r = list[k];
                const QByteArrayView line = lines_.at(qsizetype(starts[r.start]));
                r.text = referenceText(line);
                r.key = RefIndex::keyOf(r.text);
                r.number = referenceNumber(line);
                r.broken = line.indexOf('@', 3) < 0;
            }
        });
        return list;
    };
    std::vector<Start> list = startsOf(StartKind::Family);
    const size_t familyRecords = kindCounts_[size_t(StartKind::Family)];
    families_ = RefIndex(&lines_, familyRecords);
    familyStarts_.reserve(familyRecords);
    std::vector<int32_t> refNumbers;
    refNumbers.reserve(familyRecords);
    for (const Start &r : list) {
        const size_t s = r.start;
        const qsizetype i = qsizetype(starts[s]);
        if (r.broken) {
            lineError(i, "<Family ID Number is Wrong>");
            markUnread(s, StartKind::Family);
            break;
        }
        if (r.text.isEmpty()) {
            report(text(LangRow::FamOrderError) + QString::number(i));
            startKinds_[s] = StartKind::Unread;
            continue;
        }
        const int32_t index = int32_t(familyStarts_.size());
        familyLinked_.push_back(families_.add(uint32_t(i), index, r.text, r.key));
        if (!familyLinked_.back())
            reportDuplicate(i, r.text);
        familyStarts_.push_back(uint32_t(i));
        refNumbers.push_back(r.number);
    }
    bool renumbered = false;
    familyNumber_ = denseNumbers(refNumbers, &renumbered);

    list = startsOf(StartKind::Person);
    const size_t personRecords = kindCounts_[size_t(StartKind::Person)];
    persons_ = RefIndex(&lines_, personRecords);
    personStarts_.reserve(personRecords);
    refNumbers.clear();
    refNumbers.reserve(personRecords);
    for (const Start &r : list) {
        const size_t s = r.start;
        const qsizetype i = qsizetype(starts[s]);
        if (r.broken) {
            personFormatError_ = i;
            markUnread(s, StartKind::Person);
            break;
        }
        const int32_t index = int32_t(personStarts_.size());
        const bool named = !r.text.isEmpty();
        personLinked_.push_back(named && persons_.add(uint32_t(i), index, r.text, r.key));
        if (named && !personLinked_.back())
            reportDuplicate(i, r.text);
        personStarts_.push_back(uint32_t(i));
        refNumbers.push_back(r.number);
    }
    list = {};
    personNumber_ = denseNumbers(refNumbers, &personsRenumbered_);

    // Kept records whose reference looks like one the writer gives its own records are
    // renamed, so that no pointer of the saved file can mean two records.
    QSet<QByteArray> &taken = takenNames_;
    std::vector<size_t> clashing;
    for (size_t s = 0; s < starts.size(); ++s) {
        if (!isKeptRecord(s))
            continue;
        const QByteArrayView ref = ownReference(lines_.at(qsizetype(starts[s])));
        if (ref.isEmpty())
            continue;
        taken.insert(ref.toByteArray());
        if (isWriterReference(ref) || (gedcom7_ && isPictureRecordReference(ref)))
            clashing.push_back(s);
    }
    // Each record gets a name of its own; pointers mean the first record of a reference, as
    // they do for persons and families.
    for (const size_t s : clashing) {
        const QByteArray name = freshName();
        renamedStarts_.insert(s, name);
        const QByteArray old = ownReference(lines_.at(qsizetype(starts[s]))).toByteArray();
        if (!renamed_.contains(old))
            renamed_.insert(old, name);
    }
}

QByteArray Reader::nameOfNothing(QByteArrayView text)
{
    const QByteArray key = text.toByteArray();
    if (const auto it = renamed_.constFind(key); it != renamed_.constEnd())
        return *it;
    // The names are given in the order of the file: a part leaves it to a reader of all.
    if (part_) {
        needsOrder_ = true;
        return {};
    }
    const QByteArray name = freshName();
    renamed_.insert(key, name);
    return name;
}

QByteArray Reader::freshName()
{
    QByteArray name;
    do
        name = "X" + QByteArray::number(nextName_++);
    while (takenNames_.contains(name));
    takenNames_.insert(name);
    return name;
}

int32_t Reader::personOf(QByteArrayView line) const
{
    const int32_t k = persons_.find(referenceText(line));
    return k < 0 ? 0 : personNumber_[size_t(k)];
}

int32_t Reader::familyOf(QByteArrayView line) const
{
    const int32_t k = families_.find(referenceText(line));
    return k < 0 ? 0 : familyNumber_[size_t(k)];
}

bool Reader::isKeptRecordStart(qsizetype i, QByteArrayView line) const
{
    if (i == 0 || line == QByteArrayView(" "))
        return false;
    if (startsWithUpper(line, "0 TRLR"))
        return false;
    // The submitter record this program writes with its header belongs to the header.
    return !(ownFile_ && beginsWith(line, "0 @S0@ SUBM"));
}

void Reader::keepLine(KeptBuilder &kept, qsizetype k)
{
    const QByteArrayView l = lines_.at(k);
    if (l == QByteArrayView(" "))
        return;
    if (const auto ptr = pointerValue(l)) {
        const QByteArrayView tag = tagOf(l);
        const bool familyFirst = equals(tag, "FAMC") || equals(tag, "FAMS") || equals(tag, "FAM");
        const int32_t person = persons_.find(ptr->text);
        const int32_t family = families_.find(ptr->text);
        if (person >= 0 && (!familyFirst || family < 0)) {
            kept.pointerLine(l.first(ptr->at), KeptPointer::Person, personNumber_[size_t(person)]);
            return;
        }
        if (family >= 0) {
            kept.pointerLine(l.first(ptr->at), KeptPointer::Family, familyNumber_[size_t(family)]);
            return;
        }
        if (const auto it = renamed_.constFind(ptr->text.toByteArray()); it != renamed_.constEnd()) {
            kept.line(l.first(ptr->at).toByteArray() + '@' + *it + '@');
            return;
        }
        // A pointer at no record whose text is one the writer gives its own records would name
        // one of them in the saved file: it gets a name that names nothing there either (the
        // writer's own submitter aside, which the saved file has).
        if (isWriterReference(ptr->text) && ptr->text != QByteArrayView("S0")) {
            kept.line(l.first(ptr->at).toByteArray() + '@' + nameOfNothing(ptr->text) + '@');
            return;
        }
    } else if (l.size() > 8 && l[0] == '1' && l[1] == ' ' && l[6] == ' ' && l[7] == '@') {
        // A link line with text after its pointer ("1 FAMC @F2@ x"), kept as a further link:
        // the reader takes the record its first two @ name, and so does the saved line.
        const QByteArrayView tag = tagOf(l);
        const bool toFamily = equals(tag, "FAMC") || equals(tag, "FAMS");
        if (toFamily || equals(tag, "HUSB") || equals(tag, "WIFE") || equals(tag, "CHIL")) {
            if (const int32_t n = toFamily ? familyOf(l) : personOf(l)) {
                kept.pointerLine(l.first(7), toFamily ? KeptPointer::Family : KeptPointer::Person, n);
                return;
            }
            // Naming nothing, as above.
            const QByteArrayView text = referenceText(l);
            if (isWriterReference(text)) {
                kept.line(l.first(8).toByteArray() + nameOfNothing(text) + l.sliced(8 + text.size()).toByteArray());
                return;
            }
        }
    }
    kept.line(lines_.rawAt(k));  // with the blanks that end its value
}

void Reader::keepLines(KeptBuilder &kept, qsizetype from, qsizetype to)
{
    for (qsizetype k = from; k < to; ++k)
        keepLine(kept, k);
}

void Reader::keepEvent(KeptBuilder &kept, const EventLines &e, KeptAnchor event)
{
    const QByteArrayView own = lines_.at(e.begin);
    if (own.size() > 6) {
        kept.begin(KeptAnchor::EventLine, int32_t(event));
        kept.line(own);
    }
    // The anchors of an event follow one another: the event, its date, its place.
    const auto date = KeptAnchor(uint8_t(event) + 1);
    const auto place = KeptAnchor(uint8_t(event) + 2);
    // A record kept whole finds its date's text in its own lines.
    if (e.dateText >= 0 && !wholeRecord_) {
        kept.begin(dateTextAnchor(event));
        kept.line(lines_.at(e.dateText));
    }
    for (qsizetype k = e.begin + 1; k < e.end;) {
        const qsizetype end = subBlockEnd(k);
        const QByteArrayView sub = lines_.at(k);
        if (k == e.date || k == e.place) {
            kept.begin(k == e.date ? date : place);
            keepLines(kept, k + 1, end);
        } else if (!sub.isEmpty() && (sub[0] < '0' || sub[0] > '9')) {
            // A line without a level between the event's lines belongs to no part of it: written
            // after the event's lines it would be read as a line of the record, so it is one.
            kept.begin(KeptAnchor::Record);
            keepLines(kept, k, end);
        } else {
            kept.begin(event);
            keepLines(kept, k, end);
        }
        k = end;
    }
}

KeptAnchor Reader::dateTextAnchor(KeptAnchor event)
{
    switch (event) {
    case KeptAnchor::Birth: return KeptAnchor::BirthDateText;
    case KeptAnchor::Death: return KeptAnchor::DeathDateText;
    case KeptAnchor::Marriage: return KeptAnchor::MarriageDateText;
    default: return KeptAnchor::DivorceDateText;
    }
}

// Reads the DATE and PLAC lines of an event's block (the first of each); place is null for an
// event whose place is not read.
Reader::EventLines Reader::readEvent(qsizetype i, TSpDate &date, QString *place)
{
    EventLines e;
    e.begin = i;
    e.end = subBlockEnd(i);
    for (qsizetype k = i + 1; k < e.end; ++k) {
        const QByteArrayView s = lines_.at(k);
        if (s[0] != '2')
            continue;
        const QByteArrayView st = tagOf(s);
        // A DATE or PLAC line counts as read only when it gives something the writer writes
        // back; an empty one is kept as it stands, so the saved file reads the same.
        if (e.date < 0 && equals(st, "DATE")) {
            const DateRead d = readDateValue(midv(s, 7));
            if (SpDateDolu(d.date) || d.keepText) {
                e.date = k;
                date = d.date;
                if (d.keepText)
                    e.dateText = k;
            }
        } else if (place && e.place < 0 && equals(st, "PLAC")) {
            const QString value = sharedValue(s);
            if (!value.isEmpty()) {
                e.place = k;
                *place = value;
            }
        }
    }
    return e;
}

void Reader::storeKept(KeptBuilder &kept, bool person, int32_t number)
{
    if (!kept.empty()) {
        keptCount_ += kept.lines();
        (person ? keptPersons_ : keptFamilies_).add(number, kept.finish());
    }
    kept.reset();
}

void Reader::readFamilies()
{
    tree_.FamList.clear();
    const size_t records = familyStarts_.size();
    resizeInParts(tree_.FamList, records);
    familyEnds_.assign(records, 0);
    familyAsRead_.assign(records, 0);
    takeOrReadInOrder(inParts(records, [](Reader &r, size_t from, size_t to) { r.readFamilyRange(from, to); }), [&] {
        tree_.FamList.assign(records, TFamData());
        readFamilyRange(0, records);
    });
    tree_.Kept.setFamilies(records, keptFamilyParts_);
    keptFamilyParts_ = {};
    for (size_t k = 0; k < tree_.FamList.size(); ++k)
        tree_.FamList[k].ID = int32_t(k + 1);
}

void Reader::readFamilyRange(size_t from, size_t to)
{
    roomForKept(keptFamilies_, familyStarts_, from, to);
    for (size_t r = from; r < to; ++r) {
        TFamData &f = tree_.FamList[size_t(familyNumber_[r] - 1)];
        const qsizetype last = readFamily(qsizetype(familyStarts_[r]), f, familyLinked_[r] != 0,
                                          familyNumber_[r]);
        familyEnds_[r] = uint32_t(last);
        if (last >= lines_.size())
            lineError(lines_.size() - 1, "<File Last Line Code is Wrong>");
    }
}

qsizetype Reader::readFamily(qsizetype i, TFamData &f, bool linked, int32_t number)
{
    const qsizetype n = lines_.size();
    KeptBuilder &kept = recordKept_;
    childSetOwner_ = nullptr;
    wholeRecord_ = keptWhole(i, linked, familyAsRead_, number);
    bool marriage = false, divorce = false, husband = false, wife = false;
    qsizetype j = keepRecordStart(i, kept);
    while (j < n && !isRecordStart(lines_.at(j))) {
        const QByteArrayView l = lines_.at(j);
        const qsizetype end = subBlockEnd(j);
        const QByteArrayView tag = tagOf(l);
        const bool marr = l[0] == '1' && equals(tag, "MARR");
        if ((marr && !marriage) || (!marr && !divorce && equals(l, "1 DIV"))) {
            EventLines e = marr ? readEvent(j, f.MarTarih, &f.MarPlace)
                                : readEvent(j, f.DivTarih, &f.DivPlace);
            if (e.date < 0 && e.place < 0) {
                // Nothing of it is shown: the whole event is kept as it stands, before the
                // event of its tag read later.
                kept.begin(KeptAnchor::EventBefore, int32_t(marr ? KeptAnchor::Marriage : KeptAnchor::Divorce));
                keepLines(kept, j, end);
            } else {
                (marr ? marriage : divorce) = true;
                keepEvent(kept, e, marr ? KeptAnchor::Marriage : KeptAnchor::Divorce);
            }
        } else if (l[0] == '1' && (equals(tag, "HUSB") || equals(tag, "WIFE") || equals(tag, "CHIL")) &&
                   !referenceText(l).isEmpty() && !(gedcom7_ && isVoidPointer(l))) {
            // A link that names nobody, or a child named twice, is left out with its lines.
            const int32_t ref = linked ? personOf(l) : 0;
            if (ref != 0) {
                KeptAnchor anchor = KeptAnchor::Child;
                bool read = true;
                if (equals(tag, "HUSB")) {
                    anchor = KeptAnchor::Husband;
                    read = !husband;
                    if (read)
                        f.Baba = ref;
                    husband = true;
                } else if (equals(tag, "WIFE")) {
                    anchor = KeptAnchor::Wife;
                    read = !wife;
                    if (read)
                        f.Anne = ref;
                    wife = true;
                } else {
                    read = !hasChild(f, ref);
                    if (read)
                        f.Cocuklari.append(ref);
                }
                if (read) {
                    kept.begin(anchor, ref);
                    keepLines(kept, j + 1, end);
                } else if (anchor != KeptAnchor::Child) {
                    kept.begin(KeptAnchor::Record);
                    keepLines(kept, j, end);
                }
            }
        } else {
            kept.begin(KeptAnchor::Record);
            keepLines(kept, j, end);
        }
        j = end;
    }
    storeKept(kept, false, number);
    return j;
}

qsizetype Reader::keepRecordStart(qsizetype i, KeptBuilder &kept)
{
    // Lines before the record's first level-1 line belong to no line the program writes: they
    // stay right after the record's first line.
    qsizetype j = i + 1;
    while (j < lines_.size() && !isRecordStart(lines_.at(j)) && lines_.at(j)[0] != '1')
        ++j;
    if (j > i + 1) {
        kept.begin(KeptAnchor::RecordStart);
        keepLines(kept, i + 1, j);
    }
    return j;
}

bool Reader::hasChild(TFamData &f, int32_t c)
{
    // Long child lists are checked through a set, so a family of very many children costs no
    // more than its length.
    if (f.Cocuklari.size() < 32)
        return f.Cocuklari.contains(c);
    if (childSetOwner_ != &f) {
        childSetOwner_ = &f;
        childSet_ = QSet<int32_t>(f.Cocuklari.cbegin(), f.Cocuklari.cend());
    }
    if (childSet_.contains(c))
        return true;
    childSet_.insert(c);
    return false;
}

QByteArrayView Reader::ownReference(QByteArrayView line)
{
    if (line.size() < 4 || line[1] != ' ' || line[2] != '@')
        return {};
    const qsizetype close = line.indexOf('@', 3);
    return close < 0 ? QByteArrayView() : line.sliced(3, close - 3);
}

bool Reader::readPicture(qsizetype i, QString *stored, bool uri)
{
    const QString path = uri ? pictureFromFileValue(valueFrom8th(lines_.at(i))) : valueFrom8th(lines_.at(i));
    const QString resolved = resolvePicturePath(path, dataFolder_);
    // Only a regular file can be a picture: a pipe, a device or a folder of that name would
    // be opened and read by the picture box, and a pipe would never end.
    if (!QFileInfo(resolved).isFile()) {
        report(text(TextObjeMissing) + QString::number(i) + QStringLiteral(" - ") + path);
        return false;
    }
    if (!isAcceptedPictureExtension(path)) {
        report(text(TextObjeKind) + QString::number(i) + QStringLiteral(" - ") + path);
        return false;
    }
    *stored = storedPicturePath(path, dataFolder_);
    // A relative form that would not fit on a line keeps the form it was read in.
    if (stored->size() + 7 > kMaxGedcomLine)
        *stored = path;
    return true;
}

void Reader::keepNameSubLines(qsizetype j, qsizetype end, qsizetype givn, qsizetype surn, KeptBuilder &kept)
{
    // The NAME line's CONC and CONT lines stay right under it; the other sub-lines follow the
    // GIVN and SURN lines the writer writes (whose own sub-lines they keep).
    for (qsizetype k = j + 1; k < end;) {
        const qsizetype subEnd = subBlockEnd(k);
        const QByteArrayView s = lines_.at(k);
        const bool continued = s[0] == '2' && (equals(tagOf(s), "CONC") || equals(tagOf(s), "CONT"));
        // A line without a level between the name's lines belongs to no part of it: written
        // after the name's lines it would be read as a line of the record, so it is one.
        const bool levelless = !s.isEmpty() && (s[0] < '0' || s[0] > '9');
        kept.begin(levelless ? KeptAnchor::Record : continued ? KeptAnchor::NameContinued : KeptAnchor::Name);
        keepLines(kept, (k == givn || k == surn) ? k + 1 : k, subEnd);
        k = subEnd;
    }
}

void Reader::readName(qsizetype j, qsizetype end, TTreeData &p, KeptBuilder &kept)
{
    // The GIVN and SURN lines under the name win over the parts of the name line, so the name
    // line is only taken apart for the parts they leave unsaid.
    const QByteArrayView l = lines_.at(j);
    qsizetype givn = -1;
    qsizetype surn = -1;
    for (qsizetype k = j + 1; k < end; ++k) {
        const QByteArrayView s = lines_.at(k);
        if (s[0] != '2')
            continue;
        const QByteArrayView st = tagOf(s);
        if (givn < 0 && equals(st, "GIVN"))
            givn = k;
        else if (surn < 0 && equals(st, "SURN"))
            surn = k;
    }
    // The usual name line is the GIVN and SURN values in the form the writer gives it: then the
    // line says nothing more and is not taken apart.
    if (givn >= 0 && surn >= 0) {
        const QByteArrayView g = midv(lines_.at(givn), 7);
        const QByteArrayView f = midv(lines_.at(surn), 7);
        const QByteArrayView v = midv(l, 7);
        if (!f.isEmpty() && v.size() == g.size() + f.size() + 3 && v.startsWith(g) &&
            v.sliced(g.size(), 2) == QByteArrayView(" /") && v.endsWith('/') &&
            v.sliced(g.size() + 2, f.size()) == f) {
            p.Ad = sharedValue(lines_.at(givn));
            p.Soyad = sharedValue(lines_.at(surn));
            keepNameSubLines(j, end, givn, surn, kept);
            return;
        }
    }
    const QString value = toQString(midv(l, 6));
    const qsizetype s1 = value.indexOf(u'/');
    const qsizetype s2 = s1 < 0 ? -1 : value.indexOf(u'/', s1 + 1);
    if (givn < 0) {
        // A name written without slashes is the given names (without the surname where a SURN
        // line says it); it must not vanish at the next save.
        QString given = TrimBlanks(s1 < 0 ? value : value.left(s1));
        if (s1 < 0 && surn >= 0) {
            const QString surname = TrimBlanks(valueFrom8th(lines_.at(surn)));
            if (!surname.isEmpty() && given.endsWith(surname, Qt::CaseInsensitive))
                given = TrimBlanks(given.chopped(surname.size()));
        }
        p.Ad = given;
    }
    if (surn < 0)
        p.Soyad = s2 < 0 ? QString()
                         : TrimBlanks(value.mid(s1 + 1, s2 - s1 - 1));
    if (givn >= 0)
        p.Ad = sharedValue(lines_.at(givn));
    if (surn >= 0)
        p.Soyad = sharedValue(lines_.at(surn));
    // What follows the surname ("Jr.") is written after it again.
    QString suffix;
    if (s2 >= 0) {
        suffix = TrimBlanks(value.mid(s2 + 1));
        if (!suffix.isEmpty()) {
            kept.begin(KeptAnchor::NameSuffix);
            kept.line(suffix.toUtf8());
        }
    }
    // A name line that says more than the names read from it is kept as it stands, for as
    // long as the names are not changed.
    QString written = p.Ad;
    if (!p.Soyad.isEmpty())
        written += QStringLiteral(" /") + p.Soyad + u'/';
    if (!suffix.isEmpty())
        written += u' ' + suffix;
    if (value.simplified() != written.simplified()) {
        kept.begin(KeptAnchor::NameLine);
        kept.line(lines_.rawAt(j));
        kept.line(p.Ad.toUtf8());
        kept.line(p.Soyad.toUtf8());
        // Under the NAME line as read go its own sub-lines, GIVN and SURN as the file had them
        // (or none): the writer's own would contradict it.
        if (end > j + 1) {
            kept.begin(KeptAnchor::NameLineParts);
            keepLines(kept, j + 1, end);
        }
    }
    keepNameSubLines(j, end, givn, surn, kept);
}

qsizetype Reader::readPerson(qsizetype i, TTreeData &p, bool linked, int32_t number)
{
    const qsizetype n = lines_.size();
    KeptBuilder &kept = recordKept_;
    wholeRecord_ = keptWhole(i, linked, personAsRead_, number);
    bool name = false, sex = false, birth = false, death = false, famc = false;
    int32_t noteTaken = 0;
    int notesTaken = 0;
    qsizetype j = keepRecordStart(i, kept);
    while (j < n && !isRecordStart(lines_.at(j))) {
        const QByteArrayView l = lines_.at(j);
        const qsizetype end = subBlockEnd(j);
        auto keepWhole = [&] {
            kept.begin(KeptAnchor::Record);
            keepLines(kept, j, end);
        };
        if (l[0] != '1' || (gedcom7_ && isVoidPointer(l))) {
            keepWhole();  // a void pointer is kept with its lines, never a link
        } else if (beginsWith(l, "1 NAME")) {
            if (name) {
                keepWhole();  // a further name of the person
            } else {
                name = true;
                readName(j, end, p, kept);
            }
        } else if (beginsWith(l, "1 SEX")) {
            const bool known = equals(l, "1 SEX F") || equals(l, "1 SEX M");
            if (known && !sex) {
                sex = true;
                p.Cinsiyet = l[6] == 'F' ? u'K' : u'E';
                kept.begin(KeptAnchor::Sex, 1);  // under the SEX line written
                keepLines(kept, j + 1, end);
            } else if (!known && !sex) {
                kept.begin(KeptAnchor::Sex);  // written while the sex stays undetermined
                keepLines(kept, j, end);
            } else {
                keepWhole();
            }
        } else if ((beginsWith(l, "1 BIRT") && !birth) || (beginsWith(l, "1 DEAT") && !death)) {
            const bool isBirth = l[2] == 'B';
            const EventLines e = isBirth ? readEvent(j, p.DogTarih, &p.DogYer)
                                         : readEvent(j, p.OlTarih, nullptr);
            if (e.date < 0 && e.place < 0) {
                // Nothing of it is shown: kept whole, before the event of its tag read later.
                kept.begin(KeptAnchor::EventBefore, int32_t(isBirth ? KeptAnchor::Birth : KeptAnchor::Death));
                keepLines(kept, j, end);
            } else {
                (isBirth ? birth : death) = true;
                keepEvent(kept, e, isBirth ? KeptAnchor::Birth : KeptAnchor::Death);
            }
        } else if (beginsWith(l, "1 FAMS @")) {
            // Spouse families in file order, also those named before the sex line; a reference
            // that names no family is dropped.
            const int32_t f = linked ? familyOf(l) : 0;
            if (f != 0 && !p.Fams.contains(f)) {
                p.Fams.append(f);
                kept.begin(KeptAnchor::SpouseFamily, f);
                keepLines(kept, j + 1, end);
            }
        } else if (beginsWith(l, "1 FAMC @")) {
            const int32_t f = linked ? familyOf(l) : 0;
            if (f != 0 && !famc) {
                famc = true;
                p.Famc = f;
                kept.begin(KeptAnchor::ParentFamily, f);
                keepLines(kept, j + 1, end);
            } else if (f != 0) {
                keepWhole();  // a further family the person is a child of
            }
        } else if (gedcom7_ ? beginsWith(l, "1 SNOTE @NI") : beginsWith(l, "1 NOTE @NI")) {
            const QString *it = noteOf(noteNumber(l));
            if (!it && gedcom7_) {
                // A shared note of another form, kept as read: the pointer is kept too, and
                // the record is written in the program's form, where the pointer is a kept line
                // (linksWrittenAsRead).
                keepWhole();
            } else if (!it) {
                lineError(j, "<Notes ID Number is Wrong>");
            } else {
                p.Notlar += *it;
                noteTaken = noteNumber(l);
                ++notesTaken;
                kept.begin(KeptAnchor::Note);
                keepLines(kept, j + 1, end);
            }
        } else if (gedcom7_ && beginsWith(l, "1 OBJE @") && end == j + 1 && readPictureRecord(l, p)) {
            // a picture of the writer's GEDCOM 7 form
        } else if (beginsWith(l, "1 OBJE")) {
            readPictureBlock(j, end, p, kept);
        } else {
            keepWhole();
        }
        j = end;
    }
    // One note record is written back as read while the notes are its text; the text of
    // several is written as one note of the writer's form.
    if (notesTaken == 1 && noteTaken > 0 && size_t(noteTaken) < noteLines_.size())
        personNotes_.emplace_back(number, noteTaken);
    storeKept(kept, true, number);
    return j;
}

void Reader::readPictureBlock(qsizetype j, qsizetype end, TTreeData &p, KeptBuilder &kept)
{
    // Every FILE line of the block is a picture. When one of them cannot be shown, the whole
    // block is kept as it stands, so that a tree moved to another folder keeps its pictures.
    QStringList paths;
    bool all = true;
    for (qsizetype k = j + 1; k < end; ++k) {
        const QByteArrayView s = lines_.at(k);
        if (s[0] != '2' || !equals(tagOf(s), "FILE"))
            continue;
        QString stored;
        if (readPicture(k, &stored))
            paths.append(stored);
        else
            all = false;
    }
    if (paths.isEmpty() || !all) {
        kept.begin(KeptAnchor::Record);
        keepLines(kept, j, end);
        return;
    }
    p.Obje.append(paths);
    // The block's other lines (a title, the sub-lines of FORM) stay with the first picture.
    std::vector<std::pair<qsizetype, qsizetype>> rest;
    for (qsizetype k = j + 1; k < end;) {
        const qsizetype subEnd = subBlockEnd(k);
        const QByteArrayView s = lines_.at(k);
        const QByteArrayView st = tagOf(s);
        const bool read = s[0] == '2' && (equals(st, "FILE") || equals(st, "FORM"));
        if (read && subEnd > k + 1)
            rest.push_back({k + 1, subEnd});
        else if (!read)
            rest.push_back({k, subEnd});
        k = subEnd;
    }
    if (rest.empty())
        return;
    kept.begin(KeptAnchor::Picture);
    kept.line(paths.first().toUtf8());
    for (const auto &[from, to] : rest)
        keepLines(kept, from, to);
}

void Reader::readPersons()
{
    const qsizetype n = lines_.size();
    // The person list is allocated once at its final size, so that the records are not moved
    // again and again while it grows.
    const size_t records = personStarts_.size();
    resizeInParts(tree_.IndiList, records);
    personEnds_.assign(records, 0);
    personAsRead_.assign(records, 0);
    takeOrReadInOrder(inParts(records, [](Reader &r, size_t from, size_t to) { r.readPersonRange(from, to); }), [&] {
        tree_.IndiList.assign(records, TTreeData());
        readPersonRange(0, records);
    });
    tree_.Kept.setPersons(records, keptPersonParts_);
    keptPersonParts_ = {};
    if (personFormatError_ >= 0)
        lineError(personFormatError_, "<Person INDI Record Format is Wrong>");
    progress(n);
    for (size_t k = 0; k < tree_.IndiList.size(); ++k)
        tree_.IndiList[k].ID = int32_t(k + 1);
    if (personsRenumbered_)
        report(QStringLiteral("Unsorted Individual Person List Resorted and FamList Revised."));
}

void Reader::readPersonRange(size_t from, size_t to)
{
    roomForKept(keptPersons_, personStarts_, from, to);
    if (from < to)
        partFirstLine_ = qsizetype(personStarts_[from]);
    for (size_t r = from; r < to; ++r) {
        const qsizetype i = qsizetype(personStarts_[r]);
        progress(i + 1);
        if (referenceText(lines_.at(i)).isEmpty())
            messenger_.ShowPlain(QStringLiteral("ERROR_9"));
        personEnds_[r] = uint32_t(readPerson(i, tree_.IndiList[size_t(personNumber_[r] - 1)],
                                             personLinked_[r] != 0, personNumber_[r]));
    }
}

void Reader::findUntakenNotes()
{
    if (kindCounts_[size_t(StartKind::Note)] == 0)
        return;
    const std::vector<uint32_t> &starts = lines_.recordStarts();
    // The numbers persons take, from their "1 NOTE @NI…@" lines, found in parts on several
    // threads, and the lines of the other records that may point at a note.
    std::vector<char> taken;
    QSet<int32_t> takenFar;
    std::vector<qsizetype> otherPointers;  // lines that may point at a note in another way
    constexpr int32_t kNear = 1 << 24;
    struct Found {
        std::vector<char> taken;
        QSet<int32_t> takenFar;
        std::vector<qsizetype> otherPointers;
        std::vector<std::pair<size_t, qsizetype>> recordPointers;  // record start, line
    };
    const int parts = int(partsFor(starts.size()));
    std::vector<Found> found(static_cast<size_t>(parts));
    RunInParts(int64_t(starts.size()), parts, [&](int part, int64_t from, int64_t to) {
        Found &f = found[size_t(part)];
        for (size_t s = size_t(from); s < size_t(to); ++s) {
            const qsizetype end = s + 1 < starts.size() ? qsizetype(starts[s + 1]) : lines_.size();
            if (startKinds_[s] != StartKind::Person) {
                for (qsizetype k = qsizetype(starts[s]) + 1; k < end; ++k) {
                    if (mayPointAtNote(lines_.at(k)))
                        f.recordPointers.emplace_back(s, k);
                }
                continue;
            }
            for (qsizetype k = qsizetype(starts[s]) + 1; k < end; ++k) {
                const QByteArrayView l = lines_.at(k);
                if (!(gedcom7_ ? beginsWith(l, "1 SNOTE @NI") : beginsWith(l, "1 NOTE @NI"))) {
                    if (mayPointAtNote(l))
                        f.otherPointers.push_back(k);
                    continue;
                }
                const int32_t n = noteNumber(l);
                if (n <= 0 || n >= kNear) {
                    f.takenFar.insert(n);
                    continue;
                }
                if (size_t(n) >= f.taken.size())
                    f.taken.resize(std::max(size_t(n) + 1, f.taken.size() * 2), 0);
                f.taken[size_t(n)] = 1;
            }
        }
    });
    for (Found &f : found) {
        if (f.taken.size() > taken.size())
            taken.resize(f.taken.size(), 0);
        for (size_t n = 0; n < f.taken.size(); ++n)
            taken[n] |= f.taken[n];
        takenFar.unite(f.takenFar);
        otherPointers.insert(otherPointers.end(), f.otherPointers.begin(), f.otherPointers.end());
        f.taken = {};
        f.otherPointers = {};
    }
    // A taken number of the table is marked 2 once its first note record is seen; seen holds
    // the other numbers seen.
    QSet<int32_t> seen;
    std::vector<size_t> takenStarts;
    for (size_t s = 0; s < starts.size(); ++s) {
        if (startKinds_[s] != StartKind::Note)
            continue;
        const QByteArrayView line = lines_.at(qsizetype(starts[s]));
        if (line.indexOf('@', 5) < 0)
            continue;  // reported by the note pass
        const int32_t n = noteNumber(line);
        const bool near = n > 0 && n < kNear;
        const bool isTaken = n > 0 && (near ? size_t(n) < taken.size() && taken[size_t(n)] != 0
                                            : takenFar.contains(n));
        if (!isTaken || (near ? taken[size_t(n)] == 2 : seen.contains(n))) {
            startKinds_[s] = StartKind::Other;
            --kindCounts_[size_t(StartKind::Note)];
            ++kindCounts_[size_t(StartKind::Other)];
        } else {
            if (near)
                taken[size_t(n)] = 2;
            else
                seen.insert(n);
            takenStarts.push_back(s);
        }
    }
    if (takenStarts.empty())
        return;
    // The writer numbers the persons' notes afresh, so a pointer at a note taken from any
    // other line (a family's note, a note under an event, another record's) would reach
    // another note after a save: such a note is also kept as the record read, renamed, and
    // those pointers name it. The persons' lines were looked at above; here those of the
    // header, the families and the records of other kinds (the taken notes' lines are not kept).
    for (const Found &f : found) {
        for (const auto &[s, k] : f.recordPointers) {
            if (startKinds_[s] != StartKind::Note)
                otherPointers.push_back(k);
        }
    }
    if (otherPointers.empty())
        return;
    QHash<QByteArray, size_t> takenRefs;  // the reference of each note taken, to its start
    for (const size_t s : takenStarts)
        takenRefs.insert(ownReference(lines_.at(qsizetype(starts[s]))).toByteArray(), s);
    for (const qsizetype k : otherPointers) {
        const auto ptr = pointerValue(lines_.at(k));
        if (!ptr)
            continue;
        const auto it = takenRefs.constFind(ptr->text.toByteArray());
        if (it == takenRefs.constEnd())
            continue;
        if (sharedNote_.empty())
            sharedNote_.assign(starts.size(), 0);
        sharedNote_[*it] = 1;
    }
}

void Reader::keepHeader()
{
    // The header ends at the first record; this program writes its own lines for the program,
    // the destination, the date, the file, GEDCOM's version and form, the character set and the
    // language (but for GEDCOM 7's, which names the language of the file's texts). A file of this program has nothing else but the pointer at its own submitter.
    KeptBuilder kept;
    const qsizetype end = lines_.recordStarts().size() > 1 ? qsizetype(lines_.recordStarts()[1]) : lines_.size();
    for (qsizetype i = 1; i < end;) {
        const qsizetype blockEnd = subBlockEnd(i);
        const QByteArrayView l = lines_.at(i);
        const QByteArrayView tag = tagOf(l);
        const bool own = l.size() < 2 || l[0] != '1' || equals(tag, "SOUR") || equals(tag, "DEST") ||
                         equals(tag, "DATE") || equals(tag, "FILE") || equals(tag, "GEDC") ||
                         equals(tag, "CHAR") || (equals(tag, "LANG") && !gedcom7_) ||
                         (ownFile_ && equals(l, "1 SUBM @S0@"));
        if (!own)
            keepLines(kept, i, blockEnd);
        i = blockEnd;
    }
    tree_.Kept.header = kept.take();
}

void Reader::keepRecords()
{
    KeptBuilder kept;
    const std::vector<uint32_t> &starts = lines_.recordStarts();
    for (size_t s = 0; s < starts.size(); ++s) {
        if (!isKeptRecord(s) && startKinds_[s] != StartKind::Unread)
            continue;
        if (tables_->pictureTaken && tables_->pictureTaken[s].load(std::memory_order_relaxed))
            continue;
        const qsizetype i = qsizetype(starts[s]);
        // With the blanks that end its value: a note's first piece may end a word before its
        // CONC line.
        const QByteArrayView line = lines_.rawAt(i);
        const qsizetype end = s + 1 < starts.size() ? qsizetype(starts[s + 1]) : lines_.size();
        if (const auto it = renamedStarts_.constFind(s); it != renamedStarts_.constEnd())
            kept.line("0 @" + *it + line.sliced(3 + ownReference(line).size()).toByteArray());
        else
            kept.line(line);
        keepLines(kept, i + 1, end);
    }
    keptCount_ += kept.lines();
    tree_.Kept.records = kept.take();
    const bool whole = !personStarts_.empty() || !familyStarts_.empty();
    if (keptCount_ > 0 || whole) {
        for (TTreeData &p : tree_.IndiList)
            p.KeptId = p.ID;
        for (TFamData &f : tree_.FamList)
            f.KeptId = f.ID;
    }
    if (keptCount_ > 0) {
        tree_.Kept.lineCount = keptCount_;
        report(text(TextKeptLines) + QString::number(keptCount_));
    }
    if (whole)
        keepWholeRecords();
}

bool Reader::keptWhole(qsizetype i, bool linked, std::vector<char> &asRead, int32_t number)
{
    if (!linked)
        return false;
    // Whether the record can be written as read (see keepWholeRecords), found once. One whose
    // links the writer must write in its own form keeps its date texts beside it, as a record
    // of a file of this program does.
    const std::vector<uint32_t> &starts = lines_.recordStarts();
    const auto next = std::upper_bound(starts.begin(), starts.end(), uint32_t(i));
    const bool clean = linksWrittenAsRead(uint32_t(i), next == starts.end() ? uint32_t(lines_.size()) : *next,
                                          &asRead == &personAsRead_);
    if (asRead.size() < size_t(number))
        asRead.resize(size_t(number), 0);
    asRead[size_t(number - 1)] = clean;
    return !ownFile_ && clean;
}

bool Reader::linksWrittenAsRead(uint32_t begin, uint32_t end, bool person) const
{
    for (uint32_t i = begin + 1; i < end && qsizetype(i) < lines_.size(); ++i) {
        const QByteArrayView l = lines_.at(qsizetype(i));
        // The reader takes a link by the line's level and the four letters after it, whatever
        // stands between them ("1\x1fCHIL @I3@").
        if (l.size() < 2 || l[0] != '1')
            continue;
        // A GEDCOM 7 pointer at a shared note that is not read stands where the whole writer
        // puts the person's own note.
        if (person && gedcom7_ && beginsWith(l, "1 SNOTE @NI") && !noteOf(noteNumber(l)))
            return false;
        const QByteArrayView tag = tagOf(l);
        if (!equals(tag, "FAMS") && !equals(tag, "FAMC") && !equals(tag, "HUSB") && !equals(tag, "WIFE") &&
            !equals(tag, "CHIL"))
            continue;
        // Only "1 TAG @X@", with nothing after the pointer, reads back to the same link; a line
        // without a pointer names no record either way.
        bool clean = !l.contains('@');
        clean = clean || (l.size() >= 10 && l[1] == ' ' && l[6] == ' ' && l[7] == '@' && l.back() == '@');
        if (clean && l.contains('@')) {
            const QByteArrayView inner = l.sliced(8, l.size() - 9);
            clean = !inner.isEmpty() && !inner.contains('@') && !inner.contains(' ');
        }
        if (!clean)
            return false;
    }
    return true;
}

void Reader::keepWholeRecords()
{
    // The file's text stays in memory as read, and each person and family record is the range
    // of it that the record's lines take. The buffer is the one the lines are views of, or the
    // bytes behind it when the lines are a view of them.
    KeptLines &k = tree_.Kept;
    k.source = storage_.isEmpty() ? lines_.buffer() : storage_;
    const qsizetype delta = lines_.buffer().constData() - k.source.constData();
    auto byteAt = [&](qsizetype line) {
        return uint32_t(line < lines_.size() ? delta + lines_.startOf(line) : k.source.size());
    };
    auto fill = [&](std::vector<KeptLines::WholeRecord> &list, const std::vector<uint32_t> &starts,
                    const std::vector<uint32_t> &ends, const std::vector<char> &linked,
                    const std::vector<int32_t> &numbers, const std::vector<char> &asRead) {
        list.assign(starts.size(), {});
        inThreads(starts.size(), [&](size_t from, size_t to) {
            for (size_t r = from; r < to; ++r) {
                // A record whose reference another record took first is read without its links: it
                // is written in the program's form, without them, as the load read it.
                if (!linked[r])
                    continue;
                KeptLines::WholeRecord &w = list[size_t(numbers[r] - 1)];
                w.begin = byteAt(qsizetype(starts[r]));
                w.end = byteAt(qsizetype(ends[r]));
                // A link line the reader takes by its first four letters and the text between its
                // first two @ ("1 CHILD @I2@", "1 CHIL @I2@A/") would name another record once the
                // references are renumbered: such a record is written in the program's form, its
                // range kept only so that other records' pointers still find it.
                if (size_t(numbers[r]) > asRead.size() || !asRead[size_t(numbers[r] - 1)])
                    w.print = KeptLines::kReferenceOnly;
            }
        });
    };
    fill(k.wholePersons, personStarts_, personEnds_, personLinked_, personNumber_, personAsRead_);
    fill(k.wholeFamilies, familyStarts_, familyEnds_, familyLinked_, familyNumber_, familyAsRead_);
    std::sort(personNotes_.begin(), personNotes_.end());
    k.wholeNotes.reserve(personNotes_.size());
    for (const auto &[person, note] : personNotes_) {
        const auto [first, end] = noteLines_[size_t(note)];
        const QString &text = tree_.IndiList[size_t(person - 1)].Notlar;
        k.wholeNotes.push_back({person, byteAt(qsizetype(first)), byteAt(qsizetype(end)), NotePrint(text)});
    }
    inThreads(k.wholePersons.size(), [&](size_t from, size_t to) {
        for (size_t n = from; n < to; ++n) {
            if (!k.wholePersons[n].referenceOnly())
                k.wholePersons[n].print = RecordPrint(tree_, tree_.IndiList[n]);
        }
    });
    inThreads(k.wholeFamilies.size(), [&](size_t from, size_t to) {
        for (size_t n = from; n < to; ++n) {
            if (!k.wholeFamilies[n].referenceOnly())
                k.wholeFamilies[n].print = RecordPrint(tree_, tree_.FamList[n]);
        }
    });
    k.renamed = renamed_;
    k.dateTextInWhole = !ownFile_;
    // A file of this program is in the writer's form but for records it took over whole from
    // another program's file.
    if (ownFile_)
        DropWholeInWriterForm(tree_);
    // The header's kept lines point at records by their kept identity as well.
    if (k.source.isEmpty() && keptCount_ == 0 && k.header.isEmpty()) {
        for (TTreeData &p : tree_.IndiList)
            p.KeptId = 0;
        for (TFamData &f : tree_.FamList)
            f.KeptId = 0;
    }
}

LoadResult Reader::run(QByteArray bytes)
{
    tree_.clear();
    dataFolder_ = tree_.pictureFolder();
    EncodingHints hints;
    hints.setting = ctx_.ansiCodePage;
    hints.localeCodePage = ctx_.localeCodePage;
    tree_.Gedcom = GedcomVersionOfHeader(bytes);
    gedcom7_ = isGedcom7(tree_.Gedcom);
    DetectedEncoding enc = DetectEncoding(bytes, hints);
    if (gedcom7_)
        enc = Gedcom7Encoding(bytes, enc);
    result_.encoding = enc.choice;
    result_.codePage = enc.codePage;
    tree_.Encoding = enc.choice;
    noteEncoding(enc);
    // The text starts after the byte-order mark and any blank lines before the header. It is
    // left out through a view of the bytes behind it, so the bytes are neither moved nor
    // copied; the decoded forms free the bytes as soon as they are done.
    const bool utf16 = enc.codec == TextCodec::UTF16LE || enc.codec == TextCodec::UTF16BE;
    qsizetype start = enc.bomLength;
    while (!utf16 && start < bytes.size() && uchar(bytes.at(start)) < 33)
        ++start;
    auto fromStart = [&] {
        return QByteArray::fromRawData(bytes.constData() + start, bytes.size() - start);
    };
    if (enc.codec == TextCodec::UTF8) {
        if (enc.firstBadByte >= 0)
            badUtf8Line_ = lineIndexAt(bytes, start, enc.firstBadByte);
        if (start == 0) {
            lines_.split(std::move(bytes));
        } else {
            storage_ = bytes;  // keeps the bytes behind the view alive
            lines_.split(fromStart());
        }
    } else {
        QString text = decodeText(start == 0 ? bytes : fromStart(), enc.codec, enc.codePage);
        bytes = QByteArray();
        qsizetype blank = 0;
        while (blank < text.size() && text.at(blank).unicode() < 33)
            ++blank;
        lines_.split(QStringView(text).mid(blank).toUtf8());
    }
    lines_.dropTrailingBlankLines();

    if (!frameOk())
        return result_;
    findLongestLine();
    report(text(TextFileName) + tree_.GedFile);
    if (longestLine_ >= 0)
        report(text(TextLongestLine) + QString::number(longestLine_ + 1) + QStringLiteral(" - ") +
               QString::number(longestLength_));
    // A GEDCOM 7 file needs no more than its header's version and the trailer.
    if (lines_.size() > 0 && ((lines_.size() < 6 && !gedcom7_) || lines_.at(0) != "0 HEAD")) {
        messenger_.ShowPlain(text(TextBadFormat));
        return result_;
    }
    scanHeader();
    reportEncoding();
    indexRecords();
    keepHeader();
    if (ctx_.keepReferences) {
        result_.personReferences.assign(personNumber_.size(), QByteArray());
        for (size_t r = 0; r < personStarts_.size(); ++r) {
            const int32_t n = personNumber_[r];
            if (n >= 1 && size_t(n) <= personNumber_.size())
                result_.personReferences[size_t(n - 1)] =
                    referenceText(lines_.at(qsizetype(personStarts_[r]))).toByteArray();
        }
    }
    readFamilies();
    readNotes();
    readPersons();
    keepRecords();
    notesNear_ = {};
    noteRead_ = {};
    notesFar_.clear();
    sharedValues_.clear();
    result_.ok = true;
    return result_;
}

}  // namespace

LoadResult LoadGedcomBytes(FamilyTree &tree, QByteArray bytes, const LoadContext &ctx,
                           Messenger &messenger)
{
    Reader reader(tree, ctx, messenger);
    LoadResult r = reader.run(std::move(bytes));
    if (!r.ok)
        tree.clear();
    return r;
}

namespace {

// Reads the whole of bytes from the start of file in parts on several threads; false when the
// file is too small for it to pay or a part could not be read whole (the caller then reads it
// all again one part after another).
bool readInParts(QFile &file, QByteArray &bytes)
{
#if defined(__linux__)
    constexpr qsizetype kPartBytes = qsizetype(4) << 20;
    const int fd = file.handle();
    const qsizetype size = bytes.size();
    const int parts = int(std::clamp<qsizetype>(size / kPartBytes, 1, qsizetype(UsableCores())));
    if (fd < 0 || parts < 2)
        return false;
    std::atomic<bool> whole{true};
    RunInParts(size, parts, [&](int, int64_t from, int64_t to) {
        while (from < to && whole.load(std::memory_order_relaxed)) {
            const ssize_t r = ::pread(fd, bytes.data() + from, size_t(to - from), off_t(from));
            if (r <= 0) {
                whole = false;
                return;
            }
            from += r;
        }
    });
    return whole && file.seek(size);
#else
    (void)file;
    (void)bytes;
    return false;
#endif
}

}  // namespace

LoadResult LoadGedcom(FamilyTree &tree, const LoadContext &ctx, Messenger &messenger)
{
    tree.clear();
    QFile file(tree.GedFile);
    if (!file.open(QIODevice::ReadOnly)) {
        LoadResult r;
        r.ioError = true;
        r.ioErrorText = file.errorString();
        return r;
    }
    if (file.size() >= qint64(UINT32_MAX)) {
        LoadResult r;
        r.ioError = true;
        r.ioErrorText = QStringLiteral("The file is too large.");
        return r;
    }
    // Read into memory whose pages are taken in one go; a file that grows meanwhile is read
    // to its end all the same. A large file is read in parts on several threads, each taking
    // the pages it reads into.
    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    qint64 got = readInParts(file, bytes) ? bytes.size() : 0;
    if (got == 0)
        prefault(bytes.data(), size_t(bytes.size()));
    while (got < bytes.size()) {
        const qint64 r = file.read(bytes.data() + got, bytes.size() - got);
        if (r <= 0)
            break;
        got += r;
    }
    bytes.truncate(qsizetype(got));
    if (file.error() == QFileDevice::NoError && got == file.size())
        bytes += file.readAll();
    if (file.error() != QFileDevice::NoError) {
        LoadResult r;
        r.ioError = true;
        r.ioErrorText = file.errorString();
        return r;
    }
    file.close();
    return LoadGedcomBytes(tree, std::move(bytes), ctx, messenger);
}

}  // namespace norvel
