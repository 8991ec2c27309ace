#include "capture/companion/program_control.h"
#include "link_fixture.h"

#include <tsn_test/support.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace capture::companion;

namespace {
class programControlTest : public linkFixture {};
using strings = std::vector<std::string>;
// This process's children as /proc shows them: each one's state ('Z' once it has ended and
// not been collected) and command line, its arguments joined by blanks.
struct childProcess {
    char state;
    std::string command;
};
std::vector<childProcess> childrenNow() {
    std::vector<childProcess> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!stat || !std::getline(stat, text))
            continue;
        const size_t close = text.rfind(')');
        char state = 0;
        int parent = 0;
        if (close == std::string::npos ||
            std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) != 2 || parent != ::getpid())
            continue;
        std::string command = tsn::test::tryReadFile(entry.path() / "cmdline").value_or("");
        std::replace(command.begin(), command.end(), '\0', ' ');
        children.push_back({state, command});
    }
    return children;
}
// The children whose command line holds `text`, in any state, as "state command" lines.
std::string childrenRunning(const std::string& text) {
    std::string found;
    for (const childProcess& c : childrenNow())
        if (c.command.find(text) != std::string::npos)
            found += std::string(1, c.state) + " " + c.command + "\n";
    return found;
}
} // namespace

TEST(programControl, CommandLinesSplitWithoutInterpretation) {
    struct splitCase {
        std::string line;
        strings args;
    } cases[] = {
        {"", {}},
        {"  zuduzi.exe  -r ", {"zuduzi.exe", "-r"}},
        {"viewer \"a b.dat\" x", {"viewer", "a b.dat", "x"}},
        {"tool \"; rm -rf ~\" $(id) `id`", {"tool", "; rm -rf ~", "$(id)", "`id`"}},
        {"tool \"two\nlines\"", {"tool", "two\nlines"}},
        {"tool \"\"", {"tool", ""}},
    };
    for (const splitCase& c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.args) << c.line;

    startSettings s;
    s.inifile = "/home/u/my settings.ini";
    EXPECT_EQ(startArguments("sim -r", s), (strings{"sim", "-r", "-i", "/home/u/my settings.ini"}));
    EXPECT_EQ(startArguments("sim -Ialready", s), (strings{"sim", "-Ialready"}));
    EXPECT_EQ(startArguments("", s), strings{});
    EXPECT_EQ(programOfBit(1, "jorvex")->name, std::string("Jorvex"));
    EXPECT_EQ(programOfBit(1, "other")->name, std::string("ZuduziAD"));
    EXPECT_EQ(programOfBit(64), nullptr);
}

TEST_F(programControlTest, AStartEndsInItsProgramOrInAMessage) {
    std::vector<std::string> shown;
    const errorSink sink = [&](int code, const std::string& extra) {
        shown.push_back(std::to_string(code) + " " + extra);
    };
    startSettings s;
    // Long enough for a loaded machine: a program that registers ends the wait at once.
    s.waitForApp = 60;
    EXPECT_EQ(startProgram("", 16, s, sink), kNotConnected);
    EXPECT_EQ(shown, strings{"2695 Nuvik"});
    shown.clear();
    EXPECT_EQ(startProgram("anything", 64, s, sink), 0) << "a bit of no program";
    // A program that ends without registering fails at once, not after the wait.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(startProgram("/bin/true", 2, s, sink), kNotConnected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(shown, strings{"2641 /bin/true"});
    shown.clear();
    EXPECT_EQ(startProgram("/no/such/program", 2, s, sink), kNotConnected);
    // One that registers its name is up; asking again finds it running.
    EXPECT_EQ(startProgram(std::string("\"") + COMPANION_TEST_PEER + "\" Ulvic echo", 2, s, sink), 0);
    EXPECT_EQ(startProgram("/bin/false", 2, s, sink), 0) << "already running: nothing started";
    s.waitForApp = 0;
    EXPECT_EQ(startProgram("/bin/sleep 5", 16, s, sink), kNotConnected) << "no wait at all";
}

TEST_F(programControlTest, ProgramsThatEndLeaveNothingBehind) {
    startSettings s;
    s.waitForApp = 60;
    // The text editor is not waited for; a companion ends after its one request.
    EXPECT_EQ(startProgram("/bin/true", 4096, s, {}), 0);
    EXPECT_EQ(startProgram(std::string("\"") + COMPANION_TEST_PEER + "\" Ulvic echo", 2, s, {}), 0);
    EXPECT_TRUE(sendRequest("Ulvic", "Ping", std::chrono::seconds(30)).delivered);
    s.waitForApp = 0.2;
    EXPECT_EQ(startProgram("/bin/sleep 0.5", 16, s, {}), kNotConnected) << "ends after the wait gave up";
    // Each of them ends by itself; one nobody collects would stay behind as a defunct entry.
    for (const char* program : {"/bin/true", COMPANION_TEST_PEER, "/bin/sleep 0.5"})
        EXPECT_TRUE(tsn::test::waitUntil([&] { return childrenRunning(program).empty(); }))
            << "left behind:\n"
            << childrenRunning(program);
}
