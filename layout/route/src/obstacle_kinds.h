#pragma once
// What an obstacle of each kind is to the router: one row per kind, read by the object list, the
// map, the clearance test and the search's spacing bands alike.

#include "boarddb/obs_rec.h"

#include <array>
#include <cstdint>

namespace pcb::route_detail {

using namespace boarddb;

// What the clearance test refuses near an obstacle.
enum class ObsClearance : uint8_t {
    None,       // nothing: it stops no copper
    Edges,      // copper within the spacing of its outline's edges
    Inside,     // that, and copper with an end inside it
    InsideSoft, // the same, but the shove may shave it back
    Outside,    // copper near its edges or with an end outside it (the board outline)
    Unlisted,   // near its edges; anywhere else an internal error (the list never holds it)
};

struct ObstacleKind {
    bool listed = false;        // enters the router's object list
    bool fill = false;          // its inside is blocked for tracks in the map
    bool fillOutside = false;   // its outside instead (a keep-in)
    bool viaSites = false;      // via sites over the filled side are forbidden
    bool edges = false;         // its outline's edges are blocked in the map
    bool takesTouchedNet = false; // without a net, it is the copper of what it touches
    ObsClearance clearance = ObsClearance::Unlisted;
    bool tracksPass = false;    // the clearance test lets tracks near it (a via keep-out)
    bool viasPass = false;      // the clearance test lets vias near it (a trace keep-out)
    bool banded = false;        // the search keeps a track's spacing from its edges
    bool line = false;          // its outline is a line, not the edge of an area
};

inline constexpr std::array<ObstacleKind, 23> kObstacleKinds = [] {
    using C = ObsClearance;
    std::array<ObstacleKind, 23> t{};
    t[ObsKindFreeTrace] = {true, false, false, false, true, true, C::Edges, false, false, true, true};
    t[ObsKindCopper] = {true, true, false, true, true, true, C::Inside, false, false, true};
    t[ObsKindAvoid] = {false, false, false, false, true, false, C::None, false, false, false};
    t[ObsKindViaKeepout] = {true, false, false, true, false, false, C::Inside, true, false, false};
    // Nothing is routed outside the board: the fabricator cannot make it. A part not yet placed
    // beside the board keeps its connections unrouted until it is placed.
    t[ObsKindBoardOutline] = {true, true, true, true, true, false, C::Outside, false, false, true};
    t[ObsKindTraceViaKeepout] = {true, true, false, true, true, false, C::Inside, false, false, true};
    t[ObsKindDetail] = {false, false, false, false, true, false, C::Edges, false, false, true, true};
    t[ObsKindCopperVoid] = {false, false, false, false, false, false, C::Edges, false, false, true};
    t[ObsKindCopperPour] = {true, false, false, false, false, false, C::None, false, false, false};
    // Shavable copper: the shove may shave its near edge back, so the search needs no band.
    t[ObsKindShavable] = {true, true, false, true, true, true, C::InsideSoft, false, false, false};
    t[ObsKindTraceKeepout] = {true, true, false, false, true, false, C::Inside, false, true, true};
    return t;
}();

// The row of a kind; kinds past the table (ObsKindOther and above) are of no use to the router.
inline const ObstacleKind& obstacleKind(int kind) {
    static constexpr ObstacleKind none{};
    return kind >= 0 && kind < int(kObstacleKinds.size()) ? kObstacleKinds[size_t(kind)] : none;
}

} // namespace pcb::route_detail
