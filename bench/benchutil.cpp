/*
 * Takes the figures the benchmarks report: memory from Linux's /proc/self, core counts from the
 * scheduler and sysconf, and the times of two plain line splitters to compare a loader with.
 * Failed readings and timings come back as 0 or false without a message, so a caller has to take 0
 * as no figure. The memory peak belongs to the whole process, so work measured in turn needs a
 * reset of the peak or a forked child.
 */
#include "benchutil.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        // The colon test keeps a name from matching a longer field that begins with it. A line
        // "VmHWM: 2048 kB" gives 2048, returned as 2097152 bytes.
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
    // The text may wait in the stdio buffer until the close, so a refused write can show only in
    // fclose; it runs first, whatever fputs returned.
    return std::fclose(f) == 0 && ok;
}

double bareSplitSeconds(const QString &path, int64_t *lines)
{
    Stopwatch clock;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return 0;
    }
    const size_t size = size_t(st.st_size);
    std::unique_ptr<char[]> data(new char[size ? size : 1]);
    size_t have = 0;
    // read() may deliver less than asked, hence the loop. An error or early end leaves have below
    // size, and the result is then 0.
    while (have < size) {
        const ssize_t got = ::read(fd, data.get() + have, size - have);
        if (got <= 0)
            break;
        have += size_t(got);
    }
    ::close(fd);
    std::vector<std::string_view> found;
    const char *p = data.get();
    const char *end = p + have;
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        // A last line without a line feed still counts: "a\nb" gives two lines, "a\n" one.
        const char *stop = nl ? nl : end;
        found.emplace_back(p, size_t(stop - p));
        p = stop + 1;
    }
    const double seconds = clock.seconds();
    if (lines)
        *lines = int64_t(found.size());
    return have == size ? seconds : 0;
}

double getlineReadSeconds(const QString &path, int64_t *lines)
{
    Stopwatch clock;
    std::ifstream file(QFile::encodeName(path).constData(), std::ios::binary);
    if (!file)
        return 0;
    std::vector<std::string> found;
    std::string line;
    while (std::getline(file, line))
        found.push_back(line);
    const double seconds = clock.seconds();
    if (lines)
        *lines = int64_t(found.size());
    return seconds;
}

double inChild(double (*f)(const QString &), const QString &path)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return 0;
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return 0;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const double seconds = f(path);
        const ssize_t written = ::write(fds[1], &seconds, sizeof seconds);
        ::_exit(written == ssize_t(sizeof seconds) ? 0 : 1);
    }
    ::close(fds[1]);
    // With the parent's write end closed, a child that dies early ends the pipe, so the read
    // returns short instead of blocking.
    double seconds = 0;
    if (::read(fds[0], &seconds, sizeof seconds) != ssize_t(sizeof seconds))
        seconds = 0;
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return seconds;
}

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return machineCores();
    return CPU_COUNT(&set);
}

int machineCores()
{
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

}  // namespace norvel::bench
