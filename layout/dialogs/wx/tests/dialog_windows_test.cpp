// The layout dialogs in real windows under Xvfb: the widgets show the logic's state, clicks and
// typing reach it, a refused value keeps the window open with its message, OK stores and runs,
// Cancel changes nothing; a screenshot of each in artefacts/.
#include "nimbconfig/nimb_config.h"
#include "pcb/board_edit/pin_net.h"
#include "pcb/dialogs/analyze_design.h"
#include "pcb/dialogs/back_annotate.h"
#include "pcb/dialogs/clean_up.h"
#include "pcb/dialogs/component_properties.h"
#include "pcb/dialogs/create_reports.h"
#include "pcb/dialogs/design_rules.h"
#include "pcb/dialogs/drill_chart.h"
#include "pcb/dialogs/free_via_dialog.h"
#include "pcb/dialogs/jumper_setup.h"
#include "pcb/dialogs/part_attachment.h"
#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/rename_pattern.h"
#include "pcb/dialogs/shape_sheet.h"
#include "pcb/dialogs/system_settings.h"
#include "pcb/dialogs/test_points.h"
#include "pcb/dialogs/text_edit.h"
#include "pcb/dialogs/track_width.h"
#include "pcb/dialogs/user_options.h"
#include "pcb/dialogs/via_matrix.h"
#include "pcb/dialogs/via_select.h"
#include "pcb/dialogs/wx/colour_palette_window.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/dialogs/wx/table_grid.h"
#include "pcb/dialogs/zoom_layers.h"
#include "pcb/engine_host.h"
#include "pcb/plot/drill_drawing.h"
#include "pcb/plot/plot_commands.h"
#include "pcb/preferences.h"
#include "tsn_test/control_points.h"
#include "tsn_test/window.h"

#include "bind_boarddb.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/ps_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strategies.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/units.h"
#include "platform/message_box.h"
#include "platform/ui/toolkit.h"
#include "tsn_test/support.h"

#include <optional>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <cstring>

namespace win = tsn::test::window;

namespace {

using namespace pcb::dialogs;
using pcb::dialogs::wxui::LayoutDialogWindow;
using pcb::dialogs::wxui::WxLayoutDialogHost;
using pcb::dialogs::wxui::TableGrid;
using pcb::dialogs::wxui::PaletteTitle;
using pcb::dialogs::wxui::IdFirstSwatch;
namespace fs = std::filesystem;

// A click as the widget sends it.
void clickWidget(LayoutDialogWindow& d, int id) {
    // A missing widget is reported as a non-fatal failure and the walk goes on, so the callback
    // can still reach the click that closes the window.
    wxWindow* w = d.widget(id == IdOk ? IdOk : id);
    if (!w) {
        ADD_FAILURE() << "no widget " << id;
        return;
    }
    if (auto* box = dynamic_cast<wxCheckBox*>(w)) {
        // SetValue() changes the box without sending an event. The state is therefore set first
        // and the event sent by hand after it, so that a handler reading the box finds the new
        // state. A click turns the box over, so the result depends on how it stood before.
        box->SetValue(!box->GetValue());
        wxCommandEvent e(wxEVT_CHECKBOX, id);
        e.SetEventObject(box);
        box->ProcessWindowEvent(e);
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(w)) {
        // The radio button is switched on before its event for the same reason; the toolkit clears
        // the others of its group.
        radio->SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, id);
        e.SetEventObject(radio);
        radio->ProcessWindowEvent(e);
    } else {
        // The button event carries the widget's own id, not the one passed in.
        wxCommandEvent e(wxEVT_BUTTON, w->GetId());
        e.SetEventObject(w);
        w->ProcessWindowEvent(e);
    }
}

// Replaces the whole text of a field. SetValue() sends the text event that typing would send, so
// rules that follow the text run here too. It takes only wxTextCtrl widgets, so a combo box has to
// be set directly. The function of the same name in win sends keys to whatever has the focus
// instead.
void typeText(LayoutDialogWindow& d, int id, const std::string& text) {
    if (auto* field = dynamic_cast<wxTextCtrl*>(d.widget(id)))
        field->SetValue(wxString::FromUTF8(text));
    else
        ADD_FAILURE() << "no field " << id;
}

// Gives each test a home directory, a settings directory and a copy of the flow board of its own,
// with an engine open on that copy. A test puts its clicks into host.whileShown and then calls a
// Run function, which blocks until the callback closes the window. Message boxes do not appear;
// their texts collect in boxes. A callback that leaves its window open would make the test hang,
// which is why the early exits below click Cancel first.
class PrintPlotWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal check here ends SetUp, and the test body does not run; TearDown still does.
        ASSERT_TRUE(dialogstest::bindBoardDbOnce());
        // The toolkit's own complaints go to the test's log, not to a box nobody closes.
        delete wxLog::SetActiveTarget(new wxLogStderr());
        // getenv() returns null for an unset variable, and a std::string cannot be built from
        // null.
        const char* home = std::getenv("TSN_HOME");
        oldHome_ = home ? home : "";
        // The home directory and its ini file are in place before the engine is created, so
        // whatever it reads from there at start comes from this test.
        tsn::test::writeFile(dir / "home" / "Tessarine" / "1.1" / "NimbPCB.ini", "[DXF]\nUNITS=IN\n");
        setenv("TSN_HOME", (dir / "home").c_str(), 1);
        // The fixture's settings are the user's own: no copy another test of the program left.
        config_.emplace("XDG_CONFIG_HOME", (dir / "config").string());
        // The tests store into the board, so they work on a copy. Its name matters as well: the
        // print window is expected to offer flow.prn.
        fs::copy_file(TSN_FLOW_BOARD, dir / "flow.qel");
        engine = std::make_unique<pcb::EngineHost>();
        ASSERT_EQ(engine->open((dir / "flow.qel").string()), 1);
        // Set for each test, because the print settings are reached through a free function and
        // not through the fixture. The tests below count on starting values such as a scale of 1
        // and no mirroring.
        printPlotResetPending() = true;
        // The sink records the text and answers at once, so a refusal does not block the modal
        // loop. The previous sink is kept for TearDown.
        oldSink_ = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to be replaced before the fixture
        // goes away.
        platform::setMessageBoxSink(oldSink_);
        // The engine closes while the directories and variables it was opened with are still in
        // force; only then is the environment put back.
        engine.reset();
        config_.reset();
        setenv("TSN_HOME", oldHome_.c_str(), 1);
    }
    // Keeps the toolkit running for the length of a test. Each test checks ok() first, since no
    // window can be made without it.
    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir{"print-plot-wx-"};
    std::unique_ptr<pcb::EngineHost> engine;
    std::vector<std::string> boxes;
    // Calls whileShown with the window while the window is modal. Setting whileShown again before
    // another Run call gives that window a walk of its own.
    WxLayoutDialogHost host;

private:
    std::string oldHome_;
    // Optional, because the variable can be set only once the temporary directory is known, and
    // because TearDown has to undo it at a chosen moment.
    std::optional<tsn::test::ScopedEnv> config_;
    platform::MessageBoxSink oldSink_;
};

