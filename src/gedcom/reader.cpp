#include "reader.h"

#include "gedcomlines.h"
#include "messenger.h"
#include "numberlists.h"
#include "picturepaths.h"
#include "prefault.h"
#include "textrules.h"
#include "dates.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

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

// Sequential renumbering in linear time. The rule walks the sorted records in order and, at
// each position p whose number n is not p + 1, turns every reference equal to n into p + 1;
// a later step may move that value again. Walking the steps backwards gives, for each value,
// where the whole sequence takes it.
class Renumbering {
public:
    void step(int32_t from, int32_t to) { steps_.push_back({from, to}); }
    void finish()
    {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it)
            map_.insert(it->first, map_.value(it->second, it->second));
        steps_.clear();
    }
    int32_t operator()(int32_t v) const { return map_.value(v, v); }
    bool empty() const { return map_.isEmpty(); }

private:
    std::vector<std::pair<int32_t, int32_t>> steps_;
    QHash<int32_t, int32_t> map_;
};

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
    qsizetype readPerson(qsizetype i, TTreeData &p);
    void readPicture(qsizetype i, TTreeData &p);
    void renumberPersons();
    void renumberFamilies();
    void cleanRanges();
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
    bool renumberFamilies_ = false;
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
    const qsizetype n = lines_.size();
    qsizetype i = 0;
    while ((i = nextStart(i, isFamilyStart)) < n) {
        const QByteArrayView line = lines_.at(i);
        if (line.indexOf('@', 3) < 0) {
            lineError(i, "<Family ID Number is Wrong>");
            return;
        }
        const int32_t number = referenceNumber(line);
        if (number == 0) {
            report(QStringLiteral("- FAM Sıra No Hatalı. Satır => ") + QString::number(i));
            ++i;
            continue;
        }
        TFamData f = NewFamily(number);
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
            if (equals(tag, "HUSB") || equals(tag, "WIFE") || equals(tag, "CHIL")) {
                const int32_t ref = referenceNumber(l);
                if (ref != 0) {
                    if (equals(tag, "HUSB"))
                        f.Baba = ref;
                    else if (equals(tag, "WIFE"))
                        f.Anne = ref;
                    else
                        AddNumber(ref, true, f.Cocuklari);
                }
            }
            ++j;
        }
        if (j >= n)
            lineError(n - 1, "<File Last Line Code is Wrong>");
        if (f.ID != tree_.familyCount() + 1)
            renumberFamilies_ = true;
        tree_.FamList.push_back(std::move(f));
        i = j;
    }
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
    // Only a regular file can be a picture: a pipe, a device or a folder of that name would
    // be opened and read by the picture box, and a pipe would never end.
    if (!QFileInfo(resolved).isFile()) {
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

qsizetype Reader::readPerson(qsizetype i, TTreeData &p)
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
            if (p.isMale() || p.isFemale())
                AddNumber(referenceNumber(l), true, p.Fams);
            else
                AddNumber(referenceNumber(l), true, unsexedFams);
        } else if (beginsWith(l, "1 FAMC @")) {
            p.Famc = referenceNumber(l);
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
    qsizetype i = 0;
    while ((i = nextStart(i, isPersonStart)) < n) {
        progress(i + 1);
        const QByteArrayView line = lines_.at(i);
        if (line.indexOf('@', 3) < 0) {
            lineError(i, "<Person INDI Record Format is Wrong>");
            return;
        }
        TTreeData p;
        p.ID = referenceNumber(line);
        if (p.ID == 0)
            messenger_.ShowPlain(QStringLiteral("ERROR_9"));
        i = readPerson(i, p);
        tree_.IndiList.push_back(std::move(p));
    }
    progress(n);
}

void Reader::renumberPersons()
{
    auto &list = tree_.IndiList;
    bool needed = false;
    for (size_t k = 0; k < list.size() && !needed; ++k)
        needed = list[k].ID != int32_t(k + 1);
    if (!needed)
        return;
    std::stable_sort(list.begin(), list.end(),
                     [](const TTreeData &a, const TTreeData &b) { return a.ID < b.ID; });
    Renumbering map;
    for (size_t p = 0; p < list.size(); ++p) {
        const int32_t n = list[p].ID;
        if (n == int32_t(p + 1))
            continue;
        if (n != 0)
            map.step(n, int32_t(p + 1));
        list[p].ID = int32_t(p + 1);
    }
    map.finish();
    if (!map.empty()) {
        for (TFamData &f : tree_.FamList) {
            f.Anne = map(f.Anne);
            f.Baba = map(f.Baba);
            for (int32_t &c : f.Cocuklari)
                c = map(c);
        }
    }
    report(QStringLiteral("Unsorted Individual Person List Resorted and FamList Revised."));
}

void Reader::renumberFamilies()
{
    if (!renumberFamilies_)
        return;
    auto &list = tree_.FamList;
    std::stable_sort(list.begin(), list.end(),
                     [](const TFamData &a, const TFamData &b) { return a.ID < b.ID; });
    Renumbering map;
    for (size_t p = 0; p < list.size(); ++p) {
        const int32_t n = list[p].ID;
        if (n == int32_t(p + 1))
            continue;
        map.step(n, int32_t(p + 1));
        list[p].ID = int32_t(p + 1);
    }
    map.finish();
    if (map.empty())
        return;
    for (TTreeData &person : tree_.IndiList) {
        person.Famc = map(person.Famc);
        for (int32_t &f : person.Fams)
            f = map(f);
    }
}

void Reader::cleanRanges()
{
    const int32_t count = tree_.personCount();
    for (auto it = tree_.FamList.rbegin(); it != tree_.FamList.rend(); ++it) {
        if (it->Baba > count)
            it->Baba = 0;
        if (it->Anne > count)
            it->Anne = 0;
        it->Cocuklari.removeIf([count](int32_t c) { return c > count; });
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
    renumberPersons();
    renumberFamilies();
    cleanRanges();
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
