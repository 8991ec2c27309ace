// The scalable views: the engine-command bracket (nested across views, one end per begin on
// every path), each view's own mode, tool and zoom, painting, mouse and keys into the engine,
// the context menu the engine builds through the hooks, navigation (zoom, wheel, scroll bars,
// the zoom drag and panning), and the hooks' fixed windows.
#include "shell_fixture.h"

#include "pcb/shell/command_map.h"

#include "pcb/draw/zoom.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/route/route_mode.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"

#include <cmath>

namespace pcbshell {
namespace {

using ViewTest = ShellFixture;

// Filled by recordCommand while it is installed as the engine's tool callback and searched by
// seen(). It lives outside any test because a plain function cannot carry a test's local, so its
// content stays until someone clears it, and a test must clear it before it plays its input.
std::vector<int> g_seen;
int recordCommand(int command) {
    g_seen.push_back(command);
    return 0;
}

// Tells only that the command arrived at least once since the last clear, not how often or in what
// order.
bool seen(int command) {
    return std::find(g_seen.begin(), g_seen.end(), command) != g_seen.end();
}

// No bracket is open and the engine has no current window left from a view.
void expectNoBracket(pcb::CMainFrame& frame) {
    // Every tab is looked at, not only the one in front, because an operation on the design view
    // can open a bracket on another view and leave it there. The expectations do not stop the
    // test, so one run reports each view whose depth is off.
    for (int i = 0; i < pcb::CPCBEditorView::Tabs; ++i)
        EXPECT_EQ(frame.tabView().view(i).bracketDepth(), 0) << "view " << i;
    EXPECT_EQ(pcb::engine().currentWindow, nullptr);
}

// The first half drives the bracket by hand and follows the engine's current window: design,
// density, design again, then none. The second half runs real operations and asks after each that
// nothing is still open.
TEST_F(ViewTest, BracketsNestAcrossViewsAndEveryOperationEndsWhatItBegan) {
    auto& d = design();
    auto& density = frame->tabView().densityView();
    d.beginEngineCommand();
    EXPECT_EQ(pcb::engine().currentWindow, &d.engineWindow());
    density.beginEngineCommand();
    EXPECT_EQ(pcb::engine().currentWindow, &density.engineWindow());
    density.endEngineCommand();
    EXPECT_EQ(pcb::engine().currentWindow, &d.engineWindow()) << "the inner end gives the outer view back";
    d.endEngineCommand();
    expectNoBracket(*frame);
    d.endEngineCommand(); // unbalanced: refused, nothing restored from thin air
    expectNoBracket(*frame);

    // The brackets above need no design, but the operations below do, so the board is opened only
    // here.
    ASSERT_EQ(open(board()), 1) << lastBox();
    // The middle of the 600 by 400 client area, for operations that ask the window where the
    // pointer is instead of getting it in an event.
    windows[0]->pointerAt = pcb::Pixel{300, 200};
    const auto event = [](pcb::InputKind k, int x, int y, bool shift = false) {
        pcb::InputEvent e;
        e.kind = k;
        e.x = x;
        e.y = y;
        e.shift = shift;
        return e;
    };
    // The operations run in this order on one view, each starting from what the one before left. A
    // gesture of several events carries its own release, so the check that follows sees a finished
    // gesture and not one held halfway.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"paint", [&] { d.paint(); }},
        {"move", [&] { d.onInput(event(pcb::InputKind::Move, 120, 80)); }},
        {"click",
         [&] {
             d.onInput(event(pcb::InputKind::LeftDown, 120, 80));
             d.onInput(event(pcb::InputKind::LeftUp, 120, 80));
         }},
        {"shift click",
         [&] {
             d.onInput(event(pcb::InputKind::LeftDown, 120, 80, true));
             d.onInput(event(pcb::InputKind::LeftUp, 120, 80, true));
         }},
        {"wheel",
         [&] {
             d.onWheel(1, {200, 150});
         }},
        {"zoom all", [&] { frame->runCommand(pcb::ui::ZoomAll); }},
        {"scroll", [&] { d.onScroll(true, pcb::ScrollCode::PageForward, 0); }},
        {"pan",
         [&] {
             d.onInput(event(pcb::InputKind::MiddleDown, 300, 200));
             d.onInput(event(pcb::InputKind::Move, 350, 200));
             // The tick is played by hand between press and release, so the timer's path through
             // the view is checked for its bracket as well.
             d.onPanTimer();
             d.onInput(event(pcb::InputKind::MiddleUp, 350, 200));
         }},
        {"zoom drag",
         [&] {
             // Shift on the press is what makes this a zoom drag and not a pan; the move and the
             // release come without it.
             d.onInput(event(pcb::InputKind::MiddleDown, 300, 200, true));
             d.onInput(event(pcb::InputKind::Move, 300, 150));
             d.onInput(event(pcb::InputKind::MiddleUp, 300, 150));
         }},
        {"context menu", [&] { d.onInput(event(pcb::InputKind::RightDown, 300, 200)); }},
        {"key",
         [&] {
             pcb::InputEvent k;
             k.kind = pcb::InputKind::KeyDown;
             k.key = pcb::key::Delete;
             d.onInput(k);
         }},
        {"design command", [&] { frame->runCommand(32832); }},
        {"tab switch",
         [&] {
             frame->tabView().activateView(2);
             frame->tabView().view(2).paint();
             // Back to the design tab, so that the save after it starts with the same view in
             // front as the other operations.
             frame->tabView().activateView(0);
         }},
        {"save", [&] { doc().fileSave(); }},
    };
    // The trace puts the operation's name on a failure raised inside expectNoBracket, which
    // otherwise knows only the view's number.
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        operation();
        expectNoBracket(*frame);
    }
}

