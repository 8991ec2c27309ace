// A picked pin in the properties bar, on a copy of the flow's board: the pin's row, its net moved
// to another net (the pins it joined staying joined, checked by a union of the net's connections
// made here), and refusals keeping the connections as they were.
#include "pane_fixture.h"

#include "pcb/panes/pane_engine.h"
#include "pcb/panes/pin_fields.h"

#include "pcb/shell/frame.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

#include <map>
#include <random>
#include <set>
#include <vector>

namespace pcbpanes {
namespace {

using namespace pcb::panes;
using boarddb::ConnRec;
using boarddb::getField;
using pcbshell::header;

using End = std::pair<int, int>; // component, pin (or 0, node)

std::vector<uint8_t> conn(int id) {
    std::vector<uint8_t> c(ConnRec::bufferSize);
    ConnGet(id, c.data());
    return c;
}

// The groups of a net's ends that its stored connections join.
std::map<End, End> groupsOf(int net) {
    std::map<End, End> parent;
    const auto root = [&](End e) {
        while (parent.at(e) != e)
            e = parent.at(e);
        return e;
    };
    for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
        const std::vector<uint8_t> c = conn(id);
        const End a{getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin)};
        const End b{getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin)};
        parent.emplace(a, a);
        parent.emplace(b, b);
        parent[root(a)] = root(b);
    }
    std::map<End, End> out;
    for (const auto& [e, p] : parent)
        out[e] = root(e);
    return out;
}

struct PinProperties : BarFixture {
    // Picks the pin as the engine does when it announces one, with its part selected.
    void pick(int comp, int pin) {
        pcb::EngineWindow& w = frame->getActiveView()->engineWindow();
        w.probeKind = boarddb::DbKind::Comp;
        w.probeId = int16_t(comp);
        w.probeIndex = int16_t(pin);
        pcb::AltDiscardAll();
        AltPush();
        WorkingSetAddComponent(int16_t(comp), 0);
        pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30050, 0);
    }
    // A pin in the middle of its net (two connections meet there), and another net with
    // connections.
    bool find(int& comp, int& pin, int& other) {
        for (int id = 1; id <= header().connCount; ++id) {
            const std::vector<uint8_t> c = conn(id);
            const int net = getField(c.data(), ConnRec::net);
            const int16_t from = getField(c.data(), ConnRec::fromComp),
                          fromPin = getField(c.data(), ConnRec::fromPin);
            if (from <= 0 || ConnFind(from, fromPin, ConnFind(from, fromPin, 0)) <= 0)
                continue;
            for (int n = 1; n <= header().netCount; ++n)
                if (n != net && ConnNetFirst(n) > 0) {
                    comp = getField(c.data(), ConnRec::fromComp);
                    pin = getField(c.data(), ConnRec::fromPin);
                    other = n;
                    return true;
                }
        }
        return false;
    }
};

TEST_F(PinProperties, APickedPinShowsItsRowAndMovesToAnotherNet) {
    int comp = 0, pin = 0, other = 0;
    ASSERT_TRUE(find(comp, pin, other)) << header().connCount << " connections";
    const int net = PinNetId(int16_t(comp), pin);
    ASSERT_GT(net, 0);
    pick(comp, pin);
    ASSERT_EQ(bar.shownKind(), propkind::Pins);
    EXPECT_EQ(bar.items().front().cell.text.rfind("Pin \"" + compName(comp) + ".", 0), 0u)
        << bar.items().front().cell.text;
    EXPECT_EQ(bar.items()[item(pinfield::Net)].cell.text, netName(net));
    for (const int f : {pinfield::Name, pinfield::X, pinfield::Y, pinfield::Padstack})
        EXPECT_FALSE(bar.items()[item(f)].cell.enabled) << f;

    // The net it has already: nothing changes, nothing is asked.
    EXPECT_FALSE(bar.applyEdit(item(pinfield::Net), netName(net)));
    EXPECT_TRUE(boxes.empty());
    // A name that is no net.
    EXPECT_FALSE(bar.applyEdit(item(pinfield::Net), "NO_SUCH_NET"));
    EXPECT_EQ(lastBox(), "There is no net named \"NO_SUCH_NET\".");
    commit();
    EXPECT_EQ(PinNetId(int16_t(comp), pin), net);

    // Moved: the pin is on the other net, and the old net's other ends are as joined as before.
    std::map<End, End> before = groupsOf(net);
    before.erase({comp, pin});
    std::set<End> roots;
    for (const auto& [e, r] : before)
        roots.insert(r);
    pick(comp, pin);
    ASSERT_TRUE(bar.applyEdit(item(pinfield::Net), netName(other)));
    commit();
    EXPECT_EQ(PinNetId(int16_t(comp), pin), other);
    const std::map<End, End> after = groupsOf(net);
    EXPECT_EQ(after.count({comp, pin}), 0u);
    std::set<End> rootsAfter;
    for (const auto& [e, r] : before) {
        ASSERT_EQ(after.count(e), 1u) << e.first << "." << e.second;
        rootsAfter.insert(after.at(e));
    }
    EXPECT_EQ(rootsAfter.size(), 1u);
    EXPECT_EQ(groupsOf(other).count({comp, pin}), 1u);
    // Undo puts the pin back.
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(PinNetId(int16_t(comp), pin), net);
}

