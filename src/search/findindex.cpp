/*
 * Finds persons of a family tree through an index held in flat arrays. build folds the names and
 * birthplaces into one text buffer and gives each person an Entry with lengths, flags, parents and
 * year spans; update renews single persons in it. Sound codes and note texts are made by prepare
 * when a query first needs them, so prepare has to run before search, which otherwise returns
 * nothing. search compiles the query, runs matches over the persons in parallel and joins the hits
 * in column order. Column orders are sorted on first use, and update then repairs or drops them.
 */
#include "findindex.h"

#include "parallelparts.h"

#include "dates.h"
#include "keptlines.h"
#include "textrules.h"

#include <algorithm>
#include <thread>

namespace norvel {

namespace {

// Bits of Entry::flags. Missing parents or a missing spouse are stored as set bits, so that
// matches can test a query's conditions with one mask.
enum Flag : uint16_t {
    SexMale = 1,
    SexFemale = 2,
    NoParents = 4,
    NoSpouse = 8,
    HasPictures = 16,
    HasNotes = 32,
    HasKept = 64,
};

int cores()
{
    // hardware_concurrency may answer 0 when the number of cores is unknown.
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Runs part(k, from, to) over parts pieces of [0, count) on the cores, and waits for all.
template <typename Part>
void runOnCores(int64_t count, int parts, Part part)
{
    // At least one part even for an empty list, and no more parts than items. The inner max keeps
    // the upper limit of clamp from falling below the lower one.
    RunInParts(count, int(std::clamp<int64_t>(parts, 1, std::max<int64_t>(1, count))), part);
}

// Parts for a pass over count items: small lists are not worth a thread.
int partsFor(int64_t count)
{
    // With enough cores, 39,999 items still run as one part and 50,000 as two.
    return int(std::clamp<int64_t>(count / 20000, 1, cores()));
}

bool isBlankOnly(const QString &s)
{
    // Control characters such as tabs and line breaks count as blank like the space does, and an
    // empty text is blank too.
    for (const QChar c : s)
        if (c.unicode() > ' ')
            return false;
    return true;
}

// The anchors of kept blocks that only say how the program's own lines were written in the file
// (the date's text, the NAME line, an event line's value): not lines the card leaves out.
bool isShownDetail(KeptAnchor a)
{
    switch (a) {
    case KeptAnchor::BirthDateText:
    case KeptAnchor::DeathDateText:
    case KeptAnchor::NameLine:
    case KeptAnchor::NameSuffix:
    case KeptAnchor::EventLine:
        return true;
    default:
        return false;
    }
}

bool hasUnshownLines(QByteArrayView data)
{
    bool found = false;
    forEachKeptBlock(data, [&](const KeptBlock &b) {
        // Once a block has such lines the later ones are passed over, so that they cannot set
        // found back to false.
        if (found || isShownDetail(b.anchor))
            return;
        if (b.anchor == KeptAnchor::Picture) {
            // Its first line is the picture's path, which the card shows.
            int lines = 0;
            forEachKeptLine(b.lines, [&](const KeptLine &) { ++lines; });
            found = lines > 1;
            return;
        }
        found = !b.lines.isEmpty();
    });
    return found;
}

uint32_t sortKey(TSpDate d)
{
    // Packs year, month and day from the high bits down, so that comparing the numbers compares
    // the dates. 12.3.1950 gives 1950 * 512 + 3 * 32 + 12 = 998508. A date with month and day 0
    // comes before the others of its year.
    return uint32_t(d.Year) << 9 | uint32_t(d.Month & 15) << 5 | uint32_t(d.Day & 31);
}

// A query made ready for comparing: folded words and their sound codes.
struct Words {
    std::vector<QString> folded;
    // Runs parallel to folded when the query goes by sound, and stays empty otherwise.
    std::vector<std::vector<SoundCode>> codes;
    bool empty() const { return folded.empty(); }
};

Words wordsOf(const QString &text, Language lang, bool sound)
{
    Words w;
    for (const QStringView word : NameWords(text)) {
        QString f = FoldText(word, lang);
        // Skipped before either list grows, which keeps folded and codes in step. It also keeps
        // out empty words, which would be found in any text.
        if (f.isEmpty())
            continue;
        if (sound) {
            std::vector<SoundCode> c = WordSoundCodes(word);
            // A word without a coded letter cannot sound like anything: it is matched by its
            // letters instead.
            w.codes.push_back(std::move(c));
        }
        w.folded.push_back(std::move(f));
    }
    return w;
}

bool spanMeets(YearSpan s, YearRange r)
{
    // A span of 0 to 0 means that no year is known, and such a person meets no year condition.
    if (s.lo == 0 && s.hi == 0)
        return false;
    // A bound of 0 is an open end and is not tested. Overlap is enough: a span of 1895 to 1905
    // meets a query for 1900 to 1910.
    if (r.from && s.hi < r.from)
        return false;
    if (r.to && s.lo > r.to)
        return false;
    return true;
}

bool sharesCode(const SoundCode *codes, int count, const std::vector<SoundCode> &word)
{
    // One code in common is enough. The query word's codes must be sorted for the binary search,
    // while the person's codes may be in any order.
    for (int i = 0; i < count; ++i)
        if (std::binary_search(word.begin(), word.end(), codes[i]))
            return true;
    return false;
}

QString fullName(const FamilyTree &tree, int32_t n)
{
    const TTreeData *p = tree.person(n);
    if (!p)
        return {};
    // The trim takes away the joining space when one of the two names is empty.
    return (ShownName(p->Ad, tree.Lang) + u' ' + ShownName(p->Soyad, tree.Lang)).trimmed();
}

QString shownDate(const FamilyTree &tree, const TTreeData &p, bool birth)
{
    const QByteArrayView line = KeptDateLine(tree, p, birth);
    // The kept text goes before the stored date, since it can say more than the date holds. The
    // value begins after the first seven bytes; min makes a shorter line give an empty value
    // instead of slicing past its end.
    if (!line.isEmpty())
        return TrimBlanks(QString::fromUtf8(line.sliced(std::min<qsizetype>(7, line.size()))));
    const TSpDate d = birth ? p.DogTarih : p.OlTarih;
    return SpDateDolu(d) ? SpDateToText(d, true) : QString();
}

}  // namespace

// The query folded and coded once by search, then only read by the threads that run matches.
struct CompiledQuery {
    Words name, given, surname, place, text;
    bool sound = false;
    YearRange born, died;
    uint16_t required = 0;
    SexFilter sex = SexFilter::Any;
};

// Reads "1900" as that one year, "1900-" as from 1900 on, "-1900" as up to 1900, and turns
// "1950-1900" round. Empty text gives a range without bounds. Text that is not a number, a year
// outside 1 to 9999 or a second dash gives nullopt.
std::optional<YearRange> YearRange::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return YearRange{};
    const qsizetype dash = t.indexOf(u'-');
    auto year = [](const QString &s, int &out) {
        const QString v = s.trimmed();
        // An end left blank becomes 0, the mark for an open end.
        if (v.isEmpty()) {
            out = 0;
            return true;
        }
        bool ok = false;
        out = v.toInt(&ok);
        return ok && out >= 1 && out <= 9999;
    };
    YearRange r;
    if (dash < 0) {
        if (!year(t, r.from) || r.from == 0)
            return std::nullopt;
        r.to = r.from;
        return r;
    }
    if (!year(t.left(dash), r.from) || !year(t.mid(dash + 1), r.to) || !r.active())
        return std::nullopt;
    if (r.from && r.to && r.from > r.to)
        std::swap(r.from, r.to);
    return r;
}

bool FindQuery::isEmpty() const
{
    // A field in which NameWords finds no word counts as blank. soundsLike is not asked about,
    // because it changes how names are compared and is no condition by itself.
    auto blank = [](const QString &s) { return NameWords(s).isEmpty(); };
    return blank(name) && blank(given) && blank(surname) && !born.active() && !died.active() &&
           blank(place) && sex == SexFilter::Any && !noParents && !noSpouse && !hasPictures &&
           !hasNotes && !hasKeptLines && blank(text);
}

// Gives the kept date line, or an empty view when there is none or the person's date no longer
// agrees with it. The view owns no bytes, so it must not outlive the lines it points into.
QByteArrayView KeptDateLine(const FamilyTree &tree, const TTreeData &p, bool birth)
{
    if (p.KeptId == 0)
        return {};
    // Kept beside the record, or in its own lines where the record is kept whole.
    const QByteArrayView line =
        norvel::KeptDateLine(tree.Kept, p.KeptId, true, birth ? KeptAnchor::Birth : KeptAnchor::Death);
    if (line.isEmpty())
        return {};
    // The line stands for the date only while the date is the one read from it (the writer
    // writes it back under the same rule).
    const QString value = QString::fromUtf8(line.sliced(std::min<qsizetype>(7, line.size())));
    if (!(TextToSpDate(value) == (birth ? p.DogTarih : p.OlTarih)))
        return {};
    return line;
}

// Turns a date into the years it may mean. "ABT 1900" gives 1895 to 1905, "BEF 1900" 1890 to 1900,
// "AFT 1900" 1900 to 1910, and "BET 1900 AND 1905" 1900 to 1905. Without a date line, or with no
// year in it, the date's own year stands alone, and year 0 gives the empty span.
YearSpan DateYearSpan(TSpDate date, QByteArrayView dateLine)
{
    const int year = date.Year;
    if (dateLine.isEmpty())
        return year ? YearSpan{int16_t(year), int16_t(year)} : YearSpan{};
    const QByteArrayView v = dateLine.sliced(std::min<qsizetype>(7, dateLine.size()));
    // The qualifier word and the years (numbers of three or four digits) before any phrase.
    QByteArray first;
    std::vector<int> years;
    for (qsizetype k = 0; k < v.size();) {
        const char c = v[k];
        if (c == '(')
            break;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            qsizetype e = k;
            while (e < v.size() && ((v[e] >= 'A' && v[e] <= 'Z') || (v[e] >= 'a' && v[e] <= 'z')))
                ++e;
            // Only the first word can be a qualifier. In "12 MAR 1900" that is MAR, which matches
            // none of the cases below, so the span is 1900 to 1900.
            if (first.isEmpty())
                first = v.sliced(k, e - k).toByteArray().toUpper();
            k = e;
        } else if (c >= '0' && c <= '9') {
            qsizetype e = k;
            int n = 0;
            // At most six digits are taken at a time, so that n cannot overflow on a long run of
            // digits.
            while (e < v.size() && v[e] >= '0' && v[e] <= '9' && e - k < 6)
                n = n * 10 + (v[e++] - '0');
            // Days, with their one or two digits, drop out here, and so do numbers above 9999.
            if (e - k >= 3 && n <= 9999)
                years.push_back(n);
            k = e;
        } else {
            ++k;
        }
    }
    if (years.empty())
        return year ? YearSpan{int16_t(year), int16_t(year)} : YearSpan{};
    const int y = years.front();
    // Held within 1 to 9999, so that widening an early year does not run into 0, which stands for
    // no year: "BEF 005" gives 1 to 5.
    auto span = [](int lo, int hi) { return YearSpan{int16_t(std::max(1, lo)), int16_t(std::min(9999, hi))}; };
    if (first == "ABT" || first == "EST" || first == "CAL")
        return span(y - 5, y + 5);
    if (first == "BEF")
        return span(y - 10, y);
    if (first == "AFT")
        return span(y, y + 10);
    // The smallest and largest year, in whatever order the text names them.
    const auto [lo, hi] = std::minmax_element(years.begin(), years.end());
    return span(*lo, *hi);
}

