/*
 * Puts the frame's models on screen: a ribbon above a two-page book (the design with its view tabs
 * and docked panes, and the backstage), with a status bar below. Commands from the ribbon, menus
 * and keys go through runMenuCommand(), which tests that they are enabled before the frame runs
 * them. Changes in the models come back through the observer methods and call-backs, which the
 * constructor hooks up and the destructor takes off again, as the frame and host are only
 * referenced. syncTabs() brings the notebook in line with the model's tabs. The profile may be
 * null, and then no settings are read or saved.
 */
#include "pcb/shell/wx/main_frame_window.h"

#include "pcb/commands.h"
#include "pcb/settings/prop_float.h"

#include "pcb/panes/wx/display_bar_window.h"
#include "pcb/panes/wx/pane_windows.h"

#include "pcb/shell/frame_settings.h"
#include "pcb/shell/quick_access_editor.h"
#include "pcb/shell/wx/backstage_window.h"
#include "pcb/shell/wx/frame_dialogs.h"
#include "pcb/shell/wx/scalable_view_window.h"
#include "pcb/shell/wx/status_bar_window.h"
#include "pcb/shell/wx/wx_shell_host.h"

#include "platform/registry.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/docking.h"
#include "platform/ui/menus.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/window_place.h"
#include "platform/window_placement.h"

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <map>
#include <vector>

