// A generated design of P pages and N parts (arguments in pairs) saved, opened (header and page
// index), read page by page, and saved again after an edit of one page; prints the time of each
// step and the peak memory per size.

#include "capture/cfg_keys.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "item_fixture.h"
#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace capture;

// Parts fill rows of 30, 50 apart across and 30 apart down: i = 64 lands in column 4 of row 2, at
// x = 200, y = 60. The new id comes from the page's owner, so the page must already belong to a
// schematic.
part* placeResistor(page& pg, symdef* resistor, long i) {
    auto* r = new part("R", resistor, "h", static_cast<int32_t>((i % 30) * 50),
                       static_cast<int32_t>((i / 30) * 30), pg.owner->newItemId(), &pg);
    r->addToPage(&pg, nullptr);
    return r;
}

bool reportStep(const char* what, int rc, long parts) {
    if (rc != 0)
        std::fprintf(stderr, "%s of %ld parts failed with %d\n", what, parts, rc);
    return rc == 0;
}

} // namespace

// Each turn takes one pair, and a last argument without a partner is ignored. Text that is no
// number reads as 0, so a bad page count ends the run with 2. The early returns leave the work
// folder behind; the next run removes it before it starts.
int main(int argc, char** argv) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "schematic_file_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "backup");
    cfg::BACKUP.set((folder / "backup").string().c_str());
    const std::string path = (folder / "design.sch").string();
    for (int a = 1; a + 1 < argc; a += 2) {
        const int pages = std::atoi(argv[a]);
        const long parts = std::strtol(argv[a + 1], nullptr, 10);
        if (pages < 1 || parts < 0)
            return 2;
        // The design of the previous pair goes, so every first save starts with no file at the
        // path.
        std::filesystem::remove(path);

        test::itemFixture made;
        // The count starts at 2 because the fixture is relied on to bring page 1 with it.
        for (int n = 2; n <= pages; ++n)
            made.sch.insertPage(n, ("Page " + std::to_string(n)).c_str());
        for (long i = 0; i < parts; ++i) {
            // Parts are dealt to the pages in turn: with 3 pages, part 7 goes to page 2 as the
            // third part there, grid index 2.
            page* pg = nullptr;
            made.sch.getPage(static_cast<int>(i % pages) + 1, &pg);
            placeResistor(*pg, made.resistor, i / pages);
        }
        tsn::bench::Stopwatch firstSave;
        if (!reportStep("writing every page", made.sch.save(path.c_str()), parts))
            return 1;
        const double firstSaveMs = firstSave.seconds() * 1000;

        // A second fixture takes the file, so nothing is read from the design still in memory.
        // Both stay alive to the end of the turn and count in the peak.
        test::itemFixture opened;
        tsn::bench::Stopwatch openClock;
        if (!reportStep("opening", opened.sch.load(path.c_str()), parts))
            return 1;
        const double openMs = openClock.seconds() * 1000;
        // The libraries join between the two clocks, so neither figure includes them, and before
        // the first page is read.
        opened.sch.symbolLibraries.append(opened.symbols);
        opened.sch.packageLibraries.append(opened.packages);

        tsn::bench::Stopwatch readClock;
        for (int n = 1; n <= pages; ++n)
            if (!reportStep("reading a page", opened.sch.loadPage(n, nullptr, 0), parts))
                return 1;
        const double readMs = readClock.seconds() * 1000;

        page* edited = nullptr;
        opened.sch.getPage(1, &edited);
        // The indexes used on page 1 are all below the part count, so this one falls on a free
        // place in the grid.
        placeResistor(*edited, opened.resistor, parts);
        edited->markModified(1);
        tsn::bench::Stopwatch saveClock;
        if (!reportStep("saving", opened.sch.save(path.c_str()), parts))
            return 1;
        const double saveMs = saveClock.seconds() * 1000;

        const std::string size = std::to_string(pages) + " pages";
        tsn::bench::report(("schematic first save, " + size).c_str(), parts, "time", firstSaveMs, "ms");
        tsn::bench::report(("schematic open (index), " + size).c_str(), parts, "time", openMs, "ms");
        tsn::bench::report(("schematic read every page, " + size).c_str(), parts, "time", readMs, "ms");
        tsn::bench::report(("schematic save after an edit, " + size).c_str(), parts, "time", saveMs, "ms");
        // The peak belongs to the process and never falls, so pairs are best given from small to
        // large.
        tsn::bench::report(("schematic, " + size).c_str(), parts, "peak", tsn::bench::peakMemoryMiB(), "MiB");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
