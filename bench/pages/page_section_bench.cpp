// Reads a generated page section of 1 000 to 100 000 items (parts with attributes, graphics and
// page attributes, in rows), connects it, writes it back, and prints the time of each step and
// the peak memory per size. With "--wires" first, the page holds N wires instead (each two
// segments, an L apart from the others), the section a long drawing's copper gives; with
// "--taps" one wire of N taps (a branch and a junction at every inner vertex). With
// TSN_BENCH_KEEP naming a folder, each written section is kept there ("page-<n>.sch" or
// "wires-<n>.sch"), so that a change can be compared byte for byte.

#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/schematic.h"
#include "capture/zfile.h"
#include "item_fixture.h"
#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// A page section of about `items` items: three parts in four, the rest boxes and lines.
std::string generatedSection(long items, tsn::bench::Random& random) {
    std::string text = "*page 1 0 0 0 iE\n@ports\n@parts\n";
    long made = 0;
    const char* symbols[] = {"R", "7400", "SW"};
    std::string graphics;
    for (long i = 0; made < items; ++i) {
        const long x = (i % 400) * 60;
        const long y = (i / 400) * 40;
        if (i % 4 != 3) {
            char line[160];
            std::snprintf(line, sizeof line, "part %ld %s %ld %ld h\na 0 u 13 0 0 0 hln 100 VALUE=%lu\n",
                          i + 1, symbols[random() % 3], x, y, static_cast<unsigned long>(random() % 100000));
            text += line;
        } else if (i % 8 == 3) {
            char line[96];
            std::snprintf(line, sizeof line, "r %ld r 0 %ld %ld %ld %ld\n", i + 1, x, y, x + 20, y + 10);
            graphics += line;
        } else {
            char line[96];
            std::snprintf(line, sizeof line, "v %ld v 0 %ld %ld\n%ld %ld\n;\n", i + 1, x, y, x + 30, y);
            graphics += line;
        }
        ++made;
    }
    text += "@conn\n@junction\n@attributes\na 0 u 13 0 0 0 hln 100 PAGETITLE=Generated\n@graphics\n";
    return text + graphics;
}

// A page section of `wires` wires, each a horizontal and a vertical segment meeting at a corner,
// in rows apart from each other.
std::string wireSection(long wires) {
    std::string text = "*page 1 0 0 0 iE\n@ports\n@parts\n@conn\n";
    char line[256];
    for (long i = 0; i < wires; ++i) {
        const long x = (i % 200) * 60;
        const long y = (i / 200) * 60;
        std::snprintf(line, sizeof line, "w %ld\ns %ld %ld %ld %ld %ld\ns %ld %ld %ld %ld %ld\n", 3 * i + 1, x, y,
                      x + 30, y, 3 * i + 2, x + 30, y, x + 30, y + 30, 3 * i + 3);
        text += line;
    }
    return text + "@junction\n@attributes\n@graphics\n";
}

// A page section of one wire that snakes through `taps` + 1 vertices, rows of 100 joined at
// alternate ends, with a short branch and a junction at every inner vertex: the taps of a long
// net drawn as one wire.
std::string tapSection(long taps) {
    std::string text = "*page 1 0 0 0 iE\n@ports\n@parts\n@conn\nw 1\n";
    std::string junctions = "@junction\n";
    const auto vertex = [](long i) {
        const long row = i / 100, column = row % 2 ? 99 - i % 100 : i % 100;
        return std::pair{100 + column * 20, 100 + row * 60};
    };
    long id = 2;
    char line[128];
    for (long i = 0; i < taps; ++i) {
        const auto [x1, y1] = vertex(i);
        const auto [x2, y2] = vertex(i + 1);
        std::snprintf(line, sizeof line, "s %ld %ld %ld %ld %ld\n", x1, y1, x2, y2, id++);
        text += line;
    }
    for (long i = 1; i < taps; ++i) {
        const auto [x, y] = vertex(i);
        // The upper vertex of a turn has the row below under it: its branch goes up.
        const bool turnsDown = vertex(i + 1).second > y;
        std::snprintf(line, sizeof line, "s %ld %ld %ld %ld %ld\n", x, y, x, turnsDown ? y - 10 : y + 10,
                      id++);
        text += line;
        std::snprintf(line, sizeof line, "j %ld %ld\n+ w 1\n+ w 1\n", x, y);
        junctions += line;
    }
    return text + junctions + "@attributes\n@graphics\n";
}

} // namespace

int main(int argc, char** argv) {
    using namespace capture;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string in = (folder / "page_section_bench_in.sch").string();
    const std::string out = (folder / "page_section_bench_out.sch").string();
    tsn::bench::Random random(7);
    const bool wires = argc > 1 && std::strcmp(argv[1], "--wires") == 0;
    const bool taps = argc > 1 && std::strcmp(argv[1], "--taps") == 0;
    const std::string what = wires ? "wire page" : taps ? "tap page" : "page";
    for (int a = wires || taps ? 2 : 1; a < argc; ++a) {
        const long items = std::strtol(argv[a], nullptr, 10);
        const std::string text = wires  ? wireSection(items)
                                 : taps ? tapSection(items)
                                        : generatedSection(items, random);
        std::ofstream(in, std::ios::binary) << text;

        test::itemFixture design;
        zfile file(in, "r");
        pageLoc entry(1, 0, static_cast<int32_t>(text.size()), "Generated");
        entry.setSharedFile(&file);
        page* pg = entry.adoptPage(std::make_unique<page>(&design.sch, &entry));
        tsn::bench::CpuStopwatch readClock;
        const int read = pg->load();
        const double readSeconds = readClock.seconds();
        if (read != 0) {
            std::fprintf(stderr, "reading %ld items failed with %d\n", items, read);
            return 1;
        }
        zfile written(out, "w+b");
        tsn::bench::CpuStopwatch writeClock;
        int32_t length = 0;
        const int wrote = pg->write(&written, &length);
        const double writeSeconds = writeClock.seconds();
        if (wrote != 0 || written.close() != 0) {
            std::fprintf(stderr, "writing %ld items failed with %d\n", items, wrote);
            return 1;
        }
        if (const char* keep = std::getenv("TSN_BENCH_KEEP"); keep && *keep)
            std::filesystem::copy_file(out,
                                       std::filesystem::path(keep) / ((wires  ? "wires-"
                                                                       : taps ? "taps-"
                                                                              : "page-") +
                                                                      std::to_string(items) + ".sch"),
                                       std::filesystem::copy_options::overwrite_existing);
        tsn::bench::report(what + " read and connect", items, "cpu", readSeconds * 1000, "ms");
        tsn::bench::report(what + " write", items, "cpu", writeSeconds * 1000, "ms");
        tsn::bench::report(what, items, "peak", tsn::bench::peakMemoryMiB(), "MiB");
    }
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    return 0;
}
