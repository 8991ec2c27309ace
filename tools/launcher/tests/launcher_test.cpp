/*
 * Exercises the launcher and the library import without any window, by passing in lambdas that
 * record what would have been started or shown. The first tests cover placement, the choice of
 * editor, the stored look and the recent files; those that use the registry clear their section
 * before writing to it. The import tests share a fixture with a temporary folder and a converter,
 * run real conversions in it and register the results in an INI file of their own. One of them
 * reads that INI file back through NimbCapture's footprint index, which checks that both programs
 * understand the same registration.
 */
#include "launcher/import_libraries.h"

#include "capture/wizards/footprint_index.h"
#include "launcher/launcher.h"
#include "launcher/launcher_commands.h"

#include "interchange/converter.h"
#include "platform/profile.h"
#include "platform/registry.h"

#include "boarddb/database.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace launcher;

TEST(Launcher, MainWindowPlacement) {
    struct Case {
        int w, h;
        bool half;
        Placement want;
    };
    // The second row by hand: width 0.7 * 1600 = 1120, left (1600 - 1120) / 2 = 240, height 0.7 *
    // 1000 = 700, top (1000 - 700) / 2 = 150. The last row has sizes that do not divide evenly, so
    // it pins the truncation.
    const Case cases[] = {
        {1600, 1000, false, {240, 0, 1120, 1000}},
        {1600, 1000, true, {240, 150, 1120, 700}},
        {1023, 767, true, {153, 115, 716, 536}},
    };
    for (const Case& c : cases) {
        const Placement p = mainWindowPlacement(c.w, c.h, c.half);
        EXPECT_EQ(p.left, c.want.left) << c.w;
        EXPECT_EQ(p.top, c.want.top) << c.w;
        EXPECT_EQ(p.width, c.want.width) << c.w;
        EXPECT_EQ(p.height, c.want.height) << c.w;
    }
}

TEST(Launcher, FilesOpenInTheirEditorByArgumentVector) {
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> warned;
    // Only start and warn are set; info and open stay empty, as opening a file uses neither.
    LaunchHost host{[&](const std::vector<std::string>& argv) {
                        started.push_back(argv);
                        return true;
                    },
                    [&](const std::string& t) { warned.push_back(t); }};
    struct Case {
        const char* path;
        const char* program;
    };
    // The rows cover an upper-case extension, the other editor, no extension, a name that is
    // nothing but the extension and so goes to NimbPCB, and a name with spaces and a semicolon
    // that must arrive as one unsplit argument.
    const Case cases[] = {{"/d/amp.SCH", "NimbCapture"}, {"/d/board.qel", "NimbPCB"}, {"/d/noext", "NimbPCB"},
                          {".sch", "NimbPCB"},           {"/d/a b;rm -rf x.sch", "NimbCapture"}};
    for (const Case& c : cases) {
        started.clear(), warned.clear();
        OpenByExtension(c.path, host);
        // The editors need not have been built beside the test program. Without them the warning
        // is the right outcome and nothing may be expected in started.
        if (findSuiteProgram(c.program).empty()) {
            ASSERT_EQ(warned.size(), 1u);
            EXPECT_EQ(warned[0], std::string("Can't find ") + c.program + " executable");
            continue;
        }
        ASSERT_EQ(started.size(), 1u) << c.path;
        EXPECT_EQ(fs::path(started[0][0]).filename(), c.program);
        ASSERT_EQ(started[0].size(), 2u);
        EXPECT_EQ(started[0][1], c.path) << "one argument, whatever it holds";
    }
    started.clear();
    OpenWithProgram("", "NimbPCB", host);
    // Stays empty when NimbPCB is not there. When it is, an empty path must add no argument,
    // leaving the program name alone.
    if (!started.empty()) {
        EXPECT_EQ(started[0].size(), 1u);
    }
}

TEST(Launcher, TheLookIsKeptAndAForeignValueIsBlack) {
    auto mine = platform::Registry::open("Software\\Tessarine\\1.1\\NimbDesign");
    ASSERT_TRUE(mine);
    // Removes what an earlier run may have stored, so that the default is really tested.
    mine->registry.removeKey("Settings");
    EXPECT_EQ(LoadApplicationLook(), LookBlack) << "nothing stored";
    for (const int look : {LookBlue, LookSilver, LookBlack}) {
        ASSERT_TRUE(SaveApplicationLook(look));
        EXPECT_EQ(LoadApplicationLook(), look);
    }
    struct Case {
        const char* stored;
        int look;
    };
    // The values are written as text although the look is read as an integer: "32861" must still
    // count as blue, while "blue", which is no number, falls back to black like an unknown number.
    for (const Case& c : {Case{"0", LookBlack}, Case{"32861", LookBlue}, Case{"33301", LookBlack}, Case{"blue", LookBlack}}) {
        mine->registry.writeString("Settings", "ApplicationLook", c.stored);
        EXPECT_EQ(LoadApplicationLook(), c.look) << c.stored;
    }
    EXPECT_EQ(makerAddress(MakerPage::DefectReport), makerAddress(MakerPage::Website) + "submit-software-defect.php");
    EXPECT_EQ(makerAddress(MakerPage::Forums), makerAddress(MakerPage::Website) + "forum/");
    EXPECT_EQ(fs::path(userGuidePath()).filename(), "NimbPCB Designer Users Guide.pdf");
}

