// The bias point detail dialog and the implementation and FPGA set-ups' dialogs behind the
// set-up runner: what they show, what OK and Cancel leave in the set, and the section lines.
#include "capture/sim_dialogs/analysis_dialogs.h"
#include "capture/sim_dialogs/fpga_setups.h"

#include "capture/schematic.h"
#include "capture/si_dialogs/fpga_settings.h"

#include "scripted_dialogs.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <algorithm>
#include <filesystem>

namespace capture {
namespace {

namespace fs = std::filesystem;

// Runs the analysis set-up dialogs without a user: a test pushes a script to the host, then calls
// editAnalysis, and the script plays the user once the dialog opens. The dialogs for kImpl and
// kFpga are installed when the fixture is built and replaced by empty ones when it goes, so that
// they do not outlast the test. The tests compare what the dialog showed, what editAnalysis
// returned (1 for OK, 0 for Cancel or a dialog not built) and what is left in the set.
struct FpgaSetups : ::testing::Test, test::scriptedDialogs {
    FpgaSetups() : scriptedDialogs(platform::MbResult::No) { installFpgaSetupDialogs(); }
    ~FpgaSetups() override {
        installSetupDialog(analysisSet::kImpl, {});
        installSetupDialog(analysisSet::kFpga, {});
    }
    // Matches at the start of a line only, since rfind from position 0 cannot match further on;
    // whatever follows the prefix is not looked at.
    static bool hasLine(analysisSet set, const std::string& start) {
        const std::vector<std::string> lines = set.sectionLines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }
};

TEST_F(FpgaSetups, BiasPointDetailShowsItsFlagAndOkTakesTheBox) {
    const struct {
        const char* id;
        int enabled;
        int box; // -1: left as shown
        int press;
        // The box as the dialog opens, op.enabled once it has closed, and the return of
        // editAnalysis, which op.present must agree with. In the last row the box goes from 0 to
        // 1, but Cancel returns 0 and leaves enabled at 0.
        int shown, after, taken;
    } rows[] = {
        {"enabled, OK as shown", 1, -1, dlgid::ok, 1, 1, 1},
        {"enabled, cleared", 1, 0, dlgid::ok, 1, 0, 1},
        {"disabled, checked", 0, 1, dlgid::ok, 0, 1, 1},
        {"disabled, checked then Cancel", 0, 1, dlgid::cancel, 0, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        analysisSet set;
        set.op.enabled = r.enabled;
        // Starts at a value that no row expects, so a dialog that never opened fails the check.
        int shown = -1;
        host.push([&](dialog& d) {
            EXPECT_EQ(d.title(), "Bias Point Detail");
            shown = d.isButtonChecked(201);
            if (r.box >= 0)
                d.checkButton(201, r.box);
            d.command(r.press);
        });
        setupDialogRunner runner;
        EXPECT_EQ(set.editAnalysis(analysisSet::kOp, runner), r.taken);
        EXPECT_FALSE(runner.lastNotBuilt);
        EXPECT_EQ(shown, r.shown);
        EXPECT_EQ(set.op.enabled, r.after);
        EXPECT_EQ(set.op.present, r.taken == 1);
    }
}

TEST_F(FpgaSetups, TheImplementationSetUpOpensTheAdvancedSetUpAndKeepsItsChoice) {
    analysisSet set;
    const analysisSet before = set;
    host.push([](dialog& d) {
        // Changed before Cancel, so that the comparison with the copy shows an edit being dropped.
        d.setItemText(301, "VDD");
        d.command(dlgid::cancel);
    });
    setupDialogRunner runner;
    EXPECT_EQ(set.editAnalysis(analysisSet::kImpl, runner), 0);
    EXPECT_TRUE(set == before) << "Cancel keeps the set-up";

    std::string power;
    host.push([&](dialog& d) {
        // Read before it is overwritten: finding $G_DPWR and not VDD also shows that the cancelled
        // edit did not stay.
        power = d.getItemText(301);
        d.setItemText(301, "VDD");
        d.setItemText(302, "VSS");
        d.command(103); // typical delays
        d.command(dlgid::ok);
    });
    EXPECT_EQ(set.editAnalysis(analysisSet::kImpl, runner), 1);
    EXPECT_FALSE(runner.lastNotBuilt);
    EXPECT_EQ(power, "$G_DPWR");
    EXPECT_EQ(set.impl.text[1], "VDD");
    EXPECT_EQ(set.impl.text[2], "VSS");
    EXPECT_EQ(set.impl.delay, 2);
    EXPECT_TRUE(hasLine(set, ".IMPL 0 0 2"));
    // A fresh set, so VDD can come only from the section lines.
    analysisSet read;
    ASSERT_EQ(read.readLines(set.sectionLines(), nullptr), 0);
    EXPECT_EQ(read.impl.text[1], "VDD") << "the section reads back";
}

TEST_F(FpgaSetups, FpgaSettingsNeedTheDesignAndSetItsImplementation) {
    analysisSet set;
    setupDialogRunner alone;
    EXPECT_EQ(set.editAnalysis(analysisSet::kFpga, alone), 0);
    // Cancel returns 0 as well; this flag tells the two apart.
    EXPECT_TRUE(alone.lastNotBuilt) << "without the design the dialog would show a wrong implementation";
    EXPECT_FALSE(set.fpga.present);

    tsn::test::TempDir work;
    for (const char* f : {"analog.sch", "filter.sch", "analog.slb", "analog.lib"})
        fs::copy_file(tsn::test::projectDir() / "examples/analog" / f, work.path() / f);
    schematic design;
    ASSERT_EQ(design.load((work.path() / "analog.sch").string().c_str()), 0);
    // The design must start without an implementation, or the unchecked box and the later XC4000
    // would prove nothing about the dialog.
    ASSERT_EQ(design.isXilinxImplementation(), 0);
    setupDialogRunner runner;
    runner.design = &design;
    int implementedShown = -1;
    host.push([&](dialog& d) {
        EXPECT_EQ(d.title(), "FPGA Settings");
        implementedShown = d.isButtonChecked(fpgaid::implemented);
        d.checkButton(fpgaid::implemented, 1);
        d.command(fpgaid::implemented);
        d.controls().at(fpgaid::family).text = "XC4000";
        d.command(fpgaid::timing);
        d.command(dlgid::ok);
    });
    EXPECT_EQ(set.editAnalysis(analysisSet::kFpga, runner), 1);
    EXPECT_EQ(implementedShown, 0);
    EXPECT_EQ(set.fpga.mode, 2);
    EXPECT_TRUE(hasLine(set, ".XILINX 2"));
    ASSERT_NE(design.implementation(), nullptr);
    EXPECT_STREQ(design.implementation(), "XC4000");

    // Opened again it shows the implementation; Cancel leaves set and design.
    host.push([&](dialog& d) {
        implementedShown = d.isButtonChecked(fpgaid::implemented);
        // Another choice is pressed before Cancel, so that the mode staying at 2 shows it was
        // dropped.
        d.command(fpgaid::userFile);
        d.command(dlgid::cancel);
    });
    EXPECT_EQ(set.editAnalysis(analysisSet::kFpga, runner), 0);
    EXPECT_EQ(implementedShown, 1);
    EXPECT_EQ(set.fpga.mode, 2);
}

} // namespace
} // namespace capture
