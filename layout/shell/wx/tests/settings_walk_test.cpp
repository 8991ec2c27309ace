// Settings a designer expects NimbPCB to keep, walked in its window under Xvfb: a colour scheme
// saved from the display bar is proposed again after a restart (the program's INI read by
// Python's configparser); System Settings from the status bar's button halves the routing grid
// the router held doubled and doubles it again, and the saved board keeps the designer's grid
// (the record format's independent reader); a clearance typed into Design Rules asks whether the
// analyzer is to look at it (Yes shows it, No does not); Layer Stackup's OK refreshes the layer
// lists; Save As
// renames the design in the stack-up drawing, read back by the editing tests' reader. The
// Routing (Ctrl+Shift+O) and Placement dialogs' sliders dragged with the pointer show in their
// edits, a number typed moves its slider, and the saved board's strategies say what OK kept.
#include "board_setups.h"
#include "program_hand.h"
#include "saved_board.h"

#include "pcb/dialogs/design_rules.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"
#include "pcb/settings/placement_settings.h"
#include "pcb/settings/routing_settings.h"
#include "pcb/panes/display_bar.h"
#include "pcb/panes/wx/display_bar_window.h"
#include "pcb/shell/command_map.h"
#include "pcb/shell/frame.h"
#include "pcb/shell/status_bar.h"
#include "pcb/shell/wx/status_bar_window.h"

#include "pcb/engine_state.h"

#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/record_field.h"

#include "platform/ui/dialog_toolbar.h"

#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace pcb::wxui {
namespace {

DbRec header() {
    DbRec h;
    DbGet(&h);
    return h;
}

// The routing grid of a saved board, by the record format's own reader.
int32_t savedRoutingGrid(const std::string& path) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import struct, sys; sys.path.insert(0, sys.argv[1]); from record_walk import records\n"
         "for kind, p in records(open(sys.argv[2], 'rb').read()):\n"
         "    if kind == 2: print(struct.unpack_from('<i', p, 80)[0]); break",
         (tsn::test::projectDir() / "boarddb/files/tests").string(), path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return std::atoi(r.output.c_str());
}

// The first clearance of the Design Rules sheet's spacing grid, typed as a designer types it: the
// cell chosen, the digits, Enter.
void typeClearance(dialogs::wxui::LayoutDialogWindow& d, const char* value) {
    auto* grid = dynamic_cast<wxGrid*>(d.widget(dialogs::DrSpacingTable));
    if (!grid)
        return;
    grid->SetFocus();
    grid->SetGridCursor(0, 6);
    settleWindows(5);
    wxUIActionSimulator sim;
    sim.Text(value);
    settleWindows(5);
    sim.Char(WXK_RETURN);
    settleWindows(5);
}

// A click on the status bar's System Settings button; the sheet is cancelled once it shows.
void systemSettingsFromTheStatusBar(ProgramFixture& f, std::vector<std::string>& titles) {
    auto& dialogs = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
    dialogs.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        titles.push_back(d.GetTitle().utf8_string());
        settleWindows(3);
        d.EndModal(wxID_CANCEL);
    };
    clickStatusBarButton(f, statusid::SystemSettings);
    dialogs.whileShown = nullptr;
}

// Where a slider shows a position: the toolkit draws the trough across the widget less the half
// thumb at each end (a press there takes the thumb to it, and a drag carries it on).
wxPoint sliderPoint(wxSlider& slider, int value) {
    const wxSize size = slider.GetClientSize();
    const int margin = std::min(size.x / 4, 14);
    const int span = std::max(1, slider.GetMax() - slider.GetMin());
    const double share = double(value - slider.GetMin()) / double(span);
    return {margin + int(share * (size.x - 2 * margin)), size.y / 2};
}

// The slider's thumb carried by the pointer from where it shows to about `value`: pressed on the
// thumb, moved in steps, let go. The position the slider took.
int dragSlider(dialogs::wxui::LayoutDialogWindow& d, int id, int value) {
    auto* slider = dynamic_cast<wxSlider*>(d.widget(id));
    if (!slider || !slider->IsShownOnScreen() || !slider->IsEnabled()) {
        ADD_FAILURE() << "slider " << id << " is not shown or not enabled";
        return -1;
    }
    const wxPoint from = sliderPoint(*slider, slider->GetValue()), to = sliderPoint(*slider, value);
    win::pressAt(*slider, from);
    for (int step = 1; step <= 8; ++step) {
        win::moveOn(*slider, from + (to - from) * step / 8);
        settleWindows(2);
    }
    win::release();
    settleWindows(5);
    return slider->GetValue();
}

