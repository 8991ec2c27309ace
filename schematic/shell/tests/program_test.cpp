// The program without a display: it opens the files of its command line and ends; a file it
// cannot open gives its message and a failure status, a name that holds no design yet opens as a
// new schematic, and nothing is written.
#include "platform/locks.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace {

// A copy of the three-page example: an open design holds a lock beside its file, and other
// tests may have the same example open at the same time.
std::filesystem::path copyOfPreampForProgram(const std::filesystem::path& dir) {
    for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/preamp" / f, dir / f);
    return dir / "preamp.sch";
}

tsn::test::ToolResult runHeadlessProgram(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", NIMBCAPTURE_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return tsn::test::runTool(argv);
}

TEST(NimbCaptureProgram, OpensASchematicHeadless) {
    tsn::test::TempDir dir;
    const auto r = runHeadlessProgram({copyOfPreampForProgram(dir.path()).string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("preamp.sch: 3 page(s)"), std::string::npos) << r.output;
    // Every file named opens, not only the first; one that cannot be opened fails the run.
    tsn::test::TempDir second;
    const std::filesystem::path other = second.path() / "other.sch";
    std::filesystem::copy_file(dir.path() / "preamp.sch", other);
    const auto both = runHeadlessProgram({(dir.path() / "preamp.sch").string(), other.string()});
    EXPECT_EQ(both.exitCode, 0) << both.output;
    EXPECT_NE(both.output.find("preamp.sch: 3 page(s)"), std::string::npos) << both.output;
    EXPECT_NE(both.output.find("other.sch: 3 page(s)"), std::string::npos) << both.output;
    tsn::test::writeFile(dir.path() / "bad.sch", "junk\n");
    const auto failed =
        runHeadlessProgram({(dir.path() / "preamp.sch").string(), (dir.path() / "bad.sch").string()});
    EXPECT_EQ(failed.exitCode, 2) << failed.output;
    EXPECT_NE(failed.output.find("preamp.sch: 3 page(s)"), std::string::npos) << failed.output;
    // A name that holds no design yet is a new schematic of that name, written by nothing here.
    const auto fresh = runHeadlessProgram({(dir.path() / "newdesign.sch").string()});
    EXPECT_EQ(fresh.exitCode, 0) << fresh.output;
    EXPECT_NE(fresh.output.find("newdesign.sch: 1 page(s)"), std::string::npos) << fresh.output;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "newdesign.sch"));
    // Named without its extension: the schematic of that name opens, and the run succeeds.
    const auto bare = runHeadlessProgram({(dir.path() / "preamp").string()});
    EXPECT_EQ(bare.exitCode, 0) << bare.output;
    EXPECT_NE(bare.output.find("preamp.sch: 3 page(s)"), std::string::npos) << bare.output;
}

TEST(NimbCaptureProgram, ABadFileGivesItsMessage) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir.path() / "bad.sch", "junk\n");
    const auto r = runHeadlessProgram({(dir.path() / "bad.sch").string()});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("Cannot open"), std::string::npos) << r.output;
    EXPECT_EQ(tsn::test::readFile(dir.path() / "bad.sch"), "junk\n");
    const auto none = runHeadlessProgram({});
    EXPECT_EQ(none.exitCode, 0) << none.output;
    EXPECT_NE(none.output.find("Untitled: "), std::string::npos) << none.output;
}

// What reading a design found on its pages (a pin its symbol lost, a connection dropped) is
// written out: with no window to show it, the run would otherwise open the design as if whole.
TEST(NimbCaptureProgram, APageThatLostAPinSaysSo) {
    tsn::test::TempDir dir;
    const std::filesystem::path file = copyOfPreampForProgram(dir.path());
    const std::filesystem::path library = dir.path() / "preamp.slb";
    std::string symbols = tsn::test::readFile(library);
    // Pin "2" of the resistor body is "3" from now on; the line keeps its length, and with it the
    // library's index.
    const std::string pin = "p 0 0 0 hln 100 2 z 40 10 u";
    const size_t at = symbols.find(pin);
    ASSERT_NE(at, std::string::npos);
    symbols.replace(at, pin.size(), "p 0 0 0 hln 100 3 z 40 10 u");
    tsn::test::writeFile(library, symbols);
    const std::string before = tsn::test::readFile(file);
    const auto r = runHeadlessProgram({file.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Pin not found:  pin 2 on symbol R"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Reconnecting due to possible pin change(s):  R1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("preamp.sch: 3 page(s)"), std::string::npos) << r.output;
    EXPECT_EQ(tsn::test::readFile(file), before);
}

// A second instance on a file another one has open, and a configured library that is gone:
// each gives its message, the program stays up, and nothing is written.
TEST(NimbCaptureProgram, ASecondInstanceAndAMissingLibrary) {
    tsn::test::TempDir dir;
    const std::filesystem::path file = copyOfPreampForProgram(dir.path());
    const std::string before = tsn::test::readFile(file);
    {
        const auto held = platform::FileLock::acquire(file); // the first instance's lock
        ASSERT_NE(held, nullptr);
        const auto second = runHeadlessProgram({file.string()});
        EXPECT_EQ(second.exitCode, 2) << second.output;
        EXPECT_NE(second.output.find("Impossible to open file - access is denied"), std::string::npos)
            << second.output;
    }
    const std::filesystem::path ini = dir.path() / "capture.ini";
    tsn::test::writeFile(ini, "[PART LIBS]\nLIB1=" + (dir.path() / "gone.slb").string() + "\n");
    const auto r = runHeadlessProgram({"-i", ini.string(), file.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("gone.slb"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("preamp.sch: 3 page(s)"), std::string::npos) << r.output;
    EXPECT_EQ(tsn::test::readFile(file), before);
}

} // namespace
