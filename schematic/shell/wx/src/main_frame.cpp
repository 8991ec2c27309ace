// CMainFrame: the frame's windows, its panes, its document windows and its place on the screen.
#include "capture/shell/main_frame.h"

#include "capture/dialogs/status_prompt.h"

#include "capture/commands.h"
#include "frame_keys.h"

#include "capture/cfg_keys.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/shell/document_area.h"
#include "capture/shell/frame_switches.h"
#include "capture/shell/msg_view_pane.h"
#include "capture/shell/pane_layout.h"
#include "capture/shell/quick_access.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/wx_draw_window.h"

#include "platform/registry.h"
#include "platform/ui/backstage.h"
#include "platform/ui/docking.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/window_place.h"

#include <wx/aui/auibook.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <vector>

namespace capture {

// ---- main frame ----

CMainFrame::CMainFrame(CVschedApp& app)
    : wxFrame(nullptr, wxID_ANY, "Tessarine NimbCapture", wxDefaultPosition, wxSize(1024, 768)), app_(&app),
      companionWindows_(std::make_unique<wxCompanionWindows>(*this)),
      requests_(std::make_unique<schedCompanion>(app, companionWindows_.get())) {
    // The ribbon on top; under it the work area (the documents and the panes) or, while the File
    // tab is open, the backstage view in its place.
    auto* column = new wxBoxSizer(wxVERTICAL);
    buildRibbon();
    column->Add(ribbon_, 0, wxEXPAND);
    book_ = new wxSimplebook(this, wxID_ANY);
    work_ = new wxPanel(book_, wxID_ANY);
    documents_ = new documentArea(work_);
    std::vector<platform::ui::DockGroupSpec> groups;
    for (const paneGroupSpec& g : paneGroups()) {
        platform::ui::DockGroupSpec spec;
        spec.name = g.name;
        spec.edge = g.bottom ? platform::ui::DockEdge::Bottom : platform::ui::DockEdge::Left;
        spec.size = g.size;
        // A pane shows once the program has docked its window (dockPane).
        for (const paneSpec& p : g.panes)
            spec.panes.push_back({p.id, p.caption, false});
        groups.push_back(spec);
    }
    panes_ = std::make_unique<platform::ui::DockingLayout>(work_, documents_, groups);
    book_->AddPage(work_, "Design");
    buildBackstage();
    column->Add(book_, 1, wxEXPAND);
    SetSizer(column);
    // The window in front takes the keys; a tab's close button closes
    // its window as the window's own close does (the save question with the last one).
    documents_->onActivated = [this] {
        noteWorkedIn(activeChild());
        if (CChildFrame* child = activeChild())
            child->drawWindow().SetFocus();
    };
    documents_->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
        noteWorkedIn(activeChild());
        event.Skip();
    });
    documents_->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, [this](wxAuiNotebookEvent& event) {
        event.Veto();
        if (auto* child =
                dynamic_cast<CChildFrame*>(documents_->GetPage(static_cast<size_t>(event.GetSelection()))))
            child->Close();
    });
    // OKtoAddTraces' first choice: every window of the schematic sends its selected markers.
    requests_->simulation().sendSelectedMarkers = [this](CVschedDoc& doc) {
        for (CChildFrame* c : windowsOf(doc)) {
            windowInputHandler* input = c->inputHandler();
            if (!input)
                continue;
            std::vector<int> ids;
            for (const schitem* item : input->selectedItems())
                ids.push_back(static_cast<int>(item->id));
            (void)requests_->simulation().sendMarkersOf(doc, c->view().currentPageNumber(), ids);
        }
    };
    statusBar_ = new wxSchedStatusBar(this, this);
    statusBar_->setCommandHandler([this](int id) { onStatusCommand(id); });
    SetStatusBar(statusBar_);
    // The prompts of the dialogs and wizard pages show in this bar.
    setStatusPromptSink([self = wxWeakRef<CMainFrame>(this)](const std::string& text) {
        if (self && self->statusBar_)
            self->statusBar_->model().setPrompt(text.c_str());
    });
    statusBar_->model().showGrid();
    statusBar_->model().showZoomLevel();
    // The Messages pane is the frame's own; the program docks the others by name.
    messages_ = new CMsgViewPane(this);
    dockPane(messages_, "messages", "Messages", wxBOTTOM, 0);
    messages_->model().setCommandRunner([this](const std::string& command) { runMessageCommand(command); });
    // Closed until asked for: an error that arrives brings the pane up, where it was.
    messages_->onMessages = [this] {
        if (!panes_->shown(paneid::messages))
            panes_->show(paneid::messages, true, true);
    };
    messages_->model().setDesignActivator([this](const std::string& design) {
        if (CVschedDoc* doc = app_->findDocument(design))
            activateWindow(*doc);
    });
    Bind(wxEVT_MENU, &CMainFrame::onCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::onUpdateViewCommand, this);
    // Outside the drawing windows (a pane, the ribbon, the status bar) a key still reaches the
    // design worked in: the frame's keys (F6, the panes, New, Open, Save) and the design's own
    // (Ctrl+Z, Ctrl+Y, the switches), but not while a text is typed into an edit box. A key
    // without Ctrl or Alt (a letter, Delete, Return) is the list's or the tree's that holds the
    // focus; from the ribbon or the status bar's buttons it goes to the design as well.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        event.Skip();
        wxWindow* focus = wxWindow::FindFocus();
        // A part editor window has a menu bar of its own: its Alt+letter opens that menu.
        const bool inThisFrame = !focus || wxGetTopLevelParent(focus) == this;
        if (inThisFrame && ribbon_ && !backstageShown() && ribbon_->keyTipKey(event)) {
            event.Skip(false);
            return;
        }
        for (wxWindow* w = focus; w; w = w->GetParent())
            if (dynamic_cast<wxDrawWindow*>(w) || w == static_cast<wxWindow*>(backstage_))
                return;
        // A box hidden with its pane (the Properties pane's All Selected tab) types nothing.
        const bool typing = focus && focus->IsShownOnScreen() &&
                            (dynamic_cast<wxTextCtrl*>(focus) || dynamic_cast<wxComboBox*>(focus));
        if (typing)
            return;
        const int key = viewKeyOf(event.GetKeyCode());
        const int command = key ? viewCommandOfKey(keyModifiers(event), key) : 0;
        if (command && isFrameCommand(command)) {
            event.Skip(false);
            CallAfter([this, command] { runKeyCommand(command); });
            return;
        }
        const bool accelerator =
            event.ControlDown() || event.AltDown() || (key >= viewKey::f1 && key <= viewKey::f12);
        CChildFrame* child = activeChild();
        if (!key || !child || (!accelerator && !plainKeysReachDesign(focus)))
            return;
        // The drawing window's own handling: the editor's keys, then the key table.
        wxKeyEvent forwarded(event);
        forwarded.Skip(false);
        child->keyFromFrame(forwarded);
        event.Skip(forwarded.GetSkipped());
    });
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::onClose, this);
    // Without a window manager nothing resizes the frame once it is shown, and the first
    // layout ran while it was being built: the frame lays itself out and paints once more at
    // the size it is shown at, as a resize would make it (it stayed black until resized).
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && !shownOnce_) {
            shownOnce_ = true;
            CallAfter([this] {
                SendSizeEvent();
                Refresh();
            });
        }
    });
    // The switches act on the active schematic's editing and show their values.
    for (int command : switchCommands)
        Bind(
            wxEVT_UPDATE_UI,
            [this, command](wxUpdateUIEvent& event) {
                event.Enable(activeChild() != nullptr);
                event.Check(frameSwitchOf(command)->value != 0);
            },
            toolkitId(command));
    // The arrangements need a window to arrange.
    for (int command : {cmd::cascade, cmd::tileHorizontally, cmd::tileVertically, cmd::arrangeAll})
        Bind(
            wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(!documents_->windows().empty()); },
            toolkitId(command));
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        // However the active window changed (a window closed, a tab dragged away), the one left
        // ends what it was in the middle of.
        noteActiveWindow(activeChild());
        // A pane that hid the window holding the focus (the Properties pane's All Selected tab
        // going with the selection) leaves the keys nowhere: they go to the drawing worked in,
        // so that Ctrl+S still saves.
        if (!wxWindow::FindFocus() && IsActive() && !backstageShown())
            if (CChildFrame* child = activeChild(); child && child->drawWindow().IsShownOnScreen())
                child->drawWindow().SetFocus();
        // Whatever the events just handled changed shows, once: nothing is set while nothing
        // moved, and no more idle time is asked for.
        (void)followDesigns();
        event.Skip();
    });
    autosaveTimer_.SetOwner(this, wxWindow::NewControlId());
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { app_->autosaveTick(); }, autosaveTimer_.GetId());
    autosaveTimer_.Start(60 * 1000);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::restartMinuteTimer() {
    return autosaveTimer_.Start(60 * 1000);
}

