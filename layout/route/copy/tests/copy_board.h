// Boards for the copy-route and test-point tests: round pads of one size, the via (padstack 1),
// a test-point via (padstack 2, on every layer) and the pads' padstack (3), two routing layers
// L1, L2 with the spacing rule, a board outline; connections put corner by corner. The whole
// board is written as text for copper_judge.py (shapely and networkx).
#pragma once

#include "route_board.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/free_vias.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace copytest {

using namespace boarddb;
using routetest::kMil;

inline constexpr int32_t g = routetest::kGrid; // one routing-grid step
// A radius, as are the other sizes here: PAD30 measures 30 mil across.
inline constexpr int32_t kPadR = 15 * kMil;
inline constexpr int32_t kTpR = 10 * kMil;
// Both numbers rest on the order in which startBoard makes the padstacks; it checks at its end
// that there are three.
inline constexpr int kTestPad = 2, kPadstack = 3; // a test point that is no via: padstack 2 too

// The layer belongs to the segment that leaves the corner, 0 meaning unrouted, so the last corner
// normally has 0. The via is the padstack at the corner itself: {10 * g, 20 * g, 1}, {13 * g, 20 *
// g, 2, 1}, {16 * g, 20 * g, 0} runs on L1, changes through padstack 1 and goes on along L2.
struct C {
    int32_t x, y;
    int layer = 0, via = 0;
    uint16_t flags = 0;
};

// Overwrites the whole record from a zeroed buffer, so whatever is not set here becomes zero. The
// padstack must already exist, either counted in the header or made by ThruCreate.
inline void roundPads(int32_t id, const char* name, int32_t radius, int16_t flags) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, routetest::nameId(name));
    setField(r.data(), ThruRec::flags, flags);
    for (int l = 1; l <= 2; ++l) {
        uint8_t* d = element(r.data(), ThruRec::pads, l);
        setBox(d, ThruPad::extents, {radius, radius, radius, radius});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    ThruPut(id, r.data());
}

// A fresh design with the padstacks, the routing grid and the strategy; `testPoints` false
// leaves padstack 2 an ordinary via.
inline void startBoard(bool testPoints = true, int32_t grid = routetest::kGrid, bool testPointIsVia = true) {
    CreateDatabase("copy.qel");
    DbRec h;
    DbGet(&h);
    // These counts decide the numbers ThruCreate hands out later, so they are stored before DbInit
    // and before the first padstack is written.
    h.viaPadstackCount = testPointIsVia ? 2 : 1;
    h.padstackCount = testPointIsVia ? 2 : 1;
    h.gridDiv = grid;
    DbPut(&h);
    DbInit();
    for (int i = 0; i < 2; ++i)
        LevCreate();
    for (int l = 1; l <= 2; ++l) {
        uint8_t r[LevRec::size];
        // The record is read first, so the fields not set below keep what the new layer came with.
        LevGet(l, r);
        setField(r, LevRec::name, routetest::nameId("L" + std::to_string(l)));
        setField(r, LevRec::nickname, routetest::nameId("L" + std::to_string(l)));
        setField(r, LevRec::flags, int16_t(LevFlagRouting));
        for (int k = 0; k < 6; ++k)
            setField(r, LevRec::length(k), routetest::kSpacing);
        LevPut(l, r);
    }
    roundPads(1, "VIA24", routetest::kViaRadius, 0);
    // With the test point as a via the header already counts record 2 and the next ThruCreate
    // gives 3; otherwise it counts 1, and the two calls give 2 and then 3. The pads get padstack 3
    // either way.
    const int32_t tp = testPointIsVia ? 2 : ThruCreate();
    roundPads(tp, "TP20", kTpR, testPoints ? ThruFlagTestPoint : 0);
    const int32_t pad = ThruCreate();
    roundPads(pad, "PAD30", kPadR, 0);
    routetest::writeStrategy(2, 100, 50);
    // ThruCreate has changed the counts since the header was last read, so it is fetched again for
    // the checks.
    DbGet(&h);
    EXPECT_EQ(h.viaPadstackCount, testPointIsVia ? 2 : 1);
    EXPECT_EQ(h.padstackCount, 3);
}

inline int32_t pad(int32_t x, int32_t y) {
    // Runs on from board to board, so no two pads made in one process share a name.
    static int serial = 0;
    static int32_t footprint = 0;
    DbRec h;
    DbGet(&h);
    // The footprint number is kept between calls but belongs to one database. A count of zero
    // means a new board, so its first pad builds the footprint and later pads share it.
    if (h.footprintCount == 0)
        footprint = routetest::padFootprint(kPadstack);
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, routetest::nameId("P" + std::to_string(++serial)));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    setField(c, CompRec::footprint, int16_t(footprint));
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

inline int32_t net(const std::string& name, bool needsTestPoint = false) {
    const int32_t id = routetest::newNet(name);
    uint8_t r[NetRec::size];
    NetGet(id, r);
    // The bit is added to the flags already in the record, which stay set.
    if (needsTestPoint)
        setField(r, NetRec::flags, uint16_t(getField(r, NetRec::flags) | 0x4000));
    NetPut(id, r);
    return id;
}