namespace pcb::wxui {

namespace {

namespace pui = platform::ui;

// Whether an edit box edits its text by this key with Ctrl held: select all, the clipboard, undo
// and redo, and the moves and deletions by words.
bool editsText(int code) {
    // The letters stand in both cases because the code is tested as the event gave it. Ctrl+C is
    // the edit box's own, while Ctrl+S gives false and may run a program command.
    switch (code) {
    case 'A':
    case 'C':
    case 'V':
    case 'X':
    case 'Y':
    case 'Z':
    case 'a':
    case 'c':
    case 'v':
    case 'x':
    case 'y':
    case 'z':
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_HOME:
    case WXK_END:
    case WXK_BACK:
    case WXK_DELETE:
    case WXK_INSERT:
    case WXK_NUMPAD_DELETE:
    case WXK_NUMPAD_INSERT:
        return true;
    default:
        return false;
    }
}

// The key table's name of a key, 0 when it has none.
int frameKeyOf(int code) {
    // Letters and digits name themselves, with small letters raised first: 'q' (113) becomes 'Q'
    // (81). Digits of the number pad come out as the plain digits.
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return code;
    if (code >= 'a' && code <= 'z')
        return code - ('a' - 'A');
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
        return '0' + (code - WXK_NUMPAD0);
    // The pad's editing keys share the names of the main ones. A key not listed, such as F6 or an
    // arrow, gives 0, and onKey() then looks up no command for it.
    switch (code) {
    case WXK_ESCAPE:
        return FrameKey::Escape;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return FrameKey::Enter;
    case WXK_TAB:
        return FrameKey::Tab;
    case WXK_SPACE:
        return FrameKey::Space;
    case WXK_BACK:
        return FrameKey::Backspace;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return FrameKey::Delete;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        return FrameKey::Insert;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return FrameKey::Home;
    case WXK_END:
    case WXK_NUMPAD_END:
        return FrameKey::End;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return FrameKey::PageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return FrameKey::PageDown;
    case WXK_F2:
        return FrameKey::F2;
    case WXK_F3:
        return FrameKey::F3;
    case WXK_F4:
        return FrameKey::F4;
    case WXK_F5:
        return FrameKey::F5;
    default:
        return 0;
    }
}

// A tooltip: the command's text and its key.
std::string tooltipOf(int id, const std::string& label) {
    // "&Open..." with the key Ctrl+O becomes "Open (Ctrl+O)". A text that is nothing but "..." is
    // kept whole, and a command without a text of its own uses the button's label.
    std::string text;
    for (const char c : frameCommandText(id))
        if (c != '&')
            text += c;
    if (text.size() > 3 && text.compare(text.size() - 3, 3, "...") == 0)
        text.resize(text.size() - 3);
    if (text.empty())
        text = label;
    const std::string key = frameKeyText(id);
    return key.empty() ? text : text + " (" + key + ")";
}

// Translates the model's categories, panels and elements into the toolkit's specifications, one
// for one and in order. The constructor relies on that order when it shows and activates pages by
// category number.
std::vector<pui::RibbonPageSpec> ribbonSpecs() {
    std::vector<pui::RibbonPageSpec> pages;
    for (const RibbonCategory& c : ribbonCategories()) {
        pui::RibbonPageSpec page{splitLabel(c.label).text, {}, splitLabel(c.label).keyTip};
        for (const RibbonPanel& p : c.panels) {
            pui::RibbonPanelSpec panel{splitLabel(p.label).text, p.launcher, {}, p.launcherKeyTip};
            for (const RibbonElement& e : p.elements) {
                pui::RibbonButtonSpec b;
                b.command = e.id;
                b.label = splitLabel(e.label).text;
                b.keyTip = splitLabel(e.label).keyTip;
                b.tooltip = tooltipOf(e.id, b.label);
                // Any `large` from 0 up makes a large button, so 0 counts as well; only a negative
                // value makes a small one.
                b.large = e.large >= 0;
                switch (e.kind) {
                case RibbonElementKind::Menu:
                case RibbonElementKind::Queue:
                    b.kind = pui::RibbonButtonKind::Dropdown;
                    break;
                case RibbonElementKind::Split:
                case RibbonElementKind::Gallery:
                    b.kind = pui::RibbonButtonKind::Hybrid;
                    break;
                case RibbonElementKind::Button:
                    // A command with a checked state becomes a toggle, so that onUpdate() has
                    // something to show the tick on.
                    b.kind =
                        isCheckCommand(e.id) ? pui::RibbonButtonKind::Toggle : pui::RibbonButtonKind::Button;
                    break;
                }
                panel.buttons.push_back(std::move(b));
            }
            page.panels.push_back(std::move(panel));
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

const RibbonElement* findElement(int id) {
    for (const RibbonCategory& c : ribbonCategories())
        for (const RibbonPanel& p : c.panels)
            for (const RibbonElement& e : p.elements)
                if (e.id == id)
                    return &e;
    return nullptr;
}

// The logo at the right end of the ribbon's categories.
wxBitmap ribbonLogo() {
    return pui::programMark("NimbPCB", 120, 44);
}

} // namespace

// Sees every event of the program before its window does; only the frame's clicks and wheel
// turns are looked at (filterEvent).
class MainFrameWindow::EventFilter : public wxEventFilter {
public:
    // The filter is on wxWidgets' global list exactly as long as this object lives, so holding it
    // in filter_ is enough to switch it on and off.
    explicit EventFilter(MainFrameWindow& window) : window_(window) { wxEvtHandler::AddFilter(this); }
    ~EventFilter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override { return window_.filterEvent(event); }

private:
    MainFrameWindow& window_;
};

MainFrameWindow::MainFrameWindow(CMainFrame& frame, WxShellHost& host, platform::Registry* profile)
    : wxFrame(nullptr, wxID_ANY, "NimbPCB", wxPoint(0, 0), wxSize(1000, 760)), frame_(frame), host_(host),
      profile_(profile) {
    // The order of building matters: the notebook has to exist before buildPanes() docks the panes
    // around it, and both the ribbon and the docking before the observers that drive them are set.
    auto* column = new wxBoxSizer(wxVERTICAL);
    buildRibbon();
    column->Add(ribbon_, 0, wxEXPAND);

    book_ = new wxSimplebook(this, wxID_ANY);
    work_ = new wxPanel(book_, wxID_ANY);
    tabs_ = new wxNotebook(work_, wxID_ANY);
    // Every tab gets its view and page here, whether it is shown or not. None is put into the
    // notebook yet; syncTabs() inserts those the model shows.
    for (int i = 0; i < CPCBEditorView::Tabs; ++i) {
        auto* page = new wxPanel(tabs_);
        views_[size_t(i)] =
            std::make_unique<ScalableViewWindow>(page, frame_.tabView().view(i), &frame_.document(), &frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(views_[size_t(i)]->container(), 1, wxEXPAND);
        page->SetSizer(sizer);
        tabPages_[size_t(i)] = page;
    }
    buildPanes(work_);
    backstage_ = new BackstageWindow(book_, frame_);
    // The design is page 0 and the backstage page 1; backstageShown() and showBackstage() count on
    // these numbers.
    book_->AddPage(work_, "Design");
    book_->AddPage(backstage_, "File");
    column->Add(book_, 1, wxEXPAND);
    SetSizer(column);

    status_ = new StatusBarWindow(this, frame_.statusBar());
    SetStatusBar(status_);
    status_->onChoice = [this](int id, int data) {
        frame_.statusChoice(id, data);
        syncTabs();
    };
    status_->onCommand = [this](int command) { runMenuCommand(command); };

    frame_.m_cursors.loadCursors(host_);
    host_.setFrameWindow(this);
    // Posted commands go straight to the frame, without the test for being enabled that
    // runMenuCommand() makes.
    host_.setCommandRunner([this](int command) {
        // A batch run with switch k asks the program to close once it has saved.
        if (command == cmd::CloseProgram) {
            Close();
            return;
        }
        frame_.runCommand(command);
    });
    host_.setMessageRunner([this](int message, int wParam, long lParam) {
        // Exit has to close this window, so it is caught before the frame sees the message.
        if (message == WM_COMMAND_MESSAGE && wParam == ui::Exit) {
            Close();
            return;
        }
        frame_.onMessage(message, wParam, lParam);
        syncTabs();
    });
    host_.menuWindow = [this]() -> wxWindow* {
        // The active index is negative when no view is active; the host then gets a null window.
        const int tab = frame_.tabView().activeViewIndex();
        return tab >= 0 ? views_[size_t(tab)]->window() : nullptr;
    };
    frame_.ribbon().setObserver(this);
    frame_.panes().setObserver(this);
    frame_.onLookChanged = [this](int look) { applyLook(look); };
    frame_.onBackstage = [this] { showBackstage(frame_.backstage().isOpen()); };
    frame_.tabView().onTabShown = [this](int, bool) { syncTabs(); };

    // The program's keys are taken before the view sees them, as accelerators are: the engine
    // never gets Ctrl+S as a key of its own.
    Bind(wxEVT_CHAR_HOOK, &MainFrameWindow::onKey, this);
    Bind(wxEVT_MENU, &MainFrameWindow::onMenu, this);
    Bind(wxEVT_UPDATE_UI, &MainFrameWindow::onUpdate, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrameWindow::onClose, this);
    // The normal (restored) rectangle, kept while the frame is neither maximised nor minimised.
    const auto keepNormal = [this](wxEvent& e) {
        // While the frame is maximised, normalRect_ keeps the last rectangle from before, which
        // onClose() saves as the place to restore to. Skip() leaves the event to the frame's own
        // layout.
        if (!IsMaximized() && !IsIconized())
            normalRect_ = GetRect();
        e.Skip();
    };
    Bind(wxEVT_SIZE, [keepNormal](wxSizeEvent& e) { keepNormal(e); });
    Bind(wxEVT_MOVE, [keepNormal](wxMoveEvent& e) { keepNormal(e); });
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        // A change a gesture in a view or a pane's edit stored reaches every pane here.
        if (!frame_.followDesign())
            frame_.updateStatusBar();
        e.Skip();
    });
    tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &MainFrameWindow::onPageChanged, this);

    // The ribbon as the frame's model left it (the settings of the last run are applied there).
    for (int c = 0; c < ribboncat::Count; ++c)
        ribbon_->showPage(c, frame_.ribbon().shown(c));
    // The observers report changes only, so the state the models already hold is pushed into the
    // widgets by hand here and in the calls that follow.
    ribbon_->activatePage(frame_.ribbon().active());
    ribbon_->setMinimised(frame_.ribbon().minimised());
    quickAccessChanged();
    applyLook(frame_.m_appLook);
    syncTabs();
    if (profile_) {
        // An empty layout means that none was saved; the arrangement buildPanes() made then stays.
        const FrameSettings kept = loadFrameSettings(*profile_);
        if (!kept.paneLayout.empty())
            docking_->restore(kept.paneLayout);
    }
    // The restored layout may show other panes than the model believes, so the model is told what
    // the docking now shows.
    for (size_t i = 0; i < panePlaces().size(); ++i)
        frame_.panes().userShown(int(i), docking_->shown(panePlaces()[i].id));
    restorePlace();
    // The panes take their places before the views first paint.
    Layout();
    // Made last, because from here on filterEvent() can be called for any event and uses the
    // docking and the views.
    filter_ = std::make_unique<EventFilter>(*this);
}

MainFrameWindow::~MainFrameWindow() {
    // The pane windows find their panes through a function that reads docking_, so they go before
    // the docking does.
    paneWindows_.reset();
    filter_.reset();
    // The frame and the host live on after this window, and their call-backs captured `this`; one
    // left set would call into a destroyed window.
    frame_.ribbon().setObserver(nullptr);
    frame_.panes().setObserver(nullptr);
    frame_.onLookChanged = nullptr;
    frame_.onBackstage = nullptr;
    frame_.tabView().onTabShown = nullptr;
    host_.menuWindow = nullptr;
    host_.setCommandRunner({});
    host_.setMessageRunner({});
    host_.setFrameWindow(nullptr);
    docking_.reset();
    for (auto& v : views_)
        v.reset();
}

namespace {

// The File button's picture: the backstage's entries in a miniature of its menu.
wxBitmap tooltipBitmap(const TooltipPicture& p) {
    wxBitmap bitmap(p.width, p.height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(160, 160, 160)));
    dc.SetBrush(wxBrush(wxColour(43, 87, 154)));
    dc.DrawRectangle(0, 0, p.width, 18);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, p.width, p.height);
    wxFont font(wxFontInfo(7));
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(wxString::FromUTF8(p.title), 5, 3);
    dc.SetTextForeground(wxColour(40, 40, 40));
    // Entries stand 12 pixels apart from 22 down, as long as 10 pixels are left for one. A height
    // of 60 holds three, at 22, 34 and 46; the next would need 68.
    int y = 22;
    for (const std::string& entry : p.entries) {
        if (y + 10 > p.height)
            break;
        dc.DrawText(wxString::FromUTF8(entry), 8, y);
        y += 12;
    }
    // The bitmap is taken out of the DC before it is returned, since one still selected must not
    // be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

wxWindow* MainFrameWindow::fileTooltip() const {
    // The popup is kept after its first use, so a hidden one also counts as none.
    return fileTooltip_ && fileTooltip_->IsShown() ? fileTooltip_ : nullptr;
}

// Called on every move of the pointer over the ribbon bar, so it returns early when nothing
// changes. The popup and its picture are made the first time and only shown and hidden after that.
void MainFrameWindow::showFileTooltip(bool shown) {
    const std::optional<TooltipPicture> picture = ribbonTooltipPicture(FileMenuCommand);
    if (!shown || !picture || backstageShown()) {
        if (fileTooltip_ && fileTooltip_->IsShown())
            fileTooltip_->Hide();
        return;
    }
    if (!fileTooltip_) {
        auto* tip = new wxPopupWindow(this, wxBORDER_SIMPLE);
        tip->SetBackgroundColour(wxColour(255, 255, 225));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticBitmap(tip, wxID_ANY, tooltipBitmap(*picture)), 0, wxALL, 4);
        row->Add(new wxStaticText(tip, wxID_ANY, wxString::FromUTF8(picture->title)), 0, wxALL, 6);
        tip->SetSizerAndFit(row);
        fileTooltip_ = tip;
    }
    if (fileTooltip_->IsShown())
        return;
    // tabRect(-1) is the File tab, in the bar's coordinates. Position() wants screen coordinates
    // and here leaves 2 pixels between the tab and the popup.
    const wxRect tab = ribbon_->tabRect(-1);
    fileTooltip_->Position(ribbon_->bar()->ClientToScreen(tab.GetBottomLeft()), wxSize(0, 2));
    fileTooltip_->Show();
}

void MainFrameWindow::buildRibbon() {
    ribbon_ = new pui::RibbonWindow(this, "File", ribbonSpecs());
    ribbon_->setLogo(ribbonLogo());
    ribbon_->onCommand = [this](int command) { runMenuCommand(command); };
    ribbon_->onDropdown = [this](int command, wxWindow* window, wxPoint at) {
        onDropdown(command, window, at);
    };
    ribbon_->onPageChanged = [this](int page) { frame_.ribbonCategoryChanged(page); };
    // The File tab's tooltip shows its picture while the pointer rests on the tab.
    ribbon_->bar()->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        showFileTooltip(ribbon_->tabRect(-1).Contains(e.GetPosition()));
        // Skip() lets the ribbon bar go on following the pointer for itself.
        e.Skip();
    });
    // No motion events reach the bar once the pointer has left it, so without this the tooltip
    // would stay up.
    ribbon_->bar()->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
        showFileTooltip(false);
        e.Skip();
    });
    ribbon_->onFile = [this] {
        // Hidden before the switch, because no motion over the ribbon follows to take the tooltip
        // away once the ribbon is hidden.
        showFileTooltip(false);
        frame_.backstage().open();
        showBackstage(true);
    };
    ribbon_->onMinimised = [this](bool minimised) { frame_.ribbon().setMinimised(minimised); };
    ribbon_->onHelp = [this] { runMenuCommand(ui::Help); };
    ribbon_->onCustomise = [this] { customiseQuickAccess(); };
    ribbon_->onStyle = [this](wxWindow* window, wxPoint at) {
        std::vector<pui::MenuEntry> entries;
        for (const RibbonMenuEntry& m : ribbonMenu(1171))
            entries.push_back({m.id, m.text, true, m.id == frame_.m_appLook, true, {}});
        std::unique_ptr<wxMenu> menu(pui::buildMenu(entries));
        // PopupMenu() returns only when the menu has closed, so the menu can be freed right after
        // it. A chosen entry arrives as a menu event, which onMenu() handles.
        window->PopupMenu(menu.get(), at);
    };
}

