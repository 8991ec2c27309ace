// The held nets' commands through the window's command numbers.
#include "board_fixture.h"

#include "pcb/board_edit/net_commands.h"
#include "pcb/edit/edit_context.h"

#include "boarddb/attributes.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/free_vias.h"
#include "boarddb/memory.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_field.h"

#include <algorithm>
#include <set>
#include <utility>

namespace boardtest {
namespace {

using namespace pcb::netcmd;

// Runs the net commands on held nets and compares the connections' corners, widths and pin groups
// before and after. board() lays out one partly routed and one fully routed connection, and run()
// holds net N and sends a command number to the host. Later tests hold several nets, add a free
// via or join four parts in a chain, but follow the same path of build, hold, command and read
// back. Where a command asks a question, the host's answers must be queued before it is sent.
class NetCommandsTest : public BoardFixture {
protected:
    // Net N: A.1 - B.1 unrouted, routed, unrouted, routed; B.1 - C.1 fully routed, its first
    // corner locked.
    void board() {
        // Starting from a new design lets a test call board() again for each of its cases.
        newDesign();
        a = part("A", 0, 0);
        b = part("B", 0, 5000);
        c = part("C", 0, 10000);
        n = net("N");
        // A corner's layer is that of the segment starting there, and 0 means unrouted. Layers 0,
        // 1, 0, 1 thus give four segments, and the closing 0 is the end corner.
        first = conn(n, a, 1, b, 1, {{0, 0, 0}, {0, 1000, 1}, {0, 2000, 0}, {0, 3000, 1}, {0, 5000, 0}});
        second = conn(n, b, 1, c, 1, {{0, 5000, 2, 1}, {0, 7500, 2}, {0, 10000, 0}});
    }
    std::vector<int> layersOf(int id) {
        for (const ConnView& v : conns())
            if (v.id == id) {
                std::vector<int> out;
                for (const Corner& k : v.corners)
                    out.push_back(k.layer);
                return out;
            }
        // An id that no longer exists gives an empty list, so a lost connection shows up as a
        // failed comparison.
        return {};
    }
    int run(int command) {
        // The net is held on every call, because the commands clear the edit store when they
        // finish.
        hold(11, {n});
        return host->command(command);
    }
    int a = 0, b = 0, c = 0, n = 0, first = 0, second = 0;
};

TEST_F(NetCommandsTest, UnroutesAndMergesAsEachCommandSays) {
    struct Case {
        int command;
        std::vector<int> firstLayers, secondLayers;
    };
    // In the first connection, UnrouteMiddle removes the routed piece between two unrouted ones
    // and joins the three, so 0, 1, 0, 1, 0 becomes 0, 1, 0. UnroutePartial clears connections
    // that still have an unrouted piece, so the second is kept. UnrouteUnlocked leaves the second
    // whole although just its first corner is locked. MergeUnrouted changes nothing, as no two
    // unrouted segments are neighbours.
    const std::vector<Case> cases = {
        {UnrouteMiddle, {0, 1, 0}, {2, 2, 0}},
        {UnroutePartial, {0, 0}, {2, 2, 0}},
        {UnrouteAll, {0, 0}, {0, 0}},
        {UnrouteUnlocked, {0, 0}, {2, 2, 0}},
        {MergeUnrouted, {0, 1, 0, 1, 0}, {2, 2, 0}},
    };
    for (const Case& k : cases) {
        board();
        EXPECT_EQ(run(k.command), 1) << k.command;
        EXPECT_EQ(AltGetDepth(), 0);
        EXPECT_EQ(layersOf(first), k.firstLayers) << k.command;
        EXPECT_EQ(layersOf(second), k.secondLayers) << k.command;
    }
}

TEST_F(NetCommandsTest, ThreeUnroutedSegmentsMergeIntoOne) {
    board();
    // The segments from y 0 to 10, 20 and 30 are all unrouted and become one from 0 to 30; the
    // routed segment from 30 stays.
    const int third = conn(n, a, 2, c, 2, {{1000, 0, 0}, {1000, 10, 0}, {1000, 20, 0}, {1000, 30, 1}, {1000, 10000, 0}});
    run(MergeUnrouted);
    EXPECT_EQ(layersOf(third), (std::vector<int>{0, 1, 0}));
}

TEST_F(NetCommandsTest, LockThenUnlockLeavesNothingLocked) {
    board();
    run(LockRoutes);
    // Corner 1 was unlocked on both connections, so a set bit there must come from the command.
    for (const ConnView& v : conns(n))
        EXPECT_TRUE(v.corners[1].flags & 1);
    run(UnlockRoutes);
    for (const ConnView& v : conns(n))
        for (const Corner& k : v.corners)
            EXPECT_EQ(k.flags & 3, 0);
}

TEST_F(NetCommandsTest, NewNetsTakeTheNextFreeNameAndDeleteTakesTheNetsConnections) {
    board();
    DbRec h;
    DbGet(&h);
    run(NewNet);
    DbRec after;
    DbGet(&after);
    ASSERT_EQ(after.netCount, h.netCount + 1);
    uint8_t r[boarddb::NetRec::size];
    // A new net gets the highest number, so the count read after the command is also its id.
    NetGet(after.netCount, r);
    const std::string name = NameStr(boarddb::getField(r, boarddb::NetRec::name));
    EXPECT_NE(name, "N");
    EXPECT_EQ(NetFind(name.c_str()), after.netCount);
    EXPECT_EQ(host->lastMessage(), "Net " + name + " created.");
    host->answers = {1};
    // run() holds N again, so it is N that is deleted and not the net just created.
    run(DeleteNets);
    EXPECT_TRUE(conns(n).empty());
}

TEST_F(NetCommandsTest, ColourAndFlagChangeOnlyTheHeldNets) {
    board();
    const int other = net("O");
    uint8_t r[boarddb::NetRec::size];
    NetGet(other, r);
    // The colour is read before the commands, so the test doesn't depend on what a new net's
    // colour is.
    const int32_t otherColour = boarddb::getField(r, boarddb::NetRec::colour);
    // The colour commands are numbered upwards from ColourFirst; the one at offset 6 gives the
    // 0xFF0000 checked below.
    run(ColourFirst + 2 * 3);
    run(ToggleFlag);
    NetGet(n, r);
    EXPECT_EQ(uint32_t(boarddb::getField(r, boarddb::NetRec::colour)), 0xFF0000u);
    EXPECT_EQ(boarddb::getField(r, boarddb::NetRec::flags) & 1, 1);
    NetGet(other, r);
    EXPECT_EQ(boarddb::getField(r, boarddb::NetRec::colour), otherColour);
}

TEST_F(NetCommandsTest, WithoutAHeldNetTheCommandsAreNotTheBoardEdits) {
    board();
    const auto before = conns();
    // Called directly and not through run(), so nothing is held. The command still answers 1, and
    // the refusal text tells that it did no work.
    EXPECT_EQ(pcb::netCommand(UnrouteAll), 1);
    EXPECT_NE(pcb::edit::lastRefusal().find("No net"), std::string::npos);
    EXPECT_EQ(conns().size(), before.size());
    EXPECT_EQ(layersOf(second), (std::vector<int>{2, 2, 0}));
}

} // namespace
} // namespace boardtest

