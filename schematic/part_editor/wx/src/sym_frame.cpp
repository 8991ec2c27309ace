#include "capture/part_editor/wx/sym_frame.h"

#include "capture/capture_controls/pin_shape_palette.h"
#include "capture/capture_controls/wx/pin_shape_gallery.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/help_and_files.h"
#include "capture/draw_env.h"
#include "capture/gr_wprint.h"
#include "capture/part_editor/sym_draw.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/window_cursors.h"
#include "capture/symdef.h"
#include "capture/wheel_zoom.h"
#include "capture/wx_draw_window.h"
#include "capture/wx_print_preview.h"

#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textdlg.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace capture {

namespace {

// "text|pattern|text|pattern|" as the toolkit's filter.
wxString toolkitFilter(const std::string& filter) {
    std::string f = filter;
    while (!f.empty() && f.back() == '|')
        f.pop_back();
    return wxString::FromUTF8(f);
}

} // namespace

// ---- host ----

std::function<std::optional<std::string>(const std::string&)>& wxSymHost::textOverride() {
    static std::function<std::optional<std::string>(const std::string&)> f;
    return f;
}

std::function<std::string(const std::string&)>& wxSymHost::fileOverride() {
    static std::function<std::string(const std::string&)> f;
    return f;
}

std::function<std::optional<std::string>(const std::vector<std::string>&)>& wxSymHost::nameOverride() {
    static std::function<std::optional<std::string>(const std::vector<std::string>&)> f;
    return f;
}

std::optional<std::string> wxSymHost::askText(const std::string& title, const std::string& prompt,
                                              const std::string& initial) {
    if (textOverride())
        return textOverride()(title);
    wxTextEntryDialog dialog(&frame_, wxString::FromUTF8(prompt), wxString::FromUTF8(title),
                             wxString::FromUTF8(initial));
    dialog.SetMaxLength(80);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetValue().utf8_string();
}

std::string wxSymHost::chooseOpenFile(const std::string& title, const std::string& filter,
                                      const std::string& folder) {
    if (fileOverride())
        return fileOverride()(title);
    return chooseFileToOpen(title, filter, folder);
}

std::string wxSymHost::chooseSaveFile(const std::string& title, const std::string& filter,
                                      const std::string& initial) {
    if (fileOverride())
        return fileOverride()(title);
    wxFileDialog dialog(&frame_, wxString::FromUTF8(title), wxEmptyString, wxString::FromUTF8(initial),
                        toolkitFilter(filter), wxFD_SAVE);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
}

std::optional<std::string> wxSymHost::chooseName(const std::string& title,
                                                 const std::vector<std::string>& names) {
    if (nameOverride())
        return nameOverride()(names);
    wxArrayString choices;
    for (const std::string& n : names)
        choices.Add(wxString::FromUTF8(n));
    wxSingleChoiceDialog dialog(&frame_, "Part:", wxString::FromUTF8(title), choices);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetStringSelection().utf8_string();
}

int wxSymHost::showPrintPreview(const printPreviewPages& pages) {
    return showPrintPreviewWindow(&frame_, pages);
}

void wxSymHost::showPrompt(const std::string& text) {
    frame_.SetStatusText(wxString::FromUTF8(text));
}

void wxSymHost::setTitle(const std::string& text) {
    const wxString title = wxString::FromUTF8(text);
    if (frame_.GetTitle() != title)
        frame_.SetTitle(title);
}

void wxSymHost::redraw() {
    // Every step of a drag redraws: the program hears of it when the gesture or command ends.
    if (frame_.canvas_)
        frame_.canvas_->invalidate(nullptr, true);
}

void wxSymHost::zoomBy(int step, int x, int y) {
    if (!frame_.canvas_)
        return;
    const zpoint centre{x, y};
    frame_.canvas_->env().setZoom(step, &centre);
    frame_.editor_->state.zoom = frame_.canvas_->env().zoom();
    redraw();
}