TEST_F(PinProperties, APinWithRoutedCopperKeepsItsNet) {
    int comp = 0, pin = 0, other = 0;
    ASSERT_TRUE(find(comp, pin, other));
    const int net = PinNetId(int16_t(comp), pin);
    // Route the first segment of one of its connections.
    const int id = ConnFind(int16_t(comp), int16_t(pin), 0);
    std::vector<uint8_t> c = conn(id);
    uint8_t* corner = boarddb::element(c.data(), ConnRec::corners, 0);
    boarddb::setField(corner, boarddb::ConnCorner::layer, uint8_t(1));
    boarddb::setField(corner, boarddb::ConnCorner::width, 100);
    ConnPut(id, c.data());
    pick(comp, pin);
    EXPECT_FALSE(bar.applyEdit(item(pinfield::Net), netName(other)));
    EXPECT_EQ(lastBox(), "The pin has routed connections; unroute them before moving it to another net.");
    commit();
    EXPECT_EQ(PinNetId(int16_t(comp), pin), net);
}

// Every pin end of every net, with the groups each net's connections join it into (computed here
// from the stored connections, apart from the pane's code).
std::map<int, std::map<End, End>> allGroups() {
    std::map<int, std::map<End, End>> out;
    for (int n = 1; n <= header().netCount; ++n)
        if (ConnNetFirst(n) > 0)
            out[n] = groupsOf(n);
    return out;
}

TEST_F(PinProperties, RandomNetChangesKeepEveryPinAndEveryNetJoined) {
    std::mt19937 random(74);
    int moves = 0;
    for (int round = 0; round < 25; ++round) {
        const std::map<int, std::map<End, End>> before = allGroups();
        // A random pin end of a random net, and another net with connections.
        std::vector<std::pair<int, End>> ends;
        for (const auto& [net, groups] : before)
            for (const auto& [e, root] : groups)
                if (e.first > 0)
                    ends.push_back({net, e});
        ASSERT_FALSE(ends.empty());
        const auto [net, end] = ends[random() % ends.size()];
        std::vector<int> others;
        for (const auto& [n, g] : before)
            if (n != net)
                others.push_back(n);
        const int other = others[random() % others.size()];
        pick(end.first, end.second);
        const bool moved = bar.applyEdit(item(pinfield::Net), netName(other));
        commit();
        const std::map<int, std::map<End, End>> after = allGroups();
        // Where the pin is now, and that no other end came or went.
        std::set<End> endsBefore, endsAfter;
        for (const auto& [n, g] : before)
            for (const auto& [e, r] : g)
                endsBefore.insert(e);
        for (const auto& [n, g] : after)
            for (const auto& [e, r] : g)
                endsAfter.insert(e);
        ASSERT_EQ(PinNetId(int16_t(end.first), end.second), moved ? other : net) << round;
        if (!moved) {
            EXPECT_EQ(endsAfter, endsBefore) << round;
            continue;
        }
        // A net of two ends leaves its other end without a connection; every other end stays.
        if (before.at(net).size() == 2)
            for (const auto& [e, r] : before.at(net))
                if (e != end)
                    endsBefore.erase(e);
        EXPECT_EQ(endsAfter, endsBefore) << round;
        ++moves;
        // The old net's other ends are in as few groups as before (one, for a joined net).
        std::set<End> rootsBefore, rootsAfter;
        for (const auto& [e, r] : before.at(net))
            if (e != end)
                rootsBefore.insert(r);
        if (after.count(net))
            for (const auto& [e, r] : after.at(net))
                rootsAfter.insert(r);
        EXPECT_LE(rootsAfter.size(), std::max<size_t>(rootsBefore.size(), 1)) << round;
        EXPECT_EQ(after.at(other).count(end), 1u) << round;
    }
    EXPECT_GT(moves, 5);
}

} // namespace
} // namespace pcbpanes
