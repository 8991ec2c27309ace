// The commands on the selection's properties (Label, Graphics Properties, Edit Part, Set
// Schematic, Cross Probe Layout), what a double-click and a right click open, and resizing a
// block by its corners, on copies of small designs driven through the window's input; the
// dialogs answered by the scripted host.
#include "editor_session.h"

#include "capture/app_options/options_dialog.h"
#include "capture/attribute.h"
#include "capture/block.h"
#include "capture/commands.h"
#include "capture/dialogs/dialog.h"
#include "capture/dialogs/display_combos.h"
#include "capture/dialogs/display_preferences.h"
#include "capture/dialogs/number_edit.h"
#include "capture/editor/companion_link.h"
#include "capture/editor/context_menu.h"
#include "capture/editor/properties_dialogs.h"
#include "capture/error_reporter.h"
#include "capture/gprim.h"
#include "capture/junction.h"
#include "capture/option_dialogs/attribute_values.h"
#include "capture/option_dialogs/install_option_dialogs.h"
#include "capture/pindef.h"
#include "capture/symdef.h"

namespace capture {
namespace {

// As the user picks an entry of a drawn list: a colour, or the entry of a value (widths,
// styles, arrow heads).
void pickColor(dialog& d, int id, colorref color) {
    COwnColorCbo(d, id).select(2, color);
    d.command(id, notifycode::selectionChange);
}
void pickValue(dialog& d, int id, int32_t value) {
    d.listSelect(id, CColorCombo(d, id).indexOfValue(value));
    d.command(id, notifycode::selectionChange);
}
const listEntry* shownEntry(dialog& d, int id) {
    return d.listEntryAt(id, d.listSelection(id));
}

struct propertiesSession : editorSession {
    int64_t autolabelWas = cfg::autolabel.value;
    void TearDown() override {
        cfg::autolabel.value = static_cast<int>(autolabelWas);
        editorSession::TearDown();
    }
    schSelection& sel() { return act->getState()->selection; }
    copper* wireOf(uint32_t id) {
        schitem* item = pg().findItemById(id);
        return item ? item->getCopper() : nullptr;
    }
    std::string labelOf(uint32_t wireId) {
        copper* c = wireOf(wireId);
        return c && c->labelValue() ? c->labelValue() : "";
    }
    segment* segmentOf(uint32_t wireId) {
        copper* c = wireOf(wireId);
        return c && !c->liveSegments().empty() ? c->liveSegments().front() : nullptr;
    }
    // A wire or bus drawn from a to b with the Wire or Bus command: its id, 0 when none was made.
    uint32_t drawnCopper(zpoint a, zpoint b, bool bus = false) {
        commands.run(*act, bus ? cmd::drawBus : cmd::drawWire);
        clickAt(a);
        pointAt(b);
        clickAt(b);
        commands.run(*act, cmd::cancel);
        for (schitem* item : visibleItems(bus ? static_cast<pageItemList&>(pg().buses) : pg().wires))
            if (copper* c = item->getCopper())
                for (segment* s : c->liveSegments())
                    if (s->hasEnd(a) && s->hasEnd(b))
                        return c->id;
        return 0;
    }
    std::string savedPage() {
        commands.run(*act, cmd::save);
        return firstPageText(readText(file));
    }
    // A box drawn by the Box command; its id.
    // A box (or, with the command, a text box) drawn from corner to corner: its id, 0 for none.
    uint32_t drawBox(zpoint a, zpoint b, int command = cmd::drawBox) {
        commands.run(*act, command);
        click(a);
        input->onMouseMove(device(b).x, device(b).y, 0);
        click(b);
        return sel().items.empty() ? 0 : sel().items.front()->id;
    }
    void doubleClick(zpoint at) {
        const zpoint d = device(at);
        input->onLButtonDown(d.x, d.y, keyflag::left);
        input->onLButtonUp(d.x, d.y, 0);
        input->onLButtonDblClk(d.x, d.y, keyflag::left);
        input->onLButtonUp(d.x, d.y, 0);
    }
    void rightClick(zpoint at) {
        const zpoint d = device(at);
        input->onRButtonDown(d.x, d.y, keyflag::right);
        input->onRButtonUp(d.x, d.y, 0);
    }
};

TEST_F(propertiesSession, LabelFromTheDialogIsWrittenAndUndone) {
    scriptedDialogs dialogs;
    click({150, 100}); // a segment of wire 7, labelled IN
    ASSERT_EQ(sel().items.size(), 1u);
    const int32_t level = pg().undoLevel;
    dialogs.answer([](dialog& d) {
        EXPECT_EQ(d.getItemText(301), "IN") << "the dialog opens on the present label";
        d.setItemText(301, "SIG1");
    });
    commands.run(*act, cmd::label);
    EXPECT_EQ(dialogs.host.shown, std::vector<std::string>{"Label"});
    EXPECT_EQ(labelOf(7), "SIG1");
    EXPECT_TRUE(pg().stateFlags & pageflag::modified);
    EXPECT_TRUE(pageValid());
    const std::string saved = savedPage();
    EXPECT_NE(saved.find("LABEL=SIG1"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("LABEL=IN\n"), std::string::npos) << saved;

    commands.run(*act, cmd::undo);
    EXPECT_EQ(labelOf(7), "IN");
    EXPECT_EQ(pg().undoLevel, level);
    EXPECT_TRUE(pageValid());
    EXPECT_NE(savedPage().find("LABEL=IN\n"), std::string::npos);

    // Cancel changes nothing and makes no undo step.
    click({150, 100});
    dialogs.cancel();
    commands.run(*act, cmd::label);
    EXPECT_EQ(labelOf(7), "IN");
    EXPECT_EQ(pg().undoLevel, level);
}

// Show/Hide Selected Voltages on a wire of several segments, as a bias point leaves it: the value
// is shown on one segment, and whichever segment is picked answers for the wire, so the value is
// hidden (not shown a second time) and shown again, each in one undo step. A value picked alone
// hides the same way.
TEST_F(propertiesSession, SelectedVoltagesOfAnySegmentShowOrHideTheWiresValueInOneStep) {
    copper* wire = wireOf(7);
    ASSERT_NE(wire, nullptr);
    ASSERT_GE(wire->liveSegments().size(), 2u);
    attribute bias("V", "-1.000V");
    bias.setLayers(LAYER_SIM_VOLTAGES, 0);
    wire->setSimValue(&bias, 1);
    // The values of the wire on the page: how many, how many shown.
    const auto values = [&] {
        std::pair<int, int> n{0, 0};
        for (segment* s : wireOf(7)->liveSegments())
            for (attribute* a : *s->attrs)
                if (a->savedValueLayer == LAYER_SIM_VOLTAGES) {
                    ++n.first;
                    n.second += a->isShown() ? 1 : 0;
                }
        return n;
    };
    ASSERT_EQ(values(), std::make_pair(1, 1));
    segment* bare = nullptr;
    for (segment* s : wire->liveSegments())
        if (s->countLayerAttributes(LAYER_SIM_VOLTAGES, nullptr) == 0)
            bare = s;
    ASSERT_NE(bare, nullptr);
    const zpoint middle{(bare->startPoint().x + bare->endPoint().x) / 2,
                        (bare->startPoint().y + bare->endPoint().y) / 2};
    const int32_t level = pg().undoLevel;
    click(middle);
    ASSERT_EQ(sel().items.size(), 1u);
    EXPECT_TRUE(editorFacts(*act->getState()).voltagesSelected);
    commands.run(*act, cmd::biasSelectedVoltages);
    EXPECT_EQ(values(), std::make_pair(1, 0)) << "hidden where it was shown";
    EXPECT_EQ(pg().undoLevel, level + 1);
    EXPECT_TRUE(pg().stateFlags & pageflag::modified);
    EXPECT_TRUE(pageValid());
    click(middle);
    commands.run(*act, cmd::biasSelectedVoltages);
    EXPECT_EQ(values(), std::make_pair(1, 1)) << "shown again, once";
    commands.run(*act, cmd::undo);
    EXPECT_EQ(values(), std::make_pair(1, 0));
    commands.run(*act, cmd::undo);
    EXPECT_EQ(values(), std::make_pair(1, 1));
    EXPECT_EQ(pg().undoLevel, level);
    EXPECT_TRUE(pageValid());

    // The value picked by its text alone.
    segment* carrier = nullptr;
    for (segment* s : wireOf(7)->liveSegments())
        if (s->countLayerAttributes(LAYER_SIM_VOLTAGES, nullptr) > 0)
            carrier = s;
    ASSERT_NE(carrier, nullptr);
    attribute* shown = carrier->attrs->findByName("V");
    sel().selectAttribute(carrier, shown, nullptr);
    sel().items.clear();
    commands.run(*act, cmd::biasSelectedVoltages);
    EXPECT_EQ(values(), std::make_pair(1, 0));
    EXPECT_TRUE(sel().entries.empty());
    commands.run(*act, cmd::undo);
    EXPECT_EQ(values(), std::make_pair(1, 1));

    // Nothing of the layer selected: no step.
    click(middle);
    commands.run(*act, cmd::biasSelectedCurrents);
    EXPECT_EQ(pg().undoLevel, level);
}

TEST_F(propertiesSession, AutomaticLabelsAdvanceAndCancelAsksToGoOn) {
    // Wires 11 and 23 take their names from the ports on them: two wires of their own.
    const uint32_t second = drawnCopper({600, 500}, {700, 500});
    const uint32_t third = drawnCopper({600, 600}, {700, 600});
    ASSERT_NE(second, 0u);
    ASSERT_NE(third, 0u);
    cfg::autolabel.value = 1;
    act->getState()->autoLabel = "D[07]";
    sel().clear();
    sel().selectItem(segmentOf(7));
    sel().selectItem(segmentOf(third));
    commands.run(*act, cmd::label);
    EXPECT_EQ(labelOf(7), "D[07]");
    EXPECT_EQ(labelOf(third), "D[08]");
    EXPECT_EQ(act->getState()->autoLabel, "D[09]");
    EXPECT_TRUE(pageValid());
    commands.run(*act, cmd::undo);
    EXPECT_EQ(labelOf(7), "IN") << "one undo takes back every label of the command";

    // Command 5652 asks even in autolabel mode. The first of three dialogs is cancelled: the
    // user is asked whether to go on (the box's default goes on); the last cancel asks nothing.
    scriptedDialogs dialogs;
    dialogs.cancel();
    dialogs.answer([](dialog& d) { d.setItemText(301, "MID"); });
    dialogs.cancel();
    sel().clear();
    sel().selectItem(segmentOf(7));
    sel().selectItem(segmentOf(second));
    sel().selectItem(segmentOf(third));
    boxes.clear();
    commands.run(*act, cmd::labelAsk);
    EXPECT_EQ(dialogs.host.shown.size(), 3u);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Continue editing selected items?    "), 1);
    EXPECT_EQ(labelOf(7), "IN");
    EXPECT_EQ(labelOf(second), "MID");
    EXPECT_EQ(act->getState()->autoLabel, "MID1") << "a label typed in autolabel mode sets the next one";
    EXPECT_TRUE(pageValid());

    // A bracket that holds other than digits is no index: the label stays as it is.
    dialogs.answer([](dialog& d) { d.setItemText(301, "D[x]"); });
    sel().clear();
    sel().selectItem(segmentOf(third));
    commands.run(*act, cmd::labelAsk);
    EXPECT_EQ(labelOf(third), "D[x]");
    EXPECT_EQ(act->getState()->autoLabel, "D[x]");
}

// Label runs the net's own check on the page: a label a wire or bus cannot carry is refused with
// its message and changes nothing, a name another net of the page carries among them (labels
// join no nets). Wire 7 is free, wire 11 carries the port INP.
TEST_F(propertiesSession, LabelsAreCheckedByTheNetTheyName) {
    const uint32_t data = drawnCopper({600, 500}, {800, 500}, true);
    const uint32_t other = drawnCopper({600, 650}, {800, 650}, true);
    ASSERT_NE(data, 0u);
    ASSERT_NE(other, 0u);
    sel().clear();
    sel().selectItem(segmentOf(data));
    scriptedDialogs dataLabel;
    dataLabel.answer([](dialog& d) { d.setItemText(301, "D[0-3]"); });
    commands.run(*act, cmd::labelAsk);
    ASSERT_EQ(labelOf(data), "D[0-3]");
    const struct {
        uint32_t copperId;
        const char* typed;
        const char* box;   // what the designer reads, the typed label after it
        const char* after; // the label then
    } rows[] = {
        {7, "D[0-3]", "This label specifies more than one signal for a wire", "IN"},
        {11, "MID", "Wire not in bus's list of signals", ""},
        {other, "D[0-3]", "This label is already in use on the page", ""},
        {other, "D[1]", "This label is already in use on the page", ""},
        {other, "Q[0", "Mismatched brace", ""},
        {7, "VCC", "This label is already in use on the page", "IN"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        scriptedDialogs dialogs;
        dialogs.answer([&](dialog& d) { d.setItemText(301, r.typed); });
        sel().clear();
        sel().selectItem(segmentOf(r.copperId));
        boxes.clear();
        errorReporter::takeLastShown();
        commands.run(*act, cmd::labelAsk);
        EXPECT_EQ(errorReporter::takeLastShown(), std::string(r.box) + " " + r.typed);
        EXPECT_EQ(labelOf(r.copperId), r.after);
        EXPECT_TRUE(pageValid());
    }
    // A refused label brings the dialog back with what was typed, to be put right there.
    {
        scriptedDialogs dialogs;
        std::vector<std::string> offered;
        dialogs.answer([&](dialog& d) {
            offered.push_back(d.getItemText(301));
            d.setItemText(301, "Q[0 3]");
        });
        dialogs.answer([&](dialog& d) {
            offered.push_back(d.getItemText(301));
            d.setItemText(301, "Q[0-3]");
        });
        sel().clear();
        sel().selectItem(segmentOf(other));
        commands.run(*act, cmd::labelAsk);
        EXPECT_EQ(offered, (std::vector<std::string>{"", "Q[0 3]"}));
        EXPECT_EQ(labelOf(other), "Q[0-3]");
        commands.run(*act, cmd::undo);
        EXPECT_EQ(labelOf(other), "");
    }
    // A name of its own is taken.
    scriptedDialogs own;
    own.answer([](dialog& d) { d.setItemText(301, "Q[0-3]"); });
    sel().clear();
    sel().selectItem(segmentOf(other));
    commands.run(*act, cmd::labelAsk);
    EXPECT_EQ(labelOf(other), "Q[0-3]");
    const std::string saved = savedPage();
    EXPECT_NE(saved.find("LABEL=Q[0-3]"), std::string::npos) << saved;
}

TEST_F(propertiesSession, GraphicsPropertiesApplyToEveryBoxInOneEdit) {
    scriptedDialogs dialogs;
    const uint32_t a = drawBox({600, 400}, {700, 460});
    const uint32_t b = drawBox({750, 400}, {800, 500});
    ASSERT_TRUE(a && b);
    const int32_t level = pg().undoLevel;
    sel().clear();
    sel().selectItem(pg().findItemById(a));
    sel().selectItem(pg().findItemById(b));
    const commandState menuItem =
        viewCommandState(cmd::graphicsProperties, view.get(), editorFacts(*act->getState()));
    EXPECT_TRUE(menuItem.enabled);
    EXPECT_EQ(menuItem.text, "Graphics Propert&ies...");
    dialogs.answer([](dialog& d) {
        EXPECT_GE(d.listSelection(propid::lineColor), 0) << "both boxes share their colour";
        pickColor(d, propid::lineColor, rgbColor(255, 0, 0));
        pickColor(d, propid::fill, rgbColor(255, 255, 0));
    });
    commands.run(*act, cmd::graphicsProperties);
    ASSERT_EQ(dialogs.host.shown, std::vector<std::string>{"Graphics Properties"});
    for (uint32_t id : {a, b}) {
        const displayInfo v = pg().findItemById(id)->getGraphic()->display.resolved();
        EXPECT_EQ(v.LineColor, rgbColor(255, 0, 0)) << id;
        EXPECT_EQ(v.Fill, 1) << id;
        EXPECT_EQ(v.FillColor, rgbColor(255, 255, 0)) << id;
    }
    EXPECT_EQ(pg().undoLevel, level + 1) << "one edit for both";
    EXPECT_TRUE(pageValid());
    const std::string saved = savedPage();
    EXPECT_NE(saved.find("d_info:"), std::string::npos) << saved;

    commands.run(*act, cmd::undo);
    for (uint32_t id : {a, b})
        EXPECT_TRUE(pg().findItemById(id)->getGraphic()->display.inheritsAll()) << id;
    EXPECT_EQ(savedPage().find("d_info:"), std::string::npos);

    // White lines on a printed layer are allowed, with the warning after the change.
    sel().clear();
    sel().selectItem(pg().findItemById(a));
    boxes.clear();
    dialogs.answer([](dialog& d) { pickColor(d, propid::lineColor, rgbColor(255, 255, 255)); });
    commands.run(*act, cmd::graphicsProperties);
    EXPECT_EQ(pg().findItemById(a)->getGraphic()->display.resolved().LineColor, rgbColor(255, 255, 255));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "Objects with white outline color will not \nshow when printed on monochrome printers");
}

TEST_F(propertiesSession, AValuePickedForMixedGraphicsReachesEveryOne) {
    scriptedDialogs dialogs;
    const uint32_t a = drawBox({600, 400}, {700, 460});
    const uint32_t b = drawBox({750, 400}, {800, 500});
    ASSERT_TRUE(a && b);
    auto selectBoth = [&] {
        sel().clear();
        sel().selectItem(pg().findItemById(a));
        sel().selectItem(pg().findItemById(b));
    };
    auto resolved = [&](uint32_t id) { return pg().findItemById(id)->getGraphic()->display.resolved(); };
    // The first box alone takes a style, a colour, a width and a fill; each time both are then
    // selected, their values differ and the combo is blank; the first box's value is picked.
    const struct {
        int control;
        int32_t value;
        bool color;
    } picks[] = {{propid::lineStyle, 1, false},
                 {propid::lineColor, static_cast<int32_t>(rgbColor(255, 0, 0)), true},
                 {propid::lineWidth, cfg::THICKLINESIZE.value, false},
                 {propid::fill, static_cast<int32_t>(rgbColor(255, 255, 0)), true}};
    const auto pick = [](dialog& d, int id, int32_t value, bool color) {
        color ? pickColor(d, id, static_cast<colorref>(value)) : pickValue(d, id, value);
    };
    for (const auto& p : picks) {
        sel().clear();
        sel().selectItem(pg().findItemById(a));
        dialogs.answer([&](dialog& d) { pick(d, p.control, p.value, p.color); });
        commands.run(*act, cmd::graphicsProperties);
        selectBoth();
        dialogs.answer([&](dialog& d) {
            EXPECT_EQ(d.listSelection(p.control), -1) << p.control;
            pick(d, p.control, p.value, p.color);
        });
        commands.run(*act, cmd::graphicsProperties);
    }
    const displayInfo first = resolved(a), second = resolved(b);
    EXPECT_EQ(first.LineColor, rgbColor(255, 0, 0));
    EXPECT_EQ(second.LineColor, first.LineColor);
    EXPECT_EQ(second.LineWidth, first.LineWidth);
    EXPECT_NE(second.LineWidth, 0);
    EXPECT_EQ(second.LineStyle, first.LineStyle);
    EXPECT_EQ(second.Fill, 1);
    EXPECT_EQ(second.FillColor, rgbColor(255, 255, 0));
}

TEST_F(propertiesSession, ArrowHeadsOfPolylinesAndOnlyOfThem) {
    scriptedDialogs dialogs;
    commands.run(*act, cmd::drawPolyline);
    click({600, 650});
    input->onMouseMove(device({650, 650}).x, device({650, 650}).y, 0);
    click({650, 650});
    input->onMouseMove(device({650, 690}).x, device({650, 690}).y, 0);
    commands.run(*act, cmd::cancel);
    ASSERT_EQ(sel().items.size(), 1u);
    const uint32_t line = sel().items.front()->id;
    dialogs.answer([](dialog& d) {
        EXPECT_TRUE(d.isItemEnabled(propid::arrowPlacement));
        ASSERT_NE(shownEntry(d, propid::arrowPlacement), nullptr);
        EXPECT_EQ(shownEntry(d, propid::arrowPlacement)->value, 4) << "the layer's heads: none";
        EXPECT_EQ(shownEntry(d, propid::arrowMode)->value, 1) << "filled";
        EXPECT_EQ(d.listSelection(propid::arrowSize), -1) << "5 by 5 is no size of the list";
        pickValue(d, propid::arrowPlacement, 3);
        pickValue(d, propid::arrowMode, 3);
    });
    commands.run(*act, cmd::graphicsProperties);
    const displayInfo v = pg().findItemById(line)->getGraphic()->display.resolved();
    EXPECT_EQ(v.ArrowHead.kind, 3);
    EXPECT_EQ(v.ArrowHead.style, 3);
    EXPECT_EQ(v.ArrowHead.width, 5) << "the size is kept";
    EXPECT_NE(savedPage().find(",3/3/5/5,"), std::string::npos) << "the heads are saved with the line";

    // Undone: the layer's heads again. A box next to the line leaves the arrow combos off.
    commands.run(*act, cmd::undo);
    EXPECT_EQ(pg().findItemById(line)->getGraphic()->display.resolved().ArrowHead.kind, 4);
    const uint32_t box = drawBox({600, 400}, {700, 460});
    sel().clear();
    sel().selectItem(pg().findItemById(line));
    sel().selectItem(pg().findItemById(box));
    dialogs.answer([](dialog& d) {
        EXPECT_FALSE(d.isItemEnabled(propid::arrowPlacement));
        EXPECT_FALSE(d.isItemEnabled(propid::arrowMode));
        pickValue(d, propid::arrowPlacement, 3); // a disabled list counts for nothing
        pickColor(d, propid::lineColor, rgbColor(255, 0, 0));
    });
    commands.run(*act, cmd::graphicsProperties);
    EXPECT_EQ(pg().findItemById(line)->getGraphic()->display.resolved().ArrowHead.kind, 4);
    EXPECT_EQ(pg().findItemById(line)->getGraphic()->display.resolved().LineColor, rgbColor(255, 0, 0));
    EXPECT_TRUE(pageValid());
}

TEST_F(propertiesSession, TheFontChooserSetsFaceAndSize) {
    scriptedDialogs dialogs;
    const uint32_t id = drawBox({600, 400}, {700, 460}, cmd::drawTextBox);
    ASSERT_NE(id, 0u);
    std::vector<fontChoice> offered;
    bool cancelChooser = true;
    setFontChooser([&](fontChoice& f) {
        offered.push_back(f);
        if (cancelChooser)
            return false;
        f.face = "DejaVu Serif";
        f.tenthsOfPoint = 120; // 12 points: 0.17 inch
        return true;
    });
    struct chooserGone {
        ~chooserGone() { setFontChooser({}); }
    } gone;
    // A cancelled chooser changes nothing; OK then leaves the text as it was.
    dialogs.answer([](dialog& d) { d.command(propid::browseFont); });
    commands.run(*act, cmd::graphicsProperties);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].face, "Arial") << "the layer's face is offered";
    EXPECT_EQ(offered[0].tenthsOfPoint, 58) << "0.08 inch";
    EXPECT_TRUE(pg().findItemById(id)->getGraphic()->display.inheritsAll());

