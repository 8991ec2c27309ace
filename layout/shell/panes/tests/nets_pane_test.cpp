// The nets pane over the frame without a window, on a copy of the flow's board: a row per net,
// nets selected with all their connections, widths typed over two nets installed by the next
// push, refusals that change nothing, and the row of a connection the engine selected.
#include "pane_fixture.h"

#include "pcb/panes/nets_pane.h"

#include "pcb/shell/hooks.h"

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
        std::vector<uint8_t> n(size_t(NetRec::size));
        NetGet(id, n.data());
        return n;
    }
    static int connNet(int c) {
        std::vector<uint8_t> k(size_t(boarddb::ConnRec::bufferSize));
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
    std::vector<uint8_t> k(size_t(boarddb::ConnRec::bufferSize));
    ConnGet(*expected.rbegin(), k.data());
    AltPut(boarddb::DbKind::Conn, *expected.rbegin(), 0, k.data());
    pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, pcb::cmd::Refresh, 0);
    EXPECT_EQ(pane.selection(), std::set<size_t>{size_t(connNet(*expected.rbegin()) - 1)});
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
}

} // namespace
} // namespace pcbpanes
