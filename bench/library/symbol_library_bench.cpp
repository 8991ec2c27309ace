// Opening large symbol libraries: a synthetic library of n symbols (deterministic from a
// seed) is written, then opened (version line and index only), one symbol is looked up and
// loaded, the names are listed, and the library is saved unchanged.

#include "capture/cfg_keys.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds a library file in memory-generated text, then runs the library's operations on it in
// sequence, timing each one separately. The index written ahead of the symbol bodies gives every
// symbol two names, a byte offset and a length, so those figures must match the bodies exactly.
// Each size gets its own file and its own library object, and the working folder is removed at the
// end.
std::string syntheticSymbol(const std::string& name, tsn::bench::Random& random) {
    // Gives 2 to 31 pins.
    const int pins = 2 + static_cast<int>(random() % 30);
    std::string text = "*symbol " + name + "\nd synthetic part " + name + "\n@type p 16.60\n@attributes\n" +
                       "a 0 s 9 0 0 -4 hln 100 REFDES=U?\n@pins\n";
    for (int p = 0; p < pins; ++p) {
        // Even pins go on the side at x 0 and odd ones at x 60, two to a row: pins 0 and 1 share y
        // 10, pins 2 and 3 share y 20. PIN numbers start at 1, while the P names start at 0.
        const int side = p % 2;
        char line[160];
        std::snprintf(line, sizeof line, "p 2 12 %d hln 80 P%d n %d %d %c\na 0 s 13 0 9 %d hrn 60 PIN=%d\n",
                      10 * (p / 2) + 12, p, side ? 60 : 0, 10 * (p / 2) + 10, side ? 'u' : 'h', 10 * (p / 2) + 8,
                      p + 1);
        text += line;
    }
    char box[96];
    // The height grows with the rows and stays at least 10 beyond the last one: 5 pins end at y 30
    // and give 40.
    std::snprintf(box, sizeof box, "@graphics 60 %d 0 10 10\nr 0 10 0 50 %d\n", 10 * (pins / 2) + 20,
                  10 * (pins / 2) + 20);
    return text + box;
}

// Bodies are generated first because the index, which precedes them in the file, needs their
// sizes.
std::filesystem::path writeLibrary(int count, const std::filesystem::path& folder) {
    tsn::bench::Random random(static_cast<uint64_t>(count));
    std::vector<std::string> bodies;
    std::string index;
    long offset = 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = "PART" + std::to_string(i);
        bodies.push_back(syntheticSymbol(name, random));
        // Offsets count from the first body, not from the start of the file: bodies of 300 and 250
        // bytes start at 0 and 300, and a third at 550.
        index += "symloc " + name + ",ALT" + std::to_string(i) + " " + std::to_string(offset) + " " +
                 std::to_string(bodies.back().size()) + "\n";
        offset += static_cast<long>(bodies.back().size());
    }
    const auto file = folder / ("synthetic" + std::to_string(count) + ".slb");
    // Binary mode keeps line ends from being expanded on Windows, which would upset the sizes and
    // offsets. The stream closes on return, so the file is complete before it is loaded.
    std::ofstream out(file, std::ios::binary);
    out << "*version 16.6 0\n@index\n" << index;
    for (const std::string& b : bodies)
        out << b;
    return file;
}

} // namespace

int main(int argc, char** argv) {
    const auto folder = std::filesystem::temp_directory_path() / "tsn-bench-library";
    std::filesystem::create_directories(folder / "backup");
    capture::cfg::BACKUP.set((folder / "backup").string().c_str());
    for (int a = 1; a < argc; ++a) {
        const int n = std::atoi(argv[a]);
        const auto file = writeLibrary(n, folder);
        capture::zpath path;
        path.constructFromString(file.string());
        capture::symlib lib;
        tsn::bench::Stopwatch open;
        if (lib.load(path) != 0)
            return 1;
        tsn::bench::report("symbol library open (index only)", n, "seconds", open.seconds(), "s");
        tsn::bench::Stopwatch find;
        capture::symdef* def = nullptr;
        // Searches by the second name in the index, on its last entry.
        lib.findSymbol(("ALT" + std::to_string(n - 1)).c_str(), &def);
        tsn::bench::report("symbol library first lookup of the last symbol", n, "seconds", find.seconds(), "s");
        tsn::bench::Stopwatch list;
        const auto rows = lib.listSymbolNames(0, false);
        tsn::bench::report("symbol library name list", n, "seconds", list.seconds(), "s");
        // No symbol was changed, so the flag is set by hand before saving.
        lib.modified = true;
        tsn::bench::Stopwatch save;
        lib.save();
        tsn::bench::report("symbol library save", n, "seconds", save.seconds(), "s");
        tsn::bench::report("symbol library peak memory", n, "MiB", tsn::bench::peakMemoryMiB(), "MiB");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
