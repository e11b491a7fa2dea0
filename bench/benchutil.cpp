/*
 * Measures this process's resident memory through /proc/self/status and restarts the kernel's peak
 * counter through /proc/self/clear_refs, so that a later peak covers one phase.
 */
#include "benchutil.h"

#include <cstdio>
#include <cstring>

namespace norvel::bench {

namespace {

int64_t statusField(const char *name)
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    int64_t kb = 0;
    const size_t len = std::strlen(name);
    while (std::fgets(line, sizeof line, f)) {
        // Requiring the colon right after the name keeps a longer field with the same beginning
        // from matching.
        if (std::strncmp(line, name, len) == 0 && line[len] == ':') {
            kb = std::strtoll(line + len + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb * 1024;
}

}  // namespace

int64_t peakRss()
{
    return statusField("VmHWM");
}

int64_t currentRss()
{
    return statusField("VmRSS");
}

bool resetPeakRss()
{
    std::FILE *f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace norvel::bench
