/*
 * Gives surface-mounted pins a short stub with a via, from which the unrouted rest of the
 * connection goes on. A run (fanoutBracket) opens the quad tree, and DispersionRank takes a
 * component's pins in order through DispersePin. There isDispersed examines the pin's connections,
 * fanoutEscape searches for a stub, and applyPattern puts a pattern on the connections in an edit
 * level that is kept when the rule check passes. DisperseError then adds or removes the pin's
 * error marker. These steps share one static state, so runs must not overlap.
 */
#include "pcb/cleanup/fanout.h"

#include "pcb/cleanup/cleanup.h"
#include "pcb/cleanup/dfm_passes.h"

#include "dfm_internal.h"

#include "pcb/colour_rules.h"
#include "pcb/commands.h"
#include "pcb/drc/checks.h"
#include "pcb/drc/working_set.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"
#include "pcb/quad_tree.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/route_mode.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/geometry.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>

namespace pcb {

using namespace boarddb;
using namespace dfmi;

namespace {

// skipOnce counts down across the isDispersed calls for one pin, currentPinPlane describes the pin
// in work, and planeErrors is cleared when a run starts and read at its end.
FanoutState state;

int32_t netCount() {
    DbRec h;
    DbGet(&h);
    return h.netCount;
}

// A net whose connections at a pin are each fanned out by themselves.
bool separateFanoutNet(int32_t net) {
    if (net < 1 || net > netCount())
        return false;
    uint8_t r[NetRec::size];
    NetGet(net, r);
    return (getField(r, NetRec::flags) & NetFlagNoSharing) || getField(r, NetRec::style) == NetStyleEclTree;
}

bool startsAt(const uint8_t* c, int32_t comp, int32_t pin) {
    return getField(c, ConnRec::fromComp) == comp && getField(c, ConnRec::fromPin) == pin;
}
bool endsAt(const uint8_t* c, int32_t comp, int32_t pin) {
    return getField(c, ConnRec::toComp) == comp && getField(c, ConnRec::toPin) == pin;
}

// Puts the pattern (which ends at the pin) onto connection d, which ends at the pin as well:
// its routed corners before the pin go and its unrouted gap leads into the pattern. False when
// d is not a connection to fan out this way.
bool joinPattern(uint8_t* d, const uint8_t* p) {
    // Walks back from the pin to the nearest unrouted segment, u. A via met on the way means that
    // this end already has its fanout, and the connection is left as it is.
    const int n = connCount(d);
    int u = -1;
    for (int k = n - 2; k >= 0; --k) {
        if (spLayer(d, k) == 0) {
            u = k;
            break;
        }
        if (spVia(d, k))
            return false;
    }
    if (u < 0)
        return false;
    // All of the pattern's corners, its via first: the pattern's stub and via replace the pin
    // corner, and the unrouted gap now ends at the via.
    const int pn = connCount(p);
    // Corners 0 to u stay and the pattern follows them, overwriting the rest. A plain two-corner
    // gap (u = 0) with a two-corner pattern becomes far end, via, pin: three corners.
    if (u + 1 + pn > ConnRec::maxCorners)
        return false;
    std::memcpy(corner(d, u + 1), corner(p, 0), size_t(pn) * ConnCorner::size);
    connSetCount(d, u + 1 + pn);
    return true;
}

// Puts the pattern on the connections at its pin in an edit level and installs the level when
// the rule check passes.
int applyPattern(const uint8_t* pattern, int32_t a) {
    if (!mzQTreeValid)
        return 0; // no rule check without the quad tree: nothing is put in unchecked
    ConnBuffer pb, db;
    uint8_t* P = pb.data();
    uint8_t* d = db.data();
    copyRecord(P, pattern);
    const int32_t comp = getField(P, ConnRec::fromComp), pin = getField(P, ConnRec::fromPin);
    const int32_t net = getField(P, ConnRec::net);
    // Patterns arrive starting at the pin. Turned round, the pattern ends there, as joinPattern
    // needs it.
    connReverse(P);
    const bool separate = separateFanoutNet(net);
    AltPush();
    bool marked = false, any = false;
    for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        // On a net with separate fanouts the pattern goes on connection a and no other. On other
        // nets it goes on every connection at the pin that can take it, so they share the via.
        if (separate && id != a)
            continue;
        ConnGet(id, d);
        if (startsAt(d, comp, pin))
            connReverse(d);
        else if (!endsAt(d, comp, pin))
            continue;
        if (!joinPattern(d, P))
            continue;
        connReduce(d);
        if (FanoutMarkStub(d))
            marked = true;
        // A connection that started at the pin is stored turned round, with the pin as its To end.
        AltPut(DbKind::Conn, id, 0, d);
        any = true;
    }
    // The tree has to follow the edit level here, before the check, and again after either AltPop;
    // otherwise later checks would meet shapes that the board does not hold.
    MzQTreeUpdateAlt();
    // The fail-fast check of what the level changed, without the pad checks and the nets' via
    // rules: the search chose the via, by those rules unless the settings override them.
    if (!any || CheckAltStrict(1) != 1) {
        AltPop(0);
        MzQTreeUpdateAlt();
        return 0;
    }
    if (DebugMode)
        OutStr("DFM-CheckAlt: PASSED\n");
    AltPop(1);
    MzQTreeUpdateAlt();
    // The free via conversion works by connection id, so it has to wait until the level is
    // installed. One flagged corner is enough, since the call covers the complete connection.
    ConnGet(a, d);
    for (int k = 0; k < connCount(d); ++k)
        if (spFlags(d, k) & kFanoutFreeViaCorner) {
            FrViaConvertCompleteConnToFree(a, 1, kFanoutFreeViaCorner);
            break;
        }
    if (marked)
        MzQTreeInit();
    return 1;
}

// A trial of the pattern: the rule check of the level, which is always discarded.
bool patternPasses(const uint8_t* pattern, int32_t a) {
    if (!mzQTreeValid)
        return false;
    // The trial covers connection a alone, without the pin's other connections and without the
    // flags from FanoutMarkStub, so applyPattern can still be refused after this has passed.
    ConnBuffer pb, db;
    uint8_t* P = pb.data();
    uint8_t* d = db.data();
    copyRecord(P, pattern);
    const int32_t comp = getField(P, ConnRec::fromComp), pin = getField(P, ConnRec::fromPin);
    connReverse(P);
    ConnGet(a, d);
    if (startsAt(d, comp, pin))
        connReverse(d);
    if (!endsAt(d, comp, pin) || !joinPattern(d, P))
        return false;
    connReduce(d);
    AltPush();
    AltPut(DbKind::Conn, a, 0, d);
    MzQTreeUpdateAlt();
    const bool ok = CheckAltStrict(1) == 1;
    AltPop(0);
    MzQTreeUpdateAlt();
    return ok;
}

} // namespace

