// Where two connections of one net meet, and what a cleaned connection must keep.
#include "pcb/autoroute/clean_routes.h"

#include "boarddb/conn_rec.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace boarddb;

// A connection of corners (x, y, layer of the segment that starts there, via).
std::vector<uint8_t> conn(int fromComp, int fromPin, const std::vector<std::array<int32_t, 4>>& corners, int32_t width = 10) {
    std::vector<uint8_t> r(ConnRec::bufferSize);
    setField(r.data(), ConnRec::fromComp, int16_t(fromComp));
    setField(r.data(), ConnRec::fromPin, int16_t(fromPin));
    setField(r.data(), ConnRec::cornerCount, int16_t(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i) {
        uint8_t* k = element(r.data(), ConnRec::corners, int32_t(i));
        setField(k, ConnCorner::x, corners[i][0]);
        setField(k, ConnCorner::y, corners[i][1]);
        setField(k, ConnCorner::layer, uint8_t(corners[i][2]));
        setField(k, ConnCorner::via, uint8_t(corners[i][3]));
        setField(k, ConnCorner::width, i + 1 < corners.size() ? width : 0);
    }
    return r;
}

TEST(CleanRoutes, CommonPoints) {
    // One pad, identical first corners: the commons are the last identical corner.
    auto a = conn(3, 2, {{0, 0, 1, 0}, {100, 0, 1, 0}, {200, 0, 1, 0}, {200, 200, 0, 0}});
    auto b = conn(3, 2, {{0, 0, 1, 0}, {100, 0, 1, 0}, {100, 300, 0, 0}});
    int i = -1, j = -1;
    ASSERT_EQ(pcb::CleanCommonPoint(a.data(), b.data(), &i, &j), 1);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 1);
    // A crossing at a point that is no corner: a corner is inserted into each.
    auto c = conn(4, 1, {{0, 50, 1, 0}, {200, 50, 0, 0}});
    auto d = conn(5, 1, {{100, 0, 1, 0}, {100, 200, 0, 0}});
    ASSERT_EQ(pcb::CleanCommonPoint(c.data(), d.data(), &i, &j), 1);
    EXPECT_EQ(getField(c.data(), ConnRec::cornerCount), 3);
    EXPECT_EQ(getField(d.data(), ConnRec::cornerCount), 3);
    EXPECT_EQ(getField(element(c.data(), ConnRec::corners, i), ConnCorner::x), 100);
    EXPECT_EQ(getField(element(d.data(), ConnRec::corners, j), ConnCorner::y), 50);
    // Other layers do not meet.
    auto e = conn(6, 1, {{100, 0, 2, 0}, {100, 200, 0, 0}});
    auto f = conn(4, 1, {{0, 50, 1, 0}, {200, 50, 0, 0}});
    EXPECT_EQ(pcb::CleanCommonPoint(f.data(), e.data(), &i, &j), 0);
}

TEST(CleanRoutes, RefusalsOfACleanedConnection) {
    const auto stored = conn(1, 1, {{0, 0, 1, 0}, {100, 0, 1, 0}, {100, 100, 0, 0}});
    EXPECT_EQ(pcb::CleanRefusal(stored.data(), conn(1, 1, {{0, 0, 1, 0}, {100, 100, 0, 0}}).data()), "");
    EXPECT_EQ(pcb::CleanRefusal(stored.data(), conn(1, 1, {{0, 0, 1, 0}, {30, 0, 1, 0}, {100, 100, 0, 0}}).data()),
              "updateAlt: Oblique segment");
    EXPECT_EQ(pcb::CleanRefusal(stored.data(), conn(1, 1, {{0, 0, 1, 0}, {100, 100, 0, 0}}, 0).data()), "updateAlt: width 0");
    EXPECT_EQ(pcb::CleanRefusal(stored.data(), conn(1, 1, {{10, 0, 1, 0}, {100, 100, 0, 0}}).data()),
              "updateAlt: changed source/target");
}

} // namespace
