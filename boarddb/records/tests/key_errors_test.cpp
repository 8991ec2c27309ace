// The key errors of connection editing, the node graph, free vias, reuse blocks and the
// obstacle conversions, each raised where it belongs; and the file values that are not fatal.
#include "boarddb/blocks.h"
#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/nodes.h"
#include "boarddb/obs_conversions.h"
#include "boarddb/obstacles.h"
#include "boarddb/texts.h"
#include "records_fixture.h"

#include <functional>

namespace records_test {

using RecordsKeyErrors = RecordsDb;

// The calls are wrapped in lambdas because building the table must not run them; each one runs
// inside EXPECT_FATAL, after the board has been built for its case.
TEST_F(RecordsKeyErrors, EachRaisedWhereItBelongs) {
    const struct {
        int32_t code;
        std::function<void()> raise;
    } cases[] = {
        {5240022,
         [] {
             // The resize gives the record its full buffer, so a corner being added has storage
             // behind it.
             auto c = connection(1, 0, 0, 0, 0, {{0, 0}, {100, 0}});
             c.resize(ConnRec::bufferSize);
             ConnCrnAdd(c.data(), 0, 999);
         }},
        {5239250,
         [] {
             NodeCreate(1);
             NodeAddConn(1, 1, 1);
             NodeDelete(1, 1);
         }},
        {5230320, [] { FrViaGetFlags(1); }},
        {21546,
         [] {
             // Net number 0 leaves only the name to identify a net, and NameCreate makes that name
             // without creating a net for it.
             auto o = rectangleObstacle(ObsKindFreeTrace, {0, 0, 100, 100});
             setField(o, ObsRec::net, int16_t(0));
             setField(o, ObsRec::name, int32_t(NameCreate("NO_SUCH_NET")));
             std::vector<uint8_t> c(ConnRec::bufferSize);
             ConvertObsToConn(1, o.data(), c.data());
         }},
        {5280345,
         [] {
             // The obstacle is created after the block and never added to it, so the removal asks
             // for an item the block does not hold.
             BlockCreateMasterFP();
             BlockRemoveItem(DbKind::Obs, addRectangleObstacle(ObsKindDetail, {0, 0, 100, 100}));
         }},
        {5280346,
         [] {
             BlockCreateMasterFP();
             std::vector<uint8_t> t(TextRec::size);
             DbDefault(DbKind::Text, t.data(), 1);
             // As with the obstacle, this text exists as a record but was never made part of the
             // block.
             const int32_t id = TextCreate();
             TextPut(id, t.data());
             BlockRemoveItem(DbKind::Text, id);
         }},
        {5244000, [] { PlObsSeg(1); }},
    };
    for (const auto& c : cases) {
        buildBoard();
        EXPECT_FATAL(c.raise(), c.code);
    }
}

TEST_F(RecordsKeyErrors, FileValuesThatAreNotFatal) {
    buildBoard();
    // An owned kind-21 obstacle is no block boundary.
    BlockCreateMasterFP();
    const int32_t owned = addRectangleObstacle(ObsKindBlockBorder, {-1000, -1000, 1000, 1000}, int16_t(-1));
    AltPush();
    EXPECT_EQ(BlockCreate(owned, nullptr, nullptr, 0, 1, 0), 0);
    AltPop(0);
    // More groups of unplaced components than footprints.
    for (int32_t rotation : {0, 5400, 10800, 16200}) {
        // The four components share footprint 1 and the position 0, 0 and differ only in rotation,
        // which is what lets the groups outnumber the footprints.
        auto c = component("G", 1, 0, 0, rotation);
        setField(c, CompRec::state, uint16_t(CompStateUnplaced));
        CompPut(CompCreate(), c.data());
    }
    CompAutoSpread();
    // The header is read after the components were created, so compCount takes in the four new
    // ones as well as those of the board.
    DbRec h{};
    DbGet(&h);
    for (int32_t id = 1; id <= h.compCount; ++id)
        EXPECT_FALSE(getField(fetch(DbKind::Comp, id), CompRec::state) & CompStateUnplaced) << id;
}

} // namespace records_test
