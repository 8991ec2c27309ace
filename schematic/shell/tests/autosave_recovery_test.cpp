// Autosave copies and their recovery: the question's answers on plain files, and a session
// killed after an autosave whose copy the next open offers and restores.
#include "capture/app_options/autosave_interval.h"
#include "capture/cfg_keys.h"
#include "capture/epart.h"
#include "capture/liblist.h"
#include "capture/page.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/shell/autosave_recovery.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"

#include "platform/locks.h"
#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace capture {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory, and every message box goes to a sink that records its text and
// answers at once, so no test waits for a user. The sink, the backup directory and the message
// stream are process-wide, so their old values are kept here and put back by the destructor.
struct recoveryTest : ::testing::Test {
    tsn::test::TempDir dir;
    std::vector<std::string> asked;
    // Given to boxes with Yes, No and Cancel, which is how the recovery question is asked; any
    // other box gets the unattended answer.
    platform::MbResult answer = platform::MbResult::Yes;
    platform::MessageBoxSink oldSink =
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            asked.push_back(r.text);
            return r.buttons == platform::MbButtons::YesNoCancel ? answer : platform::unattendedAnswer(r);
        });
    // Member initialisers run before the constructor's body, so this holds the setting from before
    // the body points it into the test's directory. The text is copied because the setting itself
    // is about to change.
    std::string backupWas = cfg::BACKUP.c_str();
    FILE* oldStream = shell::setMessageFallbackStream(std::tmpfile());
    recoveryTest() { cfg::BACKUP.set((dir.path() / "backups").string().c_str()); }
    ~recoveryTest() override {
        platform::setMessageBoxSink(oldSink);
        cfg::BACKUP.set(backupWas.c_str());
        // Putting the old stream back returns the temporary one, which is then closed.
        std::fclose(shell::setMessageFallbackStream(oldStream));
    }
    // The file and its copy with their texts, the copy a minute older or newer than the file.
    void files(const char* file, const char* copy, int copyMinutesLater) {
        // The two share a stem and differ in extension, which is how restoreAutosave is given
        // them: the path of the file and ".scv".
        const fs::path f = dir.path() / "d.sch", c = dir.path() / "d.scv";
        if (file)
            tsn::test::writeFile(f, file);
        tsn::test::writeFile(c, copy);
        // The time is set relative to the file's own and not to the clock, so "same time" is exact
        // and a minute's difference does not depend on how fast the test runs. Without a file
        // there is nothing to compare with and the copy keeps the time it was written.
        if (file)
            fs::last_write_time(c, fs::last_write_time(f) + std::chrono::minutes(copyMinutesLater));
    }
};

