#pragma once

#include "encodingchoice.h"
#include "keptlines.h"
#include "language.h"
#include "records.h"

#include <vector>

namespace norvel {

class Messenger;

// The open tree and everything that belongs to it: the two lists, the current person, the
// data file, its access mode and encoding, and the unsaved-changes mark. One object owns it
// and passes it by reference; nothing about the tree lives in globals.
//
// Numbering rule: the person at position k of IndiList has ID k + 1, and so has the family at
// position k of FamList. 0 means "none" wherever a number is stored.
struct FamilyTree {
    std::vector<TTreeData> IndiList;
    std::vector<TFamData> FamList;
    int32_t RecNoMain = 1;
    QString GedFile;
    int FileAccessMode = 2;  // 2 writable, 0 read-only
    EncodingChoice Encoding = EncodingChoice::ANSI;
    bool Modified = false;              // the unsaved-changes mark
    Language Lang = Language::Turkish;  // selects the case rules of names and places
    KeptLines Kept;  // what the file holds beyond what the program shows

    int personCount() const { return int(IndiList.size()); }
    int familyCount() const { return int(FamList.size()); }
    bool validPerson(int32_t n) const { return n >= 1 && n <= personCount(); }
    bool validFamily(int32_t n) const { return n >= 1 && n <= familyCount(); }
    // The record of number n, or nullptr when n lies outside the list: numbers out of range
    // are never followed.
    TTreeData *person(int32_t n) { return validPerson(n) ? &IndiList[size_t(n - 1)] : nullptr; }
    const TTreeData *person(int32_t n) const
    {
        return validPerson(n) ? &IndiList[size_t(n - 1)] : nullptr;
    }
    TFamData *family(int32_t n) { return validFamily(n) ? &FamList[size_t(n - 1)] : nullptr; }
    const TFamData *family(int32_t n) const
    {
        return validFamily(n) ? &FamList[size_t(n - 1)] : nullptr;
    }
    bool readOnly() const { return FileAccessMode == 0; }
    void clear()
    {
        IndiList.clear();
        FamList.clear();
        Kept.clear();
    }
};

// A new blank family of number id; not added to any list.
TFamData NewFamily(int32_t id);
// The first family with this mother and father (0 matches like any number), or nullptr.
// Each further match shows "ERROR: Doubled Fam Data" once through the messenger.
TFamData *FindFamily(FamilyTree &tree, int32_t anne, int32_t baba, Messenger &messenger);
// Father and mother of p through its Famc; 0 when there is no such family.
int32_t FatherOf(const FamilyTree &tree, const TTreeData &p);
int32_t MotherOf(const FamilyTree &tree, const TTreeData &p);
// For each person (by position): 1 when its number is listed among the children of the family
// its Famc names. One pass over the families' child lists, so even a family with very many
// children costs no more than its length.
std::vector<char> ListedInOwnFamc(const FamilyTree &tree);
// For each family (by position): whether its mother, and its father, holds its number in Fams.
struct ParentsHold {
    std::vector<char> mother, father;
};
ParentsHold ParentsHoldingTheirFamily(const FamilyTree &tree);
// True when every record's ID equals its position + 1.
bool NumberingHolds(const FamilyTree &tree);

}  // namespace norvel
