// The segment method: the segment table (SegAdd, SegGet), the loose-piece hand-over and the
// reconnection of a net from the table or from its connections, daisy chains included.
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obs_conversions.h"
#include "boarddb/obstacles.h"
#include "boarddb/ratsnest.h"
#include "ratsnest_fixture.h"

#include <algorithm>
#include <set>

namespace ratsnest_test {
namespace {

// SegAdd takes a raw connection record, so these tests need buffers that are not yet stored, which
// route() cannot give them.
class SegMethod : public RatsnestDb {
protected:
    // A connection buffer of the net along the corners on the layer (0: unrouted), without ends.
    std::vector<uint8_t> piece(int32_t netId, const std::vector<Point>& corners, int32_t layer, int32_t width = 100,
                               int32_t a = 0, int32_t b = 0) {
        // A component of 0 means no end and gets pin 0; otherwise the pin is 1, the single pin of
        // a one-pad component. The buffer is grown to the full record size because SegAdd and
        // ConnPut receive a bare pointer, and the test with damaged corner counts relies on that
        // room.
        auto r = connection(netId, a, a ? 1 : 0, b, b ? 1 : 0, corners, width);
        for (size_t i = 0; i + 1 < corners.size(); ++i)
            setField(elementOf(r, ConnRec::corners, int32_t(i)), ConnCorner::layer, uint8_t(layer));
        r.resize(ConnRec::bufferSize);
        return r;
    }
};

// Rule 0 is the plain sum, 100 + 20 = 120. Rules 1 and 2 weigh the axes differently, so the same
// offset gives 32 or 102, while rule 3 gives 102 with the axes swapped too. The sign of an offset
// does not matter: -100 and -20 count as 100 and 20.
TEST_F(SegMethod, DistanceRules) {
    struct Case {
        int32_t dx, dy, rule, want;
    } cases[] = {{100, 20, 0, 120}, {100, 20, 1, 32}, {-100, 20, 2, 102}, {100, 20, 3, 102},
                 {20, 100, 3, 102}, {100, 20, 4, 30},  {0, -20, 1, 20}};
    for (const Case& c : cases)
        EXPECT_EQ(ReconnDistance(c.dx, c.dy, c.rule), c.want) << c.dx << "," << c.dy << " rule " << c.rule;
}

// The stored lines a-c and c-b measure 9000 + 6000 = 15000. Joining neighbours gives a-b and b-c,
// 3000 + 6000 = 9000, so the old lines must have been replaced.
TEST_F(SegMethod, ReconnNetJoinsUnroutedPadsToTheirNearestNeighbour) {
    const int32_t a = pad(0, 0), b = pad(3000, 0), c = pad(9000, 0);
    const int32_t n = addNet("N");
    ratsnestLine(n, a, 1, c, 1);
    ratsnestLine(n, c, 1, b, 1);
    ReconnNet(n);
    const auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 2u);
    EXPECT_DOUBLE_EQ(unroutedLength(conns), 9000);
    EXPECT_TRUE(joinsAll(conns, {{a, 1}, {b, 1}, {c, 1}}));
}

TEST_F(SegMethod, HorizontalModePrefersTheFartherPadAlongX) {
    const int32_t a = pad(0, 0), far = pad(100 * 60, 0), near = pad(0, 20 * 60), d = pad(100 * 60, 40 * 60);
    const int32_t n = addNet("N", NetStyleHorizontal);
    ratsnestLine(n, a, 1, near, 1);
    ratsnestLine(n, a, 1, far, 1);
    ratsnestLine(n, far, 1, d, 1);
    ReconnNet(n);
    const auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 3u);
    bool aToFar = false;
    // A line may be stored with either pin first, so both directions count.
    for (const Conn& k : conns)
        aToFar |= (k.fromComp == a && k.toComp == far) || (k.fromComp == far && k.toComp == a);
    EXPECT_TRUE(aToFar);
}

