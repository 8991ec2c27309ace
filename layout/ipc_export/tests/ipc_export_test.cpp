// The IPC-2581 export of real boards: the flow's board and a small board of our own (tracks on
// both sides, a via, pads of several shapes on both sides, a turned and a mirrored component)
// checked by xmllint against the schema and by an lxml reader against the records; memory
// against file output; bad designs; the question before a container replaces a file; the
// memory output, error handler, progress sink and name mapping on their own.
#include "pcb/connectivity.h"
#include "pcb/file_commands.h"
#include "pcb/host.h"
#include "pcb/ipc_export/ipc_export.h"
#include "pcb/pour_fill.h"
#include "pcb/pour_planes.h"

#include "data_flows.h"

#include "boarddb/args.h"
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/color_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/ext_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/libraries.h"
#include "boarddb/memory.h"
#include "boarddb/mirror.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/reports.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/stackup_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"

#include "tsn_test/support.h"

#include "board_generator.h"
#include "import_run.h"

#include <cstring>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace {

using namespace boarddb;
using namespace IPC2581ExportClient;
namespace fs = std::filesystem;

// The design's name back from the name the export wrote (the inverse of Ipc2581SchemaName), so
// that what the reader returns can be compared with the design.
std::string designName(const std::string& schemaName) {
    if (schemaName.rfind("Q_", 0) != 0)
        return schemaName;
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    std::string out;
    for (size_t i = 2; i < schemaName.size(); ++i) {
        if (schemaName[i] == '_' && i + 2 < schemaName.size()) {
            out += char(digit(schemaName[i + 1]) * 16 + digit(schemaName[i + 2]));
            i += 2;
        } else {
            out += schemaName[i];
        }
    }
    return out;
}

std::vector<std::string>& madeDesigns() {
    static std::vector<std::string> names = {"IPCTEST"};
    return names;
}

class IpcExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool bound = [] {
            ParseArgs("-b");
            return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "pcb_ipc_export_tests") == 1;
        }();
        ASSERT_TRUE(bound);
        CreateDatabase("IPCTEST");
        DbRec h{};
        DbGet(&h);
        h.viaPadstackCount = 1;
        h.padstackCount = 1;
        DbPut(&h);
        DbInit();
        pcb::headlessHost().boxes.clear();
        pcb::headlessHost().answer = 1;
    }
    void TearDown() override {
        for (const std::string& name : madeDesigns())
            while (FindDatabaseName(name.c_str()) != 0)
                DeleteNamedDatabase(name.c_str());
    }
};

int32_t mil(double mils) {
    return pcbgen::milsToBase(mils);
}

void nameLayer(int32_t layer, const char* text) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    const int32_t id = int32_t(NameCreate(text));
    setField(r, LevRec::name, id);
    setField(r, LevRec::nickname, id);
    setField(r, LevRec::libraryName, id);
    setField(r, LevRec::flags, int16_t(LevFlagRouting));
    LevPut(layer, r);
}

int32_t gTop = 1, gBot = 2, gDrl = 4;

struct PadSpec {
    uint8_t shape;
    int32_t e[4];
    int16_t rotation = 0;
};

// A padstack with its pad on the given copper layers, and a drill of `drill` radius (0: none).
int32_t padstack(const char* name, PadSpec copper, std::vector<int32_t> layers, int32_t drill,
                 int32_t id = 0) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, int32_t(NameCreate(name)));
    auto put = [&](int32_t layer, PadSpec p) {
        uint8_t* d = element(r.data(), ThruRec::pads, layer);
        setBox(d, ThruPad::extents, {p.e[0], p.e[1], p.e[2], p.e[3]});
        setField(d, ThruPad::shape, p.shape);
        setField(d, ThruPad::rotation, p.rotation);
    };
    for (int32_t l : layers)
        put(l, copper);
    if (drill > 0)
        put(gDrl, {ThruShapeRound, {drill, drill, drill, drill}});
    if (id == 0)
        id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

int32_t footprint(const char* name, const std::vector<std::tuple<int32_t, int32_t, int32_t>>& pads) {
    return pcbgen::addFootprint(name, pads);
}

void component(const char* name, int32_t fp, int32_t x, int32_t y, int16_t rotation, bool bottom = false) {
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate(name)));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    setField(c, CompRec::rotation, rotation);
    setField(c, CompRec::footprint, int16_t(fp));
    setField(c, CompRec::partName, int32_t(NameCreate("PART")));
    if (bottom)
        setField(c, CompRec::state, uint16_t(CompStateMirrored));
    CompPut(CompCreate(), c);
}

using Crn = pcbgen::Corner;

int32_t net(const char* name) {
    uint8_t n[NetRec::size];
    const int32_t id = NetCreate();
    NetGet(id, n);
    setField(n, NetRec::name, int32_t(NameCreate(name)));
    NetPut(id, n);
    return id;
}

void connection(int32_t netId, int16_t fromComp, int16_t fromPin, int16_t toComp, int16_t toPin,
                const std::vector<Crn>& corners) {
    pcbgen::addConnection(netId, fromComp, fromPin, toComp, toPin, corners);
}

void outline(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    std::vector<uint8_t> o(ObsRec::bufferSize, 0);
    setField(o.data(), ObsRec::obsKind, ObsKindBoardOutline);
    setField(o.data(), ObsRec::width, mil(5));
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    const int32_t xs[5] = {x0, x1, x1, x0, x0}, ys[5] = {y0, y0, y1, y1, y0};
    for (int i = 0; i < 5; ++i) {
        uint8_t* c = element(o.data(), ObsRec::corners, i);
        setField(c, ObsCorner::x, xs[i]);
        setField(c, ObsCorner::y, ys[i]);
    }
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    ObsCalcMinMax(o.data());
    ObsPut(ObsCreate(), o.data());
}

// The design's own TOP, BOT and DRL layers (made when missing), and the via padstack (number 1).
int32_t layerNamed(const char* nick) {
    int32_t id = LevNickFind(nick);
    if (id <= 0) {
        id = LevCreate();
        nameLayer(id, nick);
    }
    return id;
}

void layersAndVia() {
    gTop = layerNamed("TOP");
    gBot = layerNamed("BOT");
    gDrl = layerNamed("DRL");
    padstack("VIA", {ThruShapeRound, {mil(12), mil(12), mil(12), mil(12)}}, {gTop, gBot}, mil(6), 1);
}

// Every layer made unrecognisable: nothing to export.
void hideLayers() {
    DbRec h{};
    DbGet(&h);
    for (int32_t l = 1; l <= h.layerCount; ++l) {
        uint8_t r[LevRec::size];
        LevGet(l, r);
        setField(r, LevRec::nickname, int32_t(NameCreate(("X" + std::to_string(l)).c_str())));
        setField(r, LevRec::flags, int16_t(0));
        LevPut(l, r);
    }
}

// The small board: through-hole round and square pins, surface oblong and rectangular pads on
// the top, a surface part on the bottom, one part turned by 90 and one by 30 degrees, tracks on
// both copper layers joined by a via, a pin name that the schema cannot hold, and an outline.
void buildSmallBoard() {
    layersAndVia();
    const int32_t m30 = mil(30), m20 = mil(20), m40 = mil(40), m10 = mil(10);
    const int32_t round = padstack("R60", {ThruShapeRound, {m30, m30, m30, m30}}, {gTop, gBot}, mil(15));
    const int32_t square = padstack("S60", {ThruShapeSquare, {m30, m30, m30, m30}}, {gTop, gBot}, mil(20));
    const int32_t oblong = padstack("OB", {ThruShapeOblong, {m40, m20, m40, m20}}, {gTop}, 0);
    const int32_t rect = padstack("RC", {ThruShapeRectangle, {m20, m10, m20, m10}}, {gTop}, 0);
    const int32_t bottomRect = padstack("RCB", {ThruShapeRectangle, {m20, m10, m20, m10}}, {gBot}, 0);
    const int32_t f1 = footprint(
        "F1", {{-mil(100), 0, round}, {mil(100), 0, square}, {0, mil(100), oblong}, {0, -mil(100), rect}});
    const int32_t f2 = footprint("F 2.b", {{-mil(50), 0, bottomRect}, {mil(50), 0, bottomRect}});
    component("K1", f1, mil(1000), mil(1000), 0);
    component("K2", f1, mil(2000), mil(1000), 5400);
    component("K3", f1, mil(1500), mil(2000), 1800);
    component("B1", f2, mil(1500), mil(500), 2700, true);
    const int32_t w = mil(10);
    const int32_t n1 = net("N1"), n2 = net("+5V");
    net("UNUSED");
    connection(n1, 1, 1, 2, 1,
               {{mil(900), mil(1000), gTop, 0, w},
                {mil(1500), mil(1300), gBot, 1, w},
                {mil(2000), mil(900), 0, 0, 0}});
    connection(n1, 3, 1, 2, 1,
               {{mil(1400), mil(2000), gTop, 0, mil(8)},
                {mil(1400), mil(1600), gTop, 0, mil(8)},
                {mil(1500), mil(1300), gBot, 1, w},
                {mil(2000), mil(900), 0, 0, 0}});
    connection(n2, 4, 1, 4, 2, {{mil(1450), mil(500), gBot, 0, w}, {mil(1550), mil(500), 0, 0, 0}});
    outline(0, 0, mil(3000), mil(2500));
    DbCalcMinMax(0, 0);
}

// Loads a board file as the active design (removed again at the end of the test).
bool loadBoard(const fs::path& file) {
    if (DbLoad(file.string().c_str(), DbLoadDesign) != 1)
        return false;
    char name[600] = {};
    GetActiveDatabaseName(name);
    madeDesigns().push_back(name);
    DbCalcMinMax(0, 0);
    return true;
}

// File > New: the shipped default board as the active design (removed again at the end).
void newDesign() {
    pcb::FileNew("");
    char name[600] = {};
    GetActiveDatabaseName(name);
    madeDesigns().push_back(name);
}

bool loadFlowBoard(const fs::path& folder) {
    const fs::path copy = folder / "flow.qel";
    fs::copy_file(TSN_FLOW_BOARD, copy, fs::copy_options::overwrite_existing);
    return loadBoard(copy);
}

std::string nameOf(int32_t id) {
    const char* s = id > 0 ? NameStr(id) : nullptr;
    return s ? s : "";
}