// Walks through the window once with a refusal in the middle: the starting values are read, DXF is
// chosen and left again, a scale of 11 is turned down, and a scale of 1 prints to the typed file.
// The values seen are kept in locals and checked after the run, when the window is gone.
TEST_F(PrintPlotWindow, TheWindowShowsTheRulesAndPrintsWhatWasTyped) {
    ASSERT_TRUE(session.ok());
    pcb::plotShowLayers({{0, 0x808080}, {1, 0x0000c0}});
    bool stayedOpen = false;
    std::string fileShown, printerShown;
    bool printerEnabledForDxf = true, toFileForDxf = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        fileShown = std::string(static_cast<wxTextCtrl*>(d.widget(PpFile))->GetValue().utf8_str());
        auto* printer = static_cast<wxChoice*>(d.widget(PpPrinter));
        printerShown = std::string(printer->GetStringSelection().utf8_str());
        // Choosing DXF has to disable the printer list and tick the file box; both are read
        // straight after the click.
        clickWidget(d, PpDxf);
        printerEnabledForDxf = printer->IsEnabled();
        toFileForDxf = static_cast<wxCheckBox*>(d.widget(PpToFile))->GetValue();
        win::settle();
        win::saveShot(win::clientShot(d), "print-plot-dxf.png");
        clickWidget(d, PpPrintManager);
        // This turns the box over rather than ticking it, so the result rests on how the return to
        // the print manager left it.
        clickWidget(d, PpToFile);
        typeText(d, PpFile, "typed.prn");
        typeText(d, PpScaleMul, "11");
        clickWidget(d, IdOk);
        // A refused OK leaves the window modal, while an accepted one ends the modal loop, so this
        // flag tells the two apart.
        stayedOpen = d.IsModal();
        typeText(d, PpScaleMul, "1");
        win::settle();
        win::saveShot(win::clientShot(d), "print-plot.png");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(PrintPlotRun(host, 0), 1);
    EXPECT_EQ(fileShown, "flow.prn");
    EXPECT_EQ(printerShown, "PDF file printer");
    EXPECT_FALSE(printerEnabledForDxf);
    EXPECT_TRUE(toFileForDxf);
    EXPECT_TRUE(stayedOpen);
    // Exactly one box: the scale of 11 was refused, and the corrected print raised nothing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], dialogText(MsgScaleRange));
    EXPECT_TRUE(fs::exists(dir / "typed.prn"));
    EXPECT_EQ(printPlotSettings().device.printerName, "PDF file printer");
}

// The scale of 7 and the mirror box are changed in the widgets only. After Cancel the stored
// settings must still read 1 and 0, which shows that the window does not write to them while the
// user types.
TEST_F(PrintPlotWindow, CancelLeavesTheSettingsAsTheyWere) {
    ASSERT_TRUE(session.ok());
    host.whileShown = [&](LayoutDialogWindow& d) {
        typeText(d, PpScaleMul, "7");
        clickWidget(d, PpMirror);
        clickWidget(d, IdCancel);
    };
    EXPECT_EQ(PrintPlotRun(host, 0), 0);
    EXPECT_EQ(printPlotSettings().device.scaleMul, 1);
    EXPECT_EQ(printPlotSettings().device.mirror, 0);
}

// Drives the spacing grid through its change event, first with text that is no length and then
// with 25. The first must leave the cell as it was and raise one box; the second must reach the
// layer record when OK is clicked.
TEST_F(PrintPlotWindow, TheDesignRulesSheetEditsAClearanceInItsGridAndOkInstallsIt) {
    ASSERT_TRUE(session.ok());
    int32_t before = 0;
    {
        // The value before the edit is read from layer 1, the layer that row 0 shows here. Column
        // 6 of the grid is length(0) of the record.
        uint8_t r[boarddb::LevRec::size] = {};
        LevGet(1, r);
        before = boarddb::getField(r, boarddb::LevRec::length(0));
    }
    std::string shownBefore, shownAfter;
    bool refusedKept = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        auto* grid = dynamic_cast<wxGrid*>(d.widget(DrSpacingTable));
        // Without the grid there is nothing to walk through, but the window still has to be closed
        // or the run would not return.
        if (!grid) {
            ADD_FAILURE() << "no grid";
            clickWidget(d, IdCancel);
            return;
        }
        shownBefore = std::string(grid->GetCellValue(0, 6).utf8_str());
        win::saveShot(win::clientShot(d), "design-rules-spacing.png");
        // A typed value as the grid's editor commits it.
        grid->SetCellValue(0, 6, "oops");
        // SetCellValue() sends no event, so the change is announced by hand. The grid's handler
        // reads the text back from the cell, which is why the cell is filled first.
        wxGridEvent bad(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, 0, 6);
        grid->ProcessWindowEvent(bad);
        // After a refusal the grid is filled again from its model, so the old text must be back in
        // place of "oops".
        refusedKept = std::string(grid->GetCellValue(0, 6).utf8_str()) == shownBefore;
        grid->SetCellValue(0, 6, "25");
        wxGridEvent good(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, 0, 6);
        grid->ProcessWindowEvent(good);
        shownAfter = std::string(grid->GetCellValue(0, 6).utf8_str());
        // The other two pages are brought up only for their pictures.
        d.showPage(2);
        win::settle();
        win::saveShot(win::clientShot(d), "design-rules-checking.png");
        d.showPage(1);
        win::settle();
        win::saveShot(win::clientShot(d), "design-rules-nets.png");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunDesignRules(host, 0), ResultOk);
    EXPECT_TRUE(refusedKept);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], dialogText(54576));
    EXPECT_EQ(shownAfter, "25");
    uint8_t r[boarddb::LevRec::size] = {};
    LevGet(1, r);
    EXPECT_EQ(boarddb::getField(r, boarddb::LevRec::length(0)), UiUnitsToBase("25", 0));
    // Guards the check above: if the board already held 25, that check would pass without any edit
    // having been stored.
    EXPECT_NE(before, UiUnitsToBase("25", 0));
}

