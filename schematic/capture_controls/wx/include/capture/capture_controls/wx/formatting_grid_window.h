#pragma once
// The formatting grid as a window: CFormattingGridWindow shows a CFormattingOptionsGrid (check
// boxes toggled by a click on a selected row, colours from the colour pop-up, widths, styles,
// sizes and fonts from drop-down lists; cells a layer does not have greyed and locked). It is the
// window of the Options dialog's formatting pages; the page writes the rows into the layers.

#include "capture/capture_controls/formatting_grid.h"
#include "capture/dialogs/hosted_window.h"

#include <wx/grid.h>

namespace capture {

class CFormattingGridWindow : public wxGrid, public wxui::HostedWindow {
public:
    CFormattingGridWindow(wxWindow* parent, CFormattingOptionsGrid& grid);
    // Shows every cell again from the grid's rows.
    void showRows();
    void fromModel() override { showRows(); }
    CFormattingOptionsGrid& grid() { return grid_; }
    // What a left click on a cell of a selected row does (the mouse's handler calls it).
    void clickCell(int row, int column);

private:
    void onLeftClick(wxGridEvent& event);
    void onChanged(wxGridEvent& event);
    void onSelected(wxGridRangeSelectEvent& event);
    void take(const std::string& refused);

    CFormattingOptionsGrid& grid_;
};

} // namespace capture
