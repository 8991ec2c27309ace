/*
 * Checks GetConfig against the preset table built into the library, not against text made up by
 * the test. One test compares every service and property with a fixture file of bar-separated
 * rows; the others pick single cells that show how numbers, blanks and unknown names behave. The
 * presets belong to the library's table, so the tests hold plain pointers and delete nothing.
 */
#include "nimbconfig/nimb_config.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using nimbconfig::GetConfig;
using nimbconfig::INimbConfig;

namespace {

// One block of the published table: the services in its head, then property rows.
struct PresetBlock {
    std::vector<std::string> services;
    std::vector<std::vector<std::string>> rows; // property name, then one value per service
};

// Splits a row such as "|a|b |" into "a" and "b ". Blanks are kept, because trailing ones are part
// of some service names and values.
std::vector<std::string> splitCells(const std::string& line) {
    std::vector<std::string> cells;
    // Starts past the opening bar, which would otherwise yield an empty first cell; text after the
    // last bar is dropped.
    std::size_t start = 1;
    for (std::size_t bar = line.find('|', start); bar != std::string::npos; bar = line.find('|', start)) {
        cells.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
    return cells;
}

// A run of lines starting with a bar forms one block, and any other line ends it. The first line
// of a run is the head, the rest are property rows.
std::vector<PresetBlock> readExpectedPresets() {
    std::istringstream in(tsn::test::readFile(tsn::test::sourceDir() / "fixtures/presets_expected.txt"));
    std::vector<PresetBlock> blocks;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '|') {
            inBlock = false;
            continue;
        }
        auto cells = splitCells(line);
        if (!inBlock) {
            // The head's first cell labels the property column, so the services start at the
            // second.
            blocks.push_back({{cells.begin() + 1, cells.end()}, {}});
            inBlock = true;
        } else {
            blocks.back().rows.push_back(cells);
        }
    }
    return blocks;
}

// GetConfig's message for an unknown service, as the log receives it when no UI shows boxes.
bool lookupComplained(const char* service) {
    // Capture has to begin before the lookup and end right after it, so that the text searched
    // comes from this one call.
    testing::internal::CaptureStderr();
    INimbConfig* preset = GetConfig(service);
    std::string logged = testing::internal::GetCapturedStderr();
    // Streaming a null char pointer is not allowed, hence the substitute text.
    EXPECT_EQ(preset, nullptr) << (service ? service : "(null)");
    return logged.find("NimbConfig: Preset wasn't found") != std::string::npos;
}

} // namespace

TEST(NimbConfigGetConfig, ServesEveryPublishedPresetWithItsValues) {
    auto blocks = readExpectedPresets();
    // The fixed counts keep the loops below from passing on a fixture that was read short: 2
    // blocks of 7 services with 36 property rows each.
    ASSERT_EQ(blocks.size(), 2u);
    std::vector<INimbConfig*> seen;
    for (const auto& block : blocks) {
        ASSERT_EQ(block.services.size(), 7u);
        ASSERT_EQ(block.rows.size(), 36u);
        for (std::size_t column = 0; column < block.services.size(); ++column) {
            const std::string& service = block.services[column];
            INimbConfig* preset = GetConfig(service.c_str());
            ASSERT_NE(preset, nullptr) << service;
            // Each service must have a preset object of its own; a pointer seen before would mean
            // that two names led to the same column.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), preset), 0) << service;
            seen.push_back(preset);

            std::string value;
            EXPECT_TRUE(preset->GetString("Manufacturing Service", value));
            EXPECT_EQ(value, service);
            std::string units;
            for (const auto& row : block.rows) {
                ASSERT_EQ(row.size(), block.services.size() + 1);
                EXPECT_TRUE(preset->GetString(row[0].c_str(), value)) << service << " / " << row[0];
                // Cell 0 is the property name, so the service at index column has its value at
                // column + 1.
                EXPECT_EQ(value, row[column + 1]) << service << " / " << row[0];
                if (row[0] == "Units")
                    units = row[column + 1];
            }
            EXPECT_EQ(preset->GetUnits(),
                      units == "MM" ? nimbconfig::UnitsMillimeters : nimbconfig::UnitsInches)
                << service;
        }
    }
}

