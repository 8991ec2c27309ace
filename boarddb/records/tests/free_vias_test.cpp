/*
 * Tests the conversion between two forms of a via: a corner inside a connection that names a via
 * padstack, and a free via, a component of its own at which separate connections meet. The fixture
 * provides one padstack of each kind; the tests split connections at via corners, join them again
 * at free vias, and compare corners and counts. The board starts with two parts and one
 * connection, so the first ones added get the numbers 3 and 2. Conversions go through the undo
 * store, whose depth must be back at 0 afterwards.
 */
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "route_builder.h"

#include <functional>
#include <tuple>

namespace records_test {
namespace {

// Via padstack 1 makes free vias, via padstack 2 test points; two parts U1 and U2 and the nets
// N1 and N2 of buildBoard; the free-via tables set up.
class RecordsFreeVias : public RecordsDb {
protected:
    void SetUp() override {
        RecordsDb::SetUp();
        // The order matters: both padstacks are stored, the second with its test-point flag,
        // before FrViaSetupDatabase makes their footprints and takes the kind from that flag.
        // buildBoard comes earlier too, so that footprint 1 belongs to the parts.
        reopenWithVias(2);
        auto via = roundPadstack("VIA20", 20, 26);
        ThruPut(1, via.data());
        auto tp = roundPadstack("TP40", 40, 26);
        setField(tp, ThruRec::flags, ThruFlagTestPoint);
        ThruPut(2, tp.data());
        buildBoard();
        FrViaSetupDatabase();
    }

