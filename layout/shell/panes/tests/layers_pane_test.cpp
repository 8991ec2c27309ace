// The layers pane over the frame without a window, on a copy of the flow's board: a row per
// layer, types over several layers with the routing strategies following, names, nicknames and
// mirrors of the edited row only, refusals with their messages, plane assignments asked about,
// and the current layer followed both ways.
#include "pane_fixture.h"

#include "pcb/panes/layers_pane.h"
#include "pcb/panes/library_rows.h"

#include "pcb/engine_state.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

namespace pcbpanes {
namespace {

using namespace pcb::panes;
using boarddb::LevRec;
using pcbshell::header;
using LCol = CLayersPane::Col;

// A board opened in the frame, with the layers pane filled from it. The helpers read layer and
// strategy records straight from the board database, never from the pane's cells, so a test sets
// what the pane shows or was told against what was really stored. The pane is filled after the
// board opens because its rows come from that board's layers.
struct LayersPane : PaneFixture {
    void SetUp() override {
        PaneFixture::SetUp();
        openBoard();
        pane.fill();
    }
    static std::vector<uint8_t> layer(int l) {
        std::vector<uint8_t> r(size_t{LevRec::size});
        LevGet(l, r.data());
        return r;
    }
    static int16_t type(int l) { return boarddb::getField(layer(l).data(), LevRec::flags); }
    static std::string name(int l) { return NameStr(NameId(boarddb::getField(layer(l).data(), LevRec::name))); }
    // The routing-enable byte of the layer in every strategy pass.
    static std::vector<int> routingBytes(int l) {
        std::vector<int> out;
        // SfGet takes no pass number: it reads the strategy that strategyIndex in the header
        // points at. So the loop writes each index from 0 to 8 into the header before reading, and
        // keeps the header as it was to put the index back.
        const DbRec saved = header();
        for (uint8_t pass = 0; pass < 9; ++pass) {
            DbRec h = header();
            h.strategyIndex = pass;
            DbPut(&h);
            uint8_t sf[boarddb::SfRec::size] = {};
            SfGet(sf);
            out.push_back(*boarddb::element(sf, boarddb::SfRec::layerEnabled, l));
        }
        // Puts back just the strategy index. Without this the board would stay on pass 8, and
        // whatever ran next would work on that strategy.
        DbRec h = header();
        h.strategyIndex = saved.strategyIndex;
        DbPut(&h);
        return out;
    }
    // The first two routing layers without a mirrored layer.
    std::pair<int, int> routingLayers() const {
        // Layers count from 1, so 0 means that no first layer has been found yet. With Routing,
        // Plane, Routing on layers 1 to 3 the result is {1, 3}.
        int a = 0;
        for (int l = 1; l <= header().layerCount; ++l)
            if (LayerTypeName(type(l)) == "Routing" && !boarddb::getField(layer(l).data(), LevRec::mirror)) {
                if (a)
                    return {a, l};
                a = l;
            }
        // ADD_FAILURE marks the test as failed but does not stop it, so a pair still has to be
        // returned.
        ADD_FAILURE() << "fewer than two routing layers";
        return {1, 2};
    }
    CLayersPane pane;
};

TEST_F(LayersPane, ARowPerLayerAndATypeTypedOverTwoLayersChangesBothAndTheirStrategies) {
    // Row 0 is the global layer, so layer n stands in row n. The tests rely on this when they use
    // a layer number as a row index.
    ASSERT_EQ(pane.rowCount(), size_t(header().layerCount + 1));
    EXPECT_EQ(pane.row(0).cells[LCol::Name].text, "Global Layer");
    EXPECT_EQ(pane.row(0).cells[LCol::Nickname].text, "GLB");
    const auto [a, b] = routingLayers();
    EXPECT_EQ(pane.row(size_t(a)).cells[LCol::Name].text, name(a));
    pane.gridSelect({size_t(a), size_t(b)});
    // The text goes into row b alone, yet the edit reaches both selected rows. Lower case is
    // accepted: "doc" is shown as "Doc" afterwards.
    ASSERT_TRUE(pane.typeIntoCell(size_t(b), LCol::Type, "doc"));
    EXPECT_EQ(type(a), boarddb::LevFlagNoReference4);
    EXPECT_EQ(type(b), boarddb::LevFlagNoReference4);
    // One byte for each of the nine passes: a layer that stops being Routing is switched off in
    // all of them.
    EXPECT_EQ(routingBytes(a), std::vector<int>(9, 0));
    EXPECT_EQ(pane.row(size_t(a)).cells[LCol::Type].text, "Doc");
    // Doc to Plane leaves the strategies alone.
    pane.gridSelect({size_t(a)});
    ASSERT_TRUE(pane.typeIntoCell(size_t(a), LCol::Type, "Plane"));
    EXPECT_EQ(type(a), boarddb::LevFlagPlane);
    EXPECT_EQ(routingBytes(a), std::vector<int>(9, 0));
    // Undo takes the last edit back.
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(type(a), boarddb::LevFlagNoReference4);
}

TEST_F(LayersPane, NamesChangeTheEditedRowOnlyAndRefusalsSayWhy) {
    const auto [a, b] = routingLayers();
    const std::string nameB = name(b);
    // Both rows are selected as in the type test, but here row b must keep its name, since two
    // layers may not share one.
    pane.gridSelect({size_t(a), size_t(b)});
    ASSERT_TRUE(pane.typeIntoCell(size_t(a), LCol::Name, "signal_a"));
    EXPECT_EQ(name(a), "SIGNAL_A");
    EXPECT_EQ(name(b), nameB);
    const std::string nickB = NameStr(NameId(boarddb::getField(layer(b).data(), LevRec::nickname)));
    struct Case {
        int column;
        std::string typed, message;
    };
    // Each text breaks one rule. "glb" clashes with the global layer's GLB, so the nickname check
    // ignores letter case and takes in row 0 as well.
    const std::vector<Case> cases = {
        {LCol::Name, nameB, "already exists"},
        {LCol::Name, "two words", "may not contain blanks"},
        {LCol::Nickname, nickB, "has the nickname"},
        {LCol::Nickname, "glb", "has the nickname"},
        {LCol::Mirror, "NO_SUCH_LAYER", "There is no layer named"},
        {LCol::Type, "Sideways", "Routing, Plane, Doc"},
    };
    // The whole record is compared after each refusal, so a change to any field of the layer would
    // show, not just one in the typed column.
    const auto before = layer(a);
    for (const Case& c : cases) {
        boxes.clear();
        pane.gridSelect({size_t(a)});
        EXPECT_FALSE(pane.typeIntoCell(size_t(a), c.column, c.typed)) << c.typed;
        EXPECT_NE(lastBox().find(c.message), std::string::npos) << c.typed << ": " << lastBox();
        EXPECT_EQ(layer(a), before) << c.typed;
    }
    // A mirror is one layer's only.
    pane.gridSelect({size_t(a)});
    // The cell takes a layer's name, while the record stores that layer's number.
    ASSERT_TRUE(pane.typeIntoCell(size_t(a), LCol::Mirror, nameB));
    EXPECT_EQ(boarddb::getField(layer(a).data(), LevRec::mirror), b);
    // Layer a now holds b as its mirror, so the global layer is refused the same one.
    pane.gridSelect({size_t(0)});
    boxes.clear();
    EXPECT_FALSE(pane.typeIntoCell(0, LCol::Mirror, nameB));
    EXPECT_EQ(lastBox(), "Mirrored layer already assigned.");
}

TEST_F(LayersPane, APlaneLayerLeavesItsNetsOnlyWhenTheDesignerAgrees) {
    const auto [a, b] = routingLayers();
    (void)b;
    pane.gridSelect({size_t(a)});
    ASSERT_TRUE(pane.typeIntoCell(size_t(a), LCol::Type, "Plane"));
    // The assignments are written directly as attributes, with the net as major id and the layer
    // as minor id. A number other than 0 marks the net as assigned.
    for (const int net : {1, 2}) {
        uint8_t at[boarddb::AttrRec::size] = {};
        boarddb::setField(at, boarddb::AttrRec::key, boarddb::AttrKeyNetLayer12);
        boarddb::setField(at, boarddb::AttrRec::majorKind, uint8_t(boarddb::DbKind::Net));
        boarddb::setField(at, boarddb::AttrRec::majorId, int16_t(net));
        boarddb::setField(at, boarddb::AttrRec::minorId, int16_t(a));
        boarddb::setField(at, boarddb::AttrRec::number, 1);
        AttrPut(at);
    }
    // The init-capture a = a is there because C++17 lambdas cannot capture a structured binding. A
    // missing attribute and one holding 0 both count as not assigned.
    const auto assigned = [&, a = a](int net) {
        uint8_t at[boarddb::AttrRec::size] = {};
        return AttrGet(boarddb::AttrKeyNetLayer12, boarddb::DbKind::Net, net, a, at) &&
               boarddb::getField(at, boarddb::AttrRec::number) != 0;
    };
    // Two questions; a No to the second keeps the plane and both nets.
    boxes.clear();
    // The first Yes must not free net 1 by itself: nothing may change until both questions are
    // agreed to.
    answers = {platform::MbResult::Yes, platform::MbResult::No};
    EXPECT_FALSE(pane.typeIntoCell(size_t(a), LCol::Type, "Routing"));
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(type(a), boarddb::LevFlagPlane);
    EXPECT_TRUE(assigned(1));
    EXPECT_TRUE(assigned(2));
    answers = {platform::MbResult::Yes, platform::MbResult::Yes};
    EXPECT_TRUE(pane.typeIntoCell(size_t(a), LCol::Type, "Routing"));
    EXPECT_EQ(type(a), boarddb::LevFlagRouting);
    EXPECT_FALSE(assigned(1));
    EXPECT_FALSE(assigned(2));
    // Back on Routing, the layer is enabled in all nine strategy passes.
    EXPECT_EQ(routingBytes(a), std::vector<int>(9, 1));
}

TEST_F(LayersPane, ASelectedRowBecomesTheCurrentLayerAndTheCurrentLayerSelectsItsRow) {
    const auto [a, b] = routingLayers();
    pane.gridSelect({size_t(b)});
    auto* view = frame->getActiveView();
    ASSERT_NE(view, nullptr);
    {
        // The engine's current window is needed both to read the layer and to set it, so both
        // happen while this bracket is alive.
        pcb::EngineCommand bracket(*view);
        ASSERT_NE(pcb::engine().currentWindow, nullptr);
        EXPECT_EQ(pcb::engine().currentWindow->layer, b);
        pcb::SetCurrentLayer(a);
    }
    // The argument says that a cell is being edited. The selection then stays on b although the
    // current layer is already a; the next call, with false, moves it.
    pane.followCurrentLayer(true);
    EXPECT_EQ(pane.selection(), std::set<size_t>{size_t(b)}) << "not while a cell is edited";
    pane.followCurrentLayer(false);
    EXPECT_EQ(pane.selection(), std::set<size_t>{size_t(a)});
}

} // namespace
} // namespace pcbpanes

