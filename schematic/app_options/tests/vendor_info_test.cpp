// NimbCapture's use of the vendor settings: the splash's lines laid out for the picture, the
// vendor line and the title only when the settings name a vendor, and a start-up check that
// says what is wrong.
#include "capture/app_options/vendor_info.h"

#include <vendorsettings/vendor_settings.h>

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

struct vendorInfo : ::testing::Test {
    tsn::test::TempDir dir{"capture-vendor-"};
    void use(const std::string& vendorName) {
        vendorsettings::resetVendorSettings();
        vendorsettings::setVendorFilePath(dir.path() / "Tessarine.efi");
        tsn::test::writeFile(dir.path() / "Tessarine.efi",
                             "[GENERAL]\nINI_Installation=T\nInstallation_Applications=NimbCapture\nVendor_Name=" +
                                 vendorName + "\n");
    }
    void TearDown() override { vendorsettings::resetVendorSettings(); }
};

TEST_F(vendorInfo, TheSplashCentresItsLinesAndAddsTheVendorOnlyWhenNamed) {
    struct row {
        std::string vendor;
        size_t lines;
        std::string title;
    };
    // A file cut short after Vendor_Name fails the load, so the look-ups keep their defaults:
    // the whole file is needed for the vendor line, as for the title.
    const row rows[] = {{"", 2, "NimbCapture"}, {"Test Fab", 2, "NimbCapture"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.vendor);
        use(r.vendor);
        const std::vector<SplashText> lines = splashTexts(500);
        ASSERT_EQ(lines.size(), r.lines);
        EXPECT_EQ(lines[0].text.rfind("Version 16.6.", 0), 0u);
        EXPECT_EQ(lines[0].left + lines[0].right, 500) << "the version line is centred on x = 250";
        EXPECT_EQ(lines[1].left, 60);
        EXPECT_EQ(lines[1].right, 440);
        EXPECT_EQ(vendorWindowTitle("NimbCapture"), r.title);
    }
    // The installation's own file names its vendor.
    vendorsettings::resetVendorSettings();
    vendorsettings::setVendorFilePath(tsn::test::projectDir() / "data/Tessarine/1.1/Tessarine.efi");
    const std::vector<SplashText> lines = splashTexts(500);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].text, "Castomized Exclusively For Tessarine Fabrication");
    EXPECT_EQ(lines[2].y, 415);
    EXPECT_EQ(vendorWindowTitle("Tessarine NimbCapture"), "Tessarine NimbCapture For Tessarine Fabrication");
}

TEST_F(vendorInfo, ABadVendorFileIsToldAndNothingElse) {
    for (const char* content : {"", "\x89PNG\r\n", "[GENERAL]\nVendor_Name=X\n"}) {
        SCOPED_TRACE(content);
        vendorsettings::resetVendorSettings();
        vendorsettings::setVendorFilePath(dir.path() / "Tessarine.efi");
        std::filesystem::remove(dir.path() / "Tessarine.efi");
        if (*content)
            tsn::test::writeFile(dir.path() / "Tessarine.efi", content);
        const std::string problem = vendorStartupProblem();
        EXPECT_EQ(problem.rfind("INI file is missing or its format is incorrect\n", 0), 0u) << problem;
        EXPECT_GT(problem.size(), 48u) << "the reason follows";
    }
}

} // namespace
} // namespace capture
