// Text and Graphics Properties run headless on their own: the size edits' checks (the message,
// the dialog left open, Cancel changing nothing), each size edit following the other, mixed
// sizes left alone, the style a wide line forces, a custom colour from the chooser.
#include "capture/dialogs/choosers.h"
#include "capture/dialogs/display_combos.h"
#include "capture/dialogs/number_edit.h"
#include "capture/editor/properties_dialogs.h"
#include "capture/error_reporter.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

struct scriptedProperties {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    bool wasMuted = errorReporter::setMuted(false);
    ~scriptedProperties() {
        setDialogHost(old);
        errorReporter::setMuted(wasMuted);
        errorReporter::takeLastShown();
    }
};

displayInfo textLayer() {
    displayInfo v;
    v.FontHeight = 8;
    return v;
}

TEST(TextPropertiesDialog, SizesOutsideTheRangeOrNoNumberAreRefusedAndTheDialogStaysOpen) {
    const struct row {
        const char* typed;
        const char* message; // "" when taken
        int32_t height;
    } cases[] = {
        {"0.1", "", 10},
        {"0.29", "", 28},
        {" 22.75 ", "", 2275},
        {"0.01", "", 1},
        {"0.1 in", "Invalid input for font size: 0.1 in", 0},
        {"abc", "Invalid input for font size: abc", 0},
        {"", "Invalid input for font size: ", 0},
        {"30", "Font size in inch must be between 0.01 and 22.75.", 0},
        {"0.009", "Font size in inch must be between 0.01 and 22.75.", 0},
        {"-1", "Font size in inch must be between 0.01 and 22.75.", 0},
        {"nan", "Font size in inch must be between 0.01 and 22.75.", 0},
        {"1e999", "Font size in inch must be between 0.01 and 22.75.", 0},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.typed);
        scriptedProperties run;
        bool stayedOpen = false;
        std::string shown;
        run.host.push([&](dialog& d) {
            typeInto(d, propid::sizeInches, c.typed);
            errorReporter::takeLastShown();
            d.command(propid::ok);
            shown = errorReporter::takeLastShown();
            stayedOpen = !d.ended();
            if (stayedOpen)
                d.command(propid::cancel);
        });
        mgrTextProperties dlg(textLayer(), 0xffff, {textLayer()}, "Text");
        const int result = dlg.run();
        EXPECT_EQ(shown, c.message);
        displayInfo out;
        uint32_t set = 0, inherit = 0;
        dlg.getResult(out, set, inherit);
        if (*c.message) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(result, propid::cancel);
        } else {
            EXPECT_EQ(result, propid::ok);
            EXPECT_EQ(out.FontHeight, c.height);
            EXPECT_EQ((set & dbFontHeight) != 0, c.height != 8);
        }
    }
}

TEST(TextPropertiesDialog, EachSizeEditFollowsTheOtherAndMixedSizesAreLeftAlone) {
    scriptedProperties run;
    const struct {
        int edit;
        const char* typed;
        int other;
        const char* follows;
    } cases[] = {{propid::sizeInches, "0.1", propid::sizeMillimetres, "2.540"},
                 {propid::sizeMillimetres, "2.54", propid::sizeInches, "0.10"},
                 {propid::sizeInches, "0.29", propid::sizeMillimetres, "7.112"},
                 {propid::sizeInches, "x", propid::sizeMillimetres, "7.112"},
                 {propid::sizeInches, "nan", propid::sizeMillimetres, "7.112"},
                 {propid::sizeMillimetres, "-inf", propid::sizeInches, "nan"}};
    run.host.push([&](dialog& d) {
        EXPECT_EQ(d.getItemText(propid::sizeInches), "0.08");
        EXPECT_EQ(d.getItemText(propid::sizeMillimetres), "2.032");
        for (const auto& c : cases) {
            typeInto(d, c.edit, c.typed);
            EXPECT_EQ(d.getItemText(c.other), c.follows) << c.typed;
        }
        d.command(propid::cancel);
    });
    mgrTextProperties dlg(textLayer(), 0xffff, {textLayer()}, "Text");
    EXPECT_EQ(dlg.run(), propid::cancel);

    // Texts of different sizes: both edits empty, and OK keeps each text's own size.
    run.host.push([&](dialog& d) {
        EXPECT_EQ(d.getItemText(propid::sizeInches), "");
        EXPECT_EQ(d.getItemText(propid::sizeMillimetres), "");
        EXPECT_EQ(d.getItemText(propid::fontName), "") << "faces differ too";
        d.command(propid::ok);
    });
    mgrTextProperties mixed(textLayer(), 0xffff & ~(dbFontHeight | dbFontName), {textLayer()}, "Text");
    EXPECT_EQ(mixed.run(), propid::ok);
    displayInfo out;
    uint32_t set = 0, inherit = 0;
    mixed.getResult(out, set, inherit);
    EXPECT_EQ(set & (dbFontHeight | dbFontName), 0u);
    EXPECT_EQ(errorReporter::takeLastShown(), "");
}

TEST(GraphicsPropertiesDialog, AWideLineForcesTheSolidStyleAndACustomColourIsTaken) {
    scriptedProperties run;
    displayInfo dashed;
    dashed.LineStyle = 1;
    dashed.LineWidth = 0;
    setColorChooser([](uint32_t& c) {
        c = 0x00336699;
        return true;
    });
    run.host.push([&](dialog& d) {
        EXPECT_TRUE(d.isItemEnabled(propid::lineStyle)) << "the thinnest width allows styles";
        EXPECT_EQ(d.listEntryAt(propid::lineStyle, d.listSelection(propid::lineStyle))->value, 1);
        d.listSelect(propid::lineWidth, CWidthCombo(d, propid::lineWidth).indexOfValue(3));
        d.command(propid::lineWidth, notifycode::selectionChange);
        EXPECT_FALSE(d.isItemEnabled(propid::lineStyle));
        EXPECT_EQ(d.listEntryAt(propid::lineStyle, d.listSelection(propid::lineStyle))->value, 0);
        // "Custom Color..." is the colour list's last entry (no "None" for lines).
        EXPECT_EQ(COwnColorCbo(d, propid::lineColor).select(1, 0), 0) << "no None";
        d.listSelect(propid::lineColor, d.listCount(propid::lineColor) - 1);
        d.command(propid::lineColor, notifycode::selectionChange);
        d.command(propid::ok);
    });
    mgrGraphicProperties dlg(dashed, 0xffff, {dashed}, "Graphics", true, true);
    EXPECT_EQ(dlg.run(), propid::ok);
    setColorChooser(nullptr);
    displayInfo out;
    uint32_t set = 0, inherit = 0;
    dlg.getResult(out, set, inherit);
    EXPECT_EQ(out.LineWidth, 3);
    EXPECT_EQ(out.LineStyle, 0) << "the forced style is applied";
    EXPECT_EQ(out.LineColor, 0x00336699u);
    EXPECT_EQ(set & (dbLineWidth | dbLineStyle | dbLineColor), dbLineWidth | dbLineStyle | dbLineColor);
    EXPECT_EQ(set & dbArrowHead, 0u) << "untouched heads stay";
}

} // namespace
} // namespace capture
