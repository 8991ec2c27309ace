// The symbol wizard as windows under Xvfb: a designer walks it with clicks and typing, page by
// page (each page photographed), and the symbol lands in the library; Back and Next keep the
// pages' entries, and Cancel leaves no file.
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/symlib.h"
#include "capture/wizards/sym_wiz_pages.h"
#include "capture/zpath.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace capture {
namespace {

namespace fs = std::filesystem;

void settleWizardWindows(int rounds = 8) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

void photographPage(wxWindow& w, const std::string& name) {
    const wxSize size = w.GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    wxClientDC client(&w);
    memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
    memory.SelectObject(wxNullBitmap);
    bitmap.ConvertToImage().SaveFile(wxString((tsn::test::artefactDir() / name).string()), wxBITMAP_TYPE_PNG);
}

// The user clicks a control with the mouse.
void clickOn(wxDialog& page, int id) {
    wxWindow* w = page.FindWindow(id);
    ASSERT_NE(w, nullptr) << id;
    wxUIActionSimulator sim;
    const wxPoint centre = w->ClientToScreen(wxPoint(w->GetSize().x / 2, w->GetSize().y / 2));
    sim.MouseMove(centre);
    settleWizardWindows(2);
    sim.MouseClick();
    settleWizardWindows(4);
}

// The user clicks into a field, selects what is there and types.
void typeInto(wxDialog& page, int id, const std::string& text) {
    auto* field = dynamic_cast<wxTextCtrl*>(page.FindWindow(id));
    ASSERT_NE(field, nullptr) << id;
    field->SetFocus();
    field->SelectAll();
    settleWizardWindows(2);
    wxUIActionSimulator sim;
    sim.Text(text.c_str());
    for (int i = 0; i < 50 && field->GetValue().utf8_string() != text; ++i)
        settleWizardWindows(1);
    EXPECT_EQ(field->GetValue().utf8_string(), text);
}

// Acts on each page as it comes up: the page's title picks the step; a step runs once per
// page shown, after the page before has gone.
class pageDriver {
public:
    using step = std::function<void(wxDialog&)>;
    std::vector<std::pair<std::string, step>> steps;
    std::vector<std::string> seen;

    void start() {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { tick(); });
        timer_.Start(100);
    }
    void stop() { timer_.Stop(); }

private:
    void tick() {
        if (busy_ || next_ >= steps.size() || waiting_)
            return;
        wxDialog* page = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown() && d->IsModal())
                page = d;
        if (!page)
            return;
        busy_ = true;
        settleWizardWindows();
        seen.push_back(page->GetTitle().utf8_string());
        auto& [title, act] = steps[next_++];
        if (seen.back() == title) {
            waiting_ = true;
            page->Bind(wxEVT_DESTROY, [this, page](wxWindowDestroyEvent& e) {
                if (e.GetEventObject() == page)
                    waiting_ = false;
                e.Skip();
            });
            act(*page);
        } else {
            // A page that was not expected: leave the wizard.
            next_ = steps.size();
            if (wxWindow* cancel = page->FindWindow(wizid::cancel)) {
                wxCommandEvent click(wxEVT_BUTTON, cancel->GetId());
                click.SetEventObject(cancel);
                cancel->GetEventHandler()->ProcessEvent(click);
            }
        }
        busy_ = false;
    }

    wxTimer timer_;
    size_t next_ = 0;
    bool busy_ = false;
    bool waiting_ = false;
};

struct windowSession {
    platform::ui::ToolkitSession toolkit;
    platform::MessageBoxSink oldSink;
    std::vector<std::string> boxes;
    windowSession() {
        installWxDialogs();
        oldSink = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
        wizardPosition() = {};
    }
    ~windowSession() {
        platform::setMessageBoxSink(oldSink);
        removeWxDialogs();
    }
};

