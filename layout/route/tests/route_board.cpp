#include "route_board.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <sstream>

namespace routetest {

using namespace boarddb;

namespace {

void roundPadstack(int32_t id, const char* text, int32_t radius, int layers) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, nameId(text));
    for (int l = 1; l <= layers; ++l) {
        uint8_t* d = element(r.data(), ThruRec::pads, l);
        setBox(d, ThruPad::extents, {radius, radius, radius, radius});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    ThruPut(id, r.data());
}

void putConn(int comp1, int pin1, int comp2, int pin2, int net, const std::vector<std::array<int32_t, 4>>& corners) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    setField(r.data(), ConnRec::fromComp, int16_t(comp1));
    setField(r.data(), ConnRec::fromPin, int16_t(pin1));
    setField(r.data(), ConnRec::toComp, int16_t(comp2));
    setField(r.data(), ConnRec::toPin, int16_t(pin2));
    setField(r.data(), ConnRec::net, int16_t(net));
    setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* e = element(r.data(), ConnRec::corners, int32_t(i));
        setField(e, ConnCorner::x, corners[i][0]);
        setField(e, ConnCorner::y, corners[i][1]);
        setField(e, ConnCorner::layer, uint8_t(corners[i][2]));
        setField(e, ConnCorner::via, uint8_t(corners[i][3]));
        if (i + 1 < corners.size())
            setField(e, ConnCorner::width, kWidth);
    }
    ConnPut(ConnCreate(), r.data());
}

void keepout(uint8_t layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t kind) {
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
    UnionPut(DbKind::Obs, id, o.data());
}

} // namespace

void writeStrategy(int layers, int retryCost, int layerCost) {
    std::vector<uint8_t> s(SfRec::size);
    SfGet(s.data());
    for (int p = 0; p < SfRec::passCount; ++p) {
        setField(element(s.data(), SfRec::passWords, p), RecField<int16_t>{0}, int16_t(p == 0 ? 0x1002 : 0));
        *element(s.data(), SfRec::viaValues, p) = 50;
        *element(s.data(), SfRec::retryValues, p) = uint8_t(retryCost);
        *element(s.data(), SfRec::limits, p) = 100;
        *element(s.data(), SfRec::attempts, p) = 50;
    }
    for (int l = 0; l < SfRec::layerSlots; ++l) {
        *element(s.data(), SfRec::layerEnabled, l) = uint8_t(l >= 1 && l <= layers);
        *element(s.data(), SfRec::layerDirections, l) = 50;
        *element(s.data(), SfRec::layerCosts, l) = uint8_t(layerCost);
        *element(s.data(), SfRec::layerBottlenecks, l) = 0;
    }
    SfPut(s.data());
}

int32_t nameId(const std::string& text) { return int32_t(NameCreate(text.c_str())); }

int32_t newNet(const std::string& text) {
    uint8_t r[NetRec::size];
    const int32_t id = NetCreate();
    NetGet(id, r);
    setField(r, NetRec::name, nameId(text));
    setField(r, NetRec::width, kWidth);
    setField(r, NetRec::layerMask, int32_t(-1));
    NetPut(id, r);
    return id;
}

void startRoutingDesign(const char* file, int layers) {
    CreateDatabase(file);
    DbRec h;
    DbGet(&h);
    h.viaPadstackCount = 1;
    h.padstackCount = 1;
    h.gridDiv = kGrid;
    DbPut(&h);
    DbInit();
    for (int i = 0; i < layers; ++i)
        LevCreate();
    for (int l = 1; l <= layers; ++l) {
        uint8_t r[LevRec::size];
        LevGet(l, r);
        setField(r, LevRec::name, nameId("L" + std::to_string(l)));
        setField(r, LevRec::nickname, nameId("L" + std::to_string(l)));
        setField(r, LevRec::flags, int16_t(LevFlagRouting));
        for (int k = 0; k < 6; ++k)
            setField(r, LevRec::length(k), kSpacing);
        LevPut(l, r);
    }
}

