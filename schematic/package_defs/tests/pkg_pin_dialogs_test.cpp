// Pin Type and Pin List over the preamp library's LM358 symbol.

#include "capture/attribute.h"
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

TEST(PinListDialog, OkWritesTheRowsAndCancelPutsTheNetsBack) {
    pkgtest::boxRecorder boxes;
    symlib lib;
    zpath p;
    p.constructFromString((tsn::test::projectDir() / "examples" / "preamp" / "preamp.slb").string());
    ASSERT_EQ(lib.load(p), 0);
    symdef* symbol = nullptr;
    ASSERT_EQ(lib.findSymbol("LM358", &symbol), 0);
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

    // A refused row keeps the dialog open; what came before it was applied already.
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

} // namespace
} // namespace capture
