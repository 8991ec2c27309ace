// The footprints pane's copy and delete through the window's commands.
#include "board_fixture.h"

#include "board_generator.h"

#include "pcb/board_edit/footprint_edit.h"
#include "pcb/edit/edit_context.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

namespace boardtest {
namespace {

using namespace boarddb;

// Drives the footprints pane's delete (31210) and copy (31208) commands on a small board and reads
// the outcome back from the database. board() must run first, since it sets the ids that the other
// helpers and the tests use. holdFootprint() then puts the footprint into the edit store with a
// pad number as the entry's value, and command() acts on that entry. The checks compare pad
// counts, saved pin groups, obstacle records and refusal texts with what board() laid down.
class FootprintEditTest : public BoardFixture {
protected:
    // Footprint "FP14" of five pads; part X uses it, nets N1..N5 join X.p to pad p of part Y.
    void board() {
        newDesign();
        fp5 = pcbgen::addFootprint("FP14", {{0, 0, 1}, {500, 0, 1}, {1000, 0, 1}, {1500, 0, 1}, {2000, 0, 1}});
        x = part("X", 0, 0);
        // The component is read whole, changed in one field and written back whole, so the rest of
        // what part() set is kept.
        std::vector<uint8_t> c(UnionBufferSize);
        CompGet(x, c.data());
        setField(c.data(), CompRec::footprint, int16_t(fp5));
        CompPut(x, c.data());
        for (int p = 1; p <= 5; ++p) {
            // Part Y.p stands at the x of pad p, which makes each route a vertical line: for p = 3
            // it runs from (1000, 0) to (1000, 8000).
            const int y = part("Y" + std::to_string(p), 500 * (p - 1), 8000);
            const int n = net("N" + std::to_string(p));
            conn(n, x, p, y, 1, {{500 * (p - 1), 0, 0}, {500 * (p - 1), 8000, 0}});
        }
        // One obstacle sits on the pad that the delete test removes, the other on the pad after
        // it, which has to be renumbered.
        attached2 = obstacleOn(2);
        attached3 = obstacleOn(3);
    }
    int obstacleOn(int pad) {
        std::vector<uint8_t> o(ObsRec::bufferSize, 0);
        DbDefault(DbKind::Obs, o.data(), 0);
        setField(o.data(), ObsRec::owner, int16_t(fp5));
        // An obstacle attached to a pad carries the negated pad number in its net field, so pad 3
        // is stored as -3.
        setField(o.data(), ObsRec::net, int16_t(-pad));
        setField(o.data(), ObsRec::obsKind, uint8_t(1));
        setField(o.data(), ObsRec::cornerCount, int16_t(2));
        setField(element(o.data(), ObsRec::corners, 1), ObsCorner::x, 100);
        const int id = ObsCreate();
        ObsPut(id, o.data());
        return id;
    }
    // The footprint held as the pane holds it: the entry's value the selected pad.
    void holdFootprint(int id, int pad) {
        // A level is opened just when none is, so a further call adds to the same level.
        if (AltGetDepth() == 0)
            AltPush();
        std::vector<uint8_t> s(SymRec::bufferSize);
        AltGet(DbKind::Sym, id, s.data());
        AltView v;
        // The selected pad belongs to the stored entry and not to the footprint record, so the
        // entry is put first, loaded as a view, given its value and stored again.
        AltLoad(AltPut(DbKind::Sym, id, 0, s.data()), &v, s.data());
        v.value = int16_t(pad);
        AltStore(&v, s.data());
    }
    int fp5 = 0, x = 0, attached2 = 0, attached3 = 0;
};

TEST_F(FootprintEditTest, DeletingAPadMovesTheLaterPinsDownWithTheirNets) {
    board();
    holdFootprint(fp5, 2);
    host->answers = {1};
    ASSERT_EQ(command(31210), 1);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(SymPads(fp5), 4);
    // X's pins 3..5 are now 2..4 on nets N3..N5; N2 has lost X.
    EXPECT_EQ(savedPinGroups(), "net 1: X.1 Y1.1\nnet 3: X.2 Y3.1\nnet 4: X.3 Y4.1\nnet 5: X.4 Y5.1\n");
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> o(ObsRec::bufferSize);
    bool sawMoved = false;
    for (int id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, o.data());
        EXPECT_NE(getField(o.data(), ObsRec::net), -5) << "attached past the last pad";
        sawMoved = sawMoved || getField(o.data(), ObsRec::net) == -2;
    }
    // Two obstacles went in, at -2 and -3. The one on the deleted pad is expected to go and the
    // other to become -2, which leaves one record.
    EXPECT_EQ(h.obsCount, 1);
    EXPECT_TRUE(sawMoved);
}

TEST_F(FootprintEditTest, AFootprintInUseIsNotDeleted) {
    board();
    // Value 0 selects no pad, so the same command number now aims at the whole footprint.
    holdFootprint(fp5, 0);
    // The result 1 says that the command was taken, not that anything was deleted; the message and
    // the unchanged pad count show the refusal.
    ASSERT_EQ(command(31210), 1);
    EXPECT_EQ(host->lastMessage(), "Footprint FP14 is used by component X; it was not deleted.");
    EXPECT_EQ(SymFind("FP14"), fp5);
    EXPECT_EQ(SymPads(fp5), 5);
}

TEST_F(FootprintEditTest, ACopyTakesTheNextFreeNumberWithItsObstacles) {
    board();
    ThruCreate(); // a padstack for pads after the two vias
    // FP15 is taken on purpose: a copy of FP14 has to step over it to FP16.
    pcbgen::addFootprint("FP15", {{0, 0, 1}});
    holdFootprint(fp5, 0);
    ASSERT_EQ(command(31208), 1);
    const int copy = SymFind("FP16");
    ASSERT_GT(copy, 0) << pcb::edit::lastRefusal();
    EXPECT_EQ(SymPads(copy), 5);
    DbRec h;
    DbGet(&h);
    int owned = 0;
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, o.data());
        owned += getField(o.data(), ObsRec::owner) == copy ? 1 : 0;
    }
    EXPECT_EQ(owned, 2);
}

TEST_F(FootprintEditTest, ACopyNeedsAPadPadstack) {
    board();
    DbRec h;
    DbGet(&h);
    // With the total equal to the number of via padstacks, no padstack is left after the vias for
    // the copy's pads.
    h.padstackCount = h.viaPadstackCount;
    DbPut(&h);
    holdFootprint(fp5, 0);
    ASSERT_EQ(command(31208), 1);
    EXPECT_NE(pcb::edit::lastRefusal().find("no padstack"), std::string::npos);
    // FP15 is free in this test and would be the copy's name, so 0 shows that nothing was left
    // behind by the refused copy.
    EXPECT_EQ(SymFind("FP15"), 0);
}

} // namespace
} // namespace boardtest
