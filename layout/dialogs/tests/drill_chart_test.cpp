// "Drill Table and Chart": tolerance and note typed into the table reach the design cell by
// cell and survive the drill drawing's rebuild; refused chart sizes keep the dialog open; chart
// sizes left as shown change nothing.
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
    // Refused sizes, then Cancel: the chart's sizes as they were.
    for (const char* typed : {"abc", "0"}) {
        SCOPED_TRACE(typed);
        int closed = -1;
        EXPECT_EQ(run([&](LayoutDialog& d) {
                      d.controls.setText(DcTextHeight, typed);
                      closed = press(d, IdOk);
                      return press(d, IdCancel);
                  }),
                  ResultCancel);
        EXPECT_EQ(closed, 0);
        const DbRec now = header();
        EXPECT_EQ(std::memcmp(&start, &now, sizeof(DbRec)), 0);
    }
    // Each cell reaches the design as it is entered: Cancel keeps it, and the drill drawing
    // is rebuilt with it.
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  auto& t = static_cast<CDrillTableAndChartDlg&>(d).drillTable();
                  EXPECT_TRUE(t.edit({0}, CDrillTableCtrl::Note, "Drill from top"));
                  EXPECT_STREQ(NameStr(NameId(pcb::drillChartRead(header()).entries[0].note)), "Drill from top");
                  return press(d, IdCancel);
              }),
              ResultCancel);
    EXPECT_STREQ(NameStr(NameId(pcb::drillChartRead(header()).entries[0].note)), "Drill from top");
    const std::string count = std::to_string(pcb::drillChartRead(start).entries[0].count);
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  auto& t = static_cast<CDrillTableAndChartDlg&>(d).drillTable();
                  EXPECT_EQ(t.cell(0, CDrillTableCtrl::Quantity), count);
                  EXPECT_FALSE(t.editable(0, CDrillTableCtrl::Size)) << "sizes come from the board";
                  EXPECT_EQ(t.cell(0, CDrillTableCtrl::Note), "Drill from top");
                  EXPECT_TRUE(t.edit({0}, CDrillTableCtrl::Tolerance, "+/-2"));
                  // An emptied tolerance or note keeps what it held.
                  EXPECT_TRUE(t.edit({0}, CDrillTableCtrl::Tolerance, ""));
                  EXPECT_TRUE(t.edit({0}, CDrillTableCtrl::Note, "  "));
                  EXPECT_EQ(t.cell(0, CDrillTableCtrl::Tolerance), "+/-2");
                  d.controls.setText(DcLineWidth, "");
                  return press(d, IdOk);
              }),
              ResultOk);
    const DbRec after = header();
    // The header is packed: the fields are copied out before the comparison takes references.
    EXPECT_EQ(int32_t{after.drillTextHeight}, int32_t{start.drillTextHeight})
        << "left as shown: the exact value";
    EXPECT_EQ(int32_t{after.drillLineWidth}, int32_t{start.drillLineWidth})
        << "emptied: unchanged";
    const pcb::DrillChart chart = pcb::drillChartRead(after);
    ASSERT_FALSE(chart.entries.empty());
    EXPECT_STREQ(NameStr(NameId(chart.entries[0].note)), "Drill from top");
    EXPECT_STREQ(NameStr(NameId(chart.entries[0].tolerance)), "+/-2");
}

// The symbols typed in the table follow their rules: a number 1..20 or one letter, used by no
// other drill; each one accepted is in the chart at once (symbol 1 stored as 128).
TEST_F(DrillChartTest, SymbolsFollowTheirRulesAndReachTheChartAtOnce) {
    pcb::DrillDrawingUpdate();
    {
        // A second, larger drill, so that a symbol can be taken by another row.
        DbRec h = header();
        pcb::DrillChart chart = pcb::drillChartRead(h);
        ASSERT_FALSE(chart.entries.empty());
        pcb::DrillChartEntry wide = chart.entries.back();
        wide.radius *= 2;
        wide.symbol = 0;
        chart.entries.push_back(wide);
        pcb::drillChartWrite(h, chart);
        ASSERT_EQ(DbPut(&h), 0);
    }
    const pcb::DrillChart start = pcb::drillChartRead(header());
    struct Case {
        const char* typed;
        bool stored;
        const char* shown;
        const char* message;
    } cases[] = {
        {"b", true, "B", nullptr},
        {"1", true, "1", nullptr},
        {"21", false, "1", "Please enter a symbol number between 1 and 20"},
        {"-3", false, "1", "Please enter a symbol number between 1 and 20"},
        {"AB", false, "1", "Please enter a symbol number or a single character from 'A' to 'Z'"},
        {"?", false, "1", "Please enter a symbol number or a single character from 'A' to 'Z'"},
        {"", true, "1", nullptr},
        {"1", true, "1", nullptr},
    };
    {
        // Cancel: what the cells took stays, and the rebuild of the drill drawing keeps it.
        run([&](LayoutDialog& d) {
            auto& t = static_cast<CDrillTableAndChartDlg&>(d).drillTable();
            EXPECT_EQ(t.columns()[CDrillTableCtrl::Symbol], "Drill Symbol");
            EXPECT_EQ(t.rowCount(), int(start.entries.size()));
            for (const Case& c : cases) {
                SCOPED_TRACE(c.typed);
                const size_t boxes = host.messages.size();
                EXPECT_EQ(t.edit({0}, CDrillTableCtrl::Symbol, c.typed), c.stored);
                EXPECT_EQ(t.cell(0, CDrillTableCtrl::Symbol), c.shown);
                EXPECT_EQ(host.messages.size(), boxes + (c.message ? 1 : 0));
                if (c.message && !host.messages.empty()) {
                    EXPECT_EQ(host.messages.back(), c.message);
                }
            }
            EXPECT_FALSE(t.edit({1}, CDrillTableCtrl::Symbol, "1"));
            EXPECT_EQ(host.messages.back(), "Symbol already used");
            EXPECT_EQ(pcb::drillChartRead(header()).entries[0].symbol, 128) << "written as entered";
            return press(d, IdCancel);
        });
    }
    const pcb::DrillChart after = pcb::drillChartRead(header());
    ASSERT_FALSE(after.entries.empty());
    EXPECT_EQ(after.entries[0].symbol, 128) << "symbol 1 is stored as 128 and kept by the rebuild";
}

} // namespace
