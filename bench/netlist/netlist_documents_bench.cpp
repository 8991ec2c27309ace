// Flattens schematic documents through the document adapter: N two-pin parts over pages of 500,
// chained by wires (one net per link, every 50th wire labelled), read into the pages from their
// item lines and joined by the page's own connecting pass. Prints the time of the run (adapting
// the pages, flattening, tracing and naming) and the peak memory per size.

#include "capture/attribute.h"
#include "capture/netlist_docs/flatten_document.h"
#include "capture/page.h"
#include "capture/schematic.h"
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

// The item lines of one page: parts first..last-1 at 100 apart, a wire from each part's pin 2 to
// the next part's pin 1, and the junctions at both ends of every wire.
std::string pageLines(long first, long last) {
    std::string parts, wires, junctions;
    char line[200];
    uint32_t id = 1;
    std::vector<uint32_t> partIds;
    for (long i = first; i < last; ++i) {
        const long x = (i - first) * 100;
        partIds.push_back(id);
        std::snprintf(line, sizeof line, "part %u R %ld 0 h\na 0 ap 9 0 0 0 hln 100 REFDES=R%ld\n", id++, x,
                      i + 1);
        parts += line;
    }
    for (long i = first; i + 1 < last; ++i) {
        const long x = (i - first) * 100;
        const uint32_t wire = id++;
        const uint32_t seg = id++;
        std::snprintf(line, sizeof line, "w %u\n", wire);
        wires += line;
        if (i % 50 == 0) {
            std::snprintf(line, sizeof line, "a 0 sr 0:3 0 0 0 hln 100 LABEL=SIG%ld\n", i);
            wires += line;
        }
        std::snprintf(line, sizeof line, "s %ld 0 %ld 0 %u\n", x + 40, x + 100, seg);
        wires += line;
        const size_t k = static_cast<size_t>(i - first);
        std::snprintf(line, sizeof line, "j %ld 0\n+ p %u 2\n+ w %u\nj %ld 0\n+ p %u 1\n+ w %u\n", x + 40,
                      partIds[k], wire, x + 100, partIds[k + 1], wire);
        junctions += line;
    }
    return parts + wires + junctions;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty())
        sizes = {2000, 20000};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "netlist-documents-bench";
    std::filesystem::create_directories(folder);
    for (long n : sizes) {
        schematic design;
        design.symbolLibraries.append(tsn::bench::twoPinLibrary({{akREFDES, "R?"}}));
        if (!tsn::bench::addPagesOfLines(design, n, kPartsPerPage, folder, pageLines))
            return 1;
        flatDesign flat;
        flattenOptions options;
        tsn::bench::Stopwatch clock;
        const int status = flattenSchematic(design, options, flat);
        const double seconds = clock.seconds();
        if (status != 0 && status != 2453) {
            std::fprintf(stderr, "flattening failed with %d\n", status);
            return 1;
        }
        tsn::bench::report("netlist documents flatten", n, "time", seconds * 1000.0, "ms");
        tsn::bench::report("netlist documents flatten", n, "nets", flat.nets().liveCount(), "");
        tsn::bench::report("netlist documents flatten", n, "peak", tsn::bench::peakMemoryMiB(), "MiB");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