TEST(Launcher, RecentFilesOfBothEditorsByTheirOwnExtension) {
    auto pcb = platform::Registry::open("Software\\Tessarine\\1.1\\NimbPCB");
    auto capture = platform::Registry::open("Software\\Tessarine\\1.1\\NimbCapture");
    ASSERT_TRUE(pcb && capture);
    // Both lists are emptied first, because entries left from before would break the exact
    // comparison below.
    pcb->registry.removeKey("Recent File List");
    capture->registry.removeKey("Recent File List");
    EXPECT_TRUE(CollectRecentFiles().empty());
    // Of these five entries two survive: top.QEL, as case is ignored, and NimbCapture's amp.sch.
    // ".qel" has nothing before the extension, and the other two carry the extension of the other
    // editor.
    pcb->registry.writeString("Recent File List", "File1", "/b/top.QEL");
    pcb->registry.writeString("Recent File List", "File2", ".qel");
    pcb->registry.writeString("Recent File List", "File3", "/b/amp.sch");
    capture->registry.writeString("Recent File List", "File1", "/s/amp.sch");
    capture->registry.writeString("Recent File List", "File2", "/s/top.qel");
    EXPECT_EQ(CollectRecentFiles(), (std::vector<std::string>{"/b/top.QEL", "/s/amp.sch"}));
    EXPECT_EQ(recentFileText("/b/top.QEL"), "top.QEL");
}

// GoogleTest builds a new fixture object for each test, so every test has its own folder and
// converter, while the database is started once for all of them.
class ImportLibraries : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The static local keeps DllInit to a single call even if the suite is set up again in the
        // same process, as happens with repeated runs. Its result is remembered and asserted each
        // time.
        static const bool bound = DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "launcher_tests") == 1;
        ASSERT_TRUE(bound);
    }
    tsn::test::TempDir dir{"tsn-import-"};
    interchange::Converter converter;
};

constexpr const char* Good = "(MIN (VERSION 7001) (L 2) (V 1) (BEGIN\n"
                             " (THRU \"P1\" (L 1 (ROUND 100)) (L 2 (ROUND 100)))\n"
                             " (SYM \"R1\" (P \"1\" 0 0 1) (P \"2\" 400 0 1))\n"
                             " (END)))\n";

// Follows one import from the folder to the INI file, then registers again and finally cancels.
// The steps build on each other: the later ones need the libraries and the INI file that the
// earlier ones left.
TEST_F(ImportLibraries, AFolderConvertsEachFileAndRegistersTheNewLibrariesOnce) {
    const fs::path lib = dir / "lib";
    fs::create_directories(lib);
    tsn::test::writeFile(lib / "a.min", Good);
    tsn::test::writeFile(lib / "b.min", Good);
    // Forty characters end just after the BEGIN line, before any THRU or SYM entry and with the
    // brackets still open, so this file must fail while its neighbours convert.
    tsn::test::writeFile(lib / "c.min", std::string(Good).substr(0, 40));
    tsn::test::writeFile(lib / "notes.txt", "not a library");
    CImportLibrariesDlg dlg(converter);
    dlg.setPath(lib.string());
    ASSERT_TRUE(dlg.startEnabled());
    dlg.start();
    // The library names come out in upper case, and sorting the input files is what makes this
    // fixed order possible.
    EXPECT_EQ(dlg.createdLibraries(), (std::vector<std::string>{(lib / "A.LLB").string(), (lib / "B.LLB").string()}));
    EXPECT_FALSE(fs::exists(lib / "C.LLB"));
    ASSERT_FALSE(dlg.messages().empty());
    // Three files, since notes.txt is not counted. The number of errors is left out of the check,
    // so it does not depend on how many messages the broken file causes.
    EXPECT_NE(dlg.messages().back().text.find("Summary: 3 files attempted,"), std::string::npos);
    EXPECT_NE(dlg.messages().back().text.find("2 NimbPCB libraries created"), std::string::npos);
    EXPECT_TRUE(dlg.messages().back().bold);
    // Looks for at least one error whose text mentions a line; its exact wording is left open.
    bool red = false;
    for (const MessageLine& m : dlg.messages())
        red = red || (m.error && m.text.find("line") != std::string::npos);
    EXPECT_TRUE(red);
    EXPECT_EQ(dlg.reportPath(), (lib / "ImportLibraries.txt").string());
    EXPECT_TRUE(dlg.openLogEnabled());
    EXPECT_NE(tsn::test::readFile(dlg.reportPath()).find("Summary: 3 files attempted"), std::string::npos);

    // NimbPCB runs at first; the user waits, then it has ended.
    const fs::path ini = dir / "NimbPCB.ini";
    // B is already registered, but in lower case and by way of "lib/../lib". It is recognised only
    // if the comparison resolves the path and ignores case.
    tsn::test::writeFile(ini, "[LIBRARY]\n" + (lib / ".." / "lib" / "b.llb").string() + "=" +
                                  (lib / ".." / "lib" / "b.llb").string() + "\n");
    dlg.setLayoutIni(ini.string());
    int asked = 0;
    std::vector<std::string> infos;
    // layoutRunning reports true while asked is 0 or 1, so exactly two questions are put before
    // the wait ends. The limit of 5 makes a loop that fails to stop end as a cancel instead of
    // hanging the test.
    ImportHost host{[&](const std::string&) { return ++asked < 5; }, [&](const std::string& t) { infos.push_back(t); },
                    [&] { return asked < 2; }};
    ASSERT_TRUE(dlg.addLibraries(host));
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], "The following Footprint Libraries were added to NimbPCB:\n" + (lib / "A.LLB").string());
    // The entry for B from the start and the new one for A; a third would mean that B was
    // registered twice.
    EXPECT_EQ(CImportLibrariesDlg::ReadLayoutLibraries(ini.string()).size(), 2u);
    // A is now in the INI file as well, so the same created list has nothing left to add. No
    // question is put this time, because asked is already 2.
    ASSERT_TRUE(dlg.addLibraries(host));
    EXPECT_EQ(infos.back(), "No libraries were added");

    // Cancelled while NimbPCB runs: nothing written.
    const std::string before = tsn::test::readFile(ini);
    ImportHost cancelling{[](const std::string&) { return false; }, [](const std::string&) {}, [] { return true; }};
    EXPECT_FALSE(dlg.addLibraries(cancelling));
    EXPECT_EQ(tsn::test::readFile(ini), before);
}

