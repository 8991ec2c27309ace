// The flow's board drawn through the engine view into an image: pads, ratsnest lines and the
// board outline where the records put them, and, with objects of every kind added, tracks,
// arcs, vias, copper areas, texts and every pad shape. The pictures are kept as artefacts.

#include "draw_fixture.h"
#include "showcase.h"

#include "pcb/draw/painters.h"
#include "pcb/draw/zoom.h"
#include "pcb/pour_fill.h"
#include "pcb/preferences.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

namespace pcbdraw {
namespace {

using boarddb::getField;

struct FlowBoardTest : DrawFixture {};

// The centres of every pad of every component.
std::vector<std::pair<int32_t, int32_t>> padCentres() {
    std::vector<std::pair<int32_t, int32_t>> out;
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> sym(size_t{boarddb::SymRec::bufferSize});
    for (int id = 1; id <= h.compCount; ++id) {
        uint8_t comp[boarddb::CompRec::size];
        CompGet(id, comp);
        const int fp = getField(comp, boarddb::CompRec::footprint);
        if (fp < 1)
            continue;
        SymGetAllPads(comp, sym.data());
        for (int p = 0; p < SymPads(fp); ++p) {
            const uint8_t* pad = boarddb::element(sym.data(), boarddb::SymRec::pads, p);
            out.emplace_back(getField(pad, boarddb::SymPad::x), getField(pad, boarddb::SymPad::y));
        }
    }
    return out;
}

TEST_F(FlowBoardTest, PadsRatsnestAndOutlineLieWhereTheRecordsPutThem) {
    openFlowBoard();
    auto& v = makeView(1600, 1000);
    v.paint();
    ASSERT_TRUE(v.writePng(tsn::test::artefactDir() / "flow_board.png"));
    const uint32_t pad = rgb(canvas().pads[1]);
    const auto centres = padCentres();
    ASSERT_GT(centres.size(), 10u);
    for (const auto& [x, y] : centres)
        EXPECT_TRUE(holds(pixelAt(x, y), pad)) << "pad at " << x << "," << y;

    // Every unrouted connection shows a line of its net's colour half-way between its ends.
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> c(size_t{boarddb::ConnRec::bufferSize});
    int lines = 0;
    for (int id = 1; id <= h.connCount; ++id) {
        ConnGet(id, c.data());
        const uint8_t* a = boarddb::element(c.data(), boarddb::ConnRec::corners, 0);
        const uint8_t* b = boarddb::element(c.data(), boarddb::ConnRec::corners, 1);
        if (getField(c.data(), boarddb::ConnRec::cornerCount) != 2 || getField(a, boarddb::ConnCorner::layer) != 0)
            continue;
        const int32_t mx = int32_t((int64_t(getField(a, boarddb::ConnCorner::x)) + getField(b, boarddb::ConnCorner::x)) / 2);
        const int32_t my = int32_t((int64_t(getField(a, boarddb::ConnCorner::y)) + getField(b, boarddb::ConnCorner::y)) / 2);
        // A one-pixel line may pass beside the exact midpoint's pixel: look at its neighbours.
        bool seen = false;
        for (int dy = -1; dy <= 1 && !seen; ++dy)
            for (int dx = -1; dx <= 1 && !seen; ++dx)
                seen = v.image().pixel(pcb::pixelX(canvas(), mx) + dx, pcb::pixelY(canvas(), my) + dy) != 0;
        EXPECT_TRUE(seen) << "ratsnest line " << id;
        ++lines;
    }
    EXPECT_GT(lines, 5);
    EXPECT_EQ(v.image().pixel(3, 3), rgb(canvas().background)) << "the background around the board";
}

TEST_F(FlowBoardTest, EveryKindOfObjectIsDrawn) {
    openFlowBoard();
    const Showcase s = addShowcase();
    auto& v = makeView(1600, 1000);
    pcb::ZoomTo((s.left + s.right) / 2, (s.bottom + s.top) / 2, s.right - s.left + milsToBase(200),
                s.top - s.bottom + milsToBase(200));
    v.paint();
    ASSERT_TRUE(v.writePng(tsn::test::artefactDir() / "flow_board_showcase.png"));
    const pcb::EngineCanvas& c = canvas();
    for (const ShowcasePad& p : s.pads) {
        // The annular and thermal rings are hollow in their middle; look on the ring.
        const int32_t dx = p.shape == boarddb::ThruShapeAnnular || p.shape == boarddb::ThruShapeThermal
                               ? milsToBase(p.shape == boarddb::ThruShapeAnnular ? 32 : 34)
                               : 0;
        EXPECT_TRUE(holds(pixelAt(p.x + dx, p.y), rgb(c.pads[1]))) << "pad shape " << p.shape;
    }
    EXPECT_TRUE(holds(pixelAt(s.trackX, s.trackY), rgb(c.traces[1]))) << "track";
    EXPECT_TRUE(holds(pixelAt(s.trackX + milsToBase(8), s.trackY), rgb(c.traces[1]))) << "the track is wide";
    EXPECT_FALSE(holds(pixelAt(s.trackX + milsToBase(30), s.trackY), rgb(c.traces[1]))) << "but not wider";
    bool onArc = false;
    for (int d = -1; d <= 1; ++d)
        onArc = onArc || holds(view->image().pixel(pcb::pixelX(c, s.arcX) + d, pcb::pixelY(c, s.arcY)), rgb(c.traces[1]));
    EXPECT_TRUE(onArc) << "arc";
    EXPECT_TRUE(holds(pixelAt(s.viaX, s.viaY), rgb(c.vias[1]))) << "via";
    EXPECT_TRUE(holds(pixelAt(s.areaX, s.areaY), rgb(c.obstacles[boarddb::ObsKindCopper][1]))) << "copper area";
    int ink = 0;
    for (int32_t y = pcb::pixelY(c, s.textY2); y <= pcb::pixelY(c, s.textY1); ++y)
        for (int32_t x = pcb::pixelX(c, s.textX1); x <= pcb::pixelX(c, s.textX2); ++x)
            ink += holds(view->image().pixel(x, y), rgb(c.texts[0][1]));
    EXPECT_GT(ink, 40) << "text strokes";
}

// A ground pour over the board shows the copper the pour engine fills, not just its outline; a
// fast pour (FASTPOUR) is hatched without a fill being computed, and with pours switched off
// (DISABLE_COPPER_POUR) only the outline shows.
TEST_F(FlowBoardTest, APourShowsItsFilledCopperItsHatchOrItsOutline) {
    openFlowBoard();
    DbRec h;
    DbGet(&h);
    const int32_t margin = milsToBase(100);
    const int32_t pts[5][2] = {{h.minX - margin, h.minY - margin}, {h.minX - margin, h.maxY + margin},
                               {h.maxX + margin, h.maxY + margin}, {h.maxX + margin, h.minY - margin},
                               {h.minX - margin, h.minY - margin}};
    std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
    const int32_t id = ObsCreate();
    DbDefault(boarddb::DbKind::Obs, o.data(), id);
    boarddb::setField(o.data(), boarddb::ObsRec::obsKind, boarddb::ObsKindCopperPour);
    boarddb::setField(o.data(), boarddb::ObsRec::layer, uint8_t(1));
    boarddb::setField(o.data(), boarddb::ObsRec::net, int16_t(boarddb::ObsRec::noNet));
    boarddb::setField(o.data(), boarddb::ObsRec::width, milsToBase(10));
    boarddb::setField(o.data(), boarddb::ObsRec::clearance, milsToBase(12));
    boarddb::setField(o.data(), boarddb::ObsRec::fillStyle, uint8_t(4));
    boarddb::setField(o.data(), boarddb::ObsRec::cornerCount, int16_t(5));
    for (int k = 0; k < 5; ++k) {
        boarddb::setField(boarddb::element(o.data(), boarddb::ObsRec::corners, k), boarddb::ObsCorner::x, pts[k][0]);
        boarddb::setField(boarddb::element(o.data(), boarddb::ObsRec::corners, k), boarddb::ObsCorner::y, pts[k][1]);
    }
    ObsPut(id, o.data());
    const int32_t key = boarddb::getField(static_cast<const uint8_t*>(ObsGetPtr(id)), boarddb::ObsRec::uid);
    pcb::Preferences& p = pcb::preferences();
    const pcb::Preferences kept = p;
    auto& v = makeView(1600, 1000);
    const struct Case {
        const char* look;
        int32_t fast, off;
        double least, most; // the share of pour pixels along a row between the parts and the edge
        bool filled;        // the pour engine computed the copper
    } cases[] = {
        {"fast", 1, 0, 0.05, 0.5, false},
        {"outline", 0, 1, 0.0, 0.01, false},
        {"filled", 0, 0, 0.8, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        pcb::PourCacheClear();
        p.FASTPOUR = c.fast;
        p.DISABLE_COPPER_POUR = c.off;
        v.paint();
        ASSERT_TRUE(
            v.writePng(tsn::test::artefactDir() / (std::string("flow_board_pour_") + c.look + ".png")));
        const uint32_t pour = rgb(canvas().obstacles[boarddb::ObsKindCopperPour][1]);
        const int32_t y = h.minY - milsToBase(60);
        int shown = 0, all = 0;
        for (int32_t x = h.minX; x < h.maxX; x += canvas().unitsPerPixelX, ++all)
            shown += holds(pixelAt(x, y), pour);
        EXPECT_GE(double(shown) / all, c.least) << shown << " of " << all;
        EXPECT_LE(double(shown) / all, c.most) << shown << " of " << all;
        EXPECT_EQ(pcb::PourCacheFind(key) != nullptr, c.filled);
        EXPECT_TRUE(holds(pixelAt(h.minX - margin, (h.minY + h.maxY) / 2), pour)) << "the outline";
    }
    p = kept;
}

} // namespace
} // namespace pcbdraw