// Zooms the design view, visits the other two tabs and comes back. Mode and tool are read from
// each view's own engine window, while the zoom is read through the one view request, which
// follows the view in front.
TEST_F(ViewTest, EachViewKeepsItsOwnModeToolAndZoom) {
    ASSERT_EQ(open(board()), 1) << lastBox();
    auto& tabs = frame->tabView();
    EXPECT_EQ(design().engineWindow().mode, pcb::ModeArtwork) << "the design view starts in artwork mode";
    EXPECT_EQ(design().engineWindow().tool, pcb::tool::Component);
    design().zoomIn();
    design().zoomIn();
    // Taken while the design view is still in front. After a tab switch the same call answers for
    // another view, so this copy is what the return is compared with.
    const pcb::ViewRequest zoomed = pcb::viewRequest();
    for (const int tab : {1, 2}) {
        SCOPED_TRACE(tab);
        ASSERT_EQ(tabs.activateView(tab), 1);
        tabs.view(tab).paint();
    }
    EXPECT_EQ(tabs.view(1).engineWindow().mode, pcb::ModePlace);
    EXPECT_EQ(tabs.view(1).engineWindow().tool, pcb::tool::Component2);
    EXPECT_EQ(tabs.view(2).engineWindow().mode, pcb::ModeDensity);
    // The loop ended on tab 2, so the request read here is the density view's.
    EXPECT_NE(pcb::viewRequest().width, zoomed.width) << "the density view shows its own window";
    ASSERT_EQ(tabs.activateView(0), 1);
    const pcb::ViewRequest back = pcb::viewRequest();
    // Compared exactly and not within a tolerance: the design view must come back to the very
    // window it had, with no rounding from zooming again.
    EXPECT_EQ(back.centreX, zoomed.centreX);
    EXPECT_EQ(back.centreY, zoomed.centreY);
    EXPECT_EQ(back.width, zoomed.width);
    EXPECT_EQ(back.height, zoomed.height);
    EXPECT_EQ(design().engineWindow().mode, pcb::ModeArtwork);

    // The footprint editor decides which of the two views the engine paints.
    pcb::dispatchState().footprintEditActive = 1;
    design().paint();
    EXPECT_EQ(windows[0]->device().image().pixel(300, 200), 0u)
        << "black while the footprint editor is active";
    // Cleared again because the flag sits in the dispatch state and not in a view, and while it is
    // set the design view paints black.
    pcb::dispatchState().footprintEditActive = 0;
}

// The end of a mode releases the view's drawing record: a drag box it showed is forgotten (the
// next mode does not erase a box that is not there), and the next paint prepares it again.
TEST_F(ViewTest, TheEndOfAModeReleasesTheViewsDrawingRecord) {
    ASSERT_EQ(open(board()), 1);
    auto& d = design();
    // Samples every seventh pixel both ways, 86 columns by 58 rows or 4988 values, which is enough
    // to notice a board drawn differently without comparing the whole image.
    const auto drawn = [&] {
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < 400; y += 7)
            for (int32_t x = 0; x < 600; x += 7)
                pixels.push_back(windows[0]->device().image().pixel(x, y));
        return pixels;
    };
    d.paint();
    const std::vector<uint32_t> first = drawn();
    pcb::EngineView& v = d.viewWindow()->engineView();
    // Set by hand to stand for a drag that was showing its box when the mode ended, so no real
    // drag has to be played.
    v.pointer.boxShown = v.pointer.boxExists = 1;
    d.resetEngineMode();
    EXPECT_EQ(v.pointer.boxShown, 0);
    EXPECT_EQ(v.pointer.boxExists, 0);
    d.paint();
    EXPECT_EQ(drawn(), first) << "the board is drawn again as it was";
}

