#include "capture/shell/main_frame.h"

#include "capture/schematic.h"
#include "capture/cfg_items.h"
#include "capture/cfg_keys.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/frame_switches.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/wx_draw_window.h"

#include "platform/registry.h"

#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/weakref.h>

#include <map>
#include <vector>

namespace capture {

namespace {

struct menuEntry {
    int id;
    const char* text;
};

const menuEntry fileMenu[] = {{framecmd::fileNew, "&New\tCtrl+N"},     {framecmd::fileOpen, "&Open...\tCtrl+Shift+O"},
                              {framecmd::fileClose, "&Close"},          {framecmd::fileSave, "&Save\tCtrl+S"},
                              {framecmd::fileSaveAs, "Save &As..."},    {0, nullptr},
                              {framecmd::windowNew, "New &Window"},     {0, nullptr},
                              {framecmd::appExit, "E&xit"}};
const menuEntry zoomMenu[] = {{viewcmd::zoomFit, "&Fit"},
                              {viewcmd::zoomIn, "&In\tCtrl+I"},
                              {viewcmd::zoomOut, "&Out\tCtrl+O"},
                              {viewcmd::zoomPrevious, "&Previous"},
                              {viewcmd::zoomEntirePage, "&Entire Page"}};
const menuEntry optionsMenu[] = {{switchcmd::autoRepeat, "Auto &Repeat\tCtrl+Space"},
                                 {switchcmd::autoRefDes, "Auto Reference &Designators\tCtrl+D"},
                                 {switchcmd::autoWireLabels, "Auto Wire &Labels\tShift+D"}};
const menuEntry pageMenu[] = {{viewcmd::previousPage, "&Previous Page\tPgUp"},
                              {viewcmd::nextPage, "&Next Page\tPgDn"}};

// The toolkit takes menu ids below 0x7fff only; commands of higher numbers (the framework's
// 57xxx) get an id of their own, and events are turned back into command numbers.
} // namespace

namespace {

// Commands from 0x7000 up and the toolkit ids given to them, both ways.
std::map<int, int>& idsOfCommands() {
    static std::map<int, int> ids;
    return ids;
}

std::map<int, int>& commandsOfIds() {
    static std::map<int, int> commands;
    return commands;
}

} // namespace

int toolkitId(int command) {
    if (command < 0x7000)
        return command;
    // Numbers from 0x7000 up get ids of their own from 0x7000 on, in the order first asked.
    auto& ids = idsOfCommands();
    const auto [it, added] = ids.emplace(command, 0x7000 + static_cast<int>(ids.size()));
    if (added)
        commandsOfIds()[it->second] = command;
    return it->second;
}

int commandOf(int toolkit) {
    if (toolkit < 0x7000)
        return toolkit;
    const auto& commands = commandsOfIds();
    const auto it = commands.find(toolkit);
    return it == commands.end() ? toolkit : it->second;
}

namespace {

template <size_t N> wxMenu* makeMenu(const menuEntry (&entries)[N]) {
    auto* menu = new wxMenu;
    for (const menuEntry& e : entries) {
        if (e.id == 0)
            menu->AppendSeparator();
        else
            menu->Append(toolkitId(e.id), wxString::FromUTF8(e.text));
    }
    return menu;
}

bool isViewCommand(int id) {
    for (const menuEntry& e : zoomMenu)
        if (e.id == id)
            return true;
    for (const menuEntry& e : pageMenu)
        if (e.id == id)
            return true;
    return false;
}

} // namespace

// ---- child frame ----

namespace {

std::function<void(CChildFrame&)>& childCreatedHook() {
    static std::function<void(CChildFrame&)> hook;
    return hook;
}

} // namespace

void CChildFrame::setCreatedHook(std::function<void(CChildFrame&)> hook) {
    childCreatedHook() = std::move(hook);
}

CChildFrame::CChildFrame(wxMDIParentFrame* parent, CVschedDoc& document)
    : wxMDIChildFrame(parent, wxID_ANY, wxString::FromUTF8(document.title())), doc_(&document),
      view_(std::make_unique<schView>(document)) {
    window_ = new wxDrawWindow(this, wxID_ANY);
    view_->attach(&window_->env());
    window_->setPaintHandler([this](grWindow& env) {
        // The first page is shown at the window's first paint, when the window has the size
        // it is shown at, so that Fit fits it.
        if (!shown_) {
            shown_ = true;
            if (doc_->getSchematic() && doc_->getSchematic()->pageCount() > 0)
                view_->showPage(1);
            if (auto* main = dynamic_cast<CMainFrame*>(GetMDIParent()))
                main->CallAfter([main, doc = doc_] {
                    main->updateFrameCounts(*doc);
                    main->updateStatusBar();
                });
        }
        currentDrawenv scope(&env);
        zbox area;
        if (!env.beginDraw(drawForPaint, &area, nullptr))
            return;
        view_->paint(&area);
        env.endDraw(false, false);
    });
    Bind(wxEVT_MENU, &CChildFrame::onCommand, this);
    Bind(wxEVT_UPDATE_UI, &CChildFrame::onUpdateCommand, this);
    Bind(wxEVT_CLOSE_WINDOW, &CChildFrame::onClose, this);
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        if (event.GetActive())
            if (auto* main = dynamic_cast<CMainFrame*>(GetMDIParent()))
                main->CallAfter([main] { main->updateStatusBar(); });
        event.Skip();
    });
    if (childCreatedHook())
        childCreatedHook()(*this);
}

