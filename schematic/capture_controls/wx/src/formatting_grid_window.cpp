/*
 * Mirrors a formatting options grid in a wxGrid and passes the user's edits back to it. The model
 * owns the data: clicks and typed text go to setNumber or setText, and take() then rewrites the
 * cells from the model, whether the edit was accepted or refused. The selected rows are handed
 * over as well, through setSelection. The model is held by reference, so it has to outlive the
 * window.
 */
#include "capture/capture_controls/wx/formatting_grid_window.h"

#include "capture/capture_controls/wx/colour_choice.h"
#include "capture/dialogs/grid_item_properties.h"
#include "capture/dialogs/message_boxes.h"

#include <algorithm>

namespace capture {

namespace {

// A list cell of the column: its options as the cells offer them.
gridItem listItemOf(fmtCellKind kind, const std::vector<std::string>& choices) {
    // Fonts come from the toolkit's own list, so choices is ignored for them.
    if (kind == fmtCellKind::font)
        return gridItem::fontCell("", wxui::toolkitFonts());
    gridItem item(kind == fmtCellKind::width   ? gridItemKind::lineWidth
                  : kind == fmtCellKind::style ? gridItemKind::lineStyle
                                               : gridItemKind::dropDown,
                  int64_t{0});
    for (const std::string& choice : choices)
        item.addOption(choice);
    return item;
}

} // namespace

CFormattingGridWindow::CFormattingGridWindow(wxWindow* parent, CFormattingOptionsGrid& grid)
    // A one-pixel frame sets the grid off from the page around it.
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_SIMPLE),
      grid_(grid) {
    // CreateGrid sizes the window from the model's counts, so the model's columns and rows are set
    // up first.
    grid_.initColumns();
    grid_.initRows();
    CreateGrid(grid_.rowCount(), grid_.columnCount(), wxGridSelectRows);
    HideRowLabels();
    DisableDragColMove();
    EnableDragRowSize(false);
    for (int c = 0; c < grid_.columnCount(); ++c) {
        const fmtColumn& column = grid_.column(c);
        SetColLabelValue(c, column.title);
        // Integer arithmetic that rounds down: a width of 25 gives 75 / 2 = 37 pixels.
        SetColSize(c, column.width * 3 / 2);
        auto* attr = new wxGridCellAttr;
        switch (column.kind) {
        case fmtCellKind::check:
            attr->SetRenderer(new wxGridCellBoolRenderer);
            attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
            // Read-only keeps the grid from opening an editor here; clickCell changes the value
            // instead.
            attr->SetReadOnly();
            break;
        case fmtCellKind::colour:
            attr->SetRenderer(new wxui::GridColorRenderer);
            attr->SetReadOnly();
            break;
        case fmtCellKind::text:
            attr->SetReadOnly();
            break;
        case fmtCellKind::width:
        case fmtCellKind::style:
            attr->SetRenderer(new wxui::GridPictureRenderer(
                column.kind == fmtCellKind::width ? gridItemKind::lineWidth : gridItemKind::lineStyle));
            // The options are gathered once, here; showRows later refreshes the values but not
            // these lists.
            attr->SetEditor(new wxui::GridListEditor(listItemOf(column.kind, grid_.choices(c))));
            break;
        default:
            attr->SetEditor(new wxui::GridListEditor(listItemOf(column.kind, grid_.choices(c))));
            break;
        }
        // The grid takes over the attribute's reference, so it is not released here.
        SetColAttr(c, attr);
    }
    showRows();
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &CFormattingGridWindow::onLeftClick, this);
    // The second of two quick clicks arrives as a double click; with the same handler it still
    // counts, so a check box toggles twice.
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CFormattingGridWindow::onLeftClick, this);
    Bind(wxEVT_GRID_CELL_CHANGED, &CFormattingGridWindow::onChanged, this);
    Bind(wxEVT_GRID_RANGE_SELECTED, &CFormattingGridWindow::onSelected, this);
}