// Takes the texts from the tree and not from the index, which holds them folded for comparing. A
// number that belongs to no person gives an empty row.
FindRow MakeFindRow(const FamilyTree &tree, int32_t n)
{
    FindRow r;
    const TTreeData *p = tree.person(n);
    if (!p)
        return r;
    r.person = n;
    r.given = ShownName(p->Ad, tree.Lang);
    r.surname = ShownName(p->Soyad, tree.Lang);
    r.born = shownDate(tree, *p, true);
    r.died = shownDate(tree, *p, false);
    r.place = ShownPlace(p->DogYer, tree.Lang);
    r.father = fullName(tree, FatherOf(tree, *p));
    r.mother = fullName(tree, MotherOf(tree, *p));
    return r;
}

QString FindRowText(const FindRow &row, FindColumn column)
{
    switch (column) {
    case FindColumn::Number: return QString::number(row.person);
    case FindColumn::Given: return row.given;
    case FindColumn::Surname: return row.surname;
    case FindColumn::Born: return row.born;
    case FindColumn::Died: return row.died;
    case FindColumn::Place: return row.place;
    case FindColumn::Father: return row.father;
    case FindColumn::Mother: return row.mother;
    }
    return {};
}

// ---- FindIndex ----

FindIndex::Entry FindIndex::makeEntry(const FamilyTree &tree, int32_t n, std::u16string &text) const
{
    // Kept between calls to save allocations, and one for each thread because build runs this on
    // several at once.
    thread_local QString folded;
    const TTreeData &p = tree.IndiList[size_t(n - 1)];
    Entry e;
    // An offset into the buffer that was passed in. update passes text_ itself, while build passes
    // a part's own buffer and moves the offset afterwards.
    e.text = uint32_t(text.size());
    auto add = [&](const QString &s, uint16_t &len) {
        folded.clear();
        AppendFolded(s, lang_, folded);
        // Cut at 65,535 units, the most the 16-bit lengths can hold.
        const qsizetype size = std::min<qsizetype>(folded.size(), 0xFFFF);
        text.append(reinterpret_cast<const char16_t *>(folded.constData()), size_t(size));
        len = uint16_t(size);
    };
    // The three texts lie end to end without separators. given, surname and place find theirs by
    // adding up the lengths, so this order and theirs must stay the same.
    add(p.Ad, e.givenLen);
    add(p.Soyad, e.surnameLen);
    add(p.DogYer, e.placeLen);
    if (p.isMale())
        e.flags |= SexMale;
    else if (p.isFemale())
        e.flags |= SexFemale;
    e.father = FatherOf(tree, p);
    e.mother = MotherOf(tree, p);
    if (!e.father && !e.mother)
        e.flags |= NoParents;
    bool spouse = false;
    for (const int32_t f : p.Fams) {
        const TFamData *fam = tree.family(f);
        if (!fam)
            continue;
        // The partner is the family's other place. A family in which that place is empty, invalid
        // or held by the same person does not count as a marriage, so NoSpouse can be set for
        // someone who has families.
        const int32_t other = fam->Anne == n ? fam->Baba : fam->Anne;
        if (other != n && tree.validPerson(other))
            spouse = true;
    }
    if (!spouse)
        e.flags |= NoSpouse;
    if (!p.Obje.isEmpty())
        e.flags |= HasPictures;
    if (!isBlankOnly(p.Notlar))
        e.flags |= HasNotes;
    QByteArrayView bornLine, diedLine;
    if (p.KeptId != 0) {
        const QByteArrayView data = tree.Kept.person(p.KeptId);
        if (!data.isEmpty() && hasUnshownLines(data))
            e.flags |= HasKept;
        // Also of a record kept whole, which keeps its date texts in its own lines.
        bornLine = KeptDateLine(tree, p, true);
        diedLine = KeptDateLine(tree, p, false);
    }
    e.born = DateYearSpan(p.DogTarih, bornLine);
    e.died = DateYearSpan(p.OlTarih, diedLine);
    // A date the program cannot hold ("BET 1900 AND 1905") sorts by the first year it allows.
    e.bornSort = SpDateDolu(p.DogTarih) ? sortKey(p.DogTarih) : uint32_t(e.born.lo) << 9;
    // When no year is known either, the key is 0, which less puts after the dated persons.
    e.diedSort = SpDateDolu(p.OlTarih) ? sortKey(p.OlTarih) : uint32_t(e.died.lo) << 9;
    return e;
}

