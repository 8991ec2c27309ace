#include "capture/shell/main_frame.h"
#include "capture/commands.h"
#include "capture/shell/window_cursors.h"

#include "capture/app_options/backstage.h"
#include "capture/shell/document_area.h"
#include "capture/shell/pane_layout.h"
#include "capture/shell/part_samples.h"
#include "capture/shell/quick_access.h"
#include "capture/shell/ribbon.h"
#include "platform/ui/backstage.h"
#include "platform/ui/docking.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/window_place.h"
#include <wx/aui/auibook.h>
#include <wx/simplebook.h>

#include "capture/app_options/help_manager.h"
#include "capture/backannotate/back_annotation.h"
#include "capture/cfg_items.h"
#include "capture/cfg_keys.h"
#include "capture/companion/configure_tools.h"
#include "capture/companion/ipc_sched.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/error_reporter.h"
#include "capture/mrp_list.h"
#include "capture/option_dialogs/questions.h"
#include "capture/page.h"
#include "capture/panes/part_choosers.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/sheet_dialogs/window_options.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/frame_switches.h"
#include "capture/shell/msg_view_pane.h"
#include "capture/shell/part_drop.h"
#include "capture/shell/recent_parts.h"
#include "capture/shell/simulation_commands.h"
#include "capture/shell/simulation_flow.h"
#include "capture/shell/tool_table.h"
#include "capture/shell/window_title.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/si_dialogs/digital_setup.h"
#include "capture/si_dialogs/fpga_sub_design.h"
#include "capture/si_dialogs/kestrin_dialog.h"
#include "capture/sim_dialogs/bias_commands.h"
#include "capture/sim_dialogs/marker_color.h"
#include "capture/sim_dialogs/model_command.h"
#include "capture/sim_dialogs/setup_commands.h"
#include "capture/sim_dialogs/simulation_tools.h"
#include "capture/sim_dialogs/stimulus_command.h"
#include "capture/sim_dialogs/viewer_dialogs.h"
#include "capture/wizards/zoom_dialog.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"
#include "platform/registry.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <strings.h>
#include <vector>

