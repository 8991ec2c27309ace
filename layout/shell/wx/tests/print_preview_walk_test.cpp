// The print preview as a designer reaches it on the bundled example board: Ctrl+P, the
// Print/Plot dialog's Preview button, the pages of the print in the preview window (the next page
// shown, a screenshot), Close back to the board; then Preview again and the preview's Print
// button, which opens the dialog again and prints the pages the preview counted (read by pdfinfo).
#include "program_hand.h"

#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/wx/layout_dialog_window.h"

#include <wx/checkbox.h>
#include <wx/print.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace pcb::wxui {
namespace {

void pressButton(wxWindow* button) {
    ASSERT_NE(button, nullptr);
    wxCommandEvent pressed(wxEVT_BUTTON, button->GetId());
    pressed.SetEventObject(button);
    button->ProcessWindowEvent(pressed);
}

wxPreviewFrame* shownPreview() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxPreviewFrame*>(w); p && p->IsShown())
            return p;
    return nullptr;
}

TEST(PrintPreviewWalk, PreviewPagesThroughTheBoardsPrintClosesAndPrintsFromIt) {
    TSN_REQUIRE_TOOL("pdfinfo");
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({boardCopy(f.dir, "previewed.qel")}));
    dialogs::printPlotResetPending() = true;
    auto& dialogHost = dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());

    // What the preview window shows, looked at from a timer while its loop runs.
    struct Look {
        int pages = 0, shownAfterNext = 0;
        bool seen = false;
    } look;
    wxTimer poll;
    int tries = 0;
    bool printFromPreview = false;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxPreviewFrame* preview = shownPreview();
        if (!preview) {
            if (++tries < 500)
                poll.StartOnce(20);
            return;
        }
        preview->Raise();
        settleWindows(30);
        wxPreviewControlBar* bar = preview->GetControlBar();
        wxPrintPreviewBase* pages = bar ? bar->GetPrintPreview() : nullptr;
        if (!bar || !pages) {
            ADD_FAILURE() << "the preview has no control bar";
            preview->Close();
            return;
        }
        look.seen = true;
        look.pages = pages->GetMaxPage();
        if (printFromPreview) {
            pressButton(bar->FindWindow(wxID_PREVIEW_PRINT));
            return;
        }
        pressButton(bar->FindWindow(wxID_PREVIEW_NEXT));
        settleWindows(30);
        look.shownAfterNext = pages->GetCurrentPage();
        f.artefact(*preview, "nimbpcb_print_preview.png");
        pressButton(bar->FindWindow(wxID_PREVIEW_CLOSE));
    });

    // Ctrl+P; the dialog prints at four times the size, over several pages, and asks for the
    // preview.
    dialogHost.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        auto* scale = dynamic_cast<wxTextCtrl*>(d.widget(dialogs::PpScaleMul));
        ASSERT_NE(scale, nullptr);
        scale->SetValue("4");
        poll.StartOnce(20);
        pressButton(d.widget(dialogs::PpPreview));
    };
    wxEngineWindow& view = *f.design().window();
    view.SetFocus();
    settleWindows(5);
    win::pressKey('P', wxMOD_CONTROL);
    settleWindows();
    EXPECT_TRUE(look.seen) << "the preview window opened";
    EXPECT_GT(look.pages, 1) << "the board at four times its size takes several pages";
    EXPECT_EQ(look.shownAfterNext, 2) << "Next Page shows the second page";
    EXPECT_EQ(shownPreview(), nullptr) << "Close ended the preview";
    EXPECT_TRUE(f.window().IsEnabled());

    // Preview again, then the preview's Print: the dialog comes back and prints to a file.
    const int counted = look.pages;
    look = {};
    tries = 0;
    printFromPreview = true;
    int dialogRuns = 0;
    dialogHost.whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        if (++dialogRuns == 1) {
            poll.StartOnce(20);
            pressButton(d.widget(dialogs::PpPreview));
            return;
        }
        auto* toFile = dynamic_cast<wxCheckBox*>(d.widget(dialogs::PpToFile));
        auto* file = dynamic_cast<wxTextCtrl*>(d.widget(dialogs::PpFile));
        ASSERT_TRUE(toFile && file);
        toFile->SetValue(true);
        wxCommandEvent checked(wxEVT_CHECKBOX, dialogs::PpToFile);
        checked.SetEventObject(toFile);
        toFile->ProcessWindowEvent(checked);
        file->SetValue("from-preview.prn");
        pressButton(d.FindWindow(wxID_OK));
    };
    view.SetFocus();
    settleWindows(5);
    win::pressKey('P', wxMOD_CONTROL);
    settleWindows();
    dialogHost.whileShown = nullptr;
    EXPECT_TRUE(look.seen);
    EXPECT_EQ(dialogRuns, 2) << "Print in the preview opened the Print/Plot dialog again";
    EXPECT_EQ(shownPreview(), nullptr);
    const fs::path printed = f.dir / "from-preview.prn";
    ASSERT_TRUE(fs::exists(printed)) << "printed into the design's folder";
    const auto info = tsn::test::runTool({"pdfinfo", printed.string()});
    ASSERT_EQ(info.exitCode, 0) << info.output;
    const size_t at = info.output.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info.output;
    EXPECT_EQ(std::stoi(info.output.substr(at + 6)), counted) << "the pages the preview showed";
}

} // namespace
} // namespace pcb::wxui
