/*
 * Checks how settings travel between the INI file and the program. Most tests write a file with
 * writeIni(), call PreferencesLoad() to fill the process-wide preferences(), and compare that with
 * what was written; saving goes the other way and is read back from the file. Because
 * preferences() outlives a load, tests that compare against defaults or reread a save reset it
 * first. The tests of file lookup set the environment and then clear the program's path, so that
 * the file is searched for again.
 */
#include "engine_fixture.h"

#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/ini.h"
#include "platform/profile.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

class Preferences : public pcbtest::EngineFixture {
protected:
    void writeIni(const std::string& text) { tsn::test::writeFile(ini(), text); }
    std::string key(const char* name) {
        return platform::profile::read(ini(), "PREFERENCES", name).value_or("<missing>");
    }
};

TEST_F(Preferences, ProfileReadsCutCommentsAndGiveDefaults) {
    writeIni("[S]\nA=YES ;comment\nB=yes;x\nC=Pass\nD=2\nE=12abc\nF=abc\nG=\nH=-99999999999\nI=2.5e3x\n");
    // The comment is cut at the semicolon but the blank before it stays, so the value is no longer
    // the plain word and reads as false. In B the semicolon follows at once, and case does not
    // matter.
    EXPECT_EQ(pcb::UGetProfileString("S", "A"), "YES ");
    EXPECT_EQ(pcb::UGetProfileBool("S", "A"), 0);
    EXPECT_EQ(pcb::UGetProfileBool("S", "B"), 1);
    EXPECT_EQ(pcb::UGetProfileBool("S", "C"), 1);
    EXPECT_EQ(pcb::UGetProfileBool("S", "D"), 0);
    EXPECT_EQ(pcb::UGetProfileBoolDefault("S", "G", 1), 1);
    EXPECT_EQ(pcb::UGetProfileInt("S", "E", 7), 12);
    // Text without a leading number gives 0, not the default. Only an empty value, as in G, falls
    // back to 7.
    EXPECT_EQ(pcb::UGetProfileInt("S", "F", 7), 0);
    EXPECT_EQ(pcb::UGetProfileInt("S", "G", 7), 7);
    EXPECT_EQ(pcb::UGetProfileInt("S", "H", 7), INT32_MIN) << "clamped, not wrapped";
    // Reading stops at the first character that cannot belong to the number: 2.5e3 is taken and
    // the x is left.
    EXPECT_DOUBLE_EQ(pcb::leadingDouble(pcb::UGetProfileString("S", "I")), 2500);
    EXPECT_EQ(pcb::UGetProfileString("S", "A", 3), "YE");
    pcb::UWriteProfileString("S", "J", pcb::profileDoubleText(0.25));
    EXPECT_EQ(pcb::UGetProfileString("S", "J"), "0.250000");
}

TEST_F(Preferences, NumbersAreWrittenWithAPointUnderADecimalCommaLocale) {
    tsn::test::ScopedCommaLocale comma;
    TSN_REQUIRE_COMMA_LOCALE(comma);
    const struct {
        double value;
        const char* text;
    } cases[] = {{1.5, "1.500000"}, {-0.0625, "-0.062500"}, {1234567.25, "1234567.250000"}, {0, "0.000000"}};
    for (const auto& c : cases)
        EXPECT_EQ(pcb::profileDoubleText(c.value), c.text);
    // 1e300 has 301 digits before the point, then the point and six decimals, which makes 308
    // characters.
    EXPECT_EQ(pcb::profileDoubleText(1e300).size(), 301u + 7u) << "the widest numbers are not cut";
    writeIni("[S]\n");
    pcb::UWriteProfileString("S", "J", pcb::profileDoubleText(2.5));
    EXPECT_EQ(pcb::UGetProfileString("S", "J"), "2.500000");
    // The comma locale is still active here, and a reader bound to it would stop at the point and
    // give 2.
    EXPECT_DOUBLE_EQ(pcb::leadingDouble(pcb::UGetProfileString("S", "J")), 2.5);
}

