#include "board_generator.h"

#include "boarddb/args.h"
#include "boarddb/color_rec.h"
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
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
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/reports.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace pcbgen {
namespace {

using namespace boarddb;

constexpr int32_t kMil = 60;
constexpr int32_t kCell = 400 * kMil;

int32_t name(const std::string& text) {
    return int32_t(NameCreate(text.c_str()));
}

void nameLayer(int32_t layer, const char* text, int16_t flags) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    setField(r, LevRec::name, name(text));
    setField(r, LevRec::nickname, name(text));
    setField(r, LevRec::flags, int16_t(getField(r, LevRec::flags) | flags));
    LevPut(layer, r);
}

// A padstack with pads of the shape and half sizes on the copper layers given and, when drilled,
// on the drill layer.
int32_t padstack(const char* text, uint8_t shape, int32_t hx, int32_t hy, std::vector<int32_t> layers, bool drilled,
                 int32_t id = 0) {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, name(text));
    if (drilled)
        layers.push_back(4);
    for (int32_t lev : layers) {
        uint8_t* d = element(r.data(), ThruRec::pads, lev);
        const int32_t x = lev == 4 ? std::min(hx, hy) : hx, y = lev == 4 ? std::min(hx, hy) : hy;
        setBox(d, ThruPad::extents, {x, y, x, y});
        setField(d, ThruPad::shape, lev == 4 ? ThruShapeRound : shape);
    }
    if (id == 0)
        id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

int32_t padstack(const char* text, uint8_t shape, int32_t radius, std::vector<int32_t> layers, bool drilled,
                 int32_t id = 0) {
    return padstack(text, shape, radius, radius, std::move(layers), drilled, id);
}

struct Footprint {
    int32_t id;
    std::vector<std::pair<int32_t, int32_t>> pads;
};

Footprint footprint(const std::string& text, const std::vector<std::pair<int32_t, int32_t>>& pads,
                    const std::vector<int32_t>& padstacks) {
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(int32_t(pads.size()))));
    setField(r.data(), SymRec::name, name(text));
    setField(r.data(), SymRec::padCount, int16_t(pads.size()));
    for (size_t i = 0; i < pads.size(); ++i) {
        uint8_t* p = element(r.data(), SymRec::pads, int32_t(i));
        setField(p, SymPad::pinName, name(std::to_string(i + 1)));
        setField(p, SymPad::x, pads[i].first);
        setField(p, SymPad::y, pads[i].second);
        setField(p, SymPad::padstack, int16_t(padstacks[i % padstacks.size()]));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return {id, pads};
}

void obstacle(int16_t owner, uint8_t kind, uint8_t layer, int16_t net, int32_t width,
              const std::vector<std::pair<int32_t, int32_t>>& corners) {
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    const int32_t id = UnionCreate(DbKind::Obs);
    DbDefault(DbKind::Obs, o.data(), id);
    setField(o.data(), ObsRec::obsKind, kind);
    setField(o.data(), ObsRec::owner, owner);
    setField(o.data(), ObsRec::layer, layer);
    setField(o.data(), ObsRec::net, net);
    setField(o.data(), ObsRec::width, width);
    setField(o.data(), ObsRec::cornerCount, int16_t(corners.size()));
    for (size_t k = 0; k < corners.size(); ++k) {
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::x, corners[k].first);
        setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::y, corners[k].second);
    }
    UnionPut(DbKind::Obs, id, o.data());
}

void text(int16_t owner, uint8_t layer, int32_t x, int32_t y, const std::string& s) {
    uint8_t t[TextRec::size];
    const int32_t id = UnionCreate(DbKind::Text);
    DbDefault(DbKind::Text, t, id);
    setField(t, TextRec::owner, owner);
    setField(t, TextRec::layer, layer);
    setField(t, TextRec::x, x);
    setField(t, TextRec::y, y);
    std::snprintf(reinterpret_cast<char*>(bytesAt(t, TextRec::text)), TextRec::text.size, "%s", s.c_str());
    UnionPut(DbKind::Text, id, t);
}

