// Vias on a held connection beyond Add Via: a free via that splits the connection (also on a
// connection of two corners), a test point, and the via chooser; each one undo level.
#include "route_session.h"

#include "pcb/preferences.h"
#include "pcb/route/interactive/route_via.h"
#include "pcb/route/interactive/rubber_band.h"
#include "pcb/shove/shove.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/free_vias.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"
#include "boarddb/units.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace routetest {
namespace {

class RouteVias : public RouteSession {
protected:
    std::vector<int32_t> conns;
    int16_t net = 0;
    void SetUp() override {
        RouteSession::SetUp();
        conns = startBoard();
        FrViaSetupDatabase(); // as opening a design does
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(conns[0], r.data());
        net = getField(r.data(), ConnRec::net);
    }
    // The connection of the first net (an undo that brings a split connection back may give it
    // another id) with these corners (x, y in grid steps, the layer of the segment that starts
    // there), held at corner `held`.
    void hold(const std::vector<std::array<int, 3>>& corners, int held) {
        conns[0] = ConnNetFirst(net);
        putCorners(conns[0], corners);
        pcb::UrObjInvalidate();
        pcb::UrObjValidate(0);
        pcb::MzGoal& goal = pcb::mzGoal();
        goal.connId = int16_t(conns[0]);
        goal.crn1Index = int16_t(held);
        goal.crn2Index = int16_t(held + 1);
    }
    static DbRec header() {
        DbRec h;
        DbGet(&h);
        return h;
    }
    // The connections of connection 0's net and where they end.
    std::vector<std::string> netEnds() {
        std::vector<std::string> out;
        for (int32_t id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
            const auto c = cornersOf(id);
            out.push_back(std::to_string(c.front().x / g) + "," + std::to_string(c.front().y / g) + "-" +
                          std::to_string(c.back().x / g) + "," + std::to_string(c.back().y / g));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(RouteVias, AFreeViaSplitsTheConnectionThereAndIsOneUndo) {
    const struct {
        const char* what;
        std::vector<std::array<int, 3>> corners;
        int held;
        std::vector<std::string> ends;
    } cases[] = {
        {"two corners: one at the pointer", {{4, 4, 0}, {12, 10, 0}}, 0, {"4,4-4,9", "4,9-12,10"}},
        {"a corner on one layer", {{4, 4, 1}, {4, 8, 1}, {12, 10, 0}}, 1, {"4,4-4,8", "4,8-12,10"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        hold(k.corners, k.held);
        host->window().snapX = 4 * g, host->window().snapY = 9 * g;
        const int comps = header().compCount;
        ASSERT_EQ(pcb::UrAddVia(1), 1) << host->lastMessage();
        EXPECT_EQ(header().compCount, comps + 1) << "the free via is a part of its own";
        auto ends = netEnds();
        std::sort(ends.begin(), ends.end());
        auto want = k.ends;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(ends, want);
        EXPECT_EQ(pcb::mzGoal().connId, 0);
        host->command(pcb::cmd::Undo);
        EXPECT_EQ(header().compCount, comps);
        EXPECT_EQ(netEnds().size(), 1u);
    }
}

// A via added where another net's track passes too near: the follow tool only checks, and refuses
// it; the semi-automatic tools (Suggest Vias) install the edit as a found path and the shove
// tools (Add Shove) as a manual path else as a found path: the track is shoved aside and the
// spacing kept.
TEST_F(RouteVias, AViaTooNearAnotherTrackIsRefusedByTheFollowToolAndShovedAsideByTheOthers) {
    TSN_REQUIRE_PYTHON("shapely");
    pcb::installShove(true);
    struct Uninstall {
        ~Uninstall() { pcb::installShove(false); }
    } uninstall;
    const int32_t beside = 4 * g + 20 * kMil; // 20 mils from the via's centre at (4, 8)
    const auto clashingTrack = [&] {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(conns[1], r.data());
        const int32_t pts[][3] = {
            {8 * g, 7 * g, 1}, {beside, 7 * g, 1}, {beside, 9 * g, 0}, {14 * g, 4 * g, 0}};
        setField(r.data(), ConnRec::cornerCount, int16_t(4));
        for (int i = 0; i < 4; ++i) {
            uint8_t* e = element(r.data(), ConnRec::corners, i);
            std::memset(e, 0, ConnCorner::size);
            setField(e, ConnCorner::x, pts[i][0]);
            setField(e, ConnCorner::y, pts[i][1]);
            setField(e, ConnCorner::layer, uint8_t(pts[i][2]));
            setField(e, ConnCorner::width, pts[i][2] ? kWidth : 0);
        }
        ConnPut(conns[1], r.data());
    };
    const struct {
        const char* what;
        int tool;
        bool accepted;
    } cases[] = {
        {"Add Follow: checked only", pcb::tool::Track, false},
        {"Suggest Vias: a found path", pcb::tool::Route2, true},
        {"Add Shove: a manual path, else a found path", pcb::tool::Route4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clashingTrack();
        hold({{4, 4, 1}, {4, 8, 2}, {12, 10, 0}}, 1);
        host->window().tool = c.tool;
        EXPECT_EQ(pcb::UrAddVia(0), c.accepted ? 1 : 0) << host->lastMessage();
        EXPECT_EQ(host->window().tool, c.tool) << "the tool is put back";
        while (AltGetDepth() > 0)
            AltPop(0);
        const auto held = cornersOf(conns[0]);
        const auto other = cornersOf(conns[1]);
        ASSERT_EQ(held.size(), 3u);
        EXPECT_EQ(held[1].via != 0, c.accepted);
        EXPECT_EQ(other[1].x != beside, c.accepted) << "the other net's track shoved aside";
        if (c.accepted) {
            const std::string spacing = shapely(conns[0]);
            EXPECT_EQ(spacing.substr(0, 3), "ok\n") << spacing;
        }
    }
}

TEST_F(RouteVias, ATestPointNeedsATestPointPadstackAndSplitsTheConnection) {
    hold({{4, 4, 1}, {4, 8, 1}, {12, 10, 0}}, 1);
    const int comps = header().compCount;
    EXPECT_EQ(pcb::AddTestPoint(), 0);
    EXPECT_NE(host->lastMessage().find("No vias are defined as test points."), std::string::npos)
        << host->lastMessage();
    EXPECT_EQ(header().compCount, comps);

    std::vector<uint8_t> t(ThruRec::size);
    ThruGet(1, t.data());
    setField(t.data(), ThruRec::flags, uint16_t(getField(t.data(), ThruRec::flags) | 0x01));
    ThruPut(1, t.data());
    FrViaSetupDatabase();
    hold({{4, 4, 1}, {4, 8, 1}, {12, 10, 0}}, 1);
    ASSERT_EQ(pcb::AddTestPoint(), 1) << host->lastMessage();
    EXPECT_EQ(header().compCount, comps + 1);
    EXPECT_EQ(netEnds(), (std::vector<std::string>{"4,4-4,8", "4,8-12,10"}));
}

// A test point inside the outline of a part on the side it is probed from is refused, unless the
// test-point settings allow test points under parts.
TEST_F(RouteVias, ATestPointUnderAPartIsRefusedUnlessTheSettingsAllowIt) {
    std::vector<uint8_t> t(ThruRec::size);
    ThruGet(1, t.data());
    setField(t.data(), ThruRec::flags, uint16_t(getField(t.data(), ThruRec::flags) | 0x01));
    ThruPut(1, t.data());
    FrViaSetupDatabase();
    for (const auto& [l, name] : {std::pair{1, "TOP"}, std::pair{2, "BOT"}}) {
        uint8_t r[LevRec::size];
        LevGet(l, r);
        setField(r, LevRec::name, int32_t(NameCreate(name)));
        LevPut(l, r);
    }
    // The part of pad C (8,7), placed on the bottom side where the test point would be probed;
    // connection C-D held at a corner beside C's pad, inside the part's outline.
    std::vector<uint8_t> r(ConnRec::bufferSize);
    ConnGet(conns[1], r.data());
    const bool fromC = getField(element(r.data(), ConnRec::corners, 0), ConnCorner::x) == 8 * g;
    const int16_t part = getField(r.data(), fromC ? ConnRec::fromComp : ConnRec::toComp);
    uint8_t comp[CompRec::size];
    CompGet(part, comp);
    setField(comp, CompRec::state, uint16_t(getField(comp, CompRec::state) | CompStateMirrored));
    CompPut(part, comp);
    const auto holdBesideC = [&] {
        if (!fromC)
            ConnReverse(r.data());
        setField(r.data(), ConnRec::cornerCount, int16_t(3));
        const int32_t xs[] = {8 * g, 8 * g + 100, 14 * g}, ys[] = {7 * g, 7 * g, 4 * g};
        for (int i = 0; i < 3; ++i) {
            uint8_t* e = element(r.data(), ConnRec::corners, i);
            std::memset(e, 0, ConnCorner::size);
            setField(e, ConnCorner::x, xs[i]);
            setField(e, ConnCorner::y, ys[i]);
            setField(e, ConnCorner::layer, uint8_t(i < 2 ? 1 : 0));
            setField(e, ConnCorner::width, i < 2 ? kWidth : 0);
        }
        ConnPut(conns[1], r.data());
        pcb::UrObjInvalidate();
        pcb::UrObjValidate(0);
        pcb::MzGoal& goal = pcb::mzGoal();
        goal.connId = int16_t(conns[1]);
        goal.crn1Index = 1;
        goal.crn2Index = 2;
    };
    const int comps = header().compCount;
    holdBesideC();
    pcb::Preferences& p = pcb::preferences();
    p.TEST_PT_UNDER_COMPS = 0;
    EXPECT_EQ(pcb::AddTestPoint(), 0);
    EXPECT_NE(host->lastMessage().find("Test points not allowed under components."), std::string::npos)
        << host->lastMessage();
    EXPECT_EQ(header().compCount, comps) << "nothing placed";
    EXPECT_EQ(cornersOf(conns[1])[1].via, 0);

    p.TEST_PT_UNDER_COMPS = 1;
    holdBesideC();
    EXPECT_EQ(pcb::AddTestPoint(), 1) << host->lastMessage();
    EXPECT_EQ(header().compCount, comps + 1);
    p.TEST_PT_UNDER_COMPS = 0;
}

TEST_F(RouteVias, TheViaChooserPutsTheChosenViaAtTheLayerChange) {
    hold({{4, 4, 1}, {4, 6, 1}, {4, 8, 2}, {12, 10, 0}}, 1);
    ASSERT_EQ(pcb::UrViaSelect(), 1) << host->lastMessage();
    const auto c = cornersOf(conns[0]);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[2].via, 1) << "the layer change beside the held corner";
    EXPECT_EQ(c[1].via, 0);
    // No layer change near the held corner: refused, nothing changes.
    hold({{4, 4, 1}, {4, 6, 1}, {4, 8, 1}, {12, 10, 0}}, 1);
    EXPECT_EQ(pcb::UrViaSelect(), 0);
    for (const auto& k : cornersOf(conns[0]))
        EXPECT_EQ(k.via, 0);
}

// A net whose stored via list names the via: a layer change takes it (the route's edit level
// holds no list of its own).
TEST_F(RouteVias, ALayerChangeTakesAViaTheNetsStoredListNames) {
    const int via = pcb::ViaForLayerChange(net, 1, 2);
    ASSERT_GT(via, 0) << "the board has a via for the layer pair";
    uint8_t a[AttrRec::size] = {};
    setField(a, AttrRec::key, AttrKeyNetVia);
    setField(a, AttrRec::majorKind, uint8_t(11));
    setField(a, AttrRec::majorId, net);
    setField(a, AttrRec::minorId, int16_t(via));
    setField(a, AttrRec::number, int32_t(1));
    AttrPut(a); // the net's via rule follows its list
    std::vector<uint8_t> n(NetRec::size);
    NetGet(net, n.data());
    ASSERT_NE(getField(n.data(), NetRec::flags) & NetFlagViaRule, 0);
    AltPush();
    EXPECT_EQ(pcb::ViaForLayerChange(net, 1, 2), via);
    AltPop(0);
}

// The window the shell lends the chooser is asked with the offer; an answer off the offer is a
// cancel and changes nothing.
TEST_F(RouteVias, TheLentViaChooserIsAskedAndAnAnswerOffTheOfferChangesNothing) {
    struct Lent {
        ~Lent() { pcb::setViaChooser(nullptr); }
    } lent;
    std::vector<pcb::ViaChoice> asked;
    int answer = 9999;
    pcb::setViaChooser([&](const pcb::ViaChoice& c) {
        asked.push_back(c);
        return answer;
    });
    hold({{4, 4, 1}, {4, 6, 1}, {4, 8, 2}, {12, 10, 0}}, 1);
    EXPECT_EQ(pcb::UrViaSelect(), 0);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_FALSE(asked[0].candidates.empty());
    for (const auto& [padstack, name] : asked[0].candidates)
        EXPECT_FALSE(name.empty()) << padstack;
    EXPECT_EQ(cornersOf(conns[0])[2].via, 0) << "an answer off the offer is a cancel";

    answer = asked[0].candidates.back().first;
    hold({{4, 4, 1}, {4, 6, 1}, {4, 8, 2}, {12, 10, 0}}, 1);
    ASSERT_EQ(pcb::UrViaSelect(), 1) << host->lastMessage();
    EXPECT_EQ(cornersOf(conns[0])[2].via, answer);
}

// The width window the shell lends: what does not read as a width, or is wider than the board's
// coordinates hold, is refused with its message and the window stays open; a width outside the
// net's rules asks, a Cancel keeps the window open, an OK sets the whole connection.
TEST_F(RouteVias, TheLentWidthWindowRefusesBadWidthsAndAsksAboutTheNetsRules) {
    struct Lent {
        ~Lent() { pcb::setWidthChooser(nullptr); }
    } lent;
    std::vector<uint8_t> n(NetRec::size);
    NetGet(net, n.data());
    const int32_t most = UiUnitsToBase("20", 0);
    setField(n.data(), NetRec::maxWidth, most);
    NetPut(net, n.data());
    const std::string tooWide = UiUnitsFromBase(int32_t(0x50000000)); // reads, but beyond the coordinates
    const std::vector<std::string> typed = {"", "wide", "-3", tooWide, "30", "30"};
    std::vector<std::string> refusals;
    std::string shown;
    pcb::setWidthChooser([&](const std::string& width, int scope, const pcb::WidthAccept& accept) {
        shown = width;
        EXPECT_EQ(scope, 0) << "the segment at first";
        for (const std::string& t : typed) {
            const auto refused = accept(t, 1); // the connection
            if (!refused)
                return 1;
            refusals.push_back(*refused);
        }
        return 0;
    });
    host->answers = {2, 1}; // the rule question: Cancel, then OK
    pcb::WidthStepReset();
    hold({{4, 4, 1}, {4, 6, 1}, {4, 8, 1}, {12, 10, 0}}, 1);
    ASSERT_EQ(pcb::TrackWidthDialog(), 1) << host->lastMessage();
    EXPECT_FALSE(shown.empty());
    const std::string unreadable = "The width cannot be read as a length.";
    EXPECT_EQ(refusals, (std::vector<std::string>{unreadable, unreadable, unreadable, unreadable, ""}));
    const auto c = cornersOf(conns[0]);
    for (size_t i = 0; i + 1 < c.size(); ++i)
        EXPECT_EQ(c[i].width, UiUnitsToBase("30", 0)) << i;
}

} // namespace
} // namespace routetest