void wxSymHost::zoomToArea(const zbox& area) {
    if (!frame_.canvas_)
        return;
    frame_.canvas_->env().zoomToRect(area);
    frame_.editor_->state.zoom = frame_.canvas_->env().zoom();
    redraw();
}

void wxSymHost::scrollBy(int32_t dx, int32_t dy) {
    if (!frame_.canvas_)
        return;
    grWindow& env = frame_.canvas_->env();
    currentDrawenv scope(&env);
    const bool drawing = env.dc() != nullptr;
    if (!drawing)
        env.beginDraw(drawNow, nullptr, nullptr);
    env.scrollBy(dx, dy);
    if (!drawing)
        env.endDraw(false, false);
    redraw();
}

std::optional<zbox> wxSymHost::visibleArea() {
    if (!frame_.canvas_)
        return std::nullopt;
    // What the client area shows at the present mapping, scroll bars and scrolling past the
    // drawing's top left included.
    zpoint o, e;
    frame_.canvas_->env().getVisibleArea(&o, &e);
    return zbox{o.x, o.y, o.x + e.x, o.y + e.y};
}

// ---- frame ----

std::vector<CSymFrame*>& CSymFrame::openEditors() {
    static std::vector<CSymFrame*> editors;
    return editors;
}

CSymFrame* servedPartEditor(const CMainFrame& frame) {
    CSymFrame* editor = activePartEditorWindow();
    return editor && editor->activatedAt() > frame.schematicWorkedAt() ? editor : nullptr;
}

void CSymFrame::comeTo() {
    activatedAt_ = nextActivation();
}

namespace {

// A window closed stays listed until the toolkit deletes it: it no longer counts.
bool partEditorLives(CSymFrame* f) {
    return !f->IsBeingDeleted() && !(wxTheApp && wxTheApp->IsScheduledForDestruction(f));
}

} // namespace

CSymFrame* activePartEditorWindow() {
    CSymFrame* last = nullptr;
    for (CSymFrame* f : CSymFrame::openEditors())
        if ((!last || f->activatedAt() > last->activatedAt()) && partEditorLives(f))
            last = f;
    return last;
}


void CSymFrame::stamp(followStamp& stamp) const {
    // A window closed is no longer shown, though the toolkit deletes it later.
    if (!partEditorLives(const_cast<CSymFrame*>(this)))
        return;
    const symState& state = editor_->state;
    zpoint origin{}, extent{};
    canvas_->env().getVisibleArea(&origin, &extent);
    stamp.add(activatedAt_)
        .add(state.changes)
        .add(static_cast<uint64_t>(state.mode))
        .add(static_cast<uint64_t>(state.selection.count()))
        .add(state.symbol.get())
        .add(state.library.get())
        .add(static_cast<uint64_t>(state.zoom))
        .add(static_cast<uint64_t>(state.lastCommand))
        .add(static_cast<uint64_t>(state.symbolModified() ? 1 : 0))
        .add(static_cast<uint64_t>(state.libraryDirty() ? 1 : 0))
        .add(static_cast<uint64_t>(static_cast<uint32_t>(origin.x)))
        .add(static_cast<uint64_t>(static_cast<uint32_t>(origin.y)))
        .add(static_cast<uint64_t>(static_cast<uint32_t>(extent.x)))
        .add(static_cast<uint64_t>(static_cast<uint32_t>(extent.y)));
    for (const symSelection::ownedGraphic& g : state.selection.graphics)
        stamp.add(g.item).add(g.pin);
    for (const pindef* pin : state.selection.pins)
        stamp.add(pin);
    for (const symSelection::ownedText& t : state.selection.texts)
        stamp.add(t.item).add(t.pin);
}