// The rules' grids as a designer uses them, with the pointer and keys: a value typed into a
// block of rows (a click and a Shift+click) reaches every row of it; Escape in a cell ends that
// edit and leaves the dialog open; the net table's boxes turn over on a click, its colour comes
// from the palette, and a click on a title sorts the rows. OK installs what the grids took.
TEST_F(PrintPlotWindow, TheRulesGridsEditTheWholeBlockAndEscapeEndsOnlyTheCellsEdit) {
    ASSERT_TRUE(session.ok());
    std::vector<int> layers;
    std::vector<std::string> typedIntoBlock, afterEscape;
    bool openAfterEscape = false, paletteShown = false;
    int net = 0;
    bool allowedBefore = false;
    std::vector<std::string> sortedNames;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        auto* spacing = dynamic_cast<TableGrid*>(d.widget(DrSpacingTable));
        auto* nets = dynamic_cast<TableGrid*>(d.widget(DrNetTable));
        // Two rows are the least that can show a block edit, and two nets the least that can show
        // a sort.
        if (!spacing || !nets || spacing->GetNumberRows() < 2 || nets->GetNumberRows() < 2) {
            ADD_FAILURE() << "no rule grids";
            clickWidget(d, IdCancel);
            return;
        }
        auto& table = dynamic_cast<SpacingTable&>(spacing->model());
        // The layers behind the two rows are noted while the window is up, because the grid and
        // its model are out of reach after the run.
        layers = {table.layerOf(0), table.layerOf(1)};
        // Both clicks go on to the grid itself, which makes the block from them. The typed 9 opens
        // the editor in the cursor's cell, and Return commits it to every row of the selection.
        win::clickCell(*spacing, 0, 1);
        win::clickCell(*spacing, 1, 1, wxMOD_SHIFT);
        win::typeText("9");
        win::pressKey(WXK_RETURN);
        // Keys arrive through the event loop, so the test waits for the editor to close before it
        // reads the cells.
        win::settleUntil([&] { return !spacing->IsCellEditControlShown(); });
        typedIntoBlock = {spacing->GetCellValue(0, 1).utf8_string(), spacing->GetCellValue(1, 1).utf8_string()};

        // The text is noted first, because the 77 typed next must leave no trace after Escape.
        const wxString keep = spacing->GetCellValue(0, 2);
        win::doubleClickAt(*spacing->GetGridWindow(), win::cellPoint(*spacing, 0, 2));
        win::settleUntil([&] { return spacing->IsCellEditControlShown(); });
        win::typeText("77");
        win::pressKey(WXK_ESCAPE);
        win::settleUntil([&] { return !spacing->IsCellEditControlShown(); });
        // Escape is also a dialog's key for Cancel, so the window staying modal shows that the
        // cell editor took the key for itself.
        openAfterEscape = d.IsModal();
        afterEscape = {keep.utf8_string(), spacing->GetCellValue(0, 2).utf8_string()};

        d.showPage(1);
        win::settle();
        // The net of row 0 is noted before the title is clicked, since after the sort that row may
        // show another net.
        net = dynamic_cast<NetTable&>(nets->model()).netOf(0);
        allowedBefore = nets->model().look(0, 5).on;
        win::clickCell(*nets, 0, 0);
        win::clickCell(*nets, 0, 5); // "Allow Routing"
        {
            // The answer has to be waiting before the cell is clicked, because the palette is
            // modal and opens from a deferred call. Waiting until it is answered keeps the next
            // steps from running ahead of it.
            win::DialogAnswer palette([&](wxDialog& box) {
                paletteShown = box.GetTitle() == PaletteTitle;
                if (wxWindow* red = box.FindWindow(IdFirstSwatch + 16))
                    win::clickAt(*red, {red->GetClientSize().x / 2, red->GetClientSize().y / 2});
            });
            win::clickCell(*nets, 0, 1); // "Color"
            palette.waitUntilAnswered();
        }
        win::saveShot(win::clientShot(d), "design-rules-nets-edited.png");
        // The first click on this title sorts ascending, which is the order the names are checked
        // for below.
        win::clickAt(*nets->GetGridColLabelWindow(), win::columnLabelPoint(*nets, 0));
        for (int r = 0; r < nets->GetNumberRows(); ++r)
            sortedNames.push_back(nets->GetCellValue(r, 0).utf8_string());
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunDesignRules(host, 0), ResultOk);
    // The streamed text is evaluated only when the check fails, that is, when there is a first box
    // to show.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(typedIntoBlock, (std::vector<std::string>{"9", "9"}));
    ASSERT_EQ(layers.size(), 2u);
    // Column 1 of the grid is length(2) of the record. Both layers must hold 9, in base units,
    // although it was typed only once.
    for (const int layer : layers) {
        uint8_t r[boarddb::LevRec::size] = {};
        LevGet(layer, r);
        EXPECT_EQ(boarddb::getField(r, boarddb::LevRec::length(2)), UiUnitsToBase("9", 0)) << "layer " << layer;
    }
    EXPECT_TRUE(openAfterEscape) << "Escape in a cell closed the dialog";
    ASSERT_EQ(afterEscape.size(), 2u);
    EXPECT_EQ(afterEscape[1], afterEscape[0]);
    EXPECT_TRUE(paletteShown);
    uint8_t n[boarddb::NetRec::size] = {};
    NetGet(net, n);
    // The record holds the opposite of the box. A box that was on before the click is off
    // afterwards, so the disabled flag must be set: true on both sides.
    EXPECT_EQ((boarddb::getField(n, boarddb::NetRec::flags) & boarddb::NetFlagDisabled) != 0, allowedBefore)
        << "the box turned over";
    // The mask leaves the three colour bytes, with red in the lowest.
    EXPECT_EQ(uint32_t(boarddb::getField(n, boarddb::NetRec::colour)) & 0xFFFFFF, 0x0000FFu) << "red";
    // Uses the grid's own text comparison, so that the check and the sort agree on case and
    // digits. Equal neighbours pass.
    EXPECT_TRUE(std::is_sorted(sortedNames.begin(), sortedNames.end(), [](std::string a, std::string b) {
        return compareCellTexts(a, b, false) < 0;
    }));
}

// Escape while a note is typed ends the note's edit: the symbol typed before it stays and OK
// stores it.
TEST_F(PrintPlotWindow, EscapeInTheDrillTablesNoteKeepsTheSymbolTypedBefore) {
    ASSERT_TRUE(session.ok());
    // The drill chart is brought up to date first, so that the entries read below match the holes
    // of the board.
    pcb::DrillDrawingUpdate();
    DbRec h{};
    DbGet(&h);
    // A board without holes has no row to type into, so the test is skipped instead of failing.
    if (pcb::drillChartRead(h).entries.empty())
        GTEST_SKIP() << "the flow board has no drilled holes";
    bool open = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        auto* grid = dynamic_cast<TableGrid*>(d.widget(DcTable));
        if (!grid || grid->GetNumberRows() < 1) {
            clickWidget(d, IdCancel);
            return;
        }
        // The symbol is ended with Return and the note with Escape, in this order, so that the
        // Escape comes when there is already a committed edit it could lose.
        for (const auto& [column, typed, key] : {std::tuple{int(CDrillTableCtrl::Symbol), "B", WXK_RETURN},
                                                 std::tuple{int(CDrillTableCtrl::Note), "x", WXK_ESCAPE}}) {
            win::doubleClickAt(*grid->GetGridWindow(), win::cellPoint(*grid, 0, column));
            win::settleUntil([&] { return grid->IsCellEditControlShown(); });
            win::typeText(typed);
            win::pressKey(key);
            win::settleUntil([&] { return !grid->IsCellEditControlShown(); });
        }
        open = d.IsModal();
        clickWidget(d, IdOk);
    };
    // Read before the run, because OK stores the chart. The walk above is only defined at this
    // point and has not yet run.
    const std::string noteBefore = NameStr(NameId(pcb::drillChartRead(h).entries.at(0).note));
    EXPECT_EQ(RunDrillTableAndChart(host), ResultOk) << "Escape closed the dialog as Cancel";
    EXPECT_TRUE(open);
    // h is a copy of the record, so it is fetched again to see what OK stored.
    DbGet(&h);
    EXPECT_EQ(pcb::drillChartRead(h).entries.at(0).symbol, uint8_t('B'));
    EXPECT_EQ(NameStr(NameId(pcb::drillChartRead(h).entries.at(0).note)), noteBefore);
}

// The labels inside a window that show narrower than their text (cut by the toolkit).
std::vector<std::string> cutLabels(wxWindow& window) {
    std::vector<std::string> cut;
    for (wxWindow* child : window.GetChildren()) {
        // IsShown() is the label's own state, so a label on a page that is not in front is still
        // measured. The width needed comes from the label's own font.
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            if (label->IsShown() && label->GetSize().x < label->GetTextExtent(label->GetLabel()).x)
                cut.push_back(label->GetLabel().utf8_string());
        // Goes down through every child, since labels sit inside pages and panels as well as
        // directly in the window.
        for (const std::string& inner : cutLabels(*child))
            cut.push_back(inner);
    }
    return cut;
}

