#pragma once

#include "clioptions.h"
#include "familytree.h"
#include "langtext.h"

#include <QTextStream>

namespace norvel {

// The print-list command: the persons the scope marks, in record order, printed by the window's
// drawing code into an A4 PDF. Returns 0 when every asked page was written, 1 when nobody is
// marked or the target is the data file, 2 on a bad argument or a failed write.
int RunPrintList(const CliOptions &options, const FamilyTree &tree, const LangTextList &texts, QTextStream &err);

// The print-pedigree command: the family chart of --person N as an A4 landscape PDF. Returns 0
// when it was written, 1 when the target is the data file, 2 on a bad argument or a failed write.
int RunPrintPedigree(const CliOptions &options, const FamilyTree &tree, const LangTextList &texts,
                     QTextStream &err);

}  // namespace norvel
