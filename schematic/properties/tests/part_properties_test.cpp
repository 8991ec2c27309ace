// The properties pane in the part editor: the rows of the selected pins, of several pins (values
// that differ marked, names and numbers left alone) and of the part; edits go to the symbol as
// one step of Undo each, a value the library cannot carry is refused, and the saved library
// read by the outside reader holds what was typed.
#include "capture/error_reporter.h"
#include "capture/properties/part_properties.h"
#include "capture/symdef.h"

#include "part_editor_fixture.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

class partPropertiesTest : public test::partEditorTest {
protected:
    partPropertiesTest() {
        EXPECT_EQ(editor.open(library(), "74LS00"), 0);
        model.follow(&editor.state);
    }
    pindef* pin(const char* name) {
        for (const auto& p : editor.state.symbol->pins)
            if (std::string(p->getName()) == name)
                return p.get();
        return nullptr;
    }
    const propertyRow* row(const std::string& name) const {
        for (const propertyRow& r : model.rows())
            if (r.record.name == name)
                return &r;
        return nullptr;
    }
    std::string shown(const std::string& name) const {
        const propertyRow* r = row(name);
        return r ? r->shown : "<no row>";
    }
    void select(std::initializer_list<const char*> names) {
        editor.state.selection.clear();
        for (const char* n : names)
            editor.state.selection.addPin(pin(n));
        model.refresh();
    }
    partPropertiesModel model;
};

TEST_F(partPropertiesTest, APinsRowsAreEditedUndoneAndSaved) {
    select({"Y"});
    EXPECT_EQ(model.heading(), "Pin");
    EXPECT_EQ(shown(partprop::name), "Y");
    EXPECT_EQ(shown(partprop::number), "3");
    EXPECT_EQ(shown(partprop::shape), "Bubble");
    ASSERT_NE(row(partprop::type), nullptr);
    EXPECT_FALSE(row(partprop::type)->freeEdit) << "a type is chosen from the list";

    EXPECT_EQ(model.edit(partprop::name, "OUT"), 0);
    EXPECT_EQ(shown(partprop::name), "OUT");
    EXPECT_TRUE(editor.state.symbolModified());
    EXPECT_EQ(model.edit(partprop::shape, "Clock"), 0);
    EXPECT_EQ(pin("OUT")->getShape(), 'c');
    EXPECT_FALSE(model.refresh()) << "the rows already show the edit";

    // Each edit is one step back; an edit that changes nothing adds none.
    EXPECT_EQ(model.edit(partprop::shape, "Clock"), 0);
    ASSERT_EQ(editor.runCommand(symcmd::undo), 0);
    EXPECT_EQ(pin("OUT")->getShape(), 'b');
    ASSERT_EQ(editor.runCommand(symcmd::redo), 0);
    EXPECT_EQ(pin("OUT")->getShape(), 'c');

    select({"OUT"});
    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    const auto read = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         (dir / "sample.slb").string()});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    const std::string& text = read.output;
    EXPECT_NE(text.find("pin OUT 3 c "), std::string::npos) << text;
    EXPECT_EQ(text.find("pin Y 3"), std::string::npos) << text;
}

TEST_F(partPropertiesTest, SeveralPinsShowWhereTheyDifferAndTakeACommonValue) {
    select({"A", "Y"});
    EXPECT_EQ(model.heading(), "2 Pins");
    ASSERT_NE(row(partprop::name), nullptr);
    EXPECT_FALSE(row(partprop::name)->enabled) << "two pins cannot take one name";
    EXPECT_TRUE(row(partprop::shape)->record.multipleValues);
    EXPECT_EQ(model.edit(partprop::name, "X"), 0);
    EXPECT_NE(pin("A"), nullptr);
    EXPECT_EQ(model.edit(partprop::type, "Power"), 0);
    EXPECT_EQ(pin("A")->getErcType(), 'p');
    EXPECT_EQ(pin("Y")->getErcType(), 'p');
    ASSERT_EQ(editor.runCommand(symcmd::undo), 0);
    EXPECT_NE(pin("A")->getErcType(), 'p') << "one step for both pins";
}

