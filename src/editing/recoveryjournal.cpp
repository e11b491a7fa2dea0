/*
 * Turns steps on a tree into checksummed binary frames, appends them to a file, and later reads
 * that file back and applies the steps again. Out and In are the two halves of one byte format, so
 * the functions that put a value and those that get it must keep the same field order.
 * JournalWriter has to be opened before append() writes anything. Reading runs from ReadJournal
 * through ParseJournal and nextFrame to decodeEntry; ReplayJournal then tests each decoded step
 * with stepFits before ApplyStep changes the tree.
 */
#include "recoveryjournal.h"

#include "familytree.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvel {

namespace {

constexpr char kMagic[8] = {'N', 'R', 'V', 'J', 'R', 'N', 'L', '\n'};
// No sound frame is larger: a step of a whole generated million-person tree stays far below.
constexpr quint32 kMaxFrame = 1u << 30;
// Lists longer than this are not a tree this program made.
constexpr qint64 kMaxCount = 100'000'000;

// The common reflected CRC-32, as in zlib and PNG: the sum starts with all bits set and is
// inverted at the end, so the text "123456789" gives 0xCBF43926. Another table or start value
// would make journals already on disk fail their check.
quint32 Crc32(const char *data, qsizetype n)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < n; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Big-endian numbers and UTF-8 texts appended to bytes.
class Out {
public:
    QByteArray bytes;
    void u8(quint8 v) { bytes.append(char(v)); }
    void u16(quint16 v)
    {
        u8(quint8(v >> 8));
        u8(quint8(v));
    }
    void u32(quint32 v)
    {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        bytes.append(b, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void u64(quint64 v)
    {
        u32(quint32(v >> 32));
        u32(quint32(v));
    }
    void i64(qint64 v) { u64(quint64(v)); }
    void text(const QString &s)
    {
        // The length counts UTF-8 bytes, not characters: "Çağ" has three characters but five
        // bytes, so 5 is written before it.
        const QByteArray u = s.toUtf8();
        u32(quint32(u.size()));
        bytes.append(u);
    }
    void date(const TSpDate &d)
    {
        u16(d.Year);
        u8(d.Day);
        u8(d.Month);
    }
    void bytesOf(const QByteArray &b)
    {
        u32(quint32(b.size()));
        bytes.append(b);
    }
    void numbers(const NumberList &l)
    {
        u32(quint32(l.size()));
        for (int32_t n : l)
            i32(n);
    }
};

// Reads what Out wrote; every read checks the bytes left, and a failed read sets ok to false
// and gives zeros from then on.
class In {
public:
    In(const char *data, qsizetype size) : p_(data), end_(data + size) {}
    bool ok = true;
    bool atEnd() const { return p_ == end_; }
    quint8 u8()
    {
        if (!need(1))
            return 0;
        return quint8(*p_++);
    }
    quint16 u16()
    {
        // The high byte is read in a statement of its own because C++ does not fix which operand
        // of | is evaluated first; two u8() calls in one expression could swap the bytes. u64()
        // does the same with its halves.
        const quint16 a = u8();
        return quint16(a << 8 | u8());
    }
    quint32 u32()
    {
        if (!need(4))
            return 0;
        const auto *b = reinterpret_cast<const unsigned char *>(p_);
        p_ += 4;
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
    }
    qint32 i32() { return qint32(u32()); }
    quint64 u64()
    {
        const quint64 hi = u32();
        return hi << 32 | u32();
    }
    qint64 i64() { return qint64(u64()); }
    QString text()
    {
        const quint32 n = u32();
        if (!need(qsizetype(n)))
            return QString();
        const QString s = QString::fromUtf8(p_, qsizetype(n));
        p_ += n;
        return s;
    }
    QByteArray bytesOf()
    {
        const quint32 n = u32();
        if (!need(qsizetype(n)))
            return QByteArray();
        const QByteArray b(p_, qsizetype(n));
        p_ += n;
        return b;
    }
    TSpDate date()
    {
        TSpDate d;
        d.Year = u16();
        d.Day = u8();
        d.Month = u8();
        return d;
    }
    // A count of items of at least itemBytes bytes each, no more than the bytes left hold.
    quint32 count(qsizetype itemBytes)
    {
        // Bounds the count before a caller reserves memory for it: with 40 bytes left and items of
        // at least 12, a count of 3 passes and 4 fails. A damaged count could otherwise ask for
        // billions of items.
        const quint32 n = u32();
        if (ok && qsizetype(n) > (end_ - p_) / itemBytes) {
            ok = false;
            return 0;
        }
        return ok ? n : 0;
    }
    NumberList numbers()
    {
        NumberList l;
        const quint32 n = count(4);
        l.reserve(qsizetype(n));
        for (quint32 i = 0; i < n; ++i)
            l.append(i32());
        return l;
    }

private:
    bool need(qsizetype n)
    {
        // Compares n with the distance left, so a huge length cannot carry p_ past end_. A failure
        // moves p_ to end_, which makes atEnd() true as well; that is why the decoders test ok
        // together with atEnd().
        if (!ok || n < 0 || end_ - p_ < n) {
            ok = false;
            p_ = end_;
            return false;
        }
        return true;
    }
    const char *p_;
    const char *end_;
};

// The order of the fields is the file format. A field added, dropped or moved here needs the same
// change in the matching get(), and a new kJournalVersion to tell journals already on disk apart.
void put(Out &o, const TTreeData &p)
{
    o.i32(p.ID);
    o.i32(p.KeptId);
    o.text(p.Ad);
    o.text(p.Soyad);
    o.text(p.DogYer);
    o.date(p.DogTarih);
    o.date(p.OlTarih);
    o.u16(p.Cinsiyet.unicode());
    o.i32(p.Famc);
    o.numbers(p.Fams);
    o.u32(quint32(p.Obje.size()));
    for (const QString &s : p.Obje)
        o.text(s);
    o.text(p.Notlar);
}

void get(In &in, TTreeData &p)
{
    p.ID = in.i32();
    p.KeptId = in.i32();
    p.Ad = in.text();
    p.Soyad = in.text();
    p.DogYer = in.text();
    p.DogTarih = in.date();
    p.OlTarih = in.date();
    p.Cinsiyet = QChar(in.u16());
    p.Famc = in.i32();
    p.Fams = in.numbers();
    const quint32 pictures = in.count(4);
    for (quint32 i = 0; i < pictures; ++i)
        p.Obje.append(in.text());
    p.Notlar = in.text();
}

void put(Out &o, const TFamData &f)
{
    o.i32(f.ID);
    o.i32(f.Anne);
    o.i32(f.Baba);
    o.i32(f.KeptId);
    o.numbers(f.Cocuklari);
    o.date(f.MarTarih);
    o.date(f.DivTarih);
    o.text(f.MarPlace);
    o.text(f.DivPlace);
}

void get(In &in, TFamData &f)
{
    f.ID = in.i32();
    f.Anne = in.i32();
    f.Baba = in.i32();
    f.KeptId = in.i32();
    f.Cocuklari = in.numbers();
    f.MarTarih = in.date();
    f.DivTarih = in.date();
    f.MarPlace = in.text();
    f.DivPlace = in.text();
}

template <class T>
void putSide(Out &o, const TreeStep::Side<T> &s)
{
    o.i32(s.count);
    o.u32(quint32(s.records.size()));
    for (const auto &[at, value] : s.records) {
        o.i32(at);
        put(o, value);
    }
}

template <class T>
void getSide(In &in, TreeStep::Side<T> &s)
{
    s.count = in.i32();
    // Eight bytes is a lower bound for a position and its record, not their real size, so the
    // bytes can still run out midway; the loop therefore watches in.ok too.
    const quint32 n = in.count(8);
    s.records.reserve(n);
    for (quint32 i = 0; i < n && in.ok; ++i) {
        const int32_t at = in.i32();
        T value;
        get(in, value);
        s.records.emplace_back(at, std::move(value));
    }
}

void putSlots(Out &o, const std::vector<TreeStep::Slot> &list)
{
    o.u32(quint32(list.size()));
    for (const TreeStep::Slot &s : list) {
        o.i32(s.keptId);
        o.u32(s.before);
        o.u32(s.after);
    }
}

void getSlots(In &in, std::vector<TreeStep::Slot> &list)
{
    // A slot is exactly three numbers of four bytes, so once count() has passed, the loop cannot
    // run short and needs no test of in.ok.
    const quint32 n = in.count(12);
    list.reserve(n);
    for (quint32 i = 0; i < n; ++i) {
        TreeStep::Slot s{};
        s.keptId = in.i32();
        s.before = in.u32();
        s.after = in.u32();
        list.push_back(s);
    }
}

void putData(Out &o, const std::vector<TreeStep::KeptData> &list)
{
    o.u32(quint32(list.size()));
    for (const TreeStep::KeptData &d : list) {
        o.i32(d.keptId);
        // Bit 0 says the lines exist before the step, bit 1 that they exist after it: 1 is lines
        // removed, 2 lines added, 3 lines replaced.
        o.u8(quint8((d.before ? 1 : 0) | (d.after ? 2 : 0)));
        o.bytesOf(d.beforeLines);
        o.bytesOf(d.afterLines);
    }
}

void getData(In &in, std::vector<TreeStep::KeptData> &list)
{
    // The smallest item is 13 bytes: 4 for the id, 1 for the sides and 4 for each of two lengths
    // of empty lines.
    const quint32 n = in.count(13);
    list.reserve(n);
    for (quint32 i = 0; i < n && in.ok; ++i) {
        TreeStep::KeptData d;
        d.keptId = in.i32();
        const quint8 sides = in.u8();
        d.before = (sides & 1) != 0;
        d.after = (sides & 2) != 0;
        d.beforeLines = in.bytesOf();
        d.afterLines = in.bytesOf();
        list.push_back(std::move(d));
    }
}

QByteArray frame(const QByteArray &payload)
{
    Out o;
    // The length and the sum add eight bytes, so a payload of 100 makes a frame of 108. The sum
    // covers the payload alone.
    o.bytes.reserve(payload.size() + 8);
    o.u32(quint32(payload.size()));
    o.bytes.append(payload);
    o.u32(Crc32(payload.constData(), payload.size()));
    return o.bytes;
}

QByteArray encodeHeader(const JournalHeader &h)
{
    Out o;
    o.text(h.dataFile);
    o.u8(h.stamp.exists ? 1 : 0);
    o.i64(h.stamp.size);
    o.i64(h.stamp.modifiedNs);
    o.i64(h.stamp.changedNs);
    o.u64(h.stamp.inode);
    o.u64(h.stamp.device);
    o.i64(h.pid);
    o.i64(h.started.toMSecsSinceEpoch());
    return o.bytes;
}

bool decodeHeader(const QByteArray &payload, JournalHeader &h)
{
    In in(payload.constData(), payload.size());
    h.dataFile = in.text();
    h.stamp.exists = in.u8() != 0;
    h.stamp.size = in.i64();
    h.stamp.modifiedNs = in.i64();
    h.stamp.changedNs = in.i64();
    h.stamp.inode = in.u64();
    h.stamp.device = in.u64();
    h.pid = in.i64();
    h.started = QDateTime::fromMSecsSinceEpoch(in.i64());
    return in.ok && in.atEnd() && !h.dataFile.isEmpty();
}

bool decodeEntry(const char *data, qsizetype size, JournalEntry &e, quint32 version)
{
    In in(data, size);
    const quint8 op = in.u8();
    if (op < quint8(JournalOp::Do) || op > quint8(JournalOp::Redo))
        return false;
    e.op = JournalOp(op);
    TreeStep &s = e.step;
    getSide(in, s.personsBefore);
    getSide(in, s.personsAfter);
    getSide(in, s.familiesBefore);
    getSide(in, s.familiesAfter);
    getSlots(in, s.personSlots);
    getSlots(in, s.familySlots);
    // Journals of version 1 have no kept lines written anew.
    if (version >= 2) {
        getData(in, s.personData);
        getData(in, s.familyData);
        s.keptRecordsChanged = in.u8() != 0;
        if (s.keptRecordsChanged) {
            s.keptRecordsBefore = in.bytesOf();
            s.keptRecordsAfter = in.bytesOf();
        }
    }
    s.currentBefore = in.i32();
    s.currentAfter = in.i32();
    s.pictures = in.u8() != 0;
    s.label = in.text();
    // Both tests are needed: a failed read also leaves the reader at its end, and a payload with
    // bytes left over leaves ok true.
    return in.ok && in.atEnd();
}

// One frame at offset: its payload's place, or false when the bytes there are not a whole,
// sound frame.
bool nextFrame(const QByteArray &bytes, qsizetype &at, const char *&payload, qsizetype &size)
{
    if (bytes.size() - at < 8)
        return false;
    In len(bytes.constData() + at, 4);
    const quint32 n = len.u32();
    // The length is held against the bytes left before the payload is touched: with 108 bytes from
    // at on, 100 passes and 101 fails.
    if (n > kMaxFrame || bytes.size() - at - 8 < qsizetype(n))
        return false;
    payload = bytes.constData() + at + 4;
    size = qsizetype(n);
    In sum(payload + size, 4);
    if (sum.u32() != Crc32(payload, size))
        return false;
    at += 8 + size;
    return true;
}

// leaving is the state the list must be in now, coming the state it will get. The length and the
// records about to be replaced must equal what the step recorded, and new positions must lie
// inside the coming length. A list growing from 5 to 7 needs at least 2 records in coming; one
// shrinking from 7 to 5 may have none.
template <class T>
bool sideFits(const std::vector<T> &list, const TreeStep::Side<T> &leaving, const TreeStep::Side<T> &coming)
{
    if (leaving.count < 0 || coming.count < 0 || coming.count > kMaxCount || size_t(leaving.count) != list.size())
        return false;
    for (const auto &[at, value] : leaving.records)
        if (at < 0 || at >= leaving.count || !(list[size_t(at)] == value))
            return false;
    for (const auto &[at, value] : coming.records)
        if (at < 0 || at >= coming.count)
            return false;
    // Each record the list gains is written in the step.
    return coming.count <= leaving.count + qint64(coming.records.size());
}

// slotNow looks up the slot the tree holds for an id at this moment; it must equal before when
// going forward and after when going back. The id is bounded first, so slotNow is not called with
// zero, a negative or a huge number.
bool slotsFit(const std::vector<TreeStep::Slot> &places, bool forward, auto slotNow)
{
    for (const TreeStep::Slot &s : places)
        if (s.keptId < 1 || s.keptId > kMaxCount || slotNow(s.keptId) != (forward ? s.before : s.after))
            return false;
    return true;
}

bool dataFits(const std::vector<TreeStep::KeptData> &list, bool forward, auto slotNow, auto linesNow)
{
    for (const TreeStep::KeptData &d : list) {
        if (d.keptId < 1 || d.keptId > kMaxCount)
            return false;
        // A slot of 0 counts as having no lines. Lines are compared where they exist, so a side
        // marked absent passes whatever its byte block holds.
        const bool has = slotNow(d.keptId) != 0;
        if (has != (forward ? d.before : d.after) ||
            (has && linesNow(d.keptId) != QByteArrayView(forward ? d.beforeLines : d.afterLines)))
            return false;
    }
    return true;
}

// Whether the step can be applied in that direction to the tree as it is.
bool stepFits(const FamilyTree &t, const TreeStep &s, bool forward)
{
    const auto &pl = forward ? s.personsBefore : s.personsAfter;
    const auto &pc = forward ? s.personsAfter : s.personsBefore;
    const auto &fl = forward ? s.familiesBefore : s.familiesAfter;
    const auto &fc = forward ? s.familiesAfter : s.familiesBefore;
    return sideFits(t.IndiList, pl, pc) && sideFits(t.FamList, fl, fc) &&
           slotsFit(s.personSlots, forward, [&](int32_t id) { return t.Kept.personSlot(id); }) &&
           slotsFit(s.familySlots, forward, [&](int32_t id) { return t.Kept.familySlot(id); }) &&
           dataFits(s.personData, forward, [&](int32_t id) { return t.Kept.personSlot(id); },
                    [&](int32_t id) { return t.Kept.person(id); }) &&
           dataFits(s.familyData, forward, [&](int32_t id) { return t.Kept.familySlot(id); },
                    [&](int32_t id) { return t.Kept.family(id); }) &&
           (!s.keptRecordsChanged || t.Kept.records == (forward ? s.keptRecordsBefore : s.keptRecordsAfter));
}

}  // namespace

JournalFileStamp JournalStampOf(const QString &path)
{
    JournalFileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = qint64(st.st_size);
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.changedNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    s.inode = quint64(st.st_ino);
    s.device = quint64(st.st_dev);
    return s;
}

// Mirrors decodeEntry field by field. It writes the newest layout, kept lines included, so the
// frame belongs in a file whose start carries kJournalVersion, as open() writes it.
QByteArray EncodeJournalEntry(JournalOp op, const TreeStep &step)
{
    Out o;
    o.u8(quint8(op));
    putSide(o, step.personsBefore);
    putSide(o, step.personsAfter);
    putSide(o, step.familiesBefore);
    putSide(o, step.familiesAfter);
    putSlots(o, step.personSlots);
    putSlots(o, step.familySlots);
    putData(o, step.personData);
    putData(o, step.familyData);
    o.u8(step.keptRecordsChanged ? 1 : 0);
    if (step.keptRecordsChanged) {
        o.bytesOf(step.keptRecordsBefore);
        o.bytesOf(step.keptRecordsAfter);
    }
    o.i32(step.currentBefore);
    o.i32(step.currentAfter);
    o.u8(step.pictures ? 1 : 0);
    o.text(step.label);
    return frame(o.bytes);
}

JournalWriter::~JournalWriter()
{
    close();
}

bool JournalWriter::writeAll(const QByteArray &bytes)
{
    // write() may take a part of the bytes, so the loop goes on from where it stopped: of 108
    // bytes with 60 taken, 48 are left. A call broken off by a signal (EINTR) is tried again, any
    // other failure gives false. With synced_ set, true also means that the flush succeeded.
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return !synced_ || ::fdatasync(fd_) == 0;
}

bool JournalWriter::open(const QString &path, const JournalHeader &header)
{
    close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written under a temporary name and renamed, so a journal is never seen without its header.
    const QString temp = path + QStringLiteral(".new");
    const QByteArray tempName = QFile::encodeName(temp);
    // Mode 0600 lets the owner alone read a newly created file, O_CLOEXEC keeps the descriptor out
    // of programs started from here, and O_TRUNC clears what an earlier attempt left under the
    // temporary name.
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    fd_ = fd;
    Out start;
    start.bytes.append(kMagic, sizeof kMagic);
    start.u32(kJournalVersion);
    start.bytes.append(frame(encodeHeader(header)));
    // The write comes first, so that with synced_ set the bytes are on disk before the rename
    // shows them under path. The descriptor stays valid over the rename, and later appends reach
    // the renamed file.
    if (!writeAll(start.bytes) || ::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(tempName.constData());
        return false;
    }
    path_ = path;
    // The new name is an entry in the folder, which flushing the file does not cover, so the
    // folder gets its own fsync. If it cannot be opened, the journal still counts as open.
    if (synced_) {
        const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

bool JournalWriter::append(JournalOp op, const TreeStep &step)
{
    return fd_ >= 0 && writeAll(EncodeJournalEntry(op, step));
}

void JournalWriter::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void JournalWriter::remove()
{
    close();
    // close() leaves path_ in place, so a journal closed earlier is still deleted here; clearing
    // it afterwards makes a second remove() do nothing.
    if (!path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
    path_.clear();
}

JournalContents ParseJournal(const QByteArray &bytes)
{
    JournalContents c;
    if (bytes.size() < qsizetype(sizeof kMagic) + 4 || memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0) {
        c.status = JournalReadStatus::NotAJournal;
        return c;
    }
    In v(bytes.constData() + sizeof kMagic, 4);
    const quint32 version = v.u32();
    if (version > kJournalVersion) {
        c.status = JournalReadStatus::NewerFormat;
        return c;
    }
    if (version == 0) {
        c.status = JournalReadStatus::NotAJournal;
        return c;
    }
    qsizetype at = sizeof kMagic + 4;
    const char *payload = nullptr;
    qsizetype size = 0;
    // Without a sound header nothing tells which data file the steps belong to, so the whole
    // content is refused instead of being marked as cut short.
    if (!nextFrame(bytes, at, payload, size) || !decodeHeader(QByteArray(payload, size), c.header)) {
        c.status = JournalReadStatus::NotAJournal;
        return c;
    }
    c.status = JournalReadStatus::Read;
    while (at < bytes.size()) {
        JournalEntry e;
        // Where a frame starts is known only from the length of the one before it, so reading ends
        // at the first bad frame and later bytes are not searched.
        if (!nextFrame(bytes, at, payload, size) || !decodeEntry(payload, size, e, version)) {
            c.cutShort = true;
            break;
        }
        c.entries.push_back(std::move(e));
    }
    return c;
}

JournalContents ReadJournal(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ParseJournal(f.readAll());
}

ReplayOutcome ReplayJournal(FamilyTree &tree, UndoStack<TreeStep> &steps, const std::vector<JournalEntry> &entries)
{
    ReplayOutcome out;
    for (const JournalEntry &e : entries) {
        const bool forward = e.op != JournalOp::Undo;
        // Undo and redo take the step the list holds where it has one: the journal's copy
        // only stands in for a step made before the journal began.
        const bool fromList = e.op == JournalOp::Undo ? steps.canUndo() : e.op == JournalOp::Redo && steps.canRedo();
        // step may refer to an entry inside the undo list, so it is tested and applied before the
        // list is moved below. A new step is taken from the journal entry itself.
        const TreeStep &step = fromList ? (forward ? steps.redoStep() : steps.undoStep()) : e.step;
        if (!stepFits(tree, step, forward)) {
            out.complete = false;
            break;
        }
        ApplyStep(tree, step, forward);
        if (e.op == JournalOp::Undo) {
            if (fromList)
                steps.stepBack();
            else
                steps.putBeforeStart(e.step);
        } else if (fromList) {
            steps.stepForward();
        } else {
            steps.push(e.step);
        }
        ++out.applied;
    }
    return out;
}

QString JournalFolder()
{
    if (const QByteArray env = qgetenv("NORVEL_JOURNAL_DIR"); !env.isEmpty())
        return QFile::decodeName(env);
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
}

namespace {

QString journalStem(const QString &dataFile)
{
    // The first 20 hex digits (80 bits) of the SHA-1 of the absolute path keep files of one name
    // in different folders apart. A relative name gives the same stem as the absolute one;
    // symbolic links are not resolved, so a link has a stem of its own.
    return QString::fromLatin1(
        QCryptographicHash::hash(QFileInfo(dataFile).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

}  // namespace

QString JournalPathFor(const QString &folder, const QString &dataFile, qint64 pid)
{
    return folder + u'/' + journalStem(dataFile) + u'-' + QString::number(pid) + QStringLiteral(".journal");
}

bool ProcessRuns(qint64 pid)
{
    // kill() takes 0 and negative numbers as groups of processes, so the answer would not be about
    // one process.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests. EPERM means that the process exists but may not be
    // signalled by this user, so it counts as running.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QStringList LeftJournals(const QString &folder, const QString &dataFile)
{
    const QDir dir(folder);
    const QString stem = journalStem(dataFile);
    QStringList left;
    // A ".new" file left by an interrupted open() does not match this pattern. QDir::Time puts the
    // newest first, so Reversed is needed for oldest first.
    const QFileInfoList found =
        dir.entryInfoList({stem + QStringLiteral("-*.journal")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &fi : found) {
        const QString pidText = fi.completeBaseName().mid(stem.size() + 1);
        bool ok = false;
        const qint64 pid = pidText.toLongLong(&ok);
        // A name whose tail is not a number is passed over, and so is a journal whose process
        // still runs, since that process may be appending to it.
        if (ok && pid != qint64(::getpid()) && !ProcessRuns(pid))
            left.append(fi.absoluteFilePath());
    }
    return left;
}

}  // namespace norvel
