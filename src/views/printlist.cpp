/*
 * Keeps a markable list of the persons in a family tree and produces the texts its grid shows.
 * Rows hold record numbers and change with sorting and hiding, while the marks sit in an array
 * indexed by record number, so reordering leaves them alone. To apply a scope, a context is
 * gathered from the current person and the rows are then re-marked against it. The flag array is
 * sized from the person count, so reset() has to run after the tree grows before new records can
 * be marked.
 */
#include "printlist.h"

#include "cardrelatives.h"
#include "collationranks.h"
#include "generationtable.h"
#include "langtext.h"
#include "textrules.h"


#include <algorithm>
#include <numeric>

namespace norvel {

namespace {

QString numberedName(const FamilyTree &tree, int32_t n)
{
    const TTreeData *p = tree.person(n);
    if (!p)
        return QString();
    return ShownName(p->Ad, tree.Lang) + QStringLiteral(" (") + QString::number(n) + u')';
}

// Puts " & " before every part but the first: "A (3)" and then "B (5)" give "A (3) & B (5)". An
// empty part would still get its separator, so callers filter before joining.
void joinTo(QString &out, const QString &part)
{
    if (!out.isEmpty())
        out += QStringLiteral(" & ");
    out += part;
}

}  // namespace

// The nine titles stand in the same order as the cases of PrintCellText, so a change to one order
// must be made in both.
QStringList PrintListTitles(const QStringList &texts)
{
    if (texts.size() <= int(LangRow::BirthAndDeath))
        return {QStringLiteral("No"),         QStringLiteral("Ad"),   QStringLiteral("Soyad"),
                QStringLiteral("Dogum Yeri"), QStringLiteral("Dogum Tarihi"), QStringLiteral("Anne"),
                QStringLiteral("Baba"),       QStringLiteral("Esleri"), QStringLiteral("Cocuklar")};
    QStringList t{QStringLiteral("No")};
    for (LangRow row : {LangRow::Name, LangRow::Surname, LangRow::BirthPlace, LangRow::BirthAndDeath, LangRow::Mother,
                        LangRow::Father, LangRow::Spouses, LangRow::Children})
        t << langText(texts, row);
    return t;
}

QString PrintCounterText(const LangTextList &texts, LangRow row, int64_t count)
{
    return langText(texts, row) + u'\r' + langText(texts, LangRow::CountPersons).arg(count);
}

QString PrintCellText(const FamilyTree &tree, int32_t person, int column)
{
    const TTreeData *p = tree.person(person);
    if (!p)
        return QString();
    switch (column) {
    case 0: return QString::number(person);
    case 1: return ShownName(p->Ad, tree.Lang);
    case 2: return p->Soyad;
    case 3: return ShownPlace(p->DogYer, tree.Lang);
    case 4: return BirthDeathText(p->DogTarih, p->OlTarih);
    case 5: return numberedName(tree, MotherOf(tree, *p));
    case 6: return numberedName(tree, FatherOf(tree, *p));
    case 7: {
        QString out;
        for (int32_t fn : p->Fams) {
            const TFamData *f = tree.family(fn);
            if (const int32_t s = f ? SpouseIn(tree, *p, *f) : 0)
                joinTo(out, numberedName(tree, s));
        }
        return out;
    }
    case 8: {
        QString out;
        for (int32_t fn : p->Fams) {
            if (const TFamData *f = tree.family(fn)) {
                for (int32_t c : f->Cocuklari) {
                    // A number that names no person would yield an empty name and leave a bare " &
                    // " in the cell.
                    if (tree.validPerson(c))
                        joinTo(out, numberedName(tree, c));
                }
            }
        }
        return out;
    }
    default: return QString();
    }
}

// An unknown person gives the default context: current 0, no family and an empty surname.
PrintScopeContext PrintScopeContextFor(const FamilyTree &tree, int32_t current)
{
    PrintScopeContext c;
    const TTreeData *p = tree.person(current);
    if (!p)
        return c;
    c.current = current;
    c.surname = p->Soyad;
    const CardRelatives r = CardRelativesOf(tree, current);
    c.family << current;
    if (r.baba)
        c.family << r.baba;
    if (r.anne)
        c.family << r.anne;
    c.family << r.spouses << r.children;
    return c;
}

PrintList::PrintList(const FamilyTree &tree) : tree_(&tree)
{
    reset();
}

void PrintList::reset()
{
    // One flag more than there are persons, so that a record number, which starts at 1, is the
    // index itself and slot 0 stays unused.
    checked_.assign(size_t(tree_->personCount()) + 1, 0);
    checkedCount_ = 0;
    scope_.reset();
    mode_ = PrintShowMode::Show;
    showAll();
}

void PrintList::showAll()
{
    rows_.resize(size_t(tree_->personCount()));
    std::iota(rows_.begin(), rows_.end(), 1);
}

int PrintList::rowOf(int32_t person) const
{
    const auto it = std::find(rows_.begin(), rows_.end(), person);
    return it == rows_.end() ? -1 : int(it - rows_.begin());
}

bool PrintList::isChecked(int32_t person) const
{
    return person > 0 && size_t(person) < checked_.size() && checked_[size_t(person)];
}

// Counts only real changes: setting a flag that is already on leaves checkedCount_ alone. Numbers
// outside the flag array are ignored.
void PrintList::setFlag(int32_t person, bool on)
{
    if (person <= 0 || size_t(person) >= checked_.size())
        return;
    char &f = checked_[size_t(person)];
    if (bool(f) == on)
        return;
    f = on;
    checkedCount_ += on ? 1 : -1;
}

void PrintList::applyScope(PrintScope scope, const PrintScopeContext &context)
{
    // The marking loop walks rows_, so a reduced list must be filled again first, or persons
    // outside it would keep their old marks. In Show mode the rows are already complete and their
    // sort order stays.
    if (mode_ != PrintShowMode::Show)
        setShowMode(PrintShowMode::Show);
    scope_ = scope;
    std::vector<char> inFamily;
    if (scope == PrintScope::Ailesi) {
        inFamily.assign(checked_.size(), 0);
        for (int32_t n : context.family) {
            if (tree_->validPerson(n))
                inFamily[size_t(n)] = 1;
        }
    }
    for (int32_t n : rows_) {
        const TTreeData *person = tree_->person(n);
        // A row that no longer names a person is passed over and its flag stays as it was.
        if (!person || size_t(n) >= checked_.size())
            continue;
        const TTreeData &p = *person;
        bool in = false;
        switch (scope) {
        case PrintScope::Ailesi: in = inFamily[size_t(n)]; break;
        case PrintScope::Soyadi: in = SameCaseless(p.Soyad, context.surname, tree_->Lang); break;
        // This scope and the next mark only the codes E and K; a person with another code is
        // marked by neither of them, only by the other scopes.
        case PrintScope::Baylar: in = p.Cinsiyet == u'E'; break;
        case PrintScope::Bayanlar: in = p.Cinsiyet == u'K'; break;
        case PrintScope::Tamami: in = true; break;
        }
        setFlag(n, in);
    }
}

void PrintList::setShowMode(PrintShowMode mode)
{
    // None cannot be requested here; it arises only from an untick in userSetChecked.
    if (mode == PrintShowMode::None)
        return;
    mode_ = mode;
    if (mode == PrintShowMode::Show) {
        showAll();
        return;
    }
    rows_.clear();
    rows_.reserve(size_t(checkedCount_));
    // Walks the flags rather than the old rows, which yields record order and drops an earlier
    // sort. Both bounds are needed because the tree may have changed size since the flags were
    // made.
    for (int32_t n = 1; n <= tree_->personCount() && size_t(n) < checked_.size(); ++n) {
        if (checked_[size_t(n)])
            rows_.push_back(n);
    }
}

bool PrintList::userSetChecked(int row, bool checked)
{
    if (row < 0 || row >= rowCount())
        return false;
    setFlag(rows_[size_t(row)], checked);
    scope_.reset();
    // The unticked row stays visible, so the list no longer matches "only marked persons". With 10
    // persons and 3 marked rows shown, unticking one leaves 3 rows, a count of 2 and the mode
    // None.
    if (!checked && rowCount() < tree_->personCount())
        mode_ = PrintShowMode::None;
    return true;
}

void PrintList::sort(int column, Qt::SortOrder order, const QCollator &collator)
{
    const bool descending = order == Qt::DescendingOrder;
    // Columns without a sort key fall back to ascending record order, whatever direction was asked
    // for.
    if (column < 0 || column > 3) {
        std::sort(rows_.begin(), rows_.end());
        return;
    }
    if (column == 0) {
        std::sort(rows_.begin(), rows_.end());
        if (descending)
            std::reverse(rows_.begin(), rows_.end());
        return;
    }
    // Each row's text ranked among the texts of the rows (each distinct text keyed once),
    // then the rows sorted by rank and record number, so that equal texts keep record order in
    // both directions.
    static const QString none;
    // Pointers into the tree's records spare copying the strings; they must stay valid until the
    // ranks are computed. The static empty string stands in for a missing person.
    std::vector<const QString *> texts(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        const TTreeData *p = tree_->person(rows_[i]);
        texts[i] = !p ? &none : column == 1 ? &p->Ad : column == 2 ? &p->Soyad : &p->DogYer;
    }
    const std::vector<int> ranks = CollationRanks(texts, collator, tree_->Lang);
    texts.clear();
    const int most = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end());
    std::vector<uint64_t> keyed(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        // Descending order mirrors the rank instead of reversing the rows. If record 7 has rank 0
        // and records 2 and 4 share rank 1, ascending gives 7, 2, 4 and descending gives 2, 4, 7.
        const int r = descending ? most - ranks[i] : ranks[i];
        // The rank fills the high 32 bits and the record number the low 32, so one integer
        // comparison orders by both. The cast after sorting cuts the rank off and leaves the
        // record number.
        keyed[i] = uint64_t(uint32_t(r)) << 32 | uint32_t(rows_[i]);
    }
    SortOnThreads(keyed);
    for (size_t i = 0; i < keyed.size(); ++i)
        rows_[i] = int32_t(uint32_t(keyed[i]));
}

std::optional<int32_t> PrintList::doubleClickTarget(std::optional<int> row, int column) const
{
    if (!row || *row < 0 || *row >= rowCount() || column == 0)
        return std::nullopt;
    const int32_t n = rows_[size_t(*row)];
    const TTreeData *p = tree_->person(n);
    if (!p)
        return std::nullopt;
    int32_t target = 0;
    if (column == 5)
        target = MotherOf(*tree_, *p);
    else if (column == 6)
        target = FatherOf(*tree_, *p);
    // A missing parent, or a column other than 5 and 6, leaves no valid target, and the row's own
    // person is opened instead.
    return tree_->validPerson(target) ? target : n;
}

}  // namespace norvel