namespace capture {

namespace {

// Commands of the view's table that the frame runs.
bool isFrameCommand(int id) {
    const viewCommand* command = findViewCommand(id);
    return command && command->runner == commandRunner::frame;
}

// Rules whose items carry a check mark.
bool isCheckRule(updateRule rule) {
    switch (rule) {
    case updateRule::ortho:
    case updateRule::anyAngle:
    case updateRule::grid:
    case updateRule::layer15:
    case updateRule::layer24:
    case updateRule::biasState:
    case updateRule::biasV:
    case updateRule::biasI:
    case updateRule::layer33:
    case updateRule::layer32:
    case updateRule::instance:
    case updateRule::definition:
    case updateRule::pageSize:
    case updateRule::optParams:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace {

int keyModifiers(const wxKeyboardState& state) {
    return (state.ShiftDown() ? keymod::shift : 0) | (state.ControlDown() ? keymod::ctrl : 0) |
           (state.AltDown() ? keymod::alt : 0);
}

// The key table's name of a key, or 0.
int viewKeyOf(int code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == ' ')
        return code;
    if (code >= WXK_F1 && code <= WXK_F12)
        return viewKey::f1 + (code - WXK_F1);
    switch (code) {
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return viewKey::del;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return viewKey::home;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return viewKey::pageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return viewKey::pageDown;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return viewKey::enter;
    case WXK_ESCAPE:
        return viewKey::escape;
    case WXK_NUMPAD_ADD:
        return viewKey::keypadPlus;
    default:
        return 0;
    }
}

} // namespace

// ---- child frame ----

int CChildFrame::showPageNow(int number) {
    shown_ = true;
    return view_->showPage(number);
}

void CChildFrame::followWindow(CChildFrame& from) {
    if (const int page = from.view().currentPageNumber(); page > 0) {
        firstPage_ = page;
        if (shown_)
            (void)view_->showPage(page);
    }
    if (input_ && from.input_)
        input_->followWindow(*from.input_);
    updateTitle();
}

namespace {

// A part dragged from the Parts pane and dropped on the drawing window is placed where it fell.
class partDropTarget : public wxTextDropTarget {
public:
    explicit partDropTarget(CChildFrame& frame) : frame_(&frame) {}
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override {
        const std::optional<std::string> name = partOfDragText(text.utf8_string());
        windowInputHandler* input = frame_->inputHandler();
        if (!name || !input || !dropPart(*input, *name, zpoint{x, y}))
            return false;
        frame_->drawWindow().SetFocus();
        frame_->updateTitle();
        return true;
    }

private:
    CChildFrame* frame_;
};

} // namespace

CChildFrame::CChildFrame(CMainFrame* parent, CVschedDoc& document)
    : wxPanel(&parent->documents(), wxID_ANY), doc_(&document), view_(std::make_unique<schView>(document)),
      main_(parent), title_(wxString::FromUTF8(document.title())) {
    titledPath_ = document.pathName();
    window_ = new wxDrawWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    // The bars stand from the start, so the first page is fitted to the client area they leave.
    window_->showScrollPositions({0, 0});
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window_, 1, wxEXPAND);
    SetSizer(sizer);
    view_->attach(&window_->env());
    window_->setPaintHandler([this](grWindow& env) {
        // The first page is shown at the window's first paint, when the window has the size
        // it is shown at, so that Fit fits it.
        if (!shown_) {
            shown_ = true;
            if (doc_->getSchematic() && doc_->getSchematic()->pageCount() > 0 &&
                view_->showPage(firstPage_) == 0) {
                opening_ = view_->shownView();
                fittedAt_ = window_->GetClientSize();
            }
            if (auto* main = dynamic_cast<CMainFrame*>(GetMDIParent()))
                main->CallAfter([main, doc = doc_] {
                    main->updateFrameCounts(*doc);
                    main->updateStatusBar();
                });
        }
        const wxSize client = window_->GetClientSize();
        if (opening_ && view_->shownView() != *opening_)
            opening_.reset();
        if (opening_ && client != fittedAt_) {
            // The window took its size after the first page was fitted (a layout, a frame
            // placed or maximised): the opening view is fitted to the size it now has.
            view_->refit();
            opening_ = view_->shownView();
            fittedAt_ = client;
            // The status bar's zoom follows the zoom the window now shows.
            if (auto* main = dynamic_cast<CMainFrame*>(GetMDIParent()))
                main->CallAfter([main] { main->updateStatusBar(); });
        }
        if (frozen_ && middle_.state() == middleButtonTool::mode::dragZoom) {
            // While a drag-zoom is held the window shows its frozen picture and the zoom's lines.
            frozen_->copyTo(window_->backing(), zbox{0, 0, client.x, client.y}, zpoint{0, 0});
            dragZoomFeedback feedback;
            middle_.feedback(zpoint{client.x, client.y}, feedback);
            drawDragZoomFeedback(window_->backing(), feedback);
            return;
        }
        currentDrawenv scope(&env);
        zbox area;
        if (!env.beginDraw(drawForPaint, &area, nullptr))
            return;
        view_->paint(&area);
        env.endDraw(false, false);
        if (middle_.state() == middleButtonTool::mode::panning)
            drawPanIndicator(window_->backing(), middle_.pressPoint(), middle_.mousePoint());
        // Every change of the area shown repaints the window: the scroll bars follow it then,
        // once the paint is over (showing a bar may change the client size).
        if (const zpoint bars = view_->scrollBarPositions(); bars != shownBars_) {
            shownBars_ = bars;
            wxWeakRef<CChildFrame> self(this);
            CallAfter([self, bars] {
                if (self)
                    self->window_->showScrollPositions(bars);
            });
        }
    });
    Bind(wxEVT_MENU, &CChildFrame::onCommand, this);
    Bind(wxEVT_UPDATE_UI, &CChildFrame::onUpdateCommand, this);
    window_->Bind(wxEVT_KEY_DOWN, &CChildFrame::onKey, this);
    // Scroll codes as the platform numbers them: line up 0, line down 1, page up 2, page
    // down 3, thumb position 4, thumb track 5, top 6, bottom 7.
    const std::pair<wxEventTypeTag<wxScrollWinEvent>, int> scrolls[] = {
        {wxEVT_SCROLLWIN_LINEUP, 0},   {wxEVT_SCROLLWIN_LINEDOWN, 1},     {wxEVT_SCROLLWIN_PAGEUP, 2},
        {wxEVT_SCROLLWIN_PAGEDOWN, 3}, {wxEVT_SCROLLWIN_THUMBRELEASE, 4}, {wxEVT_SCROLLWIN_THUMBTRACK, 5},
        {wxEVT_SCROLLWIN_TOP, 6},      {wxEVT_SCROLLWIN_BOTTOM, 7}};
    for (const auto& [type, code] : scrolls)
        window_->Bind(type, [this, scrollCode = code](wxScrollWinEvent& event) {
            windowScroll scroll;
            scroll.vertical = event.GetOrientation() == wxVERTICAL;
            scroll.code = scrollCode;
            scroll.position = event.GetPosition();
            // A scroll bar clicked or dragged is a part of the window as its drawing is; the
            // toolkit tells no press on it, but the pointer stands on it (the wheel over the
            // drawing scrolls a window without bringing it forward).
            const wxPoint pointer = window_->ScreenToClient(wxGetMousePosition());
            if (wxRect(window_->GetSize()).Contains(pointer) &&
                !wxRect(window_->GetClientSize()).Contains(pointer))
                comeForward();
            // A thumb moved with no button held (a click on the trough that moves the thumb
            // there, or a key) is where it stays: its position counts at once.
            if (scroll.code == scrollcode::thumbTrack && !wxGetMouseState().LeftIsDown())
                scroll.code = scrollcode::thumbPosition;
            if (input_ && input_->onScroll(scroll))
                return;
            if (view_->scroll(scroll.vertical, scroll.code, scroll.position))
                updateTitle();
            // The bar shows where the view stands, also when it could not go where it was put.
            shownBars_ = view_->scrollBarPositions();
            window_->showScrollPositions(shownBars_);
        });
    // The auto-pan controller's steps scroll the view both ways at once; the gesture under way
    // then follows the pointer to where it now stands on the drawing.
    window_->setScrollHandler([this](int32_t horizontal, int32_t vertical) {
        if (!view_->scrollBoth(horizontal, 0, vertical, 0))
            return;
        if (input_) {
            windowMouse follow;
            follow.at = window_->cursorPosition();
            (void)input_->onMouse(follow);
        }
        window_->Update();
    });
    window_->setTimerHandler([](int32_t id) { (void)programAutoPan().onTimer(id); });
    panTimer_.SetOwner(this, middleButtonTool::panTimerId);
    Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent&) {
            middle_.panTick(window_->env());
            window_->invalidate(nullptr, true);
        },
        middleButtonTool::panTimerId);
    window_->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        panTimer_.Stop();
        middle_.release(nullptr, {});
        frozen_.reset();
        window_->invalidate(nullptr, true);
    });
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
          wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
        window_->Bind(type, &CChildFrame::onMouse, this);
    Bind(wxEVT_CLOSE_WINDOW, &CChildFrame::onClose, this);
    window_->SetDropTarget(new partDropTarget(*this));
    parent->documents().add(this, title_);
}

