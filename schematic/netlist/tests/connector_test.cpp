/*
 * Checks the text helpers for include lines and the connectors that flatConnector::build makes
 * from the ports of an in-memory page. A built connector holds a group of members, one per bit of
 * its name, whose nets live in the netList passed in. The nets must have their output names before
 * autoStimulusText is called, because the stimulus line lists them.
 */
#include "capture/netlist/flat_connector.h"
#include "capture/netlist/flat_part.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"
#include "netlist_fixture.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using namespace capture::fixture;

TEST(Connector, IncludeLinesAreRecognisedAndQuoted) {
    EXPECT_TRUE(isIncludeLine("  .INC models.lib"));
    EXPECT_TRUE(isIncludeLine(".stmlib x"));
    EXPECT_TRUE(isIncludeLine("\t.lib"));
    EXPECT_FALSE(isIncludeLine(".param x=1"));

    std::string line = "  .inc  my models.lib  ";
    // The line is trimmed and everything after the directive counts as one file name, inner space
    // included; the gap after the directive is kept.
    EXPECT_EQ(quoteIncludeFileName(line), 1);
    EXPECT_EQ(line, ".inc  \"my models.lib\"");
    line = ".lib";
    EXPECT_EQ(quoteIncludeFileName(line), 0);
    EXPECT_EQ(line, ".lib");
    line = ".lib \"a b\"";
    // The result tells that the line has a file name, not that it changed: a name already in
    // quotes also gives 1.
    EXPECT_EQ(quoteIncludeFileName(line), 1);
    EXPECT_EQ(line, ".lib \"a b\"");
}

TEST(Connector, StimulusLinesCountOnAcrossRuns) {
    memPage page;
    memItem& port = page.port('h', "D[0-1]", 'i');
    port.attr("STIMULUS", "clock");
    netList nets;
    int error = 0;
    auto c = flatConnector::build(port, 1, "", nets, error, false);
    ASSERT_EQ(error, 0);
    c->group.members[0].ref->net->outputName("N1");
    c->group.members[1].ref->net->outputName("N2");
    std::string first, second;
    ASSERT_EQ(c->autoStimulusText(first), 1);
    ASSERT_EQ(c->autoStimulusText(second), 1);
    // The starting number is read from the first line instead of being assumed, since the counter
    // runs on from call to call. stoi stops at the tab after the digits.
    int n = std::stoi(first.substr(std::string("U_AUTO_STM_").size()));
    EXPECT_EQ(first, "U_AUTO_STM_" + std::to_string(n) + "\tSTIM( 2, 0 ) $G_DPWR $G_DGND N1 N2 IO_STM STIMULUS=clock");
    EXPECT_EQ(second.substr(0, second.find('\t')), "U_AUTO_STM_" + std::to_string(n + 1));

    memItem& output = page.port('h', "Q", 'o');
    output.attr("STIMULUS", "clock");
    auto q = flatConnector::build(output, 1, "", nets, error, false);
    std::string none;
    EXPECT_EQ(q->autoStimulusText(none), 0) << "only inputs and bidirectional ports";
    EXPECT_TRUE(none.empty());
}

TEST(Connector, NamesAndErrorsOfTheBuild) {
    messageLog log;
    netlistLog::instance().begin(&log);
    memPage page;
    netList nets;
    int error = 0;
    auto unnamed = flatConnector::build(page.port('g', ""), 1, "", nets, error, true);
    EXPECT_EQ(error, nlcode::ercError);
    EXPECT_EQ(unnamed->name, "??");

    memItem& offPage = page.port('o', "");
    memItem& w1 = page.wire("A");
    memItem& w2 = page.bus("B[0-3]");
    page.join(offPage, 0, w1, -1);
    page.join(offPage, 0, w2, -1);
    // The connector has no name of its own, so it takes that of the widest wire joined to it: the
    // four bits of B[0-3] win over the single A. The path goes in front. error still holds
    // ercError from the build before, so the 0 expected next shows that a successful build resets
    // it.
    auto widest = flatConnector::build(offPage, 1, "X1.", nets, error, false);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(widest->name, "X1.B[0-3]");
    EXPECT_EQ(widest->group.members.size(), 4u);

    memItem& noPin = page.port('g', "VCC");
    noPin.pinList.clear();
    auto broken = flatConnector::build(noPin, 1, "", nets, error, true);
    EXPECT_EQ(error, nlcode::brokenConnector);
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records.back().text, "Port has no pin VCC");
    // The log is a local, while the netlistLog instance outlives this test.
    netlistLog::instance().clear();
}

} // namespace
} // namespace capture
