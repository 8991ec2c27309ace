// Packages schematic documents of N unannotated two-pin parts over pages of 500 (no wires): the
// flattening for packaging, the numbering of one designator group, and the write-back of a
// PKGREF target per part instance. Prints the time of `schematic::package` and the peak memory
// per size, so that growth with the number of parts shows.

#include "capture/packaging/package_design.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/translator_def.h"
#include "capture/zfile.h"

#include <tsn_bench/bench_support.h>

#include "bench_designs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace capture;

namespace {

constexpr long kPartsPerPage = 500;

// The item lines of one page: parts first..last-1, 100 apart, apart from each other.
std::string pageLines(long first, long last) {
    std::string parts;
    char line[100];
    uint32_t id = 1;
    for (long i = first; i < last; ++i) {
        std::snprintf(line, sizeof line, "part %u R %ld 0 h\n", id++, (i - first) * 100);
        parts += line;
    }
    return parts;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<long> sizes = tsn::bench::sizesFromArguments(argc, argv, {5000, 20000, 40000});
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "packaging-bench";
    std::filesystem::create_directories(folder);
    for (long n : sizes) {
        schematic design;
        design.filePath = (folder / "design.sch").string();
        design.symbolLibraries.append(
            tsn::bench::twoPinLibrary({{akREFDES, "R?"}, {akPKGREF, "R?"}, {akPART, "R"}, {akPKGTYPE, "RC05"}}));
        if (!tsn::bench::addPagesOfLines(design, n, kPartsPerPage, folder, pageLines))
            return 1;
        translatorDef layout("TORVY");
        layout.kind = 3;
        tsn::bench::Stopwatch clock;
        const int status = design.package(0, &layout);
        const double seconds = clock.seconds();
        if (status != 0 && status != 2453) {
            std::fprintf(stderr, "packaging failed with %d\n", status);
            return 1;
        }
        long written = 0;
        for (list2pNode* t = design.targets.head; t; t = t->next)
            ++written;
        tsn::bench::report("packaging", n, "time", seconds * 1000.0, "ms");
        tsn::bench::report("packaging", n, "targets", static_cast<double>(written), "");
        tsn::bench::report("packaging", n, "peak", tsn::bench::peakMemoryMiB(), "MiB");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
