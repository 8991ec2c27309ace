#pragma once
// What EcoEditor's tests share: the tool shell bound once per program, headless, and an install
// root of a test's own.

#include "toolshell/tool_shell.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ecotest {

inline void bindHeadlessToolShell() {
    static toolshell::HeadlessHost host;
    static const bool bound =
        toolshell::UiInit(toolshell::ToolInterfaceVersion, host, nullptr, "EcoEditor tests") == 1;
    EXPECT_TRUE(bound);
}

// An install root of the test's own, with the data files of the build's and the given INI.
class TestHome {
public:
    // The installation's file stands as the user's own settings too.
    TestHome(const std::filesystem::path& root, const std::string& ini)
        : config_("XDG_CONFIG_HOME", root.string()) {
        const char* old = std::getenv("TSN_HOME");
        previous_ = old ? old : "";
        const std::filesystem::path from = std::filesystem::path(previous_) / "Tessarine" / "1.1";
        const std::filesystem::path to = root / "Tessarine" / "1.1";
        std::filesystem::create_directories(to);
        for (const char* file : {"Layout.fnt", "LAYOUT.CTL"})
            std::filesystem::copy_file(from / file, to / file);
        tsn::test::writeFile(to / "NimbPCB.ini", ini);
        setenv("TSN_HOME", root.c_str(), 1);
    }
    ~TestHome() { setenv("TSN_HOME", previous_.c_str(), 1); }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

private:
    tsn::test::ScopedEnv config_;
    std::string previous_;
};

} // namespace ecotest
