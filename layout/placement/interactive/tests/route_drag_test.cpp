// A part dragged in route mode: at every pointer step the routing map equals the map the router
// builds afresh from the edit (the part where it is dragged, turned or not), and Escape leaves
// the map as it was before the pick; the on-line check's markers of a moving part are drawn by
// inverting (each drawn twice in all: once shown, once taken away) and none stays behind.
#include "place_session.h"

#include "pcb/drc/marker_view.h"
#include "pcb/drc/online_check.h"
#include "pcb/preferences.h"
#include "pcb/route/maze.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"

#include "boarddb/edit_store.h"
#include "boarddb/error_rec.h"

#include <map>
#include <tuple>
#include <vector>

namespace placetest {
namespace {

class RouteDrag : public PlaceSession {
protected:
    void SetUp() override {
        PlaceSession::SetUp();
        openFlow();
        part = comp("R1");
        dragTo(part, boardX(700), boardY(600));
        // As NimbPCB installs them: the router first, placement's tools in front of it.
        pcb::place::installInteractivePlacement(false);
        pcb::installRouter(true);
        pcb::place::installInteractivePlacement(true);
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        ASSERT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
        host->command(pcb::tool::Component);
        ASSERT_EQ(host->window().tool, pcb::tool::Component);
        host->answer = 0; // no free vias come along
        ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
        ASSERT_TRUE(pcb::routeSwitches().mapValid);
    }
    void TearDown() override {
        pcb::drcViewHooks() = savedHooks;
        pcb::preferences().ACTIVATE_ON_LINE_DRC = 0;
        while (AltGetDepth() > 0)
            AltPop(0);
        pcb::engine().idleStep = nullptr;
        pcb::UrClose();
        pcb::engine().toolCallback = nullptr;
        pcb::place::installInteractivePlacement(false);
        pcb::installRouter(false);
        PlaceSession::TearDown();
    }
    // Every cell of every routing layer.
    static std::vector<uint8_t> cells() {
        std::vector<uint8_t> out;
        const pcb::MazeGeometry& g = pcb::mazeGeometry();
        for (int layer = 1; layer <= pcb::edit::header().layerCount; ++layer) {
            if (!pcb::layerRoutable(layer))
                continue;
            for (int y = 0; y < g.FH; ++y)
                for (int x = 0; x < g.FW; ++x)
                    out.push_back(uint8_t(pcb::MazeCellGet(x, y, layer)));
        }
        return out;
    }
    static size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size())
            return SIZE_MAX;
        size_t n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    }
    // The first pad's centre of the part where the edit has it.
    std::pair<int32_t, int32_t> heldGrip(int32_t id) {
        uint8_t c[CompRec::size], pad[SymPad::size];
        AltGet(DbKind::Comp, id, c);
        SymGetPad(c, 1, pad);
        return {getField(pad, SymPad::x), getField(pad, SymPad::y)};
    }
    // Whether the map marks the first pad's centre of the part (where the edit has it).
    bool padInMap() {
        const auto [x, y] = heldGrip(part);
        for (int layer = 1; layer <= pcb::edit::header().layerCount; ++layer)
            if (pcb::layerRoutable(layer) &&
                (pcb::MazeCellGet(pcb::cellX(x), pcb::cellY(y), layer) & 0x1F) != pcb::kCellFree)
                return true;
        return false;
    }
    bool markedAt(std::pair<int32_t, int32_t> p) {
        for (int layer = 1; layer <= pcb::edit::header().layerCount; ++layer)
            if (pcb::layerRoutable(layer) &&
                (pcb::MazeCellGet(pcb::cellX(p.first), pcb::cellY(p.second), layer) & 0x1F) != pcb::kCellFree)
                return true;
        return false;
    }
    // The map built afresh by the router from the design and the open edit.
    std::vector<uint8_t> rebuilt() {
        pcb::UrResetLists();
        EXPECT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
        return cells();
    }
    int32_t markerCount() {
        DbRec h;
        DbGet(&h);
        return h.errorCount;
    }
    int32_t part = 0;
    pcb::DrcViewHooks savedHooks = pcb::drcViewHooks();
};

