#pragma once

#include "records.h"

#include <QByteArray>

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

namespace norvel {

struct FamilyTree;

// One change of the records, kept as the records it changed: each list's length before and
// after, and the old and the new value of every record that differs (by position), never the
// whole tree. Also the places of the kept lines the change dropped, and the current person on
// each side, so that taking the step back gives the card the person shown before it.
struct TreeStep {
    template <class T>
    struct Side {
        int32_t count = 0;
        std::vector<std::pair<int32_t, T>> records;  // position, value
    };
    Side<TTreeData> personsBefore, personsAfter;
    Side<TFamData> familiesBefore, familiesAfter;
    struct Slot {
        int32_t keptId;
        uint32_t before, after;
    };
    std::vector<Slot> personSlots, familySlots;
    // Kept lines a change wrote anew (a merge joins and re-targets them), as their bytes on each
    // side rather than their places, so that a step read back from the recovery journal into a
    // tree read afresh gives the same lines. These identities are not among the slots above.
    struct KeptData {
        int32_t keptId = 0;
        bool before = false, after = false;  // whether the record had lines on that side
        QByteArray beforeLines, afterLines;
    };
    std::vector<KeptData> personData, familyData;
    // The kept records of other kinds on each side, only when the change rewrote them (a
    // pointer in them that followed a merged person).
    bool keptRecordsChanged = false;
    QByteArray keptRecordsBefore, keptRecordsAfter;
    int32_t currentBefore = 0, currentAfter = 0;
    bool pictures = false;  // announced as a change of a picture list
    QString label;          // what the change was and whom it concerned, for the user

    bool empty() const
    {
        return personsBefore.count == personsAfter.count && familiesBefore.count == familiesAfter.count &&
               personsBefore.records.empty() && personsAfter.records.empty() &&
               familiesBefore.records.empty() && familiesAfter.records.empty() && personSlots.empty() &&
               familySlots.empty() && personData.empty() && familyData.empty() && !keptRecordsChanged;
    }
    // The memory the step holds beyond its own size, texts and lists counted as if unshared.
    size_t bytes() const;
};

// Brings the tree to the state before the step (forward false) or after it (forward true).
void ApplyStep(FamilyTree &tree, const TreeStep &step, bool forward);

// Records one change while it runs: the tree's writable accessors hand every record to the
// journal before they give it out for writing, so the journal holds the value each record had
// before its first write, and nothing else is copied. Records added by the change need no old
// value. A record is also handed over before it is removed from a list or before its kept
// lines are dropped. Not for use from several threads at once: the changes run on one thread.
class TreeJournal {
public:
    explicit TreeJournal(const FamilyTree &tree);

    void notePerson(int32_t n, const TTreeData &old, uint32_t slot);
    void noteFamily(int32_t n, const TFamData &old, uint32_t slot);
    // The kept records of other kinds, before the first write to them.
    void noteKeptRecords(const QByteArray &old);
    // The kept lines of a record before new lines are written for it (had: it had lines).
    void notePersonData(int32_t keptId, bool had, QByteArrayView lines);
    void noteFamilyData(int32_t keptId, bool had, QByteArrayView lines);

    // The step from the start to the tree as it is now: only the records that really differ
    // (a record taken out for reading alone costs nothing in the step). Sound is false when a
    // record went from a list without being handed over first, so that the step cannot bring
    // it back.
    TreeStep finish(const FamilyTree &now, bool &sound) const;

private:
    template <class T>
    struct Noted {
        std::unordered_set<int32_t> seen;
        std::vector<std::pair<int32_t, T>> old;  // position, value before the first write
        std::vector<uint32_t> places;             // kept-line place of each old value
        int32_t count = 0;                       // the list's length at the start
    };
    Noted<TTreeData> persons_;
    Noted<TFamData> families_;
    int32_t current_ = 0;
    bool recordsNoted_ = false;
    QByteArray records_;
    std::vector<TreeStep::KeptData> personData_, familyData_;
};

// The journal a tree hands its records to while a change runs. A copy of the tree has none.
class JournalLink {
public:
    JournalLink() = default;
    JournalLink(const JournalLink &) {}
    JournalLink &operator=(const JournalLink &) { return *this; }
    TreeJournal *get() const { return journal_; }
    void set(TreeJournal *j) { journal_ = j; }

private:
    TreeJournal *journal_ = nullptr;
};

}  // namespace norvel
