// Fan-out of surface pads: the escape geometry and the search for a via beside the component.
#include "autoroute_fixture.h"

#include "pcb/autoroute/fanout.h"
#include "pcb/route/object_list.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <cmath>
#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;

// Tests fan-out at two levels: the choice of escape sides from a pad's place within the part's pad
// extent, and the full search for a via on a generated board. The board tests write padstack,
// footprint, component and, where needed, connections into the database in that order, because
// each record refers to the number of an earlier one. Only then do they start the host and
// validate the objects, and FanoutFindPath is called once validation has returned 1. A search
// reports failure by returning 0 and leaving the reason in the escape record's message.
TEST(EscapeGeometry, DispersionSides) {
    const pcb::PadExtent e{true, 0, 0, 1000, 400};
    struct Case {
        int32_t x, y;
        int mode, dirs;
    };
    // The extent is 1000 by 400, so its centre is (500, 200). Mode 0 points away from the centre
    // and mode 1 toward it: the pad at (500, 0) is level with the centre in x and below it in y,
    // giving down in mode 0 and up in mode 1. The pad at (0, 400) is off centre both ways, so two
    // direction bits are combined.
    const Case cases[] = {
        {500, 200, 1, 0},                                    // the centre: no direction
        {500, 200, 0, 0},                                    // and an empty set
        {500, 0, 1, pcb::kEscapeUp},                         // inward from the bottom row
        {500, 0, 0, pcb::kEscapeDown},                       // outward
        {0, 400, 0, pcb::kEscapeUp | pcb::kEscapeLeft},      // a corner pad
        {1000, 200, 1, pcb::kEscapeLeft},                    // inward from the right
    };
    for (const Case& c : cases) {
        int32_t dx = 0, dy = 0;
        EXPECT_EQ(pcb::DisperseSide(e, c.x, c.y, c.mode, &dx, &dy), c.dirs) << c.x << "," << c.y << " mode " << c.mode;
    }
}

// A padstack with one pad definition (layer slot), and a footprint of pads in a row.
int32_t onePadPadstack(const char* name, int slot, int32_t halfX, int32_t halfY, uint8_t shape) {
    // The record starts zeroed and only the given slot is filled, so the padstack has a pad
    // definition in that slot and nowhere else.
    std::vector<uint8_t> t(ThruRec::size);
    setField(t.data(), ThruRec::name, int32_t(NameCreate(name)));
    uint8_t* d = element(t.data(), ThruRec::pads, slot);
    // Extents are measured from the pad's centre, so half sizes of 5 and 15 mils make a pad 10 by
    // 30 mils.
    setBox(d, ThruPad::extents, {halfX, halfY, halfX, halfY});
    setField(d, ThruPad::shape, shape);
    const int32_t ps = ThruCreate();
    ThruPut(ps, t.data());
    return ps;
}

int32_t rowFootprint(const char* name, int32_t padstack, int pads, int32_t pitch) {
    std::vector<uint8_t> fp(SymRec::sizeFor(pads));
    setField(fp.data(), SymRec::name, int32_t(NameCreate(name)));
    setField(fp.data(), SymRec::padCount, int16_t(pads));
    // Pad i lies at i * pitch, and y keeps the zero of the fresh buffer. The row therefore starts
    // at the component's origin and runs along x: four pads at pitch kGrid stand at 0, 1, 2 and 3
    // grid steps.
    for (int i = 0; i < pads; ++i) {
        uint8_t* p = element(fp.data(), SymRec::pads, i);
        setField(p, SymPad::pinName, int32_t(NameCreate(std::to_string(i + 1).c_str())));
        setField(p, SymPad::x, int32_t(i * pitch));
        setField(p, SymPad::padstack, int16_t(padstack));
    }
    const int32_t f = SymCreate();
    SymPut(f, fp.data());
    return f;
}