FanoutState& fanoutState() { return state; }

FanoutSettings fanoutSettings() {
    DbRec h;
    DbGet(&h);
    FanoutSettings s;
    s.planeNets = h.fanoutSwitches[0], s.planeLock = h.fanoutSwitches[1], s.planeDisable = h.fanoutSwitches[2];
    s.planeShare = h.fanoutSwitches[3], s.signalNets = h.fanoutSwitches[4], s.signalLock = h.fanoutSwitches[5];
    s.signalShare = h.fanoutSwitches[6], s.under = h.fanoutSwitches[7], s.outside = h.fanoutSwitches[8];
    s.maxLength = h.fanoutSetting1034;
    s.planeFreeVias = h.fanoutSetting1040, s.signalFreeVias = h.fanoutSetting1042;
    s.via = h.fanoutSetting1044, s.overrideViaRule = h.fanoutSetting1045;
    return s;
}

void putFanoutSettings(const FanoutSettings& s) {
    DbRec h;
    // The whole header record is read first, so that writing it back keeps the fields that are not
    // fanout settings.
    DbGet(&h);
    // The order must match the switch indexes that fanoutSettings reads.
    const int16_t sw[9] = {s.planeNets,  s.planeLock,   s.planeDisable, s.planeShare, s.signalNets,
                           s.signalLock, s.signalShare, s.under,        s.outside};
    std::copy(std::begin(sw), std::end(sw), h.fanoutSwitches);
    h.fanoutSetting1034 = s.maxLength;
    h.fanoutSetting1040 = s.planeFreeVias, h.fanoutSetting1042 = s.signalFreeVias;
    h.fanoutSetting1044 = s.via, h.fanoutSetting1045 = s.overrideViaRule;
    DbPut(&h);
}

int FanoutMarkStub(uint8_t* d) {
    const int32_t net = getField(d, ConnRec::net);
    const bool plane = isPlaneNet(net, true);
    const FanoutSettings s = fanoutSettings();
    int result = 0;
    // Both ends get the same treatment: each round works from corner 0 and then turns the record
    // round, so after two rounds it is back in its first order.
    for (int end = 0; end < 2; ++end) {
        const int n = connCount(d);
        auto latch = [&](int k) {
            setField(corner(d, k), ConnCorner::flags, uint16_t(spFlags(d, k) | ConnCornerLatched));
        };
        // Latches the corners from this end up to the first gap. Corners 0 and 1 are latched even
        // where the gap starts at them, so pin, via, gap latches both pin and via. From index 2
        // on, a corner that starts a gap stops the walk without being latched.
        for (int k = 0; k < n; ++k) {
            if (k >= 2 && spLayer(d, k) == 0)
                break;
            latch(k);
            if (spLayer(d, k) == 0)
                break;
        }
        // The via lies on the pin itself, as the stub has no length. This corner is locked and
        // marked as a free via whatever the settings say.
        if (n >= 2 && spLayer(d, 0) && !spLayer(d, 1) && spVia(d, 1) && samePoint(d, 0, 1)) {
            setField(corner(d, 1), ConnCorner::flags, uint16_t(spFlags(d, 1) | ConnCornerLocked | kFanoutFreeViaCorner));
            result = 1;
        }
        if (plane ? s.planeFreeVias : s.signalFreeVias) {
            // Finds the first corner that has a via or starts a gap. It is marked when it is both,
            // which means the routed stub ends in a via with nothing routed beyond it.
            int k = 0;
            while (k < n && spLayer(d, k) && !spVia(d, k))
                ++k;
            if (k < n && !spLayer(d, k) && spVia(d, k)) {
                setField(corner(d, k), ConnCorner::flags, uint16_t(spFlags(d, k) | kFanoutFreeViaCorner));
                result = 1;
            }
        }
        connReverse(d);
    }
    if (plane ? s.planeLock : s.signalLock)
        for (int k = 0; k < connCount(d); ++k)
            setField(corner(d, k), ConnCorner::flags, uint16_t(spFlags(d, k) | ConnCornerLocked));
    return result;
}

