// The spreadsheet pane's window over wxGrid.
#include "pcb/panes/wx/spreadsheet_window.h"

#include "pcb/dialogs/colour_palette.h"
#include "pcb/dialogs/wx/colour_palette_window.h"
#include "pcb/dialogs/wx/colour_swatch.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/dialog_toolbar.h"
#include "platform/ui/grid_rows.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <optional>
#include <set>

namespace pcb::panes::wxui {

// The grid's rows read from the pane at paint time, in the pane's shown order.
class SheetTable : public wxGridTableBase {
public:
    explicit SheetTable(SpreadsheetPane& pane) : pane_(pane) {}
    int GetNumberRows() override { return int(pane_.shownCount()); }
    int GetNumberCols() override { return int(pane_.columns().size()); }
    wxString GetValue(int row, int col) override {
        if (!valid(row, col))
            return {};
        return wxString::FromUTF8(displayText(cell(row, col)));
    }
    void SetValue(int row, int col, const wxString& value) override {
        if (valid(row, col))
            pane_.typeIntoCell(pane_.displayRow(size_t(row)), col, value.utf8_string());
    }
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
    // A check cell is read and written as a bool: the grid's check-box editor takes nothing
    // else, and the pane's "0" and "1" are what typing into the cell gives.
    bool CanGetValueAs(int row, int col, const wxString& type) override {
        return type == wxGRID_VALUE_BOOL ? valid(row, col) && cell(row, col).type == CellType::Check
                                         : type == wxGRID_VALUE_STRING;
    }
    bool CanSetValueAs(int row, int col, const wxString& type) override { return CanGetValueAs(row, col, type); }
    bool GetValueAsBool(int row, int col) override { return valid(row, col) && cell(row, col).check; }
    void SetValueAsBool(int row, int col, bool value) override {
        if (valid(row, col))
            pane_.typeIntoCell(pane_.displayRow(size_t(row)), col, value ? "1" : "0");
    }
    // A group's row shows whether its rows are shown ("-") or collapsed ("+").
    wxString GetRowLabelValue(int row) override {
        if (row < 0 || size_t(row) >= pane_.shownCount())
            return {};
        const size_t r = pane_.displayRow(size_t(row));
        return pane_.groupRow(r) ? wxString(pane_.collapsed(pane_.row(r).id) ? "+" : "-") : wxString();
    }
    wxString GetColLabelValue(int col) override {
        return col >= 0 && size_t(col) < pane_.columns().size()
                   ? wxString::FromUTF8(pane_.columns()[size_t(col)].header)
                   : wxString();
    }
    wxString GetTypeName(int row, int col) override {
        return valid(row, col) && cell(row, col).type == CellType::Check ? wxGRID_VALUE_BOOL
                                                                         : wxGRID_VALUE_STRING;
    }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override {
        if (!valid(row, col))
            return nullptr;
        auto* attr = new wxGridCellAttr;
        const SheetCell& c = cell(row, col);
        if (!c.allowEdit || !c.enabled)
            attr->SetReadOnly(true);
        if (!c.enabled)
            attr->SetTextColour(wxColour(128, 128, 128));
        if (c.type == CellType::Check) {
            attr->SetRenderer(new wxGridCellBoolRenderer);
            attr->SetEditor(new wxGridCellBoolEditor);
            attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        } else if (c.type == CellType::Colour) {
            // A click opens the palette (with "More colors..."), as the dialogs' colour cells do.
            attr->SetRenderer(dialogs::wxui::makeSwatchRenderer(uint32_t(c.value)));
            attr->SetReadOnly(true);
        } else if (c.list != CellList::None) {
            wxArrayString choices;
            for (const std::string& s : dropDownList(c.list, false))
                choices.Add(wxString::FromUTF8(s));
            attr->SetEditor(new wxGridCellChoiceEditor(choices, true));
        }
        return attr;
    }

private:
    bool valid(int row, int col) const {
        return row >= 0 && size_t(row) < pane_.shownCount() && col >= 0 && size_t(col) < pane_.columns().size();
    }
    const SheetCell& cell(int row, int col) const {
        return pane_.row(pane_.displayRow(size_t(row))).cells[size_t(col)];
    }
    SpreadsheetPane& pane_;
};

void SpreadsheetWindow::fitFindMask() {
    wxSizer* bar = mask_->GetContainingSizer();
    if (!bar)
        return;
    const int now = mask_->GetMinSize().x;
    const int width = findMaskWidth(GetClientSize().x, bar->CalcMin().x, now,
                                    wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    if (width != now)
        mask_->SetMinSize(wxSize(width, -1));
}

SpreadsheetWindow::SpreadsheetWindow(wxWindow* parent, SpreadsheetPane& pane) : wxPanel(parent), pane_(pane) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* bar = new wxBoxSizer(wxHORIZONTAL);
    const SpreadsheetPane::ToolbarTexts texts = pane_.toolbarTexts();
    auto* findButton = new wxButton(this, wxID_ANY, wxString::FromUTF8(texts.find), wxDefaultPosition, wxDefaultSize,
                                    wxBU_EXACTFIT);
    mask_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(160, -1), wxTE_PROCESS_ENTER);
    auto* all = new wxButton(this, wxID_ANY, "Select All", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* none =
        new wxButton(this, wxID_ANY, "Clear Selection", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    for (const PaneCommand& c : pane_.commands())
        if (!c.inMenu) {
            auto* b = new wxButton(this, wxID_ANY, wxString::FromUTF8(c.label), wxDefaultPosition,
                                   wxDefaultSize, wxBU_EXACTFIT);
            bar->Add(b, 0, wxALL, 2);
            commandButtons_.push_back({c.id, b});
            b->Bind(wxEVT_BUTTON, [this, id = c.id](wxCommandEvent&) {
                if (pane_.commandEnabled(id))
                    pane_.runCommand(id);
            });
        }
    bar->Add(findButton, 0, wxALL, 2);
    bar->Add(mask_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    bar->Add(all, 0, wxALL, 2);
    bar->Add(none, 0, wxALL, 2);
    // The options menu: the pane's menu commands, each enabled as the pane says when it opens.
    std::vector<PaneCommand> menuCommands;
    for (const PaneCommand& c : pane_.commands())
        if (c.inMenu)
            menuCommands.push_back(c);
    if (!menuCommands.empty()) {
        auto* options = new wxButton(this, wxID_ANY, wxString::FromUTF8(texts.options), wxDefaultPosition,
                                     wxDefaultSize, wxBU_EXACTFIT);
        bar->Add(options, 0, wxALL, 2);
        // The menu shows what the pane says of its items, whatever the frame would say.
        std::vector<int> ids;
        for (const PaneCommand& c : menuCommands)
            ids.push_back(c.id);
        platform::ui::answerMenuStates(*options, std::move(ids), [this](int command) {
            return std::optional<platform::ui::ButtonState>(
                platform::ui::ButtonState{pane_.commandEnabled(command), pane_.commandChecked(command)});
        });
        options->Bind(wxEVT_BUTTON, [this, options, menuCommands](wxCommandEvent&) {
            wxMenu menu;
            for (const PaneCommand& c : menuCommands) {
                const int id = platform::ui::toolkitId(c.id);
                wxMenuItem* item = pane_.commandChecked(c.id)
                                       ? menu.AppendCheckItem(id, wxString::FromUTF8(c.label))
                                       : menu.Append(id, wxString::FromUTF8(c.label));
                item->Enable(pane_.commandEnabled(c.id));
                if (item->IsCheckable())
                    item->Check(true);
            }
            const int chosen = options->GetPopupMenuSelectionFromUser(menu, wxPoint(0, options->GetSize().y));
            if (chosen == wxID_NONE)
                return;
            const int command = platform::ui::commandOf(chosen);
            if (pane_.commandEnabled(command))
                pane_.runCommand(command);
        });
    }
    column->Add(bar, 0, wxEXPAND);
    grid_ = new wxGrid(this, wxID_ANY);
    table_ = new SheetTable(pane_);
    grid_->SetTable(table_, true, wxGrid::wxGridSelectRows);
    // Grouped panes show a group's state in its row label; a click there collapses or expands.
    grid_->SetRowLabelSize(pane_.grouped() ? 20 : 0);
    grid_->EnableDragRowSize(false);
    for (size_t c = 0; c < pane_.columns().size(); ++c)
        grid_->SetColSize(int(c), pane_.columns()[c].width);
    column->Add(grid_, 1, wxEXPAND);
    SetSizer(column);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        fitFindMask();
        e.Skip();
    });

    const auto find = [this](wxCommandEvent&) { pane_.find(mask_->GetValue().utf8_string()); };
    findButton->Bind(wxEVT_BUTTON, find);
    mask_->Bind(wxEVT_TEXT_ENTER, find);
    all->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { pane_.selectAll(); });
    none->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { pane_.clearSelection(); });
    // The grid's own changes while it shows the pane's selection are not the designer's.
    const auto selectionLater = [this] {
        if (!syncing_ && !selectionPending_) {
            selectionPending_ = true;
            CallAfter([this] {
                if (selectionPending_) {
                    selectionPending_ = false;
                    gridSelectionToPane();
                }
            });
        }
    };
    grid_->Bind(wxEVT_GRID_RANGE_SELECTED, [selectionLater](wxGridRangeSelectEvent& e) {
        e.Skip();
        selectionLater();
    });
    grid_->Bind(wxEVT_GRID_SELECT_CELL, [selectionLater](wxGridEvent& e) {
        e.Skip();
        selectionLater();
    });
    // Enter ends a cell's edit and leaves the edited row selected: the grid would move its cursor
    // (and with it the selection, pushed to the design) to the next row.
    grid_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() != WXK_RETURN && e.GetKeyCode() != WXK_NUMPAD_ENTER) {
            e.Skip();
            return;
        }
        if (grid_->IsCellEditControlEnabled())
            grid_->DisableCellEditControl();
    });
    grid_->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& e) {
        if (e.GetRow() < 0 || size_t(e.GetRow()) >= pane_.shownCount() || e.GetCol() < 0 ||
            size_t(e.GetCol()) >= pane_.columns().size()) {
            e.Skip();
            return;
        }
        const size_t row = pane_.displayRow(size_t(e.GetRow()));
        if (pane_.isSelected(row) && !e.ControlDown() && !e.ShiftDown()) {
            // A click into a selected row keeps a multi-row selection and edits the cell: a
            // check box turns over in every selected row at once.
            pane_.cellClicked(row, e.GetCol());
            grid_->SetGridCursor(e.GetRow(), e.GetCol());
            const SheetCell& c = pane_.row(row).cells[size_t(e.GetCol())];
            if (c.type == CellType::Check && pane_.canEdit(row, e.GetCol())) {
                const bool on = c.check;
                pane_.typeIntoCell(row, e.GetCol(), on ? "0" : "1");
            } else if (c.type == CellType::Colour && pane_.canEdit(row, e.GetCol())) {
                // Once the click is over: the palette runs a loop of its own.
                CallAfter([this, shown = e.GetRow(), col = e.GetCol()] { pickColour(shown, col); });
            }
            return;
        }
        // The grid's cursor cell (the first one of a grid just filled) is not moved to by a
        // click, so the grid would select nothing and start editing it: what was typed then went
        // to no record. The click selects its row, as a click on any other cell does.
        if (e.GetRow() >= 0 && !e.ControlDown() && !e.ShiftDown() &&
            e.GetRow() == grid_->GetGridCursorRow() && e.GetCol() == grid_->GetGridCursorCol()) {
            grid_->SelectRow(e.GetRow());
            return;
        }
        e.Skip();
    });
    grid_->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [this](wxGridEvent& e) {
        if (e.GetCol() < 0 && e.GetRow() >= 0 && size_t(e.GetRow()) < pane_.shownCount()) {
            const size_t row = pane_.displayRow(size_t(e.GetRow()));
            if (pane_.groupRow(row)) {
                pane_.toggleGroup(row);
                return;
            }
        }
        if (e.GetRow() < 0 && e.GetCol() >= 0) {
            const bool up = !(pane_.sortColumn() == e.GetCol() && pane_.sortAscending());
            pane_.sortBy(e.GetCol(), up);
            return;
        }
        e.Skip();
    });
    // The focus pushes the selection again once the click that gave it has selected its row.
    grid_->GetGridWindow()->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        CallAfter([this] {
            if (syncing_)
                return;
            if (selectionPending_) {
                selectionPending_ = false;
                gridSelectionToPane();
            }
            pane_.focusGained();
        });
    });
    // Shown once the event that changed the pane (an edit ending, a click) is over.
    pane_.onChanged = [this] {
        if (!showPending_) {
            showPending_ = true;
            CallAfter([this] {
                showPending_ = false;
                showPane();
            });
        }
    };
    showPane();
}

