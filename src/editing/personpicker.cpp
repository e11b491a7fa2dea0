#include "personpicker.h"

#include "cardrelatives.h"
#include "textrules.h"

#include <QStringMatcher>

#include <algorithm>

namespace norvel {

namespace {
// Ends every key in the buffer; a search text never contains it (see filtrele), so a match
// never runs from one person into the next.
constexpr QChar kSep = QChar(0);
}  // namespace

void PersonPicker::prepare(const FamilyTree &tree)
{
    const size_t n = tree.IndiList.size();
    qsizetype total = 0;
    for (const TTreeData &p : tree.IndiList)
        total += p.Ad.size() + p.Soyad.size() + 2;
    keys_.clear();
    keys_.reserve(total);
    starts_.assign(n + 1, 0);
    flags_.assign(n, 0);
    for (size_t k = 0; k < n; ++k) {
        const TTreeData &p = tree.IndiList[k];
        starts_[k] = keys_.size();
        keys_ += p.Ad;
        keys_ += u' ';
        keys_ += p.Soyad;
        keys_ += kSep;
        uint8_t f = p.isMale() ? Male : (p.isFemale() ? Female : 0);
        if (const TFamData *origin = tree.family(p.Famc)) {
            if (tree.validPerson(origin->Baba))
                f |= OriginHasFather;
            if (tree.validPerson(origin->Anne))
                f |= OriginHasMother;
        }
        flags_[k] = f;
    }
    starts_[n] = keys_.size();
    // Names are stored as the file wrote them; the search compares capitals with capitals
    // (the search text is upper-cased the same way), so "Victoria" is found by "VIC".
    UpCaseTrInPlace(keys_, tree.Lang);
}

bool PersonPicker::offered(uint8_t flags, EditMode mode, uint8_t currentSex) const
{
    switch (mode) {
    case EditMode::AddingMother: return !(flags & Male);
    case EditMode::AddingFather: return !(flags & Female);
    case EditMode::AddingSpouse: return (flags & (Male | Female)) != currentSex;
    case EditMode::AddingChild:
        if (currentSex == Male)
            return !(flags & OriginHasFather);
        if (currentSex == Female)
            return !(flags & OriginHasMother);
        return true;
    default: return true;
    }
}

void PersonPicker::filtrele(const FamilyTree &tree, EditMode mode, int32_t current,
                            const QString &search, std::vector<int32_t> &rows) const
{
    rows.clear();
    const int32_t n = personCount();
    if (!isAddingRelative(mode))
        mode = EditMode::Browsing;

    // The card of the current person: the person and every relative it shows.
    NumberList excluded;
    uint8_t currentSex = 0;
    if (mode != EditMode::Browsing) {
        const CardRelatives card = CardRelativesOf(tree, current);
        excluded = card.spouses + card.children + card.siblings;
        excluded << current << card.anne << card.baba;
        std::sort(excluded.begin(), excluded.end());
        if (current >= 1 && current <= n)
            currentSex = flags_[size_t(current - 1)] & (Male | Female);
    }
    auto nextExcluded = excluded.cbegin();
    auto accept = [&](int32_t k) {  // k from 0, visited in ascending order
        const int32_t number = k + 1;
        while (nextExcluded != excluded.cend() && *nextExcluded < number)
            ++nextExcluded;
        if (nextExcluded != excluded.cend() && *nextExcluded == number)
            return;
        if (offered(flags_[size_t(k)], mode, currentSex))
            rows.push_back(number);
    };

    const QString text = UpCaseTr(TrimBlanks(search), tree.Lang);
    if (text.isEmpty()) {
        rows.reserve(size_t(n));
        for (int32_t k = 0; k < n; ++k)
            accept(k);
        return;
    }
    const QStringView all(keys_);
    if (text.contains(kSep)) {
        for (int32_t k = 0; k < n; ++k) {
            const QStringView key = all.sliced(starts_[size_t(k)],
                                               starts_[size_t(k) + 1] - starts_[size_t(k)] - 1);
            if (key.contains(text))
                accept(k);
        }
        return;
    }
    // One scan of the whole buffer: after a hit the search goes on at the next person's key.
    // Hits come in ascending order, so the person holding a hit is found by walking forward.
    const QStringMatcher matcher(text);
    const bool oneChar = text.size() == 1;
    const QChar ch = text.at(0);
    int32_t k = 0;
    qsizetype from = 0;
    while (k < n) {
        from = oneChar ? all.indexOf(ch, from) : matcher.indexIn(all, from);
        if (from < 0)
            break;
        while (starts_[size_t(k) + 1] <= from)
            ++k;
        accept(k);
        from = starts_[size_t(k) + 1];
        ++k;
    }
}

int PersonPicker::focusedRow(const std::vector<int32_t> &rows, EditMode mode, int32_t current)
{
    if (isAddingRelative(mode))
        return -1;
    const auto at = std::lower_bound(rows.begin(), rows.end(), current);
    return (at != rows.end() && *at == current) ? int(at - rows.begin()) : -1;
}

}  // namespace norvel
