// The staged escape search on a generated fine-pitch part, checked outside by shapely and
// networkx, and the settings that steer it.
#include "autoroute_fixture.h"
#include "route_checks.h"

#include "pcb/autoroute/fanout.h"
#include "pcb/autoroute/fanout_stages.h"
#include "pcb/cleanup/cleanup_route_hooks.h"
#include "pcb/route/route_hooks.h"
#include "pcb/route/map_updates.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;

constexpr int32_t kFinePitch = 25 * kMil;
constexpr int32_t kFineRadius = 6 * kMil;

struct FinePart {
    int32_t comp = 0;
    int pins = 0;
    std::vector<std::pair<int32_t, int32_t>> pads; // on the board, pins 1..n
};

// The pads of a quad part: `perSide` on each side at a pitch of half the routing grid.
std::vector<std::pair<int32_t, int32_t>> quadPads(int perSide) {
    const int32_t half = (perSide + 2) * kFinePitch / 2;
    std::vector<std::pair<int32_t, int32_t>> local;
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < perSide; ++k) {
            const int32_t along = (2 * k - (perSide - 1)) * kFinePitch / 2;
            switch (side) {
            case 0: local.emplace_back(along, -half); break;
            case 1: local.emplace_back(half, along); break;
            case 2: local.emplace_back(-along, half); break;
            default: local.emplace_back(-half, -along); break;
            }
        }
    return local;
}

// A part of round surface pads at `local` placed beside the generated lattice; pin k and pin
// k + pins / 2 share a net.
FinePart placePart(const std::vector<std::pair<int32_t, int32_t>>& local) {
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> t(ThruRec::size);
    setField(t.data(), ThruRec::name, int32_t(NameCreate("FINE12")));
    uint8_t* d = element(t.data(), ThruRec::pads, 1);
    setBox(d, ThruPad::extents, {kFineRadius, kFineRadius, kFineRadius, kFineRadius});
    setField(d, ThruPad::shape, ThruShapeRound);
    const int32_t padstack = ThruCreate();
    ThruPut(padstack, t.data());
    const int pins = int(local.size());
    std::vector<uint8_t> fp(SymRec::sizeFor(pins));
    setField(fp.data(), SymRec::name, int32_t(NameCreate("QFP")));
    setField(fp.data(), SymRec::padCount, int16_t(pins));
    for (int i = 0; i < pins; ++i) {
        uint8_t* p = element(fp.data(), SymRec::pads, i);
        setField(p, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(p, SymPad::x, local[size_t(i)].first);
        setField(p, SymPad::y, local[size_t(i)].second);
        setField(p, SymPad::padstack, int16_t(padstack));
    }
    const int32_t f = SymCreate();
    SymPut(f, fp.data());
    FinePart part;
    part.pins = pins;
    const int32_t cx = (h.maxX + 20 * kGrid) / kGrid * kGrid, cy = (h.minY + h.maxY) / 2 / kGrid * kGrid;
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate("U1")));
    setField(c, CompRec::x, cx);
    setField(c, CompRec::y, cy);
    setField(c, CompRec::footprint, int16_t(f));
    part.comp = CompCreate();
    CompPut(part.comp, c);
    for (const auto& [x, y] : local)
        part.pads.emplace_back(cx + x, cy + y);
    for (int k = 0; k < pins / 2; ++k) {
        std::vector<uint8_t> r(ConnRec::bufferSize);
        setField(r.data(), ConnRec::fromComp, int16_t(part.comp));
        setField(r.data(), ConnRec::fromPin, int16_t(k + 1));
        setField(r.data(), ConnRec::toComp, int16_t(part.comp));
        setField(r.data(), ConnRec::toPin, int16_t(k + 1 + pins / 2));
        setField(r.data(), ConnRec::net, int16_t(NetCreate()));
        setField(r.data(), ConnRec::cornerCount, int16_t(2));
        const auto& a = part.pads[size_t(k)];
        const auto& b = part.pads[size_t(k + pins / 2)];
        setField(element(r.data(), ConnRec::corners, 0), ConnCorner::x, a.first);
        setField(element(r.data(), ConnRec::corners, 0), ConnCorner::y, a.second);
        setField(element(r.data(), ConnRec::corners, 1), ConnCorner::x, b.first);
        setField(element(r.data(), ConnRec::corners, 1), ConnCorner::y, b.second);
        ConnPut(ConnCreate(), r.data());
    }
    // The board outline and extents take the part in.
    outlineTheDesign(4 * kGrid);
    return part;
}

