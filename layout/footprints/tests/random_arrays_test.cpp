// Random pad arrays of every style against an independent computation of their pad centres
// (random_arrays.py: numpy for the geometry, shapely for overlaps).
#include "pcb/footprints/pad_array.h"
#include "pcb/footprints/pad_array_params.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace pcb::fp {
namespace {

// Lays out random arrays, writes their inputs and pad centres to a text file and has the Python
// script judge them.
TEST(RandomArrays, PadCentresMatchAnIndependentComputation) {
    TSN_REQUIRE_PYTHON("numpy", "shapely");
    // A mil is 60 of these base units, so pitches in half mils fall on whole units.
    const BaseUnits units{1.0 / 60000, 1};
    // The fixed seed repeats the same cases on every run. An added or removed pick changes the
    // cases that follow it.
    std::mt19937 rng(20261215);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    tsn::test::TempDir dir("pcb-footprints-random-");
    const auto path = dir.path() / "arrays.txt";
    std::ofstream out(path);
    const ArrayStyle styles[] = {ArrayStyle::DualQuad,    ArrayStyle::StaggerX, ArrayStyle::StaggerY,
                                 ArrayStyle::ChipCarrier, ArrayStyle::Circular, ArrayStyle::GridArray};
    for (int n = 0; n < 300; ++n) {
        const ArrayStyle style = styles[n % 6];
        PadArrayLiveState live = liveFromParams(style, defaultParams(style), units);
        live.x.count = pick(2, 40);
        live.y.count = pick(2, 40);
        // Pitches in whole and half mils, signed: a negative pitch mirrors the array.
        live.x.spacing = pick(10, 400) / 2.0 * (pick(0, 5) ? 1 : -1);
        live.y.spacing = pick(10, 400) / 2.0 * (pick(0, 5) ? 1 : -1);
        const double pitch = std::min(std::fabs(live.x.spacing), std::fabs(live.y.spacing));
        // The side is the pad size given to the script for its overlap test. It stays well below
        // the pitch, so a correct layout has no touching pads.
        double side = pitch / 4;
        if (style == ArrayStyle::ChipCarrier) {
            // The offset is at least one x pitch plus the smaller pitch, which keeps the side
            // columns clear of the rows: pitches 50 and 20 give 70 or more.
            live.staggerW = pick(1, 4) * std::fabs(live.x.spacing) + pitch;
            live.staggerZ = pick(1, 4) * std::fabs(live.y.spacing) + pitch;
            live.x.spacing = std::fabs(live.x.spacing);
            live.y.spacing = std::fabs(live.y.spacing);
            live.pin1Corner = pick(0, 1) == 1;
        } else if (style == ArrayStyle::DualQuad) {
            // Widens the column distance to at least three times the smaller pitch, so a stagger
            // of half a pitch cannot bring the columns together.
            live.x.spacing = std::fabs(live.x.spacing) * 2 + pitch;
            live.staggerW = pick(0, 1) * pitch / 2;
            live.staggerZ = pick(0, 1) * pitch / 2;
        } else if (style == ArrayStyle::StaggerX || style == ArrayStyle::StaggerY) {
            live.staggerW =
                pick(0, 1) * std::fabs(style == ArrayStyle::StaggerX ? live.x.spacing : live.y.spacing) / 2;
            // Counts start at 2, so a row shortened by one still has a pad.
            live.rowDelta = static_cast<int16_t>(style == ArrayStyle::StaggerX ? pick(-1, 1) : 0);
            side = pitch / 8;
        } else if (style == ArrayStyle::Circular) {
            live.radius = pick(100, 4000);
            // The step is at most a full turn divided by the count, so the last pad does not run
            // into the first: 40 pads allow 540 minutes, and 40*540 = 21600.
            live.angleStep = static_cast<int16_t>(pick(1, 21600 / live.x.count) * (pick(0, 1) ? 1 : -1));
            // The distance between neighbours is 2r*sin(step/2). With 21600 minutes to the turn,
            // half a step is step*pi/21600 radians: radius 500 and step 5400 give 707. Pads a
            // third of that wide cannot touch, however they are turned.
            const double chord = 2 * live.radius * std::sin(std::fabs(live.angleStep) * M_PI / 21600);
            side = chord / 3;
        }
        PadArrayLayout layout;
        rebuildPadArray(live, ArrayAlphabet::jedec(), units, layout);
        out << "CASE " << int(style) << ' ' << live.x.count << ' ' << live.y.count << ' ' << live.x.spacing
            << ' ' << live.y.spacing << ' ' << live.staggerW << ' ' << live.staggerZ << ' ' << live.radius
            << ' ' << live.angleStep << ' ' << live.rowDelta << ' ' << (live.pin1Corner ? 1 : 0) << ' '
            << side << '\n';
        for (const PadLocation& p : layout.pads)
            out << "PAD " << p.x << ' ' << p.y << '\n';
    }
    // Flushes the buffered text before the script opens the file.
    out.close();
    const tsn::test::ToolResult r = tsn::test::runTool(
        {tsn::test::pythonProgram(), std::string(TSN_TEST_SOURCE_DIR) + "/random_arrays.py", path.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The number repeats the loop's bound, so the two change together.
    EXPECT_EQ(r.output, "ok 300\n");
}

} // namespace
} // namespace pcb::fp
