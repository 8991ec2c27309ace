// The shape property sheet through the scripted host, on shapes added to the placed flow board:
// every refused field as a table (the message, the sheet open, no shape changed), the type
// change moving the size into Group, the pages written together or not at all, the fill and the
// pin attachment, the presets of a new shape, several shapes at once, and the saved file read
// by a reader of our own outside the suite.
#include "dialogs_fixture.h"

#include "pcb/dialogs/component_properties.h"
#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/shape_sheet.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/units.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

namespace {

using namespace pcb::dialogs;
using namespace boarddb;

using Obs = std::vector<uint8_t>;

// Drops every held level with its edits and selection. Shapes from makeShape survive, since they
// are put into the design itself. The loops that pop with 1 before a save do the opposite and let
// the edits through to the design.
void discardLevels() {
    while (AltGetDepth() > 0)
        AltPop(0);
}

// Runs the sheet on shapes made for the purpose. A test puts shapes into the design with
// makeShape, marks them with select, runs the sheet with a script, and reads the result back with
// shape or header. Those reads go through the held levels, so they see an edit before it is popped
// into the design.
class ShapeSheetTest : public dialogstest::BoardFixture {
protected:
    const char* source() const override { return TSN_FLOW_BOARD_PLACED; }

    // Reads the design's header record anew on each call, so its counts are current.
    static DbRec head() {
        DbRec h{};
        DbGet(&h);
        return h;
    }
    // A square shape of 1000 base units at (x, y) on the board, put straight into the design.
    static int16_t makeShape(const char* name, int kind, int layer, int32_t width, int16_t net = ObsRec::noNet,
                             int32_t x = 10000, int32_t y = 10000) {
        // The buffer starts zeroed, so whatever is not set below is 0: no owner, no flags, no fill
        // style and no clearance. Several tests count on those zeros.
        Obs o(size_t{ObsRec::bufferSize});
        setField(o.data(), ObsRec::name, int32_t(NameCreate(name)));
        setField(o.data(), ObsRec::obsKind, uint8_t(kind));
        setField(o.data(), ObsRec::layer, uint8_t(layer));
        setField(o.data(), ObsRec::width, width);
        setField(o.data(), ObsRec::net, net);
        // The fifth point repeats the first to close the outline, which is why a square has a
        // corner count of 5.
        const int32_t pts[][2] = {{x, y}, {x + 1000, y}, {x + 1000, y + 1000}, {x, y + 1000}, {x, y}};
        for (int i = 0; i < 5; ++i) {
            setField(o.data() + ObsRec::corners.at(i), ObsCorner::x, pts[i][0]);
            setField(o.data() + ObsRec::corners.at(i), ObsCorner::y, pts[i][1]);
        }
        setField(o.data(), ObsRec::cornerCount, int16_t(5));
        // The extents are worked out from the corners, so this has to come after the corners and
        // their count and before the record is put.
        ObsCalcMinMax(o.data());
        const int32_t id = ObsCreate();
        ObsPut(id, o.data());
        return int16_t(id);
    }
    // The shapes held in a level with the selection flag, as the select tools leave them.
    static void select(const std::vector<int16_t>& ids) {
        // A level is pushed only when none is held. A second call therefore adds to the open
        // level, and shapes selected earlier stay in it unless discardLevels runs first.
        if (AltGetDepth() == 0)
            AltPush();
        for (const int16_t id : ids) {
            // Read through the levels, so an edit already held is carried on and not replaced by
            // the design's older record.
            Obs o = shape(id);
            const int32_t position = AltPut(DbKind::Obs, id, 0, o.data());
            AltView v{};
            AltLoad(position, &v, o.data());
            // The selection bit sits in the level's view of the record, not in the shape's own
            // flags field, so comparing records does not notice it.
            v.flags |= 0x04;
            AltStore(&v, o.data());
        }
    }
    static Obs shape(int16_t id) {
        Obs o(size_t{ObsRec::bufferSize});
        AltGet(DbKind::Obs, id, o.data());
        return o;
    }
    // Cuts off the corners and clears the extents in bytes 8 to 23, so two results compare equal
    // when the other header fields do. A moved corner goes unnoticed here; a test that cares about
    // position has to compare corners itself.
    static Obs header(int16_t id) {
        Obs o = shape(id);
        o.resize(size_t(ObsRec::headerSize));
        std::fill(o.begin() + 8, o.begin() + 24, uint8_t(0)); // extents follow the corners
        return o;
    }
    // Gives -1 for a missing entry, which one case below expects when it checks that a choice is
    // not offered.
    static int index(const LayoutDialog& d, int control, const std::string& text) {
        const auto& items = d.controls.at(control).items;
        const auto it = std::find(items.begin(), items.end(), text);
        return it == items.end() ? -1 : int(it - items.begin());
    }
    // Setting the selection alone tells the dialog nothing; OnCommand makes it react as to a
    // user's choice, which is what enables and fills the fields that depend on it. The ASSERT
    // leaves only this helper, so after a failure the calling test still goes on.
    static void choose(LayoutDialog& d, int control, const std::string& text) {
        d.controls[control].selected = index(d, control, text);
        ASSERT_GE(d.controls[control].selected, 0) << text;
        d.OnCommand(control);
    }
    // Queues the script and runs the sheet at once. A request that may close without showing the
    // sheet uses no script, so such tests call RunShapePropertySheet directly.
    int run(ScriptedLayoutDialogHost::Script script, ShapeSheetRequest request = {}) {
        host.scripts.push_back(std::move(script));
        return RunShapePropertySheet(host, request);
    }
    static int16_t netNamed(const char* name) { return int16_t(NetFind(name)); }
    // Takes net 1, so the board must have at least one net.
    static std::string firstNetName() {
        uint8_t n[NetRec::size] = {};
        NetGet(1, n);
        return NameStr(NameId(getField(n, NetRec::name)));
    }

