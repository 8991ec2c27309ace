/*
 * Builds the boards the plot tests draw and works out independently what copper they should show.
 * SetUp gives each test a new database, a builder or loadFlowBoard fills it, and the local helpers
 * write layers, padstacks and components through record buffers. The builders finish with
 * DbCalcMinMax, because copperJson measures from the extents in the database header. Its JSON can
 * then go to checkDxf, which runs the Python checker, and jsonInt reads single numbers from such
 * output. The list of design names outlives a test: loadFlowBoard adds to it and TearDown deletes
 * by it.
 */
#include "plot_fixture.h"

#include "pcb/plot/plot_log.h"

#include "boarddb/args.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include "tsn_test/support.h"

#include "board_generator.h"

#include <cmath>
#include <numbers>
#include <set>
#include <sstream>
#include <tuple>

namespace plottest {

using namespace boarddb;
namespace fs = std::filesystem;

void PlotTest::SetUp() {
    // The initialiser runs once per process, so later tests reuse its result. A failed binding is
    // remembered too and stops every later SetUp at the assertion.
    static bool bound = [] {
        ParseArgs("-b");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "pcb_plot_tests") == 1;
    }();
    ASSERT_TRUE(bound);
    CreateDatabase("PLOTTEST");
    DbRec h{};
    DbGet(&h);
    // Padstack 1 is counted here without being created; boardLayersAndVia fills that slot later by
    // passing id 1 to padstack. Reading the header first keeps its other fields as they were.
    h.viaPadstackCount = 1;
    h.padstackCount = 1;
    DbPut(&h);
    DbInit();
    pcb::plotMessagesClear();
}

namespace {
// Names stay in the list for the rest of the run. A name whose design is already gone costs
// TearDown one lookup that finds nothing.
std::vector<std::string>& madeDesigns() {
    static std::vector<std::string> names = {"PLOTTEST", "APPREAD"};
    return names;
}
} // namespace

void PlotTest::TearDown() {
    for (const std::string& name : madeDesigns())
        while (FindDatabaseName(name.c_str()) != 0)
            DeleteNamedDatabase(name.c_str());
}

int32_t mil(double mils) { return pcbgen::milsToBase(mils); }

namespace {

void nameLayer(int32_t layer, const char* text) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    const int32_t id = int32_t(NameCreate(text));
    setField(r, LevRec::name, id);
    setField(r, LevRec::nickname, id);
    setField(r, LevRec::libraryName, id);
    // Clears the reference bit alone; the layer's other flags keep the values just read.
    setField(r, LevRec::flags, int16_t(getField(r, LevRec::flags) & ~LevFlagReference));
    LevPut(layer, r);
}

struct PadSpec {
    uint8_t shape;
    // Distances from the pad's point to its left, bottom, right and top edges, in that order. {40,
    // 20, 40, 20} mils is a pad 80 wide and 40 high.
    int32_t e[4];
};

// A padstack: the copper pad on TOP and BOT (or TOP only), a round pad of the drill radius on the
// drill drawing and drill layers when drilled.
int32_t padstack(const char* name, PadSpec copper, bool bottom, int32_t drill, bool nonPlated, int32_t id = 0) {
    // The record starts as zeros, so a layer that gets no pad below keeps shape 0, which
    // copperJson reads as no copper.
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, int32_t(NameCreate(name)));
    if (nonPlated)
        setField(r.data(), ThruRec::flags, int16_t(0x2));
    auto put = [&](int32_t layer, PadSpec p) {
        uint8_t* d = element(r.data(), ThruRec::pads, layer);
        setBox(d, ThruPad::extents, {p.e[0], p.e[1], p.e[2], p.e[3]});
        setField(d, ThruPad::shape, p.shape);
    };
    put(1, copper);
    if (bottom)
        put(2, copper);
    // The drill is a radius, so mil(15) makes a 30 mil hole. Zero means a surface pad, with
    // nothing on layers 3 and 4.
    if (drill > 0) {
        put(3, {ThruShapeRound, {drill, drill, drill, drill}});
        put(4, {ThruShapeRound, {drill, drill, drill, drill}});
    }
    // Id 0 asks for a new padstack; any other id overwrites the record already counted under that
    // number.
    if (id == 0)
        id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

