#pragma once
// What the report tests share: BoardDb bound once, a folder per test with its own copy of the
// program INI, a fixed clock, the flow board (copied) or the small board of small_board.h as
// the active design, and the normalisation of report files for golden comparison.

#include "pcb/reports/report_framework.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace reporttest {

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the flow board into the test's folder and makes it the active design.
    void loadFlowBoard();
    // Builds the small board (small_board.h), saves it as small.qel and makes it active.
    void loadSmallBoard();
    // Repairs and saves the active design as `name` in the test's folder and makes it the design
    // the reports name.
    void loadActiveBoard(const std::string& name);
    // Runs every report of the INI's REPORTS into out/; the files written.
    std::vector<std::string> runAllReports();

    std::filesystem::path out() const { return dir / "out"; }
    std::filesystem::path ini() const { return dir / "NimbPCB.ini"; }
    std::string design;
    tsn::test::TempDir dir{"pcb-reports-"};
};

// A report file with the test folder's path masked and the banner's padding taken away, so
// that it does not depend on where the test ran.
std::string normaliseReport(std::string text, const std::filesystem::path& folder);

// The numbers of a text, in order (as the reports print them).
std::vector<double> numbersIn(const std::string& line);

} // namespace reporttest
