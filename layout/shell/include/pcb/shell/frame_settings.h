#pragma once
// What the main frame keeps in the program's registry branch between runs besides its window
// place (platform/window_placement.h): the application look ("Settings", "ApplicationLook"), the
// ribbon's state (the category shown, minimised, the quick-access bar) and the docking layout
// of the panes. Every value is checked as it is read: a missing, damaged or foreign value gives
// its default, never a state the frame cannot show.

#include <string>
#include <vector>

namespace platform {
class Registry;
}

namespace pcb {

struct FrameSettings {
    int appLook = 33303;    // 33301 Blue, 33302 Silver, 33303 Black
    int activeCategory = 1; // a category of ribbon.h, never the Footprint Editor's
    bool ribbonMinimised = false;
    std::vector<int> quickAccess; // command ids; the defaults when none is kept
    std::string paneLayout;       // the docking manager's layout; empty: the default places
};

// Reads the settings; each damaged value gives its default (a look other than Blue and Silver
// is Black, as the look command treats it).
FrameSettings loadFrameSettings(const platform::Registry& profile);
bool saveFrameSettings(platform::Registry& profile, const FrameSettings& settings);

// The longest pane layout kept; a longer value is damaged.
inline constexpr size_t MaxPaneLayout = 16384;
// The most commands the quick-access bar holds.
inline constexpr size_t MaxQuickAccess = 32;

} // namespace pcb
