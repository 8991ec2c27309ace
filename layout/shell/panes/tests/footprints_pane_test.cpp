// The footprints pane over the frame without a window, on a copy of the flow's board: rows of
// footprints and pads, which are editable, the selection of every part on a footprint, edits over
// several pads as one undoable level, refusals that change nothing, pins and footprints copied
// and deleted.
#include "pane_fixture.h"

#include "pcb/panes/alternate_footprints.h"
#include "pcb/panes/footprints_pane.h"
#include "pcb/panes/properties_bar.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/shell/frame.h"
#include "pcb/footprints/pick_list.h"

#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"

#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include "board_generator.h"

#include <set>

namespace pcbpanes {
namespace {

using namespace pcb::panes;
using boarddb::CompRec;
using boarddb::SymPad;
using boarddb::SymRec;
using pcbshell::header;
using FCol = CFootprintsPane::Col;

struct FootprintsPane : PaneFixture {
    void SetUp() override {
        PaneFixture::SetUp();
        openBoard();
        frame->setPane(pcb::Pane::Footprints, [this](int message, int wParam, long) {
            if (message == pcb::WM_COMMAND_MESSAGE)
                pane.onCommand(wParam);
        });
        pane.fill();
    }
    void TearDown() override {
        frame->setPane(pcb::Pane::Footprints, nullptr);
        PaneFixture::TearDown();
    }
    size_t rowOf(int footprint, int pad = 0) const {
        for (size_t r = 0; r < pane.rowCount(); ++r)
            if (pane.row(r).id == footprint && pane.row(r).sub == pad)
                return r;
        ADD_FAILURE() << "no row of footprint " << footprint << " pad " << pad;
        return 0;
    }
    static std::vector<uint8_t> footprint(int id) {
        std::vector<uint8_t> f(size_t{SymRec::bufferSize});
        SymGet(id, f.data());
        return f;
    }
    static const uint8_t* padOf(const std::vector<uint8_t>& f, int i) {
        return boarddb::element(f.data(), SymRec::pads, i - 1);
    }
    static std::string name(int32_t id) { return NameStr(NameId(id)); }
    // A part's copy of a footprint with at least `pads` pads.
    static int copyWithPads(int pads) {
        for (int f = 1; f <= header().footprintCount; ++f) {
            const auto r = footprint(f);
            if (boarddb::getField(r.data(), SymRec::original) && SymPads(f) >= pads)
                return f;
        }
        return 0;
    }
    CFootprintsPane pane;
};

TEST_F(FootprintsPane, EveryFootprintAndPadIsARowAndOnlyPartsCopiesAreEditableOutsideTheEditor) {
    size_t rows = 0;
    for (int f = 1; f <= header().footprintCount; ++f)
        rows += 1 + size_t(SymPads(f));
    ASSERT_EQ(pane.rowCount(), rows);
    const int copy = copyWithPads(2);
    ASSERT_GT(copy, 0);
    const int original = baseFootprint(int16_t(copy));
    ASSERT_NE(original, copy);
    const auto f = footprint(copy);
    EXPECT_EQ(pane.row(rowOf(copy)).cells[FCol::Name].text, name(boarddb::getField(f.data(), SymRec::name)));
    EXPECT_EQ(pane.row(rowOf(copy, 2)).cells[FCol::Pad].text, name(boarddb::getField(padOf(f, 2), SymPad::pinName)));
    EXPECT_NE(pane.row(rowOf(copy, 1)).cells[FCol::Padstack].text.find(" [Local]"), std::string::npos);
    EXPECT_TRUE(pane.row(rowOf(copy, 1)).cells[FCol::X].enabled);
    EXPECT_FALSE(pane.row(rowOf(original, 1)).cells[FCol::X].enabled);
    EXPECT_FALSE(pane.row(rowOf(copy)).cells[FCol::Pad].allowEdit) << "a footprint row has no pin";
    pane.setEditorMode(true);
    EXPECT_TRUE(pane.row(rowOf(original, 1)).cells[FCol::X].enabled);
    EXPECT_FALSE(pane.commandEnabled(33263)) << "no Add Footprint in the footprint editor";
}

TEST_F(FootprintsPane, APadRowSelectsEveryPartOnTheFootprintOrACopyOfIt) {
    const int copy = copyWithPads(1);
    const int original = baseFootprint(int16_t(copy));
    std::set<int> expected;
    for (int c = 1; c <= header().compCount; ++c)
        if (baseFootprint(comp(c, CompRec::footprint)) == original)
            expected.insert(c);
    ASSERT_FALSE(expected.empty());
    pane.setEditorMode(true);
    pane.gridSelect({rowOf(original, 1)});
    std::set<int> selected;
    AltView v{};
    for (int32_t p = 1; p <= AltGetMax(); ++p)
        if (GetAltView(p, &v) && v.kind == boarddb::DbKind::Comp && shownAsSelected(v.flags)) {
            selected.insert(v.id);
            EXPECT_EQ(v.tag, 1) << "the pad row's pin";
        }
    EXPECT_EQ(selected, expected);
    // Nothing selected: nothing in the working set.
    pane.gridSelect({});
    for (int32_t p = 1; p <= AltGetMax(); ++p)
        EXPECT_FALSE(GetAltView(p, &v) && v.kind == boarddb::DbKind::Comp && shownAsSelected(v.flags));
}

// The frame's refresh shows every pane the selection, this one too: pad rows the designer chose
// stay pad rows while the footprint's parts are held, also after another write into the edit
// store (shown as the footprint's row, the next typed cell would edit the footprint), and a pick
// of another footprint's part elsewhere selects that footprint's row.
TEST_F(FootprintsPane, PadRowsChosenStayPadRowsWhenTheRefreshShowsTheSelection) {
    const int copy = copyWithPads(2);
    ASSERT_GT(copy, 0);
    const std::set<size_t> pads{rowOf(copy, 1), rowOf(copy, 2)};
    pane.gridSelect(pads);
    idle();
    EXPECT_EQ(pane.selection(), pads);
    // A write elsewhere (a level opened and closed over the selection's) that leaves the parts held.
    AltPush();
    AltPop(1);
    idle();
    EXPECT_EQ(pane.selection(), pads) << "after a write elsewhere";
    ASSERT_TRUE(pane.typeIntoCell(rowOf(copy, 2), FCol::ExitRule, "any"));
    idle();
    EXPECT_EQ(pane.selection(), pads) << "after the edit";
    commit();
    const auto f = footprint(copy);
    EXPECT_EQ(boarddb::getField(padOf(f, 1), SymPad::flags) & 3, 1);
    EXPECT_EQ(boarddb::getField(padOf(f, 2), SymPad::flags) & 3, 1);

    int other = 0;
    for (int c = 1; c <= header().compCount && !other; ++c)
        if (comp(c, CompRec::footprint) != copy)
            other = c;
    ASSERT_GT(other, 0);
    ResetEngineForPane(1, seltool::Components);
    AltPush();
    ASSERT_EQ(WorkingSetAddComponent(int16_t(other), 0), 1);
    idle();
    EXPECT_EQ(pane.selection(), std::set<size_t>{rowOf(comp(other, CompRec::footprint))});
}

TEST_F(FootprintsPane, AnExitRuleTypedOverSeveralPadsSetsThemAllAndOneUndoTakesItBack) {
    // A footprint of three pads, edited in the footprint editor's mode.
    int copy = 0;
    for (int f = 1; f <= header().footprintCount && !copy; ++f)
        if (SymPads(f) >= 3)
            copy = f;
    ASSERT_GT(copy, 0);
    pane.setEditorMode(true);
    const auto before = footprint(copy);
    pane.gridSelect({rowOf(copy), rowOf(copy, 1), rowOf(copy, 2), rowOf(copy, 3)});
    ASSERT_TRUE(pane.typeIntoCell(rowOf(copy, 2), FCol::ExitRule, "long"));
    commit();
    auto after = footprint(copy);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(boarddb::getField(padOf(after, i), SymPad::flags) & 3, 2) << "pad " << i;
    EXPECT_EQ(boarddb::getField(after.data(), SymRec::name), boarddb::getField(before.data(), SymRec::name))
        << "the footprint row is left alone";
    EXPECT_EQ(pane.row(rowOf(copy, 3)).cells[FCol::ExitRule].text, "Long");
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    after = footprint(copy);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(boarddb::getField(padOf(after, i), SymPad::flags), boarddb::getField(padOf(before, i), SymPad::flags));
}

TEST_F(FootprintsPane, RefusedValuesShowAMessageAndChangeNoFootprint) {
    const int copy = copyWithPads(2);
    ASSERT_GT(copy, 0);
    const std::string other = name(boarddb::getField(footprint(copy == 1 ? 2 : 1).data(), SymRec::name));
    const std::string secondPin = name(boarddb::getField(padOf(footprint(copy), 2), SymPad::pinName));
    struct Case {
        int pad, column;
        std::string typed, message;
    };
    const std::vector<Case> cases = {
        {0, FCol::Name, other, "already exists"},
        {0, FCol::Name, "TWO WORDS", "may not contain blanks"},
        {1, FCol::Pad, "   ", "Please enter a value"},
        {1, FCol::Pad, secondPin, "already has a pad named"},
        {1, FCol::Padstack, "NO_SUCH_PADSTACK [Local]", "There is no padstack"},
        {1, FCol::ExitRule, "Sideways", "Std, Long or Any"},
    };
    const auto before = footprint(copy);
    for (const Case& c : cases) {
        boxes.clear();
        pane.gridSelect({rowOf(copy, c.pad)});
        EXPECT_FALSE(pane.typeIntoCell(rowOf(copy, c.pad), c.column, c.typed)) << c.typed;
        commit();
        EXPECT_NE(lastBox().find(c.message), std::string::npos) << c.typed << ": " << lastBox();
        EXPECT_EQ(footprint(copy), before) << c.typed;
    }
}

TEST_F(FootprintsPane, RenamesAndPadstacksByTheirCellText) {
    const int copy = copyWithPads(2);
    pane.gridSelect({rowOf(copy)});
    ASSERT_TRUE(pane.typeIntoCell(rowOf(copy), FCol::Name, "my_copy  "));
    commit();
    EXPECT_EQ(name(boarddb::getField(footprint(copy).data(), SymRec::name)), "MY_COPY");
    // The design's padstack by "NAME [Local]": another than the pad's.
    const int16_t other = boarddb::getField(padOf(footprint(copy), 2), SymPad::padstack) == 1 ? 2 : 1;
    std::vector<uint8_t> t(size_t{boarddb::ThruRec::size});
    ThruGet(other, t.data());
    const std::string ps = name(boarddb::getField(t.data(), boarddb::ThruRec::name));
    pane.gridSelect({rowOf(copy, 2)});
    boxes.clear();
    ASSERT_TRUE(pane.typeIntoCell(rowOf(copy, 2), FCol::Padstack, ps + " [Local]")) << lastBox();
    commit();
    EXPECT_EQ(boarddb::getField(padOf(footprint(copy), 2), SymPad::padstack), other);
}

TEST_F(FootprintsPane, CopyPinContinuesTheStepOfTheLastTwoPadsUnderTheNextName) {
    const int32_t mil = pcbgen::milsToBase(1);
    const int32_t f = pcbgen::addFootprint("STEP", {{0, 0, 1}, {100 * mil, 0, 1}});
    pane.setEditorMode(true);
    pane.gridSelect({rowOf(f, 1)});
    ASSERT_TRUE(pane.commandEnabled(33290));
    EXPECT_FALSE(pane.commandEnabled(33263)) << "one pad row selected";
    ASSERT_TRUE(pane.copyPin());
    const auto r = footprint(f);
    ASSERT_EQ(SymPads(f), 3);
    EXPECT_EQ(boarddb::getField(padOf(r, 3), SymPad::x), 200 * mil);
    EXPECT_EQ(boarddb::getField(padOf(r, 3), SymPad::y), 0);
    EXPECT_EQ(name(boarddb::getField(padOf(r, 3), SymPad::pinName)), "3");
    ASSERT_EQ(pane.selection().size(), 1u);
    EXPECT_EQ(pane.row(*pane.selection().begin()).sub, 3);
}

// Obstacles of a footprint attached to its pads follow a pad's deletion and copy: the designer is
// asked before a pad goes (Cancel keeps everything), the pad's own obstacle goes with it, the
// later pads' ones move down with their pads, and a copied pad brings a copy of its obstacle.
TEST_F(FootprintsPane, APadDeletedIsAskedForAndItsAttachedObstaclesFollowDeletionAndCopy) {
    const int32_t mil = pcbgen::milsToBase(1);
    const int32_t f = pcbgen::addFootprint("FIVE", {{0, 0, 1}, {100 * mil, 0, 1}, {200 * mil, 0, 1},
                                                    {300 * mil, 0, 1}, {400 * mil, 0, 1}});
    // An obstacle owned by the footprint attached to pad `pad` (its pin field -pad).
    auto attach = [&](int pad) {
        const int id = ObsCreate();
        std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
        boarddb::setField(o.data(), boarddb::ObsRec::owner, int16_t(f));
        boarddb::setField(o.data(), boarddb::ObsRec::net, int16_t(-pad));
        boarddb::setField(o.data(), boarddb::ObsRec::layer, uint8_t(1));
        boarddb::setField(o.data(), boarddb::ObsRec::cornerCount, int16_t(2));
        boarddb::setField(o.data(), boarddb::ObsRec::name, int32_t(NameCreate(("A" + std::to_string(pad)).c_str())));
        ObsPut(id, o.data());
        return id;
    };
    const int onTwo = attach(2), onFour = attach(4);
    // The pads each live obstacle of the footprint is attached to.
    auto attached = [&] {
        std::multiset<int> pads;
        std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
        for (int id = 1; id <= header().obsCount; ++id) {
            ObsGet(id, o.data());
            if (boarddb::getField(o.data(), boarddb::ObsRec::owner) == f)
                pads.insert(-boarddb::getField(o.data(), boarddb::ObsRec::net));
        }
        return pads;
    };
    ASSERT_EQ(attached(), (std::multiset<int>{2, 4}));
    pane.setEditorMode(true);
    pane.fill();

    pane.gridSelect({rowOf(f, 2)});
    boxes.clear();
    answers = {platform::MbResult::Cancel};
    EXPECT_FALSE(pane.deleteSelected());
    EXPECT_NE(lastBox().find("Delete pad 2 of footprint FIVE"), std::string::npos) << lastBox();
    EXPECT_EQ(SymPads(f), 5) << "Cancel keeps the pad";
    EXPECT_EQ(attached(), (std::multiset<int>{2, 4}));

    pane.gridSelect({rowOf(f, 2)});
    answers = {platform::MbResult::Ok};
    ASSERT_TRUE(pane.deleteSelected());
    EXPECT_EQ(SymPads(f), 4);
    EXPECT_EQ(attached(), (std::multiset<int>{3})) << "pad 2's obstacle went, pad 4's moved down with its pad";
    (void)onTwo, (void)onFour;

    pane.gridSelect({rowOf(f, 3)});
    ASSERT_TRUE(pane.copyPin());
    EXPECT_EQ(SymPads(f), 5);
    EXPECT_EQ(attached(), (std::multiset<int>{3, 5})) << "the copied pad has a copy of its obstacle";
}

TEST_F(FootprintsPane, AddFootprintCopiesUnderTheNextNameAndAUsedFootprintIsNotDeleted) {
    const int copy = copyWithPads(1);
    const int count = header().footprintCount;
    const std::string own = name(boarddb::getField(footprint(copy).data(), SymRec::name));
    pane.gridSelect({rowOf(copy)});
    ASSERT_TRUE(pane.addFootprint());
    ASSERT_EQ(header().footprintCount, count + 1);
    const auto added = footprint(count + 1);
    EXPECT_NE(name(boarddb::getField(added.data(), SymRec::name)), own);
    EXPECT_EQ(SymPads(count + 1), SymPads(copy));
    EXPECT_GT(SymFind(name(boarddb::getField(added.data(), SymRec::name)).c_str()), 0);

    // The part's copy is in use: refused, with the part named.
    boxes.clear();
    pane.gridSelect({rowOf(copy)});
    EXPECT_FALSE(pane.deleteSelected());
    EXPECT_NE(lastBox().find("is used by component"), std::string::npos) << lastBox();
    EXPECT_EQ(header().footprintCount, count + 1);
    // The new one is unused: the designer is asked, Cancel keeps it, OK deletes it, and one
    // undo brings it back.
    pane.gridSelect({rowOf(count + 1)});
    boxes.clear();
    answers = {platform::MbResult::Cancel};
    EXPECT_FALSE(pane.deleteSelected());
    EXPECT_NE(lastBox().find("Delete footprint"), std::string::npos) << lastBox();
    EXPECT_EQ(header().footprintCount, count + 1);
    pane.gridSelect({rowOf(count + 1)});
    answers = {platform::MbResult::Ok};
    ASSERT_TRUE(pane.deleteSelected());
    EXPECT_EQ(header().footprintCount, count);
    size_t rows = 0;
    for (int f = 1; f <= header().footprintCount; ++f)
        rows += 1 + size_t(SymPads(f));
    EXPECT_EQ(pane.rowCount(), rows) << "the pane refilled";
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(header().footprintCount, count + 1);
    for (int c = 1; c <= header().compCount; ++c)
        ASSERT_LE(comp(c, CompRec::footprint), header().footprintCount);
}

} // namespace
} // namespace pcbpanes

