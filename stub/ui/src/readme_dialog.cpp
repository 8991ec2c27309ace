#include "archivestub/readme_dialog.h"

#include "platform/encoding.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace archivestub {

ReadMeDialog::ReadMeDialog(wxWindow* owner, const std::string& text)
    : wxDialog(owner, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    const int gap = ConvertDialogToPixels(wxSize(7, 0)).x;
    text_ =
        new wxTextCtrl(this, kTextId, wxString::FromUTF8(platform::ansiToUtf8(text)), wxDefaultPosition,
                       ConvertDialogToPixels(wxSize(354, 208)), wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
    auto* ok = new wxButton(this, wxID_OK, "&OK");
    ok->SetDefault();
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(text_, 1, wxEXPAND | wxALL, gap);
    all->Add(ok, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizerAndFit(all);
    CentreOnParent();
}

} // namespace archivestub
