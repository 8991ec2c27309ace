// Merges generated netlists of growing part count into the amplifier's template board with the
// EcoEditor program, as forward annotation runs it, and prints per size the CPU time and peak
// memory of the EcoEditor process and their growth from the first size. The netlist holds the
// amplifier's library and N resistors, the first four placed, joined in two-pin nets (at most
// the board's 10 000).
#include "platform/process.h"
#include "tsn_bench/bench_support.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string netlist(long parts) {
    const std::string amplifier = readText(AMPLIFIER_NETLIST);
    std::string text = amplifier.substr(0, amplifier.find("*COMP")) + "*COMP\n";
    for (long i = 1; i <= parts; ++i) {
        text += "R" + std::to_string(i) + " \"RES\" SYMBOL=1 PACKAGE=\"RES\"";
        if (i <= 4)
            text += " [" + std::to_string(1000 * i) + ", 1000]" + (i == 2 ? "" : " MIRRORED");
        text += "\n";
    }
    const long nets = std::min(parts / 2, 10000L);
    for (long n = 1; n <= nets; ++n)
        text += "*NET \"N" + std::to_string(n) + "\" W: 12\nR" + std::to_string((2 * n - 2) % parts + 1) +
                ".1 R" + std::to_string((2 * n - 1) % parts + 1) + ".2\n";
    return text + "*END\n";
}

struct ChildCost {
    double cpuSeconds;
    double peakMiB; // the largest child so far
};

ChildCost childrenSoFar() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(u.ru_utime) + seconds(u.ru_stime), double(u.ru_maxrss) / 1024.0};
}

bool run(const fs::path& work, const std::vector<std::string>& argv) {
    platform::ProcessOptions options;
    options.workingDirectory = work;
    const platform::ProcessResult r = platform::runProcess(argv, options);
    if (!r.started || r.exitCode != 0) {
        std::fprintf(stderr, "%s failed (exit %d) %s\n", argv[0].c_str(), r.exitCode, r.error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path work = fs::temp_directory_path() / "eco_bench";
    fs::create_directories(work);
    fs::copy_file(ECO_TEMPLATE, work / "template.qel", fs::copy_options::overwrite_existing);
    double firstCpu = 0;
    long firstParts = 0;
    for (const long parts : tsn::bench::sizesFromArguments(argc, argv, {2500, 5000, 10000, 20000})) {
        std::ofstream(work / "large.asc", std::ios::binary) << netlist(parts);
        if (!run(work, {ASCIIXCHG_PROGRAM, "-b", "large.asc", "large.mnl", "large.log"}))
            return 1;
        fs::remove(work / "large.qel");
        const ChildCost before = childrenSoFar();
        tsn::bench::Stopwatch clock;
        if (!run(work, {ECOEDITOR_PROGRAM, "-b", "-k", "template.qel", "&FILE", "large.mnl", "large.qel"}))
            return 1;
        const double wall = clock.seconds();
        const ChildCost after = childrenSoFar();
        const double cpu = after.cpuSeconds - before.cpuSeconds;
        tsn::bench::report("EcoEditor", parts, "cpu", cpu * 1000, "ms");
        tsn::bench::report("EcoEditor", parts, "time", wall * 1000, "ms");
        tsn::bench::report("EcoEditor", parts, "peak (largest child so far)", after.peakMiB, "MiB");
        if (firstParts == 0) {
            firstParts = parts;
            firstCpu = cpu;
        } else {
            tsn::bench::report("EcoEditor", parts, "growth", cpu / firstCpu, "x");
            tsn::bench::report("EcoEditor", parts, "size growth", double(parts) / double(firstParts), "x");
        }
    }
    return 0;
}