void FindIndex::build(const FamilyTree &tree)
{
    lang_ = tree.Lang;
    const int32_t count = tree.personCount();
    entries_.assign(size_t(count), Entry{});
    const int parts = partsFor(count);
    std::vector<std::u16string> texts(static_cast<size_t>(parts));
    // The parts need no lock: each one writes its own entries and its own text buffer.
    runOnCores(count, parts, [&](int k, int64_t from, int64_t to) {
        std::u16string &t = texts[size_t(k)];
        t.reserve(size_t(to - from) * 24);
        for (int64_t i = from; i < to; ++i)
            entries_[size_t(i)] = makeEntry(tree, int32_t(i + 1), t);
    });
    // One buffer for all: each part's offsets move by the length of the parts before it.
    size_t total = 0;
    for (const auto &t : texts)
        total += t.size();
    text_.clear();
    text_.reserve(total);
    for (int k = 0; k < parts; ++k) {
        const uint32_t shift = uint32_t(text_.size());
        // These bounds have to equal the ones part k ran over, or the shift would reach the wrong
        // entries. 50,000 persons in two parts split at 25,000.
        const int64_t from = int64_t(count) * k / parts, to = int64_t(count) * (k + 1) / parts;
        for (int64_t i = from; i < to; ++i)
            entries_[size_t(i)].text += shift;
        text_ += texts[size_t(k)];
    }
    textGarbage_ = 0;
    for (auto &order : order_)
        order.clear();
    // Sound codes and note texts are dropped with the column orders. ready then answers false for
    // queries that need them until prepare has run again.
    soundMade_ = textMade_ = false;
    soundAt_.clear();
    soundGiven_.clear();
    soundSurname_.clear();
    sound_.clear();
    freeAt_.clear();
    freeLen_.clear();
    free_.clear();
}

