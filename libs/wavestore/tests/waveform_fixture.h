#pragma once
// Waveform data files written by our own small Python script (make_waveform.py), so that the
// reader is checked against a writer that shares no code with it.

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <tsn_test/support.h>
#include <vector>

namespace wavestore_test {

// Writes the file that `description` (JSON, see make_waveform.py) describes; the offsets of its blocks.
inline std::vector<std::int64_t> makeWaveform(const std::filesystem::path& file,
                                              const std::string& description) {
    auto result = tsn::test::runTool({tsn::test::pythonProgram(),
                                      (tsn::test::sourceDir() / "make_waveform.py").string(), file.string(),
                                      description});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::int64_t> offsets;
    std::istringstream lines(result.output);
    for (std::int64_t offset; lines >> offset;)
        offsets.push_back(offset);
    return offsets;
}

} // namespace wavestore_test