namespace pcbpanes {
namespace {

// The footprint editor open: the pane edits every footprint, the pads selected in it are the
// editor's picked pads and are shown to the schematic; the bar shows the picked pads and moves
// them (with the shapes of their pins) or changes their padstack, in one undo step.
TEST_F(FootprintsPane, InTheFootprintEditorPickedPadsShowInTheBarAndMoveWithTheirShapes) {
    CPropertiesBar bar;
    frame->setPane(pcb::Pane::PropertiesBar, [&bar](int message, int wParam, long) {
        if (message == pcb::WM_COMMAND_MESSAGE)
            bar.onCommand(wParam);
    });
    const int copy = copyWithPads(2);
    ASSERT_GT(copy, 0);
    pcb::fp::PickList picks;
    setFootprintEditor(&picks);
    frame->refreshPanes();
    ASSERT_TRUE(pane.editorMode()) << "the footprint editor's opening reaches the pane";
    // A copper shape of pad 1.
    std::vector<uint8_t> s(boarddb::ObsRec::bufferSize);
    boarddb::setField(s.data(), boarddb::ObsRec::obsKind, uint8_t(boarddb::ObsKindCopper));
    boarddb::setField(s.data(), boarddb::ObsRec::layer, uint8_t(1));
    boarddb::setField(s.data(), boarddb::ObsRec::net, int16_t(-1));
    boarddb::setField(s.data(), boarddb::ObsRec::owner, int16_t(copy));
    for (int i = 0; i < 3; ++i) {
        uint8_t* c = boarddb::element(s.data(), boarddb::ObsRec::corners, i);
        boarddb::setField(c, boarddb::ObsCorner::x, int32_t(100 * i));
        boarddb::setField(c, boarddb::ObsCorner::y, int32_t(50));
    }
    boarddb::setField(s.data(), boarddb::ObsRec::cornerCount, int16_t(3));
    const int shape = ObsCreate();
    ObsPut(shape, s.data());
    const auto shapeX = [&] {
        std::vector<uint8_t> r(boarddb::ObsRec::bufferSize);
        ObsGet(shape, r.data());
        return boarddb::getField(boarddb::element(r.data(), boarddb::ObsRec::corners, 1), boarddb::ObsCorner::x);
    };

    pane.gridSelect({rowOf(copy, 1), rowOf(copy, 2)});
    ASSERT_EQ(picks.count(), 2);
    EXPECT_TRUE(picks.contains(1) && picks.contains(2));
    const pcb::EngineWindow& w = frame->getActiveView()->engineWindow();
    EXPECT_EQ(w.probeKind, boarddb::DbKind::Sym) << "the pad is shown in the schematic";
    EXPECT_EQ(w.probeId, copy);
    EXPECT_EQ(w.probeIndex, 1);
    ASSERT_EQ(bar.shownKind(), propkind::Pins);
    bar.ReseatWorkingSet(true);
    EXPECT_EQ(picks.count(), 2) << "a click into the bar keeps the picked pads";
    const auto itemOf = [&](int field) {
        for (size_t i = 0; i < bar.items().size(); ++i)
            if (bar.items()[i].cell.field == field)
                return i;
        ADD_FAILURE() << "no item " << field;
        return size_t(0);
    };
    EXPECT_TRUE(bar.items()[itemOf(246)].cell.enabled) << "a pad's place is edited in the footprint editor";
    EXPECT_TRUE(bar.items()[itemOf(1205)].cell.enabled);
    const auto before = footprint(copy);
    const int32_t x1 = boarddb::getField(padOf(before, 1), SymPad::x);
    ASSERT_TRUE(bar.applyEdit(itemOf(246), "5"));
    commit();
    const int32_t x = 5 * header().resolution;
    auto after = footprint(copy);
    EXPECT_EQ(boarddb::getField(padOf(after, 1), SymPad::x), x);
    EXPECT_EQ(boarddb::getField(padOf(after, 2), SymPad::x), x);
    EXPECT_EQ(shapeX(), 100 + x - x1) << "pad 1's shape moved with it";
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(footprint(copy), before);
    EXPECT_EQ(shapeX(), 100);
    // A padstack found nowhere: the message, nothing changed.
    pane.gridSelect({rowOf(copy, 1)});
    ASSERT_EQ(bar.shownKind(), propkind::Pins);
    boxes.clear();
    EXPECT_FALSE(bar.applyEdit(itemOf(1205), "NO_SUCH_PADSTACK [Local]"));
    EXPECT_FALSE(boxes.empty());
    commit();
    EXPECT_EQ(footprint(copy), before);
    // The editor closes: the pane leaves its mode, nothing stays picked for the bar.
    setFootprintEditor(nullptr);
    frame->refreshPanes();
    EXPECT_FALSE(pane.editorMode());
    frame->setPane(pcb::Pane::PropertiesBar, nullptr);
}

} // namespace
} // namespace pcbpanes

