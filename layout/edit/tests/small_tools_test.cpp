// The error, drill chart and origin tools, find and go to, and artwork mode's refresh and
// highlight.
#include "edit_fixture.h"

#include "board_generator.h"

#include "pcb/edit/art_mode.h"
#include "pcb/edit/find_goto.h"
#include "pcb/edit/small_tools.h"
#include "pcb/messages.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/sym_rec.h"
#include "boarddb/units.h"

#include <algorithm>
#include <optional>

namespace edittest {
namespace {

using namespace boarddb;

// The record starts zeroed, so the fields not set here, the flags among them, are zero and a new
// marker is not yet marked as good. In a fresh design the ids run 1, 2, 3 in the order of the
// calls, and the tests below name markers by those numbers.
int addMarker(Point at, uint8_t layer, uint8_t type = 2) {
    uint8_t m[ErrorRec::size] = {};
    setField(m, ErrorRec::x, at.x);
    setField(m, ErrorRec::y, at.y);
    setField(m, ErrorRec::layer, layer);
    setField(m, ErrorRec::errorType, type);
    const int id = DbErrorCreate();
    DbErrorPut(id, m);
    return id;
}

// Each test gets its own design, so marker ids start from 1 again. It has four layers because the
// picking test needs a marker on layer 3.
struct SmallToolsTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        newDesign(4);
        makeView();
    }
    // Looks through the open edit entries and gives the id of the first marker among them, or 0
    // when none is held. It can't show that several are held; the box test walks the entries
    // itself for that.
    int heldMarker() {
        for (const auto& e : pcb::edit::entries())
            if (e.view.kind == DbKind::Error)
                return e.view.id;
        return 0;
    }
};

// Both markers lie within reach of the click. The one on layer 3 is one unit nearer in the plane,
// so it would win if distance alone decided; the distance between the layers has to outweigh that
// unit.
TEST_F(SmallToolsTest, AMarkerIsPickedWithinATenthOfAnInchAndAnotherLayerCountsFarther) {
    const int32_t tenth = pcb::edit::inchesToBase(0.1);
    const int near = addMarker({tenth, 0}, 1);
    addMarker({-tenth + 1, 0}, 3); // 1 nearer, but two layers from the current one
    tool(pcb::tool::Error);
    host->window().layer = 1;
    click(0, 0);
    EXPECT_EQ(heldMarker(), near) << "exactly a tenth of an inch away";
    escape();
    // From here each marker is about 3.16 tenths of an inch away (one across, three up), well past
    // the limit, so the click must hold nothing.
    click(0, 3 * tenth);
    EXPECT_EQ(heldMarker(), 0);
}

TEST_F(SmallToolsTest, NextErrorWrapsAndKnownGoodAndDeleteAreUndoable) {
    addMarker({0, 0}, 1);
    addMarker({5000, 0}, 1);
    tool(pcb::tool::Error);
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        // Each round sends Next Error, notes the marker held and lets it go, so the next round
        // starts with nothing held and the step forward can't depend on an open selection.
        command(34442);
        shown.push_back(heldMarker());
        escape();
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 1})) << "after the last marker Next Error starts again";

    // The click takes marker 1 at the origin, and the command then acts on that held marker. The
    // flag is read back from the database, not from the held entry.
    click(0, 0);
    command(31122); // known good
    uint8_t m[ErrorRec::size];
    DbErrorGet(1, m);
    EXPECT_EQ(getField(m, ErrorRec::flags) & ErrorFlagAuthorised, ErrorFlagAuthorised);
    click(5000, 0);
    command(31210);
    // One of the two markers is deleted, and a single undo must bring the count from 1 back to 2.
    EXPECT_EQ(designHeader().errorCount, 1);
    undo();
    EXPECT_EQ(designHeader().errorCount, 2);
}

// Mark as Good DRC (Ctrl+E) reaches the tool itself, not its call-back: it takes the held
// marker, else the one under the pointer, else nothing.
TEST_F(SmallToolsTest, MarkAsGoodFromTheToolMarksTheHeldMarkerOrTheOneUnderThePointer) {
    addMarker({0, 0}, 1);
    addMarker({5000, 0}, 1);
    addMarker({20000, 0}, 1);
    tool(pcb::tool::Error);
    host->window().layer = 1;
    // Reads the marker from the database at each call, so it shows what has been stored at that
    // moment and not what the selection holds.
    const auto good = [](int id) {
        uint8_t m[ErrorRec::size];
        DbErrorGet(id, m);
        return (getField(m, ErrorRec::flags) & ErrorFlagAuthorised) != 0;
    };
    // Marker 1 is held while the pointer goes to marker 3. Marking must change 1 and leave 3
    // alone, which tells the held marker from the one under the pointer.
    click(0, 0);
    moveTo(20000, 0); // the held marker counts, not the one under the pointer
    EXPECT_EQ(pcb::ErrorSelectTool(31122), 1);
    EXPECT_TRUE(good(1));
    EXPECT_FALSE(good(3));
    EXPECT_EQ(depth(), 0) << "the selection ends with the marking";
    // Nothing is held any more, so the marker under the pointer, number 2, is the one to be
    // marked.
    moveTo(5000, 0);
    EXPECT_EQ(pcb::ErrorSelectTool(31122), 1);
    EXPECT_TRUE(good(2));
    // The pointer is now far from all three markers. The command still returns 1, so a result of 1
    // means it was dealt with, not that a marker changed.
    moveTo(50000, 50000);
    EXPECT_EQ(pcb::ErrorSelectTool(31122), 1) << "nothing near: taken, nothing marked";
    EXPECT_FALSE(good(3));
    EXPECT_EQ(depth(), 0);
}

