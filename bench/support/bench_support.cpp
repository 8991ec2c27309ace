/*
 * Gives the benchmarks their clock readings, sizes, peak memory and printed figures, and keeps no
 * state between calls.
 */
#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <time.h>

namespace tsn::bench {

double CpuStopwatch::now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::vector<long> sizesFromArguments(int argc, char** argv, std::vector<long> defaults) {
    std::vector<long> sizes;
    // Text that is no number becomes size 0, so a leading option has to be taken off first.
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    return sizes.empty() ? defaults : sizes;
}

long takeLeadingOption(int& argc, char**& argv, std::string_view name, long fallback) {
    if (argc < 3 || name != argv[1])
        return fallback;
    const long value = std::strtol(argv[2], nullptr, 10);
    // The program name moves up two places: "prog --per-page 50 100" becomes "prog 100", with argc
    // down from 4 to 2.
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;
    return value;
}

double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

void report(std::string_view what, long long size, std::string_view figure, double value, std::string_view unit) {
    std::printf("%-32.*s size=%-9lld %.*s=%.4f %.*s\n", static_cast<int>(what.size()), what.data(), size,
                static_cast<int>(figure.size()), figure.data(), value, static_cast<int>(unit.size()), unit.data());
    // Flushed per line, so finished figures survive a later size that crashes.
    std::fflush(stdout);
}

} // namespace tsn::bench
