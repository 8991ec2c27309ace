// The part editor's commands beyond drawing: their rows in the command table with the rules
// that enable them, the settings dialogs, the model, stimulus and hierarchy commands and the
// properties of the selection, run through the scripted dialog host and the program's services
// as a test installs them.
#include "part_editor_fixture.h"

#include "capture/app_options/options_dialog.h"
#include "capture/attribute.h"
#include "capture/dialogs/dialog.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/option_dialogs/attribute_list.h"
#include "capture/option_dialogs/install_option_dialogs.h"
#include "capture/option_dialogs/pin_checks.h"
#include "capture/part_editor/sym_editors.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/part_editor/sym_services.h"
#include "capture/pindef.h"
#include "capture/symdef.h"
#include "capture/text.h"
#include "capture/textbox.h"
#include "capture/zrect.h"

#include <fstream>

namespace capture::test {
namespace {

namespace fs = std::filesystem;

// The configuration items the commands store, put back after each test.
struct keptSettings {
    keptSettings()
        : grid(cfg::GRIDSIZE.value), symGrid(cfg::symgridsize.value), gravity(cfg::gravity.value),
          textGrid(cfg::TEXTGRIDSIZE.value), gridOn(cfg::GRIDON.value), stay(cfg::symStayOnGrid.value),
          repeat(cfg::symAutoRpt.value), repeatX(cfg::symAutoRptX.value), repeatY(cfg::symAutoRptY.value),
          libpath(cfg::LIBPATH.c_str()) {}
    // As a member of the fixture this also runs when an ASSERT ends a test early, so a changed
    // setting does not reach the next test. An item that a new test stores has to be added to the
    // constructor, here and to the fields.
    ~keptSettings() {
        cfg::GRIDSIZE.value = grid;
        cfg::symgridsize.value = symGrid;
        cfg::gravity.value = gravity;
        cfg::TEXTGRIDSIZE.value = textGrid;
        cfg::GRIDON.value = gridOn;
        cfg::symStayOnGrid.value = stay;
        cfg::symAutoRpt.value = repeat;
        cfg::symAutoRptX.value = repeatX;
        cfg::symAutoRptY.value = repeatY;
        cfg::LIBPATH.set(libpath.c_str());
    }
    int64_t grid, symGrid, gravity, textGrid, gridOn, stay, repeat, repeatX, repeatY;
    // Held as a string of its own, because it has to outlast any change a test makes to the
    // setting.
    std::string libpath;
};

// Each test starts with LM358 open from the temporary copy of the library. A test queues scripts
// in dialogs, installs lambdas in partEditorServices() for what the commands hand on, runs a
// command, and then looks at the symbol, the settings and the recorded message boxes.
class commandsTest : public partEditorTest {
protected:
    commandsTest() : was(setDialogHost(&dialogs)) {
        // The last shown message is taken and dropped below, so that one left by an earlier test
        // is not found by this one. The open after it uses EXPECT, since googletest's ASSERT
        // macros cannot be used in a constructor.
        installOptionDialogs();
        (void)errorReporter::takeLastShown();
        EXPECT_EQ(editor.open(library(), "LM358"), 0);
    }
    ~commandsTest() override {
        // The body runs before the members are destroyed, so the former host is back before
        // dialogs goes away. The services are emptied because their lambdas refer to locals of the
        // test that has just ended.
        setDialogHost(was);
        partEditorServices() = symServices{};
    }
    symdef& sym() { return *editor.state.symbol; }
    // Gives the first pin of that name, or null. A pin without a name is skipped before the
    // comparison, as a std::string cannot be made from a null pointer. The symbol keeps the pin,
    // so look it up again after an undo.
    pindef* pinNamed(const char* name) {
        for (const auto& p : sym().pins)
            if (p->getName() && std::string(p->getName()) == name)
                return p.get();
        return nullptr;
    }
    // A shape and a free text of the symbol's own, added as a designer draws them.
    gprim* addBox() { return sym().addGraphic(std::make_unique<zrect>(10, 10, 30, 20, LAYER_SYMBOLS)); }
    text* addText(const char* s) {
        auto t = std::make_unique<text>(s);
        // The text goes to a fixed point, and the double click test relies on it when it clicks at
        // (10, 30).
        t->moveTo({10, 30});
        return static_cast<text*>(sym().addGraphic(std::move(t)));
    }
    // Works on the symbol directly and not through a command. A test that needs the symbol to
    // count as modified calls markModified() itself.
    void setAttribute(int kind, const char* value) {
        sym().replaceAttribute(new attribute(kind, value, LAYER_ATTRIBUTES));
    }