// Works on one rule record: finds or makes the background rule, then rewrites its value for each
// case and asks for the colour again.
TEST_F(ViewTest, TheBackgroundIsTheFirstBackgroundRulesColourUnlessItCarriesAFlag) {
    ASSERT_EQ(open(board()), 1);
    int rule = 0;
    uint8_t c[boarddb::ColorRec::size] = {};
    // Colour rules are numbered from 1, so 0 can mean that none was found. The loop stops before
    // it reads another record, which leaves c holding the rule that matched; the cases below
    // depend on that.
    for (int n = 1; n <= header().colourCount && !rule; ++n) {
        DbColorGet(n, c);
        if (boarddb::getField(c, boarddb::ColorRec::objectClass) == 0)
            rule = n;
    }
    if (rule == 0) {
        rule = DbColorCreate();
        // All zero bytes also give object class 0, the class the search above looks for, so the
        // new record counts as a background rule.
        std::memset(c, 0, sizeof c);
        DbColorPut(rule, c);
    }
    // A rule of another class before it does not count.
    const int other = DbColorCreate();
    uint8_t layerRule[boarddb::ColorRec::size] = {};
    boarddb::setField(layerRule, boarddb::ColorRec::objectClass, uint8_t(3));
    boarddb::setField(layerRule, boarddb::ColorRec::value, uint32_t(0x00FF00FF));
    DbColorPut(other, layerRule);
    // The top byte holds flags and never reaches the result. With 0x01 in it the colour below
    // still counts, so 0x01ABCDEF gives 0x00ABCDEF; with 0x10 or 0x80 the answer is 0 whatever the
    // lower bytes hold.
    for (const auto& [value, expected] : {std::pair<uint32_t, uint32_t>{0x00123456, 0x00123456},
                                          {0x01ABCDEF, 0x00ABCDEF},
                                          {0x10FFFFFF, 0},
                                          {0x80000001, 0}}) {
        SCOPED_TRACE(value);
        // Only the value changes; the other fields of c go back as they were read.
        boarddb::setField(c, boarddb::ColorRec::value, value);
        DbColorPut(rule, c);
        EXPECT_EQ(pcb::designBackgroundColour(), expected);
    }
}

// Uses two witnesses. The tool callback shows which command a press became, and buttonDrag shows
// whether the engine got the release, since the engine sets it on a press and clears it on a
// release.
TEST_F(ViewTest, ClicksKeysAndTheShiftGesturesReachTheEngineAsTheViewDecides) {
    ASSERT_EQ(open(board()), 1);
    auto& d = design();
    g_seen.clear();
    pcb::engine().toolCallback = &recordCommand;
    pcb::InputEvent e;
    e.x = 200;
    e.y = 150;
    e.kind = pcb::InputKind::LeftDown;
    d.onInput(e);
    EXPECT_TRUE(seen(pcb::cmd::ButtonDown));
    EXPECT_EQ(pcb::inputState().buttonDrag, 1);
    e.kind = pcb::InputKind::LeftUp;
    d.onInput(e);
    EXPECT_EQ(pcb::inputState().buttonDrag, 0) << "the engine saw the release";

    // Shift and a click: the engine sees the press and not the release (Finish goes to the frame).
    e.shift = true;
    e.kind = pcb::InputKind::LeftDown;
    d.onInput(e);
    EXPECT_TRUE(seen(pcb::cmd::PickAdd));
    // Forced to 1 so that the next check can tell the cases apart: a release that reached the
    // engine would bring it to 0, one sent elsewhere leaves it alone.
    pcb::inputState().buttonDrag = 1;
    e.kind = pcb::InputKind::LeftUp;
    d.onInput(e);
    EXPECT_EQ(pcb::inputState().buttonDrag, 1) << "the release went to Finish, not to the engine";
    pcb::inputState().buttonDrag = 0;

    // Shift+Space plays a whole click at the pointer, release included.
    g_seen.clear();
    // A key event has no position of its own here, so the click it plays has to take its place
    // from the window's pointer.
    windows[0]->pointerAt = pcb::Pixel{250, 180};
    pcb::InputEvent space;
    space.kind = pcb::InputKind::KeyDown;
    space.key = pcb::key::Space;
    space.shift = true;
    // Set beforehand for the same reason as above, but now the expected outcome is the opposite:
    // the played release must clear it.
    pcb::inputState().buttonDrag = 1;
    d.onInput(space);
    EXPECT_TRUE(seen(pcb::cmd::PickAdd));
    EXPECT_EQ(pcb::inputState().buttonDrag, 0) << "the engine saw the played release";
    // The callback belongs to the engine and not to this test, so it is taken out before later
    // input can go on recording.
    pcb::engine().toolCallback = nullptr;
}

