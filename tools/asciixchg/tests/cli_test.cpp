// The AsciiXchg program as other programs start it: command line, exit status, report file.
#include "asciixchg/record_stream.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using tsn::test::runTool;

// GoogleTest builds a new fixture for each test, so every test starts with its own work folder.
class AsciiXchgProgram : public ::testing::Test {
protected:
    // Runs the program in the work folder, with the environment changes given first.
    tsn::test::ToolResult run(std::vector<std::string> environment, const std::vector<std::string>& args) {
        // The program is started through env, whose options and settings must stand before the
        // program's name. The change of folder makes relative names in the arguments refer to the
        // work folder.
        std::vector<std::string> argv = {"env", "--chdir=" + work.path().string()};
        argv.insert(argv.end(), environment.begin(), environment.end());
        argv.push_back(ASCIIXCHG_PROGRAM);
        argv.insert(argv.end(), args.begin(), args.end());
        return runTool(argv);
    }
    std::string report(const std::string& name = "out.log") { return tsn::test::readFile(work / name); }

    tsn::test::TempDir work{"asciixchg-program-"};
    const fs::path amplifier = tsn::test::projectDir() / "examples/amplifier/amplifier.asc";
};

TEST_F(AsciiXchgProgram, BundledExampleBecomesABinaryNetlist) {
    const auto result = run({}, {"-b", amplifier.string(), "amplifier.mnl", "amplifier.log"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string log = report("amplifier.log");
    EXPECT_TRUE(log.ends_with("Success:ASCII Extraction complete.\n")) << log;

    TSN_REQUIRE_TOOL(tsn::test::pythonProgram());
    const auto decoded =
        runTool({tsn::test::pythonProgram(), (tsn::test::sourceDir() / "decode_record_file.py").string(),
                 (work / "amplifier.mnl").string()});
    EXPECT_EQ(decoded.exitCode, 0) << decoded.output;
    TSN_EXPECT_GOLDEN(decoded.output, "golden/amplifier_records.txt");
    // The file itself, with the library's version text left out.
    TSN_EXPECT_GOLDEN(tsn::test::readFile(work / "amplifier.mnl"), "golden/amplifier.mnl",
                      [](std::string bytes) {
                          // Blanks 40 bytes at offset 4 and 40 more that start 44 bytes before the
                          // end: in a file of 1000 bytes, 4 to 43 and 956 to 995. The zeros take
                          // up the same space, so all other bytes keep their offsets. The size
                          // check keeps a file that is too short from making replace throw.
                          for (size_t at : {size_t(4), bytes.size() >= 44 ? bytes.size() - 44 : size_t(0)})
                              if (bytes.size() >= at + 40)
                                  bytes.replace(at, 40, 40, '\0');
                          return bytes;
                      });
}

TEST_F(AsciiXchgProgram, DamagedNetlistFailsWithItsMessage) {
    tsn::test::writeFile(work / "bad.asc", "*USER 60\n*START\n*COMP U1 7400\n*GARBAGE\n*NET \"N\" U1.1\n");
    // An earlier output under the same name must survive a failed run unchanged.
    tsn::test::writeFile(work / "bad.mnl", "the last good netlist");
    const auto result = run({}, {"-b", "bad.asc", "bad.mnl", "out.log"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(tsn::test::readFile(work / "bad.mnl"), "the last good netlist");
    const std::string log = report();
    EXPECT_NE(log.find("Error:Unknown directive *GARBAGE\nError:Line 4: *GARBAGE\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Error:End of input in *NET before *END"), std::string::npos) << log;
    EXPECT_EQ(log.find("Success:"), std::string::npos) << log;
}

TEST_F(AsciiXchgProgram, AbsolutePathsAreNamesAndKeepTheirCase) {
    const fs::path folder = work / "Amp Dir";
    fs::create_directories(folder);
    fs::copy_file(amplifier, folder / "Amplifier.asc");
    const auto result = run({}, {"-b", (folder / "Amplifier").string(), (folder / "Board").string(),
                                 (folder / "Report.LOG").string()});
    // Only the fatal status is ruled out here; the log lines below carry the actual check.
    EXPECT_NE(result.exitCode, 6) << result.output;
    const std::string log = tsn::test::readFile(folder / "Report.LOG");
    EXPECT_NE(log.find("Reading " + (folder / "Amplifier.asc").string()), std::string::npos) << log;
    EXPECT_NE(log.find("Writing " + (folder / "Board.mnl").string()), std::string::npos) << log;
}

TEST_F(AsciiXchgProgram, MissingCatalogueIsAFatalReport) {
    // With an empty home folder the program cannot find its catalogue. It ends with status 6, and
    // the message is looked for in layout.log rather than in the report named on the command line.
    tsn::test::TempDir emptyHome("asciixchg-home-");
    const auto result =
        run({"TSN_HOME=" + emptyHome.path().string()}, {"-b", amplifier.string(), "out.mnl", "out.log"});
    EXPECT_EQ(result.exitCode, 6) << result.output;
    EXPECT_NE(tsn::test::readFile(work / "layout.log").find("Error code 0032.908 (Cannot find LAYOUT.CTL)"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(work / "out.mnl"));
}

TEST_F(AsciiXchgProgram, WithoutADisplayTheJobRunsWithoutAWindow) {
    // Not a batch run: the completion box has nobody to show it to and goes to the log.
    const auto result =
        run({"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"}, {amplifier.string(), "out.mnl", "out.log"});
    EXPECT_NE(result.output.find("Processing completed"), std::string::npos) << result.output;
    EXPECT_NE(report().find("Writing out.mnl"), std::string::npos);
}

TEST_F(AsciiXchgProgram, BatchRunWithoutAnInputNameEndsAtOnce) {
    // Status 1 is the one a damaged netlist gives, not the fatal 6.
    const auto result = run({}, {"-b"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
}

} // namespace
