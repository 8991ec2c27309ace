/*
 * Shows the package definition logic as a modal dialog, with the package list on the left and
 * pages for footprints, gates and pins on the right. A typical event copies the controls to the
 * logic with toLogic(), calls a logic method and redraws everything with fromLogic(). While
 * fromLogic() fills the controls, syncing_ is set so that the events this raises are not taken for
 * user input. The last function ties the symbol editor's commands to this dialog, the pin list and
 * the package class editor; those runners copy or load data first and store it only on OK.
 */
#include "capture/package_defs/wx/pkg_def_window.h"

#include "capture/package_defs/pkg_edit_package.h"

#include "capture/attribute.h"
#include "capture/generic_lib.h"
#include "capture/index_entry.h"
#include "capture/lib_messages.h"
#include "capture/package_defs/pkg_def_messages.h"
#include "capture/package_defs/wx/pkg_classes_window.h"
#include "capture/package_defs/wx/pkg_legacy_window.h"
#include "capture/package_defs/wx/pkg_pin_list_window.h"
#include "capture/panes/wx/preview_window.h"
#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_host.h"
#include "capture/pindef.h"
#include "capture/pkgdef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <algorithm>

namespace capture::wxui {

namespace {

// The logic keeps its text as UTF-8. FromUTF8() gives an empty string when the bytes are not valid
// UTF-8, so such a name would show as blank.
wxString ui(const std::string& text) {
    return wxString::FromUTF8(text.c_str());
}

std::string fromUi(const wxString& text) {
    return std::string(text.utf8_str());
}

// The pages' page indexes and the ids of their controls.
enum : int { footprintsIndex = 0, gatesIndex = 1, pinsIndex = 2 };

std::set<int> selectionsOf(const wxListBox* box) {
    wxArrayInt chosen;
    box->GetSelections(chosen);
    return std::set<int>(chosen.begin(), chosen.end());
}

// GetSelectedRows() reports rows selected as a whole, which is why makeGrid() sets row selection
// mode.
std::set<int> selectedRows(const wxGrid* grid) {
    std::set<int> out;
    for (int r : grid->GetSelectedRows())
        out.insert(r);
    return out;
}

// The list shows the items with those selected. A list that already holds them keeps its
// entries and changes only the selections that differ: refilled on each selection event, it
// would lose the anchor and the focused entry that Ctrl+click, Shift+click and Shift+arrow
// extend a selection from.
void fillListBox(wxListBox* box, const std::vector<std::string>& items, const std::set<int>& selected) {
    // The comparison is made on the displayed text and stops at the first difference. Equal counts
    // are required first, so GetString() is not asked for an entry past the end.
    bool same = box->GetCount() == items.size();
    for (unsigned i = 0; same && i < items.size(); ++i)
        same = box->GetString(i) == ui(items[i]);
    if (!same) {
        box->Freeze();
        box->Clear();
        for (const std::string& i : items)
            box->Append(ui(i));
        box->Thaw();
    }
    // Selections are corrected one entry at a time. With entry 1 selected and {2} wanted, entry 1
    // is deselected and entry 2 selected. A set holding only -1 matches no entry and so clears the
    // selection.
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const bool wanted = selected.count(i) != 0;
        if (box->IsSelected(i) != wanted) {
            if (wanted)
                box->SetSelection(i);
            else
                box->Deselect(i);
        }
    }
}

// Adds or removes only the difference at the bottom: going from 5 rows to 3 deletes 2 rows
// starting at row 3. Rows that stay keep their old cell text, so the callers write the cells
// afterwards.
void resizeRows(wxGrid* grid, int rows) {
    const int have = grid->GetNumberRows();
    if (have > rows)
        grid->DeleteRows(rows, have - rows);
    else if (have < rows)
        grid->AppendRows(rows - have);
}

// Replaces the selection with the given rows. Indexes beyond the grid are skipped, so a selection
// kept from a longer list does no harm; callers must resize the grid first or valid rows would be
// dropped too. The true argument adds each row to those already selected.
void selectRows(wxGrid* grid, const std::set<int>& rows) {
    grid->ClearSelection();
    for (int r : rows)
        if (r >= 0 && r < grid->GetNumberRows())
            grid->SelectRow(r, true);
}

// Creates a grid without rows, with hidden row titles and whole-row selection. Each column is a
// title and a width in pixels; rows come later through resizeRows().
wxGrid* makeGrid(wxWindow* parent, int id, const std::vector<std::pair<std::string, int>>& columns) {
    auto* grid = new wxGrid(parent, id);
    grid->CreateGrid(0, static_cast<int>(columns.size()));
    grid->SetRowLabelSize(0);
    grid->SetSelectionMode(wxGrid::wxGridSelectRows);
    for (size_t c = 0; c < columns.size(); ++c) {
        grid->SetColLabelValue(static_cast<int>(c), ui(columns[c].first));
        grid->SetColSize(static_cast<int>(c), columns[c].second);
    }
    return grid;
}

} // namespace

// Returns a reference to one function shared by all windows, so a caller can assign it. While it
// is empty, beginLabelEdit() prompts the user.
std::function<std::optional<std::string>(const std::string&)>& PackageDefinitionWindow::nameOverride() {
    static std::function<std::optional<std::string>(const std::string&)> answer;
    return answer;
}

// Shared in the same way. runPackageDefinitionWindow() uses it only when its caller passes no
// function of its own.
std::function<void(PackageDefinitionWindow&)>& PackageDefinitionWindow::shownHook() {
    static std::function<void(PackageDefinitionWindow&)> hook;
    return hook;
}

