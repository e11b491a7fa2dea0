#include "roundtripcheck.h"

#include "keptlines.h"
#include "langtexts.h"
#include "messenger.h"
#include "reader.h"
#include "textrules.h"
#include "writer.h"

#include <QBuffer>
#include <QStringList>

#include <algorithm>
#include <climits>

namespace norvel {

namespace {

const LangTextList &englishTexts()
{
    // Loaded on the first call and kept for the whole run, since each load context holds only a
    // pointer to it.
    static const LangTextList texts = LoadLangTexts(Language::English);
    return texts;
}

// threads and perPart: as the save context takes them (0: the writer chooses).
QByteArray save(const FamilyTree &tree, EncodingChoice encoding, bool *ok, int threads = 0, int perPart = 0)
{
    FamilyTree copy = tree;
    copy.Encoding = encoding;
    SaveContext ctx;
    ctx.today = QDate(2024, 9, 1);
    ctx.threads = threads;
    ctx.recordsPerPart = perPart;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    *ok = SaveGedcom(copy, buffer, ctx);
    return buffer.data();
}

QString savedNotes(const QString &notes)
{
    if (TrimBlanks(notes).isEmpty())
        return {};
    // The pair must be tried first: with "\n" ahead of it, "a\r\n" would become "a\r" instead of
    // "a". Only one break goes, so "a\n\n" becomes "a\n".
    for (const char *brk : {"\r\n", "\n", "\r"}) {
        if (notes.endsWith(QLatin1String(brk)))
            return notes.chopped(qsizetype(strlen(brk)));
    }
    return notes;
}

// The tree as a save and a load are known to give it back: every link the reader makes names a
// record, and no list holds a number twice, so only notes change, and of a note record written
// back as read only a note of blanks (which is not written).
FamilyTree asSaved(FamilyTree t)
{
    for (TTreeData &p : t.IndiList) {
        const KeptLines::WholeNote *w = t.Kept.source.isEmpty() ? nullptr : t.Kept.wholeNote(p.KeptId);
        if (w && w->print == NotePrint(p.Notlar) && !TrimBlanks(p.Notlar).isEmpty())
            continue;
        p.Notlar = savedNotes(p.Notlar);
    }
    return t;
}

QString dateText(TSpDate d)
{
    return QStringLiteral("%1.%2.%3").arg(d.Day).arg(d.Month).arg(d.Year);
}

QString numbers(const NumberList &list)
{
    QStringList parts;
    for (int32_t n : list)
        parts << QString::number(n);
    return parts.join(u',');
}

QString describe(const TTreeData &p)
{
    return QStringLiteral("person %1 (kept as %12) [%2] [%3] [%4] born %5 died %6 sex %7 famc %8 fams %9 "
                          "obje [%10] notes [%11]")
        .arg(p.ID)
        .arg(p.Ad, p.Soyad, p.DogYer, dateText(p.DogTarih), dateText(p.OlTarih))
        .arg(p.Cinsiyet)
        .arg(p.Famc)
        .arg(numbers(p.Fams), p.Obje.join(u'|'),
             QString(p.Notlar).replace(u'\r', QLatin1String("\\r")).replace(u'\n', QLatin1String("\\n")))
        .arg(p.KeptId);
}

QString describe(const TFamData &f)
{
    return QStringLiteral("family %1 (kept as %9) mother %2 father %3 children %4 married %5 [%6] divorced %7 [%8]")
        .arg(f.ID)
        .arg(f.Anne)
        .arg(f.Baba)
        .arg(numbers(f.Cocuklari), dateText(f.MarTarih), f.MarPlace, dateText(f.DivTarih), f.DivPlace)
        .arg(f.KeptId);
}

// Records alike but for KeptId: it only tells where a record's kept text lies, and a file of
// this program read back keeps none for a record in the writer's form, where the file of
// another program kept it whole. What the kept text gives is compared in the written bytes.
template <typename Record>
bool alike(Record a, Record b)
{
    a.KeptId = b.KeptId = 0;
    return a == b;
}

template <typename List>
QString firstDifference(const List &got, const List &want)
{
    if (got.size() != want.size())
        return QStringLiteral("%1 records instead of %2").arg(got.size()).arg(want.size());
    for (size_t k = 0; k < got.size(); ++k) {
        if (!alike(got[k], want[k]))
            return QStringLiteral("read back: %1\nexpected:  %2").arg(describe(got[k]), describe(want[k]));
    }
    return {};
}

QString firstLineApart(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    for (qsizetype k = 0; k < std::max(la.size(), lb.size()); ++k) {
        const QByteArray x = la.value(k), y = lb.value(k);
        if (x != y)
            return QStringLiteral("line %1: [%2] then [%3]").arg(k + 1).arg(QString::fromUtf8(x.trimmed()), QString::fromUtf8(y.trimmed()));
    }
    return {};
}

QString listsDiffer(const FamilyTree &got, const FamilyTree &want)
{
    QString d = firstDifference(got.IndiList, want.IndiList);
    if (d.isEmpty())
        d = firstDifference(got.FamList, want.FamList);
    return d;
}

}  // namespace

bool loadForCheck(FamilyTree &tree, const QByteArray &bytes, QString *fault)
{
    LoadContext ctx;
    ctx.texts = &englishTexts();
    ctx.progress = [fault](qsizetype done, qsizetype total) {
        // Keeps the first bad progress report only; fault is never cleared here, so the caller
        // passes it in empty.
        if ((done < 0 || done > total) && fault->isEmpty())
            *fault = QStringLiteral("progress %1 of %2").arg(done).arg(total);
    };
    SilentMessenger messenger;
    tree.GedFile = QStringLiteral("/nonexistent-norvel-check/input.ged");
    tree.Lang = Language::English;
    const LoadResult r = LoadGedcomBytes(tree, bytes, ctx, messenger);
    if (r.ok && !NumberingHolds(tree))
        *fault = QStringLiteral("the numbering rule does not hold after the load");
    if (!r.ok && (!tree.IndiList.empty() || !tree.FamList.empty()))
        *fault = QStringLiteral("a refused file left data");
    return r.ok;
}

QString roundTripFault(const FamilyTree &tree, EncodingChoice encoding)
{
    QString fault;
    bool ok = false;
    const QByteArray written = save(tree, encoding, &ok);
    if (!ok)
        return QStringLiteral("saving into memory failed");
    // Formatted in parts of two records on three threads, the same bytes.
    if (save(tree, encoding, &ok, 3, 2) != written)
        return QStringLiteral("the save on several threads gives other bytes");
    FamilyTree second;
    if (!loadForCheck(second, written, &fault))
        return QStringLiteral("the reader refuses a file the writer wrote");
    if (!fault.isEmpty())
        return fault;
    const FamilyTree expected = asSaved(tree);
    if (const QString d = listsDiffer(second, expected); !d.isEmpty())
        return QStringLiteral("after a save and a load:\n") + d;

    const QByteArray rewritten = save(second, encoding, &ok);
    // Where the first save dropped nothing, what it wrote is what the file read back writes:
    // every kept line stayed with its record and in its place.
    if (ok && listsDiffer(tree, expected).isEmpty() && rewritten != written)
        return QStringLiteral("the file read back saves other bytes:\n") + firstLineApart(written, rewritten);
    FamilyTree third;
    if (!ok || !loadForCheck(third, rewritten, &fault) || !fault.isEmpty())
        return QStringLiteral("the second save or load failed ") + fault;
    const FamilyTree expectedAgain = asSaved(second);
    if (const QString d = listsDiffer(third, expectedAgain); !d.isEmpty())
        return QStringLiteral("after a second save and load:\n") + d;
    if (listsDiffer(second, expectedAgain).isEmpty() && save(third, encoding, &ok) != rewritten)
        return QStringLiteral("a second save gives other bytes");
    return {};
}

namespace {

// A load's whole outcome as text: report, messages, encoding, the saved file and the kept
// lines the save does not show (slots, whole records' ranges and prints).
QByteArray loadOutcome(const QByteArray &bytes, int partRecords, FamilyTree *tree)
{
    class Recording : public SilentMessenger {
    public:
        void ShowPlain(const QString &text) override { plain += text.toUtf8() + '\n'; }
        QByteArray plain;
    } messenger;
    LoadContext ctx;
    ctx.texts = &englishTexts();
    ctx.partRecords = partRecords;
    tree->GedFile = QStringLiteral("/nonexistent-norvel-check/input.ged");
    tree->Lang = Language::English;
    const LoadResult r = LoadGedcomBytes(*tree, bytes, ctx, messenger);
    QByteArray out = "ok " + QByteArray::number(r.ok) + " encoding " + QByteArray::number(int(r.encoding)) +
                     " code page " + QByteArray::number(r.codePage) + "\nreport\n" +
                     r.report.join(u'\n').toUtf8() + "\nmessages\n" + messenger.plain;
    bool ok = false;
    if (r.ok)
        out += "saved\n" + save(*tree, EncodingChoice::UTF8, &ok) + "\n";
    const KeptLines &k = tree->Kept;
    out += "kept " + QByteArray::number(k.lineCount) + " " + QByteArray::number(k.source.size()) + "\n";
    for (int32_t id = 1; id <= k.personIdLimit(); ++id)
        out += QByteArray::number(k.personSlot(id)) + ":" + k.person(id).toByteArray().toHex() + "\n";
    for (int32_t id = 1; id <= k.familyIdLimit(); ++id)
        out += QByteArray::number(k.familySlot(id)) + ":" + k.family(id).toByteArray().toHex() + "\n";
    for (const auto *list : {&k.wholePersons, &k.wholeFamilies}) {
        for (const KeptLines::WholeRecord &w : *list)
            out += QByteArray::number(w.begin) + ".." + QByteArray::number(w.end) + " " +
                   QByteArray::number(qulonglong(w.print)) + "\n";
    }
    for (const KeptLines::WholeNote &n : k.wholeNotes)
        out += QByteArray::number(n.keptId) + ":" + QByteArray::number(n.begin) + ".." + QByteArray::number(n.end) +
               " " + QByteArray::number(qulonglong(n.print)) + "\n";
    return out;
}

}  // namespace

QString partsFault(const QByteArray &bytes, int partRecords)
{
    FamilyTree one, parts;
    const QByteArray a = loadOutcome(bytes, INT_MAX, &one);
    const QByteArray b = loadOutcome(bytes, partRecords, &parts);
    if (a == b && one.IndiList == parts.IndiList && one.FamList == parts.FamList)
        return {};
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
        if (la.value(i) != lb.value(i))
            return QStringLiteral("read in parts, line %1 of the outcome differs:\n  one part: %2\n  in parts: %3")
                .arg(i + 1)
                .arg(QString::fromUtf8(la.value(i).left(200)), QString::fromUtf8(lb.value(i).left(200)));
    }
    return QStringLiteral("read in parts, the lists differ:\n") + listsDiffer(parts, one);
}

}  // namespace norvel
