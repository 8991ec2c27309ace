/*
 * Ties each window to a logic object held by reference, which must outlive the window. Input goes
 * from the toolkit's event to the logic, and showLogic then writes the logic's state back to the
 * control. The field also works the other way: takeControl copies text the toolkit changed by
 * itself into the logic. The callbacks run last, when logic and control already agree.
 */
#include "controls/wx/control_windows.h"

#include "platform/ui/command_ids.h"

#include <wx/menu.h>

namespace controls::wxui {
namespace {

std::string utf8(const wxString& s) {
    return std::string(s.utf8_str());
}

} // namespace

FloatEditWindow::FloatEditWindow(wxWindow* parent, int id, CFloatEdit& logic, const wxSize& size)
    : wxTextCtrl(parent, id, "", wxDefaultPosition, size), logic_(logic) {
    showLogic();
    // Keeps the text and selection as they were before the toolkit acts on the key, for typeKey to
    // start from. Skip lets the character event follow.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        keyDownText_ = utf8(GetValue());
        GetSelection(&keyDownFrom_, &keyDownTo_);
        keyDown_ = true;
        e.Skip();
    });
    Bind(wxEVT_CHAR, &FloatEditWindow::onChar, this);
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        // Text that showLogic is writing came from the logic and must not be read back as the
        // user's edit.
        if (showing_)
            return;
        takeControl();
        if (logic_.notifiesParent() && onChange)
            onChange();
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        // The control's text goes in first, so the comparison below sees just what leave() itself
        // changes, and onChange runs for that alone.
        takeControl();
        const double before = logic_.value();
        logic_.leave();
        if (logic_.value() != before) {
            showLogic();
            if (logic_.notifiesParent() && onChange)
                onChange();
        }
        e.Skip();
    });
}

void FloatEditWindow::showLogic() {
    // The stored key-down state is dropped, since it describes text that is about to be replaced.
    keyDown_ = false;
    showing_ = true;
    const FieldText& f = logic_.field();
    if (utf8(GetValue()) != f.text)
        ChangeValue(wxString::FromUTF8(f.text));
    // The selection is set after the text, because replacing the text moves the caret.
    SetSelection(f.selStart, f.selEnd);
    showing_ = false;
}

void FloatEditWindow::takeControl() {
    const std::string text = utf8(GetValue());
    if (text != logic_.field().text)
        logic_.setText(text);
    long from = 0, to = 0;
    GetSelection(&from, &to);
    logic_.setSelection(int(from), int(to));
}

void FloatEditWindow::onChar(wxKeyEvent& e) {
    const int key = e.GetKeyCode();
    // Shortcuts, arrows, Tab and characters beyond ASCII stay with the toolkit; if they change the
    // text, the text event brings it to the logic. Backspace (8) and Delete (127) lie outside 32
    // to 126 and are let through by name.
    if (e.ControlDown() || e.AltDown() || (key < 32 && key != WXK_BACK) || (key > 126 && key != WXK_DELETE)) {
        e.Skip();
        return;
    }
    typeKey(key);
}

void FloatEditWindow::typeKey(int key) {
    // The toolkit's entry may have taken the selected text away before the character reaches
    // the field (its input method commits over the selection): the field starts from the text
    // and selection the key found.
    if (keyDown_) {
        logic_.setText(keyDownText_);
        logic_.setSelection(int(keyDownFrom_), int(keyDownTo_));
        keyDown_ = false;
    } else {
        // No key-down was stored, as when a caller types a key directly, so the control's present
        // state is the start.
        takeControl();
    }
    const bool taken =
        key == WXK_BACK || key == WXK_DELETE ? logic_.deleteKey(key == WXK_BACK) : logic_.typeChar(char(key));
    // Shown even when the key was refused, which puts back text the toolkit may already have
    // removed.
    showLogic();
    if (taken && logic_.notifiesParent() && onChange)
        onChange();
}

FloatSpinWindow::FloatSpinWindow(wxWindow* parent, int id, CFloatSpin& logic, FloatEditWindow* buddy)
    : platform::ui::SpinArrows(parent, id), logic_(logic), buddy_(buddy) {
    onStep = [this](int delta) { onArrow(delta); };
    stepKeysOf(buddy_);
}

void FloatSpinWindow::onArrow(int delta) {
    // The step counts from the logic's value, so text still only in the control is handed over
    // first.
    if (buddy_) {
        const std::string text = utf8(buddy_->GetValue());
        if (text != buddy_->logic().field().text)
            buddy_->logic().setText(text);
    }
    // A step that is refused leaves the control alone and runs neither callback.
    if (logic_.step(delta) && buddy_) {
        buddy_->showLogic();
        if (buddy_->logic().notifiesParent() && buddy_->onChange)
            buddy_->onChange();
        if (onStepped)
            onStepped();
    }
}

RibbonStyleButtonWindow::RibbonStyleButtonWindow(wxWindow* parent, int id, const wxString& caption,
                                                 const wxBitmap& picture, CRbnStyleButton& logic)
    : wxBitmapToggleButton(parent, id, picture, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      logic_(logic) {
    SetLabel(caption);
    SetBitmapPosition(logic_.tall() ? wxTOP : wxLEFT);
    showLogic();
    Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        logic_.click();
        showLogic();
        if (onClick)
            onClick();
    });
}

void RibbonStyleButtonWindow::showLogic() {
    // The toolkit flips the button by itself on a click; for a plain push button this sets it back
    // to unpressed.
    SetValue(logic_.twoState() && logic_.checked());
}

RibbonStyleMenuButtonWindow::RibbonStyleMenuButtonWindow(wxWindow* parent, int id, const wxString& caption,
                                                         const wxBitmap& picture, CRbnStyleMenuButton& logic)
    : wxButton(parent, id, caption + wxString::FromUTF8(" \u25BE"), wxDefaultPosition, wxDefaultSize,
               wxBORDER_NONE),
      logic_(logic) {
    SetBitmap(picture, logic_.tall() ? wxTOP : wxLEFT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { openMenu(); });
}

void RibbonStyleMenuButtonWindow::openMenu() {
    wxMenu menu;
    // Commands are mapped to ids the toolkit accepts, and commandOf turns the chosen id back
    // below.
    for (const MenuItem& item : logic_.menu())
        menu.AppendCheckItem(platform::ui::toolkitId(item.command), wxString::FromUTF8(item.text))
            ->Check(logic_.itemChecked(item.command));
    const int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(0, GetSize().y));
    // Closing the menu without a choice gives wxID_NONE, and then the logic is not asked.
    if (chosen != wxID_NONE && logic_.choose(platform::ui::commandOf(chosen)) && onChoose)
        onChoose();
}

} // namespace controls::wxui