// Runs each combination of file age and answer through restoreAutosave, and checks the result
// code, the question, both files and the backup.
TEST_F(recoveryTest, TheAnswersDecideWhatBecomesOfTheCopy) {
    struct recoveryCase {
        const char* what;
        const char* file; // null: no file
        int copyMinutesLater;
        platform::MbResult answer;
        // 0 lets the open go on, 1 means that it was cancelled.
        int result;
        bool asks;
        const char* fileAfter; // null: no file
        bool copyAfter;
        bool backedUp;
    };
    using R = platform::MbResult;
    const recoveryCase cases[] = {
        {"an older copy is ignored", "file", -1, R::Yes, 0, false, "file", true, false},
        {"a copy of the same time too", "file", 0, R::Yes, 0, false, "file", true, false},
        {"Yes puts a newer copy in place after a backup", "file", 1, R::Yes, 0, true, "copy", false, true},
        {"No deletes the copy", "file", 1, R::No, 0, true, "file", false, false},
        {"Cancel abandons the open and changes nothing", "file", 1, R::Cancel, 1, true, "file", true, false},
        {"a copy whose file is missing is restored without a backup", nullptr, 0, R::Yes, 0, true, "copy",
         false, false},
    };
    for (const recoveryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left behind. The copy needs no removal, because files()
        // writes it anew for each case.
        fs::remove_all(dir.path() / "backups");
        fs::remove(dir.path() / "d.sch");
        asked.clear();
        files(c.file, "copy", c.copyMinutesLater);
        answer = c.answer;
        bool restored = false;
        EXPECT_EQ(restoreAutosave((dir.path() / "d.sch").string(), ".scv", false, {}, &restored), c.result);
        EXPECT_EQ(!asked.empty(), c.asks);
        if (c.asks) {
            // rfind with position 0 tests for a prefix, so the box may go on with further text
            // after the question.
            EXPECT_EQ(asked[0].rfind("An autosave file with a later date exists. Replace existing file?", 0), 0u)
                << asked[0];
        }
        EXPECT_EQ(fs::exists(dir.path() / "d.sch"), c.fileAfter != nullptr);
        if (c.fileAfter) {
            EXPECT_EQ(tsn::test::readFile(dir.path() / "d.sch"), c.fileAfter);
        }
        // The copy's text in the file's place is what shows a restore. The null test comes first
        // because a std::string must not be built from a null pointer.
        EXPECT_EQ(restored, c.fileAfter && std::string(c.fileAfter) == "copy");
        EXPECT_EQ(fs::exists(dir.path() / "d.scv"), c.copyAfter);
        EXPECT_EQ(fs::exists(dir.path() / "backups" / "d.sch"), c.backedUp);
        // A declined copy is gone: the next open asks nothing.
        if (c.answer == R::No) {
            asked.clear();
            EXPECT_EQ(restoreAutosave((dir.path() / "d.sch").string(), ".scv", false), 0);
            EXPECT_TRUE(asked.empty());
        }
    }
}

