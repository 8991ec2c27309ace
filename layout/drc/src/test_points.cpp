// Test point rules and the test point check.
#include "pcb/drc/test_points.h"

#include "pcb/drc/drc_report.h"

#include "drc_internal.h"
#include "pcb/drc/checks.h"
#include "pcb/preferences.h"

#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

namespace pcb {

using namespace boarddb;
using namespace drc;

namespace {

// A layer with any one of these flag bits set is not considered for test points.
constexpr int32_t kNotTestLayer = 0x02 | 0x04 | 0x10 | 0x20;

// Holds one padstack number per layer and is shared by TpBuildLayerTable, which fills it, and
// TpLayerTableAt, which reads it. It is empty until the first build.
std::vector<int>& layerTable() {
    static std::vector<int> table;
    return table;
}

bool tpLayer(int layer) {
    return (drcRouteMap().layerFlags(layer) & kNotTestLayer) == 0;
}

// The range is checked before the record is fetched, so a corner's via number can be passed
// directly; 0 simply gives false.
bool isTestPointPadstack(int p) {
    return p >= 1 && p <= header().padstackCount &&
           (getField(static_cast<const uint8_t*>(ThruGetPtr(p)), ThruRec::flags) & ThruFlagTestPoint) != 0;
}

int32_t padSize(int padstack, int layer) {
    const ViaPad v = viaPad(padstack, layer);
    return v.e[0] + v.e[2];
}

// Whether candidate b replaces a as the layer's preferred test-point padstack.
bool prefer(int a, int b, int layer) {
    if (a == 0)
        return true;
    // A padstack on a single layer beats one on several whatever their sizes; otherwise the
    // smaller pad wins and a tie keeps a. A single-layer pad of size 40 therefore stays against a
    // multi-layer one of 30, but gives way to a single-layer one of 30.
    const bool aMulti = TpIsMultiLayer(a) != 0, bMulti = TpIsMultiLayer(b) != 0;
    return (!bMulti || aMulti) && ((!bMulti && aMulti) || padSize(a, layer) > padSize(b, layer));
}

bool freeTestPoint(const uint8_t* c) {
    return (getField(c, CompRec::kindFlags) & CompKindTestPoint) != 0;
}

void tpMarker(int type, int32_t x, int32_t y, int layer, int32_t aId, uint8_t aKind, int aIndex, int32_t bId,
              uint8_t bKind, int bIndex, int32_t measured, int32_t required) {
    uint8_t m[ErrorRec::size] = {};
    setField(m, ErrorRec::x, x);
    setField(m, ErrorRec::y, y);
    setField(m, ErrorRec::layer, uint8_t(layer));
    setField(m, ErrorRec::errorType, uint8_t(type));
    setField(m, ErrorRec::first, aId);
    setField(m, ErrorRec::firstKind, aKind);
    setField(m, ErrorRec::firstOffset, int16_t(aIndex));
    setField(m, ErrorRec::second, bId);
    setField(m, ErrorRec::secondKind, bKind);
    setField(m, ErrorRec::secondOffset, int16_t(bIndex));
    setField(m, ErrorRec::measured, measured);
    setField(m, ErrorRec::checked, required);
    DrcWriteMarker(m);
}

int compPadstack(const uint8_t* c, int pin) {
    uint8_t p[SymPad::size];
    SymGetPadFromAlt(c, pin, p);
    return getField(p, SymPad::padstack);
}

} // namespace

// Returns 0 only when exactly one usable layer has a pad. A padstack defined on none of them gives
// 1, just like one defined on several.
int TpIsMultiLayer(int padstack) {
    int count = 0;
    for (int l = 1; l <= drcRouteMap().layerCount(); ++l)
        if (tpLayer(l) && ThruIsDefined(padstack, l))
            ++count;
    return count == 1 ? 0 : 1;
}

void TpBuildLayerTable() {
    const DbRec h = header();
    std::vector<int>& t = layerTable();
    // Layers are numbered from 1, so there is one extra slot and entry 0 stays 0. The assignment
    // also discards the result of an earlier build.
    t.assign(size_t(h.layerCount) + 1, 0);
    // Padstacks are offered in rising order and prefer keeps the held one on a tie, so the lowest
    // number wins among equals.
    for (int p = 1; p <= h.padstackCount; ++p) {
        if (!isTestPointPadstack(p))
            continue;
        for (int l = 1; l <= h.layerCount; ++l)
            if (ThruIsDefined(p, l) && prefer(t[size_t(l)], p, l))
                t[size_t(l)] = p;
    }
}

bool TpPrefer(int held, int candidate, int layer) {
    return prefer(held, candidate, layer);
}

// Layers outside the table give 0, the same value as a layer for which no padstack was found, and
// so does a table not yet built.
int TpLayerTableAt(int layer) {
    const std::vector<int>& t = layerTable();
    return layer >= 0 && size_t(layer) < t.size() ? t[size_t(layer)] : 0;
}

// Returns 0 as soon as one pad lies on more than one counted layer, -1 if no pad lies on any, and
// otherwise the layer of the last pad that has one. Pads on layers 1, 1 and then 3 give 3.
int16_t TpFootprintLayer(int footprint) {
    int16_t result = -1;
    const int layers = drcRouteMap().layerCount();
    for (int pad = 1, n = SymPads(footprint); pad <= n; ++pad) {
        const int padstack = SymGetThru(footprint, pad);
        int found = 0, count = 0;
        for (int l = 1; l <= layers; ++l)
            if (!(drcRouteMap().layerFlags(l) & 0x04) && viaPad(padstack, l).shape != ThruShapeNone)
                found = l, ++count;
        if (count > 1)
            return 0;
        if (count == 1)
            result = int16_t(found);
    }
    return result;
}

// Returns 1 and writes the component to *out when it covers the point; *out is left alone when the
// result is 0. Components are tried in rising order and the first that blocks is reported.
int TpUnderComponent(int32_t x, int32_t y, int padstack, int32_t* out) {
    if (preferences().TEST_PT_UNDER_COMPS)
        return 0;
    const int top = LevFind("TOP"), bot = LevFind("BOT");
    uint8_t c[CompRec::size];
    for (int32_t id = 1, n = header().compCount; id <= n; ++id) {
        AltGet(DbKind::Comp, id, c);
        if (freeTestPoint(c))
            continue;
        const DbBox e = getBox(c, CompRec::extents);
        // The extents are inclusive, so a point on the component's outline box counts as under it.
        if (x < e.left || x > e.right || y < e.bottom || y > e.top)
            continue;
        const int fp = getField(c, CompRec::footprint);
        if (fp < 1 || fp > header().footprintCount)
            continue;
        int side = TpFootprintLayer(fp);
        const bool bottom = (getField(c, CompRec::state) & CompStateMirrored) != 0;
        bool blocks;
        // A footprint without pads on any counted layer does not block.
        if (side == -1)
            continue;
        if (side > 0) {
            // Only the sign of the footprint's layer matters; the side itself comes from whether
            // the component is mirrored. Under an unmirrored component a padstack on TOP alone is
            // blocked, while one that is also on BOT is not. The exception does not apply to
            // mirrored components.
            side = bottom ? bot : top;
            blocks = side > 0 && ThruIsDefined(padstack, side) &&
                     !(side == top && bot > 0 && ThruIsDefined(padstack, bot));
        } else {
            const int face = bottom ? top : bot;
            blocks = face > 0 && ThruIsDefined(padstack, face);
        }
        if (blocks) {
            *out = id;
            return 1;
        }
    }
    return 0;
}

// Returns 1 on the first layer with a conflict. *dist holds the last distance measured and is not
// written if none was, so callers set it beforehand. *out names a component only for a pitch
// conflict with a free via and is otherwise 0.
int TpSpacingConflict(int32_t x, int32_t y, int padstack, int checkVias, int pitchOnly, int32_t* out,
                      int32_t* dist) {
    *out = 0;
    const int32_t pitch = preferences().TEST_PT_PITCH;
    QTreeGatherList list;
    ConnBuf cb;
    uint8_t lev[LevRec::size];
    for (int layer = 1; layer <= drcRouteMap().layerCount(); ++layer) {
        if (!tpLayer(layer) || !ThruIsDefined(padstack, layer))
            continue;
        bool conflict = false;
        if (!pitchOnly) {
            LevGet(layer, lev);
            int32_t clearance = 0;
            for (int k = 0; k < 6; ++k)
                clearance = std::max(clearance, getField(lev, LevRec::length(k)));
            uint8_t def[ThruPad::size];
            ThruGetLevIgnore(padstack, layer, def);
            // The largest of six layer lengths is added to the padstack's own extent, and the sum
            // grows by half for a square pad, whose corners reach further than its sides. A length
            // of 10 and an extent of 20 give 30, or 45 for a square.
            clearance += getField(def, ThruPad::extent(0));
            if (getField(def, ThruPad::shape) == ThruShapeSquare)
                clearance = clearance * 3 / 2;
            // This widens only the search window; the distance test below uses the clearance
            // without it.
            const int32_t grow = std::max<int32_t>(0, getField(lev, LevRec::length(1)));
            neighbours(widen({x, y, x, y}, int64_t(clearance) + grow), layer, list);
            for (const QTreeGatherItem& it : list) {
                // A pad found in the window ends the check at once, with no distance measured for
                // it.
                if (it.kind == QTreePad)
                    return 1;
                if (it.kind != QTreeConn || !checkVias)
                    continue;
                readConn(it.id, cb);
                for (int i = 0, n = cornerCount(cb.data()); i < n; ++i) {
                    if (!cvia(cb.data(), i))
                        continue;
                    *dist = DistPointPoint(x, y, cx(cb.data(), i), cy(cb.data(), i));
                    if (*dist < int64_t(clearance) + viaPad(cvia(cb.data(), i), layer).e[0]) {
                        // The conflict is only noted, so the pitch test for this layer still runs
                        // and may yet name a component in *out.
                        conflict = true;
                        break;
                    }
                }
            }
        }
        // A pitch of 0 or less turns this part off. It looks only at test point vias and free
        // vias, not at other copper.
        if (pitch > 0) {
            neighbours(widen({x, y, x, y}, pitch), layer, list);
            for (const QTreeGatherItem& it : list) {
                if (it.kind == QTreeConn) {
                    readConn(it.id, cb);
                    for (int i = 0, n = cornerCount(cb.data()); i < n; ++i) {
                        if (!isTestPointPadstack(cvia(cb.data(), i)) ||
                            (cx(cb.data(), i) == x && cy(cb.data(), i) == y))
                            continue;
                        *dist = DistPointPoint(x, y, cx(cb.data(), i), cy(cb.data(), i));
                        if (*dist < pitch) {
                            conflict = true;
                            break;
                        }
                    }
                } else if (it.kind == QTreePad && isFreeVia(it.id)) {
                    const PlacedPad p = placedPad(it.id, 1, layer);
                    // An item at exactly the same position is taken to be the test point itself
                    // and skipped; the via loop above does the same.
                    if (p.x == x && p.y == y)
                        continue;
                    *dist = DistPointPoint(x, y, p.x, p.y);
                    if (*dist < pitch) {
                        *out = it.id;
                        return 1;
                    }
                }
            }
        }
        if (conflict)
            return 1;
    }
    return 0;
}

// Returns 1 once the net is found to have a test point, even if that point breaks the pitch and
// gets a marker, and 0 if there is none. Only the first one found is checked.
int TpCheckNet(int net) {
    // The search below needs the tree. One built here stays open on return, whereas TpCheckAll
    // opens its own first and closes it at the end.
    if (!mzQTreeValid)
        MzQTreeInit();
    const int32_t pitch = preferences().TEST_PT_PITCH;
    ConnBuf cb;
    uint8_t c[CompRec::size];
    for (int32_t k = ConnNetFirst(net); k > 0; k = ConnNetNext(k)) {
        readConn(k, cb);
        const uint8_t* r = cb.data();
        const int n = cornerCount(r);
        for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            const int32_t comp = getField(r, ConnRec::comp(end));
            if (comp <= 0 || comp > header().compCount)
                continue;
            AltGet(DbKind::Comp, comp, c);
            if (!freeTestPoint(c))
                continue;
            const int32_t x = getField(c, CompRec::x), y = getField(c, CompRec::y);
            int32_t other = 0, dist = 0;
            if (TpSpacingConflict(x, y, compPadstack(c, 1), 0, 1, &other, &dist)) {
                // The layer is that of the segment at this end, which is segment 0 for From and n
                // - 2 for To. A connection with fewer than two corners has no segment and gives 0.
                const int layer = n >= 2 ? clayer(r, end == ConnEnd::From ? 0 : n - 2) : 0;
                tpMarker(24, x, y, layer, getField(c, CompRec::uid), DrcKindComponent, 1,
                         other ? compUid(other) : 0, other ? DrcKindComponent : DrcKindNone, other ? 1 : 0,
                         dist, pitch);
            }
            return 1;
        }
        // With this preference set, a pin that is not surface mounted serves as the net's test
        // point and no spacing is checked for it.
        if (preferences().PIN_TEST_PTS) {
            for (ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
                const int32_t comp = getField(r, ConnRec::comp(end));
                if (comp > 0 && comp <= header().compCount &&
                    !ThruIsSMT(comp, getField(r, ConnRec::pin(end))))
                    return 1;
            }
        }
        for (int i = 0; i < n; ++i) {
            if (!isTestPointPadstack(cvia(r, i)))
                continue;
            int32_t other = 0, dist = 0;
            if (TpSpacingConflict(cx(r, i), cy(r, i), cvia(r, i), 1, 1, &other, &dist))
                tpMarker(24, cx(r, i), cy(r, i), clayer(r, i) ? clayer(r, i) : (i > 0 ? clayer(r, i - 1) : 0),
                         k, DrcKindConnection, 0, 0, DrcKindNone, 0, dist, 0);
            return 1;
        }
    }
    return 0;
}

