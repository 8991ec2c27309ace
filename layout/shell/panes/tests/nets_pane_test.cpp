// The nets pane over the frame without a window, on a copy of the flow's board: a row per net,
// nets selected with all their connections, widths typed over two nets installed by the next
// push, refusals that change nothing, and the row of a connection the engine selected.
#include "pane_fixture.h"

#include "pcb/panes/nets_pane.h"

#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/shell/hooks.h"

#include "graphics/paint.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"

#include <set>

namespace pcbpanes {
namespace {

using namespace pcb::panes;
using boarddb::NetRec;
using pcbshell::header;
using NCol = CNetsPane::Col;

struct NetsPane : PaneFixture {
    void SetUp() override {
        PaneFixture::SetUp();
        openBoard();
        frame->setPane(pcb::Pane::Nets, [this](int message, int wParam, long) {
            if (message == pcb::WM_COMMAND_MESSAGE)
                pane.onCommand(wParam);
        });
        pane.fill();
    }
    void TearDown() override {
        frame->setPane(pcb::Pane::Nets, nullptr);
        PaneFixture::TearDown();
    }
    static std::vector<uint8_t> net(int id) {
        std::vector<uint8_t> n(size_t{NetRec::size});
        NetGet(id, n.data());
        return n;
    }
    static int connNet(int c) {
        std::vector<uint8_t> k(size_t{boarddb::ConnRec::bufferSize});
        ConnGet(c, k.data());
        return boarddb::getField(k.data(), boarddb::ConnRec::net);
    }
    // The two nets with the most connections.
    std::pair<int, int> busyNets() const {
        std::vector<int> count(size_t(header().netCount + 1));
        for (int c = 1; c <= header().connCount; ++c)
            ++count[size_t(connNet(c))];
        int a = 1, b = 2;
        for (int n = 1; n <= header().netCount; ++n)
            if (count[size_t(n)] > count[size_t(a)])
                b = a, a = n;
            else if (n != a && count[size_t(n)] > count[size_t(b)])
                b = n;
        return {a, b};
    }
    CNetsPane pane;
};

TEST_F(NetsPane, SelectedNetsBringAllTheirConnectionsIntoTheWorkingSet) {
    ASSERT_EQ(pane.rowCount(), size_t(header().netCount));
    const auto [a, b] = busyNets();
    EXPECT_EQ(pane.row(size_t(a - 1)).cells[NCol::Name].text,
              NameStr(NameId(boarddb::getField(net(a).data(), NetRec::name))));
    pane.gridSelect({size_t(a - 1), size_t(b - 1)});
    std::set<int> nets, conns, expected;
    AltView v{};
    for (int32_t p = 1; p <= AltGetMax(); ++p)
        if (GetAltView(p, &v) && v.kind == boarddb::DbKind::Net)
            nets.insert(v.id);
        else if (v.kind == boarddb::DbKind::Conn)
            conns.insert(v.id);
    for (int c = 1; c <= header().connCount; ++c)
        if (connNet(c) == a || connNet(c) == b)
            expected.insert(c);
    EXPECT_EQ(nets, (std::set<int>{a, b}));
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(conns, expected);

    // The engine selects one connection of b elsewhere: the pane selects b's row.
    pane.gridSelect({});
    AltPush();
    std::vector<uint8_t> k(size_t{boarddb::ConnRec::bufferSize});
    ConnGet(*expected.rbegin(), k.data());
    AltPut(boarddb::DbKind::Conn, *expected.rbegin(), 0, k.data());
    pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, pcb::cmd::Refresh, 0);
    EXPECT_EQ(pane.selection(), std::set<size_t>{size_t(connNet(*expected.rbegin()) - 1)});
}

// Rows picked in the pane show their nets highlighted in the design view, as the view draws the
// working set: a ratsnest line of a picked net turns to the highlight colour; the others keep
// theirs.
TEST_F(NetsPane, PickedNetsAreHighlightedInTheDesignView) {
    const auto [a, b] = busyNets();
    // The middle of the first ratsnest line of a net, in the design view's pixels.
    const pcb::EngineCanvas& c = windows[0]->engineView().canvas;
    const auto middleOf = [&](int netId) {
        for (int k = 1; k <= header().connCount; ++k) {
            if (connNet(k) != netId)
                continue;
            std::vector<uint8_t> r(size_t{boarddb::ConnRec::bufferSize});
            ConnGet(k, r.data());
            const uint8_t* from = boarddb::element(r.data(), boarddb::ConnRec::corners, 0);
            const uint8_t* to = boarddb::element(r.data(), boarddb::ConnRec::corners, 1);
            const int64_t x = (int64_t(boarddb::getField(from, boarddb::ConnCorner::x)) +
                               boarddb::getField(to, boarddb::ConnCorner::x)) /
                              2;
            const int64_t y = (int64_t(boarddb::getField(from, boarddb::ConnCorner::y)) +
                               boarddb::getField(to, boarddb::ConnCorner::y)) /
                              2;
            return std::pair(pcb::pixelX(c, int32_t(x)), pcb::pixelY(c, int32_t(y)));
        }
        return std::pair(-1, -1);
    };
    const auto shown = [&](std::pair<int32_t, int32_t> at) {
        return windows[0]->device().image().pixel(at.first, at.second);
    };
    // Without the display grid's dots, which stand where the lines' middles may fall.
    DbRec h = header();
    h.displayGrid[0] = h.displayGrid[1] = 0;
    DbPut(&h);
    design().paint();
    const auto lineA = middleOf(a), lineB = middleOf(b);
    const uint32_t wasA = shown(lineA), wasB = shown(lineB);
    pane.gridSelect({size_t(a - 1)});
    design().paint();
    const uint32_t lit = pcb::paletteRgb(c.highlight[0].colour);
    EXPECT_NE(lit, wasA) << "the highlight shows apart from the ratsnest";
    EXPECT_EQ(shown(middleOf(a)), lit) << "net " << a << " highlighted";
    EXPECT_EQ(shown(lineB), wasB) << "net " << b << " as it was";
}

TEST_F(NetsPane, AWidthTypedOverTwoNetsIsInstalledByTheNextPushAndRefusalsChangeNothing) {
    const auto [a, b] = busyNets();
    pane.gridSelect({size_t(a - 1), size_t(b - 1)});
    const int32_t use = boarddb::getField(net(a).data(), NetRec::width);
    const int32_t wider = use + use / 2 + 1;
    // A maximum first, so that a wider use width fits.
    ASSERT_TRUE(pane.typeIntoCell(size_t(a - 1), NCol::MaxWidth, displayText(coordCell(627, false, 4 * wider))));
    ASSERT_TRUE(pane.typeIntoCell(size_t(a - 1), NCol::UseWidth, displayText(coordCell(626, false, wider))));
    EXPECT_EQ(pane.editsMade, 1);
    EXPECT_EQ(boarddb::getField(net(a).data(), NetRec::width), use) << "still in the working set";
    pane.gridSelect({});
    for (const int n : {a, b})
        EXPECT_NEAR(boarddb::getField(net(n).data(), NetRec::width), wider, wider / 100 + 1) << n;

    struct Case {
        int column;
        std::string typed, message;
    };
    const std::vector<Case> cases = {
        {NCol::MinWidth, displayText(coordCell(625, false, 2 * wider)), "minimum width may not exceed"},
        {NCol::UseWidth, displayText(coordCell(626, false, 8 * wider)), "between the minimum and the maximum"},
        {NCol::MaxWidth, displayText(coordCell(627, false, wider / 2)), "may not be below the use width"},
        {NCol::Weight, "101", "between 0 and 100"},
        {NCol::Colour, "#12345", "six hexadecimal digits"},
        {NCol::Reconn, "Diagonal", "no reconnection rule"},
    };
    const auto before = net(a);
    for (const Case& c : cases) {
        boxes.clear();
        pane.gridSelect({size_t(a - 1)});
        EXPECT_FALSE(pane.typeIntoCell(size_t(a - 1), c.column, c.typed)) << c.typed;
        pane.gridSelect({});
        EXPECT_NE(lastBox().find(c.message), std::string::npos) << c.typed << ": " << lastBox();
        EXPECT_EQ(net(a), before) << c.typed;
    }
    // A rule and a switch over both nets.
    pane.gridSelect({size_t(a - 1), size_t(b - 1)});
    ASSERT_TRUE(pane.typeIntoCell(size_t(b - 1), NCol::Reconn, "none"));
    ASSERT_TRUE(pane.typeIntoCell(size_t(b - 1), NCol::AllowShove, "0"));
    pane.gridSelect({});
    for (const int n : {a, b}) {
        EXPECT_EQ(boarddb::getField(net(n).data(), NetRec::style), boarddb::NetStyleNone);
        EXPECT_TRUE(boarddb::getField(net(n).data(), NetRec::flags) & boarddb::NetFlagNoShove);
        EXPECT_EQ(pane.row(size_t(n - 1)).cells[NCol::Reconn].text, "None");
    }
    // A colour is written red first and stored red in its low byte, as the drawing reads it; a
    // yellow net shows as yellow.
    pane.gridSelect({size_t(a - 1)});
    ASSERT_TRUE(pane.typeIntoCell(size_t(a - 1), NCol::Colour, "#ff0000"));
    pane.gridSelect({});
    EXPECT_EQ(uint32_t(boarddb::getField(net(a).data(), NetRec::colour)), capture::rgbColor(255, 0, 0));
    EXPECT_EQ(displayText(pane.row(size_t(a - 1)).cells[NCol::Colour]), "#FF0000");
    EXPECT_EQ(displayText(colourCell(624, capture::rgbColor(255, 255, 0))), "#FFFF00");
}

// The toolbar and the options menu: a net's routes unrouted (one undo step), a width typed just
// before installed first, a net added under the next free name and deleted again after the
// question; without a selection the menu's commands are off.
TEST_F(NetsPane, TheNetCommandsActOnTheSelectedNetsAndAddAndDeleteChangeTheRows) {
    for (const PaneCommand& c : pane.commands()) {
        if (c.inMenu) {
            EXPECT_FALSE(pane.commandEnabled(c.id)) << c.label;
        }
    }
    const auto [a, b] = busyNets();
    // One of a's connections routed on layer 1 from end to end.
    int routed = 0;
    for (int c = 1; c <= header().connCount && !routed; ++c)
        if (connNet(c) == a)
            routed = c;
    std::vector<uint8_t> k(size_t{boarddb::ConnRec::bufferSize});
    ConnGet(routed, k.data());
    const int corners = boarddb::getField(k.data(), boarddb::ConnRec::cornerCount);
    ASSERT_GE(corners, 2);
    for (int i = 0; i < corners; ++i)
        boarddb::setField(boarddb::element(k.data(), boarddb::ConnRec::corners, i), boarddb::ConnCorner::layer,
                          uint8_t(1));
    ConnPut(routed, k.data());
    const auto layerOf = [&](int corner) {
        std::vector<uint8_t> r(size_t{boarddb::ConnRec::bufferSize});
        ConnGet(routed, r.data());
        return int(boarddb::getField(boarddb::element(r.data(), boarddb::ConnRec::corners, corner),
                                     boarddb::ConnCorner::layer));
    };
    pane.gridSelect({size_t(a - 1)});
    ASSERT_TRUE(pane.commandEnabled(33253));
    const int32_t weight = boarddb::getField(net(a).data(), NetRec::weight);
    ASSERT_TRUE(pane.typeIntoCell(size_t(a - 1), NCol::Weight, std::to_string(weight == 7 ? 8 : 7)));
    pane.runCommand(33253);
    EXPECT_EQ(layerOf(0), 0) << "unrouted";
    EXPECT_EQ(boarddb::getField(net(a).data(), NetRec::weight), weight == 7 ? 8 : 7) << "the typed weight stays";
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(layerOf(0), 1) << "one undo takes the unroute back";

    // Add Net: a copy of the selected net under the next free name, a row more.
    const int nets = header().netCount;
    pane.gridSelect({size_t(b - 1)});
    pane.runCommand(33267);
    idle();
    ASSERT_EQ(header().netCount, nets + 1);
    EXPECT_EQ(pane.rowCount(), size_t(nets + 1));
    const std::string added = pane.row(size_t(nets)).cells[NCol::Name].text;
    EXPECT_NE(added, pane.row(size_t(b - 1)).cells[NCol::Name].text);
    EXPECT_GT(NetFind(added.c_str()), 0);
    // Delete Net asks; No keeps it, OK deletes it.
    pane.gridSelect({size_t(nets)});
    boxes.clear();
    pane.runCommand(33090);
    idle();
    EXPECT_FALSE(boxes.empty()) << "asked first";
    EXPECT_GT(NetFind(added.c_str()), 0);
    pane.gridSelect({size_t(nets)});
    answers = {platform::MbResult::Ok};
    pane.runCommand(33090);
    idle();
    EXPECT_LE(NetFind(added.c_str()), 0);
    EXPECT_EQ(pane.rowCount(), size_t(header().netCount));
}

} // namespace
} // namespace pcbpanes