    ScriptedLayoutDialogHost host;
};

TEST_F(ShapeSheetTest, EveryRefusedFieldShowsItsMessageKeepsTheSheetOpenAndChangesNoShape) {
    ASSERT_GE(head().netCount, 1);
    const int16_t copper = makeShape("CU1", ObsKindCopper, 1, 254);
    const int16_t trace = makeShape("FT1", ObsKindFreeTrace, 1, 254);
    const int16_t detail = makeShape("DT1", ObsKindDetail, 1, 254);
    // The width field holds what the kind needs: here a height of 5000 base units, and in the next
    // shape the group number 3.
    const int16_t height = makeShape("HK1", ObsKindHeightKeepout, 0, 5000);
    const int16_t group = makeShape("GK1", ObsKindGroupKeepout, 0, 3);
    const int16_t pour = makeShape("CP1", ObsKindCopperPour, 1, 254);
    const int16_t matrix = makeShape("PM1", ObsKindPlacementMatrix, 0, 100);
    struct Case {
        const char* name;
        int16_t shape;
        std::function<void(LayoutDialog&)> type;
        int message;
        bool footprintView = false;
    };
    // Both helpers return a closure that captures by value, because their parameters are gone by
    // the time a case runs it.
    auto text = [](int id, const char* t) { return [=](LayoutDialog& d) { d.controls.setText(id, t); }; };
    auto kind = [](const char* k) { return [=](LayoutDialog& d) { choose(d, ShType, k); }; };
    // Each case spoils one thing. 0 and 101 lie just outside the groups 1 to 100, and "ft1"
    // clashes with the shape FT1 although the case of the letters differs. A message of 0 means
    // that no text is checked.
    const Case cases[] = {
        {"width not a length", copper, text(ShWidth, "wide"), 57694},
        {"negative width", copper, text(ShWidth, "-5"), 57694},
        {"absurd width", copper, text(ShWidth, "1e12"), 57694},
        {"free trace of no width", trace, text(ShWidth, "0"), 57642},
        {"detail of no width", detail, text(ShWidth, "0"), 57643},
        {"height not a length", height, text(ShHeight, "tall"), 57637},
        {"group not whole", group, text(ShGroup, "1.5"), 57621},
        {"group 0", group, text(ShGroup, "0"), 57663},
        {"group 101", group, text(ShGroup, "101"), 57663},
        {"z order too high", pour, text(ShZOrder, "40000"), 62547},
        {"z order not a number", pour, text(ShZOrder, "up"), 62547},
        {"clearance not a length", pour, text(ShClearance, "near"), 57609},
        {"unknown net", copper, text(ShNet, "NO SUCH NET"), 57699},
        {"name of another shape", copper, text(ShName, "ft1"), 57697},
        {"copper on the global layer", copper, [](LayoutDialog& d) { d.controls[ShLayer].selected = 0; }, 57605},
        {"a placement matrix turned into copper", matrix, kind("Copper"), 57634},
        {"a net on a keep-out", copper,
         [&](LayoutDialog& d) {
             // The type goes first: copper may carry this net, and only the change to a keep-out
             // makes it wrong.
             choose(d, ShType, "Trace Keep Out");
             d.controls.setText(ShNet, firstNetName());
         },
         57681},
        {"board outline in the footprint view", copper, kind("Board Outline"), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the shapes of earlier cases would still be selected, and the sheet would
        // open on several shapes at once.
        discardLevels();
        select({c.shape});
        const Obs before = header(c.shape);
        host.messages.clear();
        // Starts at -1 so that a script that never ran cannot pass for a refused OK, which gives
        // 0.
        int closed = -1;
        ShapeSheetRequest request;
        request.footprintView = c.footprintView;
        EXPECT_EQ(run(
                      [&](LayoutDialog& d) {
                          EXPECT_EQ(d.caption(), "Edit Shape") << "a shape of the design";
                          // This case ends before c.type is called, since choosing an entry that
                          // is not in the list would fail inside choose.
                          if (c.footprintView) {
                              // The list has no board outline to choose.
                              EXPECT_EQ(index(d, ShType, "Board Outline"), -1);
                              return press(d, IdCancel);
                          }
                          c.type(d);
                          // A refused OK returns 0 and leaves the sheet open; the Cancel after it
                          // is what ends the run, hence the ResultCancel expected.
                          closed = press(d, IdOk);
                          return press(d, IdCancel);
                      },
                      request),
                  ResultCancel);
        if (!c.footprintView) {
            EXPECT_EQ(closed, 0);
        }
        if (c.message) {
            // The message, its placeholder filled.
            ASSERT_EQ(host.messages.size(), 1u);
            const std::string t = dialogText(c.message), &m = host.messages[0];
            // Compares the text around the placeholder: with "%s" at position 10, the first 10
            // characters and everything from position 12 on must match. Without a '%' find gives
            // npos, min turns that into the text's length, and the message must begin with the
            // whole text.
            const size_t mark = std::min(t.find('%'), t.size());
            EXPECT_EQ(m.substr(0, mark), t.substr(0, mark)) << m;
            if (mark < t.size()) {
                EXPECT_TRUE(m.ends_with(t.substr(mark + 2))) << m;
            }
        }
        EXPECT_EQ(header(c.shape), before);
    }
    discardLevels();
}

TEST_F(ShapeSheetTest, ATypeChangeMovesTheSizeIntoGroupWhereItMustBeAWholeNumberFrom1To100) {
    // 101 display units: a width, but no group number.
    const int16_t id = makeShape("W1", ObsKindDetail, 1, UiUnitsToBase("101", 0));
    select({id});
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  const std::string width = d.controls.text(ShWidth);
                  EXPECT_FALSE(width.empty());
                  choose(d, ShType, "Parts Keep Out");
                  EXPECT_TRUE(d.controls.enabled(ShGroup));
                  EXPECT_FALSE(d.controls.enabled(ShWidth));
                  // The typed text moves over as it stands, so the 101 that was fine as a width is
                  // now one past the highest group.
                  EXPECT_EQ(d.controls.text(ShGroup), width);
                  EXPECT_EQ(press(d, IdOk), 0);
                  EXPECT_EQ(host.messages, std::vector<std::string>{dialogText(57663)});
                  d.controls.setText(ShGroup, "7");
                  return press(d, IdOk);
              }),
              ResultOk);
    const Obs o = shape(id);
    EXPECT_EQ(getField(o.data(), ObsRec::obsKind), ObsKindGroupKeepout);
    // The group is stored in the width field as the plain number 7, without conversion from
    // display units.
    EXPECT_EQ(getField(o.data(), ObsRec::width), 7);
    // Kinds that take a pour's rules enable them, others not.
    select({id});
    run([&](LayoutDialog& d) {
        choose(d, ShType, "Copper Pour");
        EXPECT_TRUE(d.controls.enabled(ShClearance) && d.controls.enabled(ShZOrder) && d.controls.enabled(ShIsolate));
        EXPECT_TRUE(d.controls.enabled(ShWidth));
        choose(d, ShType, "Copper Void");
        EXPECT_FALSE(d.controls.enabled(ShClearance) || d.controls.enabled(ShIsolate));
        EXPECT_TRUE(d.controls.enabled(ShZOrder));
        return press(d, IdCancel);
    });
    // Both type changes of the second run were cancelled, so the kind is still the one the first
    // run stored.
    EXPECT_EQ(getField(shape(id).data(), ObsRec::obsKind), ObsKindGroupKeepout);
}