// A symbol library and its package library offered together: one question, only the newer
// copies taken, and a library the manager holds let go and read again from the restored file.
TEST_F(recoveryTest, ALibraryAndItsPackagesAreOfferedWithOneQuestion) {
    struct libraryCase {
        const char* what;
        // A negative number makes the copy older than its library, so the row {1, -1} has a newer
        // symbol copy beside an older package copy.
        int symbolCopy, packageCopy; // minutes later than the library; 0: no copy
        platform::MbResult answer;
        int result;
        bool asks;
        const char* symbolAfter;
        const char* packageAfter;
        bool copiesAfter; // of those there were
    };
    using R = platform::MbResult;
    const libraryCase cases[] = {
        {"both copies older: nothing asked", -1, -1, R::Yes, 0, false, "sym", "pkg", true},
        {"a newer symbol copy alone", 1, 0, R::Yes, 0, true, "sym copy", "pkg", false},
        {"only the package copy is newer: only it is taken", 0, 1, R::Yes, 0, true, "sym", "pkg copy", false},
        {"one newer, one older: the older stays", 1, -1, R::Yes, 0, true, "sym copy", "pkg", true},
        {"No deletes both copies", 1, -1, R::No, 0, true, "sym", "pkg", false},
        {"Cancel changes nothing", 1, 1, R::Cancel, 1, true, "sym", "pkg", true},
    };
    const fs::path sym = dir.path() / "lib.slb", pkg = dir.path() / "lib.plb";
    for (const libraryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both copies are removed too, since a case with 0 minutes writes none and would otherwise
        // see the one from the case before.
        for (const char* f : {"lib.slb", "lib.plb", "lib.slv", "lib.plv"})
            fs::remove(dir.path() / f);
        tsn::test::writeFile(sym, "sym");
        tsn::test::writeFile(pkg, "pkg");
        // Writes the copy beside its library under the other extension, lib.slb giving lib.slv,
        // and dates it from the library's own time.
        const auto copy = [](const fs::path& library, const char* ext, int minutes, const char* text) {
            if (!minutes)
                return;
            fs::path copyPath = library;
            copyPath.replace_extension(ext);
            tsn::test::writeFile(copyPath, text);
            fs::last_write_time(copyPath, fs::last_write_time(library) + std::chrono::minutes(minutes));
        };
        copy(sym, ".slv", c.symbolCopy, "sym copy");
        copy(pkg, ".plv", c.packageCopy, "pkg copy");
        asked.clear();
        answer = c.answer;
        EXPECT_EQ(recoverAutosavedLibraries(sym.string(), ".slv", pkg.string(), ".plv"), c.result);
        // One box at most, even when both copies are newer.
        EXPECT_EQ(asked.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(tsn::test::readFile(sym), c.symbolAfter);
        EXPECT_EQ(tsn::test::readFile(pkg), c.packageAfter);
        if (c.symbolCopy < 0 || c.answer == R::Cancel) {
            EXPECT_EQ(fs::exists(dir.path() / "lib.slv"), c.copiesAfter);
        }
        // A newer copy is gone after either answer: Yes has put it in the library's place, No has
        // deleted it.
        if (c.symbolCopy > 0 && c.answer != R::Cancel) {
            EXPECT_FALSE(fs::exists(dir.path() / "lib.slv"));
        }
        if (c.packageCopy > 0 && c.answer != R::Cancel) {
            EXPECT_FALSE(fs::exists(dir.path() / "lib.plv"));
        }
    }
}

// Uses a real library, because the manager has to load it. The copy has the same content, so it is
// the changed reference, not a changed symbol, that shows the library was read again.
TEST_F(recoveryTest, ALibraryTheManagerHoldsIsReadAgainFromTheRestoredFile) {
    const fs::path sym = dir.path() / "preamp.slb";
    fs::copy_file(tsn::test::projectDir() / "examples/preamp/preamp.slb", sym);
    symlibmgr& libraries = symbolLibraryManager();
    ASSERT_EQ(libraries.insertByName(sym.string().c_str(), false, false, nullptr), 0);
    const libraryRef before = libraries.findByPath(sym.string());
    ASSERT_NE(before, nullptr);
    fs::path copy = sym;
    copy.replace_extension(".slv");
    fs::copy_file(sym, copy);
    // Without the later time the copy would not be offered and nothing would be read again.
    fs::last_write_time(copy, fs::last_write_time(sym) + std::chrono::minutes(1));
    std::vector<std::string> prompts;
    int refreshed = 0;
    // The empty package path stands for a symbol library without a package library. The two
    // callbacks collect the progress texts and count the refreshes.
    EXPECT_EQ(recoverAutosavedLibraries(
                  sym.string(), ".slv", {}, ".plv", [&](const std::string& t) { prompts.push_back(t); },
                  [&] { ++refreshed; }),
              0);
    EXPECT_EQ(asked.size(), 1u);
    const libraryRef after = libraries.findByPath(sym.string());
    ASSERT_NE(after, nullptr) << "a configured library stays configured";
    EXPECT_NE(after, before) << "read again from the restored file";
    EXPECT_EQ(libraries.containsPath(sym.string()), 1);
    EXPECT_EQ(refreshed, 1);
    // Just the last two texts are compared, so others may come before them.
    ASSERT_GE(prompts.size(), 2u);
    EXPECT_EQ(prompts[prompts.size() - 2], "Updating schematics to use new symbols...");
    EXPECT_EQ(prompts.back(), "Updated schematics to use new symbols.");
    // The manager outlives this test, so it is emptied for the tests that follow.
    libraries.deleteAllLibraries();
}

// The title block of the example's first page (no pins, so no wire is torn) moved in an open
// design.
void moveTitleBlock(CVschedDoc& doc) {
    // A failed ASSERT leaves only this function, not its caller, which is why the tests wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    page* pg = nullptr;
    ASSERT_TRUE(pageerr::readPageUsable(doc.getSchematic()->loadPage(1, &pg, 0)));
    ASSERT_NE(pg, nullptr);
    schitem* part = pg->findItemById(1);
    ASSERT_NE(part, nullptr);
    part->position = {1310, 900};
    // The position is written straight into the item, so the page has to be marked by hand. A
    // second call moves nothing, as the block is already at 1310, but the mark makes the design
    // due for an autosave again.
    pg->markModified(1);
}

// Gives the text from "part 1 " up to the end of its line, such as "part 1 TITLE 1300 900 h", or
// an empty string when there is none, which then fails the comparison. It reads the file on disk
// and so shows what was really written, whatever an open document holds.
std::string partLine(const fs::path& file) {
    const std::string text = tsn::test::readFile(file);
    const size_t at = text.find("part 1 ");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

TEST_F(recoveryTest, ASessionKilledAfterAnAutosaveIsOfferedAndRestoredAtTheNextOpen) {
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    const fs::path sch = dir.path() / "preamp.sch";
    const std::string before = partLine(sch);
    // Pins the starting position, so that 1310 further down can only come from the move.
    ASSERT_EQ(before, "part 1 TITLE 1300 900 h");

    // An unmodified design writes no copy; a modified one writes it once, until changed again.
    {
        CVschedDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(sch.string()));
        EXPECT_EQ(doc.autosave(), 0);
        EXPECT_FALSE(fs::exists(dir.path() / "preamp.scv"));
        ASSERT_NO_FATAL_FAILURE(moveTitleBlock(doc));
        EXPECT_EQ(doc.autosave(), 0);
        ASSERT_TRUE(fs::exists(dir.path() / "preamp.scv"));
        const auto written = fs::last_write_time(dir.path() / "preamp.scv");
        // Dated back five minutes so that a second write would show in the time, even if it came
        // within the same clock tick as the first.
        fs::last_write_time(dir.path() / "preamp.scv", written - std::chrono::minutes(5));
        EXPECT_EQ(doc.autosave(), 0);
        EXPECT_EQ(fs::last_write_time(dir.path() / "preamp.scv"), written - std::chrono::minutes(5))
            << "nothing changed since: not written again";
        // While the session lives, another open is kept off the file and asks nothing.
        CVschedDoc second;
        EXPECT_FALSE(second.OnOpenDocument(sch.string()));
        // Counts just the boxes that mention autosave, since the refused open may show a box of
        // its own.
        EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                                [](const std::string& t) { return t.find("autosave") != std::string::npos; }),
                  0);
        // The session has to end before the fork, so that the child can open the same file.
        doc.OnCloseDocument();
        EXPECT_FALSE(fs::exists(dir.path() / "preamp.scv")) << "a closed design takes its copies with it";
    }

    // A session that autosaves and is killed.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit or the signal, never by returning. Returning would run the
    // fixture's destructor and the rest of the test program a second time, in the child.
    if (child == 0) {
        CVschedDoc doc;
        if (!doc.OnOpenDocument(sch.string()))
            _exit(2);
        moveTitleBlock(doc);
        if (doc.autosave() != 0)
            _exit(3);
        // SIGKILL cannot be caught, so no destructor and no OnCloseDocument runs. An ordinary
        // close would take the copy with it and leave nothing to recover.
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // If the child was not killed, its exit code tells the step: 2 the open failed, 3 the autosave
    // failed, 4 the signal did not end it.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    ASSERT_TRUE(fs::exists(dir.path() / "preamp.scv"));
    EXPECT_EQ(partLine(sch), before) << "the file itself was never saved";
    EXPECT_EQ(partLine(dir.path() / "preamp.scv"), "part 1 TITLE 1310 900 h");

    // The next start offers the copy; Yes opens the design as the killed session left it.
    asked.clear();
    answer = platform::MbResult::Yes;
    CVschedDoc next;
    // The open has to succeed although the killed session never closed the file, unlike the second
    // open above, which was refused while its session lived.
    ASSERT_TRUE(next.OnOpenDocument(sch.string()));
    ASSERT_EQ(asked.size(), 1u);
    page* pg = nullptr;
    ASSERT_EQ(next.getSchematic()->loadPage(1, &pg, 0), 0);
    schitem* part = pg->findItemById(1);
    ASSERT_NE(part, nullptr);
    // Checks the design in memory, where the lines before compared the text of the files.
    EXPECT_EQ(part->position, (zpoint{1310, 900}));
    EXPECT_FALSE(fs::exists(dir.path() / "preamp.scv"));
    EXPECT_EQ(partLine(dir.path() / "backups" / "preamp.sch"), before) << "the replaced file is backed up";
    // Closed first, because a document that is still open would keep the next one off the file.
    next.OnCloseDocument();
    asked.clear();
    CVschedDoc again;
    ASSERT_TRUE(again.OnOpenDocument(sch.string()));
    EXPECT_TRUE(asked.empty()) << "the copy was taken: nothing is offered again";
}

