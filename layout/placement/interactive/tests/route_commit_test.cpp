// A part dropped in route mode: a place that breaks the placement rules is refused and the part
// stays held; a route of another net in its way is ripped up after a countdown that Esc aborts
// (nothing changed, no refusal shown); with the on-line check on, or in placement mode, the drop
// is installed without a countdown; a free via at the end of a routed connection comes along
// after the question, one behind an unrouted stretch does not.
#include "place_session.h"

#include "pcb/host.h"
#include "pcb/placement/placer_text.h"
#include "pcb/preferences.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <vector>

namespace placetest {
namespace {

struct Seg {
    int32_t x1, y1, x2, y2;
    int layer;
};

std::vector<uint8_t> connRecord(int32_t id) {
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    ConnGet(id, c.data());
    return c;
}

std::vector<Seg> routedSegments(int32_t id) {
    const std::vector<uint8_t> c = connRecord(id);
    std::vector<Seg> out;
    for (int i = 0, n = getField(c.data(), ConnRec::cornerCount); i + 1 < n; ++i) {
        const uint8_t* a = element(c.data(), ConnRec::corners, i);
        const uint8_t* b = element(c.data(), ConnRec::corners, i + 1);
        if (getField(a, ConnCorner::layer) != 0)
            out.push_back({getField(a, ConnCorner::x), getField(a, ConnCorner::y), getField(b, ConnCorner::x),
                           getField(b, ConnCorner::y), getField(a, ConnCorner::layer)});
    }
    return out;
}

// Whether a segment meets an axis-parallel box (Liang-Barsky clipping).
bool meetsBox(const Seg& s, const DbBox& b) {
    double t0 = 0, t1 = 1;
    const double dx = double(s.x2) - s.x1, dy = double(s.y2) - s.y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(s.x1) - b.left, double(b.right) - s.x1, double(s.y1) - b.bottom,
                         double(b.top) - s.y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

class RouteCommit : public PlaceSession {
protected:
    void SetUp() override {
        PlaceSession::SetUp();
        openFlow();
        // R1 and the part at the far end of one of its connections, far apart on the board,
        // joined by a straight routed track; a third part of other nets to drop on the track.
        r1 = comp("R1");
        dragTo(r1, boardX(300), boardY(800));
        for (int32_t id = ConnCompFirst(r1); id != 0 && track == 0; id = ConnCompNext(r1, id)) {
            const std::vector<uint8_t> c = connRecord(id);
            const int32_t from = getField(c.data(), ConnRec::fromComp), to = getField(c.data(), ConnRec::toComp);
            const int32_t other = from == r1 ? to : from;
            if (other > 0 && other != r1)
                track = id, far = other, net = getField(c.data(), ConnRec::net);
        }
        ASSERT_GT(track, 0);
        dragTo(far, boardX(1700), boardY(800));
        for (const char* name : {"C1", "R2", "R3", "R4", "R5"}) {
            const int32_t id = CompFind(name);
            if (id > 0 && id != r1 && id != far && !onNet(id, net)) {
                third = id;
                break;
            }
        }
        ASSERT_GT(third, 0);
        dragTo(third, boardX(1000), boardY(300));
        // The drops rebuilt the ratsnest: the connection between R1 and its partner now.
        track = between();
        ASSERT_GT(track, 0);
        routeStraight(track);
        ASSERT_FALSE(routedSegments(track).empty());
        host->window().mode = pcb::ModeRoute;
        host->window().tool = pcb::tool::Component;
    }
    void TearDown() override {
        while (AltGetDepth() > 0)
            AltPop(0);
        pcb::preferences().ACTIVATE_ON_LINE_DRC = 0;
        PlaceSession::TearDown();
    }
    bool onNet(int32_t comp, int32_t n) {
        for (int32_t id = ConnCompFirst(comp); id != 0; id = ConnCompNext(comp, id))
            if (getField(connRecord(id).data(), ConnRec::net) == n)
                return true;
        return false;
    }
    // The connection routed on layer 1 from end to end, as one undo step.
    void routeStraight(int32_t id) {
        std::vector<uint8_t> c = connRecord(id);
        const int n = getField(c.data(), ConnRec::cornerCount);
        ASSERT_GE(n, 2);
        for (int i = 0; i + 1 < n; ++i) {
            setField(element(c.data(), ConnRec::corners, i), ConnCorner::layer, uint8_t(1));
            setField(element(c.data(), ConnRec::corners, i), ConnCorner::width, mils(10));
        }
        AltPush();
        AltPut(DbKind::Conn, id, 0, c.data());
        AltPop(1);
    }
    // The third part's origin where its extents' middle lies on the track's middle.
    std::pair<int32_t, int32_t> onTheTrack() {
        const std::vector<Seg> s = routedSegments(track);
        uint8_t c[CompRec::size];
        CompGet(third, c);
        const DbBox e = getBox(c, CompRec::extents);
        const int32_t mx = (s.front().x1 + s.back().x2) / 2, my = (s.front().y1 + s.back().y2) / 2;
        const int32_t g = pcb::edit::header().placeGrid[0];
        auto onGrid = [g](int32_t v) { return g > 0 ? v / g * g : v; };
        return {onGrid(mx - ((e.left + e.right) / 2 - getField(c, CompRec::x))),
                onGrid(my - ((e.bottom + e.top) / 2 - getField(c, CompRec::y)))};
    }
    // The connection between R1 and its partner (edits may renumber connections), 0 none.
    int32_t between() {
        for (int32_t id = ConnCompFirst(r1); id != 0; id = ConnCompNext(r1, id)) {
            const std::vector<uint8_t> c = connRecord(id);
            const int32_t from = getField(c.data(), ConnRec::fromComp), to = getField(c.data(), ConnRec::toComp);
            if ((from == r1 && to == far) || (from == far && to == r1))
                return id;
        }
        return 0;
    }
    // The routed segments between R1 and its partner (the drops may renumber connections).
    std::vector<Seg> routeBetween() {
        std::vector<Seg> out;
        for (int32_t id = ConnCompFirst(r1); id != 0; id = ConnCompNext(r1, id)) {
            const std::vector<uint8_t> c = connRecord(id);
            const int32_t from = getField(c.data(), ConnRec::fromComp), to = getField(c.data(), ConnRec::toComp);
            if ((from == r1 && to == far) || (from == far && to == r1))
                for (const Seg& g : routedSegments(id))
                    out.push_back(g);
        }
        return out;
    }
    bool trackUnder(int32_t comp) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        const DbBox e = getBox(c, CompRec::extents);
        for (const Seg& s : routeBetween())
            if (meetsBox(s, e))
                return true;
        return false;
    }
    bool held() const { return pcb::engine().toolCallback != nullptr; }
    int32_t r1 = 0, far = 0, third = 0, track = 0, net = 0;
};

TEST_F(RouteCommit, ADropOnARouteAsksToRipItUpAndEscLeavesEverythingAsItWas) {
    const auto [x, y] = onTheTrack();
    const Placed before = placedOf(third);
    const std::vector<Seg> route = routedSegments(track);

    // Esc during the countdown: the part stays held where it was dragged, nothing changed, no
    // refusal shown.
    pickAndMove(third, x, y);
    host->status.clear();
    host->pressKey(pcb::PollKey::Escape);
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(host->busyTitle, "Rip-up routes to clear space?");
    EXPECT_TRUE(held());
    EXPECT_EQ(placedOf(third).x, before.x);
    EXPECT_EQ(routeBetween().size(), route.size());
    EXPECT_FALSE(said(pcb::placement::placerText(52001)));

    // The countdown runs out: the route under the part is ripped up, the part installed.
    host->busyTitle.clear();
    host->command(pcb::cmd::Pick);
    EXPECT_FALSE(held());
    EXPECT_EQ(host->busyTitle, "Rip-up routes to clear space?");
    EXPECT_NE(host->busyText.find("Press Esc to abort...\n"), std::string::npos) << host->busyText;
    EXPECT_EQ(placedOf(third).x, x);
    EXPECT_EQ(placedOf(third).y, y);
    EXPECT_FALSE(trackUnder(third)) << "a routed stretch still crosses the part";

    // One undo step brings the part and the route back.
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(placedOf(third).x, before.x);
    EXPECT_EQ(routeBetween().size(), route.size());
}

TEST_F(RouteCommit, WithTheOnlineCheckOrInPlacementModeADropIsInstalledWithoutACountdown) {
    const auto [x, y] = onTheTrack();
    struct Case {
        const char* what;
        int mode;
        int online;
    };
    for (const Case c : {Case{"route mode, on-line check on", pcb::ModeRoute, 1},
                         Case{"placement mode", pcb::ModePlaceReconnect, 0}}) {
        SCOPED_TRACE(c.what);
        host->window().mode = c.mode;
        pcb::preferences().ACTIVATE_ON_LINE_DRC = c.online;
        const Placed before = placedOf(third);
        host->busyTitle.clear();
        dragTo(third, x, y);
        EXPECT_FALSE(held());
        EXPECT_EQ(host->busyTitle, "");
        EXPECT_TRUE(trackUnder(third)) << "the route stays";
        host->command(pcb::cmd::Undo);
        EXPECT_EQ(placedOf(third).x, before.x);
    }
}

TEST_F(RouteCommit, ADropOnAnotherPartIsRefusedAndThePartStaysHeld) {
    const Placed before = placedOf(third), at1 = placedOf(r1);
    pickAndMove(third, at1.x, at1.y);
    host->command(pcb::cmd::Pick);
    EXPECT_TRUE(held());
    EXPECT_TRUE(said(pcb::placement::placerText(52001))) << host->status;
    EXPECT_EQ(placedOf(third).x, before.x);
    EXPECT_EQ(placedOf(r1).x, at1.x);
    host->command(pcb::cmd::Cancel);
    EXPECT_FALSE(held());
    EXPECT_EQ(placedOf(third).x, before.x);
    EXPECT_EQ(AltGetDepth(), 0);
}

TEST_F(RouteCommit, APickBringsTheFreeViaAtTheEndOfARoutedConnectionAfterTheQuestion) {
    // R1's partner stands in for a free via at the far end of the routed track.
    struct Case {
        const char* what;
        bool locked, routed;
        int answer;
        bool follows;
        size_t questions;
    };
    const Case cases[] = {
        {"routed, Yes", false, true, 1, true, 1},
        {"routed, No", false, true, 0, false, 1},
        {"locked, Yes to both", true, true, 1, true, 2},
        {"behind an unrouted stretch", false, false, 1, false, 0},
    };
    const Placed r1At = placedOf(r1), farAt = placedOf(far);
    const int32_t dy = -mils(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t v[CompRec::size];
        CompGet(far, v);
        uint16_t state = getField(v, CompRec::state) & ~CompStateLocked;
        setField(v, CompRec::kindFlags, uint16_t(getField(v, CompRec::kindFlags) | CompKindFreeVia));
        setField(v, CompRec::state, uint16_t(c.locked ? state | CompStateLocked : state));
        CompPut(far, v);
        if (!c.routed) {
            const int32_t now = between();
            ASSERT_GT(now, 0);
            std::vector<uint8_t> k = connRecord(now);
            for (int i = 0; i < getField(k.data(), ConnRec::cornerCount); ++i)
                setField(element(k.data(), ConnRec::corners, i), ConnCorner::layer, uint8_t(0));
            AltPush();
            AltPut(DbKind::Conn, now, 0, k.data());
            AltPop(1);
        }
        host->boxes.clear();
        host->answer = c.answer;
        dragTo(r1, r1At.x, r1At.y + dy);
        EXPECT_FALSE(held());
        EXPECT_EQ(host->boxes.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(host->boxes[0].text, "Include associated free vias and test points in selection?");
        }
        EXPECT_EQ(placedOf(far).y, c.follows ? farAt.y + dy : farAt.y);
        if (c.follows && c.locked) {
            EXPECT_FALSE(placedOf(far).state & CompStateLocked) << "unlocked to come along";
        }
        host->command(pcb::cmd::Undo);
        EXPECT_EQ(placedOf(r1).y, r1At.y);
        EXPECT_EQ(placedOf(far).y, farAt.y);
        host->answer = 1;
    }
}

} // namespace
} // namespace placetest