TEST_F(ViewTest, AKeyBeforeAnyMouseMoveActsWhereThePointerIsNotAtTheBoardsOrigin) {
    ASSERT_EQ(open(board()), 1);
    const pcb::ViewRequest shown = pcb::viewRequest();
    // Opening the board may already have posted commands; only what the keys cause is to be
    // counted.
    host.posted.clear();
    pcb::InputEvent key;
    key.kind = pcb::InputKind::KeyDown;
    key.key = 'S';
    design().onInput(key);
    key.key = 0; // a modifier alone: not the engine's
    design().onInput(key);
    EXPECT_EQ(std::count(host.posted.begin(), host.posted.end(), 34508), 0) << "no re-centre was asked";
    // The second half of the check: the view itself has not moved either, whether by a posted
    // command or directly.
    EXPECT_EQ(pcb::viewRequest().centreX, shown.centreX);
    EXPECT_EQ(pcb::viewRequest().centreY, shown.centreY);
}

TEST_F(ViewTest, TheContextMenuMapsTheEnginesItemsByTheToolsMap) {
    // What the menu depends on beyond this test's own board, set here and put back however the
    // test ends: the router's services and the preferences are the process's, not the fixture's,
    // and the right button opens the menu only with the Microsoft-style preference.
    struct ProcessState {
        // The member initialiser runs before the constructor's body, so this copy is made before
        // the body resets the preferences to their defaults.
        pcb::Preferences preferences = pcb::preferences();
        ProcessState() {
            pcb::preferences() = pcb::Preferences();
            pcb::installRouter(true);
        }
        // A failing ASSERT returns from the test at once; the destructor still runs then, which
        // lines at the end of the test would not.
        ~ProcessState() {
            pcb::installRouter(false);
            pcb::preferences() = preferences;
        }
    } processState;
    ASSERT_EQ(pcb::preferences().MICROSOFT_STYLE, 1);
    // Has to be set before the board is opened, because opening is what picks the view's mode:
    // with it the view comes up in route mode, without it in artwork mode.
    design().engineWindow().routeChosen = 1;
    ASSERT_EQ(open(board()), 1) << lastBox();
    auto& d = design();
    ASSERT_EQ(d.engineWindow().mode, pcb::ModeRoute);
    d.engineCommand(pcb::tool::Track);
    // Queued before the right press, because the menu is shown and answered within that one
    // onInput call.
    host.menuAnswers.push_back(33113); // Select Next
    d.onInput([] {
        pcb::InputEvent e;
        e.kind = pcb::InputKind::RightDown;
        e.x = 300;
        e.y = 200;
        return e;
    }());
    ASSERT_EQ(host.menus.size(), 1u);
    const pcb::ContextMenu& menu = host.menus[0];
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front().id, pcb::ui::EndCommand) << "End Command first (Microsoft style)";
    EXPECT_EQ(menu.front().text, "End Command");
    // Gives end() for an id the menu lacks, so a position must be checked before it is stepped
    // from, as the two assertions below do for the neighbour comparison.
    const auto at = [&](int id) {
        return std::find_if(menu.begin(), menu.end(), [id](const pcb::MenuItem& m) { return m.id == id; });
    };
    ASSERT_NE(at(pcb::ui::MinimizeConnections), menu.end());
    ASSERT_NE(at(pcb::ui::CopyTracks), menu.end());
    EXPECT_EQ(at(pcb::ui::CopyTracks) + 1, at(pcb::ui::MinimizeConnections)) << "Copy Tracks before Minimize";
    EXPECT_NE(at(33113), menu.end()) << "Select Next through the general map";
    EXPECT_TRUE(
        std::any_of(menu.begin(), menu.end(), [](const pcb::MenuItem& m) { return m.isSeparator(); }));
}

