#pragma once

#include "clioptions.h"
#include "familytree.h"
#include "langtext.h"

#include <QTextStream>

namespace norvel {

// The show command: the card of one person and everything else the file holds of the person,
// as plain text. 0 when the person exists, 1 when not.
int RunShow(const CliOptions &o, const FamilyTree &tree, const LangTextList &texts, QTextStream &out,
            QTextStream &err);

// The text show prints for person n.
QString ShowText(const FamilyTree &tree, int32_t n, const LangTextList &texts);

}  // namespace norvel