    cancelChooser = false;
    dialogs.answer([](dialog& d) {
        d.command(propid::browseFont);
        EXPECT_EQ(d.getItemText(propid::fontName), "DejaVu Serif");
        EXPECT_EQ(d.getItemText(propid::sizeInches), inchesText(17));
    });
    commands.run(*act, cmd::graphicsProperties);
    const displayInfo v = pg().findItemById(id)->getGraphic()->display.resolved();
    EXPECT_EQ(v.FontName, "DejaVu Serif");
    EXPECT_EQ(v.FontHeight, 17);
    EXPECT_NE(savedPage().find("DejaVu Serif"), std::string::npos);
    commands.run(*act, cmd::undo);
    EXPECT_EQ(pg().findItemById(id)->getGraphic()->display.resolved().FontName, "Arial");
}

TEST_F(propertiesSession, TextPropertiesAndRestoreDefaults) {
    scriptedDialogs dialogs;
    const uint32_t id = drawBox({600, 400}, {700, 460}, cmd::drawTextBox);
    ASSERT_NE(id, 0u);
    dialogs.answer([](dialog& d) {
        EXPECT_EQ(d.getItemText(propid::sizeInches), inchesText(8)) << "the layer's height, 0.08 inch";
        typeInto(d, propid::sizeMillimetres, "3.048"); // 0.12 inch
        EXPECT_EQ(d.getItemText(propid::sizeInches), "0.12") << "the inch edit follows";
        pickColor(d, propid::frameColor, rgbColor(255, 0, 0));
        d.checkButton(propid::rounded, 1);
        d.command(propid::rounded);
    });
    commands.run(*act, cmd::graphicsProperties);
    ASSERT_EQ(dialogs.host.shown, std::vector<std::string>{"Text Properties"});
    displayInfo v = pg().findItemById(id)->getGraphic()->display.resolved();
    EXPECT_EQ(v.FontHeight, 12);
    EXPECT_EQ(v.Frame, 1);
    EXPECT_EQ(v.FrameColor, rgbColor(255, 0, 0));
    EXPECT_EQ(v.FrameRounded, 1);
    EXPECT_TRUE(pageValid());

    // Restore Defaults gives the text its layer's values again.
    dialogs.answer([](dialog& d) { d.command(propid::restoreDefaults); });
    commands.run(*act, cmd::graphicsProperties);
    v = pg().findItemById(id)->getGraphic()->display.resolved();
    EXPECT_EQ(v.FontHeight, 8);
    EXPECT_EQ(v.FrameRounded, 0);
    EXPECT_NE(savedPage().find("t "), std::string::npos);
}

// Display Preferences from the Options menu: a colour given to the Wires layer reaches the
// layer table, the hidden pins' flags reach the configuration.
TEST_F(propertiesSession, DisplayPreferencesChangeTheLayersAndTheHiddenPinSettings) {
    scriptedDialogs dialogs;
    const int64_t hiddenWas = cfg::SchHiddenPinDisplay.value;
    const displayLayer wiresWas = layerAt(LAYER_WIRE), hiddenLayerWas = layerAt(LAYER_HIDDENPINS);
    dialogs.answer([](dialog& d) {
        const auto choose = [&d](const char* name) {
            for (int i = 0; i < d.listCount(dispid::layers); ++i)
                d.listSetSelected(dispid::layers, i, d.listText(dispid::layers, i) == name);
            d.command(dispid::layers, notifycode::selectionChange);
        };
        choose("Wires");
        pickColor(d, dispid::lineColor, rgbColor(255, 0, 255));
        choose("Hidden Pins");
        d.checkButton(dispid::shown, 1);
        d.command(dispid::shown);
        d.command(dlgid::ok);
    });
    commands.run(*act, cmd::displayPreferences);
    EXPECT_EQ(dialogs.host.shown, std::vector<std::string>{"Display Preferences"});
    EXPECT_EQ(layerAt(LAYER_WIRE).info.LineColor, rgbColor(255, 0, 255));
    EXPECT_TRUE(layerTable::instance().isChanged(LAYER_WIRE)) << "kept for saving";
    EXPECT_EQ(cfg::SchHiddenPinDisplay.value, 1);
    layerTable::instance().setLayer(LAYER_WIRE, wiresWas);
    layerTable::instance().setLayer(LAYER_HIDDENPINS, hiddenLayerWas);
    cfg::SchHiddenPinDisplay.value = static_cast<int>(hiddenWas);
}

TEST_F(propertiesSession, GraphicsPropertiesRefuseWhatIsNoGraphic) {
    scriptedDialogs dialogs;
    const uint32_t a = drawBox({600, 400}, {700, 460});
    sel().selectItem(partWithId(2)); // a part with the box
    ASSERT_EQ(sel().items.size(), 2u);
    boxes.clear();
    commands.run(*act, cmd::graphicsProperties);
    EXPECT_TRUE(dialogs.host.shown.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "You have to select some graphics to perform this operation.");
    // Cancel leaves the box as it was.
    sel().clear();
    sel().selectItem(pg().findItemById(a));
    const int32_t level = pg().undoLevel;
    dialogs.cancel();
    commands.run(*act, cmd::graphicsProperties);
    EXPECT_EQ(pg().undoLevel, level);
    EXPECT_TRUE(pg().findItemById(a)->getGraphic()->display.inheritsAll());
}

TEST_F(propertiesSession, DoubleClickOpensTheProperties) {
    scriptedDialogs dialogs;
    drawBox({600, 400}, {700, 460});
    sel().clear();
    doubleClick({600, 430}); // on the box's edge
    EXPECT_EQ(dialogs.host.shown, std::vector<std::string>{"Graphics Properties"});
    EXPECT_EQ(act->getState()->mode, actmode::idle);

    doubleClick({220, 100}); // C1
    EXPECT_EQ(host.propertiesPaneShown, 1) << "an item with attributes shows the properties pane";
    EXPECT_EQ(dialogs.host.shown.size(), 1u);
}

// Properties on several graphics of one kind opens the Options dialog on that kind's formatting
// page; a box with a text opens nothing.
TEST_F(propertiesSession, PropertiesOnSeveralGraphicsOpenTheOptionsFormattingPage) {
    const uint32_t box1 = drawBox({600, 400}, {700, 460});
    const uint32_t box2 = drawBox({750, 400}, {850, 460});
    const uint32_t text1 = drawBox({600, 500}, {700, 560}, cmd::drawTextBox);
    const uint32_t text2 = drawBox({750, 500}, {850, 560}, cmd::drawTextBox);
    act->endTextEdit();
    const struct {
        uint32_t a, b;
        int page; // -1: nothing opens
    } rows[] = {{box1, box2, optpage::graphicsFormatting},
                {text1, text2, optpage::textFormatting},
                {box1, text1, -1}};
    for (const auto& row : rows) {
        scriptedDialogs dialogs;
        int shownPage = -2;
        dialogs.host.push([&](dialog& d) {
            if (auto* options = dynamic_cast<COptionsDlg*>(&d))
                shownPage = options->activePage();
            d.command(dlgid::cancel);
        });
        sel().clear();
        sel().selectItem(pg().findItemById(row.a));
        sel().selectItem(pg().findItemById(row.b));
        commands.run(*act, cmd::properties);
        if (row.page < 0) {
            EXPECT_TRUE(dialogs.host.shown.empty()) << ::testing::PrintToString(dialogs.host.shown);
            continue;
        }
        EXPECT_EQ(dialogs.host.shown, std::vector<std::string>{"Options"});
        EXPECT_EQ(shownPage, row.page);
    }
}

// Edit > Attributes on several parts asks whether to edit them globally. Yes: one value given to
// every member that has the attribute, in one undo step; an attribute text picked alone brings
// its part in. No: each part's dialog in turn, asking whether to go on after a Cancel.
TEST_F(propertiesSession, EditAttributesOnSeveralPartsGloballyOrInTurn) {
    installOptionDialogs();
    const auto valueOf = [&](uint32_t id) {
        const attribute* a = pg().findItemById(id)->attrs->findByName("VALUE");
        return a ? a->value() : std::string("(none)");
    };
    const int32_t level = pg().undoLevel;
    {
        scriptedDialogs dialogs;
        dialogs.answer([&](dialog& d) {
            d.setItemText(mgrGblEdAt::nameEdit, "VALUE");
            d.setItemText(mgrGblEdAt::valueEdit, "22k");
        });
        sel().clear();
        sel().selectItem(partWithId(3));
        sel().selectItem(partWithId(5));
        sel().selectAttribute(partWithId(4), partWithId(4)->attrs->findByName("REFDES"), nullptr);
        boxes.clear();
        commands.run(*act, cmd::attributes);
        EXPECT_EQ(boxes, std::vector<std::string>{"Globally edit attributes of all selected items?"});
        EXPECT_EQ(dialogs.host.shown, std::vector<std::string>{"Global Edit Attributes"});
    }
    EXPECT_EQ(valueOf(3), "22k");
    EXPECT_EQ(valueOf(4), "22k") << "the owner of the picked text";
    EXPECT_EQ(valueOf(5), "22k");
    EXPECT_EQ(valueOf(2), "1u") << "C1 was not selected";
    EXPECT_EQ(pg().undoLevel, level + 1);
    EXPECT_EQ(host.prompt, "3 item(s) updated");
    EXPECT_TRUE(pageValid());
    const std::string saved = savedPage();
    for (const char* part : {"R1", "R2", "R6"}) {
        const size_t at = saved.find(std::string("REFDES=") + part + "\n");
        ASSERT_NE(at, std::string::npos) << part;
        const size_t next = saved.find("\npart ", at);
        EXPECT_NE(saved.substr(at, next - at).find("VALUE=22k"), std::string::npos) << part << saved;
    }
    commands.run(*act, cmd::undo);
    EXPECT_EQ(valueOf(3), "100k");
    EXPECT_EQ(valueOf(5), "1M");

    // No: the dialogs one after another; the first cancelled, the question, the second cancelled.
    const platform::MessageBoxSink sinkBefore =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return r.buttons == platform::MbButtons::YesNo ? platform::MbResult::No : platform::MbResult::Ok;
        });
    scriptedDialogs dialogs;
    dialogs.cancel();
    dialogs.cancel();
    sel().clear();
    sel().selectItem(partWithId(2));
    sel().selectItem(partWithId(3));
    boxes.clear();
    commands.run(*act, cmd::attributes);
    EXPECT_EQ(dialogs.host.shown.size(), 2u) << ::testing::PrintToString(dialogs.host.shown);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Globally edit attributes of all selected items?",
                                               "Continue editing selected items?    "}));
    EXPECT_EQ(pg().undoLevel, level) << "nothing changed, nothing to undo";
    platform::setMessageBoxSink(sinkBefore);
}

