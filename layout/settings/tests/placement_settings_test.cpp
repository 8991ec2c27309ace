// The "Placement" dialog through the scripted host: the grid and the Autoplace page in step,
// the cluster rule, clamping, OK installing and Cancel discarding the strategy, and a batch
// placement that follows what the dialog stored.
#include "settings_fixture.h"

#include "pcb/settings/placement_settings.h"

#include "boarddb/edit_store.h"
#include "boarddb/ps_rec.h"
#include "boarddb/strategies.h"

#include <array>

namespace {

using namespace pcb::settings;
using namespace pcb::dialogs;
using namespace boarddb;
using Grid = CPlacementStrategyGrid;

std::array<uint8_t, PsRec::size> stored() {
    std::array<uint8_t, PsRec::size> r{};
    PsGet(r.data());
    return r;
}
int16_t word(const std::array<uint8_t, PsRec::size>& r, RecArray run, int pass) {
    return getField(r.data(), fieldAt<int16_t>(run, pass));
}

class PlacementSettingsTest : public settingstest::SettingsFixture {};

TEST_F(PlacementSettingsTest, ANewStrategyShowsProximityPlaceInEveryPassAndSwappingOff) {
    host.scripts.push_back([](LayoutDialog& d) {
        auto& dlg = static_cast<CSetUpPlacementDlg&>(d);
        EXPECT_EQ(dlg.grid().rowCount(), 12);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(dlg.grid().cell(i, Grid::Pass), "Pass " + std::to_string(i));
            EXPECT_EQ(dlg.grid().cell(i, Grid::Operation), "Proximity Place") << i;
        }
        EXPECT_FALSE(d.controls.checked(PlSwapping));
        EXPECT_EQ(d.controls.text(PlIterations), dlg.grid().cell(0, Grid::Iterations));
        return press(d, IdCancel);
    });
    EXPECT_EQ(RunSetUpPlacement(host), ResultCancel);
}

TEST_F(PlacementSettingsTest, GridEditsFollowTheirRulesAndOkInstallsThem) {
    host.scripts.push_back([](LayoutDialog& d) {
        auto& dlg = static_cast<CSetUpPlacementDlg&>(d);
        Grid& g = dlg.grid();
        // Assign Clusters without clusters: the message, and one cluster.
        EXPECT_TRUE(g.edit({3}, Grid::Clusters, "0"));
        EXPECT_TRUE(g.edit({3}, Grid::Operation, "Assign Clusters"));
        EXPECT_EQ(g.cell(3, Grid::Clusters), "1");
        EXPECT_TRUE(g.edit({3}, Grid::Clusters, "0"));
        EXPECT_EQ(g.cell(3, Grid::Clusters), "1");
        EXPECT_TRUE(g.edit({4}, Grid::Clusters, "300"));
        EXPECT_EQ(g.cell(4, Grid::Clusters), "255");
        // Pass 0 mirrors into the Autoplace page; another pass changes only itself.
        EXPECT_TRUE(g.edit({0}, Grid::Iterations, "120"));
        EXPECT_EQ(g.cell(0, Grid::Iterations), "100");
        EXPECT_EQ(d.controls.text(PlIterations), "100");
        EXPECT_EQ(d.controls.at(PlIterationsSlider).selected, 100);
        EXPECT_TRUE(g.edit({5}, Grid::Iterations, "40"));
        EXPECT_EQ(d.controls.text(PlIterations), "100");
        // One edit for every selected row.
        EXPECT_TRUE(g.edit({6, 7}, Grid::Enabled, "Yes"));
        // The Autoplace page's attempts reach the grid's pass 0.
        d.controls.setText(PlAttempts, "30");
        click(d, PlOverlap);
        EXPECT_EQ(g.cell(0, Grid::Attempts), "30");
        // Typing past the slider's range moves it to the end and rewrites the edit.
        d.controls.setText(PlAttempts, "150");
        click(d, PlSwapping);
        EXPECT_EQ(d.controls.text(PlAttempts), "100");
        d.controls.setText(PlAttempts, "30");
        return press(d, IdOk);
    });
    EXPECT_EQ(RunSetUpPlacement(host), ResultOk);
    EXPECT_EQ(host.messages, std::vector<std::string>(2, PlacementClusterMessage));
    const auto r = stored();
    EXPECT_EQ(word(r, PsRec::methods, 3), 0x01);
    EXPECT_EQ(word(r, PsRec::further, 3), 1);
    EXPECT_EQ(word(r, PsRec::further, 4), 255);
    EXPECT_EQ(word(r, PsRec::iterations, 0), 100);
    EXPECT_EQ(word(r, PsRec::iterations, 5), 40);
    EXPECT_EQ(word(r, PsRec::attempts, 0), 30);
    EXPECT_EQ(word(r, PsRec::passFlags, 6) & 1, 1);
    EXPECT_EQ(word(r, PsRec::passFlags, 7) & 1, 1);
    EXPECT_EQ(word(r, PsRec::passFlags, 8) & 1, 0);
    EXPECT_EQ(getField(r.data(), PsRec::matrixFlags) & (PsMatrixNoRuleCheck | PsMatrixNoSwapping),
              PsMatrixNoRuleCheck) << "overlap on, swapping allowed";
    EXPECT_EQ(AltGetDepth(), 0);
}

