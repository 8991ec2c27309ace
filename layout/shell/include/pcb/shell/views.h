#pragma once
// The three views of the tab view and the tab view itself. The design view ("Design") shows the
// board, the footprint view ("Footprint") the footprint editor's library design, the density
// view ("Density Map") the density graph; each is a scalable view with its own engine window,
// so the engine keeps a separate mode, tool and zoom per tab. The design and footprint views
// offer every command to the engine first (the density view inside its own bracket); the
// design view has the board commands (tools, routing, placement, jumpers, test points, layer
// keys) and the density view its three grids.

#include "pcb/shell/scalable_view.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace pcb {

class CPCBEditorDesignView : public CPCBEditorScalableView {
public:
    CPCBEditorDesignView();
    ~CPCBEditorDesignView() override;
    int isDesignView() const override { return 1; }
    void resetEngineMode() override;
    int onCommand(int id) override;
    std::optional<CommandState> commandState(int id) override;

protected:
    int firstPaintMode() const override;
    bool enginePaints() const override;

private:
    int designCommand(int id);
    // Unroute All: every routed segment of the board back to a rubber band, and the strategy's
    // passes to be routed again; Unroute Area: those in the area.
    void unrouteAll();
    void unrouteArea();
    // The error markers of the board or of the area deleted; with `violatingTracks`, the
    // connection check that deletes the violating tracks runs after.
    void deleteErrorMarkers(bool inArea, bool violatingTracks);
    void routeTool(int id);
    // The routing mode chosen in the status bar: 483 Add Follow, 484 Add Shove, 485 Heads Up
    // without vias, 486 with vias. It becomes the last route tool, and the current one when a
    // routing tool is current.
    void routingMode(int data);
    bool routingToolCurrent();
};

class CPCBEditorFootprintView : public CPCBEditorScalableView {
public:
    CPCBEditorFootprintView();
    int isFootprintView() const override { return 1; }
    int onCommand(int id) override;

protected:
    int firstPaintMode() const override;
    bool enginePaints() const override;
};

class CPCBEditorDensityView : public CPCBEditorScalableView {
public:
    CPCBEditorDensityView();
    int isDensityView() const override { return 1; }
    void resetEngineMode() override;
    int onCommand(int id) override;
    std::optional<CommandState> commandState(int id) override;

protected:
    int firstPaintMode() const override;
};

// The tab view: its three views, the tab labels and the active tab.
class CPCBEditorView {
public:
    static constexpr int Tabs = 3;
    CPCBEditorView();
    ~CPCBEditorView();

    // "Design", "Footprint", "Density Map".
    static const char* tabLabel(int index);
    CPCBEditorScalableView& view(int index) { return *views_[size_t(index)]; }
    CPCBEditorDesignView& designView() { return static_cast<CPCBEditorDesignView&>(*views_[0]); }
    CPCBEditorFootprintView& footprintView() { return static_cast<CPCBEditorFootprintView&>(*views_[1]); }
    CPCBEditorDensityView& densityView() { return static_cast<CPCBEditorDensityView&>(*views_[2]); }
    // 0 design, 1 footprint, 2 density view; -1 without an active view.
    int activeViewIndex() const { return active_; }
    CPCBEditorScalableView* activeView() { return active_ < 0 ? nullptr : views_[size_t(active_)].get(); }
    // The tab that shows the view of that kind, -1 without one.
    int findViewTab(int index) const { return index >= 0 && index < Tabs ? index : -1; }
    // Shows the tab and makes its view active: the hidden view saves its board window, the
    // shown one restores its own. 1 when both steps succeeded.
    int activateView(int index);
    // Which tabs the tab row shows: the design layout shows Design and Density Map, the
    // footprint editor's layout Footprint alone.
    bool tabShown(int index) const { return index >= 0 && index < Tabs && shown_[size_t(index)]; }
    void showTab(int index, bool shown);
    // Told when a tab comes or goes (the window adds or removes its page).
    std::function<void(int index, bool shown)> onTabShown;

private:
    std::array<std::unique_ptr<CPCBEditorScalableView>, Tabs> views_;
    std::array<bool, Tabs> shown_{true, false, true};
    int active_ = -1;
};

} // namespace pcb
