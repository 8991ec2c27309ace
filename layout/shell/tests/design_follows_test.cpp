// What shows the design follows every change stored into it, whichever command made it: after
// Rename Ref Des, System Settings' units, Free Via Array, Delete and Swap Parts every pane has
// reloaded the design as it now stands and the status bar's figures are the header's, while a
// command that stores nothing reloads nothing; and on make run's routed board the free vias a
// Free Via Array puts into the pour are drawn as the board opened anew draws them, before and
// after a Redraw, and the board opened anew counts the pour's copper as joining them before
// anything is drawn: its ratsnest, PCB Status's unrouted count and the rule check are those of the
// edited board, and the joins are those shapely and networkx find in the saved board.
#include "make_run_board.h"
#include "shell_fixture.h"

#include "pcb/shell/app.h"

#include "pcb/dialogs/design_rules.h"
#include "pcb/dialogs/layout_dialog.h"
#include "pcb/dialogs/system_settings.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/engine_window.h"
#include "pcb/engine_state.h"
#include "pcb/pour_fill.h"
#include "pcb/preferences.h"
#include "pcb/statistics.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace pcbshell {
namespace {

namespace d = pcb::dialogs;
using boarddb::CompRec;
using boarddb::getField;

class DesignFollows : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        pcb::installSubsystems(true);
        // Each pane notes the design it last reloaded (BoardDb's count of stored changes) and
        // how often it was asked to show the selection alone.
        for (int p = 0; p < int(pcb::Pane::Count); ++p)
            frame->setPane(pcb::Pane(p), [this, p](int message, int wParam, long lParam) {
                if (message != pcb::WM_COMMAND_MESSAGE || wParam != pcb::cmd::Refresh)
                    return;
                if (lParam == pcb::RefreshDesignChanged)
                    shown[p] = DbChangeCount();
                else
                    ++mirrored[p];
            });
    }
    void TearDown() override {
        for (int p = 0; p < int(pcb::Pane::Count); ++p)
            frame->setPane(pcb::Pane(p), nullptr);
        pcb::installSubsystems(false);
        ShellFixture::TearDown();
    }
    // The pointer's gestures on the design view at board points.
    void input(pcb::InputKind kind, int32_t x, int32_t y, bool shift = false) {
        const pcb::EngineCanvas& c = windows[0]->engineView().canvas;
        pcb::InputEvent e;
        e.kind = kind;
        e.x = pcb::pixelX(c, x);
        e.y = pcb::pixelY(c, y);
        e.shift = shift;
        design().onInput(e);
    }
    void click(int32_t x, int32_t y, bool shift = false) {
        input(pcb::InputKind::Move, x, y);
        input(pcb::InputKind::LeftDown, x, y, shift);
        input(pcb::InputKind::LeftUp, x, y, shift);
    }
    void drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        input(pcb::InputKind::Move, x1, y1);
        input(pcb::InputKind::LeftDown, x1, y1);
        for (int k = 1; k <= 8; ++k)
            input(pcb::InputKind::Move, x1 + (x2 - x1) * k / 8, y1 + (y2 - y1) * k / 8);
        input(pcb::InputKind::LeftUp, x2, y2);
    }
    static std::array<int32_t, 2> placeOf(const char* name) {
        uint8_t c[CompRec::size] = {};
        CompGet(CompFind(name), c);
        return {getField(c, CompRec::x), getField(c, CompRec::y)};
    }
    std::vector<uint32_t> pixels() {
        std::vector<uint32_t> p;
        auto& image = windows[0]->device().image();
        for (int y = 0; y < windows[0]->clientHeight(); ++y)
            for (int x = 0; x < windows[0]->clientWidth(); ++x)
                p.push_back(image.pixel(x, y));
        return p;
    }
    static int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i];
        return n;
    }
    std::map<int, uint32_t> shown;
    std::map<int, int> mirrored;
};

