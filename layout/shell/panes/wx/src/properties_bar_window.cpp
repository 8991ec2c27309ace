// The properties bar's window over wxGrid.
#include "pcb/panes/wx/properties_bar_window.h"

#include <wx/grid.h>
#include <wx/sizer.h>

namespace pcb::panes::wxui {

// Shows the properties bar's items in a two-column grid, item i in row i, and hands edits of the
// Value column back to the bar by row number. The bar reports changes through onChanged, which
// queues a showBar that rebuilds the rows. The bar must outlive this window, whose destructor
// still writes to it.
PropertiesBarWindow::PropertiesBarWindow(wxWindow* parent, CPropertiesBar& bar) : wxPanel(parent), bar_(bar) {
    grid_ = new wxGrid(this, wxID_ANY);
    grid_->CreateGrid(0, 2);
    grid_->SetRowLabelSize(0);
    grid_->SetColLabelValue(0, "Property");
    grid_->SetColLabelValue(1, "Value");
    grid_->SetColSize(0, 120);
    grid_->SetColSize(1, 120);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND);
    SetSizer(sizer);
    grid_->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
        // applying_ ignores cell changes raised while applyEdit is still running, so one edit is
        // not applied again from inside itself.
        if (applying_ || e.GetCol() != 1)
            return;
        applying_ = true;
        bar_.applyEdit(size_t(e.GetRow()), grid_->GetCellValue(e.GetRow(), 1).utf8_string());
        applying_ = false;
    });
    // A click that gives the bar the focus ends an engine operation on the selection first.
    grid_->GetGridWindow()->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        bar_.ReseatWorkingSet(false);
    });
    bar_.onChanged = [this] {
        // Several changes within one event give one rebuild: three calls queue a single showBar.
        // The flag is cleared before showBar runs, so a change raised during it can queue another.
        if (!showPending_) {
            showPending_ = true;
            CallAfter([this] {
                showPending_ = false;
                showBar();
            });
        }
    };
    showBar();
}

PropertiesBarWindow::~PropertiesBarWindow() {
    bar_.onChanged = nullptr;
}

void PropertiesBarWindow::showBar() {
    // The rebuild deletes every row, which would take away the cell being typed into.
    if (grid_->IsCellEditControlShown())
        return;
    const auto& items = bar_.items();
    grid_->BeginBatch();
    if (grid_->GetNumberRows() > 0)
        grid_->DeleteRows(0, grid_->GetNumberRows());
    grid_->AppendRows(int(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        const PropertyItem& item = items[i];
        const int r = int(i);
        grid_->SetCellValue(r, 0, wxString::FromUTF8(item.label));
        grid_->SetReadOnly(r, 0);
        grid_->SetCellValue(r, 1, wxString::FromUTF8(CPropertiesBar::shownText(item)));
        // A check box shows only on or off, so a mixed value stays as text. The grid takes
        // ownership of the renderer and editor.
        if (item.cell.type == CellType::Check && !item.mixed) {
            grid_->SetCellRenderer(r, 1, new wxGridCellBoolRenderer);
            grid_->SetCellEditor(r, 1, new wxGridCellBoolEditor);
        } else if (item.cell.list != CellList::None) {
            wxArrayString choices;
            for (const std::string& s : dropDownList(item.cell.list, false))
                choices.Add(wxString::FromUTF8(s));
            grid_->SetCellEditor(r, 1, new wxGridCellChoiceEditor(choices, true));
        }
        if (!item.cell.allowEdit || !item.cell.enabled) {
            grid_->SetReadOnly(r, 1);
            grid_->SetCellTextColour(r, 1, wxColour(128, 128, 128));
        }
    }
    grid_->EndBatch();
}

} // namespace pcb::panes::wxui
