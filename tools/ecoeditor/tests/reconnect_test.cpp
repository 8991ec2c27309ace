// Connections through an ECO, run as other programs run EcoEditor: a board whose nets carry
// routed copper and free vias is given a changed netlist, and the merged board is loaded back
// to see what copper, ratsnest and vias it holds.
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rescale.h"
#include "boarddb/sym_rec.h"

#include "eco_program_harness.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using boarddb::element;
using boarddb::getField;
using boarddb::setField;
using tsn::test::readFile;

// A position in the board's own units. Comparison is exact, without tolerance, so a corner that
// moved by one unit no longer matches.
struct Point {
    int32_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// One connection copied out of its record. Ends carry pin numbers, while the netlist and the pin
// lines of the report use pin names: the netlist's Q1.C is "Q1.3" here. The two vectors run in
// parallel, one layer for each corner.
struct ConnView {
    std::string net, from, to; // "R2.2"; "" for an open end
    std::vector<Point> corners;
    std::vector<int32_t> layers; // of the segment that starts at each corner
    bool routed = false;       // a segment runs in copper
    bool viaCorner = false;    // a corner carries a via
};

// The net is "" when the via belongs to none.
struct ViaView {
    Point at;
    std::string net;
};

// A copy of the board in plain values and strings, with no record ids. It stays usable after its
// database is deleted, which lets a test hold the board from before a run against the one after
// it.
struct BoardView {
    std::vector<ConnView> conns;
    std::vector<ViaView> freeVias;

    // The order of the two ends does not matter, but the routed flag must agree: asking for an
    // unrouted connection fails if the pins are joined in copper. Routed means that at least one
    // segment is copper, not that the whole way is.
    bool joins(const std::string& net, const std::string& a, const std::string& b, bool routed) const {
        return std::any_of(conns.begin(), conns.end(), [&](const ConnView& c) {
            return c.net == net && c.routed == routed && ((c.from == a && c.to == b) || (c.from == b && c.to == a));
        });
    }
    // A routed connection of the net passes through (or ends at) the point.
    bool copperAt(const std::string& net, Point p) const {
        // Only corners are compared, so a point in the middle of a segment is not found. The flag
        // belongs to the whole connection: a corner of a partly routed one counts even where the
        // segments beside it are unrouted.
        return std::any_of(conns.begin(), conns.end(), [&](const ConnView& c) {
            return c.net == net && c.routed && std::find(c.corners.begin(), c.corners.end(), p) != c.corners.end();
        });
    }
    // The net's connections, for failure messages.
    std::string describe(const std::string& net) const {
        // A straight route on layer 1 reads "R2.2 -> Q1.3 routed: (x,y) L1 (x,y) L0"; the last
        // corner shows L0 because no segment starts there.
        std::string out;
        for (const ConnView& c : conns) {
            if (c.net != net)
                continue;
            out += c.from + " -> " + c.to + (c.routed ? " routed" : "") + (c.viaCorner ? " via" : "") + ":";
            for (size_t i = 0; i < c.corners.size(); ++i)
                out += " (" + std::to_string(c.corners[i].x) + "," + std::to_string(c.corners[i].y) + ") L" +
                       std::to_string(c.layers[i]);
            out += "\n";
        }
        return out;
    }
    // Looks at routed and unrouted connections of every net, so it also finds a corner that lost
    // its copper or went to another net.
    bool anyCornerAt(Point p) const {
        return std::any_of(conns.begin(), conns.end(), [&](const ConnView& c) {
            return std::find(c.corners.begin(), c.corners.end(), p) != c.corners.end();
        });
    }
};

// The static makes DllInit run once per process, however many boards are loaded. The assertion
// needs a void function and leaves only this one; the caller carries on.
void bindBoardDb() {
    static const bool bound = DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "ecoeditor_reconnect_tests") == 1;
    ASSERT_TRUE(bound);
}

