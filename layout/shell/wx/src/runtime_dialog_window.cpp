/*
 * Shows a described dialog as a modal wxWidgets window and keeps the two in step. The constructor
 * builds the widgets by control index, then binds the handlers. User events go to the dialog logic
 * through the DialogPress, DialogCheck, DialogType, DialogChoose and DialogScroll calls, and
 * afterEvent then either ends the modal loop or copies the description back into the widgets. The
 * syncing_ flag keeps that copying from being taken for user input. The run method blocks until
 * the dialog ends and records the window as the innermost one shown.
 */
#include "pcb/shell/wx/runtime_dialog_window.h"

#include <algorithm>
#include <cctype>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace pcb::wxui {
namespace {

constexpr int kMargin = 4; // dialog units around the description's area

// Works as a stack: run pushes the window before its modal loop and pops it afterwards, so the
// last entry is the innermost open dialog.
std::vector<RuntimeDialogWindow*>& shownDialogs() {
    static std::vector<RuntimeDialogWindow*> shown;
    return shown;
}

// FromUTF8 yields an empty string for malformed UTF-8, so an empty result from non-empty input
// means the bytes were not UTF-8. They are then taken one byte per character: a lone byte 0xE9
// becomes the single character U+00E9 instead of vanishing.
wxString text(const std::string& s) {
    wxString t = wxString::FromUTF8(s);
    return t.empty() && !s.empty() ? wxString::From8BitData(s.data(), s.size()) : t;
}

bool isCheck(const DialogControl& c) {
    return c.type == dlg::Button && (c.kind == dlg::CheckBox || c.kind == dlg::ThreeState);
}
bool isRadio(const DialogControl& c) {
    return c.type == dlg::Button && c.kind == dlg::Radio;
}
bool isPush(const DialogControl& c) {
    return c.type == dlg::Button && (c.kind == dlg::Push || c.kind == dlg::DefaultPush);
}
// The combo kind is tested as bits, unlike the button kinds above, which are compared whole.
// Without the DropList bit the user can type free text, so the field has to be read back like an
// edit field.
bool isTypedCombo(const DialogControl& c) {
    return c.type == dlg::Combo && !(c.kind & dlg::DropList);
}

// Gives OK, Cancel and Help the toolkit's standard ids, which onButton maps back. Other buttons
// get a generated id, so onButton has to find them by widget pointer.
int toolkitId(int id) {
    switch (id) {
    case dlg::OkButton:
        return wxID_OK;
    case dlg::CancelButton:
        return wxID_CANCEL;
    case dlg::HelpButton:
        return wxID_HELP;
    default:
        return wxID_ANY;
    }
}

wxCheckBoxState checkState(int value) {
    return value == 1 ? wxCHK_CHECKED : value == 2 ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED;
}

wxString widgetText(wxWindow* w) {
    if (auto* t = dynamic_cast<wxTextCtrl*>(w))
        return t->GetValue();
    if (auto* c = dynamic_cast<wxComboBox*>(w))
        return c->GetValue();
    return {};
}

} // namespace

// A dialog opened while another is running gets the innermost one as its parent; the fallback
// serves only when none is shown.
wxWindow* runtimeDialogParent(wxWindow* fallback) {
    return shownDialogs().empty() ? fallback : shownDialogs().back();
}

RuntimeDialogWindow::RuntimeDialogWindow(wxWindow* parent, RuntimeDialog& dialog)
    : wxDialog(parent, wxID_ANY, text(dialog.title)), dialog_(dialog) {
    build();
    // Command and scroll events travel up from the child widgets, so one binding on the dialog
    // serves every widget of a kind. The handlers find out which control is meant from the event
    // object.
    Bind(wxEVT_BUTTON, &RuntimeDialogWindow::onButton, this);
    Bind(wxEVT_CHECKBOX, &RuntimeDialogWindow::onCheck, this);
    Bind(wxEVT_RADIOBUTTON, &RuntimeDialogWindow::onRadio, this);
    Bind(wxEVT_CHOICE, &RuntimeDialogWindow::onChoice, this);
    Bind(wxEVT_COMBOBOX, &RuntimeDialogWindow::onChoice, this);
    Bind(wxEVT_LISTBOX, &RuntimeDialogWindow::onChoice, this);
    Bind(wxEVT_SCROLL_LINEUP, [this](wxScrollEvent& e) { onScroll(e, -1); });
    Bind(wxEVT_SCROLL_LINEDOWN, [this](wxScrollEvent& e) { onScroll(e, 1); });
    Bind(wxEVT_SCROLL_PAGEUP, [this](wxScrollEvent& e) { onScroll(e, -10); });
    Bind(wxEVT_SCROLL_PAGEDOWN, [this](wxScrollEvent& e) { onScroll(e, 10); });
    Bind(wxEVT_CHAR_HOOK, &RuntimeDialogWindow::onCharHook, this);
    // Closing the window counts as pressing Cancel. The event is not skipped, so the window stays
    // open if the logic keeps the dialog running.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (dialog_.running)
            afterEvent(DialogPress(dialog_, dlg::CancelButton));
    });
}