TEST_F(SmallToolsTest, ABoxTakesTheMarkersInsideItAndDeleteTakesThemAllInOneUndo) {
    addMarker({0, 0}, 1);
    addMarker({4000, 2000}, 1);
    addMarker({20000, 0}, 1);
    tool(pcb::tool::Error);
    // The box spans -1000 to 5000 across and -1000 to 3000 up: markers 1 and 2 lie inside, and
    // marker 3 at x 20000 lies outside.
    drag({-1000, -1000}, {5000, 3000});
    std::vector<int> held;
    for (const auto& e : pcb::edit::entries())
        if (e.view.kind == DbKind::Error)
            held.push_back(e.view.id);
    // The order of the entries is not part of what is tested, so the ids are sorted before they
    // are compared.
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (std::vector<int>{1, 2})) << "the marker outside the box stays out";
    // Both held markers go with one command, 3 down to 1, and one undo must bring back both; a
    // level for each marker would leave the count at 2.
    command(31210);
    EXPECT_EQ(designHeader().errorCount, 1);
    undo();
    EXPECT_EQ(designHeader().errorCount, 3);
    drag({30000, 30000}, {31000, 31000});
    EXPECT_EQ(heldMarker(), 0) << "an empty box holds nothing";
    EXPECT_EQ(depth(), 0) << "and leaves no level open";
}

// A refused page returns 0, names in its focus field the control to go back to (2113 for the
// height, 2114 for the width) and stores nothing. In the third case the height "10" is good but
// the width "x" is not, and the height must stay unstored too.
TEST_F(SmallToolsTest, TheDrillChartPageStoresNotSetForAnEmptyFieldAndRefusesZero) {
    struct Case {
        std::string height, width;
        int result;
        int32_t storedHeight;
        int focus;
    } cases[] = {
        {"", "", 1, DbNoValue, 0},
        {"0", "", 0, -1, 2113},
        {"10", "x", 0, -1, 2114},
        {"20", "5", 1, UiUnitsToBase("20", 0), 0},
    };
    for (const Case& c : cases) {
        DbRec h = designHeader();
        // The height is set to -1 before each case, so a page that was refused shows by the -1
        // still being there.
        h.drillTextHeight = -1;
        DbPut(&h);
        pcb::DrillChartPage page{c.height, c.width};
        EXPECT_EQ(pcb::drillChartPageApply(page, 1), c.result) << c.height << "|" << c.width;
        EXPECT_EQ(page.focus, c.focus) << c.height << "|" << c.width;
        const int32_t stored = designHeader().drillTextHeight; // a packed field: compare a copy
        EXPECT_EQ(stored, c.storedHeight) << c.height << "|" << c.width;
    }
    pcb::DrillChartPage page;
    EXPECT_EQ(pcb::drillChartPageApply(page, 2), 1);
}

TEST_F(SmallToolsTest, TheDrillChartGoesWhereClickedAndCancelReturnsToTheToolBefore) {
    // The text tool is made current first, so that there is a known tool for the cancel at the end
    // to return to.
    tool(pcb::tool::Text);
    tool(pcb::tool::DrillChart);
    click(1230, 4560);
    EXPECT_EQ(designHeader().drillChartPos[0], 1230);
    EXPECT_EQ(designHeader().drillChartPos[1], 4560);
    escape();
    EXPECT_EQ(host->window().tool, pcb::tool::Text);
}

