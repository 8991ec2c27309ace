// Runs AsciiXchg and EcoEditor as other programs start them, in a temporary folder that holds a
// copy of the template board ("template.qel"). The fixtures of the program tests derive from it.
#pragma once

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class EcoProgramHarness : public ::testing::Test {
protected:
    explicit EcoProgramHarness(const char* folderPrefix) : work(folderPrefix) {
        std::filesystem::copy_file(ECO_TEMPLATE, work / "template.qel");
    }

    // One of the programs with ARGS, run in the work folder.
    tsn::test::ToolResult run(const char* program, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"env", "--chdir=" + work.path().string(), program};
        argv.insert(argv.end(), args.begin(), args.end());
        return tsn::test::runTool(argv);
    }

    // The netlist text as a binary netlist NAME.mnl through AsciiXchg.
    void writeNetlist(const std::string& name, const std::string& text) {
        tsn::test::writeFile(work / (name + ".asc"), text);
        const auto r = run(ASCIIXCHG_PROGRAM, {"-b", name + ".asc", name + ".mnl", name + ".log"});
        ASSERT_EQ(r.exitCode, 0) << r.output << tsn::test::readFile(work / (name + ".log"));
    }

    // EcoEditor in batch, with the extra switches (none when empty), as the forward annotation
    // starts it.
    tsn::test::ToolResult eco(const std::string& extraSwitches, const std::string& board, const std::string& netlist,
                              const std::string& output) {
        std::vector<std::string> args = {"-b", "-k"};
        if (!extraSwitches.empty())
            args.push_back(extraSwitches);
        args.insert(args.end(), {board, "&FILE", netlist, output});
        return run(ECOEDITOR_PROGRAM, args);
    }

    // The report (.LIS) and error (.ERR) files of the job on BOARD.
    std::string lis(const std::string& board) { return reportFile(board, ".LIS"); }
    std::string err(const std::string& board) { return reportFile(board, ".ERR"); }

    tsn::test::TempDir work;

private:
    std::string reportFile(const std::string& board, const char* extension) {
        return tsn::test::tryReadFile(work / (std::filesystem::path(board).stem().string() + extension)).value_or("");
    }
};
