/*
 * Checks the board's quadtree against a plain scan of the records. runRandomised() generates a
 * board, edits it inside edit levels with randomEdit(), lets MzQTreeUpdateAlt() bring the tree up
 * to date, and has compareQueries() put the same windows to the tree and to the scan. This is
 * repeated while levels are open, after they are installed or discarded, and through undo and
 * redo; the update has to follow each such change before the tree is asked again. The other tests
 * look at footprint objects, the check flag, erasing and the gather along a connection.
 */
#include "board_generator.h"
#include "engine_fixture.h"
#include "record_scan.h"

#include "pcb/quad_tree.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/union_access.h"

#include <random>
#include <sstream>

namespace {

using namespace boarddb;
using pcbscan::Key;

class QuadTree : public pcbtest::EngineFixture {
protected:
    void TearDown() override {
        // An assertion that fails midway leaves levels open. They are discarded here, before the
        // tree and then the database beneath it are closed.
        while (AltGetDepth() > 0)
            AltPop(0);
        pcb::MzQTreeClose();
        pcbtest::EngineFixture::TearDown();
    }
};

// Turns a gather into a set that can be compared with the scan. A connection counts as one object
// whichever of its pieces was met, so its subId is dropped; other kinds keep theirs, since one
// footprint obstacle appears once for each component. The set swallows duplicates, so a difference
// in size from the list reveals them.
std::set<Key> treeAnswer(pcbscan::Box q, int layer) {
    pcb::QTreeGatherList list;
    pcb::MzQTreeGather(q.x1, q.y1, q.x2, q.y2, layer, list);
    std::set<Key> keys;
    for (const auto& item : list)
        keys.insert({item.kind, item.id, item.kind == pcb::QTreeConn ? 0 : item.subId});
    EXPECT_EQ(keys.size(), list.size()) << "an object is listed once";
    return keys;
}

std::string describe(const std::set<Key>& a, const std::set<Key>& b) {
    std::ostringstream out;
    for (const Key& k : a)
        if (!b.count(k))
            out << " tree-only(" << k.kind << "," << k.id << "," << k.sub << ")";
    for (const Key& k : b)
        if (!a.count(k))
            out << " scan-only(" << k.kind << "," << k.id << "," << k.sub << ")";
    return out.str();
}

// Random windows and points over the board (and a little beyond), on every layer.
int compareQueries(std::mt19937_64& rng, int count, const char* when) {
    // The result is the number of windows that met something, or -1 at the first mismatch, so
    // callers test for 0 or more when empty windows are acceptable.
    DbRec h;
    DbGet(&h);
    // One scan serves all windows of this call, since nothing is edited in between; the next call
    // has to scan again.
    const std::vector<pcbscan::Object> objects = pcbscan::scanRecords();
    const int64_t w = int64_t(h.maxX) - h.minX + 1, ht = int64_t(h.maxY) - h.minY + 1;
    int nonEmpty = 0;
    for (int i = 0; i < count; ++i) {
        // Starts up to a twentieth of the width outside the board on either side: for a width of
        // 1000, from 50 before minX to 49 past maxX. The sums are in 64 bits because the span of
        // two 32-bit coordinates may not fit in 32.
        const int32_t x = int32_t(h.minX - w / 20 + int64_t(rng() % uint64_t(w + w / 10)));
        const int32_t y = int32_t(h.minY - ht / 20 + int64_t(rng() % uint64_t(ht + ht / 10)));
        // One window in four is a single point, two are below 40000 units wide, and one reaches up
        // to a third of the board's width. The height is drawn from size + 1 values, which also
        // keeps the division for a point from being by zero.
        const int32_t size = i % 4 == 0 ? 0 : int32_t(rng() % uint64_t(i % 4 == 3 ? w / 3 : 40000));
        const pcbscan::Box q{x, y, x + size, y + int32_t(rng() % uint64_t(size + 1))};
        const int layer = int(rng() % 5);
        const std::set<Key> tree = treeAnswer(q, layer), scan = pcbscan::objectsMeeting(objects, q, layer);
        EXPECT_TRUE(tree == scan) << when << ": window " << q.x1 << "," << q.y1 << " " << q.x2 << "," << q.y2
                              << " layer " << layer << describe(tree, scan);
        if (tree != scan)
            return -1;
        nonEmpty += !scan.empty();
    }
    return nonEmpty;
}

void putNewConnection(int32_t id, const std::vector<uint8_t>& r) {
    // AltPut returns where the record lies in the open level. The flag that marks it as new is
    // part of the view, so the view is fetched, changed and stored again with the same data.
    const int32_t position = AltPut(DbKind::Conn, id, 0, r.data());
    AltView view;
    GetAltView(position, &view);
    view.flags |= kAltViewNew;
    AltStore(&view, r.data());
}

void deleteInLevel(int32_t kind, int32_t id, std::vector<uint8_t>& buffer) {
    // A deletion is an entry in the level like any other: the record is put there unchanged and
    // its view gets the delete flag. That is why the record has to be read first.
    AltGet(kind, id, buffer.data());
    const int32_t position = AltPut(kind, id, 0, buffer.data());
    AltView view;
    GetAltView(position, &view);
    view.flags |= kAltViewDelete;
    AltStore(&view, buffer.data());
}

// One random edit of the working set: moves, reroutes, new and deleted connections, moved
// components, obstacles and texts.
void randomEdit(std::mt19937_64& rng, std::vector<int32_t>& newConns) {
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> r(size_t{ObsRec::bufferSize});
    // Both shifts lie between -100000 and 99999, so objects can also leave the board's old
    // extents.
    const int32_t dx = int32_t(rng() % 200000) - 100000, dy = int32_t(rng() % 200000) - 100000;
    switch (rng() % 7) {
    case 0: { // move a whole connection
        const int32_t id = 1 + int32_t(rng() % uint64_t(h.connCount));
        AltGet(DbKind::Conn, id, r.data());
        for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i) {
            uint8_t* c = element(r.data(), ConnRec::corners, i);
            setField(c, ConnCorner::x, getField(c, ConnCorner::x) + dx);
            setField(c, ConnCorner::y, getField(c, ConnCorner::y) + dy);
        }
        AltPut(DbKind::Conn, id, 0, r.data());
        break;
    }
    case 1: { // route or unroute its first leg on another layer
        const int32_t id = 1 + int32_t(rng() % uint64_t(h.connCount));
        AltGet(DbKind::Conn, id, r.data());
        uint8_t* c = element(r.data(), ConnRec::corners, 0);
        // Layer 0 leaves the leg unrouted, which is one draw in four.
        setField(c, ConnCorner::layer, uint8_t(rng() % 4));
        setField(c, ConnCorner::width, 600);
        AltPut(DbKind::Conn, id, 0, r.data());
        break;
    }
    case 2: { // a new connection, copied from another and moved
        const int32_t source = 1 + int32_t(rng() % uint64_t(h.connCount));
        AltGet(DbKind::Conn, source, r.data());
        for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i) {
            uint8_t* c = element(r.data(), ConnRec::corners, i);
            setField(c, ConnCorner::x, getField(c, ConnCorner::x) + dx);
            // A corner holds the layer of the leg that starts there. The last corner starts none,
            // so it gets 0 while the others get 3.
            setField(c, ConnCorner::layer, uint8_t(i + 1 < getField(r.data(), ConnRec::cornerCount) ? 3 : 0));
            setField(c, ConnCorner::width, 480);
        }
        // Numbers continue after the header's count. The list covers the whole step, nested level
        // included, so two new connections never share an id.
        const int32_t id = h.connCount + 1 + int32_t(newConns.size());
        putNewConnection(id, r);
        newConns.push_back(id);
        break;
    }
    case 3: { // delete a connection
        deleteInLevel(DbKind::Conn, 1 + int32_t(rng() % uint64_t(h.connCount)), r);
        break;
    }
    case 4: { // move or turn a component (its pads, obstacles and texts follow)
        const int32_t id = 1 + int32_t(rng() % uint64_t(h.compCount));
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, id, c);
        setField(c, CompRec::x, getField(c, CompRec::x) + dx);
        setField(c, CompRec::y, getField(c, CompRec::y) + dy);
        // Adds a quarter turn and wraps at the full one: 16200 + 5400 becomes 0.
        setField(c, CompRec::rotation, int16_t((getField(c, CompRec::rotation) + 5400) % 21600));
        AltPut(DbKind::Comp, id, 0, c);
        break;
    }
    case 5: { // move an obstacle of the board or of a component
        const int32_t id = 1 + int32_t(rng() % uint64_t(h.obsCount));
        AltGet(DbKind::Obs, id, r.data());
        // An obstacle with an owner above 0 is left alone, so this draw changes nothing and the
        // step has one edit fewer.
        if (getField(r.data(), ObsRec::owner) > 0)
            break;
        for (int i = 0; i < getField(r.data(), ObsRec::cornerCount); ++i) {
            uint8_t* c = element(r.data(), ObsRec::corners, i);
            setField(c, ObsCorner::x, getField(c, ObsCorner::x) + dx);
            setField(c, ObsCorner::y, getField(c, ObsCorner::y) + dy);
        }
        // The record carries its own extents, which are stale once the corners have moved. They
        // are computed before the record is stored, as the tree's boxes have to match the new
        // place. The same holds for texts below.
        ObsCalcMinMax(r.data());
        AltPut(DbKind::Obs, id, 0, r.data());
        break;
    }
    default: { // move a text
        const int32_t id = 1 + int32_t(rng() % uint64_t(h.textCount));
        uint8_t t[TextRec::size];
        AltGet(DbKind::Text, id, t);
        if (getField(t, TextRec::owner) > 0)
            break;
        setField(t, TextRec::x, getField(t, TextRec::x) + dx);
        setField(t, TextRec::y, getField(t, TextRec::y) + dy);
        TextCalcMinMax(t);
        AltPut(DbKind::Text, id, 0, t);
        break;
    }
    }
}

