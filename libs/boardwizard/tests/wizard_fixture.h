#pragma once
// The new-board wizard's tests: BoardDb bound once, a program folder of their own with the vendor
// settings and the technology templates of the build, the registry in a folder of its own, and
// message boxes recorded and answered from a queue.

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wizardtest {

namespace fs = std::filesystem;

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The vendor settings file of the program folder with `text`; "" removes it.
    void writeVendorFile(const std::string& text);
    // The bundled vendor settings, with the value of `key` replaced (a missing key: removed).
    static std::string bundledVendorText(const std::string& key = {}, const std::string& value = {});

    tsn::test::TempDir dir{"wizard-", true};
    fs::path module;
    std::vector<std::string> boxes; // texts of the message boxes shown
    std::vector<int> answers;       // platform::MbResult values, taken in order
};

// The obstacles of a kind in the active design, as corner lists.
std::vector<std::vector<std::pair<int32_t, int32_t>>> obstaclesOf(uint8_t kind);
// Runs the record-file reader that knows nothing of the suite: one line per record.
std::string decodeBoard(const fs::path& board);

} // namespace wizardtest
