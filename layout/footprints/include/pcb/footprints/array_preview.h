#pragma once
// What the pad-array wizard's preview draws, in window pixels: every pad of the page's list as
// its shape turned by its rotation, with its drill hole and name on request; the place and
// silkscreen outlines Finish will write (with the pin-1 notch), when their boxes are checked;
// a cross marking pin 1 and a diagonal cross marking the centre of the array. The scale fits
// the pads and the outlines with a margin of 10 pixels on every side.

#include "pcb/footprints/pad_array.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::fp {

struct PreviewPoint {
    int x = 0, y = 0;
    friend bool operator==(const PreviewPoint&, const PreviewPoint&) = default;
};

struct PreviewPad {
    PreviewPoint centre;
    int16_t shape = 0;         // of its pad definition: 1 ellipse, 3 oblong, 2 and 4 rectangle
    int width = 0, height = 0; // pixels, before the turn
    uint32_t colour = 0;       // 0xRRGGBB
    // Rectangles: the turned corners; oblongs: the two ends of the line drawn with a pen as wide
    // as the smaller side (round ends); ellipses: empty (drawn unturned, width by height).
    std::vector<PreviewPoint> outline;
    int penWidth = 0;
    int drill = 0;          // diameter in pixels; 0 when the drill hole is not shown
    std::string name;       // empty when the pad's name is not shown
    int nameHeight = 0;     // character height of the name
};

struct PreviewOutline {
    enum Kind { Place, Silkscreen } kind = Place;
    std::vector<PreviewPoint> points; // a polygon or a line
    bool circle = false;
    PreviewPoint centre;
    int radius = 0;
};

struct ArrayPreview {
    double scale = 0; // pixels per base unit
    std::vector<PreviewPad> pads;
    std::vector<PreviewOutline> outlines; // the place outline first, then the silkscreen's
    PreviewPoint pin1Marker, centreMarker;
};

// The marker shapes: a circle of 8 pixels with a plus of half-length 16 on pin 1, a circle of 12
// with two diagonals of half-length 12 on the centre.
inline constexpr int pin1MarkerRadius = 8, pin1MarkerArm = 16, centreMarkerRadius = 12, centreMarkerArm = 12;

// The picture of the list in a window of `width` by `height` pixels. Empty for an empty list or a
// window too small to hold the margin.
ArrayPreview arrayPreview(const PadArrayLiveState& live, const PadArrayLayout& layout, const BaseUnits& units,
                          int width, int height);

// One pad as the preview draws it, centred on `at`, at `scale` pixels per base unit.
PreviewPad previewPad(const ArrayPadDef& def, int16_t rotation, double scale, PreviewPoint at);

} // namespace pcb::fp
