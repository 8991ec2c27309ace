// Pins on and off nets: the joins across a removed pin, stubs, the ways a pin joins a net, and
// random pin moves judged by networkx on the saved records.
#include "board_fixture.h"

#include "pcb/board_edit/pin_net.h"
#include "pcb/commands.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"

#include "boarddb/record_kinds.h"

#include "boarddb/edit_store.h"

#include <algorithm>
#include <random>
#include <set>

namespace boardtest {
namespace {

class PinNetTest : public ChainFixture {
protected:
    void chain() { chainBoard(); }
};

// In route mode the connections a pin edit takes into the level carry their router object index.
TEST_F(PinNetTest, InRouteModeTheLevelsConnectionsCarryTheirRouterObjectIndex) {
    chain();
    pcb::installRouter(true);
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    ASSERT_EQ(host->window().mode, pcb::ModeRoute);
    if (pcb::UrObjFindConn(1) == 0)
        pcb::UrObjValidate(0);
    ASSERT_GT(pcb::UrObjFindConn(1), 0) << "route mode made no router object list";
    AltPush();
    ASSERT_EQ(pcb::NetRemovePin(b, 1, n, 1, 0), 1);
    int tagged = 0;
    for (int32_t pos = 1, max = AltGetMax(); pos <= max; ++pos) {
        AltView v;
        if (!GetAltView(pos, &v) || v.kind != boarddb::DbKind::Conn)
            continue;
        EXPECT_EQ(v.tag, pcb::UrObjFindConn(v.id)) << "connection " << v.id;
        tagged += v.tag != 0;
    }
    EXPECT_GE(tagged, 2);
    AltPop(0);
    pcb::uigraph_enterRouteMode(pcb::ModeArtwork);
    pcb::installRouter(false);
}

TEST_F(PinNetTest, RemovingTheMiddlePinJoinsTheChainAndKeepsBothRoutes) {
    chain();
    AltPush();
    ASSERT_EQ(pcb::NetRemovePin(b, 1, n, 1, 0), 1);
    AltPop(1);
    const auto left = conns(n);
    ASSERT_EQ(left.size(), 1u);
    const ConnView& j = left[0];
    EXPECT_EQ(std::set<int>({j.fromComp, j.toComp}), std::set<int>({a, c}));
    ASSERT_EQ(j.corners.size(), 5u);
    // From A: the routed run, the segment into the removed pin unrouted, then B's route on.
    std::vector<int> segments;
    for (size_t i = 0; i + 1 < j.corners.size(); ++i)
        segments.push_back(j.corners[i].layer);
    if (j.fromComp == c)
        std::reverse(segments.begin(), segments.end());
    // One of the two segments at the removed pin becomes unrouted; every other keeps its layer.
    EXPECT_TRUE(segments == (std::vector<int>{1, 0, 2, 2}) || segments == (std::vector<int>{1, 1, 0, 2}))
        << ::testing::PrintToString(segments);
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 C.1\nnet 2: A.2 B.2\n");
}

TEST_F(PinNetTest, WithoutKeepRoutesTheJoinIsOneRatsnestLine) {
    chain();
    AltPush();
    ASSERT_EQ(pcb::NetRemovePin(b, 1, n, 0, 0), 1);
    AltPop(1);
    const auto left = conns(n);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(left[0].corners.size(), 2u);
    EXPECT_EQ(left[0].corners[0].layer, 0);
}

TEST_F(PinNetTest, TheLastPinOfATwoPinNetLeavesAStubThatACommitRemoves) {
    chain();
    AltPush();
    ASSERT_EQ(pcb::NetRemovePin(a, 2, m, 1, 0), 1);
    // The stub is deleted and marked in the level, its end at A.2 freed.
    const int32_t pos = AltFind(12, conns(m)[0].id);
    ASSERT_GT(pos, 0);
    AltView v;
    GetAltView(pos, &v);
    EXPECT_EQ(v.flags & 6, 6);
    EXPECT_EQ(pcb::pinHeldNet(b, 2), 0);
    AltPop(1);
    EXPECT_TRUE(conns(m).empty());
}

TEST_F(PinNetTest, APinJoiningTheNetInTheSameEditTakesUpTheStub) {
    chain();
    AltPush();
    ASSERT_EQ(pcb::NetRemovePin(a, 2, m, 1, 0), 1);
    pcb::NetConnectPin(c, 2, m);
    AltPop(1);
    const auto left = conns(m);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(std::set<int>({left[0].fromComp, left[0].toComp}), std::set<int>({b, c}));
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 C.1\nnet 2: B.2 C.2\n");
}

TEST_F(PinNetTest, AConnectionFromThePinToItselfDisappears) {
    chain();
    conn(n, b, 1, b, 1, {{0, 5000, 1}, {200, 5000, 1}, {0, 5000, 0}});
    AltPush();
    ASSERT_EQ(pcb::NetRemovePin(b, 1, n, 1, 0), 1);
    AltPop(1);
    for (const ConnView& v : conns(n))
        EXPECT_FALSE(v.fromComp == b || v.toComp == b);
}

TEST_F(PinNetTest, AForcedRemovalOfATwoPinNetLeavesNothing) {
    chain();
    AltPush();
    ASSERT_EQ(pcb::NetRemovePin(a, 2, m, 1, 1), 1);
    AltPop(1);
    EXPECT_TRUE(conns(m).empty());
}

// How a pin joins a net, case by case.
TEST_F(PinNetTest, APinJoinsANetWhereTheNetAllowsIt) {
    chain();
    const int e = net("E");
    const int d = part("D", 0, 15000);
    const size_t before = conns().size();
    AltPush();
    pcb::NetConnectPin(b, 1, n); // already on it
    EXPECT_EQ(AltGetMax(), 0);
    pcb::NetConnectPin(d, 1, n); // nearest pin end: C.1
    pcb::NetConnectPin(d, 2, e); // an empty net: a connection from the pin to itself
    AltPop(1);
    const auto all = conns();
    ASSERT_EQ(all.size(), before + 2);
    const ConnView toD = conns(n).back();
    EXPECT_EQ(toD.fromComp, c);
    EXPECT_EQ(toD.toComp, d);
    ASSERT_EQ(toD.corners.size(), 2u);
    EXPECT_EQ(toD.corners[1].x, padX(d, 1));
    EXPECT_EQ(toD.corners[1].y, padY(d, 1));
    EXPECT_EQ(toD.corners[0].layer, 0);
    const ConnView self = conns(e).back();
    EXPECT_EQ(self.fromComp, d);
    EXPECT_EQ(self.toComp, 0);
    // A second pin takes the free end of the new connection; nothing more is made.
    AltPush();
    pcb::NetConnectPin(a, 2, e);
    AltPop(1);
    ASSERT_EQ(conns(e).size(), 1u);
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 C.1 D.1\nnet 2: A.2 B.2\nnet 3: A.2 D.2\n");
}

TEST_F(PinNetTest, ConnectionsDeletedInTheLevelAreNotJoined) {
    chain();
    const int d = part("D", 0, 15000);
    AltPush();
    // C.1's connection is deleted in the level: D.1 joins through the nearest live pin, B.1.
    for (const ConnView& v : conns(n))
        if (v.toComp == c) {
            std::vector<uint8_t> r(boarddb::ConnRec::bufferSize);
            AltGet(12, v.id, r.data());
            AltView view;
            AltLoad(AltPut(12, v.id, 0, r.data()), &view, r.data());
            view.flags |= kAltViewDelete;
            AltStore(&view, r.data());
        }
    pcb::NetConnectPin(d, 1, n);
    AltPop(1);
    const ConnView toD = conns(n).back();
    EXPECT_EQ(toD.toComp, d);
    EXPECT_NE(toD.fromComp, c);
}

// Random trees of a net's pins; random pins moved to a second net in one edit each. The pins left
// on either net must form one group each (networkx on the saved records).
TEST_F(PinNetTest, RandomPinMovesLeaveEachNetInOneGroup) {
    std::mt19937 rng(77);
    for (int round = 0; round < 6; ++round) {
        newDesign();
        const int parts = 4 + int(rng() % 5);
        std::vector<int> ids;
        for (int i = 0; i < parts; ++i)
            ids.push_back(part(std::string(1, char('A' + i)), int32_t(i % 3) * 4000, int32_t(i / 3) * 4000));
        const int n1 = net("ONE"), n2 = net("TWO");
        // A random tree over pin 1 of every part, some branches routed with a bend.
        for (int i = 1; i < parts; ++i) {
            const int j = int(rng() % unsigned(i));
            const int32_t x0 = padX(ids[j], 1), y0 = padY(ids[j], 1), x1 = padX(ids[i], 1), y1 = padY(ids[i], 1);
            if (rng() % 2)
                conn(n1, ids[j], 1, ids[i], 1, {{x0, y0, 1}, {x1, y0, 2}, {x1, y1, 0}});
            else
                conn(n1, ids[j], 1, ids[i], 1, {{x0, y0, 0}, {x1, y1, 0}});
        }
        std::set<int> on1(ids.begin(), ids.end()), on2;
        const int moves = 1 + int(rng() % unsigned(parts - 2));
        for (int k = 0; k < moves; ++k) {
            std::vector<int> pick(on1.begin(), on1.end());
            const int p = pick[rng() % pick.size()];
            AltPush();
            ASSERT_EQ(pcb::NetRemovePin(p, 1, n1, int(rng() % 2), 0), 1);
            pcb::NetConnectPin(p, 1, n2);
            AltPop(1);
            on1.erase(p);
            on2.insert(p);
        }
        auto group = [&](const std::set<int>& s) {
            std::vector<std::string> names;
            for (const int id : s)
                names.push_back(std::string(1, char('A' + id - 1)) + ".1");
            std::sort(names.begin(), names.end());
            std::string out;
            for (const auto& x : names)
                out += (out.empty() ? "" : " ") + x;
            return out;
        };
        const std::string want = "net 1: " + group(on1) + "\nnet 2: " + group(on2) + "\n";
        EXPECT_EQ(savedPinGroups(), want) << "round " << round;
    }
}

} // namespace
} // namespace boardtest