std::string nameText(int32_t id) {
    const char* s = id ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

std::string netName(int32_t net) {
    uint8_t rec[boarddb::NetRec::size];
    NetGet(net, rec);
    return nameText(getField(rec, boarddb::NetRec::name));
}

// An open end has no component, and gives "". Free vias are kept as components, so a connection
// that ends on one gives the via's component name and ".1".
std::string endText(int32_t comp, int32_t pin) {
    if (comp <= 0)
        return {};
    uint8_t rec[boarddb::CompRec::size];
    CompGet(comp, rec);
    return nameText(getField(rec, boarddb::CompRec::name)) + "." + std::to_string(pin);
}

// The position is on the board, not relative to the component, so it can serve directly as a
// route's first or last corner. It reads the active database, so a board must be loaded.
Point padOf(const char* ref, int32_t pin) {
    const int32_t comp = CompFind(ref);
    EXPECT_GT(comp, 0) << ref;
    uint8_t rec[boarddb::CompRec::size];
    CompGet(comp, rec);
    uint8_t pad[boarddb::SymPad::size];
    SymGetPad(rec, pin, pad);
    return {getField(pad, boarddb::SymPad::x), getField(pad, boarddb::SymPad::y)};
}

// Loads the file as the active database, copies what the tests compare and deletes the database
// again. No board is active afterwards, so a test that is editing one has to save and delete it
// before calling this.
BoardView viewBoard(const fs::path& path) {
    bindBoardDb();
    BoardView out;
    if (DbLoad(path.c_str(), DbLoadDesign) != 1) {
        ADD_FAILURE() << "cannot load " << path;
        return out;
    }
    DbRec h{};
    DbGet(&h);
    // The number of corners differs from record to record, so the buffer has room for the largest
    // one and is used again for each connection.
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, conn.data());
        ConnView v;
        v.net = netName(getField(conn.data(), boarddb::ConnRec::net));
        v.from = endText(getField(conn.data(), boarddb::ConnRec::fromComp), getField(conn.data(), boarddb::ConnRec::fromPin));
        v.to = endText(getField(conn.data(), boarddb::ConnRec::toComp), getField(conn.data(), boarddb::ConnRec::toPin));
        const int32_t n = getField(conn.data(), boarddb::ConnRec::cornerCount);
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* c = element(conn.data(), boarddb::ConnRec::corners, i);
            v.corners.push_back({getField(c, boarddb::ConnCorner::x), getField(c, boarddb::ConnCorner::y)});
            v.layers.push_back(getField(c, boarddb::ConnCorner::layer));
            // The layer at a corner belongs to the segment that starts there, and n corners bound
            // n - 1 segments, so the last corner's layer is not looked at. Layer 0 is an unrouted
            // segment: two corners with layers 1 and 0 make a routed connection, 0 and 0 a
            // ratsnest line.
            v.routed = v.routed || (i + 1 < n && getField(c, boarddb::ConnCorner::layer) != 0);
            v.viaCorner = v.viaCorner || getField(c, boarddb::ConnCorner::via) != 0;
        }
        out.conns.push_back(std::move(v));
    }
    // Free vias share the component table with real parts, so the whole table is walked and the
    // parts are passed over.
    for (int32_t id = 1; id <= h.compCount; ++id) {
        if (!FrViaIsFreeVia(id, FrViaMaskBoth))
            continue;
        uint8_t rec[boarddb::CompRec::size];
        CompGet(id, rec);
        const int32_t net = FrViaGetNetId(id);
        out.freeVias.push_back({{getField(rec, boarddb::CompRec::x), getField(rec, boarddb::CompRec::y)},
                                net > 0 ? netName(net) : std::string()});
    }
    DeleteActiveDatabase();
    return out;
}

// A connection of the net from one pad to another, every segment routed on the layer.
void putRoute(int32_t net, int32_t fromComp, int32_t fromPin, int32_t toComp, int32_t toPin,
              const std::vector<Point>& corners, uint8_t layer = 1) {
    // The buffer starts zeroed, so fields not set here, such as a corner's via, read as none. The
    // caller gives the end pads' positions as first and last corners; nothing here checks that
    // they lie on the pins named.
    std::vector<uint8_t> r(size_t(boarddb::ConnRec::bufferSize), 0);
    setField(r.data(), boarddb::ConnRec::fromComp, int16_t(fromComp));
    setField(r.data(), boarddb::ConnRec::fromPin, int16_t(fromPin));
    setField(r.data(), boarddb::ConnRec::toComp, int16_t(toComp));
    setField(r.data(), boarddb::ConnRec::toPin, int16_t(toPin));
    setField(r.data(), boarddb::ConnRec::net, int16_t(net));
    setField(r.data(), boarddb::ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = element(r.data(), boarddb::ConnRec::corners, int32_t(i));
        setField(c, boarddb::ConnCorner::x, corners[i].x);
        setField(c, boarddb::ConnCorner::y, corners[i].y);
        setField(c, boarddb::ConnCorner::width, int32_t(600));
        // The last corner keeps layer 0, as no segment starts there: for {r22, q1c}, corner 0 gets
        // layer 1 and corner 1 stays 0.
        if (i + 1 < corners.size())
            setField(c, boarddb::ConnCorner::layer, layer);
    }
    ConnPut(ConnCreate(), r.data());
}

