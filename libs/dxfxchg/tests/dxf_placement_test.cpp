// Where the import places what a drawing holds: block references (base point, turn, scale,
// mirror, nesting), the drawing's UCS origin and a turned component, each compared with where
// ezdxf itself places the same entities.
#include "dxf_entry.h"
#include "dxf_fixture.h"
#include "dxf_runtime.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include "tsn_test/support.h"

#include <array>
#include <cmath>
#include <map>
#include <sstream>

namespace {

using namespace dxftest;
using namespace boarddb;
namespace fs = std::filesystem;

constexpr double kBase = 60000; // base units per inch in the test's technology

// ezdxf's placement: per case, the box of each layer, the pads' centres and the texts.
struct Expected {
    std::map<std::string, std::array<double, 4>> boxes;
    std::vector<std::array<double, 2>> pads;
    std::vector<std::array<double, 3>> texts;
};

std::map<std::string, Expected> readExpected(const std::string& output) {
    std::map<std::string, Expected> out;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string name, what;
        l >> name >> what;
        Expected& e = out[name];
        if (what == "PAD") {
            std::array<double, 2> p{};
            l >> p[0] >> p[1];
            e.pads.push_back(p);
        } else if (what == "TEXT") {
            std::array<double, 3> t{};
            l >> t[0] >> t[1] >> t[2];
            e.texts.push_back(t);
        } else {
            std::array<double, 4> b{};
            l >> b[0] >> b[1] >> b[2] >> b[3];
            e.boxes[what] = b;
        }
    }
    return out;
}

// The box of the design's obstacles of one kind on the board, arcs included and widths left
// out, in inches; a component's obstacles are placed by its position and rotation.
std::array<double, 4> boardBox(uint8_t kind) {
    std::array<double, 4> box{1e9, 1e9, -1e9, -1e9};
    for (int32_t o = 1; o <= dxfHeader().obsCount; ++o) {
        std::vector<uint8_t> r(ObsRec::bufferSize);
        ObsGet(o, r.data());
        if (getField(r.data(), ObsRec::obsKind) != kind)
            continue;
        setField(r.data(), ObsRec::width, int32_t(0));
        if (const int16_t owner = getField(r.data(), ObsRec::owner); owner < 0) {
            uint8_t c[CompRec::size];
            CompGet(-owner, c);
            ObsRotate(r.data(), getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation));
        }
        ObsCalcMinMax(r.data());
        const DbBox b = getBox(r.data(), ObsRec::extents);
        box = {std::min(box[0], b.left / kBase), std::min(box[1], b.bottom / kBase), std::max(box[2], b.right / kBase),
               std::max(box[3], b.top / kBase)};
    }
    return box;
}

class DxfPlacementTest : public DxfDesignTest {
protected:
    tsn::test::TempDir dir{"dxf-", true}; // the run log goes to the current folder
    std::map<std::string, Expected> expected;
    void SetUp() override {
        DxfDesignTest::SetUp();
        std::string output;
        if (!runScript("place_dxf.py", {dir.path().string()}, output))
            FAIL() << output;
        expected = readExpected(output);
    }
    int import(const std::string& name, const fs::path& mapping) {
        dxfxchg::CdxfqelDialog d;
        d.dxfFile = (dir.path() / (name + ".dxf")).string();
        d.technologyFile = writeTechnology(dir.path()).string();
        d.mappingFile = mapping.string();
        d.designName = (dir.path() / (name + ".qel")).string();
        d.purge = 1;
        return dxfxchg::RunImport(d, true);
    }
};

