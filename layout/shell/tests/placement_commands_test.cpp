// The frame's placement commands with the program's placement tools in place: a part chosen from
// the queue's list leaves the queue and is carried; Place by Criteria queues what the filter
// chooses and picks the first; Move Part packs the held parts; Move On/Off makes the held parts
// follow the pointer; Move Stackup hands over to the Move Part tool. None says "not available".
#include "shell_fixture.h"

#include "pcb/shell/app.h"

#include "pcb/edit/edit_dialogs.h"
#include "pcb/engine_state.h"
#include "pcb/placement/interactive/comp_drag.h"
#include "pcb/placement/interactive/placement_dialogs.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <set>

namespace pcbshell {
namespace {

using namespace boarddb;

class PlacementCommands : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        pcb::installSubsystems(true);
        pcb::scriptedEditDialogHost().scripts.clear();
        pcb::scriptedEditDialogHost().shown.clear();
        ASSERT_EQ(open(board()), 1);
        ASSERT_GE(header().compCount, 4);
        for (int id = 1; id <= header().compCount; ++id)
            setState(id, 0, 0x4E);
    }
    void TearDown() override {
        pcb::scriptedEditDialogHost().scripts.clear();
        pcb::installSubsystems(false);
        ShellFixture::TearDown();
    }
    static uint16_t state(int id) {
        uint8_t c[CompRec::size] = {};
        CompGet(id, c);
        return getField(c, CompRec::state);
    }
    static void setState(int id, uint16_t set, uint16_t clear) {
        uint8_t c[CompRec::size] = {};
        CompGet(id, c);
        setField(c, CompRec::state, uint16_t((getField(c, CompRec::state) | set) & ~clear));
        CompPut(id, c);
    }
    // The components the open levels hold.
    static std::set<int> held() {
        std::set<int> ids;
        for (int at = AltGetMax(); at >= 1; --at) {
            AltView v{};
            if (GetAltView(at, &v) && v.kind == DbKind::Comp && !(v.flags & kAltViewDelete))
                ids.insert(v.id);
        }
        return ids;
    }
    void holdPart(int id) {
        pcb::EngineCommand bracket(design());
        uint8_t c[CompRec::size] = {};
        AltPush();
        AltGet(DbKind::Comp, id, c);
        AltPut(DbKind::Comp, id, 0, c);
    }
    void expectNoNotAvailable() {
        EXPECT_EQ(host.status.find("not available"), std::string::npos) << host.status;
    }
};

TEST_F(PlacementCommands, APartChosenFromTheQueueListLeavesTheQueueAndIsCarried) {
    setState(2, 0x02 | 0x08, 0);
    setState(3, 0x02, 0);
    ASSERT_EQ(frame->rebuildPlacementQueue(), 2);
    frame->m_queuedPart = 2;
    frame->runCommand(33118);
    expectNoNotAvailable();
    EXPECT_EQ(state(2) & 0x0E, 0) << "out of the queue, in the design itself";
    EXPECT_EQ(held(), std::set<int>{2});
    EXPECT_EQ(pcb::engine().toolCallback, &pcb::place::compDragCallback) << "the part follows the pointer";
    EXPECT_EQ(design().engineWindow().tool, pcb::tool::Component);
    EXPECT_EQ(frame->m_queuedPart, 0);
    ASSERT_EQ(frame->ribbon().queue().size(), 1u);
    EXPECT_EQ(frame->ribbon().queue()[0].part, 3);
    // Escape drops the carried part where it stood: the design keeps it and nothing is left open.
    frame->runCommand(32813);
    EXPECT_TRUE(held().empty());
}

TEST_F(PlacementCommands, PlaceByCriteriaQueuesWhatTheFilterChoosesAndPicksTheFirst) {
    uint8_t c[CompRec::size] = {};
    CompGet(1, c);
    const std::string first = NameStr(getField(c, CompRec::name));
    pcb::scriptedEditDialogHost().scripts.push_back(
        [first](pcb::EditForm& f) { f.at(pcb::place::filterctl::RefDes).text = first; });
    ASSERT_TRUE(frame->frameState(32857).enabled);
    frame->runCommand(32857);
    expectNoNotAvailable();
    EXPECT_EQ(pcb::scriptedEditDialogHost().shown.size(), 1u) << "the part selection filter ran";
    EXPECT_EQ(held(), std::set<int>{1}) << "the part the filter queued is picked to place";
    EXPECT_EQ(pcb::engine().toolCallback, &pcb::place::compDragCallback);
    // Cancelled, the filter queues nothing and nothing is picked.
    frame->runCommand(32813);
    pcb::AltDiscardAll();
    pcb::scriptedEditDialogHost().cancelAll = true;
    frame->runCommand(32857);
    pcb::scriptedEditDialogHost().cancelAll = false;
    EXPECT_TRUE(held().empty());
}

TEST_F(PlacementCommands, MovePartPacksTheHeldPartsAsOneUndoStep) {
    holdPart(2);
    holdPart(3);
    ASSERT_TRUE(frame->frameState(32994).enabled);
    frame->runCommand(32994);
    expectNoNotAvailable();
    EXPECT_EQ(AltGetDepth(), 0) << "packed and committed";
    // Nothing held: the tool says so and changes nothing.
    host.status.clear();
    frame->runCommand(32994);
    EXPECT_EQ(AltGetDepth(), 0);
}

TEST_F(PlacementCommands, MoveOnOffMakesTheHeldPartsFollowThePointer) {
    holdPart(2);
    ASSERT_TRUE(frame->frameState(33044).enabled);
    const int following = design().engineWindow().operationActive;
    frame->runCommand(33044);
    expectNoNotAvailable();
    EXPECT_EQ(pcb::engine().toolCallback, &pcb::place::compDragCallback);
    EXPECT_NE(design().engineWindow().operationActive, following) << "the pointer carries them, or lets go";
    EXPECT_EQ(held(), std::set<int>{2});
}

TEST_F(PlacementCommands, MoveStackupHandsOverToTheMovePartTool) {
    design().engineWindow().tool = pcb::tool::Block;
    {
        pcb::EngineCommand bracket(design());
        AltPush();
    }
    ASSERT_TRUE(frame->frameState(32959).enabled);
    frame->runCommand(32959);
    expectNoNotAvailable();
    EXPECT_EQ(AltGetDepth(), 0) << "open edits are installed first";
    EXPECT_EQ(design().engineWindow().tool, pcb::tool::Component);
    EXPECT_EQ(design().engineWindow().selectFilter, 0);
}

} // namespace
} // namespace pcbshell