namespace pcbpanes {
namespace {

// The layers pane's commands: Add Layer copies the selected layer at the next index and selects
// its row, Unroute takes the selected layer's segments off it (one undo step), Convert Jumpers
// on a board without jumper layers changes nothing; without a selection only the last runs.
TEST_F(LayersPane, AddLayerAndUnrouteActOnTheSelectedLayers) {
    // The pane gets its commands and layer list changes through the frame here. The receiver
    // captures this fixture, so it is taken off again at the end of the test.
    frame->setPane(pcb::Pane::Layers, [this](int message, int wParam, long) {
        if (message == pcb::WM_COMMAND_MESSAGE)
            pane.onCommand(wParam);
        else if (message == pcb::updateLayerListMessage())
            pane.layerListChanged();
    });
    EXPECT_FALSE(pane.commandEnabled(33078)) << "nothing selected";
    EXPECT_TRUE(pane.commandEnabled(33165));
    // A connection routed on layer 1 from end to end.
    std::vector<uint8_t> k(size_t{boarddb::ConnRec::bufferSize});
    ConnGet(1, k.data());
    const int corners = boarddb::getField(k.data(), boarddb::ConnRec::cornerCount);
    ASSERT_GE(corners, 2);
    // Every corner goes on layer 1, so the first corner can stand for the connection in the checks
    // below.
    for (int i = 0; i < corners; ++i)
        boarddb::setField(boarddb::element(k.data(), boarddb::ConnRec::corners, i), boarddb::ConnCorner::layer,
                          uint8_t(1));
    ConnPut(1, k.data());
    // Reads the record afresh on each call, so it sees the unroute and then its undo.
    const auto layerOfFirst = [] {
        std::vector<uint8_t> r(size_t{boarddb::ConnRec::bufferSize});
        ConnGet(1, r.data());
        return int(boarddb::getField(boarddb::element(r.data(), boarddb::ConnRec::corners, 0),
                                     boarddb::ConnCorner::layer));
    };
    pane.gridSelect({size_t(pane.rowOfRecord(1))});
    pane.runCommand(33166);
    // Layer 0 on a corner means that its segment is on no layer.
    EXPECT_EQ(layerOfFirst(), 0);
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(layerOfFirst(), 1);

    const int layers = header().layerCount;
    const std::string model = name(1);
    pane.gridSelect({size_t(pane.rowOfRecord(1))});
    pane.runCommand(33078);
    ASSERT_EQ(header().layerCount, layers + 1);
    EXPECT_EQ(pane.rowCount(), size_t(layers + 2)) << "the global layer and one more";
    ASSERT_EQ(pane.selection().size(), 1u);
    // The row is checked by its id, which is the layer number, and not by its position. With 4
    // layers before, the new row's id is 5 and the pane has 6 rows.
    EXPECT_EQ(pane.row(*pane.selection().begin()).id, layers + 1);
    EXPECT_EQ(frame->getActiveView()->engineWindow().layer, layers + 1) << "the new layer is the current one";
    // The idle follow of the current layer keeps the new row selected.
    pane.followCurrentLayer(false);
    // Had the view stayed on the copied layer, this follow would have moved the selection back to
    // that layer's row.
    EXPECT_EQ(pane.selection(), std::set<size_t>{size_t(pane.rowOfRecord(layers + 1))});
    EXPECT_NE(name(layers + 1), model);

    const int before = header().compCount;
    pane.runCommand(33165);
    EXPECT_EQ(header().compCount, before) << "no jumper layer, no jumper part";
    frame->setPane(pcb::Pane::Layers, nullptr);
}

} // namespace
} // namespace pcbpanes