CChildFrame::~CChildFrame() {
    view_->attach(nullptr);
}

void CChildFrame::updateTitle(int number) {
    wxString title = wxString::FromUTF8(doc_->title());
    if (const int n = view_->currentPageNumber(); n > 0 && doc_->getSchematic() &&
                                                  doc_->getSchematic()->pageCount() > 1)
        title += wxString::Format(" - page %d", n);
    if (number > 0)
        title += wxString::Format(":%d", number);
    SetTitle(title);
}

void CChildFrame::onCommand(wxCommandEvent& event) {
    const int command = commandOf(event.GetId());
    if (!isViewCommand(command)) {
        event.Skip();
        return;
    }
    view_->runCommand(command);
    if (auto* main = dynamic_cast<CMainFrame*>(GetMDIParent())) {
        main->updateFrameCounts(*doc_);
        main->showCommandMode(command);
        main->updateStatusBar();
    } else {
        updateTitle();
    }
}

void CChildFrame::onUpdateCommand(wxUpdateUIEvent& event) {
    const int page = view_->currentPageNumber();
    const int pages = doc_->getSchematic() ? doc_->getSchematic()->pageCount() : 0;
    const int command = commandOf(event.GetId());
    if (command == viewcmd::nextPage)
        event.Enable(page > 0 && page < pages);
    else if (command == viewcmd::previousPage)
        event.Enable(page > 1);
    else
        event.Skip();
}

void CChildFrame::onClose(wxCloseEvent& event) {
    auto* main = dynamic_cast<CMainFrame*>(GetMDIParent());
    if (main && !main->exiting()) {
        // Closing the window closes its document, after the save question.
        event.Veto();
        wxWeakRef<CChildFrame> window(this);
        main->CallAfter([main, window] {
            if (window)
                main->closeDocumentWindow(*window);
        });
        return;
    }
    event.Skip();
}

// ---- main frame ----

CMainFrame::CMainFrame(CVschedApp& app)
    : wxMDIParentFrame(nullptr, wxID_ANY, "Tessarine NimbCapture", wxDefaultPosition, wxSize(1024, 768)), app_(&app) {
    SetMenuBar(buildMenus());
    statusBar_ = new wxSchedStatusBar(this, this);
    statusBar_->setCommandHandler([this](int id) { onStatusCommand(id); });
    SetStatusBar(statusBar_);
    statusBar_->model().showGrid();
    statusBar_->model().showZoomLevel();
    Bind(wxEVT_MENU, &CMainFrame::onCommand, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::onClose, this);
    // The switches act on the active schematic's editing and show their values.
    for (int command : switchcmd::all)
        Bind(
            wxEVT_UPDATE_UI,
            [this, command](wxUpdateUIEvent& event) {
                event.Enable(activeChild() != nullptr);
                event.Check(frameSwitchOf(command)->value != 0);
            },
            toolkitId(command));
}

CMainFrame::~CMainFrame() = default;

wxMenuBar* CMainFrame::buildMenus() {
    auto* bar = new wxMenuBar;
    bar->Append(makeMenu(fileMenu), "&File");
    bar->Append(makeMenu(zoomMenu), "&Zoom");
    bar->Append(makeMenu(pageMenu), "&Page");
    auto* options = new wxMenu;
    for (const menuEntry& e : optionsMenu)
        options->AppendCheckItem(toolkitId(e.id), wxString::FromUTF8(e.text));
    bar->Append(options, "&Options");
    return bar;
}

CChildFrame* CMainFrame::activeChild() {
    return dynamic_cast<CChildFrame*>(GetActiveChild());
}

void CMainFrame::showCommandMode(int id) {
    wxMenuBar* bar = GetMenuBar();
    wxMenuItem* item = bar ? bar->FindItem(toolkitId(id)) : nullptr;
    statusBar_->model().setModeText(item ? item->GetItemLabelText().utf8_string() : std::string());
}

schView* CMainFrame::activeView() {
    CChildFrame* child = activeChild();
    return child ? &child->view() : nullptr;
}

int CMainFrame::activeViewZoomLevel() {
    schView* view = activeView();
    return view ? static_cast<int>(view->zoomLevel()) : 100;
}

void CMainFrame::zoomActiveView(int level) {
    if (CChildFrame* child = activeChild()) {
        child->view().zoomTo(level);
        child->drawWindow().Refresh();
        statusBar_->model().showZoomLevel();
    }
}

void CMainFrame::updateStatusBar() {
    schedStatusBar& bar = statusBar_->model();
    bar.fillPageList();
    bar.selectPage(activeView());
    bar.showZoomLevel();
    // The wire settings show the configuration; snapping has no setting of the bar's yet.
    bar.selectStretchMode(cfg::rubberband.value ? 1 : 0, 1);
    bar.selectAngleMode(cfg::orthogonal.value ? 1 : 0, 1);
}

