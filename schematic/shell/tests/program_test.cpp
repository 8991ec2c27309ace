// The program without a display: it opens the files of its command line and ends; a file it
// cannot open gives its message and a failure status, and nothing is written.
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

} // namespace