class FanoutStages : public AutorouteFixture {
protected:
    FinePart start(int perSide) { return startWith(quadPads(perSide)); }
    FinePart startWith(const std::vector<std::pair<int32_t, int32_t>>& pads) {
        BoardSpec spec;
        spec.connections = 4;
        buildAutorouteBoard(spec);
        const FinePart part = placePart(pads);
        // Escapes up to 0.3 inch long.
        setHeader([](DbRec& h) { h.fanoutSetting1034 = 300 * kMil; });
        startHost();
        EXPECT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
        return part;
    }
    void setHeader(void (*edit)(DbRec&)) {
        DbRec h;
        DbGet(&h);
        edit(h);
        DbPut(&h);
    }
};

TEST_F(FanoutStages, EveryPadOfAFinePitchPartEscapesToAViaAndTheEscapesKeepTheRules) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    const FinePart part = start(6);
    std::set<int> stages;
    int escaped = 0;
    for (int pin = 1; pin <= part.pins; ++pin) {
        pcb::EscapeRec e;
        if (pcb::FanoutFindPath(0, part.comp, pin, e) != 1) {
            EXPECT_NE(e.message.find("No escape was found"), std::string::npos) << e.message;
            continue;
        }
        EXPECT_EQ(e.path.front(), part.pads[size_t(pin - 1)]);
        EXPECT_EQ(e.viaX % kGrid, 0) << "the via stands on the via grid";
        EXPECT_EQ(e.viaY % kGrid, 0);
        ASSERT_EQ(pcb::FanoutInstallEscape(e), 1) << "pin " << pin;
        stages.insert(e.stage);
        ++escaped;
    }
    // Each escape found is installed, so the later pads must find their way past the earlier
    // escapes: pads at half the via pitch cannot all take the first row or the first stage.
    EXPECT_GE(escaped * 2, part.pins);
    EXPECT_GT(stages.size(), 1u);
    std::printf("%d of %d pads escaped, %zu stages used\n", escaped, part.pins, stages.size());
    const auto input = dir.path() / "fine.txt";
    tsn::test::writeFile(input, describeBoard());
    const std::string out =
        tsn::test::runTool({tsn::test::pythonProgram(), (tsn::test::sourceDir() / "autoroute_check.py").string(), input.string()})
            .output;
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
}

// The pin was fanned out: a connection leaves it by routed copper that ends at a via.
bool fannedOut(int32_t comp, int pin) {
    DbRec h;
    DbGet(&h);
    for (int32_t id = 1; id <= h.connCount; ++id) {
        const std::vector<uint8_t> r = connRecord(id);
        const int n = getField(r.data(), ConnRec::cornerCount);
        auto at = [&](int i) { return element(r.data(), ConnRec::corners, i); };
        for (const ConnEnd end : {ConnEnd::From, ConnEnd::To}) {
            if (getField(r.data(), ConnRec::comp(end)) != comp || getField(r.data(), ConnRec::pin(end)) != pin)
                continue;
            int i = 0;
            if (end == ConnEnd::From) {
                while (i + 1 < n && getField(at(i), ConnCorner::layer) != 0)
                    ++i;
                if (i > 0 && getField(at(i), ConnCorner::via) != 0)
                    return true;
            } else {
                i = n - 2;
                while (i >= 0 && getField(at(i), ConnCorner::layer) != 0)
                    --i;
                if (i + 1 < n - 1 && getField(at(i + 1), ConnCorner::via) != 0)
                    return true;
            }
        }
    }
    return false;
}

TEST_F(FanoutStages, TheFanoutCommandDispersesThePinsWithThisSearch) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    const FinePart part = start(6);
    pcb::installCleanupRouteHooks(true);
    ASSERT_TRUE(pcb::routeModeHooks().fanoutPath) << "the autorouter fills the dispersion's search";
    static int searches = 0;
    searches = 0;
    pcb::routeModeHooks().fanoutPath = [](int32_t conn, uint8_t* pattern) {
        ++searches;
        return pcb::FanoutPattern(conn, pattern);
    };
    Flags['b' - 'a'] = 1;
    EXPECT_EQ(pcb::routeModeHooks().fanout(30958), 1);
    pcb::installCleanupRouteHooks(false);
    pcb::installFanoutPath(true);
    EXPECT_GE(searches, part.pins) << "every pin was searched by the staged search";
    int fanned = 0;
    for (int pin = 1; pin <= part.pins; ++pin)
        fanned += fannedOut(part.comp, pin);
    EXPECT_GE(fanned * 2, part.pins);
    std::printf("%d of %d pins fanned out\n", fanned, part.pins);
    const auto input = dir.path() / "fanned.txt";
    tsn::test::writeFile(input, describeBoard());
    const std::string out =
        tsn::test::runTool({tsn::test::pythonProgram(), (tsn::test::sourceDir() / "autoroute_check.py").string(), input.string()})
            .output;
    EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
}

