#include "pcb/shell/status_sources.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/draw/canvas.h"
#include "pcb/engine_state.h"
#include "pcb/placement/interactive/place_mode.h"
#include "pcb/route/route_mode.h"
#include "pcb/status_line.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/geometry.h"
#include "boarddb/record_field.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <array>
#include <chrono>
#include <cstring>
#include <string>

namespace pcb {

namespace {

bool viewDragVector(int32_t& dx, int32_t& dy) {
    const EngineView* v = currentView();
    if (!v)
        return false;
    dx = v->pointer.dragDX;
    dy = v->pointer.dragDY;
    return true;
}

// The rubber bands drawn at the drag position: the pairs with both ends placed.
double heldPairsLength() {
    double total = 0;
    for (const placement::Pair& p : place::placeState().pairs.pairs)
        if (p.fromX != placement::NoPosition && p.toX != placement::NoPosition && p.fromY != placement::NoPosition &&
            p.toY != placement::NoPosition)
            total += DistPointPoint(p.fromX, p.fromY, p.toX, p.toY);
    return total;
}

// A batch sweep by its strategy's name (the sweep's strategy record); its number when unnamed.
std::string sweepName(const DbRec& h) {
    std::array<uint8_t, boarddb::SfRec::size> s{};
    SfGet(s.data());
    const auto* name = reinterpret_cast<const char*>(boarddb::bytesAt(s.data(), boarddb::SfRec::name));
    std::string text(name, strnlen(name, size_t(boarddb::SfRec::name.size)));
    return text.empty() ? std::to_string(h.strategyIndex) : text;
}

RouterProgress routerState() {
    RouterProgress p;
    p.active = routeSwitches().routerActive != 0;
    if (!p.active)
        return p;
    DbRec h;
    DbGet(&h);
    p.strategy = sweepName(h);
    p.pass = mzGoal().pass;
    p.unrouted = mzGoal().remainingCount;
    // The seconds of the autorouter's run while it runs (the run's clock is a steady one).
    if (engine().idleStep && batchSwitches().runStart > 0) {
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
        p.seconds = int32_t((now - batchSwitches().runStart) / 1000);
    }
    return p;
}

} // namespace

void installStatusSources(bool on) {
    StatusSources& s = statusSources();
    if (on)
        s = {viewDragVector, heldPairsLength, routerState};
    else
        s = {};
}

} // namespace pcb
