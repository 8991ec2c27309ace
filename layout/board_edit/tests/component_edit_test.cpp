// Deleting and adding components.
#include "board_fixture.h"
#include <cstring>
#include <algorithm>
#include "pcb/engine_state.h"
#include "boarddb/union_access.h"
#include "boarddb/texts.h"
#include "boarddb/text_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/obstacles.h"
#include "boarddb/obs_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/sym_rec.h"
#include "boarddb/db_rec.h"

#include "pcb/board_edit/component_edit.h"
#include "pcb/edit/edit_context.h"

#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/memory.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/thru_rec.h"

#include <array>
#include <deque>

namespace boardtest {
namespace {

using namespace boarddb;

class ComponentEditTest : public ChainFixture {
protected:
    void chain() { chainBoard("U7", "U8", "R1"); }
};

TEST_F(ComponentEditTest, DeletingTheMiddlePartKeepsTheOuterPinsJoined) {
    chain();
    hold(10, {b});
    host->answers = {1, 1};
    ASSERT_EQ(pcb::compDeleteSelected(1), 1);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(CompFind("U8"), 0);
    // Net N runs from U7.1 to R1.1 with both routed runs; net M (U7.2 - U8.2) is gone.
    const auto left = conns(n);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(conns(m).empty());
    EXPECT_EQ(savedPinGroups(), "net 1: R1.1 U7.1\n");
}

// The routed segments of a connection as (x1, y1, x2, y2, layer), each from its lower end,
// sorted: the same copper whichever way the connection runs.
std::vector<std::array<int32_t, 5>> routedRuns(const ConnView& c) {
    std::vector<std::array<int32_t, 5>> out;
    for (size_t i = 0; i + 1 < c.corners.size(); ++i) {
        if (c.corners[i].layer == 0)
            continue;
        std::array<int32_t, 5> s{c.corners[i].x, c.corners[i].y, c.corners[i + 1].x, c.corners[i + 1].y, c.corners[i].layer};
        if (std::make_pair(s[2], s[3]) < std::make_pair(s[0], s[1]))
            s = {s[2], s[3], s[0], s[1], s[4]};
        out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A deleted part's pins leave their nets with their routes kept: every routed segment up to the
// part's pads stays, the gap where the pad was (or the rest of the way to the far pin) unrouted.
TEST_F(ComponentEditTest, DeletingAPartKeepsEveryRoutedSegmentUpToItsPads) {
    using Runs = std::vector<std::array<int32_t, 5>>;
    struct Case {
        const char* what;
        bool routedBeyond; // the part's other connection routed too
        Runs runs;
        size_t corners;
    };
    const Case cases[] = {
        {"routes on both sides", true, {{0, 0, 0, 2500, 1}, {0, 2500, 0, 5000, 1}, {0, 5000, 0, 7500, 2}, {0, 7500, 0, 10000, 2}}, 6},
        {"a route on one side, a ratsnest line on the other", false, {{0, 0, 0, 2500, 1}, {0, 2500, 0, 5000, 1}}, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        newDesign();
        a = part("A", 0, 0);
        b = part("X", 0, 5000);
        c = part("B", 0, 10000);
        n = net("N");
        conn(n, a, 1, b, 1, {{0, 0, 1}, {0, 2500, 1}, {0, 5000, 0}});
        if (k.routedBeyond)
            conn(n, b, 1, c, 1, {{0, 5000, 2}, {0, 7500, 2}, {0, 10000, 0}});
        else
            conn(n, b, 1, c, 1, {{0, 5000, 0}, {0, 10000, 0}});
        hold(10, {b});
        host->answers = {1, 1};
        ASSERT_EQ(pcb::compDeleteSelected(1), 1);
        const auto left = conns(n);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(routedRuns(left[0]), k.runs);
        EXPECT_EQ(left[0].corners.size(), k.corners);
        EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1\n");
    }
}

// A part deleted where one side of its pin is routed and the other a ratsnest line leaves the
// joined connection routed up to where the pad was; its unrouted tail goes to the nearest pin of
// the net (C, beside the pad) rather than back to B far away, and the net's pins stay joined.
TEST_F(ComponentEditTest, TheJoinedConnectionsTailGoesToTheNearestPinOfItsNet) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "stored from the deleted pin" : "stored towards the deleted pin");
        newDesign();
        // Pads on both copper layers, as real parts have (the fixture's padstack is bare): the
        // rejoin measures from the pads.
        std::vector<uint8_t> pad(ThruRec::size);
        ThruGet(1, pad.data());
        for (int l = 1; l <= 2; ++l) {
            uint8_t* d = element(pad.data(), ThruRec::pads, l);
            setBox(d, ThruPad::extents, {200, 200, 200, 200});
            setField(d, ThruPad::shape, ThruShapeRound);
        }
        ThruPut(1, pad.data());
        a = part("A", 0, 0);
        b = part("X", 0, 5000);
        c = part("B", 0, 20000);
        part("C", 3000, 5000);
        n = net("N");
        if (reversed)
            conn(n, b, 1, a, 1, {{0, 5000, 1}, {0, 2500, 1}, {0, 0, 0}});
        else
            conn(n, a, 1, b, 1, {{0, 0, 1}, {0, 2500, 1}, {0, 5000, 0}});
        conn(n, b, 1, c, 1, {{0, 5000, 0}, {0, 20000, 0}});
        conn(n, CompFind("C"), 1, c, 1, {{3000, 5000, 0}, {0, 20000, 0}});
        hold(10, {b});
        host->answers = {1, 1};
        ASSERT_EQ(pcb::compDeleteSelected(1), 1);
        // Ids after the delete: the parts after X moved down one.
        const int partA = CompFind("A"), partC = CompFind("C");
        const auto left = conns(n);
        ASSERT_EQ(left.size(), 2u);
        const auto joined = std::find_if(left.begin(), left.end(), [&](const ConnView& v) {
            return v.fromComp == partA || v.toComp == partA;
        });
        ASSERT_NE(joined, left.end());
        const int other = joined->fromComp == partA ? joined->toComp : joined->fromComp;
        EXPECT_EQ(other, partC) << "the tail ends at C";
        int32_t copper = 0;
        for (const auto& run : routedRuns(*joined))
            copper += std::abs(run[3] - run[1]) + std::abs(run[2] - run[0]);
        EXPECT_EQ(copper, 5000) << "the copper up to the pad stays";
        EXPECT_EQ(savedPinGroups(), "net 1: A.1 B.1 C.1\n");
    }
}

// The board stackup drawing is asked about by the stackup editor's question alone: Cancel keeps
// it, OK deletes it without the single part's question (the connections question still comes).
TEST_F(ComponentEditTest, TheStackupDrawingGoesOnlyWhenItsOwnQuestionAgrees) {
    chainBoard("U7", "BOARD STACKUP", "R1");
    hold(10, {b});
    host->answers = {0};
    EXPECT_EQ(pcb::compDeleteSelected(1), 0);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_GT(CompFind("BOARD STACKUP"), 0);
    hold(10, {b});
    host->answers = {1, 1};
    ASSERT_EQ(pcb::compDeleteSelected(1), 1);
    EXPECT_EQ(CompFind("BOARD STACKUP"), 0);
    EXPECT_TRUE(host->answers.empty()) << "two questions: the stackup's and the connections'";
}

TEST_F(ComponentEditTest, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        bool lockedCopper;
        std::deque<int> answers;
        const char* refusal; // empty: cancelled by the designer
    };
    const std::vector<Case> cases = {
        {"locked copper", true, {1, 1}, "has locked routes"},
        {"the question cancelled", false, {0}, ""},
        {"the connections question cancelled", false, {1, 0}, ""},
    };
    for (const Case& k : cases) {
        chain();
        if (k.lockedCopper)
            conn(n, b, 1, c, 1, {{0, 5000, 1, 1}, {500, 7000, 1, 1}, {0, 10000, 0, 1}});
        const auto before = conns();
        pcb::edit::lastRefusal().clear();
        hold(10, {b});
        host->answers = k.answers;
        EXPECT_EQ(pcb::compDeleteSelected(1), 0) << k.what;
        EXPECT_EQ(AltGetDepth(), 0) << k.what;
        EXPECT_GT(CompFind("U8"), 0) << k.what;
        EXPECT_EQ(conns().size(), before.size()) << k.what;
        if (*k.refusal) {
            EXPECT_NE(pcb::edit::lastRefusal().find(k.refusal), std::string::npos) << k.what << ": " << pcb::edit::lastRefusal();
        }
    }
}

TEST_F(ComponentEditTest, APartWithSeveralAttributesIsDeletedWithThemAll) {
    chain();
    for (const int key : {20, 21}) {
        uint8_t at[AttrRec::size] = {};
        setField(at, AttrRec::key, uint8_t(key));
        setField(at, AttrRec::majorKind, uint8_t(10));
        setField(at, AttrRec::majorId, int16_t(b));
        setField(at, AttrRec::number, int32_t(5));
        AttrPut(at);
    }
    hold(10, {b});
    host->answers = {1, 1};
    ASSERT_EQ(pcb::compDeleteSelected(1), 1);
    EXPECT_EQ(CompFind("U8"), 0);
    uint8_t at[AttrRec::size];
    EXPECT_EQ(AttrGet(20, 10, b, 0, at), 0);
    EXPECT_EQ(AttrGet(21, 10, b, 0, at), 0);
}

TEST_F(ComponentEditTest, FreeViasAloneAreDeletedWithoutAQuestion) {
    chain();
    const int via = part("~FV1", 3000, 0);
    std::vector<uint8_t> r(UnionBufferSize);
    CompGet(via, r.data());
    setField(r.data(), CompRec::kindFlags, uint16_t(CompKindFreeVia));
    CompPut(via, r.data());
    hold(10, {via});
    host->answers = {0}; // a question would cancel
    EXPECT_EQ(pcb::compDeleteSelected(1), 1);
    EXPECT_EQ(CompFind("~FV1"), 0);
}

TEST_F(ComponentEditTest, TheComponentToolDeletesAndAddsThroughTheWindowsCommands) {
    chain();
    host->command(pcb::tool::Component);
    hold(10, {a});
    host->answers = {1, 1};
    host->command(31210);
    EXPECT_EQ(CompFind("U7"), 0);
    // Adding copies the first held part: "U8" gives the next free name, with its own footprint.
    // Deleting renumbers the parts after it.
    hold(10, {CompFind("U8")});
    const auto footprintNames = [] {
        std::vector<std::string> out;
        DbRec h;
        DbGet(&h);
        std::vector<uint8_t> head(size_t{SymRec::storedHeadSize});
        for (int id = 1; id <= h.footprintCount; ++id) {
            SymGetHeader(id, head.data());
            out.emplace_back(NameStr(getField(head.data(), SymRec::name)));
        }
        return out;
    };
    const std::vector<std::string> footprintsBefore = footprintNames();
    host->command(31208);
    EXPECT_GT(CompFind("U9"), 0) << pcb::edit::lastRefusal();
    EXPECT_GT(SymFind("R2_U9"), 0);
    // One Undo takes the copy and its own footprint away; Undo again is the redo and brings the
    // part back on its own footprint; and so on.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        host->command(pcb::cmd::Undo);
        EXPECT_EQ(CompFind("U9"), 0);
        EXPECT_EQ(SymFind("R2_U9"), 0);
        EXPECT_EQ(footprintNames(), footprintsBefore);
        host->command(pcb::cmd::Undo);
        const int again = CompFind("U9");
        ASSERT_GT(again, 0);
        std::vector<uint8_t> back(UnionBufferSize);
        CompGet(again, back.data());
        EXPECT_GT(SymFind("R2_U9"), 0);
        EXPECT_EQ(getField(back.data(), CompRec::footprint), SymFind("R2_U9"));
    }
    EXPECT_EQ(savedPinGroups(), "net 1: R1.1 U8.1\n");
}