void MainFrameWindow::buildPanes(wxWindow* work) {
    std::vector<pui::DockGroupSpec> groups = {{"left", pui::DockEdge::Left, 260, {}},
                                              {"bottom", pui::DockEdge::Bottom, 180, {}}};
    // The left group is index 0 and the bottom one index 1, in the order `groups` lists them.
    for (const PanePlace& p : panePlaces())
        groups[p.bottom ? 1 : 0].panes.push_back({p.id, p.title});
    docking_ = std::make_unique<pui::DockingLayout>(work, tabs_, groups);
    // The docking speaks of panes by id, the model by index into panePlaces(); paneIndexOfId()
    // translates here and paneShown() goes the other way.
    docking_->onUserShown = [this](int id, bool shown) {
        frame_.panes().userShown(paneIndexOfId(id), shown);
    };
    docking_->onUserFront = [this](int id) { frame_.panes().userFront(paneIndexOfId(id)); };
    for (size_t i = 0; i < panePlaces().size(); ++i)
        docking_->show(panePlaces()[i].id, frame_.panes().shown(int(i)), false);
    // Front panes are activated only after each pane has its shown state from the loop above.
    docking_->show(panePlaces()[size_t(frame_.panes().front(false))].id, true, true);
    docking_->show(panePlaces()[size_t(frame_.panes().front(true))].id, true, true);
    paneWindows_ =
        std::make_unique<panes::wxui::PaneWindows>(frame_, [this](int id) { return docking_->pane(id); });
    displayBar_ = panes::wxui::createDisplayBar(docking_->pane(paneid::Display), frame_);
}

