// Steering through the headless host: the wavefronts grow in idle steps, the path to the pointer
// is shown and a click installs it, steering going on with the rest of the connection until its
// far pad; a pointer on another net's pad shows nothing and a click there changes nothing; a
// layer the net may not use is refused with a message.
#include "edit_session.h"

#include "pcb/autoroute/straighten.h"
#include "pcb/route/edit/segment_drag.h"
#include "pcb/route/edit/steering.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

#include <cstring>
#include <functional>

namespace routetest {
namespace {

using namespace boarddb;

class Steering : public EditSession {
protected:
    // Pads A (4,4) and B (12,10) of connection 0, C (8,7) and D (14,4) of another net; steering
    // picked on the ratsnest line A-B.
    std::vector<int32_t> startSteering(int tool = pcb::tool::Route1, bool keepOutAtC = false) {
        PadBoardSpec spec;
        spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
        spec.links = {{0, 1}, {2, 3}};
        if (keepOutAtC)
            spec.keptOut = {2};
        const auto conns = startWith(spec);
        pickTheRatsnestLine(tool);
        return conns;
    }
    void pickTheRatsnestLine(int tool) {
        pcb::preferences().AUTORIP = 0;
        host->command(tool);
        host->window().layer = 1;
        clickAt(6 * g, 5 * g + g / 2);
    }
    void grow() { host->runIdle(100000); }
};

TEST_F(Steering, ThePathFollowsThePointerAndClicksInstallItUpToTheFarPad) {
    const auto conns = startSteering();
    ASSERT_TRUE(pcb::steerActive()) << host->lastMessage();
    grow();
    moveTo(9 * g, 4 * g);
    ASSERT_TRUE(pcb::steerPathShown());
    host->command(pcb::cmd::Pick);
    auto cs = cornersOf(conns[0]);
    bool routed = false;
    for (size_t i = 0; i + 1 < cs.size(); ++i)
        routed = routed || cs[i].layer != 0;
    EXPECT_TRUE(routed) << cornerLine("after the first click", cs);
    EXPECT_EQ(cs.back().layer, 0);
    EXPECT_EQ(cs[cs.size() - 2].layer, 0) << "the rest to the far pad stays a ratsnest line";
    ASSERT_TRUE(pcb::steerActive()) << "steering goes on with the rest";
    grow();
    moveTo(12 * g, 10 * g);
    ASSERT_TRUE(pcb::steerPathShown());
    host->command(pcb::cmd::Pick);
    grow();
    cs = cornersOf(conns[0]);
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos) << cornerLine("after", cs);
    EXPECT_EQ(shapely(conns[0]).substr(0, 2), "ok");
    host->command(pcb::cmd::Cancel);
    EXPECT_FALSE(pcb::steerActive());
}

// Autoroute (from the steering menu) and Enter while steering: the router routes the held
// connection from pad to pad, wherever the pointer is, and steering ends; the route is one undo.
TEST_F(Steering, AutorouteOrEnterWhileSteeringRoutesTheHeldConnection) {
    for (const int command : {30268, 30038}) {
        SCOPED_TRACE(command);
        const auto conns = startSteering(command == 30268 ? pcb::tool::Route1 : pcb::tool::Route3);
        ASSERT_TRUE(pcb::steerActive()) << host->lastMessage();
        grow();
        moveTo(9 * g, 13 * g);
        host->command(command);
        host->runIdle(100000);
        EXPECT_FALSE(pcb::steerActive());
        const auto cs = cornersOf(conns[0]);
        EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos) << cornerLine("after", cs);
        EXPECT_EQ(shapely(conns[0]).substr(0, 2), "ok");
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(conns[0], r.data());
        for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i)
            EXPECT_FALSE(getField(element(r.data(), ConnRec::corners, i), ConnCorner::flags) &
                         ConnCornerLatched)
                << "corner " << i;
        EXPECT_EQ(cornersOf(conns[1]).size(), 2u) << "the other net is left alone";
        host->command(pcb::cmd::Undo);
        EXPECT_EQ(cornersOf(conns[0]).size(), 2u) << "one undo level";
        pcb::installRouter(false);
        host.reset();
        DeleteActiveDatabase();
    }
}

