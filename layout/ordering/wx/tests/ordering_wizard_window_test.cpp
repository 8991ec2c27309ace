// The ordering wizard's window under Xvfb: the terms box unlocks Next, the check runs on the
// first visit, the technology page shows the analysis and Finish orders through the program.
#include "pcb/engine_host.h"
#include "pcb/ordering/wx/ordering_wizard_window.h"
#include "pcb/ordering/wx/std_tech_spec_dialog.h"
#include "pcb/settings/wx/board_preview_window.h"
#include "tsn_test/window.h"

#include "platform/ui/toolkit.h"
#include "tsn_test/support.h"
#include "wizard_rig.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/eventfilter.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>

namespace win = tsn::test::window;

namespace {

using namespace ordering_test;

void wizardShot(wxWindow& window, const std::string& name) {
    win::saveShot(win::grabWindow(window), name);
}

// The window's client area as it drew itself; a grab of the screen can lag behind the window.
void click(wxWindow& w, int id, wxEventType type = wxEVT_BUTTON) {
    wxWindow* control = w.FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent event(type, id);
    event.SetEventObject(control);
    if (auto* box = dynamic_cast<wxCheckBox*>(control))
        box->SetValue(!box->GetValue()), event.SetInt(box->GetValue());
    control->ProcessWindowEvent(event);
}

TEST(OrderingWizardWindow, PagesFollowTheLogicUpToTheTechnologyVerdict) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    WizardRig rig;
    CPCBOrderingWizardDlg wizard(rig.env());
    wizard.OnInitDialog();
    auto* window = new pcb::ordering::wxui::OrderingWizardWindow(nullptr, wizard);
    window->Move(0, 0);
    window->Show();
    win::settle(30);
    // The caption in the themed header: blue, at (120, 40); a caption of two lines at (120, 20).
    const auto captionAt = [&] {
        for (wxWindow* c : window->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(c);
                label && label->GetLabel() == wizard.getCaption())
                return std::pair{label->GetPosition(), label->GetForegroundColour()};
        return std::pair{wxPoint(-1, -1), wxColour()};
    };
    EXPECT_EQ(captionAt().first, wxPoint(120, 40)) << wizard.getCaption();
    EXPECT_EQ(captionAt().second, wxColour(0, 139, 215));
    EXPECT_FALSE(window->FindWindow(2667)->IsEnabled());
    click(*window, 2676, wxEVT_CHECKBOX);
    EXPECT_TRUE(window->FindWindow(2667)->IsEnabled());
    click(*window, 2667);
    EXPECT_EQ(wizard.page(), WizardPage::Drc);
    EXPECT_EQ(rig.checks, 1);
    click(*window, 2667);
    EXPECT_EQ(wizard.page(), WizardPage::Technology);
    auto* rows = dynamic_cast<wxDataViewListCtrl*>(window->FindWindow(2689));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetItemCount(), 15);
    ASSERT_NE(wizard.getCaption().find('\n'), std::string::npos);
    EXPECT_EQ(captionAt().first, wxPoint(120, 20)) << wizard.getCaption();
    EXPECT_FALSE(window->FindWindow(2667)->IsEnabled()) << "quantity 1 is below the preset's minimum";
    dynamic_cast<wxTextCtrl*>(window->FindWindow(2690))->SetValue("25");
    EXPECT_TRUE(window->FindWindow(2667)->IsEnabled());
    win::settle(30);
    wizardShot(*window, "ordering_wizard_technology.png");
    // The link under the radios lists the standard technology's properties; Cancel closes it.
    wxWindow* specsLink = window->FindWindow(2698);
    ASSERT_NE(specsLink, nullptr);
    EXPECT_TRUE(specsLink->IsEnabled());
    int specRows = -1;
    wxString specCaption;
    {
        win::DialogAnswer answer([&](wxDialog& d) {
            if (auto* specs = dynamic_cast<pcb::ordering::wxui::StdTechSpecDialog*>(&d)) {
                specRows = specs->list()->GetItemCount();
                specCaption = specs->GetTitle();
                wizardShot(*specs, "ordering_wizard_standard_specs.png");
                win::clickAt(*specs->FindWindow(wxID_CANCEL), wxPoint(5, 5));
            }
        });
        win::clickAt(*specsLink, wxPoint(5, 5));
        EXPECT_TRUE(answer.waitUntilAnswered());
    }
    EXPECT_EQ(specRows, 13);
    EXPECT_EQ(specCaption, "Standard Technology Specifications");
    click(*window, 2667);
    EXPECT_EQ(wizard.page(), WizardPage::Ipc2581);
    EXPECT_TRUE(window->FindWindow(wxID_OK)->IsShown());
    EXPECT_FALSE(window->FindWindow(2667)->IsShown());

    // Preview shows the open design one layer at a time; Close returns to the wizard.
    tsn::test::TempDir dir{"ordering-preview-"};
    std::filesystem::copy_file(TSN_FLOW_BOARD, dir / "flow.qel");
    pcb::EngineHost engine;
    ASSERT_EQ(engine.open((dir / "flow.qel").string()), 1);
    size_t shapes = 0;
    bool shown = false;
    wxTheApp->CallAfter([&] {
        win::settle(30);
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* preview = dynamic_cast<pcb::settings::wxui::BoardPreviewDialog*>(w)) {
                shown = preview->IsModal();
                shapes = preview->window().shapes().size();
                preview->window().Update();
                win::settle(30);
                // The picture itself, as the window's client area holds it.
                const wxSize size = preview->window().GetClientSize();
                wxBitmap bitmap(size.x, size.y, 24);
                {
                    wxMemoryDC memory(bitmap);
                    wxClientDC client(&preview->window());
                    memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
                }
                wxInitAllImageHandlers();
                bitmap.ConvertToImage().SaveFile(
                    (tsn::test::artefactDir() / "ordering_wizard_preview.png").string(), wxBITMAP_TYPE_PNG);
                preview->EndModal(wxID_CLOSE);
            }
    });
    click(*window, 2671);
    EXPECT_TRUE(shown);
    EXPECT_GT(shapes, 0u);
    window->Destroy();
    win::settle(30);
}