// Each call of autosaveTick stands for one minute, so intervals are tested without waiting.
TEST_F(recoveryTest, TheTickAutosavesEveryAutosaveMinutes) {
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    const int64_t autosaveWas = cfg::AUTOSAVE.value;
    // Set before the application is built, so that its count starts with two minutes.
    cfg::AUTOSAVE.value = 2;
    struct progressHost : appHost {
        std::vector<std::string> shown;
        void openWindow(CVschedDoc&) override {}
        void closeWindows(CVschedDoc&) override {}
        void activateWindow(CVschedDoc&) override {}
        void showProgress(const std::string& text, bool) override { shown.push_back(text); }
    } host;
    {
        // The inner block ends the application before the host it points to, and before the old
        // interval is put back.
        CVschedApp app(&host);
        CVschedDoc* doc = app.OpenDocumentFile((dir.path() / "preamp.sch").string());
        ASSERT_NE(doc, nullptr);
        ASSERT_NO_FATAL_FAILURE(moveTitleBlock(*doc));
        EXPECT_EQ(app.autosaveTick(), 0);
        EXPECT_FALSE(fs::exists(dir.path() / "preamp.scv")) << "one minute of two";
        EXPECT_EQ(app.autosaveTick(), 0);
        EXPECT_EQ(partLine(dir.path() / "preamp.scv"), "part 1 TITLE 1310 900 h");
        EXPECT_EQ(host.shown, (std::vector<std::string>{"Autosaving...", "Autosaving complete."}));
        // Not changed since: the next ticks write nothing and say nothing.
        fs::remove(dir.path() / "preamp.scv");
        app.autosaveTick();
        app.autosaveTick();
        EXPECT_FALSE(fs::exists(dir.path() / "preamp.scv"));
        EXPECT_EQ(host.shown.size(), 2u);
        cfg::AUTOSAVE.value = 0;
        fs::remove(dir.path() / "preamp.scv");
        // Makes the design due again; otherwise the missing copy would show only that nothing had
        // changed, not that 0 turns autosaving off.
        ASSERT_NO_FATAL_FAILURE(moveTitleBlock(*doc));
        for (int minute = 0; minute < 5; ++minute)
            app.autosaveTick();
        EXPECT_FALSE(fs::exists(dir.path() / "preamp.scv")) << "0: never";

        // The interval set in Options reaches the count: setting it again restarts it, so the
        // next round comes a full interval after the setting.
        ASSERT_EQ(setAutosaveInterval(3), 0);
        app.autosaveTick();
        app.autosaveTick();
        // Two ticks have passed and two follow. Had the count not restarted here, the first of
        // those would have been the third minute and written the copy; with the restart it takes
        // the fifth tick in all.
        ASSERT_EQ(setAutosaveInterval(3), 0);
        app.autosaveTick();
        app.autosaveTick();
        EXPECT_FALSE(fs::exists(dir.path() / "preamp.scv")) << "two minutes of a new three";
        app.autosaveTick();
        EXPECT_EQ(partLine(dir.path() / "preamp.scv"), "part 1 TITLE 1310 900 h");
    }
    cfg::AUTOSAVE.value = autosaveWas;
}