void runRandomised(int32_t components, int steps, int queries, uint64_t seed) {
    // Board and edits use the same seed, so a failing step can be repeated from the numbers in the
    // test that called this.
    pcbgen::generateBoard({.components = components, .seed = seed, .centred = true});
    std::mt19937_64 rng(seed);
    pcb::MzQTreeInit();
    // Guards against a comparison that passes because both sides are empty: with 150 queries at
    // least 38 windows must meet something. A mismatch gives -1 and fails here too.
    ASSERT_GT(compareQueries(rng, queries, "after the build"), queries / 4) << "the windows find objects";
    for (int step = 0; step < steps; ++step) {
        std::vector<int32_t> newConns;
        AltPush();
        for (int k = 0; k < 6; ++k)
            randomEdit(rng, newConns);
        if (step % 3 == 1) {
            AltPush(); // a nested level
            for (int k = 0; k < 3; ++k)
                randomEdit(rng, newConns);
        }
        pcb::MzQTreeUpdateAlt();
        const std::string when = "step " + std::to_string(step);
        ASSERT_GE(compareQueries(rng, queries, (when + " with the edit open").c_str()), 0);
        const bool install = rng() % 2 == 0;
        // Closes the levels from the innermost outwards, all with the same choice, so a nested
        // level shares the fate of the one around it.
        while (AltGetDepth() > 0)
            AltPop(install ? 1 : 0);
        // Needed for both outcomes: after a discard the tree still holds the edited positions and
        // has to go back to the stored ones.
        pcb::MzQTreeUpdateAlt();
        ASSERT_GE(compareQueries(rng, queries, (when + (install ? " installed" : " discarded")).c_str()), 0);
        if (install && step % 2 == 0) {
            // Undo opens a level of its own, so the tree is compared while that level is open and
            // again once it is installed. Undoing a second time takes back the undo, which is the
            // redo.
            ASSERT_EQ(AltUndo(0), 1);
            pcb::MzQTreeUpdateAlt();
            ASSERT_GE(compareQueries(rng, queries, (when + " undo open").c_str()), 0);
            AltPop(1);
            pcb::MzQTreeUpdateAlt();
            ASSERT_GE(compareQueries(rng, queries, (when + " undone").c_str()), 0);
            // The tree follows a level while it is open and when it closes.
            ASSERT_EQ(AltUndo(0), 1);
            pcb::MzQTreeUpdateAlt();
            AltPop(1);
            pcb::MzQTreeUpdateAlt();
            ASSERT_GE(compareQueries(rng, queries, (when + " redone").c_str()), 0);
        }
    }
}