// For each command that stores a change the designer makes from the ribbon, the keys or the view,
// every pane, the properties bar and the display bar reload the design as it then stands, and
// the status bar shows the header's units and error count; a pick that only selects has every
// pane show the selection and reload nothing; the gestures of the view are shown when the window
// is next idle, as the frame's followDesign does then.
TEST_F(DesignFollows, EveryStoredChangeReachesEveryPaneAndTheStatusBar) {
    const fs::path placed = dir / "follows.qel";
    fs::copy_file(TSN_FLOW_BOARD_PLACED, placed);
    ASSERT_EQ(open(placed.string()), 1) << lastBox();
    frame->followDesign();
    // The part clicked and shown held, then deleted as `del` asks ("Delete component ...?", and
    // whether its pins leave their nets).
    const auto deleteHeld = [&](const char* name, const std::function<void()>& del) {
        const auto at = placeOf(name);
        click(at[0], at[1]);
        frame->followDesign();
        answers = {platform::MbResult::Yes, platform::MbResult::Yes};
        del();
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        bool stores;
        bool selects = false;
    };
    const Case cases[] = {
        {"Setup Renumbering then Rename Ref Des",
         [&] {
             host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
                 d::click(dialog, 2454, {2451, 2452, 2453, 2454, 2455, 2456, 2457, 2458}); // Left, Down
                 return d::press(dialog, d::IdOk);
             });
             frame->runCommand(pcb::ui::SetupRenumbering);
             frame->runCommand(pcb::ui::RenameParts);
         },
         true},
        {"System Settings' units to inches",
         [&] {
             host.dialogHost.scripts.push_back([](d::LayoutDialog& dialog) {
                 dialog.controls[d::SsUnits].selected = 1; // Inches
                 dialog.OnCommand(d::SsUnits);
                 return d::press(dialog, d::IdOk);
             });
             frame->runCommand(pcb::ui::SystemSettings);
         },
         true},
        {"Zoom In, which stores nothing", [&] { frame->runCommand(pcb::ui::ZoomIn); }, false},
        {"R1 and R2 held, Swap Parts from the view's menu",
         [&] {
             const auto r1 = placeOf("R1"), r2 = placeOf("R2");
             click(r1[0], r1[1]);
             click(r2[0], r2[1], true);
             frame->followDesign();
             frame->runCommand(pcb::ui::SwapParts);
         },
         true},
        {"R3 held, Delete from the ribbon",
         [&] { deleteHeld("R3", [&] { frame->runCommand(pcb::ui::Delete); }); },
         true},
        {"R4 held, the Delete key in the view",
         [&] {
             deleteHeld("R4", [&] {
                 pcb::InputEvent del;
                 del.kind = pcb::InputKind::KeyDown;
                 del.key = pcb::key::Delete;
                 design().onInput(del);
             });
         },
         true},
        {"R1 clicked in the view, which only selects",
         [&] {
             const auto r1 = placeOf("R1");
             click(r1[0], r1[1]);
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t before = DbChangeCount();
        shown.clear();
        mirrored.clear();
        c.act();
        frame->followDesign();
        EXPECT_EQ(DbChangeCount() != before, c.stores) << "the command's change";
        for (int p = 0; p < int(pcb::Pane::Count); ++p) {
            if (c.stores) {
                EXPECT_EQ(shown[p], DbChangeCount()) << "pane " << p << " shows the design as it now stands";
                continue;
            }
            EXPECT_EQ(shown.count(p), 0u) << "pane " << p << " reloaded what did not change";
            // (The engine's pick tells the panes of its own as well.)
            if (c.selects)
                EXPECT_GE(mirrored[p], 1) << "pane " << p << " shows the selection";
            else
                EXPECT_EQ(mirrored.count(p), 0u) << "pane " << p << " was told of nothing";
        }
        EXPECT_EQ(frame->statusBar().find(pcb::statusid::Units)->text, pcb::unitsText(header().displayUnit));
        EXPECT_EQ(frame->statusBar().find(pcb::statusid::ErrorCount)->text,
                  "Errors: " + std::to_string(header().errorCount));
        EXPECT_EQ(AltGetDepth(), c.selects ? 1 : 0) << "the pick holds its level";
        EXPECT_EQ(design().bracketDepth(), 0);
    }
    EXPECT_EQ(frame->statusBar().find(pcb::statusid::Units)->text, "Units: Inches");
    EXPECT_EQ(CompFind("R3"), 0) << "deleted";
    EXPECT_EQ(CompFind("R4"), 0) << "deleted by the key";
}