// Puts the view's tool, sub-kind and shape kind in place directly and adds one item at a time,
// first through the view and then through the engine host's hooks. No menu is opened, so the item
// list can be read as it was built.
TEST_F(ViewTest, ContextMenuItemsTakeTheirIdAndTextFromTheToolsSituation) {
    ASSERT_EQ(open(board()), 1);
    auto& d = design();
    struct Case {
        const char* id;
        int tool, subKind, shapeKind, command;
        bool kindText;
        int uiId;
        const char* text;
        bool enabled;
    };
    // The first rows share command 34430 and differ only in the situation. With the Component
    // tool, sub-kind 1 gives 32833 "Add Free Via" and 0 gives 33289 "Add"; with Obstacle the id
    // stays 33289 and shape kind 15 or 1 chooses "Add Line" or "Add Board Outline". An item
    // without a UI command stays in the menu but disabled.
    const Case cases[] = {
        {"free via add", pcb::tool::Component, 1, 0, 34430, true, 32833, "Add Free Via", true},
        {"part add", pcb::tool::Component, 0, 0, 34430, true, 33289, "Add", true},
        {"line add", pcb::tool::Obstacle, 0, 15, 34430, true, 33289, "Add Line", true},
        {"outline add", pcb::tool::Obstacle, 0, 1, 34430, true, 33289, "Add Board Outline", true},
        {"matrix without a store", pcb::tool::RowColumn, 0, 0, 31208, false, 33003, "Copy", true},
        {"matrix delete", pcb::tool::RowColumn, 0, 0, 31210, true, pcb::ui::NoCommand, "Delete Matrix",
         false},
        {"no UI command", pcb::tool::Component, 0, 0, 30216, false, pcb::ui::NoCommand, "(no command)",
         false},
        {"layer by its name", 0, 0, 0, 30643, false, 33192, "GND", true},
        {"mirror of the copied routes", pcb::tool::Track, 0, 0, 30220, false, pcb::ui::MirrorParts, "Mirror",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        d.engineWindow().tool = c.tool;
        d.engineWindow().selectFilter = int16_t(c.subKind);
        frame->m_shapeKind = c.shapeKind;
        // The list keeps what earlier cases added; emptied, a size of 1 proves that this call
        // added exactly one item.
        d.contextMenu().clear();
        d.addContextMenuItem(c.command, false, c.kindText);
        ASSERT_EQ(d.contextMenu().size(), 1u);
        EXPECT_EQ(d.contextMenu()[0].id, c.uiId);
        EXPECT_EQ(d.contextMenu()[0].text, c.text);
        EXPECT_EQ(d.contextMenu()[0].enabled, c.enabled);
    }
    // The engine's add item (what the tools' menus add) is named after the tool's kind.
    d.engineWindow().tool = pcb::tool::Dimension;
    d.engineWindow().selectFilter = 0;
    d.contextMenu().clear();
    engineHost->contextMenuAdd(34430);
    ASSERT_EQ(d.contextMenu().size(), 1u);
    EXPECT_EQ(d.contextMenu()[0].text, "Add Dimension");
    // The route's layer sub-menu: one titled entry holding the layer keys by the names given.
    d.engineWindow().tool = pcb::tool::Track;
    d.contextMenu().clear();
    // The ids follow the same mapping as single layer items: 30643 becomes 33192 as in the table
    // above, and 30642 the id before it. The texts are the ones handed in.
    engineHost->contextMenuAddPopup({{30642, "Inner 1"}, {30643, "GND"}});
    ASSERT_EQ(d.contextMenu().size(), 1u);
    const pcb::MenuItem& sub = d.contextMenu()[0];
    EXPECT_FALSE(sub.text.empty());
    EXPECT_EQ(sub.id, 0);
    ASSERT_EQ(sub.popup.size(), 2u);
    EXPECT_EQ(sub.popup[0].id, 33191);
    EXPECT_EQ(sub.popup[0].text, "Inner 1");
    EXPECT_EQ(sub.popup[1].id, 33192);
    EXPECT_EQ(sub.popup[1].text, "GND");
    // An item named by its window command's own text, as route mode's component items are.
    d.engineWindow().tool = pcb::tool::Component;
    d.contextMenu().clear();
    // The same command 31210 was a disabled "Delete Matrix" under the RowColumn tool; under
    // Component it maps to a window command, takes that command's text and is enabled.
    engineHost->contextMenuAddResource(31210);
    ASSERT_EQ(d.contextMenu().size(), 1u);
    EXPECT_EQ(d.contextMenu()[0].text, pcb::uiCommandText(d.contextMenu()[0].id));
    EXPECT_TRUE(d.contextMenu()[0].enabled);
    // Without a view being shown the hooks add nothing.
    frame->tabView().activateView(0);
    pcb::CMainFrame* kept = frame.get();
    // Only the registration goes away. The fixture still owns the frame and the view still exists,
    // so the list can be read after the hook has been called.
    pcb::registerMainFrame(nullptr);
    d.contextMenu().clear();
    pcb::UContextMenuAdd(30026);
    EXPECT_TRUE(d.contextMenu().empty());
    pcb::registerMainFrame(kept);
}

// Covers zooming in steps, by the wheel and to a given factor, all on one view. Each part measures
// from the state just before it or starts over with Zoom All.
TEST_F(ViewTest, ZoomCommandsAndTheWheelKeepWhatTheyPromise) {
    ASSERT_EQ(open(board()), 1);
    auto& d = design();
    std::vector<double> shown; // the display bar's zoom read-out
    frame->displayBar.showZoom = [&shown](double zoom) { shown.push_back(zoom); };
    const pcb::ViewRequest start = pcb::viewRequest();
    d.zoomIn();
    ASSERT_FALSE(shown.empty()) << "zooming moves the display bar's zoom slider";
    EXPECT_DOUBLE_EQ(shown.back(), d.zoomFactor());
    const double zoomedIn = shown.back();
    d.zoomOut();
    EXPECT_LT(shown.back(), zoomedIn);
    // The callback writes into a local vector, while the frame belongs to the fixture and outlives
    // it, so it is detached as soon as the read-outs are checked.
    frame->displayBar.showZoom = nullptr;
    const pcb::ViewRequest back = pcb::viewRequest();
    EXPECT_EQ(back.centreX, start.centreX);
    EXPECT_EQ(back.centreY, start.centreY);
    // Two units are allowed because the size goes through rounding on the way in and again on the
    // way out; the centre has no such excuse.
    EXPECT_NEAR(back.width, start.width, 2);
    EXPECT_NEAR(back.height, start.height, 2);

    // A wheel turn keeps the board point under the pointer where it was, in and out.
    for (const pcb::Pixel p : {pcb::Pixel{100, 100}, pcb::Pixel{300, 200}, pcb::Pixel{560, 380}})
        for (const int notches : {1, -1, 2}) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y) + " by " + std::to_string(notches));
            const auto before = d.clientToBoard(p);
            // Board units per pixel before the turn. The tolerance is two pixels and two units: a
            // window 6000 units wide gives 10 per pixel, so the point may drift by 22 units.
            const double upp = double(header().visMaxX - header().visMinX) / 600;
            d.onWheel(notches, p);
            const auto after = d.clientToBoard(p);
            // Either conversion may come back empty; the test stops here before the results are
            // dereferenced.
            ASSERT_TRUE(before && after);
            EXPECT_NEAR(after->first, before->first, 2 * upp + 2);
            EXPECT_NEAR(after->second, before->second, 2 * upp + 2);
        }
    EXPECT_GT(frame->overviewRefreshes, 0);

    // The zoom factor, and zooming to one (0 counts as the smallest, 0.001).
    frame->runCommand(pcb::ui::ZoomAll);
    EXPECT_NEAR(d.zoomFactor(), 1 / 1.2, 0.05) << "the whole board fills five sixths of the view";
    d.zoomToFactor(4);
    EXPECT_NEAR(d.zoomFactor(), 4, 0.1);
    d.zoomToFactor(0);
    const double smallest = d.zoomFactor();
    d.zoomToFactor(0.001);
    EXPECT_DOUBLE_EQ(d.zoomFactor(), smallest);
}