    keptSettings kept;
    scriptedDialogHost dialogs;
    // Declared after dialogs on purpose: members are initialised in the order of declaration, and
    // this one's initialiser hands the address of dialogs to setDialogHost.
    dialogHost* was;
};

TEST_F(commandsTest, EveryCommandOfTheWindowHasItsRowAndItsRule) {
    struct row {
        int id;
        bool inMenu;
    };
    const row rows[] = {{symcmd::model, true},
                        {symcmd::stimulus, true},
                        {symcmd::push, true},
                        {symcmd::setSchematic, true},
                        {symcmd::checkSchematic, true},
                        {symcmd::graphicsProperties, true},
                        {symcmd::viewMessages, true},
                        {symcmd::displayOptions, true},
                        {symcmd::autoRepeat, true},
                        {symcmd::insertPicture, true},
                        {symcmd::redraw, true},
                        {symcmd::format, true},
                        {symcmd::optionsGrid, true},
                        {symcmd::optionsGridRibbon, false},
                        {symcmd::optionsWires, true},
                        {symcmd::optionsPanZoom, true},
                        {symcmd::newSchematicWindow, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.id);
        const auto& table = symCommandTable();
        const auto found =
            std::find_if(table.begin(), table.end(), [&](const symCommandRow& t) { return t.id == r.id; });
        // ASSERT, because the next line reads through found, which must not be the end of the
        // table.
        ASSERT_NE(found, table.end());
        // A row outside the menus has a null menu. The ribbon's grid command is the one such row
        // here; it opens the same options page as optionsGrid.
        EXPECT_EQ(found->menu != nullptr, r.inMenu);
    }
    // The loop above has already asserted that redraw has a row, so the search result is read
    // without a check for the end.
    EXPECT_NE(std::string(std::find_if(symCommandTable().begin(), symCommandTable().end(),
                                       [](const auto& t) { return t.id == symcmd::redraw; })
                              ->text),
              "");

    // Check Schematic needs an assigned schematic; Graphics Properties and Format shapes only or
    // texts only; Rotate a pin or a graphic that turns, Flip a pin or one that mirrors (a text
    // box turns but does not mirror).
    struct rule {
        const char* what;
        std::function<void()> arrange;
        bool checkSchematic, graphicsProperties, rotate, flip;
    };
    symSelection& sel = editor.state.selection;
    const auto addTextBox = [this] {
        const zbox area{10, 40, 40, 50};
        return sym().addGraphic(std::make_unique<textbox>("NOTE", &area, LAYER_SYMBOLS));
    };
    // The rows run in this order on one symbol, and what they set stays. The two rows about views
    // come last, since a view left by an earlier row would enable Check Schematic in those after
    // it. The last row changes the view alone and relies on the selection the row before it
    // emptied.
    const rule rules[] = {
        {"nothing selected, no view", [&] { sel.clear(); }, false, false, false, false},
        {"a shape", [&] { sel.clear(), sel.addGraphic(addBox()); }, false, true, true, true},
        {"a text", [&] { sel.clear(), sel.addGraphic(addText("NOTE")); }, false, true, true, true},
        {"a text box", [&] { sel.clear(), sel.addGraphic(addTextBox()); }, false, true, true, false},
        {"a text box and a pin",
         [&] { sel.clear(), sel.addGraphic(addTextBox()), sel.addPin(pinNamed("OUT")); }, false, false, true,
         true},
        {"a shape and a text", [&] { sel.clear(), sel.addGraphic(addBox()), sel.addGraphic(addText("T")); },
         false, false, true, true},
        {"a shape and a pin", [&] { sel.clear(), sel.addGraphic(addBox()), sel.addPin(pinNamed("OUT")); },
         false, false, true, true},
        {"a view naming a schematic", [&] { sel.clear(), sym().setDefaultView("amp.sch"); }, true, false,
         false, false},
        {"the view \"*\"", [&] { sym().setDefaultView("*"); }, false, false, false, false},
    };
    for (const rule& r : rules) {
        SCOPED_TRACE(r.what);
        r.arrange();
        EXPECT_EQ(editor.enabled(symcmd::checkSchematic), r.checkSchematic);
        EXPECT_EQ(editor.enabled(symcmd::graphicsProperties), r.graphicsProperties);
        // Format has no column of its own: it must be enabled for exactly the selections that
        // enable Graphics Properties.
        EXPECT_EQ(editor.enabled(symcmd::format), r.graphicsProperties);
        EXPECT_EQ(editor.enabled(symcmd::rotate), r.rotate);
        EXPECT_EQ(editor.enabled(symcmd::flip), r.flip);
    }

    // Ctrl+F on a text box alone (the key reaches the command whatever the menu shows) changes
    // nothing and leaves no step to undo.
    editor.state.history.clear();
    sel.clear();
    sel.addGraphic(addTextBox());
    // The shapes and views added above may have marked the symbol already, so the flag is compared
    // with its value before the command and not with false.
    const bool modifiedBefore = editor.state.symbolModified();
    EXPECT_NE(editor.runCommand(symcmd::flip), 0);
    EXPECT_FALSE(editor.enabled(symcmd::undo));
    EXPECT_EQ(editor.state.symbolModified(), modifiedBefore);
}

// Rotate and Flip turn what stays inside the drawing and say what they left in place: one item,
// or several; what turned stays turned.
TEST_F(commandsTest, RotateAndFlipSayWhatWouldLeaveTheDrawing) {
    symSelection& sel = editor.state.selection;
    const auto box = [this](int32_t x, int32_t y) {
        return sym().addGraphic(std::make_unique<zrect>(x, y, x + 20, y + 10, LAYER_SYMBOLS));
    };
    const struct {
        const char* what;
        int command;
        int far; // boxes far from the pivot, to the right for Flip, right and down for Rotate
        const char* message;
    } cases[] = {{"rotate, one leaves", symcmd::rotate, 1,
                  "Rotation not done:\nall or part of the item would be off the page."},
                 {"flip, one leaves", symcmd::flip, 1,
                  "Flipping not done:\nall or part of the item would be off the page."},
                 {"flip, two leave", symcmd::flip, 2,
                  "Flipping not done for some items:\nthey would be off the page."},
                 {"flip, none leaves", symcmd::flip, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sel.clear();
        // This box spans (10, 10) to (30, 20), close enough to the edges that it fits after either
        // command. Boxes of earlier rows stay in the symbol but not in the selection, so they take
        // no part.
        gprim* pivot = box(10, 10);
        sel.addGraphic(pivot);
        // The far boxes lie about 2990 to the right of the pivot and 2990 below it. A turn one way
        // sends the right one up past y 0 and the lower one to the right; the other way sends the
        // right one down and the lower one left past x 0. So one leaves and one stays, which calls
        // for the message about a single item.
        if (c.command == symcmd::rotate) {
            // A quarter turn takes one of the two off the drawing, whichever way it turns.
            sel.addGraphic(box(3000, 10));
            sel.addGraphic(box(10, 3000));
        } else {
            // For a count of 2 the boxes start at x 3000 and 3100. Mirrored about the pivot, both
            // would land left of x 0, and the message changes to the one for several items.
            for (int i = 0; i < c.far; ++i)
                sel.addGraphic(box(3000 + 100 * i, 10));
        }
        // A copy taken before the command, since the item itself is turned in place.
        const zbox before = pivot->bounds();
        (void)errorReporter::takeLastShown();
        // The command returns 1 as soon as one item was left in place, even though others were
        // turned.
        EXPECT_EQ(editor.runCommand(c.command), *c.message ? 1 : 0);
        // An empty string is found in any text, so the test of *c.message makes both sides false
        // for the row without a message; that row rests on the return value above.
        EXPECT_EQ(errorReporter::takeLastShown().find(c.message) != std::string::npos && *c.message,
                  *c.message != 0);
        EXPECT_NE(pivot->bounds(), before) << "the item that fits is turned";
    }
}

TEST_F(commandsTest, DisplayOptionsStoresWhatWasChangedAndAutoRepeatPlacesCopiesAtItsOffset) {
    // Starting values that differ from what the dialog is given, so that a stored value can be
    // told from an old one.
    cfg::GRIDSIZE.value = 10;
    cfg::symgridsize.value = 10;
    cfg::gravity.value = 3;
    // A script has to be queued before the command, because the command opens the dialog and runs
    // it to its end before it returns.
    dialogs.push([](dialog& d) {
        d.setItemText(301, "0.05");
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::displayOptions), 0);
    // The dialog takes the grid as a decimal with a hundred stored units to 1, so 0.05 becomes 5.
    // One field sets both the schematic's grid and the part editor's.
    EXPECT_EQ(cfg::GRIDSIZE.value, 5);
    EXPECT_EQ(cfg::symgridsize.value, 5);
    EXPECT_EQ(cfg::gravity.value, 3); // shown, not changed, not stored

    // Auto-Repeat on with an offset of 0.20 across: Space places a copy of the last box there.
    dialogs.push([](dialog& d) {
        d.checkButton(201, 1);
        d.setItemText(301, "0.20");
        d.setItemText(302, "0");
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::autoRepeat), 0);
    EXPECT_EQ(cfg::symAutoRpt.value, 1);
    EXPECT_EQ(cfg::symAutoRptX.value, 20);
    EXPECT_EQ(cfg::symAutoRptY.value, 0);
    // LM358 has graphics of its own, so the counts below are relative to this one.
    const size_t before = sym().graphics.size();
    editor.runCommand(symcmd::box);
    click(at(0, 0));
    click(at(10, 10));
    ASSERT_EQ(sym().graphics.size(), before + 1);
    ASSERT_EQ(editor.runCommand(symcmd::repeat), 0);
    ASSERT_EQ(sym().graphics.size(), before + 2);
    auto* copy = dynamic_cast<zrect*>(sym().graphics.back().get());
    ASSERT_NE(copy, nullptr);
    // The box was drawn from (0, 0) to (10, 10). The offset of 0.20 across is 20 units and the one
    // down is 0, so both corners move by (20, 0).
    EXPECT_EQ(copy->corner1, (zpoint{20, 0}));
    EXPECT_EQ(copy->corner2, (zpoint{30, 10}));
    EXPECT_EQ(editor.state.mode, symMode::select);
    // Cancelled, nothing is stored.
    dialogs.push([](dialog& d) {
        d.setItemText(301, "0.50");
        d.command(dlgid::cancel);
    });
    // A cancelled dialog gives a result other than 0, and the offset stays at 20 instead of going
    // to 50.
    EXPECT_NE(editor.runCommand(symcmd::autoRepeat), 0);
    EXPECT_EQ(cfg::symAutoRptX.value, 20);
}

TEST_F(commandsTest, OptionPagesAndFormatOpenTheOptionsDialogOnTheirPage) {
    int page = -1;
    // Notes the page in front and cancels, so looking at a page stores no setting. The cast holds
    // only for the options dialog; use it with no command that opens another one, which is why Pan
    // and Zoom below gets a script of its own.
    const auto look = [&page](dialog& d) {
        page = static_cast<COptionsDlg&>(d).activePage();
        d.command(dlgid::cancel);
    };
    const std::pair<int, int> cases[] = {{symcmd::optionsGrid, optpage::grid},
                                         {symcmd::optionsGridRibbon, optpage::grid},
                                         {symcmd::optionsWires, optpage::wires}};
    for (const auto& [command, expected] : cases) {
        SCOPED_TRACE(command);
        // Queued again for every command, as one script serves one dialog.
        dialogs.push(look);
        editor.runCommand(command);
        EXPECT_EQ(page, expected);
    }
    // Pan and Zoom opens its own dialog over the part editor's settings.
    std::string opened;
    dialogs.push([&opened](dialog& d) {
        opened = d.getTemplate().name;
        d.command(dlgid::cancel);
    });
    editor.runCommand(symcmd::optionsPanZoom);
    EXPECT_EQ(opened, "DLGPANZOOM");
    editor.state.selection.addGraphic(addText("NOTE"));
    dialogs.push(look);
    editor.runCommand(symcmd::format);
    EXPECT_EQ(page, optpage::textFormatting);
    // The text has to leave the selection first: a shape together with a text disables Format, as
    // the table of rules above expects.
    editor.state.selection.clear();
    editor.state.selection.addGraphic(addBox());
    dialogs.push(look);
    editor.runCommand(symcmd::format);
    EXPECT_EQ(page, optpage::graphicsFormatting);
}

TEST_F(commandsTest, ModelAsksForAMissingModelAndTakesTheNameTheDialogsMade) {
    std::vector<symModelRequest> asked;
    // Stands in for the model editor: it notes the request and hands the name back unchanged. The
    // command takes the returned string as the model's name.
    partEditorServices().editModel = [&asked](const symModelRequest& r) {
        asked.push_back(r);
        return r.model;
    };
    // No MODEL: refused before anything is asked.
    EXPECT_EQ(editor.runCommand(symcmd::model), symmsg::noModelName);
    EXPECT_NE(errorReporter::takeLastShown().find("Model attribute name must be specified first"),
              std::string::npos);
    EXPECT_TRUE(asked.empty());

    // A model no library defines: No stops, Yes makes it beside the library.
    setAttribute(akMODEL, "LM358_OPAMP");
    // Gives the command something to save, so that its first question comes up before the one
    // about the missing model.
    sym().markModified();
    // The symbol is saved first when the designer agrees.
    platform::MbResult create = platform::MbResult::No;
    // One run asks two questions, so the answers are chosen by text and not by order. The variable
    // create is captured by reference, and setting it later changes the second answer without a
    // new function. Any other box gets nullopt and falls through to the queue, then to the
    // unattended answer.
    boxes.answerFor = [&create](const std::string& text) -> std::optional<platform::MbResult> {
        if (text.find("Save changes") != std::string::npos)
            return platform::MbResult::Yes;
        if (text.find("Model doesn't exist") != std::string::npos)
            return create;
        return std::nullopt;
    };
    EXPECT_NE(editor.runCommand(symcmd::model), 0);
    EXPECT_TRUE(boxes.shown("Model doesn't exist! Do you want to create one?"));
    EXPECT_TRUE(asked.empty());
    // The save comes before the question about the model and stands even though that question was
    // answered No. The second run therefore starts with an unmodified symbol.
    EXPECT_FALSE(editor.state.symbolModified());
    EXPECT_NE(readBack(dir / "sample.slb").find("LM358"), std::string::npos);
    create = platform::MbResult::Yes;
    ASSERT_EQ(editor.runCommand(symcmd::model), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].model, "LM358_OPAMP");
    // The new model's file takes the symbol library's folder and name with another extension:
    // sample.slb gives sample.lib. The empty foundFile below goes with a model that was found in
    // no library.
    EXPECT_EQ(asked[0].libraryFile, (dir / "sample.lib").string());
    EXPECT_EQ(asked[0].foundFile, "");
    EXPECT_EQ(sym().attributeOfKind(akMODEL)->value(), "LM358_OPAMP");
}

TEST_F(commandsTest, StimulusAsksForAnEmptyNameAndHandsANewOneToTheEditorInTheUserLibrary) {
    std::vector<symStimulusRequest> handed;
    partEditorServices().editStimulus = [&handed](const symStimulusRequest& r) {
        handed.push_back(r);
        return 0;
    };
    // Without a STIMULUS attribute the command does nothing.
    EXPECT_NE(editor.runCommand(symcmd::stimulus), 0);
    // An attribute that is present but empty is what leads to the name dialog; with none at all
    // the command has just refused.
    setAttribute(akSTIMULUS, "");
    dialogs.push([](dialog& d) {
        d.setItemText(301, "CLK1");
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::stimulus), 0);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].name, "CLK1");
    EXPECT_EQ(handed[0].kind, "ANALOG");
    EXPECT_EQ(handed[0].file, "user.stl");
    EXPECT_TRUE(handed[0].isNew);
    // The name typed in the dialog is also written back to the attribute, which is why the symbol
    // counts as modified.
    EXPECT_EQ(sym().attributeOfKind(akSTIMULUS)->value(), "CLK1");
    EXPECT_TRUE(editor.state.symbolModified());
}

} // namespace
} // namespace capture::test