CSymFrame::CSymFrame(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, "Part Editor", wxDefaultPosition, wxSize(900, 640)),
      editor_(std::make_unique<symEditor>(host_)) {
    CreateStatusBar();
    canvas_ = new wxDrawWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(canvas_, 1, wxEXPAND);
    if (sidePaneFactory() && (sidePane_ = sidePaneFactory()(*this)) != nullptr)
        sizer->Add(sidePane_, 0, wxEXPAND);
    SetSizer(sizer);
    canvas_->setPaintHandler([this](grWindow& env) {
        currentDrawenv scope(&env);
        zbox area;
        if (!env.beginDraw(drawForPaint, &area, nullptr))
            return;
        env.fillBackground(&area);
        if (cfg::GRIDON.value)
            env.drawGrid(&area);
        drawSymbolEditor(editor_->state, nullptr);
        env.endDraw(false, false);
        // The scroll bars follow every change of the area shown, once the paint is over
        // (showing a bar may change the client size).
        wxWeakRef<CSymFrame> self(this);
        CallAfter([self] {
            if (self)
                self->showScrollPositions();
        });
    });
    // Scroll codes as the platform numbers them: line up 0, line down 1, page up 2, page
    // down 3, thumb position 4, top 6, bottom 7.
    for (const wxEventTypeTag<wxScrollWinEvent>& type :
         {wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBRELEASE, wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM})
        canvas_->Bind(type, &CSymFrame::onScroll, this);
    // The program's auto-pan controller serves this window as it serves the schematic windows:
    // its timer ticks here, and its steps scroll by pages of the part editor's coarse delta.
    canvas_->setTimerHandler([](int32_t id) { (void)programAutoPan().onTimer(id); });
    canvas_->setScrollHandler(
        [this](int32_t horizontal, int32_t vertical) { scrollStep(horizontal, vertical); });
    buildMenus();
    buildPinTool();
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK})
        canvas_->Bind(type, &CSymFrame::onMouse, this);
    canvas_->Bind(wxEVT_MOUSEWHEEL, &CSymFrame::onWheel, this);
    // A box that comes up during a drag (a refused move) takes the pointer: the drag and the
    // panning end there, and the button's release goes to the box.
    canvas_->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        programAutoPan().stop();
        pressed_ = dragging_ = false;
        canvas_->invalidate(nullptr, true);
    });
    canvas_->Bind(wxEVT_KEY_DOWN, &CSymFrame::onKey, this);
    Bind(wxEVT_CLOSE_WINDOW, &CSymFrame::onClose, this);
    if (parent)
        parent->Bind(wxEVT_CLOSE_WINDOW, &CSymFrame::onParentClose, this);
    // Unsaved work is copied beside the library every AUTOSAVE minutes (0: never).
    autosaveTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!editor_->state.gesture && editor_->state.mode == symMode::select)
            editor_->commands.autosave(editor_->state);
    });
    if (cfg::AUTOSAVE.value > 0)
        autosaveTimer_.Start(static_cast<int>(std::min<int64_t>(cfg::AUTOSAVE.value, 24 * 60) * 60 * 1000));
    // A new editor window is the active one; so is one the user comes back to.
    activatedAt_ = nextActivation();
    openEditors().push_back(this);
    if (auto* main = dynamic_cast<CMainFrame*>(parent))
        main->followAlso(this, [this, main](followStamp& s) {
            stamp(s);
            // Whether the panes serve this window or a schematic window worked in since.
            s.add(static_cast<uint64_t>(activatedAt_ > main->schematicWorkedAt() ? 1 : 0));
        });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
        if (e.GetActive()) {
            activatedAt_ = nextActivation();
                }
        e.Skip();
    });
}

CSymFrame::~CSymFrame() {
    std::erase(openEditors(), this);
    if (GetParent())
        GetParent()->Unbind(wxEVT_CLOSE_WINDOW, &CSymFrame::onParentClose, this);
}

void CSymFrame::onParentClose(wxCloseEvent& event) {
    if (event.CanVeto() && !editor_->mayClose()) {
        event.Veto();
        return;
    }
    event.Skip();
}

// Menu items take ids of the toolkit's range: the table's row number above wxID_HIGHEST.
int toolkitIdOf(int command) {
    const auto& rows = symCommandTable();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == command)
            return wxID_HIGHEST + 1 + static_cast<int>(i);
    return wxID_NONE;
}