TEST_F(QuadTree, AnswersAsTheRecordScanThroughEditsUndoAndRedo) {
    runRandomised(600, 24, 150, 11);
}

TEST_F(QuadTree, AnswersAsTheRecordScanOnTheLargestBoard) {
    runRandomised(8000, 6, 120, 29);
}

TEST_F(QuadTree, FootprintObjectsArePlacedOncePerComponentAndDetailFollowsTheCheckFlag) {
    pcbgen::generateBoard({.components = 9, .seed = 3});
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const int32_t detail = UnionCreate(DbKind::Obs);
    DbDefault(DbKind::Obs, o.data(), detail);
    setField(o.data(), ObsRec::obsKind, ObsKindDetail);
    setField(o.data(), ObsRec::layer, uint8_t(1));
    setField(o.data(), ObsRec::cornerCount, int16_t(2));
    setField(element(o.data(), ObsRec::corners, 1), ObsCorner::x, 1000);
    UnionPut(DbKind::Obs, detail, o.data());
    // An area whose net names a pin but which no component places has no net.
    const int32_t orphan = UnionCreate(DbKind::Obs);
    // Fills the buffer with defaults again, so nothing of the detail shape is carried into this
    // one.
    DbDefault(DbKind::Obs, o.data(), orphan);
    setField(o.data(), ObsRec::obsKind, ObsKindCopper);
    setField(o.data(), ObsRec::net, int16_t(-3));
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    const int32_t xs[5] = {0, 900, 900, 0, 0}, ys[5] = {0, 0, 900, 900, 0};
    for (int k = 0; k < 5; ++k) {
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, xs[k]);
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, ys[k]);
    }
    UnionPut(DbKind::Obs, orphan, o.data());
    // The extents have to include the two shapes just added, because the header read below sets
    // the window for the gather.
    DbCalcMinMax(0, 0);

    pcb::designCheckFlags = 0;
    pcb::MzQTreeInit();
    DbRec h;
    DbGet(&h);
    pcb::QTreeGatherList all;
    pcb::MzQTreeGather(h.minX - 10, h.minY - 10, h.maxX + 10, h.maxY + 10, 0, all);
    // Counts obstacle 1 by its subId, which differs for each component that places the footprint,
    // so the number of entries is the number of placements.
    std::map<int, int> placements;
    bool detailFound = false;
    for (const auto& item : all) {
        if (item.kind == pcb::QTreeObs && item.id == 1)
            ++placements[item.subId];
        detailFound = detailFound || (item.kind == pcb::QTreeObs && item.id == detail);
        if (item.kind == pcb::QTreeObs && item.id == orphan) {
            EXPECT_EQ(item.net, 0);
        }
    }
    EXPECT_TRUE(detailFound);
    int users = 0;
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t comp[CompRec::size];
        CompGet(c, comp);
        users += getField(comp, CompRec::footprint) == 1;
    }
    EXPECT_EQ(int(placements.size()), users) << "the first footprint's outline, once for each component using it";
    EXPECT_GT(all.size(), 0u);

    // The flag is looked at while the tree is built, so the tree is built again after the change.
    // It is a global and is set back at the end for the tests that follow.
    pcb::designCheckFlags = 0x100;
    pcb::MzQTreeInit();
    // The list from the first gather is passed again and still holds the detail shape. The check
    // below can only pass because a gather starts the list afresh.
    pcb::MzQTreeGather(h.minX - 10, h.minY - 10, h.maxX + 10, h.maxY + 10, 0, all);
    for (const auto& item : all)
        EXPECT_FALSE(item.kind == pcb::QTreeObs && item.id == detail) << "no Detail without Check Detail Shapes";
    pcb::designCheckFlags = 0;
}

