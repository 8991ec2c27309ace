// The vendor settings, the template paths and the start-up check, through the library's exports.
#include "wizard_fixture.h"

#include "boardwizard/board_wizard_exports.h"
#include "boardwizard/technology.h"

#include "platform/crypto/enciphered.h"
#include "platform/paths.h"

#include <sstream>

namespace wizardtest {
namespace {

using namespace boardwizard;

// Through the shared library, which reads the installation of the build (TSN_HOME).
std::string exportedTemplate(int kind, int size = 260) {
    // At least one byte is allocated even for a size of 0, while the real size is passed on. The
    // 'x' filling means that an empty result can only come from a terminator written by the
    // function.
    std::vector<char> buffer(size_t(std::max(size, 1)), 'x');
    GetPCBTemplatePath(kind, buffer.data(), size);
    return buffer.data();
}

using TechnologyCheck = WizardTest;

TEST_F(TechnologyCheck, TheBundledInstallationPassesAndBrokenOnesFail) {
    struct Case {
        const char* what;
        std::string vendor;
        const char* removeTemplate;
        int expected;
    };
    const Case cases[] = {
        {"bundled", bundledVendorText(), nullptr, 1},
        {"no vendor file", "", nullptr, 0},
        {"GENERAL lacks Update_Source_URL", bundledVendorText("Update_Source_URL"), nullptr, 0},
        {"a preset name that resolves to none",
         bundledVendorText("Full_Feature_Technology_Name", "No Such Service"), nullptr, 0},
        {"the 6-layer template missing", bundledVendorText(), "standard6.tch", 0},
        {"damaged: not an INI file", std::string("\x01\x02\xff[GENERAL\n=\n", 11), nullptr, 0},
    };
    for (const Case& c : cases) {
        // An empty vendor text makes writeVendorFile remove the file, which is how the "no vendor
        // file" case is set up. A key given without a value has its line dropped from the bundled
        // text.
        SCOPED_TRACE(c.what);
        writeVendorFile(c.vendor);
        // The template is moved aside, not deleted, so that it can be put back after the check and
        // the next case starts from a full folder.
        if (c.removeTemplate)
            fs::rename(module / "Templates" / c.removeTemplate, module / "moved.tch");
        boxes.clear();
        EXPECT_EQ(checkTechnologies(), c.expected);
        if (c.removeTemplate)
            fs::rename(module / "moved.tch", module / "Templates" / c.removeTemplate);
        // A failure caused by altered vendor text must leave an explanation, either as the
        // settings problem or in a message box. The missing template and the missing file are left
        // out of this rule.
        if (c.expected == 0 && c.vendor != bundledVendorText() && !c.vendor.empty()) {
            EXPECT_FALSE(vendorSettingsProblem().empty() && boxes.empty());
        }
    }
}

TEST_F(TechnologyCheck, TemplatePathsByKind) {
    // The folder carries its trailing slash because the last check expects the program folder in
    // exactly that form.
    const std::string folder = module.string() + "/";
    const std::string two = folder + "Templates/standard2.tch", full = folder + "Templates/fullfeature.tch";
    // Kind 0 shares the 2-layer template with kind 1, and values outside 0 to 3, such as 7 and -1,
    // lead to the full-feature template.
    for (const auto& [kind, expected] : {std::pair{0, two},
                                         {1, two},
                                         {2, folder + "Templates/standard4.tch"},
                                         {3, folder + "Templates/standard6.tch"},
                                         {4, full},
                                         {7, full},
                                         {-1, full}}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(TemplatePath(kind), expected);
    }
    // Without the vendor file the path is the program folder alone.
    writeVendorFile("");
    EXPECT_EQ(TemplatePath(1), folder);
}

TEST_F(TechnologyCheck, TheExportsOnTheBuildsInstallation) {
    EXPECT_EQ(CheckTechnologies(), 1);
    // The expected path is built from the install root and not from the fixture's module folder,
    // because the exported functions work on the build's installation.
    const std::string two = (platform::installRoot() / "Tessarine/1.1/Templates/standard2.tch").string();
    EXPECT_EQ(exportedTemplate(0), two);
    // A buffer too small for the path gets an empty text, never a cut path.
    EXPECT_EQ(exportedTemplate(1, int(two.size())), "");
    // One byte more than the length of the path is the smallest buffer that works, since the
    // terminator needs its own place.
    EXPECT_EQ(exportedTemplate(1, int(two.size()) + 1), two);
    // There is nothing to compare here: with no buffer and a size of 0 the call only has to
    // return.
    GetPCBTemplatePath(1, nullptr, 0);
    // Only the three functions leave the library.
    const auto symbols = tsn::test::runTool({"nm", "-D", "--defined-only", BOARDWIZARD_LIBRARY});
    std::string exported;
    std::istringstream lines(symbols.output);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" T ") != std::string::npos)
            exported += line.substr(line.rfind(' ') + 1) + " ";
    EXPECT_EQ(exported, "CheckTechnologies GetPCBTemplatePath LaunchBoardWizard ") << symbols.output;
}

TEST_F(TechnologyCheck, AnEncipheredVendorFileIsReadWithTheKeyOfTheSettings) {
    const std::string plain = bundledVendorText();
    // The enciphered file stays the same through the whole test. Only the key setting beside it
    // changes, from absent to wrong to right, so each result depends on the key alone.
    const auto sealed = platform::crypto::encipher(
        platform::crypto::ByteView(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), "fab-key",
        "Tessarine.efi");
    ASSERT_TRUE(sealed);
    tsn::test::writeFile(module / "Tessarine.efi", std::string(sealed->begin(), sealed->end()));
    // The reset after each change of the files makes the next check read them again and not answer
    // from settings already loaded.
    resetVendorSettings();
    EXPECT_EQ(checkTechnologies(), 0);
    EXPECT_NE(vendorSettingsProblem().find("no key is set"), std::string::npos) << vendorSettingsProblem();

    tsn::test::writeFile(module / "NimbPCB.ini", "[VENDOR]\nKEY=wrong\n");
    resetVendorSettings();
    EXPECT_EQ(checkTechnologies(), 0);
    // A wrong key is reported differently from an absent one, so the user can tell which of the
    // two to correct.
    EXPECT_NE(vendorSettingsProblem().find("cannot be deciphered"), std::string::npos);

    tsn::test::writeFile(module / "NimbPCB.ini", "[VENDOR]\nKEY=fab-key\n");
    resetVendorSettings();
    EXPECT_EQ(checkTechnologies(), 1);
    // Deciphered in memory: nothing in the clear beside the program or in the temporary folder.
    for (const auto& e : fs::directory_iterator(module))
        EXPECT_TRUE(e.path().filename() == "Tessarine.efi" || e.path().filename() == "NimbPCB.ini" ||
                    e.path().filename() == "Templates")
            << e.path();
}

} // namespace
} // namespace wizardtest
