#pragma once
// A spreadsheet pane's window: a grid over the pane's rows read through a virtual table (no
// copy, one page of rows drawn at a time), a toolbar line with the pane's commands, a find mask
// and an options menu, and the pane's
// selection, sorting and typing handed to the logic (spreadsheet.h). No rule lives here.

#include "pcb/panes/spreadsheet.h"

#include <wx/panel.h>

#include <utility>
#include <vector>

class wxButton;
class wxGrid;
class wxTextCtrl;

namespace pcb::panes::wxui {

class SheetTable;

class SpreadsheetWindow : public wxPanel {
public:
    SpreadsheetWindow(wxWindow* parent, SpreadsheetPane& pane);
    ~SpreadsheetWindow() override;
    wxGrid* grid() const { return grid_; }
    wxTextCtrl* findMask() const { return mask_; }
    // The button of a pane's toolbar command, null for one of its options menu.
    wxButton* commandButton(int id) const;
    // Shows the pane's rows, cells and selection again.
    void showPane();

private:
    void gridSelectionToPane();
    // The palette opened under a colour cell; the colour chosen is typed into the cell.
    void pickColour(int shownRow, int column);
    // Gives the find-mask box what the pane's width leaves (findMaskWidth).
    void fitFindMask();
    SpreadsheetPane& pane_;
    wxGrid* grid_ = nullptr;
    wxTextCtrl* mask_ = nullptr;
    SheetTable* table_ = nullptr;
    bool syncing_ = false, showPending_ = false, selectionPending_ = false;
    size_t shownRows_ = 0;
    std::vector<std::pair<int, wxButton*>> commandButtons_;
};

} // namespace pcb::panes::wxui
