/*
 * Gathers what a family page shows about one centred person, without drawing it: the ancestor
 * slots, the spouses and the children. BuildPedigree first lays out empty slots, then walks the
 * slot numbers upward, so a child is settled before its parents are looked up through it. An
 * unknown centre returns just the empty slots.
 */
#include "pedigree.h"

#include "cardrelatives.h"
#include "cardtext.h"
#include "personlines.h"

namespace norvel {

namespace {

PedigreeListEntry entryFor(const FamilyTree &tree, int32_t n)
{
    // The record is dereferenced without a test, so n must name a person of the tree.
    const TTreeData &p = *tree.person(n);
    return {n, ListDataText(p, tree.Lang), FillHint(tree, p), p.Cinsiyet};
}

}  // namespace

QString EmptySlotCaption()
{
    return QStringLiteral("< ?? >");
}

PedigreeSlot EmptyPedigreeSlot(int number)
{
    PedigreeSlot s;
    s.number = number;
    int g = 0;
    // Ends with g as the position of the number's highest bit: 13 passes 2, 4 and 8 but not 16, so
    // g is 3, the couple is (13 - 8) / 2 + 1 = 3, and the odd number makes the name "Lb_T_A33".
    while ((2 << g) <= number)
        ++g;
    s.generation = g;
    s.couple = (number - (1 << g)) / 2 + 1;
    s.father = number % 2 == 0;
    s.name = QStringLiteral("Lb_T_%1%2%3").arg(QChar(s.father ? u'B' : u'A')).arg(g).arg(s.couple);
    s.caption = EmptySlotCaption();
    return s;
}

PedigreeData BuildPedigree(const FamilyTree &tree, int32_t centre)
{
    PedigreeData d;
    for (int i = 0; i < kPedigreeSlots; ++i)
        d.places[size_t(i)] = EmptyPedigreeSlot(i + 2);
    if (!tree.validPerson(centre))
        return d;
    d.centre = centre;

    // Slot n holds the father (even n) or mother (odd n) of the person in slot n / 2.
    std::array<int32_t, 2 * (kPedigreeSlots + 2)> byNumber{};
    byNumber[1] = centre;
    for (int n = 2; n < kPedigreeSlots + 2; ++n) {
        const TTreeData *child = tree.person(byNumber[size_t(n / 2)]);
        if (!child)
            continue;
        const int32_t q = n % 2 == 0 ? FatherOf(tree, *child) : MotherOf(tree, *child);
        const TTreeData *p = tree.person(q);
        if (!p)
            continue;
        PedigreeSlot &s = d.places[size_t(n - 2)];
        // A person who is their own ancestor is shown once more, marked, and the loop ends.
        for (int m = n / 2; m >= 1 && !s.alreadyShown; m /= 2)
            s.alreadyShown = byNumber[size_t(m)] == q;
        // A repeated person still gets a caption below, but the entry here stays 0, so slots 2n
        // and 2n + 1 find no child and remain empty.
        if (!s.alreadyShown)
            byNumber[size_t(n)] = q;
        s.person = q;
        s.caption = NameLine(*p, tree.Lang);
        s.hint = FillHint(tree, *p);
        s.sex = p->Cinsiyet;
    }

    const CardRelatives r = CardRelativesOf(tree, centre);
    for (int32_t n : r.spouses)
        d.spouses.append(entryFor(tree, n));
    for (int32_t n : r.children)
        d.children.append(entryFor(tree, n));
    return d;
}

SlotClick PedigreeSlotClick(const FamilyTree &tree, int32_t slotPerson)
{
    if (!tree.validPerson(slotPerson))
        return {0, true};
    return {slotPerson, false};
}

}  // namespace norvel
