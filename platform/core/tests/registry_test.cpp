/*
 * Checks that what one Registry writes to its .ini file, a second one built for the same family
 * and version reads back. Each test points XDG_CONFIG_HOME at its own temporary folder before it
 * makes a Registry, so the expected paths start there. Most checks go through the second object,
 * which shows that the values reached the file and not just the memory of the first.
 */
#include "platform/registry.h"
#include "tsn_test/support.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace platform;

TEST(Registry, KeepsValuesPerFamilyAndVersionUnderTheConfigFolder) {
    tsn::test::TempDir dir("platform-test-");
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    Registry reg("Tessarine", "1.1");
    EXPECT_EQ(reg.file(), dir / "Tessarine" / "1.1.ini");

    EXPECT_TRUE(reg.writeString("Recent File List", "File1", "C:\\designs\\a b.sch"));
    EXPECT_TRUE(reg.writeInt("Settings\\Grid", "Spacing", -25));
    // A slash separates key levels just as a backslash does: Window must end up beside Grid under
    // Settings.
    EXPECT_TRUE(reg.writeInt("Settings/Window", "Left", 10));

    Registry again("Tessarine", "1.1");
    EXPECT_EQ(again.readString("recent file list", "FILE1"), "C:\\designs\\a b.sch");
    // Leading and trailing separators are ignored, as is the case of key and value names.
    EXPECT_EQ(again.readInt("\\Settings\\Grid\\", "spacing"), -25);
    // Text that is not a number reads as no value rather than as 0.
    EXPECT_EQ(again.readInt("Recent File List", "File1"), std::nullopt);
    EXPECT_EQ(again.subKeys("Settings"), (std::vector<std::string>{"Grid", "Window"}));
    // Nothing was written to Settings itself; it is listed because Grid and Window lie below it,
    // and only the first level is returned.
    EXPECT_EQ(again.subKeys(""), (std::vector<std::string>{"Recent File List", "Settings"}));

    // Removing a key takes everything below it along, so Grid's Spacing goes too while the other
    // top-level key stays.
    EXPECT_TRUE(again.removeKey("settings"));
    EXPECT_EQ(again.readInt("Settings\\Grid", "Spacing"), std::nullopt);
    EXPECT_EQ(again.valueNames("Recent File List"), (std::vector<std::string>{"File1"}));
    EXPECT_TRUE(Registry("Tessarine", "1.2").subKeys("").empty());
}

TEST(Registry, FullKeyPathsNameTheFileOfTheirVendorFamilyAndVersion) {
    tsn::test::TempDir dir("platform-test-");
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    auto ref = Registry::open("Software\\Tessarine\\Layout\\16.2.0\\Paths\\Library");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->registry.file(), dir / "Tessarine" / "Layout" / "16.2.0.ini");
    EXPECT_EQ(ref->key, "Paths\\Library");
    // A path that ends at the version is valid and names the root of that file, hence the empty
    // key.
    EXPECT_EQ(Registry::open("Software/Tessarine/Layout/16.2.0")->key, "");
    // In turn: no version part, another root than Software, a part that would climb out of the
    // folder, and no path at all.
    for (const char* bad : {"Software\\Tessarine\\Layout", "Hardware\\a\\b\\c", "Software\\..\\b\\c\\d", ""})
        EXPECT_FALSE(Registry::open(bad)) << bad;
}

TEST(Registry, EveryKeyPathValueNameAndValueReadsBackEqual) {
    tsn::test::TempDir dir("platform-test-");
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    struct Case {
        std::string key, name, value;
    } cases[] = {
        {"Settings", "Padded", "  blanks around  "},
        {"Settings", "Quoted", "\"in quotes\""},
        {"Settings", "Single", "'single'"},
        {"Settings", "a=b", "name with an equals sign"},
        {"Settings", ";Semicolon", "name that would read as a comment"},
        {"Settings", "#Hash", "v"},
        {"Settings", "[Bracket", "v"},
        {"Settings", " padded name ", "v"},
        {"Settings", "Lines", "first\r\nsecond\nthird\r"},
        {"Settings", "Percent", "100% and %41 and %"},
        {"Settings", "Tab", "\tcolumn\t"},
        {"Settings", "Empty", ""},
        {"Odd]Key", "v", "key path with a bracket"},
        {"Odd]Key\\Child [x]", "v", "below it"},
        {" Padded Key ", "v", "key path with blanks"},
        {"Per%cent", "v", "key path with a percent sign"},
    };
    Registry reg("Tessarine", "1.1");
    for (const auto& c : cases)
        ASSERT_TRUE(reg.writeString(c.key, c.name, c.value)) << c.key << "/" << c.name;
    Registry again("Tessarine", "1.1");
    for (const auto& c : cases)
        EXPECT_EQ(again.readString(c.key, c.name), c.value) << c.key << "/" << c.name;

    std::vector<std::string> names = again.valueNames("Settings");
    // Twelve of the sixteen cases lie under Settings, and the one with an empty value counts like
    // the rest.
    EXPECT_EQ(names.size(), 12u);
    for (const char* name : {"a=b", ";Semicolon", " padded name ", "Percent"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    // Names come back as they were written, brackets and blanks included, not in the form the file
    // holds.
    EXPECT_EQ(again.subKeys("Odd]Key"), std::vector<std::string>{"Child [x]"});
    auto top = again.subKeys("");
    EXPECT_NE(std::find(top.begin(), top.end(), " Padded Key "), top.end());
    EXPECT_TRUE(again.removeValue("Settings", "a=b"));
    EXPECT_EQ(again.readString("Settings", "a=b"), std::nullopt);
    EXPECT_TRUE(again.removeKey("Odd]Key"));
    EXPECT_TRUE(again.subKeys("Odd]Key").empty());
    EXPECT_EQ(again.readString("Per%cent", "v"), "key path with a percent sign");
}