TEST_F(ShapeSheetTest, GeneralPageWritesNameKindWidthLayerNetAndPourRulesInOneUndoableLevel) {
    const int16_t id = makeShape("AREA1", ObsKindCopper, 1, 254);
    const int16_t net = netNamed(firstNetName().c_str());
    select({id});
    host.answers = {true}; // a clearance below the layer's minimum, taken
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  EXPECT_TRUE(d.controls.enabled(ShName));
                  EXPECT_EQ(d.controls.text(ShName), "AREA1");
                  // Typed in small letters and expected back as "POUR1", since names are stored in
                  // capitals.
                  d.controls.setText(ShName, "pour1");
                  choose(d, ShType, "Copper Pour");
                  d.controls.setText(ShWidth, "0.02");
                  d.controls.setText(ShClearance, "0.03");
                  d.controls.setText(ShZOrder, "-4");
                  d.controls.setText(ShNet, firstNetName());
                  click(d, ShIsolate);
                  // Entry 0 of the layer list is the global layer, so the position in the list
                  // equals the layer number: entry 2 is stored as layer 2.
                  d.controls[ShLayer].selected = 2;
                  return press(d, IdOk);
              }),
              ResultOk);
    const Obs o = shape(id);
    EXPECT_STREQ(NameStr(NameId(getField(o.data(), ObsRec::name))), "POUR1");
    EXPECT_EQ(getField(o.data(), ObsRec::obsKind), ObsKindCopperPour);
    // The expected value goes through the same conversion as the typed text, so the check does not
    // depend on the board's display unit.
    EXPECT_EQ(getField(o.data(), ObsRec::width), UiUnitsToBase("0.02", 0));
    EXPECT_EQ(getField(o.data(), ObsRec::clearance), UiUnitsToBase("0.03", 0));
    EXPECT_EQ(getField(o.data(), ObsRec::setting44), -4);
    EXPECT_EQ(getField(o.data(), ObsRec::net), net);
    EXPECT_EQ(getField(o.data(), ObsRec::layer), 2);
    // The mask looks at two bits together: isolating must leave 0x20 set and 0x40 clear.
    EXPECT_EQ(getField(o.data(), ObsRec::flags) & 0x60, 0x20);
    // A pour without a fill type gets the solid fill.
    EXPECT_EQ(getField(o.data(), ObsRec::fillStyle), 4);
    // Cancel of a second run leaves it so.
    run([](LayoutDialog& d) {
        d.controls.setText(ShName, "OTHER");
        return press(d, IdCancel);
    });
    EXPECT_STREQ(NameStr(NameId(getField(shape(id).data(), ObsRec::name))), "POUR1");
}