TEST_F(RouteDrag, EveryPointerStepShowsThePartWhereItIsDraggedAndEscapePutsItBack) {
    const std::vector<uint8_t> before = cells();
    const auto padBefore = grip(part);
    ASSERT_TRUE(markedAt(padBefore));

    pickAndMove(part, boardX(1300), boardY(700));
    ASSERT_GT(AltGetDepth(), 0);
    EXPECT_TRUE(padInMap()) << "the pad is mapped where it is dragged";
    EXPECT_FALSE(markedAt(padBefore)) << "the place the part left is free";

    // A quarter turn and another step while held: the map follows both.
    host->command(30224);
    const auto [gx, gy] = heldGrip(part);
    pointer(gx + mils(100), gy - mils(200));
    EXPECT_TRUE(padInMap());
    const std::vector<uint8_t> mid = cells();
    EXPECT_EQ(differing(mid, rebuilt()), 0u) << "cells differ from the map the router builds afresh";

    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(grip(part), padBefore);
    ASSERT_TRUE(pcb::routeSwitches().mapValid);
    EXPECT_EQ(differing(cells(), before), 0u) << "Escape leaves the map as it was before the pick";
}

TEST_F(RouteDrag, AfterADropTheMapShowsThePartWhereItWasDropped) {
    const auto padBefore = grip(part);
    pickAndMove(part, boardX(1300), boardY(700));
    host->command(pcb::cmd::Pick);
    ASSERT_EQ(AltGetDepth(), 0) << host->lastMessage();
    EXPECT_EQ(placedOf(part).x, boardX(1300));
    // Route mode's own refresh follows the installed edit.
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    EXPECT_TRUE(padInMap());
    EXPECT_FALSE(markedAt(padBefore));
    const std::vector<uint8_t> now = cells();
    EXPECT_EQ(differing(now, rebuilt()), 0u);
}

TEST_F(RouteDrag, TheOnlineMarkersOfAMovingPartAreInvertedOnAndOffAndNoneStays) {
    const int32_t other = comp("R2");
    dragTo(other, boardX(1300), boardY(600));
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    pcb::preferences().ACTIVATE_ON_LINE_DRC = 1;
    pcb::onlineState() = {};
    using Spot = std::tuple<int32_t, int32_t, int>;
    std::map<Spot, int> times;
    std::vector<int> modes;
    pcb::drcViewHooks().paint = [&](int mode, const void* m) {
        modes.push_back(mode);
        ++times[{getField(m, ErrorRec::x), getField(m, ErrorRec::y), int(getField(m, ErrorRec::layer))}];
    };
    const int32_t before = markerCount();

    // R2 carried onto R1 in two steps: each step's markers are taken away before the next.
    const Placed at = placedOf(part);
    pickAndMove(other, at.x + mils(50), at.y);
    EXPECT_GT(markerCount(), before) << "the on-line check marks the overlap: " << host->status;
    const auto [gx, gy] = heldGrip(other);
    pointer(gx - mils(50), gy);
    EXPECT_GT(markerCount(), before);
    EXPECT_EQ(markerCount() - before, pcb::onlineState().lastCreated)
        << "the first step's markers were taken away, not added to";
    host->command(pcb::cmd::Cancel);

    EXPECT_EQ(markerCount(), before) << "Escape leaves no on-line marker behind";
    ASSERT_FALSE(modes.empty());
    for (const int mode : modes)
        EXPECT_EQ(mode, 0) << "a moving part's markers are drawn by inverting";
    for (const auto& [spot, n] : times)
        EXPECT_EQ(n % 2, 0) << "marker at " << std::get<0>(spot) << ", " << std::get<1>(spot)
                            << " left drawn on the view";
}

} // namespace
} // namespace placetest