void CChildFrame::placePartNamed(const std::string& name) {
    if (!input_ || !input_->placePart(name))
        errorReporter::showError(choosermsg::partNotFound);
    drawWindow().SetFocus();
    updateTitle();
}

namespace {

// The document area a window stands in: its tab's notebook, or the area it floats in.
documentArea* areaOf(wxWindow* window) {
    for (wxWindow* w = window ? window->GetParent() : nullptr; w; w = w->GetParent())
        if (auto* area = dynamic_cast<documentArea*>(w))
            return area;
    return nullptr;
}

} // namespace

CChildFrame::~CChildFrame() {
    panTimer_.Stop();
    view_->attach(nullptr);
    if (documentArea* area = areaOf(this))
        area->forget(this);
}

void CChildFrame::SetTitle(const wxString& title) {
    title_ = title;
    if (documentArea* area = areaOf(this))
        area->setTitle(this, title);
}

void CChildFrame::Activate() {
    if (documentArea* area = areaOf(this))
        area->activate(this);
}

bool CChildFrame::Destroy() {
    if (closing_)
        return true;
    closing_ = true;
    panTimer_.Stop();
    if (documentArea* area = areaOf(this))
        area->forget(this);
    Hide();
    wxWeakRef<CChildFrame> self(this);
    wxTheApp->CallAfter([self] {
        if (self)
            delete self.get();
    });
    return true;
}

void CChildFrame::updateTitle(int number) {
    if (number >= 0)
        titleNumber_ = number;
    titleFacts facts = titleFactsOf(*doc_, *view_, titleNumber_);
    if (input_)
        if (std::optional<std::string> hierarchy = input_->hierarchyText())
            facts.hierarchy = *hierarchy;
    const wxString title = wxString::FromUTF8(windowTitleText(facts));
    if (GetTitle() != title)
        SetTitle(title);
    // Saved under a new name (Save As, or an untitled design's first save): a recent file now.
    if (const std::string& path = doc_->pathName(); !path.empty() && path != titledPath_) {
        titledPath_ = path;
        if (main_)
            main_->noteRecentFile(path);
    }
}

bool CChildFrame::runCommand(int command) {
    const viewCommand* entry = findViewCommand(command);
    if (!entry)
        return false;
    // No command runs under a pan in progress.
    programAutoPan().stop();
    opening_.reset();
    const selectionFacts facts = commandFacts();
    // The action handler is offered the command first: the editor runs the editing commands
    // and saves through its own command.
    if (input_ && viewCommandState(command, view_.get(), facts, true, true).enabled &&
        input_->runCommand(command)) {
        commandDone(command);
        return true;
    }
    if (isFrameCommand(command))
        return false;
    switch (runViewCommand(*view_, command, facts)) {
    case commandResult::notBuilt: {
        platform::MessageBoxRequest box;
        box.text = notBuiltMessage(command);
        box.caption = programName;
        box.icon = platform::MbIcon::Information;
        box.batchAnswer = platform::MbResult::Ok;
        platform::messageBox(box);
        return true;
    }
    case commandResult::done:
        break;
    default:
        return true;
    }
    commandDone(command);
    return true;
}

void CChildFrame::commandDone(int command) {
    if (auto* main = dynamic_cast<CMainFrame*>(GetMDIParent())) {
        main->updateFrameCounts(*doc_);
        main->showCommandMode(command);
        main->updateStatusBar();
    } else {
        updateTitle();
    }
}

void CChildFrame::onCommand(wxCommandEvent& event) {
    if (!runCommand(commandOf(event.GetId())))
        event.Skip();
}

void CChildFrame::onUpdateCommand(wxUpdateUIEvent& event) {
    const int command = commandOf(event.GetId());
    const viewCommand* entry = findViewCommand(command);
    if (!entry || isFrameCommand(command)) {
        event.Skip();
        return;
    }
    const commandState state = viewCommandState(command, view_.get(), commandFacts(), true, true);
    event.Enable(state.enabled);
    if (isCheckRule(entry->rule))
        event.Check(state.checked);
    if (state.text)
        event.SetText(wxString::FromUTF8(*state.text));
}

void CChildFrame::onKey(wxKeyEvent& event) {
    opening_.reset();
    const int modifiers = keyModifiers(event);
    const int key = viewKeyOf(event.GetKeyCode());
    const int command = key ? viewCommandOfKey(modifiers, key) : 0;
    // The frame's keys come first, as accelerators do: F6 goes to the next pane even where the
    // editor's F4 to F9 switch its settings.
    if (command && isFrameCommand(command)) {
        if (auto* main = dynamic_cast<CMainFrame*>(GetMDIParent()))
            main->CallAfter([main, command] { main->runKeyCommand(command); });
        return;
    }
    if (key && input_ && input_->onKey(modifiers, key)) {
        updateTitle();
        return;
    }
    if (!command) {
        event.Skip();
        return;
    }
    // A key runs its command as the menu would, and nothing while the command is disabled.
    if (const viewCommand* entry = findViewCommand(command); entry && !isFrameCommand(command)) {
        if (viewCommandState(command, view_.get(), commandFacts(), true, true).enabled)
            runCommand(command);
        return;
    }
    if (auto* main = dynamic_cast<CMainFrame*>(GetMDIParent()))
        main->CallAfter([main, command] { main->runKeyCommand(command); });
}

void CChildFrame::comeForward() {
    // Whether or not the keys already go to it.
    if (documentArea* area = areaOf(this);
        area && area->floating() && (area->current() != this || !area->inFront(this)))
        area->activate(this);
}

