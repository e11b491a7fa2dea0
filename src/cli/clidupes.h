#pragma once

#include "clioptions.h"
#include "familytree.h"
#include "langtext.h"

#include <QByteArray>
#include <QTextStream>

#include <vector>

namespace norvel {

// The duplicates command: the pairs of persons that may be one person, highest score first,
// each as the two references the file gave them, the score and the reasons. references holds
// the file's reference of each person (by number - 1); a person without one is named as this
// program writes it. 0 when pairs were printed, 1 when there is none.
int RunDuplicates(const CliOptions &o, const FamilyTree &tree, const std::vector<QByteArray> &references,
                  const LangTextList &texts, QTextStream &out);

}  // namespace norvel
