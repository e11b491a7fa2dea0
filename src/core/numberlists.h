#pragma once

#include "records.h"

#include <span>

namespace norvel {

// Position of the last occurrence of value in list, -1 when absent.
int IndexOfNumber(int32_t value, const NumberList &list);
// Appends value; with onlyIfAbsent a value already present leaves the list unchanged.
void AddNumber(int32_t value, bool onlyIfAbsent, NumberList &list);
// Removes the first occurrence; false (list unchanged) when value is absent.
bool RemoveNumber(int32_t value, NumberList &list);
bool IsInArray(std::span<const int32_t> array, int32_t n);

}  // namespace norvel