// Looks through the net's connections at the pin, each turned to start there. count takes those
// that have an unrouted part and no via before it; P receives a pattern starting at the pin and
// connOut the connection it came from. With once set, the first such connection ends the search
// with count 1. A net below 1 has nothing to walk and gives 0.
int isDispersed(uint8_t* P, int32_t comp, int32_t pin, int32_t net, int once, int* count, int32_t* connOut) {
    *count = 0;
    int result = 0;
    ConnBuffer db;
    uint8_t* d = db.data();
    for (int32_t id = net > 0 ? ConnNetFirst(net) : 0; id > 0; id = ConnNetNext(id)) {
        ConnGet(id, d);
        if (endsAt(d, comp, pin))
            connReverse(d);
        else if (!startsAt(d, comp, pin))
            continue;
        // The value 2 asks for the first connection at the pin to be passed over. It drops to 1
        // here, so the connections after it are examined as usual.
        if (state.skipOnce == 2) {
            state.skipOnce = 1;
            continue;
        }
        const int n = connCount(d);
        if (n < 2)
            continue;
        int k = 0, via = -1;
        while (k < n - 1 && spLayer(d, k) != 0) {
            ++k;
            if (via < 0 && spVia(d, k))
                via = k;
        }
        const bool unrouted = k < n - 1;
        if (via >= 0) {
            // Cuts the record at the first via and makes that corner an end with layer and width
            // 0, the same form that fanoutEscape builds.
            connSetCount(d, via + 1);
            setField(corner(d, via), ConnCorner::layer, uint8_t(0));
            setField(corner(d, via), ConnCorner::width, 0);
            copyRecord(P, d);
            *connOut = id;
            result = 1;
        } else if (unrouted) {
            if (*count == 0) {
                // Reduces the connection to the pin and the far end joined by one unrouted
                // segment. Its component, pin and net fields are what fanoutEscape starts from.
                if (n > 2) {
                    std::memmove(corner(d, 1), corner(d, n - 1), ConnCorner::size);
                    connSetCount(d, 2);
                }
                setField(corner(d, 0), ConnCorner::layer, uint8_t(0));
                copyRecord(P, d);
                *connOut = id;
                if (once) {
                    *count = 1;
                    return 0;
                }
            }
            ++*count;
        }
    }
    return result;
}

int copyDispersion(uint8_t* pattern, int32_t a) { return applyPattern(pattern, a); }

