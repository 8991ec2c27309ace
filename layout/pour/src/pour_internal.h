#pragma once
// What the fill, the pour check and the plane regions share: the copper objects of a layer in
// pour units, the layer's clearances, and the outlines built around them.

#include "pcb/pour_fill.h"
#include "pcb/pour_geometry.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pcb::pourdetail {

// The per-layer lengths of the layer record that the pour reads (base units).
inline constexpr int kLevPadToPad = 0, kLevTrackToPad = 1, kLevTrackToTrack = 2, kLevViaToVia = 3,
                     kLevViaToPad = 4, kLevTrackToVia = 5, kLevTrackWidth = 6;
int32_t layerLength(int layer, int index);
bool layerIsPlane(int layer);

// A pad or via on the layer, pour units.
struct Pad {
    PourOwner owner;
    int32_t net = 0;
    int32_t x = 0, y = 0;   // centre
    int32_t sx = 0, sy = 0; // sizes along the pad's axes
    int32_t angle = 0;      // arc minutes
    uint8_t shape = 0;
    uint8_t padFlags = 0; // 0x4 large thermal, 0x8 flooded, 0x40 never connected
    bool via = false;
    bool seed = false; // the pin carries the copper pour seed attribute
};
// A straight track piece (arcs come as chords with their sag added to the width), pour units.
struct Track {
    PourOwner owner;
    int32_t net = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0;
};
// A text's box corners, pour units.
struct Text {
    PourOwner owner;
    std::vector<std::pair<int32_t, int32_t>> corners;
};
// Another pour, copper area or copper void: its outline (pour units) and settings.
struct Area {
    PourOwner owner;
    int kind = 0;
    int32_t uid = 0;
    int32_t net = 0;
    int32_t width = 0, clearance = 0, zOrder = 0;
    std::vector<std::pair<int32_t, int32_t>> polygon;
};

struct Objects {
    std::vector<Pad> pads;
    std::vector<Track> tracks;
    std::vector<Text> texts;
    std::vector<Area> areas;
};

// The pin nets a PourPinNetsHold keeps.
struct HeldPinNets;
HeldPinNets& heldPinNets();
// The nets of the pins, from the connections (taken once while a PourPinNetsHold lives).
const std::unordered_map<int64_t, int32_t>& pinNets();
// Collects the copper objects on the layer that meet the window (pour units).
Objects collectObjects(int layer, const int32_t window[4]);

// An obstacle's outline as a polygon in pour units with arcs turned into chords, and the report
// of what is wrong with it (empty when it is sound).
struct ZoneShape {
    std::vector<std::pair<int32_t, int32_t>> points;
    int lines = 0, arcs = 0;
    std::string fault;
};
ZoneShape zoneShape(const void* obs);

// The isolation outline of a pad grown by d (pour units).
PourOutline padOutline(const Pad& p, int32_t d, int32_t width);
// A text's box grown by d on every side, as a closed outline of the width.
PourOutline textOutline(const Text& t, int32_t d, int32_t width);

int32_t netRuleClearance(int32_t net, int layer); // base units, 0 when none
std::string obstacleName(const void* obs);

// The marker a pour check writes; one place so that the checks' error reporting can take it over.
inline constexpr uint8_t kPourCheckMarkerType = 32;
void pourCheckMarker(int32_t x, int32_t y, int layer, int32_t pourObstacle, int32_t otherId, int32_t otherSub,
                     uint8_t otherKind);
// Deletes the pour check markers that are not known good.
void pourCheckMarkersClear();

} // namespace pcb::pourdetail
