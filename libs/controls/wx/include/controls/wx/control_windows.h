#pragma once
// The numeric field, its spin button and the ribbon-style buttons as wxWidgets windows over
// their logic (controls/). A window holds no rule of its own: it hands every key and click to
// the logic object and shows what the logic answers.

#include "controls/float_edit.h"
#include "controls/float_spin.h"
#include "controls/ribbon_style_buttons.h"

#include "platform/ui/spin_arrows.h"

#include <functional>
#include <string>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

namespace controls::wxui {

// A CFloatEdit shown in a text control. onChange runs after each change the field passes on
// to its parent (setRejectFlag).
class FloatEditWindow : public wxTextCtrl {
public:
    FloatEditWindow(wxWindow* parent, int id, CFloatEdit& logic, const wxSize& size = wxDefaultSize);
    // The logic's text and selection into the control.
    void showLogic();
    // A printable key typed at the caret, through the field's rules.
    void typeKey(int key);
    CFloatEdit& logic() { return logic_; }
    std::function<void()> onChange;

private:
    void takeControl();
    void onChar(wxKeyEvent& e);
    CFloatEdit& logic_;
    bool showing_ = false;
    // The text and selection when the last key went down, until its character is typed.
    bool keyDown_ = false;
    std::string keyDownText_;
    long keyDownFrom_ = 0, keyDownTo_ = 0;
};

// A CFloatSpin beside its field's window: each arrow, each notch of the wheel and each Up or
// Down key (over the arrows or in the field) steps the field once.
class FloatSpinWindow : public platform::ui::SpinArrows {
public:
    FloatSpinWindow(wxWindow* parent, int id, CFloatSpin& logic, FloatEditWindow* buddy);
    // Runs after a step changed the field, as leaving the field would (the owner takes the new
    // value as it takes a typed one).
    std::function<void()> onStepped;

private:
    void onArrow(int delta);
    CFloatSpin& logic_;
    FloatEditWindow* buddy_;
};

// A CRbnStyleButton: a push or two-state button with its picture above or beside the caption.
// onClick runs after the logic took the click.
class RibbonStyleButtonWindow : public wxBitmapToggleButton {
public:
    RibbonStyleButtonWindow(wxWindow* parent, int id, const wxString& caption, const wxBitmap& picture,
                            CRbnStyleButton& logic);
    void showLogic();
    std::function<void()> onClick;

private:
    CRbnStyleButton& logic_;
};

// A CRbnStyleMenuButton: a click opens its menu with the selected command checked; the chosen
// item becomes the selected command and onChoose runs.
class RibbonStyleMenuButtonWindow : public wxButton {
public:
    RibbonStyleMenuButtonWindow(wxWindow* parent, int id, const wxString& caption, const wxBitmap& picture,
                                CRbnStyleMenuButton& logic);
    // Opens the menu at the button's lower left corner (what a click does).
    void openMenu();
    std::function<void()> onChoose;

private:
    CRbnStyleMenuButton& logic_;
};

} // namespace controls::wxui