// Builds all controls, then binds the events, then fills the controls. The window keeps a
// reference to the logic, which must therefore outlive it.
PackageDefinitionWindow::PackageDefinitionWindow(wxWindow* parent, CPackageDefinitionDlg& logic)
    : wxDialog(parent, wxID_ANY, ui(logic.title.empty() ? "Package Definition" : logic.title),
               wxDefaultPosition, wxSize(900, 620), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      logic_(logic) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    buildList(this, left);
    top->Add(left, 0, wxEXPAND | wxALL, 6);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    name->Add(new wxStaticText(this, wxID_ANY, "Package:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    package_ = new wxTextCtrl(this, 1432, "", wxDefaultPosition, wxSize(160, -1), wxTE_READONLY);
    name->Add(package_, 0, wxRIGHT, 12);
    name->Add(new wxStaticText(this, wxID_ANY, "Derivative of:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    base_ = new wxChoice(this, 1482, wxDefaultPosition, wxSize(160, -1));
    name->Add(base_, 0);
    right->Add(name, 0, wxBOTTOM, 6);
    notebook_ = new wxNotebook(this, 1435);
    // The same index constants fix the place in pages_ and the order of the tabs. The button
    // handler later finds a button's page by comparing its parent with these panels.
    pages_[footprintsIndex] = buildFootprints(notebook_);
    pages_[gatesIndex] = buildGates(notebook_);
    pages_[pinsIndex] = buildPins(notebook_);
    notebook_->AddPage(pages_[footprintsIndex], "Footprints");
    notebook_->AddPage(pages_[gatesIndex], "Gates");
    notebook_->AddPage(pages_[pinsIndex], "Pins");
    right->Add(notebook_, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    apply_ = new wxButton(this, wxID_APPLY, "Apply");
    buttons->Add(apply_, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CLOSE, "Close"));
    right->Add(buttons, 0, wxEXPAND | wxTOP, 6);
    top->Add(right, 1, wxEXPAND | wxALL, 6);
    SetSizer(top);

    // The controls are copied in before the logic acts, because the redraw at the end would
    // otherwise put back older selections.
    base_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (syncing_)
            return;
        toLogic();
        logic_.chooseDerivative(base_->GetSelection());
        after();
    });
    // The logic decides which package is current. Whatever selectItem() does with the request, the
    // redraw sets the list to listSelection, so the control cannot keep a selection that the logic
    // does not have.
    list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        if (syncing_)
            return;
        logic_.leftButtonInList();
        const int wanted = list_->GetSelection();
        logic_.selectItem(wanted == wxNOT_FOUND ? -1 : wanted);
        after();
    });
    list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { beginLabelEdit(list_->GetSelection()); });
    derivatives_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (syncing_)
            return;
        logic_.setShowDerivatives(derivatives_->GetValue());
        after();
    });
    // One handler serves all buttons, since button events travel up to the dialog. Ids repeat
    // between pages, so the parent panel has to tell them apart: 1450 assigns footprints under
    // page 0 and gates under page 1. Buttons placed directly on the dialog match no panel and get
    // -1.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        int pageIndex = -1;
        for (int i = 0; i < 3; ++i)
            if (e.GetEventObject() && static_cast<wxWindow*>(e.GetEventObject())->GetParent() == pages_[i])
                pageIndex = i;
        onButton(e.GetId(), pageIndex);
    });
    // The title bar's close box arrives here. The logic may refuse, but it is asked only if the
    // event can be vetoed; a forced close ends the dialog without calling close(). A refusal must
    // veto the event and leave before EndModal().
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        toLogic();
        if (e.CanVeto() && !logic_.close()) {
            e.Veto();
            return;
        }
        EndModal(wxID_CLOSE);
    });
    // This comes last because fromLogic() uses controls from all pages without testing for null.
    fromLogic();
}