int32_t footprint(const char* name, const std::vector<std::tuple<int32_t, int32_t, int32_t>>& pads) {
    return pcbgen::addFootprint(name, pads);
}

void component(const char* name, int32_t fp, int32_t x, int32_t y, int16_t rotation) {
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate(name)));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    setField(c, CompRec::rotation, rotation);
    setField(c, CompRec::footprint, int16_t(fp));
    CompPut(CompCreate(), c);
}

using Crn = pcbgen::Corner;

void connection(int32_t net, int16_t fromComp, int16_t fromPin, int16_t toComp, int16_t toPin,
                const std::vector<Crn>& corners) {
    pcbgen::addConnection(net, fromComp, fromPin, toComp, toPin, corners);
}

// Layers 1 TOP, 2 BOT, 3 DRLDWG, 4 DRL, and the via padstack (number 1).
void boardLayersAndVia() {
    DbRec h{};
    DbGet(&h);
    // The header is read again after each LevCreate, since the loop's condition depends on the new
    // count. Layers the database already has are kept and renamed below.
    while (h.layerCount < 4) {
        LevCreate();
        DbGet(&h);
    }
    nameLayer(1, "TOP");
    nameLayer(2, "BOT");
    nameLayer(3, "DRLDWG");
    nameLayer(4, "DRL");
    padstack("VIA", {ThruShapeRound, {mil(12), mil(12), mil(12), mil(12)}}, true, mil(6), false, 1);
}

} // namespace

void buildSmallBoard(int32_t sx, int32_t sy) {
    boardLayersAndVia();
    const int32_t m30 = mil(30), m20 = mil(20), m40 = mil(40);
    const int32_t round = padstack("R60", {ThruShapeRound, {m30, m30, m30, m30}}, true, mil(15), false);
    const int32_t square = padstack("S60", {ThruShapeSquare, {m30, m30, m30, m30}}, true, mil(20), false);
    const int32_t mount = padstack("NP80", {ThruShapeRound, {m40, m40, m40, m40}}, true, mil(15), true);
    const int32_t oblong = padstack("OB", {ThruShapeOblong, {m40, m20, m40, m20}}, false, 0, false);
    const int32_t rect = padstack("RC", {ThruShapeRectangle, {m20, mil(10), m20, mil(10)}}, false, 0, false);
    const int32_t f1 = footprint("F1", {{-mil(100), 0, round}, {mil(100), 0, square}, {0, mil(100), oblong},
                                        {0, -mil(100), rect}});
    const int32_t f2 = footprint("F2", {{0, 0, mount}});
    // The connections below refer to components by number, 1 for K1, 2 for K2 and 3 for K3, so the
    // order of these calls matters.
    component("K1", f1, sx + mil(1000), sy + mil(1000), 0);
    component("K2", f1, sx + mil(2000), sy + mil(1000), 5400);
    component("K3", f2, sx + mil(1500), sy + mil(1600), 0);
    // Stacked on K1: its pins share K1's places, and count as holes of their own.
    component("K4", f1, sx + mil(1000), sy + mil(1000), 0);
    const int32_t w = mil(10);
    // Two tracks meet at one via: the via is one hole.
    uint8_t n[NetRec::size];
    const int32_t net = NetCreate();
    NetGet(net, n);
    setField(n, NetRec::name, int32_t(NameCreate("N1")));
    NetPut(net, n);
    // Track ends must lie on the pins. K1's pin 1 is at 1000 - 100 = 900, 1000; K2 is turned a
    // quarter (5400), which takes its pin 1 from (-100, 0) to (0, -100), hence 2000, 900. A
    // corner's layer and width belong to the piece leaving it: TOP to the via, then BOT.
    connection(net, 1, 1, 2, 1,
               {{sx + mil(900), sy + mil(1000), 1, 0, w},
                {sx + mil(1500), sy + mil(1300), 2, 1, w},
                {sx + mil(2000), sy + mil(900), 0, 0, 0}});
    connection(net, 3, 1, 2, 1,
               {{sx + mil(1500), sy + mil(1600), 1, 0, w},
                {sx + mil(1500), sy + mil(1300), 2, 1, w},
                {sx + mil(2000), sy + mil(900), 0, 0, 0}});
    DbCalcMinMax(0, 0);
}