int fanoutEscape(int32_t exampleConn, uint8_t* pattern) {
    // The router's staged search when it is there.
    if (const auto& search = routeModeHooks().fanoutPath) {
        // A negative answer hands the pin on to the plain search below; zero or more is final.
        const int found = search(exampleConn, pattern);
        if (found >= 0)
            return found;
    }
    DbRec h;
    DbGet(&h);
    const int32_t comp = getField(pattern, ConnRec::fromComp), pin = getField(pattern, ConnRec::fromPin);
    const int32_t net = getField(pattern, ConnRec::net);
    if (comp < 1 || comp > h.compCount)
        return 0;
    uint8_t rec[CompRec::size], pad[SymPad::size];
    CompGet(comp, rec);
    if (pin < 1 || pin > dfmi::compPads(rec))
        return 0;
    SymGetPad(rec, pin, pad);
    const int padstack = getField(pad, SymPad::padstack);
    int layer = 0;
    // Takes the lowest layer on which the padstack is defined; stub, via size and pad box all
    // refer to it.
    for (int l = 1; l <= h.layerCount && !layer; ++l)
        if (ThruIsDefined(padstack, l))
            layer = l;
    if (!layer)
        return 0;
    const FanoutSettings s = fanoutSettings();
    // The settings' via first (the net's via rule applies unless the settings override it),
    // else the first via the rule allows.
    const auto usable = [&](int v, bool ruled) {
        return v >= 1 && v <= h.viaPadstackCount && ThruIsDefined(v, layer) && !testPointPadstack(v) &&
               (!ruled || NetAllowsVia(net, v));
    };
    // With overrideViaRule set, the settings' via need not be allowed for the net, but it must
    // still be defined on the layer and not be a test point. The loop after it holds each
    // candidate to the net's rule.
    int via = usable(s.via, s.overrideViaRule == 0) ? s.via : 0;
    for (int v = 1; via == 0 && v <= h.viaPadstackCount; ++v)
        if (usable(v, true))
            via = v;
    if (via == 0)
        return 0;
    int32_t width = 0;
    if (net >= 1 && net <= h.netCount) {
        uint8_t nr[NetRec::size];
        NetGet(net, nr);
        width = getField(nr, NetRec::width);
    }
    if (width <= 0)
        width = std::max<int32_t>(1, h.gridDiv / 5);
    const DfmPad shape = DfmPadShape(comp, pin, layer);
    const int32_t px = getField(pad, SymPad::x), py = getField(pad, SymPad::y);
    const DbBox ext = getBox(rec, CompRec::extents);
    const double cx = (double(ext.left) + ext.right) / 2, cy = (double(ext.bottom) + ext.top) / 2;
    const int32_t viaSize = std::max<int32_t>(padSize(via, layer), 1);
    // Both choices are positive, since viaSize is at least 1, so the search loop below moves on
    // with each round.
    const int32_t step = h.gridDiv > 0 ? h.gridDiv : viaSize;
    const int32_t maxLength = s.maxLength > 0 ? s.maxLength : 20 * step;
    // The four axis directions, outward from the component first, inward last.
    struct Dir {
        int32_t angle;
        double outward;
        int32_t reach; // from the pad centre to the pad's edge
    };
    // outward is the pad's offset from the component centre along that direction. A pad 100 right
    // of and 20 above the centre gives 100, 20, -100 and -20, so the order tried is 0, 5400,
    // 16200, 10800. The sort is stable, and equal values keep the order of this list.
    std::array<Dir, 4> dirs{{{0, px - cx, shape.box[2] - px},
                             {5400, py - cy, shape.box[3] - py},
                             {10800, cx - px, px - shape.box[0]},
                             {16200, cy - py, py - shape.box[1]}}};
    std::stable_sort(dirs.begin(), dirs.end(), [](const Dir& x, const Dir& y) { return x.outward > y.outward; });
    ConnBuffer tb;
    uint8_t* T = tb.data();
    for (const Dir& dir : dirs) {
        // Inward directions need the under switch and the others, an offset of 0 included, the
        // outside switch. With both switches off no direction is left and the search fails.
        const bool inward = dir.outward < 0;
        if (inward ? !s.under : !s.outside)
            continue;
        // The first via centre lies beyond the pad edge by the via's size and the track width:
        // reach 30, size 25 and width 8 start at 63, and a step of 50 then tries 113, 163 and so
        // on up to maxLength.
        for (int32_t dist = std::max(dir.reach, 0) + viaSize + width; dist <= maxLength; dist += step) {
            int32_t vx, vy;
            stepFrom(px, py, dir.angle, dist, &vx, &vy);
            // Each trial starts from the pattern again: its record fields (component, pin, net)
            // are kept and both corners are written afresh. Corner 0 carries the stub's layer and
            // width, corner 1 has the via and layer 0.
            copyRecord(T, pattern);
            connSetCount(T, 2);
            uint8_t* c0 = corner(T, 0);
            uint8_t* c1 = corner(T, 1);
            std::memset(c0, 0, ConnCorner::size);
            std::memset(c1, 0, ConnCorner::size);
            setField(c0, ConnCorner::x, px);
            setField(c0, ConnCorner::y, py);
            setField(c0, ConnCorner::layer, uint8_t(layer));
            setField(c0, ConnCorner::width, width);
            setField(c1, ConnCorner::x, vx);
            setField(c1, ConnCorner::y, vy);
            setField(c1, ConnCorner::via, uint8_t(via));
            if (patternPasses(T, exampleConn)) {
                copyRecord(pattern, T);
                return 1;
            }
        }
    }
    return 0;
}

int DispersePin(int32_t net, const uint8_t* compRec, int32_t pin, int32_t comp) {
    (void)compRec;
    if (DebugMode && net == 0)
        OutStr("DispersePin: PASS pin is not used\n");
    // The counter lives in the shared state, so it must be reset for each pin before isDispersed
    // reads it.
    state.skipOnce = 0;
    int once = 0;
    if (net > 0 && separateFanoutNet(net)) {
        once = 1;
        state.skipOnce = 2;
    }
    ConnBuffer pb;
    uint8_t* P = pb.data();
    int result = 1;
    for (;;) {
        int count = 0;
        int32_t conn = 0;
        const int r = isDispersed(P, comp, pin, net, once, &count, &conn);
        // A pin with no connection left to fan out, such as an unused one, counts as done and
        // gives 1. Otherwise the result of the search decides. With once set, a pattern found on
        // one connection is not copied to the others.
        if (r == 0 || once) {
            result = 1;
            if (count > 0) {
                result = fanoutEscape(conn, P);
                if (result == 1)
                    copyDispersion(P, conn);
            }
        } else {
            copyDispersion(P, conn);
            result = 1;
        }
        // The value before the decrement decides. On a net with separate fanouts, the first pass
        // skips the pin's first connection and leaves 1; the second pass runs at 0, takes that
        // connection, and the loop ends. On other nets the value is 0 at once and there is a
        // single pass.
        const int32_t v = state.skipOnce--;
        if (v <= 0)
            break;
    }
    return result;
}

