/*
 * Small helpers that search number lists linearly, so their cost grows with the length.
 */
#include "numberlists.h"

#include <algorithm>

namespace norvel {

int IndexOfNumber(int32_t value, const NumberList &list)
{
    return int(list.lastIndexOf(value));
}

void AddNumber(int32_t value, bool onlyIfAbsent, NumberList &list)
{
    if (onlyIfAbsent && list.contains(value))
        return;
    list.append(value);
}

bool RemoveNumber(int32_t value, NumberList &list)
{
    // Duplicates go first to last, while IndexOfNumber finds the last: in 5, 7, 5 position 0 is
    // removed.
    const qsizetype at = list.indexOf(value);
    if (at < 0)
        return false;
    list.removeAt(at);
    return true;
}

bool IsInArray(std::span<const int32_t> array, int32_t n)
{
    return std::find(array.begin(), array.end(), n) != array.end();
}

}  // namespace norvel