// Returns null for a control that has no widget, which callers must expect. The new widget is a
// child of this window, which owns and destroys it.
wxWindow* RuntimeDialogWindow::makeWidget(size_t index, const wxPoint& at, const wxSize& size) {
    const DialogControl& c = dialog_.controls[index];
    switch (c.type) {
    case dlg::Group:
        return index != 0 && !c.text.empty() ? new wxStaticBox(this, wxID_ANY, text(c.text), at, size)
                                             : nullptr;
    case dlg::Label:
        return new wxStaticText(this, wxID_ANY, text(c.text), at, size);
    case dlg::Edit: {
        auto* t = new wxTextCtrl(this, wxID_ANY, text(c.text), at, size);
        // Focus events do not travel up to the parent, so each field binds its own handler. The
        // index is captured rather than a reference to the control, and Skip lets the toolkit
        // finish its own focus handling.
        t->Bind(wxEVT_KILL_FOCUS, [this, index](wxFocusEvent& e) {
            e.Skip();
            onFieldLeft(index);
        });
        return t;
    }
    case dlg::Combo:
    case dlg::List: {
        wxArrayString items;
        for (const std::string& item : c.items)
            items.Add(text(item));
        if (c.type == dlg::List)
            return new wxListBox(this, wxID_ANY, at, size, items);
        if (c.kind & dlg::DropList)
            return new wxChoice(this, wxID_ANY, at, size, items);
        auto* box = new wxComboBox(this, wxID_ANY, text(c.text), at, size, items,
                                   (c.kind & dlg::Simple) ? wxCB_SIMPLE : wxCB_DROPDOWN);
        box->Bind(wxEVT_KILL_FOCUS, [this, index](wxFocusEvent& e) {
            e.Skip();
            onFieldLeft(index);
        });
        return box;
    }
    case dlg::ScrollBar:
        return new wxScrollBar(this, wxID_ANY, at, size, wxSB_HORIZONTAL);
    case dlg::Button:
        if (isCheck(c))
            return new wxCheckBox(this, wxID_ANY, text(c.text), at, size,
                                  c.kind == dlg::ThreeState ? wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER
                                                            : 0);
        if (isRadio(c)) {
            // A radio button opens a new group unless the control just before it is one too. With
            // radio buttons at 3, 4 and 5, a label at 6 and a radio button at 7, groups start at 3
            // and 7.
            const bool first = index == 0 || !isRadio(dialog_.controls[index - 1]);
            return new wxRadioButton(this, wxID_ANY, text(c.text), at, size, first ? wxRB_GROUP : 0);
        }
        if (isPush(c)) {
            auto* b = new wxButton(this, toolkitId(c.id), text(c.text), at, size);
            if (c.kind == dlg::DefaultPush)
                b->SetDefault();
            return b;
        }
        return nullptr;
    default:
        return nullptr;
    }
}

