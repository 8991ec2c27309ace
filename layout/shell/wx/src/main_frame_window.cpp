#include "pcb/shell/wx/main_frame_window.h"

#include "pcb/shell/program_menus.h"
#include "pcb/shell/wx/scalable_view_window.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include "platform/registry.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/menus.h"
#include "platform/window_placement.h"

#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <vector>

namespace pcb::wxui {

namespace {

int toolkitKey(int key) {
    switch (key) {
    case ProgramKey::Home:
        return WXK_HOME;
    case ProgramKey::PageUp:
        return WXK_PAGEUP;
    case ProgramKey::PageDown:
        return WXK_PAGEDOWN;
    case ProgramKey::F2:
        return WXK_F2;
    case ProgramKey::F3:
        return WXK_F3;
    case ProgramKey::F4:
        return WXK_F4;
    case ProgramKey::F5:
        return WXK_F5;
    default:
        return key;
    }
}

std::vector<platform::ui::MenuSpec> menuSpecs() {
    std::vector<platform::ui::MenuSpec> out;
    for (const ProgramMenu& m : programMenus()) {
        platform::ui::MenuSpec spec{m.title, {}};
        for (const int id : m.ids) {
            platform::ui::MenuEntry e;
            e.command = id;
            e.text = id ? uiCommandText(id) : std::string();
            e.checkable = isCheckCommand(id);
            spec.entries.push_back(std::move(e));
        }
        out.push_back(std::move(spec));
    }
    return out;
}

} // namespace

MainFrameWindow::MainFrameWindow(CMainFrame& frame, WxShellHost& host, platform::Registry* profile)
    : wxFrame(nullptr, wxID_ANY, "NimbPCB", wxPoint(0, 0), wxSize(1000, 760)), frame_(frame), host_(host),
      profile_(profile) {
    SetMenuBar(platform::ui::buildMenuBar(menuSpecs()));
    CreateStatusBar(2);
    const int widths[] = {-1, 160};
    SetStatusWidths(2, widths);

    tabs_ = new wxNotebook(this, wxID_ANY);
    for (int i = 0; i < CPCBEditorView::Tabs; ++i) {
        auto* page = new wxPanel(tabs_);
        views_[size_t(i)] =
            std::make_unique<ScalableViewWindow>(page, frame_.tabView().view(i), &frame_.document(), &frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(views_[size_t(i)]->window(), 1, wxEXPAND);
        page->SetSizer(sizer);
        tabs_->AddPage(page, CPCBEditorView::tabLabel(i), i == 0);
    }
    frame_.m_cursors.loadCursors(host_);
    host_.setFrameWindow(this);
    host_.setCommandRunner([this](int command) { frame_.runCommand(command); });
    host_.menuWindow = [this]() -> wxWindow* {
        const int tab = frame_.tabView().activeViewIndex();
        return tab >= 0 ? views_[size_t(tab)]->window() : nullptr;
    };

    // The program's keys are taken before the view sees them, as a menu's keys are: the engine
    // never gets Ctrl+S as a key of its own.
    Bind(wxEVT_CHAR_HOOK, &MainFrameWindow::onKey, this);
    Bind(wxEVT_MENU, &MainFrameWindow::onMenu, this);
    Bind(wxEVT_UPDATE_UI, &MainFrameWindow::onUpdate, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrameWindow::onClose, this);
    tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &MainFrameWindow::onPageChanged, this);

    if (profile_) {
        const platform::WindowPlacement place =
            platform::restoreWindowPlacement(*profile_, platform::showcmd::normal);
        if (place.rect)
            SetSize(place.rect->left, place.rect->top, place.rect->right - place.rect->left,
                    place.rect->bottom - place.rect->top);
        if (place.showCommand == platform::showcmd::maximised)
            Maximize();
    }
}

MainFrameWindow::~MainFrameWindow() {
    host_.menuWindow = nullptr;
    host_.setCommandRunner({});
    host_.setFrameWindow(nullptr);
    for (auto& v : views_)
        v.reset();
}

bool MainFrameWindow::runMenuCommand(int command) {
    if (!frame_.commandState(command).enabled)
        return false;
    frame_.runCommand(command);
    return true;
}

void MainFrameWindow::onKey(wxKeyEvent& event) {
    const int modifiers =
        (event.ShiftDown() ? ProgramKey::Shift : 0) | (event.ControlDown() ? ProgramKey::Ctrl : 0);
    int code = event.GetKeyCode();
    if (code >= 'a' && code <= 'z')
        code -= 'a' - 'A';
    for (const ProgramKey& k : programKeys())
        if (k.modifiers == modifiers && toolkitKey(k.key) == code) {
            runMenuCommand(k.id);
            return;
        }
    event.Skip();
}

void MainFrameWindow::onMenu(wxCommandEvent& event) {
    const int command = platform::ui::commandOf(event.GetId());
    if (command == ui::Exit) {
        Close();
        return;
    }
    // A key bound to a command runs it only while it is enabled, as its menu item does.
    if (!runMenuCommand(command))
        event.Skip();
    if (tabs_ && !syncingTabs_) {
        const int active = frame_.tabView().activeViewIndex();
        if (active >= 0 && tabs_->GetSelection() != active) {
            syncingTabs_ = true;
            tabs_->ChangeSelection(size_t(active));
            syncingTabs_ = false;
        }
    }
}

void MainFrameWindow::onUpdate(wxUpdateUIEvent& event) {
    const int command = platform::ui::commandOf(event.GetId());
    if (command == ui::Exit) {
        event.Enable(true);
        return;
    }
    if (uiCommandText(command).empty() && command < 32768) {
        event.Skip();
        return;
    }
    const CommandState state = frame_.commandState(command);
    event.Enable(state.enabled);
    if (isCheckCommand(command))
        event.Check(state.checked);
}

void MainFrameWindow::onPageChanged(wxBookCtrlEvent& event) {
    event.Skip();
    if (syncingTabs_)
        return;
    frame_.tabView().activateView(event.GetSelection());
    views_[size_t(event.GetSelection())]->invalidate();
}

void MainFrameWindow::onClose(wxCloseEvent& event) {
    frame_.closing = true;
    if (event.CanVeto() && !frame_.document().CanCloseFrame()) {
        frame_.closing = false;
        event.Veto();
        return;
    }
    if (profile_ && !IsIconized()) {
        const wxRect r = GetRect();
        platform::saveWindowPlacement(
            *profile_, {r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1},
            IsMaximized() ? platform::showcmd::maximised : platform::showcmd::normal);
    }
    Destroy();
}

} // namespace pcb::wxui
