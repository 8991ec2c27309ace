#include "board_generator.h"
#include "engine_fixture.h"
#include "walkthrough_board.h"

#include "pcb/preferences.h"
#include "pcb/statistics.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace {

using namespace boarddb;

class Statistics : public pcbtest::EngineFixture {};

// The figures taken from the records directly.
struct Counted {
    long components = 0, pins = 0, nets = 0, routedSegments = 0, vias = 0;
    double firstToLast = 0, unrouted = 0, area = 0;
};

Counted countRecords() {
    Counted c;
    DbRec h;
    DbGet(&h);
    for (int32_t id = 1; id <= h.compCount; ++id) {
        uint8_t comp[CompRec::size];
        CompGet(id, comp);
        ++c.components;
        c.pins += SymPads(getField(comp, CompRec::footprint));
    }
    for (int32_t n = 1; n <= h.netCount; ++n) {
        uint8_t net[NetRec::size];
        NetGet(n, net);
        c.nets += !(getField(net, NetRec::flags) & NetFlagDisabled);
    }
    std::map<int, std::set<std::pair<int32_t, int32_t>>> viasByNet;
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        auto x = [&](int i) { return getField(element(r.data(), ConnRec::corners, i), ConnCorner::x); };
        auto y = [&](int i) { return getField(element(r.data(), ConnRec::corners, i), ConnCorner::y); };
        c.firstToLast += std::llabs(int64_t(x(0)) - x(n - 1)) + std::llabs(int64_t(y(0)) - y(n - 1));
        for (int i = 0; i < n; ++i) {
            const uint8_t* k = element(r.data(), ConnRec::corners, i);
            if (getField(k, ConnCorner::via))
                viasByNet[getField(r.data(), ConnRec::net)].insert({x(i), y(i)});
            if (i + 1 < n) {
                if (getField(k, ConnCorner::layer))
                    ++c.routedSegments;
                else
                    c.unrouted += std::llabs(int64_t(x(i)) - x(i + 1)) + std::llabs(int64_t(y(i)) - y(i + 1));
            }
        }
    }
    for (const auto& [net, positions] : viasByNet)
        c.vias += long(positions.size());
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        ObsGet(id, o.data());
        if (getField(o.data(), ObsRec::obsKind) == ObsKindBoardOutline && getField(o.data(), ObsRec::owner) <= 0) {
            const DbBox e = getBox(o.data(), ObsRec::extents);
            c.area = double(int64_t(e.right) - e.left) * double(int64_t(e.top) - e.bottom);
            break;
        }
    }
    return c;
}

void expectFiguresMatchTheRecords() {
    ASSERT_EQ(pcb::recalc(), 1);
    const pcb::DesignStatistics& s = pcb::designStatistics();
    const Counted c = countRecords();
    DbRec h;
    DbGet(&h);
    EXPECT_TRUE(s.connectionsDone && s.netsDone);
    EXPECT_EQ(s.components.all, c.components);
    EXPECT_EQ(s.placed.all + s.hidden.all + s.cluster.all + s.offBoard.all, c.components);
    EXPECT_EQ(s.pins.all, c.pins);
    EXPECT_EQ(s.enabledNets, c.nets);
    EXPECT_EQ(s.complete.all + s.unrouted.all + s.remaining.all, h.connCount);
    EXPECT_EQ(s.routedSegments.all, c.routedSegments);
    EXPECT_EQ(s.vias.all, c.vias);
    EXPECT_DOUBLE_EQ(s.firstToLast.all, c.firstToLast);
    EXPECT_DOUBLE_EQ(s.unroutedLength.all, c.unrouted);
    if (c.area > 0) {
        EXPECT_DOUBLE_EQ(s.boardArea, c.area);
    }
    std::map<int, std::string> labels;
    pcb::StatisticsReport([&](int row, int column, const std::string& text) {
        if (column == 2)
            labels[row] = text;
    });
    EXPECT_EQ(labels.size(), 36u) << "every row is written after a whole run";
    EXPECT_EQ(labels[3], std::to_string(c.pins));
    EXPECT_EQ(labels[21], std::to_string(c.vias));
}

TEST_F(Statistics, ExampleBoardFiguresEqualTheRecords) {
    walkthrough::Design design;
    ASSERT_TRUE(walkthrough::readAliases((tsn::test::projectDir() / "examples/amplifier/amplifier.als").c_str(),
                                         design, false));
    walkthrough::buildBoard(design);
    expectFiguresMatchTheRecords();
}

TEST_F(Statistics, GeneratedBoardFiguresEqualTheRecords) {
    pcbgen::generateBoard({.components = 800, .seed = 12});
    expectFiguresMatchTheRecords();
    const pcb::DesignStatistics& s = pcb::designStatistics();
    EXPECT_GT(s.complete.all, 0);
    EXPECT_GT(s.unrouted.all, 0);
}

TEST_F(Statistics, EscapeLeavesTheConnectionRowsOut) {
    pcbgen::generateBoard({.components = 200, .seed = 2});
    auto& host = pcb::headlessHost();
    // The reset at the start reads ESC away; a key pressed during the run stops it.
    host.tickStep = 0;
    struct PressingHost : pcb::HeadlessHost {
        int polls = 0;
        bool keyPressedSincePoll(pcb::PollKey key) override {
            return key == pcb::PollKey::Escape && ++polls > 8;
        }
    } pressing;
    pcb::setHost(&pressing);
    pcb::recalc();
    pcb::setHost(nullptr);
    EXPECT_FALSE(pcb::designStatistics().connectionsDone);
    std::set<int> rows;
    pcb::StatisticsReport([&](int row, int, const std::string&) { rows.insert(row); });
    EXPECT_FALSE(rows.count(14));
    EXPECT_FALSE(rows.count(21));
    EXPECT_TRUE(rows.count(28));
}

TEST_F(Statistics, OverlappingTracksCountOnce) {
    pcbgen::generateBoard({.components = 4, .seed = 1, .routedShare = 0});
    std::vector<uint8_t> r(size_t{ConnRec::bufferSize});
    ConnGet(1, r.data());
    const int32_t net = getField(r.data(), ConnRec::net);
    const uint8_t* first = element(r.data(), ConnRec::corners, 0);
    const int32_t x = getField(first, ConnCorner::x), y = getField(first, ConnCorner::y);
    const uint8_t* last = element(r.data(), ConnRec::corners, 1);
    const int32_t bx = getField(last, ConnCorner::x), by = getField(last, ConnCorner::y);
    // Two routes of the net leave the same pad along one line on one layer: 1000 and 1500 long.
    for (const auto& [id, length] : {std::pair(1, 1000), std::pair(0, 1500)}) {
        std::vector<uint8_t> c = r;
        setField(c.data(), ConnRec::cornerCount, int16_t(3));
        const int32_t xs[3] = {x, x + length, bx}, ys[3] = {y, y, by};
        for (int i = 0; i < 3; ++i) {
            uint8_t* k = element(c.data(), ConnRec::corners, i);
            std::memset(k, 0, 20);
            setField(k, ConnCorner::x, xs[i]);
            setField(k, ConnCorner::y, ys[i]);
        }
        setField(element(c.data(), ConnRec::corners, 0), ConnCorner::layer, uint8_t(1));
        setField(element(c.data(), ConnRec::corners, 0), ConnCorner::width, 100);
        ConnPut(id ? id : ConnCreate(), c.data());
    }
    EXPECT_DOUBLE_EQ(pcb::NetRoutedLength(net), 1500);
}

} // namespace