// What the file must hold, from the records: components, nets with pins, the pad centres and
// track segments of every layer (but the drill layers, whose pads are holes), drill holes (one
// per drilled position). The copper sides and plane layers must be in the file; other layers
// are compared when the file has them.
std::string expectedJson() {
    DbRec h{};
    DbGet(&h);
    const double s = h.inchesPerBase;
    auto X = [&](double x) { return (x - h.datumX) * s; };
    auto Y = [&](double y) { return (y - h.datumY) * s; };
    std::ostringstream o;
    o.precision(10);
    std::string topName, bottomName;
    std::map<int32_t, std::string> layers;
    std::set<int32_t> required;
    for (int32_t l = 1; l <= h.layerCount; ++l) {
        uint8_t r[LevRec::size];
        LevGet(l, r);
        const std::string nick = nameOf(getField(r, LevRec::nickname)),
                          name = nameOf(getField(r, LevRec::name));
        if (nick == "DRL" || nick == "DRLDWG" || nick == "DRD")
            continue;
        layers[l] = name;
        if (nick == "TOP")
            topName = name;
        if (nick == "BOT")
            bottomName = name;
        if (nick == "TOP" || nick == "BOT" || (getField(r, LevRec::flags) & LevFlagPlane))
            required.insert(l);
    }
    const int32_t drl = LevNickFind("DRL");
    auto drilled = [&](int32_t padstack) {
        uint8_t d[ThruPad::size];
        ThruGetLevIgnore(padstack, drl, d);
        return drl > 0 && getField(d, ThruPad::shape) != 0;
    };
    o << "{\"top\":\"" << topName << "\",\"bottom\":\"" << bottomName << "\",\"components\":[";
    std::map<int32_t, std::vector<std::string>> pads, tracks, dots;
    std::set<std::pair<int32_t, int32_t>> holes;
    uint8_t comp[CompRec::size], pad[SymPad::size], def[ThruPad::size];
    auto point = [&](int32_t x, int32_t y) {
        return "[" + std::to_string(X(x)) + "," + std::to_string(Y(y)) + "]";
    };
    // A corner list as the records hold it: [x, y, flags] from the datum, in inches.
    std::vector<uint8_t> ob(ObsRec::bufferSize);
    auto corners = [&](const uint8_t* r, auto field, int32_t n) {
        std::string out = "[";
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* k = element(r, field, i);
            if (getField(k, ObsCorner::x) == ObsUnusedCoordinate)
                break;
            out += std::string(i ? "," : "") + "[" + std::to_string(X(getField(k, ObsCorner::x))) + "," +
                   std::to_string(Y(getField(k, ObsCorner::y))) + "," +
                   std::to_string(uint16_t(getField(k, ObsCorner::flags))) + "]";
        }
        return out + "]";
    };
    const char* sep = "";
    for (int32_t c = 1; c <= h.compCount; ++c) {
        CompGet(c, comp);
        const int32_t fp = getField(comp, CompRec::footprint);
        if (fp <= 0)
            continue;
        o << sep << "{\"ref\":\"" << nameOf(getField(comp, CompRec::name))
          << "\",\"x\":" << X(getField(comp, CompRec::x)) << ",\"y\":" << Y(getField(comp, CompRec::y))
          << ",\"minutes\":" << getField(comp, CompRec::rotation)
          << ",\"mirrored\":" << ((getField(comp, CompRec::state) & CompStateMirrored) ? "true" : "false");
        // Where its pins and its placement outline lie on the board.
        o << ",\"pins\":[";
        for (int32_t i = 1; i <= SymPads(fp); ++i) {
            SymGetPad(comp, i, pad);
            o << (i > 1 ? "," : "") << "[\"" << nameOf(getField(pad, SymPad::pinName)) << "\","
              << X(getField(pad, SymPad::x)) << "," << Y(getField(pad, SymPad::y)) << "]";
        }
        o << "]";
        for (int32_t id = 1; id <= h.obsCount; ++id) {
            ObsGet(id, ob.data());
            if (getField(ob.data(), ObsRec::owner) != fp ||
                getField(ob.data(), ObsRec::obsKind) != ObsKindComponentOutline)
                continue;
            ObsGetAbs(id, c, ob.data());
            o << ",\"outline\":"
              << corners(ob.data(), ObsRec::corners, getField(ob.data(), ObsRec::cornerCount));
            break;
        }
        o << "}";
        sep = ",";
        for (int32_t i = 1; i <= SymPads(fp); ++i) {
            SymGetPad(comp, i, pad);
            const int32_t ps = getField(pad, SymPad::padstack);
            for (const auto& [l, name] : layers) {
                ThruGetLevIgnore(ps, l, def);
                if (getField(def, ThruPad::shape) != 0)
                    pads[l].push_back(point(getField(pad, SymPad::x), getField(pad, SymPad::y)));
            }
            if (drilled(ps))
                holes.insert({getField(pad, SymPad::x), getField(pad, SymPad::y)});
        }
    }
    o << "],\"nets\":{";
    sep = "";
    std::vector<uint8_t> cr(ConnRec::bufferSize);
    std::set<std::tuple<int32_t, int32_t, int32_t>> vias;
    for (int32_t n = 1; n <= h.netCount; ++n) {
        uint8_t r[NetRec::size];
        NetGet(n, r);
        std::set<std::pair<std::string, std::string>> pins;
        for (int32_t id = ConnNetFirst(n); id > 0; id = ConnNetNext(id)) {
            ConnGet(id, cr.data());
            for (auto [cc, pin] :
                 {std::pair{getField(cr.data(), ConnRec::fromComp), getField(cr.data(), ConnRec::fromPin)},
                  std::pair{getField(cr.data(), ConnRec::toComp), getField(cr.data(), ConnRec::toPin)}}) {
                if (cc <= 0)
                    continue;
                CompGet(cc, comp);
                const auto* p =
                    static_cast<const uint8_t*>(SymGetPadPtr(getField(comp, CompRec::footprint), pin));
                pins.insert({nameOf(getField(comp, CompRec::name)), nameOf(getField(p, SymPad::pinName))});
            }
        }
        if (pins.empty())
            continue;
        o << sep << "\"" << nameOf(getField(r, NetRec::name)) << "\":[";
        const char* ps = "";
        for (const auto& [c, p] : pins)
            o << ps << "[\"" << c << "\",\"" << p << "\"]", ps = ",";
        o << "]";
        sep = ",";
    }
    for (int32_t c = 1; c <= h.connCount; ++c) {
        ConnGet(c, cr.data());
        const int32_t n = getField(cr.data(), ConnRec::cornerCount);
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t* k = element(cr.data(), ConnRec::corners, i);
            const int32_t x = getField(k, ConnCorner::x), y = getField(k, ConnCorner::y);
            if (const int32_t v = getField(k, ConnCorner::via); v && vias.insert({x, y, v}).second) {
                for (const auto& [l, name] : layers) {
                    ThruGetLev(v, l, def);
                    if (getField(def, ThruPad::shape) != 0)
                        pads[l].push_back(point(x, y));
                }
                if (drilled(v))
                    holes.insert({x, y});
            }
            const int32_t layer = getField(k, ConnCorner::layer);
            if (i + 1 < n && layers.count(layer)) {
                // A segment, or an arc of three corners (start, centre, end).
                const bool arc =
                    i + 2 < n && (getField(element(cr.data(), ConnRec::corners, i + 1), ConnCorner::flags) &
                                  ConnCornerArcCentre);
                std::ostringstream t;
                t.precision(10);
                t << "{\"width\":" << getField(k, ConnCorner::width) * s << ",\"corners\":[";
                for (int32_t j = i; j <= i + (arc ? 2 : 1); ++j) {
                    const uint8_t* m = element(cr.data(), ConnRec::corners, j);
                    t << (j > i ? "," : "") << "[" << X(getField(m, ConnCorner::x)) << ","
                      << Y(getField(m, ConnCorner::y)) << ","
                      << (j == i + 1 && arc ? getField(m, ConnCorner::flags) : 0) << "]";
                }
                t << "]}";
                tracks[layer].push_back(t.str());
                if (arc)
                    ++i;
            }
        }
    }
    // Free traces and details of the board and of components, placed, on their layers: one corner
    // (or two on one place) is a dot, a line of no length.
    std::string profile = "null";
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, ob.data());
        const int kind = getField(ob.data(), ObsRec::obsKind);
        const int16_t owner = getField(ob.data(), ObsRec::owner);
        const int32_t n = getField(ob.data(), ObsRec::cornerCount);
        if (kind == ObsKindBoardOutline && owner == 0 && profile == "null")
            profile = corners(ob.data(), ObsRec::corners, n);
        if ((kind != ObsKindFreeTrace && kind != ObsKindDetail) || owner > 0)
            continue;
        if (owner < 0)
            ObsGetAbs(id, -owner, ob.data());
        const int32_t layer = getField(ob.data(), ObsRec::layer);
        if (!layers.count(layer) || n < 1)
            continue;
        const int32_t first = getField(element(ob.data(), ObsRec::corners, 0), ObsCorner::width);
        const double width = (first >= 1 ? first : getField(ob.data(), ObsRec::width)) * s;
        const uint8_t *a = element(ob.data(), ObsRec::corners, 0),
                      *b = element(ob.data(), ObsRec::corners, n - 1);
        std::ostringstream t;
        t.precision(10);
        if (n == 1 || (n == 2 && getField(a, ObsCorner::x) == getField(b, ObsCorner::x) &&
                       getField(a, ObsCorner::y) == getField(b, ObsCorner::y))) {
            t << "[" << X(getField(a, ObsCorner::x)) << "," << Y(getField(a, ObsCorner::y)) << "," << width
              << "]";
            dots[layer].push_back(t.str());
        } else {
            t << "{\"width\":" << width << ",\"corners\":" << corners(ob.data(), ObsRec::corners, n) << "}";
            tracks[layer].push_back(t.str());
        }
    }
    // Texts of the board and of components with strokes, on the layers the export always holds;
    // footprint texts never count.
    std::map<std::string, int> texts;
    uint8_t t[TextRec::size];
    std::vector<uint8_t> segs(size_t(SegListRec::segments.at(SegListRec::maxSegments)));
    for (int32_t id = 1; id <= h.textCount; ++id) {
        TextGet(id, t);
        const int32_t owner = getField(t, TextRec::owner);
        if (owner > 0)
            continue;
        if (owner < 0)
            TextGetAbs(id, -owner, t);
        uint8_t lev[LevRec::size];
        LevGet(getField(t, TextRec::layer), lev);
        static const std::set<std::string> kept = {"TOP", "BOT", "SST", "SSB", "AST", "ASB", "SMT", "SMB"};
        TextGetSegments(t, segs.data());
        if (kept.count(nameOf(getField(lev, LevRec::nickname))) &&
            getField(segs.data(), SegListRec::count) > 0)
            ++texts[nameOf(getField(lev, LevRec::name))];
    }
    o << "},\"texts\":{";
    sep = "";
    for (const auto& [layer, count] : texts)
        o << sep << "\"" << layer << "\":" << count, sep = ",";
    o << "},\"layers\":{";
    sep = "";
    auto list = [](const std::vector<std::string>& items) {
        std::string out = "[";
        for (size_t i = 0; i < items.size(); ++i)
            out += (i ? "," : "") + items[i];
        return out + "]";
    };
    for (const auto& [l, name] : layers) {
        o << sep << "\"" << name << "\":{\"required\":" << (required.count(l) ? "true" : "false")
          << ",\"pads\":" << list(pads[l]) << ",\"tracks\":" << list(tracks[l])
          << ",\"dots\":" << list(dots[l]) << "}";
        sep = ",";
    }
    o << "},\"holes\":" << holes.size() << ",\"profile\":" << profile << "}";
    return o.str();
}

const fs::path kSchema = tsn::test::projectDir() / "ipc2581/writer/tests/schemas/IPC-2581A.xsd";

std::string xmllint(const fs::path& xml) {
    const tsn::test::ToolResult r =
        tsn::test::runTool({"xmllint", "--noout", "--schema", kSchema.string(), xml.string()});
    return r.exitCode == 0 ? "" : r.output;
}

tsn::test::ToolResult reader(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {tsn::test::pythonProgram(),
                                     (tsn::test::sourceDir() / "read_ipc2581.py").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return tsn::test::runTool(argv);
}

// Exports the active design as plain XML and checks it with xmllint and the reader.
void exportAndCheck(const tsn::test::TempDir& dir, const std::string& stem) {
    const fs::path xml = dir / (stem + ".xml");
    pcb::Ipc2581ExportOptions plain;
    plain.zip = false;
    const pcb::Ipc2581ExportResult r = pcb::ExportIpc2581ToFile(xml.string(), plain);
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.messages);
    EXPECT_EQ(xmllint(xml), "");
    const fs::path expected = dir / (stem + ".expected.json");
    tsn::test::writeFile(expected, expectedJson());
    const tsn::test::ToolResult check = reader({"check", xml.string(), expected.string()});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    fs::copy_file(xml, tsn::test::artefactDir() / (stem + ".xml"), fs::copy_options::overwrite_existing);
}

TEST_F(IpcExportTest, SmallBoardValidatesAndMatchesItsRecords) {
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_PYTHON("lxml");
    buildSmallBoard();
    tsn::test::TempDir dir;
    exportAndCheck(dir, "small_board");
    // The pin names "1".."4" and the net "+5V" are mapped reversibly; the empty net is reported.
    const std::string text = tsn::test::readFile(dir / "small_board.xml");
    EXPECT_NE(text.find("pin=\"Q_1\""), std::string::npos);
    EXPECT_NE(text.find("<LogicalNet name=\"Q__2B5V\""), std::string::npos);
    EXPECT_EQ(text.find("UNUSED"), std::string::npos);
    // N1: three pins and the shared via on both sides for each of its two connections; +5V: the
    // bottom part's two pins.
    const tsn::test::ToolResult check =
        reader({"check", (tsn::test::artefactDir() / "small_board.xml").string(),
                (dir / "small_board.expected.json").string()});
    EXPECT_NE(check.output.find("\"N1\": 7"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("\"+5V\": 2"), std::string::npos) << check.output;
    // Its through-hole and surface pins say how they are mounted (the reader compares each with its type).
    EXPECT_NE(check.output.find("\"THROUGH_HOLE_PIN\": "), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("\"SURFACE_MOUNT_PIN\": "), std::string::npos) << check.output;
}

// A solid pour of N1 on the bottom over the small board: its fill's strokes are written as the
// pour's set of N1 on the bottom layer, beside the tracks; a pour drawn with width 0 is filled with
// the layer's track width, so no stroke is written without a width (never below 0.00001).
TEST_F(IpcExportTest, PourFillsAreWrittenWithTheirNet) {
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_PYTHON("lxml");
    for (const int32_t width : {mil(10), 0}) {
        SCOPED_TRACE(width);
        TearDown();
        SetUp();
        buildSmallBoard();
        std::vector<uint8_t> o(ObsRec::bufferSize, 0);
        setField(o.data(), ObsRec::obsKind, ObsKindCopperPour);
        setField(o.data(), ObsRec::layer, uint8_t(gBot));
        setField(o.data(), ObsRec::net, int16_t(1));
        setField(o.data(), ObsRec::width, width);
        setField(o.data(), ObsRec::clearance, mil(12));
        setField(o.data(), ObsRec::fillStyle, uint8_t(0x4));
        const int32_t xs[5] = {mil(100), mil(2900), mil(2900), mil(100), mil(100)};
        const int32_t ys[5] = {mil(100), mil(100), mil(2400), mil(2400), mil(100)};
        for (int i = 0; i < 5; ++i) {
            setField(element(o.data(), ObsRec::corners, i), ObsCorner::x, xs[i]);
            setField(element(o.data(), ObsRec::corners, i), ObsCorner::y, ys[i]);
        }
        setField(o.data(), ObsRec::cornerCount, int16_t(5));
        ObsCalcMinMax(o.data());
        ObsPut(ObsCreate(), o.data());
        tsn::test::TempDir dir;
        exportAndCheck(dir, "pour_board");
        const tsn::test::ToolResult check =
            reader({"check", (tsn::test::artefactDir() / "pour_board.xml").string(),
                    (dir / "pour_board.expected.json").string()});
        EXPECT_NE(check.output.find("\"BOTTOM\": \"N1\""), std::string::npos) << check.output;
        EXPECT_EQ(check.output.find("\"pour_strokes\": {}"), std::string::npos) << check.output;
        const std::string bottom = "\"BOTTOM\": ";
        const size_t least = check.output.find(bottom, check.output.find("\"pour_least_width\""));
        ASSERT_NE(least, std::string::npos) << check.output;
        EXPECT_GE(std::stod(check.output.substr(least + bottom.size())), 0.00001) << check.output;
    }
}

// An obstacle of `owner` (0 the board, a footprint id, minus a component id) of the kind on the
// layer through the corners (x, y, flags).
void obstacle(uint8_t kind, int16_t owner, int32_t layer,
              const std::vector<std::tuple<int32_t, int32_t, int16_t>>& corners,
              int16_t netId = ObsRec::noNet) {
    std::vector<uint8_t> o(ObsRec::bufferSize, 0);
    setField(o.data(), ObsRec::obsKind, kind);
    setField(o.data(), ObsRec::layer, uint8_t(layer));
    setField(o.data(), ObsRec::owner, owner);
    setField(o.data(), ObsRec::width, mil(8));
    setField(o.data(), ObsRec::net, netId);
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = element(o.data(), ObsRec::corners, int32_t(i));
        setField(c, ObsCorner::x, std::get<0>(corners[i]));
        setField(c, ObsCorner::y, std::get<1>(corners[i]));
        setField(c, ObsCorner::flags, std::get<2>(corners[i]));
    }
    setField(o.data(), ObsRec::cornerCount, int16_t(corners.size()));
    ObsCalcMinMax(o.data());
    ObsPut(ObsCreate(), o.data());
}

