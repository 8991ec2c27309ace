// The route session of the interactive route's tests with this folder's tools installed, a drag
// box the test sets, and the area check of unroute_check.py (shapely).
#pragma once

#include "route_session.h"

#include "pcb/route/edit/route_edit.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/route_hooks.h"

#include "boarddb/edit_store.h"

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
};

} // namespace routetest
