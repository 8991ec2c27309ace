// The clean-up at a route's end of a route that crosses itself on one layer: random routes with
// crossings, judged by shapely (no crossing left, the ends kept, no copper where there was none).
#include "checker.h"
#include "route_session.h"

#include "pcb/route/interactive/conn_rejoin.h"

#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <random>
#include <sstream>
#include <string>

namespace routetest {
namespace {

class SelfCross : public RouteSession {};

// Each round rewrites the stored connection's corners in memory, repairs them inside a temporary
// edit level and appends the before and after corner lists to one text, so the checker runs once
// for the whole batch.
TEST_F(SelfCross, RoutesThatCrossThemselvesLoseTheirLoopsOnRandomRoutes) {
    TSN_REQUIRE_PYTHON("shapely");
    const auto conns = startBoard();
    // The fixed seed and plain remainders instead of a distribution give the same routes on every
    // run, so a failing round number can be reproduced.
    std::mt19937 rng(106);
    std::string cases;
    const int rounds = 60;
    for (int round = 0; round < rounds; ++round) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(conns[0], r.data());
        // 4 to 12 corners, so 3 to 11 segments; a remainder of 5 gives 9 corners.
        const int n = 4 + int(rng() % 9);
        setField(r.data(), ConnRec::cornerCount, int16_t(n));
        // The start is read before the loop below clears corner 0, which would lose it.
        const int32_t x0 = getField(element(r.data(), ConnRec::corners, 0), ConnCorner::x);
        const int32_t y0 = getField(element(r.data(), ConnRec::corners, 0), ConnCorner::y);
        std::ostringstream before, after;
        before << "before";
        for (int i = 0; i < n; ++i) {
            uint8_t* e = element(r.data(), ConnRec::corners, i);
            const bool end = i == n - 1;
            // Inner corners fall anywhere from 2 g up to one unit below 16 g, off the grid too;
            // the last is pinned to pad B at (12,10).
            const int32_t x = i == 0 ? x0 : end ? 12 * g : 2 * g + int32_t(rng() % uint32_t(14 * g));
            const int32_t y = i == 0 ? y0 : end ? 10 * g : 2 * g + int32_t(rng() % uint32_t(12 * g));
            std::memset(e, 0, ConnCorner::size);
            setField(e, ConnCorner::x, x);
            setField(e, ConnCorner::y, y);
            setField(e, ConnCorner::layer, uint8_t(end ? 0 : 1));
            setField(e, ConnCorner::width, end ? 0 : kWidth);
            before << " " << x << " " << y;
        }
        AltPush();
        AltPut(DbKind::Conn, conns[0], 0, r.data());
        pcb::UrJunctionRepair();
        // The result has to be read before the level is popped, since AltPop(0) drops it and
        // leaves the stored connection as it was for the next round.
        AltGet(DbKind::Conn, conns[0], r.data());
        AltPop(0);
        after << "after";
        for (int i = 0; i < getField(r.data(), ConnRec::cornerCount); ++i) {
            const uint8_t* e = element(r.data(), ConnRec::corners, i);
            after << " " << getField(e, ConnCorner::x) << " " << getField(e, ConnCorner::y);
            // The last corner starts no segment and carries layer 0, so it is left out.
            if (i + 1 < getField(r.data(), ConnRec::cornerCount)) {
                EXPECT_EQ(getField(e, ConnCorner::layer), 1) << round << ": segment " << i << " stays routed";
            }
        }
        cases += "width " + std::to_string(kWidth) + "\n" + before.str() + "\n" + after.str() + "\n";
    }
    std::istringstream out(runChecker("self_cross_check.py", cases, dir.path()));
    std::string line;
    int round = 0;
    for (; std::getline(out, line); ++round)
        EXPECT_EQ(line, "ok") << "round " << round;
    // Catches a checker that answers for fewer rounds than it was given, which the loop alone
    // would pass.
    EXPECT_EQ(round, rounds);
}

} // namespace
} // namespace routetest