void CMainFrame::onStatusCommand(int id) {
    CChildFrame* child = activeChild();
    int command = 0;
    switch (id) {
    case statusid::zoomIn:
        command = viewcmd::zoomIn;
        break;
    case statusid::zoomOut:
        command = viewcmd::zoomOut;
        break;
    case statusid::zoomSheet:
        command = viewcmd::zoomEntirePage;
        break;
    case statusid::previousSheet:
        command = viewcmd::previousPage;
        break;
    case statusid::nextSheet:
        command = viewcmd::nextPage;
        break;
    case statusid::stretchCombo:
        cfg::rubberband.setAndFlipModified(statusBar_->model().chosenStretchMode());
        return;
    case statusid::angleCombo:
        cfg::orthogonal.setAndFlipModified(statusBar_->model().chosenAngleMode());
        return;
    case statusid::sheetCombo:
        if (child && statusBar_->model().chosenPage() > 0) {
            child->view().showPage(statusBar_->model().chosenPage());
            child->drawWindow().Refresh();
            updateFrameCounts(child->document());
            updateStatusBar();
        }
        return;
    default:
        return;
    }
    if (child) {
        wxCommandEvent run(wxEVT_MENU, toolkitId(command));
        run.SetEventObject(child);
        child->GetEventHandler()->ProcessEvent(run);
    }
}

void CMainFrame::openWindow(CVschedDoc& document) {
    auto* child = new CChildFrame(this, document);
    child->Show();
    child->Activate();
}

std::vector<CChildFrame*> CMainFrame::windowsOf(CVschedDoc& document) {
    // Child frames are children of the client window on some ports and of the frame on others.
    std::vector<CChildFrame*> mine;
    const auto collect = [&](const wxWindowList& children) {
        for (wxWindow* w : children)
            if (auto* c = dynamic_cast<CChildFrame*>(w); c && &c->document() == &document && !c->IsBeingDeleted())
                mine.push_back(c);
    };
    collect(GetChildren());
    if (wxMDIClientWindowBase* client = GetClientWindow())
        collect(client->GetChildren());
    return mine;
}

void CMainFrame::updateFrameCounts(CVschedDoc& document) {
    const std::vector<CChildFrame*> mine = windowsOf(document);
    std::vector<int> pages;
    for (CChildFrame* c : mine)
        pages.push_back(c->view().currentPageNumber());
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
    if (const std::vector<CChildFrame*> mine = windowsOf(document); !mine.empty())
        mine.front()->Activate();
}

void CMainFrame::closeDocumentWindow(CChildFrame& window) {
    CVschedDoc& document = window.document();
    if (windowsOf(document).size() > 1) {
        window.view().attach(nullptr);
        window.Destroy();
        CallAfter([this, doc = &document] { updateFrameCounts(*doc); });
        return;
    }
    app_->closeDocument(&document);
}

void CMainFrame::onCommand(wxCommandEvent& event) {
    CChildFrame* child = activeChild();
    const int command = commandOf(event.GetId());
    switch (command) {
    case framecmd::fileNew:
        app_->onFileNew();
        break;
    case framecmd::fileOpen: {
        wxFileDialog chooser(this, "Open", wxEmptyString, wxEmptyString, "Schematics (*.sch)|*.sch;*.SCH",
                             wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (chooser.ShowModal() == wxID_OK)
            app_->OpenDocumentFile(chooser.GetPath().utf8_string());
        break;
    }
    case framecmd::fileClose:
        if (child)
            app_->closeDocument(&child->document());
        break;
    case framecmd::fileSave:
        if (child) {
            if (child->document().pathName().empty())
                ProcessCommand(toolkitId(framecmd::fileSaveAs));
            else
                child->document().save();
        }
        break;
    case framecmd::fileSaveAs:
        if (child) {
            wxFileDialog chooser(this, "Save As", wxEmptyString, wxString::FromUTF8(child->document().title()),
                                 "Schematics (*.sch)|*.sch;*.SCH", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
            if (chooser.ShowModal() == wxID_OK && child->document().save(chooser.GetPath().utf8_string()) == 0)
                child->updateTitle();
        }
        break;
    case framecmd::appExit:
        Close();
        break;
    case framecmd::windowNew:
        if (child)
            openWindow(child->document());
        break;
    case switchcmd::autoRepeat:
    case switchcmd::autoRefDes:
    case switchcmd::autoWireLabels:
        if (child)
            toggleFrameSwitch(command);
        break;
    default:
        event.Skip();
        return;
    }
    showCommandMode(command);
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
    if (!profile)
        return;
    const framePlacement placement = restoreFramePlacement(*profile, requestedShowCommand);
    if (placement.rect) {
        const frameRect& r = *placement.rect;
        SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
        normalRect_ = r;
    }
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
    if (placementProfile_)
        saveFramePlacement(*placementProfile_, normalRect_, IsMaximized() ? showcmd::maximised : showcmd::normal);
    exiting_ = true;
    event.Skip();
}

} // namespace capture
