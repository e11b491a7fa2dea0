#include "keptlines.h"

#include "familytree.h"

#include <QHashFunctions>

#include <algorithm>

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
    if (pending_ && pendingAnchor_ == anchor && pendingKey_ == key)
        return;
    endBlock();
    // The block's header is written with its first line: most blocks begun get none.
    pending_ = true;
    pendingAnchor_ = anchor;
    pendingKey_ = key;
}

void KeptBuilder::openBlock()
{
    const KeptAnchor anchor = pending_ ? pendingAnchor_ : KeptAnchor::Record;
    const uint32_t k = pending_ ? uint32_t(pendingKey_) : 0;
    pending_ = false;
    blockStart_ = data_.size();
    data_.append(char(anchor));
    data_.append(reinterpret_cast<const char *>(&k), 4);
    data_.append(4, '\0');  // the size, filled in when the block ends
}

void KeptBuilder::line(QByteArrayView text)
{
    if (blockStart_ < 0)
        openBlock();
    data_.append(char(KeptPointer::None));
    data_.append(text);
    data_.append('\n');
    ++lines_;
}

void KeptBuilder::pointerLine(QByteArrayView prefix, KeptPointer kind, int32_t target)
{
    if (blockStart_ < 0)
        openBlock();
    data_.append(char(kind));
    const uint32_t t = uint32_t(target);
    data_.append(reinterpret_cast<const char *>(&t), 4);
    data_.append(prefix);
    data_.append('\n');
    ++lines_;
}

void KeptBuilder::endBlock()
{
    pending_ = false;
    if (blockStart_ < 0)
        return;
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
    pending_ = false;
    lines_ = 0;
}

QByteArrayView KeptLines::Store::slice(size_t offset) const
{
    size_t piece = pieces.size() - 1;
    if (piece > 0)
        piece = size_t(std::upper_bound(pieceStarts.begin(), pieceStarts.end(), offset) - pieceStarts.begin()) - 1;
    const char *at = pieces[piece].constData() + (offset - pieceStarts[piece]);
    uint32_t size = 0;
    memcpy(&size, at, 4);
    return QByteArrayView(at + 4, qsizetype(size));
}

void KeptLines::Store::set(int32_t id, size_t count, QByteArrayView lines)
{
    if (id < 1)
        return;
    if (offsets.size() < count)
        offsets.resize(count, 0);
    if (size_t(id) > offsets.size())
        offsets.resize(size_t(id), 0);
    offsets[size_t(id - 1)] = uint32_t(bytes + 1);
    if (pieces.empty()) {
        pieces.emplace_back();
        pieceStarts.push_back(0);
    }
    const uint32_t size = uint32_t(lines.size());
    pieces.back().append(reinterpret_cast<const char *>(&size), 4);
    pieces.back().append(lines);
    bytes += 4 + size_t(lines.size());
}

void KeptLines::Batch::add(int32_t keptId, QByteArrayView lines)
{
    if (keptId < 1)
        return;
    records.emplace_back(keptId, uint32_t(data.size()));
    const uint32_t size = uint32_t(lines.size());
    data.append(reinterpret_cast<const char *>(&size), 4);
    data.append(lines);
}