void CChildFrame::onMouse(wxMouseEvent& event) {
    if (event.GetEventType() != wxEVT_MOTION)
        opening_.reset();
    if (event.ButtonDown()) {
        comeForward();
        // A click in a tile the designer had not worked in makes it the window worked in
        // before the click is taken.
        if (auto* main = dynamic_cast<CMainFrame*>(GetMDIParent()))
            main->noteActiveWindow(this);
    }
    windowMouse mouse;
    mouse.at = {event.GetX(), event.GetY()};
    mouse.modifiers = keyModifiers(event);
    const wxEventType type = event.GetEventType();
    using kind = windowMouse::kind;
    if (type == wxEVT_LEFT_DOWN)
        mouse.what = kind::leftDown;
    else if (type == wxEVT_LEFT_UP)
        mouse.what = kind::leftUp;
    else if (type == wxEVT_LEFT_DCLICK)
        mouse.what = kind::leftDouble;
    else if (type == wxEVT_RIGHT_DOWN)
        mouse.what = kind::rightDown;
    else if (type == wxEVT_RIGHT_UP)
        mouse.what = kind::rightUp;
    else if (type == wxEVT_RIGHT_DCLICK)
        mouse.what = kind::rightDouble;
    else if (type == wxEVT_MIDDLE_DOWN)
        mouse.what = kind::middleDown;
    else if (type == wxEVT_MIDDLE_UP)
        mouse.what = kind::middleUp;
    else if (type == wxEVT_MOUSEWHEEL) {
        mouse.what = kind::wheel;
        mouse.wheelDelta = event.GetWheelRotation();
    }
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN) {
        window_->SetFocus();
        // The window in use shows the program's cursors and pans with the settings of now.
        setCursorWindow(window_);
        applyAutoPanSettings();
    }
    // While Auto-Pan is on, the controller watches the pointer (and whether a button is held)
    // and scrolls the view while it rests in an edge zone, until the drag ends; without it, a
    // point dragged onto the window's edge brings the drawing beyond into view.
    if (type == wxEVT_LEFT_UP)
        programAutoPan().stop();
    if (type == wxEVT_MOTION && middle_.state() == middleButtonTool::mode::idle) {
        const bool dragging = event.LeftIsDown() || event.RightIsDown();
        if (cfg::autoPan) {
            setCursorWindow(window_);
            (void)programAutoPan().onMouseMove(window_, event.GetX(), event.GetY(), dragging);
        } else if (dragging && event.LeftIsDown()) {
            grWindow& env = window_->env();
            currentDrawenv scope(&env);
            zpoint at{event.GetX(), event.GetY()};
            env.beginDraw(drawNow, nullptr, nullptr);
            env.deviceToLogical(at);
            const bool scrolled = env.scrollToPoint(at) != 0;
            env.endDraw(false, false);
            if (scrolled)
                window_->invalidate(nullptr, true);
        }
    }
    // While the middle button pans or zooms, the pointer is its own.
    if (middle_.state() != middleButtonTool::mode::idle && onMiddleButton(event))
        return;
    if (input_ && input_->onMouse(mouse)) {
        // A gesture may have changed the design: the modified mark follows.
        if (mouse.what != kind::move)
            updateTitle();
        return;
    }
    if (onMiddleButton(event))
        return;
    event.Skip();
}

bool CChildFrame::onMiddleButton(wxMouseEvent& event) {
    const zpoint at{event.GetX(), event.GetY()};
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MIDDLE_DOWN) {
        if (middle_.press(at, event.ShiftDown()))
            panTimer_.Start(middleButtonTool::panIntervalMs);
        if (middle_.state() == middleButtonTool::mode::dragZoom) {
            const wxSize client = window_->GetClientSize();
            frozen_ = deviceContext::createImage(std::max(client.x, 1), std::max(client.y, 1));
            window_->backing().copyTo(*frozen_, zbox{0, 0, client.x, client.y}, zpoint{0, 0});
        }
        // The whole window is painted again while the button is held, so no old feedback stays.
        window_->invalidate(nullptr, true);
        if (!window_->HasCapture())
            window_->CaptureMouse();
        return true;
    }
    if (middle_.state() == middleButtonTool::mode::idle)
        return false;
    if (type == wxEVT_MOTION) {
        middle_.move(at);
        window_->invalidate(nullptr, true);
        return true;
    }
    if (type != wxEVT_MIDDLE_UP)
        return false;
    panTimer_.Stop();
    const wxSize client = window_->GetClientSize();
    middle_.release(&window_->env(), zpoint{client.x, client.y});
    frozen_.reset();
    if (window_->HasCapture())
        window_->ReleaseMouse();
    window_->invalidate(nullptr, true);
    if (auto* main = dynamic_cast<CMainFrame*>(GetMDIParent()))
        main->updateStatusBar();
    return true;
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
    // The status bar and the panes follow the window in front; a tab's close button closes
    // its window as the window's own close does (the save question with the last one).
    documents_->onActivated = [this] {
        noteActiveWindow(activeChild());
        if (CChildFrame* child = activeChild())
            child->drawWindow().SetFocus();
        CallAfter([this] { updateStatusBar(); });
    };
    documents_->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
        noteActiveWindow(activeChild());
        CallAfter([this] { updateStatusBar(); });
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
    // Outside the drawing windows (a pane, the ribbon) the frame's keys still run its commands
    // (F6, the panes, New, Open, ...), but not while a text is typed into an edit box.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        event.Skip();
        wxWindow* focus = wxWindow::FindFocus();
        for (wxWindow* w = focus; w; w = w->GetParent())
            if (dynamic_cast<wxDrawWindow*>(w) || w == static_cast<wxWindow*>(backstage_))
                return;
        if (dynamic_cast<wxTextCtrl*>(focus) || dynamic_cast<wxComboBox*>(focus))
            return;
        const int key = viewKeyOf(event.GetKeyCode());
        const int command = key ? viewCommandOfKey(keyModifiers(event), key) : 0;
        if (command && isFrameCommand(command)) {
            event.Skip(false);
            CallAfter([this, command] { runKeyCommand(command); });
        }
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
    // The part editor windows come and go beside the frame: the category follows them.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        followPartEditors();
        // However the active window changed (a window closed, a tab dragged away).
        noteActiveWindow(activeChild());
        event.Skip();
    });
    autosaveTimer_.SetOwner(this, wxWindow::NewControlId());
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { app_->autosaveTick(); }, autosaveTimer_.GetId());
    autosaveTimer_.Start(60 * 1000);
}

