// The table through which DbInit, closing, DbRepair, DbCalcMinMax and the unique-id repair
// reach the record modules, driven by a small fake module of this test program.
#include "frame_fixture.h"

#include "frame/record_modules.h"

#include <map>
#include <string>
#include <vector>

using boarddb::DbBlock;
using frame_test::FrameTest;

namespace {

std::vector<std::string> calls;

struct FakeState {
    int inits = 0;
};

int fakeSlot = -1;
// A second module that must initialise before the first though registered after it.
const int earlySlot =
    boarddb::registerRecordModule({"early", -10, [](DbBlock&) { calls.push_back("init early"); },
                                   [](DbBlock&) { calls.push_back("close early"); }});
const int lateSlot = [] {
    fakeSlot = boarddb::registerRecordModule({"fake", 10,
                                              [](DbBlock& db) {
                                                  db.moduleState[fakeSlot] = new FakeState{1};
                                                  calls.push_back("init fake");
                                              },
                                              [](DbBlock& db) {
                                                  delete boarddb::moduleState<FakeState>(db, fakeSlot);
                                                  db.moduleState[fakeSlot] = nullptr;
                                                  calls.push_back("close fake");
                                              }});
    return fakeSlot;
}();

void record(const char* name) {
    calls.push_back(name);
}

// Fake records with unique ids: index 0 unused.
std::vector<int32_t> compUids, netUids;

int32_t openLevels = 0; // the fake edit store's depth

// The fakes stand in for the record modules that the library's own registrars also register:
// the tests that use them register them again, whatever order the registrars ran in.
bool registerFakes() {
    using boarddb::RepairStep;
    boarddb::registerEditDepth([](DbBlock&) { return openLevels; });
    boarddb::registerRepairStep(RepairStep::Comp1024, [](DbBlock&) { record("comp1024"); });
    boarddb::registerRepairStep(RepairStep::Comp512, [](DbBlock&) { record("comp512"); });
    boarddb::registerRepairStep(RepairStep::Conn, [](DbBlock&) { record("conn"); });
    boarddb::registerRepairStep(RepairStep::NetSeg, [](DbBlock&) { record("netseg"); });
    boarddb::registerRepairStep(RepairStep::LevJumper, [](DbBlock&) { record("levjumper"); });
    boarddb::registerRepairStep(RepairStep::FreeViaSetup, [](DbBlock&) { record("freevia"); });
    boarddb::registerRepairStep(RepairStep::Shift, [](DbBlock&) { record("shift"); });
    boarddb::registerRepairStep(RepairStep::Net, [](DbBlock& db) {
        // Each request is served with the bulk-update word cleared.
        record(db.bulkUpdate == 0 ? "net" : "net with bulk update");
    });
    boarddb::registerRepairStep(RepairStep::NetField8, [](DbBlock&) { record("netfield8"); });

    using boarddb::ExtentsPass;
    using boarddb::ExtentsStep;
    boarddb::registerExtentsStep(ExtentsStep::Components, [](DbBlock&, ExtentsPass& pass) {
        // One ordinary component; the stackup component counts only without the flag.
        DbMinMax(0, 0);
        if (pass.stackupFlag)
            pass.skippedComponent = 2;
        else
            DbMinMax(-500, 9000);
    });
    boarddb::registerExtentsStep(ExtentsStep::Obstacles, [](DbBlock&, ExtentsPass& pass) {
        if (!pass.testSkipBits) // an obstacle carrying 0x800 counts only for DbCalcAllMinMax
            DbMinMax(70000, 10);
    });
    boarddb::registerExtentsStep(ExtentsStep::Texts, [](DbBlock&, ExtentsPass&) { DbMinMax(100, -300); });
    boarddb::registerExtentsStep(ExtentsStep::Connections,
                                 [](DbBlock&, ExtentsPass&) { DbMinMax(200, 200); });

    boarddb::registerUidAccess(
        boarddb::UidKind::Components,
        {[](DbBlock&) { return static_cast<int32_t>(compUids.size()) - 1; },
         [](DbBlock&, int32_t id) { return compUids[static_cast<size_t>(id)]; },
         [](DbBlock&, int32_t id, int32_t uid) { compUids[static_cast<size_t>(id)] = uid; }});
    boarddb::registerUidAccess(
        boarddb::UidKind::Nets,
        {[](DbBlock&) { return static_cast<int32_t>(netUids.size()) - 1; },
         [](DbBlock&, int32_t id) { return netUids[static_cast<size_t>(id)]; },
         [](DbBlock&, int32_t id, int32_t uid) { netUids[static_cast<size_t>(id)] = uid; }});
    return true;
}
const bool registered = registerFakes();

DbRec header() {
    DbRec rec;
    DbGet(&rec);
    return rec;
}

} // namespace

