// The part editor's Print and Page Setup through the scripted host, on the example library:
// the symbols listed as the choosers list them, the choice of symbols and the OK rule, the zoom
// range, the margins in the page's unit, the nested dialog refused.
#include "capture/sheet_dialogs/part_print.h"

#include "capture/error_reporter.h"
#include "capture/symlib.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// Puts a scripted host in place for the length of a test and loads the example library. The member
// order matters: `host` must exist before `old` is initialised, because that initialiser passes
// its address to setDialogHost and keeps the host that was there before.
struct printScope {
    scriptedDialogHost host;
    dialogHost* old = setDialogHost(&host);
    symlib library;
    printScope() {
        zpath path;
        path.constructFromString((tsn::test::projectDir() / "examples/preamp/preamp.slb").string());
        EXPECT_EQ(library.load(path), 0);
        // Drops whatever loading the library reported. The tests compare the next takeLastShown
        // with an exact text, so a leftover message would make them fail.
        errorReporter::takeLastShown();
    }
    ~printScope() { setDialogHost(old); }
    // A text that is not listed gives rows().size(), not -1, so a caller has to compare the result
    // with the size before using it as a row.
    int row(const mgrPrSym& d, const std::string& text) {
        const auto& rows = d.rows();
        return static_cast<int>(std::find(rows.begin(), rows.end(), text) - rows.begin());
    }
};

TEST(PartPrint, ChosenSymbolsAndTheRulesOfOk) {
    printScope s;
    symPrintOptions options;
    options.scaling = 2;
    options.orientation = 2;
    // 9 lies just under the accepted range of 10 to 1000, so the first Preview is refused without
    // the script having to type anything.
    options.zoomText = "9";
    options.symbolImage = 1;
    mgrPrSym dlg(&s.library, options);
    dlg.currentPrinter = [] { return std::string("Laser on /dev/lp0"); };
    ASSERT_LT(s.row(dlg, "R  (AKO RBASE)"), static_cast<int>(dlg.rows().size())) << "a derived part with its base";
    // The row numbers found here are used twice: to select in the dialog's list, and after the run
    // as the indices given to options.chosen.
    const int lm358 = s.row(dlg, "LM358"), c = s.row(dlg, "C");
    bool stayedOnZoom = false, stayedOnPreview = false;
    s.host.push([&](dialog& d) {
        EXPECT_EQ(d.getItemText(prsymid::printer), "Laser on /dev/lp0");
        EXPECT_EQ(d.isButtonChecked(prsymid::userZoom), 1);
        EXPECT_EQ(d.isButtonChecked(prsymid::portrait), 1);
        EXPECT_FALSE(d.isItemEnabled(dlgid::ok)) << "nothing chosen";
        d.checkButton(prsymid::currentOnly, 1);
        d.command(prsymid::currentOnly);
        EXPECT_TRUE(d.isItemEnabled(dlgid::ok));
        d.checkButton(prsymid::currentOnly, 0);
        d.command(prsymid::currentOnly);
        EXPECT_FALSE(d.isItemEnabled(dlgid::ok));
        d.listSetSelected(prsymid::symbols, lm358, true);
        d.listSetSelected(prsymid::symbols, c, true);
        d.command(prsymid::symbols, notifycode::selectionChange);
        EXPECT_TRUE(d.isItemEnabled(dlgid::ok));
        d.command(prsymid::preview); // zoom 9: refused, but the preview wish stays
        stayedOnPreview = !d.ended();
        // The upper limit is tried from both sides: 1001 is refused and keeps the dialog open,
        // 1000 is accepted.
        d.setItemText(prsymid::zoom, "1001");
        d.command(dlgid::ok);
        stayedOnZoom = !d.ended();
        d.setItemText(prsymid::zoom, "1000");
        d.command(prsymid::landscape);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_TRUE(stayedOnPreview);
    EXPECT_TRUE(stayedOnZoom);
    EXPECT_EQ(dlg.preview, 1);
    // Two refusals, joined by a newline: the first from Preview with 9, the second from OK with
    // 1001. The final OK with 1000 adds nothing.
    EXPECT_EQ(errorReporter::takeLastShown(), "Zoom must be between 10 and 1000%\nZoom must be between 10 and 1000%");
    for (size_t i = 0; i < dlg.rows().size(); ++i)
        EXPECT_EQ(options.chosen(i), static_cast<int>(i) == lm358 || static_cast<int>(i) == c) << dlg.rows()[i];
    // The options started with orientation 2, shown as portrait; the landscape command and an
    // accepted OK turn it into 1.
    EXPECT_EQ(options.orientation, 1);
    EXPECT_EQ(options.scaling, 2);
    EXPECT_EQ(options.zoomText, "1000");
    EXPECT_EQ(options.symbolImage, 1);
    EXPECT_EQ(options.currentSymbolOnly, 0);
}

TEST(PartPrint, PageSetupTakesTheMarginsInThePagesUnit) {
    printScope s;
    symPrintOptions options;
    options.unit = 'm';
    options.zoomText = "100";
    options.currentSymbolOnly = 1;
    options.leftMargin = "12.7";
    mgrPrSym dlg(&s.library, options);
    std::string unitShown, leftShown;
    // The scripts are taken in the order they are pushed. This one serves the print dialog; its
    // pageSetup command opens the second dialog, which takes the next script, and the OK below
    // runs after that dialog has closed.
    s.host.push([&](dialog& d) {
        EXPECT_TRUE(d.isItemEnabled(dlgid::ok)) << "the current symbol";
        d.command(prsymid::pageSetup); // runs Page Setup through the next script
        d.command(dlgid::ok);
    });
    s.host.push([&](dialog& page) {
        unitShown = page.getItemText(601);
        leftShown = page.getItemText(pageid::left);
        // The print dialog is busy meanwhile: its OK is refused.
        dlg.command(dlgid::ok);
        page.setItemText(pageid::top, "5");
        page.setItemText(pageid::bottom, "x");
        page.command(dlgid::ok);
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_EQ(unitShown, "mm");
    EXPECT_EQ(leftShown, "12.7");
    // The refused OK is the one message of the whole run, so the bottom margin "x" was accepted
    // without a complaint.
    EXPECT_EQ(errorReporter::takeLastShown(), "Nested dialog must be closed before you can do this.");
    EXPECT_EQ(options.topMargin, "5");
    EXPECT_EQ(options.bottomMargin, "x") << "margins are taken as typed";
    EXPECT_EQ(options.leftMargin, "12.7");
}

} // namespace
} // namespace capture
