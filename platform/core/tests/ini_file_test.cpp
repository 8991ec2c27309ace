/*
 * Tests reading and changing INI settings at two levels: IniFile works on text held in memory,
 * while the profile functions take a path and do the whole read, change and save in one call. Many
 * checks compare the complete text, so line ends, comments and untouched lines count as much as
 * values. Tests that write files do so in a temporary folder. Competing writers are real processes
 * running the helper program, and failed saves are provoked by AtomicWriteFault.
 */
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "tsn_test/support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The fixture lies in the source tree, so a test that writes must copy it first.
std::filesystem::path settingsFixture() {
    return tsn::test::sourceDir() / "fixtures/settings.ini";
}

// Splits at \n and leaves any \r on its line, so "a\r\nb\r\n" gives "a\r" and "b\r"; a final
// newline adds no empty line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // On a last line without a newline nl is npos, and the huge count that results makes
        // substr take the rest of the text.
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return lines;
}

} // namespace

TEST(IniFile, ReadsWithoutRegardToCaseAndStripsQuotesAndBlanks) {
    IniFile ini;
    ASSERT_TRUE(ini.load(settingsFixture()));
    EXPECT_EQ(ini.get("brevane", "GRID SIZE"), "10");
    EXPECT_EQ(ini.get("vendor extras", "unknownkey"), "quoted value");
    EXPECT_EQ(ini.get("Part Libs", "lib1"), "C:\\libs\\a.slb");
    EXPECT_EQ(ini.get("Brevane", "Missing"), std::nullopt);
    EXPECT_EQ(ini.get("Brevane", "Missing", "dflt"), "dflt");
    // Lookups ignore case, but the names are listed in the spelling and order of the file.
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"Brevane", "Vendor Extras", "PART LIBS"}));
    EXPECT_EQ(ini.keyNames("BREVANE"), (std::vector<std::string>{"Grid Size", "ShowPins"}));
}

TEST(IniFile, ChangingOneKeyRewritesOnlyThatLine) {
    tsn::test::TempDir dir("platform-test-");
    auto file = dir / "settings.ini";
    std::filesystem::copy_file(settingsFixture(), file);
    const std::string before = tsn::test::readFile(file);

    ASSERT_TRUE(profile::write(file, "BREVANE", "showpins", "OFF"));
    const std::string after = tsn::test::readFile(file);

    auto a = splitLines(before), b = splitLines(after);
    // This has to stop the test, as the loop below indexes b by the size of a.
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            ++differing;
            // The key keeps the spelling of the file rather than the "showpins" passed in, and the
            // \r shows that the CRLF line end survived.
            EXPECT_EQ(b[i], "ShowPins=OFF\r");
        }
    EXPECT_EQ(differing, 1);

    // Writing the same value again leaves the file byte for byte as it is.
    ASSERT_TRUE(profile::write(file, "Brevane", "ShowPins", "OFF"));
    EXPECT_EQ(tsn::test::readFile(file), after);
}

TEST(IniFile, NewKeysJoinTheirSectionAndNewSectionsGoLast) {
    IniFile ini;
    ini.parse("[A]\nx=1\n\n[B]\ny=2\n");
    // "a" finds [A], and the new key goes below x=1 but above the blank line that parts the
    // sections.
    ini.set("a", "z", "3");
    ini.set("C", "w", "4");
    EXPECT_EQ(ini.text(), "[A]\nx=1\nz=3\n\n[B]\ny=2\n[C]\nw=4\n");
    EXPECT_TRUE(ini.modified());

    // The comment that heads the next section stays above it; one inside the section stays put.
    IniFile commented;
    commented.parse("[LIBS]\nLIB1=a\n; kept with LIB1\nLIB2=b\n\n; the footprints\n[FOOT]\nLIB1=c\n");
    commented.set("LIBS", "LIB3", "d");
    commented.set("FOOT", "LIB2", "e");
    EXPECT_EQ(commented.text(),
              "[LIBS]\nLIB1=a\n; kept with LIB1\nLIB2=b\nLIB3=d\n\n; the footprints\n[FOOT]\nLIB1=c\nLIB2=e\n");
    // With no key in [LIBS] to follow, the new one goes straight below the header, and the comment
    // counts as belonging to [FOOT] even without a blank line before it.
    IniFile bare;
    bare.parse("[LIBS]\n; the next one's\n[FOOT]\n");
    bare.set("libs", "LIB1", "a");
    EXPECT_EQ(bare.text(), "[LIBS]\nLIB1=a\n; the next one's\n[FOOT]\n");
}

