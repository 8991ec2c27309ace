// "Via Selection": the current via chosen at first, the padstack of the entry chosen after OK,
// nothing chosen refused with the dialog kept open, Cancel and an empty offer giving none.
#include "pcb/dialogs/via_select.h"

#include <gtest/gtest.h>

namespace {

using namespace pcb::dialogs;

// Pairs of padstack number and name. The list shows the names in this order, so index 1 is VIA32
// and stands for padstack 5.
const std::vector<std::pair<int, std::string>> offered = {{2, "VIA20"}, {5, "VIA32"}, {7, "MICRO"}};

TEST(ViaSelectDialog, AnswersThePadstackOfTheChosenEntry) {
    struct Case {
        const char* id;
        int select; // -2 leaves the list as it opened
        int result;
        int chosen;
    } cases[] = {
        {"kept", -2, ResultOk, 5},
        {"another", 2, ResultOk, 7},
        {"first", 0, ResultOk, 2},
        {"cancelled", 2, ResultCancel, 0},
    };
    // Entry 2 answers 7 after OK but 0 after Cancel, because the choice counts only when
    // confirmed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ScriptedLayoutDialogHost host;
        host.scripts.push_back([&](LayoutDialog& d) {
            EXPECT_EQ(d.caption(), "Via Selection");
            EXPECT_EQ(d.controls.text(ViaSelectLabel), "Change via 'VIA32' to");
            EXPECT_EQ(d.controls.at(ViaSelectCombo).items, (std::vector<std::string>{"VIA20", "VIA32", "MICRO"}));
            EXPECT_EQ(d.controls.at(ViaSelectCombo).selected, 1) << "the current via first chosen";
            if (c.select != -2)
                d.controls[ViaSelectCombo].selected = c.select;
            return press(d, c.result == ResultOk ? IdOk : IdCancel);
        });
        EXPECT_EQ(RunViaSelect(host, 5, "VIA32", offered), c.chosen);
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST(ViaSelectDialog, NothingChosenKeepsItOpenAndNothingOfferedAsksNothing) {
    ScriptedLayoutDialogHost host;
    host.scripts.push_back([&](LayoutDialog& d) {
        // An index of -1 means no entry is selected; OK then gives one message and returns 0,
        // after which entry 0 is accepted and answers padstack 2.
        d.controls[ViaSelectCombo].selected = -1;
        EXPECT_EQ(press(d, IdOk), 0) << "stays open";
        d.controls[ViaSelectCombo].selected = 0;
        return press(d, IdOk);
    });
    EXPECT_EQ(RunViaSelect(host, 5, "VIA32", offered), 2);
    EXPECT_EQ(host.messages.size(), 1u);

    // A second host with no script keeps its own record of dialogs shown, so an empty offer can be
    // seen to open none; the first host has already shown one.
    ScriptedLayoutDialogHost none;
    EXPECT_EQ(RunViaSelect(none, 5, "VIA32", {}), 0);
    EXPECT_TRUE(none.shown.empty()) << "no dialog without a choice";
}

} // namespace