// A board outline of 3000 by 2500 mils whose right edge is a half circle out to x = 3250.
void arcOutline() {
    obstacle(ObsKindBoardOutline, 0, 0,
             {{0, 0, 0},
              {mil(3000), 0, 0},
              {mil(3000), mil(1250), ObsCornerCounterClockwise},
              {mil(3000), mil(2500), 0},
              {0, mil(2500), 0},
              {0, 0, 0}});
}

// A line owned by footprint `fp` on `layer` through the corners (x, y, flags).
void footprintLine(int32_t fp, int32_t layer,
                   const std::vector<std::tuple<int32_t, int32_t, int16_t>>& corners) {
    obstacle(ObsKindDetail, int16_t(fp), layer, corners);
}

// A text of `owner` (0 board, footprint id, minus a component id) on `layer`.
void text(int32_t owner, int32_t layer, const char* string, uint8_t type = TextTypeFree) {
    uint8_t t[TextRec::size] = {};
    setField(t, TextRec::strokeWidth, mil(6));
    setField(t, TextRec::height, mil(60));
    setField(t, TextRec::x, mil(owner ? 0 : 200));
    setField(t, TextRec::y, mil(owner ? 0 : 200));
    setField(t, TextRec::owner, int16_t(owner));
    setField(t, TextRec::charWidth, int16_t(100));
    setField(t, TextRec::layer, uint8_t(layer));
    setField(t, TextRec::textType, type);
    std::strncpy(reinterpret_cast<char*>(bytesAt(t, TextRec::text)), string, TextRec::maxLength);
    TextPut(TextCreate(), t);
}

// The footprint's lines on the silkscreen and assembly layers become markings of its package
// (arcs included), and so do its texts there as strokes; lines on copper and lines of the board
// stay out of the packages. Texts of the board and of components are written as strokes on their
// layers.
TEST_F(IpcExportTest, FootprintDrawingsAndDesignTextsAreWritten) {
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_PYTHON("lxml");
    buildSmallBoard();
    const int32_t sst = layerNamed("SST"), ast = layerNamed("AST"), ssb = layerNamed("SSB");
    const int32_t m50 = mil(50), m150 = mil(150);
    // F1 (footprint 1): a silkscreen line with a clockwise arc, one whose direction is left to the
    // geometry, an assembly rectangle, a line on copper; F 2.b: a bottom silkscreen line.
    footprintLine(1, sst, {{-m150, m150, 0}, {0, m150, 0}, {0, 0, ObsCornerClockwise}, {m150, 0, 0}});
    footprintLine(1, sst, {{-m50, -m150, 0}, {0, -m150, 0x04}, {m50, -m150, 0}});
    footprintLine(
        1, ast, {{-m150, -m150, 0}, {m150, -m150, 0}, {m150, m150, 0}, {-m150, m150, 0}, {-m150, -m150, 0}});
    footprintLine(1, gTop, {{-m50, 0, 0}, {m50, 0, 0}});
    footprintLine(2, ssb, {{-m50, m50, 0}, {m50, m50, 0}, {0, 0, 0}});
    footprintLine(0, sst, {{0, 0, 0}, {m50, m50, 0}});
    // Texts: the board's on the silkscreen, a component's reference on top copper (under no net,
    // beside the tracks); a footprint's text goes into its package's silkscreen instead.
    text(0, sst, "REV A");
    text(-2, gTop, "", TextTypeRefDes);
    text(1, sst, "F1 ONLY");
    text(1, ast, "", TextTypeRefDes); // differs per component: not in the shared package
    tsn::test::TempDir dir;
    exportAndCheck(dir, "drawings_board");
    const tsn::test::ToolResult check =
        reader({"check", (tsn::test::artefactDir() / "drawings_board.xml").string(),
                (dir / "drawings_board.expected.json").string()});
    EXPECT_NE(check.output.find("\"F1\": \"silk 3 assembly 1\""), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("\"F 2.b\": \"silk 1 assembly 0\""), std::string::npos) << check.output;
    const std::string text = tsn::test::readFile(tsn::test::artefactDir() / "drawings_board.xml");
    EXPECT_NE(text.find("<PolyStepCurve"), std::string::npos);
    // Three texts as strokes: two layer features (the reader matched their layers with the
    // records) and the footprint's text as a marking.
    size_t texts = 0;
    for (size_t at = text.find("<UserSpecial>"); at != std::string::npos;
         at = text.find("<UserSpecial>", at + 1))
        ++texts;
    EXPECT_EQ(texts, 3u);
}

// Arcs stay arcs (tracks, the board outline, a package's placement outline); free traces and
// details of the board and of components are written; the packages of bottom components are
// their top-side view, so that each pin and outline placed by its component lands on the board's
// (B1 is marked bottom, M1 is mirrored by the database). The lxml reader checks every piece
// against the records.
TEST_F(IpcExportTest, ArcsDrawingsAndBottomPackagesMatchTheBoard) {
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_PYTHON("lxml");
    buildSmallBoard();
    const int16_t cw = ConnCornerArcCentre | ConnCornerClockwise,
                  ccw = ConnCornerArcCentre | ConnCornerCounterClockwise;
    const int32_t w = mil(10);
    // N1 from K1 pin 1 round two arcs and a straight piece, then an eighth turn left to the geometry.
    const int32_t d = int32_t(std::lround(mil(200) / std::sqrt(2.0)));
    std::vector<uint8_t> r(ConnRec::bufferSize, 0);
    const std::vector<std::tuple<int32_t, int32_t, uint16_t>> arcs = {
        {mil(900), mil(1000), 0},
        {mil(900), mil(1200), cw},
        {mil(900), mil(1400), 0},
        {mil(1100), mil(1400), ccw},
        {mil(1100), mil(1600), 0},
        {mil(1300), mil(1600), 0},
        {mil(1300), mil(1800), ConnCornerArcCentre},
        {mil(1300) + d, mil(1800) - d, 0}};
    setField(r.data(), ConnRec::net, int16_t(1));
    setField(r.data(), ConnRec::fromComp, int16_t(1));
    setField(r.data(), ConnRec::fromPin, int16_t(1));
    setField(r.data(), ConnRec::cornerCount, int16_t(arcs.size()));
    for (size_t i = 0; i < arcs.size(); ++i) {
        uint8_t* k = element(r.data(), ConnRec::corners, int32_t(i));
        setField(k, ConnCorner::x, std::get<0>(arcs[i]));
        setField(k, ConnCorner::y, std::get<1>(arcs[i]));
        setField(k, ConnCorner::flags, std::get<2>(arcs[i]));
        setField(k, ConnCorner::layer, uint8_t(i + 1 < arcs.size() ? gTop : 0));
        setField(k, ConnCorner::width, i + 1 < arcs.size() ? w : 0);
    }
    ConnPut(ConnCreate(), r.data());
    ObsDelete(ObsBoardFirst());
    arcOutline();
    // F1's placement outline with a rounded end, and details: a board free trace with an arc, a
    // component's closed detail on the silkscreen and a dot.
    const int32_t sst = layerNamed("SST");
    obstacle(ObsKindComponentOutline, 1, 0,
             {{-mil(150), -mil(150), 0},
              {mil(150), -mil(150), 0},
              {mil(150), 0, ObsCornerCounterClockwise},
              {mil(150), mil(150), 0},
              {-mil(150), mil(150), 0},
              {-mil(150), -mil(150), 0}});
    obstacle(ObsKindFreeTrace, 0, gBot,
             {{mil(200), mil(200), 0},
              {mil(400), mil(200), 0},
              {mil(400), mil(300), ObsCornerClockwise},
              {mil(400), mil(400), 0}},
             2);
    obstacle(
        ObsKindDetail, -2, sst,
        {{-mil(50), -mil(50), 0}, {mil(50), -mil(50), 0}, {mil(50), mil(50), 0}, {-mil(50), -mil(50), 0}});
    obstacle(ObsKindDetail, 0, sst, {{mil(2500), mil(300), 0}});
    // M1: its own copy of F1 (with a placement outline of its own) turned by 30 degrees, then put
    // on the bottom by the database.
    const int32_t copy = footprint("F1", {{-mil(100), 0, ThruFind("R60")},
                                          {mil(100), 0, ThruFind("S60")},
                                          {0, mil(100), ThruFind("OB")},
                                          {0, -mil(100), ThruFind("RC")}});
    std::vector<uint8_t> sym(SymRec::bufferSize);
    SymGet(copy, sym.data());
    setField(sym.data(), SymRec::original, int16_t(1));
    SymPut(copy, sym.data());
    obstacle(ObsKindComponentOutline, int16_t(copy), 0,
             {{-mil(150), -mil(120), 0},
              {mil(150), -mil(120), 0},
              {mil(150), mil(120), 0},
              {-mil(150), mil(120), 0},
              {-mil(150), 0, ObsCornerClockwise},
              {-mil(150), -mil(120), 0}});
    component("M1", copy, mil(2400), mil(1800), 1800);
    MirrorComp(CompFind("M1"), 0);
    DbCalcMinMax(0, 0);
    tsn::test::TempDir dir;
    exportAndCheck(dir, "arcs_board");
    const tsn::test::ToolResult check =
        reader({"check", (tsn::test::artefactDir() / "arcs_board.xml").string(),
                (dir / "arcs_board.expected.json").string()});
    EXPECT_NE(check.output.find("\"profile_arcs\": 1"), std::string::npos) << check.output;
    EXPECT_EQ(check.output.find("\"pins_placed\": 0"), std::string::npos) << check.output;
}

// Sets the flags of connection `id`'s corners (arc centres, locked corners), first to last.
void cornerFlags(int32_t id, const std::vector<uint16_t>& flags) {
    std::vector<uint8_t> r(ConnRec::bufferSize, 0);
    ConnGet(id, r.data());
    for (size_t i = 0; i < flags.size(); ++i)
        setField(element(r.data(), ConnRec::corners, int32_t(i)), ConnCorner::flags, flags[i]);
    ConnPut(id, r.data());
}

// A design begun with File > New (the shipped default board, its layers and padstacks as they
// come) with footprints from the shipped library: a locked part, a part flipped to the bottom by
// the database, an outline with an arc, and a track with an arc whose corners are locked.
TEST_F(IpcExportTest, ANewDesignWithLibraryPartsValidatesAndMatchesItsRecords) {
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_PYTHON("lxml");
    newDesign();
    const int32_t top = LevNickFind("TOP"), bottom = LevNickFind("BOT");
    ASSERT_GT(top, 0);
    ASSERT_GT(bottom, 0);
    const int16_t dip = DbLoadSym("DIP8", ""), resistor = DbLoadSym("R0805", "");
    ASSERT_GT(dip, 0) << "the shipped library has DIP8";
    ASSERT_GT(resistor, 0);
    component("U1", dip, mil(1000), mil(1000), 0);
    uint8_t c[CompRec::size];
    CompGet(1, c);
    setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | CompStateLocked));
    CompPut(1, c);
    component("R1", resistor, mil(2000), mil(1200), 900);
    MirrorComp(CompFind("R1"), 0);
    arcOutline();
    const int32_t n1 = net("N1");
    const uint16_t locked = ConnCornerLocked, arc = ConnCornerArcCentre | ConnCornerClockwise;
    connection(n1, 1, 1, 2, 1,
               {{mil(850), mil(1150), top, 0, mil(10)},
                {mil(1300), mil(1150), top, 0, mil(10)},
                {mil(1300), mil(1400), top, 0, mil(10)},
                {mil(1300), mil(1650), bottom, 1, mil(10)},
                {mil(1950), mil(1650), bottom, 0, mil(10)},
                {mil(1950), mil(1200), 0, 0, 0}});
    DbRec h{};
    DbGet(&h);
    cornerFlags(h.connCount, {locked, locked, uint16_t(arc | locked), 0, 0, 0});
    DbCalcMinMax(0, 0);
    tsn::test::TempDir dir;
    exportAndCheck(dir, "new_design");
}

TEST_F(IpcExportTest, FlowBoardValidatesAndMatchesItsRecords) {
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_PYTHON("lxml");
    tsn::test::TempDir dir;
    ASSERT_TRUE(loadFlowBoard(dir.path()));
    exportAndCheck(dir, "flow_board");
}

// The flow's board routed and poured by the tools `make run` uses, made the active design.
void loadRoutedAndPouredFlowBoard(const fs::path& dir) {
    const fs::path flow = dir / "flow.qel", routed = dir / "routed.qel", poured = dir / "poured.qel";
    fs::copy_file(TSN_FLOW_BOARD_PLACED, flow);
    const tsn::test::ToolResult route = tsn::test::runTool({TSN_ROUTE_TOOL, flow.string(), routed.string()});
    ASSERT_EQ(route.exitCode, 0) << route.output;
    const tsn::test::ToolResult pour = tsn::test::runTool({TSN_POUR_TOOL, routed.string(), poured.string()});
    ASSERT_TRUE(fs::exists(poured)) << pour.output;
    ASSERT_TRUE(loadBoard(poured));
}

