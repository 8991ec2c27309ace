// "Edit Free Via" over held free vias: every refused field keeps the dialog open and Cancel then
// changes nothing; a new net takes the pin from the old one; several vias left with an empty net
// keep their own; the part dialog gives way to this one for held free vias.
#include "dialogs_fixture.h"

#include "pcb/board_edit/pin_net.h"
#include "pcb/dialogs/component_properties.h"
#include "pcb/dialogs/free_via_dialog.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

#include <vector>

namespace {

using namespace pcb::dialogs;
using namespace boarddb;

// Answers the whole component record as bytes, so two reads can be compared with == over every
// field at once. The refusal test relies on this to show that nothing in the record moved.
std::vector<uint8_t> viaRecord(int32_t id) {
    std::vector<uint8_t> c(size_t{CompRec::size});
    AltGet(DbKind::Comp, id, c.data());
    return c;
}

// Goes from the net's record to the name id stored in it, and from there to the text. The result
// is what the net field of the dialog shows and accepts.
std::string viaNetName(int net) {
    uint8_t r[NetRec::size] = {};
    NetGet(net, r);
    return NameStr(NameId(getField(r, NetRec::name)));
}

// Each test starts with three free vias on nets 1, 2 and 3, so vias[n] sits on net n + 1. The
// expected nets in the tests rest on that pairing.
class FreeViaDialogTest : public dialogstest::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        FrViaSetupDatabase();
        footprint = FrViaGetFootprint(1);
        DbRec h{};
        DbGet(&h);
        // The vias are connected to nets 1 to 3, so the board must have them. A failed ASSERT in
        // SetUp also keeps the test body from running.
        ASSERT_GE(h.netCount, 3);
        for (int n = 1; n <= 3; ++n)
            vias.push_back(makeVia(n, 1000 * n, n));
    }
    // A free via on net `net` at (x, 500), installed.
    int32_t makeVia(int n, int32_t x, int net) {
        const int32_t id = CompCreate();
        std::vector<uint8_t> c(size_t(CompRec::size), 0);
        DbDefault(DbKind::Comp, c.data(), id);
        setField(c.data(), CompRec::name, int32_t(NameCreate(("~FV" + std::to_string(n)).c_str())));
        setField(c.data(), CompRec::footprint, int16_t(footprint));
        setField(c.data(), CompRec::kindFlags, CompKindFreeVia);
        setField(c.data(), CompRec::x, x);
        setField(c.data(), CompRec::y, int32_t(500));
        CompPut(id, c.data());
        // The pin is connected inside a level of its own, and AltPop(1) keeps what was done in it.
        // The level is closed again here, so makeVia leaves the depth as it found it.
        AltPush();
        pcb::NetConnectPin(id, 1, net);
        AltPop(1);
        return id;
    }
    // Opens one level and puts each record into it unchanged, which is what makes the vias the
    // held ones the dialog works on. The level stays open, so the caller has to end it with
    // AltPop.
    void hold(const std::vector<int32_t>& ids) {
        AltPush();
        for (const int32_t id : ids) {
            auto c = viaRecord(id);
            AltPut(DbKind::Comp, id, 0, c.data());
        }
    }
    int run(ScriptedLayoutDialogHost::Script script) {
        host.scripts.push_back(std::move(script));
        return FrViaDialogRun(host);
    }
    int footprint = 0;
    std::vector<int32_t> vias;
    ScriptedLayoutDialogHost host;
};

