// The gestures of the part editor window, and undo and redo through each of them.
#include "part_editor_fixture.h"

#include "capture/arc.h"
#include "capture/cfg_keys.h"
#include "capture/circle.h"
#include "capture/display_layer.h"
#include "capture/gr_window.h"
#include "capture/part_editor/sym_draw.h"
#include "capture/pindef.h"
#include "capture/polyline.h"
#include "capture/recording_draw_env.h"
#include "capture/symdef.h"
#include "capture/zrect.h"

namespace capture::test {
namespace {

class gestures : public partEditorTest {
protected:
    gestures() { EXPECT_EQ(editor.open("", ""), 0); }
    symdef& sym() { return *editor.state.symbol; }
    gprim* lastGraphic() { return sym().graphics.empty() ? nullptr : sym().graphics.back().get(); }
};

TEST_F(gestures, EachDrawingGestureEndsAsTheTableSays) {
    struct row {
        const char* id;
        int command;
        std::vector<std::pair<int, zpoint>> events; // symbol points
        size_t graphics;                            // left in the symbol
    };
    const row cases[] = {
        {"polyline cancelled after its first click",
         symcmd::polyline,
         {{symevent::release, {0, 0}}, {symevent::cancel, {0, 0}}},
         0},
        {"polyline cancelled after two clicks keeps two vertices",
         symcmd::polyline,
         {{symevent::release, {0, 0}}, {symevent::release, {20, 10}}, {symevent::cancel, {0, 0}}},
         1},
        {"rectangle of zero width",
         symcmd::box,
         {{symevent::release, {10, 0}}, {symevent::release, {10, 20}}},
         0},
        {"rectangle", symcmd::box, {{symevent::release, {10, 0}}, {symevent::release, {30, 20}}}, 1},
        {"circle", symcmd::circle, {{symevent::release, {20, 10}}, {symevent::release, {30, 10}}}, 1},
        {"arc through three points",
         symcmd::arc,
         {{symevent::release, {0, 10}}, {symevent::release, {40, 10}}, {symevent::release, {20, 0}}},
         1},
        {"arc cancelled", symcmd::arc, {{symevent::release, {0, 10}}, {symevent::cancel, {0, 0}}}, 0},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.id);
        sym().clearGraphics();
        ASSERT_EQ(editor.runCommand(c.command), 0);
        for (const auto& [event, p] : c.events) {
            editor.act.buttonDown(at(p.x, p.y), false);
            editor.act.doAction(event, at(p.x, p.y));
        }
        EXPECT_EQ(sym().graphics.size(), c.graphics);
        EXPECT_EQ(editor.state.mode, symMode::select);
        if (c.graphics == 1 &&
            std::string(c.id) == "polyline cancelled after two clicks keeps two vertices") {
            EXPECT_EQ(static_cast<polyline*>(lastGraphic())->vertexCount(), 2);
        }
    }
}

TEST_F(gestures, ACircleStaysInsideTheDrawingAndABoxMayBeEmpty) {
    editor.runCommand(symcmd::circle);
    click(at(10, 20));
    click(at(60, 20)); // a radius of 50 would cross x 0
    auto* c = dynamic_cast<circle*>(lastGraphic());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->radius, 10);

    editor.runCommand(symcmd::boundingBox);
    click(at(0, 0));
    click(at(0, 30));
    EXPECT_EQ(sym().width, 0);
    EXPECT_EQ(sym().height, 30);
}