// The datum goes to a multiple of 100 near the pointer, and the design shifts by the difference.
// If the pointer's x of 1230 becomes a datum of 1200, the corner at 1000 moves to 970; if it
// becomes 1300, the corner moves to 1070. Either way the shift stays under one step of 100.
TEST_F(SmallToolsTest, ADatumOffTheCommonGridMovesTheDesignByLessThanAStep) {
    DbRec h = designHeader();
    // A design that lies in the workspace as a saved one does (the undo file is a save).
    h.minX = h.minY = 0;
    h.maxX = h.maxY = 100000;
    h.gridDiv = 100;
    h.placeGrid[0] = h.placeGrid[1] = 100;
    h.shapeGrid[0] = h.shapeGrid[1] = 100;
    DbPut(&h);
    const int o = addObstacle(ObsKindDetail, 1, {{1000, 1000}, {2000, 1000}});
    tool(pcb::tool::FootprintOrigin);
    // A pointer off the grid: the window's grid is the placement grid, so set it finer first.
    host->window().gridX = host->window().gridY = 10;
    pcb::edit::pointerSet({1230, 1270});
    command(pcb::cmd::Pick);
    // The header is read again because h is a copy from before the command.
    const DbRec now = designHeader();
    EXPECT_EQ(now.datumX % 100, 0);
    EXPECT_EQ(now.datumY % 100, 0);
    const Point moved = cornersOf(obstacle(o))[0];
    EXPECT_LT(std::abs(moved.x - 1000), 100);
    EXPECT_LT(std::abs(moved.y - 1000), 100);
    // Ties the two results together without fixing which way the rounding goes: the outline must
    // move by exactly what the datum was moved from the pointer.
    EXPECT_EQ(moved.x - 1000, now.datumX - 1230);
    undo();
    EXPECT_EQ(cornersOf(obstacle(o))[0], (Point{1000, 1000})) << "one undo takes the move back";
}

// A generated board of nine components, opened in artwork mode, so that designators such as U1 to
// U4 and their pads exist to be found.
struct FindTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        pcbgen::BoardShape shape;
        shape.components = 9;
        pcbgen::newGeneratedBoard(shape);
        startArtwork();
    }
    // Reads the pad's place straight from the database, so the expected points don't depend on the
    // parser under test. The component and the pin must exist, as neither lookup is checked.
    Point pad(const char* comp, int pin) {
        uint8_t c[CompRec::size];
        CompGet(CompFind(comp), c);
        uint8_t p[SymPad::size];
        SymGetPad(c, pin, p);
        return {getField(p, SymPad::x), getField(p, SymPad::y)};
    }
};

TEST_F(FindTest, TheTextNamesAPinACoordinateADesignatorOrAPattern) {
    DbRec h = designHeader();
    // A datum away from zero shows that typed coordinates count from it: 1200, 4200 must lead to
    // 1700, 3900 in the design.
    h.datumX = 500;
    h.datumY = -300;
    DbPut(&h);
    // The base units are turned into the units a user would type. With a displayFactor of 0.01,
    // say, perUnit is 100 and the text becomes "12, 42".
    const double perUnit = 1.0 / h.displayFactor;
    const std::string pair = std::to_string(int(1200 / perUnit)) + ", " + std::to_string(int(4200 / perUnit));
    struct Case {
        std::string text;
        std::optional<Point> want;
        bool wildCard;
    } cases[] = {
        {"U2.2", pad("U2", 2), false}, {"U2.99", pad("U2", 1), false}, // no pin 99: U2's pad 1
        {"u3", pad("U3", 1), false},   {pair, Point{1200 + 500, 4200 - 300}, false},
        {"U*", pad("U1", 1), true},    {"Q7", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const pcb::FindResult r = pcb::FindGotoParse(c.text);
        EXPECT_EQ(r.target.has_value(), c.want.has_value()) << c.text;
        // The points are compared only when both are present, since reading an empty optional is
        // undefined; a mismatch in presence has been reported above.
        if (r.target && c.want) {
            EXPECT_NEAR(r.target->x, c.want->x, 1) << c.text;
            EXPECT_NEAR(r.target->y, c.want->y, 1) << c.text;
        }
        EXPECT_EQ(r.wildCard, c.wildCard) << c.text;
    }
}

TEST_F(FindTest, TheCommandMovesThePointerThereAndANameNotFoundKeepsTheDialogOpen) {
    auto& dialogs = pcb::scriptedEditDialogHost();
    // One command uses up both scripts. The first text is refused and the dialog stays open, so
    // the second script runs in the same dialog and its pin is the one reached.
    dialogs.scripts = {[](pcb::EditForm& f) { f.at(pcb::editctl::FindItem).text = "nothing here"; },
                       [](pcb::EditForm& f) { f.at(pcb::editctl::FindItem).text = "U4.1"; }};
    command(30202);
    EXPECT_EQ(dialogs.refusals.size(), 1u);
    EXPECT_EQ((Point{host->window().snapX, host->window().snapY}), pad("U4", 1));
    EXPECT_EQ(pcb::preferences().ANYANGLEROUTING, 0) << "restored after the move";
}

struct ArtModeTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        newDesign(2);
    }
};