// Edit > Attributes on attribute texts picked alone: a pin's attribute, which the page file
// cannot keep, is refused with its name and no dialog opens; a FILE attribute opens its file in
// the text editor and no dialog.
TEST_F(propertiesSession, EditAttributesRefusesAPinsAttributeAndOpensAnAttachedFile) {
    installOptionDialogs();
    epart* r1 = partWithId(3);
    ASSERT_NE(r1, nullptr);
    pinInst* pin = r1->pinAt(0);
    ASSERT_NE(pin, nullptr);
    attribute note("NOTE", "old");
    pin->addAttributeCopy(note);
    const int32_t level = pg().undoLevel;
    {
        scriptedDialogs dialogs;
        dialogs.answer([](dialog& d) { d.setItemText(mgrAttr::valueEdit, "new"); });
        sel().clear();
        sel().selectAttribute(r1, pin->findByName("NOTE"), pin);
        boxes.clear();
        commands.run(*act, cmd::attributes);
        EXPECT_TRUE(dialogs.host.shown.empty()) << ::testing::PrintToString(dialogs.host.shown);
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
        EXPECT_NE(boxes[0].find("Attribute value cannot be changed: NOTE"), std::string::npos) << boxes[0];
    }
    EXPECT_EQ(partWithId(3)->pinAt(0)->findByName("NOTE")->value(), "old");
    EXPECT_EQ(pg().undoLevel, level) << "nothing changed, nothing to undo";
    EXPECT_TRUE(pageValid());

    // The text editor is a script that notes the file it was given.
    const std::filesystem::path noted = dir.path() / "opened.txt";
    const std::filesystem::path editor = dir.path() / "editor.sh";
    tsn::test::writeFile(editor, "#!/bin/sh\necho \"$1\" > '" + noted.string() + "'\n");
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    const std::string editorWas = cfg::TEXTEDITCMD.c_str();
    cfg::TEXTEDITCMD.set(editor.string().c_str());
    epart* c1 = partWithId(2);
    c1->attrs->append(new attribute("FILE", "notes.txt"));
    {
        scriptedDialogs dialogs;
        sel().clear();
        sel().selectAttribute(c1, c1->attrs->findByName("FILE"), nullptr);
        commands.run(*act, cmd::attributes);
        EXPECT_TRUE(dialogs.host.shown.empty()) << ::testing::PrintToString(dialogs.host.shown);
    }
    EXPECT_TRUE(tsn::test::waitUntil([&] { return std::filesystem::exists(noted); }));
    EXPECT_NE(tsn::test::readFile(noted).find("notes.txt"), std::string::npos);
    cfg::TEXTEDITCMD.set(editorWas.c_str());
    EXPECT_EQ(pg().undoLevel, level) << "opening a file changes nothing";
}

