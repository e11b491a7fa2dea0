#pragma once

#include "familytree.h"
#include "langtext.h"

#include <QTextStream>

namespace norvel {

// Prints the structure check's lines in the language of texts; true when there are none.
bool runCheck(const FamilyTree &tree, const LangTextList &texts, QTextStream &out);
// Repairs the tree and prints the count line.
void runRepair(FamilyTree &tree, const LangTextList &texts, QTextStream &out);

}  // namespace norvel
