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

} // namespace records_test
