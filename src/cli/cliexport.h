#pragma once

#include "clioptions.h"
#include "familytree.h"
#include "langtext.h"
#include "printlist.h"

#include <QTextStream>

namespace norvel {

// The export command: builds the generation table or the print list with the same code the
// window uses and writes it through the same exporter. Returns 0 when the whole table was
// written, 1 when the export was refused or holds less than the whole table, 2 on a bad
// argument or a failed write.
// The print list scope --scope names for person; none (with the reason on err) when the sex
// scope is asked for a person of undetermined sex.
std::optional<PrintScope> PrintScopeOption(const QString &scope, const FamilyTree &tree, int32_t person,
                                           QTextStream &err);

int RunExport(const CliOptions &options, const FamilyTree &tree, const LangTextList &texts,
              int ansiCodePage, QTextStream &err);

}  // namespace norvel
