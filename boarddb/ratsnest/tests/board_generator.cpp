/*
 * Fills the active database with a reproducible random board, in the order in which the records
 * depend on each other: a round padstack, the footprints that use it, components on a square grid
 * of cells, then nets and connections. Placed pads are collected as PadRefs with absolute
 * positions, and this one list is shuffled, cut to the share on nets and divided among the nets.
 * One random generator serves every step, so an added, removed or moved draw changes the rest of
 * the board for a given seed. The extents are computed last.
 */
#include "board_generator.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace ratsnest_gen {
namespace {

using namespace boarddb;

constexpr int32_t kMil = 60;          // base units per mil of a new design
// The widest footprint, GEN16, spans 350 mil between its outer pad centres, 374 mil with a 12 mil
// radius at both ends, so parts in neighbouring cells do not touch. A wider footprint needs a
// larger cell.
constexpr int32_t kCell = 400 * kMil; // one component per cell
constexpr int32_t kPadRadius = 12 * kMil;

struct Footprint {
    int32_t id;
    std::vector<std::pair<int32_t, int32_t>> pads;
};

int32_t makePadstack() {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, int32_t(NameCreate("GENPAD")));
    DbRec h;
    DbGet(&h);
    for (int32_t lev = 1; lev <= h.layerCount; ++lev) {
        uint8_t* d = element(r.data(), ThruRec::pads, lev);
        setBox(d, ThruPad::extents, {kPadRadius, kPadRadius, kPadRadius, kPadRadius});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    const int32_t id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

Footprint makeFootprint(const char* name, std::vector<std::pair<int32_t, int32_t>> pads, int32_t padstack) {
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(int32_t(pads.size()))));
    setField(r.data(), SymRec::name, int32_t(NameCreate(name)));
    setField(r.data(), SymRec::padCount, int16_t(pads.size()));
    for (size_t i = 0; i < pads.size(); ++i) {
        uint8_t* p = element(r.data(), SymRec::pads, int32_t(i));
        setField(p, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(p, SymPad::x, pads[i].first);
        setField(p, SymPad::y, pads[i].second);
        setField(p, SymPad::padstack, int16_t(padstack));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return {id, std::move(pads)};
}

std::vector<Footprint> makeFootprints(int32_t padstack) {
    std::vector<Footprint> fps;
    fps.push_back(makeFootprint("GEN2", {{-40 * kMil, 0}, {40 * kMil, 0}}, padstack));
    for (const int32_t n : {8, 16}) {
        std::vector<std::pair<int32_t, int32_t>> pads;
        // For n = 8 each row holds four pads at x = -100, -50, 0 and 50 mil; pads 0 to 3 lie at y
        // = -100 mil, pads 4 to 7 at y = 100 mil.
        for (int32_t i = 0; i < n; ++i)
            pads.emplace_back((i % (n / 2) - n / 4) * 50 * kMil, (i < n / 2 ? -1 : 1) * 100 * kMil);
        fps.push_back(makeFootprint(("GEN" + std::to_string(n)).c_str(), pads, padstack));
    }
    std::vector<std::pair<int32_t, int32_t>> grid;
    for (int32_t i = 0; i < 64; ++i)
        grid.emplace_back((i % 8 - 4) * 40 * kMil, (i / 8 - 4) * 40 * kMil);
    fps.push_back(makeFootprint("GEN64", grid, padstack));
    return fps;
}

int32_t makeNet(const std::string& name) {
    std::vector<uint8_t> r(NetRec::size);
    const int32_t id = NetCreate();
    NetGet(id, r.data());
    setField(r.data(), NetRec::name, int32_t(NameCreate(name.c_str())));
    setField(r.data(), NetRec::width, 8 * kMil);
    setField(r.data(), NetRec::style, NetStyleOrthogonal);
    NetPut(id, r.data());
    return id;
}

enum class Route { Unrouted, Routed, HalfRouted };

// A connection from a to b: unrouted, routed along an L (on one layer, or through a via at the
// bend from layer 1 to layer 2), or routed from a to half way and unrouted on to b. Returns
// whether it has a via.
bool addConnection(int32_t net, const PadRef& a, const PadRef& b, Route how, int32_t layer, bool via) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    setField(r.data(), ConnRec::fromComp, int16_t(a.comp));
    setField(r.data(), ConnRec::fromPin, int16_t(a.pin));
    setField(r.data(), ConnRec::toComp, int16_t(b.comp));
    setField(r.data(), ConnRec::toPin, int16_t(b.pin));
    setField(r.data(), ConnRec::net, int16_t(net));
    struct Corner {
        int32_t x, y;
        int32_t layer;
        bool via;
    };
    const bool bend = a.x != b.x && a.y != b.y;
    // A via needs a bend to sit on, so the request is dropped for pads in line with each other and
    // for connections not fully routed; the returned value tells the caller what was really
    // placed.
    via = via && how == Route::Routed && bend;
    // A corner's layer is that of the segment leaving it, and 0 leaves the segment unrouted. With
    // a via the track starts on layer 1 whatever `layer` says.
    std::vector<Corner> corners{{a.x, a.y, how == Route::Unrouted ? 0 : via ? 1 : layer, false}};
    if (how == Route::Routed && bend) {
        corners.push_back({a.x, b.y, via ? 2 : layer, via});
    } else if (how == Route::HalfRouted) {
        corners.push_back({a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, 0, false});
    }
    corners.push_back({b.x, b.y, 0, false});
    setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* c = element(r.data(), ConnRec::corners, int32_t(i));
        setField(c, ConnCorner::x, corners[i].x);
        setField(c, ConnCorner::y, corners[i].y);
        setField(c, ConnCorner::via, uint8_t(corners[i].via ? 1 : 0));
        if (i + 1 < corners.size()) {
            setField(c, ConnCorner::layer, uint8_t(corners[i].layer));
            setField(c, ConnCorner::width, corners[i].layer != 0 ? 8 * kMil : 0);
        }
    }
    ConnPut(ConnCreate(), r.data());
    return via;
}

} // namespace