TEST_F(propertiesSession, RightClickSelectsAndTheSelectionChoosesTheMenu) {
    const auto commandsOf = [](int menu) {
        std::vector<int> ids;
        for (const contextEntry& e : contextMenuEntries(menu))
            ids.push_back(e.command);
        return ids;
    };
    const auto has = [](const std::vector<int>& ids, int id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    const uint32_t boxId = drawBox({600, 400}, {700, 460});
    const struct {
        const char* what;
        zpoint at;
        int menu;
    } rows[] = {
        {"nothing", {900, 650}, ctxmenu::nothing},
        {"a part", {220, 100}, ctxmenu::part},
        {"a labelled wire", {150, 100}, ctxmenu::attributed},
        {"a graphic", {600, 430}, ctxmenu::graphic},
    };
    for (const auto& row : rows) {
        rightClick(row.at);
        EXPECT_EQ(act->getState()->mode, actmode::idle) << row.what;
        EXPECT_EQ(contextMenuFor(*act->getState()), row.menu) << row.what;
    }
    EXPECT_EQ(sel().items.size(), 1u);
    EXPECT_EQ(sel().items.front()->id, boxId) << "the right click selected the graphic";
    EXPECT_TRUE(has(commandsOf(ctxmenu::part), cmd::editPart));
    EXPECT_TRUE(has(commandsOf(ctxmenu::graphic), cmd::properties));
    EXPECT_TRUE(has(commandsOf(ctxmenu::attributed), cmd::label));
    EXPECT_TRUE(has(commandsOf(ctxmenu::nothing), cmd::selectAll));
    EXPECT_EQ(commandsOf(ctxmenu::nothing).back(), cmd::cancel);

    // A part and a wire together: the menu common to any items.
    sel().selectItem(partWithId(2));
    sel().selectItem(segmentOf(7));
    EXPECT_EQ(contextMenuFor(*act->getState()), ctxmenu::mixed);
    // While a box is drawn, only Cancel.
    commands.run(*act, cmd::drawBox);
    EXPECT_EQ(contextMenuFor(*act->getState()), ctxmenu::drawing);
    EXPECT_EQ(commandsOf(ctxmenu::drawing), std::vector<int>{cmd::cancel});
}

TEST_F(propertiesSession, CrossProbingWithoutALayoutProgramSaysSo) {
    // A runtime folder of this test's own: a layout program another test runs beside it must not
    // count as running here.
    const tsn::test::TempDir runtime{"probe-runtime-"};
    const tsn::test::ScopedEnv ownRuntime{"XDG_RUNTIME_DIR", runtime.path().string()};
    ipcSched& link = ipcSched::instance();
    link.takeHandedOn();
    click({320, 100}); // R1
    commands.run(*act, cmd::crossProbe);
    EXPECT_EQ(act->getState()->mode, actmode::idle) << "a selection is probed at once";
    const std::vector<std::string> handed = link.takeHandedOn();
    ASSERT_EQ(handed.size(), 1u) << "one selection request";
    EXPECT_NE(host.prompt.find("Wendaro is not running"), std::string::npos) << host.prompt;
    EXPECT_EQ(handed[0].rfind("Select\n" + file.string() + "\n", 0), 0u) << handed[0];
    EXPECT_NE(handed[0].find("\"COMPONENT R1\"\n"), std::string::npos) << handed[0];

    drawBox({600, 400}, {700, 460});
    boxes.clear();
    commands.run(*act, cmd::crossProbe);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Only parts and wires connected to parts can be cross-probed.");

    sel().clear();
    commands.run(*act, cmd::crossProbe);
    EXPECT_EQ(act->getState()->mode, actmode::crossProbe) << "with nothing selected the next click picks";
}

TEST_F(propertiesSession, EditPartOpensTheSymbolsLibraryAndSetSchematicChangesNothing) {
    // The warning that undo goes with a library change is answered OK each time.
    scriptedDialogs dialogs;
    dialogs.answer([](dialog&) {});
    commands.run(*act, cmd::editSymbol);
    EXPECT_EQ(host.prompt, "No symbol selected for editing");
    EXPECT_TRUE(host.lastPartEdit.empty());

    click({220, 100}); // C1
    dialogs.answer([](dialog&) {});
    commands.run(*act, cmd::editSymbol);
    EXPECT_NE(host.lastPartEdit.find("preamp.slb"), std::string::npos) << host.lastPartEdit;
    EXPECT_NE(host.lastPartEdit.find("\nC"), std::string::npos) << host.lastPartEdit;

    // A library part's views are shown, never changed: no undo step, and what can be redone
    // stays redoable.
    commands.run(*act, cmd::rotate);
    commands.run(*act, cmd::undo);
    commands.run(*act, cmd::save);
    const int32_t level = pg().undoLevel;
    click({220, 100});
    commands.run(*act, cmd::setSchematic);
    EXPECT_EQ(pg().undoLevel, level);
    EXPECT_FALSE(pg().stateFlags & pageflag::modified);
    EXPECT_TRUE(pageValid());
    commands.run(*act, cmd::redo);
    EXPECT_EQ(partWithId(2)->getRotation(), 900) << "the rotation is redone";

    // The placing menu's Edit Part edits the part in hand: its symbol, not the selection's
    // (nothing is selected while a part floats).
    host.lastPartEdit.clear();
    host.part = "LM358";
    ASSERT_TRUE(commands.run(*act, cmd::placePart));
    ASSERT_EQ(act->getState()->mode, actmode::placeItems);
    dialogs.answer([](dialog&) {});
    commands.run(*act, cmd::editPart);
    EXPECT_NE(host.lastPartEdit.find("\nLM358"), std::string::npos) << host.lastPartEdit << " " << host.prompt;
    EXPECT_EQ(act->getState()->mode, actmode::idle) << "the placing ends as every command ends it";
}

// A block at (200, 100), 40 by 60, with the pin IN on its left edge at (200, 120) and OUT on
// its right edge at (240, 140), an L-shaped wire on each.
struct blockSession : propertiesSession {
    void SetUp() override {
        writeBlockDesign(file);
        editorSession::SetUp();
    }
    zbox blockBox() {
        zbox out{};
        if (std::unique_ptr<gprim> outline = outlineCopy(*pg().findItemById(12)))
            outline->getBox(out);
        out.normalize();
        return out;
    }
};

TEST_F(blockSession, ABlockIsResizedByEachCornerAndItsWiresFollow) {
    const struct {
        const char* corner;
        zpoint grab;
        zpoint to;
        zbox box;
        zpoint in;
        zpoint out;
    } rows[] = {
        {"bottom right", {240, 160}, {280, 200}, {200, 100, 280, 200}, {200, 120}, {280, 140}},
        {"top left", {200, 100}, {160, 80}, {160, 80, 240, 160}, {160, 120}, {240, 140}},
        {"top right", {240, 100}, {260, 60}, {200, 60, 260, 160}, {200, 120}, {260, 140}},
        {"bottom left", {200, 160}, {180, 200}, {180, 100, 240, 200}, {180, 120}, {240, 140}},
    };
    ASSERT_EQ(blockBox(), (zbox{200, 100, 240, 160}));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.corner);
        click({220, 130});
        ASSERT_EQ(sel().items.size(), 1u);
        ASSERT_TRUE(act->handleAt(row.grab).has_value()) << "a selected block shows its corner handles";
        input->onMouseMove(device(row.grab).x, device(row.grab).y, 0);
        dragFromTo(row.grab, row.to);
        EXPECT_EQ(act->getState()->mode, actmode::idle);
        EXPECT_EQ(blockBox(), row.box);
        EXPECT_TRUE(segmentEndsAt(row.in)) << "the wire on IN follows its pin";
        EXPECT_TRUE(segmentEndsAt(row.out)) << "the wire on OUT follows its pin";
        EXPECT_TRUE(pageValid());
        const std::string saved = savedPage();
        const auto segmentLine = [](zpoint a, zpoint b) {
            return "s " + std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(b.x) + " " +
                   std::to_string(b.y) + " ";
        };
        EXPECT_NE(saved.find(segmentLine({100, 120}, row.in)), std::string::npos) << saved;
        EXPECT_NE(saved.find(segmentLine(row.out, {340, 140})), std::string::npos) << saved;
        EXPECT_NE(saved.find("@graphics " + std::to_string(row.box.width()) + " " +
                             std::to_string(row.box.height())),
                  std::string::npos)
            << saved;

        commands.run(*act, cmd::undo);
        EXPECT_EQ(blockBox(), (zbox{200, 100, 240, 160}));
        EXPECT_TRUE(segmentEndsAt({200, 120}) && segmentEndsAt({240, 140}));
        EXPECT_TRUE(pageValid());
    }
}