// The libraries the import registers are the ones NimbCapture's footprint index reads: the
// converted footprints and their pins appear there as the file gave them.
TEST_F(ImportLibraries, ARegisteredLibraryOpensInNimbCapturesFootprintIndex) {
    // Takes a single file as the path instead of a folder.
    const fs::path lib = dir / "lib";
    fs::create_directories(lib);
    tsn::test::writeFile(lib / "parts.min", "(MIN (VERSION 7001) (L 2) (V 1) (BEGIN\n"
                                            " (THRU \"P1\" (L 1 (ROUND 100)) (L 2 (ROUND 100)))\n"
                                            " (SYM \"SOT23\" (P \"B\" 0 0 1) (P \"C\" 400 0 1) (P \"E\" 200 300 1))\n"
                                            " (SYM \"R0603\" (P \"1\" 0 0 1) (P \"2\" 400 0 1))\n"
                                            " (END)))\n");
    CImportLibrariesDlg dlg(converter);
    dlg.setPath((lib / "parts.min").string());
    dlg.start();
    ASSERT_EQ(dlg.createdLibraries().size(), 1u);
    const fs::path ini = dir / "NimbPCB.ini";
    // The section starts out empty, so whatever the index finds must have come from the
    // registration.
    tsn::test::writeFile(ini, "[LIBRARY]\n");
    dlg.setLayoutIni(ini.string());
    ImportHost host{[](const std::string&) { return true; }, [](const std::string&) {}, [] { return false; }};
    ASSERT_TRUE(dlg.addLibraries(host));

    capture::footprintIndex index;
    ASSERT_TRUE(index.load(ini));
    std::vector<capture::footprintEntry> found;
    ASSERT_TRUE(index.collectAll(found, capture::footprintFilter("*", false, -1, -1)));
    // Name and pins are joined into one string per footprint, so a single comparison checks both.
    // R0603 is expected before SOT23 although the file has them the other way round, and the pins
    // of SOT23 as B C E.
    std::vector<std::string> seen;
    for (const capture::footprintEntry& e : found) {
        std::string pins;
        for (const std::string& p : e.pinNames)
            pins += " " + p;
        seen.push_back(e.name + ":" + pins);
    }
    // The file's own footprints; the free via's footprint every design keeps is no footprint to
    // offer.
    EXPECT_EQ(seen, (std::vector<std::string>{"R0603: 1 2", "SOT23: B C E"}));
}

TEST_F(ImportLibraries, EmptyFolderAndMissingPath) {
    CImportLibrariesDlg dlg(converter);
    dlg.setPath((dir / "missing").string());
    EXPECT_FALSE(dlg.startEnabled());
    // The same dialog object recovers from the missing path: a folder that exists enables Start
    // again, even with nothing in it to convert.
    dlg.setPath(dir.path().string());
    dlg.start();
    // A run without files is still a complete run, with a summary and a report. Only adding
    // libraries stays disabled, since none were created.
    EXPECT_EQ(dlg.messages().back().text, "Summary: 0 files attempted, 0 errors, 0 NimbPCB libraries created");
    EXPECT_TRUE(fs::exists(dir / "ImportLibraries.txt"));
    EXPECT_FALSE(dlg.addEnabled());
}

} // namespace