void FindIndex::update(const FamilyTree &tree, const std::vector<int32_t> &persons)
{
    const int32_t count = tree.personCount();
    const int32_t before = int32_t(entries_.size());
    // A new language changes how every text is folded, so all is built anew. The same happens when
    // the replaced texts take up more than half the buffer plus 1,048,576 units.
    if (tree.Lang != lang_ || textGarbage_ > text_.size() / 2 + (1u << 20)) {
        build(tree);
        return;
    }
    entries_.resize(size_t(count));
    std::vector<int32_t> todo;
    for (const int32_t n : persons)
        if (n >= 1 && n <= count)
            todo.push_back(n);
    for (int32_t n = before + 1; n <= count; ++n)
        todo.push_back(n);
    // Sorted for the binary search below, and without doubles, so that a person named twice is not
    // put into a column order twice.
    std::sort(todo.begin(), todo.end());
    todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
    for (const int32_t n : todo) {
        Entry &e = entries_[size_t(n - 1)];
        // The old text stays in the buffer unused and is counted, as the new one is appended at
        // the end. Added persons have no old text.
        if (n <= before)
            textGarbage_ += size_t(e.givenLen) + e.surnameLen + e.placeLen;
        e = makeEntry(tree, n, text_);
    }
    // The column orders: the persons renewed, added or gone are taken out and the renewed
    // and added ones put back in their places. The parents' columns follow other persons'
    // names, and many renewed persons are cheaper to sort again: those orders are dropped.
    for (int c = 0; c < kFindColumns; ++c) {
        std::vector<int32_t> &order = order_[c];
        if (order.empty())
            continue;
        if (FindColumn(c) == FindColumn::Father || FindColumn(c) == FindColumn::Mother ||
            todo.size() > 4096) {
            order.clear();
            continue;
        }
        // The whole batch comes out before the first goes back, since upper_bound needs the
        // remaining persons to be in order by their new entries. Afterwards the list is again as
        // long as the person count, which search takes as the sign that it can be used.
        order.erase(std::remove_if(order.begin(), order.end(), [&](int32_t n) {
                        return n > count || std::binary_search(todo.begin(), todo.end(), n);
                    }),
                    order.end());
        for (const int32_t n : todo)
            order.insert(std::upper_bound(order.begin(), order.end(), n,
                                          [&](int32_t a, int32_t b) { return less(FindColumn(c), a, b); }),
                         n);
    }
    // Renewed codes are appended to sound_ and the person's offset moves to them. The old codes
    // stay behind unused until the next build.
    if (soundMade_) {
        soundAt_.resize(size_t(count));
        soundGiven_.resize(size_t(count));
        soundSurname_.resize(size_t(count));
        for (const int32_t n : todo)
            makeSoundKeys(tree, n - 1, n, sound_);
    }
    if (textMade_) {
        freeAt_.resize(size_t(count));
        freeLen_.resize(size_t(count));
        for (const int32_t n : todo)
            makeTextKeys(tree, n - 1, n, free_);
    }
}

