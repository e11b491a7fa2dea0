#pragma once

#include "familytree.h"
#include "langtext.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace norvel {

// The rules of the structure check, in the order in which they are applied: P1-P7 for each
// person, then F1-F11 for each family, then L1 for each loop of descent.
enum class CheckRule : uint8_t {
    P1,   // no family link at all
    P2,   // Famc names a family that does not list the person
    P3,   // the person's number is not its position + 1
    P4,   // Famc outside the family numbers
    P5,   // a Fams entry outside the family numbers
    P6,   // a man's Fams names a family whose father is someone else
    P7,   // a woman's Fams names a family whose mother is someone else
    F1,   // mother outside the person numbers
    F2,   // father outside the person numbers
    F3,   // mother is not a woman
    F4,   // father is not a man
    F5,   // mother does not hold the family in her Fams
    F6,   // father does not hold the family in his Fams
    F7,   // neither mother nor father
    F8,   // one parent and no child
    F9,   // child outside the person numbers
    F10,  // child is also the family's mother or father
    F11,  // child's Famc names another family
    L1,   // a loop of families: a person is their own ancestor (reported once per loop)
};

// "P1" ... "F11".
QString RuleName(CheckRule rule);

// One broken link found by the check. family and person are the numbers the report line names
// (0 when the line names none); position is the person's list position, used by P3 only.
struct CheckFinding {
    CheckRule rule;
    int32_t family = 0;
    int32_t person = 0;
    int32_t position = -1;
    // L1 only: the loop, from its lowest person number through father or mother back to it.
    QList<int32_t> loop;

    // The report line in the language of texts.
    QString text(const LangTextList &texts) const;
    friend bool operator==(const CheckFinding &, const CheckFinding &) = default;
};

// Walks both lists and returns one finding per broken link, in report order. Changes nothing;
// numbers out of range are reported, never followed.
std::vector<CheckFinding> CheckStructure(const FamilyTree &tree);

// The report lines of the findings, in order, in the language of texts.
QStringList ReportLines(const std::vector<CheckFinding> &findings, const LangTextList &texts);

// The loops of descent: every group of persons each of whom is an ancestor of the others (a
// person who is their own father counts), once per group, as a path from the group's lowest
// number through father or mother back to it. Groups in order of their lowest number.
std::vector<QList<int32_t>> AncestorLoops(const FamilyTree &tree);

}  // namespace norvel
