/*
 * Feeds command lines to dispatchCommand and checks what comes out on three sides: the result
 * code, the reply text and the calls that arrive at the target. A recording target stands in for
 * the program, turning every call into one line of text and giving a preset answer back. The first
 * test walks a table with a new target per row, so a refused command can be seen to have left no
 * unexpected call behind. The second keeps one target through several commands and changes its
 * answer between them, to see how a failing operation is shown and reported.
 */
#include "capture/companion/dispatcher.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

using namespace capture::companion;

namespace {

// Records every call as one line.
class recordingTarget : public companionTarget {
public:
    // In call order, so a test can check that "forward" came before "open", or take the last entry
    // to see what a failure led to.
    std::vector<std::string> calls;
    int answer = 0;
    // Gives the preset answer to whichever operation called it. A test makes the next operation
    // fail by setting `answer` to a nonzero code before dispatching.
    int note(const std::string& line) {
        calls.push_back(line);
        return answer;
    }
    int openDataFileInViewer(const std::string& f) override { return note("viewer " + f); }
    int checkNetlistForRequest(const std::string& f, const std::string& tool) override {
        return note("check " + f + " " + tool);
    }
    int backAnnotateFromFile(const std::string& s, const std::string& fmt, const std::string& c) override {
        return note("back " + s + " " + fmt + " " + c);
    }
    int onSimulationEnded(const std::string& f, int failed) override {
        return note("ended " + f + " " + std::to_string(failed));
    }
    void finishProgress() override { note("finish"); }
    void bringMainWindowForward() override { note("forward"); }
    int openDocument(const std::string& f) override { return note("open " + f); }
    int reloadLibraries(const std::vector<std::string>& l) override {
        return note("libs " + std::to_string(l.size()));
    }
    int goToLocation(const std::string& f, int x, int y, int page, const std::string& is,
                     const std::string& ip, const std::string& h) override {
        return note("goto " + f + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(page) + " [" + is + "|" + ip + "|" + h + "]");
    }
    // The last three arguments are left out of the record, so the rows check the file and the
    // condition only.
    int findByAttribute(const std::string& f, const std::string& c, const std::string&, const std::string&,
                        const std::string&) override {
        return note("find " + f + " " + c);
    }
    int locateDevice(const std::string& f, const std::string& d) override {
        return note("locate " + f + " " + d);
    }
    // Reports every name as found. Each name gets a leading space, so "/boards/a.brd" with R1 and
    // U2 is recorded as "select /boards/a.brd R1 U2".
    int selectByNames(const std::string& d, const std::vector<std::string>& names, int& found) override {
        std::string all;
        for (const auto& n : names)
            all += " " + n;
        found = static_cast<int>(names.size());
        return note("select " + d + all);
    }
    // The extra text follows the number with no space between: code 2704 with extra "2" is
    // recorded as "error 27042".
    void showError(int code, const std::string& extra) override {
        note("error " + std::to_string(code) + extra);
    }
};

} // namespace