// The connections the view draws as ratsnest lines: those with an unrouted gap between two pins,
// unless connections through pours are on and the pours joined their ends.
std::set<std::pair<std::array<int, 2>, std::array<int, 2>>> ratsnestDrawn() {
    using boarddb::ConnRec;
    std::set<std::pair<std::array<int, 2>, std::array<int, 2>>> drawn;
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    for (int id = 1; id <= header().connCount; ++id) {
        ConnGet(id, c.data());
        const std::array<int, 2> from{getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin)};
        const std::array<int, 2> to{getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin)};
        bool gap = false;
        for (int k = 0; k + 1 < getField(c.data(), ConnRec::cornerCount); ++k)
            gap = gap || getField(element(c.data(), ConnRec::corners, k), boarddb::ConnCorner::layer) == 0;
        const bool joined = pcb::preferences().CONNECT_THRU_POURS &&
                            (getField(c.data(), ConnRec::flags) & boarddb::ConnFlagUnstored);
        if (gap && from != to && !joined)
            drawn.emplace(from, to);
    }
    return drawn;
}

// What the board says of its connections: the ratsnest drawn, PCB Status's unrouted count, and
// after Check Design Rules its error count and the ratsnest again.
struct Joins {
    std::set<std::pair<std::array<int, 2>, std::array<int, 2>>> ratsnest, afterCheck;
    long unrouted = -1;
    int errors = -1;
};