// A generated board with its drill layer: the generator names it beside the design's own and
// marks it unused; it is made the one used drill layer, so that the holes are written.
void generatedBoardWithDrills(int32_t components, uint64_t seed) {
    madeDesigns().push_back("bench.qel");
    const pcbgen::Board board = pcbgen::newGeneratedBoard({.components = components, .seed = seed});
    DbRec h{};
    DbGet(&h);
    for (int32_t l = 1; l <= h.layerCount; ++l) {
        uint8_t r[LevRec::size];
        LevGet(l, r);
        if (l == board.drillLayer)
            setField(r, LevRec::flags, int16_t(getField(r, LevRec::flags) & ~LevFlagNoReference20));
        else if (nameOf(getField(r, LevRec::nickname)) == "DRL")
            setField(r, LevRec::nickname, int32_t(NameCreate("OLDDRL")));
        LevPut(l, r);
    }
}

// The flow's board as `make run` exports it: routed by the maze router, then given a ground pour.
// Every track of the routes and every pad of every layer matches the records, and the pour's
// fill is written on the top layer with its net.
TEST_F(IpcExportTest, RoutedAndPouredFlowBoardValidatesAndMatchesItsRecords) {
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_PYTHON("lxml");
    tsn::test::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(loadRoutedAndPouredFlowBoard(dir.path()));
    exportAndCheck(dir, "routed_flow_board");
    const tsn::test::ToolResult check =
        reader({"check", (tsn::test::artefactDir() / "routed_flow_board.xml").string(),
                (dir / "routed_flow_board.expected.json").string()});
    EXPECT_NE(check.output.find("\"TOP\": \"GND\""), std::string::npos) << "the pour's net\n" << check.output;
    EXPECT_EQ(check.output.find("\"tracks\": {\n  \"TOP\": 0,\n  \"BOTTOM\": 0"), std::string::npos)
        << "the routes' tracks\n"
        << check.output;
}

// A generated board: an inner plane layer (negative, with the through pads on it), quarter-turned
// parts, vias with and without a drill, routed, partly routed and unrouted connections, copper
// areas and texts.
TEST_F(IpcExportTest, GeneratedBoardValidatesAndMatchesItsRecords) {
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_PYTHON("lxml");
    generatedBoardWithDrills(60, 7);
    tsn::test::TempDir dir;
    exportAndCheck(dir, "generated_board");
    const std::string text = tsn::test::readFile(tsn::test::artefactDir() / "generated_board.xml");
    EXPECT_NE(
        text.find("<Layer name=\"GND\" layerFunction=\"PLANE\" side=\"INTERNAL\" polarity=\"NEGATIVE\"/>"),
        std::string::npos);
}

// A solid pour (10-mil strokes, 12-mil clearance) of the net on the layer over the rectangle,
// kept in the design as the pour tool leaves it.
std::vector<uint8_t> solidPour(int32_t net, int32_t layer, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const int32_t id = ObsCreate();
    ObsGet(id, o.data());
    setField(o.data(), ObsRec::name, int32_t(NameCreate("GROUND")));
    setField(o.data(), ObsRec::obsKind, ObsKindCopperPour);
    setField(o.data(), ObsRec::layer, uint8_t(layer));
    setField(o.data(), ObsRec::net, int16_t(net));
    setField(o.data(), ObsRec::width, mil(10));
    setField(o.data(), ObsRec::hatchSpacing, mil(20));
    setField(o.data(), ObsRec::clearance, mil(12));
    setField(o.data(), ObsRec::fillStyle, uint8_t(pcb::PourStyleSolid));
    const int32_t pts[5][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    setField(o.data(), ObsRec::cornerCount, int16_t(5));
    for (int k = 0; k < 5; ++k) {
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::x, pts[k][0]);
        setField(element(o.data(), ObsRec::corners, k), ObsCorner::y, pts[k][1]);
    }
    ObsCalcMinMax(o.data());
    ObsPut(id, o.data());
    return o;
}

// What the pour engine hands out for a fill: its strokes and arcs, and the strokes whose two ends
// are one point.
struct FillStrokes {
    int strokes = 0;
    std::vector<std::array<int32_t, 3>> points; // x, y, width
    static void segment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, void* context) {
        auto* k = static_cast<FillStrokes*>(context);
        ++k->strokes;
        if (x1 == x2 && y1 == y2)
            k->points.push_back({x1, y1, width});
    }
    static void arc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, void* context) {
        ++static_cast<FillStrokes*>(context)->strokes;
    }
};

FillStrokes fillOf(const std::vector<uint8_t>& pour) {
    FillStrokes fill;
    pcb::PourSetSegmentOutput(&FillStrokes::segment, &fill);
    pcb::PourSetArcOutput(&FillStrokes::arc, &fill);
    int interrupted = 0;
    EXPECT_EQ(pcb::drawfillzone(pour.data(), &interrupted), 0);
    pcb::PourSetSegmentOutput(nullptr);
    pcb::PourSetArcOutput(nullptr);
    pcb::PourCacheClear();
    return fill;
}

// Exports the active design, checks the file against the schema and has the reader find, in the
// pour's set on the layer, one feature for each stroke of the fill and a dot of the stroke's
// width at each stroke of one point.
void expectPourWritten(const FillStrokes& fill, const std::string& layer) {
    tsn::test::TempDir dir;
    const fs::path xml = dir / "poured.xml";
    pcb::Ipc2581ExportOptions plain;
    plain.zip = false;
    const pcb::Ipc2581ExportResult r = pcb::ExportIpc2581ToFile(xml.string(), plain);
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.messages);
    EXPECT_EQ(xmllint(xml), "");
    const tsn::test::ToolResult read = reader({"pour", xml.string(), layer});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    std::istringstream lines(read.output);
    std::string word;
    int features = -1;
    std::vector<std::array<double, 3>> dots;
    while (lines >> word) {
        if (word == "FEATURES") {
            lines >> features;
        } else if (word == "DOT") {
            std::array<double, 3> d{};
            lines >> d[0] >> d[1] >> d[2];
            dots.push_back(d);
        }
    }
    EXPECT_EQ(features, fill.strokes) << read.output;
    DbRec h{};
    DbGet(&h);
    EXPECT_EQ(dots.size(), fill.points.size()) << read.output;
    for (const auto& [x, y, width] : fill.points) {
        const double ix = (x - h.datumX) * h.inchesPerBase, iy = (y - h.datumY) * h.inchesPerBase,
                     iw = width * h.inchesPerBase;
        EXPECT_TRUE(std::any_of(dots.begin(), dots.end(), [&](const std::array<double, 3>& d) {
            return std::fabs(d[0] - ix) < 2e-5 && std::fabs(d[1] - iy) < 2e-5 && std::fabs(d[2] - iw) < 2e-5;
        })) << "no dot at " << ix << ", " << iy << " of " << iw << "\n"
            << read.output;
    }
}

// A pad beside a round pad under a solid pour whose scan line passes through the point where the
// rectangular pad's clearance meets the round pad's: the fill's stroke there has its two ends
// on one point (as on a board of 350 parts that the export refused whole), and it is written
// as a dot of its width.
TEST_F(IpcExportTest, APourStrokeOfOnePointIsWrittenAsADot) {
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_PYTHON("lxml");
    buildSmallBoard();
    const int32_t round = padstack("R24", {ThruShapeRound, {709, 709, 709, 709}}, {gTop, gBot}, 300);
    const int32_t rect = padstack("R0603", {ThruShapeRectangle, {945, 1122, 945, 1122}}, {gTop}, 0);
    component("R9", footprint("PADS", {{0, 0, rect}, {2835, 0, round}}), 32067, 36039, 0);
    // The scan lines stand one pitch (nine tenths of the stroke width) apart from the bottom.
    const int32_t pitch = mil(10) * 9 / 10;
    const FillStrokes fill = fillOf(solidPour(1, gTop, mil(100), 37532 - 40 * pitch, mil(2900), mil(2400)));
    ASSERT_EQ(fill.points.size(), 1u) << "the fixture no longer gives a stroke of one point";
    expectPourWritten(fill, "TOP");
}

// Solid ground pours over the top of generated boards of several sizes, the parts of a typical
// board (0603, SOIC-8, DIP-16): the files validate and hold a feature for every stroke of the
// fills.
TEST_F(IpcExportTest, SolidPoursOverGeneratedBoardsOfSeveralSizesAreWrittenWhole) {
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_PYTHON("lxml");
    for (const int32_t parts : {250, 600}) {
        SCOPED_TRACE(parts);
        TearDown();
        SetUp();
        madeDesigns().push_back("bench.qel");
        const pcbgen::Board board = pcbgen::newGeneratedBoard({.components = parts, .seed = 41, .commonParts = true});
        for (const int32_t layer : {1, 3}) { // the outer layers route, as a designer's do
            uint8_t r[LevRec::size];
            LevGet(layer, r);
            setField(r, LevRec::flags, int16_t(getField(r, LevRec::flags) | LevFlagRouting));
            LevPut(layer, r);
        }
        DbRec h;
        DbGet(&h);
        const FillStrokes fill = fillOf(solidPour(board.groundNet, 1, h.minX, h.minY, h.maxX, h.maxY));
        ASSERT_GT(fill.strokes, 0);
        ASSERT_NO_FATAL_FAILURE(expectPourWritten(fill, "TOP"));
    }
}

