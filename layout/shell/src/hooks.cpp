/*
 * Links the engine to the shell: free functions reach the main frame, its views and panes, and
 * ShellEngineHost answers the engine's requests through them or through the shell. Everything
 * starts from one registered frame pointer, and without a frame the frame and view hooks do
 * nothing or return a neutral value. Some calls go to the frame's active view and others to the
 * view whose data block belongs to the engine's current window; the two need not be the same.
 */
#include "pcb/shell/hooks.h"
#include "pcb/shell/pane_places.h"

#include "pcb/shell/companion_receiver.h"

#include "stackup/stackup_exports.h"

#include "pcb/shell/frame.h"

#include "pcb/commands.h"

#include "boarddb/design_files.h"

#include "platform/message_box.h"

#include <chrono>
#include <filesystem>

namespace pcb {
namespace {

int cursorCodeNow = 0;

// The slot does not own the frame. Registering null empties it, after which the hooks behave as
// they do before a frame exists.
CMainFrame*& frameSlot() {
    static CMainFrame* frame = nullptr;
    return frame;
}

CPCBEditorScalableView* activeView() {
    CMainFrame* f = UGetMainFrame();
    return f ? f->getActiveView() : nullptr;
}

// The views of the frame's document, design, footprint and density, each when it exists.
template <class Each> void eachView(Each each) {
    if (CMainFrame* f = UGetMainFrame())
        for (CPCBEditorScalableView* v : f->document().views())
            if (v)
                each(*v);
}

// The view whose engine window is the engine's current one.
CPCBEditorScalableView* currentEngineView() {
    // The match is by address: a view is the current one when its data block is the very object
    // the engine window points to. A window without a text block matches no view.
    if (const EngineWindow* w = engine().currentWindow; w && w->textBlock)
        if (CMainFrame* f = UGetMainFrame())
            for (CPCBEditorScalableView* v : f->document().views())
                if (v && &v->dataBlock() == w->textBlock)
                    return v;
    return nullptr;
}

} // namespace

CMainFrame* UGetMainFrame() {
    return frameSlot();
}

void registerMainFrame(CMainFrame* frame) {
    frameSlot() = frame;
}

void USetFrameText(const std::string& text) {
    if (CMainFrame* f = UGetMainFrame())
        f->m_measureText = text;
}

void UShowLayersPane() {
    // Its docking place shown, and its tab brought to the front of its group.
    if (CMainFrame* f = UGetMainFrame())
        f->showPane(paneIndexOfId(paneid::Layers));
}

int32_t UFileLockCallback(const char* path, int32_t lock) {
    CMainFrame* f = UGetMainFrame();
    if (!f || !path)
        return 0;
    CPCBEditorDoc& doc = f->document();
    const std::string file = path;
    // Only the value 1 takes a lock. Other values ask whether the file may be written: 0 raises no
    // objection and DbLockRefuse stops the write.
    if (lock == 1)
        return lockDesignFile(doc.m_lockFile, file);
    // The lock lives on a lock file beside the design, which the atomic save leaves in place: a
    // file this document holds stays locked through its own write, so no other process can take
    // it in between. A file another process holds, or the one this document opened read-only,
    // is not written at all.
    if (isLockedFile(file, doc.m_lockFile))
        return 0;
    std::error_code ec;
    // The path test comes first because a new document has no file to compare. With the error code
    // given, a comparison that fails does not throw, and the file then counts as a different one.
    const bool readOnlyHere =
        doc.readOnly() && !doc.pathName().empty() && std::filesystem::equivalent(file, doc.pathName(), ec);
    if (readOnlyHere || isFileInUseByOther(file, doc.m_lockFile)) {
        platform::MessageBoxRequest box;
        box.text = "The file \"" + file + "\" is in use by another application and was not written.";
        box.caption = "NimbPCB";
        box.icon = platform::MbIcon::Error;
        platform::messageBox(box);
        return DbLockRefuse;
    }
    return 0;
}

void UInvalidateViews() {
    // Views without a window are passed over. Unlike invalidateView, this covers the document's
    // other views too and asks for the update at once.
    eachView([](CPCBEditorScalableView& v) {
        if (ViewWindow* w = v.viewWindow()) {
            w->invalidate();
            w->update();
        }
    });
}

int UBroadcastToPanes(int message, int wParam, long lParam) {
    CMainFrame* f = UGetMainFrame();
    if (!f)
        return 0;
    // Targets are gathered first and called afterwards, so the choice of receivers is complete
    // before any of them runs and can change the frame. A message that matches no branch sends
    // nothing and returns 0.
    std::vector<std::function<void()>> sends;
    int collected = 0;
    const auto pane = [&](Pane p) {
        // Counted before the receiver is looked at, so the result is the number of panes
        // addressed, including those with no receiver installed.
        ++collected;
        if (const auto& receiver = f->pane(p))
            sends.push_back([&receiver, message, wParam, lParam] { receiver(message, wParam, lParam); });
    };
    if (message == WM_COMMAND_MESSAGE && wParam == cmd::GridChanged) {
        // The grid change reaches the design and footprint views as their own command 30046; the
        // density view is left out. The result is 0, 1 or 2, depending on which views exist.
        for (CPCBEditorScalableView* v : {f->document().designView(), f->document().footprintView()})
            if (v) {
                ++collected;
                sends.push_back([v] { v->onCommand(30046); });
            }
    } else if (message == WM_COMMAND_MESSAGE && wParam == cmd::Refresh) {
        for (int p = 0; p < int(Pane::Count); ++p)
            pane(Pane(p));
    } else if (message == WM_COMMAND_MESSAGE && wParam == cmd::HighlightSelection) {
        pane(Pane::PropertiesBar);
        pane(Pane::Errors);
        // The cross probe runs after both panes have been told and is not counted, so this branch
        // returns 2.
        sends.push_back([] { crossProbeAnnounced(); });
    } else if (message == updateLayerListMessage()) {
        pane(Pane::DisplayBar);
        pane(Pane::Layers);
        // The frame itself is the third receiver, after both panes, so a layer list update returns
        // 3.
        ++collected;
        sends.push_back([f, message, wParam, lParam] { f->onMessage(message, wParam, lParam); });
    }
    for (const auto& send : sends)
        send();
    return collected;
}

int UGetToolCursor() {
    CMainFrame* f = UGetMainFrame();
    return f ? f->m_cursors.getCursor(unsigned(f->m_activeCommandText)) : 0;
}

int UCursorOverView() {
    CPCBEditorScalableView* v = activeView();
    ViewWindow* w = v ? v->viewWindow() : nullptr;
    const std::optional<Pixel> p = w ? w->pointer() : std::nullopt;
    // The far edges are outside: with a client width of 800, x from 0 to 799 counts as over the
    // view. No view, no window or no known pointer position gives 0.
    return p && p->x >= 0 && p->y >= 0 && p->x < w->clientWidth() && p->y < w->clientHeight() ? 1 : 0;
}

void UContextMenuAdd(int engineCommand) {
    if (CPCBEditorScalableView* v = activeView())
        v->addContextMenuItem(engineCommand, false, false);
}

void UContextMenuAddChecked(int engineCommand) {
    if (CPCBEditorScalableView* v = activeView())
        v->addContextMenuItem(engineCommand, true, false);
}

void UContextMenuAddKindItem(int engineCommand) {
    // The last flag asks for an item named after the tool's kind; the middle one, set in
    // UContextMenuAddChecked, asks for a check mark.
    if (CPCBEditorScalableView* v = activeView())
        v->addContextMenuItem(engineCommand, false, true);
}

void UContextMenuAddResItem(int engineCommand) {
    if (CPCBEditorScalableView* v = activeView())
        v->appendMenuItem(engineCommand, {}, false);
}

void UContextMenuAddSeparator() {
    if (CPCBEditorScalableView* v = activeView())
        v->addContextMenuSeparator();
}

void UContextMenuAddPopup(MenuItem submenu) {
    if (CPCBEditorScalableView* v = activeView())
        v->addContextMenuPopup(std::move(submenu));
}

void UContextMenuAddTo(MenuItem& submenu, int engineCommand, const std::string& text) {
    // The active view does the appending even though the item lands in the caller's submenu, so
    // without a view the submenu stays as it was.
    if (CPCBEditorScalableView* v = activeView())
        v->appendMenuItem(engineCommand, text, false, &submenu);
}

void UUpdateZoomDisplay() {
    // The frame needs no test of its own here: activeView gives a view only when a frame is
    // registered.
    if (CPCBEditorScalableView* v = activeView())
        UGetMainFrame()->showZoom(v->zoomFactor());
}

void USetStatusText(const std::string& text) {
    // Empty text leaves the message that is showing. Code that has to blank the status bar must
    // call the frame directly, as busyClose does.
    if (CMainFrame* f = UGetMainFrame(); f && !text.empty())
        f->setStatusText(text);
}

// ---- the engine's host ----

void ShellEngineHost::runDialog(RuntimeDialog& dialog) {
    // The shell is offered the dialog first; the base host runs it only when the shell declines.
    if (!shell_.runEngineDialog(dialog))
        Host::runDialog(dialog);
}

int ShellEngineHost::messageBox(BoxKind kind, const std::string& text, const std::string& caption) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = caption.empty() ? "NimbPCB" : caption;
    switch (kind) {
    case BoxKind::Information:
        box.icon = platform::MbIcon::Information;
        break;
    case BoxKind::Error:
        box.icon = platform::MbIcon::Error;
        break;
    case BoxKind::OkCancel:
        box.buttons = platform::MbButtons::OkCancel;
        box.icon = platform::MbIcon::Question;
        break;
    case BoxKind::YesNo:
        box.buttons = platform::MbButtons::YesNo;
        box.icon = platform::MbIcon::Question;
        break;
    }
    const platform::MbResult r = platform::messageBox(box);
    // Ok and Yes give 1. Cancel, No and any other result give 0, so closing a question without
    // agreeing counts as a refusal.
    return r == platform::MbResult::Ok || r == platform::MbResult::Yes ? 1 : 0;
}

