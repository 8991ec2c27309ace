// The Part Attachment dialog.
#include "pcb/panes/wx/attachment_dialog.h"

#include "pcb/panes/part_fields.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace pcb::panes::wxui {

// Runs the dialog modally on `a` and returns true only when OK was pressed. On any other ending
// `a` keeps the values it came with.
bool RunAttachmentDialog(wxWindow* parent, CTextPane::Attachment& a,
                         const std::function<void(wxDialog&)>& whileShown) {
    wxDialog dlg(parent, wxID_ANY, "Part Attachment");
    auto* box = new wxStaticBoxSizer(wxVERTICAL, &dlg, "Part Attachment");
    // `wxRB_GROUP` starts a new radio group, and the next button joins it by not having the style,
    // so choosing one clears the other.
    auto* none = new wxRadioButton(box->GetStaticBox(), idAttachNone, "&None", wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    auto* attach = new wxRadioButton(box->GetStaticBox(), idAttachToPart, "&Attach to Part");
    auto* label = new wxStaticText(box->GetStaticBox(), wxID_ANY, "&Reference designator:");
    auto* refDes = new wxTextCtrl(box->GetStaticBox(), idAttachRefDes, wxString::FromUTF8(a.refDes));
    refDes->SetMaxLength(MaxNameLength);
    box->Add(none, 0, wxALL, 4);
    box->Add(attach, 0, wxALL, 4);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(label, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    line->Add(refDes, 1, wxALL, 4);
    box->Add(line, 0, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(box, 1, wxEXPAND | wxALL, 8);
    column->Add(dlg.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dlg.SetSizerAndFit(column);
    (a.attached ? attach : none)->SetValue(true);
    // Captures the control pointers by value, so the copies held by the two radio handlers stay
    // usable.
    const auto enable = [=] {
        label->Enable(attach->GetValue());
        refDes->Enable(attach->GetValue());
    };
    // Run once by hand, since setting a radio button from code sends no event.
    enable();
    none->Bind(wxEVT_RADIOBUTTON, [=](wxCommandEvent&) { enable(); });
    attach->Bind(wxEVT_RADIOBUTTON, [=](wxCommandEvent&) { enable(); });
    if (whileShown)
        dlg.Bind(wxEVT_INIT_DIALOG, [&](wxInitDialogEvent& e) {
            // The default handling still has to run. The callback is queued, so it starts only
            // once the modal loop is processing events, with the dialog already open.
            e.Skip();
            dlg.CallAfter([&] { whileShown(dlg); });
        });
    if (dlg.ShowModal() != wxID_OK)
        return false;
    a.attached = attach->GetValue();
    // The text is stored even when None is chosen, so `attached` alone tells whether the part is
    // attached.
    a.refDes = refDes->GetValue().utf8_string();
    return true;
}

} // namespace pcb::panes::wxui
