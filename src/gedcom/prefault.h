#pragma once

#include <cstddef>

namespace norvel {

// Asks the system to back the memory of [data, data + bytes) with pages now, in one call,
// before it is written. A load fills hundreds of megabytes of fresh memory; taking its pages
// one fault at a time costs more than the work done on them. Does nothing where the system
// offers no such request, and for small ranges.
void prefault(void *data, std::size_t bytes);

}  // namespace norvel
