// Memory and decoupler groups, and decouplers placed beside the circuits they serve.
#include "placement_fixture.h"

#include "pcb/placement/anneal.h"
#include "pcb/placement/comp_table.h"
#include "pcb/placement/decouplers.h"
#include "pcb/placement/groups.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"

namespace placetest {
namespace {

using namespace boarddb;
namespace pl = pcb::placement;

// The tests here first start a design, then add parts and nets, and only then call group(),
// because grouping works on the table that PlaceInit builds.
class Groups : public PlacementFixture {
protected:
    // Pads run down the left column and back up the right one, so index i holds pin i + 1: pin 8
    // is at (0, -700), pin 9 opposite it at (300, -700), and pin 16 level with pin 1.
    std::vector<std::pair<int32_t, int32_t>> dip16() {
        std::vector<std::pair<int32_t, int32_t>> pads;
        for (int i = 0; i < 8; ++i)
            pads.push_back({0, -100 * i});
        for (int i = 7; i >= 0; --i)
            pads.push_back({300, -100 * i});
        return pads;
    }
    // `n` 16-pin parts whose pins all lie on shared bus nets.
    std::vector<int32_t> memories(int n) {
        const int32_t fp = addFootprint("MEM", dip16(), {-50, -750, 350, 50});
        std::vector<int32_t> parts;
        for (int i = 0; i < n; ++i)
            parts.push_back(addComp("M" + std::to_string(i + 1), fp, 500 + 500 * i, 1500));
        // Pin k of each part joins net BUSk as a chain from part to part. Four parts give 3
        // connections per net and 48 in all.
        for (int pin = 1; pin <= 16; ++pin) {
            const int32_t net = addNet("BUS" + std::to_string(pin));
            for (int i = 0; i + 1 < n; ++i)
                addConn(net, parts[size_t(i)], pin, parts[size_t(i + 1)], pin);
        }
        return parts;
    }
    // The return type is void because ASSERT_EQ leaves the function with a plain return.
    void group() {
        openEdit();
        ASSERT_EQ(pl::PlaceInit(nullptr, 0), 1);
        pl::GroupComponents();
    }
};

TEST_F(Groups, FourPartsOnACommonBusFormAMemoryGroupThreeDoNot) {
    // Three and four parts lie on either side of the limit for a memory group. Each round builds
    // its own design and tears it down at the end, so nothing carries over into the next.
    for (const int n : {3, 4}) {
        startSmallDesign(5000, 3000);
        const std::vector<int32_t> parts = memories(n);
        group();
        for (int32_t p : parts) {
            EXPECT_EQ(pl::entry(p).kind, n == 4 ? pl::KindMemory : 0) << n;
            // Being of the memory kind is not enough: the four must also share one group, so each
            // is compared with the first.
            if (n == 4) {
                EXPECT_EQ(pl::entry(p).group, pl::entry(parts[0]).group);
            }
        }
        AltPop(0);
        releasePlacer();
        DeleteActiveDatabase();
    }
}

TEST_F(Groups, FiveCapacitorsBetweenTwoNetsAreDecouplersUnlessOneIsReversed) {
    for (const bool reversed : {false, true}) {
        startSmallDesign(5000, 3000);
        const int32_t fp = addFootprint("C", {{0, 0}, {100, 0}}, {-40, -40, 140, 40});
        const int32_t vcc = addNet("VCC"), gnd = addNet("GND");
        // The parts the capacitors decouple: a four-pin part, which no capacitor group takes.
        const int32_t anchor =
            addComp("J1", addFootprint("J", {{0, 0}, {100, 0}, {200, 0}, {300, 0}}, {}), 100, 100);
        std::vector<int32_t> caps;
        for (int i = 0; i < 5; ++i) {
            caps.push_back(addComp("C" + std::to_string(i + 1), fp, 500 + 300 * i, 500));
            // Only the fifth capacitor is turned round, with pin 2 on VCC and pin 1 on GND. The
            // expected count then drops from 5 to 0, not to 4: one reversed part keeps the whole
            // set from being decouplers.
            const bool flip = reversed && i == 4;
            addConn(vcc, anchor, 1, caps.back(), flip ? 2 : 1);
            addConn(gnd, anchor, 2, caps.back(), flip ? 1 : 2);
        }
        group();
        int decouplers = 0;
        for (int32_t c : caps)
            decouplers += pl::entry(c).kind == pl::KindDecoupler;
        EXPECT_EQ(decouplers, reversed ? 0 : 5) << reversed;
        AltPop(0);
        releasePlacer();
        DeleteActiveDatabase();
    }
}

class Decouplers : public PlacementFixture {};

TEST_F(Decouplers, ADecouplerGoesBesideTheCircuitSharingItsNetsAndEachCircuitTakesOne) {
    startSmallDesign(4000, 4000);
    std::vector<std::pair<int32_t, int32_t>> dip;
    // Seven pads down and seven up put pin 7 at (0, -600) and pin 14 at (300, 0), the two pins the
    // capacitor is wired to below.
    for (int i = 0; i < 7; ++i)
        dip.push_back({0, -100 * i});
    for (int i = 6; i >= 0; --i)
        dip.push_back({300, -100 * i});
    const int32_t ic = addFootprint("DIP14", dip, {-50, -650, 350, 50});
    // Capacitors with their pins in a column (vertical rows), so that a circuit whose rows run
    // the same way offers no spot while a turned one does.
    const int32_t cap = addFootprint("C", {{0, 0}, {0, -100}}, {-40, -140, 40, 40});
    const int32_t u1 = addComp("U1", ic, 1000, 3000), u2 = addComp("U2", ic, 3000, 1000);
    uint8_t* r = compRecord(u2);
    // A quarter turn, in units where half a turn is 10800. It makes the circuits' rows run across
    // the capacitor's.
    setField(r, CompRec::rotation, int16_t(5400));
    CompPut(u2, r);
    uint8_t* r1 = compRecord(u1);
    setField(r1, CompRec::rotation, int16_t(5400));
    CompPut(u1, r1);
    const int32_t vcc = addNet("VCC"), gnd = addNet("GND");
    const int32_t c1 = addComp("C1", cap, 200, 200, 0);
    addConn(vcc, u1, 14, c1, 1);
    addConn(gnd, u1, 7, c1, 2);
    openEdit();
    ASSERT_EQ(pl::PlaceInit(nullptr, 0), 1);
    // The kind is set by hand, since this test does not run GroupComponents and has a single
    // capacitor. It is set before PlaceCaps, which is to move the part.
    pl::entry(c1).kind = pl::KindDecoupler;
    pl::InitNetNode();
    pl::InitScore();
    const pl::CapEntry ce = pl::capEntryOf(c1);
    EXPECT_EQ(ce.rowDirection, 1);
    EXPECT_EQ(pl::capSharesNets(ce, pl::targetEntryOf(u1)), 1);
    // U2 is on neither net, so it must not count as a circuit for this capacitor.
    EXPECT_EQ(pl::capSharesNets(ce, pl::targetEntryOf(u2)), 0);
    pl::PlaceCaps();
    const pl::CompEntry& d = pl::entry(c1);
    const pl::CompEntry& t = pl::entry(u1);
    // Beside U1's box, about half a grid step out, level with its pin 1 or a pin beside it.
    const int32_t gap = std::max(t.xMin - d.xMax, d.xMin - t.xMax);
    // The gap is the larger of two signed distances, so it is negative only when the boxes overlap
    // in x. With U1 at 0..100 and the capacitor at 110..150 it is max(-150, 10) = 10.
    EXPECT_GE(gap, 0);
    EXPECT_LE(gap, pl::placer().units.xGrid);
    EXPECT_LE(std::abs(d.y - t.y), ce.pinDist + pl::placer().units.yGrid);
    AltPop(0);
}

} // namespace
} // namespace placetest
