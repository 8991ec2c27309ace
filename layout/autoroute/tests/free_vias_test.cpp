// Free vias stacked at one place: the duplicates of one net are merged into the one kept.
#include "autoroute_fixture.h"

#include "pcb/autoroute/free_vias.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/free_vias.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "boarddb/union_access.h"

#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;

// Stacks two free vias of one net and one of another net on a single point, then checks what the
// duplicate removal leaves. The helpers write vias and connections straight into the board
// database, and the test counts connections between component pairs afterwards. Vias must exist
// before they are joined, because a connection takes its corner positions from the stored
// components.
class FreeViaDuplicates : public AutorouteFixture {
protected:
    // The defaults are written first, since the fields set after them have to override them. The
    // returned number holds only until a component with a lower number is deleted.
    int32_t addFreeVia(int32_t x, int32_t y) {
        std::vector<uint8_t> c(CompRec::size);
        const int32_t id = FrViaCreate();
        DbDefault(DbKind::Comp, c.data(), id);
        setField(c.data(), CompRec::footprint, int16_t(FrViaGetFootprint(1)));
        setField(c.data(), CompRec::kindFlags, CompKindFreeVia);
        setField(c.data(), CompRec::x, x);
        setField(c.data(), CompRec::y, y);
        FrViaPut(id, c.data());
        return id;
    }
    static std::pair<int32_t, int32_t> at(int32_t comp) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        return {getField(c, CompRec::x), getField(c, CompRec::y)};
    }
    // An unrouted connection between two components (pin 1 each).
    static void join(int32_t a, int32_t b, int net) {
        // The buffer starts zeroed and no corner layer is set, so both corners stay on layer 0,
        // which makes the connection unrouted.
        std::vector<uint8_t> r(ConnRec::bufferSize);
        setField(r.data(), ConnRec::fromComp, int16_t(a));
        setField(r.data(), ConnRec::fromPin, int16_t(1));
        setField(r.data(), ConnRec::toComp, int16_t(b));
        setField(r.data(), ConnRec::toPin, int16_t(1));
        setField(r.data(), ConnRec::net, int16_t(net));
        setField(r.data(), ConnRec::cornerCount, int16_t(2));
        const auto pa = at(a), pb = at(b);
        setField(element(r.data(), ConnRec::corners, 0), ConnCorner::x, pa.first);
        setField(element(r.data(), ConnRec::corners, 0), ConnCorner::y, pa.second);
        setField(element(r.data(), ConnRec::corners, 1), ConnCorner::x, pb.first);
        setField(element(r.data(), ConnRec::corners, 1), ConnCorner::y, pb.second);
        ConnPut(ConnCreate(), r.data());
    }
    // The live connections between two components.
    static int between(int32_t a, int32_t b) {
        // The header is read afresh on each call because merging changes the connection count.
        DbRec h;
        DbGet(&h);
        int n = 0;
        std::vector<uint8_t> r(ConnRec::bufferSize);
        for (int32_t k = 1; k <= h.connCount; ++k) {
            ConnGet(k, r.data());
            const int f = getField(r.data(), ConnRec::fromComp), t = getField(r.data(), ConnRec::toComp);
            // Either direction counts, so a connection that was turned round while being moved is
            // still found.
            n += (f == a && t == b) || (f == b && t == a);
        }
        return n;
    }
};

TEST_F(FreeViaDuplicates, TheHigherNumberIsKeptAndTakesTheOthersConnections) {
    BoardSpec spec;
    spec.connections = 3; // components 1..6, nets 1..3
    buildAutorouteBoard(spec);
    FrViaSetupDatabase();
    const auto p = at(1);
    const int32_t x = p.first + kGrid, y = p.second + kGrid;
    // Creation order matters: the expectations below rely on these three numbers being consecutive
    // and rising.
    const int32_t low = addFreeVia(x, y), high = addFreeVia(x, y), foreign = addFreeVia(x, y);
    join(1, low, 1);    // moves to the kept via
    join(low, high, 1); // disappears
    join(low, 2, 1);    // identical to the next once moved: disappears
    join(high, 2, 1);
    join(foreign, 3, 2); // another net at the same place: untouched
    pcb::FrViaCountReset();
    DbRec h;
    DbGet(&h);
    const int16_t comps = h.compCount;
    EXPECT_EQ(pcb::FrViaRemoveDuplicates(), 1);
    // The local header copy still holds the old counts after the removal, so it is read again
    // before the loop uses it as a bound.
    DbGet(&h);
    EXPECT_EQ(h.compCount, comps - 1) << "one free via is gone";
    // Component numbers close up after a deletion: find the vias by place and kind.
    int vias = 0;
    for (int32_t id = 1; id <= h.compCount; ++id)
        vias += FrViaIsFreeVia(id, FrViaMaskBoth) && at(id) == std::pair{x, y};
    EXPECT_EQ(vias, 2);
    // Deleting the lower via shifts the later numbers down by one. With low 7, high 8 and foreign
    // 9, the kept via becomes 7 and the foreign one 8.
    const int32_t kept = high - 1, other = foreign - 1;
    EXPECT_EQ(between(1, kept), 1);
    EXPECT_EQ(between(kept, 2), 1);
    EXPECT_EQ(between(other, 3), 1);
    // Two vias still share the point here, but their nets differ, so they do not count as
    // duplicates.
    EXPECT_EQ(pcb::FrViaRemoveDuplicates(), 0) << "a second pass right after finds nothing to do";
}

} // namespace
} // namespace autoroutetest
