// Small boards for the rule-check tests, built record by record in BoardDb's active design:
// two copper layers (TOP, BOT, each the other's mirror) with 10 mil clearances, silkscreen layers, a drill
// layer (DRL), a drilled via, a surface pad, a through pad; nets, components of one or two pads, tracks,
// arcs, obstacles and texts. The fixture binds BoardDb once, makes a fresh design per test and a headless
// engine host that runs the checks' engine services.
#pragma once

#include "pcb/drc/drc_driver.h"
#include "pcb/engine_host.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace drctest {

inline constexpr int32_t kMil = 60;
inline constexpr int32_t kClearance = 10 * kMil;
inline constexpr int kTop = 1, kBot = 2, kSilkTop = 3, kSilkBot = 4, kDrill = 5;

struct Corner {
    int32_t x, y;
    int layer = 0;     // of the segment that starts here
    int32_t width = 0; // of that segment
    int via = 0;
    uint16_t flags = 0;
};

struct Marker {
    int type, x, y, layer;
    int32_t first, second;
    int firstKind, secondKind;
    uint8_t flags;
};

class Board {
public:
    // Padstacks: the via (1), a square surface pad 40 mil wide on TOP, a round through pad.
    int via = 1, smd = 0, through = 0;

    void build();
    int net(const std::string& name, int32_t minWidth = 0, int32_t maxWidth = 0);
    int footprint(const std::vector<std::pair<int32_t, int32_t>>& pads, int padstack);
    int component(int footprint, int32_t x, int32_t y, int16_t rotation = 0);
    int connection(int net, int fromComp, int fromPin, int toComp, int toPin,
                   const std::vector<Corner>& corners);
    int obstacle(int16_t owner, uint8_t kind, uint8_t layer, int16_t net, int32_t width,
                 const std::vector<std::pair<int32_t, int32_t>>& corners);
    int text(int16_t owner, uint8_t layer, int32_t x, int32_t y, const std::string& s);
    void padstackPad(int padstack, int layer, uint8_t shape, int32_t e0, int32_t e1, int32_t e2, int32_t e3);
    void layerClearance(int layer, int32_t value);
};

std::vector<Marker> markers();

// Copper shapes in the words of drc_distances.py: a placed pad (a box, or a circle when round).
std::string padShape(int comp, int pin, int layer);
// The figures shapely computes for the lines, in order (drc_distances.py): the gaps of lines
// "name shapeA ; shapeB", the lengths of lines "name piece | piece ...". nullopt when python3
// or shapely is missing.
std::optional<std::vector<double>> shapelyFigures(const std::filesystem::path& dir,
                                                  const std::vector<std::string>& lines);
std::vector<std::pair<int32_t, int32_t>> rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

class DrcFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The batch check of the engine (the check sweep its services start), with the options.
    void runBatch(int32_t options);
    // Runs `body` interactively, then with the batch switch set, and counts for each run how
    // often a box and how often the log said something containing `text`.
    struct Told {
        int boxes = 0, logged = 0;
    };
    std::array<Told, 2> toldInBothRuns(const std::string& text, const std::function<void()>& body);

    Board board;
    pcb::DrcServices services;
    std::unique_ptr<pcb::EngineHost> host;
    tsn::test::TempDir dir{"pcb-drc-"};
};

} // namespace drctest
