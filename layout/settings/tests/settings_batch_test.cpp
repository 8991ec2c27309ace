// What the Routing dialog stores is what a batch run of the autorouter follows: on a generated
// board, a layer switched off in every sweep gets no copper, and sweeps whose passes are all
// switched off route nothing.
#include "autoroute_fixture.h"

#include "pcb/settings/routing_settings.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"

namespace {

using namespace pcb::settings;
using namespace pcb::dialogs;
using namespace boarddb;

// Copper per layer: the corners of routed connections on each layer 1..4.
std::array<int, 5> copperByLayer() {
    std::array<int, 5> n{};
    DbRec h;
    DbGet(&h);
    for (int32_t c = 1; c <= h.connCount; ++c) {
        const void* r = ConnGetPtr(c);
        const int corners = getField(r, ConnRec::cornerCount);
        if (corners <= 2)
            continue;
        for (int i = 0; i < corners; ++i) {
            const int l = getField(element(r, ConnRec::corners, i), ConnCorner::layer);
            if (l >= 1 && l <= 4)
                ++n[size_t(l)];
        }
    }
    return n;
}

// Every grid row of the column whose data word passes `pick`, edited to `value` at once.
void editRows(SettingsGrid& g, int column, const std::function<bool(uint32_t)>& pick, const std::string& value) {
    std::vector<int> rows;
    for (int r = 0; r < g.rowCount(); ++r)
        if (!g.isHeader(r) && pick(g.rowData(r)))
            rows.push_back(r);
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(g.edit(rows, column, value));
}

// The generated boards need BoardDb bound by the test program itself, before any design is
// opened through the engine host by the other tests of this program.
class BindBoardDbFirst : public ::testing::Environment {
public:
    void SetUp() override { autoroutetest::bindBoardDbOnce(); }
};
[[maybe_unused]] ::testing::Environment* const bindBoardDbFirst =
    ::testing::AddGlobalTestEnvironment(new BindBoardDbFirst);

class SettingsBatch : public autoroutetest::AutorouteFixture {
protected:
    ScriptedLayoutDialogHost dialogs;
};

TEST_F(SettingsBatch, ALayerSwitchedOffInTheDialogGetsNoCopperFromTheAutorouter) {
    autoroutetest::BoardSpec spec;
    spec.connections = 30;
    spec.layers = 4;
    spec.seed = 21;
    start(spec);
    dialogs.scripts.push_back([](LayoutDialog& d) {
        auto& dlg = static_cast<CRoutingSettingsDlg&>(d);
        editRows(dlg.layers(), CRouteLayersGrid::Enabled, [](uint32_t data) { return (data >> 8) == 2; }, "No");
        return press(d, IdOk);
    });
    ASSERT_EQ(RunRoutingSettings(dialogs), ResultOk);
    ASSERT_EQ(AltGetDepth(), 0);
    routeBoard();
    const auto copper = copperByLayer();
    EXPECT_GT(copper[1] + copper[3] + copper[4], 0) << "the other layers were routed";
    EXPECT_EQ(copper[2], 0);
}

TEST_F(SettingsBatch, SweepsWithEveryPassSwitchedOffRouteNothing) {
    autoroutetest::BoardSpec spec;
    spec.connections = 20;
    spec.seed = 22;
    start(spec);
    dialogs.scripts.push_back([](LayoutDialog& d) {
        auto& dlg = static_cast<CRoutingSettingsDlg&>(d);
        editRows(dlg.passes(), CRoutePassesGrid::Enabled, [](uint32_t) { return true; }, "No");
        return press(d, IdOk);
    });
    ASSERT_EQ(RunRoutingSettings(dialogs), ResultOk);
    EXPECT_FALSE(pcb::batchSweepEligible());
    routeBoard();
    const auto copper = copperByLayer();
    EXPECT_EQ(copper[1] + copper[2], 0);
}

} // namespace