// Keeps at most one marker per pin from its own additions. A marker is recognised by error type,
// code, component uid and pin number: with add set an existing one is left alone, otherwise it is
// deleted.
void DisperseError(int32_t comp, int32_t pin, int add) {
    uint8_t rec[CompRec::size];
    CompGet(comp, rec);
    const int32_t uid = getField(rec, CompRec::uid);
    DbRec h;
    DbGet(&h);
    uint8_t e[ErrorRec::size];
    for (int32_t id = h.errorCount; id >= 1; --id) {
        DbErrorGet(id, e);
        if (getField(e, ErrorRec::errorType) == kFanoutErrorType && getField(e, ErrorRec::measured) == kFanoutErrorCode &&
            getField(e, ErrorRec::first) == uid && getField(e, ErrorRec::firstOffset) == pin) {
            if (!add) {
                if (DebugMode)
                    DbErrorOut(e, "DisperseError: deleting");
                DbErrorDelete(id);
            }
            return;
        }
    }
    if (!add)
        return;
    // No more than the marker limit counts: beyond it, no marker is added.
    if (h.errorCount + 1 > ErrorRec::maxMarkers)
        return;
    std::memset(e, 0, sizeof e);
    uint8_t pad[SymPad::size];
    SymGetPad(rec, pin, pad);
    setField(e, ErrorRec::x, getField(pad, SymPad::x));
    setField(e, ErrorRec::y, getField(pad, SymPad::y));
    setField(e, ErrorRec::first, uid);
    setField(e, ErrorRec::firstOffset, int16_t(pin));
    setField(e, ErrorRec::firstKind, uint8_t(DbKind::Comp));
    setField(e, ErrorRec::errorType, kFanoutErrorType);
    setField(e, ErrorRec::measured, kFanoutErrorCode);
    if (!DrcErrorIsKnownGood(e)) {
        if (DebugMode)
            OutStr("DisperseError: adding\n");
        // An id of 0 or less means that no marker could be created, and nothing is stored then.
        if (const int32_t id = DbErrorCreate(); id > 0)
            DbErrorPut(id, e);
    }
    if (state.currentPinPlane)
        state.planeErrors = 1;
}

void DispersionRank(int32_t comp) {
    DbRec h;
    DbGet(&h);
    if (comp < 1 || comp > h.compCount)
        return;
    uint8_t rec[CompRec::size];
    CompGet(comp, rec);
    const DbBox ext = getBox(rec, CompRec::extents);
    const double cx = (double(ext.left) + ext.right) / 2, cy = (double(ext.bottom) + ext.top) / 2;
    const FanoutSettings s = fanoutSettings();
    struct Entry {
        int32_t distance;
        int16_t pin, net;
        uint8_t plane;
    };
    std::vector<Entry> entries;
    ConnBuffer cb;
    const int pads = dfmi::compPads(rec);
    // The first connection at each pin (the lowest id, as ConnFind gives it), in one walk.
    std::vector<int32_t> firstAt(size_t(std::max(pads, 0)) + 1, 0);
    for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        ConnGet(id, cb.data());
        for (ConnEnd e : {ConnEnd::From, ConnEnd::To}) {
            const int pin = getField(cb.data(), ConnRec::pin(e));
            if (getField(cb.data(), ConnRec::comp(e)) == comp && pin >= 1 && pin <= pads)
                firstAt[size_t(pin)] = id;
        }
    }
    for (int pin = 1; pin <= pads && int(entries.size()) < SymRec::maxPads; ++pin) {
        if (!ThruIsSMT(comp, pin))
            continue;
        const int32_t id = firstAt[size_t(pin)];
        if (id <= 0)
            continue;
        ConnGet(id, cb.data());
        const int32_t net = getField(cb.data(), ConnRec::net);
        bool plane = false;
        // Connections without a net are treated as signal connections and follow the signalNets
        // switch.
        if (net < 1) {
            if (!s.signalNets)
                continue;
        } else if (net > h.netCount) {
            UStatusBeepTimed(2, "Fanout: a pin with an unknown net was skipped.");
            continue;
        } else {
            uint8_t nr[NetRec::size];
            NetGet(net, nr);
            if (getField(nr, NetRec::flags) & NetFlagDisabled)
                continue;
            // Plane attributes on any layer count here, while FanoutMarkStub asks for marked
            // layers, so the two can class the same net differently.
            plane = isPlaneNet(net, false);
            if (plane ? !s.planeNets : !s.signalNets)
                continue;
        }
        uint8_t pad[SymPad::size];
        SymGetPad(rec, pin, pad);
        // Distance 0 puts plane pins at the front of the order. Signal pins follow from the
        // component centre outwards, so the inner ones are tried before the outer ones.
        const int32_t dist =
            plane ? 0 : int32_t(std::lround(std::hypot(getField(pad, SymPad::x) - cx, getField(pad, SymPad::y) - cy)));
        entries.push_back({dist, int16_t(pin), int16_t(std::max(net, 0)), uint8_t(plane)});
    }
    // Comb passes with gaps 17, 7 and 1, each repeated until a pass makes no swap.
    for (const size_t gap : {17u, 7u, 1u}) {
        // The rounds with gap 1 finish the sort; the larger gaps before them carry far misplaced
        // entries most of the way. The strict comparison keeps equal entries from swapping without
        // end.
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (size_t i = 0; i + gap < entries.size(); ++i)
                if (entries[i].distance > entries[i + gap].distance) {
                    std::swap(entries[i], entries[i + gap]);
                    swapped = true;
                }
        }
    }
    for (const Entry& e : entries) {
        if (AskInterrupt())
            break;
        state.currentPinPlane = e.plane;
        const int r = DispersePin(e.net, rec, e.pin, comp);
        // A result of 0 adds a marker, and any other removes the one an earlier run may have left
        // on this pin.
        DisperseError(comp, e.pin, r == 0 ? 1 : 0);
    }
    if (DebugMode)
        OutFormat("DispersionRank: %d SMT pads for comp %d\n", int(entries.size()), int(comp));
}

