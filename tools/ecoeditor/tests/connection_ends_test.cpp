// Routed connection ends put back onto their pads, on the amplifier merged in this process.
#include "eco_connection_ends.h"

#include "ecoeditor/eco_job.h"

#include "asciixchg/ascii_job.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/nets.h"
#include "toolshell/tool_shell.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using boarddb::element;
using boarddb::getField;
using boarddb::setField;

// A connection of the net between two pads, its corners as given; the first segment routed
// when `routed`. Stored as it is, so that nothing puts its ends on the pads.
int32_t storeConnection(int32_t net, int32_t fromComp, int32_t fromPin, int32_t toComp, int32_t toPin,
                        ecoeditor::PadPoint a, ecoeditor::PadPoint b, bool routed) {
    // The buffer starts zeroed, so each field not set below is stored as 0.
    std::vector<uint8_t> r(size_t(boarddb::ConnRec::bufferSize), 0);
    setField(r.data(), boarddb::ConnRec::fromComp, int16_t(fromComp));
    setField(r.data(), boarddb::ConnRec::fromPin, int16_t(fromPin));
    setField(r.data(), boarddb::ConnRec::toComp, int16_t(toComp));
    setField(r.data(), boarddb::ConnRec::toPin, int16_t(toPin));
    setField(r.data(), boarddb::ConnRec::net, int16_t(net));
    // Two corners make one segment, from corner 0 to corner 1.
    setField(r.data(), boarddb::ConnRec::cornerCount, int16_t(2));
    uint8_t* c0 = element(r.data(), boarddb::ConnRec::corners, 0);
    uint8_t* c1 = element(r.data(), boarddb::ConnRec::corners, 1);
    setField(c0, boarddb::ConnCorner::x, a.x);
    setField(c0, boarddb::ConnCorner::y, a.y);
    setField(c0, boarddb::ConnCorner::width, int32_t(600));
    // Only the first corner gets a width and a layer, as these describe the segment that starts
    // there. Layer 0 marks it unrouted, and this is the one difference between the two connections
    // of the test.
    setField(c0, boarddb::ConnCorner::layer, uint8_t(routed ? 1 : 0));
    setField(c1, boarddb::ConnCorner::x, b.x);
    setField(c1, boarddb::ConnCorner::y, b.y);
    const int32_t id = ConnCreate();
    // The record must be complete by now, because the corners are read back from the database and
    // not from this buffer.
    ConnStore(id, r.data());
    return id;
}

ecoeditor::PadPoint cornerOf(int32_t conn, int32_t i) {
    std::vector<uint8_t> r(size_t{boarddb::ConnRec::bufferSize});
    ConnGet(conn, r.data());
    const uint8_t* c = element(r.data(), boarddb::ConnRec::corners, i);
    return {getField(c, boarddb::ConnCorner::x), getField(c, boarddb::ConnCorner::y)};
}

TEST(EcoConnectionEnds, RoutedEndsMoveOntoTheirPadsAndUnroutedOnesStay) {
    // Host and binding are static, so the shell is bound once in the process and the host lives as
    // long as the binding may need it.
    static toolshell::HeadlessHost host;
    static const bool bound =
        toolshell::UiInit(toolshell::ToolInterfaceVersion, host, nullptr, "EcoEditor tests") == 1;
    ASSERT_TRUE(bound);
    tsn::test::TempDir work{"ecoeditor-ends-"};
    // The merge works on a copy in the temporary folder, which leaves the template as it was for
    // other tests.
    fs::copy_file(ECO_TEMPLATE, work / "board.qel");
    const auto converted = asciixchg::convertAsciiNetlist(
        {(tsn::test::projectDir() / "examples/amplifier/amplifier.asc").string(), (work / "amp.mnl").string(), ""});
    ASSERT_EQ(converted.result, 1);
    ecoeditor::EcoSwitches sw;
    sw.batch = true;
    const auto merged = ecoeditor::runEcoJob(
        {(work / "board.qel").string(), "&FILE", (work / "amp.mnl").string(), (work / "merged.qel").string(), ""}, sw);
    ASSERT_EQ(merged.result, 1) << merged.message;

    // The merged board is loaded from its file, so the checks run on what the job saved.
    ASSERT_EQ(DbLoad((work / "merged.qel").c_str(), DbLoadDesign), 1);
    const int32_t r2 = CompFind("R2"), q1 = CompFind("Q1"), net = NetFind("COLLECTOR");
    // The third pad of Q1 is its collector pin, since the template's TO92 lists its pins as E, B,
    // C.
    const ecoeditor::PadPoint r22 = ecoeditor::EcoPadPosition(r2, 2), q1c = ecoeditor::EcoPadPosition(q1, 3);
    // Both ends are off in x and in y, by different amounts and signs, so a move along one axis
    // alone or by a shared offset would fail the checks.
    const ecoeditor::PadPoint offR22{r22.x + 700, r22.y - 300}, offQ1c{q1c.x - 500, q1c.y + 200};
    const int32_t routed = storeConnection(net, r2, 2, q1, 3, offR22, offQ1c, true);
    const int32_t unrouted = storeConnection(net, r2, 2, q1, 3, offR22, offQ1c, false);

    // Four ends are off their pads and two of them move, yet the result is 1: it counts the routed
    // connection once, not its ends.
    EXPECT_EQ(ecoeditor::EcoSnapConnectionEnds(), 1);
    EXPECT_EQ(cornerOf(routed, 0).x, r22.x);
    EXPECT_EQ(cornerOf(routed, 0).y, r22.y);
    EXPECT_EQ(cornerOf(routed, 1).x, q1c.x);
    EXPECT_EQ(cornerOf(routed, 1).y, q1c.y);
    EXPECT_EQ(cornerOf(unrouted, 0).x, offR22.x) << "an unrouted end is left where it is";
    EXPECT_EQ(cornerOf(unrouted, 1).x, offQ1c.x);
    // The ends now lie exactly on the pads, and the unrouted connection, still off its pads, must
    // not be counted here either.
    EXPECT_EQ(ecoeditor::EcoSnapConnectionEnds(), 0) << "a second pass finds nothing to move";
    // Drops the board loaded above, so that it does not stay behind in the process.
    DeleteActiveDatabase();
}

} // namespace
