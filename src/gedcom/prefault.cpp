/*
 * Has Linux populate large fresh buffers ahead of writing; a refusal is ignored, since the pages
 * then arrive by ordinary faults.
 */
#include "prefault.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace norvel {

void prefault(void *data, std::size_t bytes)
{
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
    constexpr std::size_t kWorthIt = std::size_t(1) << 20;
    if (data == nullptr || bytes < kWorthIt)
        return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Rounded inwards to whole pages: with 4096-byte pages, a start of 5000 becomes 8192.
    const auto begin = (std::uintptr_t(data) + page - 1) & ~(page - 1);
    const auto end = (std::uintptr_t(data) + bytes) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);  // a hint only
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace norvel
