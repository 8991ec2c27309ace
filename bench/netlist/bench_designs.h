#pragma once
// What the schematic benchmarks share: the symbol library of one two-pin part "R" (pins 1 and 2,
// 40 apart) with the symbol attributes a benchmark asks for, and a design's pages read from the
// item lines a benchmark generates.

#include "capture/attribute.h"
#include "capture/pindef.h"
#include "capture/symdef.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/symlib.h"
#include "capture/zfile.h"
#include "page_lines.h" // schematic/model/tests

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <memory>
#include <utility>
#include <vector>

namespace tsn::bench {

inline std::shared_ptr<capture::symlib> twoPinLibrary(const std::vector<std::pair<int, const char*>>& attributes) {
    auto lib = std::make_shared<capture::symlib>();
    auto def = std::make_unique<capture::symdef>("R");
    def->setType('p');
    def->width = 40;
    def->height = 20;
    for (int i = 0; i < 2; ++i) {
        auto pin = std::make_unique<capture::pindef>(i == 0 ? "1" : "2", 'z', i == 0 ? "1" : "2");
        pin->pos = {40 * i, 0};
        def->appendPinDef(std::move(pin));
    }
    for (const auto& [kind, value] : attributes)
        def->addAttribute(new capture::attribute(kind, value, 13));
    lib->adoptDefinition(std::move(def));
    return lib;
}

// Adds pages of `perPage` parts until n parts stand in the design, each page read from the item
// lines `lines(first, last)` gives for its parts first..last-1 (through a file in the folder);
// false, after saying why, when a page cannot be read.
inline bool addPagesOfLines(capture::schematic& design, long n, long perPage, const std::filesystem::path& folder,
                            const std::function<std::string(long, long)>& lines) {
    for (long first = 0; first < n; first += perPage) {
        capture::page* pg = design.addPage();
        const std::string file = (folder / "page.txt").string();
        std::ofstream(file) << lines(first, std::min(n, first + perPage));
        capture::zfile in(file, "r");
        if (int rc = capture::test::readItemLines(*pg, in)) {
            std::fprintf(stderr, "reading page %ld failed with %d\n", first / perPage + 1, rc);
            return false;
        }
    }
    return true;
}

} // namespace tsn::bench