namespace capture::test {
namespace {

// A bitmap file of 2 by 2 pixels, 24 bits each.
void writeTinyBitmap(const fs::path& file) {
    const unsigned char
        bytes[] = {'B', 'M', 70,   0,    0,   0, 0,    0,    0,   0,   54, 0, 0, 0, // file header
                   40,  0,   0,    0,    2,   0, 0,    0,    2,   0,   0,  0, 1, 0,
                   24,  0,   0,    0,    0,   0, 16,   0, // information header
                   0,   0,   0x13, 0x0b, 0,   0, 0x13, 0x0b, 0,   0,   0,  0, 0, 0,
                   0,   0,   0,    0,    0,   0, 255,  255,  255, 255, 0,  0, // rows, each padded to 4 bytes
                   255, 0,   0,    0,    255, 0, 0,    0};
    // Binary mode keeps the bytes from being translated as line ends on Windows. The stream is a
    // temporary, so the file is closed and complete when the statement ends.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST_F(commandsTest, PushMakesTheMissingSchematicWithAPortPerPinAndCheckSchematicComparesThem) {
    std::vector<std::pair<std::string, std::string>> opened;
    // Records what would be opened and reports success with 0, so no schematic window is needed.
    partEditorServices().openSchematic = [&opened](const std::string& path, const std::string& level) {
        opened.emplace_back(path, level);
        return 0;
    };
    // The symbol has no view: Set Up Block names its schematic first.
    dialogs.push([](dialog& d) {
        d.setItemText(301, "amp");
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::push), 0);
    ASSERT_EQ(opened.size(), 1u);
    // The name is typed as "amp". The extension is added, the symbol's view keeps the bare file
    // name, and the service receives the full path beside the library.
    EXPECT_EQ(opened[0].first, (dir / "amp.sch").string());
    EXPECT_EQ(opened[0].second, "U?");
    EXPECT_EQ(std::string(sym().defaultView()), "amp.sch");
    EXPECT_TRUE(editor.state.symbolModified());
    // The new schematic reads whole, and holds a labelled interface port per visible pin.
    const auto checked = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/document/tests/check_schematic_file.py").string(),
         (dir / "amp.sch").string()});
    // ASSERT, so that a schematic the checker rejects stops the test here with the checker's
    // output, before its text is searched.
    ASSERT_EQ(checked.exitCode, 0) << checked.output;
    const std::string file = tsn::test::readFile(dir / "amp.sch");
    // (V+ and V- are implicit pins: global ports of their nets stand for them.)
    for (const char* label : {"IN-", "IN+", "OUT", "VCC", "GND"})
        EXPECT_NE(file.find(std::string("LABEL=") + label), std::string::npos) << label << "\n" << file;

