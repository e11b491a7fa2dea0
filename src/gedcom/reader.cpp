#include "reader.h"

#include "gedcomlines.h"
#include "messenger.h"
#include "numberlists.h"
#include "picturepaths.h"
#include "refindex.h"
#include "prefault.h"
#include "textrules.h"
#include "dates.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace norvel {

QString versionText()
{
    return QStringLiteral("3.12 b016 - 01.09.2024");
}

namespace {

constexpr qsizetype kMaxLineLength = 270;

// Language texts of the load report.
enum ReportText {
    TextLineTooLong = 103,
    TextBadFormat = 104,
    TextOtherProgram = 137,
    TextObjeKind = 139,
    TextObjeMissing = 140,
    TextFileName = 142,
    TextProgramName = 146,
    TextDuplicateReference = 74,
};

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

bool isPersonStart(QByteArrayView line)
{
    return beginsWith(line, "0 @") && endsWithUpper(line, "@ INDI");
}

// The date of a DATE line's value. Dates are short and nearly always ASCII; those are read from
// a buffer on the stack instead of a string of their own.
TSpDate dateValue(QByteArrayView line)
{
    constexpr qsizetype kBuffer = 64;
    const QByteArrayView v = midv(line, 7);
    if (line.size() <= 7 || v.size() > kBuffer)
        return TextToSpDate(valueFrom8th(line));
    char16_t buf[kBuffer];
    for (qsizetype k = 0; k < line.size(); ++k) {
        if (uchar(line[k]) >= 0x80)
            return TextToSpDate(valueFrom8th(line));
    }
    for (qsizetype k = 0; k < v.size(); ++k)
        buf[k] = char16_t(uchar(v[k]));
    return TextToSpDate(QString::fromRawData(reinterpret_cast<const QChar *>(buf), v.size()));
}

// The order in which records are numbered: ascending by the number their reference gives,
// records of equal numbers in file order. refNumbers holds that number for each record in file
// order; the result holds, for each record in file order, its new number. Empty when every
// record already stands at its number.
std::vector<int32_t> denseNumbers(const std::vector<int32_t> &refNumbers, bool *renumbered)
{
    bool dense = true;
    for (size_t k = 0; k < refNumbers.size() && dense; ++k)
        dense = refNumbers[k] == int32_t(k + 1);
    *renumbered = !dense;
    std::vector<int32_t> order(refNumbers.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int32_t(k);
    if (!dense && !std::is_sorted(refNumbers.begin(), refNumbers.end()))
        std::stable_sort(order.begin(), order.end(),
                         [&](int32_t a, int32_t b) { return refNumbers[size_t(a)] < refNumbers[size_t(b)]; });
    std::vector<int32_t> number(refNumbers.size());
    for (size_t pos = 0; pos < order.size(); ++pos)
        number[size_t(order[pos])] = int32_t(pos + 1);
    return number;
}

// Puts the records of list at their new numbers (number[k] for the record at k) and sets ID.
template <typename Record>
void placeRecords(std::vector<Record> &list, const std::vector<int32_t> &number)
{
    bool inPlace = true;
    for (size_t k = 0; k < list.size() && inPlace; ++k)
        inPlace = number[k] == int32_t(k + 1);
    if (!inPlace) {
        std::vector<Record> placed(list.size());
        for (size_t k = 0; k < list.size(); ++k)
            placed[size_t(number[k] - 1)] = std::move(list[k]);
        list = std::move(placed);
    }
    for (size_t k = 0; k < list.size(); ++k)
        list[k].ID = int32_t(k + 1);
}

class Reader {
public:
    Reader(FamilyTree &tree, const LoadContext &ctx, Messenger &messenger)
        : tree_(tree), ctx_(ctx), messenger_(messenger)
    {
    }

    LoadResult run(QByteArray bytes);

private:
    QString text(int n) const { return ctx_.texts ? langText(*ctx_.texts, n) : QString(); }
    void report(const QString &line) { result_.report.append(line); }
    void lineError(qsizetype i, const char *what)
    {
        report(QStringLiteral("ERROR in Line - %1 - %2").arg(i).arg(QLatin1String(what)));
    }
    bool frameOk();
    bool normalise();
    void scanHeader();
    void readFamilies();
    void readNotes();
    void readPersons();
    qsizetype readPerson(qsizetype i, TTreeData &p, bool linked);
    void readPicture(qsizetype i, TTreeData &p);
    void reportDuplicate(qsizetype i, QByteArrayView text);
    // The number of the family a person's FAMS or FAMC line names, 0 when it names none.
    int32_t familyOf(QByteArrayView line) const;
    // Turns the families' pending links (line positions) into person numbers.
    void linkFamilies(const std::vector<int32_t> &personNumber);
    // The end of the block of lines under line i that belong to it: the following lines of
    // level 2 and deeper.
    qsizetype subBlockEnd(qsizetype i) const;
    // The first line from i on that starts a record of the kind, the line count when none.
    // Each pass asks for ascending lines, so the search goes on from where the last one ended
    // in the list of record starts; passes restart it.
    template <typename IsStart>
    qsizetype nextStart(qsizetype i, IsStart isStart)
    {
        const std::vector<uint32_t> &starts = lines_.recordStarts();
        if (startCursor_ > 0 && starts[startCursor_ - 1] >= i)
            startCursor_ = 0;
        while (startCursor_ < starts.size() && starts[startCursor_] < i)
            ++startCursor_;
        while (startCursor_ < starts.size() && !isStart(lines_.at(starts[startCursor_])))
            ++startCursor_;
        return startCursor_ < starts.size() ? starts[startCursor_] : lines_.size();
    }
    // The number of records of the kind, so that their list is allocated once.
    template <typename IsStart>
    size_t countRecords(IsStart isStart) const
    {
        size_t records = 0;
        for (const uint32_t k : lines_.recordStarts())
            records += isStart(lines_.at(k));
        return records;
    }
    QString upperValue(QByteArrayView line);
    void progress(qsizetype done);

    FamilyTree &tree_;
    const LoadContext &ctx_;
    Messenger &messenger_;
    LoadResult result_;
    QByteArray storage_;
    GedcomLines lines_;
    QHash<int32_t, QString> notes_;
    QHash<QByteArray, QString> upperValues_;
    size_t startCursor_ = 0;
    RefIndex families_;
    RefIndex persons_;
    std::vector<int32_t> familyNumber_;  // new number of each family, by file order
    QString dataFolder_;
    int lastPermille_ = -1;
};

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

bool Reader::normalise()
{
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        if (lines_.at(i).size() > kMaxLineLength && lines_.charLength(i) > kMaxLineLength) {
            messenger_.ShowPlain(QString::number(i + 1) + text(TextLineTooLong));
            return false;
        }
    }
    return true;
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

// UpCaseTr of the line's value (from its 8th character). Names and places repeat all through
// a tree, so each distinct value is converted once and its text is shared by every record that
// holds it: a third less memory for a large tree, and less time.
QString Reader::upperValue(QByteArrayView line)
{
    constexpr qsizetype kMaxShared = 1 << 16;
    bool asciiPrefix = line.size() > 7;
    for (qsizetype k = 0; k < 7 && asciiPrefix; ++k)
        asciiPrefix = uchar(line[k]) < 0x80;
    if (!asciiPrefix)
        return UpCaseTr(valueFrom8th(line), tree_.Lang);
    const QByteArrayView v = midv(line, 7);
    const auto it = upperValues_.constFind(QByteArray::fromRawData(v.data(), v.size()));
    if (it != upperValues_.constEnd())
        return *it;
    const QString value = UpCaseTr(toQString(v), tree_.Lang);
    if (upperValues_.size() < kMaxShared)
        upperValues_.insert(v.toByteArray(), value);
    return value;
}

qsizetype Reader::subBlockEnd(qsizetype i) const
{
    qsizetype j = i + 1;
    while (j < lines_.size()) {
        const QByteArrayView l = lines_.at(j);
        if (l.isEmpty() || l[0] < '2' || l[0] > '9')
            break;
        ++j;
    }
    return j;
}

void Reader::readFamilies()
{
    tree_.FamList.clear();
    const size_t records = countRecords(isFamilyStart);
    tree_.FamList.reserve(records);
    prefault(tree_.FamList.data(), records * sizeof(TFamData));
    families_ = RefIndex(records);
    std::vector<int32_t> refNumbers;
    refNumbers.reserve(records);
    const qsizetype n = lines_.size();
    qsizetype i = 0;
    while ((i = nextStart(i, isFamilyStart)) < n) {
        const QByteArrayView line = lines_.at(i);
        if (line.indexOf('@', 3) < 0) {
            lineError(i, "<Family ID Number is Wrong>");
            break;
        }
        const QByteArrayView ref = referenceText(line);
        if (ref.isEmpty()) {
            report(QStringLiteral("- FAM Sıra No Hatalı. Satır => ") + QString::number(i));
            ++i;
            continue;
        }
        // A second record under a reference that is taken is read without links: every
        // reference to the text means the first one.
        const bool duplicate = !families_.add(ref, int32_t(tree_.FamList.size()));
        if (duplicate)
            reportDuplicate(i, ref);
        TFamData f = NewFamily(0);
        qsizetype j = i + 1;
        while (j < n && !isRecordStart(lines_.at(j))) {
            const QByteArrayView l = lines_.at(j);
            if (l[0] != '1') {
                ++j;
                continue;
            }
            const QByteArrayView tag = tagOf(l);
            const bool marr = equals(tag, "MARR");
            if (marr || equals(l, "1 DIV")) {
                const qsizetype end = subBlockEnd(j);
                for (qsizetype k = j + 1; k < end; ++k) {
                    const QByteArrayView s = lines_.at(k);
                    if (s[0] != '2')
                        continue;
                    const QByteArrayView st = tagOf(s);
                    if (equals(st, "PLAC"))
                        (marr ? f.MarPlace : f.DivPlace) = upperValue(s);
                    else if (equals(st, "DATE"))
                        (marr ? f.MarTarih : f.DivTarih) = dateValue(s);
                }
                j = end;
                continue;
            }
            // Persons are read later: a link holds the position of its line + 1 until
            // linkFamilies() finds the person its reference names.
            if (!duplicate && !referenceText(l).isEmpty()) {
                const int32_t pending = int32_t(j + 1);
                if (equals(tag, "HUSB"))
                    f.Baba = pending;
                else if (equals(tag, "WIFE"))
                    f.Anne = pending;
                else if (equals(tag, "CHIL"))
                    f.Cocuklari.append(pending);
            }
            ++j;
        }
        if (j >= n)
            lineError(n - 1, "<File Last Line Code is Wrong>");
        refNumbers.push_back(referenceNumber(line));
        tree_.FamList.push_back(std::move(f));
        i = j;
    }
    bool renumbered = false;
    familyNumber_ = denseNumbers(refNumbers, &renumbered);
}

void Reader::reportDuplicate(qsizetype i, QByteArrayView text)
{
    report(this->text(TextDuplicateReference) + QString::number(i) + QStringLiteral(" - @") +
           toQString(text) + u'@');
}

int32_t Reader::familyOf(QByteArrayView line) const
{
    const int32_t k = families_.find(referenceText(line));
    return k < 0 ? 0 : familyNumber_[size_t(k)];
}

void Reader::readNotes()
{
    const qsizetype n = lines_.size();
    notes_.reserve(qsizetype(countRecords(isNoteStart)));
    qsizetype i = 0;
    while ((i = nextStart(i, isNoteStart)) < n) {
        const QByteArrayView line = lines_.at(i);
        if (line.indexOf('@', 5) < 0) {
            lineError(i, "<Note Format is Wrong>");
            return;
        }
        const int32_t number = noteNumber(line);
        if (number == 0) {
            lineError(i, "<Family Record Number is Wrong>");
            ++i;
            continue;
        }
        // A value's UTF-8 bytes are at least as many as the characters they give; with room for
        // a line break per line the note is allocated once.
        qsizetype j = i + 1;
        qsizetype room = 0;
        for (; j < n && !isRecordStart(lines_.at(j)); ++j)
            room += 2 + std::max<qsizetype>(0, lines_.at(j).size() - 7);
        QString note;
        note.reserve(room);
        j = i + 1;
        for (; j < n && !isRecordStart(lines_.at(j)); ++j) {
            const QByteArrayView l = lines_.at(j);
            if (l[0] != '1')
                messenger_.ShowPlain(QStringLiteral("ERROR_8"));
            const QByteArrayView tag = tagOf(l);
            if (equals(tag, "CONC")) {
                appendValueFrom8th(note, l);
            } else if (equals(tag, "CONT")) {
                note += QLatin1String("\r\n");
                appendValueFrom8th(note, l);
            }
        }
        if (j >= n)
            lineError(n - 1, "<File Last Line Code is Wrong>");
        if (!notes_.contains(number))
            notes_.insert(number, std::move(note));
        i = j;
    }
}

void Reader::progress(qsizetype done)
{
    if (!ctx_.progress)
        return;
    const qsizetype total = lines_.size();
    const int permille = total > 0 ? int(done * 1000 / total) : 1000;
    if (permille == lastPermille_)
        return;
    lastPermille_ = permille;
    ctx_.progress(done, total);
}

void Reader::readPicture(qsizetype i, TTreeData &p)
{
    const QString path = valueFrom8th(lines_.at(i));
    const QString resolved = resolvePicturePath(path, dataFolder_);
    if (!QFileInfo::exists(resolved)) {
        report(text(TextObjeMissing) + QString::number(i) + QStringLiteral(" - ") + path);
        return;
    }
    if (!isAcceptedPictureExtension(path)) {
        report(text(TextObjeKind) + QString::number(i) + QStringLiteral(" - ") + path);
        return;
    }
    QString stored = storedPicturePath(path, dataFolder_);
    // A relative form that would not fit on a line keeps the form it was read in.
    if (stored.size() + 7 > kMaxLineLength)
        stored = path;
    p.Obje.append(stored);
}

qsizetype Reader::readPerson(qsizetype i, TTreeData &p, bool linked)
{
    const qsizetype n = lines_.size();
    NumberList unsexedFams;
    qsizetype j = i + 1;
    while (j < n && !isRecordStart(lines_.at(j))) {
        const QByteArrayView l = lines_.at(j);
        if (beginsWith(l, "1 NAME")) {
            // The GIVN and SURN lines under the name win over the parts of the name line, so
            // the name line is only taken apart for the parts they leave unsaid.
            qsizetype givn = -1;
            qsizetype surn = -1;
            const qsizetype end = subBlockEnd(j);
            for (qsizetype k = j + 1; k < end; ++k) {
                const QByteArrayView s = lines_.at(k);
                if (s[0] != '2')
                    continue;
                const QByteArrayView st = tagOf(s);
                if (equals(st, "GIVN"))
                    givn = k;
                else if (equals(st, "SURN"))
                    surn = k;
            }
            if (givn < 0 || surn < 0) {
                const QString value = toQString(midv(l, 6));
                const qsizetype s1 = value.indexOf(u'/');
                const qsizetype s2 = s1 < 0 ? -1 : value.indexOf(u'/', s1 + 1);
                if (givn < 0)
                    p.Ad = s1 < 0 ? QString() : UpCaseTr(TrimBlanks(value.left(s1)), tree_.Lang);
                if (surn < 0)
                    p.Soyad = s2 < 0 ? QString()
                                     : UpCaseTr(TrimBlanks(value.mid(s1 + 1, s2 - s1 - 1)), tree_.Lang);
            }
            if (givn >= 0)
                p.Ad = upperValue(lines_.at(givn));
            if (surn >= 0)
                p.Soyad = upperValue(lines_.at(surn));
            j = end;
            continue;
        }
        if (equals(l, "1 SEX F")) {
            p.Cinsiyet = u'K';
        } else if (equals(l, "1 SEX M")) {
            p.Cinsiyet = u'E';
        } else if (beginsWith(l, "1 BIRT") || beginsWith(l, "1 DEAT")) {
            const bool birth = l[2] == 'B';
            const qsizetype end = subBlockEnd(j);
            for (qsizetype k = j + 1; k < end; ++k) {
                const QByteArrayView s = lines_.at(k);
                if (s[0] != '2')
                    continue;
                const QByteArrayView st = tagOf(s);
                if (equals(st, "DATE"))
                    (birth ? p.DogTarih : p.OlTarih) = dateValue(s);
                else if (birth && equals(st, "PLAC"))
                    p.DogYer = upperValue(s);
            }
            j = end;
            continue;
        } else if (beginsWith(l, "1 FAMS @")) {
            // The sex decides whether the person is the family's father or mother; a spouse
            // family named before the sex line is dropped. A person who never gets a sex
            // keeps them all, since this program writes such persons without a sex line.
            // A reference that names no family is dropped.
            const int32_t f = linked ? familyOf(l) : 0;
            if (f != 0)
                AddNumber(f, true, (p.isMale() || p.isFemale()) ? p.Fams : unsexedFams);
        } else if (beginsWith(l, "1 FAMC @")) {
            if (const int32_t f = linked ? familyOf(l) : 0; f != 0)
                p.Famc = f;
        } else if (beginsWith(l, "1 NOTE @NI")) {
            const auto it = notes_.constFind(noteNumber(l));
            if (it == notes_.constEnd())
                lineError(j, "<Notes ID Number is Wrong>");
            else
                p.Notlar += *it;
        } else if (beginsWith(l, "1 OBJE")) {
            const qsizetype end = subBlockEnd(j);
            for (qsizetype k = j + 1; k < end; ++k) {
                const QByteArrayView s = lines_.at(k);
                if (s[0] == '2' && equals(tagOf(s), "FILE"))
                    readPicture(k, p);
            }
            j = end;
            continue;
        }
        ++j;
    }
    if (!p.isMale() && !p.isFemale())
        p.Fams = unsexedFams;
    return j;
}

void Reader::readPersons()
{
    const qsizetype n = lines_.size();
    // The person list is allocated once at its final size, so that the records are not moved
    // again and again while it grows.
    const size_t records = countRecords(isPersonStart);
    tree_.IndiList.reserve(tree_.IndiList.size() + records);
    prefault(tree_.IndiList.data() + tree_.IndiList.size(), records * sizeof(TTreeData));
    persons_ = RefIndex(records);
    std::vector<int32_t> refNumbers;
    refNumbers.reserve(records);
    qsizetype i = 0;
    while ((i = nextStart(i, isPersonStart)) < n) {
        progress(i + 1);
        const QByteArrayView line = lines_.at(i);
        if (line.indexOf('@', 3) < 0) {
            lineError(i, "<Person INDI Record Format is Wrong>");
            break;
        }
        const QByteArrayView ref = referenceText(line);
        bool linked = true;
        if (ref.isEmpty()) {
            messenger_.ShowPlain(QStringLiteral("ERROR_9"));
        } else if (!persons_.add(ref, int32_t(tree_.IndiList.size()))) {
            reportDuplicate(i, ref);
            linked = false;
        }
        TTreeData p;
        i = readPerson(i, p, linked);
        refNumbers.push_back(referenceNumber(line));
        tree_.IndiList.push_back(std::move(p));
    }
    progress(n);
    bool renumbered = false;
    const std::vector<int32_t> personNumber = denseNumbers(refNumbers, &renumbered);
    linkFamilies(personNumber);
    placeRecords(tree_.IndiList, personNumber);
    placeRecords(tree_.FamList, familyNumber_);
    if (renumbered)
        report(QStringLiteral("Unsorted Individual Person List Resorted and FamList Revised."));
}

void Reader::linkFamilies(const std::vector<int32_t> &personNumber)
{
    auto person = [&](int32_t pending) -> int32_t {
        if (pending <= 0)
            return 0;
        const int32_t k = persons_.find(referenceText(lines_.at(pending - 1)));
        return k < 0 ? 0 : personNumber[size_t(k)];
    };
    for (TFamData &f : tree_.FamList) {
        f.Baba = person(f.Baba);
        f.Anne = person(f.Anne);
        if (f.Cocuklari.isEmpty())
            continue;
        // A child named twice, or a reference that names nobody, is left out.
        NumberList children;
        children.reserve(f.Cocuklari.size());
        QSet<int32_t> seen;
        const bool large = f.Cocuklari.size() > 32;
        for (const int32_t pending : std::as_const(f.Cocuklari)) {
            const int32_t c = person(pending);
            if (c == 0)
                continue;
            if (large) {
                if (!seen.contains(c)) {
                    seen.insert(c);
                    children.append(c);
                }
            } else {
                AddNumber(c, true, children);
            }
        }
        f.Cocuklari = std::move(children);
    }
}

LoadResult Reader::run(QByteArray bytes)
{
    tree_.clear();
    dataFolder_ = QFileInfo(tree_.GedFile).absolutePath();
    const DetectedEncoding enc = DetectEncoding(bytes);
    result_.encoding = enc.choice;
    tree_.Encoding = enc.choice;
    // The byte-order mark is left out through a view of the bytes behind it, so the bytes are
    // neither moved nor copied; the decoded forms free the bytes as soon as they are done.
    auto withoutMark = [&] {
        return QByteArray::fromRawData(bytes.constData() + enc.bomLength,
                                       bytes.size() - enc.bomLength);
    };
    if (enc.codec == TextCodec::UTF8) {
        if (enc.bomLength == 0) {
            lines_.split(std::move(bytes));
        } else {
            storage_ = bytes;  // keeps the bytes behind the view alive
            lines_.split(withoutMark());
        }
    } else {
        QString text = decodeText(enc.bomLength == 0 ? bytes : withoutMark(), enc.codec,
                                  ctx_.ansiCodePage);
        bytes = QByteArray();
        lines_.split(text.toUtf8());
    }
    lines_.dropTrailingBlankLines();

    if (!frameOk() || !normalise())
        return result_;
    report(text(TextFileName) + tree_.GedFile);
    if (lines_.size() > 0 && (lines_.size() < 6 || lines_.at(0) != "0 HEAD")) {
        messenger_.ShowPlain(text(TextBadFormat));
        return result_;
    }
    scanHeader();
    readFamilies();
    readNotes();
    readPersons();
    notes_.clear();
    upperValues_.clear();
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
    // to its end all the same.
    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    prefault(bytes.data(), size_t(bytes.size()));
    qint64 got = 0;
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