void RuntimeDialogWindow::build() {
    const auto& cs = dialog_.controls;
    // The widget list runs parallel to the controls, with null where there is no widget. Other
    // methods index both with the same number, so the controls must keep their order and count
    // while the window lives.
    widgets_.assign(cs.size(), nullptr);
    // The description's units are the toolkit's dialog units; the vertical scale grows where the
    // toolkit's controls are taller than the units allow, so that rows never overlap.
    double stretch = 1.0;
    for (size_t i = 1; i < cs.size(); ++i) {
        const DialogControl& c = cs[i];
        if (c.type <= 0 || c.height <= 0)
            continue;
        widgets_[i] = makeWidget(i, wxDefaultPosition, wxDefaultSize);
        // Lists and simple combos are left out because their natural height covers several rows
        // and would inflate the scale. A control whose units come to 28 pixels but which needs 35
        // raises the stretch to 1.25, and the largest ratio wins.
        if (widgets_[i] && c.type != dlg::List && !(c.type == dlg::Combo && (c.kind & dlg::Simple))) {
            const int units = ConvertDialogToPixels(wxSize(0, c.height)).y;
            if (units > 0)
                stretch = std::max(stretch, double(widgets_[i]->GetBestSize().y) / units);
        }
    }
    stretch = std::min(stretch, 2.5);
    // Only the described position is stretched, not the margin. With a stretch of 1.25, a y that
    // converts to 40 pixels and a margin of 8 give 8 + 50 = 58.
    const auto place = [&](int x, int y) {
        const wxPoint p = ConvertDialogToPixels(wxPoint(x + kMargin, 0));
        const wxPoint q = ConvertDialogToPixels(wxPoint(0, y));
        return wxPoint(p.x, ConvertDialogToPixels(wxPoint(0, kMargin)).y + int(q.y * stretch));
    };
    const auto extent = [&](int w, int h) {
        const wxSize s = ConvertDialogToPixels(wxSize(w, h));
        return wxSize(s.x, int(s.y * stretch));
    };
    for (size_t i = 1; i < cs.size(); ++i) {
        const DialogControl& c = cs[i];
        if (c.type == dlg::Group) {
            widgets_[i] = makeWidget(i, place(c.x, c.y), extent(c.width, c.height - 4));
            // The box is created here after the fields it surrounds, so it is moved to the bottom
            // of the stacking order to keep it from covering them.
            if (widgets_[i])
                widgets_[i]->Lower();
            continue;
        }
        if (!widgets_[i])
            continue;
        wxSize size = extent(c.width, c.height);
        // The natural height is a lower limit, since the capped stretch may still leave a control
        // too short for its text.
        size.y = std::max(size.y, widgets_[i]->GetBestSize().y);
        if (c.type == dlg::Label)
            size.y = std::min(size.y, std::max(widgets_[i]->GetBestSize().y, extent(0, c.height).y));
        widgets_[i]->SetSize(wxRect(place(c.x, c.y), size));
    }
    const wxSize whole = extent(dialog_.width, dialog_.height);
    const wxSize margin = ConvertDialogToPixels(wxSize(2 * kMargin, 2 * kMargin));
    SetClientSize(whole + margin);
    // The widgets take their state before the focus is set, because a control that is still
    // disabled could not receive it. The focus value is an index into the controls, and zero or
    // less leaves the choice to the toolkit.
    fromLogic();
    if (dialog_.focus > 0 && size_t(dialog_.focus) < widgets_.size() && widgets_[size_t(dialog_.focus)])
        widgets_[size_t(dialog_.focus)]->SetFocus();
}

wxWindow* RuntimeDialogWindow::widgetOf(size_t index) const {
    return index < widgets_.size() ? widgets_[index] : nullptr;
}

// Returns the first control with this id, and null if there is none or if that control has no
// widget.
wxWindow* RuntimeDialogWindow::widgetOfId(int id) const {
    for (size_t i = 1; i < dialog_.controls.size(); ++i)
        if (dialog_.controls[i].type > 0 && dialog_.controls[i].id == id)
            return widgets_[i];
    return nullptr;
}

// Returns the widget count when nothing matches, so callers must compare the result with it before
// indexing. Null entries are passed over and never match a null argument.
size_t RuntimeDialogWindow::indexOfWidget(const wxObject* widget) const {
    for (size_t i = 0; i < widgets_.size(); ++i)
        if (widgets_[i] && widgets_[i] == widget)
            return i;
    return widgets_.size();
}