// Smallest distance between two pads minus the pad count, so fine and large components get low
// keys and come first: 100 pads at a distance of 50 give -50, two pads at 50 give 48. Pads on the
// same point are ignored. Without two separate pads the distance stays at INT32_MAX, which puts
// the component near the end.
int32_t fanoutKey(int32_t comp) {
    uint8_t rec[CompRec::size];
    CompGet(comp, rec);
    const int pads = dfmi::compPads(rec);
    std::vector<std::pair<int32_t, int32_t>> at(size_t(std::max(pads, 0)));
    for (int p = 1; p <= pads; ++p) {
        uint8_t pad[SymPad::size];
        SymGetPad(rec, p, pad);
        at[size_t(p - 1)] = {getField(pad, SymPad::x), getField(pad, SymPad::y)};
    }
    int32_t best = INT32_MAX;
    for (size_t i = 0; i < at.size(); ++i)
        for (size_t j = i + 1; j < at.size(); ++j) {
            const int32_t d = DistPointPoint(at[i].first, at[i].second, at[j].first, at[j].second);
            if (d > 0)
                best = std::min(best, d);
        }
    return best - pads;
}

namespace {

// Sifts entry i down the heap list[1..n] whose top holds the largest key.
void FanoutHeapSift(std::vector<FanoutEntry>& list, size_t i, size_t n) {
    // The children of entry i are 2i and 2i + 1, which is why the list starts at 1. The larger
    // child moves up until the entry is at least as large as both, and entries beyond n are not
    // touched.
    while (2 * i <= n) {
        size_t c = 2 * i;
        if (c + 1 <= n && list[c + 1].key > list[c].key)
            ++c;
        if (list[i].key >= list[c].key)
            break;
        std::swap(list[i], list[c]);
        i = c;
    }
}

bool boardOutlineExists() {
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int32_t id = ObsBoardFirst(); id > 0; id = ObsNext(id)) {
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::obsKind) == ObsKindBoardOutline)
            return true;
    }
    return false;
}

// The run of the fanout drivers: the quad tree, the work, then the plane-net step.
template <class Work> void fanoutBracket(Work work, bool disablePlanes) {
    state.planeErrors = 0;
    FanoutDefaults();
    const int cursor = USetCursor(1);
    AskInterruptReset();
    // The tree must be open before the work starts, because applyPattern and patternPasses refuse
    // everything while it is not valid.
    MzQTreeInit();
    work();
    USetPrompt("Checking for duplicate free vias");
    UStatusShow("");
    MzQTreeClose();
    USetPrompt("");
    const FanoutSettings s = fanoutSettings();
    if (disablePlanes && s.planeDisable == 1) {
        // planeErrors was cleared at the start, so it tells of this run alone. When it is set, no
        // net is disabled, and the message is left out in a batch run.
        if (state.planeErrors) {
            if (!batchRun())
                UMessageInfo("Cannot disable Power/Ground nets due to errors");
        } else {
            const int32_t nets = netCount();
            ConnBuffer cb;
            for (int32_t net = 1; net <= nets; ++net) {
                uint8_t nr[NetRec::size];
                NetGet(net, nr);
                if ((getField(nr, NetRec::flags) & NetFlagDisabled) || !isPlaneNet(net, false))
                    continue;
                // DispersionRank passes over disabled nets, so a later run leaves these pins
                // alone.
                setField(nr, NetRec::flags, uint16_t(getField(nr, NetRec::flags) | NetFlagDisabled));
                NetPut(net, nr);
                // The connections take up the net's new state when they are stored again.
                for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
                    ConnGet(id, cb.data());
                    ConnPut(id, cb.data());
                }
            }
        }
    }
    USetCursor(cursor);
}

} // namespace

// Fills entries 1 to n in ascending order of key and returns n; entry 0 is a filler for the heap's
// numbering. INT32_MAX in both x1 and y1 selects all components, otherwise those whose extents
// meet or touch the area.
int FanoutCollect(std::vector<FanoutEntry>& list, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    DbRec h;
    DbGet(&h);
    list.assign(1, FanoutEntry{});
    const bool whole = x1 == INT32_MAX && y1 == INT32_MAX;
    for (int32_t c = 1; c <= h.compCount; ++c) {
        if (!whole) {
            uint8_t rec[CompRec::size];
            CompGet(c, rec);
            const DbBox e = getBox(rec, CompRec::extents);
            if (e.left > x2 || e.bottom > y2 || e.right < x1 || e.top < y1)
                continue;
        }
        list.push_back({int16_t(c), fanoutKey(c)});
    }
    const size_t n = list.size() - 1;
    // Builds the heap from the last parent up to the top. The loop after it swaps the largest key
    // to the end and repairs the rest: keys 5, -50, 48 come out as -50, 5, 48.
    for (size_t i = n / 2; i >= 1; --i)
        FanoutHeapSift(list, i, n);
    for (size_t end = n; end >= 2; --end) {
        std::swap(list[1], list[end]);
        FanoutHeapSift(list, 1, end - 1);
    }
    return int(n);
}

void FanoutRankArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::vector<FanoutEntry> list;
    const int n = FanoutCollect(list, x1, y1, x2, y2);
    for (int i = 1; i <= n; ++i) {
        DispersionRank(list[size_t(i)].comp);
        // An interrupt inside DispersionRank ends that component's pins, so it has to be asked for
        // again here to end the list as well.
        if (AskInterrupt())
            break;
    }
}

