/*
 * Checks how list values in a settings file are expanded when read and folded back when written.
 * Expansion replaces environment references and resolves relative folders against the folder of
 * the default settings file; folding compares a new list with the stored text and restores the
 * short forms that still fit. The first tests call these steps directly, the later ones go through
 * reads and writes of a real file. The fixture fixes the environment variables on which all
 * results depend.
 */
#include "capture/ini_path.h"
#include "capture/profile_access.h"
#include "capture/profile_list.h"

#include "platform/paths.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace capture;

namespace {

// Points the default configuration file at C:\Tessarine\1.1\NimbCapture.ini and sets LIBS.
class ProfileList : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("TSN_HOME");
        // Copied into a string before the variable is changed, because the pointer from getenv may
        // not survive the setenv below.
        savedHome = home ? home : "";
        setenv("TSN_HOME", "C:", 1);
        setenv("LIBS", "C:\\a;D:\\b", 1);
        // Makes sure that the cases with an unknown reference really meet an unset variable.
        unsetenv("FOUNDATION_UNSET");
    }
    void TearDown() override { setenv("TSN_HOME", savedHome.c_str(), 1); }
    std::string savedHome;
};

} // namespace

TEST_F(ProfileList, ShippedIniPathUnderTheHome) {
    EXPECT_EQ(shippedIniPath(), "C:\\Tessarine\\1.1\\NimbCapture.ini");
}

// The path was once the buffer of a static string that the next call reassigned.
TEST_F(ProfileList, AnEarlierShippedIniPathStaysAsItWas) {
    const auto first = shippedIniPath();
    // The new home is much longer, so a buffer shared by both results would have to be refilled or
    // moved, and the first path would no longer match.
    setenv("TSN_HOME", "D:\\A\\Much\\Longer\\Home\\Folder\\Than\\Before\\For\\Sure", 1);
    const auto second = shippedIniPath();
    EXPECT_EQ(std::string_view(first), "C:\\Tessarine\\1.1\\NimbCapture.ini");
    EXPECT_EQ(std::string_view(second),
              "D:\\A\\Much\\Longer\\Home\\Folder\\Than\\Before\\For\\Sure\\Tessarine\\1.1\\NimbCapture.ini");
}

