#pragma once
// Where the main frame opens: its normal (restored) rectangle and whether it was maximised,
// kept in the program's registry branch (section "Window Position") when the frame closes and
// read when it is created.

#include <optional>

namespace platform {
class Registry;
}

namespace capture {

namespace showcmd {
inline constexpr int normal = 1;
inline constexpr int minimised = 2;
inline constexpr int maximised = 3;
} // namespace showcmd

struct frameRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const frameRect&) const = default;
};

struct framePlacement {
    // The saved rectangle; nothing when any of its four values is missing (the first run).
    std::optional<frameRect> rect;
    // How to show the frame: a normal request takes the saved "ShowCmd" (a frame closed
    // maximised opens maximised); any other request (minimised) is kept.
    int showCommand = showcmd::normal;
};

framePlacement restoreFramePlacement(const platform::Registry& profile, int requestedShowCommand);
// Writes the four values of the normal rectangle and "ShowCmd": 3 when maximised, else 1 (a
// minimised frame is kept as normal). False when the branch cannot be written.
bool saveFramePlacement(platform::Registry& profile, const frameRect& normal, int shownAs);

} // namespace capture
