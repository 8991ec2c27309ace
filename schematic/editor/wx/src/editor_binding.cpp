#include "capture/editor/wx/editor_binding.h"
#include "capture/wx_print_preview.h"

#include "capture/shell/multi_edit_window.h"

#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/help_and_files.h"
#include "capture/draw_env.h"
#include "capture/editor/context_menu.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/part_chooser.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/window_cursors.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <map>

namespace capture {

namespace {

// The filters end with '|' in the system's texts; the toolkit takes pairs only.
std::string toolkitFilter(std::string filter) {
    while (!filter.empty() && filter.back() == '|')
        filter.pop_back();
    return filter;
}

saveFileChooser& chooserOverride() {
    static saveFileChooser chooser;
    return chooser;
}

contextMenuShower& menuShowerOverride() {
    static contextMenuShower shower;
    return shower;
}

} // namespace

void setSaveFileChooser(saveFileChooser chooser) {
    chooserOverride() = std::move(chooser);
}

void setContextMenuShower(contextMenuShower shower) {
    menuShowerOverride() = std::move(shower);
}

void wxEditorHost::showPrompt(const std::string& text) {
    editorHost::showPrompt(text);
    if (auto* main = dynamic_cast<CMainFrame*>(frame_->GetMDIParent()))
        main->statusBar().model().setPrompt(text.c_str());
}

void wxEditorHost::setCursor(int index) {
    editorHost::setCursor(index);
    // The program's cursor manager shows it on this window (the move and size cursors of a
    // hover, the connection cursor of a drag, the cross of a pick).
    // While the pointer rests in an edge zone the auto-pan arrow stays; the controller puts the
    // cursor of before back when the pointer leaves the zone.
    if (programAutoPan().zone() != 0)
        return;
    setCursorWindow(&frame_->drawWindow());
    (void)programCursors().setCursor(index);
}

bool wxEditorHost::altDown() {
    return wxGetKeyState(WXK_ALT);
}

std::string wxEditorHost::chooseSaveFile(mgrOpen& chooser) {
    if (chooserOverride())
        return chooserOverride()(chooser.request().title, chooser.request().initialName);
    if (chooser.choose() != 1)
        return {};
    return chooser.getChosenPath().value_or(std::string());
}

schState* wxEditorHost::pushInto(const pushTarget& target) {
    auto* main = dynamic_cast<CMainFrame*>(frame_->GetMDIParent());
    if (!main)
        return nullptr;
    CVschedDoc* document =
        main->app().openInstance(target.childPath, frame_->document(), target.instanceText, target.path);
    if (!document)
        return nullptr;
    const std::vector<CChildFrame*> windows = main->windowsOf(*document);
    if (windows.empty() || windows.front() == frame_)
        return nullptr;
    editorBinding* editor = editorOf(*windows.front());
    if (!editor)
        return nullptr;
    windows.front()->Activate();
    return editor->act().getState();
}

void wxEditorHost::activateWindow() {
    frame_->Activate();
}

schState* wxEditorHost::windowForPage(int pageNumber, bool open) {
    auto* main = dynamic_cast<CMainFrame*>(frame_->GetMDIParent());
    if (!main)
        return nullptr;
    CChildFrame* window = main->companionWindows().windowFor(frame_->document(), pageNumber, frame_, open);
    editorBinding* editor = window ? editorOf(*window) : nullptr;
    return editor ? editor->act().getState() : nullptr;
}

void wxEditorHost::refreshTitle() {
    frame_->updateTitle();
}

int wxEditorHost::windowsShowingPage(int pageNumber) {
    auto* main = dynamic_cast<CMainFrame*>(frame_->GetMDIParent());
    if (!main)
        return 1;
    int count = 0;
    for (CChildFrame* c : main->windowsOf(frame_->document()))
        if (c->view().currentPageNumber() == pageNumber)
            ++count;
    return count;
}

void wxEditorHost::closeWindow() {
    auto* main = dynamic_cast<CMainFrame*>(frame_->GetMDIParent());
    if (!main)
        return;
    // The window closes once the command is over: its design may still be in use now.
    wxWeakRef<CChildFrame> closing = frame_;
    main->CallAfter([main, closing] {
        if (closing)
            main->closeDocumentWindow(*closing);
    });
}

std::string wxEditorHost::chooseOpenFile(const std::string& title, const std::string& filter) {
    if (chooserOverride())
        return chooserOverride()(title, {});
    return chooseFileToOpen(title, filter, {});
}

std::string wxEditorHost::choosePart(const std::string& title, const std::vector<std::string>& names,
                                     const std::string& proposed) {
    return choosePartInDialog(frame_, title, names, proposed);
}

bool wxEditorHost::askLine(const std::string& caption, const std::string& question, std::string& text,
                           size_t maxLength) {
    wxTextEntryDialog ask(frame_, wxString::FromUTF8(question), wxString::FromUTF8(caption),
                          wxString::FromUTF8(text));
    ask.SetMaxLength(static_cast<unsigned long>(maxLength));
    if (ask.ShowModal() != wxID_OK)
        return false;
    text = ask.GetValue().utf8_string();
    return true;
}

std::string wxEditorHost::chooseLibraryFile(const std::string& title, const std::string& filter,
                                            const std::string& folder) {
    if (chooserOverride())
        return chooserOverride()(title, folder);
    const std::string pairs = toolkitFilter(filter);
    wxFileDialog chooser(frame_, wxString::FromUTF8(title), wxString::FromUTF8(folder), wxEmptyString,
                         wxString::FromUTF8(pairs), wxFD_SAVE);
    return chooser.ShowModal() == wxID_OK ? chooser.GetPath().utf8_string() : std::string();
}

namespace {
std::function<void(CChildFrame&)>& propertiesPaneShower() {
    static std::function<void(CChildFrame&)> shower;
    return shower;
}
} // namespace

void setPropertiesPaneShower(std::function<void(CChildFrame&)> shower) {
    propertiesPaneShower() = std::move(shower);
}

void wxEditorHost::showPropertiesPane() {
    editorHost::showPropertiesPane();
    if (propertiesPaneShower())
        propertiesPaneShower()(*frame_);
}

int wxEditorHost::showPrintPreview(const printPreviewPages& pages) {
    return showPrintPreviewWindow(frame_, pages);
}

void wxEditorHost::redrawViews() {
    // The frame's one refresh draws every window again, once the step in hand is over: asked
    // for what has no count (a marker, a dialog's preview of its choice).
    if (CMainFrame* main = frame_->GetMDIParent())
        main->refreshPanesSoon();
    else
        frame_->drawWindow().invalidate(nullptr, true);
}

namespace {

partEditorOpener& installedPartEditorOpener() {
    static partEditorOpener opener;
    return opener;
}

} // namespace

void setPartEditorOpener(partEditorOpener opener) {
    installedPartEditorOpener() = std::move(opener);
}

namespace {

std::function<bool(const std::string&)>& installedLibraryEditCheck() {
    static std::function<bool(const std::string&)> check;
    return check;
}

} // namespace

void setLibraryEditCheck(std::function<bool(const std::string&)> check) {
    installedLibraryEditCheck() = std::move(check);
}

bool wxEditorHost::libraryOpenInPartEditor(const std::string& path) {
    const auto& check = installedLibraryEditCheck();
    return check && check(path);
}

void wxEditorHost::openPartEditor(const std::string& libraryPath, const std::string& symbolName) {
    editorHost::openPartEditor(libraryPath, symbolName);
    if (const partEditorOpener& open = installedPartEditorOpener()) {
        // A library the part editor writes is read again, and the open designs take its
        // symbols: their placed parts show the change, their wires follow the pins.
        open(frame_->GetMDIParent(), libraryPath, symbolName);
        return;
    }
    platform::MessageBoxRequest box;
    box.text = notBuiltMessage(cmd::editPart);
    box.icon = platform::MbIcon::Information;
    box.batchAnswer = platform::MbResult::Ok;
    platform::messageBox(box);
}

schCommands& editorCommands() {
    static schCommands commands;
    return commands;
}

editorBinding::editorBinding(CChildFrame& frame)
    : frame_(&frame), host_(std::make_unique<wxEditorHost>(frame)),
      act_(std::make_unique<schAct>(frame.document(), frame.view(), *host_)),
      input_(std::make_unique<windowInput>(*act_)) {
    frame.view().setOverlay([this] { act_->drawFeedback(); });
    installMultiEditMaker();
}

// The frame drops its input handler before its view: the view's overlay goes with the editor.
editorBinding::~editorBinding() {
    frame_->view().setOverlay({});
}

void editorBinding::inWindow(const std::function<void()>& step) {
    wxDrawWindow& window = frame_->drawWindow();
    currentDrawenv scope(&window.env());
    // A text box that opens its editor during the step opens it over this window; Escape in
    // the editor drops the edit and gives the window the keys back.
    multiEditTarget editorTarget(window, [this] {
        inWindow([this] { act_->cancelTextEdit(); });
        frame_->drawWindow().SetFocus();
    });
    step();
    window.Refresh(false);
}

bool editorBinding::onMouse(const windowMouse& mouse) {
    using kind = windowMouse::kind;
    wxDrawWindow& window = frame_->drawWindow();
    const int x = mouse.at.x;
    const int y = mouse.at.y;
    if (mouse.what == kind::leftDown)
        leftDown_ = true;
    else if (mouse.what == kind::leftUp)
        leftDown_ = false;
    else if (mouse.what == kind::rightDown)
        rightDown_ = true;
    else if (mouse.what == kind::rightUp)
        rightDown_ = false;
    const int keys = ((mouse.modifiers & keymod::shift) ? keyflag::shift : 0) |
                     ((mouse.modifiers & keymod::ctrl) ? keyflag::control : 0) |
                     (leftDown_ ? keyflag::left : 0) | (rightDown_ ? keyflag::right : 0);
    switch (mouse.what) {
    case kind::leftDown:
        if (!window.HasCapture())
            window.CaptureMouse();
        inWindow([&] { input_->onLButtonDown(x, y, keys); });
        return true;
    case kind::leftUp:
        if (window.HasCapture())
            window.ReleaseMouse();
        inWindow([&] { input_->onLButtonUp(x, y, keys); });
        return true;
    case kind::leftDouble:
        inWindow([&] { input_->onLButtonDblClk(x, y, keys); });
        return true;
    case kind::rightDown:
        inWindow([&] { input_->onRButtonDown(x, y, keys); });
        return true;
    case kind::rightUp: {
        inWindow([&] { input_->onRButtonUp(x, y, keys); });
        // The right release selects like a click in idle mode, then the menu opens; the second
        // release of a right double-click opens nothing more.
        const bool second = rightDouble_;
        rightDouble_ = false;
        if (!second && !(mouse.modifiers & keymod::shift))
            showContextMenu(mouse.at);
        return true;
    }
    case kind::rightDouble: {
        input_->onRButtonDblClk();
        rightDouble_ = true;
        // A right double-click runs the last repeatable command again, once the click is over.
        if (act_->getState()->lastRepeatable != 0) {
            wxWeakRef<CChildFrame> frame(frame_);
            wxTheApp->CallAfter([frame] {
                if (frame)
                    frame->runCommand(cmd::repeat);
            });
        }
        return true;
    }
    case kind::move:
        inWindow([&] { input_->onMouseMove(x, y, keys); });
        // The status bar shows where the pointer is on the sheet.
        if (auto* main = dynamic_cast<CMainFrame*>(frame_->GetMDIParent())) {
            const zpoint at = act_->getState()->pointer;
            main->statusBar().model().showCursorPosition(at.x, at.y);
        }
        return true;
    case kind::wheel:
        inWindow([&] {
            act_->endTextEdit(); // the drawing moves under an open text edit
            input_->onMouseWheel(mouse.wheelDelta);
        });
        return true;
    default:
        // The middle button pans and zooms in the window itself.
        return false;
    }
}

bool editorBinding::onScroll(const windowScroll&) {
    if (act_->textEditOpen())
        inWindow([this] { act_->endTextEdit(); });
    return false;
}

bool editorBinding::onKey(int modifiers, int key) {
    // F4 to F9 switch the editor's settings on, with Shift off.
    if (key < viewKey::f4 || key > viewKey::f9)
        return false;
    act_->getState()->keyFlags = (modifiers & keymod::shift) ? keyflag::shift : 0;
    inWindow([&] { input_->onKeyDown(vkey::f4 + (key - viewKey::f4)); });
    return true;
}

void editorBinding::showContextMenu(const zpoint& at) {
    schState& s = *act_->getState();
    const std::vector<contextEntry> entries = contextMenuEntries(contextMenuFor(s));
    if (entries.empty())
        return;
    const selectionFacts facts = commandFacts();
    wxMenu menu;
    for (const contextEntry& e : entries) {
        wxMenuItem* item = menu.Append(toolkitId(e.command), wxString::FromUTF8(e.text));
        const bool enabled = e.command == cmd::properties
                                 ? !s.selection.empty()
                                 : viewCommandState(e.command, &frame_->view(), facts, true, true).enabled;
        item->Enable(enabled);
    }
    wxDrawWindow& window = frame_->drawWindow();
    const wxPoint where(at.x, at.y);
    const int chosen = menuShowerOverride() ? menuShowerOverride()(window, menu, where)
                                            : window.GetPopupMenuSelectionFromUser(menu, where);
    if (chosen == wxID_NONE || chosen <= 0)
        return;
    const int command = commandOf(chosen);
    if (command == cmd::properties)
        inWindow([&] { editorCommands().run(*act_, cmd::properties); });
    else
        frame_->runCommand(command);
}

selectionFacts editorBinding::commandFacts() const {
    return editorFacts(*act_->getState());
}

void editorBinding::stamp(followStamp& stamp) const {
    stampEditor(stamp, *act_->getState());
    stamp.add(static_cast<uint64_t>(act_->textEditOpen() ? 1 : 0));
}

std::optional<std::string> editorBinding::hierarchyText() const {
    return act_->getState()->levelHierarchyText();
}

void editorBinding::followWindow(windowInputHandler& from) {
    if (auto* other = dynamic_cast<editorBinding*>(&from); other && other != this)
        act_->getState()->takeLevelOf(*other->act_->getState());
}

void editorBinding::windowLeft() {
    // A text edit keeps what was typed; the gesture is dropped.
    if (act_->textEditOpen())
        inWindow([this] { act_->endTextEdit(); });
    if (act_->getState()->mode != actmode::idle)
        inWindow([this] { editorCommands().run(*act_, cmd::cancel); });
}

void editorBinding::standBelow(windowInputHandler& from, const std::string& childPath,
                               const std::string& instanceText, const hierPath& path) {
    auto* above = dynamic_cast<editorBinding*>(&from);
    if (!above || above == this)
        return;
    pushTarget target;
    target.childPath = childPath;
    target.instanceText = instanceText;
    target.path.assign(&path);
    // The item pushed into is the last one the instance text names ("1;17:" is item 17).
    int item = 0;
    if (const size_t semicolon = instanceText.rfind(';'); semicolon != std::string::npos)
        item = std::atoi(instanceText.c_str() + semicolon + 1);
    schCommands::placeBelow(*above->act_->getState(), *act_->getState(), target, item);
}

bool editorBinding::runCommand(int command) {
    // A command of the view (zoom, page, ...) moves the drawing under an open text edit: the
    // edit ends first, its text written back.
    if (command != cmd::cancel && act_->textEditOpen())
        inWindow([&] { act_->endTextEdit(); });
    if (!schCommands::runsCommand(command))
        return false;
    bool known = false;
    inWindow([&] { known = editorCommands().run(*act_, command); });
    return known;
}

bool editorBinding::placePart(const std::string& name) {
    schState& s = *act_->getState();
    if (name.empty() || !s.currentPage())
        return false;
    if (act_->textEditOpen())
        inWindow([&] { act_->endTextEdit(); });
    // A gesture in progress (another placement, a drag) ends as Escape ends it.
    if (s.mode != actmode::idle)
        inWindow([&] { editorCommands().run(*act_, cmd::cancel); });
    s.partName = name;
    inWindow([&] { editorCommands().placePart(*act_, false); });
    return s.mode == actmode::placeItems;
}

editorBinding* editorOf(CChildFrame& frame) {
    return dynamic_cast<editorBinding*>(frame.inputHandler());
}

std::unique_ptr<windowInputHandler> makeEditor(CChildFrame& frame) {
    // Text Properties' Browse opens the toolkit's font dialog over the program's window.
    setFontChooser([](fontChoice& choice) {
        return chooseFontInDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, choice);
    });
    return std::make_unique<editorBinding>(frame);
}

void installEditor(CMainFrame& frame) {
    frame.setInputHandlerFactory(makeEditor);
}

} // namespace capture
