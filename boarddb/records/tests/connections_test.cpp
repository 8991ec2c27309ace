/*
 * Checks how connections are stored and found: what a put fills in or deletes, extents, widths
 * shared with the net, renumbering on deletion, visibility, lookups by end, component and node,
 * and the limit on ids. The tests work on the board of buildBoard, which already holds connection
 * 1 from U1 pin 2 to U2 pin 1, so new ids start at 2. Records go in through ConnCreate followed by
 * ConnPut and are read back as fresh copies with connRecord. Ids are not stable, since a deletion
 * can give the last connection another id.
 */
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/nets.h"
#include "boarddb/obstacles.h"
#include "boarddb/texts.h"
#include "records/connections_internal.h"
#include "records_fixture.h"

namespace records_test {
namespace {

std::vector<uint8_t> connRecord(int32_t id) {
    // Starts as zeros, so an id without a record can be compared with an empty buffer of the same
    // size.
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(id, r.data());
    return r;
}

// A field of corner i of a connection record.
template <class T> T cornerField(const std::vector<uint8_t>& r, int32_t i, RecField<T> f) {
    return getField(elementOf(r, ConnRec::corners, i), f);
}

int16_t connCount() {
    // Reads the count from the database header afresh each time, as puts and deletions change it.
    DbRec h;
    DbGet(&h);
    return h.connCount;
}

// A connection tagged by its middle corner's y, for following it through renumberings.
int32_t addTagged(int32_t y) {
    // The ends are the same for every tag, so the middle corner is what tells these connections
    // apart.
    auto r = connection(1, 1, 2, 2, 1, {{500, 0}, {2500, y}, {4500, 0}});
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

int32_t tagOf(int32_t id) {
    return cornerField(connRecord(id), 1, ConnCorner::y);
}

} // namespace

using RecordsConnections = RecordsDb;

TEST_F(RecordsConnections, CreatedStoredAndDeletedByTheirEnds) {
    buildBoard();
    const int32_t id = ConnCreate();
    EXPECT_EQ(connRecord(id), std::vector<uint8_t>(ConnRec::bufferSize)) << "no record until the first put";
    // Both ends have component 0, and the put removes the connection again, which leaves the one
    // from buildBoard.
    auto loose = connection(1, 0, 0, 0, 0, {{0, 0}, {10, 0}});
    ConnPut(id, loose.data());
    EXPECT_EQ(connCount(), 1) << "a put without end components deletes the connection";

    std::vector<uint8_t> n(NetRec::size);
    NetGet(2, n.data());
    // With the minimum and the normal width at 0, the maximum of 12 is the one width left to take.
    setField(n, NetRec::minWidth, 0);
    setField(n, NetRec::width, 0);
    setField(n, NetRec::maxWidth, 12);
    NetPut(2, n.data());
    // A single corner at the origin is enough for an unrouted connection: the put makes it two
    // corners and places them on U1 pin 1 at x -500 and U2 pin 2 at x 5500.
    auto ratsnest = connection(2, 1, 1, 2, 2, {{0, 0}});
    const int32_t r = ConnCreate();
    ConnPut(r, ratsnest.data());
    const auto got = connRecord(r);
    EXPECT_EQ(getField(got, ConnRec::cornerCount), 2);
    EXPECT_EQ(cornerField(got, 0, ConnCorner::x), -500) << "ends sit on the pad centres";
    EXPECT_EQ(cornerField(got, 1, ConnCorner::x), 5500);
    EXPECT_EQ(cornerField(got, 0, ConnCorner::layer), 0);
    EXPECT_EQ(cornerField(got, 0, ConnCorner::width), 12)
        << "width from the net's maximum when the others are 0";
}

// Extents stay inside the coordinate range however wide a track is or near the edge it lies: a
// damaged file's width must not wrap the box round to the other side.
TEST_F(RecordsConnections, ExtentsOfHugeWidthsStopAtTheEdgeOfTheRange) {
    // The box reaches half the width, rounded down, from the corners: width 100 at x 1000 gives
    // 950 to 1050. At x 2147483000 with width 4000 the right side would be 2147485000, past the
    // 32-bit range, so it stops at INT32_MAX while the left side is still exact.
    const struct {
        int32_t x, width;
        DbBox expected;
    } cases[] = {
        {1000, 100, {950, -50, 1050, 50}},
        {2147483000, 4000, {2147481000, -2000, INT32_MAX, 2000}},
        {-2147483000, 4000, {INT32_MIN, -2000, -2147481000, 2000}},
        {0, 2147483647, {-1073741823, -1073741823, 1073741823, 1073741823}},
        {2000000000, 2147483647, {926258177, -1073741823, INT32_MAX, 1073741823}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Both corners are the same point, so the box comes from the width alone.
        auto r = connection(1, 1, 1, 2, 2, {{c.x, 0}, {c.x, 0}}, c.width);
        ConnCalcMinMax(r.data());
        const DbBox got = getBox(r.data(), ConnRec::extents);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.bottom, c.expected.bottom);
        EXPECT_EQ(got.right, c.expected.right);
        EXPECT_EQ(got.top, c.expected.top);
    }
}

TEST_F(RecordsConnections, RoutedWidthsComeFromTheNetAndTheNetLearnsThem) {
    buildBoard();
    std::vector<uint8_t> n(NetRec::size);
    NetGet(2, n.data());
    setField(n, NetRec::minWidth, 0);
    setField(n, NetRec::maxWidth, 0);
    setField(n, NetRec::width, 90);
    NetPut(2, n.data());
    auto r = connection(2, 1, 2, 2, 1, {{500, 0}, {2000, 0}, {3000, 500}, {4500, 0}}, 60);
    // Corner 2 begins the last of the three segments, so that segment has no width while the other
    // two have 60.
    setField(elementOf(r, ConnRec::corners, 2), ConnCorner::width, 0);
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    const auto got = connRecord(id);
    EXPECT_EQ(cornerField(got, 2, ConnCorner::width), 90) << "the last segment without width takes the net's";
    EXPECT_TRUE(getField(got, ConnRec::flags) & ConnFlagNoShove) << "differing widths";
    NetGet(2, n.data());
    // Both limits were 0 and become 60, the width the route brought along. The 90 filled in from
    // the net does not raise the maximum.
    EXPECT_EQ(getField(n, NetRec::minWidth), 60);
    EXPECT_EQ(getField(n, NetRec::maxWidth), 60);
}

TEST_F(RecordsConnections, DeletionMovesTheLastIntoTheHole) {
    buildBoard();
    // Ids 2 to 9 are handed out in this order, so at first each tag equals its id.
    for (int32_t y = 2; y <= 9; ++y)
        addTagged(y);
    ConnSort();
    EXPECT_EQ(ConnNetFirst(1), 9) << "net lists run from the highest id down";
    EXPECT_EQ(ConnNetNext(9), 8);

    // Follows connection 9, the last one, which is about to move into the place of the deleted 5.
    // The tracked id must then read 5.
    TrackConnIndexRenumber(9);
    ConnDelete(5);
    EXPECT_EQ(connCount(), 8);
    EXPECT_EQ(tagOf(5), 9);
    EXPECT_EQ(ReturnTrackConnIndex(), 5);
    int walked = 0;
    // Walks the net's list after the deletion without sorting again, so the renumbering has to
    // leave the links whole.
    for (int32_t c = ConnNetFirst(1); c != 0; c = ConnNetNext(c))
        ++walked;
    EXPECT_EQ(walked, 8);

    TrackConnIndexRenumber(5);
    // The first element is the number of ids that follow: 2, 8 and 2. The repeated 2 counts once,
    // so eight connections become six.
    std::vector<int16_t> list = {3, 2, 8, 2};
    boarddb::rec::ConnDeleteList(list.data());
    EXPECT_EQ(connCount(), 6);
    std::vector<int32_t> tags;
    for (int32_t id = 1; id <= 6; ++id)
        tags.push_back(tagOf(id));
    // The listed ids mean the numbering before the call. With 8 gone, 7 is the last and fills the
    // hole at 2. Id 5 still holds the connection tagged 9, so the tracked id does not change.
    EXPECT_EQ(tags, (std::vector<int32_t>{1000, 7, 3, 4, 9, 6}));
    EXPECT_EQ(ReturnTrackConnIndex(), 5);
}

TEST_F(RecordsConnections, VisibleWhenTouchingTheWindow) {
    buildBoard();
    DbRec h;
    DbGet(&h);
    const auto got = connRecord(1);
    h.visMinX = getBox(got.data(), ConnRec::extents).right; // the window starts where the connection ends
    h.visMaxX = h.visMinX + 1000;
    // The window is far taller than the board, so x alone decides.
    h.visMinY = -100000;
    h.visMaxY = 100000;
    DbPut(&h);
    EXPECT_EQ(ConnIsVisible(1), 1);
    // One unit further and the edges no longer touch, which shows that the comparison includes the
    // edge itself.
    h.visMinX += 1;
    DbPut(&h);
    EXPECT_EQ(ConnIsVisible(1), 0);
}

TEST_F(RecordsConnections, LookupsByEndByComponentAndByNode) {
    buildBoard(); // connection 1: U1 pin 2 to U2 pin 1
    auto back = connection(2, 2, 2, 1, 1, {{5500, 0}, {-500, 0}});
    ConnPut(ConnCreate(), back.data());
    // Component 0 marks a node end, and 7 is then the node's number rather than a pin.
    auto node = connection(1, 0, 7, 1, 1, {{-900, 0}, {-500, 0}});
    const int32_t fromNode = ConnCreate();
    ConnPut(fromNode, node.data());

    EXPECT_EQ(ConnFind(1, 2, 0), 1);
    EXPECT_EQ(ConnFind(1, 1, 0), 2) << "the to end counts as well";
    EXPECT_EQ(ConnFind(1, 1, 2), fromNode) << "the search starts after the given id";
    EXPECT_EQ(ConnFind(1, 2, 1), 0);

    // The two connections join the same components but at different pins, which is not a shared
    // end.
    EXPECT_EQ(ConnCommon(1, back.data()), 0);
    auto sharesU2Pin1 = connection(2, 2, 1, 0, 3, {{0, 0}, {1, 0}});
    EXPECT_EQ(ConnCommon(1, sharesU2Pin1.data()), 1);
    auto sameNode = connection(2, 0, 7, 0, 8, {{0, 0}, {1, 0}});
    EXPECT_EQ(ConnCommon(fromNode, sameNode.data()), 0) << "node ends are never shared ends";

    EXPECT_EQ(ConnCompFirst(1), fromNode) << "per component from the highest id down";
    // The component has to be passed along, because a connection lies in the lists of both its end
    // components: after connection 2, the walk for component 1 goes on to 1.
    EXPECT_EQ(ConnCompNext(1, fromNode), 2);
    EXPECT_EQ(ConnCompNext(1, 2), 1);
    EXPECT_EQ(ConnCompNext(1, 1), 0);
    EXPECT_EQ(ConnCompFirst(2), 2);

    ConnRenumberNode(fromNode, 7, 9);
    EXPECT_EQ(getField(connRecord(fromNode), ConnRec::fromPin), 9);
    EXPECT_EQ(getField(connRecord(fromNode), ConnRec::toPin), 1) << "a component end keeps its pin";
    // The to end has the number 1 as well, but as a pin of component 1, so it must not become 5.
    ConnRenumberNode(fromNode, 1, 5);
    EXPECT_EQ(getField(connRecord(fromNode), ConnRec::toPin), 1) << "only node ends are renamed";
}

TEST_F(RecordsConnections, IdsFrom16000OnLiveInTheSecondTable) {
    buildBoard();
    // Ids are handed out one by one, so the first id past the boundary is reached by creating all
    // those before it.
    while (ConnCreate() < 16000) {
    }
    auto r = connection(2, 1, 1, 2, 2, {{-500, 0}, {5500, 0}});
    ConnPut(16000, r.data());
    const auto got = connRecord(16000);
    EXPECT_EQ(getField(got, ConnRec::fromComp), 1);
    EXPECT_EQ(getField(got, ConnRec::toComp), 2);
    EXPECT_EQ(cornerField(got, 1, ConnCorner::x), 5500);
    EXPECT_EQ(ConnNetFirst(2), 16000);
    // The neighbour below the boundary was created but not put, and must still be empty after the
    // write to 16000.
    EXPECT_EQ(connRecord(15999), std::vector<uint8_t>(ConnRec::bufferSize));
}

} // namespace records_test

namespace records_test {

using RecordsLimitsDeathTest = RecordsDb;

// A record past its kind's most ends the program with a report that names the limit and the
// count the design asked for, on the standard error as well as in the log, so that a batch run
// does not end with its exit code alone.
TEST_F(RecordsLimitsDeathTest, ARecordPastTheLimitStopsWithTheLimitAndTheCount) {
    // EXPECT_EXIT runs its block in a child process, so the thousands of records made there do not
    // reach the parent and each kind starts from the same board.
    buildBoard();
    const struct {
        const char* kind;
        int32_t (*create)();
    } cases[] = {{"connections", ConnCreate}, {"obstacles", ObsCreate}, {"texts", TextCreate},
                 {"components", CompCreate}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The loop goes by the returned id, so records already on the board do not matter. It ends
        // once 32000 is handed out, and the next create has to stop the program.
        EXPECT_EXIT(
            {
                for (int32_t id = 0; id < 32000;)
                    id = c.create();
                c.create();
            },
            ::testing::ExitedWithCode(DbFatalExitCode),
            std::string("a design holds at most 32000 ") + c.kind + "; this one needs 32001");
    }
}

} // namespace records_test