namespace boardtest {
namespace {

// Returns the width stored at a corner, which applies to the segment that starts there.
int32_t widthAt(int id, int corner) {
    std::vector<uint8_t> r(boarddb::ConnRec::bufferSize);
    ConnGet(id, r.data());
    return boarddb::getField(boarddb::element(r.data(), boarddb::ConnRec::corners, corner), boarddb::ConnCorner::width);
}

// Stores a net's width for one layer as an attribute: the major id is the net, the minor id the
// layer.
void layerWidth(int net, int layer, int32_t width) {
    uint8_t a[boarddb::AttrRec::size] = {};
    boarddb::setField(a, boarddb::AttrRec::key, boarddb::AttrKeyNetLayerWidth);
    boarddb::setField(a, boarddb::AttrRec::majorKind, uint8_t(11));
    boarddb::setField(a, boarddb::AttrRec::majorId, int16_t(net));
    boarddb::setField(a, boarddb::AttrRec::minorId, int16_t(layer));
    boarddb::setField(a, boarddb::AttrRec::number, width);
    AttrPut(a);
}

TEST_F(NetCommandsTest, EachHeldNetTakesItsOwnWidthsPerLayer) {
    board();
    const int m = net("M");
    const int other = conn(m, a, 2, b, 2, {{1000, 0, 1}, {1000, 2500, 2}, {1000, 5000, 0}});
    layerWidth(n, 1, 300);
    layerWidth(m, 1, 500);
    // Both nets are held together, with different widths for layer 1, so a width taken from the
    // wrong net would show.
    hold(11, {n, m});
    EXPECT_EQ(host->command(LayerWidths), 1);
    // Corners 1 and 3 start the two segments of this connection that lie on layer 1.
    EXPECT_EQ(widthAt(first, 1), 300);
    EXPECT_EQ(widthAt(first, 3), 300);
    EXPECT_EQ(widthAt(second, 0), 100) << "layer 2 of net N has no width of its own";
    EXPECT_EQ(widthAt(other, 0), 500);
    EXPECT_EQ(widthAt(other, 1), 100);
}

} // namespace
} // namespace boardtest