int commandOfToolkitId(int id) {
    const auto& rows = symCommandTable();
    const int i = id - wxID_HIGHEST - 1;
    return i >= 0 && i < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(i)].id : 0;
}

void CSymFrame::buildMenus() {
    auto* bar = new wxMenuBar;
    std::map<std::string, wxMenu*> menus;
    std::vector<std::string> order;
    for (const symCommandRow& row : symCommandTable()) {
        if (!row.menu)
            continue;
        wxMenu*& menu = menus[row.menu];
        if (!menu) {
            menu = new wxMenu;
            order.push_back(row.menu);
        }
        menu->Append(toolkitIdOf(row.id), wxString::FromUTF8(row.text));
    }
    for (const std::string& name : order)
        bar->Append(menus[name], wxString::FromUTF8("&" + name));
    SetMenuBar(bar);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        if (const int command = commandOfToolkitId(e.GetId()))
            runCommand(command);
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        if (const int command = commandOfToolkitId(e.GetId()))
            e.Enable(editor_->enabled(command));
    });
}

void CSymFrame::runCommand(int id) {
    // No command runs under a pan in progress.
    programAutoPan().stop();
    if (id == symcmd::close) {
        Close();
        return;
    }
    editor_->runCommand(id);
    if (id == symcmd::openLibrary || id == symcmd::getPart || id == symcmd::newPart)
        zoomToSymbol();
}

void CSymFrame::addPin(int entry) {
    editor_->addPinFromPalette(entry);
}

namespace {

// A pin as the tool's picture: a lead with its end dot.
wxBitmap pinToolPicture() {
    wxBitmap picture(24, 24, 24);
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(0, 0, 160), 2));
    dc.DrawLine(3, 12, 19, 12);
    dc.SetBrush(wxBrush(wxColour(0, 0, 160)));
    dc.DrawCircle(19, 12, 3);
    dc.SelectObject(wxNullBitmap);
    return picture;
}

} // namespace

// Add Pin with the gallery of the twelve pin shapes under its drop-down arrow.
void CSymFrame::buildPinTool() {
    wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_TEXT);
    bar->AddTool(addPinToolId, "Add Pin", pinToolPicture(), "Add a pin", wxITEM_DROPDOWN);
    bar->Realize();
    Bind(
        wxEVT_TOOL, [this](wxCommandEvent&) { addPin(-1); }, addPinToolId);
    // Handled here, the arrow opens no menu of the tool bar's own.
    Bind(
        wxEVT_TOOL_DROPDOWN,
        [this, bar](wxCommandEvent&) {
            // Under the arrow, below the bar.
            const wxPoint arrow = bar->ScreenToClient(wxGetMousePosition());
            const wxPoint below = bar->ClientToScreen(wxPoint(arrow.x, bar->GetClientSize().y));
            wxWeakRef<CSymFrame> self(this);
            openPinShapeGallery(this, below, editor_->pinPalette().lastChosen(), [self](int entry) {
                if (self)
                    self->addPin(entry);
            });
        },
        addPinToolId);
}

zpoint CSymFrame::logicalOf(const wxPoint& pixel) {
    zpoint p{pixel.x, pixel.y};
    currentDrawenv scope(&canvas_->env());
    canvas_->env().deviceToLogical(p);
    return p;
}

wxPoint CSymFrame::clientPointOf(int32_t symbolX, int32_t symbolY) {
    zpoint p{symbolX + editor_->state.origin.x, symbolY + editor_->state.origin.y};
    currentDrawenv scope(&canvas_->env());
    canvas_->env().logicalToDevice(p);
    return {p.x, p.y};
}

