// The net length rules: the routed length counts overlapping collinear segments once, and the
// check marks nets below their minimum, above their maximum, or at least the tolerance shorter
// than the longest member of their match group; only with switch u.
#include "drc_board.h"

#include "pcb/drc/checks.h"
#include "pcb/drc/drc_report.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"

#include <algorithm>
#include <cstring>

namespace drctest {
namespace {

using namespace boarddb;

constexpr int32_t LenMil = kMil;

class NetLengths : public DrcFixture {
protected:
    // A net routed on TOP from (0, y) to (len, y) between two pads.
    int routed(const std::string& name, int32_t y, int32_t len) {
        const int fp = board.footprint({{0, 0}}, board.smd);
        const int a = board.component(fp, 1000 * LenMil, y), b = board.component(fp, 1000 * LenMil + len, y);
        const int net = board.net(name);
        board.connection(net, a, 1, b, 1, {{1000 * LenMil, y, kTop, 8 * LenMil}, {1000 * LenMil + len, y}});
        return net;
    }
    void rules(int net, int32_t minimum, int32_t maximum, uint8_t group) {
        uint8_t n[NetRec::size];
        NetGet(net, n);
        setField(n, NetRec::minLength, minimum);
        setField(n, NetRec::maxLength, maximum);
        setField(n, NetRec::setting28, group);
        NetPut(net, n);
    }
    int32_t tolerance() {
        DbRec h;
        DbGet(&h);
        return 10 * std::max<int32_t>(h.resolution, 1);
    }
};

TEST_F(NetLengths, OverlappingCollinearSegmentsCountOnce) {
    const int fp = board.footprint({{0, 0}}, board.smd);
    const int a = board.component(fp, 1000 * LenMil, 1000 * LenMil), b = board.component(fp, 1400 * LenMil, 1000 * LenMil);
    const int net = board.net("N");
    // Two tracks of the net along the same line, overlapping from 1200 to 1300 mil, and one on
    // the other layer that does not fold into them.
    board.connection(net, a, 1, b, 1, {{1000 * LenMil, 1000 * LenMil, kTop, 8 * LenMil}, {1300 * LenMil, 1000 * LenMil}});
    board.connection(net, a, 1, b, 1, {{1200 * LenMil, 1000 * LenMil, kTop, 8 * LenMil}, {1400 * LenMil, 1000 * LenMil}});
    board.connection(net, a, 1, b, 1, {{1000 * LenMil, 1000 * LenMil, kBot, 8 * LenMil}, {1400 * LenMil, 1000 * LenMil}});
    EXPECT_NEAR(pcb::NetLength(net, kTop), 400.0 * LenMil, 1.0);
    EXPECT_NEAR(pcb::NetLength(net, kBot), 400.0 * LenMil, 1.0);
    EXPECT_NEAR(pcb::NetLength(net, 0), 800.0 * LenMil, 1.0);
}

TEST_F(NetLengths, RulesAndMatchGroupsAreMarkedOnlyWithSwitchU) {
    const int32_t tol = tolerance();
    const int shortNet = routed("SHORT", 1000 * LenMil, 300 * LenMil);
    const int longNet = routed("LONG", 1200 * LenMil, 300 * LenMil);
    const int longest = routed("G1", 1400 * LenMil, 500 * LenMil);
    const int justShort = routed("G2", 1600 * LenMil, 500 * LenMil - tol);
    const int nearly = routed("G3", 1800 * LenMil, 500 * LenMil - tol + 1);
    routed("FREE", 2000 * LenMil, 10 * LenMil);
    rules(shortNet, 301 * LenMil, 0, 0);
    rules(longNet, 0, 299 * LenMil, 0);
    for (int net : {longest, justShort, nearly})
        rules(net, 0, 0, 7);
    pcb::DrcBeginRun();
    EXPECT_EQ(pcb::CheckMatchedLengths(), 0);
    EXPECT_TRUE(markers().empty());
    Flags['u' - 'a'] = 1;
    EXPECT_EQ(pcb::CheckMatchedLengths(), 1);
    pcb::DrcEndRun();
    std::vector<std::pair<int32_t, int32_t>> found; // (y, type)
    for (const Marker& m : markers())
        found.emplace_back(m.y, m.type);
    EXPECT_EQ(found, (std::vector<std::pair<int32_t, int32_t>>{
                         {1000 * LenMil, 18}, {1200 * LenMil, 18}, {1600 * LenMil, 18}}))
        << "the short and long nets and the group member a full tolerance short";
    Flags['u' - 'a'] = 0;
}

} // namespace
} // namespace drctest