// The table has a column with an empty head, which is stored as a preset named "". An empty name
// is therefore a successful lookup, unlike a null one.
TEST(NimbConfigGetConfig, AnEmptyNameFindsTheSeparatorColumnWithEmptyValues) {
    INimbConfig* blank = GetConfig("");
    ASSERT_NE(blank, nullptr);
    // The stale text shows that GetString really stores the empty value.
    std::string value = "stale";
    for (const auto& block : readExpectedPresets()) {
        for (const auto& row : block.rows) {
            EXPECT_TRUE(blank->GetString(row[0].c_str(), value)) << row[0];
            EXPECT_EQ(value, "") << row[0];
        }
    }
    EXPECT_EQ(blank->GetUnits(), nimbconfig::UnitsInches);
    int32_t layers = 99;
    // An empty cell still counts as a present property: GetInt succeeds and reads 0, not the -1
    // that stands for "None".
    EXPECT_TRUE(blank->GetInt("Copper Layer Count", &layers));
    EXPECT_EQ(layers, 0);
}

TEST(NimbConfigGetConfig, ReadsPropertiesAsTheirCallersDo) {
    struct IntCase {
        const char* service;
        const char* property;
        int32_t expected;
    };
    for (const auto& c : std::vector<IntCase>{{"2 Layer PCB INCHES", "Copper Layer Count", 2},
                                              {"Tarvel", "Maximum Quantity", -1},
                                              {"2 Layer PCB METRIC", "Maximum Quantity", 100},
                                              {"4 Layer PCB INCHES", "Laser Drill", -1},
                                              {"Morrick", "Number of Drill Sizes (tools)", 0}}) {
        INimbConfig* preset = GetConfig(c.service);
        ASSERT_NE(preset, nullptr) << c.service;
        // A start value that no case expects exposes a call that returns true without writing.
        int32_t value = 12345;
        EXPECT_TRUE(preset->GetInt(c.property, &value)) << c.service << " / " << c.property;
        EXPECT_EQ(value, c.expected) << c.service << " / " << c.property;
    }

    INimbConfig* kalvori = GetConfig("Kalvori");
    ASSERT_NE(kalvori, nullptr);
    double width = 0;
    EXPECT_TRUE(kalvori->GetDouble("Min Trace Width", &width));
    EXPECT_DOUBLE_EQ(width, 0.15);
    EXPECT_EQ(kalvori->GetUnits(), nimbconfig::UnitsMillimeters);

    INimbConfig* metric = GetConfig("2 Layer PCB METRIC");
    ASSERT_NE(metric, nullptr);
    double copper = 9;
    EXPECT_TRUE(metric->GetDouble("Copper Weight", &copper));
    // Text without a leading number reads as 0.0 and still counts as success, so the 9 must be
    // overwritten.
    EXPECT_EQ(copper, 0.0);
    std::string material;
    EXPECT_TRUE(metric->GetString("Material", material));
    // The trailing blank is part of the cell and must survive loading.
    EXPECT_EQ(material, "FR4 ");

    int32_t untouched = 7;
    // Property names are case-sensitive, and a failed read leaves the caller's number as it was.
    EXPECT_FALSE(metric->GetInt("copper layer count", &untouched));
    EXPECT_EQ(untouched, 7);
}

TEST(NimbConfigGetConfig, UnknownNamesGiveNullAfterTheMessage) {
    // Names must match byte for byte: these differ from a published one in case or a blank, or are
    // not in the table at all.
    for (const char* service : {"2 layer pcb inches", "Pellow", "Tarvel ", "No Such Service"})
        EXPECT_TRUE(lookupComplained(service)) << service;
    // Here the trailing blank belongs to the published name, so "Pellow " is found where "Pellow"
    // was not.
    EXPECT_NE(GetConfig("Pellow "), nullptr);
    // A null service also gives a null preset, but GetConfig returns before it reaches the
    // message.
    EXPECT_FALSE(lookupComplained(nullptr));
}