// Returns the via's component id, which putRoute takes as an end with pin 1. Callers run
// FrViaSetupDatabase on the loaded board beforehand.
int32_t putFreeVia(Point at) {
    std::vector<uint8_t> c(boarddb::CompRec::size);
    const int32_t id = FrViaCreate();
    // The defaults fill the record first; called after the lines below, they would overwrite the
    // via's footprint, kind and position.
    DbDefault(boarddb::DbKind::Comp, c.data(), id);
    setField(c.data(), boarddb::CompRec::footprint, int16_t(FrViaGetFootprint(1)));
    setField(c.data(), boarddb::CompRec::kindFlags, boarddb::CompKindFreeVia);
    setField(c.data(), boarddb::CompRec::x, at.x);
    setField(c.data(), boarddb::CompRec::y, at.y);
    FrViaPut(id, c.data());
    return id;
}

void dropConnectionsOf(int32_t net) {
    // Asks for the net's first connection again after each deletion, because the id just deleted
    // can no longer lead to the next one. A net without connections ends the loop at once.
    for (int32_t c = ConnNetFirst(net); c > 0; c = ConnNetFirst(net))
        ConnDelete(c);
}

// Each test starts from routed.qel, which SetUp makes in two steps: an ECO merges the amplifier
// netlist into the template, then routeBoard replaces the resulting ratsnest with copper and two
// free vias.
class EcoReconnection : public EcoProgramHarness {
protected:
    EcoReconnection() : EcoProgramHarness("ecoeditor-reconnect-") {}
    void SetUp() override {
        amplifier = readFile(tsn::test::projectDir() / "examples/amplifier/amplifier.asc");
        writeNetlist("amplifier", amplifier);
        const auto r = eco({}, "template.qel", "amplifier.mnl", "amplifier.qel");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // A fatal assertion inside routeBoard leaves only that function, but GoogleTest then skips
        // the test body, so no test runs on a half-routed board.
        routeBoard();
    }

    // COLLECTOR: R2.2 to Q1.C straight, Q1.C to C1.1 round a bend; BASE: R1.2 to Q1.B through a
    // free via, from layer 1 to layer 2; EMITTER: R3.1 to Q1.E through another. Every segment
    // routed.
    void routeBoard() {
        bindBoardDb();
        ASSERT_EQ(DbLoad((work / "amplifier.qel").c_str(), DbLoadDesign), 1);
        FrViaSetupDatabase();
        const int32_t collector = NetFind("COLLECTOR"), base = NetFind("BASE"), emitter = NetFind("EMITTER");
        ASSERT_GT(collector, 0);
        // The merge has already joined these pins by ratsnest lines. They go first, or the routes
        // below would be second connections between the same pins.
        dropConnectionsOf(collector);
        dropConnectionsOf(base);
        dropConnectionsOf(emitter);
        // Pads are asked for by number: Q1's pads 1, 2 and 3 are the netlist's pins E, B and C.
        const Point r22 = padOf("R2", 2), q1c = padOf("Q1", 3), c11 = padOf("C1", 1);
        // Right of every pad, so that the bend touches no other copper.
        bend = {std::max(q1c.x, c11.x) + 9000, (q1c.y + c11.y) / 2};
        putRoute(collector, CompFind("R2"), 2, CompFind("Q1"), 3, {r22, q1c});
        putRoute(collector, CompFind("Q1"), 3, CompFind("C1"), 1, {q1c, bend, c11});

        const Point r12 = padOf("R1", 2), q1b = padOf("Q1", 2);
        // Halfway between the pads in x and 3000 below the lower one in y: pads at (1000, 8000)
        // and (3000, 6000) would put the via at (2000, 3000). That is off the straight line, so
        // finding this corner later shows that the detour survived.
        baseVia = {(r12.x + q1b.x) / 2, std::min(r12.y, q1b.y) - 3000};
        const int32_t v1 = putFreeVia(baseVia);
        putRoute(base, CompFind("R1"), 2, v1, 1, {r12, baseVia});
        // The via changes layers, so that it is needed where it stands.
        putRoute(base, v1, 1, CompFind("Q1"), 2, {baseVia, q1b}, 2);

        const Point r31 = padOf("R3", 1), q1e = padOf("Q1", 1);
        // Set 6000 below its pads rather than 3000. Both routes to this via stay on layer 1, so
        // unlike the one on BASE it joins two pieces of copper without a change of layer.
        emitterVia = {(r31.x + q1e.x) / 2, std::min(r31.y, q1e.y) - 6000};
        const int32_t v2 = putFreeVia(emitterVia);
        putRoute(emitter, CompFind("R3"), 1, v2, 1, {r31, emitterVia});
        putRoute(emitter, v2, 1, CompFind("Q1"), 1, {emitterVia, q1e});
        ASSERT_EQ(DbSave((work / "routed.qel").c_str(), DbSaveDesign), 1);
        DeleteActiveDatabase();

        // The file is read back before any test uses it, so vias or routes lost in saving show up
        // here and are not blamed on the ECO.
        const BoardView routed = viewBoard(work / "routed.qel");
        ASSERT_EQ(routed.freeVias.size(), 2u);
        ASSERT_TRUE(routed.joins("COLLECTOR", "R2.2", "Q1.3", true));
    }

