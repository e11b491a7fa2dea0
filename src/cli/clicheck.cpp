/*
 * Runs the structure check or the repair on a tree and writes the outcome as text, flushed before
 * the caller gets control back.
 */
#include "clicheck.h"

#include "checkpanel.h"
#include "structurecheck.h"
#include "structurerepair.h"

namespace norvel {

bool runCheck(const FamilyTree &tree, QTextStream &out)
{
    const QStringList lines = ReportLines(CheckStructure(tree));
    for (const QString &line : lines)
        out << line << '\n';
    out.flush();
    return lines.isEmpty();
}

void runRepair(FamilyTree &tree, QTextStream &out)
{
    out << RepairDoneText(RepairStructure(tree)) << '\n';
    out.flush();
}

}  // namespace norvel
