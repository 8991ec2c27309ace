#include "pcb/shell/wx/frame_dialogs.h"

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
    wxDialog dialog(parent, wxID_ANY, "Options", wxDefaultPosition, wxSize(620, 460),
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* choice = new wxChoice(&dialog, wxID_ANY);
    choice->SetName("groups");
    for (const CommandGroup& g : editor.groups())
        choice->Append(wxString::FromUTF8(g.title));
    choice->SetSelection(editor.group());
    auto* offered = new wxListBox(&dialog, wxID_ANY);
    offered->SetName("offered");
    auto* bar = new wxListBox(&dialog, wxID_ANY);
    bar->SetName("bar");
    const auto fill = [&] {
        offered->Clear();
        for (const int id : editor.offered())
            offered->Append(wxString::FromUTF8(QuickAccessEditor::label(id)));
        const int keep = bar->GetSelection();
        bar->Clear();
        for (const int id : editor.bar())
            bar->Append(wxString::FromUTF8(QuickAccessEditor::label(id)));
        if (keep >= 0 && unsigned(keep) < bar->GetCount())
            bar->SetSelection(keep);
    };
    fill();
    choice->Bind(wxEVT_CHOICE, [&](wxCommandEvent&) {
        editor.chooseGroup(choice->GetSelection());
        fill();
    });
    auto* add = new wxButton(&dialog, wxID_ANY, "&Add >>");
    auto* remove = new wxButton(&dialog, wxID_ANY, "<< &Remove");
    auto* up = new wxButton(&dialog, wxID_ANY, "Move &Up");
    auto* down = new wxButton(&dialog, wxID_ANY, "Move &Down");
    auto* reset = new wxButton(&dialog, wxID_ANY, "Re&set");
    add->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        const int n = offered->GetSelection();
        if (n >= 0 && size_t(n) < editor.offered().size() && editor.add(editor.offered()[size_t(n)]))
            fill();
    });
    remove->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        if (editor.remove(bar->GetSelection()))
            fill();
    });
    up->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        const int n = bar->GetSelection();
        if (editor.moveUp(n)) {
            fill();
            bar->SetSelection(n - 1);
        }
    });
    down->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        const int n = bar->GetSelection();
        if (editor.moveDown(n)) {
            fill();
            bar->SetSelection(n + 1);
        }
    });
    reset->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        editor.reset();
        fill();
    });
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(&dialog, wxID_ANY, "Choose commands from:"));
    left->Add(choice, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
    left->Add(offered, 1, wxEXPAND);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    for (wxButton* b : {add, remove, up, down, reset})
        middle->Add(b, 0, wxEXPAND | wxALL, 3);
    middle->AddStretchSpacer();
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(&dialog, wxID_ANY, "Quick Access Toolbar:"));
    right->Add(bar, 1, wxEXPAND | wxTOP, 4);
    lists->Add(left, 1, wxEXPAND | wxALL, 6);
    lists->Add(middle, 0, wxEXPAND);
    lists->Add(right, 1, wxEXPAND | wxALL, 6);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(lists, 1, wxEXPAND | wxALL, 4);
    sizer->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizer(sizer);
    return runDriven(dialog, whileShown) == wxID_OK;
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
    dialog.SetEscapeId(wxID_NO);
    dialog.SetAffirmativeId(wxID_YES);
    dialog.Bind(
        wxEVT_BUTTON, [&dialog](wxCommandEvent& e) { dialog.EndModal(e.GetId()); }, wxID_YES);
    dialog.Bind(
        wxEVT_BUTTON, [&dialog](wxCommandEvent& e) { dialog.EndModal(e.GetId()); }, wxID_NO);
    const int r = runDriven(dialog, whileShown);
    dontWarn = check->GetValue();
    return r == wxID_YES ? 6 : 7;
}

} // namespace pcb::wxui