TEST_F(SegMethod, RoutedNetKeepsItsRouteAndStyleNoneIsLeftAlone) {
    const int32_t a = pad(0, 0), b = pad(6000, 0);
    const int32_t n = addNet("N");
    route(n, a, 1, b, 1, {{0, 0}, {2000, 2000}, {6000, 2000}, {6000, 0}});
    ReconnNet(n);
    auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_TRUE(conns[0].routed());
    EXPECT_EQ(inOrderFrom(conns[0], {0, 0}), (std::vector<Point>{{0, 0}, {2000, 2000}, {6000, 2000}, {6000, 0}}));

    // Joining c-e and e-d would need only 100 + 8900 = 9000. The total of 17900 therefore shows
    // that the two stored lines were kept as they were.
    const int32_t c = pad(0, 9000), d = pad(9000, 9000), e = pad(100, 9000);
    const int32_t none = addNet("NONE", NetStyleNone);
    ratsnestLine(none, c, 1, d, 1);
    ratsnestLine(none, d, 1, e, 1);
    ReconnNet(none);
    conns = connsOf(none);
    ASSERT_EQ(conns.size(), 2u);
    EXPECT_DOUBLE_EQ(unroutedLength(conns), 9000 + 8900);
}

TEST_F(SegMethod, TrackEndingShortIsTiedToTheNearestPadAtTheNetWidth) {
    const int32_t a = pad(0, 0), b = pad(9000, 0);
    const int32_t n = addNet("N", NetStyleOrthogonal, 177);
    // Routed from a toward b, stopping at 5000; the to end was unrouted.
    auto r = piece(n, {{0, 0}, {5000, 0}, {9000, 0}}, 1, 150, a, b);
    // Clearing the layer of corner 1 makes the stretch from 5000 to 9000 unrouted, while corner 0
    // keeps the first stretch on layer 1.
    setField(elementOf(r, ConnRec::corners, 1), ConnCorner::layer, uint8_t(0));
    ConnPut(ConnCreate(), r.data());
    uint8_t nr[NetRec::size];
    NetGet(n, nr);
    const int32_t netWidth = getField(nr, NetRec::width); // the stored route bounds it
    ReconnNet(n);
    const auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(inOrderFrom(conns[0], {0, 0}), (std::vector<Point>{{0, 0}, {5000, 0}, {9000, 0}}));
    const Conn& k = conns[0];
    // The index of the unrouted segment depends on the stored direction: 1 when the connection
    // starts at a, 0 when it starts at b. The routed segment is the other one, hence 1 - unrouted
    // below.
    const size_t unrouted = k.corners.front() == Point{0, 0} ? 1 : 0;
    EXPECT_EQ(k.layers[unrouted], 0);
    EXPECT_EQ(k.widths[unrouted], netWidth);
    EXPECT_EQ(k.widths[1 - unrouted], 150);
}

// The left route covers 0 to 3000 and the right one 6000 to 9000, each with an unrouted rest that
// overlaps the other's copper. Merged, only the gap from 3000 to 6000 stays unrouted.
TEST_F(SegMethod, TwoPartialRoutesBetweenTheSamePadsBecomeOne) {
    const int32_t a = pad(0, 0), b = pad(9000, 0);
    const int32_t n = addNet("N");
    auto left = piece(n, {{0, 0}, {3000, 0}, {9000, 0}}, 1, 100, a, b);
    setField(elementOf(left, ConnRec::corners, 1), ConnCorner::layer, uint8_t(0));
    ConnPut(ConnCreate(), left.data());
    auto right = piece(n, {{0, 0}, {6000, 0}, {9000, 0}}, 1, 100, a, b);
    setField(elementOf(right, ConnRec::corners, 0), ConnCorner::layer, uint8_t(0));
    ConnPut(ConnCreate(), right.data());
    ReconnNet(n);
    const auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 1u);
    const Conn& k = conns[0];
    EXPECT_EQ(inOrderFrom(k, {0, 0}), (std::vector<Point>{{0, 0}, {3000, 0}, {6000, 0}, {9000, 0}}));
    EXPECT_DOUBLE_EQ(unroutedLength(conns), 3000);
}

