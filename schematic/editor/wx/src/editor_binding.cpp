#include "capture/editor/wx/editor_binding.h"

#include "capture/draw_env.h"
#include "capture/editor/sch_commands.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/wx_draw_window.h"

#include <wx/clntdata.h>
#include <wx/cursor.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <map>

namespace capture {

namespace {

struct editorMenuEntry {
    int id;
    const char* text;
};

const editorMenuEntry editMenuEntries[] = {
    {editcmd::undo, "&Undo\tCtrl+Z"},
    {editcmd::redo, "&Redo\tCtrl+Y"},
    {0, nullptr},
    {editcmd::cut, "Cu&t\tCtrl+X"},
    {editcmd::copy, "&Copy\tCtrl+C"},
    {editcmd::paste, "&Paste\tCtrl+V"},
    {editcmd::del, "&Delete\tDel"},
    {editcmd::selectAll, "Select All"},
    {0, nullptr},
    {editcmd::rotate, "R&otate\tCtrl+R"},
    {editcmd::flip, "&Flip\tCtrl+F"},
    {editcmd::alignHorizontal, "Align &Horizontal"},
    {editcmd::alignVertical, "Align &Vertical"},
    {0, nullptr},
    {editcmd::cancel, "Cancel\tEsc"},
};

const editorMenuEntry drawMenuEntries[] = {
    {editcmd::drawBox, "Bo&x"},
    {editcmd::drawCircle, "&Circle"},
    {editcmd::drawArc, "&Arc"},
    {editcmd::drawPolyline, "P&olyline"},
    {editcmd::drawTextBox, "Text Bo&x"},
};

const editorMenuEntry viewMenuEntries[] = {
    {editcmd::zoomInPoint, "Zoom In at Point"},
    {editcmd::zoomOutPoint, "Zoom Out at Point"},
    {editcmd::zoomArea, "Zoom &Area"},
    {editcmd::panNewCenter, "Pan &New Center"},
    {editcmd::redraw, "&Redraw\tCtrl+L"},
};

const editorMenuEntry fileMenuEntries[] = {
    {editcmd::print, "&Print...\tCtrl+Shift+P"},
    {editcmd::printSelectedArea, "Print Selected &Area..."},
    {editcmd::exportFile, "&Export..."},
};

saveFileChooser& chooserOverride() {
    static saveFileChooser chooser;
    return chooser;
}

// The drawing window holds its editor as client data, so that the editor ends with it.
struct bindingHolder : wxClientData {
    std::unique_ptr<editorBinding> binding;
};

int keyFlagsOf(const wxMouseState& m) {
    int keys = 0;
    if (m.LeftIsDown())
        keys |= keyflag::left;
    if (m.RightIsDown())
        keys |= keyflag::right;
    if (m.ShiftDown())
        keys |= keyflag::shift;
    if (m.ControlDown())
        keys |= keyflag::control;
    return keys;
}

int virtualKeyOf(int code) {
    if (code >= WXK_F1 && code <= WXK_F24)
        return 0x70 + (code - WXK_F1);
    if (code == WXK_ESCAPE)
        return vkey::escape;
    return code;
}

template <size_t N> void appendEntries(wxMenu& menu, const editorMenuEntry (&entries)[N]) {
    for (const editorMenuEntry& e : entries) {
        if (e.id == 0)
            menu.AppendSeparator();
        else
            menu.Append(toolkitId(e.id), wxString::FromUTF8(e.text));
    }
}

} // namespace

void setSaveFileChooser(saveFileChooser chooser) {
    chooserOverride() = std::move(chooser);
}

void wxEditorHost::setPrompt(const std::string& text) {
    editorHost::setPrompt(text);
    if (auto* main = dynamic_cast<CMainFrame*>(frame_->GetMDIParent()))
        main->statusBar().model().setPrompt(text.c_str());
}

void wxEditorHost::setCursor(int index) {
    editorHost::setCursor(index);
    const wxStockCursor stock = index == 13 ? wxCURSOR_SIZING : index == 3 ? wxCURSOR_CROSS : wxCURSOR_ARROW;
    frame_->drawWindow().SetCursor(wxCursor(stock));
}

bool wxEditorHost::altDown() {
    return wxGetKeyState(WXK_ALT);
}

std::string wxEditorHost::chooseSaveFile(const std::string& title, const std::string& proposed,
                                         const std::string& filter) {
    if (chooserOverride())
        return chooserOverride()(title, proposed);
    // The filters end with '|' in the system's texts; the toolkit takes pairs only.
    std::string pairs = filter;
    while (!pairs.empty() && pairs.back() == '|')
        pairs.pop_back();
    wxFileDialog chooser(frame_, wxString::FromUTF8(title), wxEmptyString, wxString::FromUTF8(proposed),
                         wxString::FromUTF8(pairs), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    return chooser.ShowModal() == wxID_OK ? chooser.GetPath().utf8_string() : std::string();
}

void wxEditorHost::redrawViews() {
    if (auto* main = dynamic_cast<CMainFrame*>(frame_->GetMDIParent()))
        for (CChildFrame* other : main->windowsOf(frame_->document()))
            other->drawWindow().Refresh(false);
    frame_->drawWindow().Refresh(false);
}

schCommands& editorCommands() {
    static schCommands commands;
    return commands;
}

editorBinding::editorBinding(CChildFrame& frame)
    : frame_(&frame), host_(std::make_unique<wxEditorHost>(frame)),
      act_(std::make_unique<schAct>(frame.document(), frame.view(), *host_)),
      input_(std::make_unique<windowInput>(*act_)) {
    wxDrawWindow& window = frame.drawWindow();
    frame.view().setOverlay([this] { act_->drawFeedback(); });
    // Every message runs with the window's environment current; what a gesture changes is
    // repainted with the feedback on top.
    const auto bracket = [&window](const std::function<void()>& step) {
        currentDrawenv scope(&window.env());
        step();
        window.Refresh(false);
    };
    window.Bind(wxEVT_LEFT_DOWN, [this, &window, bracket](wxMouseEvent& e) {
        window.SetFocus();
        if (!window.HasCapture())
            window.CaptureMouse();
        bracket([&] { input_->onLButtonDown(e.GetX(), e.GetY(), keyFlagsOf(e)); });
    });
    window.Bind(wxEVT_LEFT_UP, [this, &window, bracket](wxMouseEvent& e) {
        if (window.HasCapture())
            window.ReleaseMouse();
        bracket([&] { input_->onLButtonUp(e.GetX(), e.GetY(), keyFlagsOf(e)); });
    });
    window.Bind(wxEVT_LEFT_DCLICK, [this, bracket](wxMouseEvent& e) {
        bracket([&] { input_->onLButtonDblClk(e.GetX(), e.GetY(), keyFlagsOf(e)); });
    });
    window.Bind(wxEVT_RIGHT_DOWN, [this, bracket](wxMouseEvent& e) {
        bracket([&] { input_->onRButtonDown(e.GetX(), e.GetY(), keyFlagsOf(e)); });
    });
    window.Bind(wxEVT_RIGHT_UP, [this, bracket](wxMouseEvent& e) {
        bracket([&] { input_->onRButtonUp(e.GetX(), e.GetY(), keyFlagsOf(e)); });
    });
    window.Bind(wxEVT_RIGHT_DCLICK, [this](wxMouseEvent&) { input_->onRButtonDblClk(); });
    window.Bind(wxEVT_MOTION, [this, bracket](wxMouseEvent& e) {
        bracket([&] { input_->onMouseMove(e.GetX(), e.GetY(), keyFlagsOf(e)); });
        // The status bar shows where the pointer is on the sheet (drawing units are hundredths).
        if (auto* main = dynamic_cast<CMainFrame*>(frame_->GetMDIParent())) {
            const zpoint at = act_->getState()->pointer;
            main->statusBar().model().showCursorPosition(at.x, at.y);
        }
    });
    window.Bind(wxEVT_MOUSEWHEEL, [this, bracket](wxMouseEvent& e) {
        bracket([&] { input_->onMouseWheel(e.GetWheelRotation()); });
    });
    window.Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    window.Bind(wxEVT_KEY_DOWN, [this, bracket](wxKeyEvent& e) {
        const int key = virtualKeyOf(e.GetKeyCode());
        if ((key >= vkey::f4 && key <= vkey::f9) || key == vkey::escape) {
            act_->getState()->keyFlags = e.ShiftDown() ? keyflag::shift : 0;
            bracket([&] { input_->onKeyDown(key); });
        }
        e.Skip();
    });
    frame.Bind(wxEVT_MENU, [this, bracket](wxCommandEvent& e) {
        const int command = commandOf(e.GetId());
        bool known = false;
        bracket([&] { known = editorCommands().run(*act_, command); });
        if (!known) {
            e.Skip();
            return;
        }
        if (auto* main = dynamic_cast<CMainFrame*>(frame_->GetMDIParent()))
            main->showCommandMode(command);
        frame_->updateTitle();
    });
    if (auto* main = dynamic_cast<wxFrame*>(frame.GetMDIParent()); main && main->GetMenuBar())
        addEditorMenus(*main->GetMenuBar());
}

// The binding ends with the frame's drawing window, after the frame's view is gone: it touches
// neither.
editorBinding::~editorBinding() = default;

editorBinding* editorOf(CChildFrame& frame) {
    auto* holder = dynamic_cast<bindingHolder*>(frame.drawWindow().GetClientObject());
    return holder ? holder->binding.get() : nullptr;
}

void addEditorMenus(wxMenuBar& bar) {
    if (bar.FindMenu("&Edit") != wxNOT_FOUND)
        return;
    auto* edit = new wxMenu;
    appendEntries(*edit, editMenuEntries);
    bar.Insert(std::min<size_t>(1, bar.GetMenuCount()), edit, "&Edit");
    auto* draw = new wxMenu;
    appendEntries(*draw, drawMenuEntries);
    bar.Insert(std::min<size_t>(2, bar.GetMenuCount()), draw, "&Draw");
    auto* view = new wxMenu;
    appendEntries(*view, viewMenuEntries);
    bar.Append(view, "&View");
    // Print and Export follow Save As; Exit stays the last item of the File menu.
    if (const int file = bar.FindMenu("&File"); file != wxNOT_FOUND) {
        wxMenu* fileMenu = bar.GetMenu(static_cast<size_t>(file));
        size_t at = 0;
        if (fileMenu->FindChildItem(toolkitId(framecmd::fileSaveAs), &at)) {
            fileMenu->InsertSeparator(++at);
            for (const editorMenuEntry& e : fileMenuEntries)
                fileMenu->Insert(++at, toolkitId(e.id), wxString::FromUTF8(e.text));
        }
    }
}

void installEditor() {
    CChildFrame::setCreatedHook([](CChildFrame& frame) {
        auto holder = std::make_unique<bindingHolder>();
        holder->binding = std::make_unique<editorBinding>(frame);
        frame.drawWindow().SetClientObject(holder.release());
    });
}

} // namespace capture