// A pour clearance below the minimum clearance of the pour's layer is asked about: No keeps the sheet open
// with nothing stored, Yes stores it; a clearance at or above the minimum is stored without a question.
TEST_F(ShapeSheetTest, APourClearanceBelowItsLayersMinimumIsAskedFirst) {
    const int32_t minimum = UiUnitsToBase("0.05", 0);
    // Layers count from 1 up to and including layerCount. Each record is read first and only one
    // length replaced, so the layer's other rules stay as they were.
    for (int l = 1; l <= head().layerCount; ++l) {
        uint8_t lev[LevRec::size];
        LevGet(l, lev);
        setField(lev, LevRec::length(2), minimum);
        LevPut(l, lev);
    }
    const int16_t id = makeShape("POUR9", ObsKindCopperPour, 1, 254);
    // 0.05 equals the minimum and so is not below it: no question, and it is stored. 0.03 is asked
    // about and answered No, 0.04 is asked about and answered Yes. The case without a question has
    // no answer queued.
    const struct Case {
        const char* id;
        const char* clearance;
        std::deque<bool> answers;
        bool asked, stored;
    } cases[] = {
        {"at the minimum", "0.05", {}, false, true},
        {"below, refused", "0.03", {false}, true, false},
        {"below, taken", "0.04", {true}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Obs before = shape(id);
        select({id});
        host.answers = c.answers;
        host.questions.clear();
        int firstOk = -1;
        const int result = run([&](LayoutDialog& d) {
            d.controls.setText(ShClearance, c.clearance);
            firstOk = press(d, IdOk);
            // A refused OK gives 0 and the script then cancels; any other value already closed the
            // sheet and is passed on as its result.
            return firstOk ? firstOk : press(d, IdCancel);
        });
        EXPECT_EQ(host.questions.size(), c.asked ? 1u : 0u);
        if (c.asked && !host.questions.empty()) {
            EXPECT_NE(host.questions[0].find("layer TOP"), std::string::npos) << host.questions[0];
        }
        EXPECT_EQ(result == ResultOk, c.stored);
        EXPECT_EQ(getField(shape(id).data(), ObsRec::clearance),
                  c.stored ? UiUnitsToBase(c.clearance, 0) : getField(before.data(), ObsRec::clearance));
        // Drops this case's edit, so the next one starts from the pour as it was made and not from
        // the clearance just stored.
        discardLevels();
    }
}

// A part's place outline gives the part its height attribute (COMPHEIGHT) from its height, in
// mils here, as the saved file shows an outside reader; the edit is one level with the outline.
TEST_F(ShapeSheetTest, APartsPlaceOutlineWritesThePartsHeight) {
    TSN_REQUIRE_PYTHON();
    const int16_t id = makeShape("PLACE9", ObsKindComponentOutline, 0, 254);
    Obs o = shape(id);
    // A negative owner is the negated number of the part: -2 makes this the outline of component
    // 2, whose attribute is read below.
    setField(o.data(), ObsRec::owner, int16_t(-2));
    ObsPut(id, o.data());
    select({id});
    ASSERT_EQ(run([&](LayoutDialog& d) {
                  d.controls.setText(ShHeight, "250");
                  return press(d, IdOk);
              }),
              ResultOk);
    // Popping with 1 lets the edits through to the design; a level still held would not be what
    // this test means to save.
    while (AltGetDepth() > 0)
        AltPop(1);
    uint8_t attr[AttrRec::size] = {};
    ASSERT_NE(AttrGet(AttrKeyUser, DbKind::Comp, 2, CompHeightNumber(), attr), 0) << "the height is written";
    // From display units to base units, then to inches, then times 1000 to mils, printed with
    // seven decimals because the attribute is kept as text and compared as text.
    const double mils = UiUnitsToBase("250", 0) * head().inchesPerBase * 1000.0;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.7f", mils);
    EXPECT_STREQ(NameStr(NameId(getField(attr, AttrRec::text))), expected);
    const auto path = dir.path() / "height.qel";
    ASSERT_EQ(engine->save(path.string()), 1) << engine->lastMessage();
    const auto decoded =
        tsn::test::runTool({tsn::test::pythonProgram(),
                            (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(),
                            "decode", path.string()});
    EXPECT_EQ(decoded.exitCode, 0);
    // The line break after the number pins its end, so a longer number that merely begins the same
    // way does not match.
    EXPECT_NE(decoded.output.find(std::string("Attr ") + expected + "\n"), std::string::npos)
        << decoded.output;
}

TEST_F(ShapeSheetTest, ARefusedFillPageLeavesTheGeneralPagesChangesUndone) {
    const int16_t id = makeShape("AREA2", ObsKindCopper, 1, 254);
    select({id});
    const Obs before = header(id);
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  // A good width on the first page, so only the fill page can stand in the way of
                  // OK. The unchanged header then proves that no page is written before all of
                  // them are accepted.
                  d.controls.setText(ShWidth, "0.05");
                  showPage(d, ShapePageFill);
                  EXPECT_TRUE(d.controls.enabled(ShHatchAngle));
                  // -1 and 181 are out of range and "ten" is no number; all three give the same
                  // message.
                  for (const char* angle : {"181", "-1", "ten"}) {
                      d.controls.setText(ShHatchAngle, angle);
                      EXPECT_EQ(press(d, IdOk), 0) << angle;
                      EXPECT_EQ(header(id), before) << angle;
                  }
                  d.controls.setText(ShHatchAngle, "45");
                  // The angle is good by now, so this refusal comes from the clearance and brings
                  // a different message, the fourth in the list checked below.
                  d.controls.setText(ShFillClearance, "x");
                  EXPECT_EQ(press(d, IdOk), 0);
                  return press(d, IdCancel);
              }),
              ResultCancel);
    EXPECT_EQ(header(id), before);
    EXPECT_EQ(host.messages,
              (std::vector<std::string>{dialogText(57683), dialogText(57683), dialogText(57683), dialogText(57682)}));
    // Accepted: the fill as chosen.
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  showPage(d, ShapePageFill);
                  d.controls[ShFillType].selected = 1;
                  d.controls.setText(ShHatchAngle, "45");
                  d.controls.setText(ShFillClearance, "0.01");
                  return press(d, IdOk);
              }),
              ResultOk);
    const Obs o = shape(id);
    // The list position is not the stored value: entry 1 is stored as fill style 2.
    EXPECT_EQ(getField(o.data(), ObsRec::fillStyle), 2);
    EXPECT_EQ(getField(o.data(), ObsRec::setting35), 45);
    // The fill page's clearance ends up in the hatch spacing field, in base units.
    EXPECT_EQ(getField(o.data(), ObsRec::hatchSpacing), UiUnitsToBase("0.01", 0));
}