TEST(IniFile, RemovesKeysAndWholeSections) {
    IniFile ini;
    // [A] and [a] are one section under two headers: removing "a" takes both, q=4 included.
    ini.parse("[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nq=4\n");
    EXPECT_TRUE(ini.removeKey("A", "Y"));
    EXPECT_FALSE(ini.removeKey("A", "nope"));
    EXPECT_TRUE(ini.removeSection("a"));
    EXPECT_EQ(ini.text(), "[B]\nz=3\n");
}

TEST(Profile, MissingFileReadsEmptyAndWriteCreatesIt) {
    tsn::test::TempDir dir("platform-test-");
    auto file = dir / "new.ini";
    EXPECT_EQ(profile::read(file, "S", "k"), std::nullopt);
    EXPECT_TRUE(profile::keyNames(file, "S").empty());
    ASSERT_TRUE(profile::write(file, "S", "k", "v"));
    // A newly created file gets CRLF line ends, whereas the LF text parsed in the tests above
    // keeps its LF.
    EXPECT_EQ(tsn::test::readFile(file), "[S]\r\nk=v\r\n");
    ASSERT_TRUE(profile::removeSection(file, "s"));
    EXPECT_EQ(tsn::test::readFile(file), "");
}

TEST(Profile, FailedWriteSaysSoAndLeavesNoFile) {
    tsn::test::TempDir dir("platform-test-");
    // Neither path can be created: one has a plain file as its parent, the other a parent that
    // does not exist, which the write does not make.
    tsn::test::writeFile(dir / "plain", "not a folder");
    EXPECT_FALSE(profile::write(dir / "plain" / "x.ini", "S", "k", "v"));
    EXPECT_FALSE(profile::write(dir / "missing" / "x.ini", "S", "k", "v"));
}

