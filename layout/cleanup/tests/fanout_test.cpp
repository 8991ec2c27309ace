// Fanout on a small board: a six-pad surface-mount component whose pins run to through-hole
// pads by unrouted connections. Every pin gets a stub and a via that keep the spacing rules
// (shapely), the ratsnest then runs from the vias, and the same pads stay joined (networkx).
#include "route_fixture.h"
#include "track_board.h"

#include "board_generator.h"
#include "cleanup_board.h"

#include "pcb/cleanup/cleanup.h"
#include "pcb/preferences.h"
#include "pcb/cleanup/cleanup_route_hooks.h"
#include "pcb/cleanup/dfm_passes.h"
#include "pcb/cleanup/fanout.h"
#include "pcb/engine_state.h"
#include "pcb/route/map_updates.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/footprints.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <climits>

namespace fanouttest {
namespace {

using namespace boarddb;
using namespace routetest;
using namespace shovetest;

constexpr int32_t G = kGrid;
constexpr int kPins = 6;

// A rectangular pad on layer 1 only: 20 by 50 mil.
int32_t smtPadstack() {
    std::vector<uint8_t> r(ThruRec::size);
    setField(r.data(), ThruRec::name, int32_t(NameCreate("SMD20X50")));
    uint8_t* d = element(r.data(), ThruRec::pads, 1);
    setBox(d, ThruPad::extents, {600, 1500, 600, 1500});
    setField(d, ThruPad::shape, ThruShapeRectangle);
    const int32_t id = ThruCreate();
    ThruPut(id, r.data());
    return id;
}

int32_t placeComponent(int32_t footprint, int32_t x, int32_t y) {
    uint8_t c[CompRec::size];
    CompGet(1, c);
    setField(c, CompRec::name, int32_t(NameCreate("U1")));
    setField(c, CompRec::footprint, int16_t(footprint));
    setField(c, CompRec::x, x);
    setField(c, CompRec::y, y);
    const int32_t id = CompCreate();
    CompPut(id, c);
    return id;
}

std::vector<uint8_t> conn(int32_t id) { return connRecord(id); }

class Fanout : public RouteFixture {
protected:
    // The component at (15G, 10G), two rows of three pins 50 mil apart and 200 mil between
    // the rows; each pin joined by an unrouted connection to a pad of its own net.
    void build(int vias = 1) {
        BoardSpec spec;
        spec.keepouts = spec.otherTracks = spec.otherPads = 0;
        spec.vias = vias;
        start(spec, [&] {
            const int32_t ps = smtPadstack();
            std::vector<std::tuple<int32_t, int32_t, int32_t>> pads;
            for (int i = 0; i < kPins; ++i)
                pads.emplace_back((i % 3) * G, (i / 3) * 4 * G, ps);
            comp = placeComponent(pcbgen::addFootprint("SO6", pads), 15 * G, 10 * G);
            for (int i = 0; i < kPins; ++i) {
                const int32_t net = addNet(("F" + std::to_string(i)).c_str());
                const int32_t fx = (12 + 3 * (i % 3)) * G, fy = i < 3 ? 3 * G : 21 * G;
                const int32_t far = addPad(fx, fy);
                const int32_t id = ConnCreate();
                std::vector<uint8_t> r(ConnRec::bufferSize, 0);
                setField(r.data(), ConnRec::net, int16_t(net));
                setField(r.data(), ConnRec::fromComp, int16_t(far));
                setField(r.data(), ConnRec::fromPin, int16_t(1));
                setField(r.data(), ConnRec::toComp, int16_t(comp));
                setField(r.data(), ConnRec::toPin, int16_t(i + 1));
                setCorners(r.data(), {{fx, fy, 0, 0, 0}, {15 * G + (i % 3) * G, 10 * G + (i / 3) * 4 * G, 0, 0, 0}});
                ConnPut(id, r.data());
                pinConn.push_back(id);
            }
            DbCalcMinMax(0, 0);
        });
    }

    std::string outside(const char* name) { return cleanuptest::checkOutside(dir.path(), name); }
    static std::string describeBoardText() { return cleanuptest::describeBoard(); }

    int fanoutMarkers() {
        DbRec h;
        DbGet(&h);
        int n = 0;
        uint8_t e[ErrorRec::size];
        for (int32_t id = 1; id <= h.errorCount; ++id) {
            DbErrorGet(id, e);
            n += getField(e, ErrorRec::errorType) == pcb::kFanoutErrorType;
        }
        return n;
    }