TEST_F(SegMethod, SegAddKeepsOneCopyWithTheWiderWidthAndSegGetChainsCollinearPieces) {
    const int32_t n = addNet("N");
    // The second piece is the first with its ends swapped, so this also checks that direction does
    // not make a segment new. SegGet takes what it returns out of the table, which is why the next
    // call finds nothing.
    SegAdd(piece(n, {{0, 0}, {1000, 0}}, 2, 50).data());
    SegAdd(piece(n, {{1000, 0}, {0, 0}}, 2, 80).data());
    std::vector<uint8_t> out(ConnRec::bufferSize);
    ASSERT_EQ(SegGet(n, out.data()), 1);
    EXPECT_EQ(getField(out, ConnRec::cornerCount), 2);
    EXPECT_EQ(getField(elementOf(out, ConnRec::corners, 0), ConnCorner::width), 80);
    EXPECT_EQ(SegGet(n, out.data()), 0) << "the repeat was not added";

    // Three segments come back as one piece with four corners: the inner corners at 1000 and 2000
    // are kept although the run is straight. The last corner starts no segment and so has layer 0.
    SegAdd(piece(n, {{0, 0}, {1000, 0}}, 1).data());
    SegAdd(piece(n, {{1000, 0}, {2000, 0}}, 1).data());
    SegAdd(piece(n, {{2000, 0}, {3000, 0}}, 1).data());
    ASSERT_EQ(SegGet(n, out.data()), 1);
    ASSERT_EQ(getField(out, ConnRec::cornerCount), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(getField(elementOf(out, ConnRec::corners, i), ConnCorner::x), 1000 * i);
    EXPECT_EQ(getField(elementOf(out, ConnRec::corners, 3), ConnCorner::layer), 0);
    ReconnNet(n); // drops the table
}

TEST_F(SegMethod, ImportPathLooseTrackTouchingAPadJoinsTheNetAndTheRestStaysLoose) {
    const int32_t a = pad(0, 0), b = pad(9000, 0);
    const int32_t n = addNet("N");
    // Net 0 stands for loose copper. The net itself enters only as an unrouted line that names its
    // two pads; the tracks that follow name neither net nor pads and can be matched by position
    // alone.
    SegAdd(piece(n, {{0, 0}, {9000, 0}}, 0, 100, a, b).data());
    // Loose copper from b back to the middle (entered with its far end first), and a stray piece.
    SegAdd(piece(0, {{4000, 0}, {9000, 0}}, 1).data());
    SegAdd(piece(0, {{0, 0}, {4000, 0}}, 1).data());
    SegAdd(piece(0, {{20000, 20000}, {21000, 20000}}, 1).data());
    SegAdd(piece(0, {{30000, 0}, {30000, 0}}, 1).data()); // zero length: never joins anything
    // The two tracks on the line between the pads are handed over. This must happen before
    // SegReconn(n), which then builds the routed connection from them; the corner at 4000
    // disappears from the straight run.
    EXPECT_EQ(SegReconn(0), 2);
    SegReconn(n);
    const auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_TRUE(conns[0].routed());
    EXPECT_EQ(inOrderFrom(conns[0], {0, 0}), (std::vector<Point>{{0, 0}, {9000, 0}}));
    // The stray piece and one touching it within half their widths become one free trace.
    SegAdd(piece(0, {{21040, 20000}, {22000, 21000}}, 1).data());
    // The new piece starts 40 units from the stray one's end, within the 50 + 50 of the two half
    // widths. The pair shares one corner there, so the trace has three corners and not four.
    ASSERT_EQ(PlObsSeg(0), 1);
    DbRec h;
    DbGet(&h);
    ASSERT_EQ(h.obsCount, 1);
    std::vector<uint8_t> obs(ObsRec::bufferSize);
    ObsGet(1, obs.data());
    EXPECT_EQ(getField(obs, ObsRec::obsKind), ObsKindFreeTrace);
    EXPECT_EQ(getField(obs, ObsRec::net), ObsRec::noNet);
    EXPECT_EQ(getField(obs, ObsRec::layer), 1);
    ASSERT_EQ(getField(obs, ObsRec::cornerCount), 3);
    EXPECT_EQ(getField(elementOf(obs, ObsRec::corners, 2), ObsCorner::x), 22000);
    ReconnNet(n);
    // ReconnNet has dropped the table, so asking for its loose pieces again must stop with an
    // error.
    EXPECT_FATAL(PlObsSeg(0), 5244000);
}

TEST_F(SegMethod, PadOfNoNetThatNoCopperReachesStaysOutOfTheNet) {
    const int32_t a = pad(0, 0), b = pad(9000, 0), stray = pad(4000, 4000);
    const int32_t n = addNet("N");
    SegAdd(piece(n, {{0, 0}, {9000, 0}}, 0, 100, a, b).data());
    // A zero-length unrouted record brings in a pad without any track. It names a component at its
    // from end only, and net 0 leaves the pad unassigned.
    SegAdd(piece(0, {{4000, 4000}, {4000, 4000}}, 0, 100, stray, 0).data());
    SegReconn(0);
    SegReconn(n);
    const auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_TRUE(joinsAll(conns, {{a, 1}, {b, 1}}));
    ReconnNet(n);
}

TEST_F(SegMethod, PadWithoutCopperOnTheTrackLayerLeavesTheTrackLoose) {
    const int32_t a = pad(0, 0), b = pad(9000, 0);
    const int32_t n = addNet("N");
    SegAdd(piece(n, {{0, 0}, {9000, 0}}, 0, 100, a, b).data());
    // The track starts exactly at the centre of pad a, so position alone would match; the missing
    // pad copper on layer 27 is what keeps it out, and no piece is handed over.
    SegAdd(piece(0, {{0, 0}, {4000, 0}}, 27).data()); // the padstack has pads on layers 1..26
    EXPECT_EQ(SegReconn(0), 0);
    ReconnNet(n);
}

// The terminator is 1000 from the source and the first load 3000, so a join by distance would link
// source and terminator. The roles must win: source, both loads, then terminator.
TEST_F(SegMethod, DaisyChainRunsSourceLoadsTerminator) {
    // The terminator sits nearer the source than the loads.
    const int32_t src = rolePad(0, 0, 1), t = rolePad(0, 1000, 4), l1 = rolePad(3000, 0, 2), l2 = rolePad(6000, 0, 2);
    const int32_t n = addNet("ECL", NetStyleOrthogonal | NetStyleEclTree);
    ratsnestLine(n, src, 1, t, 1);
    ratsnestLine(n, t, 1, l1, 1);
    ratsnestLine(n, l1, 1, l2, 1);
    ReconnNet(n);
    const auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 3u);
    std::set<std::pair<int32_t, int32_t>> links;
    // Ordering each pair by component id makes the comparison independent of the direction and
    // sequence in which the lines were stored.
    for (const Conn& k : conns)
        links.insert(std::minmax(k.fromComp, k.toComp));
    EXPECT_EQ(links, (std::set<std::pair<int32_t, int32_t>>{std::minmax(src, l1), std::minmax(l1, l2), std::minmax(l2, t)}));
}