// A click just inside a block beside one of its pins picks the pin alone; Edit > Attributes
// renames it through the pin editor and Delete takes it off the block, each one undo step.
TEST_F(blockSession, ABlockPinIsPickedRenamedAndDeleted) {
    blockServices& services = installedBlockServices();
    const auto editWas = services.editPin;
    const auto pinNames = [&] {
        std::vector<std::string> names;
        const symdef* symbol = pg().findItemById(12)->getSymbol();
        for (int i = 0; symbol && i < symbol->getPinCount(); ++i)
            names.push_back(symbol->pinDefAt(i)->getName());
        return names;
    };
    click({220, 130});
    ASSERT_EQ(sel().items.size(), 1u) << "the middle of the block picks the block";
    click({236, 140});
    EXPECT_TRUE(sel().items.empty());
    ASSERT_EQ(sel().entries.size(), 1u);
    ASSERT_NE(sel().entries[0]->blockPin, nullptr);
    EXPECT_STREQ(sel().entries[0]->blockPin->getName(), "OUT");
    click({204, 120}, keyflag::control);
    EXPECT_EQ(sel().entries.size(), 2u) << "Control adds the other pin";
    click({204, 120}, keyflag::control);
    EXPECT_EQ(sel().entries.size(), 1u) << "and takes it off again";

    const int32_t level = pg().undoLevel;
    services.editPin = [](pindef&, symdef&) { return 0; }; // Cancel
    commands.run(*act, cmd::attributes);
    EXPECT_EQ(pg().undoLevel, level);
    EXPECT_EQ(pinNames(), (std::vector<std::string>{"IN", "OUT"}));
    services.editPin = [](pindef& pin, symdef&) {
        pin.setName("Q");
        return 1;
    };
    commands.run(*act, cmd::attributes);
    EXPECT_EQ(pinNames(), (std::vector<std::string>{"IN", "Q"}));
    EXPECT_EQ(pg().undoLevel, level + 1);
    EXPECT_TRUE(pageValid());
    const std::string renamed = savedPage();
    EXPECT_NE(renamed.find("hlb 100 Q l 40 40 h"), std::string::npos) << renamed;
    EXPECT_NE(renamed.find("+ p 12 Q\n"), std::string::npos) << renamed;

    ASSERT_EQ(sel().entries.size(), 1u) << "the renamed pin stays picked";
    commands.run(*act, cmd::del);
    EXPECT_EQ(pinNames(), std::vector<std::string>{"IN"});
    EXPECT_TRUE(pageValid());
    const std::string deleted = savedPage();
    EXPECT_EQ(deleted.find(" Q l 40 40"), std::string::npos) << deleted;
    EXPECT_EQ(deleted.find("+ p 12 Q"), std::string::npos) << deleted;
    EXPECT_NE(deleted.find("+ p 12 IN"), std::string::npos) << "the other pin keeps its wire";

    commands.run(*act, cmd::undo);
    EXPECT_EQ(pinNames(), (std::vector<std::string>{"IN", "Q"}));
    commands.run(*act, cmd::undo);
    EXPECT_EQ(pinNames(), (std::vector<std::string>{"IN", "OUT"}));
    EXPECT_TRUE(pageValid());
    services.editPin = editWas;
}

