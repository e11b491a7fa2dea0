#pragma once

#include "familytree.h"

#include <QTextStream>

namespace norvel {

// Prints the structure check's lines; true when there are none.
bool runCheck(const FamilyTree &tree, QTextStream &out);
// Repairs the tree and prints the count line.
void runRepair(FamilyTree &tree, QTextStream &out);

}  // namespace norvel