void FindIndex::makeSoundKeys(const FamilyTree &tree, int32_t from, int32_t to,
                              std::vector<SoundCode> &out)
{
    std::vector<SoundCode> codes;
    for (int32_t i = from; i < to; ++i) {
        const TTreeData &p = tree.IndiList[size_t(i)];
        codes = NameSoundCodes(p.Ad);
        // Both counts are kept in one byte, so at most 255 codes are taken from either name. The
        // given name's codes come first and the surname's follow directly, which matches relies
        // on.
        const size_t given = std::min<size_t>(codes.size(), 255);
        codes.resize(given);
        std::vector<SoundCode> s = NameSoundCodes(p.Soyad);
        const size_t surname = std::min<size_t>(s.size(), 255);
        codes.insert(codes.end(), s.begin(), s.begin() + ptrdiff_t(surname));
        soundAt_[size_t(i)] = uint32_t(out.size());
        soundGiven_[size_t(i)] = uint8_t(given);
        soundSurname_[size_t(i)] = uint8_t(surname);
        out.insert(out.end(), codes.begin(), codes.end());
    }
}

void FindIndex::makeTextKeys(const FamilyTree &tree, int32_t from, int32_t to, std::u16string &out)
{
    thread_local QString folded;
    for (int32_t i = from; i < to; ++i) {
        const TTreeData &p = tree.IndiList[size_t(i)];
        folded.clear();
        AppendFolded(p.Notlar, lang_, folded);
        if (p.KeptId != 0) {
            const QByteArrayView data = tree.Kept.person(p.KeptId);
            forEachKeptBlock(data, [&](const KeptBlock &b) {
                forEachKeptLine(b.lines, [&](const KeptLine &l) {
                    // The line break keeps the end of one line and the start of the next from
                    // forming a word that is in neither.
                    folded += u'\n';
                    AppendFolded(QString::fromUtf8(l.text), lang_, folded);
                });
            });
        }
        freeAt_[size_t(i)] = uint32_t(out.size());
        freeLen_[size_t(i)] = uint32_t(folded.size());
        out.append(reinterpret_cast<const char16_t *>(folded.constData()), size_t(folded.size()));
    }
}

