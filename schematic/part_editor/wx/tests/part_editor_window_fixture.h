#pragma once
// What the part editor's window tests share: the toolkit session, a copy of the sample library
// in a temporary folder, message boxes recorded (answered by `answer`, else as a batch run
// would), the capacitor opened in its window, clicks at symbol points and a modal dialog
// driven once it shows.
#include "capture/part_editor/wx/sym_frame.h"

#include "capture/cfg_keys.h"
#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "window_walk.h"
#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace capture {

inline wxDialog* shownModalDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal())
            return d;
    return nullptr;
}

class partEditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ok());
        // Toolkit complaints go to the test's log, never into a box that waits at the end.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxInitAllImageHandlers();
        backupWas = cfg::BACKUP.c_str();
        cfg::BACKUP.set((dir / "backup").string().c_str());
        const std::filesystem::path sample =
            tsn::test::projectDir() / "data/Tessarine/1.1/library/sample.slb";
        std::filesystem::copy_file(sample, dir / "sample.slb");
        std::filesystem::copy_file(std::filesystem::path(sample).replace_extension(".plb"),
                                   dir / "sample.plb");
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return answer ? *answer : platform::unattendedAnswer(r);
        });
    }
    void TearDown() override {
        platform::setMessageBoxSink(sinkWas);
        cfg::BACKUP.set(backupWas.c_str());
        wxSymHost::textOverride() = {};
    }
    // The capacitor of the sample library in its window, raised and zoomed onto the symbol.
    CSymFrame* openCapacitor() {
        CSymFrame* frame = openPartEditorWindow(nullptr, (dir / "sample.slb").string(), "C");
        if (!frame)
            return nullptr;
        frame->SetSize(0, 0, 900, 640);
        frame->Raise();
        settle(30);
        frame->zoomToSymbol();
        settle(10);
        return frame;
    }
    // The driver acts on the next modal dialog once it shows (queue it before the command that
    // opens the dialog); the dialog is cancelled after it in any case, so a failed check never
    // leaves the loop waiting. The titles of the dialogs driven are kept.
    void driveNextDialog(std::function<void(wxDialog&)> driver) {
        wxTheApp->CallAfter([this, driver] {
            wxDialog* d = nullptr;
            win::settleUntil([&] { return (d = shownModalDialog()) != nullptr; });
            if (!d)
                return;
            d->Raise();
            settle(15);
            dialogTitles.push_back(d->GetTitle().utf8_string());
            driver(*d);
            if (shownModalDialog() == d)
                d->EndModal(wxID_CANCEL);
        });
    }
    // A click on a window's middle.
    void pressOn(wxWindow* w) {
        if (!w)
            return;
        win::clickAt(*w, wxPoint(w->GetSize().x / 2, w->GetSize().y / 2));
        settle(5);
    }
    // A click of the simulated mouse at a symbol point.
    void clickAt(CSymFrame& frame, int x, int y) {
        win::clickAt(frame.drawWindow(), frame.clientPointOf(x, y));
    }

    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir{"part-editor-wx-"};
    platform::MessageBoxSink sinkWas;
    std::string backupWas;
    std::vector<std::string> boxes;
    std::vector<std::string> dialogTitles;
    std::optional<platform::MbResult> answer;
};

} // namespace capture
