// A route session through the headless host for the route tool's tests: a board of pads A (4,4)
// and B (12,10) joined by one net and C (8,7), D (14,4) by another, route mode entered with the
// track tool, pointer moves and clicks on grid points, and the installed copper judged by shapely
// (spacing) and networkx (which pads it joins).
#pragma once

#include "checker.h"
#include "route_fixture.h"

#include "pcb/engine_state.h"
#include "pcb/preferences.h"
#include "pcb/route/interactive/route_tool.h"
#include "pcb/route/interactive/route_width.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/record_field.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace routetest {

using namespace boarddb;

struct Corner {
    int32_t x, y;
    int layer, via;
    int32_t width;
};

// Puts the corners (x, y in grid steps, the layer of the segment that starts there; the last
// corner's is 0) into the connection.
inline void putCorners(int32_t conn, const std::vector<std::array<int, 3>>& corners) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conn, r.data());
    setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* e = element(r.data(), ConnRec::corners, int(i));
        std::memset(e, 0, ConnCorner::size);
        const bool last = i + 1 == corners.size();
        setField(e, ConnCorner::x, corners[i][0] * kGrid);
        setField(e, ConnCorner::y, corners[i][1] * kGrid);
        setField(e, ConnCorner::layer, uint8_t(last ? 0 : corners[i][2]));
        setField(e, ConnCorner::width, last || !corners[i][2] ? 0 : kWidth);
    }
    ConnPut(conn, r.data());
}

// Every connection into the first one's net.
inline void oneNet(const std::vector<int32_t>& conns) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conns[0], r.data());
    const int16_t net = getField(r.data(), ConnRec::net);
    for (const int32_t id : conns) {
        ConnGet(id, r.data());
        setField(r.data(), ConnRec::net, net);
        ConnPut(id, r.data());
    }
}

inline std::vector<Corner> cornersOf(int32_t conn) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conn, r.data());
    std::vector<Corner> out;
    for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i) {
        const uint8_t* k = element(r.data(), ConnRec::corners, i);
        out.push_back({getField(k, ConnCorner::x), getField(k, ConnCorner::y), getField(k, ConnCorner::layer),
                       getField(k, ConnCorner::via), getField(k, ConnCorner::width)});
    }
    return out;
}

class RouteSession : public RouteFixture {
protected:
    static constexpr int32_t g = kGrid;
    void SetUp() override {
        RouteFixture::SetUp();
        pcb::installInteractiveRoute(true);
        pcb::WidthStepReset();
        preferencesBefore = pcb::preferences();
    }
    void TearDown() override {
        pcb::installInteractiveRoute(false);
        RouteFixture::TearDown();
        pcb::preferences() = preferencesBefore;
    }
    // What a test changes of the preferences goes back when it ends.
    pcb::Preferences preferencesBefore;
    // Pads A (4,4) and B (12,10) joined by connection 0; pads C (8,7) and D (14,4) of another net.
    // The router's services before route mode is entered.
    virtual void installRouting() { pcb::installRouter(true); }
    std::vector<int32_t> startBoard() {
        PadBoardSpec spec;
        spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
        spec.links = {{0, 1}, {2, 3}};
        return startWith(spec);
    }
    // The board of `spec`, each link a net of its own, changed by `prepare` before route mode
    // is entered with the track tool.
    std::vector<int32_t> startWith(const PadBoardSpec& spec,
                                   const std::function<void(const std::vector<int32_t>&)>& prepare = {}) {
        const std::vector<int32_t> conns = buildPadBoard(spec);
        if (prepare)
            prepare(conns);
        enterRouting();
        return conns;
    }
    // Route mode entered on the active design with the track tool.
    void enterRouting() {
        host = std::make_unique<pcb::EngineHost>();
        host->tickStep = 500;
        installRouting();
        pcb::uigraph_enterRouteMode(pcb::ModeRoute);
        EXPECT_EQ(host->window().mode, pcb::ModeRoute) << pcb::routerMessage();
        pcb::Preferences& p = pcb::preferences();
        p.DEGREE45ROUTING = 1, p.ANYANGLEROUTING = 0, p.DEGREE90ROUTING = 0, p.CURVEROUTING = 0;
        p.SNAPTOGRIDROUTING = 1;
        p.AUTORIP = 1;
        p.SELECTION_FILTER = 0;
        host->command(pcb::tool::Track);
    }
    void moveTo(int32_t x, int32_t y) {
        host->window().snapX = x;
        host->window().snapY = y;
        host->command(pcb::cmd::PointerMoved);
    }
    void clickAt(int32_t x, int32_t y) {
        moveTo(x, y);
        host->command(pcb::cmd::Pick);
    }
    std::string checkBoard(const char* script, int32_t conn) {
        const auto input = dir.path() / "board.txt";
        tsn::test::writeFile(input, describeForClearance(conn));
        const auto r = tsn::test::runTool({tsn::test::pythonProgram(), script, input.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }
    std::string shapely(int32_t conn) {
        return checkBoard((tsn::test::projectDir() / "layout/route/tests/route_clearance.py").c_str(), conn);
    }
    std::string networkx(int32_t conn) {
        return checkBoard((tsn::test::projectDir() / "layout/route/interactive/tests/route_join.py").c_str(),
                          conn);
    }
};

} // namespace routetest
