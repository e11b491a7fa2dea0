#pragma once

#include "familytree.h"
#include "langtext.h"

namespace norvel {

class Messenger;

// The person the card shows after deleting c: its mother, else its father, else its first
// spouse, else its first child, else person 1 (numbers as they are before the deletion).
int32_t PersonShownAfterDeleting(const FamilyTree &tree, int32_t c);

// The card's "Sil": refuses the only person of the file (text 84) and a person with pictures
// (text 148), asks "< info > " + text 86 (Yes / No), deletes the person and makes the chosen
// next person current, following it when it was the last person and took the freed number.
// True when the person was deleted (the unsaved-changes mark is then on).
bool DeleteCurrentPerson(FamilyTree &tree, const QString &info, const LangTextList &texts,
                         Messenger &messenger);

}  // namespace norvel
