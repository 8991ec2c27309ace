#include "capture/dialogs/wx_dialog_host.h"

#include "control_widgets.h"
#include "tabbed_text.h"

#include "capture/dialogs/app_env.h"
#include "capture/dialogs/choosers.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/dialogs/wx_visual_styles.h"
#include "platform/ui/focus_requests.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace capture {

namespace {

// A label's text; one made to hold several lines (no resizing of its own) is wrapped at its
// width. A line break of the platform ("\r\n") is one line break.
void showLabel(wxStaticText& label, const std::string& text) {
    wxString shown = wxString::FromUTF8(text);
    shown.Replace("\r\n", "\n");
    label.SetLabel(shown);
    if (label.HasFlag(wxST_NO_AUTORESIZE))
        label.Wrap(label.GetSize().x);
}

// A check box's or radio button's text, which a dialog may set at its init ("Use default (%s)"
// filled in).
void showButtonLabel(wxControl& button, const std::string& text) {
    const wxString shown = wxString::FromUTF8(text);
    if (button.GetLabel() != shown)
        button.SetLabel(shown);
}

// A dialog window over a legacy dialog: the widgets by control id, kept in step with the store.
class legacyWindow : public wxDialog {
public:
    bool ranModal = false; // made on the caller's stack for a modal loop
    legacyWindow(wxWindow* parent, dialog& dlg)
        : wxDialog(parent, wxID_ANY, wxString::FromUTF8(dlg.title())), dlg_(dlg) {
        const dialogTemplate& tmpl = dlg.getTemplate();
        SetClientSize(ConvertDialogToPixels(wxSize(tmpl.width, tmpl.height)));
        for (const controlDef& c : tmpl.controls)
            makeControl(c);
        dlg.controls().changed = [this](int id) { pushToWidget(id); };
        dlg.controls().focusRequested = [this](int id, bool selectAll) {
            focus_.request([this, id, selectAll] { applyFocus(id, selectAll); });
        };
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { commandFrom(dlgid::cancel, 0); });
        // Keys of the dialog's loop pass the program's key filter first (F1: the dialog's help).
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (keyFilter filter = currentKeyFilter(); filter && event.GetKeyCode() == WXK_F1)
                filter(uimsg::filterDialog, uiMessage{uimsg::keyDown, uimsg::keyF1, 0});
            if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE && escapeCancels()) {
                commandFrom(dlgid::cancel, 0);
                return;
            }
            event.Skip();
        });
    }
    // Asks for the dialog's help (the help request posted to the active window).
    void postHelpRequest() {
        CallAfter([this] { commandFrom(dlgid::help, 0); });
    }
    ~legacyWindow() override {
        if (!detached_)
            letGoOfStore();
        detached_ = true; // the edits may still lose the focus as they go
    }
    // The dialog lets go of the window (which goes later): it no longer mirrors the store, so
    // that a new window of the same dialog can.
    void detach() {
        letGoOfStore();
        detached_ = true;
    }

    void pushAll() {
        for (const auto& [id, state] : dlg_.controls().all())
            pushToWidget(id);
    }
    dialog& legacy() { return dlg_; }

