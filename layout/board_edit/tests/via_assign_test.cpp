// A net's vias to one padstack; every test point deleted.
#include "board_fixture.h"

#include "pcb/board_edit/net_commands.h"
#include "pcb/board_edit/via_assign.h"
#include "pcb/edit/edit_context.h"
#include "pcb/edit/edit_dialogs.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/memory.h"
#include "boarddb/record_field.h"

namespace boardtest {
namespace {

using namespace boarddb;

// Checks how a net's vias are limited to one padstack and replaced by it, and how test points are
// deleted. The tests build the chain board, put via padstacks directly into the corners of stored
// connections, and then call the functions or run the command with scripted dialogs and queued
// answers. Direct calls that edit the design are wrapped in an edit level by the test itself,
// while the command and the dialog must leave no level open.
class ViaAssignTest : public ChainFixture {
protected:
    void SetUp() override {
        ChainFixture::SetUp();
        // The scripted host is shared between tests. A fresh one drops unused scripts and a
        // cancelAll left set by an earlier test.
        pcb::scriptedEditDialogHost() = pcb::ScriptedEditDialogHost{};
    }
    // Net N with a via of padstack 1 on a corner.
    void viaBoard() {
        chainBoard();
        const int id = conn(n, a, 1, c, 1, {{0, 0, 1}, {0, 2500, 2}, {0, 10000, 0}});
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(id, r.data());
        // Corner 1 is the middle one at (0, 2500); the two ends lie on pins.
        setField(element(r.data(), ConnRec::corners, 1), ConnCorner::via, uint8_t(1));
        ConnPut(id, r.data());
    }
};

TEST_F(ViaAssignTest, TheNetsViasTakeThePadstackAndAPlaceCountsOnce) {
    chainBoard();
    // Net N: vias of padstack 1 at (0, 2500) twice and at (0, 7500).
    conn(n, a, 1, c, 1, {{0, 0, 1}, {0, 2500, 2}, {0, 10000, 0}});
    conn(n, b, 1, c, 1, {{0, 5000, 1}, {0, 2500, 2}, {0, 7500, 1}, {0, 10000, 0}});
    auto setVias = [&] {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        DbRec h;
        DbGet(&h);
        // Covers the last two ids, which are the two connections just added.
        for (int id = h.connCount - 1; id <= h.connCount; ++id) {
            ConnGet(id, r.data());
            // The end corners are skipped. The second connection has four corners, so i takes 1
            // and 2, the places (0, 2500) and (0, 7500).
            for (int i = 1; i + 1 < getField(r.data(), ConnRec::cornerCount); ++i)
                setField(element(r.data(), ConnRec::corners, i), ConnCorner::via, uint8_t(1));
            ConnPut(id, r.data());
        }
    };
    setVias();
    EXPECT_TRUE(pcb::netUsesOtherVias(n, 2));
    AltPush();
    host->answers = {1};
    // Three corners carry a via, but two of them share (0, 2500), so the result is 2 places and
    // not 3.
    EXPECT_EQ(pcb::viaReplace(n, 2, 1), 2);
    // Popping with 1 keeps the edits of the level, so the checks below see the replaced vias.
    AltPop(1);
    EXPECT_FALSE(pcb::netUsesOtherVias(n, 2));
    EXPECT_TRUE(pcb::netUsesOtherVias(n, 1));
}

TEST_F(ViaAssignTest, APadstackThatIsNoViaIsRefused) {
    chainBoard();
    AltPush();
    // A refusal is -1, which keeps it apart from a count of replaced places.
    EXPECT_EQ(pcb::viaReplace(n, 9, 0), -1);
    EXPECT_NE(pcb::edit::lastRefusal().find("not a via padstack"), std::string::npos);
    AltPop(0);
}

TEST_F(ViaAssignTest, DeletingAllTestPointsAsksNothingAndKeepsTheParts) {
    chainBoard();
    std::vector<uint8_t> r(UnionBufferSize);
    const int tp = part("~TP1", 5000, 0);
    CompGet(tp, r.data());
    setField(r.data(), CompRec::kindFlags, uint16_t(CompKindTestPoint));
    CompPut(tp, r.data());
    // Ties the test point into net N at A.1, so deleting it also has to deal with a connection
    // that ends on it.
    conn(n, tp, 1, a, 1, {{5000, 0, 0}, {0, 0, 0}});
    host->answers = {0};                // a question would be cancelled
    EXPECT_EQ(host->command(34502), 1); // "Delete All Test Points"
    EXPECT_EQ(CompFind("~TP1"), 0);
    EXPECT_GT(CompFind("A"), 0);
    // Net N still holds its three part pins in one group, so removing the test point did not split
    // it.
    EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 C.1\nnet 2: A.2 B.2\n");
}

TEST_F(ViaAssignTest, CheckingAPadstackMakesItTheNetsOnlyAllowedVia) {
    chainBoard();
    AltPush();
    pcb::viaAssignItemChanged(n, 1, true);
    EXPECT_TRUE(pcb::viaAllowed(n, 1));
    // Checking 2 takes the permission away from 1. Unchecking 2 afterwards removes its own
    // permission too.
    pcb::viaAssignItemChanged(n, 2, true);
    EXPECT_TRUE(pcb::viaAllowed(n, 2));
    EXPECT_FALSE(pcb::viaAllowed(n, 1));
    pcb::viaAssignItemChanged(n, 2, false);
    EXPECT_FALSE(pcb::viaAllowed(n, 2));
    AltPop(1);
    EXPECT_FALSE(pcb::viaAllowed(m, 1)) << "another net keeps its own";
}

TEST_F(ViaAssignTest, TheDialogAllowsThePadstackAndReplacesTheNetsViasOnYes) {
    viaBoard();
    hold(11, {n});
    // The items are numbered by padstack. The script changes the form while the dialog is open, as
    // if the designer had moved the check from 1 to 2.
    pcb::scriptedEditDialogHost().scripts.push_back([](pcb::EditForm& f) {
        f.at(1).checked = 0;
        f.at(2).checked = 1;
    });
    host->answers = {1};
    EXPECT_EQ(host->command(pcb::netcmd::AssignVias), 1);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_TRUE(pcb::viaAllowed(n, 2));
    EXPECT_FALSE(pcb::viaAllowed(n, 1));
    EXPECT_FALSE(pcb::netUsesOtherVias(n, 2)) << "the via was replaced";
    // Cancelled: nothing changes.
    hold(11, {n});
    // Even a cancelled dialog must close the edit level; it answers 0 and padstack 2 stays allowed
    // from the run before.
    pcb::scriptedEditDialogHost().cancelAll = true;
    EXPECT_EQ(pcb::viaAssignDialog(), 0);
    EXPECT_TRUE(pcb::viaAllowed(n, 2));
    EXPECT_EQ(AltGetDepth(), 0);
}

TEST_F(ViaAssignTest, DecliningTheReplacementKeepsTheViasButWritesTheAllowedVias) {
    viaBoard();
    hold(11, {n});
    pcb::scriptedEditDialogHost().scripts.push_back([](pcb::EditForm& f) { f.at(2).checked = 1; });
    // Answer 0 turns down the replacement only. The command still succeeds and allows padstack 2,
    // while the old via of padstack 1 stays, so the net goes on using other vias.
    host->answers = {0};
    EXPECT_EQ(host->command(pcb::netcmd::AssignVias), 1);
    EXPECT_TRUE(pcb::viaAllowed(n, 2));
    EXPECT_TRUE(pcb::netUsesOtherVias(n, 2));
}

} // namespace
} // namespace boardtest
