// The connection clean-up: corners that repeat their predecessor or lie inside a straight run of
// one layer and width go, and nothing else changes: a table of the plain cases, and random routes
// judged by shapely (the copper of each layer and width as point sets, before and after).
#include "pcb/route/map_updates.h"

#include "boarddb/conn_rec.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <vector>

namespace routetest {
namespace {

using namespace boarddb;

// x, y, layer, width, via, flags of each corner.
using Corners = std::vector<std::array<int32_t, 6>>;

// Narrows each int32_t of the table to its field's type, so values must fit: a layer of 256 would
// be stored as 0.
pcb::ConnBuffer build(const Corners& cs) {
    pcb::ConnBuffer c;
    setField(c.data(), ConnRec::cornerCount, int16_t(cs.size()));
    for (size_t i = 0; i < cs.size(); ++i) {
        uint8_t* e = pcb::corner(c.data(), int(i));
        setField(e, ConnCorner::x, cs[i][0]);
        setField(e, ConnCorner::y, cs[i][1]);
        setField(e, ConnCorner::layer, uint8_t(cs[i][2]));
        setField(e, ConnCorner::width, cs[i][3]);
        setField(e, ConnCorner::via, uint8_t(cs[i][4]));
        setField(e, ConnCorner::flags, uint16_t(cs[i][5]));
    }
    return c;
}

// Puts the fields back in the column order of `Corners`, so a result compares with a table row by
// plain ==.
Corners read(const uint8_t* c) {
    Corners out;
    for (int i = 0; i < pcb::connCount(c); ++i) {
        const uint8_t* e = pcb::corner(c, i);
        out.push_back({getField(e, ConnCorner::x), getField(e, ConnCorner::y), getField(e, ConnCorner::layer),
                       getField(e, ConnCorner::width), getField(e, ConnCorner::via), getField(e, ConnCorner::flags)});
    }
    return out;
}

// connReduce works in place and changes the corner count in the record, which is why the result is
// read back by that count and not by the size of the input.
Corners reduced(const Corners& cs) {
    pcb::ConnBuffer c = build(cs);
    pcb::connReduce(c.data());
    return read(c.data());
}

TEST(ConnReduce, StraightRunsOfOneLayerAndWidthMergeAndNothingElse) {
    const struct {
        // A corner's layer and width describe the segment that starts at it, so the last corner of
        // each route has 0 for both.
        const char* what;
        Corners in, out;
    } cases[] = {
        {"a straight run of one width",
         {{0, 0, 1, 10, 0, 0}, {100, 0, 1, 10, 0, 0}, {300, 0, 0, 0, 0, 0}},
         {{0, 0, 1, 10, 0, 0}, {300, 0, 0, 0, 0, 0}}},
        {"a straight run of two widths",
         {{0, 0, 1, 10, 0, 0}, {100, 0, 1, 20, 0, 0}, {300, 0, 0, 0, 0, 0}},
         {{0, 0, 1, 10, 0, 0}, {100, 0, 1, 20, 0, 0}, {300, 0, 0, 0, 0, 0}}},
        {"a straight run over two layers",
         {{0, 0, 1, 10, 0, 0}, {100, 0, 2, 10, 3, 0}, {300, 0, 0, 0, 0, 0}},
         {{0, 0, 1, 10, 0, 0}, {100, 0, 2, 10, 3, 0}, {300, 0, 0, 0, 0, 0}}},
        {"a locked corner in a straight run",
         {{0, 0, 1, 10, 0, 0}, {100, 0, 1, 10, 0, 1}, {300, 0, 0, 0, 0, 0}},
         {{0, 0, 1, 10, 0, 0}, {100, 0, 1, 10, 0, 1}, {300, 0, 0, 0, 0, 0}}},
        {"a segment of no length: the next segment keeps its width",
         {{0, 0, 1, 10, 0, 0}, {100, 0, 1, 40, 0, 0}, {100, 0, 1, 20, 0, 0}, {100, 200, 0, 0, 0, 0}},
         {{0, 0, 1, 10, 0, 0}, {100, 0, 1, 20, 0, 0}, {100, 200, 0, 0, 0, 0}}},
    };
    // In the last case corners 1 and 2 both lie at (100, 0), so the width 40 belongs to a segment
    // without length. One corner remains there with width 20, that of the segment going on to
    // (100, 200).
    for (const auto& k : cases)
        EXPECT_EQ(reduced(k.in), k.out) << k.what;
}

// Random routes on a lattice with straight runs, repeated corners, two widths, two layers and
// ratsnest stretches, vias and locked corners.
Corners randomRoute(std::mt19937& rng) {
    // Each call draws from the generator, and && skips the draw when its left side is false.
    // Adding, removing or reordering a draw changes all routes after it.
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    const int n = std::uniform_int_distribution<int>(2, 12)(rng);
    static constexpr int dirs[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    Corners cs;
    int32_t x = 0, y = 0;
    int d = 0, layer = 1, width = 10;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // The old direction is kept in 60% of the steps and drawn again by chance in another
            // 5% (0.4 / 8), so about two steps in three go straight on.
            if (chance(0.4))
                d = std::uniform_int_distribution<int>(0, 7)(rng);
            // A step of 0 repeats the previous corner. Otherwise both coordinates move by the same
            // multiple of 100, which keeps diagonals at exactly 45 degrees.
            const int step = chance(0.15) ? 0 : std::uniform_int_distribution<int>(1, 3)(rng);
            x += dirs[d][0] * step * 100, y += dirs[d][1] * step * 100;
        }
        // Layer and width carry over from corner to corner unless drawn anew, which gives runs
        // long enough to merge. Layer 0 is an unrouted stretch.
        if (chance(0.3))
            layer = chance(0.15) ? 0 : std::uniform_int_distribution<int>(1, 2)(rng);
        if (chance(0.3))
            width = chance(0.5) ? 10 : 20;
        const bool last = i + 1 == n;
        // Vias are drawn independently of layer changes, and only for inner corners.
        const int via = !last && i > 0 && chance(0.08) ? 3 : 0;
        const int flags = !last && chance(0.05) ? int(ConnCornerLocked) : 0;
        cs.push_back({x, y, last ? 0 : layer, last ? 0 : width, via, flags});
    }
    return cs;
}

TEST(ConnReduce, RandomRoutesKeepTheirCopperOfEachLayerAndWidthAndLoseEveryRedundantCorner) {
    // The fixed seed repeats the same routes on each run with one standard library; the
    // distributions may give other values under another.
    std::mt19937 rng{20261216};
    std::ostringstream file;
    // One line per route: the tag, then six numbers for each corner, with nothing between corners.
    // Each B line (before) is followed by its A line (after).
    auto line = [&](char tag, const Corners& cs) {
        file << tag;
        for (const auto& c : cs)
            for (const int32_t v : c)
                file << ' ' << v;
        file << '\n';
    };
    constexpr int kRoutes = 400;
    for (int i = 0; i < kRoutes; ++i) {
        const Corners in = randomRoute(rng);
        line('B', in);
        line('A', reduced(in));
    }
    tsn::test::TempDir dir{"pcb-conn-reduce-"};
    const auto path = dir.path() / "routes.txt";
    tsn::test::writeFile(path, file.str());
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "conn_reduce_check.py").string(), path.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // "ok 400" is exactly six characters, so the length given to substr depends on kRoutes having
    // three digits. Comparing the count also catches a script that judged fewer routes than were
    // written.
    EXPECT_EQ(r.output.substr(0, 6), "ok " + std::to_string(kRoutes)) << r.output;
}

} // namespace
} // namespace routetest