private:
    void letGoOfStore() {
        dlg_.controls().changed = nullptr;
        dlg_.controls().focusRequested = nullptr;
    }

    void applyFocus(int id, bool selectAll) {
        auto it = widgets_.find(id);
        // A dialog opened over this one meanwhile keeps the focus (this window is disabled then).
        if (detached_ || it == widgets_.end() || !it->second->IsShown() || !IsEnabled())
            return;
        wxWindow* w = it->second;
        w->SetFocus();
        if (!selectAll)
            return;
        if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
            t->SelectAll();
            pullSelection(id, t);
        } else if (auto* cb = dynamic_cast<wxComboBox*>(w)) {
            cb->SelectAll();
        }
    }

    // Escape presses the dialog's Cancel button when it has one that can be pressed; a field
    // that edits in place inside a list or grid keeps Escape to end its edit.
    bool escapeCancels() {
        auto* cancel = dynamic_cast<wxButton*>(FindWindow(dlgid::cancel));
        if (!cancel || !cancel->IsEnabled())
            return false;
        wxWindow* focus = wxWindow::FindFocus();
        return !(dynamic_cast<wxTextCtrl*>(focus) && focus->GetParent() != this);
    }

    void makeControl(const controlDef& c) {
        const wxPoint at = ConvertDialogToPixels(wxPoint(c.x, c.y));
        const wxSize size = ConvertDialogToPixels(wxSize(c.width, c.height));
        const wxString text = wxString::FromUTF8(c.text);
        const int wid = c.id > 0 && c.id < 0x7000 ? c.id : wxID_ANY;
        // Lists and headings in columns.
        if (wxWindow* tabbed = wxui::makeTabbedWidget(this, dlg_, c, at, size,
                                                      [this](int id, int code) { commandFrom(id, code); })) {
            widgets_[c.id] = tabbed;
            return;
        }
        wxWindow* w = nullptr;
        switch (c.kind) {
        case controlKind::button:
        case controlKind::defaultButton: {
            auto* b = new wxButton(this, wid, text, at, size);
            if (c.kind == controlKind::defaultButton)
                b->SetDefault();
            b->Bind(wxEVT_BUTTON, [this, id = c.id](wxCommandEvent&) { commandFrom(id, 0); });
            w = b;
            break;
        }
        case controlKind::check: {
            auto* b = new wxCheckBox(this, wid, text, at, size,
                                     c.threeState ? wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER : 0);
            b->Bind(wxEVT_CHECKBOX, [this, id = c.id, b](wxCommandEvent&) {
                const wxCheckBoxState state = b->Get3StateValue();
                dlg_.controls().at(id).checked = state == wxCHK_CHECKED        ? 1
                                                 : state == wxCHK_UNDETERMINED ? 2
                                                                               : 0;
                commandFrom(id, 0);
            });
            w = b;
            break;
        }
        case controlKind::radio: {
            auto* b = new wxRadioButton(this, wid, text, at, size, c.groupStart ? wxRB_GROUP : 0);
            b->Bind(wxEVT_RADIOBUTTON, [this, id = c.id](wxCommandEvent&) {
                pullAll();
                commandFrom(id, 0);
            });
            w = b;
            break;
        }
        case controlKind::edit: {
            auto* t = new wxTextCtrl(this, wid, wxEmptyString, at, size, c.multiline ? wxTE_MULTILINE : 0);
            t->Bind(wxEVT_TEXT, [this, id = c.id, t, notify = c.notify](wxCommandEvent&) {
                if (pushing_)
                    return;
                dlg_.controls().at(id).text = t->GetValue().utf8_string();
                if (notify)
                    commandFrom(id, notifycode::change);
            });
            if (c.notify)
                t->Bind(wxEVT_KILL_FOCUS, [this, id = c.id](wxFocusEvent& e) {
                    commandFrom(id, notifycode::killFocus);
                    e.Skip();
                });
            // The selection as the designer leaves it with the keys or the mouse (a button
            // pressed next may act on it; the edit may drop it as it loses the focus).
            const auto keepSelection = [this, id = c.id, t](wxEvent& e) {
                pullSelection(id, t);
                e.Skip();
            };
            t->Bind(wxEVT_KEY_UP, keepSelection);
            t->Bind(wxEVT_LEFT_UP, keepSelection);
            w = t;
            break;
        }
        case controlKind::label: {
            // A label two lines tall or more keeps its place and wraps its text at its width,
            // as the platform's static text does; a one-line label keeps its text on one line.
            const bool wraps = size.y >= GetCharHeight() * 3 / 2;
            auto* l = new wxStaticText(this, wid, wxEmptyString, at, size, wraps ? wxST_NO_AUTORESIZE : 0);
            showLabel(*l, c.text);
            w = l;
            break;
        }
        case controlKind::group:
            w = new wxStaticBox(this, wid, text, at, size);
            break;
        case controlKind::progressBar:
            w = new wxGauge(this, wid, 100, at, size);
            break;
        case controlKind::listBox: {
            auto* l =
                new wxListBox(this, wid, at, size, 0, nullptr, wxLB_SINGLE); // multiple choice: tabbed_text.cpp
            l->Bind(wxEVT_LISTBOX, [this, id = c.id, l](wxCommandEvent&) {
                dlg_.controls().at(id).selection = l->GetSelection();
                commandFrom(id, 1);
            });
            l->Bind(wxEVT_LISTBOX_DCLICK, [this, id = c.id](wxCommandEvent&) { commandFrom(id, 2); });
            w = l;
            break;
        }
        case controlKind::comboBox: {
            // The template's height counts the drop-down list: the box itself is one line tall.
            auto* cb = new wxComboBox(this, wid, wxEmptyString, at, wxSize(size.x, -1));
            cb->Bind(wxEVT_COMBOBOX, [this, id = c.id, cb](wxCommandEvent&) {
                controlState& s = dlg_.controls().at(id);
                s.selection = cb->GetSelection();
                s.text = cb->GetValue().utf8_string();
                commandFrom(id, 1);
            });
            cb->Bind(wxEVT_TEXT, [this, id = c.id, cb, notify = c.notify](wxCommandEvent&) {
                if (pushing_)
                    return;
                dlg_.controls().at(id).text = cb->GetValue().utf8_string();
                if (notify)
                    commandFrom(id, notifycode::change);
            });
            w = cb;
            break;
        }
        default:
            w = wxui::makeControlWidget(this, dlg_, c, at, size,
                                        [this](int id, int code) { commandFrom(id, code); });
            break;
        }
        if (w)
            widgets_[c.id] = w;
    }

    // An edit's selection in bytes of its UTF-8 text.
    void pullSelection(int id, wxTextCtrl* t) {
        if (detached_)
            return;
        long from = 0, to = 0;
        t->GetSelection(&from, &to);
        const wxString value = t->GetValue();
        controlState& s = dlg_.controls().at(id);
        s.selStart = value.Left(static_cast<size_t>(std::max(from, 0L))).utf8_string().size();
        s.selEnd = value.Left(static_cast<size_t>(std::max(to, from))).utf8_string().size();
    }

    // Widgets whose state the store does not hear of at once (radio groups) are read back.
    void pullAll() {
        for (auto& [id, w] : widgets_)
            if (auto* r = dynamic_cast<wxRadioButton*>(w))
                dlg_.controls().at(id).checked = r->GetValue() ? 1 : 0;
    }

    void pushToWidget(int id) {
        auto it = widgets_.find(id);
        const controlState* s = dlg_.controls().find(id);
        if (it == widgets_.end() || !s)
            return;
        pushing_ = true;
        wxWindow* w = it->second;
        w->Enable(s->enabled);
        w->Show(s->visible);
        if (wxui::showTabbedState(w, *s) || wxui::showControlState(w, dlg_, id, *s)) {
            // a control with logic or drawn entries: shown by its own widget
        } else if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
            if (t->GetValue().utf8_string() != s->text)
                t->ChangeValue(wxString::FromUTF8(s->text));
            if (t->IsSingleLine()) // a text of several lines is held to its limit by the logic
                t->SetMaxLength(static_cast<unsigned long>(s->limit));
            if (s->selEnd > s->selStart && s->selEnd <= s->text.size()) {
                const wxString value = wxString::FromUTF8(s->text);
                const long from =
                    static_cast<long>(wxString::FromUTF8(s->text.substr(0, s->selStart)).length());
                const long to = static_cast<long>(wxString::FromUTF8(s->text.substr(0, s->selEnd)).length());
                if (to <= static_cast<long>(value.length()))
                    t->SetSelection(from, to);
            }
        } else if (auto* g = dynamic_cast<wxGauge*>(w)) {
            g->SetRange(s->range > 0 ? s->range : 100);
            g->SetValue(std::min(std::max(s->position, 0), g->GetRange()));
        } else if (auto* c = dynamic_cast<wxCheckBox*>(w)) {
            if (c->Is3State())
                c->Set3StateValue(s->checked == 2 ? wxCHK_UNDETERMINED
                                  : s->checked    ? wxCHK_CHECKED
                                                  : wxCHK_UNCHECKED);
            else
                c->SetValue(s->checked != 0);
            showButtonLabel(*c, s->text);
        } else if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
            r->SetValue(s->checked != 0);
            showButtonLabel(*r, s->text);
        } else if (auto* l = dynamic_cast<wxListBox*>(w)) {
            if (static_cast<size_t>(l->GetCount()) != s->items.size()) {
                l->Clear();
                for (const std::string& item : s->items)
                    l->Append(wxString::FromUTF8(item));
            }
            if (s->selection >= 0)
                l->SetSelection(s->selection);
        } else if (auto* cb = dynamic_cast<wxComboBox*>(w)) {
            if (static_cast<size_t>(cb->GetCount()) != s->items.size()) {
                cb->Clear();
                for (const std::string& item : s->items)
                    cb->Append(wxString::FromUTF8(item));
            }
            if (cb->GetValue().utf8_string() != s->text)
                cb->ChangeValue(wxString::FromUTF8(s->text));
        } else if (auto* label = dynamic_cast<wxStaticText*>(w)) {
            showLabel(*label, s->text);
        } else {
            w->SetLabel(wxString::FromUTF8(s->text));
        }
        pushing_ = false;
    }

    void commandFrom(int id, int code) {
        {
            const platform::ui::FocusRequests::Handling handling(focus_);
            dlg_.command(id, code);
        }
        if (dlg_.ended()) {
            if (IsModal())
                EndModal(dlg_.result);
            else if (!ranModal)
                Destroy();
            // A modal window whose loop has ended already belongs to the caller that made it.
        }
    }

    dialog& dlg_;
    std::map<int, wxWindow*> widgets_;
    bool pushing_ = false;
    bool detached_ = false;
    platform::ui::FocusRequests focus_{*this};
};