void fanoutRank() {
    if (DebugMode)
        OutStr("fanoutRank: starting\n");
    std::vector<FanoutEntry> list;
    const int n = FanoutCollect(list, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    if (n == 0)
        return;
    for (int i = 1; i <= n; ++i) {
        DispersionRank(list[size_t(i)].comp);
        if (AskInterrupt())
            break;
    }
    if (DebugMode)
        OutStr("fanoutRank: complete\n");
}

// Returns 1 even after an interrupt; a caller that needs to know must ask AskInterrupt, as
// PreRouteFanout does.
int FanoutAll() {
    fanoutBracket(fanoutRank, true);
    return 1;
}

// Runs on what the goal names: the picked component, or the components meeting the visible area
// stored in the header. It passes false to fanoutBracket, so plane nets are not disabled after
// such a partial run.
int FanoutRun() {
    int cursor = 0;
    fanoutBracket(
        [&cursor] {
            MzGoal& g = mzGoal();
            DbRec h;
            DbGet(&h);
            if (g.attemptKind == int32_t(AttemptKind::Component)) {
                if (g.pickedComp)
                    DispersionRank(g.pickedComp);
            } else if (g.attemptKind == int32_t(AttemptKind::Window)) {
                FanoutRankArea(h.visMinX, h.visMinY, h.visMaxX, h.visMaxY);
            } else {
                UStatusBeepTimed(2, "Fanout: nothing to fan out for this goal.");
            }
            cursor = 0;
        },
        false);
    return cursor;
}

// Works on the window area, not on the whole board, and leaves the goal's attempt kind set to
// Window.
void FanoutBoard() {
    FanoutDefaults();
    mzGoal().attemptKind = int32_t(AttemptKind::Window);
    FanoutRun();
}

// The tool's command handler: 1 means the command was used, 0 that it is not for this tool. A pick
// leaves the callback in place, so further components can be picked until Cancel clears it.
int FanoutPartPick(int command) {
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(0);
        UStatusLineUpdate();
        return 1;
    case cmd::Pick:
    case cmd::PickAdd:
        if (const int comp = FanoutPickComp(); comp != 0) {
            mzGoal().attemptKind = int32_t(AttemptKind::Component);
            mzGoal().pickedComp = int16_t(comp);
            FanoutRun();
        }
        return 1;
    case cmd::Cancel:
        engine().toolCallback = nullptr;
        USetPrompt("");
        if (engine().currentWindow) {
            uigraph_initMenu(cmd::ModeEnd);
            uigraph_initMenu(cmd::ModeStart);
        }
        return 1;
    case cmd::MenuInit:
        USetPrompt("Select a component to fanout.");
        return 1;
    default:
        return 0;
    }
}

int FanoutPartTool() {
    FanoutDefaults();
    engine().toolCallback = FanoutPartPick;
    return FanoutPartPick(30030);
}

// Returns the component whose pad lies nearest to the pointer, or 0 with a beep. The pointer must
// be inside the component's extents and also on one of its pads; unplaced components and members
// of a cluster are not offered.
int FanoutPickComp() {
    EngineWindow* w = engine().currentWindow;
    DbRec h;
    DbGet(&h);
    int best = 0;
    double bestScore = 0;
    if (w) {
        const int32_t px = w->snapX, py = w->snapY;
        const int current = w->layer;
        auto routing = [&](int l) {
            if (l < 1 || l > h.layerCount)
                return false;
            uint8_t lev[LevRec::size];
            LevGet(l, lev);
            return (getField(lev, LevRec::flags) & LevFlagRouting) != 0;
        };
        for (int32_t c = 1; c <= h.compCount; ++c) {
            uint8_t rec[CompRec::size];
            CompGet(c, rec);
            if ((getField(rec, CompRec::state) & CompStateUnplaced) || getField(rec, CompRec::cluster) != 0)
                continue;
            const DbBox e = getBox(rec, CompRec::extents);
            if (px < e.left || px > e.right || py < e.bottom || py > e.top)
                continue;
            AltGet(DbKind::Comp, c, rec);
            for (int p = dfmi::compPads(rec); p >= 1; --p) {
                uint8_t pad[SymPad::size];
                SymGetPad(rec, p, pad);
                const int32_t x = getField(pad, SymPad::x), y = getField(pad, SymPad::y);
                const double d = std::hypot(double(px) - x, double(py) - y);
                const int ps = getField(pad, SymPad::padstack);
                int32_t ext[4] = {0, 0, 0, 0};
                int used = 0;
                // The placement grid is the catch distance for a pad that is defined on no routing
                // layer. Otherwise the radius on the current layer is used, or on the first
                // routing layer that has the pad.
                double reach = h.placeGrid[0];
                if (routing(current) && ThruIsDefined(ps, current)) {
                    reach = ThruGetRadius(ps, current, getField(rec, CompRec::rotation), ext);
                    used = current;
                } else {
                    for (int l = 1; l <= h.layerCount && !used; ++l)
                        if (routing(l) && ThruIsDefined(ps, l)) {
                            reach = ThruGetRadius(ps, l, getField(rec, CompRec::rotation), ext);
                            used = l;
                        }
                }
                const int32_t bx1 = x - ext[0], by1 = y - ext[1], bx2 = x + ext[2], by2 = y + ext[3];
                const bool flat = bx1 == bx2 || by1 == by2;
                if (!(flat || DistPointRect(px, py, bx1, by1, bx2, by2) < 1) || reach < d)
                    continue;
                // A pad that is not on the current layer costs one unit more, so of two pads at
                // the same distance the one on the current layer wins. On equal scores the one
                // found first stays.
                const double score = d + (used != current ? 1 : 0);
                if (!best || score < bestScore)
                    best = c, bestScore = score;
            }
        }
    }
    if (!best) {
        if (DebugMode)
            OutStr("UBeep\n");
        UBeep();
    }
    return best;
}

