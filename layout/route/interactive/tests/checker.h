// Runs one of this folder's Python checkers on a text written to a temporary folder.
#pragma once

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace routetest {

// The checker's output; a failure when it does not end with 0.
inline std::string runChecker(const std::string& script, const std::string& input,
                              const std::filesystem::path& folder) {
    const auto file = folder / (script + ".txt");
    tsn::test::writeFile(file, input);
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "layout/route/interactive/tests" / script).string(), file.string()});
    EXPECT_EQ(r.exitCode, 0) << script << ": " << r.output;
    return r.output;
}

} // namespace routetest
