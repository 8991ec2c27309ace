// Simplification of a route: coincident corners merged, collinear corners and spikes removed,
// short loops cut out and, in mode 0, vias dropped where a route stays on one layer.
#include "boarddb/conn_edit.h"

#include "boarddb/components.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "conn_access.h"
#include "conn_edit_internal.h"
#include "db_context.h"

#include <algorithm>
#include <cstdint>

namespace boarddb::rec {
namespace {

// How far ahead the loop pass looks for a corner that returns to its start.
constexpr int32_t kLoopLookAhead = 10;

bool viaIsTestPoint(const void* r, int32_t i) {
    const uint8_t v = cornerVia(r, i);
    return v != 0 && thruIsTestPoint(v);
}

// Whether the pad at the to end has copper on the layer; an end without a component has none
// to miss.
bool toPadHasLayer(const void* r, int32_t layer) {
    const int32_t comp = getField(r, ConnRec::toComp);
    if (comp <= 0 || comp > dbHeader().compCount || layer == 0)
        return true;
    return thruHasPadOn(CompGetPinPadstack(comp, getField(r, ConnRec::toPin)), layer);
}

// Merges corner i+1 into corner i, which takes the via.
void mergeInto(void* r, int32_t i, uint8_t via) {
    const int32_t n = connCorners(r);
    if (i < n - 2) {
        cornerSet(r, i, ConnCorner::layer, cornerLayer(r, i + 1));
        cornerSet(r, i, ConnCorner::width, cornerWidth(r, i + 1));
        cornerSet(r, i, ConnCorner::flags, uint16_t(cornerFlagsOf(r, i) | cornerFlagsOf(r, i + 1)));
    }
    removeCorners(r, i + 1, 1);
    cornerSet(r, i, ConnCorner::via, via);
    if (i == connCorners(r) - 1) {
        cornerSet(r, i, ConnCorner::layer, uint8_t(0));
        cornerSet(r, i, ConnCorner::width, 0);
    }
}

enum class PairStep { Next, Merged, StopPass };

// Corners i and i+1 lie on one point: delete one of them, keep them, or stop the pass.
PairStep coincidentPair(void* r, int32_t i) {
    const int32_t n = connCorners(r);
    const int32_t last = n - 1;
    const uint8_t vi = cornerVia(r, i), vj = cornerVia(r, i + 1);
    if (vi != 0 && vi == vj) {
        ConnCrnDelete(r, i, 1);
        return PairStep::Merged;
    }
    if (viaIsTestPoint(r, i) || viaIsTestPoint(r, i + 1) || cornerPinned(r, i) || cornerPinned(r, i + 1))
        return PairStep::Next;
    // Segment i-1 exists only from the second corner on.
    const uint8_t layerBefore = i >= 1 ? cornerLayer(r, i - 1) : 0;
    const uint8_t layerAfter = i + 1 < last ? cornerLayer(r, i + 1) : 0;
    if (i + 1 == last && vi != 0 && i >= 1 && layerBefore != cornerLayer(r, i))
        return PairStep::StopPass;
    if (vi == 0 && vj == 0) {
        // The route would reach the end pad on the layer of segment i-1.
        if (i + 1 == last && i >= 1 && !toPadHasLayer(r, layerBefore))
            return PairStep::StopPass;
        mergeInto(r, i, 0);
        return PairStep::Merged;
    }
    const bool endOrLayerChange = i == 0 || i + 1 == last || layerBefore != layerAfter;
    const bool firstViaUnfit = vi == 0 || (i + 1 != last && layerAfter != 0 && !thruHasPadOn(vi, layerAfter));
    uint8_t via = vi;
    if (endOrLayerChange && firstViaUnfit) {
        if (vj == 0 || (i > 0 && layerBefore != 0 && !thruHasPadOn(vj, layerBefore))) {
            if (DebugMode)
                OutStr("ConnReduce2: stacked vias\n");
            return PairStep::Next;
        }
        via = vj;
    }
    mergeInto(r, i, via);
    return PairStep::Merged;
}

bool mergeCoincident(void* r) {
    bool changed = false;
    for (int32_t i = 0; i < connCorners(r) - 1;) {
        if (connCorners(r) < 3)
            break;
        if (!samePoint(r, i, i + 1)) {
            ++i;
            continue;
        }
        const PairStep step = coincidentPair(r, i);
        if (step == PairStep::StopPass)
            break;
        if (step == PairStep::Merged)
            changed = true;
        else
            ++i;
    }
    return changed;
}

// Whether B turns back on the line through A and C: the route runs out to B and returns.
bool foldsBack(const void* r, int32_t a, int32_t b, int32_t c) {
    if (samePoint(r, a, c))
        return true;
    const int64_t abx = int64_t(cornerX(r, b)) - cornerX(r, a), aby = int64_t(cornerY(r, b)) - cornerY(r, a);
    const int64_t bcx = int64_t(cornerX(r, c)) - cornerX(r, b), bcy = int64_t(cornerY(r, c)) - cornerY(r, b);
    return abx * bcx + aby * bcy < 0;
}

// `mixed` keeps a corner between a routed and an unrouted segment; it is set when the
// simplification starts and at every spike, and cleared by each deletion.
bool removeCollinear(void* r, bool& mixed) {
    bool changed = false;
    for (int32_t a = 0; a + 2 < connCorners(r);) {
        const int32_t b = a + 1, c = a + 2;
        const bool candidate =
            samePoint(r, a, c) || IntIsOnLine(cornerX(r, b), cornerY(r, b), cornerX(r, a), cornerY(r, a),
                                              cornerX(r, c), cornerY(r, c)) != 0;
        if (!candidate) {
            ++a;
            continue;
        }
        const bool spike = foldsBack(r, a, b, c);
        if (spike)
            mixed = true;
        const bool routedA = cornerLayer(r, a) != 0, routedB = cornerLayer(r, b) != 0;
        const bool stays = cornerPinned(r, a) || cornerPinned(r, b) || cornerIsArcCentre(r, a) ||
                           cornerIsArcCentre(r, b) || cornerIsArcCentre(r, c) || viaIsTestPoint(r, b) ||
                           (cornerVia(r, b) != 0 && cornerLayer(r, a) != cornerLayer(r, b)) ||
                           (mixed && routedA != routedB);
        const bool sameTrack =
            cornerLayer(r, a) == cornerLayer(r, b) && cornerWidth(r, a) == cornerWidth(r, b);
        if (stays || (!spike && !sameTrack)) {
            ++a;
            continue;
        }
        if (spike && cornerLayer(r, b) != 0)
            cornerSet(r, a, ConnCorner::layer, cornerLayer(r, b));
        removeCorners(r, b, 1);
        changed = true;
        mixed = false;
        a = 0;
    }
    return changed;
}

// The layer a corner is looked at on: its own segment's, and the one before it for the last.
uint8_t layerAtCorner(const void* r, int32_t i) {
    return i == connCorners(r) - 1 ? (i >= 1 ? cornerLayer(r, i - 1) : 0) : cornerLayer(r, i);
}

bool removeLoops(void* r) {
    bool changed = false;
    for (int32_t i = 0; i < connCorners(r); ++i) {
        const int32_t n = connCorners(r);
        if (n < 3)
            break;
        if (cornerPinned(r, i) || cornerIsArcCentre(r, i) || (i == 0 && cornerLayer(r, 0) == 0))
            continue;
        if (viaIsTestPoint(r, i))
            continue;
        const int32_t until = std::min(i + kLoopLookAhead, n - 1);
        for (int32_t k = i + 1; k <= until; ++k) {
            if (!samePoint(r, i, k) || layerAtCorner(r, k) != cornerLayer(r, i))
                continue;
            if (cornerPinned(r, k - 1) || cornerIsArcCentre(r, k))
                continue;
            // The whole route never collapses, and a loop that ends the route keeps the layer it
            // arrives on.
            if (i == 0 && k == n - 1)
                break;
            if (k == n - 1 && i >= 1 && cornerLayer(r, i - 1) != layerAtCorner(r, k))
                break;
            removeCorners(r, i + 1, k - i);
            if (i == connCorners(r) - 1) {
                cornerSet(r, i, ConnCorner::layer, uint8_t(0));
                cornerSet(r, i, ConnCorner::width, 0);
            }
            changed = true;
            break;
        }
    }
    return changed;
}

void dropSameLayerVias(void* r) {
    for (int32_t i = 1, n = connCorners(r); i + 1 < n; ++i) {
        const uint8_t l = cornerLayer(r, i);
        if (l != 0 && l == cornerLayer(r, i - 1))
            cornerSet(r, i, ConnCorner::via, uint8_t(0));
    }
}

} // namespace

BOARDDB_API int32_t ConnReduce2(void* record, int32_t mode) {
    bool mixed = true;
    for (bool changed = true; changed;) {
        changed = mergeCoincident(record);
        changed = removeCollinear(record, mixed) || changed;
        if (mode == ConnReduceLoops)
            changed = removeLoops(record) || changed;
    }
    if (mode == ConnReduceDropVias)
        dropSameLayerVias(record);
    return 1;
}

} // namespace boarddb::rec