    // Its ports answer the symbol's pins.
    ASSERT_TRUE(editor.enabled(symcmd::checkSchematic));
    // Forgets earlier boxes, so that the message found below comes from this check.
    boxes.texts.clear();
    EXPECT_EQ(editor.runCommand(symcmd::checkSchematic), 0);
    EXPECT_TRUE(boxes.shown("Schematic OK - Schematic ports correspond to symbol pins"));
    // A pin the schematic lacks is listed.
    auto extra = pinNamed("OUT")->clone();
    // A copy of a visible pin under a name no port carries, appended straight to the symbol while
    // the schematic on disk stays as it was.
    extra->setName("EXTRA");
    extra->moveBy({0, 10});
    sym().appendPinDef(std::move(extra));
    std::vector<std::string> listed;
    dialogs.push([&listed](dialog& d) {
        for (int i = 0; i < d.listCount(401); ++i)
            listed.push_back(d.listText(401, i));
        d.command(dlgid::ok);
    });
    // Differences are a finding and not a failure: the command lists them and still returns 0.
    EXPECT_EQ(editor.runCommand(symcmd::checkSchematic), 0);
    EXPECT_EQ(listed, std::vector<std::string>{"EXTRA"});

    // Pushing again opens the schematic the view names, as it is.
    const auto written = fs::last_write_time(dir / "amp.sch");
    // The view is set by now, so Set Up Block does not come up and no script is queued. The equal
    // write time below shows that the existing file was not made anew.
    ASSERT_EQ(editor.runCommand(symcmd::push), 0);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(fs::last_write_time(dir / "amp.sch"), written);
}

