// Pin Type and Pin List over the preamp library's LM358 symbol.

#include "capture/attribute.h"
#include "capture/capture_controls/pins_grids.h"
#include "capture/package_defs/pkg_pin_dialogs.h"
#include "capture/pindef.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zpath.h"
#include "pkg_def_fixture.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

namespace capture {
namespace {

// The preamp library's LM358, read into `lib`; null when it cannot be read.
symdef* preampLm358(symlib& lib) {
    zpath p;
    p.constructFromString((tsn::test::projectDir() / "examples" / "preamp" / "preamp.slb").string());
    symdef* symbol = nullptr;
    if (lib.load(p) != 0 || lib.findSymbol("LM358", &symbol) != 0)
        return nullptr;
    return symbol;
}

TEST(PinTypeDialog, MarksTheCurrentShapeOrNormal) {
    struct row {
        char current;
        int checked;
    } cases[] = {{'n', 101}, {'o', 105}, {'i', 106}, {'u', 112}, {'q', 101}, {'\0', 101}};
    for (const row& c : cases) {
        mgrPinType d(c.current);
        EXPECT_EQ(d.checked, c.checked) << c.current;
    }
    mgrPinType d('n');
    d.click(109);
    EXPECT_EQ(d.shape(), 'r');
    d.click(113);
    EXPECT_EQ(d.shape(), 'r');
}

// A visible supply pin (V+ on VCC) renamed in the list takes its net along.
TEST(PinListDialog, ARenamedVisibleSupplyKeepsItsNet) {
    symlib lib;
    symdef* symbol = preampLm358(lib);
    ASSERT_NE(symbol, nullptr);
    std::vector<std::unique_ptr<pindef>> pins;
    for (const auto& pin : symbol->pins)
        pins.push_back(pin->clone());
    mgrPlist list(pins, *symbol, "V+");
    ASSERT_EQ(list.rows[static_cast<size_t>(list.selected)].name, "V+");
    list.rows[static_cast<size_t>(list.selected)].name = "VP";
    ASSERT_TRUE(list.ok());
    ASSERT_NE(symbol->findPinAttribute("VP"), nullptr);
    EXPECT_EQ(symbol->findPinAttribute("VP")->value(), "VCC");
    EXPECT_EQ(symbol->findPinAttribute("V+"), nullptr);
}

// Supplies that swap names, or pass a name along a chain, each keep their own net, hidden or not;
// a refusal in any row leaves every pin and net as it was.
TEST(PinListDialog, SwappedOrChainedNamesKeepEachPinsNet) {
    pkgtest::boxRecorder boxes;
    for (const bool hidden : {false, true}) {
        symlib lib;
        symdef* symbol = preampLm358(lib);
        ASSERT_NE(symbol, nullptr);
        auto net = [&](const char* pin) {
            const attribute* a = symbol->findPinAttribute(pin);
            return a ? a->value() : std::string("-");
        };
        ASSERT_EQ(net("V+"), "VCC");
        ASSERT_EQ(net("V-"), "GND");
        symbol->pins[3]->hidden = hidden;
        symbol->pins[4]->hidden = hidden;
        std::vector<std::unique_ptr<pindef>> pins;
        for (const auto& pin : symbol->pins)
            pins.push_back(pin->clone());
        mgrPlist list(pins, *symbol, "");
        ASSERT_EQ(list.rows[3].name, "V+");
        ASSERT_EQ(list.rows[4].name, "V-");

        list.rows[0].name = "A 1"; // refused: nothing of the rows after it is applied
        list.rows[3].name = "VP";
        EXPECT_FALSE(list.ok()) << hidden;
        EXPECT_STREQ(pins[3]->getName(), "V+");
        EXPECT_EQ(net("V+"), "VCC");
        EXPECT_EQ(net("VP"), "-");

        list.rows[0].name = pins[0]->getName();
        list.rows[3].name = "V-";
        list.rows[4].name = "V+";
        ASSERT_TRUE(list.ok()) << hidden;
        EXPECT_STREQ(pins[3]->getName(), "V-");
        EXPECT_EQ(net("V-"), "VCC") << hidden;
        EXPECT_EQ(net("V+"), "GND") << hidden;

        // A chain: the pin now named V+ moves on to VN, and V- takes V+.
        list.rows[3].name = "V+";
        list.rows[4].name = "VN";
        ASSERT_TRUE(list.ok()) << hidden;
        EXPECT_EQ(net("V+"), "VCC") << hidden;
        EXPECT_EQ(net("VN"), "GND") << hidden;
        EXPECT_EQ(net("V-"), "-") << hidden;
    }
}

TEST(PinListDialog, OkWritesTheRowsAndCancelPutsTheNetsBack) {
    pkgtest::boxRecorder boxes;
    symlib lib;
    symdef* symbol = preampLm358(lib);
    ASSERT_NE(symbol, nullptr);
    auto copies = [&] {
        std::vector<std::unique_ptr<pindef>> out;
        for (const auto& pin : symbol->pins)
            out.push_back(pin->clone());
        return out;
    };
    auto net = [&](const char* pin) {
        const attribute* a = symbol->findPinAttribute(pin);
        return a ? a->value() : std::string("-");
    };
    ASSERT_EQ(net("V+"), "VCC");
    // The supplies are hidden pins carrying their nets.
    symbol->pins[3]->hidden = 1;
    symbol->pins[4]->hidden = 1;

    std::vector<std::unique_ptr<pindef>> pins = copies();
    mgrPlist list(pins, *symbol, "OUT");
    ASSERT_EQ(list.rows.size(), 5u);
    EXPECT_EQ(list.selected, 2);
    EXPECT_EQ(list.rows[3].net, "VCC");

    // A refused row keeps the dialog open.
    struct refusal {
        const char* name;
        const char* box;
    } refusals[] = {{"", "Pin name is required"}, {"IN 1", "Blanks are not allowed"}, {"A[1", "Mismatched brace"}};
    for (const refusal& r : refusals) {
        list.rows[1].name = r.name;
        boxes.texts.clear();
        EXPECT_FALSE(list.ok());
        EXPECT_EQ(boxes.texts, std::vector<std::string>{r.box});
    }
    // A name another row has is refused before any row is applied: V- keeps its net.
    list.rows[1].name = "v-";
    list.rows[1].hidden = true;
    list.rows[1].net = "BIAS";
    boxes.texts.clear();
    EXPECT_FALSE(list.ok());
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Duplicate pin name V-"});
    EXPECT_EQ(net("V-"), "GND");
    EXPECT_STREQ(pins[1]->getName(), "IN+");
    list.rows[1].hidden = false;
    list.rows[1].net.clear();
    list.rows[1].name = "INP";
    list.rows[1].number = "7";
    list.rows[3].hidden = false; // V+ becomes visible: its net goes
    list.rows[4].net = "AGND";
    ASSERT_TRUE(list.ok());
    EXPECT_STREQ(pins[1]->getName(), "INP");
    EXPECT_STREQ(pins[1]->getPinNumber(), "7");
    EXPECT_EQ(pins[3]->hidden, 0);
    EXPECT_EQ(net("V+"), "-");
    EXPECT_EQ(net("V-"), "AGND");

    // Cancel after all that: the symbol's own hidden pins get their nets back.
    list.cancel();
    EXPECT_EQ(net("V+"), "VCC");
    EXPECT_EQ(net("V-"), "GND");
}

// Pin List in the shared pins grid: the rows come out as the grid shows them and go back as
// edited there; one edit of several selected pins reaches them all, a hidden pin's Net cell is
// the only one open, and a refused name never reaches the rows.
TEST(PinListDialog, RowsTravelThroughTheSharedPinsGrid) {
    pkgtest::boxRecorder boxes;
    symlib lib;
    symdef* symbol = preampLm358(lib);
    ASSERT_NE(symbol, nullptr);
    symbol->pins[4]->hidden = 1;
    std::vector<std::unique_ptr<pindef>> pins;
    for (const auto& pin : symbol->pins)
        pins.push_back(pin->clone());
    mgrPlist list(pins, *symbol, "");
    CPinsGrid grid;
    list.fillGrid(grid);
    ASSERT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.columnCount(), 11);
    EXPECT_EQ(grid.cellText(4, pinsgrid::hidden), "Yes");
    EXPECT_EQ(grid.cellText(0, pinsgrid::hidden), "No");
    EXPECT_TRUE(grid.cellEnabled(4, pinsgrid::net));
    EXPECT_FALSE(grid.cellEnabled(0, pinsgrid::net));
    EXPECT_EQ(grid.cellText(0, pinsgrid::type), "Normal");
    EXPECT_EQ(grid.cellText(0, pinsgrid::show), "1");
    EXPECT_EQ(grid.cellText(0, pinsgrid::orientation), "Horizontal");
    EXPECT_EQ(grid.cellText(0, pinsgrid::size), std::to_string(list.rows[0].size));
    EXPECT_EQ(grid.cellText(2, pinsgrid::ercType), "Output") << "the caption, not the file's letter";

