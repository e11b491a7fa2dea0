/*
 * Picks one code page from three optional sources; a present value wins even when it is 0.
 */
#include "openfile.h"

namespace norvel {

int AnsiSaveCodePage(std::optional<int> asked, std::optional<int> readIn, std::optional<int> setting)
{
    if (asked)
        return *asked;
    if (readIn)
        return *readIn;
    return setting.value_or(kDefaultAnsiCodePage);
}

}  // namespace norvel
