// The application environment and the event manager: the F1 filter, the observers of the
// schematic list, the current folder, the modeless dialogs' slots and their keyboard routing,
// the shift state, the duplicate report, and why a program did not start.
#include "capture/dialogs/app_env.h"

#include "capture/dialogs/dialog.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/error_reporter.h"

#include "platform/message_box.h"

#include "host_scope.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <fstream>

namespace capture {
namespace {

// Checks three separate pieces: the F1 filter that lives as long as the environment object, the
// event manager that counts its live instances, and the function that starts a program and
// explains a failure. Each test swaps a process-wide hook for one that records into local
// variables, runs the code, compares the record and puts the old hook back. The recorder here does
// that for message boxes, and its destructor restores the previous sink.
struct boxRecorder {
    std::vector<std::string> texts;
    platform::MessageBoxSink old = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        texts.push_back(r.text);
        return platform::MbResult::Ok;
    });
    ~boxRecorder() { platform::setMessageBoxSink(old); }
};

TEST(AppEnv, HelpKeyFilterPostsOnlyF1InDialogsAndMenus) {
    std::vector<uiMessage> posted;
    activeWindowPoster old = setActiveWindowPoster([&](const uiMessage& m) { posted.push_back(m); });
    {
        // The inner block ends the environment's life before the last check, which needs its
        // destructor to have run.
        appEnv env;
        ASSERT_EQ(currentKeyFilter(), &helpKeyFilterHook);
        struct row {
            int code, message, key;
            bool posts;
        };
        // The first two rows post; each later row spoils just one field, in turn the key, the
        // filter code and the message, so a filter that ignores one of them fails.
        for (const row& r : {row{uimsg::filterMenu, uimsg::keyDown, uimsg::keyF1, true},
                             row{uimsg::filterDialog, uimsg::keyDown, uimsg::keyF1, true},
                             row{uimsg::filterDialog, uimsg::keyDown, 'A', false},
                             row{1, uimsg::keyDown, uimsg::keyF1, false},
                             row{uimsg::filterDialog, 257, uimsg::keyF1, false}}) {
            posted.clear();
            EXPECT_EQ(currentKeyFilter()(r.code, uiMessage{r.message, r.key, 0}), 0) << "never consumed";
            ASSERT_EQ(posted.size(), r.posts ? 1u : 0u) << r.code << " " << r.key;
            if (r.posts) {
                EXPECT_EQ(posted[0].message, uimsg::helpRequest);
                // The filter code travels in wParam, so the receiver can tell a menu's request
                // from a dialog's.
                EXPECT_EQ(posted[0].wParam, r.code);
            }
        }
    }
    EXPECT_EQ(currentKeyFilter(), nullptr) << "removed with the environment";
    setActiveWindowPoster(old);
}

TEST(EventMgr, ShiftStateAndDuplicates) {
    test::scriptedHostScope scope;
    boxRecorder boxes;
    eventMgr events;
    eventMgr* before = setEventMgr(&events);
    events.setMouseKeyState(uimsg::shiftKey | 1);
    // The answer is the masked bit itself, not 0 or 1: the other bit set alongside shift is
    // dropped and 4 remains.
    EXPECT_EQ(events.shiftDown(), 4);
    events.setMouseKeyState(1);
    EXPECT_EQ(events.shiftDown(), 0);

    EXPECT_TRUE(boxes.texts.empty());
    {
        // Both objects are alive only inside this block, so the count is 2 here and must fall back
        // to 1 after it.
        eventMgr duplicate;
        EXPECT_EQ(eventMgr::liveCount(), 2);
    }
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Illegal duplicate object"});
    EXPECT_EQ(eventMgr::liveCount(), 1);
    setEventMgr(before);
}

TEST(RunProgramLine, EachFailureGetsItsMessage) {
    boxRecorder boxes;
    tsn::test::TempDir dir;
    const std::string plain = (dir.path() / "notes.txt").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything tries to run the file.
    std::ofstream(plain) << "text\n";
    const std::string garbage = (dir.path() / "broken").string();
    std::ofstream(garbage) << "\x01\x02\x03 not a program\n";
    // The execute permission gets this file past the access check, so it fails on its content; the
    // plain file, without it, gets "Can't run file".
    std::filesystem::permissions(garbage, std::filesystem::perms::owner_all);
    struct row {
        std::string program;
        std::string box;
    };
    const row rows[] = {
        {"no-such-program-here", "Can't find file: no-such-program-here"},
        {(dir.path() / "missing").string(), "Can't find file: " + (dir.path() / "missing").string()},
        {(dir.path() / "nofolder" / "tool").string(), "Path not found"},
        {plain, "Can't run file: " + plain},
        {garbage, "Invalid .EXE file format for file: " + garbage},
    };
    for (const row& r : rows) {
        boxes.texts.clear();
        EXPECT_EQ(runProgramLine({r.program, "--flag", "arg with blanks"}), 0) << r.program;
        EXPECT_EQ(boxes.texts, std::vector<std::string>{r.box}) << "the program's name only, no arguments";
    }
    // A batch operation mutes the reporter: the failure is answered, nothing is shown.
    const bool was = errorReporter::setMuted(true);
    // The last row left its box in the recorder, which would hide whether the muted call adds one.
    boxes.texts.clear();
    EXPECT_EQ(runProgramLine({"no-such-program-here"}), 0);
    EXPECT_TRUE(boxes.texts.empty());
    errorReporter::setMuted(was);
}

} // namespace
} // namespace capture
