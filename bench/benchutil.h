#pragma once

#include <QString>

#include <chrono>
#include <cstdint>

namespace norvel::bench {

// Peak resident memory of this process (VmHWM) in bytes; 0 when the system does not tell.
int64_t peakRss();
// Resident memory now (VmRSS) in bytes.
int64_t currentRss();
// Starts a new peak at the present resident size, so that peakRss() afterwards covers only
// what follows. False when the kernel does not offer it.
bool resetPeakRss();

class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

inline double megabytes(int64_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

}  // namespace norvel::bench
