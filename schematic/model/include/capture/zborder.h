#pragma once
// The border every page draws around its drawing area: the frame of the page area, an outer
// frame enlarged by two margins, and, with the border style on, zone dividers, zone labels
// (digits or letters) in the margin strips and centring marks at the middle of each side. How
// a border looks depends on the page size: each of the twelve size codes has its ten settings
// in the configuration section "SIZE <name> BORDER SETTINGS".

#include "graphics/geometry.h"

#include <cstdint>

namespace capture {

// The ten settings of one page size, in the order of the configuration keys.
struct borderParams {
    int style = 1;   // BORDERSTYLE: zones, labels and marks; off: the frame only
    int rounded = 0; // BORDERROUNDED: the outer frame (or the single frame) rounded
    int hZones = 0;  // BORDERHZONES: zones along the top and bottom
    int vZones = 0;  // BORDERVZONES: zones along the sides
    int hMargin = 0; // BORDERHMARGIN: height of the top and bottom strips, size units
    int vMargin = 0; // BORDERVMARGIN: width of the side strips, size units
    int hLabel = 1;  // BORDERHLABEL: top and bottom labels are digits (on) or letters (off)
    int vLabel = 0;  // BORDERVLABEL: side labels are digits (on) or letters (off)
    int hOrder = 1;  // BORDERHORDER: top and bottom zones counted from the right edge
    int vOrder = 1;  // BORDERVORDER: side zones counted from the bottom edge
    bool operator==(const borderParams&) const = default;
};

class zborder {
public:
    // The page size codes: 'A'..'E' and 'X' (inch sizes, user size), 'a'..'e' (A4..A0) and
    // 'x' (metric user size).
    static constexpr char kSizeCodes[] = "ABCDEXabcdex";

    // Size code 'A', page area all zero.
    zborder() = default;
    virtual ~zborder() = default;

    // The code and the page area (0, 0, width, height), converted from size units to drawing
    // units by the current drawing environment (unconverted without one).
    void set(char code, int32_t width, int32_t height);

    // The current settings of a size code (an unknown code reads the 'A' row).
    static borderParams getSizeParams(char code);
    // Stores the row's settings into their configuration items: the first two always, the
    // others only with the style on. A changed number is marked changed; a changed switch has
    // its changed mark flipped, so a switch put back to its loaded value is unmarked. 1.
    static int setSizeParams(char code, const borderParams& params);
    static bool isMetric(char code) { return code >= 'a' && code <= 'x' && code != 'X'; }

    // Draws the border: 1 when it drew, 0 when the PAGEBOUNDARY layer is hidden or the clip
    // box touches neither frame or lies strictly inside the page area.
    int draw(const zbox* clip);
    // The frame of the page area only, rounded or not. 1.
    int drawFrameOnly(int roundedFrame);

    char sizeCode = 'A';
    zbox pageArea{};
};

} // namespace capture