// Free Via Array dragged inside make run's ground pour: the vias are drawn at once (the view
// repaints as its window does when the engine invalidates it), a Redraw draws what the view
// showed, and the vias stand in the pour as the board saved and opened anew draws them (the pour
// filled around them), not under the old fill. The board opened anew joins the vias through the
// pour before anything is drawn, as the edit had: the ratsnest, PCB Status's unrouted count and
// the rule check are the edited board's (the board opened anew counted every via unrouted and
// the status counted them so even after a paint showed them joined), and the connections it
// marks joined are those that the copper of the pour's fill joins by shapely and networkx.
TEST_F(DesignFollows, FreeViasPutIntoAPourAreDrawnAndJoinedAsTheBoardOpenedAnewHasThem) {
    TSN_REQUIRE_PYTHON();
    const std::string board = makeRunRoutedBoard(dir.path(), "stitched.qel");
    ASSERT_EQ(open(board), 1) << lastBox();
    // The middle third of the pour.
    boarddb::DbBox pour{};
    std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
    for (int id = 1; id <= header().obsCount; ++id) {
        ObsGet(id, o.data());
        if (getField(o.data(), boarddb::ObsRec::obsKind) == boarddb::ObsKindCopperPour)
            pour = boarddb::getBox(o.data(), boarddb::ObsRec::extents);
    }
    ASSERT_LT(pour.left, pour.right) << "a pour on the board";
    const int before = header().compCount;
    ASSERT_EQ(frame->runCommand(pcb::ui::FreeViaMatrixTool), 1);
    const int32_t w = pour.right - pour.left, h = pour.top - pour.bottom;
    const int invalidated = windows[0]->invalidations;
    drag(pour.left + w / 3, pour.bottom + h / 3, pour.right - w / 3, pour.top - h / 3);
    frame->runCommand(pcb::ui::EndCommand);
    ASSERT_GT(header().compCount, before + 4) << host.status;
    if (windows[0]->invalidations != invalidated)
        design().paint();
    const std::vector<uint32_t> shownAtOnce = pixels();
    frame->runCommand(pcb::ui::NoCommand); // Redraw
    const std::vector<uint32_t> redrawn = pixels();
    EXPECT_EQ(differing(shownAtOnce, redrawn), 0) << "pixels a Redraw changed";

    const auto joins = [this] {
        Joins j;
        j.ratsnest = ratsnestDrawn();
        pcb::recalc();
        j.unrouted = pcb::designStatistics().unrouted.all;
        host.dialogHost.scripts.push_back([](pcb::dialogs::LayoutDialog& d) {
            pcb::dialogs::press(d, pcb::dialogs::DrRunCheck);
            return pcb::dialogs::press(d, pcb::dialogs::IdCancel);
        });
        frame->runCommand(32872); // Check Design Rules
        j.errors = header().errorCount;
        j.afterCheck = ratsnestDrawn();
        return j;
    };
    ASSERT_EQ(doc().OnSaveDocument(board), 1); // before the check's markers
    const Joins edited = joins();
    EXPECT_EQ(edited.afterCheck, edited.ratsnest) << "the rule check left the ratsnest as it was";

    // Opened anew: the pours are filled and their joins known before the view is painted.
    ASSERT_EQ(doc().OnOpenDocument(board), 1) << lastBox();
    EXPECT_FALSE(pcb::PourCacheList().empty()) << "the pours filled as the board opened";
    const fs::path opened = dir / "opened.qel", strokes = dir / "opened-pours.txt";
    {
        std::ofstream out(strokes);
        for (const pcb::PourFillRec* f : pcb::PourCacheList())
            out << "POUR " << f->layer << ' ' << f->net << '\n' << pcb::PourFillDump(*f);
    }
    ASSERT_EQ(DbSave(opened.c_str(), DbSaveDesign), 1);
    const Joins reopened = joins();
    EXPECT_EQ(reopened.ratsnest, edited.ratsnest) << "the ratsnest of the board opened anew";
    EXPECT_EQ(reopened.unrouted, edited.unrouted) << "PCB Status's unrouted connections";
    EXPECT_EQ(reopened.errors, edited.errors) << "the rule check's errors";
    EXPECT_EQ(reopened.afterCheck, edited.ratsnest);

    // The joins the board opened anew marks, and its unrouted count, by an outside computation.
    const auto check = tsn::test::runTool({tsn::test::pythonProgram(),
                                           (tsn::test::projectDir() / "layout/shell/tests/pour_joins_check.py").string(),
                                           opened.string(), strokes.string()});
    ASSERT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(check.output.find("MISMATCH"), std::string::npos) << check.output;
    int unrouted = -1, joined = -1;
    std::sscanf(check.output.c_str(), "unrouted %d joined %d", &unrouted, &joined);
    EXPECT_EQ(unrouted, edited.unrouted) << check.output;
    EXPECT_GT(joined, 4) << "the free vias in the pour are joined through it: " << check.output;

    // And drawn by its first paint as the edited board was (the check's markers deleted again):
    // the board opened anew drew its first ratsnest before the pour had joined the vias.
    ASSERT_EQ(doc().OnOpenDocument(board), 1);
    design().paint();
    EXPECT_EQ(differing(redrawn, pixels()), 0) << "pixels the board opened anew draws otherwise";
}

} // namespace
} // namespace pcbshell

namespace pcbshell {
namespace {

// A part picked in the view, then File > New, then the same board opened again: each time every
// pane reloads the design that is now open rather than keep the rows of the one before.
TEST_F(DesignFollows, FileNewAndAnotherBoardReachEveryPaneWhileAPickIsHeld) {
    ASSERT_EQ(open(board("first.qel")), 1) << lastBox();
    frame->followDesign();
    const auto r1 = placeOf("R1");
    click(r1[0], r1[1]);
    frame->followDesign();
    ASSERT_EQ(AltGetDepth(), 1);
    const std::function<void()> steps[] = {[&] { ASSERT_EQ(doc().fileNew(), 1) << lastBox(); },
                                           [&] { ASSERT_EQ(open(board("second.qel")), 1) << lastBox(); }};
    for (const auto& step : steps) {
        shown.clear();
        step();
        frame->followDesign();
        for (int p = 0; p < int(pcb::Pane::Count); ++p)
            EXPECT_EQ(shown.count(p), 1u) << "pane " << p << " reloads the design now open";
    }
}

} // namespace
} // namespace pcbshell
