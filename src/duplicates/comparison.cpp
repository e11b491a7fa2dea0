/*
 * Lays two persons out as rows of text, one per field, and turns the sides picked in those rows
 * back into a merge choice. ComparePersons starts each choosable row at the side PreselectedChoice
 * gives, the caller may change it, and ChoiceOf then reads the sides back by field. The tree is
 * only read here.
 */
#include "comparison.h"

#include "dates.h"
#include "personlines.h"
#include "textrules.h"

namespace norvel {

namespace {

// One entry per person, each on a new line; a number without a record is skipped, so there can be
// fewer entries than numbers.
QString relatives(const FamilyTree &tree, const QList<int32_t> &persons)
{
    QStringList out;
    for (const int32_t n : persons)
        if (const TTreeData *p = tree.person(n))
            out.append(ListDataText(*p, tree.Lang));
    return out.join(QStringLiteral("\n"));
}

QList<int32_t> parentsOf(const FamilyTree &tree, const TTreeData &p)
{
    QList<int32_t> out;
    if (const int32_t f = FatherOf(tree, p))
        out.append(f);
    if (const int32_t m = MotherOf(tree, p))
        out.append(m);
    return out;
}

// Gives the children of the person's families when the flag is set, otherwise the other partner of
// each. For person 7 in a family with Anne 7 and Baba 9 that is 9; with Anne 3 and Baba 7 it is 3.
// A partner who is not a valid person is skipped.
QList<int32_t> spousesOf(const FamilyTree &tree, const TTreeData &p, bool children)
{
    QList<int32_t> out;
    for (const int32_t f : p.Fams) {
        const TFamData *fam = tree.family(f);
        if (!fam)
            continue;
        if (children) {
            out.append(fam->Cocuklari);
        } else if (const int32_t s = fam->Anne == p.ID ? fam->Baba : fam->Anne; tree.validPerson(s)) {
            out.append(s);
        }
    }
    return out;
}

// Counts lines without comparing them: two persons with three different lines each both show 3,
// and their row does not count as differing. Blocks at the five anchors named here are left out.
int keptLineCount(const FamilyTree &tree, const TTreeData &p)
{
    int n = 0;
    forEachKeptBlock(tree.Kept.person(p.KeptId), [&](const KeptBlock &b) {
        if (b.anchor != KeptAnchor::NameLine && b.anchor != KeptAnchor::NameSuffix &&
            b.anchor != KeptAnchor::BirthDateText && b.anchor != KeptAnchor::DeathDateText &&
            b.anchor != KeptAnchor::EventLine)
            forEachKeptLine(b.lines, [&](const KeptLine &) { ++n; });
    });
    return n;
}

QString sexText(const TTreeData &p, const LangTextList &texts)
{
    if (p.isFemale())
        return langText(texts, LangRow::Female);
    return p.isMale() ? langText(texts, LangRow::DupMale) : QStringLiteral("?");
}

}  // namespace

// Gives no rows at all when either number has no record.
std::vector<CompareRow> ComparePersons(const FamilyTree &tree, int32_t first, int32_t second,
                                       const LangTextList &texts)
{
    std::vector<CompareRow> rows;
    const TTreeData *a = tree.person(first);
    const TTreeData *b = tree.person(second);
    if (!a || !b)
        return rows;
    const MergeChoice pre = PreselectedChoice(tree, first, second);
    auto add = [&](CompareField field, LangRow caption, const QString &x, const QString &y, bool choosable,
                   MergeSide chosen = MergeSide::First) {
        CompareRow r{field, langText(texts, caption), x, y, false, choosable, chosen};
        // Compares the shown texts without case, so VICTORIA against Victoria is no difference.
        r.differs = !SameCaseless(x, y, tree.Lang);
        rows.push_back(std::move(r));
    };
    add(CompareField::Name, LangRow::Name, NameLine(*a, tree.Lang), NameLine(*b, tree.Lang), true, pre.name);
    add(CompareField::Sex, LangRow::DupSex, sexText(*a, texts), sexText(*b, texts), true, pre.sex);
    add(CompareField::BirthDate, LangRow::BirthDate, SpDateToText(a->DogTarih, false), SpDateToText(b->DogTarih, false),
        true, pre.birthDate);
    add(CompareField::BirthPlace, LangRow::BirthPlace, ShownPlace(a->DogYer, tree.Lang),
        ShownPlace(b->DogYer, tree.Lang), true, pre.birthPlace);
    add(CompareField::DeathDate, LangRow::DeathDate, SpDateToText(a->OlTarih, false), SpDateToText(b->OlTarih, false),
        true, pre.deathDate);
    // The parents are a choice only where the two families cannot be joined.
    const bool bothParents = tree.validFamily(a->Famc) && tree.validFamily(b->Famc) && a->Famc != b->Famc &&
                             !FamiliesCanMerge(tree, a->Famc, b->Famc);
    // The row is added in any case, but is open to choice only for two different valid families
    // that cannot be joined. Families 4 and 9 qualify if FamiliesCanMerge refuses them; family 4
    // on both sides does not.
    add(CompareField::Parents, LangRow::Father, relatives(tree, parentsOf(tree, *a)),
        relatives(tree, parentsOf(tree, *b)), bothParents, pre.parents);
    add(CompareField::Spouses, LangRow::Spouses, relatives(tree, spousesOf(tree, *a, false)),
        relatives(tree, spousesOf(tree, *b, false)), false);
    add(CompareField::Children, LangRow::Children, relatives(tree, spousesOf(tree, *a, true)),
        relatives(tree, spousesOf(tree, *b, true)), false);
    // Joined in list order, so the same pictures in another order count as a difference.
    add(CompareField::Pictures, LangRow::DupPictures, a->Obje.join(u'\n'), b->Obje.join(u'\n'), false);
    add(CompareField::Notes, LangRow::Notes, a->Notlar, b->Notlar, false);
    add(CompareField::OtherLines, LangRow::DupOtherLines, QString::number(keptLineCount(tree, *a)),
        QString::number(keptLineCount(tree, *b)), false);
    return rows;
}

MergeChoice ChoiceOf(const std::vector<CompareRow> &rows, const QString &keptNote)
{
    MergeChoice c;
    if (!keptNote.isEmpty())
        c.keptNote = keptNote;
    for (const CompareRow &r : rows) {
        switch (r.field) {
        case CompareField::Name: c.name = r.chosen; break;
        case CompareField::Sex: c.sex = r.chosen; break;
        case CompareField::BirthDate: c.birthDate = r.chosen; break;
        case CompareField::BirthPlace: c.birthPlace = r.chosen; break;
        case CompareField::DeathDate: c.deathDate = r.chosen; break;
        // Taken even when the row was not choosable; it then holds the preselected side unless the
        // caller changed it.
        case CompareField::Parents: c.parents = r.chosen; break;
        default: break;
        }
    }
    return c;
}

}  // namespace norvel