// Runs two windows one after the other. Clean Up must show its miter box ticked and obey Deselect
// All; System Settings must refuse a backup interval of 1001, accept 12 and cut none of its
// labels.
TEST_F(PrintPlotWindow, CleanUpAndSystemSettingsShowTheirStateAndTakeClicks) {
    ASSERT_TRUE(session.ok());
    pcb::Preferences& p = pcb::preferences();
    // The preferences are shared by the whole program, so a copy is taken and put back once the
    // first window has been checked.
    const pcb::Preferences saved = p;
    // The miter box is expected to be ticked although the stored flags are 0, and bit 0x2 must
    // still be clear after Deselect All and OK.
    p.DFM_FLAGS = 0;
    p.REMOVE_UNUSED_NETS = p.REMOVE_UNUSED_FOOTPRINTS = p.REMOVE_UNUSED_PADSTACKS = 0;
    bool miterShown = false, miterAfterDeselect = true;
    host.whileShown = [&](LayoutDialogWindow& d) {
        win::settle();
        miterShown = static_cast<wxCheckBox*>(d.widget(CuMiter))->GetValue();
        win::saveShot(win::clientShot(d), "clean-up-design.png");
        clickWidget(d, CuDeselectAll);
        miterAfterDeselect = static_cast<wxCheckBox*>(d.widget(CuMiter))->GetValue();
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunCleanUpDesign(host), ResultOk);
    EXPECT_TRUE(miterShown);
    EXPECT_FALSE(miterAfterDeselect);
    EXPECT_EQ(p.DFM_FLAGS & 0x2, 0);
    p = saved;

    std::string routeGrid;
    bool intervalRefused = false;
    std::vector<std::string> labelsCut;
    host.whileShown = [&](LayoutDialogWindow& d) {
        win::settle();
        routeGrid = std::string(static_cast<wxTextCtrl*>(d.widget(SsRouteGrid))->GetValue().utf8_str());
        win::saveShot(win::clientShot(d), "system-settings-units.png");
        d.showPage(2);
        // 1001 is refused and the window stays open, so the same walk goes on to type 12 and click
        // OK again.
        typeText(d, SsBackupInterval, "1001");
        clickWidget(d, IdOk);
        intervalRefused = d.IsModal();
        typeText(d, SsBackupInterval, "12");
        win::settle();
        win::saveShot(win::clientShot(d), "system-settings-backup.png");
        // Measured after the settle, when the layout is done; a label measured earlier could still
        // have its old width.
        labelsCut = cutLabels(d);
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunSystemSettings(host), ResultOk);
    EXPECT_FALSE(routeGrid.empty());
    EXPECT_TRUE(intervalRefused) << "the sheet stays open after a refused interval";
    // Comparing with an empty list makes a failure print the labels that were cut.
    EXPECT_EQ(labelsCut, std::vector<std::string>{}) << "every label shows its whole text";
    DbRec h{};
    DbGet(&h);
    EXPECT_EQ(h.backupInterval, 12);
}

} // namespace

namespace {

using boarddb::ObsRec;

// Pops edit levels until none is open, passing 0 to AltPop(). The part and text tests pass 1
// instead and then read the stored result. The copper area tests end with this, so no level stays
// behind.
void discardLevels() {
    while (AltGetDepth() > 0)
        AltPop(0);
}

// A copper area of the open design, held selected in a level as the select tools leave it.
int16_t selectedCopperArea() {
    // The vector starts out zeroed, so fields not set below are 0.
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    setField(o.data(), ObsRec::name, int32_t(NameCreate("AREA9")));
    setField(o.data(), ObsRec::obsKind, uint8_t(boarddb::ObsKindCopper));
    setField(o.data(), ObsRec::layer, uint8_t(1));
    setField(o.data(), ObsRec::width, int32_t(254));
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    // The last corner repeats the first to close the outline: three different points make a
    // triangle, stored as four corners.
    const int32_t pts[][2] = {{0, 0}, {5000, 0}, {5000, 5000}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        setField(o.data() + ObsRec::corners.at(i), boarddb::ObsCorner::x, pts[i][0]);
        setField(o.data() + ObsRec::corners.at(i), boarddb::ObsCorner::y, pts[i][1]);
    }
    setField(o.data(), ObsRec::cornerCount, int16_t(4));
    // Comes after the corners and their count, since the extent is worked out from them.
    ObsCalcMinMax(o.data());
    const int32_t id = ObsCreate();
    ObsPut(id, o.data());
    // The area is stored first and then put into a new edit level, where the property sheet finds
    // it.
    AltPush();
    const int32_t position = AltPut(boarddb::DbKind::Obs, id, 0, o.data());
    AltView v{};
    AltLoad(position, &v, o.data());
    // The view is loaded, changed and stored as a whole, so only this flag is added and the others
    // stay.
    v.flags |= 0x04;
    AltStore(&v, o.data());
    return int16_t(id);
}

// SetSelection() sends no event, so the choice event is sent by hand for the window to follow the
// new entry. An entry that is not in the list is reported and leaves the selection alone.
void chooseEntry(LayoutDialogWindow& d, int id, const char* text) {
    auto* list = dynamic_cast<wxChoice*>(d.widget(id));
    if (!list || list->FindString(text) == wxNOT_FOUND) {
        ADD_FAILURE() << "no entry " << text;
        return;
    }
    list->SetSelection(list->FindString(text));
    wxCommandEvent e(wxEVT_CHOICE, id);
    e.SetEventObject(list);
    list->ProcessWindowEvent(e);
}

} // namespace

// Turns a held copper area into a copper pour. The clearance field must be disabled for copper and
// enabled for a pour, a hatch angle of 200 must be refused, and the later 30 must be stored
// together with the order typed on the first page.
TEST_F(PrintPlotWindow, TheShapeSheetFollowsTheTypeOnItsPagesAndStoresWhatWasTyped) {
    ASSERT_TRUE(session.ok());
    const int16_t id = selectedCopperArea();
    std::string nameShown;
    bool clearanceForCopper = true, clearanceForPour = false, fillEnabled = false, stayedOpen = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        nameShown = std::string(static_cast<wxTextCtrl*>(d.widget(ShName))->GetValue().utf8_str());
        clearanceForCopper = d.widget(ShClearance)->IsEnabled();
        // The type is changed before the other fields are used, because it decides which of them
        // can be edited.
        chooseEntry(d, ShType, "Copper Pour");
        clearanceForPour = d.widget(ShClearance)->IsEnabled();
        typeText(d, ShZOrder, "2");
        win::settle();
        win::saveShot(win::clientShot(d), "shape-sheet-general.png");
        auto* pages = dynamic_cast<wxNotebook*>(d.pages());
        if (pages) {
            pages->SetSelection(ShapePageFill);
            win::settle();
            fillEnabled = d.widget(ShHatchAngle)->IsEnabled();
            typeText(d, ShHatchAngle, "200");
            // OK is clicked with the bad angle in place; the window must stay open so that 30 can
            // replace it.
            clickWidget(d, IdOk);
            stayedOpen = d.IsModal();
            typeText(d, ShHatchAngle, "30");
            win::settle();
            win::saveShot(win::clientShot(d), "shape-sheet-fill.png");
            pages->SetSelection(ShapePageAttachment);
            win::settle();
            win::saveShot(win::clientShot(d), "shape-sheet-attachment.png");
        } else {
            ADD_FAILURE() << "no notebook";
        }
        // Outside the branch above, so the window is closed even when the notebook is not found.
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunShapePropertySheet(host), ResultOk);
    EXPECT_EQ(nameShown, "AREA9");
    EXPECT_FALSE(clearanceForCopper);
    EXPECT_TRUE(clearanceForPour);
    EXPECT_TRUE(fillEnabled);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], dialogText(57683));
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    // Read through the edit level, which still holds the area; the levels are dropped only after
    // the checks.
    AltGet(boarddb::DbKind::Obs, id, o.data());
    EXPECT_EQ(getField(o.data(), ObsRec::obsKind), boarddb::ObsKindCopperPour);
    EXPECT_EQ(getField(o.data(), ObsRec::setting44), 2);
    EXPECT_EQ(getField(o.data(), ObsRec::setting35), 30);
    discardLevels();
}