void CFormattingGridWindow::showRows() {
    for (int r = 0; r < grid_.rowCount(); ++r)
        for (int c = 0; c < grid_.columnCount(); ++c) {
            const fmtCell& cell = grid_.cell(r, c);
            const fmtCellKind kind = grid_.column(c).kind;
            const bool check = kind == fmtCellKind::check;
            // A colour cell holds its colour's number (-1 none); one the layer lacks shows nothing.
            const wxString colour =
                cell.enabled ? wxString::Format("%lld", static_cast<long long>(cell.number)) : wxString();
            SetCellValue(r, c,
                         check                         ? wxString(cell.number ? "1" : "")
                         : kind == fmtCellKind::colour ? colour
                                                       : wxString::FromUTF8(grid_.cellText(r, c)));
            // Worked out again on each pass, so a cell whose enabled flag changed in the model is
            // locked or opened to match.
            const bool locked = !cell.enabled || check || grid_.column(c).kind == fmtCellKind::colour ||
                                grid_.column(c).kind == fmtCellKind::text;
            SetReadOnly(r, c, locked);
            SetCellTextColour(r, c, cell.enabled ? GetDefaultCellTextColour() : *wxLIGHT_GREY);
        }
    ForceRefresh();
}

// An empty string means the model accepted the edit. The rows are shown again in both cases: after
// a refusal this replaces the rejected text with the model's value.
void CFormattingGridWindow::take(const std::string& refused) {
    if (!refused.empty())
        showWarning(refused);
    showRows();
}

void CFormattingGridWindow::clickCell(int row, int column) {
    if (row < 0 || row >= grid_.rowCount() || column < 0 || column >= grid_.columnCount())
        return;
    const fmtCell& cell = grid_.cell(row, column);
    if (!cell.enabled)
        return;
    switch (grid_.column(column).kind) {
    case fmtCellKind::check:
        // A nonzero number counts as ticked, so 0 becomes 1 and anything else becomes 0.
        take(grid_.setNumber(row, column, cell.number ? 0 : 1));
        break;
    case fmtCellKind::colour:
        // No colour chosen leaves the cell as it was.
        if (const auto colour = chooseColour(*this, static_cast<int32_t>(cell.number)))
            take(grid_.setNumber(row, column, *colour));
        break;
    default:
        break;
    }
}

void CFormattingGridWindow::onLeftClick(wxGridEvent& event) {
    const int row = event.GetRow(), column = event.GetCol();
    // A click acts only on a row that is already selected; otherwise the event goes on to the
    // grid, which selects the row.
    if (row < 0 || column < 0 || GetSelectedRows().Index(row) == wxNOT_FOUND) {
        event.Skip();
        return;
    }
    const fmtCellKind kind = grid_.column(column).kind;
    if (kind == fmtCellKind::check || kind == fmtCellKind::colour) {
        // Without Skip the grid's own click handling does not run, so a selection of several rows
        // survives the click.
        clickCell(row, column);
        return;
    }
    event.Skip();
}

void CFormattingGridWindow::onChanged(wxGridEvent& event) {
    // When this event arrives the grid already holds the new text, so it can be read back from the
    // cell.
    take(grid_.setText(event.GetRow(), event.GetCol(),
                       GetCellValue(event.GetRow(), event.GetCol()).utf8_string()));
}

void CFormattingGridWindow::onSelected(wxGridRangeSelectEvent& event) {
    event.Skip();
    std::vector<int> rows;
    // The whole selection is read rather than the event's range, which covers just the latest
    // change.
    for (int r : GetSelectedRows())
        rows.push_back(r);
    // The model gets the rows in ascending order: a selection listed as 4, 1 is passed as 1, 4.
    std::sort(rows.begin(), rows.end());
    grid_.setSelection(std::move(rows));
}

} // namespace capture