std::map<const dialog*, legacyWindow*> shownDialogs;
int nextWindowNumber = 1;

std::optional<std::string> chooseWithToolkit(const fileChooserRequest& request) {
    if (request.chooseFolder) {
        wxDirDialog chooser(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxString::FromUTF8(request.title),
                            wxString::FromUTF8(request.folder));
        if (chooser.ShowModal() != wxID_OK)
            return std::nullopt;
        return chooser.GetPath().utf8_string();
    }
    wxString wildcard;
    for (const auto& [description, pattern] : request.filters) {
        if (!wildcard.empty())
            wildcard += "|";
        wildcard += wxString::FromUTF8(description) + "|" + wxString::FromUTF8(pattern);
    }
    long style = request.save ? wxFD_SAVE : wxFD_OPEN;
    if (request.overwritePrompt)
        style |= wxFD_OVERWRITE_PROMPT;
    if (request.mustExist)
        style |= wxFD_FILE_MUST_EXIST;
    wxFileDialog chooser(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxString::FromUTF8(request.title),
                         wxString::FromUTF8(request.folder), wxString::FromUTF8(request.initialName),
                         wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : wildcard, style);
    if (request.filterIndex > 0)
        chooser.SetFilterIndex(request.filterIndex - 1);
    for (;;) {
        if (chooser.ShowModal() != wxID_OK)
            return std::nullopt;
        std::string path = chooser.GetPath().utf8_string();
        // A name typed without an extension gets the default one (to open: unless a file has
        // the name as typed); the toolkit asked about
        // overwriting the name as typed, so a completed name that exists is asked about here.
        std::error_code ec;
        if (request.defaultExtension.empty() || std::filesystem::path(path).has_extension() ||
            (!request.save && std::filesystem::exists(path, ec)))
            return path;
        path += "." + request.defaultExtension;
        if (!request.save || !request.overwritePrompt || !std::filesystem::exists(path, ec) ||
            askYesNo(request.title, std::filesystem::path(path).filename().string() +
                                        " already exists.\nDo you want to replace it?") == answer::yes)
            return path;
        chooser.SetFilename(wxString::FromUTF8(std::filesystem::path(path).filename().string()));
    }
}

