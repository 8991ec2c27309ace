/*
 * Sweeps the open design into one shared set of figures and writes them out as numbered rows of
 * three cells: label, enabled figure, overall figure. recalc clears the shared object, classifies
 * the connections, adds up routed lengths, counts vias net by net and sorts components by
 * placement state. StatisticsReport formats what the last recalc left and computes nothing from
 * the board itself, so fresh figures need a recalc first. The long sweeps can be interrupted;
 * connectionsDone and netsDone then tell the report which rows it may write.
 */
#include "pcb/statistics.h"

#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/routed_length.h"
#include "pcb/subnets.h"

#include "engine_internal.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/errors.h"
#include "boarddb/error_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

namespace pcb {

namespace {

using namespace boarddb;

// A connection with this bit still counts in the "all" figures but is left out of the enabled
// ones.
constexpr uint16_t kConnDisabled = 0x1;
// Honoured only while the CONNECT_THRU_POURS preference is on; see throughPours in
// statsConnection.
constexpr uint16_t kConnJoinedThroughPours = 0x100;
constexpr int16_t kLayerCounted = 0x1;
// One layer with this bit is enough to set the plane figure, which changes how unrouted
// connections are classified.
constexpr int16_t kLayerPlaneStat = 0x8;
constexpr int kContextMenu = 30061, kRecalc = 30198, kReport = 30324;

// Widening to 64 bits before subtracting keeps far-apart coordinates from overflowing: 2000000000
// and -2000000000 differ by 4000000000, which does not fit in 32 bits.
int64_t manhattan(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return std::llabs(int64_t(x1) - x2) + std::llabs(int64_t(y1) - y2);
}

// The flag is added as 0 or 1, so the enabled count cannot overtake the overall count.
void add(StatCount& c, bool enabled) {
    ++c.all;
    c.enabled += enabled;
}

void add(StatLength& l, double v, bool enabled) {
    l.all += v;
    if (enabled)
        l.enabled += v;
}

// Adds one connection record to the lengths and segment counts, then puts it in exactly one of
// three classes: complete, unrouted or remaining. A record without corners returns early, so it
// appears in no class although totalConnections includes it.
void statsConnection(DesignStatistics& s, const uint8_t* r) {
    const bool enabled = !(getField(r, ConnRec::flags) & kConnDisabled);
    // The clamp keeps every later corner index inside the record's array, even if the stored count
    // is out of range.
    const int32_t n = std::clamp<int32_t>(getField(r, ConnRec::cornerCount), 0, ConnRec::maxCorners);
    if (n < 1)
        return;
    auto corner = [&](int32_t i) { return element(r, ConnRec::corners, i); };
    auto x = [&](int32_t i) { return getField(corner(i), ConnCorner::x); };
    auto y = [&](int32_t i) { return getField(corner(i), ConnCorner::y); };
    auto layer = [&](int32_t i) { return int(getField(corner(i), ConnCorner::layer)); };
    // Straight distance between the two end corners, whatever the route does in between; a single
    // corner adds 0.
    add(s.firstToLast, double(manhattan(x(0), y(0), x(n - 1), y(n - 1))), enabled);
    const int16_t fc = getField(r, ConnRec::fromComp), tc = getField(r, ConnRec::toComp);
    const int16_t fp = getField(r, ConnRec::fromPin), tp = getField(r, ConnRec::toPin);
    const bool samePin = fc == tc && fp == tp;
    const bool throughPours =
        preferences().CONNECT_THRU_POURS && (getField(r, ConnRec::flags) & kConnJoinedThroughPours);
    bool routed = false, incomplete = false;
    // Segment k runs from corner k to corner k + 1 and takes its layer from corner k, with layer 0
    // meaning not routed. The last corner's layer is therefore not read here.
    for (int32_t k = 0; k + 1 < n; ++k) {
        if (layer(k) != 0) {
            add(s.routedSegments, enabled);
            // A connection can end up both routed and incomplete, when some of its segments have a
            // layer and others do not.
            routed = true;
        } else if (!samePin && !throughPours) {
            // Layer 0 segments are no gap when both ends are the same pin or when pours join the
            // ends; such segments add no unrouted length either.
            incomplete = true;
            add(s.unroutedLength, double(manhattan(x(k), y(k), x(k + 1), y(k + 1))), enabled);
        }
    }
    if (routed && !incomplete && n - 1 > 2)
        for (int32_t i = 1; i + 1 < n; ++i) {
            // At an inner corner the arriving segment has the layer of corner i - 1 and the
            // leaving one that of corner i. With corner layers 1, 1, 2, 2 the change falls at
            // corner 2, which must then hold a via that ThruConnectsLev accepts, or the connection
            // counts as incomplete.
            const int a = layer(i - 1), b = layer(i);
            if (a != 0 && b != 0 && a != b) {
                const int via = getField(corner(i), ConnCorner::via);
                if (via == 0 || !ThruConnectsLev(via, a, b))
                    incomplete = true;
            }
        }
    // Any routed segment decides between complete and remaining. Without one, a gap means unrouted
    // and no gap means remaining, except that on a plane design a short link across a two-pad part
    // can still count as complete.
    enum class Class { Complete, Unrouted, Remaining } c;
    if (routed)
        c = incomplete ? Class::Remaining : Class::Complete;
    else if (s.plane) {
        if (!incomplete)
            c = Class::Remaining;
        else {
            bool twoPadShort = false;
            // The link must join pins 1 and 2 of one component, in either order, and its first
            // segment must be horizontal or vertical. The component number is checked against the
            // header before CompGet reads the record.
            if (fc == tc && fc > 0 && ((fp == 1 && tp == 2) || (fp == 2 && tp == 1)) && n >= 2 &&
                (x(0) == x(1) || y(0) == y(1)) && fc <= detail::designHeader().compCount) {
                uint8_t comp[CompRec::size];
                CompGet(fc, comp);
                const int16_t footprint = getField(comp, CompRec::footprint);
                // The footprint number is range-checked first because SymPads is called with it; a
                // component without a valid footprint stays unrouted.
                twoPadShort = footprint >= 1 && footprint <= detail::designHeader().footprintCount &&
                              SymPads(footprint) == 2;
            }
            c = twoPadShort ? Class::Complete : Class::Unrouted;
        }
    } else
        c = incomplete ? Class::Unrouted : Class::Remaining;
    // Pours that join two real pins override the classes above. The test needs a positive
    // component and pin at both ends, so a connection ending elsewhere keeps its class.
    if (c != Class::Complete && fc > 0 && fp > 0 && tc > 0 && tp > 0 && throughPours)
        c = Class::Complete;
    add(c == Class::Complete ? s.complete : c == Class::Unrouted ? s.unrouted : s.remaining, enabled);
    // Summed anew after each connection, so the total agrees with the classes even when recalc is
    // interrupted midway.
    s.enabledConnections = s.complete.enabled + s.unrouted.enabled + s.remaining.enabled;
}

bool netEnabled(int32_t net) {
    return !(getField(static_cast<const uint8_t*>(NetGetPtr(net)), NetRec::flags) & NetFlagDisabled);
}

// The free vias and free test points of every net, counted in one pass over the components.
struct FreeViaCounts {
    // Indexed directly by net number. Nets start at 1, so entry 0 stays unused and the vectors
    // hold netCount + 1 entries.
    std::vector<long> vias, testPoints;
};
// A single pass costs one look at each component, instead of one for each pair of net and
// component if statsNetVias searched for itself.
FreeViaCounts countFreeVias(const DbRec& h) {
    FreeViaCounts f{std::vector<long>(size_t(std::max<int32_t>(h.netCount, 0)) + 1, 0),
                    std::vector<long>(size_t(std::max<int32_t>(h.netCount, 0)) + 1, 0)};
    for (int32_t id = 1; id <= h.compCount; ++id) {
        const bool via = FrViaIsFreeVia(id, FrViaMaskFreeVia) != 0, testPoint = FrViaIsFreeVia(id, FrViaMaskTestPoint) != 0;
        if (!via && !testPoint)
            continue;
        const int32_t net = FrViaGetNetId(id);
        // A free via without a valid net is dropped here, since its number would index outside the
        // vectors.
        if (net < 1 || net > h.netCount)
            continue;
        // A component that matches both masks counts once in each vector.
        f.vias[size_t(net)] += via;
        f.testPoints[size_t(net)] += testPoint;
    }
    return f;
}

// Counts the vias on the net's connections by position, then adds the net's free vias from the
// table made by countFreeVias. The free ones are not compared with the positions already seen.
void statsNetVias(DesignStatistics& s, int32_t net, const FreeViaCounts& free) {
    // Every distinct via position of the net counts once.
    std::set<std::pair<int32_t, int32_t>> seen;
    std::vector<uint8_t> r(static_cast<size_t>(ConnRec::bufferSize));
    for (int32_t c = ConnNetFirst(net); c != 0; c = ConnNetNext(c)) {
        ConnGet(c, r.data());
        const bool enabled = !(getField(r.data(), ConnRec::flags) & kConnDisabled);
        // Goes from the last corner to the first; the decrement in the condition leaves i on a
        // valid index inside the body and skips the loop for a count of 0.
        for (int32_t i = std::clamp<int32_t>(getField(r.data(), ConnRec::cornerCount), 0, ConnRec::maxCorners); i-- > 0;) {
            const uint8_t* k = element(r.data(), ConnRec::corners, i);
            const int via = getField(k, ConnCorner::via);
            // Position alone is the key, not the padstack. If two connections share a via, the
            // first one visited decides whether it counts as enabled and whether it is a test
            // point.
            if (via == 0 || !seen.insert({getField(k, ConnCorner::x), getField(k, ConnCorner::y)}).second)
                continue;
            add(ThruIsTestPoint(via) ? s.testPoints : s.vias, enabled);
        }
    }
    // Free vias belong to no connection, so the net's own flag decides whether they count as
    // enabled.
    const bool enabled = netEnabled(net);
    const long freeVias = free.vias[size_t(net)], freeTestPoints = free.testPoints[size_t(net)];
    s.vias.all += freeVias;
    s.testPoints.all += freeTestPoints;
    if (enabled) {
        s.vias.enabled += freeVias;
        s.testPoints.enabled += freeTestPoints;
    }
}

// Area in squared base units, taken from a bounding box: a board outline that is not a rectangle
// yields the area of the rectangle around it. The first outline without an owner wins, the design
// extents are the fallback, and empty extents give 0.
double boardArea(const DbRec& h) {
    std::vector<uint8_t> o(static_cast<size_t>(ObsRec::bufferSize));
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        const auto* r = static_cast<const uint8_t*>(ObsGetPtr(id));
        if (getField(r, ObsRec::obsKind) == ObsKindBoardOutline && getField(r, ObsRec::owner) <= 0) {
            const DbBox e = getBox(r, ObsRec::extents);
            // Each side is formed in 64 bits and multiplied as a double, since the product of two
            // large sides would overflow an integer.
            return double(int64_t(e.right) - e.left) * double(int64_t(e.top) - e.bottom);
        }
    }
    if (h.maxX > h.minX && h.maxY > h.minY)
        return double(int64_t(h.maxX) - h.minX) * double(int64_t(h.maxY) - h.minY);
    return 0;
}

} // namespace