TEST_F(partPropertiesTest, WithoutAPinThePartAndRefusedValues) {
    editor.state.selection.clear();
    model.refresh();
    EXPECT_EQ(model.heading(), "Part");
    EXPECT_EQ(shown(partprop::partName), "74LS00");
    EXPECT_FALSE(row(partprop::partName)->enabled);
    EXPECT_EQ(model.edit(partprop::description, "Quad NAND"), 0);
    EXPECT_EQ(editor.state.symbol->description, "Quad NAND");

    struct refusal {
        const char* what;
        std::string value;
    };
    const refusal cases[] = {{"a line break", "two\nlines"}, {"too long", std::string(2000, 'x')}};
    select({"A"});
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(model.edit(partprop::name, c.value), 0);
        EXPECT_NE(errorReporter::takeLastShown().find("cannot be stored"), std::string::npos);
        EXPECT_NE(pin("A"), nullptr) << "the pin keeps its name";
    }
}

// The Show On Part panel in the part editor: the part's property restyled field by field, each
// change one step of Undo (none for a change that alters nothing), a bad font scale ignored, and
// the saved library read by the outside reader draws the property as chosen.
TEST_F(partPropertiesTest, TheShowOnPartPanelRestylesThePartsPropertiesAndTheLibraryKeepsIt) {
    editor.state.selection.clear();
    model.refresh();
    for (const char* notAProperty : {partprop::partName, partprop::description}) {
        model.chooseProperty(notAProperty);
        EXPECT_FALSE(model.panelEnabled()) << notAProperty;
    }
    model.chooseProperty("REFDES");
    ASSERT_TRUE(model.panelEnabled());
    EXPECT_TRUE(model.flagsEnabled());
    const showOnPartPanel& panel = model.panel();
    EXPECT_EQ(panel.showMode, showmode::value);
    EXPECT_EQ(panel.type, 9);
    EXPECT_EQ(panel.orientation, 391);
    EXPECT_EQ(panel.hJust, 395);
    EXPECT_EQ(panel.fontScale, "100");
    EXPECT_TRUE(panel.changeable);
    EXPECT_FALSE(panel.keepOrientation);

    model.chooseOrientation(392);
    model.chooseHJust(397);
    model.typeFontScale(" 150 ");
    for (const char* ignored : {"15x", "0", "-3", ""})
        model.typeFontScale(ignored);
    model.setChangeable(false);
    model.setKeepOrientation(true);
    EXPECT_EQ(panel.orientation, 392);
    EXPECT_EQ(panel.hJust, 397);
    EXPECT_EQ(panel.fontScale, "150");
    EXPECT_FALSE(panel.changeable);
    EXPECT_TRUE(panel.keepOrientation);
    EXPECT_TRUE(editor.state.symbolModified());

    // One step back takes the last change only; a change that alters nothing is no step.
    model.chooseHJust(397);
    ASSERT_EQ(editor.runCommand(symcmd::undo), 0);
    EXPECT_TRUE(model.refresh());
    EXPECT_FALSE(model.panel().keepOrientation);
    EXPECT_FALSE(model.panel().changeable);
    ASSERT_EQ(editor.runCommand(symcmd::redo), 0);
    model.refresh();
    EXPECT_TRUE(model.panel().keepOrientation);

    // A hidden property shown by its value goes to the properties' layer.
    model.chooseProperty("GATETYPE");
    EXPECT_EQ(model.panel().showMode, showmode::none);
    model.chooseShowMode(showmode::value);
    EXPECT_EQ(model.panel().showMode, showmode::value);
    EXPECT_EQ(model.panel().type, 13);
    // Its value typed into the grid keeps the style chosen.
    EXPECT_EQ(model.edit("GATETYPE", "NAND3"), 0);
    EXPECT_EQ(model.panel().showMode, showmode::value);

    ASSERT_EQ(editor.runCommand(symcmd::save), 0);
    const auto read = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         "--styles", (dir / "sample.slb").string()});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    const std::string& text = read.output;
    const size_t symbol = text.find("symbol 74LS00 ");
    ASSERT_NE(symbol, std::string::npos) << text;
    const std::string mine = text.substr(symbol, text.find("symbol ", symbol + 1) - symbol);
    EXPECT_NE(mine.find("style REFDES markers spr layers 9 0 place vrn size 150"), std::string::npos) << mine;
    EXPECT_NE(mine.find("style GATETYPE markers s layers 13 0 place hln size 100"), std::string::npos)
        << mine;
}

} // namespace
} // namespace capture
