// The Parts pane's background search over large symbol libraries: a synthetic library of n
// parts (each with an alias, deterministic from its size) is opened in the global symbol
// manager, then searched for every name ("*"), for a narrow name pattern, and by description.
// The goal for 50 000 parts is a listing in under 0.2 s.

#include "capture/liblist.h"
#include "capture/panes/part_search.h"

#include "tsn_bench/bench_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path writeLibrary(int count, const std::filesystem::path& folder) {
    tsn::bench::Random random(static_cast<uint64_t>(count));
    std::string index, area;
    long offset = 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = "PART" + std::to_string(i);
        const std::string body = "*symbol " + name + "\nd synthetic part " + std::to_string(random() % 1000) +
                                 "\n@type p 16.60\n@attributes\n@pins\n@graphics 40 20 0 10 10\nr 0 10 5 30 15\n";
        index += "symloc " + name + ",ALT" + std::to_string(i) + " " + std::to_string(offset) + " " +
                 std::to_string(body.size()) + "\n";
        offset += static_cast<long>(body.size());
        area += body;
    }
    const auto file = folder / ("search" + std::to_string(count) + ".slb");
    std::ofstream out(file, std::ios::binary);
    out << "*version 16.6 0\n@index\n" << index << area;
    return file;
}

} // namespace

int main(int argc, char** argv) {
    const auto folder = std::filesystem::temp_directory_path() / "tsn-bench-part-search";
    std::filesystem::create_directories(folder);
    for (int a = 1; a < argc; ++a) {
        const int n = std::atoi(argv[a]);
        const auto file = writeLibrary(n, folder);
        capture::symbolLibraryManager().insertByName(file.filename().string().c_str(), false, false,
                                                     folder.string().c_str());
        capture::partSearchContext search;
        const auto timed = [&](const char* what, const char* pattern, const char* expression, int kind) {
            tsn::bench::Stopwatch clock;
            search.start({}, pattern, expression, kind, -1, true);
            search.stopAndWait(false);
            tsn::bench::report(what, n, "seconds", clock.seconds(), "s");
        };
        timed("part search, every name", "*", "", capture::matchName);
        timed("part search, names PART1*", "PART1*", "", capture::matchName);
        timed("part search, descriptions \"part 7*\"", "*", "\"part 7*\"", capture::matchDescription);
        tsn::bench::report("part search peak memory", n, "MiB", tsn::bench::peakMemoryMiB(), "MiB");
        capture::symbolLibraryManager().deleteAllLibraries();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
