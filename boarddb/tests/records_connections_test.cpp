/*
 * Stores, deletes, sorts and looks up connections, passing them as raw byte records: 36 header
 * bytes followed by 20 bytes per corner. The tests build the small board first, which already
 * stores connection 1, so connections they add start at id 2. Net lists, component lists and a
 * tracked id are read back after changes to show that they follow the renumbering.
 */
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/nets.h"
#include "records_fixture.h"

namespace records_test {
namespace {

std::vector<uint8_t> connRecord(int32_t id) {
    // The buffer has room for 1001 corners: 36 + 20 * 1001 = 20056. A connection that was created
    // but not put compares equal to it while still all zero.
    std::vector<uint8_t> r(20056);
    ConnGet(id, r.data());
    return r;
}

int16_t connCount() {
    DbRec h;
    DbGet(&h);
    return h.connCount;
}

// A connection tagged by its middle corner's y, for following it through renumberings.
int32_t addTagged(int32_t y) {
    auto r = connection(1, 1, 2, 2, 1, {{500, 0}, {2500, y}, {4500, 0}});
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

int32_t tagOf(int32_t id) {
    // The offset skips the header, the first corner and the x of the second, which is where
    // addTagged put its y.
    return get32(connRecord(id), 36 + 20 + 4);
}

} // namespace

using RecordsConnections = RecordsDb;

TEST_F(RecordsConnections, CreatedStoredAndDeletedByTheirEnds) {
    buildBoard();
    const int32_t id = ConnCreate();
    EXPECT_EQ(connRecord(id), std::vector<uint8_t>(20056)) << "no record until the first put";
    auto loose = connection(1, 0, 0, 0, 0, {{0, 0}, {10, 0}});
    ConnPut(id, loose.data());
    EXPECT_EQ(connCount(), 1) << "a put without end components deletes the connection";

    std::vector<uint8_t> n(44);
    NetGet(2, n.data());
    // Offsets 16, 20 and 24 hold the net's minimum, normal and maximum width. Only the maximum
    // stays non-zero, so the 12 read back below can come from nowhere else.
    set32(n, 16, 0);
    set32(n, 20, 0);
    set32(n, 24, 12);
    NetPut(2, n.data());
    // One corner at the origin goes in and two come back. U1 stands at x 0 with pad 1 at -500, U2
    // at 5000 with pad 2 at +500, which gives the ends -500 and 5500.
    auto ratsnest = connection(2, 1, 1, 2, 2, {{0, 0}});
    const int32_t r = ConnCreate();
    ConnPut(r, ratsnest.data());
    const auto got = connRecord(r);
    EXPECT_EQ(get16(got, 34), 2);
    EXPECT_EQ(get32(got, 36), -500) << "ends sit on the pad centres";
    EXPECT_EQ(get32(got, 36 + 20), 5500);
    EXPECT_EQ(got[36 + 13], 0);
    EXPECT_EQ(get32(got, 36 + 8), 12) << "width from the net's maximum when the others are 0";
}

TEST_F(RecordsConnections, RoutedWidthsComeFromTheNetAndTheNetLearnsThem) {
    buildBoard();
    std::vector<uint8_t> n(44);
    NetGet(2, n.data());
    set32(n, 16, 0);
    set32(n, 24, 0);
    set32(n, 20, 90);
    NetPut(2, n.data());
    auto r = connection(2, 1, 2, 2, 1, {{500, 0}, {2000, 0}, {3000, 500}, {4500, 0}}, 60);
    // Four corners make three segments; the first two keep width 60 and this clears the third.
    set32(r, 36 + 20 * 2 + 8, 0);
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    const auto got = connRecord(id);
    EXPECT_EQ(get32(got, 36 + 20 * 2 + 8), 90) << "the last segment without width takes the net's";
    EXPECT_TRUE(get16(got, 30) & 0x2) << "differing widths";
    NetGet(2, n.data());
    // Minimum and maximum both become 60. The 90 filled in from the net itself does not raise the
    // maximum.
    EXPECT_EQ(get32(n, 16), 60);
    EXPECT_EQ(get32(n, 24), 60);
}

TEST_F(RecordsConnections, DeletionMovesTheLastIntoTheHole) {
    buildBoard();
    // Ids 2 to 9 get tags equal to their ids, while connection 1 from the board has tag 1000.
    for (int32_t y = 2; y <= 9; ++y)
        addTagged(y);
    ConnSort();
    EXPECT_EQ(ConnNetFirst(1), 9) << "net lists run from the highest id down";
    EXPECT_EQ(ConnNetNext(9), 8);

    // Id 9 is the last one, so it moves into slot 5 on the deletion and the tracked index must
    // move with it.
    TrackConnIndexRenumber(9);
    ConnDelete(5);
    EXPECT_EQ(connCount(), 8);
    EXPECT_EQ(tagOf(5), 9);
    EXPECT_EQ(ReturnTrackConnIndex(), 5);
    int walked = 0;
    for (int32_t c = ConnNetFirst(1); c != 0; c = ConnNetNext(c))
        ++walked;
    EXPECT_EQ(walked, 8);

    TrackConnIndexRenumber(5);
    // The first element is the count, followed by ids 2, 8 and 2 again. The repeated id counts
    // once, so 8 connections become 6. Deleting 8 before 2 lets tag 7 drop into slot 2; in the
    // other order tag 8 would have moved there and survived.
    std::vector<int16_t> list = {3, 2, 8, 2};
    boarddb::ConnDeleteList(list.data());
    EXPECT_EQ(connCount(), 6);
    std::vector<int32_t> tags;
    for (int32_t id = 1; id <= 6; ++id)
        tags.push_back(tagOf(id));
    EXPECT_EQ(tags, (std::vector<int32_t>{1000, 7, 3, 4, 9, 6}));
    EXPECT_EQ(ReturnTrackConnIndex(), 5);
}

TEST_F(RecordsConnections, VisibleWhenTouchingTheWindow) {
    buildBoard();
    DbRec h;
    DbGet(&h);
    const auto got = connRecord(1);
    h.visMinX = get32(got, 8); // the window starts where the connection ends
    h.visMaxX = h.visMinX + 1000;
    // The y range is made wide so that x alone decides the result.
    h.visMinY = -100000;
    h.visMaxY = 100000;
    DbPut(&h);
    EXPECT_EQ(ConnIsVisible(1), 1);
    h.visMinX += 1;
    DbPut(&h);
    EXPECT_EQ(ConnIsVisible(1), 0);
}

TEST_F(RecordsConnections, LookupsByEndByComponentAndByNode) {
    buildBoard(); // connection 1: U1 pin 2 to U2 pin 1
    auto back = connection(2, 2, 2, 1, 1, {{5500, 0}, {-500, 0}});
    ConnPut(ConnCreate(), back.data());
    auto node = connection(1, 0, 7, 1, 1, {{-900, 0}, {-500, 0}});
    const int32_t fromNode = ConnCreate();
    ConnPut(fromNode, node.data());

    EXPECT_EQ(ConnFind(1, 2, 0), 1);
    EXPECT_EQ(ConnFind(1, 1, 0), 2) << "the to end counts as well";
    EXPECT_EQ(ConnFind(1, 1, 2), fromNode) << "the search starts after the given id";
    EXPECT_EQ(ConnFind(1, 2, 1), 0);

    // Both connections join U1 and U2 but on different pins, so sharing a component is not enough.
    EXPECT_EQ(ConnCommon(1, back.data()), 0);
    auto sharesU2Pin1 = connection(2, 2, 1, 0, 3, {{0, 0}, {1, 0}});
    EXPECT_EQ(ConnCommon(1, sharesU2Pin1.data()), 1);
    auto sameNode = connection(2, 0, 7, 0, 8, {{0, 0}, {1, 0}});
    EXPECT_EQ(ConnCommon(fromNode, sameNode.data()), 0) << "node ends are never shared ends";

    EXPECT_EQ(ConnCompFirst(1), fromNode) << "per component from the highest id down";
    EXPECT_EQ(ConnCompNext(1, fromNode), 2);
    EXPECT_EQ(ConnCompNext(1, 2), 1);
    EXPECT_EQ(ConnCompNext(1, 1), 0);
    EXPECT_EQ(ConnCompFirst(2), 2);

    ConnRenumberNode(fromNode, 7, 9);
    EXPECT_EQ(get16(connRecord(fromNode), 24), 9);
    EXPECT_EQ(get16(connRecord(fromNode), 26), 1) << "a component end keeps its pin";
    // Pin 1 of U1 has the number being renamed, yet it belongs to a component end and stays.
    ConnRenumberNode(fromNode, 1, 5);
    EXPECT_EQ(get16(connRecord(fromNode), 26), 1) << "only node ends are renamed";
}

TEST_F(RecordsConnections, IdsFrom16000OnLiveInTheSecondTable) {
    buildBoard();
    while (ConnCreate() < 16000) {
    }
    auto r = connection(2, 1, 1, 2, 2, {{-500, 0}, {5500, 0}});
    ConnPut(16000, r.data());
    const auto got = connRecord(16000);
    EXPECT_EQ(get16(got, 20), 1);
    EXPECT_EQ(get16(got, 22), 2);
    EXPECT_EQ(get32(got, 36 + 20), 5500);
    EXPECT_EQ(ConnNetFirst(2), 16000);
    // Id 15999 was created but not put, so it must still read as zeros next to the stored 16000.
    EXPECT_EQ(connRecord(15999), std::vector<uint8_t>(20056));
}

} // namespace records_test