// A pour clearance typed below the minimum clearance of the pour's layer is asked about in a box
// when OK is clicked; taken, it is stored.
TEST_F(PrintPlotWindow, APourClearanceBelowItsLayersMinimumIsAskedInABox) {
    ASSERT_TRUE(session.ok());
    uint8_t lev[boarddb::LevRec::size];
    LevGet(1, lev);
    // The minimum is raised to 12 before the sheet opens, so the 6 typed later lies below it. This
    // is the same length that column 1 of the spacing grid edits.
    setField(lev, boarddb::LevRec::length(2), UiUnitsToBase("12", 0));
    LevPut(1, lev);
    const int16_t id = selectedCopperArea();
    // This sink answers Yes where the fixture's would give the unattended answer, because the test
    // is about a clearance that the user accepts. The call returns the fixture's sink, which is
    // put back after the run.
    const auto recording = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::MbResult::Yes;
    });
    host.whileShown = [&](LayoutDialogWindow& d) {
        win::settle();
        chooseEntry(d, ShType, "Copper Pour");
        typeText(d, ShClearance, "6");
        clickWidget(d, IdOk);
        if (d.IsModal())
            d.EndModal(wxID_CANCEL); // the walk must not hang
    };
    EXPECT_EQ(RunShapePropertySheet(host), ResultOk);
    platform::setMessageBoxSink(recording);
    ASSERT_EQ(boxes.size(), 1u);
    // Only part of the text is compared: enough to show that the question names the right layer.
    EXPECT_NE(boxes[0].find("minimum clearance of layer TOP"), std::string::npos) << boxes[0];
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    AltGet(boarddb::DbKind::Obs, id, o.data());
    // The typed 6 is stored as it is and not raised to the layer's minimum of 12.
    EXPECT_EQ(getField(o.data(), ObsRec::clearance), UiUnitsToBase("6", 0));
    discardLevels();
}

// Covers two windows that check lengths. The test point pitch refuses 2000 and takes 100; the
// jumper length refuses "x" and takes 300.
TEST_F(PrintPlotWindow, TestpointsAndJumpersShowTheirSettingsAndRefuseBadLengths) {
    ASSERT_TRUE(session.ok());
    pcb::Preferences& p = pcb::preferences();
    p.TEST_PT_PITCH = 0;
    bool pitchStayedOpen = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        // One click turns the box over, and the preference is expected to read 1 after OK.
        clickWidget(d, TpUnderParts);
        typeText(d, TpPitch, "2000");
        clickWidget(d, IdOk);
        pitchStayedOpen = d.IsModal();
        typeText(d, TpPitch, "100");
        win::settle();
        win::saveShot(win::clientShot(d), "testpoints.png");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunTestPointSettings(host), ResultOk);
    EXPECT_TRUE(pitchStayedOpen);
    EXPECT_EQ(p.TEST_PT_UNDER_COMPS, 1);
    EXPECT_EQ(p.TEST_PT_PITCH, UiUnitsToBase("100", 0));

    {
        uint8_t r[boarddb::LevRec::size] = {};
        LevGet(1, r);
        // Layer 1 is marked as a jumper layer before the window opens. The flag is added to those
        // already there, so the layer's other settings stay.
        boarddb::setField(r, boarddb::LevRec::flags,
                          int16_t(boarddb::getField(r, boarddb::LevRec::flags) | boarddb::LevFlagJumper));
        LevPut(1, r);
    }
    // The refused pitch left its text here, and the check at the end compares the whole list.
    boxes.clear();
    bool lengthStayedOpen = false;
    std::string directionShown;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        directionShown =
            std::string(static_cast<wxChoice*>(d.widget(JpDirections))->GetStringSelection().utf8_str());
        typeText(d, jumperLengthControl(0), "x");
        clickWidget(d, IdOk);
        lengthStayedOpen = d.IsModal();
        typeText(d, jumperLengthControl(0), "300");
        typeText(d, jumperFootprintControl(0), "jmp300");
        win::settle();
        win::saveShot(win::clientShot(d), "jumpers.png");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(JumperSetupRun(host), 1);
    EXPECT_EQ(directionShown, "Horizontal and Vertical");
    EXPECT_TRUE(lengthStayedOpen);
    EXPECT_EQ(boxes, std::vector<std::string>{dialogText(57297)});
}

// Checks that the net list is complete and starts on the net from the preferences, and that the
// periphery switch fills in the pitch. It ends with Cancel, so no vias are placed.
TEST_F(PrintPlotWindow, FreeViaArrayShowsItsListsAndThePeripherySwitchSetsThePitches) {
    ASSERT_TRUE(session.ok());
    std::string pitchAfter, netShown;
    size_t nets = 0;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        auto* net = static_cast<wxComboBox*>(d.widget(VmNet));
        nets = net->GetCount();
        netShown = std::string(net->GetValue().utf8_str());
        clickWidget(d, VmPeriphery);
        win::settle();
        pitchAfter = std::string(static_cast<wxTextCtrl*>(d.widget(VmXPitch))->GetValue().utf8_str());
        win::saveShot(win::clientShot(d), "free-via-array.png");
        clickWidget(d, IdCancel);
    };
    EXPECT_EQ(RunFreeViaMatrix(host), ResultCancel);
    DbRec h{};
    DbGet(&h);
    EXPECT_EQ(nets, size_t(h.netCount));
    EXPECT_EQ(netShown, pcb::preferences().FRVIA_NET);
    // Dividing by the base length of one unit turns the stored pitch back into the number shown,
    // here 10.
    EXPECT_EQ(pitchAfter, std::to_string(UiUnitsToBase("10", 0) / UiUnitsToBase("1", 0))); // 10 mils
}

// Puts R1 into an edit level, as a selected part would be, and runs its dialog. Group 32001 lies
// one above the limit and is refused; 17, the new value and the lock must all arrive.
TEST_F(PrintPlotWindow, ThePartDialogShowsTheHeldPartAndTakesWhatWasTyped) {
    ASSERT_TRUE(session.ok());
    using namespace boarddb;
    const int32_t r1 = CompFind("R1");
    ASSERT_GT(r1, 0);
    AltPush();
    uint8_t c[CompRec::size] = {};
    AltGet(DbKind::Comp, r1, c);
    // The record goes into the new level unchanged. The dialog works on this held copy and not on
    // a part passed to it.
    AltPut(DbKind::Comp, r1, 0, c);
    std::string shownName, shownFootprint;
    bool stayedOpen = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        shownName = std::string(static_cast<wxTextCtrl*>(d.widget(CpRefDes))->GetValue().utf8_str());
        shownFootprint = std::string(static_cast<wxTextCtrl*>(d.widget(CpFootprint))->GetValue().utf8_str());
        typeText(d, CpGroup, "32001");
        clickWidget(d, IdOk);
        stayedOpen = d.IsModal();
        typeText(d, CpGroup, "17");
        typeText(d, CpValue, "22k");
        clickWidget(d, CpLocked);
        win::settle();
        win::saveShot(win::clientShot(d), "part-properties.png");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(CompDialogRun(host), ResultOk);
    EXPECT_EQ(shownName, "R1");
    EXPECT_FALSE(shownFootprint.empty());
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Value must be between 0 and 32000.");
    // Closing the level with 1 keeps the changes, so the record read next is the stored one.
    AltPop(1);
    AltGet(DbKind::Comp, r1, c);
    EXPECT_EQ(getField(c, CompRec::group), 17);
    EXPECT_TRUE(getField(c, CompRec::state) & CompStateLocked);
    // The record holds a name's number and not its text, hence the lookup.
    EXPECT_STREQ(NameStr(NameId(getField(c, CompRec::value))), "22k");
}

// A new component of the footprint with its pin 1 on net 1, held in a new edit level; its id.
int32_t heldOnePinPart(const char* name, int16_t footprint, uint16_t kindFlags) {
    using namespace boarddb;
    // The part is created, filled with defaults and stored before its pin is connected, because
    // the connection is made through the part's id.
    const int32_t id = CompCreate();
    uint8_t c[CompRec::size] = {};
    DbDefault(DbKind::Comp, c, id);
    setField(c, CompRec::name, int32_t(NameCreate(name)));
    setField(c, CompRec::footprint, footprint);
    setField(c, CompRec::kindFlags, kindFlags);
    CompPut(id, c);
    // The net is connected in a level of its own, which is closed with 1 so that the connection is
    // stored before the part is held.
    AltPush();
    pcb::NetConnectPin(id, 1, 1);
    AltPop(1);
    AltPush();
    // Read again, since the buffer was filled before the pin was connected. The level opened here
    // stays open, and the caller has to pop it.
    AltGet(DbKind::Comp, id, c);
    AltPut(DbKind::Comp, id, 0, c);
    return id;
}

