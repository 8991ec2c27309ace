#pragma once
// Objects added to the open design so that one picture holds every kind the painters draw: a
// component whose pads have each pad shape, a routed track with an arc and a via, a copper area
// and a text, inside the board outline. Each object's known point is returned for probing.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pcbdraw {

struct ShowcasePad {
    int shape;
    int32_t x, y; // board centre
};

struct Showcase {
    int component = 0;
    std::vector<ShowcasePad> pads;
    int32_t trackX = 0, trackY = 0;   // a point in the middle of a vertical track stretch (layer 1)
    int32_t arcX = 0, arcY = 0;       // a point on the arc
    int32_t viaX = 0, viaY = 0;       // the via's centre
    int32_t areaX = 0, areaY = 0;     // inside the copper area (layer 1)
    int32_t textX1 = 0, textY1 = 0, textX2 = 0, textY2 = 0; // the text's box
    int32_t left = 0, bottom = 0, right = 0, top = 0;       // the board outline
};

// Base units of a length in mils in the open design.
int32_t milsToBase(double mils);
// Adds the objects inside the design's board outline (or around the origin without one).
Showcase addShowcase();
// A padstack with one pad of the shape and side distances on layer 1 (and layer 2).
int32_t addPadstack(const std::string& name, int shape, int32_t left, int32_t bottom, int32_t right, int32_t top,
                    int16_t rotation = 0, int16_t flags = 0);
// An obstacle owned by the board from corners; its id.
int32_t addObstacle(int kind, int layer, int32_t width, const std::vector<std::pair<int32_t, int32_t>>& corners,
                    int fillStyle = 0, int16_t flags = 0);
// A connection of corners (x, y, layer, width, via, flags) between two pins (component, pin);
// its id.
struct Corner {
    int32_t x, y;
    int layer;
    int32_t width;
    int via = 0;
    uint16_t flags = 0;
};
// A component at (x, y) turned by `rotation` arc minutes, with one pad per padstack at the
// offsets given; its id.
struct PadAt {
    int padstack;
    int32_t dx = 0, dy = 0;
};
int32_t addComponent(const std::string& name, int32_t x, int32_t y, const std::vector<PadAt>& pads,
                     int16_t rotation = 0);
int32_t addConnection(int net, const std::vector<Corner>& corners, std::pair<int, int> from, std::pair<int, int> to,
                      uint16_t flags = 0);

} // namespace pcbdraw