class Fanout : public AutorouteFixture {
protected:
    // A footprint of four surface pads on layer 1 in a row, placed at (x, y), each pad joined to
    // a pad of the lattice by a connection of its own net.
    int32_t placeSurfaceComponent(int32_t x, int32_t y) {
        const int32_t f = rowFootprint("SO4", onePadPadstack("SMD", 1, 5 * kMil, 15 * kMil, ThruShapeRectangle), 4, kGrid);
        uint8_t c[CompRec::size] = {};
        setField(c, CompRec::name, int32_t(NameCreate("U99")));
        setField(c, CompRec::x, x);
        setField(c, CompRec::y, y);
        setField(c, CompRec::footprint, int16_t(f));
        const int32_t comp = CompCreate();
        CompPut(comp, c);
        // Pin i + 1 is joined to pin 1 of component 1 + i, so the board must already hold
        // components 1 to 4. The corner layers stay 0, which leaves the connections unrouted.
        for (int i = 0; i < 4; ++i) {
            std::vector<uint8_t> r(ConnRec::bufferSize);
            setField(r.data(), ConnRec::fromComp, int16_t(comp));
            setField(r.data(), ConnRec::fromPin, int16_t(i + 1));
            setField(r.data(), ConnRec::toComp, int16_t(1 + i));
            setField(r.data(), ConnRec::toPin, int16_t(1));
            setField(r.data(), ConnRec::net, int16_t(NetCreate()));
            setField(r.data(), ConnRec::cornerCount, int16_t(2));
            uint8_t a[CompRec::size];
            CompGet(1 + i, a);
            // This must repeat the pad position that rowFootprint gives at pitch kGrid, or the
            // connection would not start on its pad.
            setField(element(r.data(), ConnRec::corners, 0), ConnCorner::x, x + i * kGrid);
            setField(element(r.data(), ConnRec::corners, 0), ConnCorner::y, y);
            setField(element(r.data(), ConnRec::corners, 1), ConnCorner::x, getField(a, CompRec::x));
            setField(element(r.data(), ConnRec::corners, 1), ConnCorner::y, getField(a, CompRec::y));
            ConnPut(ConnCreate(), r.data());
        }
        // The board outline takes the part in.
        outlineTheDesign(4 * kGrid);
        return comp;
    }
};

TEST_F(Fanout, EachPadGetsAViaBesideTheComponentClearOfTheOtherPads) {
    BoardSpec spec;
    spec.connections = 4;
    buildAutorouteBoard(spec);
    DbRec h;
    DbGet(&h);
    // The extents are read before the part is placed, so x lies ten grid steps beyond the existing
    // design. Integer division by kGrid and multiplying back puts y on a grid line.
    const int32_t x = h.maxX + 10 * kGrid, y = (h.minY + h.maxY) / 2 / kGrid * kGrid;
    const int32_t comp = placeSurfaceComponent(x, y);
    startHost();
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    std::vector<std::pair<int32_t, int32_t>> pads;
    for (int i = 0; i < 4; ++i)
        pads.emplace_back(x + i * kGrid, y);
    for (int pin = 1; pin <= 4; ++pin) {
        pcb::EscapeRec e;
        // No escape is installed between the searches, so each pin is searched on the same board.
        ASSERT_EQ(pcb::FanoutFindPath(0, comp, pin, e), 1) << e.message;
        EXPECT_EQ(e.layer, 1);
        EXPECT_EQ(e.viaX % kGrid, 0);
        EXPECT_EQ(e.viaY % kGrid, 0);
        // The pad centres share one y, so a via on that row must lie beyond either end of it,
        // while a via off the row passes at any x.
        EXPECT_TRUE(e.viaY != y || e.viaX < x || e.viaX > x + 3 * kGrid) << "the via lies outside the pad extent";
        ASSERT_GE(e.path.size(), 2u);
        EXPECT_EQ(e.path.front(), pads[size_t(pin - 1)]);
        for (size_t k = 0; k < pads.size(); ++k) {
            if (int(k) == pin - 1)
                continue;
            // The via keeps the spacing from the other pads (rectangles 10 by 30 mil).
            const double ddx = std::max(0.0, std::abs(double(e.viaX - pads[k].first)) - 5 * kMil);
            const double ddy = std::max(0.0, std::abs(double(e.viaY - pads[k].second)) - 15 * kMil);
            // ddx and ddy are the gaps from the via's centre to the pad's edges, zero where the
            // via lies within the pad's span on that axis. A via 25 mils across and 35 mils up
            // from a pad centre has gaps of 20 and 20, a distance of about 28.3 mils, which must
            // cover the via's radius plus the spacing.
            EXPECT_GE(std::hypot(ddx, ddy), kViaRadius + kSpacing) << "pin " << pin << " via near pad " << k + 1;
        }
    }
}

TEST_F(Fanout, APadWithoutCopperOnARoutingLayerIsReportedNotFatal) {
    BoardSpec spec;
    spec.connections = 4;
    buildAutorouteBoard(spec);
    // A pad that is a hole only.
    const int32_t f = rowFootprint("MH", onePadPadstack("HOLE", 0, 5 * kMil, 5 * kMil, ThruShapeRound), 1, 0);
    uint8_t c[CompRec::size] = {};
    setField(c, CompRec::name, int32_t(NameCreate("MH1")));
    setField(c, CompRec::x, 10 * kGrid);
    setField(c, CompRec::y, 10 * kGrid);
    setField(c, CompRec::footprint, int16_t(f));
    const int32_t comp = CompCreate();
    CompPut(comp, c);
    startHost();
    ASSERT_EQ(pcb::UrObjValidate(0), 1);
    pcb::EscapeRec e;
    EXPECT_EQ(pcb::FanoutFindPath(0, comp, 1, e), 0);
    EXPECT_NE(e.message.find("no copper on a routing layer"), std::string::npos) << e.message;
    EXPECT_EQ(pcb::FanoutFindPath(0, 999, 1, e), 0);
    EXPECT_FALSE(e.message.empty());
}

} // namespace
} // namespace autoroutetest