// A bus D[0-3] drawn to the block's left edge grows a pin there; renamed D[0-3], the pin meets
// the bus by its four signals at once: the junction takes a pair per member (it kept the one pair
// of the old name, which the page check before a netlist reported as a width mismatch), and the
// saved file names the members.
TEST_F(blockSession, ABlockPinRenamedAfterItsBusTakesTheBussMembers) {
    blockServices& services = installedBlockServices();
    const auto editWas = services.editPin;
    commands.run(*act, cmd::drawBus);
    clickAt({100, 150});
    pointAt({200, 150});
    clickAt({200, 150});
    commands.run(*act, cmd::cancel);
    scriptedDialogs label;
    label.answer([](dialog& d) { d.setItemText(301, "D[0-3]"); });
    click({150, 150});
    commands.run(*act, cmd::labelAsk);
    auto* b = dynamic_cast<epart*>(pg().findItemById(12));
    ASSERT_NE(b, nullptr);
    const auto pairsAtPin = [&] {
        for (junction* j : b->junctionList())
            if (j->position == zpoint{200, 150})
                return j->conn[0].entryCount();
        return -1;
    };
    ASSERT_EQ(b->getSymbol()->getPinCount(), 3) << "the bus grew a pin";
    EXPECT_EQ(pairsAtPin(), 1) << "a pin of another name meets the bus as one net";

    click({204, 150});
    ASSERT_EQ(sel().entries.size(), 1u);
    ASSERT_NE(sel().entries[0]->blockPin, nullptr);
    services.editPin = [](pindef& pin, symdef&) {
        pin.setName("D[0-3]");
        return 1;
    };
    commands.run(*act, cmd::attributes);
    services.editPin = editWas;
    b = dynamic_cast<epart*>(pg().findItemById(12));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pairsAtPin(), 4);
    EXPECT_TRUE(pageValid());
    const std::string saved = savedPage();
    EXPECT_NE(saved.find(" D[0]\n D[1]\n D[2]\n D[3]\n"), std::string::npos) << saved;
}