wxButton* SpreadsheetWindow::commandButton(int id) const {
    for (const auto& [command, button] : commandButtons_)
        if (command == id)
            return button;
    return nullptr;
}

void SpreadsheetWindow::pickColour(int shownRow, int column) {
    if (shownRow < 0 || size_t(shownRow) >= pane_.shownCount())
        return;
    const size_t row = pane_.displayRow(size_t(shownRow));
    if (!pane_.canEdit(row, column))
        return;
    const wxRect cell = grid_->CellToRect(shownRow, column);
    const wxPoint under = grid_->GetGridWindow()->ClientToScreen(grid_->CalcScrolledPosition(cell.GetBottomLeft()));
    const uint32_t current = uint32_t(pane_.row(row).cells[size_t(column)].value);
    if (const std::optional<uint32_t> chosen = dialogs::wxui::choosePaletteColour(this, under, current))
        pane_.typeIntoCell(row, column, dialogs::colourHexText(*chosen));
}

SpreadsheetWindow::~SpreadsheetWindow() {
    pane_.onChanged = nullptr;
}

void SpreadsheetWindow::gridSelectionToPane() {
    if (syncing_)
        return;
    std::set<size_t> rows;
    for (const int r : platform::ui::selectedGridRows(*grid_))
        if (r >= 0 && size_t(r) < pane_.shownCount())
            rows.insert(pane_.displayRow(size_t(r)));
    // Rows of a collapsed group stay selected: the grid cannot show them.
    for (const size_t r : pane_.selection())
        if (pane_.displayPosition(r) == SpreadsheetPane::hidden)
            rows.insert(r);
    if (rows != pane_.selection())
        pane_.gridSelect(rows);
}

