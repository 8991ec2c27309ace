// The program's board-editing commands over the placed flow board, without a window: Unroute
// Part from the ribbon with the pick that follows and Escape, Cleanup Design where a design opens
// (artwork mode) run as its dialog chose, Add Part and Add Free Via with nothing held running
// their dialogs (Add Part a part also in the free via tool), and the Free Via Array dialog on a
// board whose via is not the stored one.
#include "shell_fixture.h"

#include "pcb/shell/app.h"

#include "pcb/dialogs/clean_up.h"
#include "pcb/dialogs/component_properties.h"
#include "pcb/dialogs/free_via_dialog.h"
#include "pcb/dialogs/layout_dialog.h"
#include "pcb/dialogs/via_matrix.h"
#include "pcb/draw/canvas.h"
#include "pcb/engine_state.h"
#include "pcb/preferences.h"
#include "pcb/route/interactive/route_select.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/record_field.h"

#include <vector>

namespace pcbshell {
namespace {

namespace d = pcb::dialogs;
using boarddb::ConnCorner;
using boarddb::ConnRec;
using boarddb::getField;

class BoardEditCommands : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        pcb::installSubsystems(true);
        const fs::path target = dir / "placed.qel";
        fs::copy_file(TSN_FLOW_BOARD_PLACED, target);
        ASSERT_EQ(open(target.string()), 1) << lastBox();
        saved = pcb::preferences();
    }
    void TearDown() override {
        pcb::preferences() = saved;
        pcb::installSubsystems(false);
        ShellFixture::TearDown();
    }
    // A connection routed on layer 1 through the given corners (its ends included).
    static void route(int conn, const std::vector<std::array<int32_t, 2>>& corners) {
        std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
        ConnGet(conn, c.data());
        setField(c.data(), ConnRec::cornerCount, int16_t(corners.size()));
        for (size_t i = 0; i < corners.size(); ++i) {
            uint8_t* k = element(c.data(), ConnRec::corners, int(i));
            setField(k, ConnCorner::x, corners[i][0]);
            setField(k, ConnCorner::y, corners[i][1]);
            setField(k, ConnCorner::layer, uint8_t(i + 1 < corners.size() ? 1 : 0));
            setField(k, ConnCorner::width, i + 1 < corners.size() ? 600 : 0);
            setField(k, ConnCorner::via, uint8_t(0));
            setField(k, ConnCorner::flags, uint16_t(0));
        }
        ConnPut(conn, c.data());
    }
    static int routedSegments(int conn) {
        std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
        ConnGet(conn, c.data());
        int n = 0;
        for (int k = 0; k + 1 < getField(c.data(), ConnRec::cornerCount); ++k)
            n += getField(element(c.data(), ConnRec::corners, k), ConnCorner::layer) != 0;
        return n;
    }
    // Whether the route turns by a right angle at one of its corners.
    static bool rightAngle(int conn) {
        std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
        ConnGet(conn, c.data());
        auto at = [&](int k, bool y) {
            return int64_t(getField(element(c.data(), ConnRec::corners, k), y ? ConnCorner::y : ConnCorner::x));
        };
        for (int k = 1; k + 1 < getField(c.data(), ConnRec::cornerCount); ++k) {
            const int64_t ax = at(k, false) - at(k - 1, false), ay = at(k, true) - at(k - 1, true);
            const int64_t bx = at(k + 1, false) - at(k, false), by = at(k + 1, true) - at(k, true);
            if ((ax || ay) && (bx || by) && ax * bx + ay * by == 0)
                return true;
        }
        return false;
    }
    static int cornerCount(int conn) {
        std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
        ConnGet(conn, c.data());
        return getField(c.data(), ConnRec::cornerCount);
    }
    // A left click at a board point of the design view.
    void clickBoard(int32_t x, int32_t y) {
        const pcb::EngineCanvas& c = windows[0]->engineView().canvas;
        pcb::InputEvent e;
        e.x = pcb::pixelX(c, x);
        e.y = pcb::pixelY(c, y);
        e.kind = pcb::InputKind::Move;
        design().onInput(e);
        e.kind = pcb::InputKind::LeftDown;
        design().onInput(e);
        e.kind = pcb::InputKind::LeftUp;
        design().onInput(e);
    }
    pcb::Preferences saved;
};