    grid.select({0, 1});
    EXPECT_FALSE(grid.itemChanged(1, pinsgrid::name, "IN 1", grid.cellText(1, pinsgrid::name)));
    grid.itemChanged(1, pinsgrid::type, "Bubble", "Normal");
    grid.select({2});
    grid.itemChanged(2, pinsgrid::ercType, "Open Collector", "Output");
    grid.itemChanged(2, pinsgrid::name, "Q", grid.cellText(2, pinsgrid::name));
    grid.itemChanged(2, pinsgrid::orientation, "Vertical", "Horizontal");
    grid.itemChanged(2, pinsgrid::hJust, "Right", grid.cellText(2, pinsgrid::hJust));
    grid.itemChanged(2, pinsgrid::vJust, "Top", grid.cellText(2, pinsgrid::vJust));
    grid.itemChanged(2, pinsgrid::size, "60", grid.cellText(2, pinsgrid::size));
    grid.itemChanged(2, pinsgrid::show, "0", "1");
    list.takeGrid(grid);
    EXPECT_EQ(list.rows[0].shape, 'b');
    EXPECT_EQ(list.rows[1].shape, 'b');
    EXPECT_EQ(list.rows[1].name, symbol->pins[1]->getName()) << "the refused name stays out";
    EXPECT_EQ(list.rows[2].name, "Q");
    EXPECT_EQ(list.rows[2].erc, 'c');
    EXPECT_TRUE(list.rows[4].hidden);
    ASSERT_TRUE(list.ok());
    EXPECT_STREQ(pins[2]->getName(), "Q");
    EXPECT_EQ(pins[0]->getShape(), 'b');
    EXPECT_EQ(pins[2]->getErcType(), 'c');
    int32_t layer = -1, size = 0;
    char orientation = 0, hJust = 0, vJust = 0;
    pins[2]->nameText.getTextStyle(&layer, &orientation, &hJust, &vJust, &size);
    EXPECT_EQ(std::string({orientation, hJust, vJust}), "vrt");
    EXPECT_EQ(size, 60);
    EXPECT_EQ(layer, 0) << "Show cleared hides the name";
    EXPECT_STREQ(pins[2]->nameText.getText(), "Q");
    EXPECT_TRUE(boxes.texts.empty());
}

} // namespace
} // namespace capture
