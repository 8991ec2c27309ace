// Small boards for the shove and clean-up tests, added to a route test board: one-pad
// components, nets, and connections with given corners.
#pragma once

#include "route_board.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/union_access.h"

#include <array>
#include <string>
#include <vector>

namespace shovetest {

using namespace boarddb;
using routetest::kWidth;

inline std::vector<uint8_t> connRecord(int32_t id) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(id, r.data());
    return r;
}

// A one-pad component like the board's first, at (x, y).
inline int32_t addPad(int32_t x, int32_t y) {
    uint8_t c[CompRec::size];
    CompGet(1, c);
    static int serial = 0;
    setField(c, CompRec::name, int32_t(NameCreate(("S" + std::to_string(++serial)).c_str())));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

inline int32_t addNet(const char* name) {
    uint8_t r[NetRec::size];
    const int32_t id = NetCreate();
    NetGet(id, r);
    setField(r, NetRec::name, int32_t(NameCreate(name)));
    setField(r, NetRec::width, kWidth);
    setField(r, NetRec::layerMask, int32_t(-1));
    NetPut(id, r);
    return id;
}

// corners: x, y, layer of the segment that starts there, via, flags
using Corner = std::array<int32_t, 5>;
inline void setCorners(uint8_t* r, const std::vector<Corner>& corners) {
    setField(r, ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* e = element(r, ConnRec::corners, int32_t(i));
        setField(e, ConnCorner::x, corners[i][0]);
        setField(e, ConnCorner::y, corners[i][1]);
        setField(e, ConnCorner::layer, uint8_t(corners[i][2]));
        setField(e, ConnCorner::via, uint8_t(corners[i][3]));
        setField(e, ConnCorner::flags, uint16_t(corners[i][4]));
        setField(e, ConnCorner::width, i + 1 < corners.size() ? kWidth : 0);
    }
}

inline int32_t addTrack(int32_t net, int32_t comp1, int32_t comp2, const std::vector<Corner>& corners) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    setField(r.data(), ConnRec::fromComp, int16_t(comp1));
    setField(r.data(), ConnRec::fromPin, int16_t(1));
    setField(r.data(), ConnRec::toComp, int16_t(comp2));
    setField(r.data(), ConnRec::toPin, int16_t(1));
    setField(r.data(), ConnRec::net, int16_t(net));
    setCorners(r.data(), corners);
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

// A route test board with nothing of other nets on it: the tests add what they need.
inline routetest::BoardSpec bareBoard() {
    routetest::BoardSpec spec;
    spec.keepouts = spec.otherTracks = spec.otherPads = 0;
    return spec;
}

// Marks a component fixed, so that nothing may move it.
inline void fixComponent(int32_t id) {
    uint8_t c[CompRec::size];
    CompGet(id, c);
    setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | CompStateFixed));
    CompPut(id, c);
}

// A rectangular obstacle of the board on one layer.
inline int32_t addObstacle(uint8_t kind, uint8_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::vector<uint8_t> o(ObsRec::bufferSize);
    const int32_t id = UnionCreate(DbKind::Obs);
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, kind);
    setField(o.data(), ObsRec::owner, int16_t(0));
    setField(o.data(), ObsRec::layer, layer);
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    setField(o.data(), ObsRec::width, 0);
    const int32_t pts[5][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    for (int k = 0; k < 5; ++k) {
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, pts[k][0]);
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, pts[k][1]);
    }
    setBox(o.data(), ObsRec::extents, DbBox{x1, y1, x2, y2});
    UnionPut(DbKind::Obs, id, o.data());
    return id;
}

} // namespace shovetest
