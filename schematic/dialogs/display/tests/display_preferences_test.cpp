// Display Preferences run headless: what each page shows for the chosen layers (a table of
// selections), edits reaching only the working copies until Apply, the flags of fixed layers,
// the style a wide line forces, the size check on leaving the edit, the white-outline warning,
// Restore All Defaults, the tabs.
#include "capture/dialogs/choosers.h"
#include "capture/dialogs/display_combos.h"
#include "capture/dialogs/display_preferences.h"
#include "capture/dialogs/number_edit.h"
#include "capture/error_reporter.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

// A fresh layer table for each test, a scripted host, the boxes recorded.
struct preferencesScope {
    scriptedDialogHost host;
    // The host is declared first, since its address is installed here; the destructor puts the old
    // one back while the members still exist.
    dialogHost* old = setDialogHost(&host);
    std::vector<platform::MessageBoxRequest> boxes;
    platform::MbResult reply = platform::MbResult::Yes;
    platform::MessageBoxSink oldSink =
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            // The sink reads reply at each box, so a test can change the answer between two
            // commands of one script.
            boxes.push_back(r);
            return reply;
        });
    bool wasMuted = errorReporter::setMuted(false);
    // The table is shared by the whole process, so it is loaded afresh here and again at the end,
    // keeping one test's edits out of the next.
    preferencesScope() { layerTable::instance().load("", layerSettings{}); }
    ~preferencesScope() {
        setDialogHost(old);
        platform::setMessageBoxSink(oldSink);
        errorReporter::setMuted(wasMuted);
        errorReporter::takeLastShown();
        layerTable::instance().load("", layerSettings{});
    }
};

// Replaces the selection in the layer list with the named layers. Setting rows only marks them;
// the command at the end is what makes the dialog rebuild its chosen layers and refresh.
void chooseLayers(dialog& d, const std::vector<const char*>& names) {
    for (int i = 0; i < d.listCount(dispid::layers); ++i)
        d.listSetSelected(dispid::layers, i, false);
    for (const char* name : names)
        for (int i = 0; i < d.listCount(dispid::layers); ++i)
            if (d.listText(dispid::layers, i) == name)
                d.listSetSelected(dispid::layers, i, true);
    d.command(dispid::layers, notifycode::selectionChange);
}

TEST(DisplayPreferences, EachPageShowsWhatAppliesToTheChosenLayers) {
    const struct row {
        const char* what;
        std::vector<const char*> layers;
        bool shownEnabled;
        int shownState;
        bool linesEnabled;
        bool textEnabled;
        bool fillEnabled;
    } cases[] = {
        {"nothing chosen", {}, true, 0, false, false, false},
        {"the background alone: flags fixed, no lines", {"Background"}, false, 1, false, false, false},
        {"selection and wires: not every flag fixed", {"Selection", "Wires"}, true, 1, true, false, false},
        {"pin numbers: text and fill", {"Pin Numbers"}, true, 1, false, true, true},
        {"parts: lines and fill", {"Parts"}, true, 1, true, false, true},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.what);
        preferencesScope scope;
        // The script is queued first and runs inside dlg.run() below, so the row and scope it
        // captures by reference are still alive.
        scope.host.push([&](dialog& d) {
            ASSERT_EQ(d.listCount(dispid::layers), 31) << "the listed layers";
            chooseLayers(d, c.layers);
            EXPECT_EQ(d.isItemEnabled(dispid::shown), c.shownEnabled);
            EXPECT_EQ(d.isButtonChecked(dispid::shown), c.shownState);
            EXPECT_TRUE(d.isItemEnabled(dispid::generalColor));
            if (c.layers.empty()) {
                // No layer is off out of no layers, which the dialog counts as all off, hence the
                // first entry.
                EXPECT_EQ(d.listSelection(dispid::generalColor), 0) << "None";
            }
            for (int id : {dispid::lineColor, dispid::lineWidth, dispid::lineStyle})
                EXPECT_EQ(d.isItemEnabled(id), c.linesEnabled) << id;
            // Fill on the Graphics page needs line settings too: Pin Numbers has fill but no
            // lines, so this list stays disabled for it.
            EXPECT_EQ(d.isItemEnabled(dispid::lineFill), c.linesEnabled && c.fillEnabled);
            for (int id :
                 {dispid::browse, dispid::sizeInches, dispid::textColor, dispid::frameColor, dispid::rounded})
                EXPECT_EQ(d.isItemEnabled(id), c.textEnabled) << id;
        });
        mgrDefaultDisplayProperties dlg;
        dlg.run();
    }
}

