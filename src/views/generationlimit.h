#pragma once

#include "langtext.h"

#include <QString>

#include <array>
#include <cstdint>

namespace norvel {

// The answer of the limit input box, read as a decimal integer (anything else counts as 0).
struct LimitAnswer {
    enum Kind { Refused, Unchanged, Changed } kind = Refused;  // Refused: language text 102
    int limit = 0;                                             // the limit after the answer
};
LimitAnswer ReadGenerationLimit(const QString &answer, int current);

// The limit button's caption: the language's "Max/Min 15 ..." with the chosen limit in place of 15.
QString GenerationLimitCaption(const LangTextList &texts, int limit);
// The count label: language text 130 followed directly by the number of rows.
QString GenerationCountText(const LangTextList &texts, uint64_t rows);
// The count label before the first build.
QString GenerationCountPlaceholder(const LangTextList &texts);

// The popup menu's column items in menu order ("Nesil No", "Doğum Yeri", "Doğum Ölüm", "Baba")
// and the column each one shows or hides.
inline constexpr std::array<int, 4> kGenMenuColumns = {7, 1, 2, 3};

}  // namespace norvel
