// The help documents: the path of each command id, the users guide for any other id, and a
// missing document told to the user instead of handed to a viewer.
#include "capture/app_options/help_manager.h"
#include "capture/commands.h"
#include "platform/message_box.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace capture;

TEST(HelpManager, OpensTheDocumentOfACommandFromTheHelpFolder) {
    tsn::test::TempDir home{"help-test-"};
    const char* was = std::getenv("TSN_HOME");
    const std::string homeWas = was ? was : "";
    setenv("TSN_HOME", home.path().c_str(), 1);
    const auto folder = home / "Tessarine/1.1/Help";
    std::filesystem::create_directories(folder);
    tsn::test::writeFile(folder / "NimbCapture Users Guide.pdf", "%PDF-1.4\n");
    std::vector<std::string> boxes;
    const auto sinkWas = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    std::vector<std::filesystem::path> opened;
    CHelpManager help;
    help.setOpener([&](const std::filesystem::path& p) { return opened.push_back(p), true; });

    EXPECT_EQ(help.documentPath(helpcmd::gettingStarted),
              folder / "NimbPCB Design Getting Started Tutorial.pdf");
    EXPECT_TRUE(help.openDocument(cmd::help)); // no entry of its own: the users guide
    EXPECT_TRUE(help.openDocument(4242));
    EXPECT_FALSE(help.openDocument(helpcmd::gettingStarted)); // not installed
    platform::setMessageBoxSink(sinkWas);
    if (was)
        setenv("TSN_HOME", homeWas.c_str(), 1);
    else
        unsetenv("TSN_HOME");

    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{folder / "NimbCapture Users Guide.pdf",
                                                          folder / "NimbCapture Users Guide.pdf"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Getting Started Tutorial.pdf\" was not found"), std::string::npos);
}
