/*
 * Builds the status text from the grid, the cursor position, the item being moved and the router's
 * progress, and hands it to the host. UStatusLineUpdate drives it and calls StatusCoordinates and
 * PlacementStatus to append their parts to one string. Values owned by other modules come in
 * through the callbacks in statusSources, which may be unset. PlacementStatus keeps a running
 * connection length between calls, so its result depends on the calls before it, and
 * PlacementStatsReset makes it start over.
 */
#include "pcb/status_line.h"

#include "pcb/batch.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/units.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace pcb {

namespace {

using boarddb::element;
using boarddb::getField;

// Length figures in base units, carried from one PlacementStatus call to the next: the design's
// total, the length when the current move began, and the last change shown during that move.
struct PlacementStats {
    double total = 0, base = 0, lastChange = 0;
    // Both start at 1, so the first use measures instead of trusting the zeros above.
    int32_t totalDue = 1, baseDue = 1;
} stats;

// A catalogue format with its values, appended.
// The catalogue's formats take exactly the values the status line gives them.
template <class... Args> void appendFormat(std::string& line, int id, Args... values) {
    // Values go through C varargs, so strings must be passed as c_str() of objects that outlive
    // the call. Longer results are cut at 299 characters.
    char text[300];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, engineText(id).c_str(), values...);
#pragma GCC diagnostic pop
    line += text;
}

bool metricDesign(const DbRec& h) {
    return (h.flags & 0x40) != 0;
}

} // namespace

StatusSources& statusSources() {
    static StatusSources sources;
    return sources;
}

// Bit 0x04 enables the drag distance and bit 0x10 the router progress. The starting value 0x06 has
// the first set and the second clear.
int16_t& statusOptions() {
    static int16_t options = 0x06;
    return options;
}

void StatusCoordinates(std::string& line) {
    DbRec h;
    DbGet(&h);
    EngineWindow* w = engine().currentWindow;
    if (w) {
        // Each value is copied before the next call reuses BoardDb's buffer.
        const std::string x = UiUnitsFromBase(w->snapX - h.datumX);
        const std::string y = UiUnitsFromBase(w->snapY - h.datumY);
        line += " [" + x + "," + y + "]";
    }
    // Nothing is being altered, so there is no drag distance or pin name to add.
    if (AltGetMax() < 1)
        return;
    AltView v{};
    if (GetAltView(1, &v) != 1)
        return;
    std::vector<uint8_t> record(size_t{boarddb::ObsRec::bufferSize});
    AltLoad(1, &v, record.data());
    if (statusOptions() & 0x04) {
        // Leaves the whole function, not just this block, for an obstacle that has no corners yet.
        if (v.kind == boarddb::DbKind::Obs && getField(record.data(), boarddb::ObsRec::cornerCount) == 0)
            return;
        int32_t dx = 0, dy = 0;
        if (statusSources().dragVector && statusSources().dragVector(dx, dy)) {
            // Squared as doubles because the products could overflow 32 bits; the root is cut to a
            // whole unit. A drag of 3000 by 4000 shows 5000.
            const int32_t d = int32_t(std::sqrt(double(dx) * dx + double(dy) * dy));
            const std::string sx = UiUnitsFromBase(dx), sy = UiUnitsFromBase(dy), sd = UiUnitsFromBase(d);
            appendFormat(line, 56645, sx.c_str(), sy.c_str(), sd.c_str());
        }
    }
    // A held pin: the window's probe names the component and the pin.
    if (v.kind == boarddb::DbKind::Comp && w && w->probeKind == boarddb::DbKind::Comp && w->probeId == v.id &&
        w->probeIndex >= 1 && getField(record.data(), boarddb::CompRec::footprint) > 0) {
        // Zeroed first, so a pad that SymGetPad leaves unfilled reads as having no name.
        uint8_t pad[boarddb::SymPad::size] = {};
        SymGetPad(record.data(), w->probeIndex, pad);
        const int32_t name = getField(pad, boarddb::SymPad::pinName);
        if (const char* s = name > 0 ? NameStr(NameId(name)) : nullptr)
            appendFormat(line, 56644, s);
    }
}

// Without a registered source the length is 0, which PlacementStatus treats as a base not yet
// taken.
double PlacementMoveLength() {
    return statusSources().placementMoveLength ? statusSources().placementMoveLength() : 0.0;
}