void buildManySizesBoard(int sizes) {
    boardLayersAndVia();
    std::vector<std::tuple<int32_t, int32_t, int32_t>> pads;
    for (int i = 0; i < sizes; ++i) {
        // The copper is 5 mils wider than the drill all round. Pads sit 100 mils apart and grow
        // with i, so neighbours stay clear up to pads 39 and 40 (49 + 50 = 99) and overlap from
        // the next pair on.
        const int32_t r = mil(5 + i), c = mil(10 + i);
        pads.emplace_back(mil(100) * i, 0,
                          padstack(("P" + std::to_string(i)).c_str(), {ThruShapeRound, {c, c, c, c}}, true, r, false));
    }
    component("U1", footprint("MANY", pads), mil(1000), mil(1000), 0);
    DbCalcMinMax(0, 0);
}

bool loadFlowBoard(const fs::path& folder) {
    const fs::path copy = folder / "flow.qel";
    // The design is loaded from a copy in the caller's folder. This overload of copy_file throws
    // when copying fails; the false result covers a failed DbLoad.
    fs::copy_file(TSN_FLOW_BOARD, copy, fs::copy_options::overwrite_existing);
    if (DbLoad(copy.string().c_str(), DbLoadDesign) != 1)
        return false;
    char name[600] = {};
    GetActiveDatabaseName(name);
    // The loaded design's name is asked of the database and registered, otherwise TearDown would
    // leave it behind for the next test.
    madeDesigns().push_back(name);
    DbCalcMinMax(0, 0);
    return true;
}