// The via starts on net 1. A net name that does not exist must be refused with its name in the
// message, and the second entry of the list must then move the pin to net 2.
TEST_F(PrintPlotWindow, TheFreeViaDialogListsViasAndNetsAndMovesThePinToTheTypedNet) {
    ASSERT_TRUE(session.ok());
    using namespace boarddb;
    // The free via footprints have to be set up before one can be asked for by number.
    FrViaSetupDatabase();
    const int32_t id = heldOnePinPart("~FV1", int16_t(FrViaGetFootprint(1)), CompKindFreeVia);
    unsigned vias = 0, nets = 0;
    std::string title;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        vias = static_cast<wxComboBox*>(d.widget(FvPadstack))->GetCount();
        nets = static_cast<wxComboBox*>(d.widget(FvNet))->GetCount();
        // A combo box is not a wxTextCtrl, so the typing helper above would report a failure here.
        static_cast<wxComboBox*>(d.widget(FvNet))->SetValue("NOT_A_NET");
        clickWidget(d, IdOk);
        // List positions start at 0 and nets at 1, so position 1 is net 2.
        static_cast<wxComboBox*>(d.widget(FvNet))->SetSelection(1);
        win::settle();
        win::saveShot(win::clientShot(d), "free-via.png");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(FrViaDialogRun(host), ResultOk);
    EXPECT_GT(vias, 0u);
    DbRec h{};
    DbGet(&h);
    EXPECT_EQ(nets, unsigned(h.netCount));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Cannot find net \"NOT_A_NET\"");
    // Read while the part is still held; the level is popped only afterwards.
    EXPECT_EQ(pcb::pinHeldNet(id, 1), 2);
    AltPop(1);
}

// Builds a part with one pad that is not a free via, types a free via's footprint name into its
// dialog and expects the part to become a free via, with a new name but still on its net.
TEST_F(PrintPlotWindow, AFreeViaFootprintTypedInThePartDialogMakesAOnePadPartAFreeVia) {
    ASSERT_TRUE(session.ok());
    using namespace boarddb;
    FrViaSetupDatabase();
    const int16_t viaFootprint = int16_t(FrViaGetFootprint(1));
    ASSERT_GT(viaFootprint, 0);
    std::vector<uint8_t> s(size_t{SymRec::bufferSize});
    SymGet(viaFootprint, s.data());
    // The name is taken out before the next line overwrites it in the same buffer.
    const std::string viaName = NameStr(NameId(getField(s.data(), SymRec::name)));
    setField(s.data(), SymRec::name, int32_t(NameCreate("ONEPAD")));
    // The copy gets a name of its own, a uid of 0 and two flag bits cleared. Everything else, the
    // pad included, stays as in the via footprint.
    setField(s.data(), SymRec::uid, int32_t(0));
    setField(s.data(), SymRec::flags, uint8_t(getField(s.data(), SymRec::flags) & ~0x60));
    const int32_t pad = SymCreate();
    SymPut(pad, s.data());
    const int32_t id = heldOnePinPart("J9", int16_t(pad), 0);
    uint8_t c[CompRec::size] = {};
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        typeText(d, CpFootprint, viaName);
        win::settle();
        win::saveShot(win::clientShot(d), "part-to-free-via.png");
        clickWidget(d, IdOk);
        if (d.IsModal()) // refused: the dialog stays open
            clickWidget(d, IdCancel);
    };
    // If the dialog was refused, the text of the last box goes into the failure message.
    EXPECT_EQ(CompDialogRun(host), ResultOk) << (boxes.empty() ? "" : boxes.back());
    AltPop(1);
    CompGet(id, c);
    // The kind is in the lowest two bits; the mask keeps other flags out of the comparison.
    EXPECT_EQ(getField(c, CompRec::kindFlags) & 0x3, CompKindFreeVia);
    EXPECT_EQ(getField(c, CompRec::footprint), viaFootprint);
    // rfind() with position 0 looks only at the start, so 0 means that the name begins with ~FV.
    EXPECT_EQ(std::string(NameStr(NameId(getField(c, CompRec::name)))).rfind("~FV", 0), 0u);
    // Net 1 is where heldOnePinPart() connected the pin, so changing the kind must not lose the
    // connection.
    EXPECT_EQ(FrViaGetNetId(id), 1);
}

// A free text "NOTE" on the first layer, held in a new edit level; its id.
int32_t heldNote() {
    using namespace boarddb;
    uint8_t t[TextRec::size] = {};
    const int32_t text = TextCreate();
    DbDefault(DbKind::Text, t, text);
    // Only the four letters are copied, without a closing zero; the rest of the field stays as the
    // defaults left it.
    std::memcpy(bytesAt(t, TextRec::text), "NOTE", 4);
    setField(t, TextRec::layer, uint8_t(1));
    setField(t, TextRec::height, int32_t(2000));
    TextPut(text, t);
    // As with the parts, the stored text is read into a new level, and the caller pops that level.
    AltPush();
    AltGet(DbKind::Text, text, t);
    AltPut(DbKind::Text, text, 0, t);
    return text;
}

// The part name can be edited only once Attach is chosen. The name is typed as r2 and must still
// find R2.
TEST_F(PrintPlotWindow, PartAttachmentEnablesTheNameWithItsRadioAndAttachesTheText) {
    ASSERT_TRUE(session.ok());
    using namespace boarddb;
    uint8_t t[TextRec::size] = {};
    const int32_t text = heldNote();
    bool enabledAtFirst = true, enabledAfterClick = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        enabledAtFirst = d.widget(PaRefDes)->IsEnabled();
        clickWidget(d, PaAttach);
        enabledAfterClick = d.widget(PaRefDes)->IsEnabled();
        typeText(d, PaRefDes, "r2");
        win::settle();
        win::saveShot(win::clientShot(d), "part-attachment.png");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunPartAttachment(host), ResultOk);
    EXPECT_FALSE(enabledAtFirst);
    EXPECT_TRUE(enabledAfterClick);
    AltPop(1);
    AltGet(DbKind::Text, text, t);
    // An attached text keeps its part as a negative number: if R2 were component 5, the owner
    // would be -5.
    EXPECT_EQ(getField(t, TextRec::owner), -CompFind("R2"));
}

// Follows the string field through the type radios and then refuses an aspect of 0 before storing
// 90.
TEST_F(PrintPlotWindow, TextEditShowsTheTextRefusesABadAspectAndStoresWhatWasTyped) {
    ASSERT_TRUE(session.ok());
    using namespace boarddb;
    uint8_t t[TextRec::size] = {};
    const int32_t text = heldNote();
    std::string shownString;
    bool stringEnabledAfterRefDes = true, openAfterRefusal = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        shownString = std::string(static_cast<wxTextCtrl*>(d.widget(TeString))->GetValue().utf8_str());
        clickWidget(d, TeRefDes);
        stringEnabledAfterRefDes = d.widget(TeString)->IsEnabled();
        // The reference designator type disables the string, so the free type is chosen again
        // before a new one is typed.
        clickWidget(d, TeFree);
        typeText(d, TeString, "Rev C");
        typeText(d, TeAspect, "0");
        clickWidget(d, IdOk);
        win::settle();
        // Read after the events have settled, so a window that was about to close would already be
        // hidden.
        openAfterRefusal = d.IsShown();
        typeText(d, TeAspect, "90");
        win::settle();
        win::saveShot(win::clientShot(d), "text-edit.png");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunTextEdit(host), ResultOk);
    EXPECT_EQ(shownString, "NOTE");
    EXPECT_FALSE(stringEnabledAfterRefDes);
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], dialogText(51844));
    AltPop(1);
    AltGet(DbKind::Text, text, t);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytesAt(t, TextRec::text)), "Rev C");
    // The aspect typed in the window is stored as the character width.
    EXPECT_EQ(getField(t, TextRec::charWidth), 90);
}

