// Sessions in NimbPCB's host: the block tool's Delete runs through the board edits' component
// delete (the pins of the parts it takes leave their nets with the connections across them
// joined, so the pins left keep their ratsnest, judged by networkx on the saved file); an undo
// after a save that moved the design back into the workspace puts things where they were.
#include "board_fixture.h"

#include "pcb/board_edit/component_edit.h"
#include "pcb/commands.h"
#include "pcb/draw/board_view.h"
#include "pcb/draw/engine_window.h"
#include "pcb/draw/zoom.h"
#include "pcb/edit/block_tool.h"

#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/names.h"
#include "boarddb/db_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace boardtest {
namespace {

using namespace boarddb;

class BlockDeleteTest : public ChainFixture {
protected:
    void TearDown() override {
        view.reset();
        ChainFixture::TearDown();
    }
    void makeView(int64_t cx = 0, int64_t cy = 5000, int32_t width = 30000) {
        DbRec h;
        DbGet(&h);
        h.gridDiv = 10;
        h.placeGrid[0] = h.placeGrid[1] = h.shapeGrid[0] = h.shapeGrid[1] = h.displayGrid[0] =
            h.displayGrid[1] = 10;
        DbPut(&h);
        host->window().mode = pcb::ModeArtwork;
        host->command(pcb::cmd::ModeStart);
        view = std::make_unique<pcb::ImageView>(1000, 1000, host->window());
        view->open();
        pcb::ZoomTo(int32_t(cx), int32_t(cy), width, width);
    }
    void moveTo(int32_t x, int32_t y) {
        view->view().pointer.cursorX = x;
        view->view().pointer.cursorY = y;
        pcb::UpdateCursor();
    }
    void press(int32_t x, int32_t y) {
        moveTo(x, y);
        pcb::inputState().buttonDrag = 1;
        view->view().pointer.pressX = host->window().snapX;
        view->view().pointer.pressY = host->window().snapY;
        pcb::WinGraph(pcb::cmd::ButtonDown);
    }
    void release() {
        pcb::EndButtonDrag(1);
        pcb::inputState().buttonDrag = 0;
    }
    void drag(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        press(x1, y1);
        moveTo(int32_t((int64_t(x1) + x2) / 2), int32_t((int64_t(y1) + y2) / 2));
        moveTo(x2, y2);
        release();
    }
    // A box drawn with the block tool from (x1, y1) to (x2, y2).
    void blockBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        host->command(pcb::tool::Block);
        drag(x1, y1, x2, y2);
    }
    // A copy of the flow's placed board opened in the host.
    void openFlow() {
        const auto copy = dir.path() / "flow.qel";
        std::filesystem::copy_file(TSN_FLOW_BOARD_PLACED, copy, std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(host->open(copy.string()), 1) << host->lastMessage();
        DbCalcAllMinMax();
    }
    static std::array<int32_t, 4> boxOf(int id) {
        uint8_t r[CompRec::size];
        CompGet(id, r);
        const RecBox e = CompRec::extents;
        return {getField(r, e.left()), getField(r, e.bottom()), getField(r, e.right()), getField(r, e.top())};
    }
    static std::string nameOf(int id) {
        uint8_t r[CompRec::size];
        CompGet(id, r);
        return NameStr(getField(r, CompRec::name));
    }
    static std::pair<int32_t, int32_t> place(int id) {
        uint8_t r[CompRec::size];
        CompGet(id, r);
        return {getField(r, CompRec::x), getField(r, CompRec::y)};
    }
    // The first part `wanted` accepts whose box (grown by 50) touches no other part's; its box.
    std::pair<int, std::array<int32_t, 4>> lonePart(const std::function<bool(int)>& wanted) {
        DbRec h;
        DbGet(&h);
        for (int id = 1; id <= h.compCount; ++id) {
            if (!wanted(id))
                continue;
            auto g = boxOf(id);
            g = {g[0] - 50, g[1] - 50, g[2] + 50, g[3] + 50};
            bool alone = g[0] < g[2];
            for (int o = 1; o <= h.compCount && alone; ++o) {
                const auto ob = boxOf(o);
                alone = o == id || ob[2] < g[0] || ob[0] > g[2] || ob[3] < g[1] || ob[1] > g[3];
            }
            if (alone)
                return {id, g};
        }
        return {0, {}};
    }
    void viewOver(const std::array<int32_t, 4>& g) {
        makeView((int64_t(g[0]) + g[2]) / 2, (int64_t(g[1]) + g[3]) / 2, std::max(g[2] - g[0], g[3] - g[1]) * 6);
    }
    std::unique_ptr<pcb::ImageView> view;
};

// Whether taking the part's pins out of the stored connections' graph would split the other pins
// of one of its nets.
bool splitsANet(int comp) {
    DbRec h;
    DbGet(&h);
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    std::set<int> nets;
    for (int id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        ConnGet(id, c.data());
        nets.insert(getField(c.data(), ConnRec::net));
    }
    for (const int net : nets) {
        std::map<std::pair<int, int>, std::set<std::pair<int, int>>> edges;
        for (int id = ConnNetFirst(net); id > 0 && id <= h.connCount; id = ConnNetNext(id)) {
            ConnGet(id, c.data());
            const std::pair<int, int> from{getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin)};
            const std::pair<int, int> to{getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin)};
            if (from.first <= 0 || to.first <= 0 || from.first == comp || to.first == comp)
                continue;
            edges[from].insert(to);
            edges[to].insert(from);
        }
        // Pins of the net other than the part's: the joints they keep without it.
        std::set<std::pair<int, int>> pins;
        for (int id = ConnNetFirst(net); id > 0 && id <= h.connCount; id = ConnNetNext(id)) {
            ConnGet(id, c.data());
            for (const auto& e : {std::pair<int, int>{getField(c.data(), ConnRec::fromComp), getField(c.data(), ConnRec::fromPin)},
                                  std::pair<int, int>{getField(c.data(), ConnRec::toComp), getField(c.data(), ConnRec::toPin)}})
                if (e.first > 0 && e.first != comp)
                    pins.insert(e);
        }
        if (pins.size() < 2)
            continue;
        std::set<std::pair<int, int>> seen{*pins.begin()};
        std::vector<std::pair<int, int>> todo{*pins.begin()};
        while (!todo.empty()) {
            const auto p = todo.back();
            todo.pop_back();
            for (const auto& q : edges[p])
                if (seen.insert(q).second)
                    todo.push_back(q);
        }
        if (seen.size() < pins.size())
            return true;
    }
    return false;
}

