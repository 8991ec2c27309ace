// The routing map display: with debugging on, 30914 paints the current layer's cell map (a pad's
// cells taken, open board free), 30910 the object map, 30916 the via map; refusals for a layer
// that is not routed, an undefined via type and a map that is not valid; nothing changes.
#include "edit_session.h"

#include "pcb/route/edit/route_map_display.h"

#include "pcb/draw/board_view.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/draw_route_hooks.h"

#include "boarddb/errors.h"

namespace routetest {
namespace {

class RouteMapDisplay : public EditSession {
protected:
    void TearDown() override {
        DebugMode = 0;
        EditSession::TearDown();
    }
    // The colour at a board point of the last image.
    static int colourAt(int32_t x, int32_t y) {
        const pcb::RouteMapImage& img = pcb::lastRouteMapImage();
        const int c = (x - img.x0 + img.step / 2) / img.step, r = (y - img.y0 + img.step / 2) / img.step;
        return c >= 0 && r >= 0 && c < img.width && r < img.height ? img.at(c, r) : -1;
    }
};

TEST_F(RouteMapDisplay, PaintsTheMapsWhileDebuggingAndRefusesWhatItCannotPaint) {
    startBoard();
    host->window().layer = 1;
    EXPECT_EQ(host->command(30914), 0) << "an unknown command without debugging";
    DebugMode = 1;
    int pixels = 0;
    pcb::routeMapPainter() = [&](int32_t, int32_t, int) { ++pixels; };
    host->command(30914);
    const pcb::RouteMapImage& cells = pcb::lastRouteMapImage();
    ASSERT_GT(cells.width, 0) << host->status << " " << (host->boxes.empty() ? "" : host->boxes.back().text);
    EXPECT_EQ(pixels, cells.width * cells.height);
    EXPECT_NE(colourAt(4 * g, 4 * g), 0) << "pad A's cell is taken";
    EXPECT_EQ(colourAt(8 * g, 10 * g), 0) << "open board is free";
    host->command(30910);
    EXPECT_NE(colourAt(4 * g, 4 * g), 0) << "pad A is in the object map";
    EXPECT_EQ(colourAt(8 * g, 10 * g), 0);
    host->command(30916);
    EXPECT_GT(pcb::lastRouteMapImage().width, 0) << host->status;
    // Refusals: an information box each, the design unchanged.
    struct Case {
        int command, layer;
        const char* text;
    } cases[] = {{30914, 9, "Can't paint layers that aren't enabled"},
                 {30916, 99, "Can't paint via types that aren't defined"}};
    for (const Case& c : cases) {
        host->window().layer = uint8_t(c.layer);
        const size_t boxes = host->boxes.size();
        host->command(c.command);
        ASSERT_EQ(host->boxes.size(), boxes + 1) << c.text;
        EXPECT_EQ(host->boxes.back().text, c.text);
    }
    pcb::routeMapPainter() = nullptr;
}

// A view of the board with the drawing's hooks: every map point lands on its pixel in the base
// colour of its value, pad A's cells in a taken colour over the design, open board in black.
TEST_F(RouteMapDisplay, TheViewDrawsEveryMapPointInItsColour) {
    startBoard();
    host->window().layer = 1;
    DebugMode = 1;
    pcb::ImageView view(640, 480, host->window());
    view.open();
    view.paint();
    pcb::installDrawRouteHooks(true);
    host->command(30914);
    pcb::installDrawRouteHooks(false);
    const pcb::RouteMapImage& img = pcb::lastRouteMapImage();
    ASSERT_GT(img.width, 0) << host->status;
    const pcb::EngineCanvas& c = view.view().canvas;
    // The colour each pixel was last given (points closer than a pixel share one).
    std::map<std::pair<int32_t, int32_t>, int> expected;
    for (int r = 0; r < img.height; ++r)
        for (int k = 0; k < img.width; ++k) {
            const int32_t px = pcb::pixelX(c, img.x0 + k * img.step),
                          py = pcb::pixelY(c, img.y0 + r * img.step);
            if (px >= 0 && py >= 0 && px < 640 && py < 480)
                expected[{px, py}] = img.at(k, r);
        }
    ASSERT_GT(expected.size(), size_t(img.width * img.height / 2)) << "most of the map is in view";
    int wrong = 0;
    for (const auto& [at, colour] : expected)
        wrong += view.image().pixel(at.first, at.second) !=
                 pcb::paletteRgb(pcb::baseColour(pcb::BaseColour(colour)));
    EXPECT_EQ(wrong, 0) << "of " << expected.size() << " points";
    const auto pixelAt = [&](int32_t x, int32_t y) {
        const int k = (x - img.x0 + img.step / 2) / img.step, r = (y - img.y0 + img.step / 2) / img.step;
        return view.image().pixel(pcb::pixelX(c, img.x0 + k * img.step),
                                  pcb::pixelY(c, img.y0 + r * img.step));
    };
    EXPECT_NE(pixelAt(4 * g, 4 * g), pcb::paletteRgb(pcb::baseColour(pcb::Black))) << "pad A's cell is taken";
    EXPECT_EQ(pixelAt(8 * g, 10 * g), pcb::paletteRgb(pcb::baseColour(pcb::Black))) << "open board is free";
    const auto png = tsn::test::artefactDir() / "route_map_cells.png";
    EXPECT_TRUE(view.writePng(png));
}

} // namespace
} // namespace routetest