// Unroute Part, then a click on R1: R1's two connections lose their copper, another keeps its;
// the pick is spent, and Escape ends it and goes back to artwork mode.
TEST_F(BoardEditCommands, UnroutePartUnroutesThePickedPartAndEscapeEndsThePick) {
    route(6, {{33000, 69000}, {15000, 69000}, {15000, 45000}}); // R1.1 - J1.1
    route(7, {{51000, 69000}, {63000, 69000}});                 // R1.2 - R2.1
    route(3, {{63000, 45000}, {63000, 69000}});                 // R3.1 - R2.1
    ASSERT_EQ(design().engineWindow().mode, pcb::ModeArtwork);
    ASSERT_EQ(frame->runCommand(32905), 1);
    ASSERT_EQ(pcb::engine().toolCallback, &pcb::CompPickCallback) << host.status;
    clickBoard(33000, 69000);
    EXPECT_EQ(routedSegments(6), 0) << host.status;
    EXPECT_EQ(routedSegments(7), 0);
    EXPECT_EQ(routedSegments(3), 1) << "another part's connection keeps its copper";
    EXPECT_EQ(pcb::engine().idleStep, nullptr) << "nothing routes";
    EXPECT_EQ(pcb::compPickAction(), 2);
    {
        const pcb::DesignerCancel escape;
        design().engineCommand(pcb::cmd::Cancel);
    }
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    EXPECT_EQ(design().engineWindow().mode, pcb::ModeArtwork) << "back where the designer was";
    // A later pick from route mode's own command routes, it never unroutes.
    EXPECT_NE(pcb::compPickAction(), 1);
}

// Cleanup Design from artwork mode runs what its dialog chose: with every pass deselected the
// route's right angle stays and "Remove unused footprints" still removes them; with every pass
// selected the right angle goes.
TEST_F(BoardEditCommands, CleanupDesignRunsInArtworkModeAsItsDialogChose) {
    route(6, {{33000, 69000}, {15000, 69000}, {15000, 45000}});
    ASSERT_TRUE(rightAngle(6));
    const int footprints = header().footprintCount;
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        d::press(dialog, d::CuDeselectAll);
        if (!dialog.controls.checked(d::CuRemoveFootprints))
            d::click(dialog, d::CuRemoveFootprints);
        return d::press(dialog, d::IdOk);
    });
    ASSERT_EQ(frame->runCommand(32879), 1);
    EXPECT_EQ(design().engineWindow().mode, pcb::ModeArtwork);
    EXPECT_TRUE(rightAngle(6)) << "no pass ran";
    EXPECT_LT(header().footprintCount, footprints) << "the unused footprints went";
    EXPECT_EQ(pcb::preferences().DFM_FLAGS & 0x23E, 0);
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        d::press(dialog, d::CuSelectAll);
        return d::press(dialog, d::IdOk);
    });
    ASSERT_EQ(frame->runCommand(32879), 1);
    EXPECT_FALSE(rightAngle(6)) << "the right angle is taken out";
    EXPECT_EQ(routedSegments(6), cornerCount(6) - 1);
}

// Add Part with nothing held: the part dialog runs; Cancel adds nothing, OK with a footprint
// adds the part under the name typed.
TEST_F(BoardEditCommands, AddPartWithNothingHeldRunsThePartDialogAndCancelAddsNothing) {
    const int parts = header().compCount;
    std::vector<std::string> shown;
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) { return d::press(dialog, d::IdCancel); });
    ASSERT_EQ(frame->runCommand(32832), 1);
    EXPECT_EQ(header().compCount, parts) << "Cancel adds nothing";
    EXPECT_EQ(host.dialogHost.shown.back(), "Add New Part");
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        dialog.controls.setText(d::CpRefDes, "U9");
        dialog.controls.setText(d::CpFootprint, "RC05");
        return d::press(dialog, d::IdOk);
    });
    ASSERT_EQ(frame->runCommand(32832), 1);
    EXPECT_EQ(header().compCount, parts + 1) << host.status;
    const int u9 = CompFind("U9");
    ASSERT_GT(u9, 0);
    uint8_t c[boarddb::CompRec::size];
    CompGet(u9, c);
    EXPECT_GT(getField(c, boarddb::CompRec::footprint), 0);
    EXPECT_NE(host.status.find("U9"), std::string::npos) << host.status;
}

