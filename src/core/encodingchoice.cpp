/*
 * Maps each encoding choice to its chooser text and back through one table.
 */
#include "encodingchoice.h"

#include <array>

namespace norvel {

namespace {
// The enum value is the index here, so both must keep the same order.
const std::array<const char *, 6> kNames = {"UTF8", "UTF7", "Unicode", "ANSI", "BigEndianUnicode",
                                            "ASCII"};
}

QString encodingName(EncodingChoice e)
{
    return QString::fromLatin1(kNames[size_t(e)]);
}

std::optional<EncodingChoice> encodingFromName(const QString &name)
{
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return EncodingChoice(i);
    }
    return std::nullopt;
}

}  // namespace norvel
