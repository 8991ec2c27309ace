#include "platform/ini_file.h"
#include "platform/profile.h"
#include "test_dir.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testing::readAll;
using platform::testing::TestDir;

namespace {

std::filesystem::path fixture() { return std::filesystem::path(TSN_TEST_SOURCE_DIR) / "fixtures/settings.ini"; }

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return lines;
}

} // namespace

TEST(IniFile, ReadsWithoutRegardToCaseAndStripsQuotesAndBlanks) {
    IniFile ini;
    ASSERT_TRUE(ini.load(fixture()));
    EXPECT_EQ(ini.get("brevane", "GRID SIZE"), "10");
    EXPECT_EQ(ini.get("vendor extras", "unknownkey"), "quoted value");
    EXPECT_EQ(ini.get("Part Libs", "lib1"), "C:\\libs\\a.slb");
    EXPECT_EQ(ini.get("Brevane", "Missing"), std::nullopt);
    EXPECT_EQ(ini.get("Brevane", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"Brevane", "Vendor Extras", "PART LIBS"}));
    EXPECT_EQ(ini.keyNames("BREVANE"), (std::vector<std::string>{"Grid Size", "ShowPins"}));
}

TEST(IniFile, ChangingOneKeyRewritesOnlyThatLine) {
    TestDir dir;
    auto file = dir / "settings.ini";
    std::filesystem::copy_file(fixture(), file);
    const std::string before = readAll(file);

    ASSERT_TRUE(profile::write(file, "BREVANE", "showpins", "OFF"));
    const std::string after = readAll(file);

    auto a = splitLines(before), b = splitLines(after);
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            ++differing;
            EXPECT_EQ(b[i], "ShowPins=OFF\r");
        }
    EXPECT_EQ(differing, 1);

    // Writing the same value again leaves the file byte for byte as it is.
    ASSERT_TRUE(profile::write(file, "Brevane", "ShowPins", "OFF"));
    EXPECT_EQ(readAll(file), after);
}

TEST(IniFile, NewKeysJoinTheirSectionAndNewSectionsGoLast) {
    IniFile ini;
    ini.parse("[A]\nx=1\n\n[B]\ny=2\n");
    ini.set("a", "z", "3");
    ini.set("C", "w", "4");
    EXPECT_EQ(ini.text(), "[A]\nx=1\nz=3\n\n[B]\ny=2\n[C]\nw=4\n");
    EXPECT_TRUE(ini.modified());
}

TEST(IniFile, RemovesKeysAndWholeSections) {
    IniFile ini;
    ini.parse("[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nq=4\n");
    EXPECT_TRUE(ini.removeKey("A", "Y"));
    EXPECT_FALSE(ini.removeKey("A", "nope"));
    EXPECT_TRUE(ini.removeSection("a"));
    EXPECT_EQ(ini.text(), "[B]\nz=3\n");
}

TEST(Profile, MissingFileReadsEmptyAndWriteCreatesIt) {
    TestDir dir;
    auto file = dir / "new.ini";
    EXPECT_EQ(profile::read(file, "S", "k"), std::nullopt);
    EXPECT_TRUE(profile::keyNames(file, "S").empty());
    ASSERT_TRUE(profile::write(file, "S", "k", "v"));
    EXPECT_EQ(readAll(file), "[S]\r\nk=v\r\n");
    ASSERT_TRUE(profile::removeSection(file, "s"));
    EXPECT_EQ(readAll(file), "");
}

TEST(Profile, FailedWriteSaysSoAndLeavesNoFile) {
    TestDir dir;
    platform::testing::writeAll(dir / "plain", "not a folder");
    EXPECT_FALSE(profile::write(dir / "plain" / "x.ini", "S", "k", "v"));
    EXPECT_FALSE(profile::write(dir / "missing" / "x.ini", "S", "k", "v"));
}
