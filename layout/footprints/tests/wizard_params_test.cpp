// The styles' parameter records in the program INI file and the page's first display.
#include "pcb/footprints/pad_array_params.h"

#include "pcb/program_ini.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace pcb::fp {
namespace {

// A page keeps a reference to its alphabet (the sheet's, which the Alphabet dialog edits).
const ArrayAlphabet jedecForParams = ArrayAlphabet::jedec();

// Gives every test an INI file of its own in a temporary directory and points the program at it,
// so the user's settings are neither read nor written.
class WizardParams : public ::testing::Test {
protected:
    void SetUp() override {
        // The file starts with an unrelated section and no wizard records, so what a test finds
        // there it has written itself.
        tsn::test::writeFile(dir.path() / "NimbPCB.ini", "[PREFERENCES]\n");
        setProgramIniPath(dir.path() / "NimbPCB.ini");
    }
    // The INI path is global to the program; clearing it keeps later tests from using this
    // directory.
    void TearDown() override { setProgramIniPath({}); }
    std::string ini() const { return tsn::test::readFile(dir.path() / "NimbPCB.ini"); }
    tsn::test::TempDir dir{"pcb-footprints-ini-"};
    BaseUnits mils{1.0 / 60000, 1};
};

TEST_F(WizardParams, RecordRoundTripsThroughItsSection) {
    PadArrayParams p = defaultParams(ArrayStyle::ChipCarrier);
    p.xNumber = 11;
    p.xSpacing = 0.025;
    p.angle = "90 30";
    p.pin1PadName = "SMD 60X20";
    p.createSilkscreen = true;
    ASSERT_TRUE(saveParams(ArrayStyle::ChipCarrier, p));
    // The raw text is checked as well as the reloaded record, since a wrong section or key name
    // used alike by save and load would still round-trip.
    EXPECT_NE(ini().find("[FOOTPRINT_WIZARD_PAGECHIPCARRIER]"), std::string::npos);
    EXPECT_NE(ini().find("XSPACING=0.025000"), std::string::npos);
    const PadArrayParams back = loadParams(ArrayStyle::ChipCarrier);
    EXPECT_EQ(back.xNumber, 11);
    EXPECT_DOUBLE_EQ(back.xSpacing, 0.025);
    EXPECT_EQ(back.angle, "90 30");
    EXPECT_EQ(back.pin1PadName, "SMD 60X20");
    EXPECT_TRUE(back.createSilkscreen);
    // This field was never set above, so it shows that a default also survives the trip.
    EXPECT_EQ(back.centerCorner, 2);
}

TEST_F(WizardParams, ADesktopWithADecimalCommaStillWritesPoints) {
    // The locale object stays alive to the end of the test, so saving and loading both run under
    // the comma. Formatting that follows the locale would write 1,500000, and parsing that follows
    // it would stop at the point and read 1.
    tsn::test::ScopedCommaLocale comma;
    TSN_REQUIRE_COMMA_LOCALE(comma);
    PadArrayParams p = defaultParams(ArrayStyle::Circular);
    p.radius = 1.5;
    p.xSpacing = 0.05;
    ASSERT_TRUE(saveParams(ArrayStyle::Circular, p));
    EXPECT_NE(ini().find("RADIUS=1.500000"), std::string::npos) << ini();
    EXPECT_NE(ini().find("XSPACING=0.050000"), std::string::npos) << ini();
    const PadArrayParams back = loadParams(ArrayStyle::Circular);
    EXPECT_DOUBLE_EQ(back.radius, 1.5);
    EXPECT_DOUBLE_EQ(back.xSpacing, 0.05);
}

TEST_F(WizardParams, ValuesAsAHandEditedFileHasThem) {
    UWriteProfileString("FOOTPRINT_WIZARD_PAGEGRIDARRAY", "SHOWPADNAMES", "yes");
    // Of these switches, yes counts as true, while on and an empty value count as false.
    UWriteProfileString("FOOTPRINT_WIZARD_PAGEGRIDARRAY", "SHOWDRILLHOLE", "on");
    UWriteProfileString("FOOTPRINT_WIZARD_PAGEGRIDARRAY", "ADDNOTCH", "");
    // The leading digits are taken and the rest dropped, giving 12. The nan below is read as 0, so
    // it never enters the geometry.
    UWriteProfileString("FOOTPRINT_WIZARD_PAGEGRIDARRAY", "XNUMBER", "12;columns");
    UWriteProfileString("FOOTPRINT_WIZARD_PAGEGRIDARRAY", "YSPACING", "nan");
    UWriteProfileString("FOOTPRINT_WIZARD_PAGEGRIDARRAY", "DEFAULTPADNAME", std::string(300, 'P'));
    const PadArrayParams p = loadParams(ArrayStyle::GridArray);
    EXPECT_TRUE(p.showPadNames);
    EXPECT_FALSE(p.showDrillHole);
    EXPECT_FALSE(p.addNotch);
    EXPECT_EQ(p.xNumber, 12);
    EXPECT_EQ(p.ySpacing, 0.0);
    EXPECT_EQ(p.defaultPadName, ""); // an over-long name is not cut into another padstack's name
}

TEST_F(WizardParams, OversizedStoredArrayShowsTheDefaults) {
    UWriteProfileString("FOOTPRINT_WIZARD_PAGEGRIDARRAY", "XNUMBER", "10");
    // Records hold inches: ten columns make 9*100 = 900 inches, far above the 32 inch limit.
    UWriteProfileString("FOOTPRINT_WIZARD_PAGEGRIDARRAY", "XSPACING", "100");
    std::vector<std::string> notices;
    PadArrayPage page(ArrayStyle::GridArray, mils, jedecForParams,
                      [&](const std::string& t, const std::string&) { notices.push_back(t); });
    page.show(false);
    EXPECT_EQ(page.live().x.count, 1);
    EXPECT_EQ(page.live().x.spacing, 0);
    // Falling back to the defaults happens silently; the notice callback is not used for stored
    // values.
    EXPECT_TRUE(notices.empty());
    // Pad counts beyond a footprint from a hand-edited file fall back the same way.
    UWriteProfileString("FOOTPRINT_WIZARD_PAGEGRIDARRAY", "XSPACING", "0.001");
    UWriteProfileString("FOOTPRINT_WIZARD_PAGEGRIDARRAY", "YNUMBER", "3000");
    page.show(false);
    EXPECT_EQ(page.live().y.count, 1);
}

TEST_F(WizardParams, EditsReachTheFileOnlyThroughTheRecord) {
    // Kept as whole text, so a write to any section would be noticed.
    const std::string before = ini();
    PadArrayPage page(ArrayStyle::DualQuad, mils, jedecForParams, nullptr);
    page.show(false);
    ASSERT_TRUE(page.setItem(false, PadArrayPage::Item::Count, 7));
    ASSERT_TRUE(page.setItem(true, PadArrayPage::Item::Spacing, 300));
    EXPECT_EQ(ini(), before); // Cancel leaves the file as it was
    // The record is taken from the live state and turned back into inches: 300 mils become 0.3.
    // Writing it to the file is a separate step, left to saveParams.
    const PadArrayParams record = page.record();
    EXPECT_EQ(record.yNumber, 7);
    EXPECT_DOUBLE_EQ(record.xSpacing, 0.3);
    ASSERT_TRUE(saveParams(ArrayStyle::DualQuad, record));
    EXPECT_EQ(loadParams(ArrayStyle::DualQuad).yNumber, 7);
}

} // namespace
} // namespace pcb::fp