// One object for the whole program. recalc overwrites it in place, so a kept reference stays valid
// but shows partial figures while a sweep is running.
DesignStatistics& designStatistics() {
    static DesignStatistics s;
    return s;
}

// Returns 1 after an interrupted sweep too; callers must look at connectionsDone and netsDone to
// learn whether the figures are complete.
int recalc() {
    AskInterruptReset();
    interruptFlag = 0;
    USetCursor(1);
    DesignStatistics& s = designStatistics();
    // Must be saved before the reset on the next line, which clears the counter that decides on
    // the repair below.
    const int16_t previousCounter = s.connectionCounter;
    s = DesignStatistics();
    DbRec h = detail::designHeader();
    s.totalConnections = h.connCount;
    for (int32_t l = 1; l <= h.layerCount; ++l) {
        uint8_t lev[LevRec::size];
        // The plane figure has to be known before the connection loop, because statsConnection
        // reads it when classifying.
        LevGet(l, lev);
        s.plane = s.plane || (getField(lev, LevRec::flags) & kLayerPlaneStat);
    }
    // The repair is requested only if the previous run left its counter at 1 or lower. When
    // AltGetDepth is not 0 it is put off, and the flag stays set in the stored header.
    if (previousCounter <= 1) {
        h.flags |= DbRepairConn;
        DbPut(&h);
        if (AltGetDepth() == 0)
            DbRepair();
    }
    // Read again so that the loops below use the header as the repair left it, not the copy from
    // before.
    h = detail::designHeader();
    if (preferences().CONNECT_THRU_POURS)
        PourRefillAll();
    // ThruConnectsLev answers from cached layer masks and a remembered drill layer, so both must
    // be refreshed before the first connection is checked.
    ThruLevInit();
    bool interrupted = false;
    std::vector<uint8_t> r(static_cast<size_t>(ConnRec::bufferSize));
    for (int32_t c = 1; c <= h.connCount; ++c) {
        // Polled once in 16 connections to keep the check cheap: the first poll comes at
        // connection 16, after 15 have been counted.
        if (c % 16 == 0 && AskInterrupt()) {
            interrupted = true;
            break;
        }
        ConnGet(c, r.data());
        statsConnection(s, r.data());
        // Capped because the field has 16 bits; connection 40000 stores 32767.
        s.connectionCounter = int16_t(std::min<int32_t>(c, INT16_MAX));
    }
    if (!interrupted) {
        for (int32_t n = 1; n <= h.netCount; ++n) {
            const double length = NetRoutedLength(n);
            add(s.routedLength, length, netEnabled(n));
        }
        // Set before the via sweep. If that sweep is interrupted, the connection rows can still be
        // reported while the via rows are left out.
        s.connectionsDone = true;
        const FreeViaCounts free = countFreeVias(h);
        for (int32_t n = 1; n <= h.netCount; ++n) {
            if (n % 16 == 0 && AskInterrupt()) {
                interrupted = true;
                break;
            }
            statsNetVias(s, n, free);
        }
        s.netsDone = !interrupted;
    }
    // From here on the steps run after an interrupt too, so layer, area, component, net and error
    // figures cover the whole design.
    for (int32_t l = 1; l <= h.layerCount; ++l) {
        uint8_t lev[LevRec::size];
        LevGet(l, lev);
        s.routingLayers += (getField(lev, LevRec::flags) & kLayerCounted) != 0;
    }
    s.boardArea = boardArea(h);
    for (int32_t c = 1; c <= h.compCount; ++c) {
        uint8_t comp[CompRec::size];
        CompGet(c, comp);
        const int16_t fp = getField(comp, CompRec::footprint);
        // A component with no valid footprint adds no pins but still counts as a component.
        const long pads = fp >= 1 && fp <= h.footprintCount ? SymPads(fp) : 0;
        const bool enabled = !(getField(comp, CompRec::state) & CompStateDisabled);
        const bool offBoard = fp >= 1 && fp <= h.footprintCount && CompIsOffBoard(comp);
        // The order of tests sets the priority: unplaced beats cluster, cluster beats off board,
        // and what is left is placed. Each component lands in one bucket, so the four buckets add
        // up to the component count.
        StatCount& state = (getField(comp, CompRec::state) & CompStateUnplaced) ? s.hidden
                           : getField(comp, CompRec::cluster) != 0          ? s.cluster
                           : offBoard                                        ? s.offBoard
                                                                             : s.placed;
        s.pins.all += pads;
        ++state.all;
        ++s.components.all;
        if (enabled) {
            s.pins.enabled += pads;
            ++state.enabled;
            ++s.components.enabled;
        }
    }
    for (int32_t n = 1; n <= h.netCount; ++n)
        s.enabledNets += netEnabled(n);
    for (int32_t e = 1; e <= h.errorCount; ++e) {
        uint8_t marker[ErrorRec::size];
        DbErrorGet(e, marker);
        s.errorsNotKnownGood += !(getField(marker, ErrorRec::flags) & ErrorFlagAuthorised);
    }
    // The view shows the new figures; without a window there is nothing to repaint.
    host().invalidateView();
    USetCursor(0);
    if (DebugMode)
        OutStr("recalc: done\n");
    return 1;
}