TEST_F(FreeViaDialogTest, EveryRefusedFieldKeepsTheDialogOpenAndCancelThenChangesNothing) {
    ASSERT_GT(footprint, 0);
    hold({vias[0]});
    const auto before = viaRecord(vias[0]);
    // Each row spoils one field and leaves the others as the dialog filled them, so the message
    // can only come from that field. The group value 32001 is one past the upper bound of 32000.
    const struct {
        int control;
        const char* typed;
        const char* message;
    } cases[] = {
        {FvNet, "-", "Free vias must be attached to a net"},
        {FvNet, "", "Free vias must be attached to a net"},
        {FvNet, "NO_SUCH_NET", "Cannot find net \"NO_SUCH_NET\""},
        {FvPadstack, "-", "A via or component footprint name must be specified."},
        {FvPadstack, "NOSUCHVIA", "Cannot find 'NOSUCHVIA'. Please use the browser."},
        {FvX, "abc", "The X coordinate is not a valid length."},
        {FvY, "1e99", "The Y coordinate is not a valid length."},
        {FvGroup, "32001", "Value must be between 0 and 32000."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        host.messages.clear();
        // Starts at -1, a value that differs from the 0 of a refused OK, so a script that never
        // ran would fail the check below.
        int closed = -1;
        EXPECT_EQ(run([&](LayoutDialog& d) {
                      d.controls.setText(c.control, c.typed);
                      closed = press(d, IdOk);
                      return press(d, IdCancel);
                  }),
                  ResultCancel);
        EXPECT_EQ(closed, 0);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], c.message);
        EXPECT_EQ(viaRecord(vias[0]), before);
        EXPECT_EQ(pcb::pinHeldNet(vias[0], 1), 1);
        // Depth 1 is the level opened by hold: the cancelled dialog has neither left a level of
        // its own behind nor closed the held one.
        EXPECT_EQ(AltGetDepth(), 1);
    }
    AltPop(0);
}

TEST_F(FreeViaDialogTest, ANewNetTakesThePinAndTheFieldsReachTheVia) {
    hold({vias[0]});
    std::string caption, title, shownNet;
    // Net 3 differs from the via's own net 1, so a pin that still answers 1 would show that the
    // typed name had no effect.
    const std::string target = viaNetName(3);
    ASSERT_EQ(run([&](LayoutDialog& d) {
                  caption = d.caption();
                  title = d.controls.text(FvTitle);
                  shownNet = d.controls.text(FvNet);
                  d.controls.setText(FvNet, target);
                  d.controls.setText(FvGroup, "9");
                  click(d, FvLock);
                  return press(d, IdOk);
              }),
              ResultOk);
    AltPop(1);
    EXPECT_EQ(caption, "Edit Free Via");
    EXPECT_EQ(title, "Free Via ~FV1    ");
    EXPECT_EQ(shownNet, viaNetName(1));
    EXPECT_EQ(pcb::pinHeldNet(vias[0], 1), 3);
    const auto c = viaRecord(vias[0]);
    EXPECT_EQ(getField(c.data(), CompRec::group), 9);
    // Tests the lock bit alone; the other bits of the state may have any value.
    EXPECT_TRUE(getField(c.data(), CompRec::state) & CompStateLocked);
}

TEST_F(FreeViaDialogTest, SeveralViasLeftWithAnEmptyNetKeepTheirOwnAndThePartDialogGivesWay) {
    hold(vias);
    ASSERT_EQ(run([](LayoutDialog& d) {
                  EXPECT_EQ(d.controls.text(FvTitle), "3 free vias");
                  EXPECT_EQ(d.controls.text(FvNet), "");
                  EXPECT_FALSE(d.controls.enabled(FvLock));
                  d.controls.setText(FvGroup, "4");
                  return press(d, IdOk);
              }),
              ResultOk);
    for (int n = 0; n < 3; ++n) {
        // The net field was left empty for all three, so each pin must still be on the net makeVia
        // gave it: 1, 2 and 3.
        EXPECT_EQ(pcb::pinHeldNet(vias[size_t(n)], 1), n + 1);
        EXPECT_EQ(getField(viaRecord(vias[size_t(n)]).data(), CompRec::group), 4);
    }
    // The level from hold is still open, because CompDialogRun has to find the vias held. The
    // host's list of shown dialogs grows over both runs, so only its last entry belongs to this
    // one.
    host.scripts.push_back([](LayoutDialog& d) { return press(d, IdCancel); });
    EXPECT_EQ(CompDialogRun(host), ResultCancel);
    EXPECT_EQ(host.shown.back(), "Edit Free Via");
    AltPop(0);
}

} // namespace
