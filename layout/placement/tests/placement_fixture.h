// A fresh design per test with BoardDb bound once, the placer's state released after each test,
// and small hand-made boards: footprints with place outlines, components, nets and unrouted
// connections in mils.
#pragma once

#include "placement_board.h"

#include "pcb/engine_host.h"
#include "pcb/program_ini.h"

#include "boarddb/db_rec.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace placetest {

void bindBoardDbOnce();
// Releases every table of the placer (component table, tree, pairs, density map).
void releasePlacer();

// A design of two routing layers, routing and placement grid 25 mils, a board outline from
// (0, 0) to (w, h) mils (none when w is 0).
void startSmallDesign(int32_t w, int32_t h);
// A footprint of round through-hole pads (mils from the origin) with a place outline (mils) of
// the given height (mils); its id.
int32_t addFootprint(const std::string& name, const std::vector<std::pair<int32_t, int32_t>>& pads,
                     std::array<int32_t, 4> outline, int32_t height = 100);
// A component on the footprint at (x, y) mils with the state bits; its id.
int32_t addComp(const std::string& name, int32_t footprint, int32_t x, int32_t y, uint16_t state = 0,
                int16_t group = 0);
// A net of weight 50; its id.
int32_t addNet(const std::string& name);
// An unrouted connection between two pins.
int32_t addConn(int32_t net, int32_t compA, int32_t pinA, int32_t compB, int32_t pinB);
// A package of `pins` pins, all of one gate and of the swap group (0: none); its id. Given to a
// component by `givePackage`.
int32_t addPackage(const std::string& name, int pins, int16_t swapGroup);
void givePackage(int32_t comp, int32_t package);
// An obstacle of the board (owner 0): a rectangle in mils of the kind, with the width field.
int32_t addBoardObstacle(uint8_t kind, std::array<int32_t, 4> box, int32_t width = 0, uint8_t layer = 0);
// Opens an edit level holding every component unchanged, as a batch pass does (components
// outside an open level are left alone by the placer).
void openEdit();
uint8_t* compRecord(int32_t comp); // the stored record (a copy, valid until the next call)
int32_t compX(int32_t comp);
int32_t compY(int32_t comp);
uint16_t compState(int32_t comp);

// The passes of the design's placement strategy: these, every other pass off.
struct PassSpec {
    int pass;
    int16_t operation, flags, attempts = 10, iterations = 50, clusters = 0;
};
void strategy(const std::vector<PassSpec>& passes);
int16_t passFlags(int pass);

// The design's placement checked by shapely (placement_check.py, through a file in the folder):
// "ok N" or one line per fault.
std::string shapelyCheck(const std::filesystem::path& folder);

class PlacementFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The headless engine host on the active design, with the placement services installed.
    void startHost();
    // Runs the idle steps (and posted commands) until the batch ends; the steps run.
    int runBatch();
    // The test's folder, current while it runs: the copies a batch writes after a pass land here.
    tsn::test::TempDir dir{"pcb-placement-", true};
    std::unique_ptr<pcb::EngineHost> host;
};

} // namespace placetest