// While something is being altered, shows how much the move changes the connection length;
// otherwise shows the design's total. The change is folded into the total after the move, which
// saves a sweep over all connections.
void PlacementStatus(std::string& line) {
    DbRec h;
    DbGet(&h);
    const double k = h.inchesPerBase * (metricDesign(h) ? 2.54 : 1.0);
    const EngineWindow* w = engine().currentWindow;
    if (AltGetMax() > 0) {
        if (!w || w->tool != tool::Component)
            return;
        double change = 0;
        // The first call of a move records the starting length and reports a change of 0. Later
        // calls report the difference: a base of 5000 and a current length of 4200 give -800.
        if (stats.baseDue == 1 || stats.base == 0.0) {
            stats.base = PlacementMoveLength();
            stats.baseDue = 0;
        } else {
            change = PlacementMoveLength() - stats.base;
        }
        appendFormat(line, 56672, change * k);
        stats.lastChange = change;
        return;
    }
    // With no alteration open, the next move must take a new base.
    stats.base = 0.0;
    stats.baseDue = 1;
    if (stats.totalDue) {
        if ((h.flags & 0x20) && AltGetDepth() == 0) {
            DbRepair();
            // The repair may have rewritten the header, so it is read again before the flags are
            // written; storing the earlier copy would undo those changes.
            DbGet(&h);
            h.flags |= 0x30;
            DbPut(&h);
        }
        double total = 0;
        std::vector<uint8_t> r(size_t{boarddb::ConnRec::bufferSize});
        for (int32_t c = 1; c <= h.connCount; ++c) {
            ConnGet(c, r.data());
            const int32_t n = getField(r.data(), boarddb::ConnRec::cornerCount);
            // Adds the length between neighbouring corners, routed or not. Records with fewer than
            // two corners add nothing.
            for (int32_t j = 0; j + 1 < n; ++j) {
                const uint8_t* a = element(r.data(), boarddb::ConnRec::corners, j);
                const uint8_t* b = element(r.data(), boarddb::ConnRec::corners, j + 1);
                total += DistPointPoint(getField(a, boarddb::ConnCorner::x), getField(a, boarddb::ConnCorner::y),
                                        getField(b, boarddb::ConnCorner::x), getField(b, boarddb::ConnCorner::y));
            }
        }
        stats.total = total;
        stats.totalDue = 0;
        stats.lastChange = 0;
    } else {
        // Applies the finished move once: a total of 90000 and a change of -800 become 89200.
        // Clearing the change keeps the next refresh from adding it again.
        stats.total += stats.lastChange;
        stats.lastChange = 0;
    }
    appendFormat(line, 56673, stats.total * k);
}

// Restores the member defaults, including both due flags, so the next call outside a move sweeps
// the connections again.
void PlacementStatsReset() {
    stats = {};
}

void UStatusLineUpdate() {
    if (!designOpen())
        return;
    DbRec h;
    DbGet(&h);
    EngineWindow* w = engine().currentWindow;
    const int t = w ? w->tool : 0;
    // The general grid is the default; shape tools and placement tools replace it with their own.
    // The halving below applies only when neither group matches.
    int32_t grid = h.gridDiv;
    if (t == tool::RowColumn || t == tool::Text || t == tool::Obstacle || t == tool::Error)
        grid = h.shapeGrid[0];
    else if (t == tool::Component || t == tool::Component2 || t == tool::ComponentFootprint || t == tool::NetConnect)
        grid = h.placeGrid[0];
    else if (dispatchState().routeGridDoubled)
        grid /= 2;
    std::string line = UiUnitsFromBase(grid);
    const bool route = w && w->mode == ModeRoute;
    // Turns on router progress for this one update; the same bits are cleared after the text is
    // sent. Outside route mode the progress part appears only if bit 0x10 was already set.
    if (route)
        statusOptions() = int16_t(statusOptions() | 0x110);
    StatusCoordinates(line);
    if (w && w->mode == ModePlaceReconnect)
        PlacementStatus(line);
    if ((statusOptions() & 0x10) && statusSources().routerProgress) {
        const RouterProgress p = statusSources().routerProgress();
        if (p.active) {
            if (batchSweepRunning() && !p.strategy.empty())
                appendFormat(line, 56682, p.strategy.c_str());
            // Passes outside 1 to 4 are not shown, and zero seconds or zero unrouted connections
            // are likewise left out.
            if (p.pass >= 1 && p.pass <= 4)
                appendFormat(line, 56684, p.pass);
            if (p.seconds > 0)
                appendFormat(line, 56686, int(p.seconds));
            if (p.unrouted > 0)
                appendFormat(line, 56687, int(p.unrouted));
        }
    }
    host().setStatusText(line);
    if (route)
        statusOptions() = int16_t(statusOptions() & ~0x110);
}

} // namespace pcb