TEST_F(blockSession, SetSchematicEditsTheBlocksViewsInOneStep) {
    blockServices& services = installedBlockServices();
    const auto editWas = services.editViews;
    click({220, 130});
    const int32_t level = pg().undoLevel;
    services.editViews = [](symdef&, const char*) { return 1; }; // Cancel
    commands.run(*act, cmd::setSchematic);
    EXPECT_EQ(pg().undoLevel, level);
    EXPECT_FALSE(pg().stateFlags & pageflag::modified);
    services.editViews = [](symdef& symbol, const char*) {
        symbol.setDefaultView("other.sch");
        return 0;
    };
    commands.run(*act, cmd::setSchematic);
    services.editViews = editWas;
    EXPECT_EQ(pg().undoLevel, level + 1);
    EXPECT_NE(savedPage().find("DEFAULT=other.sch"), std::string::npos);
    EXPECT_TRUE(pageValid());
}

TEST_F(blockSession, ABlockIsNotShrunkOverItsPins) {
    click({220, 130});
    input->onMouseMove(device({240, 160}).x, device({240, 160}).y, 0);
    // Up past the OUT pin's height: the outline stops at the last point it accepted.
    dragFromTo({240, 160}, {240, 120});
    zbox b = blockBox();
    EXPECT_GE(b.y2, 140) << "the bottom edge stays below the pin on the right edge";
    EXPECT_TRUE(segmentEndsAt({240, 140}));
    EXPECT_TRUE(pageValid());
}

} // namespace
} // namespace capture
