// Digital Setup and the advanced set-up: what the options open with, which set flags OK raises,
// and which copy each Cancel drops.
#include "capture/si_dialogs/digital_setup.h"

#include "platform/message_box.h"

#include "dialog_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace capture {
namespace {

using digitalScope = test::dialogScope;

// Runs the Digital Setup dialog against scripts and checks the analysis set it leaves behind. Each
// script is queued on the scope's host before editDigitalSetup is called and runs once its dialog
// opens, so scripts must be queued in the order the dialogs open. Options are reached by position:
// slot turns a name into its index in valuedNames, which serves both the value and the set arrays.
// A name that is not listed gives the table's size, so tests must use listed ones.
int slot(const char* name) {
    const auto& n = optionsSetup::valuedNames;
    return static_cast<int>(
        std::find_if(n.begin(), n.end(), [name](const char* x) { return !strcmp(x, name); }) - n.begin());
}

TEST(DigitalSetup, StoredDigitsPickTheRadiosAndOkRaisesOnlyWhatChanged) {
    struct row {
        const char* timing;
        const char* level;
        int timingRadio, levelRadio;
        bool timingSet, levelSet;
        const char* levelAfter;
    };
    // Timing digit n opens radio 100 + n and level digit n radio 104 + n: timing 2 gives 102,
    // level 2 gives 106. Digits outside 1 to 4 go to the nearest end, so timing 7 opens 104,
    // timing 0 opens 101 and level 9 opens 108. OK then stores the corrected level, 9 becoming 4,
    // and raises the flag.
    const row rows[] = {
        {"7", "2", 104, 106, true, false, "2"},
        {"0", "9", 101, 108, true, true, "4"},
        {"2", "3", 102, 107, false, false, "3"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.timing);
        digitalScope scope;
        analysisSet set;
        set.options.value[slot("DIGMNTYMX")] = r.timing;
        set.options.value[slot("DIGIOLVL")] = r.level;
        set.options.value[slot("DIGINITSTATE")] = "1";
        int timingChecked = 0, levelChecked = 0;
        scope.host.push([&](dialog& d) {
            for (int id = 101; id <= 104; ++id)
                if (d.isButtonChecked(id))
                    timingChecked = id;
            for (int id = 105; id <= 108; ++id)
                if (d.isButtonChecked(id))
                    levelChecked = id;
            d.command(dlgid::ok);
        });
        ASSERT_TRUE(editDigitalSetup(set));
        EXPECT_EQ(timingChecked, r.timingRadio);
        EXPECT_EQ(levelChecked, r.levelRadio);
        EXPECT_EQ(set.options.set[slot("DIGMNTYMX")], r.timingSet);
        EXPECT_EQ(set.options.set[slot("DIGIOLVL")], r.levelSet);
        EXPECT_EQ(set.options.value[slot("DIGIOLVL")], r.levelAfter);
        EXPECT_FALSE(set.options.set[slot("DIGINITSTATE")]);
    }
}

TEST(DigitalSetup, TestVectorsNeedASampleWindowAndEachCancelDropsItsCopy) {
    digitalScope scope;
    analysisSet set;
    bool stayed = false;
    scope.host.push([&](dialog& d) {
        d.checkButton(201, 1);
        // With 201 checked, the empty field makes this OK show a box and leave the dialog open, so
        // the same script can go on.
        d.setItemText(301, "");
        d.command(dlgid::ok);
        stayed = !d.ended();
        d.command(501); // advanced, confirmed
        d.command(501); // advanced, cancelled
        d.setItemText(301, "1e-6");
        d.command(dlgid::ok);
    });
    scope.host.push([](dialog& adv) {
        adv.command(104);
        adv.setItemText(301, "VDD");
        adv.command(dlgid::ok);
    });
    scope.host.push([](dialog& adv) {
        adv.command(102);
        adv.command(dlgid::cancel);
    });
    ASSERT_TRUE(editDigitalSetup(set));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(scope.boxes.size(), 1u);
    EXPECT_EQ(scope.boxes[0], "Warning: data is required for field 'Sample Window'.");
    EXPECT_EQ(set.impl.testVectors, 1);
    EXPECT_EQ(set.impl.text[0], "1e-6");
    // Item 104 of the confirmed advanced dialog gives 3; the 102 picked in the cancelled one
    // leaves no trace.
    EXPECT_EQ(set.impl.delay, 3);
    EXPECT_EQ(set.impl.text[1], "VDD");
    EXPECT_EQ(set.impl.text[2], "$G_DGND");

    // Cancel of the digital set-up drops an advanced set-up confirmed in it.
    analysisSet untouched;
    scope.host.push([](dialog& d) {
        d.command(501);
        d.command(dlgid::cancel);
    });
    scope.host.push([](dialog& adv) {
        adv.command(105);
        adv.command(dlgid::ok);
    });
    EXPECT_FALSE(editDigitalSetup(untouched));
    EXPECT_EQ(untouched.impl.delay, 0);
    EXPECT_FALSE(untouched.changed);
}

} // namespace
} // namespace capture