// "net 3: A.1 B.2 | C.1" lines as pin groups per net line.
std::map<std::string, std::vector<std::set<std::string>>> pinGroups(const std::string& text) {
    std::map<std::string, std::vector<std::set<std::string>>> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        auto& groups = out[line.substr(0, colon)];
        groups.emplace_back();
        std::istringstream words(line.substr(colon + 1));
        for (std::string w; words >> w;) {
            if (w == "|")
                groups.emplace_back();
            else
                groups.back().insert(w);
        }
    }
    return out;
}

// On the flow's board: a part joining pins of a net that nothing else joins is alone in a block
// box and deleted with the block's Delete; every other pin of its nets stays on its net, joined
// to the pins it was joined to (networkx on the saved file before and after).
TEST_F(BlockDeleteTest, APartDeletedInABlockLeavesTheOtherPinsOfItsNetsJoined) {
    TSN_REQUIRE_PYTHON();
    openFlow();
    const auto before = pinGroups(savedPinGroups());
    DbCalcAllMinMax();
    // A part whose removal would split the pins left on one of its nets (its pin joins them), alone
    // in its box.
    const auto [chosen, box] = lonePart([](int id) { return splitsANet(id); });
    ASSERT_GT(chosen, 0) << "no part of the flow's board sits alone in the middle of a net";
    const std::string gone = nameOf(chosen);
    viewOver(box);
    blockBox(box[0], box[1], box[2], box[3]);
    ASSERT_EQ(AltGetDepth(), 1) << host->lastMessage();
    host->command(31210);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(CompFind(gone.c_str()), 0);
    const auto after = pinGroups(savedPinGroups());
    // Each group of before, less the deleted part's pins, lies within one group of after.
    for (const auto& [net, groups] : before)
        for (const auto& g : groups) {
            std::set<std::string> left;
            for (const std::string& p : g)
                if (p.rfind(gone + ".", 0) != 0)
                    left.insert(p);
            if (left.size() < 2)
                continue;
            bool within = false;
            if (after.count(net))
                for (const auto& grp : after.at(net))
                    within = within || std::includes(grp.begin(), grp.end(), left.begin(), left.end());
            EXPECT_TRUE(within) << net << " lost a joint among " << ::testing::PrintToString(left);
        }
}

