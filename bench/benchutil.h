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

// The yardstick of the load benchmarks: the fastest simple single-thread C++ that splits a file
// into lines. It reads the whole file into one buffer with one read(), finds each line end with
// memchr and keeps a view of every line in a vector. Returns the seconds it took (0 when the file
// cannot be read); *lines, when given, gets the number of lines found.
double bareSplitSeconds(const QString &path, int64_t *lines = nullptr);
// The older, slower yardstick: std::getline into a vector of std::string.
double getlineReadSeconds(const QString &path, int64_t *lines = nullptr);
// Runs f() in a forked child of its own and hands back the double it returns, so that the
// child's memory and page faults stay out of the caller's figures. 0 when the fork fails.
double inChild(double (*f)(const QString &), const QString &path);

// The processor cores this process may run on (its affinity, as taskset sets it) and the
// cores the machine has.
int usableCores();
int machineCores();

inline double megabytes(int64_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

}  // namespace norvel::bench
