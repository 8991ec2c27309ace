#include "pcb/shell/wx/wx_app.h"

#include "pcb/shell/splash.h"
#include "pcb/shell/wx/main_frame_window.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include "pcb/dialogs/component_properties.h"
#include "pcb/edit/wx/edit_dialog_window.h"
#include "pcb/engine_state.h"
#include "pcb/footprints/wx/footprint_commands.h"
#include "pcb/footprints/wx/library_pane_window.h"
#include "pcb/panes/alternate_footprints.h"
#include "pcb/panes/pane_engine.h"
#include "pcb/panes/wx/lib_manager_bar_window.h"
#include "pcb/placement/interactive/placement_hooks.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/pane_places.h"
#include "pcb/shell/views.h"

#include "platform/ui/splash_window.h"
#include "platform/ui/toolkit.h"

#include "pcb/shell/companion_receiver.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/splitter.h>
#include <wx/timer.h>

#include <cstdio>
#include <optional>
#include <wx/image.h>
#include <wx/init.h>

namespace pcb::wxui {

WxAppWindows::WxAppWindows(WxShellHost& host) : host_(host) {}

WxAppWindows::~WxAppWindows() {
    delete libraryBar_; // it reads the footprint editor's pane, which goes next
    if (footprints_)
        panes::setFootprintEditor(nullptr);
    if (editDialogs_)
        setEditDialogHost(nullptr);
}

void WxAppWindows::showSplash(const std::string& picture) {
    wxInitAllImageHandlers();
    splash_ = std::make_unique<platform::ui::SplashWindow>(picture, CSplash::Title, [](int width) {
        std::vector<platform::ui::SplashLine> lines;
        for (const SplashText& t : CSplash::texts(width))
            lines.push_back({t.text, t.face, t.height, t.y, t.left, t.right, t.wrap});
        return lines;
    });
}

wxFrame* WxAppWindows::splashWindow() const {
    return splash_ ? splash_->window() : nullptr;
}

void WxAppWindows::hideSplash() {
    splash_.reset();
}

void WxAppWindows::showMainWindow(CMainFrame& frame, platform::Registry* profile) {
    main_ = new MainFrameWindow(frame, host_, profile);
    // The footprint view's library pane; its session is open while the footprint layout shows.
    footprints_ = std::make_unique<fp::wxui::FootprintEditor>(
        main_->docking().pane(paneid::FootprintLibraries), [&frame] {
            if (CPCBEditorScalableView* view = frame.getFootprintView()) {
                view->resetEngineMode();
                view->zoomAll();
            }
        });
    // The library manager bar under the library pane, over the same session.
    // The place is split between them; the designer moves the sash.
    wxWindow* place = main_->docking().pane(paneid::FootprintLibraries);
    if (wxWindow* paneWindow = footprints_->window(); place && place->GetSizer() && paneWindow) {
        fp::LibraryPane& pane = footprints_->pane();
        auto* split = new wxSplitterWindow(place, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                           wxSP_LIVE_UPDATE | wxSP_3DSASH | wxSP_NO_XP_THEME);
        place->GetSizer()->Detach(paneWindow);
        paneWindow->Reparent(split);
        libraryBar_ = new panes::wxui::LibManagerBarWindow(split, frame, pane, footprints_->host());
        // The bar keeps the height that shows both its toolbars (its list and combo are laid
        // out at fixed places); the library pane takes the rest of the place.
        split->SetMinimumPaneSize(80);
        split->SetSashGravity(1.0);
        split->SplitHorizontally(paneWindow, libraryBar_, -libraryBar_->neededHeight());
        place->GetSizer()->Add(split, 1, wxEXPAND);
        place->Layout();
        // What either window changes shows in both.
        pane.changed = [&pane, this, previous = pane.changed] {
            if (previous)
                previous();
            if (libraryBar_)
                libraryBar_->fromLogic();
        };
        libraryBar_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == libraryBar_)
                libraryBar_ = nullptr;
            e.Skip();
        });
    }
    frame.setFootprintLayoutHook([this](bool shown) {
        footprints_->layoutShown(shown);
        // The panes edit the footprint editor's design while its session is open.
        panes::setFootprintEditor(footprints_->isOpen() ? &footprints_->pane().session().pickList()
                                                        : nullptr);
    });
    frame.setCommandHook(33047, [this] {
        return footprints_->isOpen() ? (footprints_->pane().runWizard(), 1)
                                     : fp::wxui::RunFootprintWizardCommand(main_);
    });
    main_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == main_) {
            // A changed footprint is offered for saving, in windows of their own.
            footprints_->host().setParent(nullptr);
            footprints_->layoutShown(false);
            panes::setFootprintEditor(nullptr);
            main_ = nullptr;
        }
        e.Skip();
    });
    editDialogs_ = std::make_unique<WxEditDialogHost>(main_);
    setEditDialogHost(editDialogs_.get());
    main_->Show();
}