TEST(SymbolWizardWindows, ADesignerWalksTheWizardAndTheSymbolIsInTheLibrary) {
    windowSession s;
    ASSERT_TRUE(s.toolkit.ok()) << "no display";
    wxInitAllImageHandlers();
    tsn::test::TempDir dir;
    const std::string library = (dir / "walked").string();
    pageDriver driver;
    driver.steps = {
        {"Symbol Wizard",
         [](wxDialog& p) {
             photographPage(p, "symwiz_1_start.png");
             clickOn(p, wizid::next);
         }},
        {"Create New Symbol",
         [&](wxDialog& p) {
             typeInto(p, 301, "OPAMP_W");
             typeInto(p, 302, "Walked op amp");
             photographPage(p, "symwiz_2_new_symbol.png");
             clickOn(p, wizid::next);
         }},
        {"Select Symbol Shape",
         [](wxDialog& p) {
             photographPage(p, "symwiz_3_shape.png");
             clickOn(p, wizid::next);
         }},
        {"Add Pins",
         [](wxDialog& p) {
             typeInto(p, 301, "IN");
             typeInto(p, 302, "2");
             clickOn(p, 103);
             clickOn(p, 203); // the right side
             typeInto(p, 301, "OUT");
             typeInto(p, 302, "1");
             clickOn(p, 103);
             photographPage(p, "symwiz_4_pins.png");
             clickOn(p, wizid::next);
         }},
        {"Review Pins",
         [](wxDialog& p) {
             photographPage(p, "symwiz_5_review.png");
             clickOn(p, wizid::next);
         }},
        {"Setup Library",
         [&](wxDialog& p) {
             auto* field = dynamic_cast<wxTextCtrl*>(p.FindWindow(301));
             field->SetValue(wxString::FromUTF8(library));
             photographPage(p, "symwiz_6_library.png");
             clickOn(p, wizid::next);
         }},
        {"Finished",
         [](wxDialog& p) {
             photographPage(p, "symwiz_7_finished.png");
             clickOn(p, wizid::finish);
         }},
    };
    symCreateWiz wiz;
    driver.start();
    const int outcome = wiz.run();
    driver.stop();
    EXPECT_EQ(outcome, wizout::finish);
    EXPECT_EQ(driver.seen,
              (std::vector<std::string>{"Symbol Wizard", "Create New Symbol", "Select Symbol Shape",
                                        "Add Pins", "Review Pins", "Setup Library", "Finished"}));
    ASSERT_EQ(wiz.stored, 0) << wiz.message;
    symlib lib;
    zpath where;
    where.constructFromString(library + ".slb");
    ASSERT_EQ(lib.load(where), 0);
    symdef* sym = nullptr;
    ASSERT_EQ(lib.findSymbol("OPAMP_W", &sym), 0);
    EXPECT_EQ(sym->description, "Walked op amp");
    ASSERT_EQ(sym->getPinCount(), 2);
    EXPECT_STREQ(sym->findPin("IN")->getPinNumber(), "2");
    EXPECT_EQ(sym->findPin("OUT")->orientation, 'u') << "OUT sits on the right side";
}

TEST(SymbolWizardWindows, BackKeepsTheNameAndCancelLeavesNoFile) {
    windowSession s;
    ASSERT_TRUE(s.toolkit.ok()) << "no display";
    tsn::test::TempDir dir;
    std::string nameSeenAgain;
    pageDriver driver;
    driver.steps = {
        {"Symbol Wizard", [](wxDialog& p) { clickOn(p, wizid::next); }},
        {"Create New Symbol",
         [](wxDialog& p) {
             typeInto(p, 301, "KEEP_ME");
             clickOn(p, wizid::next);
         }},
        {"Select Symbol Shape", [](wxDialog& p) { clickOn(p, wizid::back); }},
        {"Create New Symbol",
         [&](wxDialog& p) {
             nameSeenAgain = dynamic_cast<wxTextCtrl*>(p.FindWindow(301))->GetValue().utf8_string();
             clickOn(p, wizid::next);
         }},
        {"Select Symbol Shape", [](wxDialog& p) { clickOn(p, wizid::next); }},
        {"Add Pins", [](wxDialog& p) { clickOn(p, wizid::cancel); }},
    };
    symCreateWiz wiz;
    wiz.state.libraryPath = (dir / "never.slb").string();
    driver.start();
    const int outcome = wiz.run();
    driver.stop();
    EXPECT_EQ(outcome, wizout::cancel);
    EXPECT_EQ(nameSeenAgain, "KEEP_ME");
    EXPECT_EQ(driver.seen.size(), 6u);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

} // namespace
} // namespace capture
