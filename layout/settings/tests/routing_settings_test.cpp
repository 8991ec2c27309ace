// The "Routing" dialog through the scripted host: the three strategy grids (rows, clamping,
// group edits, the operation, direction and 45-degree words), record 0 shared with the
// Interactive Route page, the pass-0 word, the PREFERENCES keys, the fanout checks, and OK
// installing or Cancel discarding the strategy.
#include "settings_fixture.h"

#include "pcb/cleanup/fanout.h"
#include "pcb/settings/routing_settings.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/union_access.h"

#include <array>

namespace {

using namespace pcb::settings;
using namespace pcb::dialogs;
using namespace boarddb;

// Returns a copy of strategy record id, zero-filled before AltGet writes into it. What it holds
// depends on the levels open at the time, so the tests call it before the dialog opens or after it
// has closed.
std::array<uint8_t, SfRec::size> sweep(int id) {
    std::array<uint8_t, SfRec::size> r{};
    AltGet(DbKind::Sf, id, r.data());
    return r;
}
// The word comes back signed. Callers mask single bits out of it or cast through uint16_t before
// combining it with other bits.
int16_t passWord(const std::array<uint8_t, SfRec::size>& r, int p) {
    return getField(r.data(), fieldAt<int16_t>(SfRec::passWords, p));
}
uint8_t byteOf(const std::array<uint8_t, SfRec::size>& r, RecArray run, int i) {
    return getField(r.data(), fieldAt<uint8_t>(run, i));
}
// The row of a grid whose data word is `data`.
int rowOf(const SettingsGrid& g, uint32_t data) {
    // Headers are passed over, so a match is a row that can be edited. If no data row carries the
    // word the result is -1.
    for (int r = 0; r < g.rowCount(); ++r)
        if (!g.isHeader(r) && g.rowData(r) == data)
            return r;
    return -1;
}

class RoutingSettingsTest : public settingstest::SettingsFixture {};

TEST(RoutingTexts, OperationDirectionAndDiagonalWordsReadAsTheGridShowsThem) {
    EXPECT_EQ(passOperationText(0x1003), "Maze");
    EXPECT_EQ(passOperationText(0x0100), "Space Check");
    EXPECT_EQ(passOperationText(0x1000), "???");
    EXPECT_EQ(sweepDirectionText(1, 4), "Up, Left");
    EXPECT_EQ(sweepDirectionText(8, 2), "Right, Down");
    EXPECT_EQ(sweepDirectionText(16, 0), "NXT");
    EXPECT_EQ(sweepDirectionText(0, 0), "???");
    EXPECT_EQ(diagonalText(0), "Off");
    EXPECT_EQ(diagonalText(1), "On");
    EXPECT_EQ(diagonalText(3), "MAX");
}

TEST_F(RoutingSettingsTest, GridsListTheRoutedLayersAndStoreEveryEditCorrected) {
    DbRec h;
    DbGet(&h);
    int routed = 0;
    for (int l = 1; l <= h.layerCount; ++l) {
        std::array<uint8_t, LevRec::size> lev{};
        LevGet(l, lev.data());
        // A layer counts as routed when none of the four flag bits is set: flags 0x01 count, flags
        // 0x11 do not.
        routed += (getField(lev.data(), LevRec::flags) & (0x02 | 0x04 | 0x10 | 0x20)) == 0;
    }
    // Without a routed layer the layer grid would hold no data rows, and the row lookups below
    // would find nothing.
    ASSERT_GT(routed, 0);
    // The script runs inside RunRoutingSettings further down, so capturing routed by reference is
    // fine. It ends by returning what the closing button press gives.
    host.scripts.push_back([&](LayoutDialog& d) {
        auto& dlg = static_cast<CRoutingSettingsDlg&>(d);
        // Each sweep has a header followed by its routed layers, so two routed layers make three
        // rows a sweep.
        EXPECT_EQ(dlg.layers().rowCount(), SweepCount * (routed + 1));
        // A header and passes 1 to 3 make four rows a sweep, which puts the headers at rows 0, 4,
        // 8 and so on. Pass 0 has no row here; the Interactive Route page edits it.
        EXPECT_EQ(dlg.passes().rowCount(), SweepCount * 4);
        EXPECT_EQ(dlg.sweeps().rowCount(), SweepCount);
        EXPECT_EQ(dlg.layers().cell(0, 1), "Sweep 0");
        EXPECT_EQ(dlg.passes().cell(4, 1), "1 Sweep 1");

        // The data word holds the layer from bit 8 up and the sweep in the low byte: 1u << 8 | 2
        // is 258, layer 1 of sweep 2. A typed cost of 150 is stored as 100.
        const int cost = rowOf(dlg.layers(), 1u << 8 | 2);
        EXPECT_TRUE(dlg.layers().edit({cost}, CRouteLayersGrid::Cost, "150"));
        EXPECT_EQ(dlg.layers().cell(cost, CRouteLayersGrid::Cost), "100");
        // A negative direction is accepted and raised to 0, which the check on sweep 3 after OK
        // confirms.
        EXPECT_TRUE(dlg.layers().edit({rowOf(dlg.layers(), 1u << 8 | 3)}, CRouteLayersGrid::Direction, "-5"));
        EXPECT_TRUE(dlg.layers().edit({rowOf(dlg.layers(), 1u << 8 | 4)}, CRouteLayersGrid::Enabled, "No"));

        // Two sweeps' groups selected by their headers: one tick reaches all six pass rows.
        EXPECT_TRUE(dlg.passes().edit({4, 8}, CRoutePassesGrid::Fast, "Yes"));
        // The pass grid packs its word the same way, with the pass in the upper part: 2u << 8 | 5
        // is pass 2 of sweep 5.
        const int maze = rowOf(dlg.passes(), 2u << 8 | 5);
        EXPECT_TRUE(dlg.passes().edit({maze}, CRoutePassesGrid::Options, "Auto DFM"));
        EXPECT_TRUE(dlg.passes().edit({maze}, CRoutePassesGrid::ViaCost, "101"));

        // Sweep rows have no group headers, so row 2 is record 2. The box is held to 50 at the low
        // end and 1000 at the high end, and an overlap of 0 becomes 1.
        EXPECT_TRUE(dlg.sweeps().edit({2}, CRouteSweepsGrid::BoxX, "20"));
        EXPECT_EQ(dlg.sweeps().cell(2, CRouteSweepsGrid::BoxX), "50");
        EXPECT_TRUE(dlg.sweeps().edit({2}, CRouteSweepsGrid::BoxY, "5000"));
        EXPECT_TRUE(dlg.sweeps().edit({2}, CRouteSweepsGrid::OverlapX, "0"));
        EXPECT_TRUE(dlg.sweeps().edit({2}, CRouteSweepsGrid::Direction, "Right, Down"));
        EXPECT_TRUE(dlg.sweeps().edit({3}, CRouteSweepsGrid::Direction, "NXT"));
        EXPECT_TRUE(dlg.sweeps().edit({2}, CRouteSweepsGrid::Name, "Edges"));
        // The edit still returns true for the overlong name. The refusal shows in the cell keeping
        // "Edges" and in the single message; the clamped values above raised none.
        EXPECT_TRUE(dlg.sweeps().edit({2}, CRouteSweepsGrid::Name, std::string(40, 'n')));
        EXPECT_EQ(dlg.sweeps().cell(2, CRouteSweepsGrid::Name), "Edges") << "an overlong name is refused";
        EXPECT_EQ(host.messages.size(), 1u);
        // 45s of record 3 leaves the Interactive Route page's box; record 0's reaches it.
        const bool before = d.controls.checked(RtDiagonal);
        // The value typed is the opposite of what the page's box shows, so a leak from record 3
        // would flip the box and be noticed.
        EXPECT_TRUE(dlg.sweeps().edit({3}, CRouteSweepsGrid::FortyFive, before ? "Off" : "MAX"));
        EXPECT_EQ(d.controls.checked(RtDiagonal), before);
        EXPECT_TRUE(dlg.sweeps().edit({0}, CRouteSweepsGrid::FortyFive, "MAX"));
        EXPECT_TRUE(d.controls.checked(RtDiagonal));
        // The link works both ways: the click clears the box that "MAX" had ticked, and the grid
        // cell of record 0 follows to "Off".
        click(d, RtDiagonal);
        EXPECT_EQ(dlg.sweeps().cell(0, CRouteSweepsGrid::FortyFive), "Off");
        return press(d, IdOk);
    });
    EXPECT_EQ(RunRoutingSettings(host), ResultOk);
    // With no level left open, the records read below are the installed ones and not the dialog's
    // pending edits.
    ASSERT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(byteOf(sweep(2), SfRec::layerCosts, 1), 100);
    EXPECT_EQ(byteOf(sweep(3), SfRec::layerDirections, 1), 0);
    EXPECT_EQ(byteOf(sweep(4), SfRec::layerEnabled, 1), 0);
    // The headers at rows 4 and 8 stand for sweeps 1 and 2, so 0x0400, the Fast bit, must be set
    // in passes 1 to 3 of both. Sweep 3 was not selected and keeps it clear.
    for (int id : {1, 2})
        for (int p = 1; p <= 3; ++p)
            EXPECT_NE(passWord(sweep(id), p) & 0x0400, 0) << id << " " << p;
    EXPECT_EQ(passWord(sweep(3), 1) & 0x0400, 0);
    // The mask picks out the bits checked for the options choice; "Auto DFM" leaves 0x0040 as the
    // one set among them. The Fast bit 0x0400 lies outside the mask.
    EXPECT_EQ(passWord(sweep(5), 2) & 0x0BC3, 0x0040);
    EXPECT_EQ(byteOf(sweep(5), SfRec::viaValues, 2), 100);
    const auto s2 = sweep(2);
    EXPECT_EQ(getField(s2.data(), SfRec::boxWidth), 50);
    EXPECT_EQ(getField(s2.data(), SfRec::boxHeight), 1000);
    EXPECT_EQ(getField(s2.data(), SfRec::overlapX), 1);
    EXPECT_EQ(getField(s2.data(), SfRec::primaryDirection), 8);
    EXPECT_EQ(getField(s2.data(), SfRec::secondaryDirection), 2);
    // The name sits at the start of the record as a zero-terminated string.
    EXPECT_STREQ(reinterpret_cast<const char*>(s2.data()), "Edges");
    // The comparison is limited to the low five bits, where 16 means "NXT".
    EXPECT_EQ(getField(sweep(3).data(), SfRec::primaryDirection) & 0x1F, 16);
    EXPECT_EQ(getField(sweep(0).data(), SfRec::diagonal) & 3, 0);
}

TEST_F(RoutingSettingsTest, InteractiveRoutePageStoresTheModeThePreferencesAndThePassZeroWord) {
    pcb::Preferences& p = pcb::preferences();
    // With all four corner preferences at 0 the page has no stored choice to show. It falls back
    // to the first entry and sets ANYANGLEROUTING while opening, before OK.
    p.ANYANGLEROUTING = p.DEGREE45ROUTING = p.DEGREE90ROUTING = p.CURVEROUTING = 0;
    host.scripts.push_back([](LayoutDialog& d) {
        EXPECT_EQ(d.controls.at(RtCorners).selected, 0) << "no corner preference shows Any Angle";
        EXPECT_EQ(pcb::preferences().ANYANGLEROUTING, 1);
        // Heads Up: the sliders are enabled, the corners list is not.
        click(d, RtHeadsUp, RoutingModes);
        EXPECT_TRUE(d.controls.enabled(RtViaCost));
        EXPECT_FALSE(d.controls.enabled(RtCorners));
        EXPECT_FALSE(d.controls.enabled(RtIntensity));
        click(d, RtShove, RoutingModes);
        EXPECT_TRUE(d.controls.enabled(RtIntensity));
        EXPECT_TRUE(d.controls.enabled(RtCorners));
        // The last mode clicked is the one OK stores, here as AUTOSEG 1 and AUTORIP 0. Corner
        // entry 2 likewise ends up as DEGREE90ROUTING.
        click(d, RtEdit, RoutingModes);
        d.controls[RtCorners].selected = 2;
        d.controls[RtHints].selected = 1;
        // By the time another control has been clicked, 150 reads 100, and the emptied attempts
        // field has put its slider at 0.
        d.controls.setText(RtViaCost, "150");
        d.controls.setText(RtAttempts, "");
        click(d, RtSnapToGrid);
        EXPECT_EQ(d.controls.text(RtViaCost), "100");
        EXPECT_EQ(d.controls.at(RtAttemptsSlider).selected, 0);
        // A slider moved: its edit shows the position, and the other pairs stay.
        d.controls[RtRetrySlider].selected = 30;
        // Setting the slider's position does not update the edit by itself; the scroll handler
        // copies it to the paired field.
        d.OnSliderScroll(RtRetrySlider);
        EXPECT_EQ(d.controls.text(RtRetry), "30");
        EXPECT_EQ(d.controls.text(RtViaCost), "100");
        return press(d, IdOk);
    });
    // Read before the dialog runs, because the expected word keeps some of the earlier bits.
    const int16_t before = passWord(sweep(0), 0);
    EXPECT_EQ(RunRoutingSettings(host), ResultOk);
    EXPECT_EQ(p.AUTOSEG, 1);
    EXPECT_EQ(p.AUTORIP, 0);
    EXPECT_EQ(p.DEGREE90ROUTING, 1);
    EXPECT_EQ(p.ANYANGLEROUTING, 0);
    const auto r0 = sweep(0);
    // Bits 0xC028 survive from the old word, 0x1012 is set and the rest is cleared: 0x4008 before
    // would give 0x501A.
    EXPECT_EQ(passWord(r0, 0), int16_t((uint16_t(before) & 0xC028) | 0x1012));
    EXPECT_EQ(byteOf(r0, SfRec::viaValues, 0), 100);
    EXPECT_EQ(byteOf(r0, SfRec::retryValues, 0), 30);
    EXPECT_EQ(byteOf(r0, SfRec::attempts, 0), 0);
    const std::string text = ini();
    // The newline in a pattern pins the whole value, which works because ini() drops carriage
    // returns. The snap entry is matched without a value, since one click toggles whatever the
    // preference was.
    for (const char* line : {"ROUTINGGESTURE=1\n", "DEGREE90ROUTING=1\n", "ANYANGLEROUTING=0\n", "AUTOSEG=1\n",
                             "AUTORIP=0\n", "SNAPTOGRIDROUTING="})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    EXPECT_EQ(text.find("AUTOVERTEX"), std::string::npos);
    EXPECT_FALSE(engine->notified.empty());
}

TEST_F(RoutingSettingsTest, FanoutRefusalsKeepTheDialogOpenAndStoreNothing) {
    // The defaults are installed first, so each case starts from valid settings and a refusal can
    // be blamed on its one change.
    const pcb::FanoutSettings before = [] {
        pcb::FanoutDefaults();
        return pcb::fanoutSettings();
    }();
    // Each case breaks one control and names the last message expected. Unlike the grids, the
    // length field refuses a negative number instead of clamping it, and a lone blank counts as
    // empty.
    struct Case {
        const char* id;
        std::function<void(LayoutDialog&)> change;
        const char* message;
    } cases[] = {
        {"no net class", [](LayoutDialog& d) { d.controls.check(FoPlaneNets, false), d.controls.check(FoSignalNets, false); },
         "Nothing selected to fanout."},
        {"no direction", [](LayoutDialog& d) { d.controls.check(FoUnder, false), d.controls.check(FoOutside, false); },
         "At least one fanout direction must be checked."},
        {"empty length", [](LayoutDialog& d) { d.controls.setText(FoLength, " "); }, "A maximum distance must be specified"},
        {"signed length", [](LayoutDialog& d) { d.controls.setText(FoLength, "-1"); }, "Cannot convert distance"},
        {"words for a length", [](LayoutDialog& d) { d.controls.setText(FoLength, "far"); }, "Cannot convert distance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        host.messages.clear();
        host.scripts.push_back([&](LayoutDialog& d) {
            c.change(d);
            // A refused OK returns 0 and leaves the dialog running, so the script has to press
            // Cancel to end it.
            const int first = press(d, IdOk);
            EXPECT_EQ(first, 0) << "the dialog stays open";
            return press(d, IdCancel);
        });
        EXPECT_EQ(RunRoutingSettings(host), ResultCancel);
        ASSERT_FALSE(host.messages.empty());
        EXPECT_EQ(host.messages.back(), c.message);
        const pcb::FanoutSettings now = pcb::fanoutSettings();
        EXPECT_EQ(now.planeNets, before.planeNets);
        EXPECT_EQ(now.under, before.under);
        EXPECT_EQ(now.maxLength, before.maxLength);
        EXPECT_EQ(AltGetDepth(), 0);
    }
    // A typed via name that no padstack has is refused by the via check.
    host.scripts.push_back([](LayoutDialog& d) {
        // Clearing the selection makes the text count as typed rather than picked from the list.
        d.controls[FoVia].selected = -1;
        d.controls[FoVia].text = "NO-SUCH-VIA";
        EXPECT_EQ(press(d, IdOk), 0);
        return press(d, IdCancel);
    });
    EXPECT_EQ(RunRoutingSettings(host), ResultCancel);
    // This refusal arrives among the engine's message boxes, not in host.messages like the ones
    // above.
    ASSERT_FALSE(engine->boxes.empty());
    EXPECT_EQ(engine->boxes.back().text, "Can't find selected via.");
}

TEST_F(RoutingSettingsTest, OpeningDiscardsAnOpenLevelAndCancelDiscardsTheGridEdits) {
    const auto before = sweep(1);
    // Leaves a level open on purpose: a dialog that merely pushed its own would show a depth of 2
    // in the script.
    AltPush();
    host.scripts.push_back([](LayoutDialog& d) {
        EXPECT_EQ(AltGetDepth(), 1) << "only the dialog's own level is open";
        auto& dlg = static_cast<CRoutingSettingsDlg&>(d);
        EXPECT_TRUE(dlg.sweeps().edit({1}, CRouteSweepsGrid::BoxX, "700"));
        return press(d, IdCancel);
    });
    EXPECT_EQ(RunRoutingSettings(host), ResultCancel);
    EXPECT_EQ(AltGetDepth(), 0);
    // The whole record is compared byte for byte, so a change to another field would be caught as
    // well.
    EXPECT_EQ(sweep(1), before);
}

} // namespace
