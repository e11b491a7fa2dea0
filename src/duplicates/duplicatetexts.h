#pragma once

#include "duplicatefinder.h"
#include "langtext.h"

#include <QString>

namespace norvel {

// The reasons of a pair in the interface language, agreements first, joined by "; ".
QString DuplicateReasonsText(uint32_t reasons, const LangTextList &texts);

}  // namespace norvel