TEST_F(Preferences, MissingIniGivesEmptyValuesAndDropsWrites) {
    pcb::setProgramIniPath(dir / "absent" / "NimbPCB.ini");
    EXPECT_EQ(pcb::UGetProfileInt("S", "K", 5), 5);
    tsn::test::ScopedEnv home("TSN_HOME", dir.path().string());
    // Points the user's settings folder at one that does not exist in the test directory, so that
    // no copy there is found before the file under TSN_HOME.
    tsn::test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    tsn::test::writeFile(dir / "Tessarine" / "1.1" / "NimbPCB.ini", "[S]\nK=9\n");
    // An empty path drops the fixed one, so the next read looks the file up through the
    // environment set above.
    pcb::setProgramIniPath({});
    EXPECT_EQ(pcb::UGetProfileInt("S", "K", 5), 9) << "TSN_HOME's file is found";
}

// An installation is never written: the settings a user changes go to their copy of the shipped
// file, which the program and BoardDb then read.
TEST_F(Preferences, ChangedSettingsGoToTheUsersFolderNotTheInstallation) {
    const std::filesystem::path shipped = tsn::test::installRoot();
    tsn::test::ReadOnlyCopy install(shipped, dir / "install");
    tsn::test::ScopedEnv home("TSN_HOME", install.path().string());
    tsn::test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    pcb::setProgramIniPath({});
    // The first write creates the user's copy, and from then on the program's path names that copy
    // and not the installed file.
    pcb::UWriteProfileString("PREFERENCES", "TOOLBAR", "1");
    EXPECT_TRUE(pcb::UWriteProfileKeys("GRID", {{"SIZE", "25"}}));
    const auto user = dir / "config" / "Tessarine" / "1.1" / "NimbPCB.ini";
    EXPECT_EQ(pcb::programIniPath(), user);
    EXPECT_EQ(platform::profile::read(user, "PREFERENCES", "TOOLBAR"), "1");
    EXPECT_EQ(pcb::UGetProfileString("GRID", "SIZE"), "25");
    const auto shippedLibraries =
        platform::profile::keyNames(install.path() / "Tessarine" / "1.1" / "NimbPCB.ini", "LIBRARY");
    // No write above touched this section, so its keys can only be there because the whole shipped
    // file was copied.
    EXPECT_EQ(platform::profile::keyNames(user, "LIBRARY"), shippedLibraries)
        << "the shipped settings come along";
    char named[300] = {};
    ComIniDefFileName(named);
    EXPECT_EQ(std::filesystem::path(named), user) << "BoardDb reads the same file";
    EXPECT_EQ(install.changes(), std::vector<std::string>{});
}

TEST_F(Preferences, NoSectionKeepsEveryDefault) {
    writeIni("[OTHER]\nX=1\n");
    pcb::PreferencesLoad();
    const pcb::Preferences& p = pcb::preferences();
    EXPECT_EQ(p.HOLLOWPADS, 1);
    EXPECT_EQ(p.DEGREE45ROUTING, 1);
    EXPECT_EQ(p.FRVIA_NET, "GND");
    EXPECT_EQ(p.TOOLBAR, 2);
    EXPECT_EQ(pcb::UGetPreferenceFlag(8), 1);
    EXPECT_EQ(pcb::UGetPreferenceFlag(6), 1);
}

TEST_F(Preferences, ASectionReadsMissingKeysAsEmptyAndWritesTheDimensionFallbacks) {
    // The section alone changes how missing keys are read. Without it each default stays, as in
    // the test before; with it HOLLOWPADS drops from 1 to 0 and FRVIA_NET from GND to empty.
    writeIni("[PREFERENCES]\nTOOLBAR=1\n");
    pcb::PreferencesLoad();
    const pcb::Preferences& p = pcb::preferences();
    EXPECT_EQ(p.TOOLBAR, 1);
    EXPECT_EQ(p.HOLLOWPADS, 0);
    EXPECT_EQ(p.DEGREE45ROUTING, 1) << "no routing angle set: 45 degrees";
    EXPECT_EQ(p.FRVIA_NET, "");
    EXPECT_DOUBLE_EQ(p.LINE_WIDTH_DIMENSION, 0.01);
    EXPECT_EQ(p.OPEN_ARROW_DIMENSION, 1);
    // Loading also writes: dimension keys the section lacks are stored with their fallback values,
    // so the file differs after a load.
    EXPECT_EQ(key("SNAPTO_GRIDLESS_DIMENSION"), "0");
    EXPECT_EQ(key("SNAPTO_GRID_DIMENSION"), "1");
    EXPECT_EQ(key("TEXT_HEIGHT_DIMENSION"), "0.075000");
    EXPECT_EQ(key("ABSOLUTE_DIMENSION"), "0");
}