// Builds the left column as direct children of the dialog. The filter field and its button share
// the ids 1460 and 1461 with those on the Gates page, so code that needs this field goes through
// filter_ and not through a search by id.
void PackageDefinitionWindow::buildList(wxWindow* parent, wxSizer* column) {
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    tools->Add(new wxButton(parent, PackageDefinitionWindow::idNew, "New"), 0, wxRIGHT, 2);
    copy_ = new wxButton(parent, PackageDefinitionWindow::idCopy, "Copy");
    tools->Add(copy_, 0, wxRIGHT, 2);
    delete_ = new wxButton(parent, PackageDefinitionWindow::idDelete, "Delete");
    tools->Add(delete_, 0);
    column->Add(tools, 0, wxBOTTOM, 4);
    column->Add(new wxStaticText(parent, wxID_ANY, "Package Definitions:"));
    list_ = new wxListBox(parent, 1431, wxDefaultPosition, wxSize(220, 380), 0, nullptr, wxLB_SINGLE);
    column->Add(list_, 1, wxEXPAND | wxTOP | wxBOTTOM, 2);
    derivatives_ = new wxCheckBox(parent, 1483, "Show Derivatives");
    column->Add(derivatives_, 0, wxBOTTOM, 4);
    auto* filter = new wxBoxSizer(wxHORIZONTAL);
    filter->Add(new wxStaticText(parent, wxID_ANY, "Filter:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    filter_ = new wxTextCtrl(parent, 1460, "", wxDefaultPosition, wxSize(120, -1));
    filter->Add(filter_, 1, wxRIGHT, 2);
    filter->Add(new wxButton(parent, 1461, "Apply Filter"), 0);
    column->Add(filter, 0, wxEXPAND | wxBOTTOM, 4);
    column->Add(new wxStaticText(parent, wxID_ANY, "Tip: Click new to start a new package definition."));
}

// Builds the Footprints page and binds the events of its choice, radio buttons and lists. Its
// buttons are not bound here; their clicks reach the dialog's own handler.
wxPanel* PackageDefinitionWindow::buildFootprints(wxWindow* parent) {
    auto* p = new wxPanel(parent);
    auto* s = new wxBoxSizer(wxVERTICAL);
    auto* lib = new wxBoxSizer(wxHORIZONTAL);
    lib->Add(new wxStaticText(p, wxID_ANY, "NimbPCB Library:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    library_ = new wxChoice(p, 1130, wxDefaultPosition, wxSize(200, -1));
    lib->Add(library_, 0);
    s->Add(lib, 0, wxALL, 4);
    s->Add(new wxStaticText(p, 1437, "Filter By"), 0, wxLEFT | wxTOP, 4);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a new group that the next two radio buttons join, so the three must be
    // created one after another for exactly one to be on.
    byName_ = new wxRadioButton(p, 1438, "Footprint Name", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    byCount_ = new wxRadioButton(p, 1440, "Pin Count");
    byBoth_ = new wxRadioButton(p, 1439, "Footprint Name and Pin Count");
    radios->Add(byName_, 0, wxRIGHT, 8);
    radios->Add(byCount_, 0, wxRIGHT, 8);
    radios->Add(byBoth_, 0);
    s->Add(radios, 0, wxALL, 4);
    auto* fields = new wxBoxSizer(wxHORIZONTAL);
    fields->Add(new wxStaticText(p, 1441, "Footprint Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    pattern_ = new wxComboBox(p, 1442, "", wxDefaultPosition, wxSize(140, -1));
    fields->Add(pattern_, 0, wxRIGHT, 8);
    fields->Add(new wxStaticText(p, 1443, "Pin Count:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    count_ = new wxSpinCtrl(p, 1444, "", wxDefaultPosition, wxSize(130, -1), wxSP_ARROW_KEYS, 0, 100000, 0);
    fields->Add(count_, 0, wxRIGHT, 8);
    fields->Add(new wxButton(p, 1445, "Apply Filter"), 0);
    s->Add(fields, 0, wxALL, 4);
    s->Add(new wxStaticText(p, 1447, "Footprint Assignment"), 0, wxLEFT | wxTOP, 4);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* a = new wxBoxSizer(wxVERTICAL);
    a->Add(new wxStaticText(p, wxID_ANY, "Footprints from NimbPCB Library:"));
    available_ = new wxListBox(p, 1448, wxDefaultPosition, wxSize(200, 240), 0, nullptr, wxLB_EXTENDED);
    a->Add(available_, 1, wxEXPAND);
    lists->Add(a, 1, wxEXPAND | wxRIGHT, 4);
    auto* moves = new wxBoxSizer(wxVERTICAL);
    moves->Add(new wxButton(p, 1450, "Assign >>"), 0, wxBOTTOM, 4);
    moves->Add(new wxButton(p, 1451, "<< Unassign"), 0);
    lists->Add(moves, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* b = new wxBoxSizer(wxVERTICAL);
    b->Add(new wxStaticText(p, wxID_ANY, "Footprints for Part:"));
    assigned_ = new wxListBox(p, 1449, wxDefaultPosition, wxSize(200, 240), 0, nullptr, wxLB_EXTENDED);
    b->Add(assigned_, 1, wxEXPAND);
    lists->Add(b, 1, wxEXPAND);
    s->Add(lists, 1, wxEXPAND | wxALL, 4);
    s->Add(new wxStaticText(
               p, wxID_ANY,
               "Tip: Footprints must be assigned to enable pin assignment. Unassign of all Footprints "
               "will remove all previous pin assignments."),
           0, wxALL, 4);
    p->SetSizer(s);

    library_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (syncing_)
            return;
        logic_.footprintsPage.libraryChanged(library_->GetSelection());
        after();
    });
    // The handler does not need to know which button was clicked: toLogic() reads the radio
    // buttons and sets filterMode, and filterControlRule() then works from that mode.
    for (wxRadioButton* r : {byName_, byCount_, byBoth_})
        r->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            if (syncing_)
                return;
            toLogic();
            logic_.footprintsPage.filterControlRule();
            after();
        });
    // Both lists share one handler. toLogic() copies both selections, so both change methods can
    // run whichever list raised the event.
    for (wxListBox* box : {available_, assigned_})
        box->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
            if (syncing_)
                return;
            toLogic();
            logic_.footprintsPage.availableSelectionChanged();
            logic_.footprintsPage.assignedSelectionChanged();
            after();
        });
    return p;
}

// Builds the Gates page in three columns: the gates of the package, the assign controls with the
// preview, and the parts to choose from. The gate grid is read-only, so its rows change only
// through the logic.
wxPanel* PackageDefinitionWindow::buildGates(wxWindow* parent) {
    auto* p = new wxPanel(parent);
    auto* s = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    gates_ = makeGrid(p, 1498, {{"Gate", 100}, {"Part Type", 160}});
    gates_->EnableEditing(false);
    // The grid scrolls when narrower than its columns: with its best width (both columns and the
    // row titles) and the buttons' default widths the part list's Filter edit had no width at
    // the dialog's opening size.
    gates_->SetMinSize(wxSize(200, 150));
    left->Add(gates_, 1, wxEXPAND | wxBOTTOM, 4);
    auto* rowButtons = new wxBoxSizer(wxHORIZONTAL);
    // Buttons as wide as their texts: the page's three columns fit the dialog's opening size.
    rowButtons->Add(new wxButton(p, 1485, "Delete Gate", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                    wxRIGHT, 4);
    rowButtons->Add(new wxButton(p, 1487, "Up", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxRIGHT, 4);
    rowButtons->Add(new wxButton(p, 1488, "Down", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0);
    left->Add(rowButtons);
    s->Add(left, 1, wxEXPAND | wxALL, 4);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(new wxButton(p, 1450, "<< Assign"), 0, wxBOTTOM, 4);
    middle->Add(new wxStaticText(p, wxID_ANY, "Assign Multiple:"));
    // These limits hold only until the first redraw, when fillGates() sets the range the logic
    // gives.
    multiple_ = new wxSpinCtrl(p, 1486, "", wxDefaultPosition, wxSize(110, -1), wxSP_ARROW_KEYS, 0, 26, 1);
    middle->Add(multiple_, 0, wxBOTTOM, 8);
    middle->Add(new wxStaticText(p, 1109, "Preview:"));
    preview_ = new CPreviewWnd(p, wxID_ANY, wxDefaultPosition, wxSize(128, 128));
    middle->Add(preview_, 0, wxTOP, 2);
    s->Add(middle, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(p, wxID_ANY, "Part:"));
    parts_ = new wxListBox(p, 1503, wxDefaultPosition, wxSize(200, 260), 0, nullptr, wxLB_SINGLE);
    right->Add(parts_, 1, wxEXPAND | wxBOTTOM, 4);
    auto* filter = new wxBoxSizer(wxHORIZONTAL);
    filter->Add(new wxStaticText(p, wxID_ANY, "Filter:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    partFilter_ = new wxTextCtrl(p, 1460, "", wxDefaultPosition, wxSize(100, -1));
    partFilter_->SetMinSize(wxSize(100, -1));
    filter->Add(partFilter_, 1, wxRIGHT, 2);
    filter->Add(new wxButton(p, 1461, "Apply", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0);
    right->Add(filter, 0, wxEXPAND);
    s->Add(right, 1, wxEXPAND | wxALL, 4);
    p->SetSizer(s);

    parts_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        if (syncing_)
            return;
        toLogic();
        logic_.gatesPage.partSelectionChanged();
        after();
    });
    // Skip() lets the grid finish its own handling. The work is put off with CallAfter() because
    // the redraw clears and sets this grid's selection, which must not happen inside its own
    // selection event. syncing_ is tested at once and not in the delayed call: by then the redraw
    // that caused the event would be over and the flag clear.
    gates_->Bind(wxEVT_GRID_RANGE_SELECTED, [this](wxGridRangeSelectEvent& e) {
        e.Skip();
        if (syncing_)
            return;
        CallAfter([this] {
            toLogic();
            logic_.gatesPage.gridSelectionChanged();
            after();
        });
    });
    return p;
}

// Builds the Pins page: an editable grid of pins above two read-only grids for shared pins and
// swap groups. Cell edits, title clicks and row selections each reach pinsPage by their own
// handler and end in a full redraw.
wxPanel* PackageDefinitionWindow::buildPins(wxWindow* parent) {
    auto* p = new wxPanel(parent);
    auto* s = new wxBoxSizer(wxVERTICAL);
    s->Add(new wxStaticText(p, 1398, "Pin Assignment"), 0, wxLEFT | wxTOP, 4);
    pins_ = makeGrid(p, 1499, {{"Pin", 50}, {"Pin Name", 150}, {"Gate", 200}});
    s->Add(pins_, 2, wxEXPAND | wxALL, 4);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    upper->Add(new wxButton(p, 1490, "Set Selected Pin As Shared"), 0, wxRIGHT, 4);
    upper->Add(new wxButton(p, 1491, "Set Selected Pins As Swappable"), 0);
    s->Add(upper, 0, wxALL, 4);
    s->Add(new wxStaticText(p, 1512, "Pin Sharing And Swapping"), 0, wxLEFT | wxTOP, 4);
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    auto* sharing = new wxBoxSizer(wxVERTICAL);
    sharing->Add(new wxStaticText(p, wxID_ANY, "Pin Sharing"));
    shared_ = makeGrid(p, 1500, {{"Pin", 50}, {"Pin Name", 100}});
    shared_->EnableEditing(false);
    sharing->Add(shared_, 1, wxEXPAND);
    sharing->Add(new wxButton(p, 1495, "Unassign Pin"), 0, wxTOP, 4);
    lower->Add(sharing, 1, wxEXPAND | wxRIGHT, 8);
    auto* swapping = new wxBoxSizer(wxVERTICAL);
    swapping->Add(new wxStaticText(p, wxID_ANY, "Pin Swapping"));
    swaps_ = makeGrid(p, 1501, {{"(Equivalent) Pin Names", 160}, {"Gate Type", 100}});
    swaps_->EnableEditing(false);
    swapping->Add(swaps_, 1, wxEXPAND);
    swapping->Add(new wxButton(p, 1496, "Unassign Pin"), 0, wxTOP, 4);
    lower->Add(swapping, 1, wxEXPAND);
    s->Add(lower, 1, wxEXPAND | wxALL, 4);
    p->SetSizer(s);

    pins_->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
        const int row = e.GetRow();
        const int col = e.GetCol();
        // The text is read now and carried into the delayed call by value, since a redraw in
        // between could overwrite the cell. Column 1 is the pin name and column 2 the gate; column
        // 0 is made read-only in fillPins().
        const std::string text = fromUi(pins_->GetCellValue(row, col));
        // The grid is rebuilt once its own event is over.
        CallAfter([this, row, col, text] {
            if (col == 1)
                logic_.pinsPage.changeName(row, text);
            else if (col == 2)
                logic_.pinsPage.changeGate(row, text);
            logic_.pinsPage.refreshPins();
            after();
        });
    });
    // A click on a column title sorts the pin assignment or the pin sharing by that column,
    // again the other way.
    using order = CPackageDefinitionDlgPinsPage::rowOrder;
    // One handler is written for two grids. The member pointers choose which stored order is read
    // and which sort method is called, so the pin grid and the shared grid sort independently.
    const auto sortOnTitleClick = [this](wxGrid* grid, order CPackageDefinitionDlgPinsPage::*kept,
                                         void (CPackageDefinitionDlgPinsPage::*sort)(int, bool)) {
        grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [this, grid, kept, sort](wxGridEvent& e) {
            // A title click has row -1 and a column of 0 or more. Clicks on a row title or the
            // corner are passed on to the grid.
            if (e.GetRow() >= 0 || e.GetCol() < 0) {
                e.Skip();
                return;
            }
            auto& pp = logic_.pinsPage;
            const order was = pp.*kept;
            // A different column starts ascending, the same one turns round. If the order was
            // column 1 ascending, a click on column 1 sorts descending, while a click on column 2
            // sorts ascending.
            const bool ascending = was.column == e.GetCol() ? !was.ascending : true;
            if (grid->IsCellEditControlEnabled())
                grid->DisableCellEditControl();
            (pp.*sort)(e.GetCol(), ascending);
            pp.selectionChanged();
            // This sets the arrow in the column title. The rows themselves come from the logic and
            // are rewritten by the redraw that follows.
            grid->SetSortingColumn(e.GetCol(), ascending);
            after();
        });
    };
    sortOnTitleClick(pins_, &CPackageDefinitionDlgPinsPage::pinOrder,
                     &CPackageDefinitionDlgPinsPage::sortPins);
    sortOnTitleClick(shared_, &CPackageDefinitionDlgPinsPage::sharedOrder,
                     &CPackageDefinitionDlgPinsPage::sortShared);
    // The same delayed handling as for the gate grid, for the same reason: the redraw changes the
    // selection of all three grids and replaces the pin grid's cell editors.
    for (wxGrid* g : {pins_, shared_, swaps_})
        g->Bind(wxEVT_GRID_RANGE_SELECTED, [this](wxGridRangeSelectEvent& e) {
            e.Skip();
            if (syncing_)
                return;
            CallAfter([this] {
                toLogic();
                logic_.pinsPage.selectionChanged();
                after();
            });
        });
    return p;
}

// Carries out a button for the page it belongs to: 0 to 2 are the notebook pages, any other index
// means the dialog's own buttons. An id the page does not know does nothing beyond the copy in and
// the redraw. Clicks during a redraw are ignored.
void PackageDefinitionWindow::onButton(int id, int pageIndex) {
    if (syncing_)
        return;
    // The logic methods below take no selection arguments. They work on the selections and field
    // values stored here, so this copy has to come first.
    toLogic();
    auto& fp = logic_.footprintsPage;
    auto& gp = logic_.gatesPage;
    auto& pp = logic_.pinsPage;
    if (pageIndex == footprintsIndex) {
        switch (id) {
        case 1445:
            fp.applyFilter();
            break;
        case 1450:
            fp.assign();
            break;
        case 1451:
            fp.unassign();
            break;
        default:
            break;
        }
    } else if (pageIndex == gatesIndex) {
        switch (id) {
        case 1485:
            gp.deleteGates();
            break;
        case 1487:
            gp.moveUp();
            break;
        case 1488:
            gp.moveDown();
            break;
        case 1450:
            gp.assign();
            break;
        case 1461:
            // The part filter's text is passed directly because toLogic() does not copy it.
            gp.applyFilter(fromUi(partFilter_->GetValue()));
            break;
        default:
            break;
        }
    } else if (pageIndex == pinsIndex) {
        switch (id) {
        case 1490:
            pp.setShared();
            break;
        case 1491:
            pp.setSwappable();
            break;
        case 1495:
            pp.unshare();
            break;
        case 1496:
            pp.removeSwapGroups();
            break;
        default:
            break;
        }
    } else {
        switch (id) {
        case idNew:
            logic_.newPackage();
            break;
        case idCopy:
            logic_.copyPackage();
            break;
        case idDelete:
            logic_.deletePackage();
            break;
        case 1461:
            logic_.applyFilter(fromUi(filter_->GetValue()));
            break;
        case wxID_APPLY:
            logic_.apply();
            break;
        case wxID_CLOSE:
            // A successful close returns without a redraw, as the dialog is ending. When the logic
            // refuses, the dialog stays open and is redrawn below.
            if (logic_.close()) {
                EndModal(wxID_CLOSE);
                return;
            }
            break;
        default:
            break;
        }
    }
    after();
}

// Presses a button from code along the same path as a click. The page index must be given because
// an id alone can mean two buttons.
void PackageDefinitionWindow::press(int id, int pageIndex) {
    onButton(id, pageIndex);
}

void PackageDefinitionWindow::after() {
    fromLogic();
}

// Asks for a new name for a list entry and gives it to the logic. An index outside the list is
// ignored, which covers a double click with nothing selected (-1). A cancelled prompt leaves the
// answer empty, and the logic is then not called.
void PackageDefinitionWindow::beginLabelEdit(int item) {
    if (item < 0 || item >= static_cast<int>(logic_.list.size()))
        return;
    // The proposal is the entry's own text. The label in the list box may carry " (derivative)"
    // after it, which must not become part of the name.
    const std::string proposed = logic_.list[static_cast<size_t>(item)].text;
    std::optional<std::string> answer;
    const bool prompted = !nameOverride();
    // The focused control has to be noted before the prompt opens, because the prompt takes the
    // focus.
    wxWindow* had = FindFocus();
    if (!prompted) {
        answer = nameOverride()(proposed);
    } else {
        wxTextEntryDialog ask(this, "Package name:", "Package Definition", ui(proposed));
        if (ask.ShowModal() == wxID_OK)
            answer = fromUi(ask.GetValue());
    }
    // A refused name shows its box here, after the prompt.
    if (answer)
        logic_.endLabelEdit(item, *answer);
    // The redraw also runs after a cancel or a refused name, so the list shows the name the logic
    // holds. The focus is restored afterwards, and only if a real prompt was shown.
    fromLogic();
    if (prompted)
        takeFocusBack(had);
}

// Once the name prompt (and a box refusing the name) is gone, the keyboard focus goes back to
// this window, to the control that had it. Where no window manager hands it back it stays with
// no window, and until the pointer leaves this window and comes back the lists treat Ctrl+click
// and Shift+click as plain clicks: a new package could be given only one footprint at a time.
void PackageDefinitionWindow::takeFocusBack(wxWindow* had) {
    Raise();
    // The control may be null or belong to another window. Only a control inside this dialog gets
    // the focus back.
    if (had && wxGetTopLevelParent(had) == this)
        had->SetFocus();
}

// Redraws on request, but not while a redraw is running. A nested fromLogic() would clear syncing_
// at its end, and the outer one would go on filling controls with their events no longer ignored.
void PackageDefinitionWindow::refresh() {
    if (!syncing_)
        fromLogic();
}

// Copies field values and selections from the controls to the logic, without calling any logic
// method. It must run before an action that depends on them and before a redraw that would
// overwrite them.
void PackageDefinitionWindow::toLogic() {
    logic_.filterText = fromUi(filter_->GetValue());
    auto& fp = logic_.footprintsPage;
    // The name mode is the fallback: it is chosen when neither of the other two radio buttons is
    // on.
    fp.filterMode = byCount_->GetValue()  ? CPackageDefinitionDlgFootprintsPage::filterBy::count
                    : byBoth_->GetValue() ? CPackageDefinitionDlgFootprintsPage::filterBy::both
                                          : CPackageDefinitionDlgFootprintsPage::filterBy::name;
    fp.namePattern = fromUi(pattern_->GetValue());
    // A count of 0 is not copied, so the logic keeps its earlier number. After 14 and then 0 in
    // the field, pinCount is still 14.
    if (count_->GetValue() > 0)
        fp.pinCount = count_->GetValue();
    fp.availableSelected = selectionsOf(available_);
    fp.assignedSelected = selectionsOf(assigned_);
    auto& gp = logic_.gatesPage;
    gp.partSelected = parts_->GetSelection() == wxNOT_FOUND ? -1 : parts_->GetSelection();
    gp.gridSelected = selectedRows(gates_);
    gp.assignMultiple = multiple_->GetValue();
    auto& pp = logic_.pinsPage;
    pp.pinsSelected = selectedRows(pins_);
    pp.sharedSelected = selectedRows(shared_);
    pp.swapsSelected = selectedRows(swaps_);
}

// Redraws the whole dialog from the logic: the title, the package list, the fields and buttons
// around it, then the three pages. syncing_ stays set from the first change to the last, so
// handlers that test it return at once.
void PackageDefinitionWindow::fromLogic() {
    syncing_ = true;
    SetTitle(ui(logic_.title.empty() ? "Package Definition" : logic_.title));
    std::vector<std::string> names;
    // Entries with data set are marked as derivatives: "X" is shown as "X (derivative)". The
    // logic's own text stays unmarked.
    for (const pkgListItem& i : logic_.list)
        names.push_back(i.data ? i.text + " (derivative)" : i.text);
    fillListBox(list_, names, {logic_.listSelection});
    derivatives_->SetValue(logic_.showDerivatives);
    // ChangeValue() sets the text without raising a text event, which SetValue() would do.
    package_->ChangeValue(ui(logic_.packageText));
    base_->Clear();
    for (const std::string& c : logic_.derivativeChoices)
        base_->Append(ui(c));
    // An empty choice has no entry to select, so the selection is set only when there are choices.
    if (!logic_.derivativeChoices.empty())
        base_->SetSelection(logic_.derivativeChoice);
    base_->Enable(logic_.derivativeEnabled);
    apply_->Enable(logic_.applyEnabled);
    copy_->Enable(logic_.copyEnabled);
    delete_->Enable(logic_.deleteEnabled);
    fillFootprints();
    fillGates();
    fillPins();
    syncing_ = false;
}

// Fills the Footprints page. Disabling the panel disables everything on it; the separate Enable()
// calls below set the state the controls have while the panel itself is enabled.
void PackageDefinitionWindow::fillFootprints() {
    const auto& fp = logic_.footprintsPage;
    pages_[footprintsIndex]->Enable(fp.enabled);
    library_->Clear();
    for (const std::string& l : fp.libraryList)
        library_->Append(ui(l));
    // A library index outside the list leaves the choice without a selection.
    if (fp.librarySelection >= 0 && fp.librarySelection < static_cast<int>(fp.libraryList.size()))
        library_->SetSelection(fp.librarySelection);
    byName_->SetValue(fp.filterMode == CPackageDefinitionDlgFootprintsPage::filterBy::name);
    byCount_->SetValue(fp.filterMode == CPackageDefinitionDlgFootprintsPage::filterBy::count);
    byBoth_->SetValue(fp.filterMode == CPackageDefinitionDlgFootprintsPage::filterBy::both);
    // The lookup of 1445 and the others starts at the page's panel and not at the dialog, because
    // some ids, such as 1450, also exist on the Gates page.
    for (wxWindow* w : std::initializer_list<wxWindow*>{library_, byName_, byCount_, byBoth_, available_,
                                                        assigned_, pages_[footprintsIndex]->FindWindow(1445)})
        w->Enable(fp.controlsEnabled);
    // Only the drop-down's earlier patterns are rebuilt. Neither the pattern's text nor the pin
    // count's value is written from the logic here.
    pattern_->Set(wxArrayString());
    for (const std::string& h : CPackageDefinitionDlgFootprintsPage::history())
        pattern_->Append(ui(h));
    pattern_->Enable(fp.nameFilterEnabled);
    pages_[footprintsIndex]->FindWindow(1441)->Enable(fp.nameFilterEnabled);
    count_->Enable(fp.countFilterEnabled);
    pages_[footprintsIndex]->FindWindow(1443)->Enable(fp.countFilterEnabled);
    std::vector<std::string> available;
    for (const pkgListItem& i : fp.available)
        available.push_back(i.text);
    fillListBox(available_, available, fp.availableSelected);
    fillListBox(assigned_, fp.assigned, fp.assignedSelected);
    pages_[footprintsIndex]->FindWindow(1450)->Enable(fp.assignEnabled);
    pages_[footprintsIndex]->FindWindow(1451)->Enable(fp.unassignEnabled);
}

// Fills the Gates page. The grid must have its final number of rows before the cells are written
// and the rows selected.
void PackageDefinitionWindow::fillGates() {
    const auto& gp = logic_.gatesPage;
    pages_[gatesIndex]->Enable(gp.enabled);
    resizeRows(gates_, static_cast<int>(gp.grid.size()));
    for (size_t r = 0; r < gp.grid.size(); ++r) {
        gates_->SetCellValue(static_cast<int>(r), 0, ui(gp.grid[r].first));
        gates_->SetCellValue(static_cast<int>(r), 1, ui(gp.grid[r].second));
    }
    selectRows(gates_, gp.gridSelected);
    std::vector<std::string> parts;
    for (const pkgListItem& i : gp.partList)
        parts.push_back(i.text);
    fillListBox(parts_, parts, {gp.partSelected});
    // The preview follows the part list's selection; a part that could not be read shows none.
    if (preview_->definition() != gp.previewPart())
        preview_->setDefinition(gp.previewPart());
    // Keeps the lower limit from passing the upper one. Low 1 and high 4 give 1 to 4; low 1 and
    // high 0 give 0 to 0, and so does a negative high. The range is set before the value, because
    // the control forces a value into its current range.
    multiple_->SetRange(std::min(gp.assignMultipleLow, std::max(gp.assignMultipleHigh, 0)),
                        std::max(gp.assignMultipleHigh, 0));
    multiple_->SetValue(static_cast<int>(gp.assignMultiple));
    // The search is limited to this page's panel, so 1460 and 1461 find the part filter and not
    // the package filter in the left column.
    for (int id : {1460, 1461, 1503, 1498, 1486})
        pages_[gatesIndex]->FindWindow(id)->Enable(gp.controlsEnabled);
    pages_[gatesIndex]->FindWindow(1450)->Enable(gp.assignEnabled);
    for (int id : {1485, 1487, 1488})
        pages_[gatesIndex]->FindWindow(id)->Enable(gp.rowButtonsEnabled);
}

// Fills the three grids of the Pins page and sets its buttons. The cell editors are made anew on
// each redraw because their choices come from the logic's current names and gates.
void PackageDefinitionWindow::fillPins() {
    const auto& pp = logic_.pinsPage;
    pages_[pinsIndex]->Enable(pp.enabled);
    const int rows = static_cast<int>(pp.pinRows.size());
    resizeRows(pins_, rows);
    wxArrayString names, gates;
    for (const std::string& n : pp.nameChoices())
        names.Add(ui(n));
    for (const std::string& g : pp.gateChoices())
        gates.Add(ui(g));
    const bool editable = pp.controlsEnabled;
    for (int r = 0; r < rows; ++r) {
        pins_->SetCellValue(r, 0, ui(pp.pinRows[static_cast<size_t>(r)]->number));
        pins_->SetReadOnly(r, 0, true);
        pins_->SetCellValue(r, 1, ui(pp.nameCell(r)));
        // The true argument lets the user type a pin name that is not among the choices, while the
        // gate editor below takes only listed gates. The grid takes over each new editor and
        // releases the one it replaces, so they are not deleted here.
        pins_->SetCellEditor(r, 1, new wxGridCellChoiceEditor(names, true));
        pins_->SetReadOnly(r, 1, !editable);
        pins_->SetCellValue(r, 2, ui(pp.gateCell(r)));
        pins_->SetCellEditor(r, 2, new wxGridCellChoiceEditor(gates, false));
        pins_->SetReadOnly(r, 2, !editable);
    }
    selectRows(pins_, pp.pinsSelected);
    resizeRows(shared_, static_cast<int>(pp.sharedRows.size()));
    for (size_t r = 0; r < pp.sharedRows.size(); ++r) {
        shared_->SetCellValue(static_cast<int>(r), 0, ui(pp.sharedRows[r]->number));
        shared_->SetCellValue(static_cast<int>(r), 1, ui(pp.sharedRows[r]->name));
    }
    selectRows(shared_, pp.sharedSelected);
    resizeRows(swaps_, static_cast<int>(pp.swapRows.size()));
    for (size_t r = 0; r < pp.swapRows.size(); ++r) {
        swaps_->SetCellValue(static_cast<int>(r), 0, ui(pp.swapRows[r].names));
        // A swap group without a gate type shows an empty cell; the test also keeps a null type
        // from being read.
        swaps_->SetCellValue(static_cast<int>(r), 1,
                             ui(pp.swapRows[r].type ? pp.swapRows[r].type->name : ""));
    }
    selectRows(swaps_, pp.swapsSelected);
    // The grids are enabled together, while each button below has its own flag, which the logic
    // keeps in step with what is selected.
    for (wxWindow* w : std::initializer_list<wxWindow*>{pins_, shared_, swaps_})
        w->Enable(pp.controlsEnabled);
    pages_[pinsIndex]->FindWindow(1490)->Enable(pp.shareEnabled);
    pages_[pinsIndex]->FindWindow(1491)->Enable(pp.swapEnabled);
    pages_[pinsIndex]->FindWindow(1495)->Enable(pp.unshareEnabled);
    pages_[pinsIndex]->FindWindow(1496)->Enable(pp.removeSwapEnabled);
}

// Runs the dialog from loading to closing. The logic is declared before the window, so the window,
// which refers to it, is destroyed first. When initDialog() fails, no window is created.
void runPackageDefinitionWindow(wxWindow* parent, const pkgDefContext& context,
                                const std::function<void(PackageDefinitionWindow&)>& whileShown) {
    CPackageDefinitionDlg logic(0, nullptr);
    logic.load(context);
    if (!logic.initDialog())
        return;
    PackageDefinitionWindow window(parent, logic);
    // The logic talks back to the window from here on.
    logic.setHost(&window);
    // The caller's function goes before the shared hook. The chosen one is copied and captured by
    // value, so replacing the hook while the window is open does not affect this run.
    const auto driver = whileShown ? whileShown : PackageDefinitionWindow::shownHook();
    if (driver)
        window.CallAfter([&window, driver] { driver(window); });
    window.ShowModal();
    // The logic outlives the window by a moment when this function returns, so the pointer to the
    // window is taken back before the window is destroyed.
    logic.setHost(nullptr);
}

// Sets the functions that the editor's commands call. They run long after this function has
// returned, so the configuration path is captured by value.
void installPackageDefinitionCommand(const std::filesystem::path& layoutIni) {
    packageDefinitionRunner() = [layoutIni](symEditor& editor) {
        symState& state = editor.state;
        pkgDefContext context;
        // The context holds plain pointers into the editor's state and owns nothing. They need to
        // stay valid only until the dialog closes, as the call below is modal.
        context.symbols = state.library.get();
        context.packages = state.packages.get();
        context.part = state.symbol.get();
        // Unsaved changes in either the library or the open symbol count as a change.
        context.librariesChanged = state.libraryDirty() || state.symbolModified();
        context.saveLibraries = [&editor] { return editor.commands.saveLibraries(editor.state); };
        context.layoutIni = layoutIni;
        runPackageDefinitionWindow(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, context);
        return 0;
    };
    // Pin List edits copies of the part's pins; OK on a part that is not derived puts them in.
    pinListRunner() = [](symEditor& editor) {
        symState& state = editor.state;
        // Without an open symbol there are no pins to list, so the command returns 1, the same
        // value it gives when nothing was changed.
        if (!state.symbol)
            return 1;
        // The dialog edits clones. On Cancel they are simply destroyed, and the symbol keeps its
        // own pins.
        std::vector<std::unique_ptr<pindef>> copies;
        for (const auto& pin : state.symbol->pins)
            copies.push_back(pin->clone());
        // The list opens on the pin the editor has selected.
        const pindef* chosen = !state.selection.pins.empty()    ? state.selection.pins.front()
                               : !state.selection.texts.empty() ? state.selection.texts.front().pin
                                                                : nullptr;
        // The name is the selected pin's, or else that of the pin owning the first selected text.
        // With neither, or with an unnamed pin, it is empty.
        mgrPlist logic(copies, *state.symbol, chosen && chosen->getName() ? chosen->getName() : "");
        // The part is remembered as it stands: OK writes the nets of hidden pins into the part
        // itself, row by row, before the edited pins go in.
        state.remember();
        // A cancelled dialog and a read-only list are treated alike: the copies are dropped, and
        // so is the state remembered just before, which would otherwise leave an undo step that
        // changes nothing.
        if (!runPinListWindow(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, logic) || logic.readOnly) {
            state.history.forgetLast();
            return 1;
        }
        // The pins go: nothing the editor holds may still name them.
        state.selection.clear();
        // This and the cleared selection must come before setPins(), which replaces the pin
        // objects that both could still point to.
        state.lastPin = nullptr;
        // The clones move into the symbol, so copies must not be used after this line.
        state.symbol->setPins(std::move(copies), state.library.get());
        state.symbol->markModified();
        editor.commands.host().redraw();
        return 0;
    };
    // The package classes are read from the configuration, edited, and written at once on OK.
    configurePackageTypesRunner() = [](symEditor&) {
        // The setup is local to one run. Leaving the dialog without OK returns before save(), so
        // the edited classes are dropped and the stored configuration is not written.
        packageClassSetup setup;
        setup.load();
        if (!setup.runDialog([](mgrPackageClasses& d) {
                return runPackageClassesWindow(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, d);
            }))
            return 1;
        setup.save();
        return 0;
    };
    installPackageLibraryCommands();
}

} // namespace capture::wxui