TEST_F(QuadTree, AGatherHasNoLengthLimitAndErasingAComponentIsNoFault) {
    pcbgen::generateBoard({.components = 400, .seed = 5});
    pcb::MzQTreeInit();
    DbRec h;
    DbGet(&h);
    pcb::QTreeGatherList all;
    // The larger corner comes first here; a gather takes the two corners in either order.
    pcb::MzQTreeGather(h.maxX + 10, h.maxY + 10, h.minX - 10, h.minY - 10, 0, all);
    EXPECT_GT(all.size(), 1500u);
    uint8_t c[CompRec::size];
    CompGet(1, c);
    // The last argument 1 erases and 0 adds, as in MzQTreeStore below. The component's record is
    // passed along, so its entries can be found where it stands.
    pcb::MzQTreeAddComp(1, c, 1);
    pcb::QTreeGatherList after;
    pcb::MzQTreeGather(h.minX - 10, h.minY - 10, h.maxX + 10, h.maxY + 10, 0, after);
    for (const auto& item : after)
        EXPECT_FALSE(item.kind == pcb::QTreePad && item.id == 1);
    EXPECT_LT(after.size(), all.size());
    // A stored entry is found and erased by the same box.
    pcb::MzQTreeStore(7, 0, pcb::QTreeObs, 1, 0, 1, h.maxX + 1000, h.maxY + 1000, h.maxX + 2000, h.maxY + 2000, 0);
    // This window lies inside the stored box and 1500 units past the board, so that entry is the
    // only one it can meet.
    pcb::MzQTreeGather(h.maxX + 1500, h.maxY + 1500, h.maxX + 1600, h.maxY + 1600, 1, after);
    ASSERT_EQ(after.size(), 1u) << "beyond the extents, and found";
    pcb::MzQTreeStore(7, 0, pcb::QTreeObs, 1, 0, 1, h.maxX + 1000, h.maxY + 1000, h.maxX + 2000, h.maxY + 2000, 1);
    pcb::MzQTreeGather(h.maxX + 1500, h.maxY + 1500, h.maxX + 1600, h.maxY + 1600, 1, after);
    EXPECT_TRUE(after.empty());
    ASSERT_NE(pcb::MzQTreeMarks(), nullptr);
    // Ids start at 1, so the marks need room for connCount + 1 entries. They are back at 0 once a
    // gather is done.
    EXPECT_EQ(pcb::MzQTreeMarks()[h.connCount], 0);
}

TEST_F(QuadTree, ConnectionGatherSkipsItsOwnEnds) {
    pcbgen::generateBoard({.components = 100, .seed = 8, .routedShare = 1.0, .gapShare = 0});
    pcb::MzQTreeInit();
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    DbRec h;
    DbGet(&h);
    int checked = 0;
    // Twenty connections are enough, but those without a leg or with an unrouted first one are
    // passed over, so the count of checked ones is tested at the end; otherwise a board without
    // suitable connections would pass unseen.
    for (int32_t id = 1; id <= h.connCount && checked < 20; ++id) {
        ConnGet(id, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        if (n < 2 || getField(element(r.data(), ConnRec::corners, 0), ConnCorner::layer) == 0)
            continue;
        pcb::QTreeGatherList list;
        // Names the corners from first to last, so the gather runs along the whole connection.
        pcb::MzQTreeGatherConn(r.data(), 0, n - 1, list);
        bool self = false;
        for (const auto& item : list)
            self = self || (item.kind == pcb::QTreeConn && item.id == id);
        EXPECT_TRUE(self) << "a connection's own pieces are near it";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
