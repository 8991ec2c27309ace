// Via arrays: free vias on a pitch over a rectangle, its outline or a copper area, each clear of
// pads, of the copper of other nets and of the vias placed before it; checked by shapely
// (via_array_check.py).
#include "autoroute_fixture.h"

#include "pcb/autoroute/via_array.h"
#include "pcb/messages.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace autoroutetest {
namespace {

using namespace boarddb;

// Position and name copied out of a component record, so the list stays usable after AltPop has
// closed the level it was read from.
struct Via {
    int32_t x, y;
    std::string name;
};

// SetUp leaves a finished board, a filled via matrix and the board header in `h`, but no engine
// host; a test makes its own before it fills. A test opens a level, calls ViaArrayFill, reads the
// result with levelVias while the level is still open, and then keeps or drops it.
class ViaArray : public AutorouteFixture {
protected:
    void SetUp() override {
        AutorouteFixture::SetUp();
        BoardSpec spec;
        spec.connections = 20;
        spec.seed = 7;
        buildAutorouteBoard(spec);
        DbGet(&h);
        // Connection 2 routed straight between its pads: copper of another net in the way.
        std::vector<uint8_t> r(ConnRec::bufferSize);
        ConnGet(2, r.data());
        // A segment takes its layer and width from the corner it starts at, so setting corner 0 is
        // enough to route the run to corner 1. check() reads tracks by the same rule.
        setField(element(r.data(), ConnRec::corners, 0), ConnCorner::layer, uint8_t(1));
        setField(element(r.data(), ConnRec::corners, 0), ConnCorner::width, kWidth);
        ConnPut(2, r.data());
        ConnGet(1, r.data());
        net = getField(r.data(), ConnRec::net);
        FrViaSetupDatabase();
        pcb::FreeViaMatrix& m = pcb::freeViaMatrix();
        // The matrix is shared by the whole process. Clearing it drops what an earlier test left
        // behind, such as peripheryOnly at 1.
        m = {};
        m.xPitch = m.yPitch = kGrid;
        m.spacing = kGrid;
        // With the spacing at one grid, areaLine() turns this into a band from 0.9 to 1.1 grids.
        m.tolerance = kGrid / 10;
        m.footprint = int16_t(FrViaGetFootprint(1));
        m.group = 3;
        m.net = int16_t(net);
        m.lock = 1;
    }
    // An L-shaped copper area of the matrix net over the lower left of the board.
    int32_t copperArea() {
        // w and t serve both axes, so the two arms of the L are equally long and thick. On a 900
        // by 600 board w is 600 and t is 200: the lower arm is 600 wide and 200 high, the left one
        // 200 wide and 600 high. The first point is repeated at the end to close the outline,
        // giving seven corners.
        const int32_t x0 = h.minX, y0 = h.minY, w = (h.maxX - h.minX) * 2 / 3, t = (h.maxY - h.minY) / 3;
        area = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + t}, {x0 + t, y0 + t}, {x0 + t, y0 + w}, {x0, y0 + w}, {x0, y0}};
        std::vector<uint8_t> o(ObsRec::bufferSize);
        const int32_t id = ObsCreate();
        // The defaults go in first, so that the fields set below stand over them.
        DbDefault(DbKind::Obs, o.data(), id);
        setField(o.data(), ObsRec::obsKind, ObsKindCopper);
        setField(o.data(), ObsRec::layer, uint8_t(1));
        setField(o.data(), ObsRec::net, int16_t(net));
        setField(o.data(), ObsRec::fillStyle, uint8_t(4));
        setField(o.data(), ObsRec::cornerCount, int16_t(area.size()));
        for (size_t k = 0; k < area.size(); ++k) {
            setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::x, area[k][0]);
            setField(element(o.data(), ObsRec::corners, int32_t(k)), ObsCorner::y, area[k][1]);
        }
        ObsPut(id, o.data());
        return id;
    }
    // The free vias the open level adds.
    static std::vector<Via> levelVias() {
        std::vector<Via> out;
        // AltLoad fills this buffer before the entry's kind is known, so it has room for far more
        // than a component record.
        std::vector<uint8_t> rec(64 * 1024 + CompRec::size);
        // Level positions count from 1 and include AltGetMax(). The vias come out in level order,
        // which the name test relies on.
        for (int p = 1; p <= AltGetMax(); ++p) {
            AltView v{};
            AltLoad(p, &v, rec.data());
            // The kind is tested first because CompRec fields mean nothing in another kind of
            // record. The new flag leaves out components the level holds but did not create.
            if (v.kind == DbKind::Comp && (v.flags & kAltViewNew) &&
                (getField(rec.data(), CompRec::kindFlags) & CompKindFreeVia))
                out.push_back({getField(rec.data(), CompRec::x), getField(rec.data(), CompRec::y),
                               NameStr(getField(rec.data(), CompRec::name))});
        }
        return out;
    }
    // The outside check of the vias over `region` (a line of via_array_check.py's input).
    std::string check(const std::vector<Via>& vias, const std::string& region) {
        std::ostringstream out;
        out << "spacing " << kSpacing << "\n" << region << "\n";
        // Read again because a kept level raises compCount; the loops below run to the counts in
        // `h`.
        DbGet(&h);
        uint8_t c[CompRec::size];
        for (int32_t id = 1; id <= h.compCount; ++id) {
            CompGet(id, c);
            // Kept vias are components by now and already arrive through `vias`. Listed as pads
            // too, each would clash with itself.
            if (!(getField(c, CompRec::kindFlags) & CompKindFreeVia))
                out << "pad " << getField(c, CompRec::x) << " " << getField(c, CompRec::y) << " " << kPadRadius << "\n";
        }
        std::vector<uint8_t> r(ConnRec::bufferSize);
        for (int32_t id = 1; id <= h.connCount; ++id) {
            ConnGet(id, r.data());
            // Segment i runs from corner i to corner i + 1, so the last corner starts none. Layer
            // 0 on the starting corner marks an unrouted run, which has no copper to keep clear
            // of.
            for (int i = 0; i + 1 < getField(r.data(), ConnRec::cornerCount); ++i) {
                const uint8_t* a = element(r.data(), ConnRec::corners, i);
                const uint8_t* b = element(r.data(), ConnRec::corners, i + 1);
                if (getField(a, ConnCorner::layer))
                    out << "track " << getField(a, ConnCorner::x) << " " << getField(a, ConnCorner::y) << " "
                        << getField(b, ConnCorner::x) << " " << getField(b, ConnCorner::y) << " "
                        << getField(a, ConnCorner::width) / 2 << " " << getField(r.data(), ConnRec::net) << "\n";
            }
        }
        // The net goes with each via so that the script can tell tracks of the same net from
        // foreign ones.
        for (const Via& v : vias)
            out << "via " << v.x << " " << v.y << " " << kViaRadius << " " << net << "\n";
        const auto input = dir.path() / "vias.txt";
        tsn::test::writeFile(input, out.str());
        return tsn::test::runTool({tsn::test::pythonProgram(), (tsn::test::sourceDir() / "via_array_check.py").string(),
                                   input.string()})
            .output;
    }
    std::string areaLine() const {
        const pcb::FreeViaMatrix& m = pcb::freeViaMatrix();
        std::ostringstream s;
        s << "area " << m.spacing - m.tolerance << " " << m.spacing + m.tolerance << " " << m.peripheryOnly;
        // Stops before the closing point: of the seven stored corners six are written.
        // copperArea() must have run first, or the line carries no corners.
        for (size_t k = 0; k + 1 < area.size(); ++k)
            s << " " << area[k][0] << " " << area[k][1];
        return s.str();
    }
    DbRec h{};
    int net = 0;
    std::vector<std::array<int32_t, 2>> area;
};

