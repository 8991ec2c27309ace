/*
 * Puts the process-wide report state into a known condition before a test, loads a board as the
 * active design, and reduces report text to a form that can be compared. SetUp binds the database
 * and resets host, settings, run log and clock; a load method then has to run before
 * runAllReports, which reads the design those methods activate. TearDown deletes the active
 * database and clears the design path, clock and settings.
 */
#include "report_fixture.h"

#include "small_board.h"

#include "pcb/host.h"
#include "pcb/program_ini.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <sstream>

namespace reporttest {

namespace fs = std::filesystem;

namespace {

// The static initialiser runs once per process, so the work folder outlives the single test and
// later calls only check the stored result.
void bindBoardDb() {
    static const bool bound = [] {
        static tsn::test::TempDir work("pcb-reports-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "report tests") == 1;
    }();
    ASSERT_TRUE(bound);
}

} // namespace

void ReportFixture::SetUp() {
    bindBoardDb();
    // With the zone set to UTC, a local time derived from the fixed clock is the same on every
    // machine; tzset makes the C library take up the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    pcb::headlessHost() = pcb::HeadlessHost();
    pcb::setHost(nullptr);
    std::memset(Flags, 0, 26);
    Flags['b' - 'a'] = 1;
    // The shipped INI with the report definitions, and a part number attribute for the part list.
    std::string text = tsn::test::readFile(tsn::test::projectDir() / "data/Tessarine/1.1/NimbPCB.ini");
    const size_t symattr = text.find("[SYMATTR]\n");
    // The heading and its newline are 10 characters long, so the entry becomes the first line of
    // that section.
    text.insert(symattr + 10, "PARTNUM=5\n");
    tsn::test::writeFile(ini(), text);
    pcb::setProgramIniPath(ini());
    pcb::reports::resetRptWrapDefault();
    pcb::reports::setReportClock([] { return std::time_t(1700000000); });
    pcb::reports::reportSettings() = {};
    pcb::reports::reportSettings().defaultNames = true;
    pcb::reports::reportSettings().folder = out().string();
    pcb::reports::reportRunLog() = {};
    fs::create_directories(out());
}

void ReportFixture::TearDown() {
    DeleteActiveDatabase();
    pcb::setProgramIniPath({});
    pcb::reports::setReportDesignPath("");
    pcb::reports::setReportClock({});
    pcb::reports::reportSettings() = {};
}

namespace {

// The statistics repair the connections the first time they run in a process; repaired here
// already, a board reads the same whichever test ran before.
void repairConnections() {
    DbRec h;
    DbGet(&h);
    h.flags |= DbRepairConn;
    DbPut(&h);
    DbRepair();
}

} // namespace

void ReportFixture::loadFlowBoard() {
    design = (dir / "top.qel").string();
    fs::copy_file(TSN_FLOW_BOARD, design);
    ASSERT_EQ(DbLoad(design.c_str(), DbLoadDesign), 1);
    repairConnections();
    pcb::reports::setReportDesignPath(design);
}

void ReportFixture::loadSmallBoard() {
    CreateDatabase("small.qel");
    smallboard::build();
    loadActiveBoard("small.qel");
}

void ReportFixture::loadActiveBoard(const std::string& name) {
    // The repair comes before the save, so the file on disk holds the repaired connections too.
    repairConnections();
    design = (dir / name).string();
    ASSERT_EQ(DbSave(design.c_str(), DbSaveDesign), 1);
    pcb::reports::setReportDesignPath(design);
}

std::vector<std::string> ReportFixture::runAllReports() {
    pcb::reports::RptCreateReports(pcb::reports::reportsSection());
    return pcb::reports::reportRunLog().written;
}

std::string normaliseReport(std::string text, const fs::path& folder) {
    // The search starts again from the beginning after each replacement, until no occurrence is
    // left.
    for (size_t at; (at = text.find(folder.string())) != std::string::npos;)
        text.replace(at, folder.string().size(), "<DIR>");
    std::istringstream in(text);
    std::string line, result;
    while (std::getline(in, line)) {
        // A banner line ends in padding and a star whose width follows the masked path.
        if (!line.empty() && (line[0] == '*' || line[0] == ';') && line.size() > 1 && line.back() == '*') {
            // For example "* <DIR>/a    ***" becomes "* <DIR>/a |", and a line of stars alone
            // becomes " |".
            line.pop_back();
            while (!line.empty() && (line.back() == ' ' || line.back() == '*'))
                line.pop_back();
            line += " |";
        }
        result += line + "\n";
    }
    return result;
}

std::vector<double> numbersIn(const std::string& line) {
    // A minus directly before a digit is taken as its sign: "R1 -2.50" gives 1 and -2.5, and "3-4"
    // gives 3 and -4.
    static const std::regex number(R"(-?\d+(\.\d+)?)");
    std::vector<double> values;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it)
        values.push_back(std::stod(it->str()));
    return values;
}

} // namespace reporttest