bool CMainFrame::dockPane(wxWindow* pane, const std::string& name, const std::string&, int, int) {
    const paneSpec* spec = paneNamed(name);
    wxPanel* place = spec ? panes_->pane(spec->id) : nullptr;
    if (!place) {
        std::fprintf(stderr, "NimbCapture: no place for a pane named \"%s\"\n", name.c_str());
        pane->Hide();
        return false;
    }
    // The pane takes its group's tab in place of the tab's placeholder.
    if (wxWindow* placeholder = place->FindWindow("placeholder"))
        placeholder->Destroy();
    pane->Reparent(place);
    place->GetSizer()->Add(pane, 1, wxEXPAND);
    pane->Show();
    place->Layout();
    panes_->fitted(spec->id);
    panes_->setDefaultShown(spec->id, spec->shownByDefault);
    return true;
}

bool CMainFrame::paneShown(int paneId) const {
    return panes_->shown(paneId);
}

wxWindow* CMainFrame::showDockedPane(const std::function<bool(wxWindow*)>& isIt) {
    for (int id : paneOrder())
        if (wxPanel* place = panes_->pane(id))
            for (wxWindow* w : place->GetChildren())
                if (isIt(w)) {
                    panes_->show(id, true, true);
                    return w;
                }
    return nullptr;
}

