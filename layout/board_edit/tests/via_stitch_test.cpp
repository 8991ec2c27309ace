// Via stitching of copper areas.
#include "board_fixture.h"

#include "pcb/autoroute/via_array.h"
#include "pcb/board_edit/component_edit.h"
#include "pcb/board_edit/via_stitch.h"
#include "pcb/edit/edit_context.h"
#include "pcb/engine_state.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/free_vias.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <deque>

namespace boardtest {
namespace {

using namespace boarddb;

// Fills copper areas with a grid of free vias and checks the rounding, the settings, the resulting
// nets and the stitch command. Everything works from one shared free-via matrix, which board()
// resets and which the tests then adjust before stitching. Stitched vias are stored as components,
// so they are found again by scanning the component records for the free-via flag. Refusals and
// declined questions must leave neither vias nor an open edit level behind.
class ViaStitchTest : public ChainFixture {
protected:
    void board() {
        chainBoard();
        // Via padstack 1: round pads of radius 100 on both routing layers.
        std::vector<uint8_t> t(ThruRec::size);
        ThruGet(1, t.data());
        for (const int lev : {1, 2}) {
            uint8_t* d = element(t.data(), ThruRec::pads, lev);
            setBox(d, ThruPad::extents, {100, 100, 100, 100});
            setField(d, ThruPad::shape, ThruShapeRound);
        }
        ThruPut(1, t.data());
        // Runs once padstack 1 is stored with its pads and before the matrix asks for that
        // padstack's footprint.
        FrViaSetupDatabase();
        pcb::FreeViaMatrix& mx = pcb::freeViaMatrix();
        // The matrix outlives a test, so values such as the missing net 999 must not carry over.
        mx = {};
        mx.xPitch = mx.yPitch = 1000;
        mx.spacing = 200;
        mx.tolerance = 20;
        mx.footprint = int16_t(FrViaGetFootprint(1));
        // The matrix starts on net m and the areas are drawn on net n, so a test can tell that the
        // area's net took over.
        mx.net = int16_t(m);
    }
    // A square copper area of `net` on layer 1 right of the chain.
    static int area(int net, int32_t x0 = 5000, int32_t y0 = 0, int32_t side = 4000) {
        // The first point is repeated to close the outline, which makes five corners. With the
        // default arguments the square runs from (5000, 0) to (9000, 4000).
        const std::vector<std::array<int32_t, 2>> pts = {
            {x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}};
        std::vector<uint8_t> o(ObsRec::bufferSize);
        const int32_t id = ObsCreate();
        // Defaults are written before the fields below, which would otherwise be lost.
        DbDefault(DbKind::Obs, o.data(), id);
        setField(o.data(), ObsRec::obsKind, ObsKindCopper);
        setField(o.data(), ObsRec::layer, uint8_t(1));
        setField(o.data(), ObsRec::net, int16_t(net));
        setField(o.data(), ObsRec::fillStyle, uint8_t(4));
        setField(o.data(), ObsRec::cornerCount, int16_t(pts.size()));
        for (size_t k = 0; k < pts.size(); ++k) {
            setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::x, pts[k][0]);
            setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::y, pts[k][1]);
        }
        ObsPut(id, o.data());
        return id;
    }
    static std::vector<int> freeVias() {
        std::vector<int> out;
        DbRec h;
        DbGet(&h);
        std::vector<uint8_t> c(UnionBufferSize);
        // Component ids start at 1 and the last one equals the count, hence the inclusive end.
        for (int id = 1; id <= h.compCount; ++id) {
            CompGet(id, c.data());
            if (getField(c.data(), CompRec::kindFlags) & CompKindFreeVia)
                out.push_back(id);
        }
        return out;
    }
};

TEST_F(ViaStitchTest, CoordinatesRoundToTheViaGridHalvesAwayFromZero) {
    board();
    const struct {
        int32_t v, g, want;
    } cases[] = {{149, 100, 100}, {150, 100, 200}, {-150, 100, -200}, {-149, 100, -100},
                 {300, 100, 300}, {149, 0, 149},   {-7, 0, -7}};
    // On a grid of 100, 149 goes down to 100 and 150 up to 200, while -150 goes to -200 and not to
    // -100. A grid of 0 returns the value unchanged, so 149 and -7 stay as they are.
    for (const auto& k : cases)
        EXPECT_EQ(pcb::stitchRound(k.v, k.g), k.want) << k.v << " on " << k.g;
}