TEST_F(gestures, PinsPlacedOneAfterAnotherTakeTheNextNameAndNumber) {
    editor.runCommand(symcmd::pin);
    click(at(0, 10));
    click(at(0, 20));
    click(at(0, 33)); // snapped to the grid
    editor.act.doAction(symevent::cancel, at(0, 0));
    ASSERT_EQ(sym().pins.size(), 3u);
    EXPECT_STREQ(sym().pins[0]->getName(), "pin1");
    EXPECT_STREQ(sym().pins[0]->getPinNumber(), "1");
    EXPECT_STREQ(sym().pins[1]->getName(), "pin2");
    EXPECT_STREQ(sym().pins[2]->getPinNumber(), "3");
    EXPECT_EQ(sym().pins[2]->pos, (zpoint{0, 30}));
    // Cancel selects the last placed pin.
    ASSERT_EQ(editor.state.selection.pins.size(), 1u);
    EXPECT_EQ(editor.state.selection.pins[0], sym().pins[2].get());
    // Its type changes with the pin shape commands.
    ASSERT_EQ(editor.runCommand(33157), 0); // Clock
    EXPECT_EQ(sym().pins[2]->getShape(), 'c');
    EXPECT_EQ(editor.state.pinShape, 'c');
    // The next Pin command continues from the highest pin number, after a new library too.
    editor.runCommand(symcmd::pin);
    ASSERT_NE(editor.state.floatingPin, nullptr);
    EXPECT_STREQ(editor.state.floatingPin->getName(), "pin4");
    EXPECT_STREQ(editor.state.floatingPin->getPinNumber(), "4");
    editor.act.doAction(symevent::cancel, at(0, 0));
    boxes.answers = {platform::MbResult::No, platform::MbResult::No}; // the work is let go
    ASSERT_EQ(editor.runCommand(symcmd::newLibrary), 0);
    editor.runCommand(symcmd::pin);
    ASSERT_NE(editor.state.floatingPin, nullptr);
    EXPECT_STREQ(editor.state.floatingPin->getName(), "pin1");
    EXPECT_STREQ(editor.state.floatingPin->getPinNumber(), "1");
}