// Makes the sound codes and the note texts the query needs, once for the whole index. The tree has
// to be in step with the index, by build or update, because its persons are read by the index's
// own count.
void FindIndex::prepare(const FamilyTree &tree, const FindQuery &query)
{
    const int32_t count = personCount();
    const int parts = partsFor(count);
    // The same split as the parts run with, needed to move the offsets of the right persons.
    auto partFrom = [&](int k) { return int64_t(count) * k / parts; };
    if (query.soundsLike && !soundMade_) {
        soundAt_.assign(size_t(count), 0);
        soundGiven_.assign(size_t(count), 0);
        soundSurname_.assign(size_t(count), 0);
        // Each part codes its persons into a list of its own (the offsets it notes count from
        // that list's start); the lists are then joined in order.
        std::vector<std::vector<SoundCode>> pieces(static_cast<size_t>(parts));
        runOnCores(count, parts, [&](int k, int64_t from, int64_t to) {
            makeSoundKeys(tree, int32_t(from), int32_t(to), pieces[size_t(k)]);
        });
        sound_.clear();
        for (int k = 0; k < parts; ++k) {
            const uint32_t shift = uint32_t(sound_.size());
            for (int64_t i = partFrom(k); i < partFrom(k + 1); ++i)
                soundAt_[size_t(i)] += shift;
            sound_.insert(sound_.end(), pieces[size_t(k)].begin(), pieces[size_t(k)].end());
        }
        soundMade_ = true;
    }
    if (!NameWords(query.text).isEmpty() && !textMade_) {
        freeAt_.assign(size_t(count), 0);
        freeLen_.assign(size_t(count), 0);
        std::vector<std::u16string> pieces(static_cast<size_t>(parts));
        runOnCores(count, parts, [&](int k, int64_t from, int64_t to) {
            makeTextKeys(tree, int32_t(from), int32_t(to), pieces[size_t(k)]);
        });
        free_.clear();
        for (int k = 0; k < parts; ++k) {
            const uint32_t shift = uint32_t(free_.size());
            for (int64_t i = partFrom(k); i < partFrom(k + 1); ++i)
                freeAt_[size_t(i)] += shift;
            free_ += pieces[size_t(k)];
        }
        textMade_ = true;
    }
}

bool FindIndex::ready(const FindQuery &query) const
{
    // The same two conditions prepare works by; matches would read arrays that are not filled if
    // either failed.
    return (!query.soundsLike || soundMade_) && (NameWords(query.text).isEmpty() || textMade_);
}

QStringView FindIndex::given(const Entry &e) const
{
    return QStringView(text_.data() + e.text, e.givenLen);
}

QStringView FindIndex::surname(const Entry &e) const
{
    return QStringView(text_.data() + e.text + e.givenLen, e.surnameLen);
}

QStringView FindIndex::place(const Entry &e) const
{
    return QStringView(text_.data() + e.text + e.givenLen + e.surnameLen, e.placeLen);
}

// Tests person i + 1 against the query, where the conditions must all hold. The cheap tests on
// flags, sex and years come first, so that many persons are ruled out before a text is searched.
bool FindIndex::matches(const CompiledQuery &q, int32_t i) const
{
    const Entry &e = entries_[size_t(i)];
    // The required bits must all be set, and a mask of 0 lets everyone through.
    if ((e.flags & q.required) != q.required)
        return false;
    switch (q.sex) {
    case SexFilter::Any: break;
    case SexFilter::Male: if (!(e.flags & SexMale)) return false; break;
    case SexFilter::Female: if (!(e.flags & SexFemale)) return false; break;
    case SexFilter::Unknown: if (e.flags & (SexMale | SexFemale)) return false; break;
    }
    if (q.born.active() && !spanMeets(e.born, q.born))
        return false;
    if (q.died.active() && !spanMeets(e.died, q.died))
        return false;
    auto contains = [](QStringView hay, const QString &word) {
        // Found anywhere in the text, not just at the start of a word: "ali" also finds "halil".
        return hay.size() >= word.size() && hay.indexOf(word) >= 0;
    };
    auto allIn = [&](const Words &w, QStringView a, QStringView b) {
        // Each word has to be in one of the two texts, but different words may be in different
        // ones. Their order does not matter.
        for (const QString &f : w.folded)
            if (!contains(a, f) && !contains(b, f))
                return false;
        return true;
    };
    auto allSound = [&](const Words &w, const SoundCode *codes, int count, QStringView letters) {
        for (size_t k = 0; k < w.folded.size(); ++k) {
            const bool found = w.codes[k].empty() ? contains(letters, w.folded[k])
                                                  : sharesCode(codes, count, w.codes[k]);
            if (!found)
                return false;
        }
        return true;
    };
    if (q.sound) {
        // The given name's ng codes are followed by the surname's ns, so codes + ng begins the
        // surname and ng + ns codes cover both names.
        const SoundCode *codes = sound_.data() + soundAt_[size_t(i)];
        const int ng = soundGiven_[size_t(i)], ns = soundSurname_[size_t(i)];
        if (!q.given.empty() && !allSound(q.given, codes, ng, given(e)))
            return false;
        if (!q.surname.empty() && !allSound(q.surname, codes + ng, ns, surname(e)))
            return false;
        if (!q.name.empty()) {
            for (size_t k = 0; k < q.name.folded.size(); ++k) {
                const auto &wc = q.name.codes[k];
                const bool found = wc.empty()
                    ? contains(given(e), q.name.folded[k]) || contains(surname(e), q.name.folded[k])
                    : sharesCode(codes, ng + ns, wc);
                if (!found)
                    return false;
            }
        }
    } else {
        if (!q.given.empty() && !allIn(q.given, given(e), {}))
            return false;
        if (!q.surname.empty() && !allIn(q.surname, surname(e), {}))
            return false;
        if (!q.name.empty() && !allIn(q.name, given(e), surname(e)))
            return false;
    }
    // Place and text are compared by letters even when the names go by sound.
    if (!q.place.empty() && !allIn(q.place, place(e), {}))
        return false;
    if (!q.text.empty()) {
        const QStringView t(free_.data() + freeAt_[size_t(i)], qsizetype(freeLen_[size_t(i)]));
        if (!allIn(q.text, t, {}))
            return false;
    }
    return true;
}