bool MainFrameWindow::backstageShown() const {
    return book_->GetSelection() == 1;
}

void MainFrameWindow::showBackstage(bool shown) {
    // Refreshed before the test below, so that asking for a backstage that is already open still
    // updates its page and its recent files.
    if (shown)
        backstage_->refresh();
    if (backstageShown() == shown)
        return;
    book_->ChangeSelection(shown ? 1 : 0);
    // The ribbon gives its room to the backstage, and Layout() is needed for the book to take that
    // room or hand it back.
    ribbon_->Show(!shown);
    Layout();
    if (shown)
        backstage_->SetFocus();
}

int MainFrameWindow::shownCategory() const {
    return ribbon_->activePage();
}

// The common way for commands from the ribbon, the menus, the keys and the status bar. It returns
// false only for a disabled command, which onMenu() uses to pass the event on. Exit is taken
// before the state is asked, so it works whatever the frame says of it.
bool MainFrameWindow::runMenuCommand(int command) {
    if (command == ui::Exit) {
        Close();
        return true;
    }
    if (!frame_.frameState(command).enabled)
        return false;
    frame_.runCommand(command);
    // A command may have shown, hidden or activated a view, so the notebook is brought in line
    // afterwards.
    syncTabs();
    frame_.updateStatusBar();
    return true;
}

