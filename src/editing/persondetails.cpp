/*
 * Turns the lines a tree keeps as raw GEDCOM text into structured details of a person or a source
 * record, and writes those as plain text or HTML. A kept line is first split into level, tag and
 * value; Builder then groups lines into blocks by level and sorts them into events, citations,
 * notes, names and leftovers. KeptRecordIndex must be built beforehand, since references such as
 * "@S1@" are looked up in it. Events the card shows are joined with the kept lines under them, so
 * both appear as one. Writer is the last stage and reads only the finished structures and the
 * language texts.
 */
#include "persondetails.h"

#include "dates.h"
#include "personlines.h"

#include <QUrl>

#include <algorithm>
#include <array>
#include <functional>

namespace norvel {

namespace {

// The tags the details name, in the order of the items of the DetailEventNames row.
constexpr std::array<const char *, 46> kEventTags = {
    "BIRT", "DEAT", "CHR",  "BAPM", "BURI", "CREM", "ADOP", "BARM", "BASM", "BLES", "CHRA", "CONF",
    "FCOM", "ORDN", "NATU", "EMIG", "IMMI", "CENS", "PROB", "WILL", "GRAD", "RETI", "RESI", "OCCU",
    "EDUC", "RELI", "EVEN", "FACT", "TITL", "NATI", "CAST", "DSCR", "IDNO", "NCHI", "NMR",  "PROP",
    "SSN",  "MARR", "DIV",  "ENGA", "MARB", "MARC", "MARL", "MARS", "ANUL", "DIVF"};

// The items of the DetailLabels row.
enum Label {
    // The position of an enumerator is its index in the language row, so a label added here needs
    // its text at the same place in that row.
    LDate, LPlace, LAge, LCause, LAddress, LType, LNote, LSource, LPage, LQuality, LText, LAuthor,
    LPublication, LRepository, LChanged, LOtherNames, LAlias, LIdentifiers, LNotes, LSources,
    LEvents, LFamily, LOther, LDetails, LNothing
};

QString label(const LangTextList &texts, Label l)
{
    // A language row with too few items gives an empty label instead of an index out of range.
    const QStringList items = langText(texts, LangRow::DetailLabels).split(u'\r');
    return int(l) < items.size() ? items.at(int(l)) : QString();
}

bool isEventTag(QByteArrayView tag)
{
    // The comparison is exact, so a tag in small letters is not taken for a known event.
    for (const char *t : kEventTags)
        if (tag == QByteArrayView(t))
            return true;
    return false;
}

// One kept line taken apart: "2 @X@ TAG value" or a pointer line "1 ALIA " + a person.
struct Line {
    // Level -1 marks a line that does not begin with a number. The tag and the value are views
    // into the kept bytes and copy nothing, so a Line must not outlive the text it was split from.
    int level = -1;
    QByteArrayView tag, value;
    KeptPointer pointer = KeptPointer::None;
    int32_t target = 0;
};

Line split(const KeptLine &k)
{
    // For example "2 PLAC Old Town" gives level 2, tag PLAC and value "Old Town", and "0 @N1@ NOTE
    // abc" gives level 0, tag NOTE and value "abc", the reference being skipped. The pointer and
    // target are taken over first, so they are set even when the text has no level.
    Line l;
    l.pointer = k.pointer;
    l.target = k.target;
    QByteArrayView t = k.text;
    qsizetype at = 0;
    while (at < t.size() && t[at] == ' ')
        ++at;
    qsizetype from = at;
    while (at < t.size() && t[at] >= '0' && t[at] <= '9')
        ++at;
    // Without digits there is no level; the line goes back with level -1 and an empty tag, which
    // matches none of the tags tested later.
    if (at == from)
        return l;
    l.level = t.sliced(from, at - from).toInt();
    while (at < t.size() && t[at] == ' ')
        ++at;
    if (at < t.size() && t[at] == '@') {  // a record's own reference
        const qsizetype end = t.indexOf(' ', at);
        at = end < 0 ? t.size() : end + 1;
    }
    // The tag runs to the next blank and just that one blank is dropped after it. Further blanks
    // stay in the value, which matters for CONT and CONC lines, where they are part of the text.
    from = at;
    while (at < t.size() && t[at] != ' ')
        ++at;
    l.tag = t.sliced(from, at - from);
    if (at < t.size())
        l.value = t.sliced(at + 1);
    return l;
}

QString str(QByteArrayView v) { return QString::fromUtf8(v); }

bool isRef(QByteArrayView v)
{
    // More than two characters are required so that "@@" does not count, and a blank rules out
    // running text that happens to begin and end with an at sign.
    return v.size() > 2 && v.front() == '@' && v.back() == '@' && v.indexOf(' ') < 0;
}

// True for a plain date the program's form shows as it is: "[day] [month] year" with the
// month as GEDCOM writes it. A qualified date, a range or a phrase is shown as written.
bool isPlainDate(QByteArrayView date)
{
    static constexpr std::array<const char *, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Splitting an empty text still gives one empty word, so words.last() exists and the digit
    // test refuses it. "5 MAR 1950", "MAR 1950" and "1950" pass; "ABT 1950" fails because ABT is
    // no month.
    const QList<QByteArray> words = date.toByteArray().simplified().split(' ');
    auto digits = [](const QByteArray &w, int most) {
        if (w.isEmpty() || w.size() > most)
            return false;
        for (const char c : w)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    if (words.size() > 3 || !digits(words.last(), 4))
        return false;
    if (words.size() >= 2) {
        bool month = false;
        for (const char *m : kMonths)
            month = month || words.at(words.size() - 2).compare(m, Qt::CaseInsensitive) == 0;
        if (!month)
            return false;
    }
    return words.size() < 3 || digits(words.first(), 2);
}

// A date in the program's form ("05 03 1950") when it is a plain date, else as written.
QString dateText(QByteArrayView v)
{
    v = v.trimmed();
    if (v.isEmpty() || !isPlainDate(v))
        return str(v);
    // "5 MAR 1950" becomes "05 03 1950", while "BET 1900 AND 1910" never gets this far. A date
    // that has the plain form but cannot be read as a date is still shown as written.
    const TSpDate d = TextToSpDate(str(v));
    return SpDateDolu(d) ? SpDateToText(d, true) : str(v);
}

// yyyymmdd for the order of events: the date, or the first date of a qualified one.
int sortKey(QByteArrayView v)
{
    // Leading words that do not begin with a digit are dropped while they are longer than three
    // letters or one of the listed qualifiers. Three-letter months must survive this, which is why
    // the short qualifiers are named one by one: "ABT MAR 1950" leaves "MAR 1950" and gives
    // 19500300.
    const QString s = str(v.trimmed());
    QStringList words = s.split(u' ', Qt::SkipEmptyParts);
    while (!words.isEmpty() && !words.first().front().isDigit() && words.first().size() > 2 &&
           (words.first().size() > 3 || words.first().toUpper() == u"ABT" ||
            words.first().toUpper() == u"BEF" || words.first().toUpper() == u"AFT" ||
            words.first().toUpper() == u"EST" || words.first().toUpper() == u"CAL" ||
            words.first().toUpper() == u"BET" || words.first().toUpper() == u"INT"))
        words.removeFirst();
    if (!words.isEmpty() && words.first().toUpper() == u"TO")
        words.removeFirst();
    // Only the part before AND counts, so "BET 1900 AND 1910" is ordered by 1900 and gives
    // 19000000.
    const qsizetype stop = words.indexOf(QStringLiteral("AND"));
    const QString first = (stop >= 0 ? words.mid(0, stop) : words).join(u' ');
    const TSpDate d = TextToSpDate(first);
    if (SpDateDolu(d) && d.Year > 0)
        return d.Year * 10000 + d.Month * 100 + d.Day;
    // When the words left do not read as a date, the first whole word of three or four characters
    // that is a positive number is taken as the year, with month and day left at 0.
    for (const QString &w : words)
        if (w.size() >= 3 && w.size() <= 4 && w.toInt() > 0)
            return w.toInt() * 10000;
    // Zero means that no date was found; sortEvents puts such events last.
    return 0;
}

// Reads blocks of split lines into the detail structures. It holds references to the tree, the
// record index and the texts, so these must live as long as it does. Most methods take a list of
// lines with a start index and an end index that is itself excluded, the end usually coming from
// blockEnd.
class Builder {
public:
    Builder(const FamilyTree &tree, const KeptRecordIndex &records, const LangTextList &texts)
        : tree_(tree), records_(records), texts_(texts)
    {
    }

    void readLines(QByteArrayView stored) { readLines(stored, lines_); }
    static void readLines(QByteArrayView stored, std::vector<Line> &out)
    {
        // Lines are added to what out already holds, and their views point into stored, which must
        // stay alive while out is used.
        forEachKeptLine(stored, [&](const KeptLine &k) { out.push_back(split(k)); });
    }

    // The end of the sub-block that line i begins.
    static size_t blockEnd(const std::vector<Line> &ls, size_t i)
    {
        // A block is a line with the deeper lines straight after it. With levels 1, 2, 3, 2, 1 the
        // block at index 0 ends at 4 and the one at index 1 ends at 3. The result is at least i +
        // 1, so loops that jump to it cannot stand still.
        size_t j = i + 1;
        while (j < ls.size() && ls[j].level > ls[i].level)
            ++j;
        return j;
    }

    // A value with its CONT and CONC lines.
    static QString value(const std::vector<Line> &ls, size_t i, size_t end)
    {
        // The first line's value is trimmed, but continuation values are added untouched because
        // their blanks belong to the text. CONT starts a new line and CONC goes on in the same
        // one: "ab" with CONC "cd" and CONT "ef" gives "abcd", a line break and "ef".
        QString v = str(ls[i].value.trimmed());
        for (size_t j = i + 1; j < end; ++j) {
            // A continuation one level deeper than this belongs to a sub-line, not to this value.
            if (ls[j].level != ls[i].level + 1)
                continue;
            if (ls[j].tag == QByteArrayView("CONT"))
                v += u'\n' + str(ls[j].value);
            else if (ls[j].tag == QByteArrayView("CONC"))
                v += str(ls[j].value);
        }
        return v;
    }

    static bool continued(const Line &l)
    {
        // These lines are already part of the text value() returns, so callers skip them to keep
        // the text from appearing twice.
        return l.tag == QByteArrayView("CONT") || l.tag == QByteArrayView("CONC");
    }

    QString personName(int32_t keptId) const
    {
        // The argument is a KeptId, which need not equal the person's number in the list. The
        // person with that number is tried first as a shortcut and accepted only when its KeptId
        // agrees; otherwise the list is searched. An id that nobody has gives an empty name.
        const TTreeData *p = tree_.person(keptId);
        if (!p || p->KeptId != keptId) {
            p = nullptr;
            for (const TTreeData &q : tree_.IndiList)
                if (q.KeptId == keptId) {
                    p = &q;
                    break;
                }
        }
        return p ? NameLine(*p, tree_.Lang) : QString();
    }

    // The shown value of a line: a pointer at a person or family by its name or number.
    QString shown(const Line &l) const
    {
        if (l.pointer == KeptPointer::Person)
            return personName(l.target);
        if (l.pointer == KeptPointer::Family)
            return QStringLiteral("F") + QString::number(l.target);
        return str(l.value);
    }

    void otherLines(const std::vector<Line> &ls, size_t from, size_t to, int base,
                    QList<DetailLine> &out) const
    {
        // The loop moves on by one line, not by one block, so nested lines get entries of their
        // own. The depth is the level less base, held at 0 or more: with base 1, a line of level 3
        // gets depth 2.
        for (size_t j = from; j < to; ++j) {
            if (continued(ls[j]))
                continue;
            const size_t e = blockEnd(ls, j);
            out.append({str(ls[j].tag), value(ls, j, e), std::max(0, ls[j].level - base)});
            if (ls[j].pointer == KeptPointer::None && isRef(ls[j].value))
                linkedRecord(ls[j].value, ls[j].level - base + 1, out);
            // The last entry is still the one appended for this line, because a pointer line does
            // not bring in a linked record above.
            if (ls[j].pointer != KeptPointer::None)
                out.last().value = shown(ls[j]);
        }
    }

    // The lines of a linked record (a media record's FILE lines) beside the link.
    void linkedRecord(QByteArrayView ref, int depth, QList<DetailLine> &out) const
    {
        // References inside the linked record are shown as text and not followed, so two records
        // that name each other cannot make this run in a circle. A reference without a record adds
        // nothing.
        const KeptRecordIndex::Lines r = records_.record(ref);
        if (r.empty())
            return;
        std::vector<Line> ls;
        for (const KeptLine *k = r.begin; k != r.end; ++k)
            ls.push_back(split(*k));
        // Index 0 is the record's own level 0 line and is left out. Lines of level 1 land at depth
        // itself, deeper ones further in.
        for (size_t j = 1; j < ls.size(); ++j)
            if (!continued(ls[j]))
                out.append({str(ls[j].tag), value(ls, j, blockEnd(ls, j)), depth + ls[j].level - 1});
    }

    // A note's text, followed by the note's other lines (its language, media type, sources…)
    // as "TAG value", so that nothing the note holds is hidden.
    static QString withOtherLines(QString text, const std::vector<Line> &ls, size_t i, size_t end)
    {
        // Only continuations directly under the note are skipped, since text holds them already. A
        // continuation of a deeper line is written out with its tag, and the indent is two blanks
        // for each level below the first.
        for (size_t j = i + 1; j < end; ++j) {
            if (continued(ls[j]) && ls[j].level == ls[i].level + 1)
                continue;
            text += u'\n' + QString(2 * std::max(0, ls[j].level - ls[i].level - 1), u' ') + str(ls[j].tag);
            if (!ls[j].value.isEmpty())
                text += u' ' + str(ls[j].value);
        }
        return text;
    }

    QString note(const std::vector<Line> &ls, size_t i, size_t end) const
    {
        // An inline note is read where it stands. A reference is replaced by the note record's
        // text, or shown as the bare reference when the index has no such record.
        if (!isRef(ls[i].value))
            return withOtherLines(value(ls, i, end), ls, i, end);
        const KeptRecordIndex::Lines r = records_.record(ls[i].value);
        if (r.empty())
            return str(ls[i].value);
        std::vector<Line> rl;
        for (const KeptLine *k = r.begin; k != r.end; ++k)
            rl.push_back(split(*k));
        // The note's text stands on the record's level 0 line, after the reference that split()
        // skips, so reading starts at index 0 here and not at 1.
        return withOtherLines(value(rl, 0, rl.size()), rl, 0, rl.size());
    }

    DetailCitation citation(const std::vector<Line> &ls, size_t i, size_t end) const
    {
        // Filled in two passes: the first describes the source itself, from its record or from the
        // inline text, and the second adds what this one citation says about it, such as page and
        // quality. When the record is not found only the reference is set, and the writer shows
        // that in place of a title.
        DetailCitation c;
        const int base = ls[i].level;
        if (isRef(ls[i].value)) {
            c.reference = str(ls[i].value);
            const KeptRecordIndex::Lines r = records_.record(ls[i].value);
            std::vector<Line> rl;
            for (const KeptLine *k = r.begin; k != r.end; ++k)
                rl.push_back(split(*k));
            for (size_t j = 1; j < rl.size();) {
                const size_t e = blockEnd(rl, j);
                const QByteArrayView t = rl[j].tag;
                if (rl[j].level != 1 || continued(rl[j]))
                    ;
                else if (t == QByteArrayView("TITL") || t == QByteArrayView("ABBR")) {
                    // TITL wins over ABBR in either order: an abbreviation is taken only while the
                    // title is empty, and a TITL replaces what is there.
                    if (c.title.isEmpty() || t == QByteArrayView("TITL"))
                        c.title = value(rl, j, e);
                } else if (t == QByteArrayView("AUTH"))
                    c.author = value(rl, j, e);
                else if (t == QByteArrayView("PUBL"))
                    c.publication = value(rl, j, e);
                else if (t == QByteArrayView("REPO"))
                    c.repository = repository(rl, j, e);
                else if (t == QByteArrayView("NOTE") || t == QByteArrayView("SNOTE"))
                    c.notes.append(note(rl, j, e));
                else
                    otherLines(rl, j, e, 1, c.other);
                j = e;
            }
        } else {
            // Without a reference the value of the SOUR line, with its continuations, is the
            // description of the source.
            c.title = value(ls, i, end);
        }
        for (size_t j = i + 1; j < end;) {
            const size_t e = blockEnd(ls, j);
            const QByteArrayView t = ls[j].tag;
            if (ls[j].level != base + 1 || continued(ls[j]))
                ;
            else if (t == QByteArrayView("PAGE"))
                c.page = value(ls, j, e);
            else if (t == QByteArrayView("QUAY"))
                c.quality = value(ls, j, e);
            else if (t == QByteArrayView("NOTE") || t == QByteArrayView("SNOTE"))
                c.notes.append(note(ls, j, e));
            else if (t == QByteArrayView("DATA") || t == QByteArrayView("TEXT")) {
                // A TEXT line gives its own value, a DATA line the dates and texts directly under
                // it. DATA with DATE 5 MAR 1950 and TEXT abc gives "05 03 1950", a line break and
                // "abc".
                QStringList parts;
                if (t == QByteArrayView("TEXT"))
                    parts << value(ls, j, e);
                for (size_t k = j + 1; k < e; k = blockEnd(ls, k)) {
                    if (ls[k].tag == QByteArrayView("TEXT"))
                        parts << value(ls, k, blockEnd(ls, k));
                    else if (ls[k].tag == QByteArrayView("DATE"))
                        parts << dateText(ls[k].value);
                }
                // Text gathered from an earlier DATA or TEXT block goes in front, so several
                // blocks of one citation add up in file order.
                if (!c.data.isEmpty())
                    parts.prepend(c.data);
                c.data = parts.join(u'\n');
            } else {
                otherLines(ls, j, e, base + 1, c.other);
            }
            j = e;
        }
        return c;
    }

    QString repository(const std::vector<Line> &ls, size_t i, size_t end) const
    {
        // Gives one text to show for the repository: the inline value, or the first level 1 NAME
        // of the linked record. If that record is missing or has no name, the reference itself is
        // returned.
        if (!isRef(ls[i].value))
            return value(ls, i, end);
        const KeptRecordIndex::Lines r = records_.record(ls[i].value);
        for (const KeptLine *k = r.begin; k != r.end; ++k) {
            const Line l = split(*k);
            if (l.level == 1 && l.tag == QByteArrayView("NAME"))
                return str(l.value);
        }
        return str(ls[i].value);
    }

    // Fills an event from the sub-lines [from, to) of it, whose level is base + 1.
    void eventLines(const std::vector<Line> &ls, size_t from, size_t to, int base, DetailEvent &ev) const
    {
        // Walks block by block. Lines that continue the event's own value, or that do not stand
        // directly under the event, are passed over.
        for (size_t j = from; j < to;) {
            const size_t e = blockEnd(ls, j);
            const QByteArrayView t = ls[j].tag;
            if (continued(ls[j]) || ls[j].level != base + 1)
                ;
            else if (t == QByteArrayView("DATE")) {
                ev.date = dateText(ls[j].value);
                // The key comes from the raw value, not from ev.date, because the shown form has
                // the month as a number.
                ev.sortKey = sortKey(ls[j].value);
                // Lines under the date go to other, where base + 1 gives those directly below it
                // depth 1.
                otherLines(ls, j + 1, e, base + 1, ev.other);
            } else if (t == QByteArrayView("PLAC")) {
                ev.place = value(ls, j, e);
                // This picks only the lines directly under the place and hands over the whole
                // block of each, so a deeper line is not added twice. Continuations are left out
                // because the place text already has them.
                for (size_t k = j + 1; k < e; ++k)
                    if (!continued(ls[k]) && ls[k].level == base + 2)
                        otherLines(ls, k, blockEnd(ls, k), base + 1, ev.other);
            } else if (t == QByteArrayView("AGE"))
                ev.age = value(ls, j, e);
            else if (t == QByteArrayView("CAUS"))
                ev.cause = value(ls, j, e);
            else if (t == QByteArrayView("TYPE"))
                ev.type = value(ls, j, e);
            else if (t == QByteArrayView("ADDR")) {
                // The address becomes a single text: its own value and then the values of the
                // sub-lines in file order, whatever their tags. ADDR "Mill Lane 3" with CITY
                // "Oldtown" gives "Mill Lane 3, Oldtown". Empty values are left out so that no
                // double comma appears.
                QStringList parts;
                const QString own = value(ls, j, e);
                if (!own.isEmpty())
                    parts << own;
                for (size_t k = j + 1; k < e; ++k)
                    if (!continued(ls[k]) && !ls[k].value.isEmpty())
                        parts << str(ls[k].value);
                ev.address = parts.join(QStringLiteral(", "));
            } else if (t == QByteArrayView("NOTE") || t == QByteArrayView("SNOTE"))
                ev.notes.append(note(ls, j, e));
            else if (t == QByteArrayView("SOUR"))
                ev.sources.append(citation(ls, j, e));
            else
                otherLines(ls, j, e, base + 1, ev.other);
            j = e;
        }
    }

    DetailEvent event(QByteArrayView tag) const
    {
        DetailEvent ev;
        ev.tag = str(tag);
        ev.name = DetailEventName(texts_, tag);
        return ev;
    }

    // True when the block that line i begins is an event: a known tag, or an unknown one
    // holding a date or a place.
    static bool looksLikeEvent(const std::vector<Line> &ls, size_t i, size_t end)
    {
        // A known tag needs nothing under it. An unknown one must begin with an underscore and
        // have DATE or PLAC directly below, so "_MILT" with a DATE is an event, and without one it
        // is left to the later branches of readRecord.
        if (isEventTag(ls[i].tag))
            return true;
        if (!ls[i].tag.startsWith('_'))
            return false;
        for (size_t j = i + 1; j < end; ++j)
            if (ls[j].level == ls[i].level + 1 &&
                (ls[j].tag == QByteArrayView("DATE") || ls[j].tag == QByteArrayView("PLAC")))
                return true;
        return false;
    }

    // A sub-line of a name: a note, a source, a type or another line.
    void nameLine(const std::vector<Line> &ls, size_t j, DetailName &nm) const
    {
        // GIVN and SURN are dropped as parts of the name that is already shown whole. What fits no
        // field goes to other at depth 0, because the line's own level is passed as the base.
        const size_t e = blockEnd(ls, j);
        const QByteArrayView t = ls[j].tag;
        if (t == QByteArrayView("GIVN") || t == QByteArrayView("SURN") || continued(ls[j]))
            return;
        if (t == QByteArrayView("TYPE"))
            nm.type = value(ls, j, e);
        else if (t == QByteArrayView("NOTE") || t == QByteArrayView("SNOTE"))
            nm.notes.append(note(ls, j, e));
        else if (t == QByteArrayView("SOUR"))
            nm.sources.append(citation(ls, j, e));
        else
            otherLines(ls, j, e, ls[j].level, nm.other);
    }

    const FamilyTree &tree_;
    const KeptRecordIndex &records_;
    const LangTextList &texts_;
    std::vector<Line> lines_;
};

void sortEvents(QList<DetailEvent> &events)
{
    // A stable sort keeps file order among events with the same key and among those without a
    // date. Keys 0, 19500305, 19000000 come out as 19000000, 19500305, 0.
    std::stable_sort(events.begin(), events.end(), [](const DetailEvent &a, const DetailEvent &b) {
        if ((a.sortKey == 0) != (b.sortKey == 0))
            return b.sortKey == 0;
        return a.sortKey < b.sortKey;
    });
}

// The event the card shows a part of (a birth with its date), holding the kept lines under it.
DetailEvent &shownEvent(QList<DetailEvent> &events, Builder &b, QByteArrayView tag, const QString &date,
                        int key)
{
    // Several kept blocks can belong to one birth or marriage, and they find the same event again
    // by tag, date text and key. The reference returned points into the list, so it must be used
    // before anything else is appended to events.
    for (DetailEvent &e : events)
        if (e.tag == str(tag) && e.sortKey == key && e.date == date)
            return e;
    events.append(b.event(tag));
    events.last().date = date;
    events.last().sortKey = key;
    return events.last();
}

// The date of an event the card shows: as the file wrote it when its text is kept (a
// qualified date the card holds the plain date of), else the card's.
QString shownDate(const FamilyTree &tree, int32_t keptId, bool person, TSpDate d, KeptAnchor event)
{
    // The text in the file comes first because it can say more than the card's date, such as "ABT
    // 1950". A line of seven bytes or fewer has nothing after the part cut off, and the card's
    // date is then used, or an empty text if there is none.
    const QByteArrayView line = KeptDateLine(tree.Kept, keptId, person, event);
    if (line.size() > 7)
        return dateText(line.sliced(7));
    return SpDateDolu(d) ? SpDateToText(d, true) : QString();
}

// Builds the same form of number as sortKey, so card events and kept events sort together: 5 March
// 1950 gives 19500305.
int dateKey(TSpDate d) { return SpDateDolu(d) ? d.Year * 10000 + d.Month * 100 + d.Day : 0; }

// Reads the blocks of one record's kept lines into events, sources, notes and other lines.
// person: the person's own lines; else a family's.
template <typename Target>
void readRecord(Builder &b, QByteArrayView data, Target &t, bool person, PersonDetails *pd,
                const std::function<DetailEvent &(KeptAnchor)> &shown)
{
    // The anchor of a block tells where its lines belong. Anchors for whole lines of the record
    // leave the switch by break and reach the loop at the end; the others are dealt with inside
    // the switch and return. pd is null for a family, which turns off the fields only a person
    // has.
    forEachKeptBlock(data, [&](const KeptBlock &block) {
        std::vector<Line> ls;
        Builder::readLines(block.lines, ls);
        if (ls.empty())
            return;
        switch (block.anchor) {
        case KeptAnchor::Record:
        case KeptAnchor::EventBefore:
        case KeptAnchor::RecordStart:
            break;
        case KeptAnchor::Birth:
        case KeptAnchor::Death:
        case KeptAnchor::Marriage:
        case KeptAnchor::Divorce: {
            // These blocks hold the lines under the event without the event line itself. Its level
            // is therefore taken as one less than that of the first line, and eventLines starts at
            // index 0.
            DetailEvent &ev = shown(block.anchor);
            b.eventLines(ls, 0, ls.size(), ls.front().level - 1, ev);
            return;
        }
        case KeptAnchor::BirthDate:
        case KeptAnchor::BirthPlace:
        case KeptAnchor::DeathDate:
        case KeptAnchor::MarriageDate:
        case KeptAnchor::MarriagePlace:
        case KeptAnchor::DivorceDate:
        case KeptAnchor::DivorcePlace: {
            // Computes the event from its date or place anchor by going back one or two
            // enumerators. This relies on KeptAnchor listing an event, its date and its place in
            // direct succession, so a value inserted between them would send the lines to the
            // wrong event.
            const auto event = KeptAnchor(uint8_t(block.anchor) - (
                block.anchor == KeptAnchor::BirthPlace || block.anchor == KeptAnchor::MarriagePlace ||
                block.anchor == KeptAnchor::DivorcePlace ? 2 : 1));
            DetailEvent &ev = shown(event);
            b.otherLines(ls, 0, ls.size(), ls.front().level - 1, ev.other);
            return;
        }
        case KeptAnchor::Name:
        case KeptAnchor::NameLineParts:
            if (pd) {
                // An entry at the front with an empty name stands for the name on the card. It is
                // made once and then shared by the blocks of both anchors; NAME lines kept as
                // records of their own are appended behind it.
                if (pd->names.isEmpty() || !pd->names.first().name.isEmpty())
                    pd->names.prepend({});
                for (size_t j = 0; j < ls.size(); j = Builder::blockEnd(ls, j))
                    b.nameLine(ls, j, pd->names.first());
            }
            return;
        case KeptAnchor::EventLine:
            // Here the key holds the anchor of the event whose line this is. It is compared with
            // the four known events before it is cast, and the value of the line, such as the Y of
            // "1 DEAT Y", is stored in that event.
            if (block.key == int32_t(KeptAnchor::Birth) || block.key == int32_t(KeptAnchor::Death) ||
                block.key == int32_t(KeptAnchor::Marriage) || block.key == int32_t(KeptAnchor::Divorce))
                shown(KeptAnchor(uint8_t(block.key))).value = str(ls.front().value);
            return;
        case KeptAnchor::BirthDateText:
        case KeptAnchor::DeathDateText:
        case KeptAnchor::MarriageDateText:
        case KeptAnchor::DivorceDateText:
        case KeptAnchor::NameSuffix:
        case KeptAnchor::NameLine:
        case KeptAnchor::NameContinued:
            return;  // what the card shows, as read
        case KeptAnchor::Husband:
        case KeptAnchor::Wife:
        case KeptAnchor::Child:
            // The lines under a family's link of a person, after the person they belong to.
            t.other.append({QString::fromLatin1(block.anchor == KeptAnchor::Husband ? "HUSB"
                                                : block.anchor == KeptAnchor::Wife ? "WIFE" : "CHIL"),
                            block.anchor == KeptAnchor::Child ? b.personName(block.key) : QString(), 0});
            // With a base one below the first line's level, these lines get depth 1 and stand
            // under the heading entry just added.
            b.otherLines(ls, 0, ls.size(), ls.front().level - 1, t.other);
            return;
        default:
            // Sub-lines of a line the card reads (a pedigree under a family link, a picture's
            // title): shown with their tags.
            b.otherLines(ls, 0, ls.size(), ls.front().level, t.other);
            return;
        }
        // Takes one block at a time, and the order of the tests matters. Events come first, so a
        // "_UID" line with a date under it would be listed as an event and not as an identifier.
        for (size_t i = 0; i < ls.size();) {
            const size_t e = Builder::blockEnd(ls, i);
            const Line &l = ls[i];
            const QByteArrayView tag = l.tag;
            if (Builder::continued(l)) {
                ;
            } else if (Builder::looksLikeEvent(ls, i, e)) {
                DetailEvent ev = b.event(tag);
                ev.value = Builder::value(ls, i, e);
                b.eventLines(ls, i + 1, e, l.level, ev);
                t.events.append(ev);
            } else if (tag == QByteArrayView("SOUR")) {
                t.sources.append(b.citation(ls, i, e));
            } else if (tag == QByteArrayView("NOTE") || tag == QByteArrayView("SNOTE")) {
                t.notes.append(b.note(ls, i, e));
            } else if (pd && tag == QByteArrayView("NAME")) {
                DetailName nm;
                // GEDCOM sets the surname between slashes; "Ann /Lee/" becomes "Ann Lee".
                nm.name = Builder::value(ls, i, e).remove(u'/').simplified();
                for (size_t j = i + 1; j < e; j = Builder::blockEnd(ls, j))
                    b.nameLine(ls, j, nm);
                pd->names.append(nm);
            } else if (pd && tag == QByteArrayView("ALIA")) {
                // An alias can point at a person of the tree, whose current name is then shown, or
                // it can be plain text.
                pd->aliases.append(l.pointer == KeptPointer::Person ? b.shown(l) : str(l.value));
            } else if (pd && (tag == QByteArrayView("REFN") || tag == QByteArrayView("RIN") ||
                              tag == QByteArrayView("_UID") || tag == QByteArrayView("EXID") ||
                              tag == QByteArrayView("AFN") || tag == QByteArrayView("UID"))) {
                pd->identifiers.append({str(tag), Builder::value(ls, i, e), 0});
                // Sub-lines of an identifier follow it in the same list at depth 1 or more, so
                // their order is what ties them to it.
                b.otherLines(ls, i + 1, e, l.level, pd->identifiers);
            } else if (tag == QByteArrayView("CHAN")) {
                // All depths are searched because TIME stands under DATE: DATE 5 MAR 2001 with
                // TIME 10:15 below it gives "5 MAR 2001 10:15". A family has no field for this, so
                // there it becomes an ordinary other line.
                QStringList parts;
                for (size_t j = i + 1; j < e; ++j)
                    if (ls[j].tag == QByteArrayView("DATE") || ls[j].tag == QByteArrayView("TIME"))
                        parts << str(ls[j].value);
                if (pd)
                    pd->changed = parts.join(u' ');
                else
                    t.other.append({str(tag), parts.join(u' '), 0});
            } else {
                // Whatever no branch took ends up here with its tag, including NAME, ALIA or
                // identifier lines in a family, since those branches need pd.
                b.otherLines(ls, i, e, l.level, t.other);
            }
            i = e;
        }
    });
    (void)person;
}

}  // namespace

KeptRecordIndex::KeptRecordIndex(const KeptLines &kept)
{
    // All lines go into one flat list first and only then are the records looked for. The map
    // holds positions and not pointers, so growth of the list could not spoil them.
    forEachKeptBlock(kept.records, [&](const KeptBlock &b) {
        forEachKeptLine(b.lines, [&](const KeptLine &l) { lines_.push_back(l); });
    });
    uint32_t start = 0;
    QByteArray ref;
    // Files the open record as the range from start up to but not including end, then forgets its
    // reference. Without an open reference nothing is filed, so lines of a record that has none
    // belong to no entry.
    auto close = [&](uint32_t end) {
        if (!ref.isEmpty())
            starts_.insert(ref, {start, end});
        ref.clear();
    };
    for (uint32_t i = 0; i < lines_.size(); ++i) {
        const QByteArrayView t = lines_[i].text;
        // A level 0 line ends the record before it, whether or not it has a reference of its own.
        if (t.size() > 3 && t[0] == '0' && t[1] == ' ') {
            close(i);
            if (t[2] == '@') {
                const qsizetype end = t.indexOf('@', 3);
                // The search starts behind the first at sign. In "0 @S1@ SOUR" it finds position
                // 5, and the key becomes "@S1@" with both signs, the form in which other lines
                // name it. A result of 3 is an empty reference and -1 an unclosed one; neither
                // opens a record.
                if (end > 3) {
                    ref = t.first(end + 1).sliced(2).toByteArray();
                    start = i;
                }
            }
        }
    }
    // No level 0 line follows the last record, so it is closed here.
    close(uint32_t(lines_.size()));
}

KeptRecordIndex::Lines KeptRecordIndex::record(QByteArrayView ref) const
{
    // An unknown reference gives an empty range. The pointers returned lead into the index's own
    // list and are good only while the index exists.
    const auto it = starts_.constFind(ref.toByteArray());
    if (it == starts_.constEnd())
        return {};
    return {lines_.data() + it->first, lines_.data() + it->second};
}

bool PersonDetails::empty() const
{
    // The person's number does not count, so a result that holds nothing else makes writeDetails
    // print its single "nothing" line.
    return events.isEmpty() && sources.isEmpty() && notes.isEmpty() && names.isEmpty() &&
           aliases.isEmpty() && identifiers.isEmpty() && changed.isEmpty() && other.isEmpty() &&
           families.isEmpty();
}

QString DetailEventName(const LangTextList &texts, QByteArrayView tag)
{
    // The place of the tag in kEventTags is the place of its name in the language row, so both
    // must keep the same order. The tag itself is returned when it is unknown, the row is too
    // short or its item is empty.
    const QStringList items = langText(texts, LangRow::DetailEventNames).split(u'\r');
    for (size_t i = 0; i < kEventTags.size(); ++i)
        if (tag == QByteArrayView(kEventTags[i]))
            return qsizetype(i) < items.size() && !items.at(qsizetype(i)).isEmpty() ? items.at(qsizetype(i))
                                                                                  : str(tag);
    return str(tag);
}

PersonDetails BuildPersonDetails(const FamilyTree &tree, const KeptRecordIndex &records, int32_t n,
                                 const LangTextList &texts)
{
    PersonDetails d;
    const TTreeData *p = tree.person(n);
    if (!p)
        return d;
    // The number is set before the next test, so a person without kept lines still comes back with
    // it. Families are not looked at in that case.
    d.person = n;
    if (p->KeptId == 0)
        return d;
    Builder b(tree, records, texts);
    // Called by readRecord when a kept block belongs to an event on the card. Any anchor other
    // than Birth is treated as the death, which fits because a person's lines are expected to name
    // just these two.
    const std::function<DetailEvent &(KeptAnchor)> personShown = [&](KeptAnchor a) -> DetailEvent & {
        const bool birth = a == KeptAnchor::Birth;
        const TSpDate date = birth ? p->DogTarih : p->OlTarih;
        DetailEvent &ev = shownEvent(d.events, b, birth ? "BIRT" : "DEAT",
                                     shownDate(tree, p->KeptId, true, date, a), dateKey(date));
        // The card's birth place is filled in only while the event has none, so a place read from
        // kept lines is not overwritten.
        if (birth && ev.place.isEmpty())
            ev.place = p->DogYer;
        return ev;
    };
    readRecord(b, tree.Kept.person(p->KeptId), d, true, &d, personShown);
    // A first name with nothing of its own is the card's.
    if (!d.names.isEmpty() && d.names.first().name.isEmpty() && d.names.first().type.isEmpty() &&
        d.names.first().other.isEmpty() && d.names.first().notes.isEmpty() && d.names.first().sources.isEmpty())
        d.names.removeFirst();
    // An unnamed first entry that is still here has notes, sources or other lines of its own, so
    // it gets the card's name as its heading.
    if (!d.names.isEmpty() && d.names.first().name.isEmpty())
        d.names.first().name = NameLine(*p, tree.Lang);
    // Sorting waits until the whole record is read, since blocks still look up and append events
    // before that.
    sortEvents(d.events);

    for (const int32_t g : p->Fams) {
        const TFamData *f = tree.family(g);
        if (!f || f->KeptId == 0)
            continue;
        FamilyDetails fd;
        fd.family = g;
        // The spouse is whichever parent place does not hold n. If nobody is there the name stays
        // empty, and the writer shows the family as "F" with its number.
        const int32_t spouse = f->Baba == n ? f->Anne : f->Baba;
        if (const TTreeData *s = tree.person(spouse))
            fd.spouse = NameLine(*s, tree.Lang);
        // Does for marriage and divorce what personShown does for birth and death, but both events
        // have a place on the card. It captures fd and f of this round, so it is made anew for
        // each family.
        const std::function<DetailEvent &(KeptAnchor)> familyShown = [&](KeptAnchor a) -> DetailEvent & {
            const bool marr = a == KeptAnchor::Marriage;
            const TSpDate date = marr ? f->MarTarih : f->DivTarih;
            DetailEvent &ev = shownEvent(fd.events, b, marr ? "MARR" : "DIV",
                                         shownDate(tree, f->KeptId, false, date, a), dateKey(date));
            if (ev.place.isEmpty())
                ev.place = marr ? f->MarPlace : f->DivPlace;
            return ev;
        };
        readRecord(b, tree.Kept.family(f->KeptId), fd, false, nullptr, familyShown);
        sortEvents(fd.events);
        // A spouse's name alone is no reason to list the family; at least one event, source, note
        // or other line is needed.
        if (!fd.events.isEmpty() || !fd.sources.isEmpty() || !fd.notes.isEmpty() || !fd.other.isEmpty())
            d.families.append(fd);
    }
    return d;
}

namespace {

// Collects the output in out, as plain text or as HTML depending on html. It is created with a
// braced list, so the order of the three members is part of its use.
struct Writer {
    const LangTextList &texts;
    QString out;
    bool html = false;

