// The padstacks pane over the frame without a window, on a copy of the flow's board: the rows
// (with unused padstacks concealed), the geometry rule of a pad as a table, edits over several
// layer rows as one undo step and refusals that change nothing, the drill layer's regeneration,
// the components pane told of a test point, the selection both ways, add, delete and find.
#include "pane_fixture.h"

#include "pcb/panes/library_rows.h"
#include "pcb/panes/padstacks_pane.h"
#include "pcb/panes/pane_engine.h"

#include "pcb/footprints/pick_list.h"

#include "pcb/draw/zoom.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <climits>
#include <set>

namespace pcbpanes {
namespace {

using namespace pcb::panes;
using boarddb::ThruPad;
using boarddb::ThruRec;
using pcbshell::header;
using PsCol = CPadstacksPane::Col;

std::vector<uint8_t> psRecord(int id) {
    std::vector<uint8_t> t(size_t{ThruRec::size});
    ThruGet(id, t.data());
    return t;
}

std::string psName(int id) {
    return NameStr(NameId(boarddb::getField(psRecord(id).data(), ThruRec::name)));
}

struct PadstacksPane : PaneFixture {
    void SetUp() override {
        PaneFixture::SetUp();
        openBoard();
        frame->setPane(pcb::Pane::Padstacks, [this](int message, int wParam, long) {
            if (message == pcb::WM_COMMAND_MESSAGE)
                pane.onCommand(wParam);
        });
        // What the components pane and the other panes are told.
        frame->setPane(pcb::Pane::Components, [this](int message, int, long) {
            if (message == 33768)
                ++componentRefills;
        });
        pane.fill();
    }
    void TearDown() override {
        frame->setPane(pcb::Pane::Padstacks, nullptr);
        frame->setPane(pcb::Pane::Components, nullptr);
        PaneFixture::TearDown();
    }
    size_t rowOf(int id, int layer = 0) const {
        for (size_t r = 0; r < pane.rowCount(); ++r)
            if (pane.row(r).id == id && pane.row(r).sub == layer)
                return r;
        ADD_FAILURE() << "no row of padstack " << id << " layer " << layer;
        return 0;
    }
    bool shown(int id) const {
        for (size_t r = 0; r < pane.rowCount(); ++r)
            if (pane.row(r).id == id)
                return true;
        return false;
    }
    // A padstack of the board with a round pad on layer 1, not a via.
    int roundPadstack() const {
        for (int p = header().viaPadstackCount + 1; p <= header().padstackCount; ++p)
            if (shown(p) && boarddb::getField(boarddb::element(psRecord(p).data(), ThruRec::pads, 1), ThruPad::shape) ==
                                boarddb::ThruShapeRound)
                return p;
        return 0;
    }
    static PadGeometry geometry(int id, int layer) {
        return padGeometry(boarddb::element(psRecord(id).data(), ThruRec::pads, layer));
    }
    CPadstacksPane pane;
    int componentRefills = 0;
};

// A pad of the shape with the size and offsets, as the extents store them.
std::vector<uint8_t> thruPad(int shape, int32_t w, int32_t h, int32_t x = 0, int32_t y = 0) {
    std::vector<uint8_t> p(size_t(ThruPad::size), 0);
    const int32_t e[4] = {(w - 2 * x) / 2, (h - 2 * y) / 2, (w + 2 * x) / 2, (h + 2 * y) / 2};
    for (int i = 0; i < 4; ++i)
        boarddb::setField(p.data(), ThruPad::extent(i), e[i]);
    boarddb::setField(p.data(), ThruPad::shape, uint8_t(shape));
    return p;
}

TEST(PadGeometryRule, ValuesAreCheckedAgainstTheShapeInOrderAndARefusalLeavesThePad) {
    using boarddb::ThruShapeOblong;
    using boarddb::ThruShapeRectangle;
    using boarddb::ThruShapeRound;
    using boarddb::ThruShapeSquare;
    struct Case {
        int shape;
        int32_t w, h, x, y;
        int field;
        int32_t typed;
        int refused;
        PadGeometry after;
    };
    const std::vector<Case> cases = {
        {ThruShapeRound, 1000, 1000, 0, 0, 773, 2000, 0, {2000, 2000, 0, 0}},
        {ThruShapeRound, 1000, 1000, 0, 0, 773, -5, 56931, {1000, 1000, 0, 0}},
        {ThruShapeSquare, 1000, 1000, 0, 0, 774, 1200, 0, {1200, 1200, 0, 0}},
        {ThruShapeSquare, 1000, 1000, 0, 0, 775, 100, 56938, {1000, 1000, 0, 0}},
        {ThruShapeOblong, 1000, 500, 0, 0, 775, 400, 0, {1000, 500, 400, 0}},
        {ThruShapeOblong, 1000, 500, 0, 0, 775, 500, 56956, {1000, 500, 0, 0}},
        {ThruShapeOblong, 1000, 500, 0, 0, 775, -499, 0, {1000, 500, -499, 0}},
        {ThruShapeOblong, 1000, 500, 0, 0, 776, 250, 56951, {1000, 500, 0, 0}},
        // A negative height becomes 0, which no offset lies inside.
        {ThruShapeOblong, 1000, 500, 0, 0, 774, -7, 56951, {1000, 500, 0, 0}},
        {ThruShapeRectangle, 1000, 500, 0, 0, 773, 0, 56977, {1000, 500, 0, 0}},
        {0, 0, 0, 0, 0, 773, 800, 56951, {0, 0, 0, 0}},
        // Sizes near the coordinate range: no wrap-around, a refusal instead.
        {ThruShapeOblong, 1000, 500, 0, 0, 773, INT32_MAX, 0, {INT32_MAX - 1, 500, 0, 0}},
        {ThruShapeOblong, INT32_MAX - 1, 500, 0, 0, 775, INT32_MAX / 2 + 1, 56956, {INT32_MAX - 1, 500, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> p = thruPad(c.shape, c.w, c.h, c.x, c.y);
        const int refused = applyPadGeometry(p.data(), c.field, c.typed);
        const PadGeometry g = padGeometry(p.data());
        const std::string what = std::to_string(c.field) + " <- " + std::to_string(c.typed);
        EXPECT_EQ(refused, c.refused) << what;
        EXPECT_EQ(std::tie(g.width, g.height, g.xOffset, g.yOffset),
                  std::tie(c.after.width, c.after.height, c.after.xOffset, c.after.yOffset))
            << what;
    }
    // The edge case of the extents: 400 into X Offset of an oblong 1000 wide stores 100 and 900.
    std::vector<uint8_t> p = thruPad(ThruShapeOblong, 1000, 500);
    ASSERT_EQ(applyPadGeometry(p.data(), 775, 400), 0);
    EXPECT_EQ(boarddb::getField(p.data(), ThruPad::extent(0)), 100);
    EXPECT_EQ(boarddb::getField(p.data(), ThruPad::extent(2)), 900);
}

TEST_F(PadstacksPane, UsedPadstacksAreListedWithALayerRowEachAndConcealingCanBeSwitchedOff) {
    const int layers = header().layerCount;
    ASSERT_GT(pane.rowCount(), 0u);
    std::set<int> listed;
    for (size_t r = 0; r < pane.rowCount(); ++r) {
        listed.insert(pane.row(r).id);
        if (pane.row(r).sub == 0)
            EXPECT_EQ(pane.row(r).cells[PsCol::Name].text, psName(pane.row(r).id));
        else
            EXPECT_FALSE(pane.row(r).cells[PsCol::Layer].allowEdit);
    }
    EXPECT_EQ(pane.rowCount(), listed.size() * size_t(1 + layers));
    EXPECT_LT(int(listed.size()), header().padstackCount) << "the flow's board has unused padstacks";

    // A via padstack used only by the via of a connection is listed.
    int unused = 0;
    for (int p = 1; p <= header().viaPadstackCount && !unused; ++p)
        if (!listed.count(p))
            unused = p;
    if (unused > 0) {
        std::vector<uint8_t> c(size_t{boarddb::ConnRec::bufferSize});
        ConnGet(1, c.data());
        ASSERT_GE(boarddb::getField(c.data(), boarddb::ConnRec::cornerCount), 2);
        boarddb::setField(boarddb::element(c.data(), boarddb::ConnRec::corners, 0), boarddb::ConnCorner::via,
                          uint8_t(unused));
        ConnPut(1, c.data());
        pane.fill();
        EXPECT_TRUE(shown(unused));
    }

    pane.runCommand(33273);
    EXPECT_FALSE(pane.concealUnused);
    EXPECT_TRUE(pane.commandChecked(33316)) << "Auto-Regenerate starts on";
    EXPECT_EQ(pane.rowCount(), size_t(header().padstackCount) * size_t(1 + layers));
}

TEST_F(PadstacksPane, AWidthTypedOverTwoPadstacksIsOneUndoStepAndARefusalChangesNeither) {
    const int a = roundPadstack();
    ASSERT_GT(a, 0);
    // A second round padstack: a copy of the first.
    pane.gridSelect({rowOf(a)});
    pane.runCommand(33262);
    const int b = header().padstackCount;
    ASSERT_NE(b, a);
    commit();
    const auto beforeA = psRecord(a), beforeB = psRecord(b);
    pane.gridSelect({rowOf(a, 1), rowOf(b, 1)});
    ASSERT_TRUE(pane.typeIntoCell(rowOf(a, 1), PsCol::Width, "50"));
    // Another pane's broadcast leaves the same rows selected.
    pane.onCommand(pcb::cmd::Refresh);
    EXPECT_EQ(pane.selection(), (std::set<size_t>{rowOf(a, 1), rowOf(b, 1)}));
    commit();
    const int32_t typed = geometry(a, 1).width;
    EXPECT_EQ(geometry(b, 1).width, typed);
    EXPECT_EQ(geometry(a, 1).height, typed) << "a round pad stays round";
    EXPECT_EQ(pane.row(rowOf(b, 1)).cells[PsCol::Height].value, typed);
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(psRecord(a), beforeA);
    EXPECT_EQ(psRecord(b), beforeB);

    // An offset on a round pad is refused for both rows; neither changes.
    boxes.clear();
    pane.gridSelect({rowOf(a, 1), rowOf(b, 1)});
    EXPECT_FALSE(pane.typeIntoCell(rowOf(a, 1), PsCol::XOffset, "5"));
    commit();
    EXPECT_NE(lastBox().find("has no offset"), std::string::npos) << lastBox();
    EXPECT_EQ(psRecord(a), beforeA);
    EXPECT_EQ(psRecord(b), beforeB);
}

TEST_F(PadstacksPane, ShapesNamesAndFlagsFollowTheirRules) {
    pane.runCommand(33273); // every padstack shown
    const int a = roundPadstack();
    ASSERT_GT(a, 0);
    const int layers = header().layerCount;
    // A layer without a pad: "Round" gives the 3000 by 3000 pad, "Undefined" zeroes it again.
    int empty = 0;
    for (int l = 1; l <= layers && !empty; ++l)
        if (boarddb::getField(boarddb::element(psRecord(a).data(), ThruRec::pads, l), ThruPad::shape) == 0)
            empty = l;
    ASSERT_GT(empty, 0);
    pane.gridSelect({rowOf(a, empty)});
    ASSERT_TRUE(pane.typeIntoCell(rowOf(a, empty), PsCol::Shape, "round"));
    commit();
    EXPECT_EQ(geometry(a, empty).width, 3000);
    EXPECT_EQ(geometry(a, empty).height, 3000);
    ASSERT_TRUE(pane.typeIntoCell(rowOf(a, empty), PsCol::Shape, "Undefined"));
    commit();
    EXPECT_EQ(geometry(a, empty).width, 0);

    struct Case {
        int layer, column;
        std::string typed, message;
    };
    const int other = [&] {
        for (size_t r = 0; r < pane.rowCount(); ++r)
            if (pane.row(r).id != a)
                return int(pane.row(r).id);
        return 0;
    }();
    const std::vector<Case> cases = {
        {1, PsCol::Shape, "Hexagon", "is not a pad shape"},
        {0, PsCol::Name, psName(other), "already exists"},
        {0, PsCol::Name, "TWO WORDS", "may not contain blanks"},
        {0, PsCol::Name, std::string(300, 'N'), "longer than 255"},
    };
    const auto before = psRecord(a);
    for (const Case& c : cases) {
        boxes.clear();
        pane.gridSelect({rowOf(a, c.layer)});
        EXPECT_FALSE(pane.typeIntoCell(rowOf(a, c.layer), c.column, c.typed)) << c.typed;
        commit();
        EXPECT_NE(lastBox().find(c.message), std::string::npos) << c.typed << ": " << lastBox();
        EXPECT_EQ(psRecord(a), before) << c.typed;
        EXPECT_EQ(pane.row(rowOf(a, c.layer)).cells[size_t(c.column)].text,
                  c.column == PsCol::Name ? psName(a) : "Round")
            << c.typed << ": the cell shows the padstack as it stayed";
    }
    // A rename is upper-cased; the other padstack keeps its name.
    const std::string otherName = psName(other);
    pane.gridSelect({rowOf(a)});
    ASSERT_TRUE(pane.typeIntoCell(rowOf(a), PsCol::Name, "renamed_pad "));
    commit();
    EXPECT_EQ(psName(a), "RENAMED_PAD");
    EXPECT_EQ(psName(other), otherName);

    // Ticking "Testpoint" sets flag 0x01 and has the components pane refill.
    ASSERT_TRUE(pane.typeIntoCell(rowOf(a), PsCol::Testpoint, "1"));
    commit();
    EXPECT_EQ(boarddb::getField(psRecord(a).data(), ThruRec::flags) & 0x01, 1);
    EXPECT_EQ(componentRefills, 1);
}

TEST_F(PadstacksPane, TheDrillLayersSizeRegeneratesTheDesignWhenAutoRegenerateIsOn) {
    const int drill = drillLayer();
    if (drill == 0)
        GTEST_SKIP() << "the flow's board has no drill layer";
    const int a = roundPadstack();
    ASSERT_GT(a, 0);
    pane.gridSelect({rowOf(a, drill)});
    const PadGeometry g = geometry(a, drill);
    if (!pcb::panes::PadShapeFromName(pane.row(rowOf(a, drill)).cells[PsCol::Shape].text)) {
        ASSERT_TRUE(pane.typeIntoCell(rowOf(a, drill), PsCol::Shape, "Round"));
        commit();
        pane.gridSelect({rowOf(a, drill)});
    }
    ASSERT_TRUE(pane.typeIntoCell(rowOf(a, drill), PsCol::Width, "40"));
    // Installed at once (no click out of the pane needed) and regenerated; the selection open again.
    EXPECT_EQ(pane.regenerations, 1);
    EXPECT_NE(geometry(a, drill).width, g.width);
    EXPECT_EQ(AltGetDepth(), 1);
    const int32_t installed = geometry(a, drill).width;
    pane.runCommand(33316);
    EXPECT_FALSE(pane.commandChecked(33316));
    ASSERT_TRUE(pane.typeIntoCell(rowOf(a, drill), PsCol::Width, "30"));
    EXPECT_EQ(pane.regenerations, 1) << "switched off: no regeneration";
    EXPECT_EQ(geometry(a, drill).width, installed) << "kept in the selection's level";
    commit();
    EXPECT_NE(geometry(a, drill).width, installed);
}

TEST_F(PadstacksPane, SelectionGoesToTheWorkingSetAndComesBackFromTheSelectedParts) {
    const int a = roundPadstack();
    ASSERT_GT(a, 0);
    const auto entries = [] {
        std::vector<std::pair<int, int>> out;
        AltView v{};
        for (int32_t p = 1; p <= AltGetMax(); ++p)
            if (GetAltView(p, &v) && v.kind == boarddb::DbKind::Thru)
                out.emplace_back(v.id, v.tag);
        return out;
    };
    pane.gridSelect({rowOf(a)});
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{a, 0}}));
    pane.gridSelect({rowOf(a, 2)});
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{a, 2}}));
    pane.gridSelect({rowOf(a, 1), rowOf(a, 2)});
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{a, -1}}));
    pane.gridSelect({});
    EXPECT_TRUE(entries().empty());

    // A part selected elsewhere (its first pin picked) selects the padstacks of its pads (of
    // that pin with the pin tool).
    std::vector<uint8_t> comp(size_t{boarddb::CompRec::size});
    CompGet(1, comp.data());
    const int fp = boarddb::getField(comp.data(), boarddb::CompRec::footprint);
    std::vector<uint8_t> sym(size_t{boarddb::SymRec::bufferSize});
    SymGet(fp, sym.data());
    std::set<int> ofPads;
    for (int i = 0; i < boarddb::getField(sym.data(), boarddb::SymRec::padCount); ++i)
        ofPads.insert(boarddb::getField(boarddb::element(sym.data(), boarddb::SymRec::pads, i), boarddb::SymPad::padstack));
    const int first = boarddb::getField(boarddb::element(sym.data(), boarddb::SymRec::pads, 0), boarddb::SymPad::padstack);
    while (AltGetDepth() > 0)
        AltPop(0);
    AltPush();
    WorkingSetAddComponent(1, 1);
    pane.onCommand(pcb::cmd::Refresh);
    std::set<int> selected;
    for (const size_t r : pane.selection()) {
        EXPECT_EQ(pane.row(r).sub, 0);
        selected.insert(pane.row(r).id);
    }
    EXPECT_TRUE(selected.count(first));
    for (const int p : selected)
        EXPECT_TRUE(ofPads.count(p)) << p;
}

