#pragma once
// The twelve docking panes of the main frame and their places: Footprint Libraries docked at the
// left edge with Display and Properties as tabs beside it; Layers at the bottom edge with
// Padstacks, Footprints, Packages, Parts, Shapes, Text, Nets and Errors as tabs beside it. The
// panes' content comes with their own Parts; until then each place is an empty frame. PaneState
// keeps which panes show and which tab of each group is in front; a window back end (the docking
// manager of platform/ui) observes it.

#include <string>
#include <vector>

namespace pcb {

struct PanePlace {
    int id; // the pane's id, also its container's
    const char* title;
    int icon;        // square of the 12-picture pane strip
    bool bottom;     // the bottom group, else the left one
    int showCommand; // the View Pane command that shows it
};

// In the order the frame creates them (Footprint Libraries first).
const std::vector<PanePlace>& panePlaces();
// The index of a pane by its id or by its show command; -1 when none.
int paneIndexOfId(int id);
int paneIndexOfCommand(int command);

namespace paneid {
inline constexpr int FootprintLibraries = 32783, Display = 216, Properties = 127, Layers = 585,
                     Padstacks = 586, Footprints = 587, Packages = 588, Parts = 584, Shapes = 589, Text = 590,
                     Nets = 700, Errors = 716;
} // namespace paneid

class PaneObserver {
public:
    virtual ~PaneObserver() = default;
    // A pane was shown (and, when `activate`, its tab brought to the front) or hidden.
    virtual void paneShown(int index, bool shown, bool activate) = 0;
};

class PaneState {
public:
    PaneState();
    void setObserver(PaneObserver* observer) { observer_ = observer; }
    bool shown(int index) const { return shown_[size_t(index)]; }
    // The tab in front of each group (an index of panePlaces()).
    int front(bool bottom) const { return bottom ? frontBottom_ : frontLeft_; }
    // Shows the pane and brings its tab to the front (showPane).
    void show(int index);
    void hide(int index);
    // Records what the window shows when the user closes a pane or picks a tab.
    void userShown(int index, bool shown);
    void userFront(int index);

private:
    std::vector<bool> shown_;
    int frontLeft_ = 0, frontBottom_ = 3;
    PaneObserver* observer_ = nullptr;
};

} // namespace pcb