wxWindow* MainFrameWindow::viewUnderPointer() const {
    wxPoint pointer;
    // The pointer may be over a child of the engine window, so the parents are tried too. The
    // view's scroll bars lie beside that window and do not count.
    for (wxWindow* w = wxFindWindowAtPointer(pointer); w; w = w->GetParent())
        for (const auto& v : views_)
            if (v && v->window() == w)
                return w->IsShownOnScreen() ? w : nullptr;
    return nullptr;
}

// The cases are tried in a fixed order: key tips, a view under the pointer while a grid has the
// focus, edit boxes and grids, the backstage, and last the program's commands. A key that no case
// takes is skipped, so it still reaches the window with the focus.
void MainFrameWindow::onKey(wxKeyEvent& event) {
    // Alt and the ribbon's key tips come first, wherever the focus stands.
    if (ribbon_ && !backstageShown() && ribbon_->keyTipKey(event))
        return;
    // Keys typed into an edit box are its own (the accelerators never see them), and so are the
    // plain keys typed into a pane's grid, where a key starts editing the current cell.
    wxWindow* focus = wxWindow::FindFocus();
    wxGrid* grid = nullptr;
    // The focus usually lies in a window inside the grid or in a cell's editor, so the grid is
    // looked for among the parents.
    for (wxWindow* w = focus; w && !grid; w = w->GetParent())
        grid = dynamic_cast<wxGrid*>(w);
    // A command a key runs from a pane's grid finds the design as a click on the ribbon would:
    // the pane's pending edit ended first (Ctrl+Z undoes the last change, not the empty level a
    // click into the pane opened).
    const auto runKeyCommand = [this, grid](int command) {
        if (grid)
            frame_.frameClicked(nullptr, nullptr);
        runMenuCommand(command);
    };
    // A key pressed over a view while a pane's grid holds the focus (and no cell is being edited)
    // is the view's: the view takes the focus and the key.
    if (grid && !grid->IsCellEditControlShown() && !backstageShown())
        if (wxWindow* view = viewUnderPointer()) {
            view->SetFocus();
            const int key = frameKeyOf(event.GetKeyCode());
            const int modifiers =
                (event.ShiftDown() ? FrameKey::Shift : 0) | (event.ControlDown() ? FrameKey::Ctrl : 0);
            // With Alt held, or for a key without a name, no command is looked up and the key goes
            // to the view as it is.
            if (const int command = key && !event.AltDown() ? frameCommandOfKey(modifiers, key) : 0) {
                runKeyCommand(command);
                return;
            }
            // The current event was aimed at the grid, and moving the focus does not redirect it.
            // A copy is therefore sent to the view as a key press, and returning without Skip()
            // keeps the original from the grid.
            wxKeyEvent down(event);
            down.SetEventType(wxEVT_KEY_DOWN);
            down.SetEventObject(view);
            view->GetEventHandler()->ProcessEvent(down);
            return;
        }
    const int key = frameKeyOf(event.GetKeyCode());
    // With Ctrl held, a grid that is not editing leaves this case and its key goes on to the
    // program's commands. The text control of a cell being edited is still caught by the test for
    // edit boxes.
    const bool inGrid = grid && !event.ControlDown();
    if (inGrid || dynamic_cast<wxTextCtrl*>(focus) ||
        (dynamic_cast<wxComboBox*>(focus) && !(focus->GetWindowStyle() & wxCB_READONLY))) {
        // Ctrl with a key an edit box does not edit by (Ctrl+S, Ctrl+P ...) is the program's: a
        // cell being edited keeps what was typed into it before the command runs, so that Ctrl+S
        // saves the value that shows.
        const int command =
            event.ControlDown() && !event.AltDown() && !editsText(event.GetKeyCode()) && key &&
                    !backstageShown()
                ? frameCommandOfKey(FrameKey::Ctrl | (event.ShiftDown() ? FrameKey::Shift : 0), key)
                : 0;
        if (!command) {
            event.Skip();
            return;
        }
        if (grid && grid->IsCellEditControlShown())
            grid->DisableCellEditControl();
        runKeyCommand(command);
        return;
    }
    if (backstageShown()) {
        // Esc alone is taken here; other keys stay with the backstage's own controls, so no
        // program command runs by key behind it.
        if (key == FrameKey::Escape)
            frame_.closeBackstage();
        else
            event.Skip();
        return;
    }
    if (event.AltDown() || !key) {
        event.Skip();
        return;
    }
    const int modifiers =
        (event.ShiftDown() ? FrameKey::Shift : 0) | (event.ControlDown() ? FrameKey::Ctrl : 0);
    const int command = frameCommandOfKey(modifiers, key);
    if (!command) {
        event.Skip();
        return;
    }
    // A key runs its command only while the command is enabled.
    runKeyCommand(command);
}

