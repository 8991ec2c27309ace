// Packages schematic documents of N unannotated two-pin parts (no wires): the flattening for
// packaging, the numbering of one designator group, and the write-back of a PKGREF target per
// part instance; then saves the packaged design. Prints the time of `schematic::package` and of
// the save, and the peak memory per size, so that growth with the number of parts shows.
//
// Arguments: sizes (parts), optionally led by "--per-page N" (500 parts a page unless given:
// small pages show the steps that run once per page). With TSN_BENCH_KEEP naming a folder, each
// saved design is kept there ("packaged-<per page>-<n>.sch"), so that a change can be compared
// byte for byte.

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
    const long perPage = tsn::bench::takeLeadingOption(argc, argv, "--per-page", 500);
    if (perPage < 1)
        return 2;
    const std::vector<long> sizes = tsn::bench::sizesFromArguments(argc, argv, {5000, 20000, 40000});
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "packaging-bench";
    std::filesystem::create_directories(folder);
    const std::string what = "packaging, " + std::to_string(perPage) + " parts a page";
    for (long n : sizes) {
        schematic design;
        design.filePath = (folder / "design.sch").string();
        design.symbolLibraries.append(
            tsn::bench::twoPinLibrary({{akREFDES, "R?"}, {akPKGREF, "R?"}, {akPART, "R"}, {akPKGTYPE, "RC05"}}));
        if (!tsn::bench::addPagesOfLines(design, n, perPage, folder, pageLines))
            return 1;
        translatorDef layout("TORVY");
        layout.kind = 3;
        tsn::bench::CpuStopwatch clock;
        const int status = design.package(0, &layout);
        const double seconds = clock.seconds();
        if (status != 0 && status != 2453) {
            std::fprintf(stderr, "packaging failed with %d\n", status);
            return 1;
        }
        long written = 0;
        for (list2pNode* t = design.targets.head; t; t = t->next)
            ++written;
        const std::string saved = (folder / "packaged.sch").string();
        std::filesystem::remove(saved);
        tsn::bench::CpuStopwatch saveClock;
        const int savedStatus = design.save(saved.c_str());
        const double saveSeconds = saveClock.seconds();
        if (savedStatus != 0) {
            std::fprintf(stderr, "saving the packaged design failed with %d\n", savedStatus);
            return 1;
        }
        if (const char* keep = std::getenv("TSN_BENCH_KEEP"); keep && *keep)
            std::filesystem::copy_file(saved,
                                       std::filesystem::path(keep) /
                                           ("packaged-" + std::to_string(perPage) + "-" + std::to_string(n) + ".sch"),
                                       std::filesystem::copy_options::overwrite_existing);
        tsn::bench::report(what, n, "packaging cpu", seconds * 1000.0, "ms");
        tsn::bench::report(what, n, "save cpu", saveSeconds * 1000.0, "ms");
        tsn::bench::report(what, n, "targets", static_cast<double>(written), "");
        tsn::bench::report(what, n, "peak", tsn::bench::peakMemoryMiB(), "MiB");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