TEST_F(ShapeSheetTest, FillPageOfAShapeWithoutFillIsDisabledAndNeverWritten) {
    const int16_t id = makeShape("KO1", ObsKindTraceKeepout, 1, 254);
    select({id});
    const Obs before = header(id);
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  showPage(d, ShapePageFill);
                  EXPECT_FALSE(d.controls.enabled(ShFillType) || d.controls.enabled(ShHatchAngle));
                  // The scripted control takes text even while disabled. On a shape with a fill,
                  // 999 would be refused like 181, so an OK that passes shows that the field was
                  // not read.
                  d.controls.setText(ShHatchAngle, "999");
                  return press(d, IdOk);
              }),
              ResultOk);
    // Visiting the page brings one notice, which does not keep the sheet from closing with OK.
    EXPECT_EQ(host.messages, std::vector<std::string>{dialogText(57692)});
    EXPECT_EQ(header(id), before);
    // A pour whose fill page is visited with no entry chosen keeps its solid fill.
    const int16_t pour = makeShape("CP2", ObsKindCopperPour, 1, 254);
    discardLevels();
    select({pour});
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  showPage(d, ShapePageFill);
                  // No entry is chosen and makeShape left the style at 0, so the 4 found below is
                  // written by this run.
                  d.controls[ShFillType].selected = -1;
                  return press(d, IdOk);
              }),
              ResultOk);
    EXPECT_EQ(getField(shape(pour).data(), ObsRec::fillStyle), 4);
}