CMainFrame::~CMainFrame() = default;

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
    return companion::dispatchCommand(command, requests_.get()).code == 0;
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

void CMainFrame::configureLayoutTools() {
    toolDescArray* table = toolTable();
    if (!table)
        return;
    std::vector<translatorDef*> formats;
    for (const auto& entry : table->entries()) {
        const char* name = entry->name ? entry->name->c_str() : "";
        if (strcasecmp(name, "ZUDUZI") != 0 && strcasecmp(name, "KESTRIN") != 0 &&
            strcasecmp(name, "XILINX") != 0)
            formats.push_back(entry.get());
    }
    if (configureLayoutEditor(formats, [] { return saveToolTable(); }) == 0)
        platform::messageBox({.text = "The settings could not be written.",
                              .caption = programName,
                              .icon = platform::MbIcon::Warning});
}

void CMainFrame::runSimulationFlow(CChildFrame& child, bool simulate) {
    toolDescArray* table = toolTable();
    const translatorDef* def = table ? table->find("ZUDUZI") : nullptr;
    if (!def)
        return;
    struct frameHost : simulationCommandHost {
        CMainFrame* frame;
        CChildFrame* child;
        int saveAs(CVschedDoc& doc) override {
            frame->ProcessCommand(toolkitId(cmd::saveAs));
            return doc.pathName().empty() ? 2669 : 0;
        }
        void analysisSetup(CVschedDoc& doc) override {
            (void)analysisSetupCommand(*doc.getSchematic());
            frame->updateFrameCounts(doc);
        }
        int editStimuli(CVschedDoc&) override {
            frame->runSimulationTool(*child, cmd::editStimuli);
            return 0;
        }
        void releaseStimulusFile(const std::string& file) override {
            if (ipcSched::instance().stimulusEditorHasFile(file))
                (void)ipcSched::instance().saveAndCloseInStimulusEditor(file);
        }
        std::vector<CVschedDoc*> hierarchyOf(CVschedDoc& root) override {
            return hierarchyDocuments(frame->app(), root);
        }
        void prompt(const std::string& text) override { frame->showProgress(text, false); }
        void showError(int code) override { errorReporter::showError(code, 0, nullptr); }
    } host;
    host.frame = this;
    host.child = &child;
    waitCursor busy;
    // The companion requests' simulator line: a PLD check it starts is answered there.
    if (simulate)
        (void)simulateCommand(host, requests_->simulation(), child.document(), *def);
    else
        (void)createNetlistCommand(host, requests_->simulation(), child.document(), *def);
    updateFrameCounts(child.document());
    child.updateTitle();
}

