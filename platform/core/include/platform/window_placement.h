#pragma once
// Where a program's main frame opens: its normal (restored) rectangle and whether it was
// maximised, kept in the program's registry branch (section "Window Position") when the frame
// closes and read when it is created.

#include <optional>

namespace platform {

class Registry;

namespace showcmd {
inline constexpr int normal = 1;
inline constexpr int minimised = 2;
inline constexpr int maximised = 3;
} // namespace showcmd

struct WindowRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WindowRect&) const = default;
};

struct WindowPlacement {
    // The saved rectangle; nothing when any of its four values is missing (the first run).
    std::optional<WindowRect> rect;
    // How to show the frame: a normal request takes the saved "ShowCmd" (a frame closed
    // maximised opens maximised); any other request (minimised) is kept.
    int showCommand = showcmd::normal;
};

WindowPlacement restoreWindowPlacement(const Registry& profile, int requestedShowCommand);
// Writes the four values of the normal rectangle and "ShowCmd": 3 when maximised, else 1 (a
// minimised frame is kept as normal). False when the branch cannot be written.
bool saveWindowPlacement(Registry& profile, const WindowRect& normal, int shownAs);

} // namespace platform