std::vector<std::pair<int32_t, int32_t>> rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
}

struct Pad {
    int32_t comp, pin, x, y;
};

int32_t net(const std::string& text) {
    uint8_t r[NetRec::size];
    const int32_t id = NetCreate();
    NetGet(id, r);
    setField(r, NetRec::name, name(text));
    setField(r, NetRec::width, 8 * kMil);
    NetPut(id, r);
    return id;
}

} // namespace

Board generateBoard(const BoardShape& shape) {
    std::mt19937_64 rng(shape.seed);
    Board board;
    DbRec h;
    DbGet(&h);
    while (h.layerCount < 4) {
        LevCreate();
        DbGet(&h);
    }
    nameLayer(1, "TOP", 0);
    nameLayer(2, "GND", LevFlagPlane);
    nameLayer(3, "BOT", 0);
    nameLayer(4, "DRL", 0x20);

    const int32_t through = padstack("PAD60", ThruShapeRound, 30 * kMil, {1, 2, 3}, true);
    const int32_t square = padstack("SQ60", ThruShapeSquare, 30 * kMil, {1, 2, 3}, true);
    const int32_t smd = padstack("SMD40", ThruShapeSquare, 20 * kMil, {1}, false);
    board.viaPadstack = padstack("VIA24", ThruShapeRound, 12 * kMil, {1, 2, 3}, true, 1);
    board.undrilledVia = padstack("NODRILL", ThruShapeRound, 12 * kMil, {1, 3}, false, 2);

    std::vector<Footprint> fps;
    // Slot widths of the row layout (common parts only) and the quarter turns each part may take.
    std::vector<int32_t> slot;
    std::vector<int> turns;
    if (shape.commonParts) {
        const int32_t chip = padstack("R0603", ThruShapeRectangle, 18 * kMil, 19 * kMil, {1}, false);
        const int32_t gull = padstack("SO8PAD", ThruShapeRectangle, 12 * kMil, 30 * kMil, {1}, false);
        std::vector<std::pair<int32_t, int32_t>> eight, sixteen;
        for (int32_t i = 0; i < 4; ++i)
            eight.emplace_back((i * 50 - 75) * kMil, -106 * kMil);
        for (int32_t i = 0; i < 4; ++i)
            eight.emplace_back((75 - i * 50) * kMil, 106 * kMil);
        for (int32_t i = 0; i < 8; ++i)
            sixteen.emplace_back((i * 100 - 350) * kMil, -150 * kMil);
        for (int32_t i = 0; i < 8; ++i)
            sixteen.emplace_back((350 - i * 100) * kMil, 150 * kMil);
        std::vector<int32_t> dip(16, through);
        dip[0] = square;
        fps.push_back(footprint("C0603", {{-31 * kMil, 0}, {31 * kMil, 0}}, {chip}));
        fps.push_back(footprint("SOIC8", eight, {gull}));
        fps.push_back(footprint("DIP16", sixteen, dip));
        slot = {150 * kMil, 350 * kMil, 850 * kMil};
        turns = {4, 4, 2};
        const int32_t outline[3][2] = {{60, 30}, {100, 80}, {400, 130}};
        for (size_t k = 0; k < fps.size(); ++k)
            obstacle(int16_t(fps[k].id), ObsKindComponentOutline, 0, ObsRec::noNet, 5 * kMil,
                     rectangle(-outline[k][0] * kMil, -outline[k][1] * kMil, outline[k][0] * kMil,
                               outline[k][1] * kMil));
    } else {
        fps.push_back(footprint("GEN2", {{-40 * kMil, 0}, {40 * kMil, 0}}, {smd}));
        fps.push_back(footprint("GEN2TH", {{-50 * kMil, 0}, {50 * kMil, 0}}, {through, square}));
        std::vector<std::pair<int32_t, int32_t>> eight, sixteen;
        for (int32_t i = 0; i < 8; ++i)
            eight.emplace_back((i % 4 - 2) * 50 * kMil, (i < 4 ? -1 : 1) * 100 * kMil);
        for (int32_t i = 0; i < 16; ++i)
            sixteen.emplace_back((i % 8 - 4) * 40 * kMil, (i < 8 ? -1 : 1) * 120 * kMil);
        fps.push_back(footprint("GEN8", eight, {square, through}));
        fps.push_back(footprint("GEN16", sixteen, {smd, through}));
        // Every footprint carries a drawn outline on the top layer and a text.
        for (const Footprint& fp : fps) {
            obstacle(int16_t(fp.id), ObsKindFreeTrace, 1, ObsRec::noNet, 5 * kMil,
                     rectangle(-150 * kMil, -150 * kMil, 150 * kMil, 150 * kMil));
            text(int16_t(fp.id), 1, 0, 160 * kMil, "FP");
        }
    }

    // Common parts go in rows of 450 mils, each part in a slot of its own width, the rows about as
    // long as the board is high; the others on a grid of square cells.
    constexpr int32_t kRow = 450 * kMil;
    const auto side = int32_t(std::ceil(std::sqrt(double(shape.components))));
    const auto rowLength = int32_t(std::ceil(std::sqrt(double(shape.components) * 280 * kMil * kRow)));
    const int32_t extent = shape.commonParts ? rowLength : side * kCell;
    const int32_t origin = shape.centred ? -extent / 2 : kCell;
    int32_t rowX = origin, rowY = origin, highX = origin, highY = origin;
    std::vector<Pad> pads;
    const int16_t rotations[] = {0, 5400, 10800, 16200};
    for (int32_t i = 0; i < shape.components; ++i) {
        const int32_t roll = int32_t(rng() % 100);
        size_t kind;
        int32_t x, y;
        int16_t rotation;
        if (shape.commonParts) {
            kind = roll < 60 ? 0 : roll < 90 ? 1 : 2;
            rotation = rotations[rng() % uint64_t(turns[kind]) * (4 / uint64_t(turns[kind]))];
            if (rowX + slot[kind] > origin + rowLength && rowX > origin)
                rowX = origin, rowY += kRow;
            x = rowX + slot[kind] / 2, y = rowY + kRow / 2;
            rowX += slot[kind];
            highX = std::max(highX, rowX), highY = rowY + kRow;
        } else {
            kind = size_t(roll < 40 ? 0 : roll < 70 ? 1 : roll < 90 ? 2 : 3);
            x = origin + (i % side) * kCell, y = origin + (i / side) * kCell;
            rotation = rotations[rng() % 4];
        }
        const Footprint& fp = fps[kind];
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, name("U" + std::to_string(i + 1)));
        setField(c, CompRec::x, x);
        setField(c, CompRec::y, y);
        setField(c, CompRec::rotation, rotation);
        setField(c, CompRec::footprint, int16_t(fp.id));
        const int32_t id = CompCreate();
        CompPut(id, c);
        CompGet(id, c);
        for (size_t p = 0; p < fp.pads.size(); ++p) {
            uint8_t pad[SymPad::size];
            SymGetPad(c, int32_t(p + 1), pad);
            pads.push_back({id, int32_t(p + 1), getField(pad, SymPad::x), getField(pad, SymPad::y)});
        }
        if (i % 4 == 0)
            obstacle(int16_t(-id), ObsKindCopper, 3, int16_t(i % 8 == 0 ? -1 : ObsRec::noNet), 2 * kMil,
                     rectangle(-100 * kMil, 140 * kMil, 100 * kMil, 180 * kMil));
        if (i % 2 == 0)
            text(int16_t(-id), 1, -60 * kMil, -180 * kMil, "U" + std::to_string(i + 1));
    }
    if (shape.commonParts) {
        const int32_t margin = 200 * kMil;
        obstacle(0, ObsKindBoardOutline, 0, ObsRec::noNet, 10 * kMil,
                 rectangle(origin - margin, origin - margin, highX + margin, highY + margin));
    } else {
        const int32_t low = origin - kCell, high = origin + side * kCell;
        obstacle(0, ObsKindBoardOutline, 0, ObsRec::noNet, 10 * kMil, rectangle(low, low, high, high));
    }
    const int32_t spanX = std::max(1, highX - origin) / kCell + 1, spanY = std::max(1, highY - origin) / kCell + 1;
    for (int32_t k = 0; k < side / 4; ++k) {
        const uint64_t cellsX = uint64_t(shape.commonParts ? spanX : side);
        const uint64_t cellsY = uint64_t(shape.commonParts ? spanY : side);
        const int32_t x = origin + int32_t(rng() % cellsX) * kCell + kCell / 2;
        const int32_t y = origin + int32_t(rng() % cellsY) * kCell + kCell / 2;
        obstacle(0, ObsKindTraceKeepout, uint8_t(1 + 2 * (k % 2)), ObsRec::noNet, 0,
                 rectangle(x, y, x + 60 * kMil, y + 60 * kMil));
        text(0, 3, x, y - 30 * kMil, "K" + std::to_string(k));
    }

    // Nets: ground takes a tenth of the pads; the rest go to small nets of neighbouring pads.
    std::shuffle(pads.begin(), pads.end(), rng);
    const size_t onNets = std::min<size_t>(size_t(0.9 * double(pads.size())), size_t(shape.maxConnections * 1.3));
    pads.resize(onNets);
    std::vector<std::vector<Pad>> nets;
    std::vector<int32_t> netIds;
    const size_t ground = std::max<size_t>(2, onNets / 10);
    board.groundNet = net("GND");
    netIds.push_back(board.groundNet);
    nets.emplace_back(pads.begin(), pads.begin() + std::ptrdiff_t(ground));
    if (shape.commonParts) {
        // Bands of two cells, left to right and back again, so that each link is short.
        std::sort(nets[0].begin(), nets[0].end(), [](const Pad& a, const Pad& b) {
            const int32_t ba = a.y / (2 * kCell), bb = b.y / (2 * kCell);
            if (ba != bb)
                return ba < bb;
            return ba % 2 ? a.x > b.x : a.x < b.x;
        });
    }
    std::stable_sort(pads.begin() + std::ptrdiff_t(ground), pads.end(), [](const Pad& a, const Pad& b) {
        return std::pair(a.y / (2 * kCell), a.x / (2 * kCell)) < std::pair(b.y / (2 * kCell), b.x / (2 * kCell));
    });
    for (size_t next = ground; next + 2 <= pads.size();) {
        const size_t n = std::min<size_t>(2 + rng() % 4, pads.size() - next);
        netIds.push_back(net("N" + std::to_string(netIds.size())));
        nets.emplace_back(pads.begin() + std::ptrdiff_t(next), pads.begin() + std::ptrdiff_t(next + n));
        next += n;
    }
    uint8_t attr[AttrRec::size] = {};
    setField(attr, AttrRec::key, uint8_t(AttrKeyNetLayer12));
    setField(attr, AttrRec::majorKind, uint8_t(DbKind::Net));
    setField(attr, AttrRec::majorId, int16_t(board.groundNet));
    setField(attr, AttrRec::minorId, int16_t(board.planeLayer));
    setField(attr, AttrRec::number, 1); // an attribute with neither text nor number counts as absent
    AttrPut(attr);

    int32_t made = 0;
    for (size_t i = 0; i < nets.size() && made < shape.maxConnections; ++i) {
        std::vector<Pad> order = nets[i];
        if (!(shape.commonParts && i == 0))
            std::shuffle(order.begin(), order.end(), rng);
        for (size_t k = 0; k + 1 < order.size() && made < shape.maxConnections; ++k, ++made) {
            const Pad& a = order[k];
            const Pad& b = order[k + 1];
            std::vector<Corner> corners;
            const bool routed = double(rng() % 1000) < shape.routedShare * 1000;
            if (!routed) {
                corners = {{a.x, a.y, 0, 0}, {b.x, b.y, 0, 0}};
            } else {
                // Top to a via at the bend, then the bottom layer; a gap leaves the first leg unrouted.
                const bool gap = double(rng() % 1000) < shape.gapShare * 1000;
                const int32_t via = rng() % 10 == 0 ? board.undrilledVia : board.viaPadstack;
                if (a.x == b.x || a.y == b.y)
                    corners = {{a.x, a.y, gap ? 0 : 1, 0}, {b.x, b.y, 0, 0}};
                else
                    corners = {{a.x, a.y, gap ? 0 : 1, 0}, {a.x, b.y, 3, via}, {b.x, b.y, 0, 0}};
            }
            for (Corner& c : corners)
                c.width = c.layer != 0 ? 8 * kMil : 0;
            addConnection(netIds[i], int16_t(a.comp), int16_t(a.pin), int16_t(b.comp), int16_t(b.pin), corners);
        }
    }
    DbCalcMinMax(0, 0);
    return board;
}

