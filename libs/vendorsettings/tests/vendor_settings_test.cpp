// The shared vendor settings reader: lists split at ';', the identifiers read, an enciphered
// file's key taken from whichever program's settings file the caller names, the start-up check's
// technologies as the new-board wizard checks them, every one of the four, and every key refused
// empty by both readers, named.
#include <vendorsettings/vendor_settings.h>

#include "boardwizard/board_wizard_exports.h"
#include "boardwizard/vendor_keys.h"

#include "platform/crypto/enciphered.h"
#include "platform/paths.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace vs = vendorsettings;

const char* const kGeneral = "[GENERAL]\nINI_Installation=Test-1\nInstallation_Applications=NimbCapture\n"
                             "Vendor_Name=Test Fab\nVendor_Name_ID=TF\nDash_Board_URL=https://d.invalid/\nDashboard_Style=Half\n"
                             "Pricing_Board_Standard_Type=S\nPricing_Board_Full_Feature_Type=F\nFTPFolder=f\n"
                             "FTP_Host_Name=h.invalid\nHTTP_URL_Start=https://q.invalid/\n"
                             "Update_Source_URL=https://u.invalid/\n";
const char* const kTechnologies =
    "[TECHNOLOGIES]\nStandard_Technology_2Layer_File=t\nStandard_Technology_2Layer_Name=t\n"
    "Standard_Technology_4Layer_File=t\nStandard_Technology_4Layer_Name=t\nStandard_Technology_6Layer_File=t\n"
    "Standard_Technology_6Layer_Name=t\nFull_Feature_Technology_File=t\nFull_Feature_Technology_Name=t\n";

TEST(VendorSettings, ListsSplitAtSemicolonsWithBlanksTrimmedAndEmptyItemsLeftOut) {
    struct row {
        const char* text;
        std::vector<std::string> items;
    };
    const row rows[] = {
        {"", {}},
        {"A", {"A"}},
        {" A ; B;C ", {"A", "B", "C"}},
        {";;A;;", {"A"}},
        {"A B;\tC\r", {"A B", "C"}},
    };
    for (const row& r : rows)
        EXPECT_EQ(vs::splitVendorList(r.text), r.items) << r.text;
}

TEST(VendorSettings, TheIdentifiersAreReadAndTheKeyComesFromTheNamedSettings) {
    tsn::test::TempDir dir{"vendor-settings-"};
    const std::string plain = std::string(kGeneral) + "Vendor_Comp_IDs= FAB-1 ; FAB-2 \n" + kTechnologies;
    vs::resetVendorSettings();
    vs::setVendorFilePath(dir.path() / "Tessarine.efi");
    tsn::test::writeFile(dir.path() / "Tessarine.efi", plain);
    EXPECT_TRUE(vs::loadVendorSettings()) << vs::vendorSettingsProblem();
    EXPECT_EQ(vs::getVendorName(), "Test Fab");
    EXPECT_EQ(vs::getVendorCompIds(), (std::vector<std::string>{"FAB-1", "FAB-2"}));


    // Enciphered: the key is read from the settings file the program names, and the message
    // names that file when it holds none.
    const auto sealed = platform::crypto::encipher(
        platform::crypto::ByteView(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), "k1", "e");
    ASSERT_TRUE(sealed);
    tsn::test::writeFile(dir.path() / "Tessarine.efi", std::string(sealed->begin(), sealed->end()));
    const std::filesystem::path settings = dir.path() / "Program.ini";
    vs::setKeySource([settings] { return std::optional<std::filesystem::path>(settings); }, "Program.ini");
    tsn::test::writeFile(settings, "[VENDOR]\nKEY=k1\n");
    EXPECT_TRUE(vs::loadVendorSettings()) << vs::vendorSettingsProblem();
    EXPECT_EQ(vs::getVendorName(), "Test Fab");
    tsn::test::writeFile(settings, "[OTHER]\n");
    EXPECT_FALSE(vs::loadVendorSettings());
    EXPECT_NE(vs::vendorSettingsProblem().find("no key is set (key KEY of section VENDOR in Program.ini)"),
              std::string::npos)
        << vs::vendorSettingsProblem();
    vs::setKeySource({}, "nothing");
    vs::resetVendorSettings();
}