// The shipped settings hold every preference at its default, so a switch the program writes
// there (the rule check's, User Options') leaves the others as they were at the next start: the
// right button still opens the context menu after the first rule check.
TEST_F(Preferences, TheShippedSectionKeepsEveryDefaultWhenTheProgramWritesOneKey) {
    const auto shipped = tsn::test::installRoot() / "Tessarine" / "1.1" / "NimbPCB.ini";
    writeIni(tsn::test::readFile(shipped));
    pcb::UWriteProfileString("PREFERENCES", "DO_PLACE_SPACE_CHECK", "1");
    // Resets the shared settings so that the flags read next are the built-in defaults and not the
    // leavings of an earlier load. They have to be gathered before PreferencesLoad() replaces
    // them.
    pcb::preferences() = pcb::Preferences();
    std::vector<int> flags, defaults;
    // Numbers 9 and 37 must stay out of this list, because UGetPreferenceFlag ends the process on
    // them.
    const int switches[] = {3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                            21, 22, 23, 24, 28, 29, 30, 31, 32, 33, 34, 35, 36, 38, 39, 40};
    for (const int s : switches)
        defaults.push_back(pcb::UGetPreferenceFlag(s));
    pcb::PreferencesLoad();
    for (const int s : switches)
        flags.push_back(pcb::UGetPreferenceFlag(s));
    EXPECT_EQ(flags, defaults);
    const pcb::Preferences& p = pcb::preferences();
    EXPECT_EQ(p.MICROSOFT_STYLE, 1) << "the right button opens the context menu";
    EXPECT_EQ(p.DEGREE45ROUTING, 1);
    EXPECT_EQ(p.TOOLBAR, 2);
    EXPECT_EQ(p.FRVIA_NET, "GND");
    EXPECT_EQ(p.FRVIA_FOOTPRINT, "VIA1");
    EXPECT_DOUBLE_EQ(p.FRVIA_X_PITCH, 0.1);
    EXPECT_EQ(p.DFM_FLAGS, 574);
    EXPECT_EQ(p.MAX_APERTURES, 999);
    EXPECT_EQ(p.GERBER_FILENAME, "DOROVE.APP");
    // The one value shipped off its default: without a pick distance, User Options' "By user
    // selection" would filter no pick and Select Next would walk nothing.
    EXPECT_EQ(p.BESTDISTANCE, 1);
}

TEST_F(Preferences, OutOfRangeValuesAreRefusedAndColoursSplit) {
    struct Case {
        const char* line;
        int16_t toolbar, userclass;
        int32_t rgb;
    };
    // A number out of range falls back to its default: TOOLBAR to 2 and USERCLASS to 0. Red goes
    // into the low byte, so 255,128,0 becomes 0x80FF. With four numbers the last one is blue and
    // the third is passed over. Each part keeps its low 8 bits: 999 is 0x3E7 and gives 0xE7, -1
    // gives 0xFF, and 70000 is 0x11170 and gives 0x70.
    const Case cases[] = {
        {"TOOLBAR=7\nUSERCLASS=5\nRGB=(255,128,0)", 2, 0, 0x000080FF},
        {"TOOLBAR=0\nUSERCLASS=3\nRGB=10 20 30 40", 2, 3, 10 | 20 << 8 | 40 << 16},
        {"TOOLBAR=-4\nUSERCLASS=-1\nRGB=999,-1,70000", 2, 0, 0xE7 | 0xFF << 8 | 0x70 << 16},
        {"TOOLBAR=99999999999\nDFM_FLAGS=70000\nRGB=", 2, 0, 0},
    };
    for (const Case& c : cases) {
        writeIni(std::string("[PREFERENCES]\n") + c.line + "\n");
        pcb::PreferencesLoad();
        EXPECT_EQ(pcb::preferences().TOOLBAR, c.toolbar) << c.line;
        EXPECT_EQ(pcb::preferences().USERCLASS, c.userclass) << c.line;
        EXPECT_EQ(pcb::preferences().RGB, c.rgb) << c.line;
    }
    // Checks what the last row loaded, so that row has to stay last in the table.
    EXPECT_EQ(pcb::preferences().DFM_FLAGS, 574) << "a value a 16-bit setting cannot hold is refused";
}

