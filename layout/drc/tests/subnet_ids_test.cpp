// Subnet ids are 16 bits: updates of connections after edits take fresh ones, and before they
// run out the engine numbers them afresh, so connectivity stays right however long the edits go.
#include "drc_board.h"

#include "pcb/connectivity.h"
#include "pcb/subnets.h"

#include "boarddb/connections.h"

namespace drctest {
namespace {

using SubnetIds = DrcFixture;

TEST_F(SubnetIds, ManyUpdatesNeverRunOutOfIds) {
    const int fp = board.footprint({{0, 0}}, board.through);
    const int a = board.component(fp, 0, 0), b = board.component(fp, 1000 * kMil, 0);
    const int c = board.connection(board.net("N"), a, 1, b, 1, {{0, 0, kTop, 8 * kMil}, {1000 * kMil, 0}});
    ASSERT_EQ(pcb::SubnetMarkAll(), 0);
    std::vector<uint8_t> r(size_t{boarddb::ConnRec::bufferSize});
    for (int edit = 0; edit < 40000; ++edit) {
        ConnGet(c, r.data());
        pcb::ConnSubnetsUpdate(r.data());
        ASSERT_NE(pcb::SubnetPinRoot(b, 1), 0) << "edit " << edit;
    }
    EXPECT_LT(pcb::SubnetCount(), 65535);
    EXPECT_EQ(pcb::SubnetPinRoot(a, 1), pcb::SubnetPinRoot(b, 1)) << "the routed pins stay joined";
    for (const auto& box : host->boxes)
        EXPECT_EQ(box.text.find("Out of Memory"), std::string::npos) << box.text;
}

} // namespace
} // namespace drctest
