#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/nets.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "records_fixture.h"

namespace records_test {

using RecordsHeader = RecordsDb;

// A header read before records were created and put back afterwards changes none of the counts
// that the record modules keep, and does not wind the unique-id counter back.
TEST_F(RecordsHeader, AStaleHeaderPutKeepsTheCountsAndUniqueIds) {
    DbRec stale;
    DbGet(&stale);
    buildBoard();
    PackCreate();
    DbRec built;
    DbGet(&built);
    const std::vector<uint8_t> u1 = fetch(DbKind::Comp, 1);

    stale.displayUnit = DisplayMils; // what the caller meant to change
    DbPut(&stale);
    DbRec after;
    DbGet(&after);
    EXPECT_EQ(after.displayUnit, DisplayMils);
    const struct {
        const char* what;
        int32_t now, was;
    } counts[] = {{"components", after.compCount, built.compCount},
                  {"components for free vias", after.freeViaCompCount, built.freeViaCompCount},
                  {"nets", after.netCount, built.netCount},
                  {"connections", after.connCount, built.connCount},
                  {"footprints", after.footprintCount, built.footprintCount},
                  {"padstacks", after.padstackCount, built.padstackCount},
                  {"packages", after.packageCount, built.packageCount}};
    for (const auto& c : counts)
        EXPECT_EQ(c.now, c.was) << c.what;
    EXPECT_EQ(fetch(DbKind::Comp, 1), u1) << "the component is still there";
    EXPECT_LT(DbCreateUID(), getField(u1, CompRec::uid)) << "unique ids are not handed out twice";
}

// Every header put that changes the design counts as a stored change, so that whatever shows the
// design follows it; the view's windows, rewritten by every scroll and zoom, and a put of the
// header as it stands count nothing, nor does a put the checks refuse.
TEST_F(RecordsHeader, AHeaderPutThatChangesTheDesignIsCountedAndTheViewsWindowsAreNot) {
    buildBoard();
    DbRec h;
    DbGet(&h);
    struct Case {
        const char* what;
        void (*change)(DbRec&);
        bool counted;
    };
    const Case cases[] = {
        {"the header as it stands", [](DbRec&) {}, false},
        {"the display unit", [](DbRec& r) { r.displayUnit = r.displayUnit == DisplayMils ? DisplayMillimetres : DisplayMils; }, true},
        {"the place grid", [](DbRec& r) { r.placeGrid[0] = r.placeGrid[0] == 500 ? 600 : 500; }, true},
        {"the datum", [](DbRec& r) { r.datumX = r.datumX == 7 ? 8 : 7; }, true},
        {"the default net", [](DbRec& r) { r.defaultNet[20] ^= 1; }, true},
        {"the visible window", [](DbRec& r) { r.visMinX = -1000, r.visMaxY = r.visMaxY == 1000 ? 2000 : 1000; }, false},
        {"the view's window", [](DbRec& r) { r.batchWindow[2] = r.batchWindow[2] == 4000 ? 5000 : 4000; }, false},
        {"the check window", [](DbRec& r) { r.checkWindow[0] = r.checkWindow[0] == 3 ? 4 : 3; }, false},
        {"a refused via grid", [](DbRec& r) { r.viaGrid = -1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DbGet(&h);
        c.change(h);
        const uint32_t before = DbChangeCount();
        DbPut(&h);
        EXPECT_EQ(DbChangeCount() != before, c.counted);
    }
}

} // namespace records_test
