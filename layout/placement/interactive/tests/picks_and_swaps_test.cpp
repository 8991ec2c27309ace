// The component tool's pick by a part's pads and their layers, the swap's partner and its locks,
// and cluster and swap while a new part is held, on the flow's board.
#include "boarddb/record_kinds.h"

#include "place_session.h"

#include "pcb/placement/interactive/comp_swap.h"

#include "boarddb/edit_store.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"

#include <set>

namespace placetest {
namespace {

// The components the open levels hold.
std::set<int32_t> heldComps() {
    std::set<int32_t> ids;
    for (int32_t at = 1; at <= AltGetMax(); ++at) {
        AltView v{};
        if (GetAltView(at, &v) && v.kind == DbKind::Comp && !(v.flags & kAltViewDelete))
            ids.insert(v.id);
    }
    return ids;
}

// Moves a stored component by (dx, dy) with its extents.
void shift(int32_t comp, int32_t dx, int32_t dy) {
    uint8_t c[CompRec::size];
    CompGet(comp, c);
    setField(c, CompRec::x, getField(c, CompRec::x) + dx);
    setField(c, CompRec::y, getField(c, CompRec::y) + dy);
    DbBox b = getBox(c, CompRec::extents);
    b.left += dx, b.right += dx, b.bottom += dy, b.top += dy;
    setBox(c, CompRec::extents, b);
    CompPut(comp, c);
}

void setState(int32_t comp, uint16_t set) {
    uint8_t c[CompRec::size];
    CompGet(comp, c);
    setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | set));
    CompPut(comp, c);
}

// R2's pads get a padstack of the flow's pad with copper on layer 2 (BOT) only, and R2 moves so
// that its pad 2 stands 40 mils right of R1's pad 1: the pointer between them is nearer R2's pad
// centre while it lies inside R1's pad on the current layer (TOP).
TEST_F(PlaceSession, APickInsideAPadOnTheCurrentLayerWinsAndAPadElsewhereMakesItsLayerCurrent) {
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2");
    uint8_t c[CompRec::size];
    CompGet(r2, c);
    const int16_t fp = getField(c, CompRec::footprint);
    std::vector<uint8_t> sym(size_t{SymRec::bufferSize});
    SymGet(fp, sym.data());
    const int16_t pad60 = getField(element(sym.data(), SymRec::pads, 0), SymPad::padstack);
    std::vector<uint8_t> t(size_t{ThruRec::size});
    ThruGet(pad60, t.data());
    setField(element(t.data(), ThruRec::pads, 1), ThruPad::shape, uint8_t(0));
    setField(t.data(), ThruRec::name, int32_t(NameCreate("PAD60BOT")));
    const int32_t bottomOnly = ThruCreate();
    ThruPut(bottomOnly, t.data());
    for (int p = 0; p < getField(sym.data(), SymRec::padCount); ++p)
        setField(element(sym.data(), SymRec::pads, p), SymPad::padstack, int16_t(bottomOnly));
    SymPut(fp, sym.data());
    const auto [p1x, p1y] = grip(r1); // R1's pad 1
    const int32_t r2Pad2X = p1x + mils(40);
    shift(r2, r2Pad2X - mils(150) - placedOf(r2).x, p1y - placedOf(r2).y);
    host->window().layer = 1;

    const struct {
        const char* what;
        int32_t x;
        int32_t picked;
        int layer;
    } picks[] = {
        {"inside R1's pad on TOP, nearer R2's pad on BOT", p1x + mils(25), r1, 1},
        {"on R2's pad on BOT, outside R1's pad", r2Pad2X, r2, 2},
    };
    for (const auto& k : picks) {
        SCOPED_TRACE(k.what);
        host->window().layer = 1;
        host->window().snapX = k.x;
        host->window().snapY = p1y;
        ASSERT_EQ(host->command(pcb::cmd::Pick), 1) << host->lastMessage();
        EXPECT_EQ(heldComps(), std::set<int32_t>{k.picked});
        EXPECT_EQ(host->window().layer, k.layer) << "the picked pad's layer is the current one";
        host->command(pcb::cmd::Cancel);
    }
}

// A swap's partner that is locked swaps only when the designer agrees, and stays locked; a fixed
// one is refused in a box.
TEST_F(PlaceSession, ASwapWithALockedPartAsksAndAFixedOneIsRefused) {
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2"), r3 = comp("R3");
    setState(r2, CompStateLocked);
    setState(r3, CompStateFixed);
    const Placed a = placedOf(r1), b = placedOf(r2), c = placedOf(r3);
    auto swapWith = [&](int32_t partner, std::deque<int> answers) {
        const auto [gx, gy] = grip(r1);
        host->window().snapX = gx, host->window().snapY = gy;
        host->command(pcb::cmd::Pick);
        host->command(30156);
        ASSERT_EQ(pcb::engine().toolCallback, pcb::place::swapDrag);
        const auto [px, py] = grip(partner);
        host->window().snapX = px, host->window().snapY = py;
        host->answers = std::move(answers);
        host->boxes.clear();
        host->command(pcb::cmd::Pick);
        host->command(pcb::cmd::Cancel);
    };
    swapWith(r2, {0});
    EXPECT_TRUE(said("is locked.  Swap it anyway?")) << host->lastMessage();
    EXPECT_EQ(placedOf(r1).x, a.x) << "Cancel swaps nothing";
    EXPECT_EQ(placedOf(r2).x, b.x);
    swapWith(r3, {});
    EXPECT_TRUE(said("is fixed and cannot be swapped")) << host->lastMessage();
    EXPECT_EQ(placedOf(r3).x, c.x);
    swapWith(r2, {1});
    EXPECT_EQ(placedOf(r1).x, b.x) << host->lastMessage();
    EXPECT_EQ(placedOf(r2).x, a.x);
    EXPECT_TRUE(placedOf(r2).state & CompStateLocked) << "the partner stays locked";
}

// While a copy follows the pointer, Make Cluster, Break Cluster and Swap say to drop it first and
// keep it held: nothing of it reaches the design.
TEST_F(PlaceSession, ClusterAndSwapWaitForANewPartToBeDropped) {
    openFlow();
    const int32_t r1 = comp("R1");
    const auto [gx, gy] = grip(r1);
    host->window().snapX = gx, host->window().snapY = gy;
    host->command(pcb::cmd::Pick);
    host->command(31208);
    const int32_t parts = pcb::edit::header().compCount;
    ASSERT_GT(AltGetDepth(), 0) << "the copy is held";
    for (const int command : {30154, 30164, 30156}) {
        SCOPED_TRACE(command);
        host->status.clear();
        EXPECT_EQ(host->command(command), 1);
        EXPECT_TRUE(said("Drop the new component first.")) << host->lastMessage();
        EXPECT_GT(AltGetDepth(), 0) << "still held";
        EXPECT_EQ(pcb::edit::header().compCount, parts) << "nothing committed";
    }
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(pcb::edit::header().compCount, parts);
}

} // namespace
} // namespace placetest