TEST_F(Preferences, SaveWritesOneUpdateThatTheNextLoadReadsInTheSameUnits) {
    writeIni("[PREFERENCES]\nTOOLBAR=3\nMINTRUEWIDTH=7\n");
    pcb::PreferencesLoad();
    EXPECT_EQ(pcb::preferences().MINTRUEWIDTH, 7);
    DbRec h;
    DbGet(&h);
    h.inchesPerBase = 0.0001;
    DbPut(&h);
    pcb::UserOptions o;
    // At 0.0001 inch per unit, 254 units are 25.4 mils, and the file keeps the whole number 25.
    // Reading it back gives 250 units, so a save and a load can lose a fraction of a mil.
    o.minTrueWidthBase = 254;
    o.HOLLOWPADS = 1;
    o.CONNECT_THRU_POURS = 1;
    o.USERCLASS = 2;
    setBatch(true);
    ASSERT_TRUE(pcb::UPreferencesSave(o));
    EXPECT_EQ(key("MINTRUEWIDTH"), "25");
    EXPECT_EQ(key("USERCLASS"), "2");
    EXPECT_EQ(key("SELECTION_FILTER"), "0");
    EXPECT_EQ(key("TOOLBAR"), "3") << "keys the save does not name stay";
    // The save changed the stored header and h is an older copy, so it is read again before the
    // bit is tested.
    DbGet(&h);
    EXPECT_TRUE(h.stateWord & 0x20) << "connect through pours travels with the design";

    // Clears the values in memory so that the checks below can only pass on what comes from the
    // file.
    pcb::preferences() = pcb::Preferences();
    pcb::PreferencesLoad();
    EXPECT_EQ(pcb::preferences().MINTRUEWIDTH, 25) << "read back in mils, as written";
    EXPECT_EQ(pcb::minTrueWidthBase(), 250);
    EXPECT_EQ(pcb::preferences().HOLLOWPADS, 1);
}

TEST_F(Preferences, TwoProcessesWritingAtOnceLoseNothing) {
    writeIni("[PREFERENCES]\nTOOLBAR=1\n");
    // Both processes rewrite the same file, one through single-key writes and the other through
    // UWriteProfileKeys. A write that started from a stale copy of the file would drop keys the
    // other had just added.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        for (int i = 0; i < 40; ++i)
            pcb::UWriteProfileString("PREFERENCES", "CHILD" + std::to_string(i), std::to_string(i));
        // Leaves without running destructors or the test framework's exit code, which belong to
        // the parent; the fixture and its directory are still in use there.
        _exit(0);
    }
    for (int i = 0; i < 40; ++i)
        pcb::UWriteProfileKeys("PREFERENCES", {{"PARENT" + std::to_string(i), std::to_string(i)}});
    int status = 0;
    // The child has to be finished before the keys are read, or its last ones might not be written
    // yet.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(key(("CHILD" + std::to_string(i)).c_str()), std::to_string(i));
        EXPECT_EQ(key(("PARENT" + std::to_string(i)).c_str()), std::to_string(i));
    }
    EXPECT_EQ(key("TOOLBAR"), "1");
}

TEST_F(Preferences, UnknownSwitchNumberIsAFaultOfTheCaller) {
    // These numbers are the gaps in the list of switches and its neighbours on both sides. Each
    // call runs in a child process, so the exit with code 6 does not end the test run.
    for (unsigned n : {2u, 9u, 37u, 41u})
        EXPECT_EXIT(pcb::UGetPreferenceFlag(n), ::testing::ExitedWithCode(6), "") << n;
}

} // namespace