// Compares the centre before and after each scroll code. A page is the visible size less a tenth
// of the requested one: 1000 visible and 1000 requested move the centre by 900.
TEST_F(ViewTest, ScrollBarsMoveTheCentreByTheTable) {
    ASSERT_EQ(open(board()), 1);
    auto& d = design();
    d.zoomIn();
    // A copy taken after the zoom, so the visible size and the request below describe the same
    // view. Scrolling moves the centre and not the size, which keeps the expected moves good for
    // all cases.
    const DbRec h = header();
    struct Case {
        bool horizontal;
        pcb::ScrollCode code;
        uint32_t position;
        int64_t dx, dy; // expected move of the centre, from the view before
    };
    const pcb::ViewRequest v = pcb::viewRequest();
    const int64_t wv = int64_t(h.visMaxX) - h.visMinX, hv = int64_t(h.visMaxY) - h.visMinY;
    const Case cases[] = {
        {true, pcb::ScrollCode::PageForward, 0, wv - v.width / 10, 0},
        {true, pcb::ScrollCode::PageBack, 0, -(wv - v.width / 10), 0},
        {false, pcb::ScrollCode::PageBack, 0, 0, hv - v.height / 10},
        {false, pcb::ScrollCode::PageForward, 0, 0, -(hv - v.height / 10)},
        {true, pcb::ScrollCode::Other, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        const pcb::ViewRequest before = pcb::viewRequest();
        d.onScroll(c.horizontal, c.code, c.position);
        const pcb::ViewRequest after = pcb::viewRequest();
        EXPECT_NEAR(double(after.centreX) - before.centreX, double(c.dx), 2);
        EXPECT_NEAR(double(after.centreY) - before.centreY, double(c.dy), 2);
    }
    d.onScroll(true, pcb::ScrollCode::Thumb, 0);
    d.onScroll(false, pcb::ScrollCode::Thumb, 0);
    // It is the centre that lands on the board's edge, not the border of the window.
    EXPECT_EQ(pcb::viewRequest().centreX, h.minX) << "thumb 0: the left edge";
    EXPECT_EQ(pcb::viewRequest().centreY, h.maxY) << "thumb 0: the top edge";
}

TEST_F(ViewTest, TheZoomDragShowsItsRatioAndAppliesItOnRelease) {
    struct Case {
        pcb::Pixel start, current;
        int32_t cw, ch;
        const char* label;
        size_t lines;
    };
    // In a client 300 high, 30 pixels up are a tenth of the height, doubled to a fifth, hence
    // "5.00 : 1". Sixty pixels down read "1 : 2.00", while 20 down are too few for a ratio and
    // leave the label empty, though the lines are still drawn.
    const Case cases[] = {
        {{200, 150}, {200, 120}, 400, 300, "5.00 : 1", 8},
        {{200, 150}, {200, 210}, 400, 300, "1 : 2.00", 12},
        {{200, 150}, {200, 170}, 400, 300, "", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const pcb::ZoomDragFeedback f = pcb::zoomDragGeometry(c.start, c.current, c.cw, c.ch);
        EXPECT_EQ(f.label, c.label);
        EXPECT_EQ(f.lines.size(), c.lines);
    }
    ASSERT_EQ(open(board()), 1);
    auto& d = design();
    const pcb::ViewRequest before = pcb::viewRequest();
    pcb::InputEvent e;
    e.kind = pcb::InputKind::MiddleDown;
    // The event is reused for both drags, so shift stays set for every press, move and release
    // that follows.
    e.shift = true;
    e.x = 300;
    e.y = 200;
    d.onInput(e);
    EXPECT_TRUE(d.zoomDragActive());
    e.kind = pcb::InputKind::Move;
    e.y = 220; // 20 pixels down: no zoom
    d.onInput(e);
    EXPECT_TRUE(d.zoomDragFeedback().has_value());
    e.kind = pcb::InputKind::MiddleUp;
    d.onInput(e);
    EXPECT_EQ(pcb::viewRequest().width, before.width) << "a short zoom-out drag does nothing";
    // The first drag left the view alone, so the request saved at the start still serves as the
    // base for this one.
    e.kind = pcb::InputKind::MiddleDown;
    e.y = 200;
    d.onInput(e);
    e.kind = pcb::InputKind::Move;
    e.y = 150; // 50 pixels up in 400: a quarter of the height shown, doubled
    d.onInput(e);
    e.kind = pcb::InputKind::MiddleUp;
    d.onInput(e);
    EXPECT_FALSE(d.zoomDragActive());
    EXPECT_NEAR(double(pcb::viewRequest().width) / before.width, 0.25, 0.02)
        << pcb::viewRequest().width << " x " << pcb::viewRequest().height << " from " << before.width << " x "
        << before.height;
}

// Follows one pan from press to release, checking that what the press changes on the window
// (timer, hidden pointer, capture) is undone by the release.
TEST_F(ViewTest, PanningFollowsThePointerOnTheTimerAndStopsAtTheBoard) {
    ASSERT_EQ(open(board()), 1);
    auto& d = design();
    // Zoomed in so that the board is larger than the view and there is somewhere to pan to.
    d.zoomIn();
    d.zoomIn();
    const pcb::ViewRequest start = pcb::viewRequest();
    pcb::InputEvent e;
    e.kind = pcb::InputKind::MiddleDown;
    e.x = 300;
    e.y = 200;
    d.onInput(e);
    EXPECT_TRUE(windows[0]->panTimer);
    EXPECT_FALSE(windows[0]->pointerShown);
    EXPECT_TRUE(windows[0]->captured);
    ASSERT_TRUE(d.panMarker().has_value());
    EXPECT_EQ(d.panMarker()->arrowheads.size(), 5u);
    e.kind = pcb::InputKind::Move;
    e.x = 400;
    d.onInput(e);
    d.onPanTimer();
    const int32_t step = pcb::viewRequest().centreX - start.centreX;
    EXPECT_GT(step, 0) << "the board moves toward the pointer's side";
    // No further move events: the pointer rests 100 pixels right of the press, and the ticks alone
    // must not carry the window past the board.
    for (int i = 0; i < 400; ++i)
        d.onPanTimer();
    const DbRec h = header();
    // The left edge of the visible window may not pass the right edge of the board, or the view
    // would be empty.
    EXPECT_LE(h.visMinX, h.maxX) << "the visible window still meets the board";
    e.kind = pcb::InputKind::MiddleUp;
    d.onInput(e);
    EXPECT_FALSE(windows[0]->panTimer);
    EXPECT_TRUE(windows[0]->pointerShown);
    EXPECT_FALSE(windows[0]->captured);
}

TEST_F(ViewTest, BroadcastsReachTheirFixedListsAndTheLockCallbackOnlyTheHeldFile) {
    std::vector<int> order;
    // Each pane gets a recorder holding its own number by value and the shared list by reference,
    // so the list shows both who was reached and in what order.
    for (int p = 0; p < int(pcb::Pane::Count); ++p)
        frame->setPane(pcb::Pane(p), [&order, p](int, int, long) { order.push_back(p); });
    EXPECT_EQ(pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30050, 0), 11);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    order.clear();
    EXPECT_EQ(pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30056, 0), 2);
    EXPECT_EQ(order, (std::vector<int>{int(pcb::Pane::PropertiesBar), int(pcb::Pane::Errors)}));
    EXPECT_EQ(pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30046, 0), 2)
        << "the design and footprint views";
    // Compared by difference, as the frame may have counted updates before this point.
    const int before = frame->layerListUpdates;
    EXPECT_EQ(pcb::UBroadcastToPanes(pcb::updateLayerListMessage(), 0, 0), 3);
    EXPECT_EQ(frame->layerListUpdates, before + 1);
    EXPECT_EQ(pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 31111, 0), 0);

    const std::string path = board();
    ASSERT_EQ(open(path), 1);
    EXPECT_EQ(pcb::UFileLockCallback((dir / "other.qel").string().c_str(), 0), 0);
    EXPECT_EQ(pcb::UFileLockCallback(path.c_str(), 0), 0) << "the held file stays locked through the write";
    // The callback answers 0 in every call here, so its result says nothing about the lock; the
    // state of the file does.
    EXPECT_TRUE(platform::isFileLocked(path));
    pcb::CMainFrame* kept = frame.get();
    pcb::registerMainFrame(nullptr);
    EXPECT_EQ(pcb::UFileLockCallback(path.c_str(), 1), 0) << "without a frame nothing happens";
    EXPECT_EQ(pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30050, 0), 0);
    pcb::registerMainFrame(kept);
}