TEST_F(ProfileList, ExpandsStoredValues) {
    // A suffix after a reference goes to each of its folders: LIBS holds C:\a and D:\b, so
    // $LIBS\sym gives two entries. "..\lib" starts from C:\Tessarine\1.1 and ends at
    // C:\Tessarine\lib. Empty and repeated entries disappear, surrounding quotes are removed, and
    // a reference to an unset variable stays as text.
    struct Case {
        const char* stored;
        const char* expanded;
    } cases[] = {
        {"$LIBS\\sym;E:\\c", "C:\\a\\sym;D:\\b\\sym;E:\\c"},
        {"..\\lib", "C:\\Tessarine\\lib"},
        {".\\x", "C:\\Tessarine\\1.1\\x"},
        {"a;;b;b", "a;b"},
        {"$FOUNDATION_UNSET", "$FOUNDATION_UNSET"},
        {"\"quoted value\"", "quoted value"},
        {"plain text, with commas", "plain text, with commas"},
        {";a;", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expandProfileValue(c.stored), c.expanded) << c.stored;
}

TEST_F(ProfileList, FoldsWrittenListsBackIntoTheirCompactForms) {
    // The stored text is what the file holds, the written one the full list from the program. A
    // reference returns only if all its folders are still there; new entries follow or precede it
    // as written. Comparison ignores case and keeps the stored spelling, so e:\old becomes E:\Old.
    // The row with %d shows that values are plain text and not a format.
    struct Case {
        const char* stored;
        const char* written;
        const char* result;
    } cases[] = {
        {"$LIBS\\sym;E:\\c", "C:\\a\\sym;D:\\b\\sym;E:\\c", "$LIBS\\sym;E:\\c"},
        // One folder of the reference removed: the other stays, spelt out.
        {"$LIBS\\sym;E:\\c", "C:\\a\\sym;E:\\c", "C:\\a\\sym;E:\\c"},
        {"$LIBS\\sym;E:\\c", "C:\\a\\sym;D:\\b\\sym;E:\\c;F:\\d", "$LIBS\\sym;E:\\c;F:\\d"},
        {"..\\lib;.\\x", "C:\\Tessarine\\lib;C:\\Tessarine\\1.1\\x", "..\\lib;.\\x"},
        {"$FOUNDATION_UNSET", "$FOUNDATION_UNSET", "$FOUNDATION_UNSET"},
        {"", "$FOUNDATION_UNSET_%d", "$FOUNDATION_UNSET_%d"},
        {"$LIBS\\sym", "$FOUNDATION_UNSET;C:\\a\\sym;D:\\b\\sym", "$FOUNDATION_UNSET;$LIBS\\sym"},
        {"E:\\Old", "e:\\old", "E:\\Old"},
        {"", "x;y", "x;y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foldProfileValue(c.stored, c.written), c.result) << c.stored << " <- " << c.written;
}

TEST_F(ProfileList, ReadAndWriteThroughAFile) {
    tsn::test::TempDir dir{"foundation-test-", true};
    std::string file = platform::toStoredPath(dir / "p.ini");
    tsn::test::writeFile(dir / "p.ini", "[S]\nK=$LIBS\\sym;E:\\c\n");
    char buffer[100];
    EXPECT_EQ(getProfileString("S", "K", "", buffer, sizeof buffer, file.c_str()), 1);
    EXPECT_STREQ(buffer, "C:\\a\\sym;D:\\b\\sym;E:\\c");
    EXPECT_EQ(getProfileString("S", "missing", "", buffer, sizeof buffer, file.c_str()), 0);
    // The old value is read from the file for folding, so only F:\d is added to the compact form.
    EXPECT_EQ(writeProfileString("S", "K", "C:\\a\\sym;D:\\b\\sym;E:\\c;F:\\d", file.c_str()), 1);
    EXPECT_EQ(tsn::test::readFile(dir / "p.ini"), "[S]\nK=$LIBS\\sym;E:\\c;F:\\d\n");
    // A null key removes the whole section, header included.
    EXPECT_EQ(writeProfileString("S", nullptr, nullptr, file.c_str()), 1);
    EXPECT_EQ(tsn::test::readFile(dir / "p.ini").find("[S]"), std::string::npos);
}

TEST_F(ProfileList, ExpansionNeverOverflowsTheCallersBuffer) {
    tsn::test::TempDir dir{"foundation-test-", true};
    std::string file = platform::toStoredPath(dir / "p.ini");
    tsn::test::writeFile(dir / "p.ini",
                         "[S]\nK=$LIBS\\a-long-library-folder-name;E:\\c\nL=" + std::string(200, 'v') + "\n");
    char buffer[32];
    // Filled without any terminator, so the length checks below depend on the one that the call
    // writes.
    std::memset(buffer, '#', sizeof buffer);
    char guard[8];
    std::memset(guard, 'G', sizeof guard);
    // The first folder alone expands to 31 characters, too many for the 24 bytes announced. The
    // call still returns 1, with a shortened list that must not end in a separator.
    EXPECT_EQ(getProfileString("S", "K", "", buffer, 24, file.c_str()), 1);
    EXPECT_LT(std::strlen(buffer), 24u);
    EXPECT_EQ(buffer[std::strlen(buffer) - 1] != ';', true);
    EXPECT_EQ(getProfileString("S", "L", "", buffer, 24, file.c_str()), 1);
    // 200 characters are cut to 23, and the last of the 24 bytes holds the terminator.
    EXPECT_EQ(std::string(buffer), std::string(23, 'v'));
    EXPECT_EQ(std::string(guard, 8), "GGGGGGGG");
}