TEST(FrameRecordModules, InitialiseInOrderAndCloseInReverse) {
    frame_test::bindOnce();
    FrameTest::dropAll();
    (void)earlySlot;
    (void)lateSlot;
    CreateDatabase("modules.qel");
    calls.clear();
    DbInit();
    EXPECT_EQ(calls, (std::vector<std::string>{"init early", "init fake"}));
    ASSERT_NE(boarddb::moduleState<FakeState>(*boarddb::activeDb(), fakeSlot), nullptr);
    EXPECT_EQ(header().initialised, 1);
    calls.clear();
    DeleteActiveDatabase();
    EXPECT_EQ(calls, (std::vector<std::string>{"close fake", "close early"}));
}

TEST_F(FrameTest, RepairServesTheRequestedStepsInOrderAndClearsTheirBits) {
    ASSERT_TRUE(registered && registerFakes());
    DbRec rec = header();
    rec.flags = DbRepairNet | DbRepairConn | DbRepairComp512 | DbRepairNetSeg | DbFlagMetric;
    rec.stateWord = DbStateNetField8Set;
    DbPut(&rec);
    boarddb::activeDb()->bulkUpdate = 1;
    calls.clear();
    DbRepair();
    EXPECT_EQ(calls, (std::vector<std::string>{"comp512", "conn", "netseg", "freevia", "shift", "net"}));
    EXPECT_EQ(header().flags & ~DbFlagMetric, 0);

    rec = header();
    rec.stateWord = DbStateNoFreeViaSetup;
    rec.flags = DbRepairComp1024;
    DbPut(&rec);
    // While a level of the edit store is open the repair waits.
    openLevels = 1;
    calls.clear();
    DbRepair();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(header().flags, DbRepairComp1024);
    openLevels = 0;
    DbRepair();
    EXPECT_EQ(calls, (std::vector<std::string>{"comp1024", "shift", "netfield8"}));
}

TEST_F(FrameTest, CalcMinMaxRunsThePassesTheFlagsAllow) {
    ASSERT_TRUE(registered && registerFakes());
    DbCalcMinMax(0, 1); // components and obstacles only, stackup left out
    DbRec rec = header();
    EXPECT_EQ(rec.minX, 0);
    EXPECT_EQ(rec.maxX, 0);
    EXPECT_EQ(rec.maxY, 0);

    DbCalcMinMax(0, 0);
    rec = header();
    EXPECT_EQ(rec.minX, -500);
    EXPECT_EQ(rec.minY, -300);
    EXPECT_EQ(rec.maxX, 200);
    EXPECT_EQ(rec.maxY, 9000);

    EXPECT_EQ(DbCalcAllMinMax(), 1);
    EXPECT_EQ(header().maxX, 70000);
}

TEST_F(FrameTest, UniqueIdRepairLowersTheCounterAndRenumbersDuplicates) {
    ASSERT_TRUE(registered && registerFakes());
    compUids = {0, -5, -7, -5, -1};
    netUids = {0, -5, -2}; // the same id in another kind is no duplicate
    boarddb::repairUniqueIds();
    EXPECT_EQ(compUids, (std::vector<int32_t>{0, -5, -7, -8, -1}));
    EXPECT_EQ(netUids, (std::vector<int32_t>{0, -5, -2}));
    EXPECT_EQ(header().uidCounter, -8);
    compUids.clear();
    netUids.clear();
}