// The design's films choose what each exported layer shows: the first film goes to the first
// layer (TOP), the others, empty, leave their layers showing their own objects.
TEST_F(IpcExportTest, TheFilmsChooseWhatEachLayerShows) {
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_PYTHON("lxml");
    buildSmallBoard();
    ASSERT_EQ(gTop, 1);
    tsn::test::TempDir dir;
    pcb::Ipc2581ExportOptions plain;
    plain.zip = false;
    // Per layer name: pads of pins, pads of vias, other features, as the reader counts them.
    std::string said;
    auto counts = [&](const std::string& stem) {
        const fs::path xml = dir / (stem + ".xml");
        const pcb::Ipc2581ExportResult r = pcb::ExportIpc2581ToFile(xml.string(), plain);
        EXPECT_TRUE(r.ok) << ::testing::PrintToString(r.messages);
        said = ::testing::PrintToString(r.messages);
        EXPECT_EQ(xmllint(xml), "");
        const tsn::test::ToolResult c = reader({"count", xml.string()});
        EXPECT_EQ(c.exitCode, 0) << c.output;
        return c.output;
    };
    auto figure = [](const std::string& json, const std::string& layer, const std::string& what) {
        const size_t at = json.find("\"" + layer + "\": {");
        if (at == std::string::npos)
            return -1;
        const size_t key = json.find("\"" + what + "\": ", at);
        return std::atoi(json.c_str() + key + what.size() + 4);
    };
    const std::string before = counts("no_films");
    ASSERT_GT(figure(before, "TOP", "pads"), 0) << before;
    ASSERT_GT(figure(before, "TOP", "vias"), 0) << before;
    ASSERT_GT(figure(before, "TOP", "features"), 0) << before;

    // One film per layer but the drill layer: TOP's holds "pads of TOP, include".
    const auto film = pcbgen::addFilm;
    DbRec h{};
    DbGet(&h);
    for (int32_t l = 1; l <= h.layerCount; ++l)
        if (l != gDrl)
            film(l == gTop ? std::vector<std::array<uint32_t, 4>>{{ColorClassPad, 0, uint32_t(gTop), 0}}
                           : std::vector<std::array<uint32_t, 4>>{});
    const std::string padsOnly = counts("top_pads_only");
    EXPECT_EQ(figure(padsOnly, "TOP", "pads"), figure(before, "TOP", "pads")) << padsOnly;
    EXPECT_LE(figure(padsOnly, "TOP", "vias"), 0) << padsOnly;
    EXPECT_LE(figure(padsOnly, "TOP", "features"), 0) << padsOnly;
    // TOP is exported: what its film leaves out is said as such.
    EXPECT_NE(said.find("track segments on TOP are left out: no film shows them on a layer of the file"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("TOP are left out: the layer is not exported"), std::string::npos) << said;
    for (const char* what : {"pads", "vias", "features"})
        EXPECT_EQ(figure(padsOnly, "BOTTOM", what), figure(before, "BOTTOM", what))
            << what << " " << padsOnly;

    // TOP's film now shows everything of TOP and of the bottom but the obstacles, and excludes the
    // bottom's vias again.
    const std::string everything = [&] {
        for (int32_t id = GetReportMax(); id >= 1; --id)
            DbReportDelete(id);
        for (int32_t l = 1; l <= h.layerCount; ++l)
            if (l != gDrl)
                film(
                    l == gTop
                        ? std::vector<std::array<uint32_t, 4>>{{ColorClassLayerDefault, 0, uint32_t(gTop), 0},
                                                               {ColorClassLayerDefault, 0, uint32_t(gBot), 0},
                                                               {ColorClassObstacle, ObsKindOther, 255,
                                                                ColorRec::hiddenBits},
                                                               {ColorClassVia, 0, uint32_t(gBot),
                                                                ColorRec::hiddenBits}}
                        : std::vector<std::array<uint32_t, 4>>{});
        return counts("top_everything");
    }();
    EXPECT_EQ(figure(everything, "TOP", "pads"),
              figure(before, "TOP", "pads") + figure(before, "BOTTOM", "pads"))
        << everything;
    EXPECT_EQ(figure(everything, "TOP", "vias"), figure(before, "TOP", "vias")) << everything;
    EXPECT_EQ(figure(everything, "TOP", "features"),
              figure(before, "TOP", "features") + figure(before, "BOTTOM", "features"))
        << everything;
    for (const char* what : {"pads", "vias", "features"})
        EXPECT_EQ(figure(everything, "BOTTOM", what), figure(before, "BOTTOM", what))
            << what << " " << everything;
}

// The generated board's ground plane, with the plane connectivity set up as a load does: the pads
// and vias that join it through a thermal relief (by the thermal tables) are written there with a
// thermal primitive, and no other pad is. Each relief has the sizes of the design's Thermal
// Relief settings about its padstack's drill: the small set, or the large one for a padstack
// marked so.
TEST_F(IpcExportTest, PadsJoiningThePlaneThroughAReliefAreWrittenAsThermals) {
    TSN_REQUIRE_TOOL("xmllint");
    TSN_REQUIRE_PYTHON("lxml");
    generatedBoardWithDrills(60, 7);
    pcb::PourInstallServices();
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    DbRec h{};
    DbGet(&h);
    // Sizes of their own for the two sets (annular over drill, isolation, spoke), and every other
    // padstack marked for the large one; the reliefs the file may hold, per padstack.
    const int32_t dims[6] = {70, 110, 130, 170, 190, 230};
    std::copy_n(dims, 6, h.defaultDims);
    DbPut(&h);
    int32_t drillLayer = 0;
    for (int32_t l = 1; l <= h.layerCount; ++l) {
        uint8_t r[LevRec::size];
        LevGet(l, r);
        if (nameOf(getField(r, LevRec::nickname)) == "DRL" &&
            !(getField(r, LevRec::flags) & LevFlagNoReference20))
            drillLayer = l;
    }
    ASSERT_NE(drillLayer, 0);
    std::vector<std::array<double, 3>> reliefs;
    for (int32_t p = 1; p <= h.padstackCount; ++p) {
        uint8_t t[ThruRec::size];
        ThruGet(p, t);
        const bool large = p % 2 == 0;
        if (large) {
            setField(t, ThruRec::flags, int16_t(getField(t, ThruRec::flags) | 0x04));
            ThruPut(p, t);
        }
        uint8_t d[ThruPad::size];
        ThruGetLevIgnore(p, drillLayer, d);
        const int32_t* set = dims + (large ? 3 : 0);
        const double drill = getField(d, ThruPad::extent(0));
        reliefs.push_back({2 * (drill + set[0] + set[1]) * h.inchesPerBase,
                           2 * (drill + set[0]) * h.inchesPerBase, set[2] * h.inchesPerBase});
    }
    int32_t plane = 0;
    for (int32_t l = 1; l <= h.layerCount; ++l) {
        uint8_t r[LevRec::size];
        LevGet(l, r);
        if (getField(r, LevRec::flags) & LevFlagPlane)
            plane = l;
    }
    ASSERT_NE(plane, 0);
    ASSERT_NE(pcb::GeoThermInitOneLev(plane), 0);
    std::set<std::string> pins;
    for (int32_t comp = 1; comp <= h.compCount; ++comp) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        for (int32_t pin = 1; pin <= SymPads(getField(c, CompRec::footprint)); ++pin) {
            int32_t net = 0, subnet = 0;
            uint8_t pad[SymPad::size];
            SymGetPad(c, pin, pad);
            if (pcb::GeoThermLookup(comp, pin, plane, &net, &subnet))
                pins.insert("PIN " + nameOf(getField(c, CompRec::name)) + " " +
                            nameOf(getField(pad, SymPad::pinName)));
        }
    }
    std::set<std::tuple<int32_t, int32_t, int32_t>> vias;
    for (int32_t id = 1; id <= h.connCount; ++id) {
        std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
        ConnGet(id, c.data());
        for (int i = 0; i < getField(c.data(), ConnRec::cornerCount); ++i) {
            const uint8_t* k = element(c.data(), ConnRec::corners, i);
            const int32_t via = getField(k, ConnCorner::via), x = getField(k, ConnCorner::x),
                          y = getField(k, ConnCorner::y);
            if (via && pcb::GeoThermViaMarked(via, x, y))
                vias.insert({x, y, via});
        }
    }
    pcb::GeoThermClose();
    ASSERT_FALSE(pins.empty());
    ASSERT_FALSE(vias.empty());
    tsn::test::TempDir dir;
    const fs::path xml = dir / "thermals.xml";
    pcb::Ipc2581ExportOptions plain;
    plain.zip = false;
    const pcb::Ipc2581ExportResult r = pcb::ExportIpc2581ToFile(xml.string(), plain);
    pcb::setPlaneServices(nullptr);
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.messages);
    EXPECT_EQ(xmllint(xml), "");
    uint8_t lev[LevRec::size];
    LevGet(plane, lev);
    const tsn::test::ToolResult read =
        reader({"thermals", xml.string(), pcb::Ipc2581SchemaName(nameOf(getField(lev, LevRec::name)))});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    std::set<std::string> gotPins;
    size_t gotVias = 0, gotReliefs = 0;
    std::istringstream lines(read.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("PIN ", 0) == 0) {
            gotPins.insert(line);
        } else if (line.rfind("VIA ", 0) == 0) {
            ++gotVias;
        } else if (line.rfind("RELIEF ", 0) == 0) {
            ++gotReliefs;
            std::array<double, 3> got{};
            std::istringstream(line.substr(7)) >> got[0] >> got[1] >> got[2];
            EXPECT_TRUE(std::any_of(reliefs.begin(), reliefs.end(),
                                    [&](const std::array<double, 3>& want) {
                                        return std::fabs(want[0] - got[0]) < 2e-6 &&
                                               std::fabs(want[1] - got[1]) < 2e-6 &&
                                               std::fabs(want[2] - got[2]) < 2e-6;
                                    }))
                << "no padstack's Thermal Relief sizes: " << line;
        }
    EXPECT_EQ(gotPins, pins);
    EXPECT_EQ(gotVias, vias.size());
    EXPECT_GT(gotReliefs, 0u);
}

TEST_F(IpcExportTest, MemoryOutputHoldsTheFileOutputsDocument) {
    TSN_REQUIRE_PYTHON("lxml");
    buildSmallBoard();
    tsn::test::TempDir dir;
    const pcb::Ipc2581ExportResult file = pcb::ExportIpc2581ToFile((dir / "board.xml").string());
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.writtenPath, (dir / "board.zip").string());
    CIPC2581OutputMemory memory;
    // A sink that keeps the stage texts: the features announce each kind as it comes.
    struct StageLog : CIPC2581ExportProgressIndicator {
        std::set<std::string> texts;
        void SetStageText(const std::string& text) override { texts.insert(text); }
    } progress;
    ASSERT_TRUE(pcb::ExportIpc2581ToMemory(memory, &progress).ok);
    EXPECT_EQ(progress.Percentage(), 100);
    for (const char* stage : {"Export Standard Dictionary", "Export Layer Features", "Export Holes",
                              "Export Pads", "Export Vias", "Export Traces"})
        EXPECT_TRUE(progress.texts.count(stage)) << stage;
    EXPECT_GT(memory.GetSize(), 0);
    tsn::test::writeFile(dir / "memory.zip", memory.Bytes());
    const tsn::test::ToolResult same =
        reader({"same", (dir / "board.zip").string(), (dir / "memory.zip").string()});
    EXPECT_EQ(same.exitCode, 0) << same.output;
}

// Bad designs: the reported problems, and whether a file replaced the old one.
TEST_F(IpcExportTest, BadDesignsReportTheirProblems) {
    struct Case {
        const char* name;
        std::function<void()> build;
        bool ok;
        std::string message;
    };
    // A design without a board is told what is missing, and not the writer's terse "Missing
    // geometry": the technology file a DXF import starts from, or the default board of File > New.
    const std::string noBoard = std::string("Step export errors:\t") + pcb::ipcexport::kNoBoardText;
    const std::vector<Case> cases = {
        {"no layers", [] { hideLayers(); }, false,
         "Critical Error! Exporter initialization:\tExporter initialization is failed"},
        {"no outline and nothing placed", [] { layersAndVia(); }, false, noBoard},
        {"the shipped technology file default.tch",
         [] { EXPECT_TRUE(loadBoard(tsn::test::installRoot() / "Tessarine/1.1/default.tch")); },
         false, noBoard},
        {"File > New", [] { newDesign(); }, false, noBoard},
        {"empty net", [] { buildSmallBoard(); }, true,
         "Net export errors:\tUNUSED: the net has no pins; it is left out"},
        {"footprint without pads",
         [] {
             buildSmallBoard();
             component("E1", footprint("EMPTY", {}), mil(500), mil(500), 0);
         },
         true, "EMPTY: the footprint has no pads; the package is written with its extents as outline"},
        {"pin without copper",
         [] {
             buildSmallBoard();
             const int32_t hole = padstack("HOLE", {ThruShapeNone, {0, 0, 0, 0}}, {}, mil(20));
             const int32_t round =
                 padstack("R2", {ThruShapeRound, {mil(30), mil(30), mil(30), mil(30)}}, {gTop}, 0);
             component("M1", footprint("MOUNT", {{0, 0, hole}, {mil(100), 0, round}}), mil(500), mil(1500),
                       0);
         },
         true, "MOUNT: pin Q_1 has no copper pad; it is left out of the package"},
        // The rule stays (a layer without the routing or plane flag is not exported), but it is said.
        {"tracks on a layer that is not exported",
         [] {
             buildSmallBoard();
             connection(1, 1, 1, 2, 1,
                        {{mil(900), mil(1000), LevNickFind("GND"), 0, mil(10)},
                         {mil(1400), mil(1200), LevNickFind("GND"), 0, mil(10)},
                         {mil(2000), mil(900), 0, 0, 0}});
         },
         true,
         "Layer feature export errors:\t2 track segments on GND are left out: the layer is not exported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.build();
        DbCalcMinMax(0, 0);
        tsn::test::TempDir dir;
        const fs::path xml = dir / "board.xml";
        tsn::test::writeFile(xml, "old");
        pcb::Ipc2581ExportOptions plain;
        plain.zip = false;
        const pcb::Ipc2581ExportResult r = pcb::ExportIpc2581ToFile(xml.string(), plain);
        EXPECT_EQ(r.ok, c.ok);
        std::string all;
        for (const std::string& m : r.messages)
            all += m + "\n";
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
        EXPECT_EQ(all.find("Missing geometry"), std::string::npos) << all;
        ASSERT_FALSE(pcb::headlessHost().boxes.empty());
        EXPECT_EQ(pcb::headlessHost().boxes.back().kind,
                  c.ok ? pcb::BoxKind::Information : pcb::BoxKind::Error);
        if (!c.ok) {
            EXPECT_EQ(tsn::test::readFile(xml), "old");
        } else if (tsn::test::haveTool("xmllint")) {
            EXPECT_EQ(xmllint(xml), "");
        }
    }
}

TEST_F(IpcExportTest, ReplacingAnotherContainerAsksFirst) {
    buildSmallBoard();
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "board.zip", "old");
    pcb::headlessHost().answer = 0;
    EXPECT_FALSE(pcb::ExportIpc2581ToFile((dir / "board.xml").string()).ok);
    EXPECT_EQ(tsn::test::readFile(dir / "board.zip"), "old");
    ASSERT_EQ(pcb::headlessHost().boxes.size(), 1u);
    EXPECT_EQ(pcb::headlessHost().boxes[0].kind, pcb::BoxKind::YesNo);
    pcb::headlessHost().answer = 1;
    EXPECT_TRUE(pcb::ExportIpc2581ToFile((dir / "board.xml").string()).ok);
    EXPECT_NE(tsn::test::readFile(dir / "board.zip"), "old");
    EXPECT_FALSE(fs::exists(dir / "board.xml"));
}

// Stores the stackup texts (header first) as the design's stackup record.
// A component's user attribute (key 19) numbered `number`.
void userAttribute(int32_t comp, int16_t number, const char* value) {
    uint8_t a[AttrRec::size] = {};
    setField(a, AttrRec::key, AttrKeyUser);
    setField(a, AttrRec::majorKind, uint8_t(DbKind::Comp));
    setField(a, AttrRec::majorId, int16_t(comp));
    setField(a, AttrRec::minorId, number);
    setField(a, AttrRec::text, int32_t(NameCreate(value)));
    AttrPut(a);
}