    // One item: plain text indented by two blanks a level (its further lines two more), or
    // a paragraph indented as far, a link around it when href is given.
    void line(int indent, const QString &text, const QString &href = QString())
    {
        const QStringList parts = text.split(u'\n');
        if (!html) {
            // At indent 1 the first line gets two blanks and its further lines four. A link has no
            // place in plain text and is ignored there.
            for (qsizetype i = 0; i < parts.size(); ++i)
                out += QString(indent * 2 + (i ? 2 : 0), u' ') + parts.at(i) + u'\n';
            return;
        }
        QStringList escaped;
        for (const QString &p : parts)
            escaped << p.toHtmlEscaped();
        // The parts are escaped before they are joined, otherwise the <br> between them would be
        // shown as text.
        QString body = escaped.join(QStringLiteral("<br>"));
        if (!href.isEmpty())
            body = QStringLiteral("<a href=\"") + href.toHtmlEscaped() + QStringLiteral("\">") + body +
                   QStringLiteral("</a>");
        // The style pre-wrap keeps the blanks that withOtherLines puts before nested lines. The
        // indent is put in before the body is attached, so a "%1" in a user's text is left alone.
        out += QStringLiteral("<p style=\"margin:0; margin-left:%1em; white-space:pre-wrap\">").arg(indent) +
               body + QStringLiteral("</p>\n");
    }
    void field(int indent, Label l, const QString &value)
    {
        // Empty values print nothing, so callers can pass a field without testing it.
        if (!value.isEmpty())
            line(indent, label(texts, l) + QStringLiteral(": ") + value);
    }
    void others(int indent, const QList<DetailLine> &ls)
    {
        for (const DetailLine &l : ls)
            line(indent + l.depth, l.value.isEmpty() ? l.tag : l.tag + u' ' + l.value);
    }
    void citation(int indent, const DetailCitation &c)
    {
        // An inline source has no reference and gets no link. For a record the reference is
        // percent-encoded, "@S1@" becoming "source:%40S1%40", and DetailsLinkSource turns it back.
        QString head = label(texts, LSource) + QStringLiteral(": ");
        head += c.title.isEmpty() ? c.reference : c.title;
        // A source record opens whole from its link; an inline source shows all it holds here.
        const QString href = c.reference.isEmpty()
                                 ? QString()
                                 : QStringLiteral("source:") + QString::fromLatin1(QUrl::toPercentEncoding(c.reference));
        line(indent, head, href);
        field(indent + 1, LAuthor, c.author);
        field(indent + 1, LPublication, c.publication);
        field(indent + 1, LRepository, c.repository);
        field(indent + 1, LPage, c.page);
        field(indent + 1, LQuality, c.quality);
        field(indent + 1, LText, c.data);
        for (const QString &n : c.notes)
            field(indent + 1, LNote, n);
        others(indent + 1, c.other);
    }
    void event(int indent, const DetailEvent &e)
    {
        // The heading is the name, then the type in brackets and the value after a colon where
        // they exist, for example "Event (Military): Sergeant".
        QString head = e.name;
        if (!e.type.isEmpty())
            head += QStringLiteral(" (") + e.type + u')';
        if (!e.value.isEmpty())
            head += QStringLiteral(": ") + e.value;
        line(indent, head);
        field(indent + 1, LDate, e.date);
        field(indent + 1, LPlace, e.place);
        field(indent + 1, LAge, e.age);
        field(indent + 1, LCause, e.cause);
        field(indent + 1, LAddress, e.address);
        for (const QString &n : e.notes)
            field(indent + 1, LNote, n);
        for (const DetailCitation &c : e.sources)
            citation(indent + 1, c);
        others(indent + 1, e.other);
    }
};

}  // namespace

namespace {

// Declared ahead because the two public functions below use it before its body appears.
void writeDetails(Writer &w, const PersonDetails &d);

}  // namespace

QString PersonDetailsText(const PersonDetails &d, const LangTextList &texts)
{
    Writer w{texts, {}};
    writeDetails(w, d);
    return w.out;
}

QString PersonDetailsHtml(const PersonDetails &d, const LangTextList &texts)
{
    Writer w{texts, {}, true};
    writeDetails(w, d);
    return w.out;
}

QString DetailsLinkSource(const QString &link)
{
    // Any other link gives an empty string, which tells the caller that it names no source. The
    // seven characters cut off are "source:".
    if (!link.startsWith(u"source:"))
        return QString();
    return QUrl::fromPercentEncoding(link.mid(7).toLatin1());
}

QString DetailsTitle(const LangTextList &texts)
{
    return label(texts, LDetails);
}

SourceRecordDetails BuildSourceRecord(const FamilyTree &tree, const KeptRecordIndex &records,
                                      QByteArrayView reference, const LangTextList &texts)
{
    SourceRecordDetails s;
    if (records.record(reference).empty())
        return s;
    s.found = true;
    // The record read as a citation of it that says nothing of its own.
    Builder b(tree, records, texts);
    // This made-up SOUR line lets citation() do the reading. Its value is only a view of
    // reference, which is enough because citation() copies what it keeps into strings.
    Line cite;
    cite.level = 1;
    cite.tag = "SOUR";
    cite.value = reference;
    const std::vector<Line> ls{cite};
    s.source = b.citation(ls, 0, 1);
    // The lines under the repository line (a call number), then a linked repository's lines
    // beyond its name (its address, its notes).
    const KeptRecordIndex::Lines r = records.record(reference);
    // The record is split a second time because citation() takes only the name of the repository
    // and leaves out the lines under REPO.
    std::vector<Line> own;
    for (const KeptLine *k = r.begin; k != r.end; ++k)
        own.push_back(split(*k));
    for (size_t i = 1; i < own.size(); ++i) {
        if (own[i].level != 1 || own[i].tag != QByteArrayView("REPO"))
            continue;
        // Base 2 gives the level 2 lines under REPO depth 0. Only the first REPO line is handled,
        // as both ways out of this round end the loop.
        b.otherLines(own, i + 1, Builder::blockEnd(own, i), 2, s.repositoryLines);
        if (!isRef(own[i].value))
            break;
        const KeptRecordIndex::Lines repo = records.record(own[i].value);
        std::vector<Line> rl;
        for (const KeptLine *q = repo.begin; q != repo.end; ++q)
            rl.push_back(split(*q));
        // Starts behind the repository's own level 0 line and goes block by block. NAME is left
        // out because s.source.repository already shows it.
        for (size_t j = 1; j < rl.size(); j = Builder::blockEnd(rl, j))
            if (!(rl[j].level == 1 && rl[j].tag == QByteArrayView("NAME")))
                b.otherLines(rl, j, Builder::blockEnd(rl, j), 1, s.repositoryLines);
        break;
    }
    return s;
}

QString SourceRecordTitle(const SourceRecordDetails &s, const LangTextList &texts)
{
    return label(texts, LSource) + QStringLiteral(": ") +
           (s.source.title.isEmpty() ? s.source.reference : s.source.title);
}

QString SourceRecordText(const SourceRecordDetails &s, const LangTextList &texts)
{
    Writer w{texts, {}};
    // For a reference without a record the text is empty, without even a label.
    if (!s.found)
        return w.out;
    const DetailCitation &c = s.source;
    w.field(0, LSource, c.title.isEmpty() ? c.reference : c.title);
    w.field(0, LAuthor, c.author);
    w.field(0, LPublication, c.publication);
    w.field(0, LRepository, c.repository);
    // Printed straight after the repository and one step further in, so that they read as part of
    // it.
    w.others(1, s.repositoryLines);
    for (const QString &n : c.notes)
        w.field(0, LNote, n);
    w.others(0, c.other);
    return w.out;
}

namespace {

void writeDetails(Writer &w, const PersonDetails &d)
{
    // Both output forms pass through here, so they have the same content in the same order. A
    // heading is written only when its list has something in it.
    const LangTextList &texts = w.texts;
    if (d.empty()) {
        w.line(0, label(texts, LNothing));
        return;
    }
    if (!d.events.isEmpty()) {
        w.line(0, label(texts, LEvents));
        for (const DetailEvent &e : d.events)
            w.event(1, e);
    }
    if (!d.sources.isEmpty()) {
        w.line(0, label(texts, LSources));
        for (const DetailCitation &c : d.sources)
            w.citation(1, c);
    }
    if (!d.notes.isEmpty()) {
        w.line(0, label(texts, LNotes));
        for (const QString &n : d.notes)
            w.line(1, n);
    }
    // Names and aliases share one heading, so it is needed when either list has entries.
    if (!d.names.isEmpty() || !d.aliases.isEmpty()) {
        w.line(0, label(texts, LOtherNames));
        for (const DetailName &n : d.names) {
            w.line(1, n.type.isEmpty() ? n.name : n.name + QStringLiteral(" (") + n.type + u')');
            for (const QString &note : n.notes)
                w.field(2, LNote, note);
            for (const DetailCitation &c : n.sources)
                w.citation(2, c);
            w.others(2, n.other);
        }
        for (const QString &a : d.aliases)
            w.field(1, LAlias, a);
    }
    if (!d.identifiers.isEmpty()) {
        w.line(0, label(texts, LIdentifiers));
        w.others(1, d.identifiers);
    }
    w.field(0, LChanged, d.changed);
    if (!d.other.isEmpty()) {
        w.line(0, label(texts, LOther));
        w.others(1, d.other);
    }
    for (const FamilyDetails &f : d.families) {
        // A family without a known spouse is headed by its number, such as "F3".
        w.line(0, label(texts, LFamily) + QStringLiteral(": ") + (f.spouse.isEmpty() ? QStringLiteral("F") + QString::number(f.family) : f.spouse));
        for (const DetailEvent &e : f.events)
            w.event(1, e);
        for (const DetailCitation &c : f.sources)
            w.citation(1, c);
        for (const QString &n : f.notes)
            w.field(1, LNote, n);
        w.others(1, f.other);
    }
}

}  // namespace

}  // namespace norvel