int32_t milsToBase(double mils) {
    DbRec h{};
    DbGet(&h);
    return int32_t(std::lround(mils / 1000 / h.inchesPerBase));
}

int32_t addFootprint(const char* name, const std::vector<std::tuple<int32_t, int32_t, int32_t>>& pads) {
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(int32_t(std::max<size_t>(pads.size(), 1)))));
    setField(r.data(), SymRec::name, int32_t(NameCreate(name)));
    setField(r.data(), SymRec::padCount, int16_t(pads.size()));
    for (size_t i = 0; i < pads.size(); ++i) {
        uint8_t* p = element(r.data(), SymRec::pads, int32_t(i));
        setField(p, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(p, SymPad::x, std::get<0>(pads[i]));
        setField(p, SymPad::y, std::get<1>(pads[i]));
        setField(p, SymPad::padstack, int16_t(std::get<2>(pads[i])));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return id;
}

void addConnection(int32_t net, int16_t fromComp, int16_t fromPin, int16_t toComp, int16_t toPin,
                   const std::vector<Corner>& corners) {
    std::vector<uint8_t> r(ConnRec::bufferSize, 0);
    setField(r.data(), ConnRec::net, int16_t(net));
    setField(r.data(), ConnRec::fromComp, fromComp);
    setField(r.data(), ConnRec::fromPin, fromPin);
    setField(r.data(), ConnRec::toComp, toComp);
    setField(r.data(), ConnRec::toPin, toPin);
    setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* e = element(r.data(), ConnRec::corners, int32_t(i));
        setField(e, ConnCorner::x, corners[i].x);
        setField(e, ConnCorner::y, corners[i].y);
        setField(e, ConnCorner::layer, uint8_t(corners[i].layer));
        setField(e, ConnCorner::via, uint8_t(corners[i].via));
        setField(e, ConnCorner::width, corners[i].width);
    }
    ConnPut(ConnCreate(), r.data());
}

