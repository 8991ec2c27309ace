#include "pcb/shell/wx/wx_shell_host.h"

#include "pcb/ordering/wx/ordering_wizard_window.h"

#include "pcb/shell/wx/frame_dialogs.h"
#include "pcb/shell/wx/runtime_dialog_window.h"

#include "idf_dialogs.h"
#include "idf_dialogs_wx.h"

#include "platform/process.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/menus.h"

#include "pcb/messages.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "graphics/cursor_images.h"
#include <chrono>

#include <wx/cursor.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace pcb::wxui {

namespace {

std::vector<platform::ui::MenuEntry> entriesOf(const ContextMenu& menu) {
    std::vector<platform::ui::MenuEntry> out;
    for (const MenuItem& m : menu) {
        platform::ui::MenuEntry e;
        e.command = m.id;
        e.text = m.text;
        e.checkable = m.checked;
        e.checked = m.checked;
        e.enabled = m.enabled;
        e.submenu = entriesOf(m.popup);
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace

// The engine's busy box: modeless over the main window, its caption the run's title, one
// centred line of text and, for a run that may be stopped, Cancel. Closing it only takes it off
// the screen; Cancel interrupts the run at its next poll.
class WxShellHost::BusyBox : public wxDialog {
public:
    BusyBox(wxWindow* owner, const std::string& title, bool withCancel)
        : wxDialog(owner, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxCLOSE_BOX),
          withCancel_(withCancel) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        text_ = new wxStaticText(this, wxID_ANY, withCancel ? "Working ..." : "Working...", wxDefaultPosition,
                                 wxSize(260, -1), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        column->Add(text_, 0, wxEXPAND | wxALL, 12);
        if (withCancel) {
            auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
            column->Add(cancel, 0, wxALIGN_CENTRE_HORIZONTAL | wxBOTTOM, 10);
            cancel->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { UBusyCancelled(); });
        }
        SetSizerAndFit(column);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
        CentreOnParent();
    }
    bool withCancel() const { return withCancel_; }
    void setText(const std::string& text) {
        text_->SetLabel(wxString::FromUTF8(text));
        Layout();
    }

private:
    bool withCancel_;
    wxStaticText* text_ = nullptr;
};

WxShellHost::WxShellHost() = default;

WxShellHost::~WxShellHost() {
    closeBusyBox();
    while (busy_ > 0) {
        wxEndBusyCursor();
        --busy_;
    }
}

void WxShellHost::openBusyBox(const std::string& title, bool withCancel) {
    if (busyBox_)
        return;
    busyBox_ = new BusyBox(frame_, title, withCancel);
    // While a run that may be cancelled goes on, only its box takes the pointer.
    if (withCancel)
        busyDisabler_ = std::make_unique<wxWindowDisabler>(busyBox_);
    busyBox_->Show();
    busyBox_->Raise();
    pumpBusyBox();
}

void WxShellHost::setBusyBoxText(const std::string& text) {
    if (!busyBox_)
        return;
    busyBox_->setText(text);
    pumpBusyBox();
}

void WxShellHost::closeBusyBox() {
    if (!busyBox_)
        return;
    busyDisabler_.reset();
    busyBox_->Destroy();
    busyBox_ = nullptr;
}

wxDialog* WxShellHost::busyBox() const {
    return busyBox_ && busyBox_->IsShown() ? busyBox_ : nullptr;
}

void WxShellHost::pumpBusyBox() {
    // The window system's own events only (the box drawn and laid out; for a box with Cancel
    // also the pointer's clicks, which reach the box alone while the other windows are
    // disabled): none of the program's queued events and no idle time run inside the run, and
    // the keys and clicks meant for other windows wait until the run has ended.
    if (!busyBox_)
        return;
    const long events = busyBox_->withCancel() ? long(wxEVT_CATEGORY_NATIVE_EVENTS) : long(wxEVT_CATEGORY_UI);
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        if (!loop->IsYielding())
            loop->YieldFor(events);
        return;
    }
    // Outside the program's loop (a run started before it or from a test's hand).
    wxGUIEventLoop temporary;
    wxEventLoopActivator active(&temporary);
    temporary.YieldFor(events);
}

std::string WxShellHost::promptFile(const FilePrompt& prompt) {
    if (answerPrompt)
        return answerPrompt(prompt);
    platform::ui::FileChoice choice;
    choice.save = !prompt.open;
    choice.title = prompt.title;
    choice.filter = prompt.filter;
    choice.defaultExtension = prompt.defaultExtension;
    choice.proposed = prompt.fileName;
    choice.mustExist = prompt.mustExist;
    choice.confirmOverwrite = prompt.overwritePrompt;
    return platform::ui::chooseFile(frame_, choice);
}

namespace {

// Whether `id` is an item of the menu (or of one of its sub-menus) that can be chosen.
bool choosable(const ContextMenu& menu, int id) {
    for (const MenuItem& item : menu) {
        if (!item.enabled)
            continue;
        if (item.id == id && !item.isSeparator())
            return true;
        if (!item.popup.empty() && choosable(item.popup, id))
            return true;
    }
    return false;
}

} // namespace

int WxShellHost::popupMenu(const ContextMenu& menu, int32_t x, int32_t y) {
    if (answerMenu) {
        // An answer given for the menu chooses only what the shown menu would let a designer
        // choose: a greyed item, or one the menu does not hold, chooses nothing.
        const int chosen = answerMenu(menu);
        return chosen != 0 && choosable(menu, chosen) ? chosen : 0;
    }
    wxWindow* window = menuWindow ? menuWindow() : nullptr;
    if (!window)
        return 0;
    std::unique_ptr<wxMenu> popup(platform::ui::buildMenu(entriesOf(menu)));
    shownMenu_ = popup.get();
    const int chosen = window->GetPopupMenuSelectionFromUser(*popup, wxPoint(x, y));
    shownMenu_ = nullptr;
    return chosen == wxID_NONE ? 0 : platform::ui::commandOf(chosen);
}

void WxShellHost::postCommand(int command) {
    if (frame_ && run_)
        frame_->CallAfter([run = run_, command] { run(command); });
}

void WxShellHost::setStatusText(const std::string&) {
    // The main frame's status bar shows its message element (status_bar.h).
}

void WxShellHost::postMessage(int message, int wParam, long lParam) {
    if (frame_ && runMessage_)
        frame_->CallAfter([run = runMessage_, message, wParam, lParam] { run(message, wParam, lParam); });
}

int WxShellHost::askWithDontWarn(const std::string& text, const std::string& caption, bool& dontWarn) {
    return askWithCheckBox(frame_, text, caption, dontWarn, whileDialogShown);
}

int WxShellHost::runIdfDialog(bool import) {
    if (answerIdf)
        return answerIdf(import);
    WxIdfDialogHost dialogs;
    if (whileDialogShown)
        dialogs.whileShown = whileDialogShown;
    return import ? RunIdfImportDialog(dialogs) : RunIdfExportDialog(dialogs);
}

bool WxShellHost::runOrderingWizard(ordering::CPCBOrderingWizardDlg& wizard) {
    ordering::wxui::OrderingWizardWindow window(frame_, wizard);
    if (whileDialogShown)
        whileDialogShown(window);
    else
        window.ShowModal();
    return true;
}

void WxShellHost::showStatistics(const std::vector<std::vector<std::string>>& rows) {
    showStatisticsDialog(frame_, rows, whileDialogShown);
}

bool WxShellHost::runEngineDialog(RuntimeDialog& dialog) {
    RuntimeDialogWindow window(runtimeDialogParent(frame_), dialog);
    window.run(whileDialogShown);
    return true;
}

void WxShellHost::setTitle(const std::string& title) {
    if (!frame_)
        return;
    wxString text = wxString::FromUTF8(title);
    // A name that is not UTF-8 is shown byte for byte rather than not at all.
    if (text.empty() && !title.empty())
        text = wxString::From8BitData(title.data(), title.size());
    frame_->SetTitle(text);
}

bool WxShellHost::openDocument(const std::filesystem::path& path) {
    return platform::openWithDefaultProgram(path.string());
}

void WxShellHost::beep() {
    wxBell();
}

void WxShellHost::setWaitCursor(bool on) {
    if (on) {
        wxBeginBusyCursor();
        ++busy_;
    } else if (busy_ > 0) {
        wxEndBusyCursor();
        --busy_;
    }
}

bool WxShellHost::keyPressedSincePoll(PollKey key) {
    // Long operations poll for every object they draw or check; asking the display is a round
    // trip, so a key is looked at no more than every 30 ms (a press lasts longer than that).
    const auto now = std::chrono::steady_clock::now();
    auto& last = lastPoll_[size_t(key)];
    if (now - last < std::chrono::milliseconds(30))
        return false;
    last = now;
    if (key == PollKey::Escape)
        pumpBusyBox();
    wxKeyCode code = WXK_ESCAPE;
    switch (key) {
    case PollKey::Escape:
        code = WXK_ESCAPE;
        break;
    case PollKey::F1:
        code = WXK_F1;
        break;
    case PollKey::F2:
        code = WXK_F2;
        break;
    case PollKey::F3:
        code = WXK_F3;
        break;
    case PollKey::F9:
        code = WXK_F9;
        break;
    case PollKey::ZoomIn:
        code = wxKeyCode('I');
        break;
    case PollKey::ZoomOut:
        code = wxKeyCode('O');
        break;
    }
    return wxGetKeyState(code);
}

int WxShellHost::makeFromIcon(int iconId, int hotX, int hotY) {
    // Each tool's own picture; an icon without one leaves its id to the default cursor.
    auto cursor = std::make_unique<wxCursor>(capture::toolCursor(iconId, hotX, hotY));
    if (!cursor->IsOk())
        return 0;
    const int handle = nextCursor_++;
    cursors_[handle] = std::move(cursor);
    return handle;
}

void WxShellHost::destroy(int cursor) {
    cursors_.erase(cursor);
}

const wxCursor* WxShellHost::cursor(int handle) const {
    const auto it = cursors_.find(handle);
    return it == cursors_.end() ? nullptr : it->second.get();
}

} // namespace pcb::wxui