// A number typed over what an edit of the dialog holds, as a designer types it: a click into it,
// its text chosen, the digits.
void typeOver(dialogs::wxui::LayoutDialogWindow& d, int id, const std::string& text) {
    auto* edit = dynamic_cast<wxTextCtrl*>(d.widget(id));
    if (!edit) {
        ADD_FAILURE() << "no edit " << id;
        return;
    }
    win::clickAt(*edit, {edit->GetClientSize().x / 2, edit->GetClientSize().y / 2});
    edit->SelectAll();
    win::typeText(text);
    settleWindows(5);
}

std::string textOf(dialogs::wxui::LayoutDialogWindow& d, int id) {
    auto* edit = dynamic_cast<wxTextCtrl*>(d.widget(id));
    return edit ? edit->GetValue().utf8_string() : std::string("(no edit)");
}
int positionOf(dialogs::wxui::LayoutDialogWindow& d, int id) {
    auto* slider = dynamic_cast<wxSlider*>(d.widget(id));
    return slider ? slider->GetValue() : -1;
}

TEST(NimbPCBSettingsWalk, TheRoutingAndPlacementSlidersAreDraggedAndFollowWhatIsTyped) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    const std::string board = (f.dir / "sliders.qel").string();
    fs::copy_file(TSN_FLOW_BOARD, board);
    ASSERT_TRUE(f.start({board}));
    f.window().SetSize(0, 0, 1280, 900);
    settleWindows();
    auto& dialogs = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
    using namespace pcb::settings;

    // Setup > Routing by its key: Shove enables the sliders; Via Cost dragged to about 80, Retry
    // Cost typed past its range.
    std::string title, viaShown, retryShown;
    int viaDragged = -1, viaBefore = -1, retrySlider = -1;
    dialogs.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        title = d.GetTitle().utf8_string();
        settleWindows(3);
        if (auto* shove = dynamic_cast<wxRadioButton*>(d.widget(RtShove)))
            win::clickAt(*shove, {8, shove->GetClientSize().y / 2});
        settleWindows(3);
        viaBefore = positionOf(d, RtViaCostSlider);
        viaDragged = dragSlider(d, RtViaCostSlider, 80);
        viaShown = textOf(d, RtViaCost);
        typeOver(d, RtRetry, "150");
        retryShown = textOf(d, RtRetry);
        retrySlider = positionOf(d, RtRetrySlider);
        f.artefact(d, "nimbpcb_routing_sliders.png");
        pressControl(d.widget(dialogs::IdOk));
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    pressKey(f, 'O', wxMOD_CONTROL | wxMOD_SHIFT);
    settleWindows();
    dialogs.whileShown = nullptr;
    EXPECT_EQ(title, "Routing");
    EXPECT_GE(viaDragged, 60) << "the thumb followed the pointer from " << viaBefore;
    EXPECT_LE(viaDragged, 95);
    EXPECT_EQ(viaShown, std::to_string(viaDragged)) << "the edit shows where the slider was dragged";
    EXPECT_EQ(retryShown, "100");
    EXPECT_EQ(retrySlider, 100) << "the typed number moved the slider to its end";

    // Setup > Autoplacement from the ribbon: Attempts dragged to about 30 reaches pass 0 of the
    // Passes page; Iterations typed moves its slider.
    int attemptsDragged = -1, iterationsSlider = -1;
    std::string attemptsShown, passZeroAttempts;
    title.clear();
    dialogs.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        title = d.GetTitle().utf8_string();
        settleWindows(3);
        attemptsDragged = dragSlider(d, PlAttemptsSlider, 30);
        attemptsShown = textOf(d, PlAttempts);
        typeOver(d, PlIterations, "77");
        iterationsSlider = positionOf(d, PlIterationsSlider);
        f.artefact(d, "nimbpcb_placement_sliders.png");
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(d.pages()); book && clickTab(*book, 1))
            if (auto* grid = dynamic_cast<wxGrid*>(d.widget(PlPassGrid)))
                passZeroAttempts = grid->GetCellValue(0, CPlacementStrategyGrid::Attempts).utf8_string();
        pressControl(d.widget(dialogs::IdOk));
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    ASSERT_TRUE(clickRibbonButton(f.window(), categoryOf(f.window(), ui::Autoplacement), ui::Autoplacement));
    settleWindows();
    dialogs.whileShown = nullptr;
    EXPECT_EQ(title, "Placement");
    EXPECT_GE(attemptsDragged, 15);
    EXPECT_LE(attemptsDragged, 45);
    EXPECT_EQ(attemptsShown, std::to_string(attemptsDragged));
    EXPECT_EQ(passZeroAttempts, attemptsShown) << "pass 0 of the Passes page follows the slider";
    EXPECT_EQ(iterationsSlider, 77);

    // Ctrl+S; the saved board's strategies, by the record format's reader: sweep 0's pass 0 and
    // the placement's pass 0 hold what the dialogs' OK kept.
    ASSERT_TRUE(savedWithCtrlS(f, board));
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import sys\nsys.path.insert(0, sys.argv[1])\nimport board_records\n"
         "b = board_records.read(sys.argv[2], True)\ns = b['sweeps'][0]\np = b['placement'][0]\n"
         "print(s['via'][0], s['retry'][0], p['attempts'][0], p['iterations'][0])",
         (tsn::test::projectDir() / "layout/edit/tests").string(), board});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, std::to_string(viaDragged) + " 100 " + std::to_string(attemptsDragged) + " 77\n");
}

