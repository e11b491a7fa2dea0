/*
 * Carries out the card's delete button: checks, question, deletion, and the choice of the person
 * shown next. That choice is made from the links as they stand before DeletePerson, then adjusted
 * to the renumbering the deletion causes. RecNoMain is written only after the deletion has
 * succeeded, so a refusal or a No leaves the current person as it was.
 */
#include "deletecommand.h"

#include "cardrelatives.h"
#include "deletion.h"
#include "messenger.h"

namespace norvel {

int32_t PersonShownAfterDeleting(const FamilyTree &tree, int32_t c)
{
    const CardRelatives card = CardRelativesOf(tree, c);
    if (card.anne)
        return card.anne;
    if (card.baba)
        return card.baba;
    if (!card.spouses.isEmpty())
        return card.spouses.first();
    if (!card.children.isEmpty())
        return card.children.first();
    return 1;
}

bool DeleteCurrentPerson(FamilyTree &tree, const QString &info, const LangTextList &texts,
                         Messenger &messenger)
{
    const int32_t c = tree.RecNoMain;
    const TTreeData *p = tree.person(c);
    if (tree.readOnly() || !p)
        return false;
    if (tree.personCount() == 1) {
        messenger.MyMessageDialog(langText(texts, LangRow::LastRecordNoDelete), MsgError, BtnsOk);
        return false;
    }
    if (!p->Obje.isEmpty()) {
        messenger.MyMessageDialog(langText(texts, LangRow::RemoveImagesFirst), MsgError, BtnsOk);
        return false;
    }
    const QString question = QStringLiteral("< ") + info + QStringLiteral(" > ") + langText(texts, LangRow::AskDeletePerson);
    // No is the default: a quick Enter must not delete a person.
    if (messenger.MyMessageDialog(question, MsgConfirmation, BtnsYesNo | BtnDefaultNo) != ResYes)
        return false;
    // Must come before DeletePerson, which takes away the links this choice reads. The count below
    // is taken early for the same reason: it shrinks by one.
    int32_t next = PersonShownAfterDeleting(tree, c);
    const int32_t last = tree.personCount();
    if (!DeletePerson(tree, c))
        return false;
    // With 10 persons, deleting 4 while 10 is next: person 10 is now number 4, so next becomes 4.
    // Other numbers keep their meaning.
    if (next == last)
        next = c;  // the last person moved into the freed number
    // Falls back to the first person if the number no longer names anyone.
    if (!tree.validPerson(next))
        next = 1;
    tree.RecNoMain = next;
    return true;
}

}  // namespace norvel