namespace boardtest {
namespace {

// Net N from A.1 through a free via to B.1, routed on layer 1.
class FreeViaUnrouteTest : public NetCommandsTest {
protected:
    void viaBoard() {
        newDesign();
        FrViaSetupDatabase();
        a = part("A", 0, 0);
        b = part("B", 0, 5000);
        n = net("N");
        // The via starts as an ordinary part and becomes a free via through its kind flags and
        // footprint, which are written before any connection ends on it.
        via = part("~FV1", 0, 2500);
        std::vector<uint8_t> r(UnionBufferSize);
        CompGet(via, r.data());
        boarddb::setField(r.data(), boarddb::CompRec::kindFlags, uint16_t(boarddb::CompKindFreeVia));
        boarddb::setField(r.data(), boarddb::CompRec::footprint, int16_t(FrViaGetFootprint(1)));
        CompPut(via, r.data());
        // The route is two connections that meet at the via's pin 1, so removing the via means
        // joining them into one.
        conn(n, a, 1, via, 1, {{0, 0, 1}, {0, 2500, 0}});
        conn(n, via, 1, b, 1, {{0, 2500, 1}, {0, 5000, 0}});
    }
    int via = 0;
};

TEST_F(FreeViaUnrouteTest, UnrouteAllAsksAboutFreeViasAndRemovesThemOnYes) {
    viaBoard();
    // Answer 0 declines the removal: the segments are still unrouted, but the via and its pin stay
    // on the net.
    host->answers = {0};
    hold(11, {n});
    EXPECT_EQ(host->command(UnrouteAll), 1);
    EXPECT_GT(CompFind("~FV1"), 0) << "No keeps the via";
    for (const ConnView& v : conns(n))
        EXPECT_EQ(v.corners.front().layer, 0);
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 ~FV1.1\n");
    host->answers = {1};
    hold(11, {n});
    // Nothing is routed any more, yet the question comes again, and on yes the net is left with a
    // plain two-corner line between A.1 and B.1.
    EXPECT_EQ(host->command(UnrouteAll), 1);
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1\n");
    for (const ConnView& v : conns(n)) {
        EXPECT_NE(v.fromComp, via);
        EXPECT_NE(v.toComp, via);
        EXPECT_EQ(v.corners.size(), 2u);
    }
}

// Minimize on a held net whose four pins (on the new design's padstack, which has no copper) are
// joined as a chain re-points the connections into the star around C, one undo step; the saved
// board, read by networkx, keeps all four pins in one group. Undo brings the chain back.
TEST_F(NetCommandsTest, MinimizeRepointsAChainIntoTheStar) {
    newDesign();
    // A, B and D each lie 5000 from C. The chain's A to B leg is about 7071 long, so replacing it
    // with A to C shortens the net from about 17071 to 15000.
    const int pa = part("A", -5000, 0), pb = part("B", 0, 5000), pc = part("C", 0, 0), pd = part("D", 5000, 0);
    const int s = net("S");
    const auto line = [&](int from, int to) {
        return conn(s, from, 1, to, 1, {{padX(from, 1), padY(from, 1)}, {padX(to, 1), padY(to, 1)}});
    };
    line(pa, pb);
    line(pb, pc);
    line(pc, pd);
    // The pin pairs each connection joins, in no order.
    const auto pairs = [&] {
        // Ordering the two ends makes a connection equal to its reverse, and the multiset keeps
        // duplicates, so a doubled connection wouldn't go unnoticed.
        std::multiset<std::pair<int, int>> out;
        for (const ConnView& v : conns(s))
            out.insert(std::minmax(v.fromComp, v.toComp));
        return out;
    };
    const auto chain = pairs();
    hold(11, {s});
    EXPECT_EQ(host->command(Minimize), 1);
    EXPECT_EQ(AltGetDepth(), 0);
    const auto star = conns(s);
    ASSERT_EQ(star.size(), 3u);
    // Three connections that all touch C, together with the single pin group below, leave the star
    // as the one possible shape.
    for (const ConnView& v : star)
        EXPECT_TRUE(v.fromComp == pc || v.toComp == pc) << v.id;
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 C.1 D.1\n");
    // One undo has to restore the whole chain, which it can do just when the command recorded all
    // its changes as a single step.
    ASSERT_EQ(host->command(pcb::cmd::Undo), 1);
    EXPECT_EQ(pairs(), chain);
}

} // namespace
} // namespace boardtest
