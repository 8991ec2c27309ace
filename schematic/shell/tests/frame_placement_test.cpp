// The main frame's saved placement: nothing on the first run, all five values after a close,
// maximised kept for a normal start but not over a minimised request, minimised saved as
// normal, and a partial rectangle not used.
#include "capture/shell/frame_placement.h"

#include "platform/registry.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace capture {
namespace {

struct registryScope {
    tsn::test::TempDir dir;
    std::string old = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    registryScope() { ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1); }
    ~registryScope() { ::setenv("XDG_CONFIG_HOME", old.c_str(), 1); }
};

TEST(FramePlacement, FirstRunSaveAndRestore) {
    registryScope scope;
    platform::Registry profile("NimbCapture", "16.6");
    framePlacement first = restoreFramePlacement(profile, showcmd::normal);
    EXPECT_FALSE(first.rect.has_value());
    EXPECT_EQ(first.showCommand, showcmd::normal);

    const frameRect r{10, 20, 810, 620};
    ASSERT_TRUE(saveFramePlacement(profile, r, showcmd::maximised));
    EXPECT_EQ(profile.valueNames("Window Position").size(), 5u);
    framePlacement again = restoreFramePlacement(profile, showcmd::normal);
    EXPECT_EQ(again.rect, r);
    EXPECT_EQ(again.showCommand, showcmd::maximised) << "closed maximised, opens maximised";
    EXPECT_EQ(restoreFramePlacement(profile, showcmd::minimised).showCommand, showcmd::minimised)
        << "a minimised start is kept";

    ASSERT_TRUE(saveFramePlacement(profile, r, showcmd::minimised));
    EXPECT_EQ(profile.readInt("Window Position", "ShowCmd"), showcmd::normal) << "minimised is stored as normal";

    ASSERT_TRUE(profile.removeValue("Window Position", "WinPosBottom"));
    EXPECT_FALSE(restoreFramePlacement(profile, showcmd::normal).rect.has_value());
}

} // namespace
} // namespace capture
