// A part's copper layer, making and breaking clusters from the component tool, and the parts
// offered to Select Next.
#include "place_session.h"

#include "pcb/edit/select_next_gather.h"
#include "pcb/placement/interactive/comp_ops.h"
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
    std::vector<uint8_t> o(size_t(ObsRec::bufferSize));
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
}

} // namespace
} // namespace placetest
