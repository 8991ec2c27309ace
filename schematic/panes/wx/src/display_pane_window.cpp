/*
 * Shows the display model's rows in one grid for each notebook page, with three colour buttons
 * below the graphics page's grid. A click is handed to the model and the widgets are then filled
 * from the model again, so a cell is never changed by the click itself. The frame's refresh calls
 * follow(), which refills a grid only when the rows it last copied differ from the model's. The
 * page number is also the index of the page's grid and formatting button.
 */
#include "capture/panes/wx/display_pane_window.h"

#include "capture/app_options/options_dialog.h"
#include "capture/capture_controls/wx/colour_choice.h"
#include "capture/dialogs/grid_item_properties.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/view_commands.h"
#include "capture/wx_draw_window.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace capture {

namespace {

// The two arrays run in parallel, and their index is also the slot in pickers_ and pickerShown_: a
// new picker needs an entry in each.
constexpr int pickerControls[3] = {displayctl::selection, displayctl::background, displayctl::dotGrid};
constexpr const char* pickerLabels[3] = {"Selection:", "Background:", "Dot Grid:"};

// The slot of a picker's control id, or -1 for an id that is no picker.
int pickerSlot(int control) {
    for (int i = 0; i < 3; ++i)
        if (pickerControls[i] == control)
            return i;
    return -1;
}

} // namespace

// ---- the grid ----

CDisplayItemsGrid::CDisplayItemsGrid(wxWindow* parent, displayPaneModel& model, int page)
    : wxGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(128, 128), wxBORDER_SIMPLE), model_(model),
      page_(page) {
    // The rows are made once, here. refreshRows() writes cells without adding rows, so the model
    // may not return more rows for a page than rowCount() gave. Selecting by whole rows is what
    // lets onLeftClick() ask GetSelectedRows().
    CreateGrid(model_.rowCount(page), displaycol::count, wxGridSelectRows);
    HideRowLabels();
    EnableEditing(false);
    EnableDragColSize(false);
    EnableDragRowSize(false);
    DisableDragColMove();
    SetCellHighlightPenWidth(0);
    // A selected row looks like the others, yet its selection still decides what a click does.
    SetSelectionBackground(GetDefaultCellBackgroundColour());
    SetSelectionForeground(GetDefaultCellTextColour());
    const int widths[displaycol::count] = {44, 100, 44, 40};
    for (int c = 0; c < displaycol::count; ++c) {
        SetColLabelValue(c, displayPaneModel::columnTitle(c));
        SetColSize(c, widths[c]);
        // The grid takes over the attribute, and the attribute its renderer, so each column gets
        // new ones and nothing is deleted here.
        auto* attr = new wxGridCellAttr;
        if (c == displaycol::show || c == displaycol::print) {
            attr->SetRenderer(new wxGridCellBoolRenderer);
            attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        } else if (c == displaycol::color) {
            attr->SetRenderer(new wxui::GridColorRenderer);
            attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        }
        SetColAttr(c, attr);
    }
    refreshRows();
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &CDisplayItemsGrid::onLeftClick, this);
    // A quick second click arrives as a double-click: it acts like a click.
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CDisplayItemsGrid::onLeftClick, this);
    Bind(wxEVT_SIZE, &CDisplayItemsGrid::onSize, this);
}

void CDisplayItemsGrid::refreshRows() {
    // This copy is what clickCell() reads the old values from and what follow() compares with the
    // model.
    shown_ = model_.rows(page_);
    for (size_t i = 0; i < shown_.size(); ++i) {
        const int r = static_cast<int>(i);
        const displayRow& row = shown_[i];
        // The check box renderer takes "1" as ticked and an empty text as not ticked.
        SetCellValue(r, displaycol::show, row.shown ? "1" : "");
        SetCellValue(r, displaycol::item, wxString::FromUTF8(row.name));
        // A negative colour means none: -1 is written as "None", 5 as "5".
        SetCellValue(r, displaycol::color,
                     row.colour < 0 ? wxString("None") : wxString::Format("%d", row.colour));
        SetCellValue(r, displaycol::print, row.print ? "1" : "");
    }
    ForceRefresh();
}

void CDisplayItemsGrid::onSize(wxSizeEvent& event) {
    // Lets the grid do its own layout for the new size as well.
    event.Skip();
    // The name column takes what the other three leave.
    const int rest = GetClientSize().x - GetColSize(0) - GetColSize(2) - GetColSize(3);
    // With 300 pixels inside and the others at 44, 44 and 40, the name gets 172. At 100 pixels the
    // rest would be -28; the width stays at 1 because a width of 0 hides a wxGrid column.
    SetColSize(displaycol::item, std::max(1, rest));
}

// Turns a click into a call on the model, then reads all rows back. A row outside the copied rows
// or an unknown column does nothing.
void CDisplayItemsGrid::clickCell(int row, int column) {
    if (row < 0 || row >= static_cast<int>(shown_.size()))
        return;
    // A reference into shown_, which refreshRows() replaces: it must not be used after that call.
    const displayRow& shown = shown_[static_cast<size_t>(row)];
    switch (column) {
    case displaycol::show:
        // Sends the opposite of the value shown: a ticked cell sends 0, an empty one 1.
        model_.cellChanged(page_, row, column, shown.shown ? 0 : 1);
        break;
    case displaycol::print:
        model_.cellChanged(page_, row, column, shown.print ? 0 : 1);
        break;
    case displaycol::color:
        // When no colour is chosen the model is left alone.
        if (const auto colour = chooseColour(*this, shown.colour))
            model_.cellChanged(page_, row, column, *colour);
        break;
    case displaycol::item:
        model_.nameClicked(page_, row);
        break;
    default:
        return;
    }
    // Read back as a whole, since the model decides what the click changed, perhaps in other rows
    // too.
    refreshRows();
}