// A net's routed length limits and a component's value and user attributes become attributes
// under names the schema accepts; a net without limits gets none. User attributes are named by
// the query attributes of NimbPCB.ini (VALUE 3, COMPHEIGHT 121); one no name is given is left
// out, and a user VALUE stands for the value field.
TEST_F(IpcExportTest, NetLengthsAndComponentValuesAreAttributes) {
    buildSmallBoard();
    uint8_t n[NetRec::size];
    NetGet(1, n);
    setField(n, NetRec::minLength, 0);
    setField(n, NetRec::maxLength, mil(2000));
    NetPut(1, n);
    uint8_t c[CompRec::size];
    for (int32_t id : {1, 2}) {
        CompGet(id, c);
        setField(c, CompRec::value, int32_t(NameCreate("10k")));
        CompPut(id, c);
    }
    userAttribute(1, 121, "0.25 in");
    userAttribute(1, 77, "nameless");
    userAttribute(2, 3, "4k7");
    tsn::test::TempDir dir;
    pcb::Ipc2581ExportOptions plain;
    plain.zip = false;
    ASSERT_TRUE(pcb::ExportIpc2581ToFile((dir / "board.xml").string(), plain).ok);
    const std::string text = tsn::test::readFile(dir / "board.xml");
    for (const char* expected :
         {"<LogicalNet name=\"N1\">\n<NonstandardAttribute name=\"net_length_min\" type=\"STRING\" "
          "value=\"0.000000\"/>\n"
          "<NonstandardAttribute name=\"net_length_max\" type=\"STRING\" value=\"2.000000\"/>",
          "<LogicalNet name=\"Q__2B5V\">\n<PinRef",
          "<Component refDes=\"K1\" packageRef=\"F1\" part=\"PART\" layerRef=\"TOP\" mountType=\"THMT\">\n"
          "<NonstandardAttribute name=\"COMPHEIGHT\" type=\"STRING\" value=\"0.25 in\"/>\n"
          "<NonstandardAttribute name=\"VALUE\" type=\"STRING\" value=\"10k\"/>\n<Location",
          "<Component refDes=\"K2\" packageRef=\"F1\" part=\"PART\" layerRef=\"TOP\" mountType=\"THMT\">\n"
          "<NonstandardAttribute name=\"VALUE\" type=\"STRING\" value=\"4k7\"/>\n<Xform"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    EXPECT_EQ(text.find("name=\"VALUE\" type=\"STRING\" value=\"\""), std::string::npos);
    EXPECT_EQ(text.find("nameless"), std::string::npos);
    if (tsn::test::haveTool("xmllint")) {
        EXPECT_EQ(xmllint(dir / "board.xml"), "");
    }
}

void storeStackup(const std::vector<std::string>& texts) {
    std::vector<uint8_t> r(size_t(UnionBufferSize), 0);
    const int32_t n = int32_t(texts.size());
    setField(r.data(), ExtRec::type, StackupExtType);
    setField(r.data(), ExtRec::length, uint16_t(ExtNames::names.at(n)));
    setField(r.data(), ExtRec::key, StackupExtKey);
    setField(r.data(), ExtNames::count, n);
    for (int32_t i = 0; i < n; ++i)
        setField(r.data(), fieldAt<int32_t>(ExtNames::names, i),
                 int32_t(NameCreate(texts[size_t(i)].c_str())));
    PutExtendedRecord(r.data());
}

// A stackup in mils: every thickness in inches in the file, the tolerance a share of the total
// thickness, the bottom copper with its own thickness, material and conductivity like the top,
// and the dielectric with its dielectric constant.
TEST_F(IpcExportTest, StackupRecordsGiveThicknessesInInches) {
    buildSmallBoard();
    storeStackup({"1,62.000000,50.000000,10,0.000000,1.00,0.000000,1.00,2,0", "11,SST", "9,SPT,1,0.000000",
                  "7,SMT,Green,3.800000", "3,TOP,Copper,1.400000,0.500000,1",
                  "1,CORE,FR4,59.200000,4.200000,0.020000", "5,BOT,Copper,1.400000,5.000000,1",
                  "8,SMB,Blue,3.500000", "12,SSB"});
    tsn::test::TempDir dir;
    pcb::Ipc2581ExportOptions plain;
    plain.zip = false;
    ASSERT_TRUE(pcb::ExportIpc2581ToFile((dir / "board.xml").string(), plain).ok);
    const std::string text = tsn::test::readFile(dir / "board.xml");
    fs::copy_file(dir / "board.xml", tsn::test::artefactDir() / "stackup_board.xml",
                  fs::copy_options::overwrite_existing);
    for (const char* expected :
         {"<Stackup overallThickness=\"0.062000\" tolPlus=\"0.006200\" tolMinus=\"0.006200\"",
          "<StackupLayer layerOrGroupRef=\"TOP\" materialType=\"Copper\" thickness=\"0.001400\">\n"
          "<NonstandardAttribute name=\"electrical_conductivity\" type=\"STRING\" value=\"0.500 mho/cm\"/>",
          "<StackupLayer layerOrGroupRef=\"DIELECTRIC1\" materialType=\"FR4\" thickness=\"0.059200\">\n"
          "<DoubleAttribute name=\"layer_dielectric\" value=\"4.200000\"/>",
          "<StackupLayer layerOrGroupRef=\"BOTTOM\" materialType=\"Copper\" thickness=\"0.001400\">\n"
          "<NonstandardAttribute name=\"electrical_conductivity\" type=\"STRING\" value=\"5.0 mho/cm\"/>",
          "<Layer name=\"DIELECTRIC1\" layerFunction=\"DIELCORE\"",
          // Pastes by name, masks with their material and dielectric constant, no thickness;
          // silkscreens not at all, and no placeholder dielectric beside a mask.
          "<StackupLayer layerOrGroupRef=\"SPTOP\" materialType=\"\" thickness=\"0.0\"/>\n"
          "<StackupLayer layerOrGroupRef=\"SMTOP\" materialType=\"Green\" thickness=\"0.0\">\n"
          "<DoubleAttribute name=\"layer_dielectric\" value=\"3.800000\"/>\n</StackupLayer>\n"
          "<StackupLayer layerOrGroupRef=\"TOP\"",
          "value=\"5.0 mho/cm\"/>\n</StackupLayer>\n"
          "<StackupLayer layerOrGroupRef=\"SMBOT\" materialType=\"Blue\" thickness=\"0.0\">\n"
          "<DoubleAttribute name=\"layer_dielectric\" "
          "value=\"3.500000\"/>\n</StackupLayer>\n</StackupGroup>"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    if (tsn::test::haveTool("xmllint")) {
        EXPECT_EQ(xmllint(dir / "board.xml"), "");
    }
}

TEST_F(IpcExportTest, EncipheredExportOpensOnlyWithItsPassword) {
    buildSmallBoard();
    tsn::test::TempDir dir;
    pcb::Ipc2581ExportOptions secret;
    secret.zip = false;
    secret.password = "s3cret";
    ASSERT_TRUE(pcb::ExportIpc2581ToFile((dir / "board.cvg").string(), secret).ok);
    const std::string bytes = tsn::test::readFile(dir / "board.cvg");
    EXPECT_EQ(bytes.find("<Component"), std::string::npos) << "nothing of the board in the clear";
    // The reader opens it with the password only.
    {
        ipc2581_import_test::RecordingFlow wrong;
        wrong.password = "wrong";
        ipc2581_test::RecordingHandler handler;
        EXPECT_FALSE(ipc2581_import_test::importFile(wrong, &handler, dir / "board.cvg").answer);
        EXPECT_TRUE(wrong.components.empty());
    }
    ipc2581_import_test::RecordingFlow flow;
    flow.password = "s3cret";
    ipc2581_test::RecordingHandler handler;
    ASSERT_TRUE(ipc2581_import_test::importFile(flow, &handler, dir / "board.cvg").answer);
    std::set<std::string> names;
    for (const auto& c : flow.components)
        names.insert(designName(c.refDes));
    EXPECT_TRUE(names.count("B1"));

    // The enciphered zip container, opened by another program: 7-Zip refuses it without the
    // password or with a wrong one, and with it gives back a document the schema accepts.
    if (!tsn::test::haveTool("7zz"))
        return;
    pcb::Ipc2581ExportOptions zipped;
    zipped.password = "s3cret";
    ASSERT_TRUE(pcb::ExportIpc2581ToFile((dir / "board.zip").string(), zipped).ok);
    const std::string zip = (dir / "board.zip").string();
    for (const char* wrong : {"-p", "-pwrong", "-ps3cre"})
        EXPECT_NE(tsn::test::runTool({"7zz", "t", wrong, zip}).exitCode, 0) << wrong;
    const tsn::test::ToolResult open =
        tsn::test::runTool({"7zz", "x", "-ps3cret", "-o" + (dir / "out").string(), zip});
    ASSERT_EQ(open.exitCode, 0) << open.output;
    ASSERT_TRUE(fs::exists(dir / "out" / "board.xml"));
    if (tsn::test::haveTool("xmllint")) {
        EXPECT_EQ(xmllint(dir / "out" / "board.xml"), "");
    }
}

TEST_F(IpcExportTest, AFailedMemoryExportLeavesNoPages) {
    buildSmallBoard();
    hideLayers();
    CIPC2581OutputMemory memory;
    EXPECT_FALSE(pcb::ExportIpc2581ToMemory(memory, nullptr).ok);
    EXPECT_EQ(memory.GetPageCount(), 0);
    EXPECT_EQ(memory.GetSize(), 0);
}

TEST(IpcExportClient, MemoryOutputPagesAndErrors) {
    CIPC2581OutputMemory m;
    EXPECT_EQ(m.GetSize(), 0);
    ASSERT_TRUE(m.Open("C:\\out\\NimbDesign.xml", true));
    EXPECT_EQ(m.GetFileName(), "NimbDesign.xml");
    EXPECT_EQ(m.GetPageCount(), 0); // open: nothing readable yet
    const std::string block(CIPC2581OutputMemory::kPageSize, 'x');
    m.Write(block.data(), block.size());
    m.Close();
    EXPECT_EQ(m.GetPageCount(), 2);
    EXPECT_EQ(m.PageFill(1), 0);
    EXPECT_EQ(m.GetSize(), CIPC2581OutputMemory::kPageSize);
    EXPECT_EQ(m.Bytes(), block);
    EXPECT_THROW(m.Write("a", 1), CIPC2581OutputMemoryError);
    // Seeking back and overwriting keeps the size.
    m.Open("NimbDesign.xml", true);
    m.Write("abcdef", 6);
    EXPECT_EQ(m.Seek(2, 0), 6);
    m.Write("Z", 1);
    EXPECT_EQ(m.Tell(), 3);
    EXPECT_THROW(m.Seek(CIPC2581OutputMemory::kPageSize, 0), CIPC2581OutputMemoryError);
    m.Close();
    EXPECT_EQ(m.Bytes(), "abZdef");
    m.Reset();
    EXPECT_EQ(m.GetSize(), 0);
    EXPECT_THROW(m.Tell(), CIPC2581OutputMemoryError);
    try {
        m.Write("a", 1);
    } catch (const CIPC2581OutputMemoryError& e) {
        EXPECT_EQ(e.GetErrorName() + ":\t" + e.GetDescription(),
                  "Export to memory errors:\tWriting data failure");
    }
}

TEST(IpcExportClient, HandlerAndProgress) {
    CIPC2581ExportErrorHandler h("x.xml");
    h.HandleError("Cat", IErrorHandler::Warning, "twice");
    h.HandleError("Cat", IErrorHandler::Warning, "twice");
    h.HandleError("Cat", IErrorHandler::Interrupt, "nothing");
    h.HandleError("Cat", IErrorHandler::Critical, "bad");
    EXPECT_EQ(h.CollectedMessages.size(), 2u);
    EXPECT_EQ(h.CollectedMessages["Cat:\ttwice"], 2);
    EXPECT_EQ(h.CollectedMessages.count("Critical Error! Cat:\tbad"), 1u);
    EXPECT_EQ(h.WorstSeverity(), IErrorHandler::Critical);
    CIPC2581ExportProgressIndicator p;
    p.SetRange(0, 200);
    EXPECT_EQ(p.Step(1), 1);
    EXPECT_EQ(p.SetPosition(100), 50);
    EXPECT_EQ(p.Step(-10), 45);
    EXPECT_EQ(p.Percentage(), 50); // Step never lowers it
}

TEST(IpcExportClient, SchemaNamesMapBothWays) {
    const std::pair<const char*, const char*> cases[] = {
        {"TOP", "TOP"},     {"N_1-a", "N_1-a"}, {"r0.06", "Q_r0_2E06"},   {"1", "Q_1"}, {"+5V", "Q__2B5V"},
        {"Q_x", "Q_Q_5Fx"}, {"", "Q_"},         {"a b:c", "Q_a_20b_3Ac"},
    };
    for (const auto& [name, mapped] : cases) {
        EXPECT_EQ(pcb::Ipc2581SchemaName(name), mapped);
        EXPECT_EQ(designName(mapped), name);
    }
    EXPECT_EQ(pcb::Ipc2581ContainerPath("/a.b/board"), "/a.b/board.zip");
    EXPECT_EQ(pcb::Ipc2581ContainerPath("/a/board.v1.xml"), "/a/board.v1.zip");
}

// The export of the small board read back by the suite's own reader: every component arrives
// with its side, rotation and place relative to the others, every net with its pins (names mapped
// back), and one package per footprint.
TEST_F(IpcExportTest, TheReaderGetsBackWhatTheBoardHolds) {
    buildSmallBoard();
    tsn::test::TempDir dir;
    const fs::path xml = dir / "round_trip.xml";
    pcb::Ipc2581ExportOptions plain;
    plain.zip = false;
    ASSERT_TRUE(pcb::ExportIpc2581ToFile(xml.string(), plain).ok);
    ipc2581_import_test::RecordingFlow flow;
    ipc2581_test::RecordingHandler handler;
    ASSERT_TRUE(ipc2581_import_test::importFile(flow, &handler, xml).answer);

    std::map<std::string, const IPC2581Structures::Component*> byName;
    for (const auto& c : flow.components)
        byName[designName(c.refDes)] = &c;
    ASSERT_EQ(byName.size(), 4u);
    for (const char* name : {"K1", "K2", "K3", "B1"})
        ASSERT_TRUE(byName.count(name)) << name;
    // Places relative to K1, in the file's unit: K2 1000 mils right, K3 500 right and 1000 up.
    auto at = [&](const char* n) { return byName[n]->location; };
    const double unit = at("K2").GetX() - at("K1").GetX();
    ASSERT_GT(unit, 0);
    EXPECT_NEAR(at("K2").GetY() - at("K1").GetY(), 0, unit * 1e-6);
    EXPECT_NEAR(at("K3").GetX() - at("K1").GetX(), unit / 2, unit * 1e-6);
    EXPECT_NEAR(at("K3").GetY() - at("K1").GetY(), unit, unit * 1e-6);
    EXPECT_NEAR(at("B1").GetY() - at("K1").GetY(), -unit / 2, unit * 1e-6);
    EXPECT_NEAR(byName["K2"]->xform.GetRotation(), 90, 1e-6);
    EXPECT_NEAR(byName["K3"]->xform.GetRotation(), 30, 1e-6);
    EXPECT_EQ(byName["K1"]->layerRef, byName["K2"]->layerRef);
    EXPECT_NE(byName["B1"]->layerRef, byName["K1"]->layerRef) << "the bottom part on the bottom side";
    EXPECT_EQ(byName["K1"]->packageRef, byName["K3"]->packageRef) << "one package per footprint";
    EXPECT_NE(byName["K1"]->packageRef, byName["B1"]->packageRef);

    std::map<std::string, std::set<std::string>> nets;
    for (const auto& n : flow.logicalNets)
        for (const auto& p : n.pins)
            nets[designName(n.name)].insert(designName(p->componentRef) + "." + designName(p->pin));
    EXPECT_EQ(nets["+5V"], (std::set<std::string>{"B1.1", "B1.2"}));
    EXPECT_EQ(nets["N1"], (std::set<std::string>{"K1.1", "K2.1", "K3.1"}));
    EXPECT_EQ(nets.count("UNUSED"), 0u) << "the empty net is left out";

    // Layers, the step, padstacks and features arrive as the file holds them.
    const std::string text = tsn::test::readFile(xml);
    std::set<std::string> written, read;
    for (size_t pos = text.find("<Layer name=\""); pos != std::string::npos;
         pos = text.find("<Layer name=\"", pos + 1)) {
        const size_t from = pos + 13;
        written.insert(text.substr(from, text.find('"', from) - from));
    }
    for (const auto& l : flow.layers)
        read.insert(l.name);
    EXPECT_EQ(read, written);
    EXPECT_EQ(flow.steps.size(), 1u);
    size_t padStacks = 0; // "<PadStack" elements, not "<PadStackDef" entries
    for (size_t p = text.find("<PadStack"); p != std::string::npos; p = text.find("<PadStack", p + 1))
        padStacks += text.compare(p, 12, "<PadStackDef") != 0;
    EXPECT_EQ(flow.padStacks.size(), padStacks);
    EXPECT_FALSE(flow.pads.empty());
    EXPECT_FALSE(flow.holes.empty());
    EXPECT_FALSE(flow.layerFeatures.empty());
}

} // namespace

namespace fieldwise {

namespace S = IPC2581Structures;
namespace X = pcb::ipcexport;
using ipc2581_import_test::RecordingFlow;

constexpr double kTol = 1e-6; // the file's six decimals

void near(const S::Point& got, const X::XY& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
}

// The steps of a line, arc, polyline or polygon as the reader built them.
std::vector<X::DrawStep> stepsOf(const S::Geometry* g) {
    std::vector<X::DrawStep> out;
    auto xy = [](const S::Point& p) { return X::XY{p.x, p.y}; };
    if (const auto* line = dynamic_cast<const S::SingleLine*>(g)) {
        out = {{xy(line->startPoint)}, {xy(line->endPoint)}};
    } else if (const auto* arc = dynamic_cast<const S::SingleArc*>(g)) {
        out = {{xy(arc->startPoint)}, {xy(arc->endPoint), true, xy(arc->center), arc->clockwise}};
    } else {
        const S::VectorPointers<S::PolyStep>* steps = nullptr;
        if (const auto* poly = dynamic_cast<const S::Polyline*>(g))
            steps = &poly->steps;
        else if (const auto* gon = dynamic_cast<const S::Polygon*>(g))
            steps = &gon->steps;
        for (const S::PolyStep* st : steps ? *steps : S::VectorPointers<S::PolyStep>{})
            out.push_back({{st->x, st->y},
                           st->IsArc(),
                           st->IsArc() ? xy(st->GetArcCenter()) : X::XY{},
                           st->IsArc() && st->IsArcClockwise()});
    }
    return out;
}

void sameSteps(const std::vector<X::DrawStep>& got, const std::vector<X::DrawStep>& want,
               const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        const std::string step = what + " step " + std::to_string(i);
        EXPECT_NEAR(got[i].at.x, want[i].at.x, kTol) << step;
        EXPECT_NEAR(got[i].at.y, want[i].at.y, kTol) << step;
        EXPECT_EQ(got[i].arc, want[i].arc) << step;
        if (want[i].arc && got[i].arc) {
            EXPECT_NEAR(got[i].centre.x, want[i].centre.x, kTol) << step;
            EXPECT_NEAR(got[i].centre.y, want[i].centre.y, kTol) << step;
            EXPECT_EQ(got[i].clockwise, want[i].clockwise) << step;
        }
    }
}

// A stroked line or outline of steps: one geometry of the shape's line width.
void sameStepsShape(const S::Shape* shape, const std::vector<X::DrawStep>& want, double width,
                    const std::string& what) {
    ASSERT_TRUE(shape) << what;
    ASSERT_EQ(shape->GetShapeType(), S::Shape::SHAPE_SIMPLE) << what;
    const auto& simple = static_cast<const S::ShapeSimple&>(*shape);
    ASSERT_EQ(simple.geometries.size(), 1u) << what;
    EXPECT_NEAR(simple.lineDesc.lineWidth, width, kTol) << what;
    EXPECT_EQ(simple.lineDesc.lineEnd, S::ROUND) << what;
    sameSteps(stepsOf(simple.geometries[0]), want, what);
}

// A text: one stroked line per stroke of the font.
void sameText(const S::Shape* shape, const X::TextItem& want, const std::string& what) {
    ASSERT_TRUE(shape) << what;
    ASSERT_EQ(shape->GetShapeType(), S::Shape::SHAPE_COMPLEX) << what;
    const auto& complex = static_cast<const S::ShapeComplex&>(*shape);
    ASSERT_EQ(complex.shapes.size(), want.strokes.size()) << what;
    for (size_t i = 0; i < want.strokes.size(); ++i)
        sameStepsShape(complex.shapes[i], {{want.strokes[i].first}, {want.strokes[i].second}}, want.width,
                       what + " stroke " + std::to_string(i));
}

void sameDrawing(const S::Shape* shape, const X::DrawingItem& want, const std::string& what) {
    sameStepsShape(shape, want.steps, want.width, what);
}

// A package drawing's markings: its lines, then its texts.
void sameMarkings(const S::VectorPointers<S::Marking>& got, const std::vector<X::DrawingItem>& lines,
                  const std::vector<X::TextItem>& texts, const std::string& what) {
    ASSERT_EQ(got.size(), lines.size() + texts.size()) << what;
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k]->markingUsage, 5) << what;
        if (k < lines.size())
            sameDrawing(got[k]->feature.get(), lines[k], what + " line");
        else
            sameText(got[k]->feature.get(), texts[k - lines.size()], what + " text");
    }
}