void SpreadsheetWindow::showPane() {
    if (syncing_)
        return;
    // A selection the designer made and the pane has not heard of yet goes first.
    if (selectionPending_) {
        selectionPending_ = false;
        gridSelectionToPane();
    }
    syncing_ = true;
    // The table answers the new row count; the grid is told the difference.
    const size_t now = pane_.shownCount();
    if (now != shownRows_) {
        grid_->BeginBatch();
        if (now > shownRows_) {
            wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, int(now - shownRows_));
            grid_->ProcessTableMessage(m);
        } else {
            wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_ROWS_DELETED, int(now), int(shownRows_ - now));
            grid_->ProcessTableMessage(m);
        }
        grid_->EndBatch();
        shownRows_ = now;
    }
    std::set<size_t> shown, wanted;
    for (const int r : platform::ui::selectedGridRows(*grid_))
        if (r >= 0 && size_t(r) < pane_.shownCount())
            shown.insert(pane_.displayRow(size_t(r)));
    for (const size_t r : pane_.selection())
        if (pane_.displayPosition(r) != SpreadsheetPane::hidden)
            wanted.insert(r);
    // An open cell editor is left alone: the grid keeps its selection while the designer types.
    if (shown != wanted && !grid_->IsCellEditControlShown()) {
        grid_->ClearSelection();
        for (const size_t r : wanted)
            grid_->SelectRow(int(pane_.displayPosition(r)), true);
    }
    if (!wanted.empty()) {
        const int first = int(pane_.displayPosition(*wanted.begin()));
        if (!grid_->IsVisible(first, 0, false))
            grid_->MakeCellVisible(first, 0);
    }
    if (!grid_->IsCellEditControlShown())
        grid_->ForceRefresh();
    for (const auto& [command, button] : commandButtons_)
        button->Enable(pane_.commandEnabled(command));
    syncing_ = false;
}

} // namespace pcb::panes::wxui
