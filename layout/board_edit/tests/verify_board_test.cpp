// Verify Board Design: markers cleared, known-good ones kept and not counted, the message.
#include "board_fixture.h"

#include "pcb/board_edit/verify_board.h"
#include "pcb/pour_fill.h"
#include "pcb/preferences.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/union_access.h"

#include <array>

namespace boardtest {
namespace {

using namespace boarddb;

// Runs the board verification on small designs and checks its message, the error markers it leaves
// and the options it obeys. The fixture writes markers straight into the database and reads their
// number back from the design header. Preferences, verify options and pour messages are shared
// state that outlives a single run, so the tests set, clear or restore what they depend on before
// they call the verification.
class VerifyBoardTest : public BoardFixture {
protected:
    // The record starts zeroed, so just the position, the type and the flags differ from zero. The
    // flags decide whether the marker counts as known good.
    void marker(int32_t x, uint8_t flags) {
        uint8_t e[ErrorRec::size] = {};
        setField(e, ErrorRec::x, x);
        setField(e, ErrorRec::errorType, uint8_t(1));
        setField(e, ErrorRec::flags, flags);
        DbErrorPut(DbErrorCreate(), e);
    }
    int markers() {
        DbRec h;
        DbGet(&h);
        return h.errorCount;
    }
};

TEST_F(VerifyBoardTest, TheMessageCountsAsTheDesignerReadsIt) {
    newDesign();
    EXPECT_EQ(pcb::verifyMessage(false, 0), "Verify Board Design: No errors found.");
    EXPECT_EQ(pcb::verifyMessage(false, 1), "Verify Board Design: One error found.");
    // The limit lies between these two counts: 7998 is still reported as a number, while 7999
    // means that the check gave up.
    EXPECT_EQ(pcb::verifyMessage(false, 7998), "Verify Board Design: 7998 errors found.");
    EXPECT_EQ(pcb::verifyMessage(false, 7999), "Board Design Check: Too many errors. Check not complete.");
    // The first argument takes precedence over the count: the 3 errors are not mentioned once the
    // run was terminated.
    EXPECT_EQ(pcb::verifyMessage(true, 3), "Design verification terminated. Check not complete.");
}

TEST_F(VerifyBoardTest, KnownGoodMarkersSurviveOnlyWhenThePreferenceKeepsThem) {
    for (const int keep : {0, 1}) {
        newDesign();
        marker(100, 0);
        marker(200, ErrorFlagAuthorised);
        marker(300, 0);
        // With 1 the authorised marker at 200 survives the clearing and one marker is left. With 0
        // all three go. The plain markers at 100 and 300 are cleared either way.
        pcb::preferences().DELETE_KNOWN_GOOD_DRC = keep;
        // Starting from default options drops whatever an earlier test chose, and then the one
        // remaining check is switched off by hand.
        pcb::verifyOptions() = {};
        pcb::verifyOptions().first = false;
        // No check chosen: what is left is what the clearing kept, and it is known good.
        EXPECT_EQ(pcb::VerifyBoardDesign(), "Verify Board Design: No errors found.");
        EXPECT_EQ(markers(), keep ? 1 : 0) << keep;
    }
}

TEST_F(VerifyBoardTest, TheOptionsAreTheDesignRulesSwitches) {
    newDesign();
    pcb::Preferences& p = pcb::preferences();
    // The preferences are changed through a reference to the shared object, so a copy is put back
    // at the end. The EXPECT checks do not leave the test early, so the restore is reached.
    const pcb::Preferences kept = p;
    // window only, global spacing, part interference, copper pour spacing
    for (const std::array<int, 4> on : {std::array{0, 1, 0, 1}, std::array{1, 0, 1, 0}}) {
        // The two patterns are opposites, so each switch is seen both on and off.
        p.CHECK_WINDOW_ONLY = on[0], p.DO_ROUTE_SPACE_CHECK = on[1], p.DO_PLACE_SPACE_CHECK = on[2];
        p.DO_COPPER_POUR_CHECK = on[3];
        const pcb::VerifyOptions o = pcb::verifyOptionsFromPreferences();
        EXPECT_EQ((std::array<int, 4>{o.windowChecks, o.first, o.second, o.pour}), on);
    }
    p = kept;
}

TEST_F(VerifyBoardTest, ThePourOptionRunsTheCopperPourCheck) {
    for (const bool pour : {false, true}) {
        SCOPED_TRACE(pour ? "with the pour check" : "without it");
        newDesign();
        part("A", 0, 0);
        const int gnd = net("GND");
        // A pour whose clearance is below what the check can resolve: the check says so.
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        const int32_t id = UnionCreate(DbKind::Obs);
        // The defaults go in first, because they would otherwise write over the fields set below.
        DbDefault(DbKind::Obs, o.data(), id);
        setField(o.data(), ObsRec::name, int32_t(NameCreate("POUR")));
        setField(o.data(), ObsRec::obsKind, ObsKindCopperPour);
        setField(o.data(), ObsRec::layer, uint8_t(1));
        setField(o.data(), ObsRec::net, int16_t(gnd));
        setField(o.data(), ObsRec::width, int32_t(600));
        setField(o.data(), ObsRec::clearance, int32_t(1));
        // Four corners and the first one again, which closes the outline: a square of side 10000
        // around the origin, where part A stands.
        const int32_t corners[][2] = {
            {-5000, -5000}, {-5000, 5000}, {5000, 5000}, {5000, -5000}, {-5000, -5000}};
        setField(o.data(), ObsRec::cornerCount, int16_t(5));
        for (int k = 0; k < 5; ++k) {
            setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, corners[k][0]);
            setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, corners[k][1]);
        }
        UnionPut(DbKind::Obs, id, o.data());
        // Messages collect across runs, so without this a text from an earlier check could be
        // taken for one of this run.
        pcb::PourMessagesClear();
        pcb::verifyOptions() = {};
        // With this check off in both rounds, the pour option is the only difference between them.
        pcb::verifyOptions().first = false;
        pcb::verifyOptions().pour = pour;
        pcb::VerifyBoardDesign();
        bool told = false;
        for (const std::string& text : pcb::PourMessages())
            told |= text.find("too small to permit a full DRC") != std::string::npos;
        EXPECT_EQ(told, pour);
    }
}

} // namespace
} // namespace boardtest
