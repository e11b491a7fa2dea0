#pragma once

#include "clioptions.h"
#include "familytree.h"

#include <QTextStream>

namespace norvel {

// The find command: prints the matching persons' rows, one line each after a header line, in
// record order. 0 when someone matched, 1 when no one did.
int RunFind(const CliOptions &o, const FamilyTree &tree, QTextStream &out);

}  // namespace norvel
