// Footprints made from pad arrays: the records written into the active database, saved as a
// library and read back by an independent reader of the record files; and the refusals that
// leave the database untouched.
#include "footprint_fixture.h"

#include "pcb/footprints/footprint_creation.h"
#include "pcb/footprints/pad_array_params.h"

#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/padstacks.h"

#include <algorithm>

namespace pcb::fp {
namespace {

using fptest::unitsPerMil;

// Starts each test with a fresh design that holds a round and a square padstack, both 60 mils
// across. A test takes a page from live(), adjusts it, builds the pads with layoutOf() and creates
// the footprint; saved() then writes the database out and reads it back.
class FootprintCreation : public ::testing::Test {
protected:
    void SetUp() override {
        fptest::newFootprintDesign(dir.path() / "lib.qel");
        round = fptest::addPadstack("RND60", 1, 30 * unitsPerMil);
        square = fptest::addPadstack("SQ60", 2, 30 * unitsPerMil);
    }
    void TearDown() override { DeleteActiveDatabase(); }

    // A page of the style with both padstacks set, shown from defaults (mils).
    PadArrayLiveState live(ArrayStyle style, const std::string& padstack) {
        PadArrayLiveState l = liveFromParams(style, defaultParams(style), units);
        l.defaultPadstack = l.pin1Padstack = padstack;
        return l;
    }
    // The pad sizes are set directly, 30 mils to each side, and are not read from the padstack
    // that the page names.
    PadArrayLayout layoutOf(const PadArrayLiveState& l) {
        PadArrayLayout layout;
        layout.defaultPad.xExtent[0] = layout.defaultPad.xExtent[1] = 30 * unitsPerMil;
        layout.defaultPad.yExtent[0] = layout.defaultPad.yExtent[1] = 30 * unitsPerMil;
        layout.pin1Pad = layout.defaultPad;
        rebuildPadArray(l, ArrayAlphabet::jedec(), units, layout);
        return layout;
    }
    // Reads the file through a separate reader, so the checks do not depend on the code that wrote
    // it. Tests calling this first pass TSN_REQUIRE_PYTHON.
    fptest::FileContents saved() {
        const auto path = dir.path() / "saved.llb";
        EXPECT_TRUE(fptest::saveAsLibrary(path));
        return fptest::readRecordFile(path);
    }

