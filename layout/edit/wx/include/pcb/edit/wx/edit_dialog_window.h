#pragma once
// The editing tools' dialogs as windows: a form's fields as rows of a dialog (a label and an edit
// field, a check box or a choice), its note above them, OK and Cancel. OK copies the widgets into
// the form and runs its check; a refusal shows its message, puts the focus on its field and keeps
// the dialog open.

#include "pcb/edit/edit_dialogs.h"

#include <functional>
#include <vector>

#include <wx/dialog.h>

class wxWindow;

namespace pcb::wxui {

class EditFormWindow : public wxDialog {
public:
    EditFormWindow(wxWindow* parent, EditForm& form);
    // Widgets to the form (before OK's check) and back.
    void toLogic();
    void fromLogic();
    // The widget of a field (tests type into it).
    wxWindow* control(int id) const;

private:
    EditForm& form_;
    std::vector<wxWindow*> controls_; // one per field, in order
};

class WxEditDialogHost : public EditDialogHost {
public:
    explicit WxEditDialogHost(wxWindow* parent = nullptr) : parent_(parent) {}
    bool run(EditForm& form) override;
    // Called once a dialog is on screen (tests drive it from there).
    std::function<void(EditFormWindow&)> whileShown;

private:
    wxWindow* parent_;
};

} // namespace pcb::wxui
