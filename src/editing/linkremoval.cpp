/*
 * Takes apart links between a person and a parent or a spouse, either directly or after a Yes/No
 * question. Persons and families are reached by number, and a link is held on both sides: the
 * family names its members, and the persons name the family in Famc or Fams, so the removals
 * update both. The two command functions refuse a read-only tree before asking, then hand over to
 * the plain removals, which repeat that test. CoupleFamily finds the family for both the spouse
 * question and the spouse removal, so the children named are those of the family changed.
 */
#include "linkremoval.h"

#include "cardrelatives.h"
#include "deletion.h"
#include "familylinks.h"
#include "messenger.h"
#include "numberlists.h"
#include "personlines.h"

namespace norvel {

bool RemoveParentLink(FamilyTree &tree, int32_t c, ParentSide side)
{
    if (tree.readOnly())
        return false;
    const TTreeData *child = tree.person(c);
    if (!child)
        return false;
    // Kept as a number because Famc is overwritten below while the old family is still needed.
    const int32_t origin = child->Famc;
    const TFamData *o = tree.family(origin);
    if (!o)
        return false;
    const bool mother = side == ParentSide::Mother;
    const int32_t removed = mother ? o->Anne : o->Baba;
    if (!tree.validPerson(removed))
        return false;
    const int32_t other = mother ? o->Baba : o->Anne;
    RemoveChildFrom(tree, origin, c);
    if (!tree.validPerson(other)) {
        // Only c leaves: its siblings keep the parent. A family left with its one parent and
        // no child means nothing any more and goes.
        tree.person(c)->Famc = 0;
        tree.family(origin)->Cocuklari.removeAll(c);
        if (tree.family(origin)->Cocuklari.isEmpty())
            RemoveFamily(tree, origin);
        return true;
    }
    // The mother's place comes first in these calls and 0 stands for the removed parent. With
    // mother 5 removed and father 8 staying, the search is for (0, 8), and a family (0, 8) is
    // appended when none is found.
    int32_t f = mother ? FirstFamilyNumber(tree, 0, other) : FirstFamilyNumber(tree, other, 0);
    if (!f) {
        f = mother ? AppendFamily(tree, 0, other) : AppendFamily(tree, other, 0);
        // A new family must also enter the remaining parent's Fams, or it would be linked from one
        // side only.
        AddFamsOnce(tree, other, f);
    }
    AddNumber(c, true, tree.family(f)->Cocuklari);
    tree.person(c)->Famc = f;
    return true;
}

bool RemoveParentLinkCommand(FamilyTree &tree, int32_t c, ParentSide side, const QString &info,
                             const QString &parentCaption, const LangTextList &texts,
                             Messenger &messenger)
{
    if (tree.readOnly())
        return false;
    const QString question = info + u' ' + langText(texts, side == ParentSide::Mother ? LangRow::OfMother : LangRow::OfFather) +
                             QStringLiteral(" >> ") + parentCaption + QStringLiteral("\n\n") +
                             langText(texts, LangRow::AskDeleteRelationship);
    // No is the default, so that a quick Enter cannot take a parent from the person.
    if (messenger.MyMessageDialog(question, MsgWarning, BtnsYesNo | BtnDefaultNo) != ResYes)
        return false;
    if (!RemoveParentLink(tree, c, side))
        return false;
    return true;
}

// The person's own sex decides which place is compared, so a person with neither sex set gets 0.
int32_t CoupleFamily(const FamilyTree &tree, int32_t c, int32_t spouse)
{
    const TTreeData *p = tree.person(c);
    // Spouse 0 is refused because it would match a family whose other place is empty.
    if (!p || spouse == 0)
        return 0;
    for (int32_t fn : p->Fams) {
        const TFamData *g = tree.family(fn);
        if (!g)
            continue;
        if ((p->isMale() && g->Baba == c && g->Anne == spouse) ||
            (p->isFemale() && g->Anne == c && g->Baba == spouse))
            return fn;
    }
    return 0;
}

bool RemoveSpouseLink(FamilyTree &tree, int32_t c, int32_t spouse)
{
    if (tree.readOnly())
        return false;
    const int32_t g = CoupleFamily(tree, c, spouse);
    if (!g)
        return false;
    TFamData &fam = *tree.family(g);
    if (fam.Cocuklari.isEmpty()) {
        RemoveFamily(tree, g);
        return true;
    }
    // With children the family stays in c's Fams and the children keep their Famc; the spouse's
    // side is cut here and the place in the family is then emptied. For a man 3 and spouse 7, Anne
    // goes from 7 to 0 and Baba stays 3.
    if (TTreeData *s = tree.person(spouse))
        RemoveNumber(g, s->Fams);
    (tree.person(c)->isMale() ? fam.Anne : fam.Baba) = 0;
    return true;
}

int SpouseRowToRemove(int rowCount, int selectedRow)
{
    if (rowCount <= 0)
        return -1;
    // With 3 rows, selection 1 gives 1, while -1 or 5 gives the last row, 2.
    return (selectedRow >= 0 && selectedRow < rowCount) ? selectedRow : rowCount - 1;
}

bool RemoveSpouseLinkCommand(FamilyTree &tree, int32_t c, int32_t spouse, const QString &info,
                             const QString &rowText, const LangTextList &texts,
                             Messenger &messenger)
{
    if (tree.readOnly() || !tree.validPerson(spouse))
        return false;
    // The children of the two lose that parent: they are named, one a line, and No is the
    // default answer, so that a quick Enter cannot take a parent from them.
    QString children;
    if (const TFamData *fam = tree.family(CoupleFamily(tree, c, spouse))) {
        for (const int32_t k : fam->Cocuklari) {
            if (const TTreeData *child = tree.person(k))
                children += QStringLiteral("\n  ") + ListDataText(*child, tree.Lang);
        }
    }
    const QString question = info + u' ' + langText(texts, LangRow::OfSpouse) + QStringLiteral(" >> ") + rowText +
                             children + QStringLiteral("\n\n") + langText(texts, LangRow::AskDeleteRelationship);
    // Depends on the names gathered, so a couple without listed children gets the plain Yes/No
    // buttons.
    const int buttons = children.isEmpty() ? BtnsYesNo : BtnsYesNo | BtnDefaultNo;
    if (messenger.MyMessageDialog(question, MsgWarning, buttons) != ResYes)
        return false;
    if (!RemoveSpouseLink(tree, c, spouse))
        return false;
    return true;
}

}  // namespace norvel
