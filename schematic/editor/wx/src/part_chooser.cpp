/*
 * Shows modal dialogs that let a user pick or type a part name, or pick a font. A part request
 * first goes to a replaceable process-wide hook, and the window is built only if that hook is
 * unset or gives no answer. Text crosses between UTF-8 strings and toolkit strings at these
 * functions.
 */
#include "capture/editor/wx/part_chooser.h"

#include <wx/arrstr.h>
#include <wx/combobox.h>
#include <wx/fontdata.h>
#include <wx/fontdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace capture {

partChooserDialog::partChooserDialog(wxWindow* parent, const std::string& title,
                                     const std::vector<std::string>& names, const std::string& proposed)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(title)) {
    wxArrayString choices;
    for (const std::string& name : names)
        choices.Add(wxString::FromUTF8(name));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, "Part name:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    names_ = new wxComboBox(this, wxID_ANY, wxString::FromUTF8(proposed), wxDefaultPosition, wxSize(260, -1),
                            choices, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    column->Add(names_, 0, wxEXPAND | wxALL, 10);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    // The combo box sends this event only because it was created with wxTE_PROCESS_ENTER; Enter in
    // the field then accepts like OK.
    names_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    names_->SetFocus();
}

std::string partChooserDialog::chosenName() const {
    wxString name = names_->GetValue();
    name.Trim(true).Trim(false);
    return name.utf8_string();
}

// The reference is to the one stored hook, so assigning through it installs a chooser; it starts
// empty, which tests false.
partChooserHook& installedPartChooser() {
    static partChooserHook hook;
    return hook;
}

std::string choosePartInDialog(wxWindow* parent, const std::string& title,
                               const std::vector<std::string>& names, const std::string& proposed) {
    if (const partChooserHook& hook = installedPartChooser())
        if (std::optional<std::string> chosen = hook(title, names, proposed))
            return *chosen;
    partChooserDialog chooser(parent, title, names, proposed);
    // Cancel gives an empty string, and so does OK on a blank name.
    return chooser.ShowModal() == wxID_OK ? chooser.chosenName() : std::string();
}

// Returns true only for an accepted, valid font; otherwise choice stays untouched.
bool chooseFontInDialog(wxWindow* parent, fontChoice& choice) {
    wxFontData data;
    wxFontInfo info(choice.tenthsOfPoint > 0 ? choice.tenthsOfPoint / 10.0 : 8.0);
    if (!choice.face.empty())
        info.FaceName(wxString::FromUTF8(choice.face));
    data.SetInitialFont(wxFont(info));
    data.EnableEffects(false);
    wxFontDialog dialog(parent, data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxFont font = dialog.GetFontData().GetChosenFont();
    if (!font.IsOk())
        return false;
    choice.face = font.GetFaceName().utf8_string();
    // Adding 0.5 before the cast rounds to the nearest tenth: 8.26 points gives 83.1, stored as
    // 83.
    choice.tenthsOfPoint = static_cast<int32_t>(font.GetFractionalPointSize() * 10 + 0.5);
    return true;
}

} // namespace capture
