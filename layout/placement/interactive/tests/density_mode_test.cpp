// The density graph mode on the flow's board: the colour buckets and cell sizes, the cells of a
// drawing tiling the visible design, the stored view kept, the map stale after a change.
#include "place_session.h"

#include "pcb/placement/interactive/density_mode.h"

#include "pcb/draw/board_view.h"

#include "boarddb/edit_store.h"

namespace placetest {
namespace {

TEST(DensityGraph, BucketsAndCellSizes) {
    struct Colour {
        int value, entry;
    };
    for (const Colour& c : {Colour{-5, 0},
                            {0, 0},
                            {8, 0},
                            {9, 1},
                            {35, 1},
                            {36, 3},
                            {44, 3},
                            {45, 4},
                            {54, 6},
                            {63, 2},
                            {80, 2},
                            {81, 2},
                            {500, 2}})
        EXPECT_EQ(pcb::place::densityColour(c.value), c.entry) << c.value;
    // A design 1000 grid units wide: cells of 8 units at factor 1, so 32 at factor 4.
    EXPECT_EQ(pcb::place::densityCellSize(1, 1000, 125), 8);
    EXPECT_EQ(pcb::place::densityCellSize(10, 10000, 125), 80);
    EXPECT_EQ(pcb::place::densityCellSize(0, 100, 125), 1);
    EXPECT_GT(pcb::place::densityCellSize(1, int64_t(1) << 40, 125), 0) << "no overflow on a huge span";
}

TEST_F(PlaceSession, TheDensityViewTilesTheDesignKeepsTheStoredViewAndGoesStaleOnAChange) {
    openFlow();
    dragTo(comp("R1"), boardX(700), boardY(1150));
    dragTo(comp("R2"), boardX(1200), boardY(1150));
    // The view shows the whole design (the headless host has no view of its own).
    DbRec shown = pcb::edit::header();
    shown.visMinX = shown.minX, shown.visMaxX = shown.maxX, shown.visMinY = shown.minY,
    shown.visMaxY = shown.maxY;
    DbPut(&shown);
    host->window().mode = pcb::ModeDensity;
    ASSERT_EQ(host->command(pcb::cmd::ModeStart), 1);
    EXPECT_FALSE(pcb::place::densityStale()) << "the menu set-up built the map";
    const DbRec h = pcb::edit::header();
    const std::vector<pcb::place::DensityRect> cells = pcb::place::densityDrawing(1);
    const int32_t left = std::max(h.minX, h.visMinX), right = std::min(h.maxX, h.visMaxX);
    const int32_t bottom = std::max(h.minY, h.visMinY), top = std::min(h.maxY, h.visMaxY);
    ASSERT_FALSE(cells.empty());
    const int32_t cw = cells[0].x2 - cells[0].x1, ch = cells[0].y2 - cells[0].y1;
    EXPECT_LE((int64_t(right) - left) / pcb::place::densityCellSize(h.gridDiv, int64_t(right) - left, 125),
              125);
    const size_t grid = size_t((int64_t(right) - left) / cw + 1) * size_t((int64_t(top) - bottom) / ch + 1);
    EXPECT_GE(cells.size(), grid) << "the cells, then the profiles";
    EXPECT_TRUE(std::any_of(cells.begin(), cells.begin() + grid, [](const auto& r) { return r.colour > 0; }))
        << "the parts' copper shows";
    // With room above and beside the design, each profile's bars stand in its band's frame.
    {
        const int64_t width = int64_t(h.maxX) - h.minX, height = int64_t(h.maxY) - h.minY;
        const int64_t gap = 2 * int64_t(h.gridDiv);
        DbRec roomy = h;
        roomy.visMaxX = int32_t(h.maxX + gap + width / 2), roomy.visMaxY = int32_t(h.maxY + gap + 3 * height);
        DbPut(&roomy);
        const std::vector<pcb::place::DensityRect> drawing = pcb::place::densityDrawing(1);
        DbPut(&h);
        std::vector<size_t> frames;
        for (size_t i = 0; i < drawing.size(); ++i)
            if (drawing[i].frame)
                frames.push_back(i);
        ASSERT_EQ(frames.size(), 2u);
        const auto& column = drawing[frames[0]];
        const auto& row = drawing[frames[1]];
        EXPECT_EQ(std::tuple(column.x1, column.y1, column.x2, column.y2),
                  std::tuple(h.minX, int32_t(h.maxY + gap), h.maxX, int32_t(h.maxY + gap + height)));
        EXPECT_EQ(std::tuple(row.x1, row.y1, row.x2, row.y2),
                  std::tuple(int32_t(h.maxX + gap), h.minY, roomy.visMaxX, h.maxY))
            << "clipped at the visible window's right edge";
        for (size_t i = frames[0] + 1; i < frames[1]; ++i)
            EXPECT_TRUE(drawing[i].y1 == column.y1 && drawing[i].y2 <= column.y2) << "column bar " << i;
        for (size_t i = frames[1] + 1; i < drawing.size(); ++i)
            EXPECT_TRUE(drawing[i].x1 == row.x1 && drawing[i].x2 <= row.x2) << "row bar " << i;
    }
    // A zoom changes the stored view while the mode runs; its end puts it back.
    DbRec zoomed = h;
    zoomed.visMinX += 1000, zoomed.visMaxX -= 1000;
    DbPut(&zoomed);
    host->command(pcb::cmd::Refresh);
    EXPECT_TRUE(pcb::place::densityStale());
    host->command(pcb::cmd::ModeEnd);
    const DbRec after = pcb::edit::header();
    EXPECT_EQ(std::tuple(after.visMinX, after.visMaxX), std::tuple(h.visMinX, h.visMaxX));
}

// A paint of the density view ends with the map at the settings' resolution (medium when
// DEFAULT_DENSITY_MAP names none): drawing the medium map again over it changes no pixel.
TEST_F(PlaceSession, EveryPaintOfTheDensityViewEndsWithItsMap) {
    openFlow();
    host->window().mode = pcb::ModeDensity;
    ASSERT_EQ(host->command(pcb::cmd::ModeStart), 1);
    pcb::ImageView view(320, 240, host->window());
    view.open();
    view.paint();
    const auto pixels = [&view] { return viewPixels(view, 320, 240); };
    const std::vector<uint32_t> painted = pixels();
    ASSERT_EQ(pcb::uigraph_sendCommand(30192), 1);
    EXPECT_EQ(pixels(), painted) << "the medium map was already drawn";
    ASSERT_EQ(pcb::uigraph_sendCommand(30194), 1);
    EXPECT_NE(pixels(), painted) << "the coarse map differs from the medium one";
}

} // namespace
} // namespace placetest