// The three stored lines form a loop. Three pads need two, so one must go. The flag is written to
// the database header first because DbRepair takes no argument that could select this repair.
TEST_F(SegMethod, NetSegmentRepairRebuildsEveryNet) {
    const int32_t a = pad(0, 0), b = pad(3000, 0), c = pad(9000, 0);
    const int32_t n = addNet("N");
    ratsnestLine(n, a, 1, c, 1);
    ratsnestLine(n, b, 1, c, 1);
    ratsnestLine(n, a, 1, b, 1);
    DbRec h;
    DbGet(&h);
    h.flags |= DbRepairNetSeg;
    DbPut(&h);
    DbRepair();
    const auto conns = connsOf(n);
    ASSERT_EQ(conns.size(), 2u);
    EXPECT_TRUE(joinsAll(conns, {{a, 1}, {b, 1}, {c, 1}}));
}

TEST_F(SegMethod, BadInputIsFatal) {
    const int32_t n = addNet("N");
    EXPECT_FATAL(SegAdd(piece(10001, {{0, 0}, {1, 0}}, 1).data()), 5234049);
    // The table now holds net n, so asking it for n + 1 must fail. The next check uses the same
    // net, whose style lacks NetStyleEclTree.
    SegAdd(piece(n, {{0, 0}, {1, 0}}, 1).data());
    std::vector<uint8_t> out(ConnRec::bufferSize);
    EXPECT_FATAL(SegGet(n + 1, out.data()), 5234086);
    EXPECT_FATAL(SegECLTree(n), 5237022);
    // A damaged corner count reads no further than the record's buffer.
    for (int16_t bad : {int16_t(-3), int16_t(32000)}) {
        auto r = piece(n, {{0, 0}, {1, 0}}, 1);
        setField(r, ConnRec::cornerCount, bad);
        SegAdd(r.data());
    }
    ReconnNet(n);
}

} // namespace
} // namespace ratsnest_test