std::vector<int32_t> FindIndex::search(const FindQuery &query, FindColumn column, bool ascending,
                                       const std::atomic<bool> *cancel)
{
    // A query without conditions finds nobody instead of listing the whole tree.
    if (query.isEmpty() || !ready(query))
        return {};
    CompiledQuery q;
    q.sound = query.soundsLike;
    // Folded with the index's language, the one its texts were folded with, so that the two can be
    // compared.
    q.name = wordsOf(query.name, lang_, q.sound);
    q.given = wordsOf(query.given, lang_, q.sound);
    q.surname = wordsOf(query.surname, lang_, q.sound);
    q.place = wordsOf(query.place, lang_, false);
    q.text = wordsOf(query.text, lang_, false);
    q.born = query.born;
    q.died = query.died;
    q.sex = query.sex;
    q.required = uint16_t((query.noParents ? NoParents : 0) | (query.noSpouse ? NoSpouse : 0) |
                          (query.hasPictures ? HasPictures : 0) | (query.hasNotes ? HasNotes : 0) |
                          (query.hasKeptLines ? HasKept : 0));
    const int64_t count = personCount();
    const int parts = partsFor(count);
    std::vector<std::vector<int32_t>> found(static_cast<size_t>(parts));
    if (column == FindColumn::Number) {
        runOnCores(count, parts, [&](int k, int64_t from, int64_t to) {
            std::vector<int32_t> &out = found[size_t(k)];
            for (int64_t i = from; i < to; ++i) {
                // Looked at once in 4,096 persons to keep the test cheap. A cancelled search
                // returns whatever was found so far, so the caller has to check its own flag
                // before using the list.
                if ((i & 4095) == 0 && cancel && cancel->load(std::memory_order_relaxed))
                    return;
                if (matches(q, int32_t(i)))
                    out.push_back(int32_t(i + 1));
            }
        });
    } else {
        // The matches marked, then picked in the column's order: no sort per search.
        std::vector<int32_t> &order = order_[int(column)];
        // build and update leave an empty list for an order that has to be made again. Filling it
        // changes the index, so searches by such a column must not overlap on one index.
        if (order.size() != size_t(count)) {
            order.resize(size_t(count));
            for (int64_t i = 0; i < count; ++i)
                order[size_t(i)] = int32_t(i + 1);
            sort(order, column, true);
        }
        // Bytes and not vector<bool>, whose neighbouring elements share storage that the threads
        // would overwrite for one another.
        std::vector<uint8_t> hit(static_cast<size_t>(count));
        runOnCores(count, parts, [&](int, int64_t from, int64_t to) {
            for (int64_t i = from; i < to; ++i) {
                if ((i & 4095) == 0 && cancel && cancel->load(std::memory_order_relaxed))
                    return;
                hit[size_t(i)] = matches(q, int32_t(i));
            }
        });
        // Goes through stretches of the column's order instead of the persons' numbers, so that
        // the parts joined one after another are already sorted.
        runOnCores(count, parts, [&](int k, int64_t from, int64_t to) {
            std::vector<int32_t> &out = found[size_t(k)];
            for (int64_t i = from; i < to; ++i)
                if (hit[size_t(order[size_t(i)] - 1)])
                    out.push_back(order[size_t(i)]);
        });
    }
    size_t total = 0;
    for (const auto &f : found)
        total += f.size();
    std::vector<int32_t> result;
    result.reserve(total);
    for (const auto &f : found)
        result.insert(result.end(), f.begin(), f.end());
    // Descending is the plain reverse, so persons with an empty field come first and equal ones
    // run from the highest number down, as sort gives it too.
    if (!ascending)
        std::reverse(result.begin(), result.end());
    return result;
}

