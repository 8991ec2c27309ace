#include "platform/registry.h"
#include "test_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace platform;

TEST(Registry, KeepsValuesPerFamilyAndVersionUnderTheConfigFolder) {
    platform::testing::TestDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    Registry reg("Tessarine", "1.1");
    EXPECT_EQ(reg.file(), dir / "Tessarine" / "1.1.ini");

    EXPECT_TRUE(reg.writeString("Recent File List", "File1", "C:\\designs\\a b.sch"));
    EXPECT_TRUE(reg.writeInt("Settings\\Grid", "Spacing", -25));
    EXPECT_TRUE(reg.writeInt("Settings/Window", "Left", 10));

    Registry again("Tessarine", "1.1");
    EXPECT_EQ(again.readString("recent file list", "FILE1"), "C:\\designs\\a b.sch");
    EXPECT_EQ(again.readInt("\\Settings\\Grid\\", "spacing"), -25);
    EXPECT_EQ(again.readInt("Recent File List", "File1"), std::nullopt);
    EXPECT_EQ(again.subKeys("Settings"), (std::vector<std::string>{"Grid", "Window"}));
    EXPECT_EQ(again.subKeys(""), (std::vector<std::string>{"Recent File List", "Settings"}));

    EXPECT_TRUE(again.removeKey("settings"));
    EXPECT_EQ(again.readInt("Settings\\Grid", "Spacing"), std::nullopt);
    EXPECT_EQ(again.valueNames("Recent File List"), (std::vector<std::string>{"File1"}));
    EXPECT_TRUE(Registry("Tessarine", "1.2").subKeys("").empty());
}

TEST(Registry, FullKeyPathsNameTheFileOfTheirVendorFamilyAndVersion) {
    platform::testing::TestDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    auto ref = Registry::open("Software\\Tessarine\\Layout\\16.2.0\\Paths\\Library");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->registry.file(), dir / "Tessarine" / "Layout" / "16.2.0.ini");
    EXPECT_EQ(ref->key, "Paths\\Library");
    EXPECT_EQ(Registry::open("Software/Tessarine/Layout/16.2.0")->key, "");
    for (const char* bad : {"Software\\Tessarine\\Layout", "Hardware\\a\\b\\c", "Software\\..\\b\\c\\d", ""})
        EXPECT_FALSE(Registry::open(bad)) << bad;
}