namespace pcbpanes {
namespace {

// Footprints show collapsed outside the footprint editor and expanded in it; a group opens and
// closes by itself and stays open through the refresh after a change; Select All and Find collapse
// every group; hidden rows keep their selection.
TEST_F(FootprintsPane, FootprintRowsCollapseAndExpand) {
    const int footprints = header().footprintCount;
    ASSERT_EQ(pane.shownCount(), size_t(footprints));
    const int copy = copyWithPads(2);
    const size_t head = rowOf(copy), pad2 = rowOf(copy, 2);
    ASSERT_TRUE(pane.groupRow(head));
    EXPECT_FALSE(pane.groupRow(pad2));
    EXPECT_EQ(pane.displayPosition(pad2), SpreadsheetPane::hidden);
    pane.toggleGroup(head);
    EXPECT_EQ(pane.shownCount(), size_t(footprints + SymPads(copy)));
    EXPECT_EQ(pane.displayRow(pane.displayPosition(pad2)), pad2);
    // The refresh after a change of the design reads every row again and keeps the group open.
    pane.broadcast(pcb::cmd::Refresh, pcb::RefreshDesignChanged);
    EXPECT_EQ(pane.shownCount(), size_t(footprints + SymPads(copy))) << "the opened group stays open";
    EXPECT_EQ(pane.displayRow(pane.displayPosition(pad2)), pad2);
    pane.gridSelect({pad2});
    pane.toggleGroup(head);
    EXPECT_EQ(pane.selection(), std::set<size_t>{pad2}) << "a collapsed pad stays selected";
    pane.toggleGroup(head);
    pane.selectAll();
    EXPECT_EQ(pane.shownCount(), size_t(footprints));
    EXPECT_EQ(pane.selection().size(), pane.rowCount());
    pane.setEditorMode(true);
    EXPECT_EQ(pane.shownCount(), pane.rowCount()) << "the footprint editor shows every pad";
    pane.find("*");
    EXPECT_EQ(pane.shownCount(), size_t(footprints));
    EXPECT_EQ(pane.selection().size(), size_t(footprints)) << "the footprints' own rows";
}

} // namespace
} // namespace pcbpanes
