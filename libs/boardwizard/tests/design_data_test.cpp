// The design data: the first run's choices, the user's choices kept between runs, the size
// check against the technology's limits and the tooling holes as the grid shows them.
#include "wizard_fixture.h"

#include "boardwizard/design_data.h"
#include "boardwizard/technology.h"

#include "boarddb/database.h"
#include "platform/registry.h"

#include <cmath>

namespace wizardtest {
namespace {

using namespace boardwizard;

using DesignData = WizardTest;

// Plants one text value under the registry key from which the design data read the kept choices,
// so a test can feed the constructor values that the class would not have stored itself.
void putSetting(const char* name, const std::string& value) {
    auto ref = platform::Registry::open("Software\\Tessarine\\1.1\\BoardWizard");
    ASSERT_TRUE(ref);
    ref->registry.writeString(ref->key + "\\Create PCB Wizard", name, value);
}

TEST_F(DesignData, AFirstRunOnAnImperialInstallation) {
    // The names are declared outside the block because they are looked up again after the design
    // data are gone, when each lookup must return 0.
    std::string names[5];
    {
        CPCBDesignData d(0, nullptr);
        EXPECT_EQ(d.unitSet, &ImperialUnits);
        EXPECT_EQ(d.units, UnitMils);
        // Lengths are in base units, 60000 to the inch: 240000 is 4 inches or 4000 mils, and the
        // hole values of 6600 are 0.11 inch.
        EXPECT_EQ(d.sizeX, 240000);
        EXPECT_EQ(d.sizeY, 240000);
        EXPECT_EQ(d.precision, 2);
        EXPECT_EQ(d.technology, Standard2Layer);
        for (const ToolingHole& h : d.holes) {
            EXPECT_EQ(h.enabled, 1);
            EXPECT_EQ(h.offsetX, 6600);
            EXPECT_EQ(h.offsetY, 6600);
            EXPECT_EQ(h.diameter, 6600);
        }
        for (int kind = 0; kind <= 4; ++kind) {
            names[kind] = d.databaseOf(kind);
            EXPECT_NE(FindDatabaseName(names[kind].c_str()), 0) << kind;
        }
        // 240000 * 1000 / 60000 gives 4000, and a precision of 2 prints three decimals. The
        // precision is thus one less than the number of decimals.
        EXPECT_EQ(d.FormatValue(d.toDisplay(d.sizeX), true), "4000.000 mil");
    }
    // The template databases go with the design data.
    for (const std::string& name : names)
        EXPECT_EQ(FindDatabaseName(name.c_str()), 0) << name;
}

TEST_F(DesignData, FormatsAndUnits) {
    CPCBDesignData d(0, nullptr);
    d.units = UnitInches;
    d.precision = 1;
    EXPECT_EQ(d.FormatValue(2.5, true), "2.50 in");
    EXPECT_EQ(d.FormatValue(2.5, false), "2.50");
    // perBase is the size of one base unit in the display unit, so a stored length times perBase
    // is the length shown: 60000 * 2.54 / 60000 is 2.54 cm for one inch.
    struct Row {
        int32_t units;
        const char* name;
        const char* abbreviation;
        int width;
        double perBase;
    };
    for (const Row& r :
         {Row{UnitMils, "Mills", "mil", 7, 1000.0 / 60000}, Row{UnitInches, "Inches", "in", 4, 1.0 / 60000},
          Row{UnitCentimetres, "Centimeters", "cm", 4, 2.54 / 60000},
          Row{UnitMillimetres, "Millimeters", "mm", 5, 25.4 / 60000},
          Row{UnitMicrons, "Microns", "um", 8, 25400.0 / 60000}}) {
        d.units = r.units;
        EXPECT_EQ(d.UnitsName(false), r.name);
        EXPECT_EQ(d.UnitsAbbreviation(), r.abbreviation);
        EXPECT_EQ(d.DisplayWidth(), r.width);
        EXPECT_DOUBLE_EQ(d.BaseUnitSize(), r.perBase);
    }
}

TEST_F(DesignData, ChoicesAreKeptAndBadOnesIgnored) {
    {
        // The fields are assigned directly, with no call to save. The choices are written when the
        // object goes out of scope, and the constructor in the next block reads them back.
        CPCBDesignData d(0, nullptr);
        d.units = UnitInches;
        d.technology = Standard4Layer;
        d.standardTechnology = Standard4Layer;
        d.origin = 3;
        d.sizeX = 300000; // 5 by 2 inches
        d.sizeY = 120000;
        // The four values are enabled, offset X, offset Y and diameter: a hole switched off still
        // keeps its place and size.
        d.holes[2] = {0, 1200, 2400, 7200};
        d.outputPath = (dir.path() / "mine.qel").string();
    }
    {
        CPCBDesignData d(0, nullptr);
        EXPECT_EQ(d.units, UnitInches);
        EXPECT_EQ(d.technology, Standard4Layer);
        EXPECT_EQ(d.origin, 3);
        EXPECT_EQ(d.sizeX, 300000);
        EXPECT_EQ(d.sizeY, 120000);
        EXPECT_EQ(d.holes[2].enabled, 0);
        EXPECT_EQ(d.holes[2].offsetX, 1200);
        EXPECT_EQ(d.holes[2].diameter, 7200);
        EXPECT_EQ(d.outputPath, (dir.path() / "mine.qel").string());
    }
    // Out of range, damaged or impossible values keep what was there.
    putSetting("Technology", "7");
    putSetting("Units Precision", "-1");
    putSetting("X Dimension", "nan");
    putSetting("Tooling Hole Diameter0", "1e300");
    {
        CPCBDesignData d(0, nullptr);
        EXPECT_EQ(d.technology, Standard4Layer); // from "Standard Technology"
        EXPECT_EQ(d.units, UnitInches);
        // Each damaged value falls back on its own: the precision to 2, the X size to 240000 and
        // the diameter to 6600, while the Y size of 120000 saved earlier survives beside the
        // refused X.
        EXPECT_EQ(d.precision, 2);
        EXPECT_EQ(d.sizeX, 240000) << "the unit set's size";
        EXPECT_EQ(d.sizeY, 120000);
        EXPECT_EQ(d.holes[0].diameter, 6600);
    }
    putSetting("Design Units", "5");
    // The temporary also stores its choices when it is destroyed, so the unit left for the next
    // block is mils and not the refused 5.
    EXPECT_EQ(CPCBDesignData(0, nullptr).units, UnitMils);
    // A saved size beyond the technology's limits becomes the smallest allowed square.
    putSetting("X Dimension", "10");
    putSetting("Y Dimension", "10");
    {
        CPCBDesignData d(0, nullptr);
        EXPECT_EQ(d.sizeX, d.sizeY);
        // The smallest allowed area of 0.5 square inch gives a square with a side of sqrt(0.5),
        // about 0.7071 inch or 707.1 mils.
        EXPECT_NEAR(d.toDisplay(d.sizeX), 1000 * std::sqrt(0.5), 0.1) << "mils: 10 by 10 is too small";
    }
}

TEST_F(DesignData, BoardLimitsOfTheTechnology) {
    CPCBDesignData d(0, nullptr);
    d.units = UnitInches;
    double cx = -1, cy = -1;
    struct Case {
        int technology;
        double x, y;
        int fits;
    };
    // 2-layer standard: sides 0.5 to 8 by 0.5 to 11 inches, 0.5 to 88 square inches.
    for (const Case& c : {Case{1, 4, 4, 1}, Case{1, 8, 11, 1}, Case{1, 8.01, 4, 0}, Case{1, 0.5, 0.5, 0},
                          Case{1, 10, 10, 0}, Case{4, 10, 10, 1}, Case{4, 16, 22, 0}}) {
        // The area is checked as well as the sides: 0.5 by 0.5 has sides within the limits but
        // only 0.25 square inch, so it fails, while 8 by 11 is exactly 88 and passes. 10 by 10 is
        // refused for kind 1 by its sides and accepted for kind 4.
        SCOPED_TRACE(std::to_string(c.technology) + ": " + std::to_string(c.x) + " x " + std::to_string(c.y));
        d.technology = c.technology;
        EXPECT_EQ(d.CheckBoardLimits(c.x, c.y, &cx, &cy), c.fits);
        // The suggested correction is a square, so both outputs are equal. They are looked at only
        // after a refusal.
        if (!c.fits) {
            EXPECT_GT(cx, 0);
            EXPECT_EQ(cx, cy);
        }
    }
    // Without a preset nothing fits, and nothing is corrected.
    writeVendorFile(bundledVendorText("Standard_Technology_2Layer_Name", "No Such Service"));
    // Kind 1 now names a preset that does not exist. The same 4 by 4 that passed above must fail,
    // and cx must become 0 although the last refused case left it positive.
    d.technology = 1;
    EXPECT_EQ(d.CheckBoardLimits(4, 4, &cx, &cy), 0);
    EXPECT_EQ(cx, 0);
    // The workspace: a side must be at least one base unit and fit the coordinates.
    EXPECT_TRUE(d.FitsWorkspace(4, 4));
    EXPECT_FALSE(d.FitsWorkspace(0, 4));
    // A million inches would be 6e10 base units, far beyond a 32-bit coordinate. NaN on the next
    // line has to be refused explicitly or by the way the comparison is written, since no ordering
    // test on it is true.
    EXPECT_FALSE(d.FitsWorkspace(1e6, 4));
    EXPECT_FALSE(d.FitsWorkspace(NAN, 4));
}

TEST_F(DesignData, HolesAreShownFromTheOrigin) {
    CPCBDesignData d(0, nullptr);
    d.units = UnitInches;
    d.origin = 1; // lower right
    const double unit = d.BaseUnitSize();
    // Stored offsets run inward from the hole's own corner, while shown values run from the chosen
    // origin. With the origin at the lower right, hole 0 on the left is 233400 units away, shown
    // as -3.89 inches, and hole 1 on the right is at -0.11.
    EXPECT_DOUBLE_EQ(d.shownHoleX(0), -(240000 - 6600) * unit);
    EXPECT_DOUBLE_EQ(d.shownHoleX(1), -6600 * unit);
    EXPECT_DOUBLE_EQ(d.shownHoleY(0), 6600 * unit);
    EXPECT_DOUBLE_EQ(d.shownHoleY(2), (240000 - 6600) * unit);
    d.SetHoleX(0, d.shownHoleX(0));
    EXPECT_NEAR(d.holes[0].offsetX, 6600, 1);
    // Every origin and hole: what is shown, entered again, stores the same offsets.
    for (int origin = 0; origin < 4; ++origin)
        for (int hole = 0; hole < 4; ++hole) {
            d.origin = origin;
            // X and Y offsets differ for holes 0 to 2 (3000 and 9000 for hole 0), so a mix-up of
            // the axes would show. Hole 3 has 6000 for both.
            d.holes[size_t(hole)] = {1, 3000 + hole * 1000, 9000 - hole * 1000, 6600};
            // Half a base unit is added so that the entered number is not an exact multiple. The
            // tolerance of 1 below accepts rounding in either direction, but no drift beyond that.
            d.SetHoleX(hole, d.shownHoleX(hole) + unit / 2);
            d.SetHoleY(hole, d.shownHoleY(hole) + unit / 2);
            EXPECT_NEAR(d.holes[size_t(hole)].offsetX, 3000 + hole * 1000, 1) << origin << " " << hole;
            EXPECT_NEAR(d.holes[size_t(hole)].offsetY, 9000 - hole * 1000, 1) << origin << " " << hole;
        }
}

} // namespace
} // namespace wizardtest
