#pragma once

#include "familytree.h"

#include <QString>

#include <array>

namespace norvel {

inline constexpr int kPedigreeSlots = 30;
inline constexpr int kPedigreeGenerations = 4;

// One ancestor slot. Numbering the centred person 1 and the father and mother of the person of
// number n as 2n and 2n + 1, the places hold the numbers 2 to 31: generation g (1 parents to 4
// great-great-grandparents) holds 2^g to 2^(g+1) - 1, couple k of it the numbers 2^g + 2(k - 1)
// (father) and that + 1 (mother).
struct PedigreeSlot {
    int number = 0;      // 2 .. 31
    int generation = 0;  // 1 .. 4
    int couple = 0;      // 1 .. 2^(generation - 1)
    bool father = false;
    QString name;        // the label's name: "Lb_T_B21", "Lb_T_A32", ...
    int32_t person = 0;  // record number, 0 for an empty slot
    QString caption;     // the person's name line, "< ?? >" when empty
    QString hint;        // FillHint of the person, empty when empty
    QChar sex = u'-';    // only meaningful when filled: 'E' blue, 'K' red, else the colour stays
    // The person stands already on the way from the centre to this slot (a loop of families):
    // the slot is marked and their ancestors are not shown again above it.
    bool alreadyShown = false;
    friend bool operator==(const PedigreeSlot &, const PedigreeSlot &) = default;
};

// One entry of the spouse or child list on the left of the page.
struct PedigreeListEntry {
    int32_t person = 0;
    QString text;  // the one-line description, to be fitted to the list's width
    QString hint;
    QChar sex = u'-';
    friend bool operator==(const PedigreeListEntry &, const PedigreeListEntry &) = default;
};

struct PedigreeData {
    int32_t centre = 0;  // 0 when the number names no person: every slot empty, both lists empty
    std::array<PedigreeSlot, kPedigreeSlots> places;  // slot i holds number i + 2
    QList<PedigreeListEntry> spouses;   // families in Fams order; none for undetermined sex
    QList<PedigreeListEntry> children;  // family by family, each person once
};

// The empty caption of a slot.
QString EmptySlotCaption();
// The slot of number n (2 .. 31) as it is when empty.
PedigreeSlot EmptyPedigreeSlot(int number);

// The page's content for the centred person.
PedigreeData BuildPedigree(const FamilyTree &tree, int32_t centre);

// What a click on a slot does: centre on its person, or, for an empty slot or a number that no
// longer names a person, tell that the record is not filled (language text 99).
struct SlotClick {
    int32_t centre = 0;  // the person to centre on, 0 for none
    bool notFilled = false;
};
SlotClick PedigreeSlotClick(const FamilyTree &tree, int32_t slotPerson);

}  // namespace norvel