void sameOutline(const S::Shape* shape, const std::vector<X::DrawStep>& want, const std::string& what) {
    ASSERT_TRUE(shape) << what;
    ASSERT_FALSE(shape->geometries.empty()) << what;
    sameSteps(stepsOf(shape->geometries[0]), want, what);
}

// A standard primitive with the sizes of its pad shape (the reader adds its explicit geometry).
void samePrimitive(const S::Shape& got, const X::PadShape& want) {
    std::unique_ptr<S::Shape, void (*)(S::Shape*)> w(X::PadPrimitive(want), &S::Shape::Destroy);
    ASSERT_TRUE(w) << got.name;
    ASSERT_EQ(got.GetShapeType(), w->GetShapeType()) << got.name;
    switch (got.GetShapeType()) {
    case S::Shape::SHAPE_CIRCLE:
        EXPECT_NEAR(static_cast<const S::ShapeCircle&>(got).diameter,
                    static_cast<const S::ShapeCircle&>(*w).diameter, kTol);
        break;
    case S::Shape::SHAPE_RECT_CENTER:
    case S::Shape::SHAPE_OVAL: {
        const auto &a = static_cast<const S::ShapeRectCenter&>(got),
                   &b = static_cast<const S::ShapeRectCenter&>(*w);
        EXPECT_NEAR(a.width, b.width, kTol) << got.name;
        EXPECT_NEAR(a.height, b.height, kTol) << got.name;
        break;
    }
    case S::Shape::SHAPE_THERMAL: {
        const auto &a = static_cast<const S::ShapeThermal&>(got),
                   &b = static_cast<const S::ShapeThermal&>(*w);
        EXPECT_NEAR(a.innerDiameter, b.innerDiameter, kTol) << got.name;
        EXPECT_NEAR(a.outerDiameter, b.outerDiameter, kTol) << got.name;
        EXPECT_EQ(a.spokeCount, b.spokeCount) << got.name;
        EXPECT_NEAR(a.gap, b.gap, kTol) << got.name;
        EXPECT_NEAR(a.spokeStartAngle, b.spokeStartAngle, kTol) << got.name;
        break;
    }
    case S::Shape::SHAPE_DONUT: {
        const auto &a = static_cast<const S::ShapeDonut&>(got), &b = static_cast<const S::ShapeDonut&>(*w);
        EXPECT_NEAR(a.innerDiameter, b.innerDiameter, kTol) << got.name;
        EXPECT_NEAR(a.outerDiameter, b.outerDiameter, kTol) << got.name;
        break;
    }
    default:
        ADD_FAILURE() << got.name << ": a primitive the export does not write";
    }
    EXPECT_FALSE(got.geometries.empty()) << got.name << ": the reader adds the explicit geometry";
}

std::string attributeText(const S::IPC2581Attribute& a) {
    return a.name + "=" +
           (a.type == S::IPC2581Attribute::DOUBLE_ATTRIBUTE ? std::to_string(a.doubleValue) : a.textValue);
}

// Everything the run's export model holds, compared with what the reader handed over.
// What the data flows hand the writer one at a time, gathered.
struct Streamed {
    std::vector<X::ComponentItem> components;
    std::vector<X::NetItem> nets;
    std::vector<X::FeatureSet> sets; // those that hold something (the writer writes no empty set)
};

class Gather : public X::FeatureSink {
public:
    explicit Gather(X::FeatureSet& set) : set_(set) {}
    void pad(const X::PadItem& item) override { set_.pads.push_back(item); }
    void trace(const X::TraceItem& item) override { set_.traces.push_back(item); }
    void obstacle(const X::ObstacleItem& item) override { set_.obstacles.push_back(item); }
    void text(const X::TextItem& item) override { set_.texts.push_back(item); }
    void hole(const X::HoleItem& item) override { set_.holes.push_back(item); }

private:
    X::FeatureSet& set_;
};

Streamed streamed(X::DesignScan& scan) {
    Streamed s;
    scan.ForEachComponent([&](const X::ComponentItem& c) { s.components.push_back(c); });
    scan.ForEachNet(true, [&](const X::NetItem& n) { s.nets.push_back(n); });
    scan.ForEachSet([&](const X::SetHeader& header, const std::function<void(X::FeatureSink&)>& features) {
        X::FeatureSet set;
        static_cast<X::SetHeader&>(set) = header;
        Gather gather(set);
        features(gather);
        if (!set.pads.empty() || !set.traces.empty() || !set.obstacles.empty() || !set.texts.empty() ||
            !set.holes.empty())
            s.sets.push_back(std::move(set));
    });
    return s;
}

