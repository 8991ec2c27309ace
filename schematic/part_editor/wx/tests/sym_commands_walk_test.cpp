// The part editor's own commands walked in its window under Xvfb: a designer sets the grid in
// Display Options, draws a box, double-clicks it for its Graphics Properties, changes a text
// with Change, brings up the Messages pane with F10, and saves with Ctrl+S; the library is
// read by the tests' own reader.
#include "capture/part_editor/wx/sym_program_services.h"
#include "part_editor_window_fixture.h"

#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/display_layer.h"
#include "capture/option_dialogs/install_option_dialogs.h"
#include "capture/part_dialogs/part_dialog_commands.h"
#include "capture/part_editor/sym_services.h"
#include "capture/symdef.h"
#include "capture/text.h"
#include "capture/wx_draw_window.h"

#include <wx/menu.h>
#include <wx/print.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

class partEditorCommandsWalk : public partEditorWindow {
protected:
    void SetUp() override {
        partEditorWindow::SetUp();
        installWxDialogs();
        installOptionDialogs();
        installPartEditorDialogServices();
        partEditorServices().showMessages = [this] { ++messagesShown; };
        gridWas = cfg::GRIDSIZE.value;
    }
    void TearDown() override {
        cfg::GRIDSIZE.value = gridWas;
        partEditorServices() = symServices{};
        partEditorWindow::TearDown();
    }
    wxPoint screenPoint(CSymFrame& frame, int x, int y) {
        return frame.drawWindow().ClientToScreen(frame.clientPointOf(x, y));
    }

    int64_t gridWas = 10;
    int messagesShown = 0;
};

TEST_F(partEditorCommandsWalk, TheEditorsOwnCommandsWorkFromItsMenusKeysAndMouse) {
    CSymFrame* frame = openCapacitor();
    ASSERT_NE(frame, nullptr);

    // The menus carry the commands.
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (const char* label : {"Options", "Part", "View", "Edit"})
        EXPECT_NE(bar->FindMenu(label), wxNOT_FOUND) << label;
    for (const char* item :
         {"Model...", "Stimulus", "Push...", "Set Schematic...", "Check Schematic", "Graphics Properties...",
          "View Messages", "Display Options...", "Auto-Repeat...", "Insert Picture...", "Redraw", "Format",
          "New Schematic Window"}) {
        bool found = false;
        for (size_t m = 0; m < bar->GetMenuCount() && !found; ++m)
            for (const wxMenuItem* i : bar->GetMenu(m)->GetMenuItems())
                found = found || i->GetItemLabelText() == item;
        EXPECT_TRUE(found) << item;
    }

    // Options > Display Options: the grid spacing typed as 0.05 inch.
    bool typed = false;
    driveNextDialog([&](wxDialog& d) {
        auto* spacing = dynamic_cast<wxTextCtrl*>(d.FindWindow(301));
        if (!spacing)
            return;
        spacing->SetFocus();
        spacing->SelectAll();
        settle(3);
        win::typeText("0.05");
        settle(5);
        typed = spacing->GetValue() == "0.05";
        pressOn(d.FindWindow(dlgid::ok));
    });
    frame->runCommand(symcmd::displayOptions);
    settle(10);
    EXPECT_TRUE(typed);
    EXPECT_EQ(cfg::GRIDSIZE.value, 5);

    // A box drawn with the mouse, then double-clicked on its edge.
    frame->runCommand(symcmd::box);
    clickAt(*frame, 5, 5);
    clickAt(*frame, 35, 15);
    symdef& symbol = *frame->editor().state.symbol;
    ASSERT_FALSE(symbol.graphics.empty());
    int propertiesAsked = 0;
    partEditorServices().editDisplay = [&propertiesAsked](symPropertiesRequest& r) {
        ++propertiesAsked;
        return !r.texts && false;
    };
    win::clickAtScreen(screenPoint(*frame, 5, 10));
    settle(2);
    win::doubleClickAtScreen(wxGetMousePosition());
    settle(20);
    EXPECT_EQ(propertiesAsked, 1);
    // The program's dialog over the selected box.
    installPartEditorDialogServices();
    ASSERT_EQ(frame->editor().state.selection.graphics.size(), 1u);
    driveNextDialog(
        [&](wxDialog& d) { clientShot(d, tsn::test::artefactDir() / "graphics_properties.png"); });
    frame->runCommand(symcmd::graphicsProperties);
    settle(10);
    ASSERT_FALSE(dialogTitles.empty());
    EXPECT_EQ(dialogTitles.back(), "Graphics Properties");

    // F10 brings the Messages pane up; Ctrl+H changes the selected text.
    frame->drawWindow().SetFocus();
    settle(3);
    win::pressKey(WXK_F10);
    settle(10);
    EXPECT_EQ(messagesShown, 1);
    auto note = std::make_unique<text>("NOTE");
    note->moveTo({5, 30});
    text* placed = static_cast<text*>(symbol.addGraphic(std::move(note)));
    frame->editor().state.selection.clear();
    frame->editor().state.selection.addGraphic(placed);
    driveNextDialog([&](wxDialog& d) {
        auto* edit = dynamic_cast<wxTextCtrl*>(d.FindWindow(301));
        if (!edit)
            return;
        edit->SetFocus();
        edit->SelectAll();
        settle(3);
        win::typeText("LABEL");
        settle(5);
        pressOn(d.FindWindow(dlgid::ok));
    });
    frame->runCommand(symcmd::change);
    settle(10);
    EXPECT_EQ(std::string(placed->getText()), "LABEL");
    frame->editor().runCommand(symcmd::redraw);
    settle(10);
    clientShot(frame->drawWindow(), tsn::test::artefactDir() / "part_editor_commands.png");

    frame->drawWindow().SetFocus();
    settle(3);
    win::pressKey('s', wxMOD_CONTROL);
    settle(20);
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         (dir / "sample.slb").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t c = r.output.find("symbol C ");
    ASSERT_NE(c, std::string::npos) << r.output;
    const std::string ofC = r.output.substr(c, r.output.find("symbol ", c + 1) - c);
    EXPECT_NE(ofC.find("graphic r"), std::string::npos) << ofC;
    EXPECT_NE(ofC.find("graphic z"), std::string::npos) << ofC; // the text
    frame->Close(true);
    settle(5);
}

