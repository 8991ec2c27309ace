// The design-for-manufacture corner tests, trial installs and shape moves on their own, on small
// boards with the layout quad tree built: what each move keeps and what it refuses, and that a
// trial with install 0 never changes the design.
#include "route_fixture.h"
#include "track_board.h"

#include "pcb/cleanup/cleanup.h"
#include "pcb/preferences.h"
#include "pcb/cleanup/dfm_passes.h"
#include "pcb/drc/drc_report.h"
#include "pcb/quad_tree.h"
#include "pcb/route/map_updates.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <array>
#include <vector>

namespace cleanuptest {
namespace {

using namespace boarddb;
using namespace routetest;
using namespace shovetest;

constexpr int32_t kStep = kGrid; // one routing-grid step

std::vector<std::array<int32_t, 3>> shapeOf(const uint8_t* r) {
    std::vector<std::array<int32_t, 3>> out;
    for (int k = 0; k < getField(r, ConnRec::cornerCount); ++k) {
        const uint8_t* c = element(r, ConnRec::corners, k);
        out.push_back({getField(c, ConnCorner::x) / kStep, getField(c, ConnCorner::y) / kStep, getField(c, ConnCorner::via)});
    }
    return out;
}

class DfmMoves : public RouteFixture {
protected:
    // One connection from a pad at the first corner to a pad at the last; the quad tree built.
    int32_t board(const std::vector<Corner>& corners) {
        int32_t id = 0;
        start(bareBoard(), [&] {
            const int32_t net = addNet("N");
            const int32_t a = addPad(corners.front()[0], corners.front()[1]);
            const int32_t b = addPad(corners.back()[0], corners.back()[1]);
            id = addTrack(net, a, b, corners);
            DbCalcMinMax(0, 0);
        });
        pcb::MzQTreeInit();
        return id;
    }
    void TearDown() override {
        pcb::MzQTreeClose();
        pcb::preferences().DFM_FLAGS = int16_t(pcb::kDfmDefaultFlags);
        pcb::drcState().online = false;
        RouteFixture::TearDown();
    }
};

using MoveShape = std::vector<std::array<int32_t, 3>>;

// A segment slid sideways between parallel neighbours: by part of the leg, by exactly the leg
// (the corners merge), one unit more (refused); from the first corner and from a via corner the
// corner stays and a copy moves; a locked corner refuses unless the override is set.
TEST_F(DfmMoves, SegmentMovesKeepTheirEndsAndRefuseWhatWouldBreakTheShape) {
    struct Case {
        const char* what;
        std::vector<Corner> corners;
        int k;
        int32_t dx;
        uint16_t flags;
        int result;
        MoveShape after;
    };
    const std::vector<Corner> jog = {{5 * kStep, 10 * kStep, 1, 0, 0}, {9 * kStep, 10 * kStep, 1, 0, 0}, {9 * kStep, 13 * kStep, 1, 0, 0},
                                     {15 * kStep, 13 * kStep, 0, 0, 0}};
    std::vector<Corner> lockedJog = jog;
    lockedJog[2][4] = ConnCornerLocked;
    const std::vector<Case> cases = {
        {"part of the leg", jog, 1, 2 * kStep, 0, 1, {{5, 10, 0}, {11, 10, 0}, {11, 13, 0}, {15, 13, 0}}},
        {"exactly the leg", jog, 1, 6 * kStep, 0, 1, {{5, 10, 0}, {15, 10, 0}, {15, 13, 0}}},
        {"one unit more", jog, 1, 6 * kStep + 1, 0, 0, {}},
        {"from the first corner",
         {{5 * kStep, 10 * kStep, 1, 0, 0}, {5 * kStep, 13 * kStep, 1, 0, 0}, {15 * kStep, 13 * kStep, 0, 0, 0}},
         0,
         2 * kStep,
         0,
         1,
         {{5, 10, 0}, {7, 10, 0}, {7, 13, 0}, {15, 13, 0}}},
        {"from a via corner",
         {{5 * kStep, 10 * kStep, 1, 0, 0}, {9 * kStep, 10 * kStep, 2, 1, 0}, {9 * kStep, 13 * kStep, 2, 0, 0}, {15 * kStep, 13 * kStep, 0, 0, 0}},
         1,
         2 * kStep,
         0,
         1,
         {{5, 10, 0}, {9, 10, 1}, {11, 10, 0}, {11, 13, 0}, {15, 13, 0}}},
        {"locked", lockedJog, 1, 2 * kStep, 0, 0, {}},
        {"locked with the override", lockedJog, 1, 2 * kStep, pcb::kDfmOverrideLocked, 1,
         {{5, 10, 0}, {11, 10, 0}, {11, 13, 0}, {15, 13, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t id = board(c.corners);
        pcb::preferences().DFM_FLAGS = int16_t(uint16_t(pcb::kDfmDefaultFlags | c.flags));
        std::vector<uint8_t> rec = connRecord(id);
        const MoveShape before = shapeOf(rec.data());
        // Tested only: the record takes the new shape, the design keeps the old.
        EXPECT_EQ(pcb::DfmMoveSegment(id, 0, rec.data(), c.k, c.dx, 0, 0, 1, 0), c.result);
        EXPECT_EQ(shapeOf(rec.data()), c.result ? c.after : before);
        EXPECT_EQ(shapeOf(connRecord(id).data()), before);
        if (c.result) {
            rec = connRecord(id);
            EXPECT_EQ(pcb::DfmMoveSegment(id, 0, rec.data(), c.k, c.dx, 0, 0, 1, 1), 1);
            EXPECT_EQ(shapeOf(connRecord(id).data()), c.after) << "installed";
        }
        pcb::MzQTreeClose();
        TearDown();
        SetUp();
    }
}

// An acute corner whose legs both run off the axes skips the first try and goes to the free
// corner of the box its neighbours span.
TEST_F(DfmMoves, AnAcuteCornerOffTheAxesGoesToTheBoxCorner) {
    const int32_t id = board({{5 * kStep, 10 * kStep, 1, 0, 0}, {12 * kStep, 13 * kStep, 1, 0, 0}, {6 * kStep, 14 * kStep, 0, 0, 0}});
    std::vector<uint8_t> rec = connRecord(id);
    ASSERT_EQ(pcb::DfmCrnIsAcute(1, rec.data(), 0, 2), 1);
    EXPECT_EQ(pcb::DfmMoveAcuteCorner(id, 0, rec.data(), 1), 1);
    EXPECT_EQ(shapeOf(rec.data()), (MoveShape{{5, 10, 0}, {5, 14, 0}, {6, 14, 0}}));
    EXPECT_EQ(shapeOf(connRecord(id).data()), (MoveShape{{5, 10, 0}, {12, 13, 0}, {6, 14, 0}})) << "tested only";
}

// The trial installs: install 0 never changes the design; a change that breaks a rule is refused;
// while the on-line check runs nothing is checked (install 0 answers 0, install 1 installs).
TEST_F(DfmMoves, TrialInstallsCheckOrStayOutOfTheOnlineCheck) {
    const int32_t id = board({{5 * kStep, 10 * kStep, 1, 0, 0}, {15 * kStep, 10 * kStep, 0, 0, 0}});
    const int32_t other = addPad(10 * kStep, 12 * kStep); // a pad of no net above the track
    DbCalcMinMax(0, 0);
    pcb::MzQTreeClose();
    pcb::MzQTreeInit();
    (void)other;
    std::vector<uint8_t> rec = connRecord(id);
    const MoveShape before = shapeOf(rec.data());
    // Through the pad: refused.
    std::vector<uint8_t> bad = rec;
    pcb::connInsertCorner(bad.data(), 1);
    setField(element(bad.data(), ConnRec::corners, 1), ConnCorner::x, 10 * kStep);
    setField(element(bad.data(), ConnRec::corners, 1), ConnCorner::y, 12 * kStep);
    for (const int install : {0, 1}) {
        std::vector<uint8_t> t = bad;
        EXPECT_EQ(pcb::DfmTryInstall(id, 0, t.data(), install), 0) << install;
        EXPECT_EQ(shapeOf(connRecord(id).data()), before);
    }
    // A harmless bend: passes; with install 0 the design stays.
    std::vector<uint8_t> good = rec;
    pcb::connInsertCorner(good.data(), 1);
    setField(element(good.data(), ConnRec::corners, 1), ConnCorner::x, 10 * kStep);
    setField(element(good.data(), ConnRec::corners, 1), ConnCorner::y, 8 * kStep);
    EXPECT_EQ(pcb::DfmTryInstall(id, 0, good.data(), 0), 1);
    EXPECT_EQ(shapeOf(connRecord(id).data()), before);
    // The on-line check running: nothing checked.
    pcb::drcState().online = true;
    DbRec h;
    DbGet(&h);
    const int32_t markers = h.errorCount;
    std::vector<uint8_t> t = bad;
    EXPECT_EQ(pcb::DfmTryInstall(id, 0, t.data(), 0), 0);
    EXPECT_EQ(shapeOf(connRecord(id).data()), before);
    DbGet(&h);
    EXPECT_EQ(h.errorCount, markers) << "a trial leaves no on-line marker";
    EXPECT_EQ(pcb::DfmTryInstall(id, 0, t.data(), 1), 1);
    EXPECT_EQ(shapeOf(connRecord(id).data()), shapeOf(bad.data())) << "installed unchecked";
    pcb::drcState().online = false;
    // DfmInstallChecked refuses the pad crossing again and keeps the shape it is given.
    std::vector<uint8_t> back = rec;
    EXPECT_EQ(pcb::DfmInstallChecked(id, 0, back.data()), 1);
    EXPECT_EQ(shapeOf(connRecord(id).data()), before);
    t = bad;
    EXPECT_EQ(pcb::DfmInstallChecked(id, 0, t.data()), 0);
    EXPECT_EQ(shapeOf(connRecord(id).data()), before);
}

// The corner tests' edge cases: a via corner is never editable, the override makes a locked
// corner editable, and a corner on the via itself is not too close to it.
TEST_F(DfmMoves, CornerTests) {
    const int32_t id = board({{5 * kStep, 10 * kStep, 1, 0, 0}, {9 * kStep, 10 * kStep, 2, 1, 0}, {9 * kStep, 10 * kStep, 2, 0, ConnCornerLocked},
                              {15 * kStep, 10 * kStep, 0, 0, 0}});
    const std::vector<uint8_t> rec = connRecord(id);
    ASSERT_EQ(getField(rec.data(), ConnRec::cornerCount), 4);
    {
        EXPECT_EQ(pcb::DfmCrnEditable(1, rec.data(), 0), 0) << "a via corner";
        EXPECT_EQ(pcb::DfmCrnEditable(2, rec.data(), 2), 0) << "locked";
        pcb::preferences().DFM_FLAGS = int16_t(pcb::preferences().DFM_FLAGS | pcb::kDfmOverrideLocked);
        EXPECT_EQ(pcb::DfmCrnEditable(2, rec.data(), 2), 1) << "locked, with the override";
        EXPECT_EQ(pcb::DfmCrnEditable(2, rec.data(), 1), 0) << "on another layer";
        EXPECT_EQ(pcb::DfmViaTooClose(1, rec.data(), 2, 0), 0) << "on the via itself";
        EXPECT_EQ(pcb::DfmViaTooClose(1, rec.data(), 3, 0), 0) << "far";
    }
}

} // namespace
} // namespace cleanuptest