// Add Pin of the pin palette: before any choice the editor's shape stands; an entry chosen
// shapes the pins placed from then on, also when the button is pressed again; an entry
// outside the palette keeps the last choice.
TEST_F(gestures, AddPinTakesTheShapeChosenInThePalette) {
    const struct {
        int entry;
        char shape;
    } cases[] = {{-1, 'n'}, {1, 'b'}, {-1, 'b'}, {99, 'b'}, {7, 'z'}, {11, 'u'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_EQ(editor.addPinFromPalette(c.entry), 0);
        ASSERT_NE(editor.state.floatingPin, nullptr);
        EXPECT_EQ(editor.state.floatingPin->getShape(), c.shape);
        click(at(0, 10 * static_cast<int32_t>(sym().pins.size() + 1)));
        editor.act.doAction(symevent::cancel, at(0, 0));
        EXPECT_EQ(sym().pins.back()->getShape(), c.shape);
    }
    EXPECT_EQ(sym().pins.size(), std::size(cases));
}

TEST_F(gestures, UndoAndRedoStepThroughEveryEdit) {
    editor.runCommand(symcmd::box);
    click(at(0, 0));
    click(at(20, 20));
    editor.runCommand(symcmd::pin);
    click(at(0, 10));
    editor.act.doAction(symevent::cancel, at(0, 0));
    // Drag the pin down by 10.
    editor.act.buttonDown(at(0, 10), false);
    editor.act.doAction(symevent::drag, at(0, 15));
    editor.act.doAction(symevent::release, at(0, 20));
    ASSERT_EQ(sym().pins[0]->pos, (zpoint{0, 20}));
    editor.runCommand(symcmd::selectAll);
    editor.runCommand(symcmd::remove);
    ASSERT_TRUE(sym().pins.empty());
    ASSERT_TRUE(sym().graphics.empty());

    ASSERT_EQ(editor.runCommand(symcmd::undo), 0); // the delete
    EXPECT_EQ(sym().pins.size(), 1u);
    EXPECT_EQ(sym().graphics.size(), 1u);
    ASSERT_EQ(editor.runCommand(symcmd::undo), 0); // the drag
    EXPECT_EQ(sym().pins[0]->pos, (zpoint{0, 10}));
    ASSERT_EQ(editor.runCommand(symcmd::undo), 0); // the pin
    EXPECT_TRUE(sym().pins.empty());
    ASSERT_EQ(editor.runCommand(symcmd::undo), 0); // the box
    EXPECT_TRUE(sym().graphics.empty());
    EXPECT_FALSE(editor.enabled(symcmd::undo));

    ASSERT_EQ(editor.runCommand(symcmd::redo), 0);
    ASSERT_EQ(editor.runCommand(symcmd::redo), 0);
    EXPECT_EQ(sym().graphics.size(), 1u);
    EXPECT_EQ(sym().pins.size(), 1u);
    // A new edit drops what redo held.
    editor.runCommand(symcmd::circle);
    click(at(20, 10));
    click(at(25, 10));
    EXPECT_FALSE(editor.enabled(symcmd::redo));
}

TEST_F(gestures, UndeleteRestackAndPinTypeWorkOnTheSelection) {
    editor.runCommand(symcmd::box);
    click(at(0, 0));
    click(at(20, 20));
    editor.runCommand(symcmd::circle);
    click(at(30, 10));
    click(at(35, 10));
    gprim* circleMade = lastGraphic();
    ASSERT_EQ(sym().graphics.size(), 2u);
    // The circle (selected after drawing) goes to the back, then to the front again.
    ASSERT_EQ(editor.runCommand(symcmd::sendToBack), 0);
    EXPECT_EQ(sym().graphics.front().get(), circleMade);
    ASSERT_EQ(editor.runCommand(symcmd::bringToFront), 0);
    EXPECT_EQ(sym().graphics.back().get(), circleMade);
    EXPECT_FALSE(editor.enabled(symcmd::undelete));
    editor.runCommand(symcmd::remove);
    EXPECT_EQ(sym().graphics.size(), 1u);
    ASSERT_EQ(editor.runCommand(symcmd::undelete), 0);
    EXPECT_EQ(sym().graphics.size(), 2u);
    EXPECT_EQ(editor.state.selection.graphics.size(), 1u);
    // While a pin follows the pointer, Pin Type steps its shape.
    editor.runCommand(symcmd::pin);
    ASSERT_EQ(editor.runCommand(symcmd::pinType), 0);
    ASSERT_EQ(editor.runCommand(symcmd::pinType), 0);
    click(at(0, 10));
    EXPECT_EQ(sym().pins.back()->getShape(), 'c');
}

TEST_F(gestures, DraggingNearTheOriginMovesTheDrawingButNeverOffTheWindow) {
    const zpoint origin = editor.state.origin;
    editor.act.buttonDown(at(1, 1), false);
    editor.act.doAction(symevent::drag, at(-30, -30));
    editor.act.doAction(symevent::release, at(-60, -60));
    EXPECT_EQ(editor.state.origin, (zpoint{0, 0}));
    EXPECT_NE(editor.state.origin, origin);
    EXPECT_FALSE(editor.state.symbolModified());
}

// A part editor state starts at the configured zoom and sets the program's text grid to its own
// (marked changed, so it is saved); its window's prompts obey PROMPT as the schematic's do.
TEST_F(gestures, AStateTakesTheConfiguredZoomAndItsTextGrid) {
    const int64_t zoomWas = cfg::symZoomfactor.value, gridWas = cfg::TEXTGRIDSIZE.value;
    const int promptWas = cfg::PROMPT.value;
    cfg::symZoomfactor.value = 800;
    cfg::TEXTGRIDSIZE.value = 5;
    cfg::TEXTGRIDSIZE.modified = 0;
    {
        symState fresh;
        EXPECT_EQ(fresh.zoom, 800);
        EXPECT_EQ(cfg::TEXTGRIDSIZE.value, kPartEditorTextGrid);
        EXPECT_TRUE(cfg::TEXTGRIDSIZE.modified);
    }
    for (const int on : {1, 0}) {
        cfg::PROMPT.value = on;
        host.prompt = "before";
        editor.runCommand(symcmd::zoomArea);
        EXPECT_EQ(host.prompt != "before", on == 1) << host.prompt;
        editor.runCommand(symcmd::cancel);
    }
    cfg::PROMPT.value = promptWas;
    cfg::symZoomfactor.value = zoomWas;
    cfg::TEXTGRIDSIZE.value = static_cast<int>(gridWas);
}

TEST_F(gestures, AnEmptyWindowMeasuresTheOriginPlusItsMargins) {
    editor.state.symbol.reset();
    EXPECT_EQ(editor.state.extent(), (zpoint{120, 120}));
}

TEST_F(gestures, FunctionKeysSwitchTheirSettingsOnWithoutShiftAndOffWithIt) {
    cfg::symStayOnGrid.value = 1;
    editor.act.onChar(symkey::f6, true);
    EXPECT_EQ(cfg::symStayOnGrid.value, 0);
    editor.act.onChar(symkey::f6, true);
    EXPECT_EQ(cfg::symStayOnGrid.value, 0);
    // Off the grid a pin lands where it is clicked.
    editor.runCommand(symcmd::pin);
    click(at(3, 7));
    EXPECT_EQ(sym().pins.back()->pos, (zpoint{3, 7}));
    editor.act.onChar(symkey::f6, false);
    EXPECT_EQ(cfg::symStayOnGrid.value, 1);
}

TEST_F(gestures, ADerivedSymbolKeepsItsPinsAndGraphics) {
    ASSERT_EQ(editor.open(library(), "R"), 0);
    ASSERT_TRUE(sym().isDerived());
    // The status line says why the drawing commands are off, and where the drawing is edited.
    EXPECT_EQ(host.prompt,
              "R is an alias of RBASE: its pins and graphics are RBASE's. Open RBASE to edit them; "
              "here only R's properties change.");
    EXPECT_FALSE(editor.enabled(symcmd::pin));
    EXPECT_NE(editor.runCommand(symcmd::box), 0);
    editor.runCommand(symcmd::selectAll);
    EXPECT_FALSE(editor.enabled(symcmd::remove));
}

} // namespace
} // namespace capture::test

