// Every report of the flow board and of the small board, compared with its golden file (the
// clock fixed, the test folder masked). TSN_UPDATE_GOLDEN=1 writes them anew.
#include "report_fixture.h"

#include "pcb/reports/report_writers.h"

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class GoldenReports : public reporttest::ReportFixture {
protected:
    void compareAll(const std::string& board) {
        const std::vector<std::string> written = runAllReports();
        // The 20 standard reports and pick-and-place; the drill pairs name their own files.
        EXPECT_GE(written.size(), 20u);
        EXPECT_TRUE(pcb::reports::reportRunLog().messages.empty())
            << pcb::reports::reportRunLog().messages.front();
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(out()))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            TSN_EXPECT_GOLDEN(reporttest::normaliseReport(tsn::test::readFile(file), dir.path()),
                              fs::path("golden") / board / file.filename());
    }
};

TEST_F(GoldenReports, FlowBoard) {
    loadFlowBoard();
    compareAll("flow");
}

TEST_F(GoldenReports, SmallBoard) {
    loadSmallBoard();
    compareAll("small");
}

// Reports are files other programs read: a designer's decimal comma changes none of them.
TEST_F(GoldenReports, SmallBoardOnADesktopWithADecimalComma) {
    tsn::test::ScopedCommaLocale comma;
    TSN_REQUIRE_COMMA_LOCALE(comma);
    loadSmallBoard();
    compareAll("small");
}

} // namespace