// A repaint of the view while steering shows the path again and leaves steering going.
TEST_F(Steering, ARepaintOfTheViewLeavesSteeringGoing) {
    const auto conns = startSteering();
    ASSERT_TRUE(pcb::steerActive()) << host->lastMessage();
    grow();
    moveTo(9 * g, 4 * g);
    ASSERT_TRUE(pcb::steerPathShown());
    repaintView();
    ASSERT_TRUE(pcb::steerActive());
    EXPECT_TRUE(pcb::steerPathShown());
    grow();
    moveTo(12 * g, 10 * g);
    host->command(pcb::cmd::Pick);
    grow();
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos)
        << cornerLine("after", cornersOf(conns[0]));
    host->command(pcb::cmd::Cancel);
    EXPECT_FALSE(pcb::steerActive());
}

TEST_F(Steering, APointerInAKeepOutOrOnAnotherNetsPadShowsNothingAndAWrongLayerIsRefused) {
    const auto conns = startSteering(pcb::tool::Route1, true);
    ASSERT_TRUE(pcb::steerActive());
    grow();
    const auto before = cornersOf(conns[0]);
    // Pad C of the other net, and the keep-out round it.
    for (const auto& [x, y] : {std::pair{8 * g, 7 * g}, std::pair{8 * g + g / 2, 7 * g}}) {
        moveTo(x, y);
        EXPECT_FALSE(pcb::steerPathShown());
        host->command(pcb::cmd::Pick);
        EXPECT_TRUE(pcb::steerActive());
        EXPECT_NE(host->status.find("No path reaches the pointer"), std::string::npos) << host->status;
        EXPECT_EQ(cornersOf(conns[0]).size(), before.size());
    }
    // The net limited to layer 1: layer 2 refused with a message, nothing else happens.
    netOnLayers(conns[0], 1);
    host->command(30640 + 2);
    EXPECT_NE(host->status.find("may not be routed on layer 2"), std::string::npos) << host->status;
    EXPECT_TRUE(pcb::steerActive());
    host->command(pcb::cmd::Cancel);
    EXPECT_FALSE(pcb::steerActive());
    EXPECT_EQ(cornersOf(conns[0]).size(), before.size());
}

// In the mode that places vias by itself (30426), a layer command chooses the layer on which the
// path must reach the pointer.
TEST_F(Steering, WithViasByItselfALayerCommandChoosesTheLayerAtThePointer) {
    const auto conns = startSteering(pcb::tool::Route2);
    ASSERT_TRUE(pcb::steerActive()) << host->lastMessage();
    grow();
    host->command(30640 + 2);
    moveTo(9 * g, 4 * g);
    grow();
    moveTo(9 * g, 4 * g);
    ASSERT_TRUE(pcb::steerPathShown()) << host->status;
    host->command(pcb::cmd::Pick);
    host->command(pcb::cmd::Cancel);
    const auto cs = cornersOf(conns[0]);
    int atPointer = -1;
    for (size_t i = 1; i < cs.size(); ++i)
        if (cs[i].x == 9 * g && cs[i].y == 4 * g && cs[i - 1].layer != 0)
            atPointer = int(i - 1);
    for (size_t i = 0; i + 1 < cs.size(); ++i)
        if (cs[i].x == 9 * g && cs[i].y == 4 * g && cs[i].layer != 0)
            atPointer = int(i);
    ASSERT_GE(atPointer, 0) << cornerLine("after", cs);
    EXPECT_EQ(cs[size_t(atPointer)].layer, 2) << cornerLine("after", cs);
}

// Latched flags of the connection, in the design (stored) or as the open edit levels see it.
std::vector<int> latchedCorners(int32_t conn, bool stored) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    if (stored)
        ConnGet(conn, r.data());
    else
        AltGet(DbKind::Conn, conn, r.data());
    std::vector<int> out;
    for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i)
        if (getField(element(r.data(), ConnRec::corners, i), ConnCorner::flags) & ConnCornerLatched)
            out.push_back(i);
    return out;
}