// Copies the description into the widgets. Disabling the focused field can make it lose focus and
// so call onFieldLeft, which syncing_ turns away. Button, check box and group captions are not
// refreshed here.
void RuntimeDialogWindow::fromLogic() {
    syncing_ = true;
    for (size_t i = 1; i < dialog_.controls.size(); ++i) {
        const DialogControl& c = dialog_.controls[i];
        wxWindow* w = widgets_[i];
        if (!w)
            continue;
        w->Enable(c.enabled);
        // Text is written only when it differs, so that the caret and selection survive a refresh.
        // ChangeValue, unlike SetValue, sends no text event.
        if (auto* t = dynamic_cast<wxTextCtrl*>(w); t && t->GetValue() != text(c.text))
            t->ChangeValue(text(c.text));
        else if (auto* s = dynamic_cast<wxStaticText*>(w); s && s->GetLabel() != text(c.text))
            s->SetLabel(text(c.text));
        else if (auto* k = dynamic_cast<wxCheckBox*>(w))
            k->Set3StateValue(checkState(c.value));
        else if (auto* r = dynamic_cast<wxRadioButton*>(w))
            r->SetValue(c.value == 1);
        else if (auto* b = dynamic_cast<wxScrollBar*>(w))
            b->SetScrollbar(c.value - c.scrollMin, 1, std::max(c.scrollMin, c.scrollMax) - c.scrollMin + 1,
                            10);
        else if (auto* list = dynamic_cast<wxItemContainer*>(w)) {
            if (list->GetCount() != c.items.size()) {
                wxArrayString items;
                for (const std::string& item : c.items)
                    items.Add(text(item));
                list->Set(items);
            }
            if (auto* box = dynamic_cast<wxComboBox*>(w)) {
                if (box->GetValue() != text(c.text))
                    box->ChangeValue(text(c.text));
                // Choosing an item replaces the text of a combo box, so a negative selection is
                // left alone here to keep typed text. A list or choice is cleared instead.
                if (c.selected >= 0 && box->GetSelection() != c.selected)
                    box->SetSelection(c.selected);
            } else if (list->GetSelection() != c.selected) {
                list->SetSelection(c.selected < 0 ? wxNOT_FOUND : c.selected);
            }
        }
    }
    syncing_ = false;
}

// Sends the logic each enabled field whose text differs from the description, and returns true if
// the dialog has ended. Any of these calls may end it, so running is tested before each control.
bool RuntimeDialogWindow::toLogic() {
    for (size_t i = 1; i < dialog_.controls.size() && dialog_.running; ++i) {
        const DialogControl& c = dialog_.controls[i];
        if (!widgets_[i] || !(c.type == dlg::Edit || isTypedCombo(c)) || !c.enabled)
            continue;
        const wxString typed = widgetText(widgets_[i]);
        if (typed != text(c.text) && DialogType(dialog_, c.id, typed.ToStdString(wxConvUTF8)))
            return true;
    }
    return !dialog_.running;
}

// Handlers pass the logic's answer through here. While the dialog goes on, the description has the
// last word: a widget the user just changed is set back if the logic did not accept the change.
// Any result other than OK ends as Cancel.
void RuntimeDialogWindow::afterEvent(bool ended) {
    if (ended || !dialog_.running) {
        if (IsModal())
            EndModal(dialog_.result == dlg::OkButton ? wxID_OK : wxID_CANCEL);
        return;
    }
    fromLogic();
}

void RuntimeDialogWindow::onButton(wxCommandEvent& event) {
    if (syncing_ || !dialog_.running)
        return;
    int button = 0;
    switch (event.GetId()) {
    case wxID_OK:
        button = dlg::OkButton;
        break;
    case wxID_CANCEL:
        button = dlg::CancelButton;
        break;
    case wxID_HELP:
        button = dlg::HelpButton;
        break;
    default: {
        const size_t at = indexOfWidget(event.GetEventObject());
        if (at >= widgets_.size())
            return;
        button = dialog_.controls[at].id;
    }
    }
    // What was typed reaches the description first, as leaving the field would have sent it;
    // Cancel takes nothing of it.
    if (button != dlg::CancelButton && toLogic()) {
        afterEvent(true);
        return;
    }
    afterEvent(DialogPress(dialog_, button));
}

// The check box has already changed by the time this runs, so its new state is what gets sent,
// using the same 0, 1 and 2 that checkState reads.
void RuntimeDialogWindow::onCheck(wxCommandEvent& event) {
    const size_t at = indexOfWidget(event.GetEventObject());
    if (syncing_ || at >= widgets_.size() || !dialog_.running)
        return;
    auto* box = static_cast<wxCheckBox*>(widgets_[at]);
    const wxCheckBoxState s = box->Get3StateValue();
    afterEvent(DialogCheck(dialog_, dialog_.controls[at].id,
                           s == wxCHK_CHECKED        ? 1
                           : s == wxCHK_UNDETERMINED ? 2
                                                     : 0));
}

void RuntimeDialogWindow::onRadio(wxCommandEvent& event) {
    const size_t at = indexOfWidget(event.GetEventObject());
    if (syncing_ || at >= widgets_.size() || !dialog_.running)
        return;
    afterEvent(DialogCheck(dialog_, dialog_.controls[at].id, 1));
}