    // C1.1 leaves COLLECTOR for OUT; EMITTER goes, its pins join net 0.
    std::string changedNetlist() const {
        // The counts are the lengths of the texts searched for, such as 14 for "R2.2 Q1.C C1.1",
        // and must change along with them. If the example no longer holds one of these texts, find
        // gives npos and the edit throws, so the test cannot run on an unchanged netlist.
        std::string text = amplifier;
        text.replace(text.find("R2.2 Q1.C C1.1"), 14, "R2.2 Q1.C");
        text.replace(text.find("*NET \"OUT\" W: 12\nC1.2"), 21, "*NET \"OUT\" W: 12\nC1.1 C1.2");
        text.erase(text.find("*NET \"EMITTER\""), std::string("*NET \"EMITTER\" W: 12\nR3.1 Q1.E\n").size());
        text.replace(text.find("*NET \"0\" W: 20\nR3.2"), 19, "*NET \"0\" W: 20\nR3.2 R3.1 Q1.E");
        return text;
    }

    std::string amplifier;
    // Set by routeBoard and used by the tests to look for the same corners on the merged board.
    Point bend, baseVia, emitterVia;
};

TEST_F(EcoReconnection, AChangedNetlistKeepsTheCopperThatStillFits) {
    writeNetlist("changed", changedNetlist());
    struct Case {
        const char* switches;
        bool stubKept;      // the routed piece left on Q1.C after C1.1 was cut off
        bool baseViaIsFree; // the free via on BASE stands as a free via again
    } cases[] = {
        {"", true, true},
        {"-j", false, true},   // the cut connection loses all its corners
        {"-s", false, true},   // the segment method drops copper that leads to no pad
        {"-d", true, false},   // BoardDb's conversion: the free via becomes a via of the connection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        // The report is named after board A, so all four cases write routed.LIS. Removing it keeps
        // one case from reading the lines of the case before.
        fs::remove(work / "routed.LIS");
        const auto r = eco(c.switches, "routed.qel", "changed.mnl", "out.qel");
        const std::string report = readFile(work / "routed.LIS");
        ASSERT_EQ(r.exitCode, 0) << r.output << report;
        for (const char* line : {"Deleting C1.1 from net COLLECTOR\n", "Adding C1.1 to net OUT\n",
                                 "Adding R3.1 to net 0\n", "Adding Q1.E to net 0\n", "Deleting net EMITTER\n"})
            EXPECT_NE(report.find(line), std::string::npos) << line << report;

        const BoardView b = viewBoard(work / "out.qel");
        EXPECT_TRUE(b.joins("COLLECTOR", "R2.2", "Q1.3", true)) << b.describe("COLLECTOR");
        // C1.1 and C1.2 had no copper between them, so their new connection can only be ratsnest.
        EXPECT_TRUE(b.joins("OUT", "C1.1", "C1.2", false));
        EXPECT_EQ(b.copperAt("COLLECTOR", bend), c.stubKept) << b.describe("COLLECTOR");
        // Matters only where the stub goes: then no corner may remain at the bend, not even on an
        // unrouted line, which copperAt would miss. Where the stub is kept the condition is false
        // from the start.
        EXPECT_FALSE(b.anyCornerAt(bend) && !c.stubKept);
        EXPECT_TRUE(b.copperAt("BASE", baseVia)) << "the routing through the via stays";
        // The via of EMITTER left with its net.
        EXPECT_FALSE(b.anyCornerAt(emitterVia));
        // Counts instead of merely finding, so that a via doubled at its point fails as well as a
        // missing one.
        const auto freeAt = [&](Point p) {
            return std::count_if(b.freeVias.begin(), b.freeVias.end(), [&](const ViaView& v) { return v.at == p; });
        };
        EXPECT_EQ(freeAt(emitterVia), 0);
        if (c.baseViaIsFree) {
            // Fatal, because the iterator below is dereferenced and must not be the end of the
            // list.
            ASSERT_EQ(freeAt(baseVia), 1);
            const auto via = std::find_if(b.freeVias.begin(), b.freeVias.end(), [&](const ViaView& v) { return v.at == baseVia; });
            EXPECT_EQ(via->net, "BASE");
        } else {
            EXPECT_EQ(freeAt(baseVia), 0) << b.describe("BASE");
            EXPECT_TRUE(std::any_of(b.conns.begin(), b.conns.end(), [&](const ConnView& v) {
                return v.net == "BASE" && v.viaCorner &&
                       std::find(v.corners.begin(), v.corners.end(), baseVia) != v.corners.end();
            }));
        }
    }
}

