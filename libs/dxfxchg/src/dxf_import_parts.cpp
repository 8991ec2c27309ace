// Components, footprints, pads and mounting holes made by the import.
#include "dxf_import_internal.h"
#include "dxf_runtime.h"
#include "dxf_units.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <cstring>
#include <vector>

namespace dxfxchg {

using namespace boarddb;

namespace {

// The current component and the footprints still to be completed, kept between calls.
// AttachComponent sets the first and adds to the second, AddComponentPad works on the first, and
// CompleteFootprints empties the second.
struct PartsState {
    CurrentComponent current;
    // Footprints that received pads in this run: id and used pads.
    std::vector<std::pair<int32_t, int32_t>> footprints;
};
PartsState& parts() {
    static PartsState p;
    return p;
}
// Running numbers that go into the names of mounting holes and their padstacks. They lie outside
// PartsState, so ResetComponentState does not restart them and later holes go on counting.
int g_platedHoles = 0, g_unplatedHoles = 0, g_holePadstacks = 0;

DbRec designHeader() {
    DbRec h{};
    DbGet(&h);
    return h;
}

// Makes a footprint whose pads are named "1", "2" and so on, share one padstack and sit at its
// origin, since the zero-filled record leaves their x and y at 0. With pads 0 it is an empty
// shell, which AttachComponent uses and AddComponentPad fills. The room check comes before any
// name or record is created.
int32_t newFootprint(const std::string& name, int32_t pads, int32_t padstack) {
    CheckRoom(designHeader().footprintCount, 16000 - 1, "footprints");
    std::vector<uint8_t> r(size_t(SymRec::sizeFor(pads)));
    setField(r.data(), SymRec::name, int32_t(NameCreate(name.c_str())));
    setField(r.data(), SymRec::padCount, int16_t(pads));
    for (int32_t i = 0; i < pads; ++i) {
        uint8_t* p = element(r.data(), SymRec::pads, i);
        setField(p, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(p, SymPad::padstack, int16_t(padstack));
    }
    const int32_t id = SymCreate();
    SymPut(id, r.data());
    return id;
}

// The rotation is in arc minutes, so 5400 is a quarter turn. Fields not set here stay 0 from the
// cleared record.
int32_t newComponent(const std::string& name, int32_t footprint, int32_t x, int32_t y, int32_t rotation) {
    CheckRoom(designHeader().compCount, 32000, "components");
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate(name.c_str())));
    setField(c, CompRec::footprint, int16_t(footprint));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    setField(c, CompRec::rotation, int16_t(rotation));
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

// A padstack of round pads, found by its name or made with the extent extentOn(layer) gives each
// layer 1..layer count (0: no pad there).
template <class ExtentOn> int32_t roundPadstack(const std::string& name, bool plated, ExtentOn extentOn) {
    // A padstack found by name comes back as it is: extentOn is not asked and plated is not
    // compared. The name therefore has to carry what tells two padstacks apart.
    if (const int32_t found = ThruFind(name.c_str()); found > 0)
        return found;
    CheckRoom(designHeader().padstackCount, 1000, "padstacks");
    uint8_t t[ThruRec::size] = {};
    const int32_t layers = designHeader().layerCount;
    setField(t, ThruRec::name, int32_t(NameCreate(name.c_str())));
    if (!plated)
        setField(t, ThruRec::flags, int16_t(2));
    // Layers count from 1, so slot 0 stays empty. The second bound keeps element() inside the
    // record when the design has more layers than the record has slots.
    for (int32_t lev = 1; lev <= layers && lev < ThruRec::layerSlots; ++lev) {
        const int32_t r = extentOn(lev);
        if (r <= 0)
            continue;
        uint8_t* d = element(t, ThruRec::pads, lev);
        // The same extent goes to all four sides, so r is half the pad's width: 25 gives a pad 50
        // across.
        setBox(d, ThruPad::extents, {r, r, r, r});
        setField(d, ThruPad::shape, ThruShapeRound);
    }
    const int32_t id = ThruCreate();
    ThruPut(id, t);
    return id;
}

int16_t layerFlags(int32_t lev) {
    uint8_t r[LevRec::size];
    LevGet(lev, r);
    return getField(r, LevRec::flags);
}

// The clearance a plane keeps round a through pad: the second width setting of the first routing
// layer that has one above 1, else 1.
int32_t planeClearance() {
    uint8_t r[LevRec::size];
    // Layers are tried in ascending order and the first usable width wins. lengthUnset is a marker
    // and not a width, so it is excluded separately from the test for more than 1.
    for (int32_t lev = 1, n = designHeader().layerCount; lev <= n; ++lev) {
        LevGet(lev, r);
        if ((getField(r, LevRec::flags) & LevFlagRouting) && getField(r, LevRec::length(1)) > 1 &&
            getField(r, LevRec::length(1)) != LevRec::lengthUnset)
            return getField(r, LevRec::length(1));
    }
    return 1;
}

// A through pad's extent on a layer: its copper on routing layers, the clearance round it on
// planes, a drill a unit smaller than the pad on the drill layer, nothing on the drawing layers
// (silkscreen, mask, assembly).
int32_t throughPadExtent(int32_t lev, int32_t r, int32_t clearance, int32_t drillLayer) {
    // The tests run in order of precedence: a layer flagged both routing and plane gets the
    // copper. With r 25 and clearance 12 a routing layer gets 25, a plane 37 and the drill layer
    // 24. With r 1 the drill layer gets 0, which roundPadstack takes as no pad.
    const int16_t flags = layerFlags(lev);
    if (flags & LevFlagRouting)
        return r;
    if (flags & LevFlagPlane)
        return r + clearance;
    if (lev == drillLayer)
        return r - 1;
    return 0;
}

void registerFootprint(int32_t fp) {
    if (fp <= 0)
        return;
    // AttachComponent runs again for each pad, so the same footprint arrives many times; it is
    // listed once and completed once.
    for (const auto& f : parts().footprints)
        if (f.first == fp)
            return;
    parts().footprints.emplace_back(fp, SymPads(fp));
}

// Moves the pads of the footprint and the obstacles and texts of the footprint and the
// component by (dx, dy) relative to their owner, in the owner's unturned frame.
void shiftOwned(int32_t comp, int32_t fp, int32_t dx, int32_t dy) {
    if (fp > 0) {
        std::vector<uint8_t> rec(SymRec::bufferSize);
        SymGet(fp, rec.data());
        const int32_t n = getField(rec.data(), SymRec::padCount);
        for (int32_t i = 0; i < n; ++i) {
            uint8_t* p = element(rec.data(), SymRec::pads, i);
            setField(p, SymPad::x, getField(p, SymPad::x) + dx);
            setField(p, SymPad::y, getField(p, SymPad::y) + dy);
        }
        SymPut(fp, rec.data());
    }
    // One buffer of the largest record size serves all obstacles, whatever their corner count.
    std::vector<uint8_t> obs(ObsRec::bufferSize);
    auto shiftObstacles = [&](int32_t first) {
        for (int32_t o = first; o > 0; o = ObsNext(o)) {
            ObsGet(o, obs.data());
            for (int32_t i = 0; i < getField(obs.data(), ObsRec::cornerCount); ++i) {
                uint8_t* k = element(obs.data(), ObsRec::corners, i);
                setField(k, ObsCorner::x, getField(k, ObsCorner::x) + dx);
                setField(k, ObsCorner::y, getField(k, ObsCorner::y) + dy);
            }
            ObsPut(o, obs.data());
        }
    };
    uint8_t t[TextRec::size];
    auto shiftTexts = [&](int32_t first) {
        for (int32_t id = first; id > 0; id = TextNext(id)) {
            TextGet(id, t);
            setField(t, TextRec::x, getField(t, TextRec::x) + dx);
            setField(t, TextRec::y, getField(t, TextRec::y) + dy);
            TextPut(id, t);
        }
    };
    if (fp > 0) {
        shiftObstacles(ObsSymFirst(fp));
        shiftTexts(TextSymFirst(fp));
    }
    // What the component owns itself is moved even when it has no footprint.
    shiftObstacles(ObsCompFirst(comp));
    shiftTexts(TextCompFirst(comp));
}

} // namespace

// Turns a board offset back by the component's rotation, which is in arc minutes
// counter-clockwise. For rotation 5400 the offset (10, 0) becomes (0, -10): a point to the right
// of the turned component lies below the origin in its unturned frame.
std::array<int32_t, 2> ComponentFrame::Unturned(double dx, double dy) const {
    // Quarter turns are exact; other angles go through the sine and cosine.
    double cosR = 1, sinR = 0;
    // The remainder of a negative number is negative in C++, so a full turn is added and the
    // remainder taken again: -5400 becomes 16200 and reaches the exact case below.
    const int32_t r = ((rotation % 21600) + 21600) % 21600;
    switch (r) {
    case 0: break;
    case 5400: cosR = 0; sinR = 1; break;
    case 10800: cosR = -1; break;
    case 16200: cosR = 0; sinR = -1; break;
    default:
        cosR = std::cos(r / 60.0 * std::numbers::pi / 180);
        sinR = std::sin(r / 60.0 * std::numbers::pi / 180);
    }
    const double lx = RoundHalfAway(cosR * dx + sinR * dy), ly = RoundHalfAway(cosR * dy - sinR * dx);
    // The check must come before the casts, because converting a double that does not fit int32_t
    // is undefined. The isfinite tests are needed as well, since comparisons with NaN are false
    // and would let it through.
    if (!std::isfinite(lx) || !std::isfinite(ly) || std::fabs(lx) > 2147483646.0 || std::fabs(ly) > 2147483646.0)
        FatalError("A point of the DXF file lies outside the design's range from its component\n");
    return {int32_t(lx), int32_t(ly)};
}

// The subtraction is done in double because the difference of two int32_t coordinates can
// overflow.
std::array<int32_t, 2> ComponentFrame::Local(int32_t px, int32_t py) const {
    return Unturned(double(px) - x, double(py) - y);
}

ComponentFrame FrameOf(int32_t comp) {
    if (comp <= 0)
        return {};
    uint8_t rec[CompRec::size];
    CompGet(comp, rec);
    return {getField(rec, CompRec::x), getField(rec, CompRec::y), getField(rec, CompRec::rotation)};
}

// The reference is to the shared state itself, so a later AttachComponent or ResetComponentState
// changes what its holder sees.
CurrentComponent& currentComponent() {
    return parts().current;
}

// Also drops the list of footprints waiting for CompleteFootprints, so that has to run first if
// they are to be finished.
void ResetComponentState() {
    parts() = PartsState{};
}

// Makes the entry's component current, creating it and its footprint when the design lacks them.
// An existing component keeps its own footprint and rotation; of the mapping it takes just the
// origin. Without an entry or a component name the current component is cleared, and
// AddComponentPad then adds nothing.
void AttachComponent(const MappingEntry* entry) {
    CurrentComponent& c = parts().current;
    if (!entry || entry->compName.empty()) {
        c = CurrentComponent{};
        return;
    }
    const int32_t x = DxfToBaseX(entry->originX), y = DxfToBaseY(entry->originY);
    int32_t id = CompFind(entry->compName.c_str());
    if (id > 0) {
        uint8_t rec[CompRec::size];
        CompGet(id, rec);
        const int32_t fp = getField(rec, CompRec::footprint);
        const int32_t oldX = getField(rec, CompRec::x), oldY = getField(rec, CompRec::y);
        const int32_t rotation = getField(rec, CompRec::rotation);
        // Once moved, the component already has the mapping's origin, so repeated calls for the
        // same entry shift nothing more.
        if (oldX != x || oldY != y) {
            // The component takes the mapping's origin; what it already has keeps its place on
            // the board.
            setField(rec, CompRec::x, x);
            setField(rec, CompRec::y, y);
            CompPut(id, rec);
            // The owned items move by old origin minus new, turned into the component's frame. If
            // x goes from 100 to 60 at rotation 0, the shift is +40: a pad at local 5 moves to 45
            // and stays at 105 on the board.
            const auto d = ComponentFrame{0, 0, rotation}.Unturned(double(oldX) - x, double(oldY) - y);
            shiftOwned(id, fp, d[0], d[1]);
        }
        c = {id, fp, x, y, rotation};
        registerFootprint(fp);
        return;
    }
    const std::string fpName = entry->footprintName.empty() ? entry->compName : entry->footprintName;
    int32_t fp = SymFind(fpName.c_str());
    if (fp <= 0) {
        fp = newFootprint(fpName, 0, 0);
        // The pads this footprint receives are ordered around it when the import completes.
        std::vector<uint8_t> rec(SymRec::bufferSize);
        SymGet(fp, rec.data());
        // This flag tells CompleteFootprints that it may reorder the pads. A footprint found by
        // SymFind is not given it here, so its pad order is not changed on this account.
        setField(rec.data(), SymRec::flags, uint8_t(getField(rec.data(), SymRec::flags) | SymFlagTemporary));
        SymPut(fp, rec.data());
    }
    const int32_t rotation = RadiansToArcMinutes(entry->rotation);
    id = newComponent(entry->compName, fp, x, y, rotation);
    c = {id, fp, x, y, rotation};
    registerFootprint(fp);
}

// Makes a component of its own for the hole, with a one-pad footprint. Kind 2 is plated and any
// other kind unplated, each with its own count. The current component is not touched and the
// footprint is not registered for completion.
void MakeMountingHole(int kind, double x, double y, double diameter) {
    const bool plated = kind == 2;
    const int count = plated ? ++g_platedHoles : ++g_unplatedHoles;
    const DbRec h = designHeader();
    const int32_t d = DxfToBaseLength(diameter);
    char name[128];
    // The diameter is shown in display units, or in base units when the factor is not positive. A
    // plated hole with d 125, factor 0.5, one decimal and count 3 is named PLATED_HOLE_62.5_3.
    const double shown = double(d) * (h.displayFactor > 0 ? h.displayFactor : 1);
    std::snprintf(name, sizeof name, plated ? "PLATED_HOLE_%.*f_%d" : "UNPLATED_HOLE_%.*f_%d", int(h.displayStd), shown,
                  count);
    const int32_t r = DxfToBaseLength(diameter / 2);
    const int32_t padstack =
        roundPadstack("MountingHole_" + std::to_string(++g_holePadstacks), plated, [&](int32_t) { return r; });
    const int32_t fp = newFootprint(name, 1, padstack);
    newComponent(name, fp, DxfToBaseX(x), DxfToBaseY(y), 0);
}

// Appends one round pad to the footprint of the entry's component. AttachComponent runs first
// because it settles the footprint and the origin that the pad's position is measured from.
void AddComponentPad(const MappedEntity& m, const DxfEntity& e, double scaleY) {
    AttachComponent(m.entry);
    CurrentComponent& c = parts().current;
    if (!c.id)
        return;
    // Group 40 is taken as the pad's radius and groups 10 and 20 as its centre.
    const int32_t r = DxfToBaseLength(e.r(40) * scaleY);
    const bool surface = m.subtype == 21;
    const int32_t clearance = surface ? 0 : planeClearance(), drillLayer = LevDrillLayer();
    // The layer is part of a surface pad's name because roundPadstack reuses by name: radius 25 on
    // layer 2 gives Round_25_2, the through pad Round_25. Without it, pads on two layers would
    // share one padstack.
    const int32_t padstack = roundPadstack(
        "Round_" + std::to_string(r) + (surface ? "_" + std::to_string(m.layer) : ""), true, [&](int32_t lev) {
            return surface ? (lev == m.layer ? r : 0) : throughPadExtent(lev, r, clearance, drillLayer);
        });
    std::vector<uint8_t> rec(SymRec::bufferSize);
    SymGet(c.footprint, rec.data());
    const int32_t used = getField(rec.data(), SymRec::padCount);
    // Tested before the slot is addressed, as a full record has no room for another pad.
    if (used >= SymRec::maxPads)
        FatalError("The footprint of component '%s' would get more than %d pads\n", m.entry->compName.c_str(),
                   SymRec::maxPads);
    uint8_t* p = element(rec.data(), SymRec::pads, used);
    // The slot lies behind the pads in use, so its old content is cleared; fields not set below,
    // such as the flags, are then 0.
    std::memset(p, 0, SymPad::size);
    setField(p, SymPad::pinName, int32_t(NameCreate(std::to_string(used + 1).c_str())));
    // Pads are stored in the footprint's unturned frame, so the board position is turned back
    // first.
    const auto at = c.frame().Local(DxfToBaseX(e.r(10)), DxfToBaseY(e.r(20)));
    setField(p, SymPad::x, at[0]);
    setField(p, SymPad::y, at[1]);
    setField(p, SymPad::padstack, int16_t(padstack));
    setField(rec.data(), SymRec::padCount, int16_t(used + 1));
    SymPut(c.footprint, rec.data());
}

// Orders the pads of a footprint counter-clockwise from the lower left: the bottom row left to
// right, the right column upwards, the top row right to left, the left column downwards, then
// the inner pads. Each pass sorts the pads not yet placed and places the run at its front.
void orderPads(std::vector<std::array<int32_t, 5>>& pads, std::FILE* listing) {
    struct Pass {
        const char* title;
        bool byY;      // the run shares y (else x)
        int primary;   // 1 ascending, -1 descending
        int secondary; // of the other coordinate
    };
    static const Pass passes[4] = {{"Smallest Y, then Smallest X", true, 1, 1},
                                   {"Largest X, then Smallest Y", false, -1, 1},
                                   {"Largest Y, then Largest X", true, -1, -1},
                                   {"Smallest X, then Largest Y", false, 1, -1}};
    size_t placed = 0;
    // On a 3 by 3 grid with step 10 the passes place (0,0) (10,0) (20,0), then (20,10) (20,20),
    // then (10,20) (0,20), then (0,10), and leave (10,10) for the end. Corners go to the earlier
    // pass.
    for (const Pass& pass : passes) {
        // Index 1 of a pad is x and 2 is y; a is the coordinate the run shares, b the one it is
        // ordered by.
        const int a = pass.byY ? 2 : 1, b = pass.byY ? 1 : 2;
        std::stable_sort(pads.begin() + long(placed), pads.end(), [&](const auto& p, const auto& q) {
            if (p[size_t(a)] != q[size_t(a)])
                return pass.primary > 0 ? p[size_t(a)] < q[size_t(a)] : p[size_t(a)] > q[size_t(a)];
            return pass.secondary > 0 ? p[size_t(b)] < q[size_t(b)] : p[size_t(b)] > q[size_t(b)];
        });
        const size_t start = placed;
        // Equality is exact, so a pad one unit off the row is not part of it. The size test comes
        // first and also guards pads[start] when no pads are left.
        while (placed < pads.size() && pads[placed][size_t(a)] == pads[start][size_t(a)])
            ++placed;
        if (listing) {
            std::fprintf(listing, "%s\n", pass.title);
            for (size_t i = 0; i < pads.size(); ++i) {
                if (i > 0 && i % 5 == 4)
                    std::fprintf(listing, "\n");
                // Square brackets mark pads already placed, round ones those still to be sorted.
                std::fprintf(listing, i < placed ? " [ %6d, %6d ]" : " ( %6d, %6d )", pads[i][1], pads[i][2]);
            }
            std::fprintf(listing, "\n");
        }
    }
}

// Completes the footprints that received pads: their pads ordered around them and their centre
// set to the middle of their pads' box.
void CompleteFootprints() {
    std::vector<uint8_t> rec(SymRec::bufferSize);
    for (const auto& f : parts().footprints) {
        SymGet(f.first, rec.data());
        const int32_t n = getField(rec.data(), SymRec::padCount);
        const uint8_t flags = getField(rec.data(), SymRec::flags);
        // The mark is removed here, so a later import does not reorder this footprint again. Each
        // pad's name, padstack and flags travel with its position; just the order in the record
        // changes.
        if (flags & SymFlagTemporary) {
            setField(rec.data(), SymRec::flags, uint8_t(flags & ~SymFlagTemporary));
            // Name, x, y, padstack and flags of each pad, reordered and written back.
            std::vector<std::array<int32_t, 5>> pads;
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* p = element(rec.data(), SymRec::pads, i);
                pads.push_back({getField(p, SymPad::pinName), getField(p, SymPad::x), getField(p, SymPad::y),
                                getField(p, SymPad::padstack), getField(p, SymPad::flags)});
            }
            orderPads(pads, ImportDebugListing());
            for (int32_t i = 0; i < n; ++i) {
                uint8_t* p = element(rec.data(), SymRec::pads, i);
                setField(p, SymPad::pinName, pads[size_t(i)][0]);
                setField(p, SymPad::x, pads[size_t(i)][1]);
                setField(p, SymPad::y, pads[size_t(i)][2]);
                setField(p, SymPad::padstack, int16_t(pads[size_t(i)][3]));
                setField(p, SymPad::flags, int16_t(pads[size_t(i)][4]));
            }
        }
        // An empty footprint has no box and keeps the centre it had.
        if (n > 0) {
            int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* p = element(rec.data(), SymRec::pads, i);
                minX = std::min(minX, getField(p, SymPad::x));
                maxX = std::max(maxX, getField(p, SymPad::x));
                minY = std::min(minY, getField(p, SymPad::y));
                maxY = std::max(maxY, getField(p, SymPad::y));
            }
            // The sum is taken in 64 bits because two int32_t values can overflow. Halving cuts
            // towards zero: -5 and 20 give 7.
            setField(rec.data(), SymRec::centreX, int32_t((int64_t(minX) + maxX) / 2));
            setField(rec.data(), SymRec::centreY, int32_t((int64_t(minY) + maxY) / 2));
        }
        SymPut(f.first, rec.data());
    }
    parts().footprints.clear();
}

} // namespace dxfxchg