// The toolkit's colour dialog behind "Custom Color...", sharing the program's custom colours.
bool chooseColorWithToolkit(uint32_t& color) {
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(wxColour(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff));
    for (int i = 0; i < 16; ++i) {
        const uint32_t c = customColors()[static_cast<size_t>(i)];
        data.SetCustomColour(i, wxColour(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff));
    }
    wxColourDialog chooser(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, &data);
    if (chooser.ShowModal() != wxID_OK)
        return false;
    const auto rgb = [](const wxColour& c) {
        return static_cast<uint32_t>(c.Red()) | static_cast<uint32_t>(c.Green()) << 8 |
               static_cast<uint32_t>(c.Blue()) << 16;
    };
    for (int i = 0; i < 16; ++i)
        customColors()[static_cast<size_t>(i)] = rgb(chooser.GetColourData().GetCustomColour(i));
    color = rgb(chooser.GetColourData().GetColour());
    return true;
}

wxDialogHost theWxHost;
dialogHost* hostBefore = nullptr;

} // namespace

void wxDialogHost::runModal(dialog& dlg) {
    legacyWindow window(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, dlg);
    window.ranModal = true;
    shownDialogs[&dlg] = &window;
    window.pushAll();
    dlg.initDialog(nextWindowNumber++);
    if (!dlg.ended())
        window.ShowModal();
    shownDialogs.erase(&dlg);
    dlg.destroyed();
}