// Unlike TpCheckNet this does not stop at the first test point: each one on the net gets its own
// marker if a component covers it.
void TpCheckUnderComps(int net) {
    ConnBuf cb;
    uint8_t c[CompRec::size];
    for (int32_t k = ConnNetFirst(net); k > 0; k = ConnNetNext(k)) {
        readConn(k, cb);
        const uint8_t* r = cb.data();
        const int n = cornerCount(r);
        for (int i = 0; i < n; ++i) {
            int padstack = cvia(r, i);
            // At an end corner the test point may be a component instead of a via. Its first pad's
            // padstack then replaces the corner's via number.
            if (i == 0 || i == n - 1) {
                const int32_t comp = getField(r, ConnRec::comp(i == 0 ? ConnEnd::From : ConnEnd::To));
                if (comp > 0 && comp <= header().compCount) {
                    AltGet(DbKind::Comp, comp, c);
                    if (freeTestPoint(c))
                        padstack = compPadstack(c, 1);
                }
            }
            if (!isTestPointPadstack(padstack))
                continue;
            int32_t blocker = 0;
            if (!TpUnderComponent(cx(r, i), cy(r, i), padstack, &blocker))
                continue;
            // The marker takes the layer of the segment arriving at the corner; the first corner
            // has none, so it uses the one leaving it.
            const int layer = i == 0 ? clayer(r, 0) : clayer(r, i - 1);
            tpMarker(25, cx(r, i), cy(r, i), layer, compUid(blocker), DrcKindComponent, 0, k,
                     DrcKindConnection, i, 0, 0);
        }
    }
}

void TpCheckAll() {
    DrcRefresh();
    // Remembers whether the tree was already there, so that at the end only a tree opened here is
    // closed.
    const bool built = mzQTreeValid != 0;
    if (!built)
        MzQTreeInit();
    TpBuildLayerTable();
    const DbRec h = header();
    ConnBuf cb;
    for (int net = 1; net <= h.netCount; ++net) {
        const uint16_t flags = getField(static_cast<const uint8_t*>(NetGetPtr(net)), NetRec::flags);
        if (!(flags & NetFlagNeedsTestPoint))
            continue;
        // The marker for a missing test point needs a position, taken from the first corner of the
        // net's first connection, so a net without connections gets none.
        if (TpCheckNet(net) == 0) {
            const int32_t first = ConnNetFirst(net);
            if (first <= 0)
                continue;
            readConn(first, cb);
            if (cornerCount(cb.data()) < 1)
                continue;
            tpMarker(23, cx(cb.data(), 0), cy(cb.data(), 0), 0, first, DrcKindConnection, 0, 0, DrcKindNone,
                     0, 0, 0);
        }
        TpCheckUnderComps(net);
    }
    if (!built)
        MzQTreeClose();
}

} // namespace pcb
