/*
 * Runs the structure check or the repair on a loaded tree and puts the resulting text on the
 * caller's stream, flushed so that it is out before returning.
 */
#include "clicheck.h"

#include "checkpanel.h"
#include "structurecheck.h"
#include "structurerepair.h"

namespace norvel {

bool runCheck(const FamilyTree &tree, const LangTextList &texts, QTextStream &out)
{
    const QStringList lines = ReportLines(CheckStructure(tree), texts);
    for (const QString &line : lines)
        out << line << '\n';
    out.flush();
    return lines.isEmpty();
}

void runRepair(FamilyTree &tree, const LangTextList &texts, QTextStream &out)
{
    out << RepairDoneText(texts, RepairStructure(tree)) << '\n';
    out.flush();
}

}  // namespace norvel