// This window stores nothing itself; it hands the typed text and the chosen scope to the caller's
// accept function. The test supplies one that refuses only "x" and notes each call.
TEST_F(PrintPlotWindow, TraceWidthShowsTheWidthKeepsARefusalOpenAndHandsOnTheClickedScope) {
    ASSERT_TRUE(session.ok());
    TrackWidthRequest request;
    request.width = "12";
    std::vector<std::pair<std::string, WidthScope>> asked;
    // A returned text is the reason for a refusal and is shown in a box, with the window left
    // open. An empty optional accepts the width and lets the window close.
    request.accept = [&](const std::string& typed, WidthScope scope) -> std::optional<std::string> {
        asked.emplace_back(typed, scope);
        return typed == "x" ? std::optional<std::string>("The width cannot be read as a length.")
                            : std::nullopt;
    };
    std::string shown;
    bool openAfterRefusal = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        shown = std::string(static_cast<wxTextCtrl*>(d.widget(TwWidth))->GetValue().utf8_str());
        typeText(d, TwWidth, "x");
        clickWidget(d, IdOk);
        win::settle();
        openAfterRefusal = d.IsShown();
        typeText(d, TwWidth, "15");
        clickWidget(d, TwNet);
        win::settle();
        win::saveShot(win::clientShot(d), "trace-width.png");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunTrackWidth(host, request), 1);
    EXPECT_EQ(shown, "12");
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(boxes, std::vector<std::string>{"The width cannot be read as a length."});
    ASSERT_FALSE(asked.empty());
    // Only the last call counts: the text that was accepted, with the scope clicked just before
    // OK.
    EXPECT_EQ(asked.back(), std::make_pair(std::string("15"), WidthScope::Net));
}

// The pattern is two bytes of the record. With both at 0 the radio 2452 must be on, and choosing
// 2458 must store 2 and 4.
TEST_F(PrintPlotWindow, RenamePatternShowsTheStoredPatternAndStoresTheClickedOne) {
    ASSERT_TRUE(session.ok());
    bool downLeftFirst = true, rightDownFirst = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        rightDownFirst = static_cast<wxRadioButton*>(d.widget(2452))->GetValue();
        downLeftFirst = static_cast<wxRadioButton*>(d.widget(2458))->GetValue();
        clickWidget(d, 2458);
        win::settle();
        win::saveShot(win::clientShot(d), "rename-pattern.png");
        clickWidget(d, IdOk);
    };
    uint8_t ps[boarddb::PsRec::size] = {};
    PsGet(ps);
    // Set after the walk is defined but before it runs, so the window opens on this pattern
    // whatever the board held.
    ps[136] = ps[137] = 0;
    PsPut(ps);
    EXPECT_EQ(RunRenamePattern(host), ResultOk);
    EXPECT_TRUE(rightDownFirst);
    EXPECT_FALSE(downLeftFirst);
    PsGet(ps);
    EXPECT_EQ(ps[136], 2);
    EXPECT_EQ(ps[137], 4);
}

// Switching on realtime reconnection must disable the online check. The check starts at 1 and has
// to be stored as 0, not just greyed out.
TEST_F(PrintPlotWindow, UserOptionsFollowsItsEnableRulesAndOkTakesTheClicks) {
    ASSERT_TRUE(session.ok());
    pcb::Preferences& p = pcb::preferences();
    // The starting values are set here because clicks turn boxes over: reconnection goes from 0 to
    // 1 and moving free vias from 1 to 0.
    p.INSTANTANEOUS_RECONN_MODE = 0;
    p.ACTIVATE_ON_LINE_DRC = 1;
    p.MOVE_FREE_VIAS = 1;
    bool checkEnabledAfter = true;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        d.showPage(1);
        win::settle();
        clickWidget(d, UoRealtimeReconnect);
        checkEnabledAfter = d.widget(UoOnlineDrc)->IsEnabled();
        clickWidget(d, UoMoveFreeVias);
        win::settle();
        win::saveShot(win::clientShot(d), "user-options-design.png");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunUserOptions(host, 1), ResultOk);
    EXPECT_FALSE(checkEnabledAfter);
    EXPECT_EQ(p.INSTANTANEOUS_RECONN_MODE, 1);
    EXPECT_EQ(p.ACTIVATE_ON_LINE_DRC, 0);
    EXPECT_EQ(p.MOVE_FREE_VIAS, 0);
}

// A bad line width typed on the Display page and OK pressed from the Design page: the box says
// so, the Display page comes to the front and the keyboard goes to the width, where the next
// keys replace what was typed.
TEST_F(PrintPlotWindow, UserOptionsSendsABadWidthBackToItsBox) {
    ASSERT_TRUE(session.ok());
    // The dialog ends with Cancel, so this value must be unchanged afterwards.
    const int32_t widthBefore = pcb::preferences().MINTRUEWIDTH;
    bool focused = false;
    int page = -1;
    std::string retyped;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        auto* width = static_cast<wxTextCtrl*>(d.widget(UoMinTrueWidth));
        // ChangeValue() sends no text event, unlike the typing helper, so the bad width is first
        // noticed when OK is clicked.
        width->ChangeValue("wide");
        // Another page is brought to the front, so the refusal has to switch back before the field
        // can take the keyboard.
        d.showPage(1);
        win::settle();
        clickWidget(d, IdOk);
        win::settle();
        focused = wxWindow::FindFocus() == width;
        if (auto* book = dynamic_cast<wxNotebook*>(d.pages()))
            page = book->GetSelection();
        win::saveShot(win::clientShot(d), "user-options-bad-width.png");
        // WriteText() replaces the selection, or inserts at the cursor when there is none. The
        // field reads just "10" only if the refused text was selected.
        width->WriteText("10");
        retyped = width->GetValue().utf8_string();
        clickWidget(d, IdCancel);
    };
    EXPECT_EQ(RunUserOptions(host, 0), ResultCancel);
    EXPECT_EQ(boxes, std::vector<std::string>{"Bad minimum true width"});
    EXPECT_TRUE(focused) << "the keyboard goes back to the width";
    EXPECT_EQ(page, 0) << "the page of the width comes to the front";
    EXPECT_EQ(retyped, "10") << "the text refused is selected, so typing replaces it";
    EXPECT_EQ(pcb::preferences().MINTRUEWIDTH, widthBefore);
}

// Sends a note through the grid's change event and looks for it in the stored chart. This covers
// storing alone; the test with real keys above covers the cell editor.
TEST_F(PrintPlotWindow, DrillTableShowsTheChartAndTakesANoteTypedInItsGrid) {
    ASSERT_TRUE(session.ok());
    pcb::DrillDrawingUpdate();
    DbRec h{};
    DbGet(&h);
    if (pcb::drillChartRead(h).entries.empty())
        GTEST_SKIP() << "the flow board has no drilled holes";
    int rows = 0;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        auto* grid = dynamic_cast<wxGrid*>(d.widget(DcTable));
        // -1 stands for a missing grid, so the check after the run fails for that as well as for
        // an empty table.
        rows = grid ? grid->GetNumberRows() : -1;
        if (grid && rows > 0) {
            grid->SetCellValue(0, CDrillTableCtrl::Note, "Typed note");
            wxGridEvent e(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, 0, CDrillTableCtrl::Note);
            grid->ProcessWindowEvent(e);
        }
        win::settle();
        win::saveShot(win::clientShot(d), "drill-table.png");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunDrillTableAndChart(host), ResultOk);
    EXPECT_GT(rows, 0);
    DbGet(&h);
    EXPECT_STREQ(NameStr(NameId(pcb::drillChartRead(h).entries.at(0).note)), "Typed note");
}

