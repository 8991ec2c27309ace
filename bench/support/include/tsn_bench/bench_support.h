#pragma once
// What every benchmark shares: a wall clock and a processor clock, the process's peak memory, a
// deterministic random source, and one line of figures per measurement.

#include <chrono>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace tsn::bench {

class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// The processor time of the calling thread (user and system), which a machine shared with other
// work blurs less than the wall clock.
class CpuStopwatch {
public:
    CpuStopwatch() : start_(now()) {}
    double seconds() const { return now() - start_; }

private:
    static double now();
    double start_;
};

// The sizes the program was given as arguments, else the defaults.
std::vector<long> sizesFromArguments(int argc, char** argv, std::vector<long> defaults);
// The value of an option given first ("--per-page 50"), which leaves the arguments as if it
// had not been given; else the fallback.
long takeLeadingOption(int& argc, char**& argv, std::string_view name, long fallback);

// The process's peak resident memory so far, in MiB.
double peakMemoryMiB();

// A random source that gives the same sequence for the same seed on every machine.
using Random = std::mt19937_64;

// Prints "<what>  size=<size>  <figure>=<value> <unit>" on one line, in the C locale.
void report(std::string_view what, long long size, std::string_view figure, double value, std::string_view unit);

} // namespace tsn::bench