bool startBoardDb(const std::filesystem::path& work, const char* program) {
    std::error_code ec;
    std::filesystem::create_directories(work, ec);
    SetWorkFolder(work.c_str());
    ParseArgs("-b");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, program) != 1) {
        std::fprintf(stderr, "BoardDb could not start (TSN_HOME must hold its catalogue)\n");
        return false;
    }
    return true;
}

Board newGeneratedBoard(const BoardShape& shape) {
    CreateDatabase("bench.qel");
    DbRec h;
    DbGet(&h);
    h.viaPadstackCount = 2;
    h.padstackCount = 2;
    DbPut(&h);
    DbInit();
    return generateBoard(shape);
}

void addFilm(const std::vector<std::array<uint32_t, 4>>& entries) {
    std::vector<uint8_t> r(ReportRec::size);
    setField(r.data(), ReportRec::colourCount, int16_t(entries.size()));
    for (size_t k = 0; k < entries.size(); ++k) {
        uint8_t* e = element(r.data(), ReportRec::colours, int32_t(k));
        setField(e, ColorRec::objectClass, uint8_t(entries[k][0]));
        setField(e, ColorRec::subKind, uint8_t(entries[k][1]));
        setField(e, ColorRec::layer, uint8_t(entries[k][2]));
        setField(e, ColorRec::value, entries[k][3]);
    }
    DbReportPut(DbReportCreate(), r.data());
}

} // namespace pcbgen