TEST_F(ShapeSheetTest, AttachingToAPinMovesTheShapeIntoThePartAndANetAsksFirst) {
    ASSERT_GE(head().compCount, 1);
    uint8_t comp[CompRec::size] = {};
    CompGet(1, comp);
    const std::string ref = NameStr(NameId(getField(comp, CompRec::name)));
    const int16_t footprint = getField(comp, CompRec::footprint);
    ASSERT_GE(SymPads(footprint), 1);
    // The pin name is taken from pad 1 of part 1, so the test fits whatever part the board has
    // there.
    uint8_t pad[SymPad::size] = {};
    SymGetPad(comp, 1, pad);
    const std::string pin = NameStr(NameId(getField(pad, SymPad::pinName)));
    const int16_t net = netNamed(firstNetName().c_str());
    // Offset from the part's origin by unequal amounts of opposite sign, so that swapped or
    // mirrored axes would show when the corners are compared. The net is there to make the
    // attachment ask its question.
    const int16_t id = makeShape("PADCU", ObsKindCopper, 1, 254, net, getField(comp, CompRec::x) + 500,
                                 getField(comp, CompRec::y) - 700);
    const int16_t keepout = makeShape("KO2", ObsKindViaKeepout, 1, 254);
    // The whole record with its corners, kept from before any edit as the reference for where the
    // shape lies on the board.
    const Obs board = shape(id);

    // Refusals.
    struct Case {
        const char* name;
        int16_t shape;
        std::string ref, pin;
        int message;
    };
    // The first five are refused with a message. The last is valid throughout and is stopped only
    // by the answer No, so its question is checked instead.
    const Case cases[] = {
        {"unknown part", id, "NOPART99", pin, 57685},
        {"no part", id, "-", pin, 57686},
        {"no pin", id, ref, "", 57687},
        {"unknown pin", id, ref, "NOPIN", 57688},
        {"a keep-out on a pin", keepout, ref, pin, 57680},
        {"the net kept (question answered No)", id, ref, pin, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        discardLevels();
        select({c.shape});
        const Obs before = header(c.shape);
        host.messages.clear();
        host.questions.clear();
        host.answers = {false};
        run([&](LayoutDialog& d) {
            showPage(d, ShapePageAttachment);
            d.controls.setText(ShRefDes, c.ref);
            click(d, ShAttachPin, {ShAttachNone, ShAttachPin});
            d.controls.setText(ShPinName, c.pin);
            EXPECT_EQ(press(d, IdOk), 0);
            return press(d, IdCancel);
        });
        if (c.message) {
            EXPECT_EQ(host.messages, std::vector<std::string>{dialogText(c.message)});
        } else {
            EXPECT_EQ(host.questions, std::vector<std::string>{dialogText(57689)});
        }
        EXPECT_EQ(header(c.shape), before);
    }

    // Yes: attached to the pin, owned by the part, still where it was on the board.
    discardLevels();
    select({id});
    host.answers = {true};
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  showPage(d, ShapePageAttachment);
                  d.controls.setText(ShRefDes, ref);
                  click(d, ShAttachPin, {ShAttachNone, ShAttachPin});
                  d.controls.setText(ShPinName, pin);
                  return press(d, IdOk);
              }),
              ResultOk);
    Obs o = shape(id);
    // Both fields hold negated numbers: net -1 for pad 1 and owner -1 for part 1.
    EXPECT_EQ(getField(o.data(), ObsRec::net), -1);
    EXPECT_EQ(getField(o.data(), ObsRec::owner), -1);
    // Once the shape belongs to the part its corners are relative to it. Turning and shifting them
    // by the part's rotation and position brings them back to the board, where each may be off by
    // 1 from rounding.
    ObsRotate(o.data(), getField(comp, CompRec::x), getField(comp, CompRec::y), getField(comp, CompRec::rotation));
    for (int i = 0; i < 5; ++i) {
        const size_t at = ObsRec::corners.at(i);
        EXPECT_NEAR(getField(o.data() + at, ObsCorner::x), getField(board.data() + at, ObsCorner::x), 1) << i;
        EXPECT_NEAR(getField(o.data() + at, ObsCorner::y), getField(board.data() + at, ObsCorner::y), 1) << i;
    }
    // The sheet shows the attachment; "-" for the net keeps it; None takes it away.
    select({id});
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  // A pin attachment shows as "-" in the net field, so an OK with nothing typed
                  // must not read that as taking the pin away.
                  EXPECT_EQ(d.controls.text(ShNet), "-");
                  EXPECT_EQ(d.controls.text(ShRefDes), ref);
                  EXPECT_EQ(d.controls.text(ShPinName), pin);
                  EXPECT_TRUE(d.controls.checked(ShAttachPin));
                  return press(d, IdOk);
              }),
              ResultOk);
    EXPECT_EQ(getField(shape(id).data(), ObsRec::net), -1);
    select({id});
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  showPage(d, ShapePageAttachment);
                  // Two things are undone here: None releases the pin, and "-" as the part's name
                  // takes the shape out of the part, leaving no net and owner 0.
                  click(d, ShAttachNone, {ShAttachNone, ShAttachPin});
                  d.controls.setText(ShRefDes, "-");
                  return press(d, IdOk);
              }),
              ResultOk);
    o = shape(id);
    EXPECT_EQ(getField(o.data(), ObsRec::net), ObsRec::noNet);
    EXPECT_EQ(getField(o.data(), ObsRec::owner), 0);
    // The corner has been moved into the part and back out, rounded each time, so the tolerance is
    // 2 where one move was allowed 1.
    EXPECT_NEAR(getField(o.data() + ObsRec::corners.at(2), ObsCorner::x),
                getField(board.data() + ObsRec::corners.at(2), ObsCorner::x), 2);
}

