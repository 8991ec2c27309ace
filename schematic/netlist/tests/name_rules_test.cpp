/*
 * Checks the rules that rewrite or refuse names, the log that stamps each report with a place, and
 * the merging of two status codes. Tables of input and expected output drive the rewriting and
 * status tests, and a failing row prints its input. The log test works on a shared instance, so it
 * attaches a local target with begin and ends with clear.
 */
#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

TEST(NameRules, RewritesNamesByTheirTables) {
    struct {
        std::string (*rule)(std::string_view);
        const char* in;
        const char* out;
    } cases[] = {
        {spellOutNameSymbols, "A\\B\\C", "ABbarC"},
        {spellOutNameSymbols, "\\X", "X"},
        {spellOutNameSymbols, "\\RESET\\", "RESETbar"},
        {spellOutNameSymbols, "A<B", "AltB"},
        {spellOutNameSymbols, "A=B>C", "AeqBgtC"},
        {makeEdifName, "N$1.2", "N_1_2"},
        {makeEdifName, "D+", "Dplus"},
        {makeEdifName, "A/B", "AB"},
        {makeEdifName, "*-\\Q\\", "starminusQbar"},
        {makeSimulatorNodeName, ".X.Y!", ".X_Y_"},
        {copyWithoutBrackets, "D[3]", "D3"},
        {memberSignalName, "\\CS\\[0]", "CSbar0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule(c.in), c.out) << c.in;
}

TEST(NameRules, IllegalNameCheckRefusesTheSimulatorsCharacters) {
    EXPECT_EQ(illegalNameCheck("A B"), 0);
    EXPECT_EQ(illegalNameCheck("NET_1$"), 0);
    for (const char* bad : {"A,B", "A(1)", "X@Y", "Q[0]", "a\\b", "n~"})
        EXPECT_EQ(illegalNameCheck(bad), nlcode::improperName) << bad;
}

TEST(NetlistLog, ReportsCarryPageLocationAndPositionRules) {
    messageLog target;
    netlistLog& log = netlistLog::instance();
    log.begin(&target);
    log.location = "\"top.sch\"";
    log.pageNumber = 3;
    // An x of -1 means the report has no position, and the page and location then come from the
    // log's current state.
    log.report(nlcode::duplicatePart, "U1", -1, 5);
    log.pushLocation("\"child.sch\" 2;17:", 7);
    log.warningText(nlcode::unconnectedPin, "Pin U2:A is unconnected", 10, 20, 4, nullptr, "named");
    log.popLocation();
    log.report(nlcode::noRefdes, "", 1, 2, -1, "source");

    ASSERT_EQ(target.records.size(), 3u);
    EXPECT_EQ(target.records[0].text, "Duplicate part name U1");
    EXPECT_FALSE(target.records[0].hasPosition);
    EXPECT_EQ(target.records[0].page, 3);
    EXPECT_EQ(target.records[0].location, "\"top.sch\"");
    EXPECT_FALSE(target.records[0].warning);
    EXPECT_EQ(target.records[1].location, "named");
    EXPECT_EQ(target.records[1].page, 4);
    EXPECT_TRUE(target.records[1].warning);
    EXPECT_EQ(target.records[2].location, "source");
    EXPECT_EQ(target.records[2].x, 1);
    // Back where it was before the push.
    EXPECT_EQ(log.location, "\"top.sch\"");
    EXPECT_EQ(log.pageNumber, 3);
    // Only the warning set the warned flag; an error report leaves it alone.
    EXPECT_TRUE(log.warned);
    // A second begin drops the warned flag left by the warning above, so the error report after it
    // can be checked alone.
    log.begin(&target);
    log.report(nlcode::duplicatePart, "U1", 0, 0, 1, nullptr, nullptr, 0);
    EXPECT_FALSE(log.warned);
    log.clear();
}

// Order matters in the merge: 2402 replaces 2453 but is itself kept against a later 2412, 2431
// replaces 2402 and is not replaced by it, and 0 never displaces an earlier code.
TEST(NetlistStatus, MergeKeepsAbortThenFirstError) {
    struct {
        int kept, next, out;
    } cases[] = {
        {0, 2453, 2453}, {2453, 2402, 2402}, {2402, 2412, 2402}, {2402, 2431, 2431},
        {2431, 2402, 2431}, {2453, 0, 2453}, {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mergedStatus(c.kept, c.next), c.out) << c.kept << " " << c.next;
}

} // namespace
} // namespace capture