TEST(FanoutViaOrder, ThePreferredViaFirstAndAloneWithThePreferredOnlySwitch) {
    struct Case {
        int count, preferred;
        bool only;
        std::vector<int> order;
    };
    const Case cases[] = {
        {3, 0, false, {1, 2, 3}}, // no preferred via
        {3, 2, false, {2, 1, 3}}, // first, then the others once
        {3, 2, true, {2}},        // no other via after it
        {3, 5, true, {1, 2, 3}},  // a preferred via that is none of the vias
        {0, 1, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pcb::FanoutViaOrder(c.count, c.preferred, c.only), c.order) << c.count << " " << c.preferred << " " << c.only;
}

TEST_F(FanoutStages, ThePreferredViaOfTheSettingsIsTheOneUsed) {
    const FinePart part = start(3);
    for (const uint8_t preferred : {uint8_t(1), uint8_t(9)}) {
        setHeader(preferred == 1 ? [](DbRec& h) { h.fanoutSetting1044 = 1, h.fanoutSetting1045 = 1; }
                                 : [](DbRec& h) { h.fanoutSetting1044 = 9, h.fanoutSetting1045 = 1; });
        pcb::EscapeRec e;
        EXPECT_EQ(pcb::FanoutFindPath(0, part.comp, 1, e), 1) << e.message;
        EXPECT_EQ(e.via, 1);
    }
}

TEST_F(FanoutStages, WithTheStageSwitchOffOnlyTheWidestStageIsTried) {
    const FinePart part = start(3);
    pcb::fanoutStageSwitch() = 0;
    pcb::EscapeRec e;
    const int found = pcb::FanoutFindPath(0, part.comp, 2, e);
    pcb::fanoutStageSwitch() = 1;
    ASSERT_EQ(found, 1) << e.message;
    EXPECT_EQ(e.stage, 5);
}

TEST_F(FanoutStages, ATwoPadPartEscapesInOneDirectionAwayFromItsOtherPad) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> pads;
        int dir1, dir2; // of pin 1 and pin 2
    };
    const Case cases[] = {
        // Offset across too: a fan-out of more pads would take two sides of each pad.
        {{{-40 * kMil, -10 * kMil}, {40 * kMil, 10 * kMil}}, pcb::kEscapeLeft, pcb::kEscapeRight},
        {{{10 * kMil, 40 * kMil}, {-10 * kMil, -40 * kMil}}, pcb::kEscapeUp, pcb::kEscapeDown},
    };
    for (const Case& c : cases) {
        const FinePart part = startWith(c.pads);
        for (const int pin : {1, 2}) {
            pcb::EscapeRec e;
            ASSERT_EQ(pcb::FanoutFindPath(0, part.comp, pin, e), 1) << e.message;
            EXPECT_EQ(e.dir, pin == 1 ? c.dir1 : c.dir2) << "pin " << pin;
        }
        stopHost();
        DeleteActiveDatabase();
    }
}

TEST_F(FanoutStages, TheDirectionSwitchesKeepFanOutViasOutsideOrUnderThePart) {
    const FinePart part = start(4);
    const pcb::PadExtent extent = pcb::FootprintPadExtent(part.comp);
    for (const bool under : {false, true}) {
        DbRec h;
        DbGet(&h);
        h.fanoutSwitches[7] = under ? 1 : 0;  // "Under parts"
        h.fanoutSwitches[8] = under ? 0 : 1;  // "Outside of parts"
        DbPut(&h);
        for (int pin = 1; pin <= part.pins; ++pin) {
            pcb::EscapeRec e;
            if (pcb::FanoutFindPath(0, part.comp, pin, e) != 1)
                continue;
            const bool inside = e.viaX > extent.minX && e.viaX < extent.maxX && e.viaY > extent.minY && e.viaY < extent.maxY;
            EXPECT_EQ(inside, under) << "pin " << pin << " via at " << e.viaX << "," << e.viaY;
        }
    }
}

