#pragma once

#include "editstate.h"
#include "familytree.h"
#include "langtext.h"

namespace norvel {

class Messenger;

// The persons and families connected to a person through marriages, in the order of first
// visit (depth first over each person's Fams, a spouse handled before the next family).
struct SpouseGroup {
    NumberList persons;
    NumberList families;
    int size() const { return int(persons.size() + families.size()); }
};

SpouseGroup CollectSpouseGroup(const FamilyTree &tree, int32_t person);
// The question's text: the persons with their one-line descriptions and the family count.
QString SpouseGroupText(const FamilyTree &tree, const SpouseGroup &group, const LangTextList &texts);
// Every person of the group changes 'E' <-> 'K' (anything else becomes '-') and every family
// exchanges its mother and father.
void ApplySexChange(FamilyTree &tree, const SpouseGroup &group);

// The sex button's next state: 0 -> 1, 1 -> 2, 2 -> 1 when the card lists spouses or
// children, else 0.
int NextSexState(int sexState, bool cardHasRows);

struct SexClickResult {
    bool handled = false;       // false: the click does nothing in this mode or file
    bool groupChanged = false;  // the data of a group were changed at once
    int sexState = SexUndetermined;
    bool enableSave = false;  // the card lists spouses or children: the change is in the data
    bool startEdit = false;   // otherwise the window opens an edit (when none is open)
};

// The sex button. For a person already in the file (browsing or editing), a group of more
// than one person or family is listed and, after OK, changed at once; Cancel leaves
// everything as it was. Then the button's state cycles. In the mother, father and spouse
// modes, and on a read-only file, it does nothing. A person of undetermined sex changes no
// family: only the chosen sex is stored (at once when the card lists spouses or children).
SexClickResult SexButtonClick(FamilyTree &tree, EditMode mode, int32_t current, int sexState,
                              bool cardHasRows, const LangTextList &texts, Messenger &messenger);

}  // namespace norvel
