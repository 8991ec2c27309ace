/*
 * Runs the frame's small modal dialogs: the statistics table, the quick access editor and a yes/no
 * question with a check box. The two built here live on the stack, so their controls are read
 * before the function returns. An optional driver call-back is run once a dialog is up.
 */
#include "pcb/shell/wx/frame_dialogs.h"

#include "platform/ui/quick_access_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace pcb::wxui {

namespace {

int runDriven(wxDialog& dialog, const DialogDriver& whileShown) {
    // ShowModal() blocks, so the driver is queued beforehand and runs from the dialog's own event
    // loop. The captured reference stays good because the dialog outlives that loop.
    if (whileShown)
        dialog.CallAfter([&dialog, whileShown] { whileShown(dialog); });
    return dialog.ShowModal();
}

} // namespace

void showStatisticsDialog(wxWindow* parent, const std::vector<std::vector<std::string>>& rows,
                          const DialogDriver& whileShown) {
    wxDialog dialog(parent, wxID_ANY, "Design Statistics", wxDefaultPosition, wxSize(520, 640),
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* table = new wxDataViewListCtrl(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxDV_ROW_LINES | wxDV_HORIZ_RULES);
    table->SetName("statistics");
    table->AppendTextColumn("Item", wxDATAVIEW_CELL_INERT, 240);
    table->AppendTextColumn("Enabled", wxDATAVIEW_CELL_INERT, 110, wxALIGN_RIGHT);
    table->AppendTextColumn("All", wxDATAVIEW_CELL_INERT, 110, wxALIGN_RIGHT);
    for (const std::vector<std::string>& row : rows) {
        wxVector<wxVariant> values;
        // Each table row needs three values. A row of two cells gets an empty third, and cells
        // past the third are dropped.
        for (size_t c = 0; c < 3; ++c)
            values.push_back(wxVariant(wxString::FromUTF8(c < row.size() ? row[c] : std::string())));
        table->AppendItem(values);
    }
    sizer->Add(table, 1, wxEXPAND | wxALL, 8);
    sizer->Add(dialog.CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizer(sizer);
    runDriven(dialog, whileShown);
}

bool runQuickAccessDialog(wxWindow* parent, QuickAccessEditor& editor, const DialogDriver& whileShown) {
    return platform::ui::runQuickAccessDialog(parent, editor, QuickAccessEditor::label, whileShown);
}

int askWithCheckBox(wxWindow* parent, const std::string& text, const std::string& caption, bool& dontWarn,
                    const DialogDriver& whileShown) {
    wxDialog dialog(parent, wxID_ANY, wxString::FromUTF8(caption));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* message = new wxStaticText(&dialog, wxID_ANY, wxString::FromUTF8(text));
    message->Wrap(440);
    sizer->Add(message, 0, wxALL, 12);
    auto* check = new wxCheckBox(&dialog, wxID_ANY, "Don't warn me again");
    check->SetName("dontWarn");
    sizer->Add(check, 0, wxLEFT | wxRIGHT, 12);
    sizer->Add(dialog.CreateButtonSizer(wxYES_NO), 0, wxEXPAND | wxALL, 12);
    dialog.SetSizerAndFit(sizer);
    // Esc counts as No.
    dialog.SetEscapeId(wxID_NO);
    dialog.SetAffirmativeId(wxID_YES);
    // Both buttons are bound by hand so that each ends the dialog with its own id, which is what
    // the result below is compared with.
    dialog.Bind(
        wxEVT_BUTTON, [&dialog](wxCommandEvent& e) { dialog.EndModal(e.GetId()); }, wxID_YES);
    dialog.Bind(
        wxEVT_BUTTON, [&dialog](wxCommandEvent& e) { dialog.EndModal(e.GetId()); }, wxID_NO);
    const int r = runDriven(dialog, whileShown);
    // Written whatever the answer, No and Esc included. The box starts unticked, so the value
    // passed in is not shown and is overwritten.
    dontWarn = check->GetValue();
    // Any result other than Yes comes back as 7.
    return r == wxID_YES ? 6 : 7;
}

} // namespace pcb::wxui