void compare(const X::ExportModel& m, const Streamed& st, const RecordingFlow& flow) {
    // Layers: the ordered layers, the dielectrics after the top copper, then the drill spans.
    std::vector<std::tuple<std::string, int, int, int, bool>> layers;
    for (size_t p = 0; p < m.layers.size(); ++p) {
        const X::LayerKind k = X::layerKind(m.layers[p].cls);
        layers.emplace_back(m.layers[p].name, k.function, k.side, k.context, m.layers[p].negative);
        if (int(p) == m.topPos)
            for (const std::string& d : m.dielectrics)
                layers.emplace_back(d, 16, 4, 1, false);
    }
    for (const auto& [key, span] : m.spans)
        layers.emplace_back(span.name, 10, 0, 1, false);
    ASSERT_EQ(flow.layers.size(), layers.size());
    size_t spanIndex = m.layers.size() + m.dielectrics.size();
    auto span = m.spans.begin();
    for (size_t i = 0; i < layers.size(); ++i) {
        const S::Layer& got = flow.layers[i];
        const auto& [name, function, side, context, negative] = layers[i];
        EXPECT_EQ(got.name, name);
        EXPECT_EQ(got.layerFunction, function) << name;
        EXPECT_EQ(got.side, side) << name;
        (void)context; // this revision's Layer has no context attribute
        EXPECT_EQ(got.polarity, negative) << name;
        if (i >= spanIndex) {
            EXPECT_EQ(got.span.fromLayer, m.layer(span->second.from)->name);
            EXPECT_EQ(got.span.toLayer, m.layer(span->second.to)->name);
            ++span;
        }
    }
    // The stackup.
    ASSERT_EQ(flow.stackups.size(), 1u);
    EXPECT_NEAR(flow.stackups[0].overallThickness, m.boardThickness, kTol);
    EXPECT_NEAR(flow.stackups[0].tolPlus, m.thicknessTolerance, kTol);
    EXPECT_NEAR(flow.stackups[0].tolMinus, m.thicknessTolerance, kTol);
    ASSERT_EQ(flow.stackupGroups.size(), 1u);
    EXPECT_EQ(flow.stackupGroups[0].name, "pcbdesign");
    ASSERT_EQ(flow.stackupGroups[0].layers.size(), m.stack.size());
    for (size_t i = 0; i < m.stack.size(); ++i) {
        const S::StackUpLayer& got = *flow.stackupGroups[0].layers[i];
        const X::ExportModel::StackEntry& want = m.stack[i];
        EXPECT_EQ(got.layerOrGroupRef, want.name);
        EXPECT_EQ(got.materialType, want.material) << want.name;
        EXPECT_NEAR(got.thickness, want.thickness, kTol) << want.name;
        std::vector<std::string> attributes, wanted;
        for (const S::IPC2581Attribute& a : got.attributes)
            attributes.push_back(attributeText(a));
        if (want.dielectric >= 0)
            wanted.push_back("layer_dielectric=" + std::to_string(want.dielectric));
        if (want.conductivity >= 0) {
            char text[64];
            std::snprintf(text, sizeof text,
                          want.conductivity == std::floor(want.conductivity) ? "%.1f mho/cm" : "%.3f mho/cm",
                          want.conductivity);
            wanted.push_back(std::string("electrical_conductivity=") + text);
        }
        EXPECT_EQ(attributes, wanted) << want.name;
    }
    // The step and its profile.
    EXPECT_EQ(flow.steps, std::vector<std::string>{"pcbdesign"});
    ASSERT_EQ(flow.profiles.size(), 1u);
    ASSERT_EQ(flow.profiles[0]->GetShapeType(), S::Shape::SHAPE_CONTOUR);
    const auto& contour = static_cast<const S::Contour&>(*flow.profiles[0]->geometries[0]);
    ASSERT_TRUE(contour.polygon);
    sameSteps(stepsOf(contour.polygon.get()), m.profile, "profile");
    // The standard dictionary: every pad shape with its sizes.
    ASSERT_EQ(flow.standardEntries.size(), m.shapes.size());
    for (const auto& entry : flow.standardEntries) {
        const auto it = m.shapes.find(entry->name);
        ASSERT_NE(it, m.shapes.end()) << entry->name;
        samePrimitive(*entry, it->second);
    }
    // No padstacks of its own: pads are placed as layer features and package pins.
    EXPECT_TRUE(flow.padStacks.empty());
    // Packages: header, outline, pins, silkscreen and assembly drawing.
    ASSERT_EQ(flow.packages.size(), m.packages.size());
    ASSERT_EQ(flow.packageOutlines.size(), m.packages.size());
    ASSERT_EQ(flow.drawings.size(), m.packages.size());
    size_t pin = 0, silkscreen = 0;
    for (size_t i = 0; i < m.packages.size(); ++i) {
        const X::PackageItem& want = m.packages[i];
        EXPECT_EQ(flow.packages[i].name, want.name);
        EXPECT_EQ(flow.packages[i].pinOne, want.pins.empty() ? "" : want.pins.front().number) << want.name;
        sameOutline(flow.packageOutlines[i].get(), want.outline, want.name + " outline");
        for (const X::PinItem& p : want.pins) {
            ASSERT_LT(pin, flow.packagePins.size());
            const S::Pin& got = flow.packagePins[pin++];
            EXPECT_EQ(got.number, p.number) << want.name;
            EXPECT_EQ(got.type, p.type) << want.name << " " << p.number;
            near(got.location, p.at, want.name + " pin " + p.number);
            ASSERT_TRUE(got.feature) << want.name;
            EXPECT_EQ(got.feature->name, p.shape) << want.name << " " << p.number;
        }
        if (!want.silk.empty() || !want.silkTexts.empty()) { // an empty silkscreen is not written
            ASSERT_LT(silkscreen, flow.silkscreens.size()) << want.name;
            const S::Silkscreen& silk = flow.silkscreens[silkscreen++];
            EXPECT_TRUE(silk.outlines.empty()) << want.name;
            sameMarkings(silk.markings, want.silk, want.silkTexts, want.name + " silkscreen");
        }
        const S::AssemblyDrawings& drawing = flow.drawings[i];
        sameOutline(drawing.outline.get(), want.outline, want.name + " assembly outline");
        sameMarkings(drawing.markings, want.assembly, want.assemblyTexts, want.name + " assembly drawing");
    }
    EXPECT_EQ(pin, flow.packagePins.size());
    EXPECT_EQ(silkscreen, flow.silkscreens.size());
    // Components.
    ASSERT_EQ(flow.components.size(), st.components.size());
    for (size_t i = 0; i < st.components.size(); ++i) {
        const S::Component& got = flow.components[i];
        const X::ComponentItem& want = st.components[i];
        EXPECT_EQ(got.refDes, want.refDes);
        EXPECT_EQ(got.packageRef, want.package) << want.refDes;
        EXPECT_EQ(got.layerRef, want.layer) << want.refDes;
        EXPECT_EQ(got.part, want.part) << want.refDes;
        EXPECT_EQ(got.mountType, want.mountType) << want.refDes;
        near(got.location, want.at, want.refDes);
        EXPECT_NEAR(got.xform.GetRotation(), want.rotation, kTol) << want.refDes;
        EXPECT_EQ(got.xform.GetMirror(), want.mirror) << want.refDes;
        std::vector<std::pair<std::string, std::string>> attributes;
        for (const S::IPC2581Attribute& a : got.attributes)
            attributes.emplace_back(a.name, a.textValue);
        EXPECT_EQ(attributes, want.attributes) << want.refDes;
    }
    // Logical nets with their pins and length limits; physical nets point by point.
    ASSERT_EQ(flow.logicalNets.size(), st.nets.size());
    std::vector<const X::NetItem*> physical;
    for (size_t i = 0; i < st.nets.size(); ++i) {
        const S::LogicalNet& got = flow.logicalNets[i];
        const X::NetItem& want = st.nets[i];
        EXPECT_EQ(got.name, want.name);
        std::vector<std::pair<std::string, std::string>> pins;
        for (const S::PinRef* p : got.pins)
            pins.emplace_back(p->componentRef, p->pin);
        EXPECT_EQ(pins, want.pins) << want.name;
        if (want.lengthMin + want.lengthMax > 0) {
            ASSERT_EQ(got.attributes.size(), 2u) << want.name;
            EXPECT_NEAR(std::stod(got.attributes[0].textValue), want.lengthMin, kTol) << want.name;
            EXPECT_NEAR(std::stod(got.attributes[1].textValue), want.lengthMax, kTol) << want.name;
        } else {
            EXPECT_TRUE(got.attributes.empty()) << want.name;
        }
        if (!want.points.empty())
            physical.push_back(&want);
    }
    ASSERT_EQ(flow.phyNets.size(), physical.size());
    for (size_t i = 0; i < physical.size(); ++i) {
        const S::PhyNet& got = flow.phyNets[i];
        const X::NetItem& want = *physical[i];
        EXPECT_EQ(got.name, "AllPhyNets");
        EXPECT_EQ(got.netName, want.name);
        ASSERT_EQ(got.points.size(), want.points.size()) << want.name;
        for (size_t k = 0; k < want.points.size(); ++k) {
            const S::PhyNetPoint& p = got.points[k];
            const X::NetPoint& w = want.points[k];
            near(p.location, w.at, want.name + " point");
            EXPECT_EQ(p.layerRef, w.layer) << want.name;
            EXPECT_EQ(p.netNode, w.middle ? 2 : 1) << want.name;
            EXPECT_EQ(p.exposure, w.exposure) << want.name;
            EXPECT_EQ(p.via, w.via ? 1 : 2) << want.name;
            ASSERT_TRUE(p.feature) << want.name;
            EXPECT_EQ(p.feature->name, w.shape) << want.name;
        }
    }
    // Layer features: set by set, its pads, tracks, texts and holes in the order written.
    ASSERT_EQ(flow.sets.size(), st.sets.size());
    size_t pad = 0, feature = 0, hole = 0;
    for (size_t i = 0; i < st.sets.size(); ++i) {
        const S::LayerFeatureSetHeader& got = flow.sets[i];
        const X::FeatureSet& want = st.sets[i];
        const std::string where = want.layer + " set " + std::to_string(i);
        EXPECT_EQ(got.layerRef, want.layer) << where;
        EXPECT_EQ(got.net, want.net) << where;
        EXPECT_EQ(got.padUsage, want.padUsage) << where;
        EXPECT_EQ(got.geometry, want.pour ? "COPPER_POUR" : "") << where;
        EXPECT_EQ(got.plate, want.drills ? 1 : 0) << where;
        for (const X::PadItem& w : want.pads) {
            ASSERT_LT(pad, flow.pads.size());
            const S::Pad& p = flow.pads[pad++];
            near(p.location, w.at, where + " pad");
            EXPECT_NEAR(p.xform.GetRotation(), w.rotation, kTol) << where;
            ASSERT_TRUE(p.feature) << where;
            EXPECT_EQ(p.feature->name, w.shape) << where;
            EXPECT_EQ(p.pinRef.componentRef, w.component) << where;
            EXPECT_EQ(p.pinRef.pin, w.pin) << where;
        }
        for (const X::TraceItem& w : want.traces) {
            ASSERT_LT(feature, flow.features.size());
            sameStepsShape(flow.features[feature++].feature.get(), w.steps, w.width, where + " track");
        }
        for (const X::ObstacleItem& w : want.obstacles) {
            ASSERT_LT(feature, flow.features.size());
            const S::LayerFeature& drawn = flow.features[feature++];
            if (!w.dot) {
                sameStepsShape(drawn.feature.get(), w.steps, w.width, where + " drawing");
                continue;
            }
            ASSERT_TRUE(drawn.feature && drawn.feature->GetShapeType() == S::Shape::SHAPE_CIRCLE) << where;
            EXPECT_NEAR(static_cast<const S::ShapeCircle&>(*drawn.feature).diameter, w.width, kTol) << where;
            ASSERT_EQ(drawn.locations.size(), 1u) << where;
            near(drawn.locations[0], w.steps.front().at, where + " dot");
        }
        for (const X::TextItem& w : want.texts) {
            ASSERT_LT(feature, flow.features.size());
            sameText(flow.features[feature++].feature.get(), w, where + " text");
        }
        for (const X::HoleItem& w : want.holes) {
            ASSERT_LT(hole, flow.holes.size());
            const S::Hole& h = flow.holes[hole++];
            EXPECT_EQ(h.name, w.name) << where;
            EXPECT_NEAR(h.diameter, w.diameter, kTol) << where;
            EXPECT_EQ(h.platingStatus, w.plating) << where;
            near(h.location, w.at, where + " hole");
        }
    }
    EXPECT_EQ(pad, flow.pads.size());
    EXPECT_EQ(feature, flow.features.size());
    EXPECT_EQ(hole, flow.holes.size());
}

// Exports the active design and reads it back; the run's model is compared with what arrived.
void exportAndCompare(const std::string& stem) {
    tsn::test::TempDir dir;
    const fs::path xml = dir / (stem + ".xml");
    pcb::Ipc2581ExportOptions plain;
    plain.zip = false;
    ASSERT_TRUE(pcb::ExportIpc2581ToFile(xml.string(), plain).ok);
    X::CIPC2581DBExporter root(nullptr, plain);
    root.CreateSubExporters();
    S::ContentInfo info;
    std::string design;
    ASSERT_TRUE(root.FillContentInfo(info, design, nullptr));
    RecordingFlow flow;
    ipc2581_test::RecordingHandler handler;
    ASSERT_TRUE(ipc2581_import_test::importFile(flow, &handler, xml).answer);
    for (const auto& report : handler.reports)
        ADD_FAILURE() << stem << ": " << report.category << ": " << report.description;
    compare(root.Model(), streamed(root.Scan()), flow);
}

} // namespace fieldwise

// What the export wrote arrives through the suite's reader field by field: every layer with its
// function, side and polarity, the stackup, the step's profile, every pad shape of the
// dictionary, package, pin, package drawing, component with its attributes, logical and physical
// net, and every set of every layer with its pads, tracks, texts and holes. Pad shapes are
// compared by their sizes (the reader adds their explicit geometry) and placed pads by the name
// of the dictionary entry they use.
TEST_F(IpcExportTest, TheReaderGetsBackEveryFieldTheExportWrote) {
    buildSmallBoard();
    const int32_t sst = layerNamed("SST"), ast = layerNamed("AST");
    footprintLine(1, sst,
                  {{-mil(150), mil(150), 0}, {0, mil(150), 0}, {0, 0, ObsCornerClockwise}, {mil(150), 0, 0}});
    footprintLine(1, ast, {{-mil(150), -mil(150), 0}, {mil(150), -mil(150), 0}, {mil(150), mil(150), 0}});
    text(0, sst, "REV A");
    text(1, ast, "F1 ONLY");
    uint8_t n[NetRec::size];
    NetGet(1, n);
    setField(n, NetRec::maxLength, mil(2000));
    NetPut(1, n);
    userAttribute(1, 121, "0.25 in");
    storeStackup({"1,62.000000,50.000000,10,0.000000,1.00,0.000000,1.00,2,0", "7,SMT,Green,3.800000",
                  "3,TOP,Copper,1.400000,0.500000,1", "1,CORE,FR4,59.200000,4.200000,0.020000",
                  "5,BOT,Copper,1.400000,5.000000,1"});
    fieldwise::exportAndCompare("small_board");
}

TEST_F(IpcExportTest, TheReaderGetsBackEveryFieldOfTheFlowAndAGeneratedBoard) {
    {
        SCOPED_TRACE("routed and poured flow board");
        tsn::test::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(loadRoutedAndPouredFlowBoard(dir.path()));
        fieldwise::exportAndCompare("flow_board");
    }
    {
        SCOPED_TRACE("generated board");
        generatedBoardWithDrills(40, 3);
        fieldwise::exportAndCompare("generated_board");
    }
}
