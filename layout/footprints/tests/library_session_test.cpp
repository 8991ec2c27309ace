// The footprint library session on real library files: the bound list in the INI file and its
// limits, scanning, creating libraries, new, loaded and saved footprints, removal, damaged
// files, and two processes saving into one library.
#include "footprint_fixture.h"

#include "pcb/footprints/footprint_search.h"
#include "pcb/footprints/library_session.h"
#include "pcb/program_ini.h"

#include "boarddb/design_files.h"
#include "boarddb/footprints.h"
#include "boarddb/nets.h"

#include "platform/held_file_lock.h"
#include "platform/locks.h"
#include "platform/paths.h"

#include <sys/wait.h>

#include <unistd.h>
#include <vector>

#include <algorithm>
#include <fstream>
#include <map>

namespace pcb::fp {
namespace {

struct ScriptedUi : LibraryUi {
    std::vector<std::string> messages, questions;
    std::vector<uint8_t> activeWhileShown; // the active database while each message shows
    bool answer = true;
    void info(const std::string& text) override {
        messages.push_back(text);
        activeWhileShown.push_back(GetActiveDatabase());
    }
    bool askYesNo(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    std::string last() const { return messages.empty() ? "" : messages.back(); }
};

class LibrarySessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fptest::bindBoardDb();
        fptest::newFootprintDesign(dir.path() / "template.imp");
        fptest::addPadstack("RND60", 1, 30 * fptest::unitsPerMil);
        ASSERT_EQ(DbSave((dir.path() / "template.imp").string().c_str(), DbSaveDesign), 1);
        DeleteActiveDatabase();
        // The program always has a design open; the session comes back to it.
        fptest::newFootprintDesign(dir.path() / "board.qel");
        tsn::test::writeFile(dir.path() / "NimbPCB.ini", "[LIBRARY]\n");
        setProgramIniPath(dir.path() / "NimbPCB.ini");
        finder = [this](const std::string& name) {
            const auto p = dir.path() / name;
            return std::filesystem::exists(p) ? p.string() : std::string();
        };
    }
    void TearDown() override {
        session.reset();
        DeleteActiveDatabase();
        setProgramIniPath({});
    }
    LibrarySession& open() {
        session = std::make_unique<LibrarySession>(ui, finder);
        EXPECT_TRUE(session->open()) << ui.last();
        return *session;
    }
    std::string lib(const std::string& name) const { return (dir.path() / name).string(); }
    // A library holding the named footprints, each with one pad.
    std::string makeLibrary(const std::string& name, const std::vector<std::string>& footprints) {
        LibrarySession& s = *session;
        EXPECT_TRUE(s.createLibrary(lib(name))) << ui.last();
        for (const std::string& fp : footprints) {
            EXPECT_TRUE(s.newFootprint(fp, false, true)) << ui.last();
            EXPECT_TRUE(s.saveFootprintAs(fp, lib(name))) << ui.last();
        }
        return lib(name);
    }
    std::vector<std::string> namesIn(const std::string& path) {
        std::vector<std::string> names;
        for (const auto& f : fptest::readRecordFile(path).footprints)
            names.push_back(f.name);
        return names;
    }