namespace {

// Text beyond 259 characters is cut off. The format must take exactly one double, as those passed
// in this file do.
std::string format(const char* f, double v) {
    char text[260];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, f, v);
#pragma GCC diagnostic pop
    return text;
}

std::string integer(long v) {
    return std::to_string(v);
}

// A zero denominator yields "**" instead of dividing. Otherwise a / b is scaled and formatted: 3
// of 4 with "%6.2f%%" and scale 100 gives " 75.00%".
std::string ratio(const char* f, double a, double b, double scale = 1) {
    return b == 0 ? std::string("**") : format(f, a / b * scale);
}

} // namespace

// Row numbers are fixed positions, written out of order; rows that depend on an unfinished sweep
// are not written at all, so the writer keeps whatever it held there.
void StatisticsReport(const StatisticsCellWriter& cell) {
    const DesignStatistics& s = designStatistics();
    const DbRec h = detail::designHeader();
    // Factor from base units to inches, with 60000 units to the inch when the header gives none.
    // The display units tested next turn it into centimetres.
    double f = h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
    if (h.displayUnit == 3 || h.displayUnit == 4 || h.displayUnit == 5)
        f *= 2.54;
    auto row = [&](int r, int label, const std::string& enabled, const std::string& all) {
        cell(r, 0, engineText(label));
        cell(r, 1, enabled);
        cell(r, 2, all);
    };
    auto blank = [&](int r) {
        for (int c = 0; c < 3; ++c)
            cell(r, c, "  ");
    };
    // The factor applies once per side. With 1/60000, a box of 240000 by 180000 units becomes 4 by
    // 3, an area of 12.0.
    const double area = s.boardArea * f * f;
    // Kept as fractions, so 50 pins show as 3.3. A design without pins gives 0, and row 2 then
    // shows "**".
    const double icsEnabled = double(s.pins.enabled) / 15, icsAll = double(s.pins.all) / 15;
    row(0, 54660, format("%7.1f", area), format("%7.1f", area));
    row(1, 54664, format("%7.1f", icsEnabled), format("%7.1f", icsAll));
    row(2, (h.flags & DbFlagMetric) ? 54665 : 54666, ratio("%7.2f", area, icsEnabled), ratio("%7.2f", area, icsAll));
    row(3, 54662, integer(s.pins.enabled), integer(s.pins.all));
    row(4, 54624, integer(s.routingLayers), integer(h.layerCount));
    const long ms = h.hostSetting228;
    char time[64];
    // Milliseconds become hours and minutes, with leftover seconds dropped: 5400000 prints as "
    // 1:30".
    std::snprintf(time, sizeof time, "%4ld:%02d", ms / 3600000, int(ms / 60000 % 60));
    row(6, 54689, time, time);
    blank(7);
    blank(13);
    blank(20);
    blank(25);
    blank(32);
    if (s.connectionsDone) {
        row(5, 54681, integer(s.errorsNotKnownGood), integer(h.errorCount));
        row(8, 54622, ratio("%6.2f%%", double(s.placed.enabled), double(s.components.enabled), 100),
            ratio("%6.2f%%", double(s.placed.all), double(s.components.all), 100));
        row(9, 54621, integer(s.placed.enabled), integer(s.placed.all));
        row(10, 54623, integer(s.offBoard.enabled), integer(s.offBoard.all));
        row(11, 54625, integer(s.hidden.enabled), integer(s.hidden.all));
        row(12, 54627, integer(s.cluster.enabled), integer(s.cluster.all));
        // The enabled percentages are taken of the three classes' sum, the overall ones of the
        // header's connection count. Connections without corners are in the latter but in no
        // class, so they can keep the overall percentages below 100 in total.
        const double enabledTotal = double(s.enabledConnections), allTotal = double(s.totalConnections);
        row(14, 54682, integer(s.complete.enabled), integer(s.complete.all));
        row(15, 54684, ratio("%6.2f%%", double(s.complete.enabled), enabledTotal, 100),
            ratio("%6.2f%%", double(s.complete.all), allTotal, 100));
        row(16, 54685, integer(s.unrouted.enabled), integer(s.unrouted.all));
        row(17, 54686, ratio("%6.2f%%", double(s.unrouted.enabled), enabledTotal, 100),
            ratio("%6.2f%%", double(s.unrouted.all), allTotal, 100));
        row(18, 54687, integer(s.remaining.enabled), integer(s.remaining.all));
        row(19, 54688, ratio("%6.2f%%", double(s.remaining.enabled), enabledTotal, 100),
            ratio("%6.2f%%", double(s.remaining.all), allTotal, 100));
        row(24, 54668, format("%7.0f", double(s.routedSegments.enabled)), format("%7.0f", double(s.routedSegments.all)));
        row(33, 54690, format("%7.1f", s.firstToLast.enabled * f), format("%7.1f", s.firstToLast.all * f));
        row(34, 54691, format("%7.1f", s.routedLength.enabled * f), format("%7.1f", s.routedLength.all * f));
        row(35, 54692, format("%7.1f", s.unroutedLength.enabled * f), format("%7.1f", s.unroutedLength.all * f));
    }
    if (s.netsDone) {
        row(21, 54693, integer(s.vias.enabled), integer(s.vias.all));
        row(22, 54639, integer(s.testPoints.enabled), integer(s.testPoints.all));
        // Vias per connection classed as complete or remaining; unrouted ones are left out of the
        // divisor.
        row(23, 54695, ratio("%7.2f", double(s.vias.enabled), double(s.remaining.enabled + s.complete.enabled)),
            ratio("%7.2f", double(s.vias.all), double(s.remaining.all + s.complete.all)));
    }
    row(26, 54678, integer(s.enabledConnections), integer(h.connCount));
    row(27, 54676, integer(s.enabledNets), integer(h.netCount));
    row(28, 54674, integer(s.components.enabled), integer(h.compCount));
    row(29, 54672, integer(h.footprintCount), integer(h.footprintCount));
    row(30, 54670, integer(h.padstackCount), integer(h.padstackCount));
    row(31, 54680, integer(h.obsCount), integer(h.obsCount));
}

// Returns 1 for a command it knows and 0 otherwise, so the caller can offer the command elsewhere.
int StatisticsCommand(int command, const StatisticsCellWriter& cell) {
    switch (command) {
    case kContextMenu:
        host().contextMenuAdd(kRecalc);
        return 1;
    case kRecalc:
        recalc();
        return 1;
    case kReport:
        // An empty writer would throw when called, so a report without one does nothing yet still
        // counts as handled.
        if (cell)
            StatisticsReport(cell);
        return 1;
    default:
        return 0;
    }
}

} // namespace pcb
