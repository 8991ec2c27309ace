#pragma once
// The display bar as a window in the frame's "Display" docking place: its toolbar and menu, the
// "Layers" and "Other" tabs (grids of Show box, name and colour), the board overview and the
// zoom slider between Zoom In and Zoom Out. Thin over `CDisplayBar`: clicks become the bar's
// calls, and the bar's host redraws what changed.

#include "pcb/panes/display_bar.h"

#include <wx/panel.h>

#include <functional>
#include <memory>

class wxButton;
class wxDialog;
class wxGrid;
class wxNotebook;
class wxSlider;

namespace platform::ui {
class DialogToolBar;
}

namespace pcb::settings::wxui {
class WorldViewWindow;
}

namespace pcb::panes::wxui {

// Child ids of the bar's window.
inline constexpr int idDisplayTabs = 2601, idLayerGrid = 2602, idColourGrid = 2086, idDisplayToolbar = 2557,
                     idZoomSlider = 2125;
// The "Add Object Color" dialog's controls.
inline constexpr int idAddColourKind = 1001, idAddColourLayer = 1002, idAddColourPicker = 1003;


class WxDisplayBarHost : public DisplayBarHost {
public:
    explicit WxDisplayBarHost(wxWindow* parent) : parent_(parent) {}
    // A test's hands on the modal dialogs (the colour dialog is replaced by `chooseColourAnswer`
    // when set: the toolkit's colour dialog cannot be driven from outside on every platform).
    std::function<void(wxDialog&)> whileShown;
    std::function<std::optional<uint32_t>(uint32_t)> chooseColourAnswer;
    std::function<void()> onReload, onOverview;
    std::function<void(int)> onSlider;

    bool runAddColourRule(AddColourRuleDialog& dialog) override;
    std::optional<uint32_t> chooseColour(uint32_t colour) override;
    void gridsReloaded() override;
    void overviewInvalidated() override;
    void sliderMoved(int position) override;

private:
    wxWindow* parent_;
};

class DisplayBarWindow : public wxPanel {
public:
    DisplayBarWindow(wxWindow* parent, CMainFrame& frame);
    ~DisplayBarWindow() override;

    CDisplayBar& bar() { return *bar_; }
    WxDisplayBarHost& host() { return host_; }
    platform::ui::DialogToolBar* toolbar() const { return toolbar_; }
    wxNotebook* tabs() const { return tabs_; }
    wxGrid* layerGrid() const { return layerGrid_; }
    wxGrid* colourGrid() const { return colourGrid_; }
    wxSlider* slider() const { return slider_; }
    wxWindow* overview() const;
    // The grids and the slider from the bar's state.
    void fromLogic();

private:
    void fillGrid(wxGrid& grid, bool layers);
    void onGridClick(wxGrid& grid, bool layers, int row, int col, bool inSelection);
    WxDisplayBarHost host_;
    std::unique_ptr<CDisplayBar> bar_;
    platform::ui::DialogToolBar* toolbar_ = nullptr;
    wxNotebook* tabs_ = nullptr;
    wxGrid *layerGrid_ = nullptr, *colourGrid_ = nullptr;
    settings::wxui::WorldViewWindow* overview_ = nullptr;
    wxSlider* slider_ = nullptr;
    bool syncing_ = false;
};

// Puts the bar into the frame's docking place `place` (its placeholder label gives way).
DisplayBarWindow* createDisplayBar(wxWindow* place, CMainFrame& frame);

} // namespace pcb::panes::wxui
