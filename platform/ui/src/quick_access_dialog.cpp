/*
 * Shows a modal sheet that moves commands between a list on offer and the toolbar's list. The
 * QuickAccessList holds the state and the two list boxes only mirror it: a handler changes the
 * sheet first, then fromLogic refills both boxes from it. Edits reach the caller's sheet as they
 * are made and Cancel does not take them back, so the return value is what tells the caller
 * whether to apply them.
 */
#include "platform/ui/quick_access_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace platform::ui {

bool runQuickAccessDialog(wxWindow* parent, QuickAccessList& sheet,
                          const std::function<std::string(int)>& label,
                          const std::function<void(wxDialog&)>& whileShown) {
    wxDialog dialog(parent, wxID_ANY, "Options", wxDefaultPosition, wxSize(620, 460),
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* groups = new wxChoice(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                wxDefaultValidator, "groups");
    for (const CommandGroup& g : sheet.groups())
        groups->Append(wxString::FromUTF8(g.title));
    groups->SetSelection(sheet.group());
    auto* offered = new wxListBox(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxLB_SINGLE, wxDefaultValidator, "offered");
    auto* bar = new wxListBox(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE,
                              wxDefaultValidator, "bar");
    // The lists from the sheet, the bar's row chosen kept where it is.
    const auto fromLogic = [&](int barRow) {
        offered->Clear();
        for (const int id : sheet.offered())
            offered->Append(wxString::FromUTF8(label(id)));
        bar->Clear();
        for (const int id : sheet.bar())
            bar->Append(wxString::FromUTF8(label(id)));
        // Clearing the box dropped its selection, so it is set again here. A row of -1, or one
        // past the end, leaves nothing selected.
        if (barRow >= 0 && unsigned(barRow) < bar->GetCount())
            bar->SetSelection(barRow);
    };
    fromLogic(-1);
    groups->Bind(wxEVT_CHOICE, [&](wxCommandEvent&) {
        sheet.chooseGroup(groups->GetSelection());
        // The selected row is read as the argument, before fromLogic clears the box it comes from.
        fromLogic(bar->GetSelection());
    });
    auto* add = new wxButton(&dialog, wxID_ANY, "&Add >>", wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "add");
    auto* remove = new wxButton(&dialog, wxID_ANY, "<< &Remove", wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "remove");
    auto* up = new wxButton(&dialog, wxID_ANY, "Move &Up", wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "up");
    auto* down = new wxButton(&dialog, wxID_ANY, "Move &Down", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "down");
    auto* reset = new wxButton(&dialog, wxID_ANY, "Re&set", wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "reset");
    const auto addChosen = [&] {
        const int row = offered->GetSelection();
        // Box rows and sheet.offered() share one order, so the row serves as the index. With no
        // selection it is -1 and nothing happens. After a successful add the last bar row is
        // selected: with three commands, row 2.
        if (row >= 0 && size_t(row) < sheet.offered().size() && sheet.add(sheet.offered()[size_t(row)]))
            fromLogic(int(sheet.bar().size()) - 1);
    };
    add->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { addChosen(); });
    offered->Bind(wxEVT_LISTBOX_DCLICK, [&](wxCommandEvent&) { addChosen(); });
    remove->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        const int row = bar->GetSelection();
        if (sheet.remove(row))
            fromLogic(std::min(row, int(sheet.bar().size()) - 1));
    });
    up->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        const int row = bar->GetSelection();
        // The selection follows the moved command, so repeated clicks keep moving the same one.
        if (sheet.moveUp(row))
            fromLogic(row - 1);
    });
    down->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        const int row = bar->GetSelection();
        if (sheet.moveDown(row))
            fromLogic(row + 1);
    });
    reset->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        sheet.reset();
        fromLogic(-1);
    });

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(&dialog, wxID_ANY, "Choose commands from:"));
    left->Add(groups, 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
    left->Add(offered, 1, wxEXPAND);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    for (wxButton* b : {add, remove, up, down, reset})
        middle->Add(b, 0, wxEXPAND | wxALL, 3);
    middle->AddStretchSpacer();
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(&dialog, wxID_ANY, "Quick Access Toolbar:"));
    right->Add(bar, 1, wxEXPAND | wxTOP, 4);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(left, 1, wxEXPAND | wxALL, 6);
    lists->Add(middle, 0, wxEXPAND);
    lists->Add(right, 1, wxEXPAND | wxALL, 6);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(lists, 1, wxEXPAND | wxALL, 4);
    // No Apply: the bar changes when OK closes the sheet.
    column->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizer(column);
    // Queued before ShowModal, so it runs inside the modal loop with the dialog up. The dialog is
    // held by reference, which holds because this function does not return until the loop ends.
    if (whileShown)
        dialog.CallAfter([&dialog, whileShown] { whileShown(dialog); });
    return dialog.ShowModal() == wxID_OK;
}

} // namespace platform::ui
