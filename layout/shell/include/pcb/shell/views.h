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
    void unrouteAll();
    void unrouteArea();
    void routeTool(int id);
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

private:
    std::array<std::unique_ptr<CPCBEditorScalableView>, Tabs> views_;
    int active_ = -1;
};

} // namespace pcb
