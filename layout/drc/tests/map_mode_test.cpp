// The checks with the router's map and object list: violations in map mode mark the maze map,
// the window commands check only the objects of the routing window, and the markers a check
// makes are drawn through the view's painter (toggle drawing never cancels two markers on one
// spot), the panes are told without the design changing, and a steered route is checked in
// place of its connection.
#include "drc_board.h"
#include "route_board.h"

#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"
#include "pcb/drc/map_mode.h"
#include "pcb/drc/marker_view.h"
#include "pcb/drc/online_check.h"
#include "pcb/drc/working_set.h"
#include "pcb/engine_state.h"
#include "pcb/quad_tree.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"

#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/record_kinds.h"

#include <tuple>
#include <vector>

namespace drctest {
namespace {

using namespace boarddb;

constexpr int32_t MapMil = kMil;

// What the painter was asked to draw: (mode, x, y, layer).
using Drawn = std::tuple<int, int32_t, int32_t, int>;

class MapMode : public DrcFixture {
protected:
    void SetUp() override {
        DrcFixture::SetUp();
        const int fp = board.footprint({{0, 0}}, board.smd);
        const int a = board.component(fp, 1000 * MapMil, 1000 * MapMil), b = board.component(fp, 1400 * MapMil, 1000 * MapMil);
        const int c = board.component(fp, 1000 * MapMil, 1100 * MapMil), d = board.component(fp, 1400 * MapMil, 1100 * MapMil);
        first = board.connection(board.net("N1"), a, 1, b, 1, {{1000 * MapMil, 1000 * MapMil, kTop, 8 * MapMil}, {1400 * MapMil, 1000 * MapMil}});
        second = board.connection(board.net("N2"), c, 1, d, 1,
                                  {{1000 * MapMil, 1100 * MapMil, kTop, 8 * MapMil},
                                   {1200 * MapMil, 1100 * MapMil, kTop, 8 * MapMil},
                                   {1400 * MapMil, 1100 * MapMil}});
        host->tickStep = 500; // timed status messages pass in a few polls
        pcb::drcViewHooks() = {};
        pcb::drcViewHooks().paint = [this](int mode, const void* m) {
            drawn.emplace_back(mode, getField(m, ErrorRec::x), getField(m, ErrorRec::y), int(getField(m, ErrorRec::layer)));
        };
        pcb::drcViewHooks().panesChanged = [this] {
            ++told;
            depthWhenTold = AltGetDepth();
        };
    }
    void TearDown() override {
        pcb::drcViewHooks() = {};
        pcb::UrClose();
        pcb::MzQTreeClose();
        DrcFixture::TearDown();
    }
    // A 25 mil routing grid and the router tests' strategy (both layers, the maze); then the router's object list and
    // map of the whole board.
    void startRouter() {
        DbRec h;
        DbGet(&h);
        h.gridDiv = 25 * MapMil;
        DbPut(&h);
        routetest::writeStrategy(2, 100, 50);
        DbCalcMinMax(0, 0);
        host->window().mode = pcb::ModeRoute;
        ASSERT_EQ(pcb::UrAlloc(), 1) << pcb::routerMessage();
        ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    }
    // Moves the second connection's middle corner to y in the design.
    void middleTo(int32_t y) {
        std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
        ConnGet(second, r.data());
        setField(element(r.data(), ConnRec::corners, 1), ConnCorner::y, y);
        ConnPut(second, r.data());
    }
    int32_t count() {
        DbRec h;
        DbGet(&h);
        return h.errorCount;
    }
    void addMarker(int32_t x, int32_t y, int layer, uint8_t type = 2) {
        uint8_t r[ErrorRec::size] = {};
        setField(r, ErrorRec::x, x);
        setField(r, ErrorRec::y, y);
        setField(r, ErrorRec::layer, uint8_t(layer));
        setField(r, ErrorRec::errorType, type);
        DbErrorPut(DbErrorCreate(), r);
    }

