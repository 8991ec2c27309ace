// The layout netlist of flat designs of N two-pin parts (pages of 500), in two shapes: a chain
// of parts, pin 2 of each wired to pin 1 of the next (nets of two pins); and pin 1 of every part
// on the global ground net, so half the pins share one net, with pin 2 pairing each part with
// its neighbour. Prints, per size and shape, the CPU time of flattening and of writing the
// layout netlist (".asc"), the least of five runs, their growth from the first size, and the
// peak memory. With TSN_BENCH_KEEP naming a folder, the netlist of each shape and size is kept
// there ("two-pin-<n>.asc", "ground-<n>.asc", "labels-<n>.asc"), so that a change can be compared
// byte for byte.
//
// "--per-page N" first puts N parts on a page instead of 500. Such a run adds a third shape,
// the chain of the first with its nets joined by labels across pages (the schematic's "connect
// by label" setting): the net that leaves each page and the one that enters the next carry the
// same label, and every fifth net a label of its own; the steps run once per page show there.

#include "capture/message_log.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist_writers/layout_writer.h"
#include "capture/translator_def.h"
#include "netlist_fixture.h"

#include <tsn_bench/bench_support.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using namespace capture;
using namespace capture::fixture;

namespace {

double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

enum class shape { twoPin, grounded, labels };

void buildDesign(memDesign& d, const std::string& path, long parts, shape kind, long perPage) {
    memFile& f = d.addFile(path);
    if (kind == shape::labels)
        f.setup = 2;
    const bool grounded = kind == shape::grounded;
    for (long first = 0; first < parts; first += perPage) {
        memPage& p = f.addPage();
        memItem* gnd = grounded ? &p.port('g', "GND") : nullptr;
        memItem* previous = nullptr;
        const long last = std::min(parts, first + perPage);
        for (long i = first; i < last; ++i) {
            memItem& r = p.part("R" + std::to_string(i + 1), {"1", "2"});
            r.pinList[0].number = "1";
            r.pinList[1].number = "2";
            r.attr("COMPONENT", "RES").attr("PKGTYPE", "RES400");
            if (kind == shape::labels) {
                // The page's first part takes the label its previous page's last part left.
                if (i == first && first > 0)
                    p.connect(r, 0, p.wire("P" + std::to_string(first / perPage)), -1);
                if (previous)
                    p.connect(*previous, 1, r, 0, i % 5 == 0 ? "N" + std::to_string(i) : std::string());
                if (i + 1 == last)
                    p.connect(r, 1, p.wire("P" + std::to_string(first / perPage + 1)), -1);
                previous = &r;
                continue;
            }
            if (!grounded) {
                if (previous)
                    p.connect(*previous, 1, r, 0);
                previous = &r;
                continue;
            }
            p.connect(r, 0, *gnd, 0);
            if (previous) {
                p.connect(*previous, 1, r, 1);
                previous = nullptr;
            } else {
                previous = &r;
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const long perPage = tsn::bench::takeLeadingOption(argc, argv, "--per-page", 500);
    if (perPage < 1)
        return 2;
    const std::vector<long> sizes = tsn::bench::sizesFromArguments(argc, argv, {2000, 16000});
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "layout_netlist_bench";
    std::filesystem::create_directories(folder);
    std::vector<shape> shapes{shape::twoPin, shape::grounded};
    if (perPage != 500)
        shapes.push_back(shape::labels);
    const std::string pages = perPage == 500 ? std::string() : ", " + std::to_string(perPage) + " parts a page";
    for (const shape kind : shapes) {
        const std::string what = std::string(kind == shape::grounded ? "layout netlist, half the pins on GND"
                                             : kind == shape::labels ? "layout netlist, labels across pages"
                                                                     : "layout netlist, nets of two pins") +
                                 pages;
        double firstFlatten = 0, firstWrite = 0;
        long firstSize = 0;
        for (long n : sizes) {
            memDesign d;
            buildDesign(d, (folder / "bench.sch").string(), n, kind, perPage);
            // The least of five runs: the machine's other work only ever adds. The writer adds
            // the pin entries to the nets, so each run flattens anew.
            double flattenTime = 1e9, writeTime = 1e9;
            for (int run = 0; run < 5; ++run) {
                messageLog log;
                flatDesign flat;
                flattenOptions options;
                options.kind = 3;
                options.log = &log;
                double start = cpuSeconds();
                const int flattened = flattenDesign(d.root(), options, flat);
                flattenTime = std::min(flattenTime, cpuSeconds() - start);
                if (flattened != 0 && flattened != 2453) {
                    std::fprintf(stderr, "flattening failed with %d\n", flattened);
                    return 1;
                }
                translatorDef def("TORVY");
                def.kind = 3;
                def.ext = ".asc";
                layoutWriterSettings settings;
                settings.presetUnits = 0;
                settings.footprints = {{"RES400", {"1", "2"}}};
                auto writer = makeLayoutWriter(def, (folder / "bench.sch").string(), std::move(settings));
                netlistLog::instance().begin(&log);
                start = cpuSeconds();
                const int written = writer->writeNetlist(flat, 1700000000);
                writeTime = std::min(writeTime, cpuSeconds() - start);
                netlistLog::instance().clear();
                if (written != 0 && written != 2453) {
                    std::fprintf(stderr, "the layout netlist failed with %d\n", written);
                    return 1;
                }
            }
            if (const char* keep = std::getenv("TSN_BENCH_KEEP"); keep && *keep) {
                const std::string name = std::string(kind == shape::grounded ? "ground-"
                                                     : kind == shape::labels ? "labels-"
                                                                             : "two-pin-") +
                                         (perPage == 500 ? "" : std::to_string(perPage) + "-") + std::to_string(n) + ".asc";
                std::filesystem::copy_file(folder / "bench.asc", std::filesystem::path(keep) / name,
                                           std::filesystem::copy_options::overwrite_existing);
            }
            tsn::bench::report(what, n, "flatten cpu", flattenTime * 1000.0, "ms");
            tsn::bench::report(what, n, "write cpu", writeTime * 1000.0, "ms");
            if (firstSize == 0) {
                firstSize = n;
                firstFlatten = flattenTime;
                firstWrite = writeTime;
            } else {
                tsn::bench::report(what, n, "size growth", double(n) / double(firstSize), "x");
                tsn::bench::report(what, n, "flatten and write growth",
                                   (flattenTime + writeTime) / (firstFlatten + firstWrite), "x");
            }
            tsn::bench::report(what, n, "peak", tsn::bench::peakMemoryMiB(), "MiB");
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
