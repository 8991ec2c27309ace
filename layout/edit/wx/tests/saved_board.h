#pragma once
// The board a walk saved, as readers outside the suite see it: the record format's reader checks
// its framing, and the editing tests' reader (`layout/edit/tests/board_records.py`) answers a
// Python expression over it (`b`).
#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <string>

namespace pcb::wxui {

inline std::string savedBoard(const std::string& board, const std::string& expression) {
    const auto framing = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", board});
    EXPECT_EQ(framing.exitCode, 0) << framing.output;
    const std::string script = "import sys\nsys.path.insert(0, sys.argv[1])\nimport board_records\n"
                               "b = board_records.read(sys.argv[2])\nprint(" +
                               expression + ")\n";
    const auto r = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script,
                                       (tsn::test::projectDir() / "layout/edit/tests").string(), board});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

} // namespace pcb::wxui