RouteBoard buildRouteBoard(const BoardSpec& spec) {
    std::mt19937_64 rng(spec.seed);
    startRoutingDesign("route.qel", spec.layers);
    DbRec h;
    RouteBoard board;
    roundPadstack(1, "VIA24", kViaRadius, spec.layers);
    board.padstack = ThruCreate();
    roundPadstack(board.padstack, "PAD24", kPadRadius, spec.layers);
    DbGet(&h);
    h.gridDiv = kGrid;
    DbPut(&h);

    // One footprint of one pad at its origin.
    std::vector<uint8_t> fp(SymRec::sizeFor(1));
    setField(fp.data(), SymRec::name, nameId("TP"));
    setField(fp.data(), SymRec::padCount, int16_t(1));
    uint8_t* pad = element(fp.data(), SymRec::pads, 0);
    setField(pad, SymPad::pinName, nameId("1"));
    setField(pad, SymPad::padstack, int16_t(board.padstack));
    const int32_t footprint = SymCreate();
    SymPut(footprint, fp.data());

    const int C = spec.columns, R = spec.rows;
    std::set<std::pair<int, int>> used; // grid points taken by pads and tracks
    auto place = [&](int gx, int gy) {
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, nameId("U" + std::to_string(gx) + "_" + std::to_string(gy)));
        setField(c, CompRec::x, gx * kGrid);
        setField(c, CompRec::y, gy * kGrid);
        setField(c, CompRec::footprint, int16_t(footprint));
        const int32_t id = CompCreate();
        CompPut(id, c);
        used.insert({gx, gy});
        return id;
    };
    // The connection to route, from the left to the right side.
    const int ay = 3 + int(rng() % uint64_t(R - 6)), by = 3 + int(rng() % uint64_t(R - 6));
    const int a = place(3, ay), b = place(C - 3, by);
    board.net = newNet("ROUTE");
    putConn(a, 1, b, 1, board.net, {{3 * kGrid, ay * kGrid, 0, 0}, {(C - 3) * kGrid, by * kGrid, 0, 0}});
    board.conn = 1;

    // Tracks of other nets between pads, straight along a grid line on one layer.
    for (int t = 0; t < spec.otherTracks; ++t) {
        const bool vertical = rng() % 2;
        const int layer = 1 + int(rng() % uint64_t(spec.layers));
        const int fixed = vertical ? 6 + int(rng() % uint64_t(C - 12)) : 5 + int(rng() % uint64_t(R - 10));
        const int lo = 2 + int(rng() % uint64_t((vertical ? R : C) / 2 - 2));
        const int hi = lo + 4 + int(rng() % uint64_t((vertical ? R : C) / 2 - 4));
        const int gx1 = vertical ? fixed : lo, gy1 = vertical ? lo : fixed;
        const int gx2 = vertical ? fixed : hi, gy2 = vertical ? hi : fixed;
        if (used.count({gx1, gy1}) || used.count({gx2, gy2}))
            continue;
        const int p1 = place(gx1, gy1), p2 = place(gx2, gy2);
        const int net = newNet("T" + std::to_string(t));
        putConn(p1, 1, p2, 1, net, {{gx1 * kGrid, gy1 * kGrid, layer, 0}, {gx2 * kGrid, gy2 * kGrid, 0, 0}});
    }
    // Lone pads of other nets, joined in pairs by unrouted connections.
    for (int p = 0; p + 1 < spec.otherPads; p += 2) {
        int pts[2][2];
        for (auto& q : pts) {
            do {
                q[0] = 5 + int(rng() % uint64_t(C - 10));
                q[1] = 2 + int(rng() % uint64_t(R - 4));
            } while (used.count({q[0], q[1]}));
            used.insert({q[0], q[1]});
        }
        const int c1 = place(pts[0][0], pts[0][1]), c2 = place(pts[1][0], pts[1][1]);
        const int net = newNet("P" + std::to_string(p));
        putConn(c1, 1, c2, 1, net, {{pts[0][0] * kGrid, pts[0][1] * kGrid, 0, 0}, {pts[1][0] * kGrid, pts[1][1] * kGrid, 0, 0}});
    }
    // Keep-outs of tracks on one layer or all, with their edges on the grid.
    for (int k = 0; k < spec.keepouts; ++k) {
        const int gx = 6 + int(rng() % uint64_t(C - 14)), gy = 2 + int(rng() % uint64_t(R - 6));
        const int w = 1 + int(rng() % 4), hh = 1 + int(rng() % 4);
        const uint8_t layer = uint8_t(rng() % 3 == 0 ? 0 : 1 + rng() % uint64_t(spec.layers));
        keepout(layer, gx * kGrid, gy * kGrid, (gx + w) * kGrid, (gy + hh) * kGrid, ObsKindTraceKeepout);
    }
    keepout(0, 0, 0, C * kGrid, R * kGrid, ObsKindBoardOutline);
    writeStrategy(spec.layers, spec.retryCost, spec.layerCost);
    DbCalcMinMax(0, 0);
    return board;
}

std::string describeForClearance(int32_t conn) {
    std::ostringstream out;
    DbRec h;
    DbGet(&h);
    out << "spacing " << kSpacing << "\n";
    out << "layers " << h.layerCount << "\n";
    std::vector<uint8_t> r(ConnRec::bufferSize);
    int32_t routeNet = 0;
    ConnGet(conn, r.data());
    routeNet = getField(r.data(), ConnRec::net);
    for (int32_t id = 1; id <= h.compCount; ++id) {
        uint8_t padOut[SymPad::size], loc[CompPadLocRec::size];
        CompPadLoc(id, 1, 1, padOut, loc);
        int net = 0;
        for (int32_t c = 1; c <= h.connCount; ++c) {
            ConnGet(c, r.data());
            if ((getField(r.data(), ConnRec::fromComp) == id) || (getField(r.data(), ConnRec::toComp) == id))
                net = getField(r.data(), ConnRec::net);
        }
        out << "pad " << getField(padOut, SymPad::x) << " " << getField(padOut, SymPad::y) << " " << kPadRadius << " "
            << net << "\n";
    }
    for (int32_t c = 1; c <= h.connCount; ++c) {
        ConnGet(c, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        out << (c == conn ? "route " : "conn ") << getField(r.data(), ConnRec::net) << " " << n;
        for (int i = 0; i < n; ++i) {
            const uint8_t* k = element(r.data(), ConnRec::corners, i);
            out << " " << getField(k, ConnCorner::x) << " " << getField(k, ConnCorner::y) << " "
                << int(getField(k, ConnCorner::layer)) << " " << int(getField(k, ConnCorner::via)) << " "
                << getField(k, ConnCorner::width);
        }
        out << "\n";
    }
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        const int n = getField(o.data(), ObsRec::cornerCount);
        out << "obstacle " << int(getField(o.data(), ObsRec::obsKind)) << " " << int(getField(o.data(), ObsRec::layer))
            << " " << n;
        for (int i = 0; i < n && i < 1000; ++i)
            out << " " << getField(element(o.data(), ObsRec::corners, i), ObsCorner::x) << " "
                << getField(element(o.data(), ObsRec::corners, i), ObsCorner::y);
        out << "\n";
    }
    out << "vianet " << routeNet << " " << kViaRadius << "\n";
    return out.str();
}

} // namespace routetest