// A second connection between `pin` and pin 1 over a via at (x, y), unrouted on both sides: a
// via of pin 1's net that an escape may share.
void plantVia(const FinePart& part, int pin, int32_t x, int32_t y) {
    pcb::ConnBuffer own;
    const int32_t id = ConnFind(part.comp, pin, 0);
    ConnGet(id, own.data());
    std::vector<uint8_t> r(ConnRec::bufferSize);
    setField(r.data(), ConnRec::fromComp, int16_t(part.comp));
    setField(r.data(), ConnRec::fromPin, int16_t(pin));
    setField(r.data(), ConnRec::net, getField(own.data(), ConnRec::net));
    setField(r.data(), ConnRec::toComp, int16_t(part.comp));
    setField(r.data(), ConnRec::toPin, int16_t(1));
    setField(r.data(), ConnRec::cornerCount, int16_t(3));
    uint8_t* a = element(r.data(), ConnRec::corners, 0);
    uint8_t* b = element(r.data(), ConnRec::corners, 1);
    uint8_t* c = element(r.data(), ConnRec::corners, 2);
    setField(a, ConnCorner::x, part.pads[size_t(pin - 1)].first);
    setField(a, ConnCorner::y, part.pads[size_t(pin - 1)].second);
    setField(b, ConnCorner::x, x);
    setField(b, ConnCorner::y, y);
    setField(b, ConnCorner::via, uint8_t(1));
    setField(c, ConnCorner::x, part.pads[0].first);
    setField(c, ConnCorner::y, part.pads[0].second);
    ConnPut(ConnCreate(), r.data());
}

TEST_F(FanoutStages, AViaOfTheNetNearThePlannedOneIsSharedWhenTheSettingsSayso) {
    TSN_REQUIRE_PYTHON("shapely");
    TSN_REQUIRE_PYTHON("networkx");
    // Where pin 1 escapes to on its own.
    pcb::EscapeRec plain;
    {
        const FinePart part = start(3);
        ASSERT_EQ(pcb::FanoutFindPath(0, part.comp, 1, plain), 1) << plain.message;
        stopHost();
        DeleteActiveDatabase();
    }
    // A via of the net 10 mils across the escape from there (pin 7 is pin 1's net).
    const bool alongY = plain.dir == pcb::kEscapeDown || plain.dir == pcb::kEscapeUp;
    const int32_t sx = plain.viaX + (alongY ? 10 * kMil : 0), sy = plain.viaY + (alongY ? 0 : 10 * kMil);
    for (const bool share : {false, true}) {
        BoardSpec spec;
        spec.connections = 4;
        buildAutorouteBoard(spec);
        const FinePart part = placePart(quadPads(3));
        plantVia(part, 7, sx, sy);
        setHeader(share ? [](DbRec& h) { h.fanoutSetting1034 = 300 * kMil, h.fanoutSwitches[6] = 1; }
                        : [](DbRec& h) { h.fanoutSetting1034 = 300 * kMil, h.fanoutSwitches[6] = 0; });
        startHost();
        ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
        pcb::EscapeRec e;
        ASSERT_EQ(pcb::FanoutFindPath(0, part.comp, 1, e), 1) << e.message;
        if (!share) {
            EXPECT_EQ(std::make_pair(e.viaX, e.viaY), std::make_pair(plain.viaX, plain.viaY)) << "nothing shared";
        } else {
            EXPECT_EQ(std::make_pair(e.viaX, e.viaY), std::make_pair(sx, sy)) << "the net's via is taken";
            EXPECT_EQ(e.stage, 0) << "the first stage only shares";
            // The search in the same place with another via padstack meets the net's via of
            // padstack 1 and is refused; one far off finds nothing.
            pcb::ConnBuffer c;
            ConnGet(ConnFind(part.comp, 1, 0), c.data());
            const int netId = getField(c.data(), ConnRec::net);
            const int obj = pcb::UrObjFindConn(ConnFind(part.comp, 1, 0));
            struct Case {
                int padstack;
                int32_t x, y;
                int found, other;
            };
            for (const Case k : {Case{1, plain.viaX, plain.viaY, 1, 0}, Case{2, plain.viaX, plain.viaY, 1, 1},
                                 Case{1, plain.viaX + 10 * kGrid, plain.viaY + 10 * kGrid, 0, 0}}) {
                int other = 0;
                int32_t x = k.x, y = k.y;
                EXPECT_EQ(pcb::DisperseViaNear(e.layer, e, netId, k.padstack, kViaRadius + 10 * kMil, obj, &other, &x, &y),
                          k.found)
                    << k.padstack;
                EXPECT_EQ(other, k.other) << k.padstack;
                if (k.found && !k.other) {
                    EXPECT_EQ(std::make_pair(x, y), std::make_pair(sx, sy));
                }
            }
            // Installed, the shared via keeps the rules and joins the escape to the net's copper.
            ASSERT_EQ(pcb::FanoutInstallEscape(e), 1);
            const std::string out = outsideCheck(dir.path());
            EXPECT_EQ(out.substr(0, 3), "ok\n") << out;
        }
        stopHost();
        DeleteActiveDatabase();
    }
}