TEST_F(ViaArray, ARectangleInRouteModeGetsViasClearOfPadsTracksAndEachOther) {
    TSN_REQUIRE_PYTHON("shapely");
    startHost();
    ASSERT_EQ(pcb::UrObjValidate(0), 1) << pcb::routerMessage();
    const int32_t x1 = h.maxX, y1 = h.maxY, x2 = h.minX, y2 = h.minY; // corners in any order
    const int16_t before = h.compCount;
    AltPush();
    const int added = pcb::ViaArrayFill(x1, y1, x2, y2, 0);
    // Must come before AltPop, since it reads the entries of the open level.
    const std::vector<Via> vias = levelVias();
    AltPop(1);
    ASSERT_GT(added, 5);
    ASSERT_EQ(int(vias.size()), added);
    // Numbering starts at 1 because the board has no free vias yet: three vias would be ~FV1, ~FV2
    // and ~FV3.
    for (int i = 0; i < added; ++i)
        EXPECT_EQ(vias[size_t(i)].name, "~FV" + std::to_string(i + 1));
    DbGet(&h);
    EXPECT_EQ(h.compCount, before + added) << "the vias are components after the level is kept";
    uint8_t c[CompRec::size];
    // New components are numbered after the existing ones, so before + 1 is the first via. Its
    // group and lock must be those set in the matrix.
    CompGet(before + 1, c);
    EXPECT_EQ(getField(c, CompRec::group), 3);
    EXPECT_TRUE(getField(c, CompRec::state) & CompStateLocked);
    std::ostringstream rect;
    rect << "rect " << h.minX << " " << h.minY << " " << h.maxX << " " << h.maxY;
    // The second check() call runs only on failure, to print the script's full answer.
    EXPECT_EQ(check(vias, rect.str()).substr(0, 2), "ok") << check(vias, rect.str());
}