// The merge must recognise the routes as joining the pins the netlist asks for. Equal counts for
// each net would expose a ratsnest line added beside existing copper, which the checks on single
// routes would not.
TEST_F(EcoReconnection, RunningTheSameNetlistAgainKeepsRoutesAndVias) {
    const BoardView before = viewBoard(work / "routed.qel");
    // With switch n the connections are merged per pin of B, not per net: nothing may come twice.
    for (const char* switches : {"", "-n"}) {
        SCOPED_TRACE(switches);
        // Both cases write same.qel; without this the second could be judged by the board of the
        // first.
        fs::remove(work / "same.qel");
        const auto r = eco(switches, "routed.qel", "amplifier.mnl", "same.qel");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(readFile(work / "routed.LIS").find("no changes were made\n*EOF*\n"), std::string::npos)
            << readFile(work / "routed.LIS");
        const BoardView after = viewBoard(work / "same.qel");
        EXPECT_TRUE(after.copperAt("COLLECTOR", bend));
        EXPECT_TRUE(after.joins("COLLECTOR", "R2.2", "Q1.3", true)) << after.describe("COLLECTOR") << "before:\n"
                                                                    << before.describe("COLLECTOR");
        for (const char* net : {"COLLECTOR", "BASE", "EMITTER"}) {
            const auto count = [&](const BoardView& b) {
                return std::count_if(b.conns.begin(), b.conns.end(), [&](const ConnView& c) { return c.net == net; });
            };
            EXPECT_EQ(count(after), count(before)) << net << "\n" << after.describe(net) << "before:\n"
                                                   << before.describe(net);
        }
        // Two vias after the run, and each earlier one found again at its point below, together
        // mean that none was lost, moved or added.
        ASSERT_EQ(after.freeVias.size(), 2u);
        for (const ViaView& v : before.freeVias) {
            const auto same = std::find_if(after.freeVias.begin(), after.freeVias.end(),
                                           [&](const ViaView& a) { return a.at == v.at; });
            ASSERT_NE(same, after.freeVias.end());
            EXPECT_EQ(same->net, v.net);
            // The free via stands alone at its point: no connection carries a via there too.
            EXPECT_FALSE(std::any_of(after.conns.begin(), after.conns.end(), [&](const ConnView& c) {
                // viaCorner tells that some corner carries a via, not which one. The check is
                // therefore a little stricter than its aim: a connection with a via elsewhere that
                // also passes through this point would fail too.
                return c.viaCorner && std::find(c.corners.begin(), c.corners.end(), v.at) != c.corners.end();
            })) << after.describe(v.net);
        }
    }
}