void CSymFrame::zoomToSymbol() {
    // A part opened is shown at the configured zoom of the part editor (symZoomfactor), the
    // drawing's origin at the top left.
    grWindow& env = canvas_->env();
    for (const int32_t step : zoomStepsBetween(env.zoom(), static_cast<int32_t>(cfg::symZoomfactor.value)))
        env.setZoom(step, nullptr);
    const zpoint origin{0, 0};
    env.setZoom(0, &origin);
    editor_->state.zoom = env.zoom();
    canvas_->invalidate(nullptr, true);
}

void CSymFrame::onScroll(wxScrollWinEvent& event) {
    const wxEventType type = event.GetEventType();
    const int code = type == wxEVT_SCROLLWIN_LINEUP         ? scrollcode::lineUp
                     : type == wxEVT_SCROLLWIN_LINEDOWN     ? scrollcode::lineDown
                     : type == wxEVT_SCROLLWIN_PAGEUP       ? scrollcode::pageUp
                     : type == wxEVT_SCROLLWIN_PAGEDOWN     ? scrollcode::pageDown
                     : type == wxEVT_SCROLLWIN_THUMBRELEASE ? scrollcode::thumbPosition
                     : type == wxEVT_SCROLLWIN_TOP          ? scrollcode::top
                                                            : scrollcode::bottom;
    const bool vertical = event.GetOrientation() == wxVERTICAL;
    const int position = event.GetPosition();
    if (vertical)
        (void)editor_->commands.scroll(editor_->state, scrollcode::none, 0, code, position, false);
    else
        (void)editor_->commands.scroll(editor_->state, code, position, scrollcode::none, 0, false);
    // The bar shows where the window stands, also when it could not go where it was put.
    showScrollPositions();
}

void CSymFrame::scrollStep(int32_t horizontal, int32_t vertical) {
    // An auto-pan step goes on past the drawing's end, as the schematic window's goes on over
    // its page: the part shown whole as the editor opens it leaves the bars nowhere to go.
    if (!editor_->commands.scroll(editor_->state, horizontal, 0, vertical, 0, false))
        return;
    // The gesture under way follows the pointer to where it now stands on the drawing.
    if (pressed_ && dragging_) {
        const zpoint p = canvas_->cursorPosition();
        editor_->act.doAction(symevent::drag, logicalOf(wxPoint(p.x, p.y)));
    }
    canvas_->Update();
}

void CSymFrame::showScrollPositions() {
    canvas_->showScrollPositions(editor_->commands.scrollBarPositions(editor_->state));
}

void CSymFrame::onMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    const zpoint at = logicalOf(event.GetPosition());
    symAct& act = editor_->act;
    // Texts are measured for hit tests and box picks in the window's own terms.
    currentDrawenv scope(&canvas_->env());
    if (type == wxEVT_LEFT_DOWN) {
        // The window in use shows the program's cursors and pans with the settings of now.
        setCursorWindow(canvas_);
        applyAutoPanSettings();
        canvas_->SetFocus();
        pressPixel_ = event.GetPosition();
        pressed_ = true;
        dragging_ = false;
        act.buttonDown(at, event.ShiftDown());
        if (!canvas_->HasCapture())
            canvas_->CaptureMouse();
    } else if (type == wxEVT_LEFT_UP) {
        programAutoPan().stop();
        if (canvas_->HasCapture())
            canvas_->ReleaseMouse();
        if (pressed_)
            act.doAction(event.ControlDown() ? symevent::ctrlRelease : symevent::release, at);
        pressed_ = dragging_ = false;
        } else if (type == wxEVT_LEFT_DCLICK) {
        act.doAction(symevent::doubleClick, at);
        pressed_ = false;
        } else if (type == wxEVT_MOTION) {
        // While Auto-Pan is on (F5, Options > Pan and Zoom), the controller watches the pointer
        // and scrolls while it rests in an edge zone during a drag.
        if (cfg::symAutoPan) {
            setCursorWindow(canvas_);
            (void)programAutoPan().onMouseMove(canvas_, event.GetX(), event.GetY(), event.LeftIsDown());
        }
        if (pressed_ && event.LeftIsDown()) {
            // A drag begins once the pointer has left the press point by two pixels.
            const wxPoint d = event.GetPosition() - pressPixel_;
            if (dragging_ || std::abs(d.x) >= 2 || std::abs(d.y) >= 2) {
                dragging_ = true;
                act.doAction(symevent::drag, at);
            }
        } else {
            act.doAction(symevent::hover, at);
        }
        // The pan cursor stays while the pointer rests in an edge zone.
        if (programAutoPan().zone() == 0)
            canvas_->SetCursor(act.cursor() == 13 ? wxCursor(wxCURSOR_SIZING) : wxNullCursor);
    } else if (type == wxEVT_RIGHT_UP) {
        // The release ends a gesture under way, then the selection's menu opens once the
        // events already come are handled: a right double-click among them opens none.
        act.doAction(symevent::cancel, at);
        if (rightDouble_) {
            rightDouble_ = false; // its second release
            return;
        }
        menuPending_ = true;
        const wxPoint where = event.GetPosition();
        wxWeakRef<CSymFrame> self(this);
        CallAfter([self, where] {
            if (self && self->menuPending_) {
                self->menuPending_ = false;
                self->showContextMenu(where);
            }
        });
    } else if (type == wxEVT_RIGHT_DCLICK) {
        // A right double-click runs the last command again, once the click is over.
        rightDouble_ = true;
        menuPending_ = false;
        if (editor_->enabled(symcmd::repeat)) {
            wxWeakRef<CSymFrame> self(this);
            CallAfter([self] {
                if (self)
                    self->runCommand(symcmd::repeat);
            });
        }
    }
}

