#pragma once
// The "Show On Part" box of a properties pane as widgets: the Show, Orientation, Type and
// justification lists, the font scale with its spin button, and the two flags, over a
// `showOnPartLogic`. The schematic's pane and the part editor's pane both hold one.

#include "capture/properties/show_on_part.h"

#include <functional>

class wxCheckBox;
class wxChoice;
namespace platform::ui {
class SpinArrows;
}
class wxStaticBoxSizer;
class wxTextCtrl;
class wxWindow;

namespace capture {

class showOnPartBox {
public:
    // The box's widgets made in `parent`; every change goes to `logic`, then `after` runs.
    showOnPartBox(wxWindow* parent, showOnPartLogic& logic, std::function<void()> after = {});

    wxStaticBoxSizer* sizer() const { return sizer_; }
    // The logic's panel into the widgets, and their enabling.
    void fill();

    wxChoice& show() { return *show_; }
    wxChoice& orientation() { return *orientation_; }
    wxChoice& type() { return *type_; }
    wxChoice& hJust() { return *hJust_; }
    wxChoice& vJust() { return *vJust_; }
    wxTextCtrl& fontScale() { return *fontScale_; }
    wxCheckBox& changeable() { return *changeable_; }
    wxCheckBox& keepOrientation() { return *keepOrientation_; }

private:
    void changed();

    showOnPartLogic& logic_;
    std::function<void()> after_;
    bool filling_ = false;
    wxStaticBoxSizer* sizer_ = nullptr;
    wxChoice* show_ = nullptr;
    wxChoice* orientation_ = nullptr;
    wxChoice* type_ = nullptr;
    wxChoice* hJust_ = nullptr;
    wxChoice* vJust_ = nullptr;
    wxTextCtrl* fontScale_ = nullptr;
    platform::ui::SpinArrows* fontSpin_ = nullptr;
    wxCheckBox* changeable_ = nullptr;
    wxCheckBox* keepOrientation_ = nullptr;
};

} // namespace capture