void MainFrameWindow::onMenu(wxCommandEvent& event) {
    const int command = pui::commandOf(event.GetId());
    // Ids below 0x7000 that the frame's table does not know belong to someone else, so their
    // events are passed on.
    if (command < 0x7000 && !findFrameCommand(command)) {
        event.Skip();
        return;
    }
    if (!runMenuCommand(command))
        event.Skip();
}

void MainFrameWindow::onUpdate(wxUpdateUIEvent& event) {
    const int command = pui::commandOf(event.GetId());
    if (command < 0x7000) {
        event.Skip();
        return;
    }
    // Always enabled, without asking the frame for their state.
    if (command == ui::Exit || command == ui::Help) {
        event.Enable(true);
        return;
    }
    const FrameState state = frame_.frameState(command);
    event.Enable(state.enabled);
    if (event.IsCheckable() || isCheckCommand(command))
        event.Check(state.checked);
    if (state.text) {
        if (auto* bar = dynamic_cast<wxRibbonButtonBar*>(event.GetEventObject())) {
            // Update events come again and again, so the last text is kept for each bar and button
            // and set only when it differs. A new entry starts empty, which makes the first real
            // text count as a change.
            std::string& now = buttonTexts_[{bar, event.GetId()}];
            if (now != *state.text) {
                now = *state.text;
                bar->SetButtonText(event.GetId(), wxString::FromUTF8(*state.text));
            }
        } else {
            event.SetText(wxString::FromUTF8(*state.text));
        }
    }
}

void MainFrameWindow::onDropdown(int command, wxWindow* window, wxPoint at) {
    const RibbonElement* e = findElement(command);
    if (!e || !window)
        return;
    if (e->kind == RibbonElementKind::Queue) {
        // The parts queued for placement, read again as the list opens.
        frame_.rebuildPlacementQueue();
        wxMenu menu;
        const std::vector<QueueEntry>& queue = frame_.ribbon().queue();
        for (size_t i = 0; i < queue.size(); ++i)
            menu.Append(wxID_HIGHEST + 1 + int(i), wxString::FromUTF8(queue[i].text));
        if (queue.empty())
            menu.Append(wxID_HIGHEST, "(no part queued for placement)")->Enable(false);
        // The third entry has the id wxID_HIGHEST + 3 and so gives index 2. A closed menu returns
        // a negative id and the disabled line gives -1; the range test below drops both.
        const int chosen = window->GetPopupMenuSelectionFromUser(menu, at);
        const int index = chosen - wxID_HIGHEST - 1;
        if (index >= 0 && size_t(index) < queue.size()) {
            // The command takes no argument, so the chosen part is put into the frame before it
            // runs.
            frame_.m_queuedPart = queue[size_t(index)].part;
            frame_.runCommand(33118);
        }
        return;
    }
    if (e->kind == RibbonElementKind::Gallery) {
        // The groups one after another, each item numbered over them all.
        wxMenu menu;
        // `index` counts items only, not captions or separators: after a first group of 4, the
        // second group starts at 4. That number is what quickEdit() receives.
        int index = 0;
        for (const settings::QuickEditGroup& group : settings::quickEditGroups()) {
            if (index > 0)
                menu.AppendSeparator();
            menu.Append(wxID_ANY, wxString::FromUTF8(group.caption))->Enable(false);
            for (const settings::QuickEditItem& item : group.items)
                menu.Append(wxID_HIGHEST + 1 + index++, wxString::FromUTF8(item.label));
        }
        const int chosen = window->GetPopupMenuSelectionFromUser(menu, at);
        if (chosen > wxID_HIGHEST)
            frame_.quickEdit(chosen - wxID_HIGHEST - 1);
        return;
    }
    std::vector<pui::MenuEntry> entries;
    for (const RibbonMenuEntry& m : e->menu) {
        // A menu entry with id 0 becomes an empty toolkit entry and has no state to ask for.
        if (m.id == 0) {
            entries.push_back({});
            continue;
        }
        const FrameState s = frame_.frameState(m.id);
        entries.push_back({m.id, m.text, isCheckCommand(m.id), s.checked, s.enabled, {}});
    }
    std::unique_ptr<wxMenu> menu(pui::buildMenu(entries));
    window->PopupMenu(menu.get(), at);
}

