/*
 * Reads and writes the user's "not the same" marks, which live as kept lines on the persons and
 * not in a list of their own. Reading translates the kept identities in those lines to current
 * person numbers and collects the pairs as 64-bit keys. Marking reads the marks first, then adds a
 * line to each of the two persons.
 */
#include "notsame.h"

#include "keptedit.h"
#include "treedocument.h"

#include <algorithm>

namespace norvel {

namespace {

// The trailing space is part of the tag: reading compares the whole text, and the pointer is held
// apart from it as the line's target.
const QByteArray kTag = "1 _NOTSAME ";

}  // namespace

uint64_t NotSameMarks::key(int32_t a, int32_t b)
{
    // Sorting gives both orders one key: (12, 5) and (5, 12) both put 5 in the high half and 12 in
    // the low half.
    if (a > b)
        std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}

bool NotSameMarks::contains(int32_t a, int32_t b) const
{
    return !pairs.empty() && pairs.count(key(a, b)) != 0;
}

NotSameMarks ReadNotSameMarks(const FamilyTree &tree)
{
    NotSameMarks marks;
    if (tree.Kept.empty())
        return marks;
    // Kept identity -> person number.
    std::vector<int32_t> byKept;
    for (const TTreeData &p : tree.IndiList) {
        if (p.KeptId <= 0)
            continue;
        if (size_t(p.KeptId) >= byKept.size())
            byKept.resize(size_t(p.KeptId) + 1, 0);
        byKept[size_t(p.KeptId)] = p.ID;
    }
    for (const TTreeData &p : tree.IndiList) {
        if (p.KeptId <= 0)
            continue;
        forEachKeptBlock(tree.Kept.person(p.KeptId), [&](const KeptBlock &b) {
            if (b.anchor != KeptAnchor::Record)
                return;
            forEachKeptLine(b.lines, [&](const KeptLine &l) {
                if (l.pointer != KeptPointer::Person || l.text != QByteArrayView(kTag))
                    return;
                // A target outside the table, or one that no person holds, gives 0 and the mark is
                // skipped.
                const int32_t other = l.target > 0 && size_t(l.target) < byKept.size() ? byKept[size_t(l.target)] : 0;
                // A line on either person is enough; when both carry one, the set folds them into
                // a single key.
                if (other > 0 && other != p.ID)
                    marks.pairs.insert(NotSameMarks::key(p.ID, other));
            });
        });
    }
    return marks;
}

bool MarkNotSame(FamilyTree &tree, int32_t a, int32_t b)
{
    if (!tree.validPerson(a) || !tree.validPerson(b) || a == b)
        return false;
    if (ReadNotSameMarks(tree).contains(a, b))
        return true;
    // Both need a kept identity before either can point at the other.
    for (const int32_t n : {a, b})
        if (tree.IndiList[size_t(n - 1)].KeptId == 0)
            tree.person(n)->KeptId = FreshPersonKeptId(tree);
    for (const auto &[self, other] : {std::pair{a, b}, std::pair{b, a}}) {
        // The blocks the person already has are read and handed back with the new one, so that
        // they are kept.
        KeptEditBlocks blocks = ReadKeptBlocks(tree.Kept.person(tree.IndiList[size_t(self - 1)].KeptId));
        blocks.push_back({KeptAnchor::Record, 0, {{KeptPointer::Person, tree.IndiList[size_t(other - 1)].KeptId, kTag}}});
        SetPersonKept(tree, self, blocks);
    }
    return true;
}

bool MarkNotSameIn(TreeDocument &doc, int32_t a, int32_t b, const QString &what)
{
    // An already marked pair gives false here, where MarkNotSame gives true, so that no edit is
    // started without a change.
    if (doc.readOnly() || !doc.tree().validPerson(a) || !doc.tree().validPerson(b) || a == b ||
        ReadNotSameMarks(doc.tree()).contains(a, b))
        return false;
    return doc.edit([&](FamilyTree &tree) { return MarkNotSame(tree, a, b); }, TreeDocument::Kind::Records, what);
}

}  // namespace norvel