// Print, then the print dialog's Print Preview: the preview shows the capacitor's sheet and
// closes back to the editor.
TEST_F(partEditorCommandsWalk, PrintPreviewShowsTheSheetsAndClosesBackToTheEditor) {
    installPartDialogCommands();
    // A print to a file is not what is asked for: its file chooser is cancelled.
    wxSymHost::fileOverride() = [](const std::string&) { return std::string(); };
    CSymFrame* frame = openCapacitor();
    ASSERT_NE(frame, nullptr);
    int pages = 0;
    bool closed = false;
    // Once the dialog has gone, the preview shows; it is looked at and closed. A timer asks
    // for it, so that the dialog's loop can end in between.
    wxTimer poll;
    int looks = 0;
    const auto lookAtPreview = [&] {
        wxPreviewFrame* preview = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* p = dynamic_cast<wxPreviewFrame*>(w); p && p->IsShown())
                preview = p;
        if (!preview) {
            if (++looks < 3000) // a minute, for a loaded machine
                poll.StartOnce(20);
            return;
        }
        preview->Raise();
        settle(30);
        if (preview->GetControlBar() && preview->GetControlBar()->GetPrintPreview())
            pages = preview->GetControlBar()->GetPrintPreview()->GetMaxPage();
        clientShot(*preview, tsn::test::artefactDir() / "part_editor_print_preview.png");
        closed = preview->Close();
    };
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { lookAtPreview(); });
    driveNextDialog([&](wxDialog& d) {
        pressOn(d.FindWindow(105)); // Print Preview
        poll.StartOnce(20);
    });
    frame->runCommand(symcmd::print);
    // Looked at and closed, and gone once the toolkit has destroyed it.
    const auto previewLeft = [] {
        return std::any_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                           [](wxWindow* w) { return dynamic_cast<wxPreviewFrame*>(w) != nullptr; });
    };
    win::settleUntil([&] { return (closed && !previewLeft()) || looks >= 3000; }, std::chrono::minutes(2));
    EXPECT_EQ(dialogTitles.size(), 1u);
    EXPECT_EQ(pages, 1) << "the capacitor fits one sheet";
    EXPECT_TRUE(closed);
    for (wxWindow* w : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<wxPreviewFrame*>(w), nullptr) << "the preview has gone";
    EXPECT_TRUE(frame->IsEnabled());
    partDialogRunner(symcmd::print) = nullptr;
    wxSymHost::fileOverride() = {};
    frame->Close(true);
    settle(5);
}

} // namespace
} // namespace capture