TEST(DisplayPreferences, EditsReachTheTableOnlyAtApplyAndFixedFlagsStay) {
    preferencesScope scope;
    const int32_t wireWidth = layerAt(LAYER_WIRE).info.LineWidth;
    scope.host.push([&](dialog& d) {
        // The host hands the script a plain dialog; the cast gives access to copyOf, which reads
        // the working copies rather than the table.
        auto& prefs = static_cast<mgrDefaultDisplayProperties&>(d);
        chooseLayers(d, {"Selection", "Wires"});
        // The check is set to 0 and then reported, as a click would be. Only Wires takes the 0,
        // since Selection has fixed flags, so the refreshed check reads 2.
        d.checkButton(dispid::shown, 0);
        d.command(dispid::shown);
        EXPECT_EQ(prefs.copyOf(LAYER_WIRE).display, 0);
        EXPECT_EQ(prefs.copyOf(LAYER_SELECTION).display, 1) << "fixed flags stay";
        EXPECT_EQ(d.isButtonChecked(dispid::shown), 2) << "one shown, one not";
        EXPECT_EQ(layerAt(LAYER_WIRE).display, 1) << "the table waits for Apply";
        // A wide line forces the solid style and disables the style list.
        chooseLayers(d, {"Wires"});
        // Selecting the entry does not write the width by itself; the command that follows does.
        d.listSelect(dispid::lineWidth, CWidthCombo(d, dispid::lineWidth).indexOfValue(3));
        d.command(dispid::lineWidth, notifycode::selectionChange);
        EXPECT_EQ(prefs.copyOf(LAYER_WIRE).info.LineWidth, 3);
        EXPECT_FALSE(d.isItemEnabled(dispid::lineStyle));
        d.command(dlgid::cancel);
    });
    mgrDefaultDisplayProperties cancelled;
    cancelled.run();
    EXPECT_EQ(layerAt(LAYER_WIRE).display, 1) << "Cancel changes nothing";
    EXPECT_EQ(layerAt(LAYER_WIRE).info.LineWidth, wireWidth);

    scope.host.push([&](dialog& d) {
        chooseLayers(d, {"Wires", "Buses"});
        // Leaves both layers switched on with one colour, so the list can show a common entry when
        // they are chosen again.
        COwnColorCbo(d, dispid::lineColor).select(2, 0x123456);
        d.command(dispid::lineColor, notifycode::selectionChange);
        d.command(dispid::apply);
        EXPECT_EQ(layerAt(LAYER_WIRE).info.LineColor, 0x123456u) << "Apply writes the table";
        // The same colour on both, not one of the sixteen: appended after Custom Color.
        chooseLayers(d, {"Wires", "Buses"});
        const listEntry* chosen = d.listEntryAt(dispid::lineColor, d.listSelection(dispid::lineColor));
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->value, 0x123456);
        // None is entry 0, the sixteen standard colours are 1 to 16 and Custom Color is 17, which
        // makes the appended colour 18.
        EXPECT_EQ(d.listSelection(dispid::lineColor), 18);
        d.command(dlgid::ok);
    });
    mgrDefaultDisplayProperties applied;
    applied.run();
    EXPECT_TRUE(layerTable::instance().isChanged(LAYER_BUS));
    // Pins were never chosen, so their copy equals the table and Apply leaves them unmarked.
    EXPECT_FALSE(layerTable::instance().isChanged(LAYER_PIN));
}

