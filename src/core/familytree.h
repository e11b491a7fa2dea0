#pragma once

#include "encodingchoice.h"
#include "gedcomversion.h"
#include "keptlines.h"
#include "language.h"
#include "records.h"
#include "treejournal.h"

#include <QFileInfo>
#include <QString>

#include <memory>
#include <vector>

class QTemporaryDir;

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
    GedcomVersion Gedcom = GedcomVersion::V55;  // the version the file was read in
    bool Modified = false;              // the unsaved-changes mark
    Language Lang = Language::Turkish;  // selects the case rules of names and places
    KeptLines Kept;  // what the file holds beyond what the program shows
    JournalLink Journal;  // set by the document while a change runs
    // Where relative picture paths are taken from when it is not the data file's folder: the
    // private folder an opened archive (.gdz) was unpacked into. The keeper holds that folder
    // for as long as a tree names it and removes it with the last one.
    QString MediaFolder;
    std::shared_ptr<QTemporaryDir> MediaKeeper;

    int personCount() const { return int(IndiList.size()); }
    int familyCount() const { return int(FamList.size()); }
    bool validPerson(int32_t n) const { return n >= 1 && n <= personCount(); }
    bool validFamily(int32_t n) const { return n >= 1 && n <= familyCount(); }
    // The record of number n, or nullptr when n lies outside the list: numbers out of range
    // are never followed.
    // The writable accessors hand the record to the journal of a running change first, so that
    // the change can be taken back; code that changes records goes through them (or through
    // the functions below), reading goes through the const ones.
    TTreeData *person(int32_t n)
    {
        if (!validPerson(n))
            return nullptr;
        TTreeData &p = IndiList[size_t(n - 1)];
        if (TreeJournal *j = Journal.get())
            j->notePerson(n, p, Kept.personSlot(p.KeptId));
        return &p;
    }
    const TTreeData *person(int32_t n) const
    {
        return validPerson(n) ? &IndiList[size_t(n - 1)] : nullptr;
    }
    TFamData *family(int32_t n)
    {
        if (!validFamily(n))
            return nullptr;
        TFamData &f = FamList[size_t(n - 1)];
        if (TreeJournal *j = Journal.get())
            j->noteFamily(n, f, Kept.familySlot(f.KeptId));
        return &f;
    }
    const TFamData *family(int32_t n) const
    {
        return validFamily(n) ? &FamList[size_t(n - 1)] : nullptr;
    }
    // The kept records of other kinds, for writing: handed to the journal first.
    QByteArray &keptRecords()
    {
        if (TreeJournal *j = Journal.get())
            j->noteKeptRecords(Kept.records);
        return Kept.records;
    }
    // Writes new kept lines for the record of that kept identity (empty lines: none), handing
    // the old ones to the journal first.
    void setKeptOfPerson(int32_t keptId, QByteArrayView lines)
    {
        noteKeptOfPerson(keptId);
        if (lines.isEmpty())
            Kept.dropPerson(keptId);
        else
            Kept.setPerson(keptId, 0, lines);
    }
    void setKeptOfFamily(int32_t keptId, QByteArrayView lines)
    {
        noteKeptOfFamily(keptId);
        if (lines.isEmpty())
            Kept.dropFamily(keptId);
        else
            Kept.setFamily(keptId, 0, lines);
    }
    // Hands the kept lines of that identity to the journal as they are, so that a change that
    // drops or rewrites them can be taken back also in a tree read afresh.
    void noteKeptOfPerson(int32_t keptId)
    {
        if (TreeJournal *j = Journal.get(); j && keptId > 0)
            j->notePersonData(keptId, Kept.personSlot(keptId) != 0, Kept.person(keptId));
    }
    void noteKeptOfFamily(int32_t keptId)
    {
        if (TreeJournal *j = Journal.get(); j && keptId > 0)
            j->noteFamilyData(keptId, Kept.familySlot(keptId) != 0, Kept.family(keptId));
    }
    // New records go at the end of their list; the last record goes from it.
    void addPerson(TTreeData p) { IndiList.push_back(std::move(p)); }
    void addFamily(TFamData f) { FamList.push_back(std::move(f)); }
    void removeLastPerson()
    {
        person(personCount());
        IndiList.pop_back();
    }
    void removeLastFamily()
    {
        family(familyCount());
        FamList.pop_back();
    }
    // Forgets what the file held beyond the shown data of person (family) n.
    void dropKeptOfPerson(int32_t n) { Kept.dropPerson(person(n)->KeptId); }
    void dropKeptOfFamily(int32_t n) { Kept.dropFamily(family(n)->KeptId); }
    bool readOnly() const { return FileAccessMode == 0; }
    // The folder relative picture paths start from: the archive's unpacked media, else the data
    // file's folder.
    QString pictureFolder() const
    {
        if (!MediaFolder.isEmpty())
            return MediaFolder;
        return QFileInfo(GedFile).absolutePath();
    }
    // The tree no longer shows an archive: its unpacked media go when no tree names them.
    void forgetMediaFolder()
    {
        MediaFolder.clear();
        MediaKeeper.reset();
    }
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