// Counts the Escape key's presses (with their repeats) and releases that reach the program;
// made after the window's own watch of the key, so that it sees them first.
struct EscapeKeys final : wxEventFilter {
    EscapeKeys() { wxEvtHandler::AddFilter(this); }
    ~EscapeKeys() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if ((type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_UP) &&
            static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE)
            ++(type == wxEVT_KEY_UP ? releases : presses);
        return Event_Skip;
    }
    int presses = 0;
    int releases = 0;
};

// Escape pressed while the check runs stops it at its next step; neither the press nor its
// repeats while the key is held cancel the wizard, and the page says that a rescan is needed.
// Once the key is up, Escape cancels the wizard again.
TEST(OrderingWizardWindow, EscapeStopsTheRuleCheckAndNotTheWizard) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    WizardRig rig;
    OrderingEnvironment env = rig.env();
    int steps = 0;
    env.runDesignCheck = [&](const std::function<bool(int, int, int)>& progress) {
        ++rig.checks;
        for (int pass = 0; pass < 13; ++pass, ++steps) {
            if (rig.checks == 2 && pass == 2) {
                win::holdKey(WXK_ESCAPE);
                EXPECT_TRUE(wxGetKeyState(WXK_ESCAPE));
            }
            if (!progress(pass, 10, 5))
                return false;
        }
        return true;
    };
    CPCBOrderingWizardDlg wizard(std::move(env));
    wizard.OnInitDialog();
    auto* window = new pcb::ordering::wxui::OrderingWizardWindow(nullptr, wizard);
    window->Move(0, 0);
    window->Show();
    window->Raise();
    ASSERT_TRUE(win::settleUntil([&] { return win::viewable(*window); }));
    click(*window, 2676, wxEVT_CHECKBOX);
    click(*window, 2667);
    ASSERT_EQ(wizard.page(), WizardPage::Drc);
    EXPECT_TRUE(wizard.nextEnabled()) << "the first, whole check";
    ASSERT_TRUE(win::giveFocus(*window));
    steps = 0;
    {
        // The key stays down until the X server has repeated it, as a designer's may.
        win::KeyRepeat repeat;
        click(*window, 2682); // Rescan; Escape goes down during its third step
        EXPECT_TRUE(wizard.drcAborted());
        EXPECT_LT(steps, 13);
        EXPECT_EQ(wizard.drcResultText(), "DRC aborted, rescan required!");
        EXPECT_FALSE(window->FindWindow(2667)->IsEnabled());
        EscapeKeys keys;
        EXPECT_TRUE(win::settleUntil([&] { return keys.presses >= 2; }));
        win::releaseKey(WXK_ESCAPE);
        ASSERT_TRUE(win::settleUntil([&] { return keys.releases == 1; }));
    }
    EXPECT_EQ(wizard.result(), WizardResult::Running);
    EXPECT_TRUE(window->IsShown());
    win::saveShot(win::clientShot(*window), "ordering_wizard_drc_aborted.png");
    click(*window, 2682);
    EXPECT_FALSE(wizard.drcAborted());
    EXPECT_TRUE(window->FindWindow(2667)->IsEnabled());
    win::pressKey(WXK_ESCAPE);
    EXPECT_TRUE(win::settleUntil([&] { return wizard.result() == WizardResult::Cancel; }));
    window->Destroy();
    win::settle(30);
}

} // namespace
