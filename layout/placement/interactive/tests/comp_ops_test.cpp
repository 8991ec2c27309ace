// A part's copper layer, making and breaking clusters from the component tool, and the parts
// offered to Select Next.
#include "place_session.h"

#include "pcb/edit/select_next_gather.h"
#include "pcb/placement/interactive/comp_drag.h"
#include "pcb/placement/interactive/comp_ops.h"
#include "pcb/placement/interactive/place_queue.h"
#include "pcb/selection.h"

#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"

#include <cmath>
#include <numbers>

namespace placetest {
namespace {

class CompOps : public PlaceSession {
protected:
    int16_t clusterOf(int32_t id) {
        uint8_t c[CompRec::size];
        CompGet(id, c);
        return getField(c, CompRec::cluster);
    }
    // Holds the parts in a new edit level, as picks do.
    void hold(std::initializer_list<int32_t> ids) {
        AltPush();
        for (const int32_t id : ids) {
            uint8_t c[CompRec::size];
            CompGet(id, c);
            AltPut(DbKind::Comp, id, 0, c);
        }
    }
    // R1, R2 and C1 made one cluster (30154) with R1 its master.
    void clusterThree() {
        hold({comp("R1"), comp("R2"), comp("C1")});
        host->command(30154);
        ASSERT_EQ(clusterOf(comp("C1")), comp("R1"));
    }
    static void setState(int32_t id, uint16_t set, uint16_t clear = 0) {
        uint8_t c[CompRec::size];
        CompGet(id, c);
        setField(c, CompRec::state, uint16_t((getField(c, CompRec::state) | set) & ~clear));
        CompPut(id, c);
    }
    std::set<int> offered(int32_t x, int32_t y) {
        host->window().snapX = x, host->window().snapY = y;
        pcb::SelectNextReset();
        EXPECT_EQ(pcb::place::UpCollectCompPicks(), 1);
        std::set<int> out;
        const auto& l = pcb::selectNextLists()[size_t(pcb::ListComponents)];
        for (int i = 0; i <= l.last; ++i)
            out.insert(l.entries[size_t(i)].id);
        return out;
    }
};

TEST_F(CompOps, APlaceOutlineOnALayerDecidesThePartsLayer) {
    openFlow();
    const int32_t r1 = comp("R1"), j1 = comp("J1");
    // The flow's parts are through-hole: copper on every layer.
    EXPECT_EQ(pcb::place::UpCompLayer(j1), 0);
    EXPECT_EQ(pcb::place::UpCompLayer(r1), 0);
    EXPECT_EQ(pcb::place::UpCompLayer(0), -1);
    // A place outline on layer 2 owned by the part.
    std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
    setField(o.data(), ObsRec::obsKind, ObsKindComponentOutline);
    setField(o.data(), ObsRec::layer, uint8_t(2));
    setField(o.data(), ObsRec::owner, int16_t(-r1));
    setField(o.data(), ObsRec::net, ObsRec::noNet);
    setField(o.data(), ObsRec::cornerCount, int16_t(1));
    const int32_t id = ObsCreate();
    ObsPut(id, o.data());
    EXPECT_EQ(pcb::place::UpCompLayer(r1), 2);
}

TEST_F(CompOps, TwoPartsMadeOneClusterAndBrokenAgainEachAsOneUndoStep) {
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2");
    // The radius: a circle with the parts' area (each term in single precision).
    double area = 0;
    for (const int32_t id : {r1, r2}) {
        uint8_t c[CompRec::size];
        CompGet(id, c);
        const DbBox b = getBox(c, CompRec::extents);
        area += double(float(double(b.top - b.bottom) * double(b.right - b.left) + 1.0));
    }
    hold({r1, r2});
    host->command(30154);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(clusterOf(r1), r1) << "equal pad counts: the first held is the master";
    EXPECT_EQ(clusterOf(r2), r1);
    uint8_t m[CompRec::size];
    CompGet(r1, m);
    EXPECT_EQ(getField(m, CompRec::clusterRadius), int32_t(std::sqrt(area / std::numbers::pi)));
    EXPECT_EQ(placedOf(r2).x, placedOf(r2).x);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(clusterOf(r1), 0);
    EXPECT_EQ(clusterOf(r2), 0);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(clusterOf(r2), r1);
    // Broken from the master alone: its members leave too.
    hold({r1});
    host->command(30164);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(clusterOf(r1), 0);
    EXPECT_EQ(clusterOf(r2), 0);
    // Nothing held: a message, nothing changed.
    host->command(30154);
    EXPECT_TRUE(said("Select one or more components first")) << host->status;
}

TEST_F(CompOps, SelectNextIsOfferedMastersAndNeverTheStackupDrawing) {
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2"), r3 = comp("R3");
    const auto centre = [&](int32_t id) {
        uint8_t c[CompRec::size];
        CompGet(id, c);
        const DbBox b = getBox(c, CompRec::extents);
        return std::pair{int32_t((int64_t(b.left) + b.right) / 2), int32_t((int64_t(b.bottom) + b.top) / 2)};
    };
    auto [x3, y3] = centre(r3);
    EXPECT_TRUE(offered(x3, y3).count(r3));
    uint8_t c[CompRec::size];
    CompGet(r3, c);
    setField(c, CompRec::name, int32_t(NameCreate("BOARD STACKUP")));
    CompPut(r3, c);
    EXPECT_FALSE(offered(x3, y3).count(r3));
    hold({r1, r2});
    host->command(30154);
    auto [x2, y2] = centre(r2);
    EXPECT_FALSE(offered(x2, y2).count(r2)) << "a cluster's member only through its master";
    // The other tools' filtered picks (texts, obstacles, markers) offer parts by the same rules.
    const auto othersOffer = [&](int32_t x, int32_t y) {
        host->window().snapX = x, host->window().snapY = y;
        pcb::gatherAllCandidates(pcb::ListTexts);
        std::set<int> out;
        const auto& l = pcb::selectNextLists()[size_t(pcb::ListComponents)];
        for (int i = 0; i <= l.last; ++i)
            out.insert(l.entries[size_t(i)].id);
        return out;
    };
    EXPECT_FALSE(othersOffer(x2, y2).count(r2));
    EXPECT_FALSE(othersOffer(x3, y3).count(r3));
    auto [x1, y1] = centre(r1);
    EXPECT_TRUE(othersOffer(x1, y1).count(r1)) << "the master for its cluster";
}

TEST_F(CompOps, APickedMasterBringsItsClusterToThePointerAndUnlocksItsLockedMembersWithIt) {
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2"), c1 = comp("C1");
    clusterThree();
    setState(r1, CompStateLocked);
    setState(r2, CompStateLocked);
    setState(c1, CompStateFixed);
    uint8_t m[CompRec::size];
    CompGet(r1, m);
    const int32_t radius = getField(m, CompRec::clusterRadius);
    ASSERT_GT(radius, 3);
    const Placed master = placedOf(r1), member = placedOf(r2);
    // Within the radius of the master's origin: the cluster is picked, after the question.
    const int32_t px = master.x + radius / 3, py = master.y - radius / 3;
    host->window().snapX = px, host->window().snapY = py;
    host->answers = {1};
    ASSERT_EQ(host->command(pcb::cmd::Pick), 1) << host->lastMessage();
    ASSERT_GT(AltGetDepth(), 0);
    uint8_t c[CompRec::size];
    AltGet(DbKind::Comp, r1, c);
    EXPECT_EQ(std::pair(getField(c, CompRec::x), getField(c, CompRec::y)), std::pair(px, py)) << "the master's origin at the pointer";
    EXPECT_FALSE(getField(c, CompRec::state) & CompStateLocked);
    ASSERT_NE(AltFind(DbKind::Comp, r2), 0) << "the locked member comes with the master unlocked";
    AltGet(DbKind::Comp, r2, c);
    EXPECT_EQ(getField(c, CompRec::x) - member.x, px - master.x);
    EXPECT_EQ(getField(c, CompRec::y) - member.y, py - master.y);
    EXPECT_FALSE(getField(c, CompRec::state) & CompStateLocked);
    EXPECT_EQ(AltFind(DbKind::Comp, c1), 0) << "a FIXED member stays";
    // Escape: all stay where they were.
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(placedOf(r2).x, member.x);
    EXPECT_TRUE(placedOf(r2).state & CompStateLocked);
}

TEST_F(CompOps, APartTakenFromTheQueueLeavesItsClusterAndTheOthersAreClusteredAfresh) {
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2"), c1 = comp("C1");
    clusterThree();
    // As the automatic placer clusters them: not placed by hand, so the queue offers them.
    for (const int32_t id : {r1, r2, c1})
        setState(id, 0, 0x40);
    // The designer takes a member of the cluster from the queue's choice.
    auto& dialogs = pcb::scriptedEditDialogHost();
    std::string taken;
    dialogs.scripts.push_back([&](pcb::EditForm& f) {
        auto& c = f.at(pcb::place::queuectl::Component);
        for (size_t i = 0; i < c.choices.size() && taken.empty(); ++i)
            if (c.choices[i] == "R1" || c.choices[i] == "R2" || c.choices[i] == "C1")
                c.chosen = int(i), taken = c.choices[i];
    });
    host->window().snapX = boardX(1000), host->window().snapY = boardY(750);
    host->command(30168);
    ASSERT_FALSE(taken.empty()) << "no member of the cluster was offered";
    const int32_t out = comp(taken.c_str());
    EXPECT_EQ(pcb::engine().toolCallback, pcb::place::compDragCallback) << "a clustered part follows the pointer";
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(clusterOf(out), 0);
    // The two left make a cluster of their own, its radius from their two areas, both to be
    // placed again.
    std::vector<int32_t> left;
    for (const int32_t id : {r1, r2, c1})
        if (id != out)
            left.push_back(id);
    const int16_t master = clusterOf(left[0]);
    EXPECT_TRUE(master == left[0] || master == left[1]) << master;
    EXPECT_EQ(clusterOf(left[1]), master);
    double area = 0;
    for (const int32_t id : left) {
        uint8_t c[CompRec::size];
        CompGet(id, c);
        EXPECT_TRUE(getField(c, CompRec::state) & 0x8) << id;
        const DbBox b = getBox(c, CompRec::extents);
        area += double(float(double(b.top - b.bottom) * double(b.right - b.left) + 1.0));
    }
    uint8_t m[CompRec::size];
    CompGet(master, m);
    EXPECT_EQ(getField(m, CompRec::clusterRadius), int32_t(std::sqrt(area / std::numbers::pi)));
}

} // namespace
} // namespace placetest
