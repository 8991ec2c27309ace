/*
 * Builds a modal dialog from an EditForm and carries values between the two. The constructor makes
 * one widget for each form field, and from then on fields and widgets are paired by index alone.
 * OK, or a press of a field's own button, first copies the widgets into the form and then runs the
 * form's callback if it has one. The host blocks in the modal loop until a check passes or the
 * dialog is dismissed.
 */
#include "pcb/edit/wx/edit_dialog_window.h"

#include "platform/message_box.h"
#include "platform/text.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace pcb::wxui {

namespace {

wxString toWx(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

} // namespace

// The form is held by reference and written to while the dialog is open, so it must outlive the
// window. Its callbacks must not add or remove fields, because toLogic and fromLogic index
// controls_ by field position.
EditFormWindow::EditFormWindow(wxWindow* parent, EditForm& form)
    : wxDialog(parent, wxID_ANY, toWx(form.title)), form_(form) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    if (!form.note.empty())
        top->Add(new wxStaticText(this, wxID_ANY, toWx(form.note)), 0, wxALL, 8);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    for (const EditField& f : form.fields) {
        wxWindow* c = nullptr;
        switch (f.kind) {
        case EditField::Text:
            grid->Add(new wxStaticText(this, wxID_ANY, toWx(f.label)), 0, wxALIGN_CENTER_VERTICAL);
            // Both widgets edit f.text; the list only offers names, so the index picked is not
            // stored in f.chosen.
            if (f.choices.empty()) {
                c = new wxTextCtrl(this, wxID_ANY, toWx(f.text), wxDefaultPosition, wxSize(220, -1));
            } else { // typed, or one of the names offered
                wxArrayString items;
                for (const std::string& s : f.choices)
                    items.Add(toWx(s));
                c = new wxComboBox(this, wxID_ANY, toWx(f.text), wxDefaultPosition, wxSize(220, -1), items);
            }
            grid->Add(c, 1, wxEXPAND);
            break;
        case EditField::Check:
            // An empty cell in the label column keeps the widget in the second, growing column.
            grid->AddSpacer(1);
            c = new wxCheckBox(this, wxID_ANY, toWx(f.label));
            grid->Add(c);
            break;
        case EditField::Button:
            grid->AddSpacer(1);
            c = new wxButton(this, wxID_ANY, toWx(f.label));
            grid->Add(c);
            break;
        case EditField::Choice: {
            grid->Add(new wxStaticText(this, wxID_ANY, toWx(f.label)), 0, wxALIGN_CENTER_VERTICAL);
            wxArrayString items;
            for (const std::string& s : f.choices)
                items.Add(toWx(s));
            c = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, items);
            grid->Add(c, 1, wxEXPAND);
            break;
        }
        }
        controls_.push_back(c);
    }
    top->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    // Check boxes and choices were made without their values; this sets them.
    fromLogic();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        if (e.GetId() != wxID_OK) {
            // Field buttons have generated ids, so the pressed one is found by its window. Its
            // callback sees what is typed so far, and what it changes in the form is shown
            // afterwards.
            for (size_t i = 0; i < controls_.size(); ++i)
                if (controls_[i] == e.GetEventObject() && form_.fields[i].kind == EditField::Button) {
                    toLogic();
                    if (form_.pressed)
                        form_.pressed(form_, form_.fields[i].id);
                    fromLogic();
                    return;
                }
            // Cancel goes on to wxDialog's own handler, which ends the modal loop without a
            // toLogic.
            e.Skip();
            return;
        }
        toLogic();
        form_.error.clear();
        if (!form_.accept || form_.accept(form_)) {
            EndModal(wxID_OK);
            return;
        }
        platform::MessageBoxRequest box;
        box.text = form_.error;
        box.caption = form_.title;
        box.icon = platform::MbIcon::Information;
        platform::messageBox(box);
        if (wxWindow* c = control(form_.focus))
            c->SetFocus();
    });
}

void EditFormWindow::toLogic() {
    for (size_t i = 0; i < form_.fields.size(); ++i) {
        EditField& f = form_.fields[i];
        // The combo box has to be tried before wxChoice: in ports such as GTK it derives from
        // wxChoice and would match there, losing typed text. Button fields match no branch and are
        // passed over.
        if (auto* t = dynamic_cast<wxTextCtrl*>(controls_[i]))
            f.text = t->GetValue().ToStdString(wxConvUTF8);
        else if (auto* e = dynamic_cast<wxComboBox*>(controls_[i]))
            f.text = e->GetValue().ToStdString(wxConvUTF8);
        else if (auto* c = dynamic_cast<wxCheckBox*>(controls_[i]))
            f.checked = c->GetValue() ? 1 : 0;
        else if (auto* ch = dynamic_cast<wxChoice*>(controls_[i]))
            f.chosen = ch->GetSelection();
    }
}

void EditFormWindow::fromLogic() {
    for (size_t i = 0; i < form_.fields.size(); ++i) {
        const EditField& f = form_.fields[i];
        if (auto* t = dynamic_cast<wxTextCtrl*>(controls_[i]))
            t->ChangeValue(toWx(f.text));
        else if (auto* e = dynamic_cast<wxComboBox*>(controls_[i]))
            e->ChangeValue(toWx(f.text));
        else if (auto* c = dynamic_cast<wxCheckBox*>(controls_[i]))
            c->SetValue(f.checked != 0);
        else if (auto* ch = dynamic_cast<wxChoice*>(controls_[i]))
            ch->SetSelection(f.chosen);
    }
}

// Gives nullptr when no field has the id; after a refusal that leaves the focus where it is.
wxWindow* EditFormWindow::control(int id) const {
    for (size_t i = 0; i < form_.fields.size(); ++i)
        if (form_.fields[i].id == id)
            return controls_[i];
    return nullptr;
}

bool WxEditDialogHost::run(EditForm& form) {
    EditFormWindow window(parent_, form);
    // CallAfter queues the call, so it runs inside ShowModal's loop, when the dialog is already
    // modal and a button press can end it.
    if (whileShown)
        window.CallAfter([this, &window] { whileShown(window); });
    if (window.ShowModal() == wxID_OK)
        return true;
    // A refusal was shown while the dialog was open: the caller need not show it again.
    form.error.clear();
    return false;
}

} // namespace pcb::wxui