    int first = 0, second = 0;
    std::vector<Drawn> drawn;
    int told = 0, depthWhenTold = -1;
};

TEST_F(MapMode, OnlineMarkersAreDrawnOnceAndErasedOnlyWhenShown) {
    pcb::onlineState() = {};
    pcb::onlineState().mark = 0;
    addMarker(100, 200, kTop);
    addMarker(100, 200, kTop, 3); // another error on the same spot
    ASSERT_EQ(count(), 2);
    addMarker(300, 200, kBot);
    // Toggle drawing: a spot drawn once in the call is not drawn again (it would vanish).
    pcb::OnlineDrcShowErrors(0, count(), 3);
    EXPECT_EQ(drawn, (std::vector<Drawn>{{0, 300, 200, kBot}, {0, 100, 200, kTop}}));
    EXPECT_EQ(pcb::onlineState().shown, 1);
    drawn.clear();
    pcb::OnlineDrcShowErrors(0, count(), 2);
    EXPECT_TRUE(drawn.empty()) << "markers already shown are left as they are";
    // Normal drawing erases each marker (mode 2) before deleting it; once taken away, a marker is
    // deleted without drawing.
    pcb::OnlineDrcShowErrors(1, count(), 2);
    EXPECT_EQ(drawn.size(), 3u);
    for (const Drawn& d : drawn)
        EXPECT_EQ(std::get<0>(d), 2);
    EXPECT_EQ(count(), 0);
    drawn.clear();
    addMarker(100, 200, kTop);
    pcb::OnlineDrcShowErrors(1, count(), 2);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(count(), 0);
}

TEST_F(MapMode, AnnouncingTellsThePanesAndLeavesTheMarkersAsTheyWere) {
    addMarker(100, 200, kTop);
    pcb::DrcAnnounceErrors();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(depthWhenTold, 1) << "told from inside a throw-away level";
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(count(), 1);
    AltPush();
    pcb::DrcAnnounceErrors();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(AltGetDepth(), 1) << "inside an open level the panes are told at once";
    AltPop(0);
    EXPECT_EQ(count(), 1);
    // Clearing a connection's markers erases them and tells the panes only when some remain.
    addMarker(500, 500, kTop);
    uint8_t r[ErrorRec::size];
    DbErrorGet(2, r);
    setField(r, ErrorRec::firstKind, uint8_t(12));
    setField(r, ErrorRec::first, int32_t(second));
    DbErrorPut(2, r);
    told = 0;
    EXPECT_EQ(pcb::SteerClearErrors(first), 1);
    EXPECT_EQ(pcb::SteerClearErrors(second), 0);
    EXPECT_EQ(drawn, (std::vector<Drawn>{{2, 500, 500, kTop}}));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(told, 1);
}

TEST_F(MapMode, ASteeredRouteIsCheckedInPlaceOfItsConnection) {
    pcb::MzQTreeInit();
    host->window().mode = pcb::ModeRoute;
    std::vector<uint8_t> route(size_t{ConnRec::bufferSize});
    for (const auto& [y, passes] : {std::pair{1000 * MapMil + 14 * MapMil, false}, std::pair{1060 * MapMil, true}}) {
        drawn.clear();
        const int32_t before = count();
        ConnGet(second, route.data());
        setField(element(route.data(), ConnRec::corners, 1), ConnCorner::y, y);
        EXPECT_EQ(pcb::SteerCheckConn(second, 0, route.data()), passes ? 1 : 0) << y;
        EXPECT_EQ(AltGetDepth(), 0);
        const auto* kept = static_cast<const uint8_t*>(ConnGetPtr(second));
        EXPECT_EQ(getField(element(kept, ConnRec::corners, 1), ConnCorner::y), 1100 * MapMil) << "the design is unchanged";
        if (passes) {
            EXPECT_EQ(count(), before);
            continue;
        }
        ASSERT_GT(count(), before);
        EXPECT_EQ(int(drawn.size()), count() - before);
        for (const Drawn& d : drawn)
            EXPECT_EQ(std::get<0>(d), 5) << "the new markers are highlighted";
        EXPECT_NE(std::string(host->window().textBlock->prompt.data()).find("Design rule error at"), std::string::npos);
    }
}

TEST_F(MapMode, MapModeViolationsMarkTheRoutersMap) {
    startRouter();
    const int32_t x = 1200 * MapMil, y = 1050 * MapMil;
    const int cx = pcb::cellX(x), cy = pcb::cellY(y);
    const int before = pcb::MazeCellGet(cx, cy, kTop);
    ASSERT_NE(before & 0x1F, pcb::kCellMark27);
    pcb::DrcMarkMapRect(x, y, x + 1, y + 1, kTop);
    EXPECT_EQ(pcb::MazeCellGet(cx, cy, kTop), (before & pcb::kUseMask) | pcb::kCellMark27);
    EXPECT_EQ(pcb::MazeCellGet(cx + 3, cy, kTop) & 0x1F, before & 0x1F) << "only the box grown by a cell";
    pcb::DrcMarkMapRect(x, y, x + 1, y + 1, 7); // a layer without a plane: nothing, no failure
    // Near the map's edge the marking stays off the border cells.
    const pcb::MazeGeometry& g = pcb::mazeGeometry();
    pcb::DrcMarkMapRect(pcb::boardX(0), pcb::boardY(0), pcb::boardX(1), pcb::boardY(1), kTop);
    EXPECT_NE(pcb::MazeCellGet(pcb::kBorderCells - 1, pcb::kBorderCells - 1, kTop) & 0x1F, pcb::kCellMark27);
    (void)g;

    // The working-set check off line runs in map mode: an edit too near the other net marks the
    // map where it fails and writes no marker.
    pcb::MzQTreeInit();
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    ConnGet(second, r.data());
    setField(element(r.data(), ConnRec::corners, 1), ConnCorner::y, 1000 * MapMil + 14 * MapMil);
    AltPush();
    AltPut(DbKind::Conn, second, 0, r.data());
    pcb::MzQTreeUpdateAlt();
    int marked = 0;
    for (int l : {kTop}) {
        for (int row = pcb::kBorderCells; row < g.FH - pcb::kBorderCells; ++row)
            for (int col = pcb::kBorderCells; col < g.FW - pcb::kBorderCells; ++col)
                marked += (pcb::MazeCellGet(col, row, l) & 0x1F) == pcb::kCellMark27;
    }
    EXPECT_EQ(pcb::CheckAlt(0), 0);
    int after = 0;
    for (int row = pcb::kBorderCells; row < g.FH - pcb::kBorderCells; ++row)
        for (int col = pcb::kBorderCells; col < g.FW - pcb::kBorderCells; ++col)
            after += (pcb::MazeCellGet(col, row, kTop) & 0x1F) == pcb::kCellMark27;
    EXPECT_GT(after, marked);
    EXPECT_EQ(count(), 0);
    AltPop(0);
    pcb::MzQTreeUpdateAlt();
}

TEST_F(MapMode, WindowChecksCoverTheRoutingWindowOnly) {
    middleTo(1000 * MapMil + 14 * MapMil); // the planted violation: N2 passes N1 at 6 mil
    // Without the router's object list the window checks do nothing.
    EXPECT_EQ(pcb::DrcWindowCommand(30284), 0);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(pcb::DrcWindowCommand(30111), 0) << "an unknown command is reported, not fatal";

    startRouter();
    pcb::drcState().options = pcb::drcopt::OffGridVias;
    const int32_t saved = pcb::drcState().options;
    // The enabled checks never run the spacing check.
    EXPECT_EQ(pcb::DrcWindowCommand(30274), 1);
    EXPECT_EQ(count(), 0);
    // Spacing only, over the window: the violation is found, drawn, and the panes told; the
    // option word is left as it was.
    drawn.clear();
    told = 0;
    EXPECT_EQ(pcb::DrcWindowCommand(30284), 1);
    const std::vector<Marker> found = markers();
    ASSERT_FALSE(found.empty());
    for (const Marker& m : found)
        EXPECT_EQ(m.type, 2);
    EXPECT_EQ(drawn.size(), found.size());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(pcb::drcState().options, saved);

    // With the connections out of the list, the window holds no violation.
    for (int32_t n = count(); n >= 1; --n)
        DbErrorDelete(n);
    for (int i = pcb::urObjFirstConn(); i <= pcb::urObjLastConn() && i <= pcb::urObjCount(); ++i)
        pcb::urObj(i).kind = pcb::ObjNone;
    EXPECT_EQ(pcb::DrcWindowCommand(30284), 1);
    EXPECT_EQ(count(), 0);

    // The connection check of the window unroutes the failing stretch (net N2 or N1).
    pcb::UrObjInvalidate();
    ASSERT_EQ(pcb::UrObjValidate(0), 1);
    EXPECT_EQ(pcb::DrcWindowCommand(30294), 1);
    pcb::drcState().mode = pcb::DrcCountOnly;
    pcb::drcState().errorCount = 0;
    pcb::MzQTreeInit();
    for (int id : {first, second}) {
        const auto* c = static_cast<const uint8_t*>(ConnGetPtr(id));
        pcb::ConnCheckRange(id, c, 0, getField(c, ConnRec::cornerCount) - 1);
    }
    EXPECT_EQ(pcb::drcState().errorCount, 0);
    pcb::drcState().mode = pcb::DrcFailFast;
}

TEST_F(MapMode, ViasKeepOffViaKeepoutsWhereTheRouterForbidsVias) {
    const int32_t y = 1050 * MapMil;
    board.obstacle(0, ObsKindViaKeepout, 0, 0, 0, rect(1150 * MapMil, 1030 * MapMil, 1250 * MapMil, 1070 * MapMil));
    const int fp = board.footprint({{0, 0}}, board.smd);
    const int a = board.component(fp, 1000 * MapMil, 1200 * MapMil), b = board.component(fp, 1400 * MapMil, 1200 * MapMil);
    const int conn = board.connection(board.net("N3"), a, 1, b, 1,
                                      {{1000 * MapMil, 1200 * MapMil, kTop, 8 * MapMil},
                                       {1200 * MapMil, y, kBot, 8 * MapMil, board.via},
                                       {1300 * MapMil, y, kBot, 8 * MapMil, board.via},
                                       {1400 * MapMil, 1200 * MapMil}});
    const auto* c = static_cast<const uint8_t*>(ConnGetPtr(conn));
    pcb::MzQTreeInit();
    pcb::DrcRefresh();
    // Without the router's map no via site forbids a via: nothing to test.
    pcb::drcState().mode = pcb::DrcMarkMap;
    EXPECT_EQ(pcb::ViaCheckCopper(c, conn, board.via, 1200 * MapMil, y, 1), 1);
    startRouter();
    pcb::DrcRefresh();
    pcb::drcState().mode = pcb::DrcMarkMap;
    EXPECT_EQ(pcb::ViaCheckCopper(c, conn, board.via, 1200 * MapMil, y, 1), 0) << "a via inside the keep-out";
    EXPECT_EQ(pcb::ViaCheckCopper(c, conn, board.via, 1300 * MapMil, y, 2), 1) << "a via clear of it";
    pcb::drcState().mode = pcb::DrcFailFast;
    // A component that is no free via passes with a log line, never a fatal end.
    EXPECT_EQ(pcb::DrcFreeViaInCopper(CompGetPtr(a), a), 1);
}

TEST_F(MapMode, NetsInTheWindow) {
    startRouter();
    EXPECT_EQ(pcb::DrcNetInWindow(1), 1);
    EXPECT_EQ(pcb::DrcNetInWindow(0), 0);
    EXPECT_EQ(pcb::DrcNetInWindow(999), 0);
    // A net that may not be routed is not in the window, whatever its connections.
    uint8_t n[NetRec::size];
    NetGet(1, n);
    setField(n, NetRec::flags, uint16_t(getField(n, NetRec::flags) | 0x0001));
    NetPut(1, n);
    EXPECT_EQ(pcb::DrcNetInWindow(1), 0);
    EXPECT_EQ(pcb::DrcNetInWindow(2), 1);
}

} // namespace
} // namespace drctest