void CMainFrame::showPropertiesPane() {
    panes_->show(paneid::properties, true, true);
}

void CMainFrame::resetPanes() {
    panes_->reset();
}

void CMainFrame::showPaneOf(int command) {
    if (const paneSpec* spec = paneOfCommand(command)) {
        panes_->show(spec->id, true, true);
        if (wxPanel* pane = panes_->pane(spec->id))
            pane->SetFocus();
    }
}

void CMainFrame::focusNextPane(bool forward) {
    // Where the focus is now: a pane, else the document area.
    int current = 0;
    for (wxWindow* w = wxWindow::FindFocus(); w && !current; w = w->GetParent())
        for (int id : paneOrder())
            if (panes_->pane(id) == w)
                current = id;
    std::vector<int> shown;
    for (int id : paneOrder())
        if (panes_->shown(id))
            shown.push_back(id);
    const int next = nextPane(current, forward, shown);
    if (next == 0) {
        if (CChildFrame* child = activeChild())
            child->drawWindow().SetFocus();
        else
            documents_->SetFocus();
        return;
    }
    panes_->show(next, true, true);
    wxPanel* pane = panes_->pane(next);
    // The pane's first control that takes the focus, else the pane itself.
    wxWindow* target = pane;
    for (wxWindow* child : pane->GetChildren())
        if (child->IsShown() && child->AcceptsFocus()) {
            target = child;
            break;
        }
    target->SetFocus();
}

bool CMainFrame::runMessageCommand(const std::string& command) {
    const bool done = companion::dispatchCommand(command, requests_.get()).code == 0;
    (void)followDesigns();
    return done;
}

void CMainFrame::noteRecentFile(const std::string& path) {
    recent_.add(path);
    if (placementProfile_)
        (void)recent_.save(*placementProfile_);
    refreshRecentPage();
}

