// The settings grid's parsing of typed text, clamping, refusals and group selection, on a grid
// over plain numbers.
#include "pcb/settings/settings_grid.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace pcb::settings;

// A small grid whose apply records what was stored, so a test can compare it with what the cell
// shows.
class NumbersGrid : public SettingsGrid {
public:
    NumbersGrid() {
        cols_ = {{"Name"}, {"On", GridColumn::Check}, {"Value", GridColumn::Number, 0, 100},
                 {"Kind", GridColumn::List, 0, 0, {"Alpha", "Beta"}}, {"Text", GridColumn::Text}};
        // The order of these calls fixes the row numbers: headers at 0 and 3, data rows at 1, 2
        // and 4. Data word 3 is therefore row 4.
        addHeader("first");
        addRow(1, {"a", "No", "0", "Alpha", ""});
        addRow(2, {"b", "No", "0", "Alpha", ""});
        addHeader("second");
        addRow(3, {"c", "No", "0", "Alpha", ""});
    }
    // Keyed by data word, not by row number.
    std::map<uint32_t, std::string> stored;

protected:
    // Receives the value already parsed and clamped. The text returned is what the cell goes on to
    // show.
    std::string apply(int row, int column, const GridValue& v) override {
        const std::string shown = column == 1 ? checkText(v.on) : column == 2 ? std::to_string(v.number) : v.text;
        stored[rowData(row)] = shown;
        return shown;
    }
};

TEST(SettingsGrid, TypedTextIsParsedClampedOrRefusedWithAMessage) {
    struct Case {
        const char* id;
        int column;
        const char* typed;
        bool accepted;
        const char* shown;
    } cases[] = {
        {"number in range", 2, "42", true, "42"},
        {"number above the range is clamped", 2, "150", true, "100"},
        {"negative number is clamped", 2, "-5", true, "0"},
        {"overlong number is clamped", 2, "99999999999999999999", true, "100"},
        {"blanks around a number", 2, " 7 ", true, "7"},
        {"not a number", 2, "12abc", false, ""},
        {"empty number", 2, "", false, ""},
        {"check yes", 1, "Yes", true, "Yes"},
        {"check 0", 1, "0", true, "No"},
        {"check nonsense", 1, "maybe", false, ""},
        {"list entry, any case", 3, "beta", true, "Beta"},
        {"list entry unknown", 3, "Gamma", false, ""},
        {"fixed column", 0, "x", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh grid for each case keeps stored and modified from carrying over.
        NumbersGrid g;
        std::vector<std::string> messages;
        g.inform = [&](const std::string& m) { messages.push_back(m); };
        EXPECT_EQ(g.edit({1}, c.column, c.typed), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(g.cell(1, c.column), c.shown);
            EXPECT_EQ(g.stored[1], c.shown);
            EXPECT_TRUE(g.modified);
        } else {
            EXPECT_TRUE(g.stored.empty()) << "nothing is stored";
            // The fixed column is refused silently; every other refusal gives exactly one message.
            EXPECT_EQ(messages.size(), c.column == 0 ? 0u : 1u);
        }
    }
}

TEST(SettingsGrid, AHeaderStandsForItsGroupAndHeadersNeverChange) {
    NumbersGrid g;
    EXPECT_FALSE(g.editable(0, 2));
    EXPECT_TRUE(g.editable(1, 2));
    // Header 0 stands for rows 1 and 2, and row 4 is named directly, so data words 1, 2 and 3 all
    // receive 9.
    ASSERT_TRUE(g.edit({0, 4}, 2, "9"));
    EXPECT_EQ(g.stored, (std::map<uint32_t, std::string>{{1, "9"}, {2, "9"}, {3, "9"}}));
    EXPECT_EQ(g.cell(0, 2), "") << "the header row keeps its cells";
    EXPECT_EQ(g.cell(3, 1), "second");
}

TEST(SettingsGrid, WholeNumbersAreReadStrictly) {
    int v = 0;
    EXPECT_TRUE(parseWholeNumber("+12", v));
    EXPECT_EQ(v, 12);
    // A number beyond the int range is held at the limit and still accepted: one below INT_MIN
    // reads as INT_MIN. This is what lets the grid clamp overlong input.
    EXPECT_TRUE(parseWholeNumber("-2147483649", v));
    EXPECT_EQ(v, INT_MIN);
    for (const char* bad : {"", " ", "1.5", "0x10", "--1", "1 2"})
        EXPECT_FALSE(parseWholeNumber(bad, v)) << bad;
}

} // namespace