// With the free via tool current, Part... (the ribbon's and the Parts pane's Add Part) adds a
// part through the part dialog, while Shift+Insert adds an item of the tool's kind, a free via.
TEST_F(BoardEditCommands, PartAddsAPartWhileTheFreeViaToolIsCurrentAndShiftInsertAFreeVia) {
    const int parts = header().compCount;
    ASSERT_EQ(frame->runCommand(32801), 1); // Add/Edit Free Vias
    ASSERT_EQ(design().engineWindow().selectFilter, 1);
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
        dialog.controls.setText(d::CpRefDes, "U9");
        dialog.controls.setText(d::CpFootprint, "RC05");
        return d::press(dialog, d::IdOk);
    });
    ASSERT_EQ(frame->runCommand(32832), 1);
    EXPECT_EQ(host.dialogHost.shown.back(), "Add New Part");
    ASSERT_EQ(header().compCount, parts + 1) << host.status;
    uint8_t c[boarddb::CompRec::size];
    CompGet(CompFind("U9"), c);
    EXPECT_EQ(getField(c, boarddb::CompRec::kindFlags) & (boarddb::CompKindFreeVia | boarddb::CompKindTestPoint), 0);
    EXPECT_EQ(design().engineWindow().selectFilter, 0) << "the part tool picks parts again";

    ASSERT_EQ(frame->runCommand(32801), 1);
    host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) { return d::press(dialog, d::IdOk); });
    ASSERT_EQ(frame->runCommand(33289), 1); // Shift+Insert
    EXPECT_EQ(host.dialogHost.shown.back(), "Add Free Via");
    ASSERT_EQ(header().compCount, parts + 2) << host.status << " / " << lastBox();
    CompGet(parts + 2, c);
    EXPECT_TRUE(getField(c, boarddb::CompRec::kindFlags) & boarddb::CompKindFreeVia);
}

// Insert > Free Via with nothing held: the free via dialog offers the design's via and a net;
// OK adds a free via on that net.
TEST_F(BoardEditCommands, AddFreeViaRunsTheFreeViaDialogWithTheDesignsVia) {
    const int parts = header().compCount;
    std::string padstack, net, caption;
    host.dialogHost.scripts.push_back([&](d::LayoutDialog& dialog) {
        caption = dialog.caption();
        padstack = dialog.controls.text(d::FvPadstack);
        net = dialog.controls.text(d::FvNet);
        return d::press(dialog, d::IdOk);
    });
    ASSERT_EQ(frame->runCommand(32833), 1);
    EXPECT_EQ(caption, "Add Free Via");
    EXPECT_EQ(padstack, "VIA24");
    EXPECT_EQ(net, "GND");
    ASSERT_EQ(header().compCount, parts + 1) << host.status << " / " << lastBox();
    uint8_t c[boarddb::CompRec::size];
    CompGet(parts + 1, c);
    EXPECT_TRUE(getField(c, boarddb::CompRec::kindFlags) & boarddb::CompKindFreeVia);
    EXPECT_EQ(FrViaGetNetId(parts + 1), NetFind("GND"));
}

// The Free Via Array dialog on a board whose one via is VIA24, with a stored FRVIA_FOOTPRINT the
// board lacks: it offers VIA24, and OK takes it.
TEST_F(BoardEditCommands, TheFreeViaArrayOffersTheDesignsViaAndOkTakesIt) {
    pcb::preferences().FRVIA_FOOTPRINT = "VIA1";
    std::string shown;
    host.dialogHost.scripts.push_back([&](d::LayoutDialog& dialog) {
        shown = dialog.controls.text(d::VmPadstack);
        return d::press(dialog, d::IdOk);
    });
    ASSERT_EQ(frame->runCommand(32862), 1);
    EXPECT_EQ(shown, "VIA24");
    EXPECT_TRUE(host.dialogHost.messages.empty()) << host.dialogHost.messages.front();
    EXPECT_EQ(pcb::preferences().FRVIA_FOOTPRINT, "VIA24");
}

} // namespace
} // namespace pcbshell