void MainFrameWindow::customiseQuickAccess() {
    // The changes are made in the editor, and the ribbon's model takes them only when the dialog
    // reports true; cancelling leaves the bar as it was.
    QuickAccessEditor editor(frame_.ribbon().quickAccess());
    if (runQuickAccessDialog(this, editor, host_.whileDialogShown))
        frame_.ribbon().setQuickAccess(editor.bar());
}

void MainFrameWindow::applyLook(int look) {
    // Any look other than Blue and Silver is shown as the third one.
    ribbon_->setLook(look == ui::Blue ? 0 : look == ui::Silver ? 1 : 2);
}

void MainFrameWindow::syncTabs() {
    // Inserting, removing and selecting pages can lead back here through the page event or the
    // model's onTabShown; the flag stops the nested call and makes onPageChanged() ignore such
    // events.
    if (syncingTabs_)
        return;
    syncingTabs_ = true;
    const CPCBEditorView& view = frame_.tabView();
    const auto pageOf = [this](int tab) {
        // A tab's number and its page in the notebook differ as soon as an earlier tab is hidden:
        // with tabs 0 and 2 shown, tab 2 is page 1. The page is therefore found by its window,
        // with -1 for a tab that is not in.
        for (size_t p = 0; p < tabs_->GetPageCount(); ++p)
            if (tabs_->GetPage(p) == tabPages_[size_t(tab)])
                return int(p);
        return -1;
    };
    // The notebook holds the shown tabs in their order. Tabs come in first, shown again (the
    // toolkit never selects a hidden page), and the active one is selected before any goes: a
    // notebook left without a selected page shows nothing.
    for (int i = 0; i < CPCBEditorView::Tabs; ++i) {
        if (view.tabShown(i) && pageOf(i) < 0) {
            // The new page goes behind the tabs with lower numbers that are already in. With tabs
            // 0 and 3 present, tab 2 finds one before it and is inserted at 1.
            size_t insert = 0;
            for (int j = 0; j < i; ++j)
                insert += pageOf(j) >= 0 ? 1 : 0;
            tabPages_[size_t(i)]->Show();
            tabs_->InsertPage(std::min(insert, tabs_->GetPageCount()), tabPages_[size_t(i)],
                              CPCBEditorView::tabLabel(i));
        }
    }
    const int active = view.activeViewIndex();
    if (const int p = active >= 0 ? pageOf(active) : -1; p >= 0 && tabs_->GetSelection() != p)
        tabs_->ChangeSelection(size_t(p));
    for (int i = 0; i < CPCBEditorView::Tabs; ++i) {
        if (const int at = pageOf(i); !view.tabShown(i) && at >= 0) {
            // RemovePage() does not destroy the page, so the view lives on and tabPages_ stays
            // valid for showing it again. The page must be hidden by hand.
            tabs_->RemovePage(size_t(at));
            tabPages_[size_t(i)]->Hide();
        }
    }
    // Checked once more, because removing pages shifts the indexes and can move the selection.
    if (const int p = active >= 0 ? pageOf(active) : -1; p >= 0 && tabs_->GetSelection() != p)
        tabs_->ChangeSelection(size_t(p));
    syncingTabs_ = false;
}

void MainFrameWindow::onPageChanged(wxBookCtrlEvent& event) {
    event.Skip();
    if (syncingTabs_ || event.GetSelection() < 0)
        return;
    wxWindow* page = tabs_->GetPage(size_t(event.GetSelection()));
    // The page's window is compared, not its position, as the notebook leaves hidden tabs out.
    for (int i = 0; i < CPCBEditorView::Tabs; ++i)
        if (tabPages_[size_t(i)] == page) {
            frame_.tabView().activateView(i);
            views_[size_t(i)]->invalidate();
        }
    syncTabs();
}

void MainFrameWindow::restorePlace() {
    if (!profile_)
        return;
    const platform::WindowPlacement place =
        platform::restoreWindowPlacement(*profile_, platform::showcmd::normal);
    std::vector<platform::WindowRect> screens;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect a = wxDisplay(i).GetClientArea();
        // wxRect's right and bottom are the last pixels inside, while WindowRect's lie one past
        // them: a screen 1920 wide at 0 has GetRight() 1919 and is stored as 1920.
        screens.push_back({a.GetLeft(), a.GetTop(), a.GetRight() + 1, a.GetBottom() + 1});
    }
    const platform::WindowRect r = pui::placeOnScreen(place.rect, screens, 1000, 760);
    // The normal size is set before maximising, so that the frame has a rectangle to return to and
    // the size handler can record it in normalRect_.
    SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (pui::sanitisedShowCommand(place.showCommand) == platform::showcmd::maximised)
        Maximize();
}