void CMainFrame::runSignalIntegrityDialog(CChildFrame& child) {
    struct frameSiHost : siHost {
        CMainFrame* frame;
        CVschedDoc* doc;
        int simulate(schematic&, const char* entry) override {
            toolDescArray* table = toolTable();
            const translatorDef* def = table ? table->find(entry) : nullptr;
            if (!def)
                return 1;
            waitCursor busy;
            const int status = frame->requests_->simulation().runSimulation(*doc, *def);
            if (status != 0 && status != 2453 && status != 2431)
                errorReporter::showError(status, 0, nullptr);
            return status;
        }
        std::string chooseFile(const std::string& title, const std::string& filter,
                               const std::string& current) override {
            wxFileDialog chooser(
                frame, wxString::FromUTF8(title), wxEmptyString, wxString::FromUTF8(current),
                wxString::FromUTF8(filter.substr(0, filter.size() - (filter.ends_with("|") ? 1 : 0))),
                wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            return chooser.ShowModal() == wxID_OK ? chooser.GetPath().utf8_string() : std::string();
        }
        void setPrompt(const std::string& text) override { frame->showProgress(text, false); }
    } host;
    host.frame = this;
    host.doc = &child.document();
    schematic* design = child.document().getSchematic();
    if (design && runSignalIntegrity(host, *design))
        child.updateTitle();
}

namespace {

// The stimulus editor as the companion link reaches it.
stimulusEditorLink stimulusEditor(simulatorLine& line) {
    ipcSched& link = ipcSched::instance();
    const std::string program = cfg::NUVIKCMD.c_str();
    stimulusEditorLink editor;
    editor.start = [&line, program] { return line.startCompanion(program, toolmsg::nuvikBit); };
    editor.holdsFile = [&link](const std::string& file) { return link.stimulusEditorHasFile(file); };
    editor.saveAndClose = [&link](const std::string& file) {
        return link.saveAndCloseInStimulusEditor(file);
    };
    editor.openFile = [&link, program](const std::string& file) {
        return link.openStimulusFile(file, program);
    };
    editor.editStimulus = [&link, program](const std::string& name, int width, const std::string& kind,
                                           const std::string& file, bool isNew) {
        return link.editStimulus(name, width, kind, file, isNew, program);
    };
    editor.beginBatch = [&link] { link.beginBatch(); };
    editor.endBatch = [&link] { link.endStimulusBatch(); };
    return editor;
}

} // namespace

void CMainFrame::editSelectedItems(CChildFrame& child, int command) {
    schematic* design = child.document().getSchematic();
    page* pg = child.view().currentPage();
    windowInputHandler* input = child.inputHandler();
    if (!design || !pg || !input)
        return;
    const auto saveAs = [this, &child](schematic&) {
        ProcessCommand(toolkitId(cmd::saveAs));
        return !child.document().pathName().empty();
    };
    const auto prompt = [this](const std::string& text) { showProgress(text, false); };
    std::vector<std::pair<schitem*, schitem*>> replaced;
    if (command == cmd::assignStimulus) {
        toolHooks hooks;
        hooks.saveAs = saveAs;
        hooks.prompt = prompt;
        replaced = assignStimulusCommand(*design, *pg, input->selectedItems(),
                                         stimulusEditor(requests_->simulation()), hooks)
                       .replaced;
    } else {
        modelCommandHooks hooks;
        hooks.saveAs = saveAs;
        hooks.prompt = prompt;
        replaced = editModelCommand(*design, *pg, input->selectedItems(), hooks).replaced;
    }
    if (!replaced.empty()) {
        std::vector<schitem*> versions;
        for (const auto& [old, now] : replaced)
            versions.push_back(now);
        (void)input->selectItems(versions, true, nullptr);
    }
    for (CChildFrame* c : windowsOf(child.document()))
        c->drawWindow().Refresh();
    updateFrameCounts(child.document());
    child.updateTitle();
}

void CMainFrame::runSimulationTool(CChildFrame& child, int command) {
    schematic* design = child.document().getSchematic();
    if (!design)
        return;
    simulatorLine& line = requests_->simulation();
    toolDescArray* table = toolTable();
    const translatorDef* simulator = table ? table->find("ZUDUZI") : nullptr;
    toolHooks hooks;
    hooks.netlistExtension = simulator && simulator->ext ? *simulator->ext : std::string();
    hooks.saveAs = [this, &child](schematic&) {
        ProcessCommand(toolkitId(cmd::saveAs));
        return !child.document().pathName().empty();
    };
    hooks.createNetlist = [&](schematic&) {
        return simulator ? line.createNetlist(child.document(), *simulator) : 1;
    };
    hooks.startProgram = [&line](const std::string& program, int bit) {
        return line.startCompanion(program, bit);
    };
    hooks.openFile = [](const std::string& file, int bit) {
        return ipcSched::instance().openFileInProgram(file, bit);
    };
    hooks.prompt = [this](const std::string& text) { showProgress(text, false); };
    // The netlister's failures; a program that did not start is told by the line.
    hooks.showError = [](int code, const std::string&) {
        if (code != 2453 && code != 2431)
            errorReporter::showError(code, 0, nullptr);
    };
    waitCursor busy;
    if (command == cmd::runTravene)
        (void)runOptimizerCommand(*design, hooks);
    else if (command == cmd::runZelvo)
        (void)runPldSynthesisCommand(*design, hooks);
    else if (command == cmd::electricalRuleCheck)
        (void)electricalRuleCheckCommand(*design, hooks);
    else if (command == cmd::editStimuli) {
        (void)editStimuliCommand(*design, stimulusEditor(line), hooks);
    } else if (simulator)
        (void)createLvsNetlistCommand(*design, *simulator, hooks);
    // What the check or the netlister found goes to the Messages pane, each with its place.
    child.document().showDesignMessages();
    updateFrameCounts(child.document());
}

void CMainFrame::onUpdateViewCommand(wxUpdateUIEvent& event) {
    // Reached when no child frame answered: without a window the view's commands are off,
    // and the frame's own need a window to act on.
    const int command = commandOf(event.GetId());
    const viewCommand* entry = findViewCommand(command);
    if (!entry) {
        event.Skip();
        return;
    }
    CChildFrame* child = activeChild();
    if (command == cmd::configureLayoutEditor) {
        event.Enable(true); // the settings' dialog needs no design
        return;
    }
    if (command == cmd::editModel || command == cmd::assignStimulus) {
        event.Enable(child &&
                     viewCommandState(command, &child->view(), child->commandFacts(), true, true).enabled);
        return;
    }
    if (isFrameCommand(command)) {
        // The frame's commands follow their rules in the active window, or with none.
        const commandState state =
            child ? viewCommandState(command, &child->view(), child->commandFacts(), true, true)
                  : viewCommandState(command, nullptr, {}, false, true);
        event.Enable(state.enabled);
        if (isCheckRule(entry->rule))
            event.Check(state.checked);
        return;
    }
    const commandState state =
        child ? viewCommandState(command, &child->view(), child->commandFacts(), true, true) : commandState{};
    event.Enable(state.enabled);
    if (isCheckRule(entry->rule))
        event.Check(state.checked);
}

void CMainFrame::showProgress(const std::string& text, bool busy) {
    statusBar_->model().setPrompt(text.c_str());
    if (busy)
        wxBeginBusyCursor();
    else if (wxIsBusy())
        wxEndBusyCursor();
    // The text shows while the work goes on, before the loop runs again.
    statusBar_->Update();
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

void CMainFrame::runKeyCommand(int command) {
    (void)ProcessCommand(toolkitId(command));
}

bool CMainFrame::commandEnabled(int command) {
    wxUpdateUIEvent state(toolkitId(command));
    state.SetEventObject(this);
    HandleWindowEvent(state);
    return !state.GetSetEnabled() || state.GetEnabled();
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
    updateStatusBar();
}

void CMainFrame::showCommandMode(int id) {
    // The ribbon's text of the command, else its text in the command table.
    std::string text = ribbonTextOf(id);
    if (const viewCommand* command = findViewCommand(id); text.empty() && command) {
        text = command->menuText ? command->menuText : command->text;
        text = text.substr(0, text.find('\t'));
        std::erase(text, '&');
    }
    modeCommand_ = id;
    statusBar_->model().setModeText(text);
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
    bar.showGrid();
    // Snapping and the wire settings show the configuration.
    bar.selectSnapMode(cfg::stayOnGrid.value > 0 ? 1 : 0, 1);
    bar.selectStretchMode(cfg::rubberband.value ? 1 : 0, 1);
    bar.selectAngleMode(cfg::orthogonal.value ? 1 : 0, 1);
}

void CMainFrame::onStatusCommand(int id) {
    // The combos, the sheet selector and the zoom pane carry what was chosen in the bar; every
    // button is a command of its own and goes the way the ribbon's and the keys' go.
    CChildFrame* child = activeChild();
    switch (id) {
    case cmd::snapCombo:
        cfg::stayOnGrid.setAndFlipModified(statusBar_->model().chosenSnapMode());
        return;
    case cmd::stretchCombo:
        cfg::rubberband.setAndFlipModified(statusBar_->model().chosenStretchMode());
        return;
    case cmd::angleCombo:
        cfg::orthogonal.setAndFlipModified(statusBar_->model().chosenAngleMode());
        return;
    case statusid::zoomPane: {
        zoomRequest zoom;
        if (!child || !askZoom(activeViewZoomLevel(), zoom))
            return;
        if (zoom.zoomAll)
            (void)ProcessCommand(toolkitId(cmd::zoomEntirePage));
        else
            zoomActiveView(zoom.percent);
        return;
    }
    case cmd::sheetCombo:
        if (child && statusBar_->model().chosenPage() > 0) {
            child->view().showPage(statusBar_->model().chosenPage());
            child->drawWindow().Refresh();
            updateFrameCounts(child->document());
            updateStatusBar();
        }
        return;
    default:
        (void)ProcessCommand(toolkitId(id));
        // A button that changes the grid or the zoom shows it at once.
        updateStatusBar();
    }
}

void CMainFrame::openWindow(CVschedDoc& document) {
    const bool first = windowsOf(document).empty();
    auto* child = new CChildFrame(this, document);
    if (inputFactory_)
        child->setInputHandler(inputFactory_(*child));
    child->Activate();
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
    case cmd::fileNew:
        app_->onFileNew();
        break;
    case cmd::help: // Help without a window (a window's view opens it itself)
        (void)CHelpManager().openDocument(cmd::help);
        break;
    case cmd::checkForUpdates: {
        // The Help page's update check, with its message when the updater cannot start.
        CBackStagePageHelp help;
        (void)help.onButton(helppage::updates);
        break;
    }
    case cmd::recentParts:
        openDropdown(cmd::recentParts);
        break;
    case cmd::pageSetup:
        pageSetup();
        break;
    case cmd::nextPane:
    case cmd::previousPane:
        focusNextPane(command == cmd::nextPane);
        break;
    case cmd::properties:
    case cmd::displayPane:
    case cmd::messagesPane:
    case cmd::navigationPane:
    case cmd::partsPane:
    case cmd::messageLogPane:
        showPaneOf(command);
        break;
    case cmd::resetPanes:
        resetPanes();
        break;
    case cmd::lookBlue:
    case cmd::lookSilver:
    case cmd::lookBlack:
        applyLook(command);
        break;
    case cmd::editLibrary:
        if (!confirmLibraryEditQuestion())
            break;
        // A pending placement ends first; the part editor opens on a new library.
        if (child)
            child->runCommand(cmd::cancel);
        if (partEditors_.openEmpty)
            partEditors_.openEmpty();
        break;
    case cmd::editInstance:
    case cmd::editDefinition:
        if (child)
            editInstance(*child, command == cmd::editInstance);
        break;
    case cmd::viewPackageDefinition:
        if (child)
            viewPackageDefinitions(*child);
        break;
    case cmd::pageSize:
        // The sheet page of the Options dialog holds the page's size.
        if (child)
            child->runCommand(cmd::sheetOptions);
        break;
    case cmd::closePartEditor:
        if (partEditors_.run)
            partEditors_.run(cmd::closePartEditor);
        break;
    // The ribbon's drop-down buttons: their menus' items do the work.
    case cmd::forwardAnnotation:
    case cmd::findMenu:
    case cmd::alignMenu:
    case cmd::switchWindowsMenu:
    case cmd::shapeMenu:
    case cmd::arrangeMenu:
    case cmd::panesMenu:
    case cmd::moreEditing:
    case cmd::moreSheet:
    case cmd::moreOptions:
    case cmd::moreLayout:
    case cmd::moreLibrary:
    case cmd::moreFpga:
        break;
    case cmd::fileOpen: {
        // The program's file chooser (the toolkit's dialog), as every other command asks for a file.
        fileChooserRequest request;
        request.title = "Open";
        request.mustExist = true;
        request.filters = {{"Schematics (*.sch)", "*.sch;*.SCH"}};
        if (const std::optional<std::string> chosen = runFileChooser(request))
            app_->OpenDocumentFile(*chosen);
        break;
    }
    case cmd::fileClose:
        if (child)
            app_->closeDocument(&child->document());
        break;
    case cmd::save:
        if (child) {
            if (child->document().pathName().empty())
                ProcessCommand(toolkitId(cmd::saveAs));
            else
                child->document().save();
        }
        break;
    case cmd::saveAs:
        if (child) {
            fileChooserRequest request;
            request.save = true;
            request.overwritePrompt = true;
            request.title = "Save As";
            request.initialName = child->document().title();
            request.filters = {{"Schematics (*.sch)", "*.sch;*.SCH"}};
            if (const std::optional<std::string> chosen = runFileChooser(request);
                chosen && child->document().save(*chosen) == 0)
                child->updateTitle();
        }
        break;
    case cmd::appExit:
        Close();
        break;
    case cmd::newWindow:
        if (child) {
            openWindow(child->document());
            if (CChildFrame* made = activeChild(); made && made != child)
                made->followWindow(*child);
        }
        break;
    case cmd::editLabelTemplate:
        // The label template is the editor's: its Auto-Naming dialog edits it.
        if (child)
            child->runCommand(cmd::autoNaming);
        break;
    case cmd::cascade:
    case cmd::tileHorizontally:
    case cmd::tileVertically:
        arrangeWindows(*arrangementOfCommand(command));
        break;
    case cmd::arrangeAll: {
        // The dialog answers one of the three window commands (none after Cancel).
        CArrangeWindowsDlg dialog;
        if (dialog.run() == dlgid::ok && arrangementOfCommand(dialog.windowCommand))
            ProcessCommand(toolkitId(dialog.windowCommand));
        break;
    }
    case cmd::backAnnotate:
        if (child)
            app_->backAnnotate(child->document(), "", nullptr);
        break;
    case cmd::partSamples: {
        // A new design of the library's parts; its window shows them.
        if (CVschedDoc* samples =
                generatePartSamples(*app_, selectedLibrary_ ? selectedLibrary_() : std::string()))
            for (CChildFrame* c : windowsOf(*samples))
                c->drawWindow().Refresh();
        break;
    }
    case cmd::translators:
        if (child)
            editTranslatorViews(child->document().getSchematic());
        break;
    case cmd::configureLayoutEditor:
        configureLayoutTools();
        break;
    case cmd::createNetlist:
    case cmd::simulate:
        if (child)
            runSimulationFlow(*child, command == cmd::simulate);
        break;
    case cmd::analysisSetup:
        if (child) {
            (void)analysisSetupCommand(*child->document().getSchematic());
            updateFrameCounts(child->document());
        }
        break;
    case cmd::examineNetlist:
    case cmd::examineOutput:
        if (child)
            (void)examineDesignFile(*child->document().getSchematic(),
                                    command == cmd::examineNetlist ? ".net" : ".out");
        break;
    case cmd::biasDisplayOptions:
        if (child && biasDisplayOptionsCommand(*child->document().getSchematic())) {
            (void)requests_->simulation().applyBiasPointResults(child->document().pathName());
            for (CChildFrame* c : windowsOf(child->document()))
                c->drawWindow().Refresh();
        }
        break;
    case cmd::viewerSetup:
        if (child) {
            (void)viewerSetupCommand(*child->document().getSchematic());
            updateFrameCounts(child->document());
        }
        break;
    case cmd::libraryAndIncludeFiles:
        if (child) {
            (void)libraryAndIncludeFilesCommand(*child->document().getSchematic());
            updateFrameCounts(child->document());
        }
        break;
    case cmd::createSubcircuit:
        if (child) {
            // A new schematic is saved first: its subcircuit file lies beside it.
            if (child->document().pathName().empty()) {
                showInfoText("New schematics must be saved prior to netlisting", 0);
                ProcessCommand(toolkitId(cmd::saveAs));
                if (child->document().pathName().empty())
                    break;
            }
            waitCursor busy;
            const int status = requests_->simulation().createSubcircuit(child->document());
            if (status != 0 && status != 1 && status != 2453 && status != 2431)
                errorReporter::showError(status, 0, nullptr);
        }
        break;
    case cmd::runKestrin:
        if (child)
            runSignalIntegrityDialog(*child);
        break;
    case cmd::digitalSetup:
        if (child && digitalSetupCommand(*child->document().getSchematic()))
            updateFrameCounts(child->document());
        break;
    case cmd::findXilinxNet:
        if (child)
            (void)findXilinxNetCommand(*app_, *requests_, child->document());
        break;
    case cmd::runViewer:
        if (child) {
            simulatorLine& line = requests_->simulation();
            if (!line.chooseData)
                line.chooseData = [] { return askViewerData(); }; // the Run Ulvic choice dialog
            (void)line.runWaveformViewer(child->document());
        }
        break;
    case cmd::editModel:
    case cmd::assignStimulus:
        if (child)
            editSelectedItems(*child, command);
        break;
    case cmd::runZelvo:
    case cmd::runTravene:
    case cmd::electricalRuleCheck:
    case cmd::createLvsNetlist:
    case cmd::editStimuli:
        if (child)
            runSimulationTool(*child, command);
        break;
    case cmd::useOptimizedParams:
        if (child && child->document().getSchematic()) {
            (void)useOptimizedParamsCommand(*child->document().getSchematic());
            updateFrameCounts(child->document());
            child->updateTitle();
        }
        break;
    case cmd::biasSelectedVoltages:
    case cmd::biasSelectedCurrents:
        if (child && child->inputHandler() &&
            toggleSelectedBiasValues(child->inputHandler()->selectedItems(),
                                     command == cmd::biasSelectedVoltages ? 33 : 32)) {
            if (page* pg = child->view().currentPage())
                pg->markModified(1);
            child->drawWindow().Refresh();
            child->updateTitle();
        }
        break;
    case cmd::markerColor:
        if (child)
            (void)markerColorCommand(markerColorIndex_);
        break;
    case cmd::biasEnable:
        if (child) {
            (void)requests_->simulation().toggleBiasDisplay(child->document());
            for (CChildFrame* c : windowsOf(child->document()))
                c->drawWindow().Refresh();
        }
        break;
    case cmd::toggleAutoRefDes:
        // Turned on, the switch asks where the active design's designators start again.
        if (child)
            (void)toggleAutoReferenceDesignators(child->document().getSchematic());
        break;
    case cmd::toggleAutoRepeat:
    case cmd::toggleAutoWireLabels:
        if (child)
            toggleFrameSwitch(command);
        break;
    default:
        event.Skip();
        return;
    }
    showCommandMode(command);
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