TEST(DisplayPreferences, SizesAreCheckedOnLeavingTheEditAndWhiteOutlinesWarnAtApply) {
    preferencesScope scope;
    scope.host.push([&](dialog& d) {
        auto& prefs = static_cast<mgrDefaultDisplayProperties&>(d);
        chooseLayers(d, {"Pin Numbers"});
        // Typing reports a change without the range check, so 0 is stored and no message appears
        // until the edit loses focus.
        typeInto(d, dispid::sizeInches, "0");
        EXPECT_EQ(prefs.copyOf(LAYER_PINNO).info.FontHeight, 0) << "taken as typed";
        EXPECT_EQ(errorReporter::takeLastShown(), "");
        leaveControl(d, dispid::sizeInches);
        EXPECT_EQ(errorReporter::takeLastShown(), "Font size in inch must be between 0.01 and 22.75.");
        // The height 0 is raised to 1, the smallest allowed, and both edits are rewritten from it:
        // 0.01 inch and 0.254 mm.
        EXPECT_EQ(prefs.copyOf(LAYER_PINNO).info.FontHeight, 1);
        EXPECT_EQ(d.getItemText(dispid::sizeInches), "0.01");
        EXPECT_EQ(d.getItemText(dispid::sizeMillimetres), "0.254");
        typeInto(d, dispid::sizeMillimetres, "2.54");
        // 2.54 divided by 0.254 is 10 hundredths of an inch.
        EXPECT_EQ(d.getItemText(dispid::sizeInches), "0.10");
        typeInto(d, dispid::sizeInches, "30");
        leaveControl(d, dispid::sizeInches);
        // 30 inches would be 3000, so leaving the edit brings it down to the upper limit.
        EXPECT_EQ(prefs.copyOf(LAYER_PINNO).info.FontHeight, 2275);

        // The text colour is stored as the layer's line colour, and picking it also switches the
        // line on, which is what the white-outline check looks for.
        COwnColorCbo(d, dispid::textColor).select(2, 0xffffff);
        d.command(dispid::textColor, notifycode::selectionChange);
        // Drops whatever was recorded so far, so the count below covers just the two Apply
        // commands.
        scope.boxes.clear();
        d.command(dispid::apply);
        // This second Apply has no differences to write, yet the warning depends on the copies
        // alone and comes again.
        d.command(dispid::apply);
        ASSERT_EQ(scope.boxes.size(), 2u) << "every Apply warns";
        EXPECT_EQ(scope.boxes[0].text,
                  "Objects with white outline color will not \nshow when printed on monochrome printers");
        d.command(dlgid::cancel);
    });
    mgrDefaultDisplayProperties dlg;
    dlg.run();
    // Cancel does not take back what Apply already wrote.
    EXPECT_EQ(layerAt(LAYER_PINNO).info.LineColor, 0xffffffu);
}

TEST(DisplayPreferences, RestoreAllDefaultsAsksAndTheTabsShowTheirPage) {
    preferencesScope scope;
    // Changed before the dialog opens, so its working copies start with this colour and a restore
    // can be seen to replace it.
    layerTable::instance().getLayer(LAYER_WIRE).info.LineColor = 0x010203;
    scope.host.push([&](dialog& d) {
        auto& prefs = static_cast<mgrDefaultDisplayProperties&>(d);
        EXPECT_TRUE(d.controls().at(dispid::shown).visible);
        EXPECT_FALSE(d.controls().at(dispid::sizeInches).visible);
        // The tab is selected before the command, because the handler reads the page from the
        // selection.
        d.listSelect(dispid::tabs, 2);
        d.command(dispid::tabs, notifycode::tabChanged);
        EXPECT_FALSE(d.controls().at(dispid::shown).visible);
        EXPECT_TRUE(d.controls().at(dispid::sizeInches).visible);
        EXPECT_TRUE(d.controls().at(dispid::layers).visible) << "the list is on no page";

        scope.reply = platform::MbResult::No;
        d.command(dispid::restoreAll);
        // Answering No leaves the copies as they were.
        EXPECT_EQ(prefs.copyOf(LAYER_WIRE).info.LineColor, 0x010203u);
        scope.reply = platform::MbResult::Yes;
        d.command(dispid::restoreAll);
        EXPECT_NE(prefs.copyOf(LAYER_WIRE).info.LineColor, 0x010203u);
        // One question for each command, whatever the answer was.
        ASSERT_EQ(scope.boxes.size(), 2u);
        EXPECT_EQ(scope.boxes[0].caption, "Restore All Defaults");
        d.command(dlgid::cancel);
    });
    mgrDefaultDisplayProperties dlg;
    dlg.run();
    EXPECT_EQ(layerAt(LAYER_WIRE).info.LineColor, 0x010203u) << "only Apply writes the table";
}

} // namespace
} // namespace capture
