// The design check's plane pins: on a generated board with a ground plane, the check of the
// plane connections marks exactly the ground pins that reach the plane neither through their own
// pad nor along a route, each once however often the check runs, and keeps a single marker where
// the designer called one known good.
#include "board_generator.h"
#include "route_fixture.h"

#include "pcb/connectivity.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/drc/drc_report.h"
#include "pcb/host.h"
#include "pcb/pour_fill.h"
#include "pcb/pour_planes.h"
#include "pcb/route/interactive/net_connectivity.h"
#include "pcb/subnets.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/record_field.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using namespace boarddb;

// The router's tests bind BoardDb themselves: the generated board goes into a design made as the
// engine's tests make theirs.
class PlanePins : public routetest::RouteFixture {
protected:
    void SetUp() override {
        RouteFixture::SetUp();
        CreateDatabase("planes.qel");
        DbRec h;
        DbGet(&h);
        h.viaPadstackCount = 2; // the generated boards define two via padstacks
        h.padstackCount = 2;
        DbPut(&h);
        DbInit();
        for (int i = 0; i < 2; ++i)
            LevCreate();
        pcb::headlessHost() = pcb::HeadlessHost();
        pcb::setHost(nullptr);
        Flags['b' - 'a'] = 1;
        pcb::PourInstallServices();
        pcbgen::BoardShape shape;
        shape.components = 60;
        shape.seed = 5;
        board = pcbgen::generateBoard(shape);
        ASSERT_EQ(pcb::SubnetMarkAll(), 0);
        pcb::installPlanePinCheck(true);
    }
    void TearDown() override {
        pcb::installPlanePinCheck(false);
        pcb::setPlaneServices(nullptr);
        RouteFixture::TearDown();
    }
    // The plane-pin markers as (component uid, pin, x, y).
    std::multiset<std::tuple<int32_t, int, int32_t, int32_t>> planeMarkers() {
        std::multiset<std::tuple<int32_t, int, int32_t, int32_t>> out;
        DbRec h;
        DbGet(&h);
        for (int32_t id = 1; id <= h.errorCount; ++id) {
            uint8_t e[ErrorRec::size];
            DbErrorGet(id, e);
            if (getField(e, ErrorRec::errorType) == 16)
                out.insert({getField(e, ErrorRec::first), getField(e, ErrorRec::firstOffset),
                            getField(e, ErrorRec::x), getField(e, ErrorRec::y)});
        }
        return out;
    }
    void runPlaneCheck() {
        pcb::drcState().options = pcb::drcopt::PlaneConnections;
        ASSERT_EQ(pcb::DrcRunChecks(), 1);
    }
    pcbgen::Board board;
};

TEST_F(PlanePins, TheDesignCheckMarksTheGroundPinsThatReachNoPlaneOnce) {
    // What the reach test says of every ground pin.
    std::multiset<std::tuple<int32_t, int, int32_t, int32_t>> unreached;
    DbRec h;
    DbGet(&h);
    for (int32_t comp = 1; comp <= h.compCount; ++comp) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        for (int32_t pin = 1; pin <= SymPads(getField(c, CompRec::footprint)); ++pin) {
            if (pcb::SubnetPinNet(comp, pin) != board.groundNet ||
                pcb::PinReachesPlane(comp, pin, board.groundNet))
                continue;
            uint8_t pad[SymPad::size];
            SymGetPad(c, pin, pad);
            unreached.insert(
                {getField(c, CompRec::uid), int(pin), getField(pad, SymPad::x), getField(pad, SymPad::y)});
        }
    }
    ASSERT_FALSE(unreached.empty()) << "the board has ground pins no route takes to the plane";

    runPlaneCheck();
    EXPECT_EQ(planeMarkers(), unreached);
    runPlaneCheck();
    EXPECT_EQ(planeMarkers(), unreached) << "a second run replaces the markers, it does not add to them";

    // One marker called known good: the next run keeps it and writes no second one beside it.
    DbGet(&h);
    for (int32_t id = 1; id <= h.errorCount; ++id) {
        uint8_t e[ErrorRec::size];
        DbErrorGet(id, e);
        if (getField(e, ErrorRec::errorType) != 16)
            continue;
        setField(e, ErrorRec::flags, uint8_t(getField(e, ErrorRec::flags) | pcb::DrcFlagKnownGood));
        DbErrorPut(id, e);
        break;
    }
    runPlaneCheck();
    EXPECT_EQ(planeMarkers(), unreached) << "the known-good pin keeps its single marker";
}

} // namespace
