/*
 * Builds a dialog that shows property and value pairs in a read-only report list with Cancel as
 * its sole button. Everything happens in the constructor; with named false the heading stays blank
 * and the rows are ignored, leaving a list without columns.
 */
#include "pcb/ordering/wx/std_tech_spec_dialog.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace pcb::ordering::wxui {

namespace {
constexpr int IdList = 2701;
}

StdTechSpecDialog::StdTechSpecDialog(wxWindow* parent, bool named, const std::vector<TechSpecRow>& rows)
    : wxDialog(parent, wxID_ANY, "Standard Technology Specifications", wxDefaultPosition, wxSize(515, 406)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(this, wxID_ANY, named ? "Standard PCB Technology Specifications" : "");
    // GetFont returns a copy, so the bold weight shows only once SetFont hands it back.
    wxFont bold = title->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    title->SetFont(bold);
    top->Add(title, 0, wxALL, 10);
    list_ = new wxListCtrl(this, IdList, wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_SINGLE_SEL | (named ? wxLC_HRULES | wxLC_VRULES : 0));
    if (named) {
        list_->AppendColumn("Property", wxLIST_FORMAT_LEFT, 250);
        list_->AppendColumn("Value", wxLIST_FORMAT_LEFT, 100);
        for (const TechSpecRow& r : rows) {
            // Inserting at the current count appends, keeping the order of rows; the returned
            // index then addresses the value cell. Text that is not valid UTF-8 becomes an empty
            // string.
            const long row = list_->InsertItem(list_->GetItemCount(), wxString::FromUTF8(r.property));
            list_->SetItem(row, 1, wxString::FromUTF8(r.value));
        }
        // Sized to fit its values, never narrower than its heading's 100 pixels.
        if (!rows.empty()) {
            list_->SetColumnWidth(1, wxLIST_AUTOSIZE);
            if (list_->GetColumnWidth(1) < 100)
                list_->SetColumnWidth(1, 100);
        }
    }
    top->Add(list_, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);
    // Escape acts as a press of Cancel, which wxDialog handles itself by closing.
    SetEscapeId(wxID_CANCEL);
}

} // namespace pcb::ordering::wxui
