/*
 * Turns kept lines from their stored bytes into editable blocks and back, and changes the
 * identities they name. An edit reads the blocks, alters them and stores them again through the
 * tree's accessors. An identity can appear in two places, as the key of a block and as the target
 * of a pointer line, so searching and retargeting look at both. Kept identities are separate from
 * person and family numbers, which are positions in the lists.
 */
#include "keptedit.h"

#include <algorithm>

namespace norvel {

// The texts are copied out of data, so the blocks stay usable after the stored bytes they came
// from are replaced.
KeptEditBlocks ReadKeptBlocks(QByteArrayView data)
{
    KeptEditBlocks out;
    forEachKeptBlock(data, [&](const KeptBlock &b) {
        KeptEditBlock e;
        e.anchor = b.anchor;
        e.key = b.key;
        forEachKeptLine(b.lines, [&](const KeptLine &l) {
            e.lines.push_back({l.pointer, l.target, l.text.toByteArray()});
        });
        out.push_back(std::move(e));
    });
    return out;
}

QByteArray StoreKeptBlocks(const KeptEditBlocks &blocks)
{
    KeptBuilder b;
    for (const KeptEditBlock &block : blocks) {
        // Skipped before begin is called, so an anchor whose last line was removed leaves no empty
        // block behind.
        if (block.lines.empty())
            continue;
        b.begin(block.anchor, block.key);
        for (const KeptEditLine &l : block.lines) {
            if (l.pointer == KeptPointer::None)
                b.line(l.text);
            else
                b.pointerLine(l.text, l.pointer, l.target);
        }
    }
    return b.take();
}

KeptEditLine KeptText(const QByteArray &text)
{
    return {KeptPointer::None, 0, text};
}

KeptEditLine ShiftedLevel(KeptEditLine line, int delta)
{
    // Reads at most three leading digits as the level. "1 NOTE" moved by 1 becomes "2 NOTE", with
    // everything after the digits kept unchanged.
    qsizetype k = 0;
    int level = 0;
    while (k < line.text.size() && k < 3 && line.text[k] >= '0' && line.text[k] <= '9')
        level = level * 10 + (line.text[k++] - '0');
    if (k == 0)
        return line;
    // The level stops at 0, so moving a level 1 line by -2 gives 0 and not a minus sign.
    line.text = QByteArray::number(std::max(0, level + delta)) + line.text.sliced(k);
    return line;
}

namespace {

// For these anchors the block's key is the kept identity of a person. With any other anchor the
// key must not be compared with person identities, as an equal number would mean something else.
bool keyedByPerson(KeptAnchor a)
{
    return a == KeptAnchor::Husband || a == KeptAnchor::Wife || a == KeptAnchor::Child;
}

bool keyedByFamily(KeptAnchor a)
{
    return a == KeptAnchor::SpouseFamily || a == KeptAnchor::ParentFamily;
}

// Calls fn with the kept lines of every person, every family and the kept records.
template <class Fn>
void forEachData(const FamilyTree &tree, Fn fn)
{
    // A KeptId of 0 means the person has no kept lines. The same holds for families below.
    for (const TTreeData &p : tree.IndiList)
        if (p.KeptId > 0)
            fn(tree.Kept.person(p.KeptId));
    for (const TFamData &f : tree.FamList)
        if (f.KeptId > 0)
            fn(tree.Kept.family(f.KeptId));
    fn(QByteArrayView(tree.Kept.records));
}

// The highest kept identity of that kind any kept line names.
int32_t highestNamed(const FamilyTree &tree, KeptPointer kind)
{
    int32_t most = 0;
    const bool person = kind == KeptPointer::Person;
    forEachData(tree, [&](QByteArrayView data) {
        forEachKeptBlock(data, [&](const KeptBlock &b) {
            // Keys count as well as pointers, since a block can name an identity that none of its
            // lines points to.
            if (person ? keyedByPerson(b.anchor) : keyedByFamily(b.anchor))
                most = std::max(most, b.key);
            forEachKeptLine(b.lines, [&](const KeptLine &l) {
                if (l.pointer == kind)
                    most = std::max(most, l.target);
            });
        });
    });
    return most;
}

}  // namespace

bool RetargetKept(KeptEditBlocks &blocks, KeptPointer kind, int32_t from, int32_t to)
{
    bool changed = false;
    for (KeptEditBlock &b : blocks) {
        // The kind decides which anchors count, because person and family identities are numbered
        // separately: person 5 and family 5 can both exist.
        const bool keyed = kind == KeptPointer::Person ? keyedByPerson(b.anchor) : keyedByFamily(b.anchor);
        if (keyed && b.key == from) {
            b.key = to;
            changed = true;
        }
        for (KeptEditLine &l : b.lines) {
            if (l.pointer == kind && l.target == from) {
                l.target = to;
                changed = true;
            }
        }
    }
    return changed;
}

void RetargetKeptEverywhere(FamilyTree &tree, KeptPointer kind, int32_t from, int32_t to)
{
    // 0 stands for no identity, so retargeting from it would catch blocks and lines that name
    // nobody.
    if (from == 0 || from == to || tree.Kept.empty())
        return;
    // Only records whose lines name the old identity are written, so a look costs no step.
    auto names = [&](QByteArrayView data) {
        // Works on the stored bytes directly, without building the editable copy for records that
        // turn out not to need it.
        bool found = false;
        forEachKeptBlock(data, [&](const KeptBlock &b) {
            const bool keyed = kind == KeptPointer::Person ? keyedByPerson(b.anchor) : keyedByFamily(b.anchor);
            if (keyed && b.key == from)
                found = true;
            forEachKeptLine(b.lines, [&](const KeptLine &l) {
                if (l.pointer == kind && l.target == from)
                    found = true;
            });
        });
        return found;
    };
    for (int32_t n = 1; n <= tree.personCount(); ++n) {
        const TTreeData &p = tree.IndiList[size_t(n - 1)];
        if (p.KeptId <= 0 || !names(tree.Kept.person(p.KeptId)))
            continue;
        // The blocks are a copy of their own, so the stored bytes can be replaced below while the
        // change is made from them.
        KeptEditBlocks blocks = ReadKeptBlocks(tree.Kept.person(p.KeptId));
        RetargetKept(blocks, kind, from, to);
        tree.setKeptOfPerson(p.KeptId, StoreKeptBlocks(blocks));
    }
    for (int32_t n = 1; n <= tree.familyCount(); ++n) {
        const TFamData &f = tree.FamList[size_t(n - 1)];
        if (f.KeptId <= 0 || !names(tree.Kept.family(f.KeptId)))
            continue;
        KeptEditBlocks blocks = ReadKeptBlocks(tree.Kept.family(f.KeptId));
        RetargetKept(blocks, kind, from, to);
        tree.setKeptOfFamily(f.KeptId, StoreKeptBlocks(blocks));
    }
    // The kept records belong to no person or family and are stored as one piece, so a single
    // match rewrites them all.
    if (names(tree.Kept.records)) {
        KeptEditBlocks blocks = ReadKeptBlocks(tree.Kept.records);
        RetargetKept(blocks, kind, from, to);
        tree.keptRecords() = StoreKeptBlocks(blocks);
    }
}

int32_t FreshPersonKeptId(const FamilyTree &tree)
{
    // Three sources are compared: identities named in lines, the limit from Kept, and those the
    // persons hold. If they reach 12, 9 and 14, the result is 15. Leaving out the named ones could
    // hand out a number that an old line still points to, and that line would then name the wrong
    // person.
    int32_t most = std::max(highestNamed(tree, KeptPointer::Person), tree.Kept.personIdLimit());
    for (const TTreeData &p : tree.IndiList)
        most = std::max(most, p.KeptId);
    return most + 1;
}

// Works like FreshPersonKeptId, but on the separate numbering of the families.
int32_t FreshFamilyKeptId(const FamilyTree &tree)
{
    int32_t most = std::max(highestNamed(tree, KeptPointer::Family), tree.Kept.familyIdLimit());
    for (const TFamData &f : tree.FamList)
        most = std::max(most, f.KeptId);
    return most + 1;
}

void SetPersonKept(FamilyTree &tree, int32_t n, const KeptEditBlocks &blocks)
{
    TTreeData *p = tree.person(n);
    if (!p)
        return;
    // Stored first, so that the test for emptiness below sees blocks without lines as nothing to
    // keep.
    const QByteArray data = StoreKeptBlocks(blocks);
    // A person without an identity gets one only when there are lines to keep. One who has an
    // identity is written even with empty data, so clearing the blocks also clears what was
    // stored.
    if (p->KeptId == 0) {
        if (data.isEmpty())
            return;
        p->KeptId = FreshPersonKeptId(tree);
    }
    tree.setKeptOfPerson(p->KeptId, data);
}

void SetFamilyKept(FamilyTree &tree, int32_t n, const KeptEditBlocks &blocks)
{
    TFamData *f = tree.family(n);
    if (!f)
        return;
    const QByteArray data = StoreKeptBlocks(blocks);
    if (f->KeptId == 0) {
        if (data.isEmpty())
            return;
        // The identity has to be set before the lines are stored, because they are filed under it
        // and not under the family number n, which can change when another family is removed.
        f->KeptId = FreshFamilyKeptId(tree);
    }
    tree.setKeptOfFamily(f->KeptId, data);
}

}  // namespace norvel
