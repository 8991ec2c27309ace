// Placement walked in NimbPCB's own window under Xvfb, as a designer places a part: placement
// mode from the menu, a click on a part beside the board, the pointer carrying it onto the
// board, Rotate while it is held, a click to drop it, Ctrl+Z and Ctrl+Z again, Ctrl+S. The saved
// board is read by the record format's own reader and judged by shapely.
#include "pcb/edit/wx/edit_dialog_window.h"
#include "pcb/panes/alternate_footprints.h"
#include "pcb/placement/interactive/held_commands.h"
#include "pcb/placement/interactive/place_queue.h"
#include "pcb/placement/interactive/placement_dialogs.h"
#include "pcb/placement/interactive/placement_hooks.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/wx/main_frame_window.h"
#include "pcb/shell/wx/scalable_view_window.h"
#include "pcb/shell/wx/wx_app.h"
#include "pcb/shell/wx/wx_shell_host.h"
#include "tsn_test/window.h"

#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/engine_window.h"
#include "pcb/engine_state.h"
#include "pcb/program_ini.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/units.h"

#include "platform/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <sstream>

namespace win = tsn::test::window;

namespace pcb::wxui {
namespace {

namespace fs = std::filesystem;
using boarddb::CompRec;
using boarddb::getField;

// A part's place copied out by value, so that a test can keep the state before a drag and compare
// it with the record after the drop, the undo or the save.
struct Part {
    int32_t x = 0, y = 0;
    int16_t rotation = 0;
};
// Reads the record anew at each call, so the result is the place at that moment and does not
// follow later edits. The buffer is zeroed first, so bytes that CompGet leaves alone read as 0.
Part partOf(int32_t id) {
    uint8_t c[CompRec::size] = {};
    CompGet(id, c);
    return {getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation)};
}

// Runs the program's own application object and main window inside the test process, on a
// temporary copy of the flow's board. Commands go in as menu, mouse and key events. Results are
// read either from the database in memory or, after Ctrl+S, from the saved file by separate Python
// programs.
class PlaceWalk : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test's body, but googletest still calls TearDown, which
    // therefore has to cope with windows that were never made.
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << "no display";
        // Set before the program starts, so that a box raised during start-up is caught too. The
        // sink keeps the text for the tests and answers at once; a real box would wait for a user
        // who is not there.
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
        // The list of image handlers belongs to the process and not to the fixture, so a second
        // test finds the PNG handler already there and must not add another.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        board = (dir / "walk.qel").string();
        fs::copy_file(TSN_FLOW_BOARD, board);
        // The program is pointed at a copy of its ini file, so settings stored during a run stay
        // in the temporary folder.
        if (const auto ini = programIniPath()) {
            fs::copy_file(*ini, dir / "NimbPCB.ini");
            setProgramIniPath(dir / "NimbPCB.ini");
        }
        // The order matters: the windows refer to the host, and the application refers to both.
        // TearDown releases them the other way round.
        shellHost = std::make_unique<WxShellHost>();
        windows = std::make_unique<WxAppWindows>(*shellHost);
        app = std::make_unique<CPCBEditorApp>(*shellHost, windows.get());
        ASSERT_TRUE(app->InitInstance({board}));
        // A fixed size gives the pixel positions the same room in each run. The long settle lets
        // the size and paint events through before anything is converted with the canvas.
        windows->mainWindow()->SetSize(0, 0, 1000, 760);
        win::settle(40);
        view().SetFocus();
        win::settle();
    }
    // wx puts off the deletion of a top-level window after Destroy until events are handled, so
    // the settle has to come before the objects behind the window are released. The message sink
    // is put back last because its lambda holds this fixture's address.
    void TearDown() override {
        if (windows && windows->mainWindow())
            windows->mainWindow()->Destroy();
        win::settle(5);
        app.reset();
        windows.reset();
        shellHost.reset();
        platform::setMessageBoxSink(sinkWas);
        setProgramIniPath({});
    }
    ScalableViewWindow& design() { return windows->mainWindow()->viewWindow(0); }
    wxEngineWindow& view() { return *design().window(); }
    // Sends the command to the main frame without opening a menu or moving the pointer. The
    // handler runs inside the call, so a command that shows a modal dialog returns only when that
    // dialog has closed; whatever is to answer the dialog must be in place beforehand.
    void menu(int command) {
        wxCommandEvent chosen(wxEVT_MENU, platform::ui::toolkitId(command));
        windows->mainWindow()->ProcessWindowEvent(chosen);
        win::settle(5);
    }
    // Uses the canvas as it stands now, so a pixel kept from an earlier call is wrong once the
    // view is zoomed or scrolled.
    wxPoint pixelOf(int32_t x, int32_t y) {
        const EngineCanvas& c = design().engineView().canvas;
        return {pixelX(c, x), pixelY(c, y)};
    }
    void moveTo(wxPoint p) { win::moveOn(view(), p); }
    void click(wxPoint at) {
        win::clickAt(view(), at);
        win::settle();
    }
    // A key goes to the window that has the focus, and a menu or dialog may have taken it, so the
    // design view gets it back first.
    void key(int code, int modifiers) {
        view().SetFocus();
        win::settle(3);
        win::pressKey(code, modifiers);
        win::settle();
    }
    // Copies the pixels now shown in the window instead of asking for a repaint, so a part still
    // held by the pointer appears as the user would see it.
    void shot(const std::string& name) {
        wxWindow& w = view();
        const wxSize size = w.GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The inner block ends the memory context before the bitmap is converted, since wx
            // does not allow a bitmap to be used elsewhere while it is selected into one.
            wxMemoryDC memory(bitmap);
            wxClientDC shown(&w);
            memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
        }
        bitmap.ConvertToImage().SaveFile(wxString::FromUTF8((tsn::test::artefactDir() / name).string()),
                                         wxBITMAP_TYPE_PNG);
    }
    // The saved board's verdicts: the record format's reader and shapely, nothing of the suite.
    std::string savedVerdicts() {
        // The file must first decode as records before its geometry is judged. Both programs read
        // from disk, so the caller has to save first. The verdict text begins with the line of
        // conflicts and also holds lines such as "at R1 x y rotation top".
        const auto framing = tsn::test::runTool(
            {tsn::test::pythonProgram(),
             (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", board});
        EXPECT_EQ(framing.exitCode, 0) << framing.output;
        const auto r = tsn::test::runTool({tsn::test::pythonProgram(),
                                           (tsn::test::sourceDir() / "saved_verdicts.py").string(),
                                           (tsn::test::projectDir() / "layout/edit/tests").string(), board});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }

    // Declared first and so destroyed last: the toolkit has to outlive the windows and the
    // application declared below it.
    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir{"pcb-place-walk-"};
    std::string board;
    std::vector<std::string> boxes;
    platform::MessageBoxSink sinkWas;
    std::unique_ptr<WxShellHost> shellHost;
    std::unique_ptr<WxAppWindows> windows;
    std::unique_ptr<CPCBEditorApp> app;
};

// The same drag is checked in the database after the drop, after an undo and after a redo, and
// then once more in the saved file.
TEST_F(PlaceWalk, APartClickedCarriedOntoTheBoardTurnedAndDroppedIsSavedInsideTheOutline) {
    TSN_REQUIRE_PYTHON("shapely");
    // Display Nets: placement with reconnection, the component tool.
    menu(32936);
    const EngineWindow& w = design().view().engineWindow();
    ASSERT_EQ(w.mode, ModePlaceReconnect);
    ASSERT_EQ(w.tool, tool::Component);

    const int32_t r1 = CompFind("R1");
    ASSERT_GT(r1, 0);
    const Part was = partOf(r1);
    uint8_t c[CompRec::size], pad[boarddb::SymPad::size];
    CompGet(r1, c);
    SymGetPad(c, 1, pad);
    const wxPoint grip = pixelOf(getField(pad, boarddb::SymPad::x), getField(pad, boarddb::SymPad::y));
    DbRec h{};
    DbGet(&h);
    // Onto the board: pad 1 to (500, 1000) mils from the board's origin.
    const int32_t perMil = int32_t(0.001 / h.inchesPerBase + 0.5);
    const wxPoint target = pixelOf(h.boardShift[0] + 500 * perMil, h.boardShift[1] + 1000 * perMil);
    const wxSize size = view().GetClientSize();
    // A mouse event outside the client area would not reach the view, so a missed pick would
    // otherwise look like a fault in the placement tool.
    ASSERT_TRUE(wxRect(size).Contains(grip) && wxRect(size).Contains(target)) << "both in the view";

    click(grip);
    ASSERT_NE(engine().toolCallback, nullptr) << "the click took the part";
    // Multiplying before dividing keeps the steps even and puts the last one exactly on the
    // target: a distance of 100 pixels gives 16, 33, 50, 66, 83 and 100.
    for (int i = 1; i <= 6; ++i)
        moveTo(grip + (target - grip) * i / 6);
    menu(33172); // Rotate, while held
    shot("place_walk_held.png");
    click(target);
    EXPECT_EQ(engine().toolCallback, nullptr) << "the click dropped it";
    EXPECT_EQ(AltGetDepth(), 0);
    const Part now = partOf(r1);
    // Rotations are stored in sixtieths of a degree, so a quarter turn is 90 * 60 = 5400.
    EXPECT_EQ(now.rotation, 5400);
    EXPECT_NE(now.x, was.x);
    shot("place_walk_dropped.png");

    // One undo has to restore both the position and the rotation: the turn made while the part was
    // held belongs to the same step as the move.
    key('z', wxMOD_CONTROL);
    EXPECT_EQ(partOf(r1).x, was.x) << "Ctrl+Z took the drop back";
    EXPECT_EQ(partOf(r1).rotation, was.rotation);
    key('z', wxMOD_CONTROL);
    EXPECT_EQ(partOf(r1).x, now.x) << "the next Ctrl+Z gave it again";

    key('s', wxMOD_CONTROL);
    const std::string v = savedVerdicts();
    // The added space lets the last name on the line be found between two spaces like the others.
    // For "conflicts R2 R3" the search for " R3 " succeeds, and " R1 " can never match a name such
    // as R10.
    const std::string conflicts = v.substr(0, v.find('\n')) + " ";
    EXPECT_EQ(conflicts.find(" R1 "), std::string::npos)
        << "R1 is no conflict: inside the outline, on nobody\n"
        << v;
    // The counter-check: a reader that reported no conflicts whatever the board would pass the
    // test for R1 but fail here.
    EXPECT_NE(conflicts.find(" R2 "), std::string::npos) << "R2 is still beside the board\n" << v;
    EXPECT_NE(v.find("at R1 " + std::to_string(now.x) + " " + std::to_string(now.y) + " 5400 top"),
              std::string::npos)
        << v;
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A dialog's client area as a picture in the test's artefacts.
void typeInto(EditFormWindow& w, int id, const std::string& text) {
    // SetValue sends a text event, as typing does, so the form's handlers notice the change. An id
    // that is absent or not a text field is passed over without a failure; the checks on the
    // result have to show it.
    if (auto* t = dynamic_cast<wxTextCtrl*>(w.control(id)))
        t->SetValue(wxString::FromUTF8(text));
}

// Gives the click straight to the button's handlers, which have finished when this returns, so the
// caller can see at once whether the form closed or refused. The form must have a wxID_OK button.
void pressOk(EditFormWindow& w) {
    wxWindow* button = w.FindWindow(wxID_OK);
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(button);
    button->HandleWindowEvent(click);
}

// The array's name, centre, radius and count are typed into the dialog, and the parts it makes,
// U90 to U93, then serve as the targets of the selection filter.
TEST_F(PlaceWalk, APartArrayFromItsDialogIsSavedOnTheCircleAndTheFilterHoldsTheChosenParts) {
    WxEditDialogHost dialogs(windows->mainWindow());
    setEditDialogHost(&dialogs);
    menu(32936);
    uint8_t c[CompRec::size], head[boarddb::SymRec::storedHeadSize] = {};
    CompGet(CompFind("R1"), c);
    SymGetHeader(getField(c, CompRec::footprint), head);
    // The footprint's name is taken from a part already on the board, so the dialog is given one
    // that the design has.
    const std::string footprint = NameStr(getField(head, boarddb::SymRec::name));
    DbRec h{};
    DbGet(&h);
    const int before = h.compCount;
    const int32_t perMil = int32_t(0.001 / h.inchesPerBase + 0.5);
    const int32_t cx = h.boardShift[0] + 1000 * perMil, cy = h.boardShift[1] + 750 * perMil;
    bool shownRight = false, refusedFirst = false;
    // Runs while the dialog is open, inside the menu call below. What it sees goes into flags that
    // start as false, so a dialog that never opened fails the checks as well.
    dialogs.whileShown = [&](EditFormWindow& w) {
        win::settle(5);
        shownRight =
            w.GetTitle() == "Add Circular Part Array" && w.control(place::arrayctl::Radius) != nullptr;
        typeInto(w, place::arrayctl::Footprint, footprint);
        typeInto(w, place::arrayctl::RefDes, "R1");
        pressOk(w); // R1 is in use: the dialog stays
        // A refusal shows in two ways: the form is still modal, and the sink has recorded a
        // message. That message stays in the list, so this test cannot ask for an empty one at its
        // end.
        refusedFirst = w.IsModal() && !boxes.empty();
        typeInto(w, place::arrayctl::RefDes, "U90");
        // The form takes positions from the user's datum, so the datum is subtracted from the
        // centre. The radius is a length and goes in without it.
        typeInto(w, place::arrayctl::CentreX, UiUnitsFromBase(cx - h.datumX));
        typeInto(w, place::arrayctl::CentreY, UiUnitsFromBase(cy - h.datumY));
        typeInto(w, place::arrayctl::Radius, UiUnitsFromBase(400 * perMil));
        typeInto(w, place::arrayctl::Count, "4");
        win::settle(5);
        win::saveShot(win::clientShot(w), "circular_array_dialog.png");
        pressOk(w);
    };
    menu(32895);
    EXPECT_TRUE(shownRight);
    EXPECT_TRUE(refusedFirst);
    DbGet(&h);
    ASSERT_EQ(h.compCount, before + 4);
    // Four parts stand 360 / 4 = 90 degrees apart from angle 0, so U91, the second, lies one
    // radius from the centre along y and is turned by 90 * 60 = 5400.
    EXPECT_EQ(partOf(CompFind("U91")).y, cy + 400 * perMil);
    EXPECT_EQ(partOf(CompFind("U91")).rotation, 5400);

    // Queue For Placement: the filter marks the parts named U9? as selected for the queue.
    bool filterShown = false;
    dialogs.whileShown = [&](EditFormWindow& w) {
        win::settle(5);
        filterShown = w.GetTitle() == "Part Selection Filter";
        typeInto(w, place::filterctl::RefDes, "U9?");
        win::settle(5);
        win::saveShot(win::clientShot(w), "part_filter_dialog.png");
        pressOk(w);
    };
    menu(33135);
    EXPECT_TRUE(filterShown);
    // Looks the part up by name and reads its record again at each call, because the dialogs
    // change the bit between the checks.
    const auto state = [](const char* name) {
        uint8_t r[CompRec::size];
        CompGet(CompFind(name), r);
        return getField(r, CompRec::state);
    };
    EXPECT_TRUE(state("U90") & 0x2);
    EXPECT_TRUE(state("U93") & 0x2);
    EXPECT_FALSE(state("R1") & 0x2);

    // In the component tool's free-via mode the same command asks by the free vias' criteria
    // (R5 stands in for a free via).
    {
        uint8_t r5[CompRec::size];
        CompGet(CompFind("R5"), r5);
        setField(r5, CompRec::kindFlags,
                 uint16_t(getField(r5, CompRec::kindFlags) | boarddb::CompKindFreeVia));
        CompPut(CompFind("R5"), r5);
    }
    // The view hands out its engine window as const, hence the cast. With this value the command
    // that opened the part filter above opens the free via form instead; it is set back to 0 after
    // the command.
    const_cast<EngineWindow&>(design().view().engineWindow()).selectFilter = 1;
    bool criteriaShown = false;
    dialogs.whileShown = [&](EditFormWindow& w) {
        win::settle(5);
        criteriaShown = w.GetTitle() == "Select Free Vias" && w.control(place::viactl::Net) != nullptr;
        win::settle(5);
        win::saveShot(win::clientShot(w), "via_criteria_dialog.png");
        pressOk(w);
    };
    menu(33135);
    const_cast<EngineWindow&>(design().view().engineWindow()).selectFilter = 0;
    EXPECT_TRUE(criteriaShown);
    EXPECT_TRUE(state("R5") & 0x2);
    setEditDialogHost(nullptr);

    key('s', wxMOD_CONTROL);
    const std::string v = savedVerdicts();
    // U90 stands at angle 0, one radius from the centre along x, with rotation 0. U92 is half a
    // circle on, at the centre minus the radius, with 180 * 60 = 10800.
    EXPECT_NE(v.find("at U90 " + std::to_string(cx + 400 * perMil) + " " + std::to_string(cy) + " 0 top"),
              std::string::npos)
        << v;
    EXPECT_NE(v.find("at U92 " + std::to_string(cx - 400 * perMil) + " " + std::to_string(cy) + " 10800 top"),
              std::string::npos)
        << v;
}

TEST_F(PlaceWalk, APartChosenFromTheQueueAndItsCopyAreSavedWhereTheyWereDropped) {
    WxEditDialogHost dialogs(windows->mainWindow());
    setEditDialogHost(&dialogs);
    menu(32936);
    DbRec h{};
    DbGet(&h);
    const int32_t perMil = int32_t(0.001 / h.inchesPerBase + 0.5);
    const auto boardPixel = [&](int x, int y) {
        return pixelOf(h.boardShift[0] + x * perMil, h.boardShift[1] + y * perMil);
    };
    // Place Next with a choice: R2 from the queue follows the pointer and is dropped.
    bool queueShown = false;
    dialogs.whileShown = [&](EditFormWindow& w) {
        win::settle(5);
        // If the list is missing, the form is still closed with OK, so the test fails on the flag
        // instead of waiting in the modal loop.
        auto* choice = dynamic_cast<wxChoice*>(w.control(place::queuectl::Component));
        queueShown = w.GetTitle() == "Select Component To Place" && choice;
        if (choice)
            choice->SetStringSelection("R2");
        win::settle(5);
        win::saveShot(win::clientShot(w), "queue_choice_dialog.png");
        pressOk(w);
    };
    moveTo(boardPixel(1000, 1100));
    // The chosen part is held as soon as the dialog closes, without a pick, so the next click in
    // the view is already the drop.
    menu(32961);
    EXPECT_TRUE(queueShown);
    ASSERT_NE(engine().toolCallback, nullptr) << "R2 follows the pointer";
    for (int i = 1; i <= 4; ++i)
        moveTo(boardPixel(1000 + 50 * i, 1100));
    click(boardPixel(1200, 1100));
    EXPECT_EQ(AltGetDepth(), 0);
    // Taken after the drop, as the place R2 must still have once its copy has been made and saved.
    const Part r2 = partOf(CompFind("R2"));

    // The alternate footprint's choice for the held R2 (the components pane's list).
    place::placementHooks().alternateFootprints = [](int& shown) {
        const panes::AlternateList list = panes::AlternateFootprintList();
        shown = list.selected;
        return list.names;
    };
    place::placementHooks().changeFootprint = panes::ChangeSelectedFootprints;
    uint8_t c[CompRec::size], pad[boarddb::SymPad::size];
    CompGet(CompFind("R2"), c);
    SymGetPad(c, 1, pad);
    // Worked out from the record again, because the drop has moved R2's pads.
    const wxPoint grip = pixelOf(getField(pad, boarddb::SymPad::x), getField(pad, boarddb::SymPad::y));
    click(grip);
    ASSERT_NE(engine().toolCallback, nullptr) << "the click took R2";
    bool alternateShown = false;
    dialogs.whileShown = [&](EditFormWindow& w) {
        win::settle(5);
        alternateShown = w.GetTitle() == "Select Alternate Footprint" &&
                         dynamic_cast<wxChoice*>(w.control(place::altfpctl::Footprint)) != nullptr;
        win::saveShot(win::clientShot(w), "alternate_footprint_dialog.png");
        // Cancel leaves the footprint as it is and R2 still held, which the copy command below
        // depends on.
        w.EndModal(wxID_CANCEL);
    };
    menu(32998);
    EXPECT_TRUE(alternateShown);
    // The hooks are shared by the whole process, so they are emptied before the next command and
    // the next test.
    place::placementHooks() = {};

    // Copied while held: the copy follows the pointer and is dropped beside R2, which stays.
    menu(33003);
    ASSERT_NE(engine().toolCallback, nullptr) << "the copy follows the pointer";
    for (int i = 1; i <= 4; ++i)
        moveTo(grip + (boardPixel(1200, 400) - grip) * i / 4);
    shot("place_walk_copy_held.png");
    click(boardPixel(1200, 400));
    EXPECT_EQ(AltGetDepth(), 0);
    // The flow's board has R1 to R5, so the copy becomes R6.
    const int32_t copy = CompFind("R6");
    ASSERT_GT(copy, 0) << "the next free designator";
    setEditDialogHost(nullptr);

    key('s', wxMOD_CONTROL);
    const std::string v = savedVerdicts();
    EXPECT_NE(v.find("at R2 " + std::to_string(r2.x) + " " + std::to_string(r2.y) + " 0 top"),
              std::string::npos)
        << v;
    const Part copied = partOf(copy);
    EXPECT_NE(v.find("at R6 " + std::to_string(copied.x) + " " + std::to_string(copied.y) + " 0 top"),
              std::string::npos)
        << v;
    // A click falls on a whole pixel, while the record holds the part's origin in much finer
    // units, so the check allows 50 mils either way.
    EXPECT_NEAR(copied.x, h.boardShift[0] + 1200 * perMil, 50 * perMil) << "where the click dropped it";
    EXPECT_NEAR(copied.y, h.boardShift[1] + 400 * perMil, 50 * perMil);
    EXPECT_EQ(partOf(CompFind("R2")).x, r2.x) << "R2 stays";
}

TEST_F(PlaceWalk, AMatrixInsertedFromTheMenuStartsWhereTheFirstClickPutsItAndIsSaved) {
    TSN_REQUIRE_PYTHON("shapely");
    // As NimbPCB's start-up sets it: a command given while the pointer is off the design view
    // came from the menus or the tool bar.
    place::placementHooks().secondEntry = [] { return UCursorOverView() == 0; };
    menu(32936);
    menu(32831); // Placement Matrix
    const EngineWindow& w = design().view().engineWindow();
    ASSERT_EQ(w.tool, tool::RowColumn);
    DbRec h{};
    DbGet(&h);
    const int32_t perMil = int32_t(0.001 / h.inchesPerBase + 0.5);
    const int32_t g = std::max(h.placeGrid[0], h.placeGrid[1]);
    // Rounds towards zero to a multiple of the grid: with a grid of 25, 130 gives 125 and -130
    // gives -125. Points on the grid can be compared exactly later, although the clicks themselves
    // are rounded to pixels.
    const auto onGrid = [g](int32_t v) { return v - v % g; };
    const auto at = [&](int xMils, int yMils) {
        return std::pair(onGrid(h.boardShift[0] + xMils * perMil), onGrid(h.boardShift[1] + yMils * perMil));
    };
    const auto [x1, y1] = at(200, 200);
    const auto [x2, y2] = at(1000, 700);
    // A cell is a quarter of the width and half of the height, cut down to whole grid steps. In
    // mils, with a grid of 25, that is 800 / 4 = 200 and 500 / 2 = 250, both already on the grid.
    const int32_t cw = (x2 - x1) / 4 / g * g, rh = (y2 - y1) / 2 / g * g;
    // The pointer on the frame's edge, off the view: New sends the tool its Insert.
    win::moveOn(*windows->mainWindow(), windows->mainWindow()->ScreenToClient(
                                            windows->mainWindow()->GetScreenPosition() + wxPoint(2, 2)));
    // The hook set above returns true only in this state, so New must be given before the pointer
    // goes back to the view.
    ASSERT_EQ(UCursorOverView(), 0);
    menu(33112); // New
    ASSERT_NE(engine().toolCallback, nullptr) << "drawing a matrix";
    click(pixelOf(x1, y1));
    moveTo(pixelOf(x2, y2));
    click(pixelOf(x2, y2));
    // Two clicks have fixed opposite corners of the matrix. The third fixes the size of a sample
    // cell, measured back from the second corner, and ends the drawing.
    moveTo(pixelOf(x2 - cw, y2 - rh));
    shot("place_walk_matrix_sample.png");
    click(pixelOf(x2 - cw, y2 - rh));
    EXPECT_EQ(engine().toolCallback, nullptr) << "the sample cell ended the drawing";
    key('s', wxMOD_CONTROL);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // The saved matrix read outside the suite: its first column and row lines where the first
    // click was, not where the pointer stood when the menu was used.
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(),
                                       (tsn::test::sourceDir() / "saved_matrices.py").string(),
                                       (tsn::test::projectDir() / "layout/edit/tests").string(), board});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream saved(r.output);
    std::string columnLine, rowLine;
    ASSERT_TRUE(std::getline(saved, columnLine) && std::getline(saved, rowLine))
        << "one matrix saved: " << r.output;
    std::istringstream cs(columnLine), rs(rowLine);
    // Each line is read as whole numbers up to its end: first the x of the column lines, then the
    // y of the row lines.
    const std::vector<int32_t> xs{std::istream_iterator<int32_t>(cs), {}},
        ys{std::istream_iterator<int32_t>(rs), {}};
    // Four columns need at least five lines and two rows at least three, since both outer edges
    // count.
    ASSERT_GE(xs.size(), 5u) << r.output;
    ASSERT_GE(ys.size(), 3u) << r.output;
    EXPECT_EQ(std::vector<int32_t>({xs.front(), ys.front(), xs.back(), ys.back()}),
              std::vector<int32_t>({x1, y1, x2, y2}));
    // The hook would otherwise stay set for later tests in the same process.
    place::placementHooks().secondEntry = nullptr;
}

} // namespace
} // namespace pcb::wxui