// Runs window commands and reads the outcome in the tool, the preferences and the commands'
// checked state. The two trace commands exclude each other: switching one on takes the check mark
// off the other.
TEST_F(ViewTest, DesignViewCommandsFollowTheirToolRules) {
    ASSERT_EQ(open(board()), 1);
    auto& d = design();
    // A reference to the process's preferences, so the commands' changes show through it and
    // outlast the test unless set again.
    pcb::Preferences& p = pcb::preferences();
    // Part... with the part tool and a sub-kind takes the tool back to parts.
    d.engineWindow().selectFilter = 1;
    frame->runCommand(32832);
    EXPECT_EQ(d.engineWindow().tool, pcb::tool::Component);
    EXPECT_EQ(d.engineWindow().selectFilter, 0);
    // Add Follow makes the track tool current with AUTORIP; Edit Trace switches the flags and
    // keeps the last route tool.
    frame->runCommand(32964);
    EXPECT_EQ(d.engineWindow().tool, pcb::tool::Track);
    EXPECT_EQ(p.AUTORIP, 1);
    EXPECT_EQ(pcb::dispatchState().lastRouteTool, pcb::tool::Track);
    EXPECT_TRUE(frame->commandState(32964).checked);
    frame->runCommand(32928);
    EXPECT_EQ(p.AUTOSEG, 1);
    EXPECT_EQ(p.AUTORIP, 0);
    EXPECT_EQ(pcb::dispatchState().lastRouteTool, pcb::tool::Track);
    EXPECT_FALSE(frame->commandState(32964).checked);
    EXPECT_TRUE(frame->commandState(32928).checked);
    // Fixed values, not the ones found at the start, so that Edit Trace's flags do not carry over
    // into what runs next.
    p.AUTOSEG = 0;
    p.AUTORIP = 1;
}

TEST_F(ViewTest, TheIdleStepRunsOncePerPostedStepInTheDesignView) {
    ASSERT_EQ(open(board()), 1);
    // Static because the step is a lambda without captures, which can reach statics but not the
    // test's locals. The count keeps its value if the test is run again in the same process, hence
    // the reset before use.
    static int steps = 0;
    static pcb::EngineWindow* stepWindow = nullptr;
    steps = 0;
    pcb::engine().idleStep = [] {
        ++steps;
        stepWindow = pcb::engine().currentWindow;
        return 0;
    };
    // Another tab is put in front on purpose: the step must still run with the design view's
    // window as the current one.
    frame->tabView().activateView(2);
    EXPECT_EQ(frame->runCommand(pcb::cmd::IdleStep), 1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(stepWindow, &design().engineWindow()) << "inside the design view's bracket";
    pcb::engine().idleStep = nullptr;
    EXPECT_EQ(frame->runCommand(pcb::cmd::IdleStep), 1) << "a late step finds nothing to run";
    EXPECT_EQ(steps, 1);
    expectNoBracket(*frame);
}

} // namespace
} // namespace pcbshell