int wxDialogHost::runModeless(dialog& dlg) {
    auto* window = new legacyWindow(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, dlg);
    shownDialogs[&dlg] = window;
    window->Bind(wxEVT_DESTROY, [&dlg, window](wxWindowDestroyEvent& e) {
        // A window closed through close() has been let go of already.
        auto it = shownDialogs.find(&dlg);
        if (e.GetEventObject() == window && it != shownDialogs.end() && it->second == window) {
            shownDialogs.erase(&dlg);
            dlg.destroyed();
        }
        e.Skip();
    });
    window->pushAll();
    const int number = nextWindowNumber++;
    dlg.initDialog(number);
    window->Show();
    return number;
}

void wxDialogHost::close(dialog& dlg) {
    auto it = shownDialogs.find(&dlg);
    if (it == shownDialogs.end())
        return;
    legacyWindow* w = it->second;
    if (w->IsModal()) {
        w->Destroy();
        return;
    }
    // The window goes at the next idle time; the dialog is done with it now.
    shownDialogs.erase(it);
    w->detach();
    w->Hide();
    w->Destroy();
    dlg.destroyed();
}

void wxDialogHost::setShown(dialog& dlg, bool shown) {
    if (wxDialog* w = windowOf(dlg))
        w->Show(shown);
}

void wxDialogHost::pumpMessages() {
    if (wxTheApp)
        wxTheApp->Yield(true);
}

void wxDialogHost::moveTo(dialog& dlg, int x, int y) {
    if (wxDialog* w = windowOf(dlg))
        w->Move(x, y);
}

void wxDialogHost::centerOnMainWindow(dialog& dlg) {
    if (wxDialog* w = windowOf(dlg))
        w->CentreOnParent();
}

bool wxDialogHost::getPosition(dialog& dlg, int& x, int& y) {
    wxDialog* w = windowOf(dlg);
    if (!w)
        return false;
    w->GetPosition(&x, &y);
    return true;
}

int wxDialogHost::windowHeight(dialog& dlg) {
    wxDialog* w = windowOf(dlg);
    return w ? w->GetClientSize().y : dialogHost::windowHeight(dlg);
}

void wxDialogHost::setWindowHeight(dialog& dlg, int height) {
    if (wxDialog* w = windowOf(dlg))
        w->SetClientSize(w->GetClientSize().x, height);
}

void wxDialogHost::titleChanged(dialog& dlg) {
    if (wxDialog* w = windowOf(dlg))
        w->SetTitle(wxString::FromUTF8(dlg.title()));
}

wxDialog* wxDialogHost::windowOf(const dialog& dlg) {
    auto it = shownDialogs.find(&dlg);
    return it == shownDialogs.end() ? nullptr : it->second;
}

void wxProgressOwner::enableInput(bool enable) {
    if (window_)
        window_->Enable(enable);
}

void wxProgressOwner::takeFocus() {
    if (window_)
        window_->SetFocus();
}

void wxProgressOwner::repaint() {
    if (window_)
        window_->Refresh();
}

// The help request goes to the legacy dialog that is active (or holds the focus).
void postToActiveDialog(const uiMessage& message) {
    if (message.message != uimsg::helpRequest)
        return;
    wxWindow* focus = wxWindow::FindFocus();
    for (auto& [dlg, window] : shownDialogs)
        if (window->IsActive() || (focus && (focus == window || window->IsDescendant(focus)))) {
            window->postHelpRequest();
            return;
        }
}

void installWxDialogs() {
    hostBefore = setDialogHost(&theWxHost);
    setActiveWindowPoster(postToActiveDialog);
    setFileChooser(chooseWithToolkit);
    setColorChooser(chooseColorWithToolkit);
    setThemeLoader(wxui::makeToolkitTheme);
    // The desktop has one alert sound; every box kind rings it before the box is shown.
    setBoxSoundPlayer([](boxSound) { wxBell(); });
}

void removeWxDialogs() {
    setDialogHost(hostBefore);
    setFileChooser(nullptr);
    setColorChooser(nullptr);
    setThemeLoader(nullptr);
    setActiveWindowPoster(nullptr);
    setBoxSoundPlayer(nullptr);
}

} // namespace capture