void ShellEngineHost::busyOpen(const std::string& title, bool withCancel) {
    busy_ = true;
    CMainFrame* f = UGetMainFrame();
    // Read before the title replaces it on the status bar; busyClose puts this text back.
    statusBeforeBusy_ = f ? f->statusBar().message().text : std::string();
    shell_.setWaitCursor(true);
    USetStatusText(title);
    shell_.openBusyBox(title, withCancel);
}

void ShellEngineHost::busySetText(const std::string& text) {
    USetStatusText(text);
    shell_.setBusyBoxText(text);
}

void ShellEngineHost::busyClose() {
    busy_ = false;
    // Set on the frame and not through USetStatusText, which ignores empty text: if the bar was
    // empty before the work began, the busy title would otherwise remain.
    if (CMainFrame* f = UGetMainFrame())
        f->setStatusText(statusBeforeBusy_);
    shell_.setWaitCursor(false);
    shell_.closeBusyBox();
}

uint32_t ShellEngineHost::tickCount() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed. The 32-bit count wraps after
    // about 49.7 days, so compare ticks by unsigned subtraction, which stays right across one
    // wrap.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int engineCursorCode() {
    return cursorCodeNow;
}

void ShellEngineHost::setCursorShape(int code) {
    // Stored before the view is looked up, so engineCursorCode reports the new code even when no
    // view can show it. The view then decides through cursorToShow what its window displays.
    cursorCodeNow = code;
    if (CPCBEditorScalableView* v = currentEngineView())
        if (ViewWindow* w = v->viewWindow())
            w->setCursor(v->cursorToShow());
}

