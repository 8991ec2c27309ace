#pragma once
// The routed segments (corners with a layer) and the error markers of a saved board, as an
// independent reader of the record format (`layout/edit/tests/board_records.py`) counts them.
#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

namespace pcbshell {

inline std::pair<int, int> savedCopperAndMarkers(const std::string& path) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import sys; sys.path.insert(0, sys.argv[1]); import board_records as b; d = b.read(sys.argv[2]); "
         "print(sum(1 for c in d['conns'] for k in c['corners'][:-1] if k['layer']), len(d['errors']))",
         (tsn::test::projectDir() / "layout/edit/tests").string(), path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::istringstream in(r.output);
    int copper = -1, markers = -1;
    in >> copper >> markers;
    return {copper, markers};
}

} // namespace pcbshell