bool FindIndex::less(FindColumn column, int32_t a, int32_t b) const
{
    const Entry &x = entries_[size_t(a - 1)];
    const Entry &y = entries_[size_t(b - 1)];
    // Empty fields go after the filled ones.
    auto texts = [](QStringView s, QStringView t) {
        if (s.isEmpty() != t.isEmpty())
            return s.isEmpty() ? 1 : -1;
        return s.compare(t);
    };
    auto dates = [](uint32_t s, uint32_t t) {
        if ((s == 0) != (t == 0))
            return s == 0 ? 1 : -1;
        return s < t ? -1 : s > t ? 1 : 0;
    };
    auto parent = [&](int32_t p, int32_t q) {
        // A parent number of 0 or beyond the index counts as no parent, and persons without one go
        // last.
        const bool hasP = p >= 1 && size_t(p) <= entries_.size();
        const bool hasQ = q >= 1 && size_t(q) <= entries_.size();
        if (hasP != hasQ)
            return hasP ? -1 : 1;
        if (!hasP)
            return 0;
        const Entry &pe = entries_[size_t(p - 1)], &qe = entries_[size_t(q - 1)];
        if (const int c = texts(given(pe), given(qe)))
            return c;
        return texts(surname(pe), surname(qe));
    };
    int c = 0;
    switch (column) {
    case FindColumn::Number: break;
    case FindColumn::Given:
        c = texts(given(x), given(y));
        if (!c)
            c = texts(surname(x), surname(y));
        break;
    case FindColumn::Surname:
        c = texts(surname(x), surname(y));
        if (!c)
            c = texts(given(x), given(y));
        break;
    case FindColumn::Born: c = dates(x.bornSort, y.bornSort); break;
    case FindColumn::Died: c = dates(x.diedSort, y.diedSort); break;
    case FindColumn::Place: c = texts(place(x), place(y)); break;
    case FindColumn::Father: c = parent(x.father, y.father); break;
    case FindColumn::Mother: c = parent(x.mother, y.mother); break;
    }
    if (c)
        return c < 0;
    // Equal fields, and the Number column, are settled by the person's number. No two persons tie,
    // so the order comes out the same however many parts sort it.
    return a < b;
}

void FindIndex::sort(std::vector<int32_t> &persons, FindColumn column, bool ascending) const
{
    // Descending swaps the two persons rather than negating less, which would put a person before
    // itself and break the strict order std::sort requires.
    auto before = [&](int32_t a, int32_t b) { return ascending ? less(column, a, b) : less(column, b, a); };
    const int parts = int(std::clamp<int64_t>(int64_t(persons.size()) / 20000, 1, cores()));
    if (parts == 1) {
        std::sort(persons.begin(), persons.end(), before);
        return;
    }
    // Each part sorted on its own core, then merged in pairs, the pairs of a round at once.
    std::vector<size_t> bounds;
    // 100,000 persons in five parts give the bounds 0, 20,000, 40,000 and so on up to 100,000.
    for (int k = 0; k <= parts; ++k)
        bounds.push_back(persons.size() * size_t(k) / size_t(parts));
    runOnCores(parts, parts, [&](int, int64_t from, int64_t to) {
        for (int64_t k = from; k < to; ++k)
            std::sort(persons.begin() + ptrdiff_t(bounds[size_t(k)]),
                      persons.begin() + ptrdiff_t(bounds[size_t(k + 1)]), before);
    });
    // Neighbouring runs are merged until one is left, so five runs become three, two and then one.
    // The pairs of a round share no elements and can be merged at the same time.
    while (bounds.size() > 2) {
        std::vector<size_t> next;
        const int pairs = int(bounds.size() - 1) / 2;
        runOnCores(pairs, pairs, [&](int, int64_t from, int64_t to) {
            for (int64_t p = from; p < to; ++p) {
                const size_t a = bounds[size_t(2 * p)], m = bounds[size_t(2 * p + 1)],
                             b = bounds[size_t(2 * p + 2)];
                std::inplace_merge(persons.begin() + ptrdiff_t(a), persons.begin() + ptrdiff_t(m),
                                   persons.begin() + ptrdiff_t(b), before);
            }
        });
        for (size_t k = 0; k < bounds.size(); k += 2)
            next.push_back(bounds[k]);
        // With an odd number of runs the last has no partner. Its end is added here, so that it
        // goes into the next round unchanged.
        if (next.back() != bounds.back())
            next.push_back(bounds.back());
        bounds.swap(next);
    }
}

}  // namespace norvel
