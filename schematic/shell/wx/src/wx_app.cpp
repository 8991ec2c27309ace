#include "capture/shell/wx_app.h"
#include "capture/si_dialogs/fpga_files.h"

#include "capture/app_options/vendor_info.h"
#include "capture/backannotate/back_annotation.h"
#include "capture/capture_controls/wx/control_windows.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/option_dialogs/install_option_dialogs.h"
#include "capture/shell/cmd_line.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/program_progress.h"
#include "capture/sim_dialogs/fpga_setups.h"
#include "capture/sim_dialogs/optimizer_dialog.h"
#include "capture/wizards/wx/part_wizard_window.h"
#include "capture/wizards/wx/wizard_pictures.h"

#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/ui/splash_window.h"
#include "platform/ui/toolkit.h"

#include "capture/companion/ipc.h"
#include "capture/shell/layout_back_annotation.h"
#include "capture/shell/sched_companion.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <cstdio>
#include <wx/init.h>

#include <memory>
#include <string>
#include <vector>

namespace capture {

namespace {

class wxSchedApp : public wxApp {
public:
    wxSchedApp(CMainFrame::inputHandlerFactory inputs, std::function<void(CMainFrame&)> panes)
        : inputs_(std::move(inputs)), panes_(std::move(panes)) {}
    bool OnInit() override {
        platform::ui::installMessageBoxDialogs();
        installWxDialogs();
        wxui::installControlWindows();
        installOptionDialogs();
        installSimDialogs();
        installFpgaServices();
        installFpgaSetupDialogs([] {
            wxFileDialog chooser(wxTheApp->GetTopWindow(), "Open", wxEmptyString, wxEmptyString,
                                 "XACT Files (*.xtf)|*.xtf|All Files (*.*)|*.*",
                                 wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            return chooser.ShowModal() == wxID_OK ? chooser.GetPath().utf8_string() : std::string();
        });
        installWizardPictures();
        installPartWizardWindow();
        useEcoPreviewDialog();
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i].utf8_string());
        // The vendor settings: what is wrong with them is told, and the program starts anyway.
        if (const std::string problem = vendorStartupProblem(); !problem.empty())
            std::fprintf(stderr, "NimbCapture: %s\n", problem.c_str());
        // The splash stays up while start-up runs.
        wxInitAllImageHandlers();
        const platform::ui::SplashWindow splash(splashPicturePath(), kSplashTitle, [](int width) {
            std::vector<platform::ui::SplashLine> lines;
            for (const SplashText& t : splashTexts(width))
                lines.push_back({t.text, t.face, t.height, t.y, t.left, t.right, t.wrap});
            return lines;
        });
        frame_ = new CMainFrame(app_);
        CVschedCmdLineInfo switches;
        switches.parse(args);
        frame_->setMaintenanceCommands(switches.maintenance != 0);
        frame_->SetTitle(wxString::FromUTF8(vendorWindowTitle(frame_->GetTitle().utf8_string())));
        frame_->setInputHandlerFactory(inputs_);
        if (panes_)
            panes_(*frame_);
        frame_->usePlacement(&profile_, showcmd::normal);
        app_.setHost(frame_);
        SetTopWindow(frame_);
        frame_->Show();
        // The link first, so that the schematics the command line opens can ask for the
        // layout program's back annotation.
        takeCompanionRequests();
        if (!app_.InitInstance(args)) {
            frame_->Destroy();
            return false;
        }
        // Long operations' progress box keeps the main frame from input while it is up.
        owner_ = std::make_unique<wxProgressOwner>(frame_);
        if (progressBox* box = coreProgressBox())
            box->setOwner(owner_.get());
        // Netlists, prints and library searches show their progress in it and stop at its Cancel.
        hostProgramProgress(coreProgressBox());
        return true;
    }
    int OnExit() override {
        companionTimer_.Stop();
        link_.reset();
        hostProgramProgress(nullptr);
        if (progressBox* box = coreProgressBox())
            box->setOwner(nullptr);
        app_.setHost(nullptr);
        const int code = app_.ExitInstance();
        removeWxDialogs();
        platform::ui::removeMessageBoxDialogs();
        return code;
    }

private:
    // Requests of companion programs (cross-probes from the layout program, Find, Locate, GoTo,
    // File Open), carried out every 100 ms while no command runs: not while a modal dialog or the
    // progress box runs its own loop, nor while a window's editor is in a gesture or a
    // placement. A second NimbCapture of the user takes none.
    void takeCompanionRequests() {
        link_ = std::make_unique<companion::ipc>("Brevane", "", nullptr, false);
        if (!link_->linkOpen()) {
            std::fprintf(stderr, "NimbCapture: companion requests are not taken: %s\n",
                         link_->linkError().c_str());
            return;
        }
        companionTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            // A modal loop, or a gesture or placement under way in a window: requests wait.
            const bool busy =
                wxEventLoopBase::GetActive() != GetMainLoop() || frame_->companionWindows().editing();
            schedCompanion& requests = frame_->companionRequests();
            const int handled = link_->server()->pump(
                [&](const std::string& request) {
                    const companion::dispatchResult r = companion::dispatchCommand(request, &requests);
                    return companion::handlerResult{r.code, r.reply};
                },
                busy);
            if (handled > 0) {
                // What the requests changed shows in the windows and the panes.
                (void)frame_->followDesigns();
                for (const std::string& s : requests.selection())
                    std::printf("selected: %s\n", s.c_str());
                // What the current window's editor holds selected now.
                if (CChildFrame* child = frame_->activeChild())
                    std::printf("window: %s, page %d, %d item(s) selected\n",
                                child->document().pathName().c_str(), child->view().currentPageNumber(),
                                child->commandFacts().items);
                std::fflush(stdout);
            }
        });
        companionTimer_.Start(100);
        frame_->setDocumentShownHook([this](CVschedDoc& document) {
            if (link_ && link_->linkOpen())
                requestLayoutBackAnnotation(document, link_->server());
        });
    }

    std::unique_ptr<companion::ipc> link_;
    wxTimer companionTimer_;
    CMainFrame::inputHandlerFactory inputs_;
    std::function<void(CMainFrame&)> panes_;
    CVschedApp app_;
    platform::Registry profile_{"NimbCapture", programVersionString};
    CMainFrame* frame_ = nullptr;
    std::unique_ptr<wxProgressOwner> owner_;
};

} // namespace

int runWindowed(int argc, char** argv, CMainFrame::inputHandlerFactory inputs,
                std::function<void(CMainFrame&)> panes) {
    wxApp::SetInstance(new wxSchedApp(std::move(inputs), std::move(panes)));
    return wxEntry(argc, argv);
}

} // namespace capture
