#pragma once
// CDisplayPane: the Display pane of the main frame: a notebook with "Graphics Display" and
// "Text Display", each a CDisplayItemsGrid (Show, Item, Color, Print per display layer) and its
// formatting button; the graphics page adds the Selection, Background and Dot Grid pickers. A
// change takes effect in every window at once. The pane follows the layers at the frame's one
// refresh, so a layer switched by a command or by the formatting grid shows here too.

#include "capture/panes/display_pane.h"

#include <wx/grid.h>
#include <wx/panel.h>

#include <array>
#include <vector>

class wxButton;
class wxNotebook;

namespace capture {

class CMainFrame;

class CDisplayItemsGrid : public wxGrid {
public:
    CDisplayItemsGrid(wxWindow* parent, displayPaneModel& model, int page);
    // Shows every row again from the layers.
    void refreshRows();
    const std::vector<displayRow>& shownRows() const { return shown_; }
    int page() const { return page_; }
    // What a left click on a cell does (the mouse's handler calls it; tests may too).
    void clickCell(int row, int column);

private:
    void onLeftClick(wxGridEvent& event);
    void onSize(wxSizeEvent& event);

    displayPaneModel& model_;
    int page_;
    std::vector<displayRow> shown_;
};

class CDisplayPane : public wxPanel, private displayPaneHost {
public:
    CDisplayPane(wxWindow* parent, CMainFrame& frame);
    ~CDisplayPane() override;

    // Reads both grids and the three pickers from the layers again.
    void refresh();
    displayPaneModel& model() { return model_; }
    wxNotebook& pages() { return *notebook_; }
    CDisplayItemsGrid& grid(int page) { return *grids_[static_cast<size_t>(page)]; }
    wxButton& picker(int control);
    wxButton& formattingButton(int page) { return *formatting_[static_cast<size_t>(page)]; }
    // A picker's click (the colour chosen through the colour pop-up).
    void pickerClicked(int control);

private:
    void warn(const std::string& text) override;
    void openFormatting(int page) override;
    wxPanel* makePage(int page);
    void showPickers();
    // The frame's refresh: the rows and the pickers show the layer table (a view command or the
    // Options dialog may have changed it).
    void follow();

    CMainFrame& frame_;
    displayPaneModel model_{*this};
    wxNotebook* notebook_ = nullptr;
    std::array<CDisplayItemsGrid*, 2> grids_{};
    std::array<wxButton*, 2> formatting_{};
    std::array<wxButton*, 3> pickers_{};
    std::array<int32_t, 3> pickerShown_{-2, -2, -2};
};

} // namespace capture
