/*
 * Adds a mother, father, spouse or child to a person, in two ways. For a newly typed person,
 * PrepareAddRelative fills a NewRelativeCard, ChooseOtherParent updates it while the card is open,
 * and LinkNewPerson links from its numbers. For a person already in the tree, PickerCaption gives
 * the caption and LinkExistingPerson asks before LinkPickedPerson links. A link is held on both
 * sides, in the family's Anne, Baba and Cocuklari and in the persons' Fams and Famc, so the code
 * that changes one has to change the other. Number 0 means nobody or no family.
 */
#include "addrelative.h"

#include "cardrelatives.h"
#include "deletion.h"
#include "familylinks.h"
#include "messenger.h"
#include "numberlists.h"
#include "personlines.h"

namespace norvel {

QString unknownParentText(const LangTextList &texts)
{
    return langText(texts, LangRow::UnknownName);
}

bool PrepareFirstPerson(const FamilyTree &tree, const LangTextList &texts, Messenger &messenger)
{
    if (tree.readOnly()) {
        messenger.MyMessageDialog(langText(texts, LangRow::ReadOnlyNoEdit), MsgError, BtnsOk);
        return false;
    }
    return true;
}

namespace {

// The number the next relative will have, given how many there are: 1 gives "2. ", while 0 gives
// nothing, so a first spouse or child is not numbered.
QString ordinal(qsizetype rows)
{
    return rows > 0 ? QString::number(rows + 1) + QStringLiteral(". ") : QString();
}

RelativeRow rowOf(const FamilyTree &tree, int32_t n, bool listData)
{
    const TTreeData *p = tree.person(n);
    // A number the tree does not hold keeps its row, with an empty text.
    if (!p)
        return {n, QString()};
    return {n, listData ? ListDataText(*p, tree.Lang) : NameLine(*p, tree.Lang)};
}

void prepareParent(const FamilyTree &tree, NewRelativeCard &card, const CardRelatives &shown,
                   const LangTextList &texts)
{
    const bool mother = card.mode == EditMode::AddingMother;
    // The parent already shown is the one of the other sex; it becomes the new person's spouse row
    // below. linkNewParent later reads that row to choose the family, so an empty list there means
    // that no other parent is known.
    const int32_t otherParent = mother ? shown.baba : shown.anne;
    card.infoSuffix = QStringLiteral(" >> ") + langText(texts, mother ? LangRow::OfMother : LangRow::OfFather) + u' ' +
                      langText(texts, LangRow::IsAdding);
    card.titleColour = TitleColour::Red;
    card.childRows.append(rowOf(tree, card.current, true));
    card.sexState = mother ? SexFemale : SexMale;
    card.sexGlyph = mother ? 4 : 3;
    if (otherParent)
        card.spouseRows.append(rowOf(tree, otherParent, true));
    // Only a new father takes the child's surname as prefill; for a new mother the field stays
    // empty.
    if (!mother)
        card.soyad = tree.person(card.current)->Soyad;
}

void prepareSpouse(const FamilyTree &tree, NewRelativeCard &card, const CardRelatives &shown,
                   const LangTextList &texts)
{
    const TTreeData &c = *tree.person(card.current);
    card.infoSuffix = QStringLiteral(" >> ") + ordinal(shown.spouses.size()) + langText(texts, LangRow::SpouseAdding);
    card.spouseRows.append(rowOf(tree, card.current, false));
    // The children of the families in which the other place is still empty become the new
    // spouse's children at commit.
    for (int32_t fn : c.Fams) {
        const TFamData *f = tree.family(fn);
        if (!f)
            continue;
        // The current person must hold the place of their own sex and the opposite place must be
        // 0. For a man 5, a family with Baba 5 and Anne 0 gives its children as rows; one with
        // Anne 9 gives none.
        const bool ownPlaceOtherEmpty = c.isMale() ? (f->Baba == c.ID && f->Anne == 0)
                                                   : (f->Anne == c.ID && f->Baba == 0);
        if (!ownPlaceOtherEmpty)
            continue;
        for (int32_t ch : f->Cocuklari) {
            if (tree.validPerson(ch))
                card.childRows.append(rowOf(tree, ch, false));
        }
    }
    // The new spouse gets the opposite sex. PrepareAddRelative has already refused a person of
    // unknown sex, so not male means female here.
    card.sexState = c.isMale() ? SexFemale : SexMale;
    card.sexGlyph = c.isMale() ? 4 : 3;
    card.titleColour = c.isMale() ? TitleColour::Red : TitleColour::Blue;
}

void prepareChild(const FamilyTree &tree, NewRelativeCard &card, const CardRelatives &shown,
                  int selectedSpouseRow, const LangTextList &texts)
{
    const TTreeData &c = *tree.person(card.current);
    // A row outside the list falls back to the first spouse, or to -1 when there are none.
    if (selectedSpouseRow < 0 || selectedSpouseRow >= shown.spouses.size())
        selectedSpouseRow = shown.spouses.isEmpty() ? -1 : 0;
    card.selectedSpouseRow = selectedSpouseRow;

    card.chooserListsMothers = c.isMale();
    card.chooserItems.append({0, unknownParentText(texts)});
    for (int32_t s : shown.spouses)
        card.chooserItems.append(rowOf(tree, s, true));
    // Item 0 is the unknown parent, so spouse row 0 is item 1, and no row (-1) is item 0.
    card.chooserIndex = selectedSpouseRow + 1;
    card.chooserVisible = true;

    card.infoSuffix = QStringLiteral(" >> ") + ordinal(shown.children.size()) + langText(texts, LangRow::ChildAdding);
    card.sexState = SexMale;
    card.sexGlyph = SexMale;
    // The current person takes the parent place of their own sex. A father gives his surname at
    // once; for a mother it comes from the father chosen in the call below.
    if (c.isMale()) {
        card.babaNo = c.ID;
        card.soyad = c.Soyad;
    } else {
        card.anneNo = c.ID;
    }
    // Must come after chooserListsMothers and chooserItems are set: the call reads both to fill
    // the other parent's number.
    ChooseOtherParent(tree, card, card.chooserIndex);
}

}  // namespace

PrepareResult PrepareAddRelative(const FamilyTree &tree, EditMode mode, int32_t current,
                                 int selectedSpouseRow, const LangTextList &texts,
                                 Messenger &messenger)
{
    PrepareResult result;
    const TTreeData *c = tree.person(current);
    if (!c || !isAddingRelative(mode))
        return result;
    // Spouse and child need the sex to know which place of the family the current person takes; a
    // parent can be added without it.
    const bool sexKnown = c->isMale() || c->isFemale();
    if (mode == EditMode::AddingSpouse && !sexKnown) {
        messenger.ShowPlain(QStringLiteral("Error: 332 -> Sex must be selected before child adding."));
        return result;
    }
    if (mode == EditMode::AddingChild && !sexKnown) {
        messenger.ShowPlain(QStringLiteral("Error: 333 -> Sex must be selected before child adding."));
        return result;
    }
    // Each refusal returns with ok still false and the card at its defaults; ok is set only at the
    // end, once the card is filled.
    if (!PrepareFirstPerson(tree, texts, messenger))
        return result;

    NewRelativeCard &card = result.card;
    card.mode = mode;
    card.current = current;
    const CardRelatives shown = CardRelativesOf(tree, current);
    switch (mode) {
    case EditMode::AddingMother:
    case EditMode::AddingFather: prepareParent(tree, card, shown, texts); break;
    case EditMode::AddingSpouse: prepareSpouse(tree, card, shown, texts); break;
    case EditMode::AddingChild: prepareChild(tree, card, shown, selectedSpouseRow, texts); break;
    default: break;
    }
    result.ok = true;
    return result;
}

void ChooseOtherParent(const FamilyTree &tree, NewRelativeCard &card, int index)
{
    if (index < 0 || index >= card.chooserItems.size())
        index = 0;
    card.chooserIndex = index;
    // The unknown parent carries number 0, and an empty chooser gives 0 as well, so the label's
    // number is then cleared.
    const int32_t chosen = card.chooserItems.isEmpty() ? 0 : card.chooserItems.at(index).number;
    // The current person is the father here, so the surname already comes from him and choosing a
    // mother leaves it alone.
    if (card.chooserListsMothers) {
        card.anneNo = chosen;
        return;
    }
    card.babaNo = chosen;
    const TTreeData *father = tree.person(chosen);
    // The surname is replaced at each choice: with items 0, 12 and 15, index 2 sets babaNo to 15
    // and takes that person's surname, and going back to index 0 empties it.
    card.soyad = (index > 0 && father) ? father->Soyad : QString();
}

namespace {

// A new mother (or father) n of c. Without the other parent on the card, n fills the empty
// place of c's family of origin when that family shows no parent, else n and c form a new
// family. With the other parent e, n fills the empty place of e's family: c's own family of
// origin when it is such a family, else the first family of e without that parent.
void linkNewParent(FamilyTree &tree, const NewRelativeCard &card, int32_t n, Messenger &messenger)
{
    const bool mother = card.mode == EditMode::AddingMother;
    const int32_t c = card.current;
    TTreeData *child = tree.person(c);
    if (!child)
        return;
    if (card.spouseRows.isEmpty()) {
        // A family of origin that shows no parent gets n in its empty place, so that c and its
        // siblings stay siblings and all gain the new parent.
        if (TFamData *origin = tree.family(child->Famc); origin && origin->Anne == 0 && origin->Baba == 0) {
            (mother ? origin->Anne : origin->Baba) = n;
            AddFamsOnce(tree, n, child->Famc);
            return;
        }
        // Otherwise n and c form a new family.
        const int32_t old = tree.validFamily(child->Famc) ? child->Famc : 0;
        // AppendFamily takes the mother first and the father second. This is reached when c has no
        // family, or when it has one in which a place is already taken.
        const int32_t f = mother ? AppendFamily(tree, n, 0) : AppendFamily(tree, 0, n);
        tree.family(f)->Cocuklari.append(c);
        tree.person(c)->Famc = f;
        AddFamsOnce(tree, n, f);
        if (old) {
            RemoveChildFrom(tree, old, c);
            const TFamData &o = *tree.family(old);
            if (o.Anne == 0 && o.Baba == 0 && o.Cocuklari.isEmpty())
                RemoveFamily(tree, old);
        }
        return;
    }
    const int32_t e = card.spouseRows.first().number;
    // e must hold their own place and the place for n must be 0; a family that already has such a
    // parent is not overwritten.
    auto fits = [&](const TFamData &f) {
        return mother ? (f.Baba == e && f.Anne == 0) : (f.Anne == e && f.Baba == 0);
    };
    int32_t target = 0;
    if (const TFamData *origin = tree.family(child->Famc); origin && fits(*origin))
        target = child->Famc;
    // Runs only while no target is found, so c's own family takes precedence over the list. Family
    // numbers start at 1, hence k + 1 for index k.
    for (size_t k = 0; !target && k < tree.FamList.size(); ++k) {
        if (fits(tree.FamList[k]))
            target = int32_t(k + 1);
    }
    // Nothing has been changed up to here, so after the message n stays without links and c keeps
    // its family.
    if (!target) {
        messenger.ShowPlain(mother ? QStringLiteral("ERROR 334: Dad and Child not recorded.")
                                   : QStringLiteral("ERROR 334: Mom and Child not recorded."));
        return;
    }
    TFamData &f = *tree.family(target);
    (mother ? f.Anne : f.Baba) = n;
    AddFamsOnce(tree, n, target);
}

void linkNewSpouse(FamilyTree &tree, const NewRelativeCard &card, int32_t n)
{
    const TTreeData *c = tree.person(card.current);
    if (!c || !(c->isMale() || c->isFemale()))
        return;
    const bool male = c->isMale();
    const NumberList fams = c->Fams;
    for (int32_t fn : fams) {
        TFamData *g = tree.family(fn);
        if (!g)
            continue;
        // A reference to the opposite place in the family, so that assigning it below writes to
        // the tree.
        int32_t &place = male ? g->Anne : g->Baba;
        // Each family with an empty place gets n, not just the first, so n becomes a parent in all
        // of them. These include the families whose children prepareSpouse listed on the card.
        if (place == 0) {
            place = n;
            AddFamsOnce(tree, n, fn);
        }
    }
    // n was just appended and has no families of its own, so a filled Fams tells that the loop
    // placed n. Only otherwise is a new family made, with c and n in the places of their sexes.
    if (!tree.person(n)->Fams.isEmpty())
        return;
    const int32_t f = male ? AppendFamily(tree, n, card.current) : AppendFamily(tree, card.current, n);
    AddFamsOnce(tree, n, f);
    AddFamsOnce(tree, card.current, f);
}

void linkNewChild(FamilyTree &tree, const NewRelativeCard &card, int32_t n, Messenger &messenger)
{
    // A family that already joins these two parents is reused, so the new child joins its siblings
    // there; 0 means there is none yet.
    int32_t f = FindFamilyNumber(tree, card.anneNo, card.babaNo, messenger);
    if (!f) {
        // The family of the two parents the card shows, created with both of them.
        f = AppendFamily(tree, card.anneNo, card.babaNo);
        AddFamsOnce(tree, card.current, f);
        // The parent on the card who is not the current person, whichever place they hold.
        const int32_t other = card.anneNo == card.current ? card.babaNo : card.anneNo;
        if (other != card.current)
            AddFamsOnce(tree, other, f);
    }
    tree.family(f)->Cocuklari.append(n);
    tree.person(n)->Famc = f;
}

}  // namespace

void LinkNewPerson(FamilyTree &tree, const NewRelativeCard &card, int32_t n, Messenger &messenger)
{
    // The linking functions use both persons without testing them again, so invalid numbers have
    // to stop here.
    if (!tree.validPerson(n) || !tree.validPerson(card.current))
        return;
    switch (card.mode) {
    case EditMode::AddingMother:
    case EditMode::AddingFather: linkNewParent(tree, card, n, messenger); break;
    case EditMode::AddingSpouse: linkNewSpouse(tree, card, n); break;
    case EditMode::AddingChild: linkNewChild(tree, card, n, messenger); break;
    default: break;
    }
}

QString PickerCaption(const FamilyTree &tree, EditMode mode, int32_t current,
                      const QString &info, const LangTextList &texts)
{
    const QString head = info + QStringLiteral(" >> ");
    switch (mode) {
    case EditMode::AddingMother: return head + langText(texts, LangRow::OfMother) + u' ' + langText(texts, LangRow::IsAdding);
    case EditMode::AddingFather: return head + langText(texts, LangRow::OfFather) + u' ' + langText(texts, LangRow::IsAdding);
    case EditMode::AddingSpouse: {
        const TTreeData *c = tree.person(current);
        // Counts the person's families, where the card's title counts the spouses shown: with one
        // family the text starts with "2. ".
        return head + ordinal(c ? c->Fams.size() : 0) + langText(texts, LangRow::SpouseAdding);
    }
    case EditMode::AddingChild: return head + langText(texts, LangRow::OfChild) + u' ' + langText(texts, LangRow::IsAdding);
    default: return info;
    }
}

namespace {

// The picked person s becomes c's mother (or father) with the other parent the card shows.
void linkPickedParent(FamilyTree &tree, bool mother, int32_t c, int32_t s, Messenger &messenger)
{
    // Read before anything is relinked, because the shown parents come from the links that are
    // about to change.
    const CardRelatives shown = CardRelativesOf(tree, c);
    const int32_t other = mother ? shown.baba : shown.anne;
    const int32_t anne = mother ? s : other;
    const int32_t baba = mother ? other : s;
    // A Famc that names no family of the tree is treated as 0, no family of origin.
    const int32_t origin = tree.validFamily(tree.person(c)->Famc) ? tree.person(c)->Famc : 0;
    int32_t f = FindFamilyNumber(tree, anne, baba, messenger);
    if (f) {
        // c is already a child of exactly these parents, so there is nothing to link.
        if (f == origin)
            return;
        RemoveChildFrom(tree, origin, c);
        AddNumber(c, true, tree.family(f)->Cocuklari);
        tree.person(c)->Famc = f;
        if (origin) {
            const TFamData &o = *tree.family(origin);
            // The place that s was picked for, as it stands in the old family. Say family 3 has
            // father 8, no mother and only child c, and mother 5 is picked while family 6 joins 5
            // and 8: c moves to 6, and 3, now childless and without a mother, is removed.
            const int32_t otherPlace = mother ? o.Anne : o.Baba;
            if (o.Cocuklari.isEmpty() && otherPlace == 0)
                RemoveFamily(tree, origin);
        }
        return;
    }
    // No family joins the two yet, so c leaves the old one and a new family is made. The other
    // parent gets it in Fams only when there is one.
    RemoveChildFrom(tree, origin, c);
    f = AppendFamily(tree, anne, baba);
    AddNumber(c, true, tree.family(f)->Cocuklari);
    AddFamsOnce(tree, s, f);
    if (other)
        AddFamsOnce(tree, other, f);
    tree.person(c)->Famc = f;
}

bool linkPickedSpouse(FamilyTree &tree, int32_t c, int32_t s, Messenger &messenger)
{
    const TTreeData &cp = *tree.person(c);
    if (!cp.isMale() && !cp.isFemale()) {
        messenger.ShowPlain(QStringLiteral("ERROR: Sex must be identified for spouse adding"));
        return false;
    }
    // A picked spouse always gets a new family with c; unlike linkNewSpouse, this does not fill
    // empty places in the families c already has.
    const int32_t f = cp.isMale() ? AppendFamily(tree, s, c) : AppendFamily(tree, c, s);
    AddFamsOnce(tree, c, f);
    AddFamsOnce(tree, s, f);
    return true;
}

bool linkPickedChild(FamilyTree &tree, int32_t c, int32_t s, int32_t other, Messenger &messenger)
{
    // A picked child is never taken out of another family; the user has to detach it first.
    if (tree.person(s)->Famc > 0) {
        messenger.ShowPlain(QStringLiteral("ERROR: This child has another parent"));
        return false;
    }
    const TTreeData &cp = *tree.person(c);
    if (!cp.isMale() && !cp.isFemale())
        return false;
    // An other parent who is not in the tree, or who is the current person or the child, counts as
    // unknown, so nobody ends up in two places of one family.
    if (!tree.validPerson(other) || other == c || other == s)
        other = 0;
    const int32_t anne = cp.isMale() ? other : c;
    const int32_t baba = cp.isMale() ? c : other;
    int32_t f = FindFamilyNumber(tree, anne, baba, messenger);
    // An existing family already has its parents, so just the child is added; a new one must also
    // be entered in the Fams of its parents.
    if (f) {
        AddNumber(s, true, tree.family(f)->Cocuklari);
    } else {
        f = AppendFamily(tree, anne, baba);
        tree.family(f)->Cocuklari.append(s);
        AddFamsOnce(tree, c, f);
        if (other)
            AddFamsOnce(tree, other, f);
    }
    tree.person(s)->Famc = f;
    return true;
}

}  // namespace

bool LinkPickedPerson(FamilyTree &tree, EditMode mode, int32_t current, int32_t picked,
                      int32_t otherParent, Messenger &messenger)
{
    // Nobody can be their own relative, and the functions called below rely on both persons being
    // in the tree.
    if (tree.readOnly() || !tree.validPerson(current) || !tree.validPerson(picked) ||
        picked == current)
        return false;
    bool changed = false;
    switch (mode) {
    case EditMode::AddingMother:
    case EditMode::AddingFather:
        linkPickedParent(tree, mode == EditMode::AddingMother, current, picked, messenger);
        changed = true;
        break;
    case EditMode::AddingSpouse: changed = linkPickedSpouse(tree, current, picked, messenger); break;
    case EditMode::AddingChild:
        changed = linkPickedChild(tree, current, picked, otherParent, messenger);
        break;
    default: break;
    }
    return changed;
}

bool LinkExistingPerson(FamilyTree &tree, EditMode mode, int32_t current, int32_t picked,
                        int32_t otherParent, const QString &caption, Messenger &messenger)
{
    const TTreeData *s = tree.person(picked);
    // Checked before the question, so that the user is not asked to confirm something that would
    // then be refused.
    if (!s || tree.readOnly() || !isAddingRelative(mode))
        return false;
    const QString question = QStringLiteral("< ") + s->Ad + u' ' + s->Soyad +
                             QStringLiteral(" >\n\n") + caption;
    // Any answer other than Yes leaves the tree untouched.
    if (messenger.MyMessageDialog(question, MsgWarning, BtnsYesCancel) != ResYes)
        return false;
    return LinkPickedPerson(tree, mode, current, picked, otherParent, messenger);
}

}  // namespace norvel
