#pragma once

#include "addrelative.h"
#include "editstate.h"
#include "familytree.h"
#include "langtext.h"

#include <QString>

namespace norvel {

class Messenger;

// The texts of the card's fields as the user typed them, and the sex button's state.
struct PersonFields {
    QString ad;
    QString soyad;
    QString dogYer;
    QString dogTarih;
    QString olTarih;
    QString notlar;
    int sexState = SexMale;

    friend bool operator==(const PersonFields &, const PersonFields &) = default;
};

// The card field a refused commit points at.
enum class CardField { None,
                       Ad,
                       DogTarih,
                       OlTarih };

struct CommitResult {
    bool stored = false;  // false: the edit stays open, nothing was stored
    CardField focus = CardField::None;
    bool selectAll = false;  // select the whole text of the focused field
    bool dateRefused = false;  // the focused field holds a date in no form a date takes, or one that cannot be
    int32_t newPerson = 0;   // the number of the person appended by an adding commit
};

// The notes text of a new person before anything is typed: language text 108 + " :".
QString newPersonNotesPlaceholder(const LangTextList &texts);

// The commit of the open edit. Cleans the name and place fields the user changed (trimmed, in
// capitals; a field that still holds the stored text, or the surname the card prefilled, is
// kept as it is; the cleaned texts are written back into `fields` also when the commit is
// refused), validates
// (text 82 for a missing given name; an unreadable date or a date pair without an age selects
// the field and beeps), and stores: the edited current person, or a new person appended to the
// person list and linked as `card` describes (for the relative modes; `card` may be null for
// the first person and for editing). Adding a person named like an existing one (but for case) asks text 83
// once; No keeps the edit open. A stored commit switches the unsaved-changes mark on.
CommitResult CommitEdit(FamilyTree &tree, EditMode mode, PersonFields &fields,
                        const NewRelativeCard *card, const LangTextList &texts,
                        Messenger &messenger);

}  // namespace norvel