    static std::string compName(int32_t id) {
        std::vector<uint8_t> c(CompRec::size);
        CompGet(id, c.data());
        return NameStr(NameId(getField(c, CompRec::name)));
    }
    // A free via of the padstack at (x, y), put through FrViaPut.
    static int32_t addFreeVia(int32_t padstack, int32_t x, int32_t y, uint16_t kind = CompKindFreeVia) {
        std::vector<uint8_t> c(CompRec::size);
        const int32_t id = FrViaCreate();
        // The defaults fill the record, name included, so they must come before the fields set
        // below. FrViaPut may still change kind and name to suit the padstack.
        DbDefault(DbKind::Comp, c.data(), id);
        setField(c, CompRec::footprint, FrViaGetFootprint(padstack));
        setField(c, CompRec::kindFlags, kind);
        setField(c, CompRec::x, x);
        setField(c, CompRec::y, y);
        FrViaPut(id, c.data());
        return id;
    }
};

TEST_F(RecordsFreeVias, SetupGivesEachViaPadstackItsFootprint) {
    for (int32_t p : {1, 2}) {
        const int32_t fp = FrViaGetFootprint(p);
        ASSERT_GT(fp, 1) << "footprint 1 is the parts'";
        std::vector<uint8_t> sym(SymRec::bufferSize);
        SymGet(fp, sym.data());
        EXPECT_EQ(getField(sym, SymRec::flags), p == 1 ? SymFlagFreeVia : SymFlagTestPoint);
        EXPECT_STREQ(NameStr(NameId(getField(sym, SymRec::name))), p == 1 ? "VIA20" : "TP40");
        const uint8_t* pad = elementOf(sym, SymRec::pads, 0);
        EXPECT_EQ(getField(pad, SymPad::padstack), p);
        EXPECT_STREQ(NameStr(NameId(getField(pad, SymPad::pinName))), p == 1 ? "FV" : "TP");
        // Flags and padstack number agree only through the fixture's layout: padstack 1 is the
        // free via with flag 1, padstack 2 the test point with flag 2.
        EXPECT_EQ(FrViaGetFlags(p), p);
    }
    DbRec h;
    DbGet(&h);
    const int16_t footprints = h.footprintCount;
    FrViaSetupDatabase();
    DbGet(&h);
    EXPECT_EQ(h.footprintCount, footprints) << "a second set-up reuses the footprints";
}

TEST_F(RecordsFreeVias, KindFollowsThePadstackAndNamesStayUnique) {
    std::vector<uint8_t> taken = component("~TP1", 1, 9000, 0);
    CompPut(CompCreate(), taken.data());
    // Made as a free via on the test-point padstack's footprint: it becomes a test point.
    const int32_t id = addFreeVia(2, 100, 100);
    std::vector<uint8_t> c(CompRec::size);
    CompGet(id, c.data());
    EXPECT_EQ(getField(c, CompRec::kindFlags), CompKindTestPoint);
    EXPECT_EQ(compName(id), "~TP2") << "~TP1 is taken";
    EXPECT_EQ(FrViaIsFreeVia(id, FrViaMaskTestPoint), 1);
    EXPECT_EQ(FrViaIsFreeVia(id, FrViaMaskFreeVia), 0);
    EXPECT_EQ(FrViaIsFreeVia(0, FrViaMaskBoth), 0);
    // Must run before the next addFreeVia, which takes id + 1 and would turn it into a real free
    // via.
    EXPECT_EQ(FrViaIsFreeVia(id + 1, FrViaMaskBoth), 0) << "beyond the component count";
    EXPECT_EQ(FrViaGetPinPadstack(id), 2);
    EXPECT_EQ(FrViaGetPinFootprint(id), FrViaGetFootprint(2));

    const int32_t fv = addFreeVia(1, 300, 300);
    // addFreeVia sets no name, so this is the default one, the id in digits.
    EXPECT_EQ(compName(fv), std::to_string(fv)) << "a free via that agrees with its padstack keeps its name";
    EXPECT_EQ(FrViaGetPinFlags(fv), CompKindFreeVia);
    std::vector<uint8_t> again(CompRec::size);
    CompGet(fv, again.data());
    // Goes in as the last name used and comes back as the new one. The argument 1 forces a new
    // name even though kind and padstack already agree.
    char last[256] = "~FV7";
    FrViaMatchViaFlag(fv, again.data(), 1, last, nullptr);
    EXPECT_STREQ(NameStr(NameId(getField(again, CompRec::name))), "~FV8") << "forced, numbering goes on";
    EXPECT_STREQ(last, "~FV8");
}

TEST_F(RecordsFreeVias, MatrixViasNetsAndCounts) {
    const int32_t a = addFreeVia(1, 1000, 1000), b = addFreeVia(1, 2000, 1000), t = addFreeVia(2, 3000, 1000);
    EXPECT_EQ(FrViaIsMatrixVia(a), 1) << "no connection at all";
    // A corner lists x, y, layer, via padstack, width and flags; layer and width belong to the
    // segment that leaves it. Layer 0, as here, means unrouted.
    auto unrouted = route(2, 1, 1, a, 1, {{-500, 0}, {1000, 1000}});
    putNewConn(unrouted);
    auto routed = route(1, 2, 1, b, 1, {{4500, 0, 1, 0, 50}, {2000, 1000}});
    putNewConn(routed);
    auto toTest = route(1, t, 1, 2, 2, {{3000, 1000}, {5500, 0}});
    putNewConn(toTest);
    EXPECT_EQ(FrViaIsMatrixVia(a), 1) << "reached by unrouted segments only";
    EXPECT_EQ(FrViaIsMatrixVia(b), 0) << "a routed segment arrives";
    // addFreeVia sets no net, so the answer comes from the connection: a hangs on net 2, b on net
    // 1.
    EXPECT_EQ(FrViaGetNetId(a), 2);
    EXPECT_EQ(FrViaGetNetId(b), 1);
    // Net 0 counts over all nets, so a, b and t give 3. Net 1 has b and t: 2 for both kinds, 1 for
    // free vias alone.
    EXPECT_EQ(FrViaGetCount(0, FrViaMaskTestPoint), 1);
    EXPECT_EQ(FrViaGetCount(0, FrViaMaskBoth), 3);
    EXPECT_EQ(FrViaGetCount(1, FrViaMaskFreeVia), 1);
    EXPECT_EQ(FrViaGetCount(1, FrViaMaskBoth), 2);
    EXPECT_EQ(FrViaConnNext(b, FrViaConnFirst(b)), 0);
}

TEST_F(RecordsFreeVias, ResetMarkIsReadAndCleared) {
    // Clears whatever mark is there at the start. Below, the argument 0 reads the mark and leaves
    // it, while 1 reads and clears it, so the order of the calls is part of the check.
    FrViaNeedsReset(1);
    FrViaSetReset();
    EXPECT_EQ(FrViaNeedsReset(0), 1);
    EXPECT_EQ(FrViaNeedsReset(1), 1);
    EXPECT_EQ(FrViaNeedsReset(1), 0);
}

// A route of net 1 from U1 pin 2 to U2 pin 1 with vias of padstack 1 at its second and third
// corners, the second locked.
std::vector<uint8_t> twoViaRoute() {
    // Each segment has its own layer and width (1 and 50, 2 and 60, 1 and 70), so pieces mixed up
    // in a split or join show in the corners.
    return route(
        1, 1, 2, 2, 1,
        {{500, 0, 1, 0, 50}, {1500, 1000, 2, 1, 60, ConnCornerLocked}, {3500, 1000, 1, 1, 70}, {4500, 0}});
}

TEST_F(RecordsFreeVias, SplittingAtVias) {
    auto r = twoViaRoute();
    const int32_t id = putNewConn(r);
    const auto before = cornersOf(connAt(id));
    // Two vias cut the route into three pieces: U1 to component 3, 3 to 4, and 4 to U2. The
    // original connection is deleted, which leaves 1 + 3 = 4.
    EXPECT_EQ(FrViaConvertCompleteConnToFree(id, FrViaMaskBoth, 0), 2);
    EXPECT_EQ(AltGetDepth(), 0);
    DbRec h;
    DbGet(&h);
    ASSERT_EQ(h.connCount, 4) << "the board's own connection and three pieces";
    ASSERT_EQ(h.compCount, 4);
    EXPECT_EQ(compName(3), "~FV1");
    EXPECT_EQ(compName(4), "~FV2");
    std::vector<uint8_t> fv(CompRec::size);
    CompGet(3, fv.data());
    EXPECT_EQ(getField(fv, CompRec::state) & CompStateLocked, CompStateLocked) << "the via corner was locked";
    EXPECT_EQ(getField(fv, CompRec::x), 1500);
    int32_t halves = 0;
    for (int32_t c = 1; c <= 4; ++c) {
        const auto got = connAt(c);
        EXPECT_EQ(getField(got, ConnRec::net), 1);
        for (const Crn& crn : cornersOf(got))
            EXPECT_EQ(crn.via, 0) << "no via corner is left";
        // Adds at most 1 per connection, so the sum of 2 means that exactly two pieces end at
        // component 3.
        halves += getField(got, ConnRec::toComp) == 3 || getField(got, ConnRec::fromComp) == 3;
    }
    EXPECT_EQ(halves, 2);

    // Back again: one connection with both vias, the lock restored from the free via.
    EXPECT_EQ(FrViaConvertAllFreeToConn(FrViaMaskBoth, 0, 0), 2);
    DbGet(&h);
    ASSERT_EQ(h.connCount, 2);
    EXPECT_EQ(h.compCount, 2);
    EXPECT_EQ(cornersOf(connAt(2)), before);
}

// The install deletes the connection and creates pieces under numbers that the undo must not
// confuse with the connection it brings back.
TEST_F(RecordsFreeVias, SplitIsUndoneAndRedone) {
    auto r = twoViaRoute();
    const int32_t id = putNewConn(r);
    const auto before = cornersOf(connAt(id));
    EXPECT_EQ(FrViaConvertAllConnToFree(FrViaMaskBoth, 0), 2);
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    DbRec h;
    DbGet(&h);
    ASSERT_EQ(h.connCount, 2);
    EXPECT_EQ(h.compCount, 2);
    EXPECT_EQ(cornersOf(connAt(2)), before);
    // The second undo takes back the first and so acts as a redo: both counts go from 2 to 4
    // again.
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    DbGet(&h);
    EXPECT_EQ(h.connCount, 4);
    EXPECT_EQ(h.compCount, 4);
}

TEST_F(RecordsFreeVias, NothingToConvertLeavesNoEdit) {
    auto plain = route(1, 1, 2, 2, 1, {{500, 0, 1, 0, 50}, {4500, 0}});
    const int32_t none = putNewConn(plain);
    auto r = twoViaRoute();
    const int32_t vias = putNewConn(r);
    AltPush();
    AltPop(1);
    // A result of -1 means nothing to work on: a connection without vias, or a component that is
    // no free via. A result of 0 means that vias exist but the kind mask or the corner mark ruled
    // them out.
    EXPECT_EQ(FrViaConvertCompleteConnToFree(none, FrViaMaskBoth, 0), -1);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(FrViaConvertCompleteConnToFree(vias, FrViaMaskBoth, 0x1000), 0) << "no corner carries the mark";
    EXPECT_EQ(FrViaConvertCompleteConnToFree(vias, FrViaMaskTestPoint, 0), 0) << "no test-point via";
    EXPECT_EQ(FrViaConvertCompleteFreeToConn(1, FrViaMaskBoth, 0, 0), -1) << "U1 is no free via";
    EXPECT_EQ(AltGetDepth(), 0);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.compCount, 2);
    EXPECT_EQ(h.connCount, 3);
}

TEST_F(RecordsFreeVias, JoiningAtAFreeVia) {
    const int32_t fv = addFreeVia(1, 2000, 1000);
    std::vector<uint8_t> comp(CompRec::size);
    CompGet(fv, comp.data());
    // The lock is set in this copy only and never stored; the join takes it from the record it is
    // handed.
    setField(comp, CompRec::state, CompStateLocked);
    auto in1 = route(1, 1, 2, fv, 1, {{500, 0, 1, 0, 50}, {2000, 1000}});
    auto in2 = route(1, fv, 1, 2, 1, {{2000, 1000, 2, 0, 70}, {4500, 0}});
    std::vector<uint8_t> out(ConnRec::bufferSize);
    ASSERT_EQ(FrViaConvertFreeViaToConn(fv, comp.data(), in1.data(), in2.data(), out.data(), 0x2000), 1);
    // The last corner of in1 and the first of in2 become one. It takes layer 2 and width 70 from
    // in2, whose segment leaves it, padstack 1 from the free via, and its flags from the mark
    // 0x2000 and the component's lock.
    EXPECT_EQ(cornersOf(out), (std::vector<Crn>{{500, 0, 1, 0, 50},
                                                {2000, 1000, 2, 1, 70, uint16_t(0x2000 | ConnCornerLocked)},
                                                {4500, 0}}));
    EXPECT_EQ(getField(out, ConnRec::toComp), 2);

    // A join needs the same net and exactly the same meeting point: 2001 against 2000 is already
    // refused.
    auto otherNet = in2;
    setField(otherNet, ConnRec::net, 2);
    EXPECT_EQ(FrViaConvertFreeViaToConn(fv, comp.data(), in1.data(), otherNet.data(), out.data(), 0), 0);
    auto apart = in2;
    cornerSet(apart, 0, ConnCorner::x, 2001);
    EXPECT_EQ(FrViaConvertFreeViaToConn(fv, comp.data(), in1.data(), apart.data(), out.data(), 0), 0);

    // With this global set, in1 and in2 are themselves rewritten to run from U1 to U2. Each stays
    // routed only on its own half: in1 has layers 1 then 0, in2 has 0 then 2.
    bDontMergeConnViews = 1;
    ASSERT_EQ(FrViaConvertFreeViaToConn(fv, comp.data(), in1.data(), in2.data(), out.data(), 0), 1);
    bDontMergeConnViews = 0;
    EXPECT_EQ(getField(in1, ConnRec::toComp), 2);
    EXPECT_EQ(getField(in2, ConnRec::fromComp), 1);
    EXPECT_EQ(cornersOf(in1),
              (std::vector<Crn>{{500, 0, 1, 0, 50}, {2000, 1000, 0, 1, 0, ConnCornerLocked}, {4500, 0}}));
    EXPECT_EQ(cornersOf(in2),
              (std::vector<Crn>{{500, 0, 0, 0, 50}, {2000, 1000, 2, 1, 70, ConnCornerLocked}, {4500, 0}}));
}

TEST_F(RecordsFreeVias, AViaWithThreeConnectionsIsJoinedTwice) {
    auto u3 = component("U3", 1, 2500, 3000);
    CompPut(CompCreate(), u3.data());
    const int32_t fv = addFreeVia(1, 2000, 1000);
    for (auto [from, fromPin, to, toPin, x, y] :
         {std::tuple{1, 2, fv, 1, 500, 0}, std::tuple{fv, 1, 2, 1, 4500, 0},
          std::tuple{fv, 1, 3, 1, 2000, 3000}}) {
        // x and y are the part's pin. Corners run from the from end to the to end, so a route that
        // starts at the free via lists (2000, 1000) first and one that ends there lists it last.
        auto r = from == fv ? route(1, from, fromPin, to, toPin, {{2000, 1000, 1, 0, 50}, {x, y}})
                            : route(1, from, fromPin, to, toPin, {{x, y, 1, 0, 50}, {2000, 1000}});
        putNewConn(r);
    }
    // The result counts joins, not vias: one free via with three routes gives 2, and the three
    // routes become two.
    EXPECT_EQ(FrViaConvertCompleteFreeToConn(fv, FrViaMaskBoth, 0, 0), 2);
    DbRec h;
    DbGet(&h);
    EXPECT_EQ(h.compCount, 3) << "the free via is gone";
    ASSERT_EQ(h.connCount, 3);
    for (int32_t c = 2; c <= 3; ++c) {
        const auto got = cornersOf(connAt(c));
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[1].via, 1) << "both joins carry the via";
    }
}