void CMainFrame::openRecentFile(const std::string& path) {
    if (!app_->OpenDocumentFile(path)) {
        // A file that is gone leaves the list; its message was given.
        recent_.remove(path);
        if (placementProfile_)
            (void)recent_.save(*placementProfile_);
        refreshRecentPage();
    }
}

std::vector<int> CMainFrame::windowPages(CVschedDoc& document) {
    std::vector<int> pages;
    for (CChildFrame* child : windowsOf(document))
        pages.push_back(child->view().currentPageNumber());
    return pages;
}

CChildFrame* CMainFrame::activeChild() {
    if (!documents_)
        return nullptr;
    // While a window's tab is taken out, the selection may still name it: a pane that paints
    // meanwhile finds no window rather than a page past the end.
    auto* child = dynamic_cast<CChildFrame*>(documents_->current());
    return child && !child->closing() ? child : nullptr;
}

bool CMainFrame::TryBefore(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MENU || type == wxEVT_UPDATE_UI)
        if (CChildFrame* child = activeChild()) {
            // An event that comes up from the child frame has been offered to it already.
            bool fromChild = false;
            for (auto* w = dynamic_cast<wxWindow*>(event.GetEventObject()); w && !fromChild;
                 w = w->GetParent())
                fromChild = w == child;
            if (!fromChild && child->ProcessWindowEventLocally(event))
                return true;
        }
    return wxFrame::TryBefore(event);
}

bool CMainFrame::plainKeysReachDesign(wxWindow* focus) const {
    if (!focus || !focus->IsShownOnScreen() || focus == this)
        return true;
    for (wxWindow* w = focus; w; w = w->GetParent())
        if (w == static_cast<const wxWindow*>(ribbon_) || w == static_cast<const wxWindow*>(statusBar_) ||
            w == static_cast<const wxWindow*>(documents_))
            return true;
    return false;
}

void CMainFrame::runKeyCommand(int command) {
    (void)ProcessCommand(toolkitId(command));
}

CMainFrame::commandShown CMainFrame::menuRowState(int command) {
    wxUpdateUIEvent state(toolkitId(command));
    state.SetEventObject(this);
    HandleWindowEvent(state);
    commandShown shown;
    shown.enabled = !state.GetSetEnabled() || state.GetEnabled();
    if (state.GetSetChecked())
        shown.checked = state.GetChecked();
    return shown;
}

bool CMainFrame::commandEnabled(int command) {
    return menuRowState(command).enabled;
}

bool CMainFrame::ProcessCommand(int toolkitCommandId) {
    if (!commandEnabled(commandOf(toolkitCommandId)))
        return false;
    wxCommandEvent run(wxEVT_MENU, toolkitCommandId);
    run.SetEventObject(this);
    return HandleWindowEvent(run);
}

void CMainFrame::arrangeWindows(windowArrangement arrangement) {
    documents_->arrange(arrangement);
    if (CChildFrame* child = activeChild())
        child->drawWindow().SetFocus();
}

void CMainFrame::openWindow(CVschedDoc& document) {
    const bool first = windowsOf(document).empty();
    auto* child = new CChildFrame(this, document);
    if (inputFactory_)
        child->setInputHandler(inputFactory_(*child));
    child->Activate();
    noteWorkedIn(child);
    if (first && documentShown_)
        documentShown_(document);
    if (first && !document.pathName().empty())
        noteRecentFile(document.pathName());
}

std::vector<CChildFrame*> CMainFrame::windowsOf(CVschedDoc& document) {
    // In the order of the tabs.
    std::vector<CChildFrame*> mine;
    if (documents_)
        for (wxWindow* window : documents_->windows())
            if (auto* c = dynamic_cast<CChildFrame*>(window);
                c && &c->document() == &document && !c->closing() && !c->IsBeingDeleted())
                mine.push_back(c);
    return mine;
}

void CMainFrame::updateFrameCounts(CVschedDoc& document) {
    const std::vector<CChildFrame*> mine = windowsOf(document);
    const std::vector<int> pages = windowPages(document);
    const int pageCount = document.getSchematic() ? document.getSchematic()->pageCount() : 0;
    const std::vector<int> numbers = CVschedDoc::frameNumbers(pages, pageCount);
    for (size_t i = 0; i < mine.size(); ++i)
        mine[i]->updateTitle(numbers[i]);
}

