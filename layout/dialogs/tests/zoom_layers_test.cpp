// "Zoom": each radio's magnification, the typed percentage kept within 1..5000, an empty box
// keeping the current one; "Select Layers for Printing": every layer checked at first, the
// checked ones in layer order, none checked giving none.
#include "dialogs_fixture.h"

#include "pcb/dialogs/zoom_layers.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

namespace {

using namespace pcb::dialogs;

TEST(ZoomDialog, EachChoiceGivesItsMagnification) {
    // Each case opens at 250 %. The typed values show how the box is read: 6000 becomes 5000, 0
    // becomes 1, and empty or unreadable text falls back to 250.
    struct Case {
        int radio;
        std::string typed; // "-" leaves the box as it opened
        int percentage;
        bool whole;
    } cases[] = {
        {ZoomPercentage, "-", 250, false},
        {Zoom400, "-", 400, false},
        {Zoom50, "-", 50, false},
        {Zoom100, "-", 100, false},
        {ZoomWholeBoard, "-", 0, true},
        {ZoomPercentage, "", 250, false},
        {ZoomPercentage, "75 %", 75, false},
        {ZoomPercentage, "6000 %", 5000, false},
        {ZoomPercentage, "0 %", 1, false},
        {ZoomPercentage, "abc", 250, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.radio) + " " + c.typed);
        ScriptedLayoutDialogHost host;
        host.scripts.push_back([&](LayoutDialog& d) {
            EXPECT_EQ(d.controls.text(ZoomPercentEdit), "250 %");
            EXPECT_TRUE(d.controls.checked(ZoomPercentage));
            // The group's radios are passed so that the others are cleared; a choice other than
            // ZoomPercentage must then disable the edit.
            click(d, c.radio, CZoomDlg::radios());
            EXPECT_EQ(d.controls.enabled(ZoomPercentEdit), c.radio == ZoomPercentage);
            if (c.typed != "-")
                d.controls.setText(ZoomPercentEdit, c.typed);
            return press(d, IdOk);
        });
        // Both variables carry the current zoom in and the answer out. For the whole board the
        // percentage comes back as 0, so a caller has to look at whole first.
        int percentage = 250;
        bool whole = false;
        EXPECT_TRUE(RunZoomDialog(host, percentage, whole));
        EXPECT_EQ(percentage, c.percentage);
        EXPECT_EQ(whole, c.whole);
    }
    ScriptedLayoutDialogHost host;
    int percentage = 120;
    bool whole = false;
    // With no script queued the host cancels, and the caller's percentage must stay as it was.
    EXPECT_FALSE(RunZoomDialog(host, percentage, whole)) << "cancelled";
    EXPECT_EQ(percentage, 120);

    // Driven directly, without a host, so OnInitDialog has to be called before the box is used. A
    // step is 25: upwards 5015 would pass 5000 and the step is dropped rather than cut to 5000,
    // downwards gives 4965.
    CZoomDlg spun(host, 4990);
    spun.OnInitDialog();
    spun.spin(true);
    EXPECT_EQ(spun.controls.text(ZoomPercentEdit), "4990 %") << "5015 is out of range";
    spun.spin(false);
    EXPECT_EQ(spun.controls.text(ZoomPercentEdit), "4965 %");
}

class SelectLayersTest : public dialogstest::BoardFixture {};

TEST_F(SelectLayersTest, TheCheckedLayersInLayerOrder) {
    DbRec h{};
    DbGet(&h);
    // Two layers get unchecked and layer 3 is expected first, so fewer than three would leave
    // nothing to compare.
    ASSERT_GE(h.layerCount, 3);
    ScriptedLayoutDialogHost host;
    host.scripts.push_back([&](LayoutDialog& d) {
        auto& dialog = static_cast<CSelectLayersDlg&>(d);
        EXPECT_EQ(dialog.list().rowCount(), h.layerCount);
        EXPECT_EQ(dialog.list().cell(0, 0), "Yes");
        EXPECT_FALSE(dialog.list().cell(0, 1).empty()) << "the layer's name";
        // Uncheck layers 1 and 2 by the grid.
        EXPECT_TRUE(dialog.table(SelectLayersList)->edit({1}, 0, "No"));
        // Grid rows count from 0 and layers from 1, so rows 1 and 0 are layers 2 and 1; layer 3 is
        // then the first one left.
        EXPECT_TRUE(dialog.table(SelectLayersList)->edit({0}, 0, "No"));
        return press(d, IdOk);
    });
    const std::vector<int16_t> chosen = RunSelectLayers(host);
    ASSERT_EQ(int(chosen.size()), h.layerCount - 2);
    EXPECT_EQ(chosen.front(), 3);
    EXPECT_TRUE(std::is_sorted(chosen.begin(), chosen.end()));

    host.scripts.push_back([&](LayoutDialog& d) {
        auto& dialog = static_cast<CSelectLayersDlg&>(d);
        std::vector<int> all;
        for (int r = 0; r < dialog.list().rowCount(); ++r)
            all.push_back(r);
        EXPECT_TRUE(dialog.table(SelectLayersList)->edit(all, 0, "No"));
        return press(d, IdOk);
    });
    EXPECT_TRUE(RunSelectLayers(host).empty()) << "every box cleared at once over the selection";
}

} // namespace