TEST_F(commandsTest, SetSchematicEditsTheViewsAndCancelKeepsThem) {
    dialogs.push([](dialog& d) {
        EXPECT_EQ(d.title(), "Assign Schematic to Part");
        d.setItemText(atex::nameEdit, "DEFAULT");
        d.setItemText(atex::valueEdit, "opamp.sch");
        // Two steps are needed: save takes the typed name and value into the dialog's list, and OK
        // then hands the list to the symbol.
        d.command(atex::save);
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::setSchematic), 0);
    // A symbol without a view gives a null pointer, which must not reach std::string; the empty
    // text makes the comparison fail instead.
    EXPECT_EQ(std::string(sym().defaultView() ? sym().defaultView() : ""), "opamp.sch");
    EXPECT_TRUE(editor.enabled(symcmd::checkSchematic));
    dialogs.push([](dialog& d) { d.command(dlgid::cancel); });
    EXPECT_NE(editor.runCommand(symcmd::setSchematic), 0);
    EXPECT_EQ(std::string(sym().defaultView()), "opamp.sch");
    // One undo takes the view away again. Had the cancelled dialog left a step of its own, this
    // undo would have used that up and the view would still be there.
    EXPECT_EQ(editor.runCommand(symcmd::undo), 0);
    EXPECT_EQ(sym().defaultView(), nullptr);
}

