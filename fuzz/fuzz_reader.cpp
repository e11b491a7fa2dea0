// libFuzzer target for the GEDCOM reader.
//
// Every input is read as a data file. Beyond "no crash, no sanitizer report" the target checks
// what must hold for any file: a tree that was read has dense numbers, and the file the writer
// makes of it loads again and reads as the same lists (apart from what a save is known to drop);
// from then on a save and a load change nothing, down to the bytes.

#include "familytree.h"
#include "langtexts.h"
#include "messenger.h"
#include "numberlists.h"
#include "reader.h"
#include "textrules.h"
#include "writer.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdio>
#include <cstdlib>

using namespace norvel;

namespace {

const LangTextList &englishTexts()
{
    static const LangTextList texts = LoadLangTexts(Language::English);
    return texts;
}

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "norvel fuzz: %s\n", what);
    std::abort();
}

bool load(FamilyTree &tree, const QByteArray &bytes)
{
    LoadContext ctx;
    ctx.texts = &englishTexts();
    ctx.progress = [](qsizetype done, qsizetype total) {
        if (done < 0 || done > total)
            fault("progress out of range");
    };
    SilentMessenger messenger;
    tree.GedFile = QStringLiteral("/nonexistent-norvel-fuzz/input.ged");
    tree.Lang = Language::English;
    const LoadResult r = LoadGedcomBytes(tree, bytes, ctx, messenger);
    if (r.ok && !NumberingHolds(tree))
        fault("numbering rule broken after load");
    if (!r.ok && (!tree.IndiList.empty() || !tree.FamList.empty()))
        fault("refused file left data");
    return r.ok;
}

QByteArray save(const FamilyTree &tree)
{
    SaveContext ctx;
    ctx.today = QDate(2024, 9, 1);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!SaveGedcom(tree, buffer, ctx))
        fault("saving into memory failed");
    return buffer.data();
}

// What a person's notes become after a save: a note of blanks is not written, and a line break
// at the very end gives no further line.
QString savedNotes(const QString &notes)
{
    if (TrimBlanks(notes).isEmpty())
        return {};
    for (const char *brk : {"\r\n", "\n", "\r"}) {
        if (notes.endsWith(QLatin1String(brk)))
            return notes.chopped(qsizetype(strlen(brk)));
    }
    return notes;
}

NumberList withoutRepeats(const NumberList &list)
{
    NumberList out;
    for (int32_t n : list)
        AddNumber(n, true, out);
    return out;
}

// The first tree as a save and a load give it back: numbers below 1 are written only in lists,
// never as a single parent or parent family, and a number that renumbering made appear twice
// in a list is written twice but read once.
FamilyTree asSaved(FamilyTree t)
{
    for (TTreeData &p : t.IndiList) {
        p.Notlar = savedNotes(p.Notlar);
        if (p.Famc < 0)
            p.Famc = 0;
        p.Fams = withoutRepeats(p.Fams);
    }
    for (TFamData &f : t.FamList) {
        if (f.Baba < 0)
            f.Baba = 0;
        if (f.Anne < 0)
            f.Anne = 0;
        f.Cocuklari = withoutRepeats(f.Cocuklari);
    }
    return t;
}

QString describe(const TTreeData &p)
{
    QStringList fams;
    for (int32_t f : p.Fams)
        fams << QString::number(f);
    return QStringLiteral("person %1 [%2] [%3] [%4] %5.%6.%7 %8.%9.%10 sex %11 famc %12 fams %13 obje [%14] "
                          "notes [%15]")
        .arg(p.ID).arg(p.Ad, p.Soyad, p.DogYer)
        .arg(p.DogTarih.Day).arg(p.DogTarih.Month).arg(p.DogTarih.Year)
        .arg(p.OlTarih.Day).arg(p.OlTarih.Month).arg(p.OlTarih.Year)
        .arg(p.Cinsiyet).arg(p.Famc).arg(fams.join(u','), p.Obje.join(u'|'),
                                         QString(p.Notlar).replace(u'\r', u'~').replace(u'\n', u'^'));
}

QString describe(const TFamData &f)
{
    QStringList kids;
    for (int32_t c : f.Cocuklari)
        kids << QString::number(c);
    return QStringLiteral("family %1 anne %2 baba %3 kids %4 marr %5.%6.%7 [%8] div %9.%10.%11 [%12]")
        .arg(f.ID).arg(f.Anne).arg(f.Baba).arg(kids.join(u','))
        .arg(f.MarTarih.Day).arg(f.MarTarih.Month).arg(f.MarTarih.Year).arg(f.MarPlace)
        .arg(f.DivTarih.Day).arg(f.DivTarih.Month).arg(f.DivTarih.Year).arg(f.DivPlace);
}

// With NORVEL_FUZZ_VERBOSE set, the first records that differ are printed before the abort.
template<typename List>
void printFirstDifference(const List &got, const List &want)
{
    if (!qEnvironmentVariableIsSet("NORVEL_FUZZ_VERBOSE"))
        return;
    std::fprintf(stderr, "sizes %zu / %zu\n", got.size(), want.size());
    for (size_t k = 0; k < std::min(got.size(), want.size()); ++k) {
        if (!(got[k] == want[k])) {
            std::fprintf(stderr, "reread:   %s\nexpected: %s\n", qPrintable(describe(got[k])),
                         qPrintable(describe(want[k])));
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    FamilyTree first;
    if (!load(first, bytes))
        return 0;

    // The writer in the file's own encoding must not fail on anything the reader produced.
    save(first);

    first.Encoding = EncodingChoice::UTF8;
    const QByteArray written = save(first);
    FamilyTree second;
    if (!load(second, written))
        fault("the reader refuses a file the writer wrote");
    const FamilyTree expected = asSaved(first);
    if (second.IndiList != expected.IndiList) {
        printFirstDifference(second.IndiList, expected.IndiList);
        fault("persons differ after a save and a load");
    }
    if (second.FamList != expected.FamList) {
        printFirstDifference(second.FamList, expected.FamList);
        fault("families differ after a save and a load");
    }
    // A second round drops again only what a save is known to drop, and once nothing of that
    // kind is left, a save and a load change nothing, down to the bytes.
    second.Encoding = EncodingChoice::UTF8;
    const QByteArray rewritten = save(second);
    FamilyTree third;
    if (!load(third, rewritten))
        fault("the reader refuses a file the writer wrote a second time");
    const FamilyTree expectedAgain = asSaved(second);
    if (third.IndiList != expectedAgain.IndiList || third.FamList != expectedAgain.FamList) {
        printFirstDifference(third.IndiList, expectedAgain.IndiList);
        printFirstDifference(third.FamList, expectedAgain.FamList);
        fault("the lists change at a second save and load");
    }
    third.Encoding = EncodingChoice::UTF8;
    if (expectedAgain.IndiList == second.IndiList && expectedAgain.FamList == second.FamList &&
        save(third) != rewritten)
        fault("a second save gives other bytes");
    return 0;
}
