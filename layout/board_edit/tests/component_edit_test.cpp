// Deleting and adding components.
#include "board_fixture.h"

#include "pcb/board_edit/component_edit.h"
#include "pcb/edit/edit_context.h"

#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/comp_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/memory.h"
#include "boarddb/record_field.h"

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
    host->command(31208);
    EXPECT_GT(CompFind("U9"), 0) << pcb::edit::lastRefusal();
    EXPECT_EQ(savedPinGroups(), "net 1: R1.1 U8.1\n");
}

} // namespace
} // namespace boardtest