    tsn::test::TempDir dir{"pcb-footprints-lib-"};
    ScriptedUi ui;
    TemplateFinder finder;
    std::unique_ptr<LibrarySession> session;
};

TEST(PickList, OrderedByPadNumber) {
    PickList list;
    for (uint16_t n : {5, 2, 9, 2})
        list.add({n, n == 2 && list.contains(2) ? 22u : 0u});
    EXPECT_EQ(list.count(), 4);
    std::vector<uint16_t> numbers;
    for (const PickedPad& p : list.pads())
        numbers.push_back(p.number);
    EXPECT_EQ(numbers, (std::vector<uint16_t>{2, 2, 5, 9}));
    EXPECT_EQ(list.pads().front().name, 0u); // the first 2 added comes first
    list.remove(2);
    EXPECT_EQ(list.pads().front().name, 22u);
    list.clear();
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST_F(LibrarySessionTest, NoTemplateNoSession) {
    LibrarySession s(ui, [](const std::string&) { return std::string(); });
    EXPECT_FALSE(s.open());
    EXPECT_EQ(ui.last(), "Failed to find library template.");
    EXPECT_FALSE(s.isOpen());
}

TEST_F(LibrarySessionTest, NewFootprintSavedLoadedAndReplaced) {
    TSN_REQUIRE_PYTHON();
    LibrarySession& s = open();
    const std::string path = makeLibrary("parts.llb", {"r0603", "C0805"});
    EXPECT_EQ(namesIn(path), (std::vector<std::string>{"R0603", "C0805"}));
    // Saving bound the new library first, and the list is in the INI file.
    ASSERT_EQ(s.libraries().size(), 1u);
    EXPECT_NE(tsn::test::readFile(dir.path() / "NimbPCB.ini").find(path + "=" + path), std::string::npos);
    s.scanFootprints({0});
    ASSERT_EQ(s.footprints().size(), 2u);
    EXPECT_EQ(s.footprints()[0].name, "C0805");

    ASSERT_TRUE(s.loadFootprint(0, "R0603")) << ui.last();
    EXPECT_FALSE(s.modified());
    ui.questions.clear();
    // Save replaces the footprint of the same name (any case) without a question.
    ASSERT_TRUE(s.saveFootprint()) << ui.last();
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(namesIn(path), (std::vector<std::string>{"C0805", "R0603"}));
    // Save As asks; No leaves the library as it was.
    const std::string before = tsn::test::readFile(path);
    ui.answer = false;
    EXPECT_FALSE(s.saveFootprintAs("c0805", path));
    EXPECT_EQ(ui.questions.back(), "Replace existing 'C0805' in library\n'" + path + "'?");
    EXPECT_EQ(tsn::test::readFile(path), before);
}

TEST_F(LibrarySessionTest, NameLimitsOfNewFootprints) {
    LibrarySession& s = open();
    EXPECT_FALSE(s.newFootprint(" \t ", false, false));
    EXPECT_EQ(ui.last(), "A footprint name must be entered.");
    EXPECT_FALSE(s.newFootprint(std::string(101, 'a'), false, false));
    EXPECT_EQ(ui.last(), "Footprint name is limited to 100 characters.");
    ASSERT_TRUE(s.newFootprint(std::string(100, 'a'), false, false));
    EXPECT_EQ(s.currentFootprint(), std::string(100, 'A'));
    EXPECT_FALSE(s.modified()); // a blank footprint does not ask to be saved
}

TEST_F(LibrarySessionTest, BoundListFromTheIniFileAndItsLimit) {
    std::vector<std::string> files;
    for (int i = 0; i < 252; ++i) {
        files.push_back(lib("l" + std::to_string(i) + ".llb"));
        tsn::test::writeFile(files.back(), "x");
    }
    // A line whose value names no file binds its key's file; a comment line binds nothing.
    tsn::test::writeFile(dir.path() / "NimbPCB.ini", "[LIBRARY]\n" + files[0] + "=" + lib("missing.llb") +
                                                         "\n;" + files[1] + "=" + files[1] + "\n");
    LibrarySession& s = open();
    EXPECT_EQ(s.libraries(), (std::vector<std::string>{files[0]}));
    EXPECT_EQ(s.addLibraries({files[0]}), 0);
    EXPECT_EQ(ui.last(), "Library '" + files[0] + "' is already bound to session.");
    std::vector<std::string> more(files.begin() + 1, files.begin() + 248);
    ASSERT_EQ(s.addLibraries(more), 247);
    EXPECT_EQ(s.libraries().front(), files[1]); // new libraries go first
    EXPECT_EQ(s.addLibraries({files[248], files[249], files[250]}), 0);
    EXPECT_EQ(ui.last(), "A maximum of 250 libraries is allowed.\nAdding 3 more will exceed the limit by 1.");
    EXPECT_EQ(s.addLibraries({files[248], files[249]}), 2);
    EXPECT_EQ(s.libraries().size(), 250u);
    EXPECT_EQ(s.bindLibrary(files[251]), -1);
    // The list survives a new session through the INI file.
    session.reset();
    EXPECT_EQ(open().libraries().size(), 250u);
    // Removing seven asks about six and "...".
    ui.answer = true;
    ASSERT_TRUE(session->removeLibraries({0, 1, 2, 3, 4, 5, 6}));
    const std::string& q = ui.questions.back();
    EXPECT_EQ(std::count(q.begin(), q.end(), '\n'), 8);
    EXPECT_NE(q.find("...\n"), std::string::npos);
    EXPECT_EQ(session->libraries().size(), 243u);
    EXPECT_FALSE(session->removeLibraries({}));
    EXPECT_EQ(ui.last(), "You must first select a library.");
}

TEST_F(LibrarySessionTest, DamagedLibraryKeepsItsBytesAndTheEditedFootprint) {
    LibrarySession& s = open();
    const std::string damaged = lib("damaged.llb");
    tsn::test::writeFile(damaged, std::string("\x01\x00\x2c\x00garbage", 12));
    ASSERT_TRUE(s.newFootprint("SOT23", false, true));
    EXPECT_TRUE(s.modified());
    EXPECT_FALSE(s.saveFootprintAs("SOT23", damaged));
    EXPECT_NE(ui.last().find("Unable to open library"), std::string::npos);
    EXPECT_EQ(tsn::test::readFile(damaged), std::string("\x01\x00\x2c\x00garbage", 12));
    EXPECT_TRUE(s.modified()); // still to be saved elsewhere
    EXPECT_FALSE(s.saveFootprintAs("SOT23", lib("absent.llb")));
}

TEST_F(LibrarySessionTest, ABoardChosenAsTheLibraryIsRefusedWhileTheProgramsDesignIsActive) {
    // A board (two nets) written where a library is asked for.
    const std::string board = lib("board-not-library.llb");
    const uint8_t design = GetActiveDatabase();
    fptest::newFootprintDesign(board);
    NetCreate();
    NetCreate();
    ASSERT_EQ(DbSave(board.c_str(), DbSaveDesign), 1);
    DeleteActiveDatabase();
    SetActiveDatabase(design);
    const std::string bytes = tsn::test::readFile(board);
    LibrarySession& s = open();
    ASSERT_TRUE(s.newFootprint("SOT23", false, true));
    const uint8_t editing = GetActiveDatabase();
    ui.activeWhileShown.clear();
    EXPECT_FALSE(s.saveFootprintAs("SOT23", board));
    EXPECT_NE(ui.last().find("Cannot modify an existing Layout design this way."), std::string::npos) << ui.last();
    // What refreshes behind the box reads the program's design, not the board being refused.
    ASSERT_EQ(ui.activeWhileShown.size(), 1u);
    EXPECT_EQ(ui.activeWhileShown[0], editing);
    EXPECT_EQ(GetActiveDatabase(), editing);
    EXPECT_EQ(tsn::test::readFile(board), bytes);
}

TEST_F(LibrarySessionTest, LockedLibraryIsNotWritten) {
    LibrarySession& s = open();
    const std::string path = makeLibrary("shared.llb", {"A1"});
    const std::string before = tsn::test::readFile(path);
    const auto held = platform::FileLock::acquire(path); // another program's save in progress
    ASSERT_TRUE(held);
    ASSERT_TRUE(s.newFootprint("B2", false, true));
    EXPECT_FALSE(s.saveFootprintAs("B2", path));
    EXPECT_NE(ui.last().find("being changed by another program"), std::string::npos);
    EXPECT_EQ(tsn::test::readFile(path), before);
}

// The layout program checks every write against held locks and refuses a file any lock holds:
// the session's own lock on the library it changes must not stop its own write.
TEST_F(LibrarySessionTest, HostLockCheckLetsTheSessionWriteTheLibraryItHolds) {
    LibrarySession& s = open();
    const std::string path = makeLibrary("held.llb", {"A1"});
    const DbLockCallback before = SetLockCallback([](const char* file, int32_t lock) -> int32_t {
        return lock == 0 && platform::isFileLocked(file) ? DbLockRefuse : 0;
    });
    ASSERT_TRUE(s.newFootprint("B2", false, true));
    const bool saved = s.saveFootprintAs("B2", path);
    // Another program's lock is still refused by the host's check.
    const auto held = platform::FileLock::acquire(path);
    ASSERT_TRUE(s.newFootprint("C3", false, true));
    const bool savedWhileHeld = s.saveFootprintAs("C3", path);
    SetLockCallback(before);
    EXPECT_TRUE(saved) << ui.last();
    EXPECT_FALSE(savedWhileHeld);
    const auto names = libraryFootprintNames(path);
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (std::vector<std::string>{"A1", "B2"}));
}

TEST_F(LibrarySessionTest, TwoProcessesSavingIntoOneLibraryKeepBothFootprints) {
    TSN_REQUIRE_PYTHON();
    LibrarySession& s = open();
    const std::string path = makeLibrary("shared.llb", {"BASE"});
    const auto saveMany = [&](const std::string& prefix) {
        for (int i = 0; i < 6; ++i) {
            const std::string name = prefix + std::to_string(i);
            if (!s.newFootprint(name, false, true))
                return false;
            while (!s.saveFootprintAs(name, path))
                if (ui.last().find("being changed by another program") == std::string::npos)
                    return false;
        }
        return true;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(saveMany("CHILD") ? 0 : 1);
    const bool parentSaved = saveMany("PARENT");
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(parentSaved) << ui.last();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> names = namesIn(path);
    std::sort(names.begin(), names.end());
    std::vector<std::string> want{"BASE"};
    for (const char* who : {"CHILD", "PARENT"})
        for (int i = 0; i < 6; ++i)
            want.push_back(who + std::to_string(i));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);
}

TEST_F(LibrarySessionTest, UndoBringsTheReplacedFootprintBack) {
    LibrarySession& s = open();
    makeLibrary("undo.llb", {"KEEP"});
    s.scanFootprints({0});
    ASSERT_TRUE(s.newFootprint("DRAFT", false, true)); // changed, not saved
    ui.answer = false;                                 // "Save changes to 'DRAFT'?" No
    ASSERT_TRUE(s.loadFootprint(0, "KEEP"));
    EXPECT_EQ(s.currentFootprint(), "KEEP");
    ASSERT_TRUE(s.canUndo());
    ASSERT_TRUE(s.undo());
    EXPECT_EQ(s.currentFootprint(), "DRAFT");
    EXPECT_TRUE(s.modified()); // still to be saved
    SetActiveDatabase(s.editingDatabase());
    EXPECT_GT(SymFind("DRAFT"), 0);
    // A wizard run that creates nothing leaves the footprint as it was.
    ui.answer = false;
    EXPECT_EQ(s.runWizard([] { return 0; }), 0);
    SetActiveDatabase(s.editingDatabase());
    EXPECT_GT(SymFind("DRAFT"), 0);
    EXPECT_EQ(s.currentFootprint(), "DRAFT");
}

TEST_F(LibrarySessionTest, RemovingTheLastFootprintLeavesAValidLibrary) {
    TSN_REQUIRE_PYTHON();
    LibrarySession& s = open();
    const std::string path = makeLibrary("one.llb", {"ONLY"});
    ui.answer = false;
    EXPECT_FALSE(s.removeFootprint(0, "ONLY"));
    ui.answer = true;
    ASSERT_TRUE(s.removeFootprint(0, "ONLY")) << ui.last();
    EXPECT_EQ(ui.questions.back(), "Are you sure you want to remove 'ONLY' from library\n'" + path + "'?");
    EXPECT_TRUE(namesIn(path).empty());
    EXPECT_TRUE(s.currentFootprint().empty());
}

// The templates the build ships: the program's own search finds both, and a footprint made
// from each lands in a new library that reads back independently.
TEST_F(LibrarySessionTest, ShippedTemplatesStartASession) {
    for (const bool metric : {false, true}) {
        SCOPED_TRACE(metric ? "template.met" : "template.imp");
        const std::string shipped = findProductFile(metric ? "template.met" : "template.imp");
        ASSERT_FALSE(shipped.empty());
        EXPECT_NE(shipped.find("Tessarine"), std::string::npos) << shipped;
        session = std::make_unique<LibrarySession>(ui);
        ASSERT_TRUE(session->open()) << ui.last();
        const std::string path = lib(metric ? "shipped-met.llb" : "shipped-imp.llb");
        ASSERT_TRUE(session->createLibrary(path)) << ui.last();
        ASSERT_TRUE(session->newFootprint("SHIPPED", metric, true)) << ui.last();
        // The editor shows a grid of 1 mm or 50 mils, not one of nothing.
        SetActiveDatabase(session->editingDatabase());
        DbRec h{};
        DbGet(&h);
        EXPECT_NEAR(h.displayGrid[0] * h.inchesPerBase, metric ? 1 / 25.4 : 0.05, 1e-9);
        EXPECT_EQ(h.displayGrid[1], h.displayGrid[0]);
        ASSERT_TRUE(session->saveFootprintAs("SHIPPED", path)) << ui.last();
        // The new footprint's pad 1 stands on the template's own round padstack.
        const fptest::FileContents file = fptest::readRecordFile(path);
        ASSERT_EQ(file.footprints.size(), 1u);
        EXPECT_EQ(file.footprints[0].name, "SHIPPED");
        ASSERT_EQ(file.footprints[0].pads.size(), 1u);
        const std::string padstack = metric ? "RND1_5MM" : "RND60";
        EXPECT_NE(std::find(file.padstacks.begin(), file.padstacks.end(), padstack), file.padstacks.end());
        session.reset();
    }
}

// A fresh install: a copy of the shipped data tree and an empty configuration folder. The
// program's own look-ups find the library the shipped settings list, and its six sample
// footprints read back with their pads through the independent reader.
TEST_F(LibrarySessionTest, FreshInstallListsTheSampleFootprintLibrary) {
    tsn::test::TempDir install{"pcb-footprints-install-"}, config{"pcb-footprints-config-"};
    std::filesystem::copy(platform::installRoot(), install.path(), std::filesystem::copy_options::recursive);
    tsn::test::ScopedEnv home("TSN_HOME", install.path().string());
    tsn::test::ScopedEnv xdg("XDG_CONFIG_HOME", config.path().string());
    setProgramIniPath({});

    session = std::make_unique<LibrarySession>(ui);
    ASSERT_TRUE(session->open()) << ui.last();
    ASSERT_EQ(session->libraries().size(), 1u);
    const std::filesystem::path library = session->libraries()[0];
    EXPECT_TRUE(std::filesystem::equivalent(library, install.path() / "Tessarine/1.1/library/sample.llb"))
        << library;
    session->scanFootprints({0});
    std::vector<std::string> listed;
    for (const FootprintEntry& f : session->footprints())
        listed.push_back(f.name);
    EXPECT_EQ(listed, (std::vector<std::string>{"C0805", "CONN4", "DIP14", "DIP8", "R0805", "TO220"}));
    session.reset();

    // The footprint search and browser read the same list.
    const std::vector<std::string> configured = configuredLibraries();
    ASSERT_EQ(configured.size(), 1u);
    EXPECT_TRUE(std::filesystem::equivalent(configured[0], library));

    std::map<std::string, size_t> pads;
    for (const auto& f : fptest::readRecordFile(library).footprints)
        pads[f.name] = f.pads.size();
    EXPECT_EQ(pads, (std::map<std::string, size_t>{
                        {"C0805", 2}, {"CONN4", 4}, {"DIP14", 14}, {"DIP8", 8}, {"R0805", 2}, {"TO220", 3}}));
}

} // namespace
} // namespace pcb::fp
