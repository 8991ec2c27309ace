// Flattens and traces flat designs of N parts with 2.5 pins each on average (20 000 parts give
// 50 000 pins), spread over pages of 500 parts; nets join two to four pins through wires, with a
// global ground that every tenth part reaches. Prints the time of building the flat design and
// the peak memory per size. With "--global-names" first, each part's last pin reaches a global
// connector of a name of its own instead (N parts give N global names).

#include "capture/netlist/flat_design.h"
#include "netlist_fixture.h"

#include <tsn_bench/bench_support.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace capture;
using namespace capture::fixture;

namespace {

// Pages of 500 parts, each part's last pin on a global connector of its own name.
void buildGlobalNames(memDesign& d, long parts) {
    memFile& f = d.addFile("bench.sch");
    for (long first = 0; first < parts; first += 500) {
        memPage& p = f.addPage();
        for (long i = first; i < std::min(parts, first + 500); ++i) {
            memItem& u = p.part("U" + std::to_string(i + 1), {"1", "2"});
            p.connect(u, 1, p.port('g', "G" + std::to_string(i + 1)), 0);
        }
    }
}

void buildFlatDesign(memDesign& d, long parts, tsn::bench::Random& random) {
    memFile& f = d.addFile("bench.sch");
    const long perPage = 500;
    for (long first = 0; first < parts; first += perPage) {
        memPage& p = f.addPage();
        memItem& gnd = p.port('g', "GND");
        std::vector<memItem*> items;
        for (long i = first; i < std::min(parts, first + perPage); ++i) {
            int pins = 2 + static_cast<int>(i % 2); // 2 and 3 in turn: 2.5 on average
            std::vector<std::string> names;
            for (int k = 0; k < pins; ++k)
                names.push_back(std::to_string(k + 1));
            items.push_back(&p.part("U" + std::to_string(i + 1), names));
        }
        for (size_t i = 1; i < items.size(); ++i) {
            memItem& a = *items[i - 1];
            memItem& b = *items[random() % i];
            p.connect(a, 1, b, 0, i % 50 == 0 ? "SIG" + std::to_string(first + static_cast<long>(i)) : std::string());
            if (i % 10 == 0)
                p.connect(*items[i], static_cast<int>(items[i]->pinList.size()) - 1, gnd, 0);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool globalNames = argc > 1 && std::string(argv[1]) == "--global-names";
    const std::string what = globalNames ? "netlist flatten, a global name a part" : "netlist flatten+trace+name";
    std::vector<long> sizes;
    for (int i = globalNames ? 2 : 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty())
        sizes = {2000, 20000};
    for (long n : sizes) {
        tsn::bench::Random random(12345);
        memDesign d;
        if (globalNames)
            buildGlobalNames(d, n);
        else
            buildFlatDesign(d, n, random);
        flatDesign design;
        flattenOptions options;
        tsn::bench::CpuStopwatch clock;
        int status = flattenDesign(d.root(), options, design);
        double seconds = clock.seconds();
        if (status != 0 && status != 2453) {
            std::fprintf(stderr, "flattening failed with %d\n", status);
            return 1;
        }
        tsn::bench::report(what, n, "cpu", seconds * 1000.0, "ms");
        tsn::bench::report(what, n, "nets", design.nets().liveCount(), "");
        tsn::bench::report(what, n, "peak", tsn::bench::peakMemoryMiB(), "MiB");
        if (const char* keep = std::getenv("TSN_BENCH_KEEP"); keep && *keep) {
            std::FILE* out = std::fopen((std::string(keep) + (globalNames ? "/flat-global-" : "/flat-") +
                                         std::to_string(n) + ".txt")
                                            .c_str(),
                                        "w");
            if (out) {
                const std::string text = design.dump();
                std::fwrite(text.data(), 1, text.size(), out);
                std::fclose(out);
            }
        }
    }
    return 0;
}