// Runs the fanout before routing when a pass word asks for it. Returns 0 when the board outline is
// missing or the run was interrupted, and 1 when routing may go on, also when no fanout was
// wanted.
int PreRouteFanout() {
    std::vector<uint8_t> keep(SfRec::size), s(SfRec::size);
    SfGet(keep.data());
    DbRec h;
    DbGet(&h);
    const uint8_t sweepByte = h.strategyIndex;
    // Both request bits must be set and the done bit 0x2000 clear: 0x1800 asks for a fanout, and
    // 0x3800, the same word once marked below, does not.
    auto wants = [](int16_t w) { return (w & 0x800) && (w & 0x1000) && !(w & 0x2000); };
    auto word = [&](int p) { return RecField<int16_t>{SfRec::passWords.at(p)}; };
    // SfGet and SfPut work on the sweep that the header's strategyIndex selects. The header is
    // read again each time, so changes made to it by the fanout run are not overwritten with an
    // old copy.
    auto selectSweep = [&](int sweep) {
        DbGet(&h);
        h.strategyIndex = uint8_t(sweep);
        DbPut(&h);
    };
    bool any = false;
    for (int sweep = 1; sweep <= 8 && !any; ++sweep) {
        selectSweep(sweep);
        SfGet(s.data());
        for (int p = 0; p < 4 && !any; ++p)
            any = wants(getField(s.data(), word(p)));
    }
    selectSweep(sweepByte);
    SfPut(keep.data());
    if (!boardOutlineExists()) {
        UMessageInfo("Please draw the board outline ");
        return 0;
    }
    if (!any)
        return 1;
    // After an interrupt the done bits are not set, so the next call finds the same requests and
    // runs the fanout again.
    if (!FanoutAll() || AskInterrupt())
        return 0;
    for (int sweep = 1; sweep <= 8; ++sweep) {
        selectSweep(sweep);
        SfGet(s.data());
        for (int p = 0; p < 4; ++p)
            if (wants(getField(s.data(), word(p))))
                setField(s.data(), word(p), int16_t(getField(s.data(), word(p)) | 0x2000));
        SfPut(s.data());
    }
    // Only the sweep byte goes back: the slots keep the done bits just set, the current one too.
    selectSweep(sweepByte);
    return 1;
}

int FanoutDefaults() {
    DbRec h;
    DbGet(&h);
    FanoutSettings s = fanoutSettings();
    if (s.via == 0)
        s.via = 1;
    // With both switches off fanoutEscape has no direction to try, so this state is taken as
    // settings not filled in, and the defaults are written. Once either switch is on, the stored
    // settings are left alone.
    if (s.under == 0 && s.outside == 0) {
        s.planeNets = 1, s.planeLock = 1, s.planeDisable = 1, s.planeShare = 0;
        s.signalNets = 1, s.signalLock = 0, s.signalShare = 1, s.under = 1, s.outside = 1;
        // 0.3 inch in base units. At 0.0001 inch per unit this is 3000; the added 0.49999 keeps a
        // quotient slightly below a whole number from being cut to the next lower one.
        s.maxLength = int32_t(0.3 / h.inchesPerBase + 0.49999);
        putFanoutSettings(s);
    }
    return 1;
}

// Returns 1 for a padstack that can serve as a via: not a test point, and defined on at least one
// layer. The number is checked before testPointPadstack reads the record. Refusals show their text
// except in a batch run.
int FanoutViaCheck(int padstack) {
    DbRec h;
    DbGet(&h);
    auto refuse = [](const char* text) {
        if (!batchRun())
            UMessageInfo(text);
        return 0;
    };
    if (padstack == 0)
        return refuse("Can't find selected via.");
    if (padstack < 0 || padstack > h.padstackCount)
        return refuse("Padstack is not a via.");
    if (testPointPadstack(padstack))
        return refuse("Please use a padstack that is not defined as a test point.");
    for (int l = 1; l <= h.layerCount; ++l)
        if (ThruIsDefined(padstack, l))
            return 1;
    return refuse("Via is undefined.");
}

int fanoutCommand(int command) {
    if (command != cmd::FanoutAll && command != cmd::FanoutArea && command != cmd::FanoutPart)
        return 0;
    // A tool that is still active gets its Cancel first, so its callback and prompt are cleared
    // before the new command starts.
    if (engine().currentWindow && engine().toolCallback)
        uigraph_initMenu(cmd::Cancel);
    if (command == cmd::FanoutAll)
        FanoutAll();
    else if (command == cmd::FanoutArea)
        FanoutBoard();
    else
        FanoutPartTool();
    return 1;
}

} // namespace pcb