TEST_F(ViaArray, ACopperAreaAndTheOutlineSwitchKeepTheViasInsideTheirBand) {
    TSN_REQUIRE_PYTHON("shapely");
    const int32_t id = copperArea();
    host = std::make_unique<pcb::EngineHost>(); // no router: the quad tree serves
    for (int periphery : {0, 1}) {
        pcb::freeViaMatrix().peripheryOnly = periphery;
        AltPush();
        const int added = pcb::ViaArrayFill(h.minX, h.minY, h.maxX, h.maxY, id);
        const std::vector<Via> vias = levelVias();
        // Dropping the level takes the vias away again, so the second pass starts from the same
        // board as the first.
        AltPop(0);
        EXPECT_GT(added, 3) << "periphery " << periphery;
        EXPECT_EQ(int(vias.size()), added);
        const std::string out = check(vias, areaLine());
        EXPECT_EQ(out.substr(0, 2), "ok") << "periphery " << periphery << ": " << out;
    }
    // The rectangle's outline only.
    AltPush();
    // peripheryOnly is still 1 from the last pass of the loop. The rectangle is inset by two grids
    // in x and half a grid in y, so its outline differs from the board's.
    const int32_t x1 = h.minX + 2 * kGrid, y1 = h.minY + kGrid / 2, x2 = h.maxX - 2 * kGrid, y2 = h.maxY - kGrid / 2;
    EXPECT_GT(pcb::ViaArrayFill(x1, y1, x2, y2, 0), 3);
    const std::vector<Via> onOutline = levelVias();
    AltPop(0);
    std::ostringstream outline;
    outline << "outline " << x1 << " " << y1 << " " << x2 << " " << y2;
    const std::string out = check(onOutline, outline.str());
    EXPECT_EQ(out.substr(0, 2), "ok") << out;
}

TEST_F(ViaArray, AnInterruptEndsTheFillWithNothingAndBadSettingsPlaceNothing) {
    startHost();
    AltPush();
    // Pressed before the call, so the key is already waiting when the fill polls for it.
    host->pressKey(pcb::PollKey::Escape);
    EXPECT_EQ(pcb::ViaArrayFill(h.minX, h.minY, h.maxX, h.maxY, 0), 0);
    AltPop(0);
    // Clears the interrupt, so that the zeros below come from the settings and not from the
    // Escape.
    pcb::AskInterruptReset();
    pcb::freeViaMatrix().xPitch = 0;
    AltPush();
    EXPECT_EQ(pcb::ViaArrayFill(h.minX, h.minY, h.maxX, h.maxY, 0), 0) << "no pitch";
    AltPop(0);
    // Each setting is put back before the next is spoiled, leaving a single cause for each zero.
    pcb::freeViaMatrix().xPitch = kGrid;
    pcb::freeViaMatrix().footprint = 0;
    AltPush();
    EXPECT_EQ(pcb::ViaArrayFill(h.minX, h.minY, h.maxX, h.maxY, 0), 0) << "no via footprint";
    AltPop(0);
    pcb::freeViaMatrix().footprint = int16_t(FrViaGetFootprint(1));
    // All settings are valid again here; what is missing is the AltPush.
    EXPECT_EQ(pcb::ViaArrayFill(h.minX, h.minY, h.maxX, h.maxY, 0), 0) << "no edit level";
}

} // namespace
} // namespace autoroutetest