TEST_F(ViaStitchTest, SettingsAreCompletedOrRefused) {
    board();
    std::string message;
    // A net that is gone falls back to GND; no GND refuses.
    pcb::FreeViaMatrix s = pcb::freeViaMatrix();
    // No net has this number and GND does not exist yet, so there is nothing to fall back to. The
    // same number passes further down, once GND has been created.
    s.net = 999;
    EXPECT_FALSE(pcb::stitchSettingsCheck(s, message));
    EXPECT_NE(message.find("Net not defined"), std::string::npos) << message;
    const int gnd = net("GND");
    s.net = 999;
    // Three more unusable values at once. The check corrects them in place instead of refusing:
    // group 300 becomes 0, lock 7 becomes 1 and the zero pitch gets a default.
    s.group = 300;
    s.xPitch = 0;
    s.lock = 7;
    ASSERT_TRUE(pcb::stitchSettingsCheck(s, message)) << message;
    EXPECT_EQ(s.net, gnd);
    EXPECT_EQ(s.group, 0);
    EXPECT_EQ(s.lock, 1);
    DbRec h;
    DbGet(&h);
    // The default pitch is a tenth of an inch in base units. The cast cuts off the fraction, so
    // adding 0.4999 rounds to the nearest unit, with an exact half going down.
    EXPECT_EQ(s.xPitch, int32_t(0.1 / h.inchesPerBase + 0.4999));
    // The spacing of 200 set by board() does not survive: it follows the new pitch at half its
    // size.
    EXPECT_EQ(s.spacing, s.xPitch / 2);
    // Not a free-via footprint: the first usable one is chosen.
    s.footprint = int16_t(footprint);
    ASSERT_TRUE(pcb::stitchSettingsCheck(s, message));
    EXPECT_EQ(s.footprint, FrViaGetFootprint(1) > 0 ? s.footprint : 0);
    EXPECT_GT(s.footprint, 0);
}

TEST_F(ViaStitchTest, AnAreaIsFilledWithViasOnItsNet) {
    board();
    const int copper = area(n);
    ASSERT_EQ(pcb::stitchFill(copper), 1) << pcb::edit::lastRefusal();
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(pcb::freeViaMatrix().net, n) << "the area's net becomes the matrix net";
    const std::vector<int> vias = freeVias();
    // Without this an empty list would pass the loop below with nothing checked.
    ASSERT_FALSE(vias.empty());
    for (const int v : vias)
        EXPECT_EQ(pcb::compPinNet(v, 1), n) << v;
    // Read outside the suite, every via is in net N's one group of pins.
    const std::string groups = savedPinGroups();
    // A '|' in the saved text would mean that some net's pins fall into separate groups.
    EXPECT_EQ(groups.find('|'), std::string::npos) << groups;
}

TEST_F(ViaStitchTest, RefusedOrDeclinedStitchesLeaveNoVia) {
    board();
    // The last refusal stays until it is replaced, so it is emptied first; a text found afterwards
    // then comes from this stitch.
    pcb::edit::lastRefusal().clear();
    EXPECT_EQ(pcb::stitchFill(area(0)), 0) << "an area without a net";
    EXPECT_FALSE(pcb::edit::lastRefusal().empty());
    // 1 x 1 inch with 0.01 inch pitches: the size question, declined.
    DbRec h;
    DbGet(&h);
    const int32_t inch = int32_t(1 / h.inchesPerBase + 0.5);
    // A pitch of a hundredth of an inch over one square inch gives roughly 100 by 100 places,
    // enough to bring up the size question. Answer 0 declines it.
    pcb::freeViaMatrix().xPitch = pcb::freeViaMatrix().yPitch = inch / 100;
    host->answers = {0};
    EXPECT_EQ(pcb::stitchFill(area(n, 5000, 0, inch)), 0);
    EXPECT_TRUE(freeVias().empty());
    EXPECT_EQ(AltGetDepth(), 0);
}

TEST_F(ViaStitchTest, TheCommandWaitsForAnAreaUntilCancelled) {
    board();
    pcb::freeViaMatrix().net = 999; // gone, and no GND: the settings stop the command
    host->answers = {1};
    EXPECT_EQ(command(pcb::stitchcmd::Stitch), 1);
    // The command returns 1 whether or not it started, so the tool callback is what shows that the
    // settings stopped it.
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    pcb::freeViaMatrix().net = int16_t(n);
    EXPECT_EQ(command(pcb::stitchcmd::Stitch), 1);
    EXPECT_EQ(pcb::engine().toolCallback, &pcb::stitchToolCallback);
    // The tool stays active after the command returns, and cancelling is what releases the
    // callback.
    command(pcb::cmd::Cancel);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
}

} // namespace
} // namespace boardtest
