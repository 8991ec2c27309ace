// "Drill Table and Chart": tolerance and note typed into the table survive OK and the drill
// drawing's rebuild; refused chart sizes keep the dialog open; Cancel and fields left as shown
// change nothing.
#include "dialogs_fixture.h"

#include "pcb/dialogs/drill_chart.h"
#include "pcb/plot/drill_drawing.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/names.h"

#include <cstring>

namespace {

using namespace pcb::dialogs;
using namespace boarddb;

class DrillChartTest : public dialogstest::BoardFixture {
protected:
    const char* source() const override { return TSN_FLOW_BOARD_PLACED; }
    int run(ScriptedLayoutDialogHost::Script script) {
        host.scripts.push_back(std::move(script));
        return RunDrillTableAndChart(host);
    }
    static DbRec header() {
        DbRec h{};
        DbGet(&h);
        return h;
    }
    ScriptedLayoutDialogHost host;
};

TEST_F(DrillChartTest, NotesAndTolerancesSurviveTheRebuildAndRefusalsKeepTheDialogOpen) {
    pcb::DrillDrawingUpdate();
    const DbRec start = header();
    ASSERT_FALSE(pcb::drillChartRead(start).entries.empty()) << "the board has drilled holes";
    // Refused sizes, then Cancel: the header as it was.
    for (const char* typed : {"abc", "0"}) {
        SCOPED_TRACE(typed);
        int closed = -1;
        EXPECT_EQ(run([&](LayoutDialog& d) {
                      auto& t = static_cast<CDrillTableAndChartDlg&>(d).drillTable();
                      EXPECT_TRUE(t.edit({0}, 5, "not kept"));
                      d.controls.setText(DcTextHeight, typed);
                      closed = press(d, IdOk);
                      return press(d, IdCancel);
                  }),
                  ResultCancel);
        EXPECT_EQ(closed, 0);
        const DbRec now = header();
        EXPECT_EQ(std::memcmp(&start, &now, sizeof(DbRec)), 0);
    }
    const std::string count = std::to_string(pcb::drillChartRead(start).entries[0].count);
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  auto& t = static_cast<CDrillTableAndChartDlg&>(d).drillTable();
                  EXPECT_EQ(t.cell(0, 3), count);
                  EXPECT_FALSE(t.editable(0, 1)) << "sizes come from the board";
                  EXPECT_TRUE(t.edit({0}, 4, "+/-2"));
                  EXPECT_TRUE(t.edit({0}, 5, "Drill from top"));
                  d.controls.setText(DcLineWidth, "");
                  return press(d, IdOk);
              }),
              ResultOk);
    const DbRec after = header();
    EXPECT_EQ(after.drillTextHeight, start.drillTextHeight) << "left as shown: the exact value";
    EXPECT_EQ(after.drillLineWidth, start.drillLineWidth) << "emptied: unchanged";
    const pcb::DrillChart chart = pcb::drillChartRead(after);
    ASSERT_FALSE(chart.entries.empty());
    EXPECT_STREQ(NameStr(NameId(chart.entries[0].note)), "Drill from top");
    EXPECT_STREQ(NameStr(NameId(chart.entries[0].tolerance)), "+/-2");
}

} // namespace