void driveIdleSteps(wxWindow& window, CPCBEditorApp& app) {
    window.Bind(wxEVT_IDLE, [&app](wxIdleEvent& e) {
        app.OnIdle(0);
        if (engine().idleStep)
            e.RequestMore();
        e.Skip();
    });
}

void installPlacementHooks(WxShellHost& host) {
    // The component tool's alternate footprint (30176) chooses from the components pane's list.
    place::placementHooks().alternateFootprints = [](int& shown) {
        const panes::AlternateList list = panes::AlternateFootprintList();
        shown = list.selected;
        return list.names;
    };
    place::placementHooks().changeFootprint = panes::ChangeSelectedFootprints;
    place::placementHooks().secondEntry = [] { return UCursorOverView() == 0; };
    place::placementHooks().componentProperties = [shell = &host](int) {
        return dialogs::CompDialogRun(shell->layoutDialogs()) == dialogs::ResultOk ? 1 : 0;
    };
}

namespace {

class PcbApp : public wxApp {
public:
    explicit PcbApp(std::vector<std::string> args) : args_(std::move(args)) {}

    bool OnInit() override {
        platform::ui::installMessageBoxDialogs();
        host_ = std::make_unique<WxShellHost>();
        installPlacementHooks(*host_);
        windows_ = std::make_unique<WxAppWindows>(*host_);
        app_ = std::make_unique<CPCBEditorApp>(*host_, windows_.get());
        if (!app_->InitInstance(args_)) {
            if (windows_->mainWindow())
                windows_->mainWindow()->Destroy();
            return false;
        }
        SetTopWindow(windows_->mainWindow());
        driveIdleSteps(*windows_->mainWindow(), *app_);
        takeCrossProbes();
        return true;
    }

    int OnExit() override {
        companionTimer_.Stop();
        const int code = app_ ? app_->ExitInstance() : 0;
        app_.reset();
        windows_.reset();
        host_.reset();
        platform::ui::removeMessageBoxDialogs();
        return code;
    }

private:
    // The schematic's cross-probes (companion_receiver.h), taken every 100 ms while no command
    // runs: not while a modal dialog or a batch step is under way.
    void takeCrossProbes() {
        std::string error;
        if (!companion_.open(error)) {
            std::fprintf(stderr, "NimbPCB: cross-probes are not taken: %s\n", error.c_str());
            return;
        }
        // A part or net picked on the board is named to the schematic program too.
        setCrossProbeSending(true);
        companionTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const bool busy = wxEventLoopBase::GetActive() != GetMainLoop() || engine().idleStep != nullptr;
            // The highlights are drawn in the design view, as its commands draw.
            std::optional<EngineCommand> bracket;
            if (CMainFrame* frame = app_->mainFrame(); frame && !busy)
                bracket.emplace(frame->tabView().designView());
            if (companion_.pump(busy) > 0) {
                std::printf("%s\n", selectionLine().c_str());
                std::fflush(stdout);
                if (wxWindow* main = windows_->mainWindow())
                    main->Refresh();
            }
        });
        companionTimer_.Start(100);
    }

    CompanionReceiver companion_;
    wxTimer companionTimer_;
    std::vector<std::string> args_;
    std::unique_ptr<WxShellHost> host_;
    std::unique_ptr<WxAppWindows> windows_;
    std::unique_ptr<CPCBEditorApp> app_;
};

} // namespace

int runWindowed(int argc, char** argv, const std::vector<std::string>& args) {
    wxApp::SetInstance(new PcbApp(args));
    return wxEntry(argc, argv);
}

} // namespace pcb::wxui