void ShellEngineHost::invalidateView() {
    if (CPCBEditorScalableView* v = currentEngineView())
        if (ViewWindow* w = v->viewWindow())
            w->invalidate();
}

void ShellEngineHost::postCommand(int command) {
    shell_.postCommand(command);
}

void ShellEngineHost::notifyPanes(int command) {
    // Goes out as a command message, so only the grid, refresh and highlight commands have
    // receivers; for another command the broadcast does nothing.
    UBroadcastToPanes(WM_COMMAND_MESSAGE, command, 0);
}

void ShellEngineHost::contextMenuAdd(int command) {
    // The add item (34430) is named after the tool's kind: Add Dimension, Add Board Outline ...
    if (command == 0)
        UContextMenuAddSeparator();
    else if (command == cmd::AddKind)
        UContextMenuAddKindItem(command);
    else
        UContextMenuAdd(command);
}

void ShellEngineHost::contextMenuAddChecked(int command) {
    UContextMenuAddChecked(command);
}

void ShellEngineHost::contextMenuAddResource(int command) {
    UContextMenuAddResItem(command);
}

void ShellEngineHost::contextMenuAddPopup(const std::vector<MenuEntry>& entries) {
    MenuItem submenu;
    // The submenu is filled before it is handed over, because it is moved into the popup and items
    // added later would not reach the menu.
    for (const MenuEntry& e : entries)
        UContextMenuAddTo(submenu, e.command, e.text);
    UContextMenuAddPopup(std::move(submenu));
}

int ShellEngineHost::askStackupDrawingDelete() {
    return AskStackCompDeletion() != 0 ? 1 : 0;
}

std::string ShellEngineHost::fileDialog(bool save, const std::string& title, const std::string& filter,
                                        const std::string& extension, const std::string& proposed) {
    FilePrompt prompt;
    // One flag sets three: opening requires an existing file, while saving accepts a new name and
    // asks before overwriting.
    prompt.open = !save;
    prompt.title = title;
    prompt.filter = filter;
    prompt.defaultExtension = extension;
    prompt.fileName = proposed;
    prompt.mustExist = !save;
    prompt.overwritePrompt = save;
    return shell_.promptFile(prompt);
}

} // namespace pcb