// The owners of the obstacles and texts of the design.
std::vector<int> owners(int kind) {
    DbRec h;
    DbGet(&h);
    std::vector<int> out;
    std::vector<uint8_t> r(ObsRec::bufferSize);
    for (int id = 1; id <= (kind == 13 ? h.obsCount : h.textCount); ++id) {
        UnionGet(kind, id, r.data());
        out.push_back(kind == 13 ? getField(r.data(), ObsRec::owner) : getField(r.data(), TextRec::owner));
    }
    return out;
}

TEST_F(ComponentEditTest, ACopyTakesTheModelsOwnObstaclesAndTextsAndCanFollowThePointer) {
    chain();
    std::vector<uint8_t> o(ObsRec::bufferSize);
    const int obs = ObsCreate();
    DbDefault(DbKind::Obs, o.data(), obs);
    setField(o.data(), ObsRec::obsKind, ObsKindDetail);
    setField(o.data(), ObsRec::layer, uint8_t(1));
    setField(o.data(), ObsRec::owner, int16_t(-a));
    setField(o.data(), ObsRec::cornerCount, int16_t(2));
    setField(element(o.data(), ObsRec::corners, 1), ObsCorner::x, int32_t(500));
    ObsPut(obs, o.data());
    std::vector<uint8_t> t(TextRec::size);
    const int text = TextCreate();
    DbDefault(DbKind::Text, t.data(), text);
    setField(t.data(), TextRec::owner, int16_t(-a));
    setField(t.data(), TextRec::height, int32_t(100));
    setField(t.data(), TextRec::layer, uint8_t(1));
    std::strcpy(reinterpret_cast<char*>(t.data() + TextRec::text.offset), "REF");
    TextPut(text, t.data());
    hold(10, {a});
    ASSERT_EQ(pcb::compAddCopy(), 1) << pcb::edit::lastRefusal();
    const int copy = CompFind("U9");
    ASSERT_GT(copy, 0);
    EXPECT_EQ(AltGetDepth(), 0);
    const auto obstacles = owners(13);
    EXPECT_EQ(std::count(obstacles.begin(), obstacles.end(), -copy), 1);
    const auto texts = owners(14);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), -copy), 1);
    // Interactive placement: the copy starts at the pointer and its level stays open.
    pcb::EngineWindow& w = host->window();
    w.snapX = 3000, w.snapY = 4000;
    hold(10, {a});
    ASSERT_EQ(pcb::compAddCopy(true), 1);
    EXPECT_EQ(AltGetDepth(), 1);
    AltPop(1);
    std::vector<uint8_t> r(UnionBufferSize);
    CompGet(CompFind("U10"), r.data());
    EXPECT_EQ(getField(r.data(), CompRec::x), 3000);
    EXPECT_EQ(getField(r.data(), CompRec::y), 4000);
}

} // namespace
} // namespace boardtest