// The three cases sit on both sides of the limit: 250 entries in a level still repaint, and 251
// restart the mode.
TEST_F(ArtModeTest, ARefreshRestartsForStructuralEditsOrMoreThan250EntriesAndElseRepaints) {
    const int o = addObstacle(ObsKindDetail, 1, {{0, 0}, {100, 0}});
    struct Case {
        int entries;
        bool restart;
    } cases[] = {{1, false}, {250, false}, {251, true}};
    for (const Case& c : cases) {
        AltPush();
        Bytes rec = obstacle(o);
        // The first entry is the real obstacle; the others carry the same record under ids from
        // 1001 up, as only the number of entries matters here.
        for (int i = 0; i < c.entries; ++i)
            AltPut(DbKind::Obs, i == 0 ? o : 1000 + i, 0, rec.data());
        host->repaints = 0;
        const int tool = host->window().tool;
        // The tool is set to 0 so that a restart can be seen by its being set again; the saved one
        // is put back afterwards.
        host->window().tool = 0;
        pcb::artRefresh();
        // A restart runs the mode's start again, which makes the component tool current.
        EXPECT_EQ(host->window().tool != 0, c.restart) << c.entries;
        host->window().tool = tool;
        // The level is closed so that the next case counts only its own entries.
        pcb::edit::popAll(0);
    }
}

TEST_F(ArtModeTest, TheHighlightToggleDrawsOnceAndForgetsOnRequest) {
    EXPECT_EQ(pcb::artHighlightSelection(3), 1);
    EXPECT_TRUE(pcb::artHighlightShown());
    EXPECT_EQ(pcb::artHighlightSelection(3), 1);
    EXPECT_EQ(pcb::artHighlightSelection(4), 1);
    EXPECT_FALSE(pcb::artHighlightShown());
    // The highlight is shown again first, so that op 6 has something to forget.
    pcb::artHighlightSelection(3);
    EXPECT_EQ(pcb::artHighlightSelection(6), 1);
    EXPECT_FALSE(pcb::artHighlightShown());
    EXPECT_EQ(pcb::artHighlightSelection(7), 0) << "another op is refused, not fatal";
}

TEST_F(ArtModeTest, RoutingCommandsReplayInRouteModeAndTheToolIsRemembered) {
    // With the text tool current before the command, the remembered tool can be told from the one
    // route mode starts with.
    tool(pcb::tool::Text);
    command(30270);
    EXPECT_EQ(host->window().mode, pcb::ModeRoute);
    EXPECT_EQ(pcb::dispatchState().previousTool, pcb::tool::Text);
}

// Autoroute Board clears the route choice and sends the route/artwork switch, then the route
// command; the switch is a toggle whose outcome depends on the route choice and on placement mode,
// so the command may land in artwork mode, which must take it to route mode once and not hand it
// back to itself. Autoroute Area sends its command alone. On a design with no pass to run, the
// board's run ends at once with its summary and goes back to the mode it came from.
TEST_F(ArtModeTest, AnAutorouteCommandReachesRouteModeFromEveryEditingState) {
    struct Case {
        const char* what;
        bool placement;
        int chosen;
        int command;
    } cases[] = {
        {"Autoroute Board in artwork mode", false, 1, pcb::cmd::RouteBoard},
        {"Autoroute Board in placement mode", true, 0, pcb::cmd::RouteBoard},
        {"Autoroute Area in artwork mode, route not chosen", false, 0, 30270},
        {"Autoroute Area in artwork mode, route chosen", false, 1, 30270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts artwork mode afresh, so that nothing from the case before decides where
        // the command lands.
        startArtwork();
        if (c.placement)
            command(pcb::cmd::PlaceMode);
        host->window().routeChosen = c.chosen;
        host->boxes.clear();
        // A board run ends at once and returns to the mode it came from, so the mode afterwards
        // proves nothing; the summary box is the evidence instead. The area command stays in route
        // mode, where the mode can be checked directly.
        if (c.command == pcb::cmd::RouteBoard) {
            // The same order as the program's: the choice is cleared, then the switch is sent,
            // then the route command. This replaces the case's own choice.
            host->window().routeChosen = 0;
            command(pcb::cmd::RouteArtwork);
            command(c.command);
            // This has to stop the test, as back() on an empty list is undefined.
            ASSERT_FALSE(host->boxes.empty());
            EXPECT_EQ(host->boxes.back().text, pcb::engineText(50101)) << "the run went through route mode";
        } else {
            command(c.command);
            EXPECT_EQ(host->window().mode, pcb::ModeRoute);
        }
        command(pcb::cmd::Cancel);
        host->window().mode = pcb::ModeArtwork;
    }
}

} // namespace
} // namespace edittest