TEST(dispatcher, EachCommandReachesItsOperationOrIsRefused) {
    // The accepted file paths point at real files in this folder. The folder itself is also used
    // as a path, and is refused although it exists.
    tsn::test::TempDir dir;
    const std::string sch = (dir / "top.sch").string(), swp = (dir / "top.SWP").string();
    tsn::test::writeFile(sch, "x");
    tsn::test::writeFile(swp, "x");
    const std::string quoted = "\"" + sch + "\"";
    // Code 0 does not mean that something was done: an unknown command gives 0 with no call. Other
    // rows pin conversions: X=a arrives as 0, a path through ".." arrives as the plain path, and a
    // simulation status of 7 arrives as 1.
    struct dispatchCase {
        std::string text;
        int code;
        std::string calls; // joined with ';'
    } cases[] = {
        {"", kInvalidRequest, ""},
        {" \t\n", kInvalidRequest, ""},
        {"NoSuchCommand " + sch, 0, ""},
        {"goto " + quoted + " X=10 Y=20 PAGE=2", 0, "goto " + sch + " 10 20 2 [||]"},
        {"GoTo " + sch + " X=10 Y=20", kInvalidRequest, ""},
        {"GoTo " + sch + " X=a Y=20 PAGE=1", 0, "goto " + sch + " 0 20 1 [||]"},
        {"GoTo relative.sch X=1 Y=2 PAGE=1", kInvalidRequest, ""},
        {"GoTo /etc/passwd X=1 Y=2 PAGE=1", kInvalidRequest, ""},
        {"GoTo " + dir.path().string() + " X=1 Y=2 PAGE=1", kInvalidRequest, ""},
        {"File Open " + sch, 0, "forward;open " + sch},
        {"File Close " + sch, kInvalidRequest, ""},
        {"FILE OPEN " + dir.path().string() + "/../" + dir.path().filename().string() + "/top.sch", 0,
         "forward;open " + sch},
        {"Find " + sch + " NET WITH LABEL", kInvalidRequest, ""},
        {"Find " + sch + " NET WITH HASSIGNAL=N1", 0, "forward;find " + sch + " HASSIGNAL=N1"},
        {"Find " + sch + " NET WITH REFDES=R1", 0, "forward;find " + sch + " REFDES=R1"},
        {"Find " + sch + " NET WITH NOEQUALS", kInvalidRequest, ""},
        {"Locate KIND x " + sch + " R5", 0, "forward"},
        {"Locate DEVICE x " + sch + " X1.R5", 0, "forward;locate " + sch + " X1.R5"},
        {"LibraryChange", 0, ""},
        {"LibraryDelete", kInvalidRequest, ""},
        {"CheckNetlist " + sch, 0, "check " + sch + " Zuduzi"},
        {"MakeDatabase " + sch, kInvalidRequest, "finish"},
        {"SimulationDone " + quoted + " 0", 0, "ended " + sch + " 0"},
        {"simulationdone " + sch + " 7", 0, "ended " + sch + " 1"},
        {"SimulationDone " + sch, kInvalidRequest, ""},
        {"SimulationDone relative.cir 0", kInvalidRequest, ""},
        {"BackAnnotate " + sch + " TORVY " + swp, 0, "back " + sch + " TORVY " + swp},
        {"BackAnnotate " + sch + " TORVY /dev/null", kInvalidRequest, ""},
        {"Select /boards/a.brd R1 U2 OK", 0, "select /boards/a.brd R1 U2"},
        {"Select", kInvalidRequest, ""},
        {"STARTULVICFILE " + sch + " extra", kInvalidRequest, ""},
    };
    for (const dispatchCase& c : cases) {
        // New for each row, so calls of an earlier command cannot count for this one.
        recordingTarget target;
        const dispatchResult r = dispatchCommand(c.text, &target);
        // The separator goes only between lines, so no call at all gives "", which is what most
        // refused rows expect.
        std::string calls;
        for (const auto& line : target.calls)
            calls += (calls.empty() ? "" : ";") + line;
        // These checks do not stop the loop; the command text in the message tells which row
        // failed.
        EXPECT_EQ(r.code, c.code) << c.text;
        EXPECT_EQ(calls, c.calls) << c.text;
    }
}

TEST(dispatcher, FailuresAreShownAndRepliesCarryTheCode) {
    tsn::test::TempDir dir;
    const std::string sch = (dir / "top.sch").string(), swp = (dir / "top.SWP").string();
    tsn::test::writeFile(sch, "x");
    tsn::test::writeFile(swp, "x");
    recordingTarget target;
    // The operation itself now fails, so its code must come back as the result and also be shown
    // through showError as the last call.
    target.answer = kNoPartsFound;
    EXPECT_EQ(dispatchCommand("Find " + sch + " a b REFDES=R9", &target).code, kNoPartsFound);
    EXPECT_EQ(target.calls.back(), "error 2659");
    target.answer = 2704;
    EXPECT_EQ(dispatchCommand("Locate PINNODE x " + sch + " R5:2 2", &target).code, 2704);
    EXPECT_EQ(target.calls.back(), "error 27042");
    // The reply is the command word, the file in quotes and the operation's answer, here 5.
    target.answer = 5;
    EXPECT_EQ(dispatchCommand("BackAnnotate " + sch + " TORVY " + swp, &target).reply,
              "BackAnnotate \"" + sch + "\" 5");
    EXPECT_EQ(dispatchCommand("BackAnnotate " + sch + " TORVY " + swp, &target, true).reply, "")
        << "no reply to the program's own request";
    // The answer is still 5 here, so the 2634 in the reply does not come from the target. The
    // command word is repeated in the case it was typed.
    EXPECT_EQ(dispatchCommand("checknetlist a b c d", &target).reply, "checknetlist \"a\" 2634");
    EXPECT_EQ(dispatchCommand("GoTo x", nullptr).code, 0) << "without a program nothing is done";
}
