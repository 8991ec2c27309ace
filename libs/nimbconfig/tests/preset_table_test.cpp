/*
 * Feeds small hand-written tables to LoadPresetTable and looks at the presets that result, which
 * covers the cell reader too. The cases cover finding the header row, matching cells to service
 * columns, quoting, repeated rows and the errors for unusable text. The last test checks
 * FindPreset on a loaded table.
 */
#include "preset_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nimbconfig;

namespace {

// The marker keeps a missing column or property apart from one that is present with an empty
// value.
std::string valueOf(const PresetTable& table, std::size_t column, const char* property) {
    std::string value;
    if (column >= table.size() || !table[column]->GetString(property, value))
        return "<absent>";
    return value;
}

// Lists the service names in column order, so one comparison checks their number, order and
// spelling.
std::vector<std::string> servicesOf(const PresetTable& table) {
    std::vector<std::string> services;
    for (std::size_t column = 0; column < table.size(); ++column)
        services.push_back(valueOf(table, column, "Manufacturing Service"));
    return services;
}

} // namespace

TEST(NimbConfigPresetTable, RowsAboveTheHeaderAreSkippedAndColumnsMapToServices) {
    // A one-cell title row directly above the header must not swallow it.
    const auto load = LoadPresetTable(";INCHES;;METRIC;\r\n"
                                      "Title\r\n"
                                      "Manufacturing Service;Alpha;;Gamma ;\r\n"
                                      "Units;Inches;;MM;\r\n"
                                      "Min Trace Width;0.008;;0.100;extra;more\r\n"
                                      "Lonely\r\n"
                                      ";;;;\r\n");
    ASSERT_FALSE(load.error);
    // The empty cell between two separators is a service of its own, but the separator that closes
    // the row adds none, so there are three columns. The blank in "Gamma " is kept.
    EXPECT_EQ(servicesOf(load.presets), (std::vector<std::string>{"Alpha", "", "Gamma "}));
    EXPECT_EQ(valueOf(load.presets, 0, "Units"), "Inches");
    EXPECT_EQ(valueOf(load.presets, 1, "Units"), "");
    EXPECT_EQ(valueOf(load.presets, 2, "Units"), "MM");
    // The row has two cells more than there are services; "extra" and "more" are dropped and do
    // not shift the values.
    EXPECT_EQ(valueOf(load.presets, 2, "Min Trace Width"), "0.100");
    // A row with a name and no cells sets nothing, so the property is absent rather than empty.
    EXPECT_EQ(valueOf(load.presets, 0, "Lonely"), "<absent>");
    // The next row's cells are not taken for the lonely row's values.
    EXPECT_EQ(valueOf(load.presets, 0, "Title"), "<absent>");
}

TEST(NimbConfigPresetTable, QuotedCellsKeepSeparatorsQuotesAndLineBreaks) {
    const auto load = LoadPresetTable("Manufacturing Service;A;B;C\r\n"
                                      "Finish;\"HASL; \"\"lead\"\" free\";\"two\r\nlines\"x;plain\r\n"
                                      "Open;\"unterminated;at end");
    ASSERT_FALSE(load.error);
    // Inside quotes the separator is plain text and each doubled quote gives one quote.
    EXPECT_EQ(valueOf(load.presets, 0, "Finish"), "HASL; \"lead\" free");
    // The line break inside the quotes does not end the row, and the x after the closing quote
    // joins the same cell.
    EXPECT_EQ(valueOf(load.presets, 1, "Finish"), "two\r\nlinesx");
    EXPECT_EQ(valueOf(load.presets, 2, "Finish"), "plain");
    // Without a closing quote the cell runs to the end of the text, so "at end" does not become
    // the value of B.
    EXPECT_EQ(valueOf(load.presets, 0, "Open"), "unterminated;at end");
}

TEST(NimbConfigPresetTable, ARepeatedPropertyRowReplacesTheValuesItReaches) {
    const auto load = LoadPresetTable("Manufacturing Service;A;B\r\n"
                                      "Material;FR4;FR4\r\n"
                                      "Material;Rogers\r\n");
    ASSERT_FALSE(load.error);
    EXPECT_EQ(valueOf(load.presets, 0, "Material"), "Rogers");
    // The second Material row stops after A, so B keeps the value from the first row.
    EXPECT_EQ(valueOf(load.presets, 1, "Material"), "FR4");
}

TEST(NimbConfigPresetTable, UnusableTextLeavesTheTableEmptyWithTheReason) {
    struct Case {
        const char* text;
        PresetTextId error;
    };
    // Only empty text counts as a missing database. The rest lack a usable header: no row opens
    // with the exact name, whose case matters, or the row names no service. A closing separator,
    // as in "Manufacturing Service;", does not make an empty service.
    for (const auto& c :
         std::vector<Case>{{"", kTextDatabaseNotFound},
                           {"\r\n;;\r\nUnits;Inches\r\n", kTextHeadersNotFound},
                           {"manufacturing service;A\r\n", kTextHeadersNotFound},
                           {"Manufacturing Service\r\nUnits;Inches\r\n", kTextHeadersNotFound},
                           {"Manufacturing Service;\r\nUnits;Inches\r\n", kTextHeadersNotFound},
                           {"Manufacturing Service", kTextHeadersNotFound}}) {
        const auto load = LoadPresetTable(c.text);
        // The error is optional, so a load that succeeded by mistake compares unequal here too.
        EXPECT_EQ(load.error, c.error) << c.text;
        EXPECT_TRUE(load.presets.empty()) << c.text;
    }
}

TEST(NimbConfigPresetTable, FindPresetTakesTheFirstExactMatch) {
    const auto load = LoadPresetTable("Manufacturing Service;Same;Other;Same\r\n");
    // Stops the test before the indexing below could run past a shorter table.
    ASSERT_EQ(load.presets.size(), 3u);
    // Two columns share the name, so comparing addresses is what tells the first from the last.
    EXPECT_EQ(FindPreset(load.presets, "Same"), load.presets[0].get());
    EXPECT_EQ(FindPreset(load.presets, "Other"), load.presets[1].get());
    EXPECT_EQ(FindPreset(load.presets, "other"), nullptr);
    // An empty name matches a column with an empty head, but an empty table has none to match.
    EXPECT_EQ(FindPreset({}, ""), nullptr);
}
