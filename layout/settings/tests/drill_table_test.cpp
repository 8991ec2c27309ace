// The drill table list on the flow board's drill chart: sizes in the user's units, symbols typed
// as numbers or letters with their refusals, tolerance and note as names.
#include "settings_fixture.h"

#include "pcb/plot/drill_chart_block.h"
#include "pcb/plot/drill_drawing.h"
#include "pcb/settings/drill_table.h"

#include "boarddb/database.h"
#include "boarddb/names.h"
#include "boarddb/units.h"

namespace {

using namespace pcb::settings;

// Reads the chart from the database afresh, so the tests see what an edit stored and not what the
// table shows.
pcb::DrillChart chartNow() {
    DbRec h;
    DbGet(&h);
    return pcb::drillChartRead(h);
}

class DrillTableTest : public settingstest::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        pcb::DrillDrawingUpdate();
        // A second, larger drill, so that a symbol can be taken by another row.
        DbRec h;
        DbGet(&h);
        pcb::DrillChart chart = pcb::drillChartRead(h);
        ASSERT_FALSE(chart.entries.empty());
        pcb::DrillChartEntry wide = chart.entries.back();
        // Twice the radius makes the copy a drill of its own, and setting symbol to 0 keeps it
        // from repeating the symbol of the entry it was copied from.
        wide.radius *= 2;
        wide.symbol = 0;
        chart.entries.push_back(wide);
        pcb::drillChartWrite(h, chart);
        ASSERT_EQ(DbPut(&h), 0);
        // Fill comes after DbPut, so that the table has a row for the added drill.
        table.Fill();
    }
    CDrillTableCtrl table;
};

TEST_F(DrillTableTest, RowsShowTheDrillSizesAndSymbolsFollowTheirRules) {
    const pcb::DrillChart chart = chartNow();
    ASSERT_GE(chart.entries.size(), 2u);
    ASSERT_EQ(table.rowCount(), int(chart.entries.size()));
    // The chart keeps the radius; the column shows the diameter, hence the factor 2.
    EXPECT_EQ(table.cell(0, CDrillTableCtrl::Size), UiUnitsFromBase(2 * chart.entries[0].radius));

    // The cases run in order on one row, so shown is the state left by the cases before: "1" is
    // stored second and stays through the refusals and the empty text. A letter is raised to upper
    // case, "b" to "B".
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t boxes = engine->boxes.size();
        EXPECT_EQ(table.edit({0}, CDrillTableCtrl::Symbol, c.typed), c.stored);
        EXPECT_EQ(table.cell(0, CDrillTableCtrl::Symbol), c.shown);
        if (c.message) {
            ASSERT_EQ(engine->boxes.size(), boxes + 1);
            EXPECT_EQ(engine->boxes.back().text, c.message);
        } else {
            // A text that is taken, even an empty one, must raise no box.
            EXPECT_EQ(engine->boxes.size(), boxes);
        }
    }
    EXPECT_EQ(chartNow().entries[0].symbol, 128) << "symbol 1 is stored as 128";
    // Row 0 still holds symbol 1 from the last case, so row 1 cannot take it.
    EXPECT_FALSE(table.edit({1}, CDrillTableCtrl::Symbol, "1"));
    EXPECT_EQ(engine->boxes.back().text, "Symbol already used");
}

TEST_F(DrillTableTest, ToleranceAndNoteBecomeNamesAndAnEmptyTextKeepsThem) {
    ASSERT_GE(table.rowCount(), 1);
    EXPECT_TRUE(table.edit({0}, CDrillTableCtrl::Tolerance, "+0.003/-0.001"));
    EXPECT_TRUE(table.edit({0}, CDrillTableCtrl::Note, "plated"));
    // The empty note is accepted but changes nothing: the stored name and the cell both stay
    // "plated".
    EXPECT_TRUE(table.edit({0}, CDrillTableCtrl::Note, ""));
    const pcb::DrillChart chart = chartNow();
    EXPECT_STREQ(NameStr(NameId(chart.entries[0].tolerance)), "+0.003/-0.001");
    EXPECT_STREQ(NameStr(NameId(chart.entries[0].note)), "plated");
    EXPECT_EQ(table.cell(0, CDrillTableCtrl::Note), "plated");
    EXPECT_FALSE(table.editable(0, CDrillTableCtrl::Size));
}

} // namespace