TEST_F(PadstacksPane, AddCopiesUnderTheNextNameAndOnlyAnUnusedPadstackIsDeleted) {
    const int a = roundPadstack();
    ASSERT_GT(a, 0);
    const int count = header().padstackCount;
    pane.gridSelect({rowOf(a)});
    pane.runCommand(33262);
    ASSERT_EQ(header().padstackCount, count + 1);
    ASSERT_EQ(pane.selection().size(), 1u);
    EXPECT_EQ(pane.row(*pane.selection().begin()).id, count + 1) << "the new padstack shows selected";
    EXPECT_NE(psName(count + 1), psName(a));

    // With no row selected Delete Padstack is there and deletes nothing.
    pane.gridSelect({});
    ASSERT_TRUE(pane.commandEnabled(33084));
    boxes.clear();
    pane.runCommand(33084);
    EXPECT_EQ(header().padstackCount, count + 1);
    EXPECT_TRUE(boxes.empty());
    // The used padstack stays, with the message; the new one goes and Undo brings it back.
    boxes.clear();
    pane.gridSelect({rowOf(a)});
    pane.runCommand(33084);
    EXPECT_EQ(header().padstackCount, count + 1);
    EXPECT_NE(lastBox().find("footprint pad uses"), std::string::npos) << lastBox();
    answers = {platform::MbResult::Ok};
    pane.gridSelect({rowOf(count + 1)});
    pane.runCommand(33084);
    EXPECT_EQ(header().padstackCount, count);
    EXPECT_NE(lastBox().find("Delete padstack"), std::string::npos) << lastBox();
    // A layer row of the design is never deleted.
    boxes.clear();
    pane.gridSelect({rowOf(a, 1)});
    pane.runCommand(33084);
    EXPECT_EQ(header().padstackCount, count);
    EXPECT_NE(lastBox().find("cannot be deleted from a padstack"), std::string::npos) << lastBox();
}