TEST_F(ShapeSheetTest, AssigningANetToAPinAttachedShapeAsksFirst) {
    // Net -1 and, set below, owner -1 attach the shape to pad 1 of part 1 without going through
    // the sheet.
    const int16_t id = makeShape("PINCU", ObsKindCopper, 1, 254, -1);
    uint8_t comp[CompRec::size] = {};
    CompGet(1, comp);
    Obs o = shape(id);
    setField(o.data(), ObsRec::owner, int16_t(-1));
    ObsPut(id, o.data());
    select({id});
    const Obs before = header(id);
    // The first OK uses up the No and leaves the sheet open with the net still typed; the second
    // OK asks again and gets the Yes, which makes two questions.
    host.answers = {false, true};
    run([&](LayoutDialog& d) {
        d.controls.setText(ShNet, firstNetName());
        EXPECT_EQ(press(d, IdOk), 0);
        EXPECT_EQ(header(id), before);
        return press(d, IdOk);
    });
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(getField(shape(id).data(), ObsRec::net), netNamed(firstNetName().c_str()));
}

TEST_F(ShapeSheetTest, NewShapePresetsAndTheFirstPageRequest) {
    // Made with layer 0 and width 0, so any other value found later comes from the preset.
    const int16_t id = makeShape("NEW1", ObsKindOther, 0, 0);
    // A parts keep-out starts in group 1 and, asked to, closes at once with OK.
    select({id});
    ShapeSheetRequest request;
    request.presetKind = ObsKindGroupKeepout;
    request.confirmAtOnce = true;
    // No script is queued, because a preset that is accepted at once closes without showing the
    // sheet.
    EXPECT_EQ(RunShapePropertySheet(host, request), ResultOk);
    EXPECT_EQ(getField(shape(id).data(), ObsRec::obsKind), ObsKindGroupKeepout);
    EXPECT_EQ(getField(shape(id).data(), ObsRec::width), 1);
    // Copper takes the current layer; the attachment page opens first when asked.
    select({id});
    // Resetting the whole request also clears confirmAtOnce, so this time the sheet is shown and
    // the script can look at it.
    request = {};
    request.presetKind = ObsKindCopper;
    request.currentLayer = 2;
    request.firstPage = ShapePageAttachment;
    run(
        [&](LayoutDialog& d) {
            EXPECT_EQ(d.caption(), "Add Shape") << "a shape being added";
            EXPECT_EQ(d.firstPage(), ShapePageAttachment);
            EXPECT_EQ(d.controls.at(ShType).items[size_t(d.controls.at(ShType).selected)], "Copper");
            EXPECT_EQ(d.controls.at(ShLayer).selected, 2);
            EXPECT_TRUE(d.controls.enabled(ShAttachPin));
            return press(d, IdCancel);
        },
        request);
    // A new free trace takes its width as shown, at once.
    const int16_t trace = makeShape("NEW2", ObsKindOther, 0, 0);
    discardLevels();
    select({trace});
    request = {};
    request.presetKind = ObsKindFreeTrace;
    request.confirmAtOnce = true;
    EXPECT_EQ(RunShapePropertySheet(host, request), ResultOk);
    EXPECT_EQ(getField(shape(trace).data(), ObsRec::obsKind), ObsKindFreeTrace);
    // The shape was made with width 0, which a free trace may not have, so a value above 0 shows
    // that the sheet's own width was stored.
    EXPECT_GT(getField(shape(trace).data(), ObsRec::width), 0);
    // Copper with no layer to take is refused, and the sheet is shown.
    const int16_t copper = makeShape("NEW3", ObsKindOther, 0, 0);
    discardLevels();
    select({copper});
    request = {};
    request.presetKind = ObsKindCopper;
    // Layer 0 is the global layer, where copper is refused. The immediate OK therefore fails with
    // one message, and the sheet opens for the script to cancel.
    request.currentLayer = 0;
    request.confirmAtOnce = true;
    int shown = 0;
    host.messages.clear();
    host.scripts.push_back([&](LayoutDialog& d) {
        ++shown;
        return press(d, IdCancel);
    });
    EXPECT_EQ(RunShapePropertySheet(host, request), ResultCancel);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(host.messages.size(), 1u);
    // Without a selection nothing is shown.
    discardLevels();
    // Returns ResultCancel with no script queued, as there is no shape to edit.
    EXPECT_EQ(RunShapePropertySheet(host, {}), ResultCancel);
}

