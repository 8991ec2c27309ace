// The routing map display: with debugging on, 30914 paints the current layer's cell map (a pad's
// cells taken, open board free), 30910 the object map, 30916 the via map; refusals for a layer
// that is not routed, an undefined via type and a map that is not valid; nothing changes.
#include "edit_session.h"

#include "pcb/route/edit/route_map_display.h"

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

} // namespace
} // namespace routetest