    tsn::test::TempDir dir{"pcb-footprints-"};
    // One base unit is 1/60000 inch, 60 to the mil, and lengths are shown in mils. live() and
    // layoutOf() both use this member, so a test that changes it must do so before calling them.
    BaseUnits units{1.0 / 60000, 1};
    int32_t round = 0, square = 0;
};

TEST_F(FootprintCreation, ChipCarrierReadBackPadByPad) {
    TSN_REQUIRE_PYTHON();
    PadArrayLiveState l = live(ArrayStyle::ChipCarrier, "SQ60");
    // Three and two pads on the sides give 2 * (3 + 2) = 10 pads, as in the footprint's name.
    l.x.count = 3;
    l.y.count = 2;
    l.x.spacing = l.y.spacing = 50;
    l.staggerW = l.staggerZ = 100;
    l.x.alphabetic = false;
    const PadArrayLayout layout = layoutOf(l);
    const CreationResult r = createFootprintFromArray(l, layout, "QFP10");
    ASSERT_TRUE(r.ok) << r.message;

    const fptest::FileContents file = saved();
    ASSERT_EQ(file.footprints.size(), 1u) << file.footprints.back().name;
    const fptest::FileFootprint& fp = file.footprints[0];
    EXPECT_EQ(fp.name, "QFP10");
    ASSERT_EQ(fp.pads.size(), layout.pads.size());
    // Pads are compared by index, so their order in the file has to match the layout too.
    for (size_t i = 0; i < fp.pads.size(); ++i) {
        EXPECT_EQ(fp.pads[i].name, layout.pads[i].name);
        EXPECT_EQ(fp.pads[i].x, layout.pads[i].x);
        EXPECT_EQ(fp.pads[i].y, layout.pads[i].y);
    }
    // The sides turned by a quarter, a half and three quarters get copies, shared along a side.
    for (const char* copy : {"SQ60(90.00)", "SQ60(180.00)", "SQ60(270.00)"})
        EXPECT_EQ(std::count(file.padstacks.begin(), file.padstacks.end(), copy), 1) << copy;
    // Pads 2 and 3 lie on the same side and therefore use one padstack copy between them.
    EXPECT_EQ(fp.pads[3].padstack, fp.pads[2].padstack);
    EXPECT_EQ(file.components, 1);
    // MetricTextsAndTheDatum checks what the five texts contain.
    ASSERT_EQ(file.texts.size(), 5u);
}

TEST_F(FootprintCreation, RoundPadstacksAreNeverCopied) {
    TSN_REQUIRE_PYTHON();
    PadArrayLiveState l = live(ArrayStyle::Circular, "RND60");
    l.x.count = 8;
    l.radius = 300;
    // The pads stand 45 degrees apart, but a round pad looks the same at any angle, so each one
    // keeps the padstack from the fixture.
    l.angleStep = 2700;
    ASSERT_TRUE(createFootprintFromArray(l, layoutOf(l), "RING8").ok);
    const fptest::FileContents file = saved();
    EXPECT_EQ(file.padstacks.size(), 3u); // the via and the two of the fixture
    for (const fptest::FilePad& p : file.footprints.at(0).pads)
        EXPECT_EQ(p.padstack, round);
}

TEST_F(FootprintCreation, DualInlineSilkscreenWithNotch) {
    TSN_REQUIRE_PYTHON();
    PadArrayLiveState l = live(ArrayStyle::DualQuad, "RND60");
    l.y.count = 8;
    l.x.spacing = 300;
    l.y.spacing = 100;
    l.createSilkscreen = true;
    l.addNotch = true;
    // Outline spacings are in base units, while the pad spacings above are in the units shown,
    // here mils.
    l.silkSpacing = 50 * unitsPerMil;
    ASSERT_TRUE(createFootprintFromArray(l, layoutOf(l), "DIP16").ok);
    const fptest::FileContents file = saved();
    ASSERT_EQ(file.obstacles.size(), 2u); // assembly and silkscreen
    // 50 mils inside the columns at 0 and 300 mils, 50 mils beyond the rows; the notch is a
    // fifth of the width (40 mils), centred, down to pin 1's y.
    const std::string corners = "3000,3000;7800,3000;7800,0;10200,0;10200,3000;15000,3000;15000,-45000;"
                                "3000,-45000;3000,3000";
    const std::string asy = std::to_string(LevFind("ASYTOP")), sst = std::to_string(LevFind("SSTOP"));
    // The 9 is the number of corners in the list, which repeats the first one to close the
    // outline. Both layers get the same shape.
    EXPECT_EQ(file.obstacles[0], "7 " + asy + " 9 " + corners);
    EXPECT_EQ(file.obstacles[1], "7 " + sst + " 9 " + corners);
}

TEST_F(FootprintCreation, ChipCarrierOutlineIsASquareAroundTheCentre) {
    PadArrayLiveState l = live(ArrayStyle::ChipCarrier, "RND60");
    l.x.count = 4;
    l.y.count = 6;
    l.x.spacing = l.y.spacing = 50;
    l.staggerW = l.staggerZ = 80;
    l.createSilkscreen = l.createPlaceOutline = true;
    l.silkSpacing = 200 * unitsPerMil;
    l.placeSpacing = 10 * unitsPerMil;
    l.placeHeight = 100 * unitsPerMil;
    const PadArrayLayout layout = layoutOf(l);
    ASSERT_TRUE(createFootprintFromArray(l, layout, "PLCC20").ok);
    const DbRec h = fptest::designHeader();
    // The silkscreen choice writes two outlines, assembly and silkscreen, and the place outline is
    // the third.
    EXPECT_EQ(h.obsCount, 3);
    std::vector<uint8_t> sym(boarddb::SymRec::bufferSize);
    SymGet(1, sym.data());
    // The footprint's origin is the centre of the array and not pin 1.
    EXPECT_EQ(boarddb::getField(sym.data(), boarddb::SymRec::originX), layout.centreX);
}

TEST_F(FootprintCreation, MetricTextsAndTheDatum) {
    // SetUp has already made a design in mils, which must go before the metric one is created.
    DeleteActiveDatabase();
    fptest::newFootprintDesign(dir.path() / "metric.qel", true);
    fptest::addPadstack("RND60", 1, 30 * unitsPerMil);
    // One base unit is now a nanometre, as an inch has 25400000 of them, and lengths are shown in
    // millimetres. It is set here because live() and layoutOf() below read it.
    units = {1.0 / 25400000, 4};
    PadArrayLiveState l = live(ArrayStyle::GridArray, "RND60");
    l.x.count = 2;
    l.x.spacing = 1.27;
    const CreationResult r = createFootprintFromArray(l, layoutOf(l), "SIP2");
    ASSERT_TRUE(r.ok) << r.message;
    TSN_REQUIRE_PYTHON();
    const fptest::FileContents file = saved();
    const std::string ast = std::to_string(LevFind("AST")), sst = std::to_string(LevFind("SST"));
    // The footprint-name text shows the name itself once stored.
    EXPECT_EQ(file.texts, (std::vector<std::string>{ast + " 2 SIP2 0", ast + " 3 &Pack 3000000",
                                                    ast + " 7 &Value 6000000", ast + " 1 &Comp 9000000",
                                                    sst + " 1 &Comp 9000000"}));
    EXPECT_EQ(file.footprints.at(0).pads.at(1).x, 1270000); // 1.27 mm in nanometres
}

// Each case spoils one thing in an otherwise good request. The header's counts are taken before
// the first case and after the last, so a record left behind by any refusal would show.
TEST_F(FootprintCreation, RefusalsWriteNothing) {
    PadArrayLiveState l = live(ArrayStyle::GridArray, "RND60");
    l.x.count = 2;
    l.x.spacing = 100;
    const PadArrayLayout good = layoutOf(l);
    PadArrayLiveState zero = l;
    // Without a pitch both pads land on the same point.
    zero.x.spacing = 0;
    PadArrayLiveState unnamed = l;
    unnamed.pattern = "%Q"; // every pad named the same
    PadArrayLiveState noPadstack = l;
    // The layout itself stays good in this case, so the refusal can come only from the missing
    // padstack.
    noPadstack.pin1Padstack = "MISSING";
    PadArrayLiveState empty = live(ArrayStyle::DualQuad, "RND60");
    empty.x.count = empty.y.count = 1;
    const struct {
        const char* what;
        PadArrayLiveState live;
        PadArrayLayout layout;
        std::string name, message;
    } cases[] = {
        {"zero pitch", zero, layoutOf(zero), "Z", "Pads 1 and 2 lie on the same spot."},
        {"duplicate names", unnamed, layoutOf(unnamed), "D", "Pads 1 and 2 are both named '%Q'."},
        {"no padstack", noPadstack, good, "P", "The footprint needs a padstack"},
        {"no pads", empty, layoutOf(empty), "E", "The array has no pads"},
        {"long name", l, good, std::string(101, 'N'), "Footprint name is limited to 100 characters."},
        {"empty name", l, good, "", "A footprint name must be entered."},
    };
    const DbRec before = fptest::designHeader();
    for (const auto& c : cases) {
        const CreationResult r = createFootprintFromArray(c.live, c.layout, c.name);
        EXPECT_FALSE(r.ok) << c.what;
        // Looks for the expected words anywhere in the message, which may say more than that.
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.what << ": " << r.message;
    }
    const DbRec after = fptest::designHeader();
    EXPECT_EQ(after.footprintCount, before.footprintCount);
    EXPECT_EQ(after.padstackCount, before.padstackCount);
    EXPECT_EQ(after.textCount, before.textCount);
    // A name of 100 characters is just within the limit, where 101 was refused above. It also
    // shows that the database still takes a footprint after the refusals.
    ASSERT_TRUE(createFootprintFromArray(l, good, std::string(100, 'N')).ok);
    EXPECT_FALSE(createFootprintFromArray(l, good, std::string(100, 'N')).ok); // the name exists now
}

TEST(RotatedPadstackName, Degrees) {
    // The angle is given in minutes and written in degrees with two decimals: 5400 / 60 = 90.00.
    EXPECT_EQ(rotatedPadstackName("P1", 5400), "P1(90.00)");
    EXPECT_EQ(rotatedPadstackName("P1", 21600), "P1(360.00)");
    // A full turn keeps its 360.00, but anything beyond it wraps: 21601 leaves one minute, 1 / 60
    // = 0.0167, written as 0.02.
    EXPECT_EQ(rotatedPadstackName("P1", 21601), "P1(0.02)");
}

} // namespace
} // namespace pcb::fp