// Tool 30428 holds the corners before the stretch while it steers: in an edit level of its own,
// never in the design outside an undo level. Cancel leaves nothing behind; a click installs the
// path as one undo level without latches. The pointer snaps to half the route grid meanwhile.
TEST_F(Steering, TheLastModeLatchesEarlierCornersOnlyInsideItsUndoLevel) {
    PadBoardSpec spec;
    spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
    spec.links = {{0, 1}, {2, 3}};
    const auto conns = startWith(spec, [](const std::vector<int32_t>& cs) {
        putCorners(cs[0], {{4, 4, 1}, {5, 4, 1}, {6, 5, 1}, {7, 5, 0}, {10, 9, 1}, {11, 9, 1}, {12, 10, 0}});
    });
    pcb::preferences().AUTORIP = 0;
    const auto original = cornersOf(conns[0]);
    const int32_t grid = host->window().gridX;
    auto start = [&] {
        host->command(pcb::tool::Route3);
        host->window().layer = 1;
        clickAt(7 * g + 3 * g / 4, 6 * g);
        ASSERT_TRUE(pcb::steerActive()) << host->lastMessage();
    };
    start();
    // Corners 0 .. crn1Index - 2 of the connection as the pick holds it (either way round).
    const auto latched = latchedCorners(conns[0], false);
    EXPECT_TRUE(latched == (std::vector<int>{0, 1}) || latched == (std::vector<int>{0}))
        << latched.size() << cornerLine(" held", cornersOf(conns[0]));
    EXPECT_TRUE(latchedCorners(conns[0], true).empty()) << "nothing is written outside an undo level";
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(host->window().gridX, std::max(h.gridDiv / 2, 1)) << "the pointer snaps to the maze's cells";
    host->command(pcb::cmd::Cancel);
    EXPECT_FALSE(pcb::steerActive());
    EXPECT_EQ(undoDepth(), 0);
    EXPECT_TRUE(latchedCorners(conns[0], false).empty());
    EXPECT_EQ(host->window().gridX, grid) << "the snap grid comes back";

    start();
    grow();
    moveTo(10 * g, 9 * g);
    ASSERT_TRUE(pcb::steerPathShown());
    host->command(pcb::cmd::Pick);
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(undoDepth(), 0);
    EXPECT_TRUE(latchedCorners(conns[0], true).empty());
    EXPECT_NE(networkx(conns[0]).find("joined"), std::string::npos)
        << cornerLine("after", cornersOf(conns[0]));
    host->command(pcb::cmd::Undo);
    // The stretch is a ratsnest line again (the connection may read either way round).
    const auto undone = cornersOf(conns[0]);
    int unrouted = 0;
    for (size_t i = 0; i + 1 < undone.size(); ++i)
        unrouted += undone[i].layer == 0;
    EXPECT_EQ(unrouted, 1) << cornerLine("undone", undone);
    EXPECT_EQ(undone.size(), original.size()) << cornerLine("undone", undone);
    EXPECT_TRUE(latchedCorners(conns[0], true).empty());
}

// The net of a connection.
int32_t netOfConn(int32_t conn) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conn, r.data());
    return getField(r.data(), ConnRec::net);
}

int32_t netWeight(int32_t net) {
    uint8_t n[NetRec::size];
    NetGet(net, n);
    return getField(n, NetRec::weight);
}

// The designer's last edit, installed: the net gets a new weight.
void installNetWeight(int32_t net, int32_t weight) {
    uint8_t n[NetRec::size];
    NetGet(net, n);
    setField(n, NetRec::weight, uint8_t(weight));
    AltPush();
    AltPut(DbKind::Net, net, 0, n);
    AltPop(1);
}

