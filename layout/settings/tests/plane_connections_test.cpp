// The "Plane Connections" dialog through the scripted host: the plane layers listed, the button
// rules, assignments installed by OK (read back with the attribute store, not the dialog) and
// discarded by Cancel, the connection filter, and the thermal values refused or kept.
#include "settings_fixture.h"

#include "pcb/settings/plane_connections.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/record_kinds.h"

#include <array>
#include <map>

namespace {

using namespace pcb::settings;
using namespace pcb::dialogs;
using namespace boarddb;

// A missing attribute and one whose number is 0 both count as not assigned.
bool planeNet(int32_t net, int32_t layer) {
    std::array<uint8_t, AttrRec::size> a{};
    return AttrGet(AttrKeyNetLayer12, DbKind::Net, net, layer, a.data()) == 1 &&
           getField(a.data(), AttrRec::number) != 0;
}

class PlaneConnectionsTest : public settingstest::SettingsFixture {
protected:
    // Makes the design's last layer a plane layer; its id.
    int32_t makePlane() {
        DbRec h;
        DbGet(&h);
        std::array<uint8_t, LevRec::size> lev{};
        // Layers are numbered from 1, so layerCount is the id of the last one. The plane flag is
        // added by or, which keeps the layer's other flags.
        LevGet(h.layerCount, lev.data());
        setField(lev.data(), LevRec::flags, int16_t(getField(lev.data(), LevRec::flags) | LevFlagPlane));
        LevPut(h.layerCount, lev.data());
        return h.layerCount;
    }
};

TEST_F(PlaneConnectionsTest, AssignAndUnassignFollowTheButtonRulesAndOkInstallsThem) {
    const int32_t plane = makePlane();
    host.scripts.push_back([&](LayoutDialog& d) {
        auto& dlg = static_cast<CPlaneConnectionsDlg&>(d);
        EXPECT_EQ(dlg.planeLayers().back(), plane);
        for (int id : {PcAssign, PcUnassign, PcUnassignAll})
            EXPECT_FALSE(d.controls.enabled(id)) << "no layer selected: " << id;
        // The plane layer made above is the last in the list, so its index is size minus 1.
        d.controls[PcPlaneChoice].selected = int(dlg.planeLayers().size()) - 1;
        d.controls[PcNets].selected = 0;
        // The selection is written straight into the control store, so the press stands in for the
        // user's click on the list that the buttons follow.
        press(d, PcNets);
        EXPECT_TRUE(d.controls.enabled(PcAssign));
        EXPECT_FALSE(d.controls.enabled(PcUnassign));
        press(d, PcAssign);
        EXPECT_FALSE(d.controls.enabled(PcAssign)) << "the same net cannot be assigned twice";
        EXPECT_TRUE(d.controls.enabled(PcUnassign));
        // With the filter off, list index n stands for net n + 1: 0, 1 and 2 here are nets 1, 2
        // and 3.
        d.controls[PcNets].selected = 1;
        press(d, PcAssign);
        EXPECT_EQ(dlg.netsOf(plane).size(), 2u);
        // Two nets share the layer's cell, parted by a comma.
        EXPECT_NE(dlg.table(PcPlanes)->cell(int(dlg.planeLayers().size()) - 1, 1).find(", "), std::string::npos);
        // With one net left on the layer, Unassign needs no net chosen.
        d.controls[PcNets].selected = 1;
        press(d, PcUnassign);
        // Net 2 has just gone, so net 1 is the only one left on the layer, and -1 leaves no net
        // chosen in the list.
        d.controls[PcNets].selected = -1;
        press(d, PcNets);
        EXPECT_TRUE(d.controls.enabled(PcUnassign));
        press(d, PcUnassign);
        EXPECT_TRUE(dlg.netsOf(plane).empty());
        d.controls[PcNets].selected = 2;
        press(d, PcAssign);
        EXPECT_FALSE(planeNet(dlg.availableNets()[2], plane)) << "nothing is installed before OK";
        return press(d, IdOk);
    });
    // Starts as the opposite of the expected result, so the call has to write it.
    bool changed = false;
    EXPECT_EQ(RunPlaneConnections(host, &changed), ResultOk);
    EXPECT_TRUE(changed);
    EXPECT_EQ(AltGetDepth(), 0);
    // Nets 1 and 2 were assigned and taken off again within the dialog; net 3 is what was left at
    // OK.
    EXPECT_FALSE(planeNet(1, plane));
    EXPECT_FALSE(planeNet(2, plane));
    EXPECT_TRUE(planeNet(3, plane));
}

TEST_F(PlaneConnectionsTest, CancelDiscardsAndOkWithoutChangesAsksForNoRepour) {
    const int32_t plane = makePlane();
    host.scripts.push_back([&](LayoutDialog& d) {
        d.controls[PcPlaneChoice].selected = int(static_cast<CPlaneConnectionsDlg&>(d).planeLayers().size()) - 1;
        d.controls[PcNets].selected = 0;
        press(d, PcAssign);
        return press(d, IdCancel);
    });
    // Starts true, so Cancel has to clear it.
    bool changed = true;
    EXPECT_EQ(RunPlaneConnections(host, &changed), ResultCancel);
    EXPECT_FALSE(changed);
    EXPECT_FALSE(planeNet(1, plane));
    host.scripts.push_back([](LayoutDialog& d) { return press(d, IdOk); });
    EXPECT_EQ(RunPlaneConnections(host, &changed), ResultOk);
    EXPECT_FALSE(changed);
}

TEST_F(PlaneConnectionsTest, TheFilterListsOnlyNetsWithEnoughConnections) {
    DbRec h;
    DbGet(&h);
    // Connections are counted from the database, a second source to hold the dialog's filter
    // against.
    std::map<int32_t, int> count;
    for (int32_t c = 1; c <= h.connCount; ++c)
        ++count[getField(ConnGetPtr(c), ConnRec::net)];
    host.scripts.push_back([&](LayoutDialog& d) {
        auto& dlg = static_cast<CPlaneConnectionsDlg&>(d);
        EXPECT_EQ(int(dlg.availableNets().size()), h.netCount);
        // The count typed while the filter is off lists every net; the box then filters.
        d.controls.setText(PcMinimum, "3");
        d.OnEditChange(PcMinimum);
        EXPECT_EQ(int(dlg.availableNets().size()), h.netCount);
        click(d, PcFilter);
        for (int32_t n : dlg.availableNets())
            EXPECT_GE(count[n], 3) << n;
        // The loop above shows that no listed net has too few connections; the equal count shows
        // that none is missing.
        int expected = 0;
        for (int32_t n = 1; n <= h.netCount; ++n)
            expected += count[n] >= 3;
        EXPECT_EQ(int(dlg.availableNets().size()), expected);
        EXPECT_EQ(d.controls.at(PcNets).items.size(), dlg.availableNets().size());
        // Typed with the filter on: the list follows the count at once.
        d.controls.setText(PcMinimum, "");
        // An empty count lifts the limit: with the filter still on, the list is whole again.
        d.OnEditChange(PcMinimum);
        EXPECT_EQ(int(dlg.availableNets().size()), h.netCount);
        return press(d, IdCancel);
    });
    EXPECT_EQ(RunPlaneConnections(host), ResultCancel);
}

TEST_F(PlaneConnectionsTest, ThermalValuesAreCheckedBeforeAnythingIsInstalled) {
    const int32_t plane = makePlane();
    DbRec before;
    DbGet(&before);
    host.scripts.push_back([&](LayoutDialog& d) {
        d.controls[PcPlaneChoice].selected = int(static_cast<CPlaneConnectionsDlg&>(d).planeLayers().size()) - 1;
        d.controls[PcNets].selected = 0;
        // The assignment is made before the refused OK, so the test can show that it outlives the
        // refusal and is installed by the second OK.
        press(d, PcAssign);
        d.controls.setText(PcSmallSpoke, "0");
        d.controls.setText(PcLargeSpoke, "");
        // press returns 0 while the dialog stays open, which lets the script correct the value and
        // press OK again.
        EXPECT_EQ(press(d, IdOk), 0) << "a spoke width of 0 is refused";
        EXPECT_EQ(AltGetDepth(), 1) << "the assignments' level is still open";
        d.controls.setText(PcSmallSpoke, "12");
        return press(d, IdOk);
    });
    EXPECT_EQ(RunPlaneConnections(host), ResultOk);
    ASSERT_FALSE(engine->boxes.empty());
    // The first box is the refusal; it has to name the spoke.
    EXPECT_NE(engine->boxes.front().text.find("spoke"), std::string::npos) << engine->boxes.front().text;
    DbRec after;
    DbGet(&after);
    // Index 2 changes with the small spoke typed as 12; index 5 belongs to the large spoke, left
    // empty.
    EXPECT_NE(after.defaultDims[2], before.defaultDims[2]);
    EXPECT_EQ(after.defaultDims[5], before.defaultDims[5]) << "an empty edit keeps its value";
    EXPECT_TRUE(planeNet(1, plane));
    EXPECT_EQ(AltGetDepth(), 0);
}

} // namespace
