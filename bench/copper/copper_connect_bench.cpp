// Times the joining of a schematic page's wires: drawing a page segment by segment (each new
// segment meets the page's parts and merges with the wires it touches), then reading the page
// back and binding its junctions, and validating every item.
//
// The page is a grid of two-pin parts; each row's parts are chained by wires, and from the
// middle of every chain piece a branch runs down, which makes a dotted T.

#include "capture/junction.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/wire.h"
#include "capture/zfile.h"
#include "page_lines.h" // schematic/model/tests

#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace capture;

constexpr int kPartsPerRow = 50;
constexpr int kPitch = 100;

symdef* twoPinSymbol(symlib& lib) {
    auto def = std::make_unique<symdef>("R");
    def->setType('s');
    def->width = 10;
    def->height = 10;
    for (int i = 0; i < 2; ++i) {
        auto pin = std::make_unique<pindef>(i == 0 ? "1" : "2", 'l');
        pin->pos = {i * 10, 0};
        def->appendPinDef(std::move(pin));
    }
    return static_cast<symdef*>(lib.adoptDefinition(std::move(def)));
}

void drawSegment(page& pg, zpoint a, zpoint b) {
    auto* s = new wireseg(&a);
    s->setEnd(b);
    s->id = pg.newItemId();
    pg.keepDeleted(s);
    list2p deleted;
    s->addToPage(&pg, &deleted);
    pg.keepAllDeleted(deleted);
}

// Places `parts` parts and their wires; the number of wire segments drawn.
int drawPage(page& pg, symdef* sym, int parts) {
    int segments = 0;
    for (int k = 0; k < parts; ++k) {
        const int col = k % kPartsPerRow;
        const int row = k / kPartsPerRow;
        const int x = col * kPitch;
        const int y = row * kPitch * 2;
        auto* p = new part("R", sym, "h", x, y, pg.newItemId(), &pg);
        p->addToPage(&pg, nullptr);
        if (col == 0)
            continue;
        const int from = x - kPitch + 10;
        drawSegment(pg, {from, y}, {x, y});
        drawSegment(pg, {(from + x) / 2, y}, {(from + x) / 2, y + kPitch / 2});
        segments += 2;
        pg.purgeDeletedTwins();
    }
    return segments;
}

int liveJunctions(const page& pg) {
    int n = 0;
    for (const list2pNode* node = pg.junctions.items.head; node; node = node->next)
        n += isLiveAt(static_cast<const schitem*>(node->item), &pg, false) ? 1 : 0;
    return n;
}

int readPage(page& into, const std::string& file) {
    zfile in(file, "r");
    list2p fixups;
    return test::readItemLines(into, in, &fixups);
}

} // namespace

int main(int argc, char** argv) {
    const std::string file = (std::filesystem::temp_directory_path() / "copper_connect_bench.sch").string();
    for (int a = 1; a < argc; ++a) {
        const int parts = std::atoi(argv[a]);
        auto lib = std::make_shared<symlib>();
        schematic sch;
        sch.symbolLibraries.append(lib);
        symdef* sym = twoPinSymbol(*lib);

        page* drawn = sch.addPage();
        tsn::bench::Stopwatch drawing;
        const int segments = drawPage(*drawn, sym, parts);
        tsn::bench::report("copper draw", segments, "seconds", drawing.seconds(), "s");
        {
            zfile out(file, "w");
            if (test::writeItemLines(*drawn, out) != 0 || out.close() != 0) {
                std::fprintf(stderr, "writing %s failed\n", file.c_str());
                return 1;
            }
        }

        page* read = sch.addPage();
        tsn::bench::Stopwatch connecting;
        if (const int err = readPage(*read, file)) {
            std::fprintf(stderr, "reading the page failed with %d\n", err);
            return 1;
        }
        const int junctions = liveJunctions(*read);
        tsn::bench::report("copper read and connect", junctions, "seconds", connecting.seconds(), "s");

        tsn::bench::Stopwatch checking;
        const bool valid = read->validateLists();
        tsn::bench::report("copper validate", junctions, "seconds", checking.seconds(), "s");
        if (!valid) {
            std::fprintf(stderr, "the page read back does not validate\n");
            return 1;
        }
        tsn::bench::report("copper", parts, "peak memory", tsn::bench::peakMemoryMiB(), "MiB");
    }
    std::filesystem::remove(file);
    return 0;
}
