#include "capture/companion/program_control.h"
#include "link_fixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace capture::companion;

namespace {
class programControlTest : public linkFixture {};
using strings = std::vector<std::string>;
// The children of this process that ended and were never collected.
int endedChildrenLeft() {
    int left = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!stat || !std::getline(stat, text))
            continue;
        const size_t close = text.rfind(')');
        char state = 0;
        int parent = 0;
        if (close != std::string::npos &&
            std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid() &&
            state == 'Z')
            ++left;
    }
    return left;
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
    s.waitForApp = 5;
    EXPECT_EQ(startProgram("", 16, s, sink), kNotConnected);
    EXPECT_EQ(shown, strings{"2695 Nuvik"});
    shown.clear();
    EXPECT_EQ(startProgram("anything", 64, s, sink), 0) << "a bit of no program";
    // A program that ends without registering fails at once, not after the wait.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(startProgram("/bin/true", 2, s, sink), kNotConnected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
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
    s.waitForApp = 5;
    // The text editor is not waited for; a companion ends after its one request.
    EXPECT_EQ(startProgram("/bin/true", 4096, s, {}), 0);
    EXPECT_EQ(startProgram(std::string("\"") + COMPANION_TEST_PEER + "\" Ulvic echo", 2, s, {}), 0);
    EXPECT_TRUE(sendRequest("Ulvic", "Ping", std::chrono::seconds(5)).delivered);
    s.waitForApp = 0.2;
    EXPECT_EQ(startProgram("/bin/sleep 0.5", 16, s, {}), kNotConnected) << "ends after the wait gave up";
    for (int i = 0; i < 50 && endedChildrenLeft() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(endedChildrenLeft(), 0);
}