TEST_F(PadstacksPane, FindSelectsPadstackRowsByTheirNameOnly) {
    const int a = roundPadstack();
    ASSERT_GT(a, 0);
    pane.find(psName(a));
    ASSERT_EQ(pane.selection(), std::set<size_t>{rowOf(a)});
    pane.find("*");
    for (const size_t r : pane.selection())
        EXPECT_EQ(pane.row(r).sub, 0);
    pane.find("NO SUCH PADSTACK");
    EXPECT_TRUE(pane.selection().empty());
}

} // namespace
} // namespace pcbpanes

namespace pcbpanes {
namespace {

// Selecting a padstack's row centres the view on the pins that use it (their places found
// through BoardDb's own pad locations); ticking "Testpoint" on a via padstack makes it a test
// point in the free-via table at once, before the edit is installed.
TEST_F(PadstacksPane, APadstackSelectedIsZoomedToAndATestpointTickReachesTheFreeViaTable) {
    const DbRec h = header();
    int target = 0;
    int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
    for (int c = 1; c <= h.compCount; ++c) {
        uint8_t comp[boarddb::CompRec::size];
        CompGet(c, comp);
        const int fp = boarddb::getField(comp, boarddb::CompRec::footprint);
        if (fp <= 0 || (boarddb::getField(comp, boarddb::CompRec::kindFlags) & 0x3))
            continue;
        for (int pin = 1; pin <= SymPads(fp); ++pin) {
            const int ps = CompGetPinPadstack(c, pin);
            if (target == 0)
                target = ps;
            if (ps != target)
                continue;
            std::vector<uint8_t> pad(size_t{boarddb::SymPad::size}),
                loc(size_t{boarddb::CompPadLocRec::size});
            CompPadLoc(c, pin, 0, pad.data(), loc.data());
            const int32_t x = boarddb::getField(pad.data(), boarddb::SymPad::x);
            const int32_t y = boarddb::getField(pad.data(), boarddb::SymPad::y);
            if (x < h.minX || x > h.maxX || y < h.minY || y > h.maxY)
                continue;
            x1 = std::min<int64_t>(x1, x), x2 = std::max<int64_t>(x2, x);
            y1 = std::min<int64_t>(y1, y), y2 = std::max<int64_t>(y2, y);
        }
    }
    ASSERT_GT(target, 0);
    ASSERT_LE(x1, x2);
    pane.gridSelect({rowOf(target)});
    const pcb::ViewRequest v = pcb::viewRequest();
    EXPECT_EQ(v.centreX, int32_t(x1 + (x2 - x1) / 2));
    EXPECT_EQ(v.centreY, int32_t(y1 + (y2 - y1) / 2));

    ASSERT_GE(h.viaPadstackCount, 1);
    ASSERT_EQ(FrViaGetFlags(1), 1) << "padstack 1 starts as a via";
    pane.runCommand(33273); // Conceal Unused off: the via padstack shows
    pane.gridSelect({rowOf(1)});
    ASSERT_TRUE(pane.typeIntoCell(rowOf(1), PsCol::Testpoint, "1"));
    EXPECT_EQ(FrViaGetFlags(1), 2) << "a test point before the edit is installed";
    commit();
    EXPECT_EQ(FrViaGetFlags(1), 2);
}

} // namespace
} // namespace pcbpanes

