#include "encodecheck.h"

#include "parallelparts.h"

#include "encodings.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace norvel {

namespace {

// Tells whether texts fit one 8-bit encoding. Plain ASCII always fits; each other character is
// looked up in the code page once and remembered, so a walk over a large tree asks the table
// only for the few different letters it meets.
class Fitter {
public:
    Fitter(EncodingChoice choice, int codePage) : choice_(choice), codePage_(codePage) {}

    bool fits(const QString &s)
    {
        for (const QChar ch : s) {
            const char16_t c = ch.unicode();
            if (c < 0x80)
                continue;
            if (choice_ == EncodingChoice::ASCII)
                return false;
            if (known_.empty())
                known_.assign(0x10000, kUnknown);
            int8_t &k = known_[c];
            if (k == kUnknown)
                k = canEncode(QString(ch), choice_, codePage_) ? kFits : kMisfit;
            if (k == kMisfit)
                return false;
        }
        return true;
    }

private:
    static constexpr int8_t kUnknown = -1, kMisfit = 0, kFits = 1;
    EncodingChoice choice_;
    int codePage_;
    std::vector<int8_t> known_;
};

bool personFits(Fitter &fitter, const TTreeData &p)
{
    if (!fitter.fits(p.Ad) || !fitter.fits(p.Soyad) || !fitter.fits(p.DogYer) || !fitter.fits(p.Notlar))
        return false;
    for (const QString &path : p.Obje)
        if (!fitter.fits(path))
            return false;
    return true;
}

}  // namespace

// The lines kept from the file are written as they were read: their letters must fit too.
// Only lines with a byte beyond ASCII are looked at.
static bool keptLinesFit(Fitter &fitter, const FamilyTree &tree)
{
    if (tree.Kept.empty())
        return true;
    bool fits = true;
    auto check = [&](QByteArrayView data) {
        forEachKeptBlock(data, [&](const KeptBlock &b) {
            forEachKeptLine(b.lines, [&](const KeptLine &l) {
                if (!fits)
                    return;
                for (const char c : l.text) {
                    if (uchar(c) >= 0x80) {
                        fits = fitter.fits(QString::fromUtf8(l.text));
                        break;
                    }
                }
            });
        });
    };
    // A record written as read (unchanged since) brings its own letters, whatever its fields
    // hold now.
    auto checkWhole = [&](const KeptLines::WholeRecord *w) {
        const QByteArray &source = tree.Kept.source;
        qsizetype start = w->begin;
        for (qsizetype k = w->begin; k < qsizetype(w->end) && fits; ++k) {
            const char c = source[k];
            if (c == '\r' || c == '\n') {
                start = k + 1;
            } else if (uchar(c) >= 0x80) {
                qsizetype e = k;
                while (e < qsizetype(w->end) && source[e] != '\r' && source[e] != '\n')
                    ++e;
                fits = fitter.fits(QString::fromUtf8(source.constData() + start, e - start));
                k = e - 1;
            }
        }
    };
    for (const TTreeData &p : tree.IndiList) {
        if (fits && p.KeptId > 0)
            check(tree.Kept.person(p.KeptId));
        if (const auto *w = tree.Kept.wholePerson(p.KeptId); fits && w && w->print == RecordPrint(tree, p))
            checkWhole(w);
    }
    for (const TFamData &f : tree.FamList) {
        if (fits && f.KeptId > 0)
            check(tree.Kept.family(f.KeptId));
        if (const auto *w = tree.Kept.wholeFamily(f.KeptId); fits && w && w->print == RecordPrint(tree, f))
            checkWhole(w);
    }
    if (fits)
        check(tree.Kept.records);
    return fits;
}

bool TreeFitsEncoding(const FamilyTree &tree, EncodingChoice choice, int ansiCodePage)
{
    if (choice != EncodingChoice::ANSI && choice != EncodingChoice::ASCII)
        return true;
    Fitter fitter(choice, ansiCodePage);
    if (!fitter.fits(QFileInfo(tree.GedFile).fileName()))
        return false;
    for (const TFamData &f : tree.FamList)
        if (!fitter.fits(f.MarPlace) || !fitter.fits(f.DivPlace))
            return false;
    if (!keptLinesFit(fitter, tree))
        return false;

    // The persons hold nearly all the text. A large tree is read by several threads, each
    // through its own part; the first part that finds a misfit stops the others.
    constexpr int kPerThread = 1 << 17;
    const int count = tree.personCount();
    const int parts = PartsFor(count, kPerThread);
    std::atomic<bool> misfit = false;
    RunInParts(count, parts, [&](int, int64_t from, int64_t to) {
        Fitter own(choice, ansiCodePage);
        for (int64_t i = from; i < to && !misfit.load(std::memory_order_relaxed); ++i)
            if (!personFits(own, tree.IndiList[size_t(i)]))
                misfit = true;
    });
    return !misfit;
}

}  // namespace norvel