TEST_F(ShapeSheetTest, SeveralShapesTakeTheTypedValuesAndKeepTheirOwnFlagsAndNames) {
    const int16_t a = makeShape("A1", ObsKindCopperPour, 1, 254);
    // The widths differ on purpose: the sheet then shows an empty width, and an empty field must
    // leave each shape its own value.
    const int16_t b = makeShape("B1", ObsKindCopperPour, 1, 300);
    Obs o = shape(b);
    // Set in the design before select copies the record into a level. Only this shape has the bit,
    // so writing one common value to both would be noticed.
    setField(o.data(), ObsRec::flags, int16_t(0x40));
    ObsPut(b, o.data());
    select({a, b});
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  EXPECT_FALSE(d.controls.enabled(ShName));
                  EXPECT_EQ(d.controls.text(ShName), "2 shapes selected");
                  EXPECT_EQ(d.controls.text(ShWidth), "");
                  EXPECT_FALSE(d.controls.enabled(ShNet));
                  // The only field typed into, so it is the only value the two shapes should share
                  // afterwards.
                  d.controls.setText(ShZOrder, "3");
                  return press(d, IdOk);
              }),
              ResultOk);
    for (const int16_t id : {a, b})
        EXPECT_EQ(getField(shape(id).data(), ObsRec::setting44), 3);
    EXPECT_EQ(getField(shape(a).data(), ObsRec::width), 254);
    EXPECT_EQ(getField(shape(b).data(), ObsRec::width), 300);
    EXPECT_EQ(getField(shape(b).data(), ObsRec::flags), 0x40);
    EXPECT_STREQ(NameStr(NameId(getField(shape(b).data(), ObsRec::name))), "B1");
}

TEST_F(ShapeSheetTest, TheSavedDesignCarriesTheEditsForAnOutsideReader) {
    TSN_REQUIRE_PYTHON();
    const int16_t id = makeShape("SAVE1", ObsKindCopper, 1, 254);
    select({id});
    ASSERT_EQ(run([&](LayoutDialog& d) {
                  d.controls.setText(ShName, "kept1");
                  choose(d, ShType, "Height Keep Out");
                  // A height keep-out holds its height in the width field, so the reader's "width"
                  // below is expected to be 25 display units in base units.
                  d.controls.setText(ShHeight, "25");
                  d.controls[ShLayer].selected = 0;
                  return press(d, IdOk);
              }),
              ResultOk);
    // The edits must be popped into the design before the save, or the reader would not find the
    // shape under its new name.
    while (AltGetDepth() > 0)
        AltPop(1);
    const auto path = dir.path() / "saved.qel";
    ASSERT_EQ(engine->save(path.string()), 1) << engine->lastMessage();
    // The one-line program gets the reader's folder and the saved file as arguments and prints the
    // matching shapes as JSON. It looks for KEPT1 in capitals, although the name was typed as
    // "kept1".
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import sys, json; sys.path.insert(0, sys.argv[1]); import board_records as b; "
         "print(json.dumps([o for o in b.read(sys.argv[2])['obs'] if o['name'] == 'KEPT1']))",
         (tsn::test::projectDir() / "layout/edit/tests").string(), path.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("\"kind\": 9"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"layer\": 0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"width\": " + std::to_string(UiUnitsToBase("25", 0))), std::string::npos)
        << r.output;
}

} // namespace