// A routed zigzag of `count` corners on layer 1 from (x0, 0) to (x1, 0), vias of padstack 1 at
// the inner corners listed.
std::vector<Crn> zigzag(int32_t x0, int32_t x1, int32_t count, const std::vector<int32_t>& vias = {}) {
    std::vector<Crn> out;
    for (int32_t i = 0; i < count; ++i) {
        // The product is taken in 64 bits so that a long span cannot overflow it. For zigzag(500,
        // 4500, 1000), corner 100 lands at 500 + 4000 * 100 / 999 = 900. count must be at least 2,
        // since count - 1 is the divisor.
        const int32_t x = x0 + int32_t(int64_t(x1 - x0) * i / (count - 1));
        // Inner corners alternate between 1000 and 1010, so none lies on the line between its
        // neighbours; the ends stay at 0 to meet a pin or a free via.
        const int32_t y = i == 0 || i == count - 1 ? 0 : 1000 + (i % 2) * 10;
        out.push_back({x, y, uint8_t(i + 1 < count ? 1 : 0), 0, i + 1 < count ? 50 : 0});
    }
    for (int32_t v : vias)
        out[size_t(v)].via = 1;
    return out;
}

// Joins that would pass the corner limit of a record are refused: both routes stay as they
// are; joins that fit, counting the shared corner once, are made.
TEST_F(RecordsFreeVias, JoinsNearTheCornerLimitKeepEveryRoute) {
    struct Case {
        const char* name;
        std::function<void()> build;
        std::function<void()> convert;
        std::function<std::vector<std::vector<Crn>>()> expected;
    };
    // Filled by each build, after the table is made, which is why expected is a function and not a
    // value.
    std::vector<std::vector<Crn>> want;
    const Case cases[] = {
        {"1000 corners with 9 vias, split and joined again",
         [&] {
             std::vector<int32_t> vias;
             for (int32_t v = 100; v <= 900; v += 100)
                 vias.push_back(v);
             auto r = route(1, 1, 2, 2, 1, zigzag(500, 4500, 1000, vias));
             putNewConn(r);
             // Nine vias give ten pieces, with each via corner in two of them. Whatever the order,
             // the last join meets 1001 corners in sum, or 1000 with the shared one counted once,
             // and that fits.
             ASSERT_EQ(FrViaConvertAllConnToFree(FrViaMaskBoth, 0), 9);
             want = {cornersOf(r)};
         },
         [] { EXPECT_EQ(FrViaConvertAllFreeToConn(FrViaMaskBoth, 0, 0), 9); }, [&] { return want; }},
        {"801 and 800 corners at one free via",
         [&] {
             const int32_t fv = addFreeVia(1, 2500, 0);
             // 801 + 800 less the shared corner is 1600, past the limit. Net and meeting point
             // agree, so the size alone causes the refusal.
             auto in1 = route(1, 1, 2, fv, 1, zigzag(500, 2500, 801));
             auto in2 = route(1, fv, 1, 2, 1, zigzag(2500, 4500, 800));
             putNewConn(in1);
             putNewConn(in2);
             want = {cornersOf(in1), cornersOf(in2)};
         },
         [] { EXPECT_EQ(FrViaConvertAllFreeToConn(FrViaMaskBoth, 0, 0), 0); }, [&] { return want; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp, so that board is closed first and each case starts
        // on a new one; the framework closes the last.
        TearDown();
        SetUp();
        c.build();
        c.convert();
        std::vector<std::vector<Crn>> got;
        DbRec h;
        DbGet(&h);
        for (int32_t id = 2; id <= h.connCount; ++id) // 1 is the board's own
            got.push_back(cornersOf(connAt(id)));
        EXPECT_EQ(got, c.expected());
    }
}

} // namespace
} // namespace records_test