TEST_F(EcoReconnection, ADesignOffTheWorkspaceIsShiftedBackWhole) {
    bindBoardDb();
    ASSERT_EQ(DbLoad((work / "routed.qel").c_str(), DbLoadDesign), 1);
    // Both pads are read before the shift, since padOf reports where they stand in the active
    // database at that moment.
    const Point r22 = padOf("R2", 2), q1c = padOf("Q1", 3);
    DbScale(1, -5000000, -5000000);
    // Makes sure that the shift really took the design off the workspace; otherwise the checks
    // after the ECO would prove nothing.
    ASSERT_LT(padOf("R2", 2).x, 0);
    ASSERT_EQ(DbSave((work / "far.qel").c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();

    ASSERT_EQ(eco("", "far.qel", "amplifier.mnl", "near.qel").exitCode, 0);
    ASSERT_EQ(DbLoad((work / "near.qel").c_str(), DbLoadDesign), 1);
    DbRec h{};
    DbGet(&h);
    EXPECT_GE(h.minX, 0);
    EXPECT_GE(h.minY, 0);
    const Point nr22 = padOf("R2", 2), nq1c = padOf("Q1", 3);
    // Moving everything by the same amount leaves the distance between two pads unchanged, (a + d)
    // - (b + d) = a - b. A design that was clipped, rescaled or moved only in part would not keep
    // it in both directions.
    EXPECT_EQ(nq1c.x - nr22.x, q1c.x - r22.x);
    EXPECT_EQ(nq1c.y - nr22.y, q1c.y - r22.y);
    DeleteActiveDatabase();
}

TEST_F(EcoReconnection, AFreeViaOnAnotherNetsPadJoinsThePadsNet) {
    // A via of BASE placed on C1.1, where a connection of COLLECTOR ends.
    bindBoardDb();
    ASSERT_EQ(DbLoad((work / "routed.qel").c_str(), DbLoadDesign), 1);
    FrViaSetupDatabase();
    const Point c11 = padOf("C1", 1), r12 = padOf("R1", 2);
    const int32_t via = putFreeVia(c11);
    // The route ends on the via, not on C1, so only the shared position links BASE to the pad. The
    // middle corner takes x from R1.2 and y from C1.1, which gives one vertical and one horizontal
    // segment.
    putRoute(NetFind("BASE"), CompFind("R1"), 2, via, 1, {r12, {r12.x, c11.y}, c11});
    ASSERT_EQ(DbSave((work / "fanout.qel").c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();

    const auto r = eco("", "fanout.qel", "amplifier.mnl", "moved.qel");
    ASSERT_EQ(r.exitCode, 0) << r.output << readFile(work / "fanout.LIS");
    const BoardView b = viewBoard(work / "moved.qel");
    const auto v = std::find_if(b.freeVias.begin(), b.freeVias.end(), [&](const ViaView& f) { return f.at == c11; });
    ASSERT_NE(v, b.freeVias.end());
    // The netlist puts C1.1 on COLLECTOR, and the pad decides: the via changes its net, while
    // COLLECTOR's own copper round the bend has to stay.
    EXPECT_EQ(v->net, "COLLECTOR") << b.describe("COLLECTOR") << b.describe("BASE");
    EXPECT_TRUE(b.copperAt("COLLECTOR", bend)) << b.describe("COLLECTOR");
}

// The netlist takes C1.1 and the pins of EMITTER off their old nets. With this switch only the
// additions are carried out, so COLLECTOR keeps both routes, including the one to C1.1.
TEST_F(EcoReconnection, WithoutDeletionsPinsAreOnlyAdded) {
    writeNetlist("changed", changedNetlist());
    const auto r = eco("-n", "routed.qel", "changed.mnl", "out.qel");
    const std::string report = readFile(work / "routed.LIS");
    ASSERT_EQ(r.exitCode, 0) << r.output << report;
    for (const char* line : {"Adding C1.1 to net OUT\n", "Adding R3.1 to net 0\n", "Adding Q1.E to net 0\n"})
        EXPECT_NE(report.find(line), std::string::npos) << line << report;
    // The last text is only the start of a report line, so it matches the deletion of any
    // connection, whichever pins it joins.
    for (const char* line : {"Deleting C1.1 from net COLLECTOR\n", "Deleting net EMITTER\n", "Deleting connection"})
        EXPECT_EQ(report.find(line), std::string::npos) << line << report;
    const BoardView b = viewBoard(work / "out.qel");
    EXPECT_TRUE(b.copperAt("COLLECTOR", bend)) << b.describe("COLLECTOR");
    EXPECT_TRUE(b.joins("COLLECTOR", "R2.2", "Q1.3", true)) << b.describe("COLLECTOR");
}

TEST_F(EcoReconnection, AMechanicalPartKeepsItsCopperSilently) {
    bindBoardDb();
    ASSERT_EQ(DbLoad((work / "routed.qel").c_str(), DbLoadDesign), 1);
    uint8_t c1[boarddb::CompRec::size];
    const int32_t id = CompFind("C1");
    CompGet(id, c1);
    // The flag is added to the state already there, so the component's other state bits survive.
    setField(c1, boarddb::CompRec::state, uint16_t(getField(c1, boarddb::CompRec::state) | boarddb::CompStateNonElectric));
    CompPut(id, c1);
    ASSERT_EQ(DbSave((work / "mech.qel").c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();

    writeNetlist("changed", changedNetlist());
    const auto r = eco("", "mech.qel", "changed.mnl", "out.qel");
    const std::string report = readFile(work / "mech.LIS");
    ASSERT_EQ(r.exitCode, 0) << r.output << report;
    // The same netlist without the flag does report this deletion, so its absence here comes from
    // the changed state of C1.
    EXPECT_EQ(report.find("Deleting C1.1 from net COLLECTOR\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Deleting connection from Q1.3  to  C1.1"), std::string::npos) << report;
    const BoardView b = viewBoard(work / "out.qel");
    EXPECT_TRUE(b.joins("COLLECTOR", "Q1.3", "C1.1", true)) << b.describe("COLLECTOR");
}

TEST_F(EcoReconnection, AViaAtTheEndOfAFullConnectionStaysAsItIs) {
    // BASE runs from R1.2 to a new free via in a connection of the most corners a record holds,
    // so the via cannot become one of its corners.
    bindBoardDb();
    ASSERT_EQ(DbLoad((work / "routed.qel").c_str(), DbLoadDesign), 1);
    FrViaSetupDatabase();
    const Point r12 = padOf("R1", 2);
    std::vector<Point> corners{r12};
    // Builds a staircase with steps of 100, first right and then up: from R1.2 the offsets are
    // (100, 9000), (100, 9100), (200, 9100), (200, 9200) and so on. No two corners coincide, so
    // none can be merged away as a duplicate, and the last one is where the via goes.
    for (int32_t i = 1; int32_t(corners.size()) < boarddb::ConnRec::maxCorners; ++i)
        corners.push_back({r12.x + 100 * ((i + 1) / 2), r12.y + 100 * (i / 2) + 9000});
    const int32_t via = putFreeVia(corners.back());
    putRoute(NetFind("BASE"), CompFind("R1"), 2, via, 1, corners);
    ASSERT_EQ(DbSave((work / "full.qel").c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();

    {
        const BoardView f = viewBoard(work / "full.qel");
        ASSERT_EQ(std::count_if(f.freeVias.begin(), f.freeVias.end(),
                                [&](const ViaView& v) { return v.at == corners.back(); }),
                  1);
        // Corner 500, at offset (25000, 34000) from R1.2, stands for the inside of the route;
        // finding it shows that the long record was saved with its corners.
        ASSERT_TRUE(f.copperAt("BASE", corners[500]));
    }
    const auto r = eco("", "full.qel", "amplifier.mnl", "after.qel");
    ASSERT_EQ(r.exitCode, 0) << r.output << readFile(work / "full.LIS");
    const BoardView b = viewBoard(work / "after.qel");
    // Exactly one: the via was neither turned into a corner of the connection nor created a second
    // time.
    EXPECT_EQ(std::count_if(b.freeVias.begin(), b.freeVias.end(),
                            [&](const ViaView& v) { return v.at == corners.back(); }),
              1);
    EXPECT_TRUE(b.copperAt("BASE", corners[500]));
}

} // namespace
