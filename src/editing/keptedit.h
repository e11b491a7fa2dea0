#pragma once

#include "familytree.h"
#include "keptlines.h"

#include <QByteArray>

#include <vector>

namespace norvel {

// A record's kept lines in a form that can be changed: blocks of lines, each line its text and,
// for a pointer, the kind and kept identity of the record it names. Used by the operations that
// join records (a merge), which re-anchor, re-key and re-target kept lines without losing one.
struct KeptEditLine {
    KeptPointer pointer = KeptPointer::None;
    int32_t target = 0;
    QByteArray text;  // the whole line, or for a pointer the text in front of it
};

struct KeptEditBlock {
    KeptAnchor anchor = KeptAnchor::Record;
    int32_t key = 0;
    std::vector<KeptEditLine> lines;
};

using KeptEditBlocks = std::vector<KeptEditBlock>;

KeptEditBlocks ReadKeptBlocks(QByteArrayView data);
// The stored form of the blocks (blocks without lines are left out).
QByteArray StoreKeptBlocks(const KeptEditBlocks &blocks);

// A line of plain text.
KeptEditLine KeptText(const QByteArray &text);
// The line with its level moved by delta (a line without a level is left as it is), so that a
// group of lines can go under a line one level deeper.
KeptEditLine ShiftedLevel(KeptEditLine line, int delta);

// Changes every pointer to the record of kind and kept identity from so that it names to, and
// every block keyed by that record (a family's lines under HUSB, WIFE or CHIL of a person, a
// person's lines under FAMS or FAMC of a family). True when something changed.
bool RetargetKept(KeptEditBlocks &blocks, KeptPointer kind, int32_t from, int32_t to);
// The same through every kept line of the tree: each person's, each family's and the kept
// records of other kinds, all through the tree's writable accessors (so a running change can
// be taken back).
void RetargetKeptEverywhere(FamilyTree &tree, KeptPointer kind, int32_t from, int32_t to);

// A kept identity no person (family) holds and no kept line names, for a record that needs kept
// lines of its own and had none.
int32_t FreshPersonKeptId(const FamilyTree &tree);
int32_t FreshFamilyKeptId(const FamilyTree &tree);

// Sets the kept lines of person (family) n, giving it a fresh kept identity first when it has
// none and there are lines to keep.
void SetPersonKept(FamilyTree &tree, int32_t n, const KeptEditBlocks &blocks);
void SetFamilyKept(FamilyTree &tree, int32_t n, const KeptEditBlocks &blocks);

}  // namespace norvel
