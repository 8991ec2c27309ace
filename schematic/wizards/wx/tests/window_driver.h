#pragma once
// What the wizard window tests share: letting the toolkit run, photographing a page, a
// designer's clicks and typing, the driver that acts on each page as it comes up, and the
// session that shows the dialogs as windows with the message boxes recorded.
#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/wizards/wizard.h"
#include "capture/wizards/wx/wizard_pictures.h"
#include "tsn_test/window.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace win = tsn::test::window;

namespace capture::wxtest {

// The user clicks a control with the mouse.
inline void clickOn(wxDialog& page, int id) {
    wxWindow* w = page.FindWindow(id);
    ASSERT_NE(w, nullptr) << id;
    win::clickAt(*w, wxPoint(w->GetSize().x / 2, w->GetSize().y / 2));
}

// The user clicks into a field, selects what is there and types.
inline void typeInto(wxDialog& page, int id, const std::string& text) {
    auto* field = dynamic_cast<wxTextCtrl*>(page.FindWindow(id));
    ASSERT_NE(field, nullptr) << id;
    field->SetFocus();
    field->SelectAll();
    win::settle(2);
    win::typeText(text.c_str());
    win::settleUntil([&] { return field->GetValue().utf8_string() == text; });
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
    // A page still up this long after its step ran was left open by a failed step: it is
    // cancelled, so that a failure ends the test instead of hanging it.
    int patienceTicks = 200;
    bool gaveUp = false;
    void stop() { timer_.Stop(); }

private:
    void tick() {
        if (waiting_ && !busy_ && ++waited_ > patienceTicks) {
            waited_ = 0;
            gaveUp = true;
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown() && d->IsModal())
                    if (wxWindow* cancel = d->FindWindow(wizid::cancel)) {
                        wxCommandEvent click(wxEVT_BUTTON, cancel->GetId());
                        click.SetEventObject(cancel);
                        cancel->GetEventHandler()->ProcessEvent(click);
                    }
            return;
        }
        if (busy_ || next_ >= steps.size() || waiting_)
            return;
        waited_ = 0;
        wxDialog* page = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown() && d->IsModal())
                page = d;
        if (!page)
            return;
        busy_ = true;
        win::settle();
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
    int waited_ = 0;
    bool busy_ = false;
    bool waiting_ = false;
};

struct windowSession {
    platform::ui::ToolkitSession toolkit;
    // Saving over a library backs it up: into a folder of the test's own.
    tsn::test::TempDir backups;
    std::string savedBackupFolder = cfg::BACKUP.c_str();
    platform::MessageBoxSink oldSink;
    std::vector<std::string> boxes;
    windowSession() {
        installWxDialogs();
        installWizardPictures();
        cfg::BACKUP.set(backups.path().string().c_str());
        oldSink = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
        wizardPosition() = {};
    }
    ~windowSession() {
        platform::setMessageBoxSink(oldSink);
        removeWizardPictures();
        cfg::BACKUP.set(savedBackupFolder.c_str());
        removeWxDialogs();
    }
};

} // namespace capture::wxtest