namespace capture::test {
namespace {

// The editor's picture on the image back end: the symbol, then the selection in its colour.
TEST_F(partEditorTest, ThePictureShowsTheSymbolAndItsSelection) {
    ASSERT_EQ(editor.open(library(), "LM358"), 0);
    grImage env(200, 200);
    auto inkOf = [&env](colorref colour) {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                n += env.image().pixel(x, y) == colour ? 1 : 0;
        return n;
    };
    {
        currentDrawenv scope(&env);
        env.render([&] {
            env.fillBackground(nullptr);
            drawSymbolEditor(editor.state, nullptr);
        });
    }
    const colorref background = env.image().pixel(199, 199);
    EXPECT_GT(200 * 200 - inkOf(background), 100);
    const colorref selected = layerAt(LAYER_SELECTION).info.LineColor;
    EXPECT_EQ(inkOf(selected), 0);
    editor.runCommand(symcmd::selectAll);
    {
        currentDrawenv scope(&env);
        env.render([&] {
            env.fillBackground(nullptr);
            drawSymbolEditor(editor.state, nullptr);
        });
    }
    EXPECT_GT(inkOf(selected), 50);
}

// A pin's name text is picked by itself: clicked where the text stands (away from the pin's
// line), or caught by a box that leaves the pin's connection point outside.
TEST_F(gestures, APinsNameTextIsPickedByAClickOnItAndByABoxAroundIt) {
    recordingDrawenv env; // texts are measured by the window's environment
    currentDrawenv scope(&env);
    editor.runCommand(symcmd::pin);
    click(at(0, 20));
    editor.act.doAction(symevent::cancel, at(0, 0));
    ASSERT_EQ(sym().pins.size(), 1u);
    pindef& pin = *sym().pins[0];
    pin.setName("DATA_OUT_LONG");
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    zbox nameBox;
    pin.nameText.layoutRotated(nameBox, nullptr, nullptr, 0, false);
    nameBox.normalize();
    x1 = nameBox.x1, y1 = nameBox.y1, x2 = nameBox.x2, y2 = nameBox.y2;
    ASSERT_GT(x2 - x1, 20) << "the name reaches well past the pin's line";
    const zpoint onName{x2 - 2, (y1 + y2) / 2};

    editor.state.selection.clear();
    click(at(onName.x, onName.y));
    ASSERT_EQ(editor.state.selection.graphics.size(), 1u);
    EXPECT_EQ(editor.state.selection.graphics[0].item, &pin.nameText);
    EXPECT_EQ(editor.state.selection.graphics[0].pin, &pin);
    EXPECT_TRUE(editor.state.selection.pins.empty());
    EXPECT_EQ(editor.state.selection.contextMenuId(), symmenu::pinTexts);
    // The pin's line still picks the pin.
    click(at(3, 20));
    ASSERT_EQ(editor.state.selection.pins.size(), 1u);
    EXPECT_TRUE(editor.state.selection.graphics.empty());

    // A box dragged from empty space around the name only.
    editor.state.selection.clear();
    const zpoint from{x1 - 1, y1 - 1}, to{x2 + 1, y2 + 1};
    ASSERT_GT(from.x, pin.pos.x) << "the connection point stays outside the box";
    editor.act.buttonDown(at(to.x, to.y), false);
    editor.act.doAction(symevent::drag, at(from.x, from.y));
    ASSERT_EQ(editor.state.mode, symMode::selectRect);
    editor.act.doAction(symevent::release, at(from.x, from.y));
    EXPECT_TRUE(editor.state.selection.pins.empty());
    ASSERT_EQ(editor.state.selection.graphics.size(), 1u);
    EXPECT_EQ(editor.state.selection.graphics[0].item, &pin.nameText);
    EXPECT_TRUE(editor.state.selection.isPinTextSelected(&pin));
}

TEST_F(gestures, ZoomAreaShowsTheDraggedRectangleAndEntirePageTheBox) {
    ASSERT_EQ(editor.runCommand(symcmd::zoomArea), 0);
    EXPECT_EQ(editor.state.mode, symMode::zoomAreaFirst);
    editor.act.buttonDown(at(40, 30), false);
    editor.act.doAction(symevent::drag, at(20, 50));
    EXPECT_TRUE(editor.state.rubberShown);
    editor.act.doAction(symevent::drag, at(10, 60));
    editor.act.doAction(symevent::release, at(10, 60));
    EXPECT_EQ(editor.state.mode, symMode::select);
    EXPECT_FALSE(editor.state.rubberShown);
    const zbox dragged{at(10, 30).x, at(10, 30).y, at(40, 60).x, at(40, 60).y};
    EXPECT_EQ(host.zoomedTo, dragged);
    // A click without a drag, and Esc, zoom nowhere.
    host.zoomedTo = {};
    editor.runCommand(symcmd::zoomArea);
    editor.act.buttonDown(at(5, 5), false);
    editor.act.doAction(symevent::release, at(5, 5));
    editor.runCommand(symcmd::zoomArea);
    editor.act.doAction(symevent::cancel, at(5, 5));
    EXPECT_EQ(editor.state.mode, symMode::select);
    EXPECT_TRUE(host.zoomedTo.isZero());
    ASSERT_EQ(editor.runCommand(symcmd::zoomAll), 0);
    const symdef& sym = *editor.state.symbol;
    EXPECT_EQ(host.zoomedTo,
              (zbox{0, 0, sym.width + editor.state.origin.x + 10, sym.height + editor.state.origin.y + 20}));
}

} // namespace
} // namespace capture::test