// Replaces the count and the corners only; ends, net and any entries past the new count stay as
// they were in the buffer.
inline void setCorners(uint8_t* r, const std::vector<C>& cs) {
    setField(r, ConnRec::cornerCount, int16_t(cs.size()));
    for (size_t i = 0; i < cs.size(); ++i) {
        uint8_t* e = element(r, ConnRec::corners, int32_t(i));
        // Clearing the entry leaves width 0 wherever none is set below, even when the buffer held
        // an earlier route.
        std::memset(e, 0, ConnCorner::size);
        setField(e, ConnCorner::x, cs[i].x);
        setField(e, ConnCorner::y, cs[i].y);
        setField(e, ConnCorner::layer, uint8_t(cs[i].layer));
        setField(e, ConnCorner::via, uint8_t(cs[i].via));
        setField(e, ConnCorner::flags, cs[i].flags);
        // Only a corner that starts a routed segment gets a width. With layers 1, 0, 1, 0 the
        // first and third corners get one; the gap and the last corner keep 0.
        if (i + 1 < cs.size() && cs[i].layer)
            setField(e, ConnCorner::width, routetest::kWidth);
    }
}

// Both ends are pin 1 of their components. The corners are stored as given, so the caller must
// start them on pad a and end them on pad b.
inline int32_t conn(int32_t netId, int32_t a, int32_t b, const std::vector<C>& cs) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    setField(r.data(), ConnRec::fromComp, int16_t(a));
    setField(r.data(), ConnRec::fromPin, int16_t(1));
    setField(r.data(), ConnRec::toComp, int16_t(b));
    setField(r.data(), ConnRec::toPin, int16_t(1));
    setField(r.data(), ConnRec::net, int16_t(netId));
    setCorners(r.data(), cs);
    const int32_t id = ConnCreate();
    ConnPut(id, r.data());
    return id;
}

// The board outline round everything, then the extents and the free-via tables.
inline void finish(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    routetest::keepout(0, x1, y1, x2, y2, ObsKindBoardOutline);
    // Comes after the pads, connections and outline are in place; a test that adds a pad later
    // calls it again.
    DbCalcMinMax(0, 0);
    FrViaSetupDatabase(); // as opening a design does
}

// Widths are not carried back, so comparing two results says nothing about them.
inline std::vector<C> cornersOf(int32_t id) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(id, r.data());
    std::vector<C> out;
    for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i) {
        const uint8_t* e = element(r.data(), ConnRec::corners, i);
        out.push_back({getField(e, ConnCorner::x), getField(e, ConnCorner::y), getField(e, ConnCorner::layer),
                       getField(e, ConnCorner::via), getField(e, ConnCorner::flags)});
    }
    return out;
}

// The pad of every component (free vias and test points by their own padstack's radius) with
// the net of a connection that ends at it, every connection, and the joins asked for.
inline std::string describe(const std::vector<std::pair<int32_t, int32_t>>& joins) {
    // Tests also compare this text before and after a command to show that the design is
    // unchanged. It covers positions, nets, layers, vias and widths, but not corner flags or
    // names, so a change in those goes unnoticed.
    std::ostringstream out;
    DbRec h;
    DbGet(&h);
    out << "spacing " << routetest::kSpacing << "\nviaradius " << routetest::kViaRadius << "\npadstack " << kTestPad
        << " " << kTpR << "\n";
    std::vector<uint8_t> r(ConnRec::bufferSize);
    // Indexed by component number, which starts at 1. A component without a connection keeps net
    // 0, and where several end at it the last one read wins.
    std::vector<int> netOf(size_t(h.compCount) + 1, 0);
    for (int32_t k = 1; k <= h.connCount; ++k) {
        ConnGet(k, r.data());
        for (ConnEnd e : {ConnEnd::From, ConnEnd::To}) {
            const int c = getField(r.data(), ConnRec::comp(e));
            // An end that names no existing component is passed over, which keeps the index inside
            // the vector.
            if (c >= 1 && c <= h.compCount)
                netOf[size_t(c)] = getField(r.data(), ConnRec::net);
        }
    }
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t rec[CompRec::size];
        CompGet(c, rec);
        const bool free = (getField(rec, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)) != 0;
        out << "pad " << c << " " << getField(rec, CompRec::x) << " " << getField(rec, CompRec::y) << " "
            << (free ? kTpR : kPadR) << " " << netOf[size_t(c)] << "\n";
    }
    for (int32_t k = 1; k <= h.connCount; ++k) {
        ConnGet(k, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        out << "conn " << getField(r.data(), ConnRec::net) << " " << n;
        for (int i = 0; i < n; ++i) {
            const uint8_t* e = element(r.data(), ConnRec::corners, i);
            // Layer and via are byte fields; without the int conversion the stream would write
            // them as characters instead of digits.
            out << " " << getField(e, ConnCorner::x) << " " << getField(e, ConnCorner::y) << " "
                << int(getField(e, ConnCorner::layer)) << " " << int(getField(e, ConnCorner::via)) << " "
                << getField(e, ConnCorner::width);
        }
        out << "\n";
    }
    // Joins name components by the same numbers as the pad lines above.
    for (const auto& [a, b] : joins)
        out << "join " << a << " " << b << "\n";
    return out.str();
}

// Rewrites board.txt in the folder on each call. A failing script is recorded as a test failure
// but does not stop the test; the output still comes back, and callers compare it with "ok" and a
// line end.
inline std::string judge(const std::filesystem::path& folder, const std::vector<std::pair<int32_t, int32_t>>& joins) {
    const auto input = folder / "board.txt";
    tsn::test::writeFile(input, describe(joins));
    const auto script = tsn::test::sourceDir() / "copper_judge.py";
    const auto result = tsn::test::runTool({tsn::test::pythonProgram(), script.string(), input.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

} // namespace copytest
