/*
 * Reorders spouses and children by swapping two entries of a stored list, so family and person
 * numbers stay as they are. Both functions first find the entry, then a place to exchange it with,
 * and change the tree only when both exist. A refused move beeps, returns false and leaves the
 * lists alone.
 */
#include "ordering.h"

#include "cardrelatives.h"
#include "messenger.h"

namespace norvel {

bool MoveSpouse(FamilyTree &tree, int32_t c, int32_t spouse, int step, Messenger &messenger)
{
    TTreeData *p = tree.person(c);
    // The search below advances by step, so a step of 0 would keep it on the same entry without
    // end.
    if (!p || tree.readOnly() || (step != -1 && step != 1)) {
        messenger.Beep();
        return false;
    }
    qsizetype at = -1;
    for (qsizetype k = 0; k < p->Fams.size(); ++k) {
        const TFamData *f = tree.family(p->Fams.at(k));
        if (f && spouse != 0 && SpouseIn(tree, *p, *f) == spouse) {
            at = k;
            break;
        }
    }
    // The neighbouring spouse row is the next entry in that direction with another spouse;
    // families without a spouse show no row and keep their places.
    qsizetype to = at < 0 ? -1 : at + step;
    // With Fams holding spouses 5, none, 8, moving 5 down skips the middle entry and gives 8,
    // none, 5.
    for (; to >= 0 && to < p->Fams.size(); to += step) {
        const TFamData *f = tree.family(p->Fams.at(to));
        const int32_t s = f ? SpouseIn(tree, *p, *f) : 0;
        if (s != 0 && s != spouse)
            break;
    }
    if (at < 0 || to < 0 || to >= p->Fams.size()) {
        messenger.Beep();
        return false;
    }
    p->Fams.swapItemsAt(at, to);
    return true;
}

bool MoveChild(FamilyTree &tree, int32_t c, int32_t b, bool up, Messenger &messenger)
{
    const TTreeData *p = tree.person(c);
    if (!p || tree.readOnly()) {
        messenger.Beep();
        return false;
    }
    // The first family of c that lists b decides; at the edge of its children the move is refused
    // without trying later families.
    for (int32_t fn : p->Fams) {
        TFamData *f = tree.family(fn);
        if (!f)
            continue;
        const qsizetype at = f->Cocuklari.indexOf(b);
        if (at < 0)
            continue;
        const qsizetype to = up ? at - 1 : at + 1;
        if (to < 0 || to >= f->Cocuklari.size()) {
            messenger.Beep();
            return false;
        }
        f->Cocuklari.swapItemsAt(at, to);
        return true;
    }
    messenger.Beep();
    return false;
}

}  // namespace norvel