// The installation's own vendor file and templates in a folder of the test's: with one of the
// four templates gone (the four-layer one, which a check of its own once skipped), the start-up
// check fails as the programs' starts read it.
TEST(VendorSettings, TheStartUpCheckFailsForAnyOfTheFourTechnologyTemplates) {
    namespace fs = std::filesystem;
    const fs::path installed = platform::installRoot() / "Tessarine" / "1.1";
    tsn::test::TempDir home{"vendor-home-"};
    const fs::path product = home / "Tessarine" / "1.1";
    fs::create_directories(product / "Templates");
    fs::copy_file(installed / "Tessarine.efi", product / "Tessarine.efi");
    for (const char* t : {"standard2.tch", "standard4.tch", "standard6.tch", "fullfeature.tch"})
        fs::copy_file(installed / "Templates" / t, product / "Templates" / t);
    const char* was = std::getenv("TSN_HOME");
    const std::optional<std::string> before = was ? std::optional<std::string>(was) : std::nullopt;
    ::setenv("TSN_HOME", home.path().c_str(), 1);
    vs::resetVendorSettings();
    EXPECT_EQ(vs::checkVendorSettings(), 1) << vs::vendorSettingsProblem();
    for (const char* t : {"standard4.tch", "standard2.tch"}) {
        SCOPED_TRACE(t);
        const fs::path gone = product / "Templates" / t;
        fs::rename(gone, home / t);
        vs::resetVendorSettings();
        EXPECT_EQ(vs::checkVendorSettings(), 0);
        EXPECT_NE(vs::vendorSettingsProblem().find("TECHNOLOGIES"), std::string::npos) << vs::vendorSettingsProblem();
        fs::rename(home / t, gone);
    }
    if (before)
        ::setenv("TSN_HOME", before->c_str(), 1);
    else
        ::unsetenv("TSN_HOME");
    vs::resetVendorSettings();
}

// Each of the 21 keys emptied in the installation's own file: the programs' reader refuses it
// naming that key, and the new-board wizard's reader refuses it too (its technology check then
// fails), so no program starts on a file the wizard would not read.
TEST(VendorSettings, EveryKeyEmptiedIsRefusedByBothReadersAndNamed) {
    namespace fs = std::filesystem;
    const fs::path installed = platform::installRoot() / "Tessarine" / "1.1";
    const std::string bundled = tsn::test::readFile(installed / "Tessarine.efi");
    tsn::test::TempDir home{"vendor-keys-"};
    const fs::path product = home / "Tessarine" / "1.1";
    fs::create_directories(product / "Templates");
    for (const char* t : {"standard2.tch", "standard4.tch", "standard6.tch", "fullfeature.tch"})
        fs::copy_file(installed / "Templates" / t, product / "Templates" / t);
    const char* was = std::getenv("TSN_HOME");
    const std::optional<std::string> before = was ? std::optional<std::string>(was) : std::nullopt;
    ::setenv("TSN_HOME", home.path().c_str(), 1);
    for (const boardwizard::VendorKey& k : boardwizard::RequiredVendorKeys) {
        SCOPED_TRACE(k.key);
        // The key's line kept, its value gone.
        const std::string line = std::string("\n") + k.key + "=";
        const size_t at = bundled.find(line);
        ASSERT_NE(at, std::string::npos) << "the shipped file holds every key";
        const size_t end = bundled.find('\n', at + 1);
        tsn::test::writeFile(product / "Tessarine.efi", bundled.substr(0, at + line.size()) + bundled.substr(end));
        vs::resetVendorSettings();
        EXPECT_EQ(vs::checkVendorSettings(), 0);
        EXPECT_EQ(vs::vendorSettingsProblem(), std::string("The vendor settings file lacks the value of ") + k.key +
                                                   " in section " + k.section + ".");
        EXPECT_EQ(CheckTechnologies(), 0) << "the wizard's reader refuses it as well";
    }
    tsn::test::writeFile(product / "Tessarine.efi", bundled);
    vs::resetVendorSettings();
    EXPECT_EQ(vs::checkVendorSettings(), 1) << vs::vendorSettingsProblem();
    EXPECT_EQ(CheckTechnologies(), 1);
    if (before)
        ::setenv("TSN_HOME", before->c_str(), 1);
    else
        ::unsetenv("TSN_HOME");
    vs::resetVendorSettings();
}

} // namespace
