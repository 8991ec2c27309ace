#pragma once
// The formatting grid as a window: CFormattingGridWindow shows a CFormattingOptionsGrid (check
// boxes toggled by a click on a selected row, colours from the colour pop-up, widths, styles,
// sizes and fonts from drop-down lists; cells a layer does not have greyed and locked), and
// CFormattingDialog holds it with OK, Cancel and Apply: the layers change only at OK or Apply,
// with the monochrome-printer warning once when a printed outline became white.

#include "capture/panes/formatting_grid.h"

#include <wx/dialog.h>
#include <wx/grid.h>

#include <functional>

namespace capture {

class CFormattingGridWindow : public wxGrid {
public:
    CFormattingGridWindow(wxWindow* parent, CFormattingOptionsGrid& grid);
    // Shows every cell again from the grid's rows.
    void showRows();
    // What a left click on a cell of a selected row does (the mouse's handler calls it).
    void clickCell(int row, int column);

private:
    void onLeftClick(wxGridEvent& event);
    void onChanged(wxGridEvent& event);
    void onSelected(wxGridRangeSelectEvent& event);
    void take(const std::string& refused);

    CFormattingOptionsGrid& grid_;
};

class CFormattingDialog : public wxDialog {
public:
    // kind: 0 the text layers, otherwise the graphic layers. `redraw` runs after the layers changed.
    CFormattingDialog(wxWindow* parent, int kind, std::function<void()> redraw);
    CFormattingOptionsGrid& grid() { return grid_; }
    CFormattingGridWindow& gridWindow() { return *window_; }
    // Writes the rows into the layers; 1 when the monochrome warning was due.
    int apply();

private:
    CFormattingOptionsGrid grid_;
    CFormattingGridWindow* window_ = nullptr;
    std::function<void()> redraw_;
};

} // namespace capture