void KeptLines::Store::setAll(size_t count, std::vector<Batch> &batches)
{
    size_t records = 0;
    for (const Batch &b : batches)
        records += b.records.size();
    if (records == 0)
        return;
    if (offsets.size() < count)
        offsets.resize(count, 0);
    // Each batch becomes a piece of its own, so that the lines are never copied nor held twice.
    for (Batch &b : batches) {
        if (b.records.empty())
            continue;
        for (const auto &[id, at] : b.records) {
            if (size_t(id) > offsets.size())
                offsets.resize(size_t(id), 0);
            offsets[size_t(id - 1)] = uint32_t(bytes + at + 1);
        }
        b.data.squeeze();
        pieceStarts.push_back(bytes);
        bytes += size_t(b.data.size());
        pieces.push_back(std::move(b.data));
        b = Batch();
    }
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

namespace {

// Each part hashed with the hash before it as its seed, its length in front, so that two fields
// that swap their texts do not give the same print.
struct Print {
    size_t h = 0x9e3779b97f4a7c15ull;
    void bytes(const void *p, size_t n) { h = qHashBits(p, n, h); }
    void number(int64_t v) { h = qHash(v, h); }
    void text(const QString &s)
    {
        number(s.size());
        if (!s.isEmpty())
            bytes(s.constData(), size_t(s.size()) * sizeof(QChar));
    }
    void date(TSpDate d) { number(int64_t(d.Year) << 16 | d.Month << 8 | d.Day); }
    // The record's kept lines: an operation that changes them and no field (the kept lines of
    // two records joined, a pointer that names the joined record now) makes the record one to
    // write anew, and taking it back gives the lines, and the record as read, again.
    void kept(QByteArrayView data)
    {
        number(data.size());
        if (!data.isEmpty())
            bytes(data.data(), size_t(data.size()));
    }
};

// A link by the kept identity of the record it names; a record without one (added since) by its
// number, marked apart.
template <typename Record>
int64_t linkOf(const Record *r, int32_t n)
{
    if (!r)
        return int64_t(n) - (int64_t(1) << 40);
    return r->KeptId != 0 ? int64_t(r->KeptId) : (int64_t(1) << 40) + n;
}

}  // namespace

namespace {

KeptAnchor dateTextOf(KeptAnchor event)
{
    switch (event) {
    case KeptAnchor::Birth: return KeptAnchor::BirthDateText;
    case KeptAnchor::Death: return KeptAnchor::DeathDateText;
    case KeptAnchor::Marriage: return KeptAnchor::MarriageDateText;
    default: return KeptAnchor::DivorceDateText;
    }
}

QByteArrayView trimmed(QByteArrayView l)
{
    while (!l.isEmpty() && uchar(l.front()) < 33)
        l = l.sliced(1);
    while (!l.isEmpty() && uchar(l.back()) < 33)
        l.chop(1);
    return l;
}

// Whether a level-1 line starts the event as the reader takes it.
bool startsEvent(QByteArrayView l, KeptAnchor event)
{
    switch (event) {
    case KeptAnchor::Birth: return l.startsWith("1 BIRT");
    case KeptAnchor::Death: return l.startsWith("1 DEAT");
    case KeptAnchor::Marriage: return l.size() >= 6 && l.startsWith("1 ") && l.sliced(2, 4) == QByteArrayView("MARR");
    default: return l == QByteArrayView("1 DIV");
    }
}

QByteArrayView wholeDateLine(const KeptLines &k, const KeptLines::WholeRecord &w, KeptAnchor event)
{
    const char *b = k.source.constData();
    const bool withPlace = event != KeptAnchor::Death;
    auto hasValue = [](QByteArrayView l) { return trimmed(l.sliced(std::min<qsizetype>(7, l.size()))).size() > 0; };
    bool inEvent = false, place = false, first = true;
    QByteArrayView date;
    for (qsizetype at = w.begin; at < qsizetype(w.end);) {
        qsizetype e = at;
        while (e < qsizetype(w.end) && b[e] != '\r' && b[e] != '\n')
            ++e;
        const QByteArrayView l = trimmed(QByteArrayView(b + at, e - at));
        at = e + 1;
        if (l.isEmpty() || std::exchange(first, false))
            continue;
        if (l[0] == '0' || l[0] == '1') {
            // The end of an event block: the reader took it when it showed a date or a place.
            if (inEvent && (!date.isEmpty() || place))
                return date;
            inEvent = startsEvent(l, event);
            date = {};
            place = false;
            continue;
        }
        if (!inEvent || l.size() < 6 || l[0] != '2' || l[1] != ' ')
            continue;
        const QByteArrayView tag = l.sliced(2, 4);
        if (date.isEmpty() && tag == QByteArrayView("DATE") && hasValue(l))
            date = l;
        else if (withPlace && tag == QByteArrayView("PLAC") && hasValue(l))
            place = true;
    }
    return inEvent && (!date.isEmpty() || place) ? date : QByteArrayView();
}

}  // namespace

QByteArrayView KeptDateLine(const KeptLines &kept, int32_t keptId, bool person, KeptAnchor event)
{
    const QByteArrayView data = person ? kept.person(keptId) : kept.family(keptId);
    const KeptAnchor anchor = dateTextOf(event);
    QByteArrayView found;
    forEachKeptBlock(data, [&](const KeptBlock &b) {
        if (found.isEmpty() && b.anchor == anchor)
            forEachKeptLine(b.lines, [&](const KeptLine &l) {
                if (found.isEmpty())
                    found = l.text;
            });
    });
    if (!found.isEmpty() || !kept.dateTextInWhole)
        return found;
    const KeptLines::WholeRecord *w = person ? kept.wholePerson(keptId) : kept.wholeFamily(keptId);
    return w ? wholeDateLine(kept, *w, event) : QByteArrayView();
}

uint64_t RecordPrint(const FamilyTree &tree, const TTreeData &p)
{
    Print h;
    h.text(p.Ad);
    h.text(p.Soyad);
    h.text(p.DogYer);
    h.date(p.DogTarih);
    h.date(p.OlTarih);
    h.number(p.Cinsiyet.unicode());
    h.number(linkOf(tree.family(p.Famc), p.Famc));
    h.number(p.Fams.size());
    for (const int32_t f : p.Fams)
        h.number(linkOf(tree.family(f), f));
    h.number(p.Obje.size());
    for (const QString &o : p.Obje)
        h.text(o);
    h.text(p.Notlar);
    h.kept(tree.Kept.person(p.KeptId));
    return uint64_t(h.h) & ~KeptLines::kReferenceOnly;
}

uint64_t NotePrint(const QString &notes)
{
    Print h;
    h.text(notes);
    return uint64_t(h.h);
}

uint64_t RecordPrint(const FamilyTree &tree, const TFamData &f)
{
    Print h;
    h.number(linkOf(tree.person(f.Anne), f.Anne));
    h.number(linkOf(tree.person(f.Baba), f.Baba));
    h.number(f.Cocuklari.size());
    for (const int32_t c : f.Cocuklari)
        h.number(linkOf(tree.person(c), c));
    h.date(f.MarTarih);
    h.date(f.DivTarih);
    h.text(f.MarPlace);
    h.text(f.DivPlace);
    h.kept(tree.Kept.family(f.KeptId));
    return uint64_t(h.h) & ~KeptLines::kReferenceOnly;
}

}  // namespace norvel
