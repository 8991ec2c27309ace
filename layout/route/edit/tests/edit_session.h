// The route session of the interactive route's tests with this folder's tools installed, a drag
// box the test sets, and the area check of unroute_check.py (shapely).
#pragma once

#include "route_session.h"

#include "pcb/route/edit/route_edit.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"

#include <functional>
#include <map>
#include <random>
#include <sstream>

namespace routetest {

using pcb::ConnBuffer;

class EditSession : public RouteSession {
protected:
    void SetUp() override {
        RouteSession::SetUp();
        pcb::installRouteEdit(true);
    }
    void TearDown() override {
        pcb::routeModeHooks().dragBox = nullptr;
        pcb::engine().toolCallback = nullptr;
        pcb::installRouteEdit(false);
        RouteSession::TearDown();
    }
    void setBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        pcb::routeModeHooks().dragBox = [=](int32_t box[4], bool* shown) {
            box[0] = x1, box[1] = y1, box[2] = x2, box[3] = y2;
            *shown = true;
            return true;
        };
    }
    static std::string cornerLine(const char* tag, const std::vector<Corner>& cs) {
        std::ostringstream o;
        o << tag;
        for (const Corner& c : cs)
            o << ' ' << c.x << ' ' << c.y << ' ' << c.layer;
        return o.str();
    }
    std::string unrouteCheck(const std::string& input) {
        const auto file = dir.path() / "unroute.txt";
        tsn::test::writeFile(file, input);
        const auto r = tsn::test::runTool(
            {tsn::test::pythonProgram(),
             (tsn::test::projectDir() / "layout/route/edit/tests/unroute_check.py").string(), file.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }
    static int undoDepth() { return ::AltGetDepth(); }
    // What a repaint of the view (zoom, pan, a resized window) sends around its drawing.
    static void repaintView() {
        pcb::uigraph_sendCommand(pcb::cmd::EraseTemp);
        pcb::uigraph_sendCommand(pcb::cmd::RedrawTemp);
    }

    // Connection 0: A (4,4) right to (6,4), 45 degrees up to (8,6), up to (8,8), right to
    // (12,8), up to B (12,10); all on layer 1. Pads C (16,16), D (18,16) of another net.
    std::vector<int32_t> bentBoard(bool lock = false) {
        PadBoardSpec spec;
        spec.pads = {{4 * g, 4 * g}, {12 * g, 10 * g}, {16 * g, 16 * g}, {18 * g, 16 * g}};
        spec.links = {{0, 1}, {2, 3}};
        return startWith(spec, [lock](const std::vector<int32_t>& conns) {
            putCorners(conns[0], {{4, 4, 1}, {6, 4, 1}, {8, 6, 1}, {8, 8, 1}, {12, 8, 1}, {12, 10, 0}});
            if (lock) {
                ConnBuffer r;
                ConnGet(conns[0], r.data());
                for (int i = 0; i < 6; ++i)
                    setField(element(r.data(), ConnRec::corners, i), ConnCorner::flags, uint16_t(ConnCornerLocked));
                ConnPut(conns[0], r.data());
            }
        });
    }
    // The net of the connection limited to the layers of `mask` (bit L - 1 for layer L).
    static void netOnLayers(int32_t conn, int32_t mask) {
        ConnBuffer r;
        ConnGet(conn, r.data());
        uint8_t net[NetRec::size];
        NetGet(getField(r.data(), ConnRec::net), net);
        setField(net, NetRec::layerMask, mask);
        NetPut(getField(r.data(), ConnRec::net), net);
    }

    // Random gestures on generated boards with their connection routed by the router: `choose`
    // picks a connection to edit and returns its id (0: nothing left to edit), `act` edits it
    // through the host. After each, no other connection has changed, and the edited one keeps
    // its pads joined (networkx) and, when it kept the spacing before, its spacing (shapely).
    // The number of gestures that changed something.
    int randomEditsOnRoutedBoards(int seeds, int edits, const std::function<int32_t(std::mt19937&)>& choose,
                                  const std::function<void()>& act) {
        int changedCount = 0;
        for (uint64_t seed = 1; seed <= uint64_t(seeds); ++seed) {
            SCOPED_TRACE(seed);
            BoardSpec spec;
            spec.seed = seed;
            spec.otherTracks = 4, spec.otherPads = 6, spec.keepouts = 2;
            const RouteBoard b = start(spec);
            route(b.conn);
            host->command(pcb::tool::Track);
            pcb::preferences().AUTORIP = 0;
            pcb::preferences().SELECTION_FILTER = 0;
            std::mt19937 rng{unsigned(seed)};
            DbRec h;
            DbGet(&h);
            // The checkers' verdicts per connection, kept until a gesture changes it.
            std::map<int32_t, std::pair<std::string, std::string>> verdict;
            for (int n = 0; n < edits; ++n) {
                const int32_t id = choose(rng);
                if (id == 0)
                    break;
                std::vector<std::vector<Corner>> before;
                for (int32_t k = 1; k <= h.connCount; ++k)
                    before.push_back(cornersOf(k));
                if (!verdict.count(id))
                    verdict[id] = {shapely(id), networkx(id)};
                const auto [clearBefore, joinedBefore] = verdict[id];
                act();
                bool changed = false;
                for (int32_t k = 1; k <= h.connCount; ++k) {
                    const auto now = cornersOf(k);
                    const auto& was = before[size_t(k - 1)];
                    bool same = now.size() == was.size();
                    for (size_t j = 0; same && j < now.size(); ++j)
                        same = now[j].x == was[j].x && now[j].y == was[j].y && now[j].layer == was[j].layer &&
                               now[j].via == was[j].via;
                    if (!same && k != id)
                        ADD_FAILURE() << "connection " << k << " changed by an edit of connection " << id;
                    changed = changed || !same;
                }
                if (!changed)
                    continue;
                ++changedCount;
                verdict[id] = {shapely(id), networkx(id)};
                EXPECT_EQ(verdict[id].second, joinedBefore) << "connection " << id << "\n"
                                                            << cornerLine("before", before[size_t(id - 1)]) << "\n"
                                                            << cornerLine("after", cornersOf(id));
                if (clearBefore.rfind("ok", 0) == 0) {
                    EXPECT_EQ(verdict[id].first.substr(0, 2), "ok") << "connection " << id;
                }
            }
            TearDown();
            SetUp();
        }
        return changedCount;
    }
};

} // namespace routetest