void CMainFrame::closeWindows(CVschedDoc& document) {
    const std::vector<CChildFrame*> mine = windowsOf(document);
    for (CChildFrame* c : mine) {
        c->view().attach(nullptr);
        c->Destroy();
    }
}

void CMainFrame::activateWindow(CVschedDoc& document) {
    if (const std::vector<CChildFrame*> mine = windowsOf(document); !mine.empty()) {
        mine.front()->Activate();
        noteWorkedIn(mine.front());
    }
}

void CMainFrame::closeDocumentWindow(CChildFrame& window) {
    CVschedDoc& document = window.document();
    if (windowsOf(document).size() > 1) {
        window.view().attach(nullptr);
        window.Destroy();
        return;
    }
    app_->closeDocument(&document);
}

namespace {
constexpr const char* kDockSection = "Dock Layout";
constexpr const char* kDockValue = "Perspective";
constexpr const char* kWorkspaceSection = "Workspace";
constexpr const char* kLookValue = "ApplicationLook";
constexpr const char* kQuickAccessValue = "QuickAccess";
} // namespace

void CMainFrame::placeInWorkArea(const std::optional<frameRect>& kept) {
    // The screens' work areas (without the desktop's panels), so that the frame and its status
    // bar open whole on the screen: the kept rectangle when it fits, else the default size
    // centred on the first screen.
    std::vector<platform::WindowRect> screens;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect a = wxDisplay(i).GetClientArea();
        screens.push_back({a.GetLeft(), a.GetTop(), a.GetRight() + 1, a.GetBottom() + 1});
    }
    const frameRect r = platform::ui::placeOnScreen(kept, screens, 1024, 768);
    SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    normalRect_ = r;
}

void CMainFrame::usePlacement(platform::Registry* profile, int requestedShowCommand) {
    placementProfile_ = profile;
    const auto remember = [this] {
        if (!IsMaximized() && !IsIconized()) {
            const wxRect r = GetRect();
            normalRect_ = {r.x, r.y, r.x + r.width, r.y + r.height};
        }
    };
    Bind(wxEVT_SIZE, [remember](wxSizeEvent& e) {
        remember();
        e.Skip();
    });
    Bind(wxEVT_MOVE, [remember](wxMoveEvent& e) {
        remember();
        e.Skip();
    });
    remember();
    if (!profile) {
        placeInWorkArea(std::nullopt);
        return;
    }
    recent_.load(*profile);
    refreshRecentPage();
    // The panes where the user left them; a layout that does not read back whole gives the
    // default places.
    if (const std::optional<std::string> saved = profile->readString(kDockSection, kDockValue);
        saved && !saved->empty())
        (void)panes_->restore(*saved);
    applyLook(static_cast<int>(profile->readInt(kWorkspaceSection, kLookValue).value_or(cmd::lookBlack)));
    // The quick-access bar the user chose; a line that does not read gives the defaults.
    if (const std::optional<std::string> kept = profile->readString(kWorkspaceSection, kQuickAccessValue))
        if (const std::optional<std::vector<int>> bar = quickAccessFromText(*kept))
            setQuickAccessBar(*bar, false);
    const framePlacement placement = restoreFramePlacement(*profile, requestedShowCommand);
    placeInWorkArea(placement.rect);
    if (placement.showCommand == showcmd::maximised)
        Maximize(true);
    else if (placement.showCommand == showcmd::minimised)
        Iconize(true);
}

void CMainFrame::onClose(wxCloseEvent& event) {
    if (event.CanVeto() && !app_->closeAllDocuments()) {
        event.Veto();
        return;
    }
    if (placementProfile_) {
        saveFramePlacement(*placementProfile_, normalRect_,
                           IsMaximized() ? showcmd::maximised : showcmd::normal);
        (void)placementProfile_->writeString(kDockSection, kDockValue, panes_->save());
    }
    exiting_ = true;
    event.Skip();
}

} // namespace capture