// Serves choices, combo boxes and list boxes alike. The control is named by its key here, while
// the other handlers pass its id.
void RuntimeDialogWindow::onChoice(wxCommandEvent& event) {
    const size_t at = indexOfWidget(event.GetEventObject());
    if (syncing_ || at >= widgets_.size() || !dialog_.running)
        return;
    afterEvent(DialogChoose(dialog_, dialog_.controls[at].key, event.GetSelection()));
}

// Focus is also lost while the window is being destroyed, and that must not reach the logic as
// typing.
void RuntimeDialogWindow::onFieldLeft(size_t index) {
    if (syncing_ || !dialog_.running || IsBeingDeleted())
        return;
    const DialogControl& c = dialog_.controls[index];
    const wxString typed = widgetText(widgets_[index]);
    if (c.enabled && typed != text(c.text))
        afterEvent(DialogType(dialog_, c.id, typed.ToStdString(wxConvUTF8)));
}

// Only the step is passed on, 1 for a line and 10 for a page. The bar's own position is not read;
// fromLogic sets it again from the control's value.
void RuntimeDialogWindow::onScroll(wxScrollEvent& event, int step) {
    const size_t at = indexOfWidget(event.GetEventObject());
    if (syncing_ || at >= widgets_.size() || !dialog_.running)
        return;
    afterEvent(DialogScroll(dialog_, dialog_.controls[at].id, step));
}

// Sees keys before the focused widget does, and a key that is not skipped goes no further. A
// focused button is left to handle Enter itself, so that it is pressed rather than the default
// one.
void RuntimeDialogWindow::onCharHook(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() &&
        !dynamic_cast<wxButton*>(FindFocus())) {
        // Enter in a field presses the default button, as clicking it would.
        for (size_t i = 1; i < dialog_.controls.size(); ++i)
            if (dialog_.controls[i].type == dlg::Button && dialog_.controls[i].kind == dlg::DefaultPush &&
                widgets_[i] && widgets_[i]->IsEnabled()) {
                wxCommandEvent press(wxEVT_BUTTON, widgets_[i]->GetId());
                press.SetEventObject(widgets_[i]);
                onButton(press);
                return;
            }
    }
    // Special keys have codes above 127, and isalnum is not defined for values that large, so the
    // range test must come first.
    if (!event.AltDown() || code > 127 || !std::isalnum(code)) {
        event.Skip();
        return;
    }
    const char letter = char(std::toupper(code));
    for (size_t i = 1; i < dialog_.controls.size(); ++i) {
        const DialogControl& c = dialog_.controls[i];
        // The pressed letter is upper-cased, so accelerators match only if stored as capitals or
        // digits. The first enabled control with a widget wins.
        if (c.accelerator != letter || !c.enabled || !widgets_[i])
            continue;
        if (c.type == dlg::Label) {
            // A label's letter goes to the field after it.
            for (size_t j = i + 1; j < widgets_.size(); ++j)
                if (widgets_[j] && widgets_[j]->IsEnabled() && widgets_[j]->AcceptsFocus()) {
                    widgets_[j]->SetFocus();
                    return;
                }
            return;
        }
        // Moving the focus first takes it from the field in use, whose handler can then send what
        // was typed before the button or box acts.
        widgets_[i]->SetFocus();
        if (isPush(c)) {
            wxCommandEvent press(wxEVT_BUTTON, widgets_[i]->GetId());
            press.SetEventObject(widgets_[i]);
            onButton(press);
        } else if (isCheck(c)) {
            // The key only switches between on and off: states 0 and 2 both become 1, and 1
            // becomes 0. The third state is reached by clicking.
            afterEvent(DialogCheck(dialog_, c.id, c.value == 1 ? 0 : 1));
        } else if (isRadio(c)) {
            afterEvent(DialogCheck(dialog_, c.id, 1));
        }
        return;
    }
    event.Skip();
}

void RuntimeDialogWindow::run(const std::function<void(wxDialog&)>& whileShown) {
    shownDialogs().push_back(this);
    // The callback is queued and runs once the modal loop handles events, when the window is up.
    // The lambda holds its own copy of the function, and an empty one is skipped.
    if (whileShown)
        CallAfter([this, whileShown] { whileShown(*this); });
    ShowModal();
    // ShowModal returns only after the dialog ends, and dialogs opened from it finish first, so
    // the last entry is this window again.
    shownDialogs().pop_back();
}

} // namespace pcb::wxui