// Default file names matter only when reports are saved, so that box must be disabled while
// viewing and enabled while saving. Each state is read straight after its radio is clicked.
TEST_F(PrintPlotWindow, CreateReportsEnablesItsOutputOptionsFromTheRadios) {
    ASSERT_TRUE(session.ok());
    bool defaultNamesWhileViewing = true, defaultNamesWhileSaving = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        clickWidget(d, CrView);
        defaultNamesWhileViewing = d.widget(CrDefaultNames)->IsEnabled();
        clickWidget(d, CrSaveToFile);
        defaultNamesWhileSaving = d.widget(CrDefaultNames)->IsEnabled();
        clickWidget(d, standardReportControls()[0]);
        win::settle();
        win::saveShot(win::clientShot(d), "create-reports.png");
        clickWidget(d, IdCancel);
    };
    // A cancelled window answers -1, even though a report had been ticked.
    EXPECT_EQ(RunCreateReports(host), -1);
    EXPECT_FALSE(defaultNamesWhileViewing);
    EXPECT_TRUE(defaultNamesWhileSaving);
}

// The window opens on a path with no file behind it. The first OK must be refused with one box,
// and the path typed after that is the answer of the run.
TEST_F(PrintPlotWindow, BackAnnotateRefusesAMissingSchematicAndTakesATypedOne) {
    ASSERT_TRUE(session.ok());
    const fs::path sch = dir / "top.sch";
    // The file has to exist for its path to be accepted, so it is written before the window opens.
    tsn::test::writeFile(sch, "schematic");
    bool stayedOpen = false;
    host.whileShown = [&](LayoutDialogWindow& d) {
        d.SetSize(d.GetBestSize());
        win::settle();
        clickWidget(d, IdOk);
        stayedOpen = d.IsModal();
        typeText(d, BaFile, sch.string());
        win::settle();
        win::saveShot(win::clientShot(d), "back-annotate.png");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunBackAnnotateDialog(host, (dir / "missing.sch").string()), sch.string());
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The NimbCapture file does not exist");
}

namespace {

// A preset of two keys, enough for the analyzer to fill its rows.
class LayersOnlyPreset final : public nimbconfig::INimbConfig {
public:
    explicit LayersOnlyPreset(int layers) : layers_(layers) {}
    // The comma empties the text first and then answers false, so the caller is not left with an
    // old value.
    bool GetString(const char*, std::string& value) const override { return value.clear(), false; }
    // Answers for the copper layer count alone. For any other name it returns false and leaves the
    // caller's number untouched.
    bool GetInt(const char* name, int32_t* value) const override {
        if (std::string(name) != "Copper Layer Count")
            return false;
        *value = layers_;
        return true;
    }
    bool GetDouble(const char*, double*) const override { return false; }
    int GetUnits() const override { return nimbconfig::UnitsInches; }

private:
    int layers_;
};

} // namespace

// Runs three small windows in turn, each with a walk of its own: the zoom box parses its
// percentage, the layer list drops an unchecked layer, and the analyzer fills its rows from two
// presets.
TEST_F(PrintPlotWindow, ZoomSelectLayersAndTheAnalyzerShowTheirStateAndTakeClicks) {
    ASSERT_TRUE(session.ok());
    bool editOn = true;
    host.whileShown = [&](LayoutDialogWindow& d) {
        win::settle();
        win::saveShot(win::clientShot(d), "zoom.png");
        // A fixed magnification must disable the percentage field. Choosing the percentage radio
        // then makes it usable again for "330 %", which is read as 330 despite the space and the
        // sign.
        clickWidget(d, Zoom150);
        editOn = d.widget(ZoomPercentEdit)->IsEnabled();
        clickWidget(d, ZoomPercentage);
        typeText(d, ZoomPercentEdit, "330 %");
        clickWidget(d, IdOk);
    };
    int percentage = 125;
    bool whole = true;
    EXPECT_TRUE(RunZoomDialog(host, percentage, whole));
    EXPECT_FALSE(editOn) << "a fixed magnification disables the box";
    EXPECT_EQ(percentage, 330);
    EXPECT_FALSE(whole);

    host.whileShown = [&](LayoutDialogWindow& d) {
        win::settle();
        auto* grid = dynamic_cast<wxGrid*>(d.widget(SelectLayersList));
        if (!grid) {
            clickWidget(d, IdCancel);
            return;
        }
        // "No" is the text the grid itself sends when a ticked box is clicked, so this event
        // unchecks the first layer.
        grid->SetCellValue(0, 0, "No");
        wxGridEvent e(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, 0, 0);
        grid->ProcessWindowEvent(e);
        win::settle();
        win::saveShot(win::clientShot(d), "select-layers.png");
        clickWidget(d, IdOk);
    };
    const std::vector<int16_t> layers = RunSelectLayers(host);
    ASSERT_FALSE(layers.empty());
    EXPECT_EQ(layers.front(), 2) << "layer 1 was unchecked in the grid";

    // The lookup hands out pointers to these two presets, so they have to live until the
    // analyzer's run is over.
    LayersOnlyPreset two(2), full(32);
    size_t rows = 0;
    std::string results;
    host.whileShown = [&](LayoutDialogWindow& d) {
        win::settle();
        rows = size_t(dynamic_cast<wxGrid*>(d.widget(AdRows))->GetNumberRows());
        results = std::string(static_cast<wxStaticText*>(d.widget(AdResults))->GetLabel().utf8_str());
        win::saveShot(win::clientShot(d), "analyze-design.png");
        clickWidget(d, IdOk);
    };
    pcb::ordering::DesignFigures design;
    design.copperLayers = 2;
    RunAnalyzeDesign(
        host, {"Two", "", "", "Full"},
        [&](const std::string& n) -> const nimbconfig::INimbConfig* {
            // The empty names in the list above get a null preset, so the analyzer also has to
            // cope with places that hold none.
            return n == "Two" ? &two : n == "Full" ? &full : nullptr;
        },
        design);
    EXPECT_GT(rows, 0u);
    EXPECT_FALSE(results.empty());
}

// Three vias are offered with 5 as the current one, so VIA32 must be selected at first. The answer
// is the via's own number and not its place in the list: MICRO is third but gives 7.
TEST_F(PrintPlotWindow, ViaSelectionShowsTheOfferAndAnswersTheEntryChosen) {
    ASSERT_TRUE(session.ok());
    std::string label, shownEntry;
    host.whileShown = [&](LayoutDialogWindow& d) {
        win::settle();
        label = std::string(static_cast<wxStaticText*>(d.widget(ViaSelectLabel))->GetLabel().utf8_str());
        shownEntry =
            std::string(static_cast<wxChoice*>(d.widget(ViaSelectCombo))->GetStringSelection().utf8_str());
        win::saveShot(win::clientShot(d), "via-selection.png");
        chooseEntry(d, ViaSelectCombo, "MICRO");
        clickWidget(d, IdOk);
    };
    EXPECT_EQ(RunViaSelect(host, 5, "VIA32", {{2, "VIA20"}, {5, "VIA32"}, {7, "MICRO"}}), 7);
    EXPECT_EQ(label, "Change via 'VIA32' to");
    EXPECT_EQ(shownEntry, "VIA32");
}