TEST(NimbPCBSettingsWalk, TheSchemeTheDesignersGridTheLayerListsAndTheStackupDrawingAreKept) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    TSN_REQUIRE_PYTHON();
    tsn::test::TempDir dir("pcb-settings-walk-");
    const fs::path ini = dir / "NimbPCB.ini";
    const std::string scheme = (dir / "mine.col").string();
    const std::string board = (dir / "settings.qel").string();
    fs::copy_file(TSN_FLOW_BOARD, board);
    {
        ProgramFixture f;
        // The program's INI outlives this run: the next one reads it.
        fs::copy_file(f.dir / "NimbPCB.ini", ini);
        setProgramIniPath(ini);
        ASSERT_TRUE(f.start({board}));
        f.window().SetSize(0, 0, 1280, 900);
        settleWindows();
        // The display bar's Save Scheme, the chooser answered with a name of the designer's.
        f.host->answerPrompt = [&](const FilePrompt&) { return scheme; };
        auto* bar = f.window().displayBar();
        ASSERT_NE(bar, nullptr);
        bar->tabs()->SetSelection(bar->tabs()->GetPageCount() - 1); // the colours' tab
        settleWindows();
        // It lists the board's object colours: the background first.
        ASSERT_GE(bar->colourGrid()->GetNumberRows(), 4);
        EXPECT_EQ(bar->colourGrid()->GetCellValue(0, 1), "Background");
        f.artefact(*bar, "nimbpcb_display_bar_other.png");
        ASSERT_TRUE(bar->toolbar()->click(panes::displaybar::SaveScheme));
        settleWindows();
        f.host->answerPrompt = nullptr;
        EXPECT_TRUE(fs::exists(scheme));

        // Fine tracks on a 5 mil grid: System Settings shows the designer's grid while the router
        // holds it doubled, and gives it back when the tracks are coarse again.
        const int32_t mil = int32_t(0.001 / header().inchesPerBase + 0.5);
        {
            EngineCommand bracket(f.design().view());
            DbRec h = header();
            h.gridDiv = 5 * mil;
            DbPut(&h);
            pcbshell::setPitch(8 * mil, 8 * mil);
        }
        std::vector<std::string> titles;
        systemSettingsFromTheStatusBar(f, titles);
        EXPECT_EQ(header().gridDiv, 10 * mil) << "doubled for the router";
        pressKey(f, 's', wxMOD_CONTROL);
        EXPECT_EQ(savedRoutingGrid(board), 5 * mil) << "the file keeps the designer's grid";
        {
            EngineCommand bracket(f.design().view());
            pcbshell::setPitch(10 * mil, 20 * mil);
        }
        systemSettingsFromTheStatusBar(f, titles);
        EXPECT_EQ(header().gridDiv, 5 * mil) << "halved again";
        EXPECT_EQ(titles.size(), 2u);
        f.artefact(f.window(), "nimbpcb_settings_walk.png");

        // Design Rules from the ribbon: a changed clearance and OK ask whether the analyzer is to
        // look at the change first. Yes shows the analyzer and keeps the sheet open; No does not
        // analyse and OK stores the clearance.
        {
            auto& dialogs = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
            const std::string question = "Parameter changes detected. Run Design Analyzer?";
            std::vector<std::string> shown;
            bool keptOpen = false;
            dialogs.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
                shown.push_back(d.GetTitle().utf8_string());
                settleWindows(3);
                if (shown.back() != "Design Rules") {
                    f.artefact(d, "nimbpcb_settings_walk_analyzer.png");
                    pressControl(d.widget(dialogs::IdCancel));
                    if (d.IsModal())
                        d.EndModal(wxID_CANCEL);
                    return;
                }
                f.answer = platform::MbResult::Yes;
                typeClearance(d, "25");
                pressControl(d.widget(dialogs::IdOk));
                keptOpen = d.IsModal();
                f.answer = platform::MbResult::No;
                typeClearance(d, "30");
                pressControl(d.widget(dialogs::IdOk));
                if (d.IsModal())
                    d.EndModal(wxID_CANCEL);
            };
            const size_t boxesBefore = f.boxes.size();
            ASSERT_TRUE(clickRibbonButton(f.window(), categoryOf(f.window(), 32856), 32856))
                << "Design Rules";
            settleWindows();
            dialogs.whileShown = nullptr;
            f.answer = platform::MbResult::No;
            const std::vector<std::string> asked(f.boxes.begin() + long(boxesBefore), f.boxes.end());
            EXPECT_EQ(asked, (std::vector<std::string>{question, question}));
            EXPECT_EQ(shown, (std::vector<std::string>{"Design Rules", "Design and Technology Analyzer"}))
                << "Yes opens the analyzer, No does not";
            EXPECT_TRUE(keptOpen) << "the sheet stays open after the analyzer";
            uint8_t lev[boarddb::LevRec::size] = {};
            EngineCommand bracket(f.design().view());
            LevGet(1, lev);
            EXPECT_EQ(boarddb::getField(lev, boarddb::LevRec::length(0)), 30 * mil)
                << "No, then OK stored it";
        }

        // Layer Stackup: OK tells the layer lists.
        const int updates = f.frame().layerListUpdates;
        wxTimer ok;
        ok.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(top); d && d->IsModal()) {
                    ok.Stop();
                    f.artefact(*d, "nimbpcb_settings_walk_stackup.png");
                    d->EndModal(wxID_OK);
                    return;
                }
        });
        ok.Start(200);
        ASSERT_TRUE(f.window().runMenuCommand(32855)) << "Layer Stackup";
        ok.Stop();
        settleWindows();
        EXPECT_GT(f.frame().layerListUpdates, updates);

        // The stack-up drawing names the design's file; Save As renames it there.
        {
            EngineCommand bracket(f.design().view());
            pcbshell::addStackupDrawing("FILE: settings.qel");
        }
        const std::string renamed = (dir / "renamed.qel").string();
        f.host->answerPrompt = [&](const FilePrompt&) { return renamed; };
        ASSERT_TRUE(f.window().runMenuCommand(ui::SaveAs)) << "Save As";
        settleWindows();
        f.host->answerPrompt = nullptr;
        const std::string texts =
            savedBoard(renamed, "[t['text'] for t in b['texts'] if t['text'].startswith('FILE')]");
        EXPECT_NE(texts.find("FILE: renamed.qel"), std::string::npos) << texts;
    }
    // The INI the program wrote, as Python reads it.
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import configparser, sys\nc = configparser.ConfigParser(strict=False, interpolation=None)\n"
         "c.read(sys.argv[1], encoding='latin-1')\nprint(c['PREFERENCES']['COLORSCHEME_FILENAME'])",
         ini.string()});
    EXPECT_EQ(r.output, scheme + "\n") << r.output;
    // The next start proposes the scheme for loading.
    {
        ProgramFixture f;
        fs::copy_file(ini, f.dir / "NimbPCB.ini", fs::copy_options::overwrite_existing);
        ASSERT_TRUE(f.start({board}));
        std::string proposed;
        f.host->answerPrompt = [&](const FilePrompt& p) {
            proposed = p.fileName;
            return std::string();
        };
        auto* bar = f.window().displayBar();
        bar->tabs()->SetSelection(bar->tabs()->GetPageCount() - 1);
        settleWindows();
        ASSERT_TRUE(bar->toolbar()->click(panes::displaybar::LoadScheme));
        settleWindows();
        f.host->answerPrompt = nullptr;
        EXPECT_EQ(proposed, scheme);
    }
}

} // namespace
} // namespace pcb::wxui