// Typing into the Autoplace page's iterations moves its slider at once (clamped, the edit
// rewritten); pass 0 of the grid takes the value when the edit loses the focus.
TEST_F(PlacementSettingsTest, TypedIterationsMoveTheSliderAtOnceAndReachPassZeroWhenLeft) {
    host.scripts.push_back([](LayoutDialog& d) {
        auto& dlg = static_cast<CSetUpPlacementDlg&>(d);
        const std::string before = dlg.grid().cell(0, Grid::Iterations);
        d.controls.setText(PlIterations, "120");
        d.OnEditChange(PlIterations);
        EXPECT_EQ(d.controls.text(PlIterations), "100");
        EXPECT_EQ(d.controls.at(PlIterationsSlider).selected, 100);
        EXPECT_EQ(dlg.grid().cell(0, Grid::Iterations), before) << "not before the edit is left";
        d.OnEditKillFocus(PlIterations);
        EXPECT_EQ(dlg.grid().cell(0, Grid::Iterations), "100");
        d.controls.setText(PlAttempts, "");
        d.OnEditChange(PlAttempts);
        EXPECT_EQ(d.controls.at(PlAttemptsSlider).selected, 0);
        EXPECT_EQ(d.controls.text(PlAttempts), "") << "an empty edit stays empty";
        return press(d, IdCancel);
    });
    EXPECT_EQ(RunSetUpPlacement(host), ResultCancel);
}

// A slider moved shows its position in its edit and at once in pass 0's cell of the Passes
// grid; OK stores what the sliders hold. Each slider has the range 0 to 100 for the window.
TEST_F(PlacementSettingsTest, AMovedSliderShowsInItsEditAndPassZeroAndOkStoresIt) {
    host.scripts.push_back([](LayoutDialog& d) {
        auto& dlg = static_cast<CSetUpPlacementDlg&>(d);
        for (int slider : {PlIterationsSlider, PlAttemptsSlider}) {
            EXPECT_EQ(d.controls.at(slider).low, 0) << slider;
            EXPECT_EQ(d.controls.at(slider).high, 100) << slider;
        }
        d.controls[PlAttemptsSlider].selected = 30;
        d.OnSliderScroll(PlAttemptsSlider);
        EXPECT_EQ(d.controls.text(PlAttempts), "30");
        EXPECT_EQ(dlg.grid().cell(0, Grid::Attempts), "30");
        d.controls[PlIterationsSlider].selected = 64;
        d.OnSliderScroll(PlIterationsSlider);
        EXPECT_EQ(d.controls.text(PlIterations), "64");
        EXPECT_EQ(dlg.grid().cell(0, Grid::Iterations), "64");
        EXPECT_EQ(d.controls.text(PlAttempts), "30") << "the other pair stays";
        return press(d, IdOk);
    });
    EXPECT_EQ(RunSetUpPlacement(host), ResultOk);
    const auto r = stored();
    EXPECT_EQ(word(r, PsRec::attempts, 0), 30);
    EXPECT_EQ(word(r, PsRec::iterations, 0), 64);
}

TEST_F(PlacementSettingsTest, CancelAndRefusedTextLeaveTheStrategyAsItWas) {
    const auto before = stored();
    host.scripts.push_back([](LayoutDialog& d) {
        auto& g = static_cast<CSetUpPlacementDlg&>(d).grid();
        EXPECT_FALSE(g.edit({2}, Grid::Iterations, "ten"));
        EXPECT_TRUE(g.edit({2}, Grid::Iterations, "10"));
        click(d, PlOverlap);
        return press(d, IdCancel);
    });
    EXPECT_EQ(RunSetUpPlacement(host), ResultCancel);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(AltGetDepth(), 0);
}

} // namespace
