// CChildFrame: a document window's panel, its drawing window and the input it passes on.
#include "capture/shell/main_frame.h"

#include "frame_keys.h"

#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/panes/part_choosers.h"
#include "capture/schematic.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/document_area.h"
#include "capture/shell/part_drop.h"
#include "capture/shell/window_cursors.h"
#include "capture/shell/window_title.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <algorithm>

namespace capture {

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
            if (!(input_ && input_->onScroll(scroll))) {
                (void)view_->scroll(scroll.vertical, scroll.code, scroll.position);
                // The bar shows where the view stands, also when it could not go where it was put.
                shownBars_ = view_->scrollBarPositions();
                window_->showScrollPositions(shownBars_);
            }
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

std::string CChildFrame::titleText() const {
    titleFacts facts = titleFactsOf(*doc_, *view_, titleNumber_);
    if (input_)
        if (std::optional<std::string> hierarchy = input_->hierarchyText())
            facts.hierarchy = *hierarchy;
    return windowTitleText(facts);
}

void CChildFrame::updateTitle(int number) {
    if (number >= 0)
        titleNumber_ = number;
    const wxString title = wxString::FromUTF8(titleText());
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
    if (main_) {
        main_->showCommandMode(command);
        (void)main_->followDesigns();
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
    // Keys typed in the drawing are work in this window, as a press in it is.
    if (main_)
        main_->noteWorkedIn(this);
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
    if (key && input_ && input_->onKey(modifiers, key))
        return;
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
        if (main_)
            main_->noteWorkedIn(this);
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
    if (input_ && input_->onMouse(mouse))
        return;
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

} // namespace capture