TEST_F(commandsTest, PinErcChangesThePinsTypeAsOneUndoStepAndMarksOnlyAChange) {
    ASSERT_NE(pinNamed("OUT"), nullptr);
    const char before = pinNamed("OUT")->getErcType();
    // With a pin that was "power" already, choosing power would change nothing and the cases below
    // would prove nothing.
    ASSERT_NE(before, 'p');
    // The pin's place in the symbol's list serves as its row in the dialog, so the two must keep
    // the same order. The comparison is by address.
    const int row = [&] {
        for (size_t i = 0; i < sym().pins.size(); ++i)
            if (sym().pins[i].get() == pinNamed("OUT"))
                return static_cast<int>(i);
        return -1;
    }();
    // The pin chosen in the list, "power" from the ERC list (its row 7).
    auto choosePower = [row](dialog& d) {
        EXPECT_EQ(d.title(), "Edit Pin ERC");
        // Selecting a row is followed by a command with the same id, which tells the dialog of the
        // choice. The pin comes first, since the type chosen next applies to it.
        d.listSelect(mgrEdERC::pinRows, row);
        d.command(mgrEdERC::pinRows);
        d.listSelect(mgrEdERC::ercCombo, 7);
        d.command(mgrEdERC::ercCombo);
    };
    // Changed there and back, or cancelled: nothing to keep, the symbol not modified.
    dialogs.push([&](dialog& d) {
        choosePower(d);
        d.listSelect(mgrEdERC::ercCombo, rowOfLetter(codeTable::erc, before));
        d.command(mgrEdERC::ercCombo);
        d.command(dlgid::ok);
    });
    // Accepted with OK, but the type is back at its first value, so the result is the same as for
    // a cancel: not 0, no undo step and no modified mark.
    EXPECT_NE(editor.runCommand(symcmd::pinErc), 0);
    dialogs.push([&](dialog& d) {
        choosePower(d);
        d.command(dlgid::cancel);
    });
    EXPECT_NE(editor.runCommand(symcmd::pinErc), 0);
    EXPECT_FALSE(editor.state.symbolModified());
    EXPECT_FALSE(editor.enabled(symcmd::undo));

    dialogs.push([&](dialog& d) {
        choosePower(d);
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::pinErc), 0);
    EXPECT_EQ(pinNamed("OUT")->getErcType(), 'p');
    EXPECT_TRUE(editor.state.symbolModified());
    EXPECT_EQ(editor.runCommand(symcmd::undo), 0);
    EXPECT_EQ(pinNamed("OUT")->getErcType(), before);
}

TEST_F(commandsTest, GraphicsPropertiesRefusesWhatCannotShareADialogAndAppliesWhatItEdits) {
    std::vector<symPropertiesRequest> asked;
    // Plays the dialog: the result starts as a copy of the initial display, one colour is changed,
    // and setMask names that field as the one that was set. Returning true accepts the dialog.
    partEditorServices().editDisplay = [&asked](symPropertiesRequest& r) {
        asked.push_back(r);
        r.result = r.initial;
        r.result.LineColor = rgbColor(255, 0, 0);
        r.setMask = dbLineColor;
        return true;
    };
    symSelection& sel = editor.state.selection;
    struct refusal {
        const char* what;
        std::function<void()> arrange;
        int message;
    };
    const refusal refusals[] = {
        {"nothing", [&] { sel.clear(); }, symmsg::selectGraphics},
        {"a pin alone", [&] { sel.clear(), sel.addPin(pinNamed("OUT")); }, symmsg::selectGraphics},
        {"a shape and a text", [&] { sel.clear(), sel.addGraphic(addBox()), sel.addGraphic(addText("T")); },
         symmsg::noCommonProperties},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        r.arrange();
        // Called on the commands object, so that the number of the message comes back whatever the
        // rule that enables the command says.
        EXPECT_EQ(editor.commands.graphicsProperties(editor.state), r.message);
    }
    // Each refusal came before the properties were asked for.
    EXPECT_TRUE(asked.empty());

    gprim* box = addBox();
    sel.clear();
    sel.addGraphic(box);
    ASSERT_EQ(editor.runCommand(symcmd::graphicsProperties), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].texts);
    EXPECT_TRUE(asked[0].fillAllowed);
    EXPECT_EQ(box->display.resolved().LineColor, rgbColor(255, 0, 0));
    EXPECT_EQ(editor.runCommand(symcmd::undo), 0);
    // After an undo the shape is fetched from the symbol again and not read through box, which may
    // no longer point to the item in the symbol. The selection is rebuilt the same way below.
    EXPECT_NE(sym().graphics.back()->display.resolved().LineColor, rgbColor(255, 0, 0));

    // White outlines are told of, for monochrome printers.
    partEditorServices().editDisplay = [](symPropertiesRequest& r) {
        r.result = r.initial;
        r.result.LineColor = rgbColor(255, 255, 255);
        r.setMask = dbLineColor;
        return true;
    };
    sel.clear();
    sel.addGraphic(sym().graphics.back().get());
    // The remark about white is a notice: the command still succeeds.
    ASSERT_EQ(editor.runCommand(symcmd::graphicsProperties), 0);
    EXPECT_TRUE(boxes.shown("white outline"));
}