TEST(Profile, AwkwardValuesReadBackEqualAndWhatALineCannotHoldIsRefused) {
    tsn::test::TempDir dir("platform-test-");
    const auto file = dir / "awkward.ini";
    const std::string before = "[S]\r\nk=1\r\n";
    tsn::test::writeFile(file, before);
    // Reading strips blanks and quotes around a value, so each of these must be written in a form
    // that survives the stripping.
    for (const std::string value :
         {" leading", "trailing ", "  both  ", "\"quoted\"", "'single'", "\"", "\"a\" b \"c\"", "a=b;c",
          "[not a section]", ";not a comment", "\t", ""}) {
        ASSERT_TRUE(profile::write(file, "S", "v", value)) << value;
        EXPECT_EQ(profile::read(file, "S", "v"), value);
    }
    // Taken after the loop, because the file now holds v as well; each refused write must leave
    // exactly this text.
    std::string refusedText = tsn::test::readFile(file);
    // Each entry would read back as something else: a line break starts a new line, "=" ends the
    // key early, a leading ; or # makes a comment and a leading [ a header, "]" closes the section
    // name too soon, and outer blanks are lost.
    struct Refused {
        const char* section;
        const char* key;
        // A std::string rather than a char pointer, so that the value with a NUL inside arrives
        // with all 8 bytes instead of ending after "nul".
        std::string value;
    } refused[] = {
        {"S", "k", "x\r\n[Injected]\r\nevil=1"},
        {"S", "k", "line\nbreak"},
        {"S", "k", std::string("nul\0byte", 8)},
        {"S", "a=b", "v"},
        {"S", ";comment", "v"},
        {"S", "#comment", "v"},
        {"S", "[section", "v"},
        {"S", " padded", "v"},
        {"Sec]tion", "k", "v"},
        {" S", "k", "v"},
        {"S\n[Other", "k", "v"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(profile::write(file, r.section, r.key, r.value)) << r.section << "/" << r.key;
        EXPECT_EQ(tsn::test::readFile(file), refusedText) << r.section << "/" << r.key;
    }
    EXPECT_EQ(profile::sectionNames(file), std::vector<std::string>{"S"});
}

TEST(IniFile, AByteOrderMarkIsReadPastAndKept) {
    tsn::test::TempDir dir("platform-test-");
    const auto file = dir / "bom.ini";
    // If the three mark bytes were taken as text, the first line would not begin with [ and the
    // section would be missed.
    tsn::test::writeFile(file, "\xEF\xBB\xBF[Brevane]\r\nGrid=10\r\n");
    EXPECT_EQ(profile::read(file, "Brevane", "Grid"), "10");
    EXPECT_EQ(profile::sectionNames(file), std::vector<std::string>{"Brevane"});
    ASSERT_TRUE(profile::write(file, "Brevane", "Grid", "20"));
    ASSERT_TRUE(profile::write(file, "Brevane", "Snap", "ON"));
    EXPECT_EQ(tsn::test::readFile(file), "\xEF\xBB\xBF[Brevane]\r\nGrid=20\r\nSnap=ON\r\n");
}

// Two programs changing one settings file (or the registry file) at the same time: each
// change is a read-modify-write, and without the lock one program's keys were lost.
TEST(Profile, TwoProcessesWritingAtOnceKeepEveryKey) {
    tsn::test::TempDir dir("platform-test-");
    const std::string file = (dir / "shared.ini").string();
    const std::string configHome = (dir / "config").string();
    constexpr int count = 150;
    struct Writers {
        const char* what;
        std::vector<std::string> first, second;
        std::function<std::vector<std::string>()> keysAfter;
    } cases[] = {
        {"INI file",
         {CORE_TEST_HELPER, "ini-write", file, "Settings", "a", std::to_string(count)},
         {CORE_TEST_HELPER, "ini-write", file, "Settings", "b", std::to_string(count)},
         [&] { return profile::keyNames(file, "Settings"); }},
        {"registry file",
         {CORE_TEST_HELPER, "registry-write", configHome, "a", std::to_string(count)},
         {CORE_TEST_HELPER, "registry-write", configHome, "b", std::to_string(count)},
         [&] {
             // The registry keeps its values in an INI file under the config home, so the same key
             // listing serves both cases.
             return profile::keyNames(std::filesystem::path(configHome) / "Tessarine" / "1.1.ini",
                                      "Recent File List");
         }},
    };
    for (const auto& c : cases) {
        ProcessOptions background;
        // Without this the first program would end before the second began, and nothing would
        // compete.
        background.wait = false;
        auto first = runProcess(c.first, background);
        auto second = runProcess(c.second, background);
        ASSERT_TRUE(first.started && second.started) << first.error << second.error;
        // The helper exits with 1 if even one of its writes failed.
        EXPECT_EQ(waitForProcess(first.pid), 0) << c.what;
        EXPECT_EQ(waitForProcess(second.pid), 0) << c.what;
        std::vector<std::string> keys = c.keysAfter();
        // The prefixes keep the key sets apart, a0 to a149 and b0 to b149, so 300 keys means none
        // was lost.
        EXPECT_EQ(keys.size(), 2u * count) << c.what;
        // std::unique drops only neighbouring duplicates, hence the sort; an unchanged end means
        // every key is there once.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end()) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(profile::updateLockPath(file)))
        << "the lock file is removed after use";
}

TEST(Profile, AFailingSaveLeavesTheFileAndNoLockOrStagingFile) {
    for (auto step :
         {AtomicWriteStep::Create, AtomicWriteStep::Write, AtomicWriteStep::Flush, AtomicWriteStep::Rename}) {
        tsn::test::TempDir dir("platform-test-");
        const auto file = dir / "settings.ini";
        tsn::test::writeFile(file, "[S]\r\nk=old\r\n");
        {
            // The fault lasts until the closing brace, so the write further down runs without it
            // and must succeed.
            AtomicWriteFault fault(step);
            EXPECT_FALSE(profile::write(file, "S", "k", "new")) << static_cast<int>(step);
            // Shows that the write failed at the chosen step and not for some other reason.
            EXPECT_EQ(fault.fired(), 1);
        }
        EXPECT_EQ(tsn::test::readFile(file), "[S]\r\nk=old\r\n");
        // One entry is settings.ini itself, so neither a lock nor a staging file is left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
        EXPECT_TRUE(profile::write(file, "S", "k", "new"));
        EXPECT_EQ(profile::read(file, "S", "k"), "new");
    }
}
