#pragma once

#include <cstddef>

namespace norvel {

// Asks the system to back the memory of [data, data + bytes) with pages now, in one call,
// before it is written. A load fills hundreds of megabytes of fresh memory; taking its pages
// one fault at a time costs more than the work done on them. Does nothing where the system
// offers no such request, and for small ranges.
void prefault(void *data, std::size_t bytes);

// Lets the calling thread's share of the allocator grow by about bytes in a few large steps.
// The C library grows a thread's heap one page at a time as it is used, each step a call that
// takes the process's memory lock, which the page faults of all other threads need too: many
// threads filling fresh memory at once then mostly wait for that lock. The pages themselves
// are given back at once (the heap keeps its reach, not the memory).
void growThreadHeap(std::size_t bytes);

}  // namespace norvel