// A round in which one design's copy is refused (2899: its page shows symbols of a library that
// is missing) and another's is written: the status line ends on "Errors occured during
// autosaving.", the refusal is shown in a box naming the design, the other copy is written, and
// no window is brought forward. The refused design is tried again at the next round.
TEST_F(recoveryTest, ARoundWithAFailureEndsOnItsErrorAndActivatesNoWindow) {
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir.path() / f);
    fs::create_directory(dir.path() / "lost");
    std::string text = tsn::test::readFile(dir.path() / "preamp.sch");
    const size_t library = text.find("@libraries\npreamp [");
    ASSERT_NE(library, std::string::npos);
    // Both texts are 17 characters, ten for "@libraries", one for the line break and six for the
    // name. A name of another length would shift all that follows, and the offsets in the index
    // would no longer fit.
    text.replace(library, 17, "@libraries\ngonamp"); // as long: the page index holds
    tsn::test::writeFile(dir.path() / "lost" / "lost.sch", text);
    const int64_t autosaveWas = cfg::AUTOSAVE.value;
    // With one minute every tick is a round.
    cfg::AUTOSAVE.value = 1;
    struct roundHost : appHost {
        std::vector<std::string> shown;
        int activated = 0;
        void openWindow(CVschedDoc&) override {}
        void closeWindows(CVschedDoc&) override {}
        void activateWindow(CVschedDoc&) override { ++activated; }
        void showProgress(const std::string& text, bool) override { shown.push_back(text); }
    } host;
    {
        CVschedApp app(&host);
        CVschedDoc* lost = app.OpenDocumentFile((dir.path() / "lost" / "lost.sch").string());
        CVschedDoc* good = app.OpenDocumentFile((dir.path() / "preamp.sch").string());
        ASSERT_NE(lost, nullptr);
        ASSERT_NE(good, nullptr);
        ASSERT_NO_FATAL_FAILURE(moveTitleBlock(*lost));
        ASSERT_NO_FATAL_FAILURE(moveTitleBlock(*good));
        // Opening the designs may already have shown boxes and brought windows forward, so both
        // records start again here and hold only what the round does.
        asked.clear();
        host.activated = 0;
        // The minute ticks on while the round's error box is open: that tick starts no round.
        auto boxSink = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            // The nested tick runs inside the outer one, while its box is still unanswered. It has
            // to return 0; starting a round of its own would meet the refused design again and
            // open box upon box.
            asked.push_back(r.text);
            EXPECT_EQ(app.autosaveTick(), 0);
            return platform::MbResult::Ok;
        });
        // The tick returns the code of the refusal, although the other design was written.
        EXPECT_EQ(app.autosaveTick(), 2899);
        // Puts the fixture's sink back, so the second round's box is answered without a nested
        // tick.
        platform::setMessageBoxSink(boxSink);
        EXPECT_EQ(host.shown,
                  (std::vector<std::string>{"Autosaving...", "Errors occured during autosaving."}));
        ASSERT_EQ(asked.size(), 1u) << ::testing::PrintToString(asked);
        EXPECT_NE(asked[0].find("Page has unknown symbols."), std::string::npos) << asked[0];
        EXPECT_NE(asked[0].find("lost.sch"), std::string::npos) << asked[0];
        EXPECT_EQ(host.activated, 0) << "the window worked in stays the active one";
        EXPECT_FALSE(fs::exists(dir.path() / "lost" / "lost.scv"));
        EXPECT_EQ(partLine(dir.path() / "preamp.scv"), "part 1 TITLE 1310 900 h");
        // Only the refused design is due again, and it fails again.
        host.shown.clear();
        // Nothing was changed between the rounds, so the error shows that a refused design stays
        // due until its copy is written.
        EXPECT_EQ(app.autosaveTick(), 2899);
        EXPECT_EQ(host.shown.back(), "Errors occured during autosaving.");
    }
    cfg::AUTOSAVE.value = autosaveWas;
}

} // namespace
} // namespace capture
