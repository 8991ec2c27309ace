// Generates boards of 1 000 to 100 000 pads (a few large nets such as ground, many small ones,
// a fifth of the two-pad nets routed) and times the whole-design reconnection (TraceAllReconn)
// and the reconnection of one net in an edit after one component moved (ReconnAltNet): for a
// small net, for ground with the moved component's connections in the edit (what an edit
// holds after a move), and for ground with all of its connections in the edit (the whole net
// recomputed).
#include "bench_start.h"
#include "board_generator.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/ratsnest.h"
#include "boarddb/record_kinds.h"
#include "tsn_bench/bench_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using namespace boarddb;

// Moves the component of the net's first pad in an edit, puts the net's connections (all of
// them, or those that end at the component) into the edit and times ReconnAltNet; the edit is
// discarded afterwards.
double timeMovedNet(int32_t net, int32_t comp, bool wholeNet) {
    AltPush();
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, comp, c);
    setField(c, CompRec::x, getField(c, CompRec::x) + 3000);
    AltPut(DbKind::Comp, comp, 0, c);
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int32_t id = ConnNetFirst(net); id != 0; id = ConnNetNext(id)) {
        ConnGet(id, r.data());
        if (wholeNet || getField(r.data(), ConnRec::fromComp) == comp ||
            getField(r.data(), ConnRec::toComp) == comp)
            AltPut(DbKind::Conn, id, 0, r.data());
    }
    tsn::bench::Stopwatch clock;
    ReconnAltNet(net);
    const double seconds = clock.seconds();
    AltPop(0);
    return seconds;
}

// A digest of the connections and components after a reconnection, so that a change made for
// speed can be seen to keep the results.
uint64_t resultDigest() {
    DbRec h;
    DbGet(&h);
    uint64_t d = 1469598103934665603ull;
    const auto mix = [&d](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i)
            d = (d ^ p[i]) * 1099511628211ull;
    };
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, r.data());
        mix(r.data(), size_t(ConnRec::sizeFor(getField(r.data(), ConnRec::cornerCount))));
    }
    uint8_t c[CompRec::size];
    for (int32_t id = 1; id <= h.compCount; ++id) {
        CompGet(id, c);
        mix(c, sizeof c);
    }
    return d;
}

// The length of every unrouted stretch in mils: the same for every choice between equally near
// copper, so it shows that a change made for speed still joins the nearest copper.
double unroutedMils() {
    DbRec h;
    DbGet(&h);
    double length = 0;
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, r.data());
        for (int32_t i = 0, n = getField(r.data(), ConnRec::cornerCount); i + 1 < n; ++i) {
            const uint8_t* a = element(r.data(), ConnRec::corners, i);
            const uint8_t* b = element(r.data(), ConnRec::corners, i + 1);
            if (getField(a, ConnCorner::layer) == 0)
                length += std::hypot(double(getField(b, ConnCorner::x) - getField(a, ConnCorner::x)),
                                     double(getField(b, ConnCorner::y) - getField(a, ConnCorner::y)));
        }
    }
    return length * h.inchesPerBase * 1000;
}

// Reports the board's size, times TraceAllReconn and returns its CPU time in ms.
double timeWholeDesign(const char* what, const char* board, long long size, int32_t padsOnNets) {
    DbRec h;
    DbGet(&h);
    tsn::bench::report(board, size, "pads on nets", padsOnNets, "pads");
    tsn::bench::report(board, size, "connections", h.connCount, "records");
    tsn::bench::Stopwatch clock;
    const std::clock_t cpuStart = std::clock();
    TraceAllReconn();
    const double ms = clock.seconds() * 1000;
    const double cpuMs = double(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC;
    tsn::bench::report(what, size, "time", ms, "ms");
    tsn::bench::report(what, size, "result digest", double(resultDigest() % 1000000007), "");
    tsn::bench::report(what, size, "unrouted length", unroutedMils(), "mil");
    // CPU time: what counts on a shared machine, where the wall clock also holds waits.
    tsn::bench::report(what, size, "cpu", cpuMs, "ms");
    return cpuMs;
}

} // namespace

