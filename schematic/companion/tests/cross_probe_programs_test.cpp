// Cross-probing between the two programs, each a process of its own started headless: the
// schematic names a part, the layout program selects it, and the other way round; a second
// instance of either program, a peer that is not running and requests that are not allowed.
#include "capture/companion/dispatcher.h"
#include "capture/companion/link.h"
#include "link_fixture.h"
#include "program_session.h"
#include "tsn_test/support.h"

#include <filesystem>

using namespace capture::companion;
namespace fs = std::filesystem;

namespace {

class crossProbePrograms : public linkFixture {
protected:
    void SetUp() override {
        linkFixture::SetUp();
        ::chmod(dir_.c_str(), 0700);
        fs::copy(fs::path(TSN_FLOW_BOARD).parent_path(), dir_ / "design", fs::copy_options::recursive);
        board = (dir_ / "design" / "top.qel").string();
        sch = (dir_ / "design" / "top.sch").string();
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        // Both programs run headless, whatever display the test has.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    std::string board, sch;
};

} // namespace

TEST_F(crossProbePrograms, APartSelectedInTheSchematicIsSelectedOnTheBoard) {
    programSession layout({NIMBPCB, "-b", "--companion", board});
    ASSERT_EQ(layout.waitForLine("listening"), "listening as Wendaro") << layout.output();

    // A second layout program of the same user does not take the name from the first.
    programSession second({NIMBPCB, "-b", "--companion", board});
    EXPECT_NE(second.waitForLine("not listening").find("already registered"), std::string::npos)
        << second.output();
    second.finish();

    const tsn::test::ToolResult probe = tsn::test::runTool({NIMBCAPTURE, "--cross-probe", "J1", sch});
    EXPECT_EQ(probe.exitCode, 0) << probe.output;
    EXPECT_NE(probe.output.find("cross-probed: J1"), std::string::npos) << probe.output;
    EXPECT_EQ(layout.waitForLine("selected"), "selected: J1") << layout.output();

    // Requests the layout program does not take are answered, never carried out.
    EXPECT_EQ(sendRequest("Wendaro", "File Open " + sch).code, kInvalidRequest);
    EXPECT_EQ(sendRequest("Wendaro", "Select x \"COMPONENT NOSUCH\" OK").code, kNoPartsFound);
    EXPECT_EQ(layout.finish(), 0) << layout.output();

    // With the layout program gone the schematic says so and ends normally otherwise.
    const tsn::test::ToolResult alone = tsn::test::runTool({NIMBCAPTURE, "--cross-probe", "J1", sch});
    EXPECT_EQ(alone.exitCode, 4) << alone.output;
    EXPECT_NE(alone.output.find("Wendaro is not running"), std::string::npos) << alone.output;
}

TEST_F(crossProbePrograms, TheBoardsSelectionIsSelectedInTheSchematic) {
    programSession capture({NIMBCAPTURE, "--companion", sch});
    ASSERT_EQ(capture.waitForLine("listening"), "listening as Brevane") << capture.output();
    programSession second({NIMBCAPTURE, "--companion", sch});
    EXPECT_NE(second.waitForLine("not listening").find("already registered"), std::string::npos)
        << second.output();
    const int secondExit = second.finish();
    EXPECT_EQ(secondExit, 2) << second.output();
    EXPECT_NE(second.output().find("access is denied"), std::string::npos) << second.output();

    const linkReply reply =
        sendRequest("Brevane", "Select \"" + board + "\" \"COMPONENT J1\" OK", std::chrono::seconds(10));
    EXPECT_TRUE(reply.delivered) << reply.text;
    EXPECT_EQ(reply.code, 0);
    EXPECT_EQ(reply.text, "1");
    EXPECT_EQ(capture.waitForLine("selected"), "selected: " + sch + ": J1") << capture.output();

    struct refusedCase {
        std::string request;
        int code;
    } cases[] = {
        {"File Open /etc/passwd", kInvalidRequest},
        {"File Open relative/top.sch", kInvalidRequest},
        {"GoTo " + sch + " X=1 Y=2", kInvalidRequest},
        {"Find " + sch + " x y REFDES", kInvalidRequest},
        {"rm -rf /", 0},
    };
    for (const refusedCase& c : cases) {
        const linkReply r = sendRequest("Brevane", c.request, std::chrono::seconds(10));
        EXPECT_TRUE(r.delivered) << c.request << ": " << r.text;
        EXPECT_EQ(r.code, c.code) << c.request;
    }
    EXPECT_EQ(capture.finish(), 0) << capture.output();
    EXPECT_TRUE(fs::exists(sch)) << "nothing was removed";
}

TEST_F(crossProbePrograms, ABackAnnotationRequestChangesTheSchematicWhichIsSavedWhole) {
    programSession capture({NIMBCAPTURE, "--companion", sch});
    ASSERT_EQ(capture.waitForLine("listening"), "listening as Brevane") << capture.output();
    const std::string swap = (dir_ / "design" / "top.SWP").string();
    tsn::test::writeFile(
        swap, ".Section1 Flags\nView=Unknown\n.End\n\n.Section2 GateAndPinSwap\nChangeRef\tR5\tR50\n");
    const linkReply applied = sendRequest("Brevane", "BackAnnotate \"" + sch + "\" TORVY \"" + swap + "\"",
                                          std::chrono::seconds(20));
    EXPECT_TRUE(applied.delivered) << applied.text;
    EXPECT_EQ(applied.code, 0) << capture.output();
    EXPECT_EQ(applied.text, "BackAnnotate \"" + sch + "\" 0");
    const linkReply selected = sendRequest("Brevane", "Select x R50 OK", std::chrono::seconds(10));
    EXPECT_EQ(selected.code, 0) << "the renamed part is found under its new name";
    // A schematic that is not open is left alone.
    const std::string other = (dir_ / "design" / "amp.sch").string();
    EXPECT_EQ(sendRequest("Brevane", "BackAnnotate \"" + other + "\" TORVY \"" + swap + "\"").code, 2636);
    EXPECT_EQ(capture.finish(), 0) << capture.output();
    EXPECT_NE(tsn::test::readFile(sch).find("R50"), std::string::npos) << "the change reached the file";

    const tsn::test::ToolResult check = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/document/tests/check_schematic_file.py").string(), sch});
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

// With the layout format "WENDARO", a schematic opened asks the program itself for the layout
// program's backward ECO file beside it: applied once (the back annotation saves the
// schematic), and read again in the next session without effect.
TEST_F(crossProbePrograms, TheBackwardEcoFileBesideASchematicIsTakenInOnce) {
    const std::string ini = (dir_ / "capture.ini").string();
    tsn::test::writeFile(
        ini, "[Brevane]\nLAYOUTFORMAT=WENDARO\n[Brevane INTERFACES]\nWENDARO=EXT:.asc ECOEXT:.bco\n");
    const std::string bco = (dir_ / "design" / "top.bco").string();
    tsn::test::writeFile(bco, "*Ferrisol backwardECO\n*refrename 100\nR5 R55\n");

    programSession first({NIMBCAPTURE, "-i", ini, "--companion", sch});
    EXPECT_EQ(first.waitForLine("back annotation asked"), "back annotation asked: " + bco) << first.output();
    EXPECT_EQ(first.waitForLine("answered"), "answered 29453: BackAnnotate") << first.output();
    EXPECT_EQ(first.finish(), 0) << first.output();
    const std::string changed = tsn::test::readFile(sch);
    EXPECT_NE(changed.find("R55"), std::string::npos) << "the rename reached the file";
    const tsn::test::ToolResult check = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/document/tests/check_schematic_file.py").string(), sch});
    EXPECT_EQ(check.exitCode, 0) << check.output;

    // The next session finds nothing newer than what was applied.
    programSession second({NIMBCAPTURE, "-i", ini, "--companion", sch});
    EXPECT_EQ(second.waitForLine("answered"), "answered 0: BackAnnotate") << second.output();
    EXPECT_EQ(second.finish(), 0) << second.output();
    EXPECT_EQ(second.output().find(": saved"), std::string::npos) << second.output();
    EXPECT_EQ(tsn::test::readFile(sch), changed);
}
