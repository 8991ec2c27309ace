// A hop re-routed inside a manual route's installation: the routing settings' behaviour choice
// (the strategy's shove intensity) restricts it by hand only. The board: one connection whose
// pads have copper on layer 1 only, a trace keep-out across the board on layer 1 between them,
// so that the only way round goes down to layer 2 and up again through vias.
#include "route_fixture.h"

#include "pcb/route/map_updates.h"
#include "pcb/route/maze.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/thru_rec.h"

namespace routetest {
namespace {

using namespace boarddb;

class HopAttempt : public RouteFixture {
protected:
    // The connection's stored copy routed straight on layer 1 (through the keep-out, as it was
    // before the hop was ripped), its copy in an open level ripped: the hop is re-routed from it.
    int hopObject(int behaviour) {
        BoardSpec spec;
        spec.keepouts = spec.otherTracks = spec.otherPads = 0;
        spec.retryCost = 50; // rip-up and retry: the shadow map the hops need
        const RouteBoard b = start(spec, [&] {
            std::vector<uint8_t> pad(ThruRec::size);
            ThruGet(2, pad.data());
            setField(element(pad.data(), ThruRec::pads, 2), ThruPad::shape, uint8_t(0));
            ThruPut(2, pad.data());
            keepout(1, 18 * kGrid, 0, 22 * kGrid, 30 * kGrid, ObsKindTraceKeepout);
            pcb::ConnBuffer c;
            ConnGet(1, c.data());
            setField(element(c.data(), ConnRec::corners, 0), ConnCorner::layer, uint8_t(1));
            ConnPut(1, c.data());
            std::vector<uint8_t> s(SfRec::size);
            SfGet(s.data());
            setField(s.data(), SfRec::shoveIntensity, int16_t(behaviour));
            SfPut(s.data());
        });
        conn = b.conn;
        EXPECT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
        int o = 0;
        for (int i = pcb::urObjFirstConn(); i && i <= pcb::urObjLastConn(); ++i)
            if (pcb::urObj(i).id == conn)
                o = i;
        AltPush();
        pcb::ConnBuffer c;
        ConnGet(conn, c.data());
        setField(element(c.data(), ConnRec::corners, 0), ConnCorner::layer, uint8_t(0));
        AltPut(DbKind::Conn, conn, o, c.data());
        pcb::MzGoal& g = pcb::mzGoal();
        g.hopCount = 1;
        g.hopObj[1] = int16_t(o);
        g.hopSeg[1] = 0;
        return o;
    }
    // The hop's copy in the open level: (vias, latched corners, unrouted segments).
    std::array<int, 3> held() const {
        pcb::ConnBuffer c;
        AltGet(DbKind::Conn, conn, c.data());
        std::array<int, 3> r{};
        const int n = getField(c.data(), ConnRec::cornerCount);
        for (int k = 0; k < n; ++k) {
            const uint8_t* e = element(c.data(), ConnRec::corners, k);
            r[0] += getField(e, ConnCorner::via) != 0;
            r[1] += (getField(e, ConnCorner::flags) & ConnCornerLatched) != 0;
            r[2] += k + 1 < n && getField(e, ConnCorner::layer) == 0;
        }
        return r;
    }
    int attempt(int manual) {
        pcb::MazeShadowSave(1);
        const int r = pcb::HopAttempt(1, manual);
        pcb::MazeShadowSave(0);
        return r;
    }
    int32_t conn = 0;
};

TEST_F(HopAttempt, ByHandABehaviourAboveZeroGivesTheHopNoViasAndLeavesNoLatch) {
    const struct {
        int behaviour, manual;
        bool rerouted;
    } cases[] = {{0, 1, true}, {2, 1, false}, {2, 0, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE("behaviour " + std::to_string(k.behaviour) + (k.manual ? " by hand" : " in a batch run"));
        hopObject(k.behaviour);
        EXPECT_EQ(attempt(k.manual), k.rerouted ? 1 : 0);
        const auto [vias, latched, unrouted] = held();
        EXPECT_EQ(latched, 0) << "no corner of the hop stays latched";
        if (k.rerouted) {
            EXPECT_EQ(unrouted, 0);
            EXPECT_GE(vias, 2) << "the way round the keep-out goes through layer 2";
        }
        while (AltGetDepth() > 0)
            AltPop(0);
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace routetest
