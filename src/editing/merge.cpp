#include "merge.h"

#include "dates.h"
#include "deletion.h"
#include "familyremoval.h"
#include "keptedit.h"
#include "textrules.h"
#include "treedocument.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <unordered_set>

namespace norvel {

QString PersonReference(int32_t n)
{
    return QStringLiteral("I") + QString::number(n);
}

namespace {

QString familyReference(int32_t n)
{
    return QStringLiteral("F") + QString::number(n);
}

using Lines = std::vector<KeptEditLine>;

// The lines of every block of that anchor and key, in order.
Lines linesOf(const KeptEditBlocks &blocks, KeptAnchor anchor, int32_t key = 0)
{
    Lines out;
    for (const KeptEditBlock &b : blocks)
        if (b.anchor == anchor && b.key == key)
            out.insert(out.end(), b.lines.begin(), b.lines.end());
    return out;
}

QByteArray firstText(const KeptEditBlocks &blocks, KeptAnchor anchor, int32_t key = 0)
{
    for (const KeptEditBlock &b : blocks)
        if (b.anchor == anchor && b.key == key && !b.lines.empty())
            return b.lines.front().text;
    return {};
}

void put(KeptEditBlocks &out, KeptAnchor anchor, int32_t key, Lines lines)
{
    if (!lines.empty())
        out.push_back({anchor, key, std::move(lines)});
}

void append(Lines &to, const Lines &from, int shift = 0)
{
    for (const KeptEditLine &l : from)
        to.push_back(shift ? ShiftedLevel(l, shift) : l);
}

QByteArray noteLine(int level, const QString &note)
{
    return QByteArray::number(level) + " NOTE " + note.toUtf8();
}

// One event (birth, death, marriage, divorce) of two records joined: the chosen date and place
// with their kept lines make the event of the joined record; a date, a place or an event line
// of a side that is not the chosen one and says something else goes into a second event line
// of that side with a note, under the record.
struct EventKind {
    QByteArray tag;  // "1 BIRT"
    KeptAnchor event, date, dateText;
    bool hasPlace;   // the place anchor follows the date anchor
};

struct EventSide {
    const KeptEditBlocks *blocks;
    TSpDate date;
    QString place;
    // The DATE line as read (KeptDateLine): from the side's kept lines, or for a record kept
    // whole from its own text, which holds no date-text block.
    QByteArray dateRead;
};

QByteArray dateRead(const FamilyTree &tree, int32_t keptId, bool person, KeptAnchor event)
{
    return keptId ? KeptDateLine(tree.Kept, keptId, person, event).toByteArray() : QByteArray();
}

void mergeEvent(const EventKind &k, const EventSide side[2], int dateWinner, int placeWinner,
                const QString &note, Language lang, KeptEditBlocks &main, Lines &record)
{
    const KeptAnchor placeAnchor = KeptAnchor(uint8_t(k.event) + 2);
    const int32_t eventKey = int32_t(k.event);
    const QString place = k.hasPlace ? side[placeWinner].place : QString();
    // The DATE line a side's record is written with: the text read while it still says the
    // date kept, else the date in the program's form.
    auto dateLine = [&](int s) {
        const QByteArray &text = side[s].dateRead;
        if (!text.isEmpty() && TextToSpDate(QString::fromUtf8(text.mid(7)).trimmed()) == side[s].date)
            return text;
        return SpDateDolu(side[s].date) ? "2 DATE " + SpDateToText(side[s].date, false).toUtf8() : QByteArray();
    };
    const QByteArray winnerDate = dateLine(dateWinner);
    const QByteArray winnerLine = firstText(*side[dateWinner].blocks, KeptAnchor::EventLine, eventKey);
    Lines eventLine, dateText, eventSubs, dateSubs, placeSubs;
    for (int s : {dateWinner, 1 - dateWinner}) {
        const KeptEditBlocks &b = *side[s].blocks;
        const bool winner = s == dateWinner;
        const QByteArray &text = side[s].dateRead;
        const QByteArray line = firstText(b, KeptAnchor::EventLine, eventKey);
        const QByteArray written = dateLine(s);
        const bool dateLost = !winner && !written.isEmpty() && written != winnerDate;
        const bool placeLost = k.hasPlace && s != placeWinner && !side[s].place.isEmpty() &&
                               !SameCaseless(side[s].place, place, lang);
        const bool lineLost = !winner && !line.isEmpty() && !winnerLine.isEmpty() && line != winnerLine;
        const bool second = dateLost || placeLost || lineLost;
        if (second) {
            record.push_back(KeptText(line.isEmpty() ? k.tag : line));
            if (dateLost) {
                record.push_back(KeptText(written));
                append(record, linesOf(b, k.date));
            }
            if (placeLost) {
                record.push_back(KeptText("2 PLAC " + side[s].place.toUtf8()));
                append(record, linesOf(b, placeAnchor));
            }
            if (dateLost)
                append(record, linesOf(b, k.event));
            record.push_back(KeptText(noteLine(2, note)));
        }
        if (!second && !line.isEmpty() && eventLine.empty())
            eventLine.push_back(KeptText(line));
        if (!text.isEmpty() && !dateLost)
            dateText.push_back(KeptText(text));
        if (!dateLost) {
            append(dateSubs, linesOf(b, k.date));
            append(eventSubs, linesOf(b, k.event));
        }
        if (k.hasPlace && !placeLost)
            append(placeSubs, linesOf(b, placeAnchor));
    }
    put(main, KeptAnchor::EventLine, eventKey, std::move(eventLine));
    put(main, k.dateText, 0, std::move(dateText));
    put(main, k.date, 0, std::move(dateSubs));
    if (k.hasPlace)
        put(main, placeAnchor, 0, std::move(placeSubs));
    put(main, k.event, 0, std::move(eventSubs));
}

bool eventAnchor(const EventKind &k, const KeptEditBlock &b)
{
    if (b.anchor == KeptAnchor::EventLine)
        return b.key == int32_t(k.event);
    return b.anchor == k.event || b.anchor == k.date || b.anchor == k.dateText ||
           (k.hasPlace && b.anchor == KeptAnchor(uint8_t(k.event) + 2));
}

const EventKind kBirth{"1 BIRT", KeptAnchor::Birth, KeptAnchor::BirthDate, KeptAnchor::BirthDateText, true};
const EventKind kDeath{"1 DEAT", KeptAnchor::Death, KeptAnchor::DeathDate, KeptAnchor::DeathDateText, false};
const EventKind kMarriage{"1 MARR", KeptAnchor::Marriage, KeptAnchor::MarriageDate, KeptAnchor::MarriageDateText, true};
const EventKind kDivorce{"1 DIV", KeptAnchor::Divorce, KeptAnchor::DivorceDate, KeptAnchor::DivorceDateText, true};

// The NAME line a person's record is written with.
QByteArray nameLineOf(const TTreeData &p, const KeptEditBlocks &b)
{
    for (const KeptEditBlock &block : b) {
        if (block.anchor == KeptAnchor::NameLine && block.lines.size() == 3 &&
            QString::fromUtf8(block.lines[1].text) == p.Ad && QString::fromUtf8(block.lines[2].text) == p.Soyad)
            return block.lines[0].text;
    }
    QByteArray line = "1 NAME " + p.Ad.toUtf8();
    if (!p.Soyad.isEmpty())
        line += " /" + p.Soyad.toUtf8() + '/';
    const QByteArray suffix = firstText(b, KeptAnchor::NameSuffix);
    if (!suffix.isEmpty())
        line += ' ' + suffix;
    return line;
}

bool isNameAnchor(KeptAnchor a)
{
    return a == KeptAnchor::Name || a == KeptAnchor::NameLine || a == KeptAnchor::NameSuffix;
}

QString normalPath(QString p)
{
    p.replace(u'\\', u'/');
    return p;
}

// Two stored picture paths reach the same file: the same text, or the same file found from the
// data file's folder.
bool samePicture(const QString &a, const QString &b, const QString &folder)
{
    const QString na = normalPath(a), nb = normalPath(b);
    if (na == nb)
        return true;
    const QDir dir(folder);
    const QString ca = QFileInfo(dir.filePath(na)).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(dir.filePath(nb)).canonicalFilePath();
}

bool isAncestor(const FamilyTree &tree, int32_t ancestor, int32_t of)
{
    std::vector<int32_t> todo{of};
    std::unordered_set<int32_t> seen{of};
    while (!todo.empty()) {
        const TTreeData *p = tree.person(todo.back());
        todo.pop_back();
        const TFamData *f = p ? tree.family(p->Famc) : nullptr;
        if (!f)
            continue;
        for (const int32_t parent : {f->Anne, f->Baba}) {
            if (parent == ancestor)
                return true;
            if (tree.validPerson(parent) && seen.insert(parent).second)
                todo.push_back(parent);
        }
    }
    return false;
}

bool isParentOf(const FamilyTree &tree, int32_t parent, int32_t child)
{
    const TFamData *f = tree.family(tree.person(child)->Famc);
    return f && (f->Anne == parent || f->Baba == parent);
}

void addOnce(NumberList &list, int32_t n)
{
    if (!list.contains(n))
        list.append(n);
}

// Every entry of from becomes to, and to stays once (at its first place).
void replaceOnce(NumberList &list, int32_t from, int32_t to)
{
    bool seen = false;
    NumberList out;
    out.reserve(list.size());
    for (int32_t n : list) {
        if (n == from)
            n = to;
        if (n == to) {
            if (seen)
                continue;
            seen = true;
        }
        out.append(n);
    }
    list = std::move(out);
}

// The lines of the note record a person took as read that are not its text (a source under the
// note, its change date, a REFN), in their order, as the writer writes them: the text lines are
// the CONC and CONT lines not under another line of level 1, and a reference the reader renamed
// is named as renamed.
Lines noteRecordOtherLines(const KeptLines &k, int32_t keptId)
{
    Lines out;
    const KeptLines::WholeNote *w = keptId ? k.wholeNote(keptId) : nullptr;
    if (!w)
        return out;
    const char *b = k.source.constData();
    qsizetype at = w->begin;
    const qsizetype stop = w->end;
    bool first = true, under = false;
    while (at < stop) {
        qsizetype e = at;
        while (e < stop && b[e] != '\r' && b[e] != '\n')
            ++e;
        qsizetype s = at;
        while (s < e && uchar(b[s]) < 33)
            ++s;
        qsizetype t = e;
        while (t > s && uchar(b[t - 1]) < 33)
            --t;
        at = e;
        if (at < stop) {
            const char c = b[at++];
            if (at < stop && (b[at] == '\r' || b[at] == '\n') && b[at] != c)
                ++at;
        }
        if (s == t || std::exchange(first, false))
            continue;
        QByteArray line(b + s, t - s);
        const QByteArray tag = line.mid(2, 4);
        const bool textTag = tag == "CONC" || tag == "CONT";
        if (line.startsWith("1 "))
            under = !textTag;
        if (textTag && !under)
            continue;
        // A pointer of a record the reader renamed names it by its new reference.
        const qsizetype open = line.indexOf('@');
        const qsizetype close = open < 0 ? -1 : line.indexOf('@', open + 1);
        if (close > open + 1 && close == line.size() - 1) {
            const auto it = k.renamed.constFind(line.mid(open + 1, close - open - 1));
            if (it != k.renamed.constEnd())
                line = line.first(open) + '@' + *it + '@';
        }
        out.push_back(KeptText(line));
    }
    return out;
}

bool preferDate(TSpDate a, TSpDate b)
{
    auto precision = [](TSpDate d) { return (d.Year ? 4 : 0) + (d.Month ? 2 : 0) + (d.Day ? 1 : 0); };
    return precision(b) > precision(a);
}

}  // namespace

MergeRefusal MergeRefusalFor(const FamilyTree &tree, int32_t first, int32_t second)
{
    if (!tree.validPerson(first) || !tree.validPerson(second))
        return MergeRefusal::NotAPerson;
    if (first == second)
        return MergeRefusal::SamePerson;
    for (const TFamData &f : tree.FamList)
        if ((f.Anne == first && f.Baba == second) || (f.Anne == second && f.Baba == first))
            return MergeRefusal::Spouses;
    if (isParentOf(tree, first, second) || isParentOf(tree, second, first))
        return MergeRefusal::ParentAndChild;
    if (isAncestor(tree, first, second) || isAncestor(tree, second, first))
        return MergeRefusal::Ancestor;
    return MergeRefusal::None;
}

MergeChoice PreselectedChoice(const FamilyTree &tree, int32_t first, int32_t second)
{
    MergeChoice c;
    const TTreeData *a = tree.person(first);
    const TTreeData *b = tree.person(second);
    if (!a || !b)
        return c;
    const auto other = MergeSide::Second;
    if (TrimBlanks(a->Ad + a->Soyad).isEmpty() && !TrimBlanks(b->Ad + b->Soyad).isEmpty())
        c.name = other;
    if (!a->isMale() && !a->isFemale() && (b->isMale() || b->isFemale()))
        c.sex = other;
    if (preferDate(a->DogTarih, b->DogTarih))
        c.birthDate = other;
    if (a->DogYer.isEmpty() && !b->DogYer.isEmpty())
        c.birthPlace = other;
    if (preferDate(a->OlTarih, b->OlTarih))
        c.deathDate = other;
    if (!tree.validFamily(a->Famc) && tree.validFamily(b->Famc))
        c.parents = other;
    return c;
}

bool FamiliesCanMerge(const FamilyTree &tree, int32_t first, int32_t second)
{
    const TFamData *a = tree.family(first);
    const TFamData *b = tree.family(second);
    if (!a || !b || first == second)
        return false;
    auto fits = [](int32_t x, int32_t y) { return x == y || x == 0 || y == 0; };
    if (!fits(a->Anne, b->Anne) || !fits(a->Baba, b->Baba))
        return false;
    // Joined, a parent must not become a child of their own family.
    const int32_t anne = a->Anne ? a->Anne : b->Anne, baba = a->Baba ? a->Baba : b->Baba;
    for (const int32_t c : a->Cocuklari + b->Cocuklari)
        if (c == anne || c == baba)
            return false;
    return true;
}

int32_t MergeFamilies(FamilyTree &tree, int32_t first, int32_t second, const QString &keptNote)
{
    if (!FamiliesCanMerge(tree, first, second))
        return 0;
    const TFamData a = *std::as_const(tree).family(first);
    const TFamData b = *std::as_const(tree).family(second);
    const QString note = keptNote.arg(familyReference(second));
    const KeptEditBlocks ka = ReadKeptBlocks(tree.Kept.family(a.KeptId));
    const KeptEditBlocks kb = ReadKeptBlocks(tree.Kept.family(b.KeptId));

    TFamData m = a;
    m.Anne = a.Anne ? a.Anne : b.Anne;
    m.Baba = a.Baba ? a.Baba : b.Baba;
    for (const int32_t c : b.Cocuklari)
        addOnce(m.Cocuklari, c);
    const int marrWinner = !SpDateDolu(a.MarTarih) && SpDateDolu(b.MarTarih) ? 1 : 0;
    const int marrPlaceWinner = a.MarPlace.isEmpty() && !b.MarPlace.isEmpty() ? 1 : 0;
    const int divWinner = !SpDateDolu(a.DivTarih) && SpDateDolu(b.DivTarih) ? 1 : 0;
    const int divPlaceWinner = a.DivPlace.isEmpty() && !b.DivPlace.isEmpty() ? 1 : 0;
    m.MarTarih = marrWinner ? b.MarTarih : a.MarTarih;
    m.MarPlace = marrPlaceWinner ? b.MarPlace : a.MarPlace;
    m.DivTarih = divWinner ? b.DivTarih : a.DivTarih;
    m.DivPlace = divPlaceWinner ? b.DivPlace : a.DivPlace;

    KeptEditBlocks blocks;
    Lines record;
    const EventSide marr[2] = {
        {&ka, a.MarTarih, a.MarPlace, dateRead(tree, a.KeptId, false, KeptAnchor::Marriage)},
        {&kb, b.MarTarih, b.MarPlace, dateRead(tree, b.KeptId, false, KeptAnchor::Marriage)}};
    const EventSide div[2] = {
        {&ka, a.DivTarih, a.DivPlace, dateRead(tree, a.KeptId, false, KeptAnchor::Divorce)},
        {&kb, b.DivTarih, b.DivPlace, dateRead(tree, b.KeptId, false, KeptAnchor::Divorce)}};
    mergeEvent(kMarriage, marr, marrWinner, marrPlaceWinner, note, tree.Lang, blocks, record);
    mergeEvent(kDivorce, div, divWinner, divPlaceWinner, note, tree.Lang, blocks, record);
    for (const KeptEditBlocks *side : {&ka, &kb})
        for (const KeptEditBlock &block : *side)
            if (!eventAnchor(kMarriage, block) && !eventAnchor(kDivorce, block))
                blocks.push_back(block);
    record.push_back(KeptText("1 _MERGED " + familyReference(second).toUtf8()));
    put(blocks, KeptAnchor::Record, 0, std::move(record));

    // The links: children and parents of the second family belong to the first.
    for (const int32_t c : b.Cocuklari)
        if (TTreeData *p = tree.person(c); p && p->Famc == second)
            p->Famc = first;
    for (const int32_t parent : {b.Anne, b.Baba})
        if (TTreeData *p = tree.person(parent))
            replaceOnce(p->Fams, second, first);
    for (const int32_t parent : {m.Anne, m.Baba})
        if (TTreeData *p = tree.person(parent))
            addOnce(p->Fams, first);

    // Kept lines that named the second family name the first; when the first had no kept
    // identity it takes the second's, so those lines need no change.
    if (a.KeptId == 0 && b.KeptId != 0) {
        m.KeptId = b.KeptId;
        tree.family(second)->KeptId = 0;
    } else if (b.KeptId != 0) {
        RetargetKeptEverywhere(tree, KeptPointer::Family, b.KeptId, a.KeptId);
        RetargetKept(blocks, KeptPointer::Family, b.KeptId, a.KeptId);
    }
    *tree.family(first) = m;
    TFamData &gone = *tree.family(second);
    gone.Anne = gone.Baba = 0;
    gone.Cocuklari.clear();
    const bool firstWasLast = first == tree.familyCount();
    tree.noteKeptOfFamily(tree.FamList[size_t(second - 1)].KeptId);
    RemoveFamily(tree, second);
    const int32_t now = firstWasLast ? second : first;
    SetFamilyKept(tree, now, blocks);
    return now;
}

MergeResult MergePersons(FamilyTree &tree, int32_t first, int32_t second, const MergeChoice &choice)
{
    MergeResult result;
    result.refusal = MergeRefusalFor(tree, first, second);
    if (result.refusal != MergeRefusal::None)
        return result;
    const QString note = choice.keptNote.arg(PersonReference(second));

    // Parents: two families whose parents agree become one; otherwise the chosen one stays the
    // joined person's and the other is named under the merge line.
    int32_t otherParents = 0;
    {
        const int32_t fa = tree.IndiList[size_t(first - 1)].Famc;
        const int32_t fb = tree.IndiList[size_t(second - 1)].Famc;
        if (tree.validFamily(fa) && tree.validFamily(fb) && fa != fb) {
            if (FamiliesCanMerge(tree, fa, fb)) {
                MergeFamilies(tree, fa, fb, choice.keptNote);
            } else {
                const bool keepFirst = choice.parents == MergeSide::First;
                otherParents = keepFirst ? fb : fa;
                const int32_t leaving = keepFirst ? second : first;
                tree.family(otherParents)->Cocuklari.removeAll(leaving);
                tree.person(leaving)->Famc = keepFirst ? fa : fb;
                tree.family(keepFirst ? fa : fb)->Cocuklari.append(leaving);
                if (tree.FamList[size_t(otherParents - 1)].KeptId == 0)
                    tree.family(otherParents)->KeptId = FreshFamilyKeptId(tree);
            }
        }
    }

    const TTreeData a = tree.IndiList[size_t(first - 1)];
    const TTreeData b = tree.IndiList[size_t(second - 1)];
    const KeptEditBlocks ka = ReadKeptBlocks(tree.Kept.person(a.KeptId));
    const KeptEditBlocks kb = ReadKeptBlocks(tree.Kept.person(b.KeptId));
    const KeptEditBlocks *kept[2] = {&ka, &kb};
    const TTreeData *side[2] = {&a, &b};
    auto pick = [](MergeSide s) { return s == MergeSide::First ? 0 : 1; };
    const int nameW = pick(choice.name), sexW = pick(choice.sex);

    TTreeData m = a;
    m.Ad = side[nameW]->Ad;
    m.Soyad = side[nameW]->Soyad;
    m.Cinsiyet = side[sexW]->Cinsiyet;
    m.DogTarih = side[pick(choice.birthDate)]->DogTarih;
    m.DogYer = side[pick(choice.birthPlace)]->DogYer;
    m.OlTarih = side[pick(choice.deathDate)]->OlTarih;
    if (m.Notlar.isEmpty())
        m.Notlar = b.Notlar;
    else if (!b.Notlar.isEmpty() && b.Notlar != a.Notlar)
        m.Notlar += QStringLiteral("\r\n") + b.Notlar;
    for (const int32_t f : b.Fams)
        addOnce(m.Fams, f);
    if (!tree.validFamily(m.Famc))
        m.Famc = b.Famc;

    // The kept lines of the joined record.
    KeptEditBlocks blocks;
    Lines record, merged;
    merged.push_back(KeptText("1 _MERGED " + PersonReference(second).toUtf8()));
    for (const KeptEditBlocks *s : kept)
        put(blocks, KeptAnchor::RecordStart, 0, linesOf(*s, KeptAnchor::RecordStart));
    // Names: the other name, when it reads otherwise, becomes a second NAME line with the lines
    // that were under it.
    {
        const QByteArray wLine = nameLineOf(*side[nameW], *kept[nameW]);
        const QByteArray lLine = nameLineOf(*side[1 - nameW], *kept[1 - nameW]);
        for (const KeptEditBlock &block : *kept[nameW])
            if (isNameAnchor(block.anchor))
                blocks.push_back(block);
        const Lines loserSubs = linesOf(*kept[1 - nameW], KeptAnchor::Name);
        if (SameCaseless(QString::fromUtf8(wLine), QString::fromUtf8(lLine), tree.Lang)) {
            put(blocks, KeptAnchor::Name, 0, loserSubs);
        } else {
            const TTreeData &l = *side[1 - nameW];
            record.push_back(KeptText(lLine));
            if (!l.Ad.isEmpty())
                record.push_back(KeptText("2 GIVN " + l.Ad.toUtf8()));
            if (!l.Soyad.isEmpty())
                record.push_back(KeptText("2 SURN " + l.Soyad.toUtf8()));
            append(record, loserSubs);
            record.push_back(KeptText(noteLine(2, note)));
        }
    }
    // Sex: the lines of a side whose sex the joined record has stay where they were; the sex of
    // the other side, when it differs, goes under the merge line. Lines kept for a sex the side
    // did not have (written only if it had it) stay as they were.
    for (int s : {0, 1}) {
        const TTreeData &p = *side[s];
        const bool known = p.isMale() || p.isFemale();
        const bool same = p.Cinsiyet == m.Cinsiyet || (!known && !m.isMale() && !m.isFemale());
        for (const KeptEditBlock &block : *kept[s]) {
            if (block.anchor != KeptAnchor::Sex)
                continue;
            if (same || block.key != (known ? 1 : 0))
                blocks.push_back(block);
            else
                append(merged, block.lines, 1);
        }
        if (!same && known) {
            const auto at = merged.end() - qsizetype(linesOf(*kept[s], KeptAnchor::Sex, 1).size());
            merged.insert(at, KeptText(p.isMale() ? "2 SEX M" : "2 SEX F"));
        }
    }
    {
        const EventSide birth[2] = {{&ka, a.DogTarih, a.DogYer, dateRead(tree, a.KeptId, true, KeptAnchor::Birth)},
                                    {&kb, b.DogTarih, b.DogYer, dateRead(tree, b.KeptId, true, KeptAnchor::Birth)}};
        const EventSide death[2] = {{&ka, a.OlTarih, QString(), dateRead(tree, a.KeptId, true, KeptAnchor::Death)},
                                    {&kb, b.OlTarih, QString(), dateRead(tree, b.KeptId, true, KeptAnchor::Death)}};
        mergeEvent(kBirth, birth, pick(choice.birthDate), pick(choice.birthPlace), note, tree.Lang, blocks, record);
        mergeEvent(kDeath, death, pick(choice.deathDate), 0, note, tree.Lang, blocks, record);
    }
    // Pictures: the second's that reach a file the first has already are that picture once,
    // with the lines of both.
    const QString folder = QFileInfo(tree.GedFile).absolutePath();
    for (const KeptEditBlock &block : ka)
        if (block.anchor == KeptAnchor::Picture)
            blocks.push_back(block);
    for (const QString &path : b.Obje) {
        QString same;
        for (const QString &mine : std::as_const(m.Obje))
            if (samePicture(mine, path, folder)) {
                same = mine;
                break;
            }
        const QByteArray key = path.toUtf8();
        for (const KeptEditBlock &block : kb) {
            if (block.anchor != KeptAnchor::Picture || block.lines.empty() || block.lines.front().text != key)
                continue;
            KeptEditBlock moved = block;
            if (!same.isEmpty())
                moved.lines.front().text = same.toUtf8();
            blocks.push_back(std::move(moved));
        }
        if (same.isEmpty())
            m.Obje.append(path);
    }
    // The other parents' lines, when that family is no longer the person's, go under the merge
    // line with a pointer to it.
    for (int s : {0, 1}) {
        for (const KeptEditBlock &block : *kept[s]) {
            if (block.anchor != KeptAnchor::ParentFamily)
                continue;
            if (otherParents && block.key == tree.FamList[size_t(otherParents - 1)].KeptId)
                append(merged, block.lines, 1);
            else
                blocks.push_back(block);
        }
    }
    if (otherParents)
        merged.insert(merged.begin() + 1, {KeptPointer::Family, tree.FamList[size_t(otherParents - 1)].KeptId, "2 FAMC "});
    // Everything else stays under the anchor it had, the first's lines before the second's.
    for (const KeptEditBlocks *s : kept) {
        for (const KeptEditBlock &block : *s) {
            const KeptAnchor an = block.anchor;
            if (an == KeptAnchor::RecordStart || isNameAnchor(an) || an == KeptAnchor::Sex ||
                an == KeptAnchor::Picture || an == KeptAnchor::ParentFamily || eventAnchor(kBirth, block) ||
                eventAnchor(kDeath, block))
                continue;
            blocks.push_back(block);
        }
    }
    append(record, merged);
    put(blocks, KeptAnchor::Record, 0, std::move(record));
    // The note record read of the second, when the joined person keeps the first's identity
    // (and with it the first's note record read), gives its other lines to the joined person's
    // note record, after those of the first.
    if (a.KeptId != 0 && b.KeptId != 0)
        put(blocks, KeptAnchor::NoteRecord, 0, noteRecordOtherLines(tree.Kept, b.KeptId));

    // Links: every family names the first where it named the second.
    for (int32_t j = 1; j <= tree.familyCount(); ++j) {
        const TFamData &f = tree.FamList[size_t(j - 1)];
        if (f.Anne != second && f.Baba != second && !f.Cocuklari.contains(second))
            continue;
        TFamData &w = *tree.family(j);
        if (w.Anne == second)
            w.Anne = first;
        if (w.Baba == second)
            w.Baba = first;
        replaceOnce(w.Cocuklari, second, first);
    }
    // A family where the joined person now sits in the place of the other sex (the sex chosen
    // was the other record's) has its parents exchanged, as a change of sex does, unless the
    // spouse there has the joined person's sex too.
    for (const int32_t f : std::as_const(m.Fams)) {
        const TFamData *fam = std::as_const(tree).family(f);
        if (!fam || !((m.isMale() && fam->Anne == first) || (m.isFemale() && fam->Baba == first)))
            continue;
        const TTreeData *spouse = std::as_const(tree).person(fam->Anne == first ? fam->Baba : fam->Anne);
        if (!spouse || spouse->Cinsiyet != m.Cinsiyet) {
            TFamData &w = *tree.family(f);
            std::swap(w.Anne, w.Baba);
        }
    }
    // Kept lines that named the second person name the joined one; a "not the same" mark
    // between the two means nothing any more.
    int32_t keptId = a.KeptId;
    if (a.KeptId == 0) {
        keptId = b.KeptId;
    } else if (b.KeptId != 0) {
        RetargetKeptEverywhere(tree, KeptPointer::Person, b.KeptId, a.KeptId);
        RetargetKept(blocks, KeptPointer::Person, b.KeptId, a.KeptId);
    }
    if (keptId != 0) {
        for (KeptEditBlock &block : blocks)
            if (block.anchor == KeptAnchor::Record)
                std::erase_if(block.lines, [&](const KeptEditLine &l) {
                    return l.pointer == KeptPointer::Person && l.target == keptId && l.text.startsWith("1 _NOTSAME");
                });
    }
    m.KeptId = keptId;
    *tree.person(first) = m;
    TTreeData &gone = *tree.person(second);
    gone.Fams.clear();
    gone.Famc = 0;
    if (keptId == b.KeptId)
        gone.KeptId = 0;  // its lines are the joined person's now
    const bool firstWasLast = first == tree.personCount();
    tree.noteKeptOfPerson(tree.IndiList[size_t(second - 1)].KeptId);
    DeletePerson(tree, second);
    const int32_t now = firstWasLast ? second : first;
    SetPersonKept(tree, now, blocks);
    tree.RecNoMain = now;

    result.merged = true;
    result.person = now;
    const TTreeData &joined = tree.IndiList[size_t(now - 1)];
    for (qsizetype i = 0; i < joined.Fams.size(); ++i) {
        const TFamData *f = tree.family(joined.Fams[i]);
        for (qsizetype j = i + 1; f && j < joined.Fams.size(); ++j) {
            const TFamData *g = tree.family(joined.Fams[j]);
            if (g && g->Anne == f->Anne && g->Baba == f->Baba)
                result.sameCouples.emplace_back(joined.Fams[i], joined.Fams[j]);
        }
    }
    return result;
}

MergeResult MergePersonsIn(TreeDocument &doc, int32_t first, int32_t second, const MergeChoice &choice,
                           const QString &what)
{
    MergeResult result;
    result.refusal = MergeRefusalFor(doc.tree(), first, second);
    if (result.refusal != MergeRefusal::None || doc.readOnly())
        return result;
    doc.edit([&](FamilyTree &tree) {
        result = MergePersons(tree, first, second, choice);
        return result.merged;
    }, TreeDocument::Kind::Records, what);
    return result;
}

int32_t MergeFamiliesIn(TreeDocument &doc, int32_t first, int32_t second, const QString &keptNote,
                        const QString &what)
{
    if (!FamiliesCanMerge(doc.tree(), first, second) || doc.readOnly())
        return 0;
    int32_t joined = 0;
    doc.edit([&](FamilyTree &tree) {
        joined = MergeFamilies(tree, first, second, keptNote);
        return joined != 0;
    }, TreeDocument::Kind::Records, what);
    return joined;
}

}  // namespace norvel
