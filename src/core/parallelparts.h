#pragma once

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace norvel {

// The cores this process may run on: those of its affinity mask (a run under taskset gets only
// those it names), else those of the machine; at least one.
inline unsigned UsableCores()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// The number of parts a read-only pass over count items is split into: one per perThread items,
// at most four and at most the cores this process may use, at least one.
inline int PartsFor(int64_t count, int64_t perThread)
{
    const unsigned cores = std::min(4u, UsableCores());
    return int(std::clamp<int64_t>(count / perThread, 1, int64_t(cores)));
}

// Runs part(k, from, to) for each of parts parts of [0, count), the first on this thread and
// the others on threads of their own (or here, when no thread is to be had), and waits for all.
// The passes only read, and on a big tree they are bound by the speed of memory, not of one core.
template <typename Part>
void RunInParts(int64_t count, int parts, Part part)
{
    auto run = [&](int k) { part(k, count * k / parts, count * (k + 1) / parts); };
    std::vector<std::thread> helpers;
    for (int k = 1; k < parts; ++k) {
        try {
            helpers.emplace_back(run, k);
        } catch (const std::system_error &) {
            run(k);
        }
    }
    run(0);
    for (std::thread &h : helpers)
        h.join();
}

}  // namespace norvel