std::string copperJson(int32_t layer) {
    DbRec h{};
    DbGet(&h);
    const double ipu = h.inchesPerBase;
    auto X = [&](double x) { return (x - h.minX) * ipu; };
    auto Y = [&](double y) { return (y - h.minY) * ipu; };
    std::ostringstream circles, boxes, strokes;
    circles.precision(9), boxes.precision(9), strokes.precision(9);
    // Each separator is empty until its list gets a first item, so an empty list still prints as
    // valid JSON.
    const char* sepC = "";
    const char* sepB = "";
    const char* sepS = "";
    auto circle = [&](double x, double y, double r) {
        circles << sepC << "[" << X(x) << "," << Y(y) << "," << r * ipu << "]";
        sepC = ",";
    };
    auto rect = [&](double l, double b, double r, double t) {
        boxes << sepB << "[" << X(l) << "," << Y(b) << "," << X(r) << "," << Y(t) << "]";
        sepB = ",";
    };
    auto stroke = [&](double x1, double y1, double x2, double y2, double w) {
        strokes << sepS << "[" << X(x1) << "," << Y(y1) << "," << X(x2) << "," << Y(y2) << "," << w * ipu << "]";
        sepS = ",";
    };
    uint8_t comp[CompRec::size], pad[SymPad::size], def[ThruPad::size];
    for (int32_t c = 1; c <= h.compCount; ++c) {
        CompGet(c, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        for (int32_t i = 1; fp > 0 && i <= SymPads(fp); ++i) {
            // The pad comes back placed for this component: its x and y are used as board
            // coordinates with nothing added.
            SymGetPad(comp, i, pad);
            ThruGetLevIgnore(getField(pad, SymPad::padstack), layer, def);
            const int shape = getField(def, ThruPad::shape);
            if (shape == 0)
                continue;
            const int32_t x = getField(pad, SymPad::x), y = getField(pad, SymPad::y);
            // Component and pad rotation add up and are reduced to whole quarter turns, 0 to 3.
            const int q = ((getField(comp, CompRec::rotation) + getField(def, ThruPad::rotation)) / 5400) % 4;
            int32_t e[4];
            // A quarter turn counter-clockwise moves the top edge to the left, so with q = 1, e[0]
            // takes extent 3. K2's oblong goes from {40, 20, 40, 20} to {20, 40, 20, 40}. Adding 4
            // keeps the index from going negative.
            for (int k = 0; k < 4; ++k)
                e[k] = getField(def, ThruPad::extent(((k - q) % 4 + 4) % 4));
            const double l = x - e[0], b = y - e[1], r = x + e[2], t = y + e[3];
            // Remaining shapes become a round-ended stroke along the longer side, pulled in by
            // half its width at both ends. An 80 by 40 pad is a 40 wide stroke from -20 to 20,
            // whose caps reach -40 and 40.
            if (shape == ThruShapeRound)
                circle((l + r) / 2, (b + t) / 2, (r - l) / 2);
            else if (shape == ThruShapeSquare || shape == ThruShapeRectangle)
                rect(l, b, r, t);
            else if (r - l > t - b)
                stroke(l + (t - b) / 2, (b + t) / 2, r - (t - b) / 2, (b + t) / 2, t - b);
            else
                stroke((l + r) / 2, b + (r - l) / 2, (l + r) / 2, t - (r - l) / 2, r - l);
        }
    }
    std::vector<uint8_t> cr(ConnRec::bufferSize);
    // Keyed by place, so a via shared by two tracks gives one circle.
    std::set<std::pair<int32_t, int32_t>> vias;
    for (int32_t c = 1; c <= h.connCount; ++c) {
        ConnGet(c, cr.data());
        const int32_t n = getField(cr.data(), ConnRec::cornerCount);
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* k = element(cr.data(), ConnRec::corners, i);
            const int32_t x = getField(k, ConnCorner::x), y = getField(k, ConnCorner::y);
            if (const int32_t v = getField(k, ConnCorner::via); v && vias.insert({x, y}).second) {
                ThruGetLev(v, layer, def);
                if (getField(def, ThruPad::shape) == ThruShapeRound)
                    circle(x, y, getField(def, ThruPad::extent(0)));
            }
            // The last corner starts no piece. The layer test comes after the via, because a via
            // shows whatever layer the track leaves on.
            if (i + 1 >= n || getField(k, ConnCorner::layer) != layer)
                continue;
            const uint8_t* m = element(cr.data(), ConnRec::corners, i + 1);
            const int32_t w = getField(k, ConnCorner::width);
            if (i + 2 < n && (getField(m, ConnCorner::flags) & ConnCornerArcCentre)) {
                // An arc about corner i + 1 to corner i + 2, the shorter way round: short strokes
                // along it.
                const uint8_t* e = element(cr.data(), ConnRec::corners, i + 2);
                const double cx = getField(m, ConnCorner::x), cy = getField(m, ConnCorner::y);
                const double r = std::hypot(x - cx, y - cy), a0 = std::atan2(y - cy, x - cx);
                // The remainder brings the angle into -pi to pi, which picks the shorter way: from
                // 170 to -170 degrees the difference of -340 becomes 20.
                const double sweep = std::remainder(
                    std::atan2(getField(e, ConnCorner::y) - cy, getField(e, ConnCorner::x) - cx) - a0,
                    2 * std::numbers::pi);
                for (int s = 0; s < 64; ++s) {
                    const double b0 = a0 + sweep * s / 64, b1 = a0 + sweep * (s + 1) / 64;
                    stroke(cx + r * std::cos(b0), cy + r * std::sin(b0), cx + r * std::cos(b1),
                           cy + r * std::sin(b1), w);
                }
                // Steps over the centre, so the loop goes on at the arc's end corner, which may
                // start another piece.
                ++i;
                continue;
            }
            stroke(x, y, getField(m, ConnCorner::x), getField(m, ConnCorner::y), w);
        }
    }
    return "{\"circles\":[" + circles.str() + "],\"boxes\":[" + boxes.str() + "],\"strokes\":[" + strokes.str() + "]}";
}

DxfCheck checkDxf(const fs::path& dxf, const std::string& expectedJson) {
    std::vector<std::string> argv = {tsn::test::pythonProgram(), (tsn::test::sourceDir() / "check_plot.py").string(),
                                     dxf.string()};
    // Without expected copper the script gets the DXF path alone. With it, the JSON is written
    // beside the plot, where it can be inspected after a failure.
    if (!expectedJson.empty()) {
        const fs::path json = dxf.string() + ".expected.json";
        tsn::test::writeFile(json, expectedJson);
        argv.push_back(json.string());
    }
    const tsn::test::ToolResult r = tsn::test::runTool(argv);
    return {r.exitCode == 0, r.output};
}

int jsonInt(const std::string& output, const std::string& key) {
    // The added 4 covers two quotes, the colon and the space: in "holes": 12 the number starts at
    // 5 + 4 = 9. The first match wins, and a missing key gives -1.
    const size_t at = output.find("\"" + key + "\": ");
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + key.size() + 4);
}

} // namespace plottest
