/*
 * Turns one change of a family tree into a step that can be taken back and done again. While the
 * change runs, the note functions keep the value each handed-over record had before its first
 * write. Afterwards finish compares those values with the tree as it stands and builds both sides
 * of a TreeStep, which ApplyStep writes into the tree in either direction. The journal has to be
 * constructed before the first write, since it reads the starting lengths and the current person
 * there.
 */
#include "treejournal.h"

#include "familytree.h"

#include <algorithm>

namespace norvel {

namespace {

// Counts the memory behind one record by the sizes of its texts and lists, so a name of 4
// characters adds 8 bytes.
size_t extraBytes(const TTreeData &p)
{
    size_t n = size_t(p.Ad.size() + p.Soyad.size() + p.DogYer.size() + p.Notlar.size()) * sizeof(QChar);
    n += size_t(p.Fams.size()) * sizeof(int32_t);
    for (const QString &o : p.Obje)
        n += sizeof(QString) + size_t(o.size()) * sizeof(QChar);
    return n;
}

size_t extraBytes(const TFamData &f)
{
    return size_t(f.Cocuklari.size()) * sizeof(int32_t) + size_t(f.MarPlace.size() + f.DivPlace.size()) * sizeof(QChar);
}

template <class T>
size_t sideBytes(const TreeStep::Side<T> &side)
{
    size_t n = side.records.capacity() * sizeof(std::pair<int32_t, T>);
    for (const auto &r : side.records)
        n += extraBytes(r.second);
    return n;
}

template <class T>
void applyList(std::vector<T> &list, const TreeStep::Side<T> &target)
{
    // The length has to be set first. Taking back a removal grows the list with default records
    // that the loop then fills, and writing before the resize would index past the end; taking
    // back an addition cuts the tail.
    list.resize(size_t(target.count));
    for (const auto &[at, value] : target.records)
        list[size_t(at)] = value;
}

// Both sides of one list: the old values of the noted records that differ now (or are gone),
// the new values of those and of every record added after the start.
template <class T, class SlotNow>
bool diffList(const std::vector<std::pair<int32_t, T>> &old, const std::vector<uint32_t> &oldSlots,
              int32_t startCount, const std::vector<T> &now, SlotNow slotNow, TreeStep::Side<T> &before,
              TreeStep::Side<T> &after, std::vector<TreeStep::Slot> &places)
{
    // For example, 5 persons at the start, positions 1 and 4 noted, and 4 persons now: position 4
    // goes to the before side alone and gone becomes 1, which equals 5 - 4, so the step is sound.
    // Position 1 is stored on both sides if its value changed.
    before.count = startCount;
    after.count = int32_t(now.size());
    int32_t gone = 0;
    for (size_t k = 0; k < old.size(); ++k) {
        const auto &[at, value] = old[k];
        if (value.KeptId != 0) {
            const uint32_t is = slotNow(value.KeptId);
            if (is != oldSlots[k])
                places.push_back({value.KeptId, oldSlots[k], is});
        }
        if (size_t(at) >= now.size()) {
            before.records.emplace_back(at, value);
            ++gone;
        } else if (!(value == now[size_t(at)])) {
            before.records.emplace_back(at, value);
            after.records.emplace_back(at, now[size_t(at)]);
        }
    }
    for (size_t at = size_t(startCount); at < now.size(); ++at)
        after.records.emplace_back(int32_t(at), now[at]);
    // A record moved into another place keeps its lines' place, so two notes of one kept
    // identity never disagree; doubled slot entries are harmless but dropped.
    std::sort(places.begin(), places.end(), [](const auto &a, const auto &b) { return a.keptId < b.keptId; });
    // unique drops neighbours only, so it relies on the sort by keptId just above.
    places.erase(std::unique(places.begin(), places.end(), [](const auto &a, const auto &b) { return a.keptId == b.keptId; }),
                places.end());
    // Every record that left the list must have been handed over, or undo could not give it back.
    return startCount <= after.count || gone == startCount - after.count;
}

}  // namespace

namespace {

size_t dataBytes(const std::vector<TreeStep::KeptData> &list)
{
    size_t n = list.capacity() * sizeof(TreeStep::KeptData);
    for (const TreeStep::KeptData &d : list)
        n += size_t(d.beforeLines.size() + d.afterLines.size());
    return n;
}

}  // namespace

size_t TreeStep::bytes() const
{
    return sideBytes(personsBefore) + sideBytes(personsAfter) + sideBytes(familiesBefore) +
           sideBytes(familiesAfter) + (personSlots.capacity() + familySlots.capacity()) * sizeof(Slot) +
           size_t(keptRecordsBefore.size() + keptRecordsAfter.size()) + dataBytes(personData) + dataBytes(familyData);
}

// Expects the tree to be in the state of the step's other side: records the step does not list
// stay as they are, so applying steps out of order would mix two states.
void ApplyStep(FamilyTree &tree, const TreeStep &step, bool forward)
{
    applyList(tree.IndiList, forward ? step.personsAfter : step.personsBefore);
    applyList(tree.FamList, forward ? step.familiesAfter : step.familiesBefore);
    // These identities get back a place, those in personData and familyData get back bytes.
    // finishData keeps the two sets apart, so the loops below do not overwrite what is set here.
    for (const TreeStep::Slot &s : step.personSlots)
        tree.Kept.setPersonSlot(s.keptId, forward ? s.after : s.before);
    for (const TreeStep::Slot &s : step.familySlots)
        tree.Kept.setFamilySlot(s.keptId, forward ? s.after : s.before);
    for (const TreeStep::KeptData &d : step.personData) {
        // The flag decides, not the length of the lines, so a record with empty lines is told from
        // a record with none.
        if (forward ? d.after : d.before)
            tree.Kept.setPerson(d.keptId, 0, forward ? d.afterLines : d.beforeLines);
        else
            tree.Kept.dropPerson(d.keptId);
    }
    for (const TreeStep::KeptData &d : step.familyData) {
        if (forward ? d.after : d.before)
            tree.Kept.setFamily(d.keptId, 0, forward ? d.afterLines : d.beforeLines);
        else
            tree.Kept.dropFamily(d.keptId);
    }
    // Without the flag both byte arrays are empty, and assigning one would wipe the tree's kept
    // records.
    if (step.keptRecordsChanged)
        tree.Kept.records = forward ? step.keptRecordsAfter : step.keptRecordsBefore;
    tree.RecNoMain = forward ? step.currentAfter : step.currentBefore;
}

TreeJournal::TreeJournal(const FamilyTree &tree)
{
    persons_.count = tree.personCount();
    families_.count = tree.familyCount();
    current_ = tree.RecNoMain;
}

// Numbers count from 1 and positions from 0, so person 7 is stored at position 6. The insert into
// seen fails on a second call for the same person, which keeps the value from before the first
// write.
void TreeJournal::notePerson(int32_t n, const TTreeData &old, uint32_t slot)
{
    // Records added by the change lie beyond the starting length and have no old value.
    if (n > persons_.count || !persons_.seen.insert(n).second)
        return;
    persons_.old.emplace_back(n - 1, old);
    persons_.places.push_back(slot);
}

void TreeJournal::noteFamily(int32_t n, const TFamData &old, uint32_t slot)
{
    if (n > families_.count || !families_.seen.insert(n).second)
        return;
    families_.old.emplace_back(n - 1, old);
    families_.places.push_back(slot);
}

// A separate flag marks the first call, because the old records may themselves be empty.
void TreeJournal::noteKeptRecords(const QByteArray &old)
{
    if (recordsNoted_)
        return;
    recordsNoted_ = true;
    records_ = old;
}

namespace {

void noteData(std::vector<TreeStep::KeptData> &list, int32_t keptId, bool had, QByteArrayView lines)
{
    // The first note of an identity wins; a later one could carry lines the change already wrote.
    for (const TreeStep::KeptData &d : list)
        if (d.keptId == keptId)
            return;
    TreeStep::KeptData d;
    d.keptId = keptId;
    d.before = had;
    d.beforeLines = lines.toByteArray();
    list.push_back(std::move(d));
}

// The lines noted now, dropping those that did not change, and their identities from the slots.
void finishData(const std::vector<TreeStep::KeptData> &noted, std::vector<TreeStep::KeptData> &out,
                std::vector<TreeStep::Slot> &places, auto slotNow, auto linesNow)
{
    for (TreeStep::KeptData d : noted) {
        d.after = slotNow(d.keptId) != 0;
        d.afterLines = d.after ? linesNow(d.keptId).toByteArray() : QByteArray();
        // Done before the comparison, so an identity rewritten with equal bytes leaves the step
        // altogether: its present place already gives the same lines.
        std::erase_if(places, [&](const TreeStep::Slot &s) { return s.keptId == d.keptId; });
        if (d.before != d.after || d.beforeLines != d.afterLines)
            out.push_back(std::move(d));
    }
}

}  // namespace

void TreeJournal::notePersonData(int32_t keptId, bool had, QByteArrayView lines)
{
    noteData(personData_, keptId, had, lines);
}

void TreeJournal::noteFamilyData(int32_t keptId, bool had, QByteArrayView lines)
{
    noteData(familyData_, keptId, had, lines);
}

TreeStep TreeJournal::finish(const FamilyTree &now, bool &sound) const
{
    TreeStep s;
    const bool personsSound =
        diffList(persons_.old, persons_.places, persons_.count, now.IndiList,
                 [&](int32_t id) { return now.Kept.personSlot(id); }, s.personsBefore, s.personsAfter, s.personSlots);
    const bool familiesSound =
        diffList(families_.old, families_.places, families_.count, now.FamList,
                 [&](int32_t id) { return now.Kept.familySlot(id); }, s.familiesBefore, s.familiesAfter,
                 s.familySlots);
    sound = personsSound && familiesSound;
    // Has to follow diffList, which fills the slot lists that finishData prunes.
    finishData(personData_, s.personData, s.personSlots, [&](int32_t id) { return now.Kept.personSlot(id); },
               [&](int32_t id) { return now.Kept.person(id); });
    finishData(familyData_, s.familyData, s.familySlots, [&](int32_t id) { return now.Kept.familySlot(id); },
               [&](int32_t id) { return now.Kept.family(id); });
    if (recordsNoted_ && records_ != now.Kept.records) {
        s.keptRecordsChanged = true;
        s.keptRecordsBefore = records_;
        s.keptRecordsAfter = now.Kept.records;
    }
    // empty() does not look at these two, so a step that moves only the current person still
    // counts as empty.
    s.currentBefore = current_;
    s.currentAfter = now.RecNoMain;
    return s;
}

}  // namespace norvel