int main(int argc, char** argv) {
    if (!ratsnest_bench::startBoardDb("ratsnest_bench"))
        return 1;
    // The first board of each kind, against which the larger ones' growth is reported.
    struct Growth {
        int32_t components = 0;
        double ms = 0;
    } halfRouted, across, largeGround;
    for (int i = 1; i < argc; ++i) {
        // "c<n>": n components sharing their footprints, each with four user attributes, half of
        // the unrouted connections routed half way and vias on a third of the routed tracks;
        // TraceAllReconn only.
        // "r<n>": n components as for "c<n>", but half of every net's links routed in full
        // (through a via at a third of the bends), each pad linked to one of the six before it
        // along the board, so that routes branch, skip pads and cross one another.
        // "g<n>": n components as for "c<n>", two in three pads on nets, an eighth of them on
        // ground, and half of every net's links routed from neighbour to neighbour: ground's
        // routed pieces are joined one after another by the minimum connections.
        const char kind = argv[i][0];
        if (kind == 'c' || kind == 'r' || kind == 'g') {
            const bool acrossBoard = kind == 'r';
            const int32_t comps = int32_t(std::strtol(argv[i] + 1, nullptr, 10));
            CreateDatabase("bench.qel");
            DbInit();
            ratsnest_gen::BoardShape shape{.components = comps,
                                           .seed = 7,
                                           .routedShare = 0.2,
                                           .halfRoutedShare = 0.5,
                                           .viaShare = 0.3,
                                           .attributesPerComponent = 4};
            if (kind != 'c') {
                shape.routedShare = 0.5;
                shape.routeAnyNet = true;
                shape.halfRoutedShare = 0;
                shape.linkReach = acrossBoard ? 6 : 1;
            }
            if (kind == 'g') {
                // Fewer pads on nets, so that the largest board stays below the connection limit
                // and the pads grow with the components.
                shape.netShare = 0.65;
                shape.groundShare = 0.125;
            }
            const ratsnest_gen::GeneratedBoard board = ratsnest_gen::generateBoard(shape);
            const char* what = kind == 'r'   ? "TraceAllReconn half routed across"
                               : kind == 'g' ? "TraceAllReconn large ground"
                                             : "TraceAllReconn half-routed";
            const char* boardName = kind == 'r'   ? "routed-across board"
                                    : kind == 'g' ? "large-ground board"
                                                  : "half-routed board";
            if (kind == 'g')
                tsn::bench::report(boardName, comps, "ground pads", double(board.netPads[0].size()), "pads");
            const double ms = timeWholeDesign(what, boardName, comps, board.padsOnNets);
            Growth& g = kind == 'r' ? across : kind == 'g' ? largeGround : halfRouted;
            if (g.components == 0) {
                g = {comps, ms};
            } else {
                tsn::bench::report(what, comps, "growth", ms / g.ms, "x");
                tsn::bench::report(what, comps, "size growth", double(comps) / g.components, "x");
            }
            tsn::bench::report(boardName, comps, "peak", tsn::bench::peakMemoryMiB(), "MiB");
            DeleteActiveDatabase();
            continue;
        }
        const int32_t size = int32_t(std::strtol(argv[i], nullptr, 10));
        CreateDatabase("bench.qel");
        DbInit();
        const ratsnest_gen::GeneratedBoard board =
            ratsnest_gen::generateBoard({.pads = size, .seed = 7, .routedShare = 0.2});
        timeWholeDesign("TraceAllReconn", "ratsnest board", size, board.padsOnNets);
        const size_t small = board.netIds.size() - 1, ground = 0;
        const struct {
            size_t net;
            bool wholeNet;
            const char* what;
        } moves[] = {{small, false, "ReconnAltNet small net"},
                     {ground, false, "ReconnAltNet ground, moved"},
                     {ground, true, "ReconnAltNet ground, whole"}};
        for (const auto& m : moves) {
            const double s = timeMovedNet(board.netIds[m.net], board.netPads[m.net].front().comp, m.wholeNet);
            tsn::bench::report(m.what, size, "time", s * 1000, "ms");
        }
        tsn::bench::report("ratsnest", size, "peak", tsn::bench::peakMemoryMiB(), "MiB");
        DeleteActiveDatabase();
    }
    return 0;
}