void CSymFrame::onWheel(wxMouseEvent& event) {
    wheelZoom(canvas_->env(), zpoint{event.GetX(), event.GetY()}, event.GetWheelRotation());
    editor_->state.zoom = canvas_->env().zoom();
    canvas_->invalidate(nullptr, true);
    showScrollPositions();
}

void CSymFrame::onKey(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    if (code == WXK_ESCAPE) {
        runCommand(symcmd::cancel);
    } else if (code == WXK_DELETE) {
        runCommand(symcmd::remove);
    } else if (code == WXK_SPACE) {
        runCommand(symcmd::repeat);
    } else if (code == WXK_F10 && !event.HasAnyModifiers()) {
        // F10 would open the menu bar on this system: here it shows the messages.
        runCommand(symcmd::viewMessages);
    } else if (code >= WXK_F1 && code <= WXK_F12 &&
               editor_->act.onChar(0x70 + (code - WXK_F1), event.ShiftDown())) {
        canvas_->invalidate(nullptr, true);
    } else {
        event.Skip();
    }
}

void CSymFrame::onClose(wxCloseEvent& event) {
    if (event.CanVeto() && !editor_->mayClose()) {
        event.Veto();
        return;
    }
    // The panes go back to the schematic windows once this window is gone.
    Destroy();
}

CSymFrame::sidePaneMaker& CSymFrame::sidePaneFactory() {
    static sidePaneMaker maker;
    return maker;
}

CSymFrame* openPartEditorWindow(wxWindow* parent, const std::string& libraryPath,
                                const std::string& symbolName) {
    // The program keeps one part editor: an open one comes to the front and takes the library
    // and the symbol (after its save questions; a refusal or a Cancel leaves it as it was).
    if (CSymFrame* open = activePartEditorWindow()) {
        open->Show();
        open->Iconize(false);
        open->Raise();
        if (open->editor().take(libraryPath, symbolName) == 0)
            open->zoomToSymbol();
        // The window brought up is the one the panes serve, whatever the window manager does.
        open->comeTo();
        return open;
    }
    auto* frame = new CSymFrame(parent);
    if (frame->editor().open(libraryPath, symbolName) != 0 && !frame->editor().state.library) {
        frame->Destroy();
        return nullptr;
    }
    frame->Show();
    frame->zoomToSymbol();
    frame->comeTo();
    return frame;
}

} // namespace capture
