#pragma once

#include "familytree.h"

namespace norvel {

// Three generations around AHMET (1): his parents 3 and 4, their parents 7 to 10, a line of
// fathers above 7 (13, 14), his wife 2, children 5 and 6, grandchild 11 through 5 and 12.
//   1 AHMET E   2 AYŞE K   3 MEHMET E   4 FATMA K   5 ALİ E   6 ZEYNEP K   7 HASAN E
//   8 HATİCE K  9 OSMAN E  10 EMİNE K   11 CAN E    12 ELİF K 13 VELİ E    14 KEMAL E
//   15 DENİZ (undetermined), child of 1 and 2 in a second family of 1 without a wife.
FamilyTree SmallTree();

// A line of couples that are brother and sister, generations deep: the person 1 at the bottom
// has 2^g ancestor lines in generation -g.
FamilyTree CollapseTree(int generations);

// Turkish letters in every name, a birth place holding the CSV separator, a name with "<", "&"
// and a quote, a place with RTF's own characters, and a Cyrillic name no Turkish code page holds:
// 1 ÇAĞRI, his wife 2, his parents 3 and 4, their children 5 and 6 (ДМИТРО).
FamilyTree ExportTree();

}  // namespace norvel