// A gesture whose shapes were shown (each checked in a trial edit level) and then cancelled
// leaves the designer's last edit for Undo.
TEST_F(Steering, AGesturePreviewedAndCancelledKeepsTheLastEditForUndo) {
    struct Case {
        const char* what;
        std::function<std::vector<int32_t>()> board;
        std::function<void()> startAndPreview;
        std::function<bool()> active;
    };
    const std::vector<Case> cases = {
        {"segment drag", [this] { return bentBoard(); },
         [this] {
             pcb::preferences().AUTORIP = 0;
             host->window().layer = 1;
             clickAt(8 * g, 7 * g);
             ASSERT_TRUE(pcb::dragActive());
             moveTo(9 * g, 7 * g);
         },
         [] { return pcb::dragActive(); }},
        {"steering",
         [this] {
             const auto conns = startSteering();
             host->command(pcb::cmd::Cancel);
             return conns;
         },
         [this] {
             pickTheRatsnestLine(pcb::tool::Route1);
             ASSERT_TRUE(pcb::steerActive()) << host->lastMessage();
             grow();
             moveTo(9 * g, 4 * g);
             ASSERT_TRUE(pcb::steerPathShown());
         },
         [] { return pcb::steerActive(); }},
        {"steering that holds the corners before the stretch",
         [this] {
             PadBoardSpec board;
             board.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
             board.links = {{0, 1}, {2, 3}};
             return startWith(board, [](const std::vector<int32_t>& cs) {
                 putCorners(
                     cs[0],
                     {{4, 4, 1}, {5, 4, 1}, {6, 5, 1}, {7, 5, 0}, {10, 9, 1}, {11, 9, 1}, {12, 10, 0}});
             });
         },
         [this] {
             pcb::preferences().AUTORIP = 0;
             host->command(pcb::tool::Route3);
             host->window().layer = 1;
             clickAt(7 * g + 3 * g / 4, 6 * g);
             ASSERT_TRUE(pcb::steerActive()) << host->lastMessage();
             grow();
             moveTo(10 * g, 9 * g);
             ASSERT_TRUE(pcb::steerPathShown());
         },
         [] { return pcb::steerActive(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto conns = c.board();
        ASSERT_FALSE(c.active());
        // The last edit: the other net's weight.
        const int32_t net = netOfConn(conns[1]);
        const int32_t was = netWeight(net);
        installNetWeight(net, was == 77 ? 78 : 77);
        const int32_t edited = netWeight(net);
        ASSERT_NE(edited, was);
        c.startAndPreview();
        host->command(pcb::cmd::Cancel);
        EXPECT_FALSE(c.active());
        EXPECT_EQ(undoDepth(), 0);
        EXPECT_EQ(netWeight(net), edited);
        host->command(pcb::cmd::Undo);
        EXPECT_EQ(netWeight(net), was) << "Undo takes back the edit before the gesture";
        TearDown();
        SetUp();
    }
}

// Steering marks afresh what the held route breaks as it stands and names the first error in the
// prompt, replacing the connection's earlier markers; it still steers afterwards.
TEST_F(Steering, StartingOnARouteThatBreaksTheRulesMarksTheErrors) {
    PadBoardSpec spec;
    spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {8 * g, 7 * g}, {14 * g, 4 * g}};
    spec.links = {{0, 1}, {2, 3}};
    const auto conns = startWith(spec, [](const std::vector<int32_t>& cs) {
        putCorners(cs[0], {{4, 4, 1}, {8, 7, 1}, {9, 7, 0}, {12, 10, 0}});
    });
    pcb::preferences().AUTORIP = 0;
    int first = 0;
    for (int round = 0; round < 2; ++round) {
        host->command(pcb::tool::Route1);
        host->window().layer = 1;
        clickAt(10 * g + g / 2, 8 * g + g / 2);
        ASSERT_TRUE(pcb::steerActive()) << host->lastMessage();
        const std::string prompt = host->window().textBlock->prompt.data();
        EXPECT_EQ(prompt.rfind("Design rule error at", 0), 0u) << prompt;
        DbRec h;
        DbGet(&h);
        EXPECT_GT(h.errorCount, 0);
        if (round == 0)
            first = h.errorCount;
        else
            EXPECT_EQ(h.errorCount, first) << "the earlier markers of the connection are replaced";
        grow();
        moveTo(12 * g, 10 * g);
        EXPECT_TRUE(pcb::steerPathShown()) << "the router's map is back after the check";
        host->command(pcb::cmd::Cancel);
    }
}

// A shove that refuses every path whose copper reaches the point (9,4), and the router's offer of
// the refused path's best part (its copper cut back to the middle of its first routed segment,
// the rest a ratsnest line) as the best partial path, as the autorouter's hook makes it.
bool reachesNine(const uint8_t* path) {
    const int n = getField(path, ConnRec::cornerCount);
    for (int i = 0; i + 1 < n; ++i) {
        const uint8_t* a = element(path, ConnRec::corners, i);
        const uint8_t* b = element(path, ConnRec::corners, i + 1);
        if (getField(a, ConnCorner::layer) == 0)
            continue;
        for (const uint8_t* e : {a, b})
            if (getField(e, ConnCorner::x) == 9 * kGrid && getField(e, ConnCorner::y) == 4 * kGrid)
                return true;
    }
    return false;
}
int refusingShove(uint8_t* path) {
    return reachesNine(path) ? 0 : 1;
}
int offered = 0;
void offerPartOfRefused(const uint8_t* path) {
    ConnBuffer part;
    std::memcpy(part.data(), path, ConnRec::bufferSize);
    const int n = getField(path, ConnRec::cornerCount);
    int first = 0;
    while (first + 1 < n && getField(element(path, ConnRec::corners, first), ConnCorner::layer) == 0)
        ++first;
    if (first + 1 >= n)
        return;
    const uint8_t* a = element(path, ConnRec::corners, first);
    const uint8_t* b = element(path, ConnRec::corners, first + 1);
    uint8_t* mid = element(part.data(), ConnRec::corners, first + 1);
    std::memcpy(mid, a, ConnCorner::size);
    setField(mid, ConnCorner::x, (getField(a, ConnCorner::x) + getField(b, ConnCorner::x)) / 2);
    setField(mid, ConnCorner::y, (getField(a, ConnCorner::y) + getField(b, ConnCorner::y)) / 2);
    setField(mid, ConnCorner::layer, uint8_t(0));
    setField(mid, ConnCorner::via, uint8_t(0));
    setField(mid, ConnCorner::flags, uint16_t(0));
    std::memcpy(element(part.data(), ConnRec::corners, first + 2), element(path, ConnRec::corners, n - 1),
                ConnCorner::size);
    setField(part.data(), ConnRec::cornerCount, int16_t(first + 3));
    offered += pcb::NearestSave(part.data());
}

// A click whose path the install refuses installs the best partial path the router kept for it
// (one undo level), so what was searched is not lost; the refused copper never lands.
TEST_F(Steering, ARefusedClickInstallsTheBestPartialPathInstead) {
    const auto conns = startSteering();
    ASSERT_TRUE(pcb::steerActive()) << host->lastMessage();
    offered = 0;
    pcb::setShoveHook(refusingShove);
    pcb::setPathRefusedHook(offerPartOfRefused);
    grow();
    moveTo(9 * g, 4 * g);
    ASSERT_TRUE(pcb::steerPathShown());
    host->command(pcb::cmd::Pick);
    pcb::setShoveHook(nullptr);
    pcb::setPathRefusedHook(nullptr);
    host->command(pcb::cmd::Cancel);
    EXPECT_GT(offered, 0) << "the full path was refused";
    const auto cs = cornersOf(conns[0]);
    SCOPED_TRACE(cornerLine("after", cs));
    int routed = 0, unrouted = 0;
    for (size_t i = 0; i + 1 < cs.size(); ++i) {
        if (cs[i].layer == 0) {
            ++unrouted;
            continue;
        }
        ++routed;
        for (const Corner& e : {cs[i], cs[i + 1]}) {
            EXPECT_EQ(e.y, 4 * g) << "the partial copper runs along the first leg";
            EXPECT_LT(e.x, 9 * g) << "the refused copper up to the pointer is not installed";
        }
    }
    EXPECT_GT(routed, 0) << "the best partial path is installed";
    EXPECT_GT(unrouted, 0) << "the rest stays a ratsnest line";
    const std::string clear = shapely(conns[0]);
    EXPECT_EQ(clear.find(" from "), std::string::npos) << "the partial copper keeps its spacing: " << clear;
    EXPECT_EQ(undoDepth(), 0);
    host->command(pcb::cmd::Undo);
    for (const Corner& c : cornersOf(conns[0]))
        EXPECT_EQ(c.layer, 0) << "one undo level takes it back";
}

} // namespace
} // namespace routetest