    int32_t comp = 0;
    std::vector<int32_t> pinConn;
};

TEST_F(Fanout, EveryPinGetsACheckedStubAndViaAndTheRatsnestRunsFromIt) {
    TSN_REQUIRE_PYTHON("shapely", "networkx");
    build();
    const std::string before = outside("before.txt");
    ASSERT_EQ(pcb::FanoutAll(), 1);
    for (int i = 0; i < kPins; ++i) {
        auto r = conn(pinConn[size_t(i)]);
        uint8_t* c = r.data();
        if (getField(c, ConnRec::fromComp) == comp)
            pcb::connReverse(c);
        const int n = pcb::connCount(c);
        ASSERT_EQ(n, 3) << "pin " << i + 1 << ": the far pad, the via, the pin";
        EXPECT_EQ(getField(pcb::corner(c, 0), ConnCorner::layer), 0) << "pin " << i + 1 << ": unrouted up to the via";
        EXPECT_NE(getField(pcb::corner(c, 1), ConnCorner::via), 0) << "pin " << i + 1;
        EXPECT_EQ(getField(pcb::corner(c, 1), ConnCorner::layer), 1) << "pin " << i + 1 << ": the stub on the pad's layer";
        // The stub leaves away from the component's other row.
        const int32_t vy = getField(pcb::corner(c, 1), ConnCorner::y), py = getField(pcb::corner(c, 2), ConnCorner::y);
        EXPECT_EQ(i < 3 ? vy < py : vy > py, true) << "pin " << i + 1;
    }
    EXPECT_EQ(fanoutMarkers(), 0);
    const std::string after = outside("after.txt");
    EXPECT_EQ(after.substr(0, 3), "ok\n") << after;
    EXPECT_EQ(cleanuptest::groupsOf(after), cleanuptest::groupsOf(before));
}

TEST_F(Fanout, APinWithoutRoomGetsAMarkerThatALaterFanoutRemoves) {
    build();
    pcb::FanoutDefaults();
    pcb::FanoutSettings s = pcb::fanoutSettings();
    const int32_t room = s.maxLength;
    s.maxLength = 100; // shorter than any stub that leaves the pad
    pcb::putFanoutSettings(s);
    pcb::FanoutAll();
    EXPECT_EQ(fanoutMarkers(), kPins);
    for (const int32_t id : pinConn)
        EXPECT_EQ(pcb::connCount(conn(id).data()), 2) << "nothing installed";
    s.maxLength = room;
    pcb::putFanoutSettings(s);
    pcb::FanoutAll();
    EXPECT_EQ(fanoutMarkers(), 0);
}

TEST_F(Fanout, DefaultsOnlyWhileBothDirectionsAreOff) {
    build();
    pcb::FanoutSettings s = pcb::fanoutSettings();
    s.under = s.outside = 0;
    s.signalLock = 1;
    pcb::putFanoutSettings(s);
    pcb::FanoutDefaults();
    s = pcb::fanoutSettings();
    EXPECT_EQ(s.signalLock, 0);
    EXPECT_EQ(s.under + s.outside, 2);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(s.maxLength, int32_t(0.3 / h.inchesPerBase + 0.49999));
    s.signalLock = 1;
    pcb::putFanoutSettings(s);
    pcb::FanoutDefaults();
    EXPECT_EQ(pcb::fanoutSettings().signalLock, 1);
}

TEST_F(Fanout, TightComponentsComeFirstAndLonePadsLast) {
    build();
    EXPECT_EQ(pcb::fanoutKey(comp), G - kPins);
    EXPECT_EQ(pcb::fanoutKey(1), INT32_MAX - 1);
    std::vector<pcb::FanoutEntry> list;
    const int n = pcb::FanoutCollect(list, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    ASSERT_GE(n, 2);
    EXPECT_EQ(list[1].comp, comp);
    for (int i = 2; i <= n; ++i)
        EXPECT_LE(list[size_t(i - 1)].key, list[size_t(i)].key);
    // An area holds only the components whose extents meet it.
    EXPECT_EQ(pcb::FanoutCollect(list, 14 * G, 9 * G, 18 * G, 15 * G), 1);
}

// A part added without a footprint (Add Part with nothing selected makes one) has no pins to fan
// out: the board's fanout passes it by and fans out the others, where the database's refusal of
// footprint 0 ended the program.
TEST_F(Fanout, APartWithoutAFootprintIsPassedBy) {
    build();
    const int32_t bare = placeComponent(0, 5 * G, 5 * G);
    EXPECT_EQ(pcb::fanoutKey(bare), INT32_MAX);
    pcb::FanoutAll();
    for (const int32_t id : pinConn)
        EXPECT_GT(pcb::connCount(conn(id).data()), 2) << "fanned out";
}

// The route menu's fanout of all components runs through the hook the clean-up library fills;
// without it the command says that fan-out is not available and no pin is fanned out.
TEST_F(Fanout, TheRouteMenuFansOutThroughTheInstalledHook) {
    build();
    struct HooksOff {
        ~HooksOff() { pcb::installCleanupRouteHooks(false); }
    } off;
    EXPECT_EQ(host->command(30958), 1);
    EXPECT_NE(pcb::routerMessage().find("not available"), std::string::npos);
    EXPECT_EQ(pcb::connCount(conn(pinConn[0]).data()), 2);
    pcb::installCleanupRouteHooks();
    EXPECT_EQ(host->command(30958), 1) << host->lastMessage();
    for (const int32_t id : pinConn)
        EXPECT_EQ(pcb::connCount(conn(id).data()), 3) << "connection " << id << ": the far pad, the via, the pin";
    EXPECT_EQ(fanoutMarkers(), 0);
    EXPECT_EQ(host->window().mode, pcb::ModeRoute);
}

// A dispersion pass that wants the fanout is marked done in every sweep, the current one too.
TEST_F(Fanout, PreRouteFanoutMarksTheWantingPassesDone) {
    build();
    DbRec h;
    DbGet(&h);
    h.strategyIndex = 3;
    DbPut(&h);
    std::vector<uint8_t> s(SfRec::size);
    SfGet(s.data());
    const RecField<int16_t> word0{SfRec::passWords.at(0)};
    setField(s.data(), word0, int16_t(0x1800));
    SfPut(s.data());
    EXPECT_EQ(pcb::PreRouteFanout(), 1);
    DbGet(&h);
    EXPECT_EQ(h.strategyIndex, 3);
    SfGet(s.data());
    EXPECT_EQ(getField(s.data(), word0) & 0x2000, 0x2000);
    EXPECT_EQ(pcb::connCount(conn(pinConn[0]).data()), 3) << "the fanout ran";
    EXPECT_EQ(pcb::PreRouteFanout(), 1) << "nothing left to fan out";
}

// "Disable after fanout" turns the plane nets off for routing after a whole-board fanout that
// left no marker at a plane pin; a fanout of an area disables nothing.
TEST_F(Fanout, OnlyTheWholeBoardFanoutDisablesPlaneNets) {
    build();
    uint8_t a[AttrRec::size] = {};
    setField(a, AttrRec::key, uint8_t(12));
    setField(a, AttrRec::majorKind, uint8_t(11));
    setField(a, AttrRec::majorId, int16_t(getField(conn(pinConn[0]).data(), ConnRec::net)));
    setField(a, AttrRec::minorId, int16_t(2));
    setField(a, AttrRec::number, int32_t(1));
    AttrPut(a);
    const auto disabled = [&](int i) {
        uint8_t n[NetRec::size];
        NetGet(getField(conn(pinConn[size_t(i)]).data(), ConnRec::net), n);
        return (getField(n, NetRec::flags) & NetFlagDisabled) != 0;
    };
    DbRec h;
    DbGet(&h);
    h.visMinX = h.minX, h.visMinY = h.minY, h.visMaxX = h.maxX, h.visMaxY = h.maxY;
    DbPut(&h);
    pcb::FanoutBoard();
    EXPECT_EQ(pcb::connCount(conn(pinConn[0]).data()), 3) << "the area fanout ran";
    EXPECT_FALSE(disabled(0));
    pcb::FanoutAll();
    EXPECT_TRUE(disabled(0));
    EXPECT_FALSE(disabled(1));
}

// Two connections at one pin of an ordinary net both lead into the one pattern.
TEST_F(Fanout, ConnectionsSharingAPinShareItsVia) {
    build();
    const auto first = conn(pinConn[0]);
    const int32_t net = getField(first.data(), ConnRec::net);
    const int32_t far = addPad(6 * G, 3 * G);
    std::vector<uint8_t> r(ConnRec::bufferSize, 0);
    setField(r.data(), ConnRec::net, int16_t(net));
    setField(r.data(), ConnRec::fromComp, int16_t(comp));
    setField(r.data(), ConnRec::fromPin, int16_t(1));
    setField(r.data(), ConnRec::toComp, int16_t(far));
    setField(r.data(), ConnRec::toPin, int16_t(1));
    setCorners(r.data(), {{15 * G, 10 * G, 0, 0, 0}, {6 * G, 3 * G, 0, 0, 0}});
    const int32_t second = ConnCreate();
    ConnPut(second, r.data());
    DbCalcMinMax(0, 0);
    pcb::FanoutAll();
    const auto viaOf = [&](int32_t id) {
        const auto c = conn(id);
        for (int k = 0; k < pcb::connCount(c.data()); ++k)
            if (getField(pcb::corner(c.data(), k), ConnCorner::via))
                return std::pair(getField(pcb::corner(c.data(), k), ConnCorner::x),
                                 getField(pcb::corner(c.data(), k), ConnCorner::y));
        return std::pair(0, 0);
    };
    EXPECT_NE(viaOf(pinConn[0]), std::pair(0, 0));
    EXPECT_EQ(viaOf(second), viaOf(pinConn[0]));
}

// A pad may leave along its long axis, and outward where it lies on the outside of its
// component's rows and columns; a component of three pads or fewer leaves every way.
TEST_F(Fanout, PadExitDirectionsFollowTheRows) {
    build();
    const auto dirs = [&](int c, int pin) {
        const pcb::DfmPad p = pcb::DfmPadShape(c, pin, 1);
        return pcb::DfmPadExitDirs(p.box, c, pin, p.cx, p.cy);
    };
    EXPECT_EQ(dirs(comp, 2), 0x44) << "inner pad of the lower row";
    EXPECT_EQ(dirs(comp, 1), 0x54) << "lower left corner";
    EXPECT_EQ(dirs(comp, 6), 0x45) << "upper right corner";
    EXPECT_EQ(dirs(1, 1), 0x55);
}

// Nets whose via rule names only the second via padstack: the fanout takes that via, unless the
// settings say their via (the first) overrides the nets' via rules.
TEST_F(Fanout, TheFanoutViaOverridesTheNetsViaRulesOnlyWhenTheSettingsSaySo) {
    for (const uint8_t override : {uint8_t(0), uint8_t(1)}) {
        build(2);
        for (const int32_t id : pinConn) {
            const int16_t net = getField(conn(id).data(), ConnRec::net);
            uint8_t a[AttrRec::size] = {};
            setField(a, AttrRec::key, AttrKeyNetVia);
            setField(a, AttrRec::majorKind, uint8_t(11));
            setField(a, AttrRec::majorId, net);
            setField(a, AttrRec::minorId, int16_t(2));
            setField(a, AttrRec::number, int32_t(1));
            AttrPut(a);
        }
        pcb::FanoutDefaults();
        pcb::FanoutSettings s = pcb::fanoutSettings();
        s.via = 1;
        s.overrideViaRule = override;
        pcb::putFanoutSettings(s);
        pcb::FanoutAll();
        for (const int32_t id : pinConn) {
            auto r = conn(id);
            ASSERT_EQ(pcb::connCount(r.data()), 3) << "override " << int(override) << ", connection " << id;
            EXPECT_EQ(getField(pcb::corner(r.data(), 1), ConnCorner::via), override ? 1 : 2)
                << "override " << int(override) << ", connection " << id;
        }
        EXPECT_EQ(fanoutMarkers(), 0) << "override " << int(override);
    }
}

// The fanout latches the stubs it makes; Cleanup Design leaves them where they are and clears
// every latch at its end.
TEST_F(Fanout, CleanupKeepsLatchedStubsAndClearsTheLatches) {
    build();
    pcb::FanoutAll();
    const auto latched = [&] {
        int n = 0;
        for (const int32_t id : pinConn) {
            const auto c = conn(id);
            for (int k = 0; k < pcb::connCount(c.data()); ++k)
                n += (getField(pcb::corner(c.data(), k), ConnCorner::flags) & ConnCornerLatched) != 0;
        }
        return n;
    };
    EXPECT_GT(latched(), 0);
    const std::string before = describeBoardText();
    pcb::preferences().DFM_FLAGS = int16_t(pcb::kDfmDefaultFlags);
    pcb::CleanupDesign();
    EXPECT_EQ(latched(), 0);
    EXPECT_EQ(describeBoardText(), before) << "the stubs stay as the fanout made them";
}

// The part tool fans out the component whose pad is picked and stays for the next pick; a
// pick beside every pad does nothing; a cancel removes the tool.
TEST_F(Fanout, PartToolFansOutThePickedComponent) {
    build();
    ASSERT_EQ(pcb::FanoutPartTool(), 1);
    EXPECT_EQ(pcb::engine().toolCallback, &pcb::FanoutPartPick);
    pcb::EngineWindow& w = host->window();
    w.layer = 1;
    w.snapX = 30 * G, w.snapY = 25 * G;
    EXPECT_EQ(pcb::FanoutPickComp(), 0);
    w.snapX = 16 * G + 200, w.snapY = 10 * G + 900; // inside pin 2's pad
    EXPECT_EQ(pcb::FanoutPickComp(), comp);
    EXPECT_EQ(pcb::engine().toolCallback(30022), 1);
    for (const int32_t id : pinConn)
        EXPECT_EQ(pcb::connCount(conn(id).data()), 3);
    EXPECT_EQ(pcb::engine().toolCallback, &pcb::FanoutPartPick);
    EXPECT_EQ(pcb::FanoutPartPick(30026), 1);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
}

TEST_F(Fanout, ViaCheckRefusesWhatCannotServe) {
    build();
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(pcb::FanoutViaCheck(0), 0);
    EXPECT_EQ(pcb::FanoutViaCheck(h.padstackCount + 1), 0);
    EXPECT_EQ(pcb::FanoutViaCheck(1), 1);
}

} // namespace
} // namespace fanouttest