TEST_F(commandsTest, InsertPictureCarriesThePictureUntilAClickPlacesItInTheSymbol) {
    writeTinyBitmap(dir / "logo.bmp");
    // The headless host answers the file question from this list and keeps the question's title in
    // asked.
    host.files = {(dir / "logo.bmp").string()};
    const size_t before = sym().graphics.size();
    ASSERT_EQ(editor.runCommand(symcmd::insertPicture), 0);
    EXPECT_EQ(host.asked.back(), "Insert a Picture");
    // A picture follows the pointer in the same mode as a new text.
    EXPECT_EQ(editor.state.mode, symMode::newText);
    click(at(20, 10));
    editor.act.doAction(symevent::cancel, at(0, 0));
    // The click placed one picture, and the cancel ended the mode without adding another.
    ASSERT_EQ(sym().graphics.size(), before + 1);
    EXPECT_EQ(sym().graphics.back()->kindLetter(), 'i');
    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    EXPECT_NE(tsn::test::readFile(dir / "sample.slb").find("logo.bmp"), std::string::npos);
    // A file of another kind is refused and nothing follows the pointer.
    tsn::test::writeFile(dir / "notes.txt", "text");
    host.files = {(dir / "notes.txt").string()};
    EXPECT_NE(editor.runCommand(symcmd::insertPicture), 0);
    EXPECT_EQ(editor.state.mode, symMode::select);
}

} // namespace
} // namespace capture::test

namespace capture::test {
namespace {

TEST_F(commandsTest, ChangeEditsEveryKindOfSelectedItemEachPinOnce) {
    std::vector<std::string> pinsChanged;
    // Replaces the pin dialog for the whole program, so that changing a pin only notes its name
    // and no script is needed for it.
    changePinRunner() = [&pinsChanged](symEditor&, pindef& pin) {
        pinsChanged.push_back(pin.getName());
        return 0;
    };
    text* note = addText("NOTE");
    attribute* refdes = sym().attributeOfKind(akREFDES);
    ASSERT_NE(refdes, nullptr);
    pindef* out = pinNamed("OUT");
    pindef* in = pinNamed("IN-");
    symSelection& sel = editor.state.selection;
    sel.clear();
    sel.addPin(out);
    sel.addGraphic(&in->nameText, in); // a pin's name text changes its pin
    sel.addGraphic(note);
    sel.addText(refdes);
    // The scripts are queued in the order the dialogs open, the free text before the attribute.
    // The new value goes into control 301 in the first and 302 in the second, so swapping them
    // would break the test.
    dialogs.push([](dialog& d) { // Change Text
        d.setItemText(301, "NOTE 2");
        d.command(dlgid::ok);
    });
    dialogs.push([](dialog& d) { // Change Attribute
        d.setItemText(302, "IC?");
        d.command(dlgid::ok);
    });
    ASSERT_EQ(editor.runCommand(symcmd::change), 0);
    EXPECT_EQ(pinsChanged, (std::vector<std::string>{"OUT", "IN-"}));
    EXPECT_EQ(std::string(note->getText()), "NOTE 2");
    EXPECT_EQ(refdes->value(), "IC?");
    // Two dialogs for four selected items: the two pins went to the runner above.
    EXPECT_EQ(dialogs.shown.size(), 2u);
    // Each accepted dialog is a step of undo.
    ASSERT_EQ(editor.runCommand(symcmd::undo), 0);
    // The attribute was changed last, so a single undo brings back U?. It is looked up again,
    // since refdes may not survive the undo.
    EXPECT_EQ(sym().attributeOfKind(akREFDES)->value(), "U?");
    // The fixture's destructor empties the services but not this runner, whose lambda refers to a
    // local of this test.
    changePinRunner() = {};
}

TEST_F(commandsTest, ADoubleClickOpensTheGraphicsPropertiesOfShapesAndChangesAnythingElse) {
    int propertiesAsked = 0;
    // Counts the calls and returns false, as a cancelled dialog would, so the box keeps its look.
    partEditorServices().editDisplay = [&propertiesAsked](symPropertiesRequest&) {
        ++propertiesAsked;
        return false;
    };
    gprim* box = addBox();
    // Press and release on the box's edge select it, then the double click opens its properties.
    click(at(10, 15));
    // The box spans (10, 10) to (30, 20), so the click at (10, 15) falls on its left edge.
    ASSERT_TRUE(editor.state.selection.containsGraphic(box));
    editor.act.doAction(symevent::doubleClick, at(10, 15));
    EXPECT_EQ(propertiesAsked, 1);

    text* note = addText("NOTE");
    editor.state.selection.clear();
    editor.state.selection.addGraphic(note);
    dialogs.push([](dialog& d) {
        d.setItemText(301, "CHANGED");
        d.command(dlgid::ok);
    });
    editor.act.doAction(symevent::doubleClick, at(10, 30));
    EXPECT_EQ(std::string(note->getText()), "CHANGED");
    // The count stays at 1, so the text went to its own dialog and not to the graphics properties.
    EXPECT_EQ(propertiesAsked, 1);
    EXPECT_EQ(editor.state.mode, symMode::select);
}

} // namespace
} // namespace capture::test