// The escape at the longest escape: the via stands on the last via-grid line in front of the pad
// that keeps within the longest escape less the row pitches, never past it and never on or
// behind the pad. The ordinary escape rounds away from the pad instead.
TEST(EscapeViaAlong, AtTheLongestEscapeTheViaStaysWithinItRowByRow) {
    pcb::EscapeSteps s;
    s.viaGrid = 10, s.rowPitch = 20;
    struct Case {
        int64_t along0;
        int dirSign;
        int32_t maxLength;
        int row, options;
        bool found;
        int64_t along;
    };
    const int M = pcb::kEscapeAtMaxLength;
    const Case cases[] = {
        {0, 1, 100, 0, M, true, 100},   // on a grid line
        {0, 1, 100, 1, M, true, 80},    // one row pitch back
        {0, 1, 95, 0, M, true, 90},     // toward the pad, not past the longest escape
        {3, 1, 100, 0, M, true, 100},   // off-grid pad: 97 from it
        {0, -1, 95, 0, M, true, -90},   // escaping toward smaller values
        {0, -1, 95, 2, M, true, -50},   // 55 out, onto the grid toward the pad
        {0, 1, 100, 5, M, false, 0},    // the rows used up the longest escape
        {0, 1, 0, 0, M, false, 0},      // no longest escape given
        {0, 1, 8, 0, M, false, 0},      // no grid line in front of the pad within it
        {0, 1, 95, 0, 0, true, 100},    // the ordinary escape: run 95 rounded away from the pad
    };
    for (const Case& k : cases) {
        int64_t along = 0;
        const bool found = pcb::EscapeViaAlong(s, k.along0, k.dirSign, 95, 5, k.row, k.maxLength, k.options, &along);
        EXPECT_EQ(found, k.found) << "pad " << k.along0 << " dir " << k.dirSign << " longest " << k.maxLength << " row "
                                  << k.row;
        if (found && k.found) {
            EXPECT_EQ(along, k.along) << "pad " << k.along0 << " dir " << k.dirSign << " longest " << k.maxLength
                                      << " row " << k.row;
        }
    }
}

// The side limit of the stages up to 3: across the escape, the pad extent that way (the width for
// escapes along y, the height for escapes along x) plus one lateral grid step; the later stages
// go wider.
TEST(EscapeSideLimit, TheEarlyStagesKeepTheViaWithinThePartsSizeAcrossTheEscape) {
    pcb::PadExtent extent;
    extent.valid = true;
    extent.minX = 0, extent.maxX = 100, extent.minY = 0, extent.maxY = 40;
    struct Case {
        int dir, stage;
        int64_t shift;
        bool allowed;
    };
    const Case cases[] = {
        {pcb::kEscapeDown, 3, 110, true},  {pcb::kEscapeDown, 3, 111, false}, {pcb::kEscapeUp, 0, 111, false},
        {pcb::kEscapeLeft, 3, 50, true},   {pcb::kEscapeLeft, 3, 51, false},  {pcb::kEscapeRight, 1, 60, false},
        {pcb::kEscapeRight, 2, 50, true},  {pcb::kEscapeLeft, 4, 500, true},  {pcb::kEscapeUp, 5, 1000, true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(pcb::EscapeShiftAllowed(k.stage, pcb::EscapeSideLimit(extent, k.dir, 10), k.shift), k.allowed)
            << "direction " << k.dir << " stage " << k.stage << " shift " << k.shift;
    EXPECT_EQ(pcb::EscapeSideLimit(extent, pcb::kEscapeLeft, 0), 41) << "at least one unit of grid";
}

TEST(EscapeViaGrid, TheCommonStepGrowsPastThePadAndAnOverflowIsNoGrid) {
    struct Case {
        int32_t minStep, viaStep, padX, padY, grid;
    };
    for (const Case c : {Case{50, 50, 20, 20, 50}, Case{50, 20, 20, 20, 100}, Case{0, 25, 60, 10, 100},
                         Case{30, 50, 0, 0, 150}, Case{7, 0, 0, 0, 0}, Case{1 << 29, (1 << 29) - 1, 0, 0, 0}})
        EXPECT_EQ(pcb::EscapeViaGrid(c.minStep, c.viaStep, c.padX, c.padY), c.grid)
            << c.minStep << " " << c.viaStep << " " << c.padX << " " << c.padY;
}

} // namespace
} // namespace autoroutetest