int32_t generatedPadRadius() {
    return kPadRadius;
}

GeneratedBoard generateBoard(const BoardShape& shape) {
    std::mt19937_64 rng(shape.seed);
    GeneratedBoard board;
    board.padstack = makePadstack();
    if (shape.viaShare > 0) {
        // The design's via padstack takes the pads' shape.
        std::vector<uint8_t> pad(ThruRec::size);
        ThruGet(board.padstack, pad.data());
        setField(pad.data(), ThruRec::name, int32_t(NameCreate("GENVIA")));
        ThruPut(1, pad.data());
    }
    const std::vector<Footprint> fps = makeFootprints(board.padstack);

    // Components: mostly two-pad parts, some packages of 8, 16 and 64 pads.
    std::vector<int32_t> kinds;
    // With a component count the loop runs until that many kinds are drawn, otherwise until their
    // pads reach shape.pads. The two-pad part is always accepted, so an odd pad count ends one pad
    // over.
    for (int32_t placed = 0;
         shape.components > 0 ? int32_t(kinds.size()) < shape.components : placed < shape.pads;) {
        const int32_t roll = int32_t(rng() % 100);
        int32_t k = roll < 70 ? 0 : roll < 85 ? 1 : roll < 95 ? 2 : 3;
        // A package too big for the pads still to place is swapped for the next smaller: with 990
        // of 1000 placed, a 64-pad draw becomes 8 pads, since 16 would give 1006.
        while (shape.components <= 0 && k > 0 && placed + int32_t(fps[size_t(k)].pads.size()) > shape.pads)
            --k;
        kinds.push_back(k);
        placed += int32_t(fps[size_t(k)].pads.size());
    }
    const auto side = int32_t(std::ceil(std::sqrt(double(kinds.size()))));
    std::vector<PadRef> pads;
    size_t cell = 0;
    for (size_t i = 0; i < kinds.size(); ++i) {
        // A coincident component takes the previous one's place and footprint.
        const bool onPrevious =
            i > 0 && shape.coincidentShare > 0 && double(rng() % 1000) < shape.coincidentShare * 1000;
        // `cell` stays put for a coincident component, so a run of them stacks up in one cell. The
        // next separate component takes the cell of its own index: if component 2 lies on
        // component 1, component 3 goes to cell 3 and cell 2 stays empty.
        if (onPrevious)
            kinds[i] = kinds[i - 1];
        else
            cell = i;
        const Footprint& fp = fps[size_t(kinds[i])];
        const int32_t x = int32_t(cell % size_t(side)) * kCell, y = int32_t(cell / size_t(side)) * kCell;
        std::vector<uint8_t> c(CompRec::size);
        setField(c.data(), CompRec::name, int32_t(NameCreate(("U" + std::to_string(i + 1)).c_str())));
        setField(c.data(), CompRec::x, x);
        setField(c.data(), CompRec::y, y);
        setField(c.data(), CompRec::footprint, int16_t(fp.id));
        const int32_t id = CompCreate();
        CompPut(id, c.data());
        for (int32_t a = 1; a <= shape.attributesPerComponent; ++a) {
            std::vector<uint8_t> attr(AttrRec::size);
            setField(attr.data(), AttrRec::key, AttrKeyUser);
            setField(attr.data(), AttrRec::majorKind, uint8_t(DbKind::Comp));
            setField(attr.data(), AttrRec::majorId, int16_t(id));
            setField(attr.data(), AttrRec::minorId, int16_t(a));
            setField(attr.data(), AttrRec::number, a);
            AttrPut(attr.data());
        }
        for (size_t p = 0; p < fp.pads.size(); ++p)
            pads.push_back({id, int32_t(p + 1), x + fp.pads[p].first, y + fp.pads[p].second});
    }
    board.components = int32_t(kinds.size());

    // Pads on nets: the net share, as many as the design's connection limit allows.
    std::shuffle(pads.begin(), pads.end(), rng);
    // A net of n pads takes n - 1 connections, so more pads fit than connections. With the default
    // shares, 100 pads put 18 on large nets and 82 on some 23 small ones, which takes about 77
    // connections, or 1.3 pads for each.
    const auto onNets =
        size_t(std::min<double>(shape.netShare * double(pads.size()), shape.maxConnections * 1.3));
    // The shuffle makes the pads kept a random sample of the board. netShare must not exceed 1, or
    // the list could grow by zeroed pads.
    pads.resize(onNets);
    board.padsOnNets = int32_t(onNets);
    const double bigShares[] = {shape.groundShare, 0.05, 0.03};
    const char* bigNames[] = {"GND", "VCC", "V33"};
    size_t next = 0;
    for (int32_t b = 0; b < 3; ++b) {
        // At least two pads, as one pad has nothing to join. With 900 pads on nets and the default
        // shares, ground takes 90 and VCC 45.
        const auto n = std::max<size_t>(2, size_t(bigShares[b] * double(onNets)));
        if (next + n > pads.size())
            break;
        board.netIds.push_back(makeNet(bigNames[b]));
        board.netPads.emplace_back(pads.begin() + std::ptrdiff_t(next),
                                   pads.begin() + std::ptrdiff_t(next + n));
        next += n;
    }
    // Small nets of nearby pads: the rest sorted by 2 x 2 blocks of cells, cut into runs of 2 to 5.
    const auto block = [&](const PadRef& p) { return std::pair(p.y / (2 * kCell), p.x / (2 * kCell)); };
    // Pads of one block compare equal and keep their shuffled order, so a small net mixes pins of
    // nearby components instead of running through one part's pins.
    std::stable_sort(pads.begin() + std::ptrdiff_t(next), pads.end(),
                     [&](const PadRef& a, const PadRef& b) { return block(a) < block(b); });
    while (next + 2 <= pads.size()) {
        const size_t n = std::min<size_t>(2 + rng() % 4, pads.size() - next);
        board.netIds.push_back(makeNet("N" + std::to_string(board.netIds.size())));
        board.netPads.emplace_back(pads.begin() + std::ptrdiff_t(next),
                                   pads.begin() + std::ptrdiff_t(next + n));
        next += n;
    }
    // Connections: each net's pads joined in a random order.
    for (size_t i = 0; i < board.netIds.size(); ++i) {
        std::vector<PadRef> order = board.netPads[i];
        std::shuffle(order.begin(), order.end(), rng);
        if (shape.routeAnyNet || shape.halfRoutedShare > 0) {
            // Copper runs between neighbours, as on a routed board: the pads in a serpentine
            // over the rows of cells.
            const auto along = [](const PadRef& p) {
                const int32_t row = p.y / kCell;
                // Odd rows run backwards: x values 0 and 24000 in row 1 give keys 0 and -24000, so
                // the pad at 24000 comes first and follows on from the end of row 0.
                return std::pair(row, row % 2 ? -p.x : p.x);
            };
            std::stable_sort(order.begin(), order.end(),
                             [&](const PadRef& a, const PadRef& b) { return along(a) < along(b); });
        }
        const bool routable = order.size() == 2 || shape.routeAnyNet;
        // Each step links the next pad to one already reached, so a net of n pads gets n - 1
        // connections and hangs together whatever linkReach is.
        for (size_t k = 0; k + 1 < order.size(); ++k) {
            Route how = Route::Unrouted;
            if (routable && double(rng() % 1000) < shape.routedShare * 1000)
                how = Route::Routed;
            else if (double(rng() % 1000) < shape.halfRoutedShare * 1000)
                how = Route::HalfRouted;
            const int32_t layer = int32_t(1 + rng() % 2);
            const bool via = double(rng() % 1000) < shape.viaShare * 1000;
            // With linkReach 4, k = 5 and a draw of 3, order[6] is linked to order[2]; the inner
            // min keeps the index from falling below 0 near the start.
            const size_t from =
                shape.linkReach > 1 ? k - std::min<size_t>(k, rng() % size_t(shape.linkReach)) : k;
            board.vias += addConnection(board.netIds[i], order[from], order[k + 1], how, layer, via) ? 1 : 0;
        }
    }
    DbCalcMinMax(0, 0);
    return board;
}

} // namespace ratsnest_gen