void CDisplayItemsGrid::onLeftClick(wxGridEvent& event) {
    const int row = event.GetRow(), column = event.GetCol();
    SetFocus();
    if (row < 0 || column < 0) {
        event.Skip();
        return;
    }
    // Read before the event is skipped, because the grid's own handling then selects the row and a
    // first click would look like a second.
    const wxArrayInt selected = GetSelectedRows();
    const bool rowSelected = selected.Index(row) != wxNOT_FOUND;
    // The name acts on the first click already; skipping the event still lets the grid select the
    // row.
    if (column == displaycol::item) {
        clickCell(row, column);
        event.Skip();
        return;
    }
    if (!rowSelected) {
        // The first click on a row selects it; a click on a selected row's cell acts.
        event.Skip();
        return;
    }
    // The event is not skipped here, so the grid's own click handling does not follow.
    clickCell(row, column);
}

// ---- the pane ----

CDisplayPane::CDisplayPane(wxWindow* parent, CMainFrame& frame) : wxPanel(parent, wxID_ANY), frame_(frame) {
    // Made first, since makePage() uses it as the parent of each page's panel.
    notebook_ = new wxNotebook(this, 1114);
    notebook_->AddPage(makePage(displaypage::graphics), displayPaneModel::pageCaption(displaypage::graphics),
                       true);
    notebook_->AddPage(makePage(displaypage::text), displayPaneModel::pageCaption(displaypage::text));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook_, 1, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    // Only after makePage() has made the buttons it paints.
    showPickers();
    frame.onRefreshPanes(this, [this] { follow(); });
}

CDisplayPane::~CDisplayPane() = default;

wxPanel* CDisplayPane::makePage(int page) {
    auto* panel = new wxPanel(notebook_);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new CDisplayItemsGrid(panel, model_, page);
    grids_[static_cast<size_t>(page)] = grid;
    column->Add(grid, 1, wxEXPAND | wxALL, 4);
    grid->SetMinSize(wxSize(160, 140));
    if (page == displaypage::graphics) {
        // Two columns, a label and its button, with gaps of 4 pixels between rows and 6 between
        // columns.
        auto* pickers = new wxFlexGridSizer(2, 4, 6);
        for (int i = 0; i < 3; ++i) {
            pickers->Add(new wxStaticText(panel, wxID_ANY, pickerLabels[i]), 0, wxALIGN_CENTER_VERTICAL);
            auto* button = new wxButton(panel, pickerControls[i], "", wxDefaultPosition, wxSize(60, -1));
            // The button shows a swatch and no text, so its name carries the label.
            button->SetName(pickerLabels[i]);
            const int control = pickerControls[i];
            button->Bind(wxEVT_BUTTON, [this, control](wxCommandEvent&) { pickerClicked(control); });
            pickers_[static_cast<size_t>(i)] = button;
            pickers->Add(button);
        }
        column->Add(pickers, 0, wxLEFT | wxRIGHT, 4);
    }
    // The formatting button stands 5 pixels below the pickers (below the grid on the text page).
    auto* formatting =
        new wxButton(panel, displayctl::formatting, displayPaneModel::formattingButtonText(page));
    formatting->Bind(wxEVT_BUTTON, [this, page](wxCommandEvent&) { model_.formattingPressed(page); });
    formatting_[static_cast<size_t>(page)] = formatting;
    column->Add(formatting, 0, wxALIGN_RIGHT | wxTOP | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    panel->SetSizer(column);
    return panel;
}

// An id that is no picker gets the first button, as its slot of -1 is raised to 0.
wxButton& CDisplayPane::picker(int control) {
    return *pickers_[static_cast<size_t>(std::max(0, pickerSlot(control)))];
}

// Makes a new swatch and tooltip only for a colour that differs from the one last shown, so it is
// cheap to call on each refresh.
void CDisplayPane::showPickers() {
    for (int i = 0; i < 3; ++i) {
        const int32_t colour = model_.pickerColour(pickerControls[i]);
        if (pickerShown_[static_cast<size_t>(i)] == colour)
            continue;
        pickerShown_[static_cast<size_t>(i)] = colour;
        pickers_[static_cast<size_t>(i)]->SetBitmap(colourSwatch(colour, 36, 12));
        pickers_[static_cast<size_t>(i)]->SetToolTip(
            colour < 0 ? wxString("None") : toolkitColour(colour).GetAsString(wxC2S_HTML_SYNTAX));
    }
}

// Refills the grids without comparing first, unlike follow().
void CDisplayPane::refresh() {
    for (CDisplayItemsGrid* grid : grids_)
        if (grid && grid->GetNumberRows() > 0)
            grid->refreshRows();
    showPickers();
}

void CDisplayPane::pickerClicked(int control) {
    if (const auto colour = chooseColour(picker(control), model_.pickerColour(control)))
        model_.pickerChosen(control, *colour);
    showPickers();
}

void CDisplayPane::follow() {
    for (CDisplayItemsGrid* grid : grids_)
        if (grid && grid->shownRows() != model_.rows(grid->page()))
            grid->refreshRows();
    showPickers();
}

void CDisplayPane::warn(const std::string& text) {
    showWarning(text);
}

// A page other than the text page opens the graphics formatting options.
void CDisplayPane::openFormatting(int page) {
    // The Options dialog on its formatting page, over the active window when there is one.
    const int optionsPage = page == displaypage::text ? optpage::textFormatting : optpage::graphicsFormatting;
    if (CChildFrame* child = frame_.activeChild())
        runOptionsCommand(child->view(), optionsPage);
    else
        runOptionsDialog(optionsPage, optionsContext{});
}

} // namespace capture
