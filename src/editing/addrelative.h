#pragma once

#include "editstate.h"
#include "familytree.h"
#include "langtext.h"

#include <QList>
#include <QString>

#include <optional>

namespace norvel {

class Messenger;

// One row of a card list or of the other-parent chooser: the person it carries and its text.
struct RelativeRow {
    int32_t number = 0;
    QString text;
    friend bool operator==(const RelativeRow &, const RelativeRow &) = default;
};

enum class TitleColour { Unchanged,
                         Red,
                         Blue };

// What the emptied card shows while a new relative of `current` is typed: the new person's
// own relatives (its parents, spouse rows and child rows, as person numbers), the prefilled
// surname, the fixed sex and the title suffix. The commit links the new person from these
// numbers, so the window keeps this object for the whole edit and updates it through
// ChooseOtherParent.
struct NewRelativeCard {
    EditMode mode = EditMode::Browsing;
    int32_t current = 0;
    int32_t anneNo = 0;  // the mother label's person number
    int32_t babaNo = 0;  // the father label's person number
    QList<RelativeRow> spouseRows;
    QList<RelativeRow> childRows;
    QString soyad;  // surname field prefill
    int sexState = SexMale;
    int sexGlyph = 1;  // 3 grey male, 4 grey female; otherwise the sex state's glyph
    TitleColour titleColour = TitleColour::Unchanged;
    QString infoSuffix;          // appended to the card title
    int selectedSpouseRow = -1;  // child mode: the spouse row the card selects (-1 none)

    // Child mode only: the other-parent chooser ("<- NAME UNKNOWN ->" and the spouse rows).
    bool chooserVisible = false;
    bool chooserListsMothers = false;  // red font: the current person is the father
    QList<RelativeRow> chooserItems;
    int chooserIndex = 0;
};

// The first item of the other-parent chooser, in the language of texts.
QString unknownParentText(const LangTextList &texts);

struct PrepareResult {
    bool ok = false;
    NewRelativeCard card;
};

// The preparation of an adding mode (mother, father, spouse or child of `current`):
// refuses a spouse or child for a person whose sex is not set (plain message 332 / 333) and
// any adding on a read-only file (language text 77), otherwise describes the card. `current`
// must be a person of the tree. selectedSpouseRow is the spouse row selected on the card
// (-1 for none); only the child mode reads it.
PrepareResult PrepareAddRelative(const FamilyTree &tree, EditMode mode, int32_t current,
                                 int selectedSpouseRow, const LangTextList &texts,
                                 Messenger &messenger);
// The first person of an empty file: only the read-only check.
bool PrepareFirstPerson(const FamilyTree &tree, const LangTextList &texts, Messenger &messenger);

// The choice of item `index` of the other-parent chooser: it becomes the other parent label's
// number, and when the current person is the mother the surname follows the chosen father
// (empty for the unknown parent). An index outside the items counts as item 0.
void ChooseOtherParent(const FamilyTree &tree, NewRelativeCard &card, int index);

// Links the new person n, just appended to the person list, to the current person as the card
// describes. Failures are shown as plain messages; n then stays without links.
void LinkNewPerson(FamilyTree &tree, const NewRelativeCard &card, int32_t n, Messenger &messenger);

// The picker's caption for an adding mode: the card title + " >> " + the mode's text.
QString PickerCaption(const FamilyTree &tree, EditMode mode, int32_t current,
                      const QString &info, const LangTextList &texts);

// Links the picked existing person to the current person after the confirmation
// "< Ad Soyad >" + caption (Yes / Cancel). For the child mode, otherParent is the spouse
// chosen in the chooser (0 for none); the other modes ignore it. Returns true when the
// lists changed (and the unsaved-changes mark is then on).
bool LinkExistingPerson(FamilyTree &tree, EditMode mode, int32_t current, int32_t picked,
                        int32_t otherParent, const QString &caption, Messenger &messenger);
// The same without the question.
bool LinkPickedPerson(FamilyTree &tree, EditMode mode, int32_t current, int32_t picked,
                      int32_t otherParent, Messenger &messenger);

}  // namespace norvel