TEST_F(DxfPlacementTest, BlockReferencesAndTheUcsOriginPlaceEntitiesAsEzdxfDoes) {
    TSN_REQUIRE_PYTHON("ezdxf");
    const std::map<std::string, uint8_t> kinds{
        {"OUTLINE", ObsKindBoardOutline}, {"KEEPOUT_TOP", ObsKindTraceKeepout}, {"COPPER_TOP", ObsKindFreeTrace}};
    // base_turned, base_scaled: a block with its base point away from (0, 0); mirrored,
    // mirrored_turned: a bulge and an arc under a negative scale; half_turn: both scales negative;
    // nested: a mirrored block in a turned, scaled one; ucs: a keep-out in a drawing whose UCS
    // origin is (1, 1).
    for (const char* name :
         {"base_turned", "base_scaled", "mirrored", "mirrored_turned", "half_turn", "nested", "ucs"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(expected.count(name));
        const uint8_t before = GetActiveDatabase();
        ASSERT_EQ(import(name, mappingFile()), 1) << dxfxchg::runtime().log;
        for (const auto& [layer, want] : expected[name].boxes) {
            SCOPED_TRACE(layer);
            const std::array<double, 4> got = boardBox(kinds.at(layer));
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(got[size_t(i)], want[size_t(i)], 0.002) << "coordinate " << i;
        }
        DeleteActiveDatabase();
        SetActiveDatabase(before);
    }
}

// Pads, outline and text of a component turned by the mapping hold offsets in the component's
// unturned frame, so that placing the component by its rotation puts them where they were drawn.
TEST_F(DxfPlacementTest, ATurnedComponentKeepsWhatItOwnsWhereItWasDrawn) {
    TSN_REQUIRE_PYTHON("ezdxf");
    const fs::path mapping = dir.path() / "component.ini";
    tsn::test::writeFile(mapping, "[VERSION]\nINI_VERSION = 2.00\n[LAYER]\nCOMP_NAME = J1\nCOMP_ORIGIN = 1, 1\n"
                                  "COMP_ROTATION = 1.5707963267948966\nCOMP_PADS_THRU = PADS\n"
                                  "COMP_FREE_TRACK_TOP = SILK\n[TEXT]\nTOP = NOTE\n");
    ASSERT_EQ(import("component", mapping), 1) << dxfxchg::runtime().log;
    const Expected& want = expected["component"];
    ASSERT_EQ(dxfHeader().compCount, 1);
    uint8_t c[CompRec::size];
    CompGet(1, c);
    const int32_t cx = getField(c, CompRec::x), cy = getField(c, CompRec::y);
    ASSERT_EQ(getField(c, CompRec::rotation), 5400);
    // A quarter turn counter-clockwise takes the offset (dx, dy) to (-dy, dx).
    std::vector<uint8_t> fp(SymRec::bufferSize);
    SymGet(getField(c, CompRec::footprint), fp.data());
    ASSERT_EQ(getField(fp.data(), SymRec::padCount), int32_t(want.pads.size()));
    std::vector<std::array<double, 2>> pads;
    for (int32_t i = 0; i < getField(fp.data(), SymRec::padCount); ++i) {
        const uint8_t* p = element(fp.data(), SymRec::pads, i);
        pads.push_back({(cx - getField(p, SymPad::y)) / kBase, (cy + getField(p, SymPad::x)) / kBase});
    }
    std::vector<std::array<double, 2>> drawn = want.pads;
    std::sort(pads.begin(), pads.end());
    std::sort(drawn.begin(), drawn.end());
    for (size_t i = 0; i < pads.size(); ++i) {
        EXPECT_NEAR(pads[i][0], drawn[i][0], 1e-4);
        EXPECT_NEAR(pads[i][1], drawn[i][1], 1e-4);
    }
    const std::array<double, 4> box = boardBox(getField([] {
        std::vector<uint8_t> r(ObsRec::bufferSize);
        ObsGet(1, r.data());
        return r;
    }().data(), ObsRec::obsKind));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(box[size_t(i)], want.boxes.at("SILK")[size_t(i)], 1e-4) << "coordinate " << i;
    ASSERT_EQ(dxfHeader().textCount, 1);
    ASSERT_EQ(want.texts.size(), 1u);
    uint8_t t[TextRec::size];
    TextGet(1, t);
    EXPECT_NEAR((cx - getField(t, TextRec::y)) / kBase, want.texts[0][0], 1e-4);
    EXPECT_NEAR((cy + getField(t, TextRec::x)) / kBase, want.texts[0][1], 1e-4);
    EXPECT_EQ((getField(t, TextRec::rotation) + 5400) % 21600, int32_t(std::lround(want.texts[0][2] * 60)));
}

} // namespace
