#pragma once

#include <algorithm>
#include <thread>

#include <sched.h>

namespace norvel {

// The cores this process may run on: fewer than the machine has when it is pinned to some of
// them (taskset, a container's share), which the standard library's count does not know.
inline int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace norvel