int MainFrameWindow::filterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_LEFT_DOWN && type != wxEVT_MOUSEWHEEL)
        return wxEventFilter::Event_Skip;
    auto* target = dynamic_cast<wxWindow*>(event.GetEventObject());
    // Events without a window, and those in dialogs or other top-level windows, are left alone.
    if (!target || !docking_ || wxGetTopLevelParent(target) != this)
        return wxEventFilter::Event_Skip;
    if (type == wxEVT_LEFT_DOWN) {
        // The spreadsheet pane that holds the clicked window, and the properties bar.
        static constexpr int sheets[] = {paneid::Layers,   paneid::Padstacks, paneid::Footprints,
                                         paneid::Packages, paneid::Parts,     paneid::Shapes,
                                         paneid::Text,     paneid::Nets,      paneid::Errors};
        wxWindow* pane = nullptr;
        wxWindow* properties = nullptr;
        // The walk goes from the clicked window up to the first spreadsheet pane. A click
        // elsewhere, for instance in a view, reports two nulls, and the frame is told of that too.
        for (wxWindow* w = target; w && !pane; w = w->GetParent()) {
            if (w == docking_->pane(paneid::Properties))
                properties = w;
            for (const int id : sheets)
                if (w == docking_->pane(id))
                    pane = w;
        }
        frame_.frameClicked(pane, properties);
        return wxEventFilter::Event_Skip;
    }
    // The wheel turned over the view scrolls the view, wherever the keyboard focus is, unless a
    // dialog has it.
    const int tab = frame_.tabView().activeViewIndex();
    wxWindow* focus = wxWindow::FindFocus();
    // Without a window of this program in focus, the wheel keeps its normal path.
    if (tab < 0 || !focus)
        return wxEventFilter::Event_Skip;
    for (wxWindow* w = focus; w; w = w->GetParent())
        if (dynamic_cast<wxDialog*>(w))
            return wxEventFilter::Event_Skip;
    wxWindow* view = views_[size_t(tab)]->window();
    // This also ends the redirection: the copy sent below passes through the filter again, now
    // with the view as its target, and would otherwise be sent on without end.
    if (target == view)
        return wxEventFilter::Event_Skip;
    auto& wheel = static_cast<wxMouseEvent&>(event);
    // The position is relative to the window that got the event, so it goes through screen
    // coordinates into the view's, where a zoom or scroll at the pointer needs it.
    const wxPoint screen = target->ClientToScreen(wheel.GetPosition());
    if (!view->GetScreenRect().Contains(screen))
        return wxEventFilter::Event_Skip;
    wxMouseEvent toView(wheel);
    toView.SetEventObject(view);
    toView.SetPosition(view->ScreenToClient(screen));
    view->GetEventHandler()->ProcessEvent(toView);
    // Event_Processed stops the original, so the window that had the wheel does not scroll as
    // well.
    return wxEventFilter::Event_Processed;
}

void MainFrameWindow::onClose(wxCloseEvent& event) {
    // Set before the document is asked and taken back if it refuses, so the frame counts as
    // closing while the question is open.
    frame_.closing = true;
    // A close that cannot be vetoed does not ask the document at all.
    if (event.CanVeto() && !frame_.document().CanCloseFrame()) {
        frame_.closing = false;
        event.Veto();
        return;
    }
    if (profile_) {
        // A minimised frame saves no placement, so the one stored earlier stays. The other
        // settings are saved all the same.
        if (!IsIconized()) {
            // A maximised frame saves its earlier normal rectangle, or its present one if none was
            // recorded (width 0).
            const wxRect r = IsMaximized() && normalRect_.width > 0 ? normalRect_ : GetRect();
            platform::saveWindowPlacement(
                *profile_, {r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1},
                IsMaximized() ? platform::showcmd::maximised : platform::showcmd::normal);
        }
        FrameSettings s = frame_.settings();
        // The frame's settings get the pane layout from the docking here, just before saving, as
        // the arrangement on screen is kept there.
        s.paneLayout = docking_->save();
        saveFrameSettings(*profile_, s);
    }
    // Destroy() puts the deletion of a top-level window off until pending events are handled, so
    // the object is still valid when this handler returns.
    Destroy();
}

// ---- the models' observers ----

void MainFrameWindow::categoryShown(int category, bool shown) {
    ribbon_->showPage(category, shown);
}

void MainFrameWindow::categoryActivated(int category) {
    ribbon_->activatePage(category);
}

void MainFrameWindow::minimisedChanged(bool minimised) {
    ribbon_->setMinimised(minimised);
    // The ribbon's height has changed, so the book below it has to be laid out again.
    Layout();
}

void MainFrameWindow::quickAccessChanged() {
    std::vector<pui::QuickAccessItem> items;
    for (const int id : frame_.ribbon().quickAccess())
        items.push_back({id, QuickAccessEditor::label(id), tooltipOf(id, QuickAccessEditor::label(id))});
    ribbon_->setQuickAccess(items);
}

void MainFrameWindow::paneShown(int index, bool shown, bool activate) {
    // An index outside panePlaces() is ignored, negative ones included; the sign is tested before
    // the cast, which would turn -1 into a huge number.
    if (index >= 0 && size_t(index) < panePlaces().size())
        docking_->show(panePlaces()[size_t(index)].id, shown, activate);
}

} // namespace pcb::wxui