namespace capture::test {
namespace {

TEST_F(commandsTest, TheOpenPartEditorsAreFoundByTheirLibraryAndTakeWhatIsAskedForAfterTheirQuestions) {
    fs::copy_file(dir / "sample.slb", dir / "other.slb");
    // Declared before the editor that uses it, so that the editor is destroyed first.
    headlessSymHost otherHost;
    symEditor other(otherHost);
    ASSERT_EQ(other.open((dir / "other.slb").string(), "C"), 0);

    EXPECT_EQ(findPartEditorForFile(library()), &editor);
    // The extra "." in the path shows that files are matched by what they name and not by how the
    // path is spelled.
    EXPECT_EQ(findPartEditorForFile((dir / "." / "other.slb").string()), &other);
    EXPECT_TRUE(isLibraryOpenForEdit(library()));
    EXPECT_FALSE(isLibraryOpenForEdit((dir / "missing.slb").string()));

    // The edited library again: only the symbol changes, after its save question.
    sym().markModified();
    // Cancel stops the change of symbol and LM358 stays open. No, further down, lets the edits go
    // and carries on to C.
    boxes.answers = {platform::MbResult::Cancel};
    EXPECT_NE(editor.take(library(), "C"), 0);
    EXPECT_EQ(editor.state.symbolName(), "LM358");
    boxes.answers = {platform::MbResult::No};
    ASSERT_EQ(editor.take(library(), "C"), 0);
    EXPECT_EQ(editor.state.symbolName(), "C");
    // The library is already open, but in this same editor, which does not count as another
    // window.
    EXPECT_FALSE(boxes.shown("being edited in another window"));
    // Another library: it replaces the edited one; the one another editor holds is refused.
    fs::copy_file(dir / "sample.slb", dir / "third.slb");
    ASSERT_EQ(editor.take((dir / "third.slb").string(), "R"), 0);
    EXPECT_EQ(editor.state.libraryPath(), (dir / "third.slb").string());
    EXPECT_EQ(editor.state.symbolName(), "R");
    // The refusal comes without touching this editor, which still holds third.slb afterwards.
    EXPECT_NE(editor.take((dir / "other.slb").string(), "C"), 0);
    EXPECT_TRUE(boxes.shown("being edited in another window"));
    EXPECT_EQ(editor.state.libraryPath(), (dir / "third.slb").string());
}

} // namespace
} // namespace capture::test

namespace capture::test {
namespace {

TEST_F(commandsTest, APinRenamedInTheEditorIsRenamedInItsPackageWhenSaved) {
    symSelection& sel = editor.state.selection;
    // The two pins stand in different kinds of package line, seen below: IN- in a "p" line with a
    // number for each of two sections, V+ in an "s" line with a single number.
    for (const auto& [from, to] : {std::pair{"IN-", "INN"}, std::pair{"V+", "VP"}}) {
        sel.clear();
        sel.addPin(pinNamed(from));
        ASSERT_EQ(editor.commands.changePin(editor.state, to, "", 0), 0) << from;
    }
    // One save has to write both files: the symbols in sample.slb and the packages in sample.plb,
    // which is read next.
    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    const auto checked = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/library/tests/check_library_file.py").string(),
         (dir / "sample.plb").string()});
    ASSERT_EQ(checked.exitCode, 0) << checked.output;
    const std::string packages = tsn::test::readFile(dir / "sample.plb");
    const std::string lm358 = packages.substr(packages.find("*package LM358"));
    // Cuts the text down to this one package, so that a pin of the same name in another cannot
    // satisfy the checks. The search starts at 1 to pass the package's own heading at 0; for the
    // last package in the file nothing is found and the rest is kept whole.
    const std::string body = lm358.substr(0, lm358.find("*package", 1));
    EXPECT_NE(body.find("p INN 2,6"), std::string::npos) << body;
    EXPECT_EQ(body.find("p IN- "), std::string::npos) << body;
    EXPECT_NE(body.find("s VP 8"), std::string::npos) << body;
    // A pin that was not renamed keeps its line as it was.
    EXPECT_NE(body.find("p IN+ 3,5"), std::string::npos) << body;
}

} // namespace
} // namespace capture::test
