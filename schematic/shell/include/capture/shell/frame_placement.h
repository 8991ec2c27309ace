#pragma once
// Where the main frame opens: the suite's window placement (platform/window_placement.h) in
// NimbCapture's registry branch.

#include "platform/window_placement.h"

namespace capture {

namespace showcmd = platform::showcmd;
using frameRect = platform::WindowRect;
using framePlacement = platform::WindowPlacement;

inline framePlacement restoreFramePlacement(const platform::Registry& profile, int requestedShowCommand) {
    return platform::restoreWindowPlacement(profile, requestedShowCommand);
}
inline bool saveFramePlacement(platform::Registry& profile, const frameRect& normal, int shownAs) {
    return platform::saveWindowPlacement(profile, normal, shownAs);
}

} // namespace capture