TEST_F(BlockDeleteTest, UndoAfterASaveThatShiftedTheDesignRestoresThePlacesInTheNewFrame) {
    chainBoard("U7", "U8", "R1");
    // The chain lies partly below zero: a save moves the whole design into the workspace.
    const auto a0 = place(a), b0 = place(b);
    // One edit level: U8 moves right.
    AltPush();
    uint8_t r[CompRec::size];
    AltGet(DbKind::Comp, b, r);
    setField(r, CompRec::x, int32_t(b0.first + 3000));
    AltPut(DbKind::Comp, b, 0, r);
    AltPop(1);
    ASSERT_EQ(host->save((dir.path() / "shifted.qel").string()), 1) << host->lastMessage();
    const auto a1 = place(a);
    const int32_t dx = a1.first - a0.first, dy = a1.second - a0.second;
    ASSERT_TRUE(dx != 0 || dy != 0) << "the save did not move the design; the case is not made";
    EXPECT_EQ(place(b), std::make_pair(b0.first + 3000 + dx, b0.second + dy));
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(place(b), std::make_pair(b0.first + dx, b0.second + dy)) << "undo in the saved frame";
    EXPECT_EQ(place(a), a1);
}

// A block move keeps the whole design in the undo file: after a save that moved the design, its
// undo puts the parts where they were, in the saved frame (the design of the file was in the old
// one).
TEST_F(BlockDeleteTest, UndoOfABlockMoveAfterASaveThatShiftedTheDesignKeepsTheNewFrame) {
    openFlow();
    const auto [moved, box] = lonePart([](int id) {
        uint8_t r[CompRec::size];
        CompGet(id, r);
        return getField(r, CompRec::kindFlags) == 0 && !(getField(r, CompRec::state) & CompStateMirrored);
    });
    ASSERT_GT(moved, 0);
    const int other = moved == 1 ? 2 : 1;
    const auto m0 = place(moved);
    // The block takes the part to negative places: the next save moves the design back.
    viewOver(box);
    blockBox(box[0], box[1], box[2], box[3]);
    ASSERT_EQ(AltGetDepth(), 1) << host->lastMessage();
    const int32_t to = -20000;
    delete view.release();
    makeView((int64_t(box[2]) + to) / 2, box[3], box[2] - to + 20000);
    drag(box[2], box[3], to, box[3]);
    press(to + 100, box[3] + 100);
    release();
    ASSERT_EQ(AltGetDepth(), 0) << host->lastMessage();
    const auto m1 = place(moved);
    ASSERT_NE(m1, m0) << "the block did not move";
    const auto p0 = place(other);
    ASSERT_EQ(host->save((dir.path() / "moved.qel").string()), 1) << host->lastMessage();
    const auto p1 = place(other);
    const int32_t dx = p1.first - p0.first, dy = p1.second - p0.second;
    ASSERT_TRUE(dx != 0 || dy != 0) << "the save did not move the design; the case is not made";
    EXPECT_EQ(place(moved), std::make_pair(m1.first + dx, m1.second + dy));
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(place(moved), std::make_pair(m0.first + dx, m0.second + dy)) << "the block move undone";
    EXPECT_EQ(place(other), p1);
}

} // namespace
} // namespace boardtest