namespace pcbpanes {
namespace {

using PsCol = CPadstacksPane::Col;

// The footprint editor works on its library's design: while it is open the pane lists that
// design's padstacks, and the board's again when it closes (their counts alike).
TEST_F(PadstacksPane, WhileTheFootprintEditorIsOpenTheLibrarysPadstacksAreListed) {
    const uint8_t design = GetActiveDatabase();
    ASSERT_GT(pane.rowCount(), 0u);
    const int16_t listed = pane.row(0).id;
    const std::string boardName = pane.row(rowOf(listed)).cells[PsCol::Name].text;
    ASSERT_EQ(DbLoad(LoadFilename, DbLoadDesign), 1);
    const uint8_t library = GetActiveDatabase();
    ASSERT_NE(library, design);
    std::vector<uint8_t> t = psRecord(listed);
    boarddb::setField(t.data(), ThruRec::name, int32_t(NameCreate("LIBPAD")));
    ThruPut(listed, t.data());
    pcb::fp::PickList picks;
    setFootprintEditor(&picks);
    frame->refreshPanes();
    EXPECT_EQ(pane.row(rowOf(listed)).cells[PsCol::Name].text, "LIBPAD");
    setFootprintEditor(nullptr);
    DeleteActiveDatabase();
    SetActiveDatabase(design);
    frame->refreshPanes();
    EXPECT_EQ(pane.row(rowOf(listed)).cells[PsCol::Name].text, boardName);
}

} // namespace
} // namespace pcbpanes
