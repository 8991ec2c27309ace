// "Design and Technology Analyzer": the smallest standard technology that holds the design's
// copper layers is offered first; advanced vias leave only full feature (after one box); a
// missing preset offers nothing; Rescan and a new choice analyse again.
#include "pcb/dialogs/analyze_design.h"

#include "nimbconfig/nimb_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using namespace pcb::dialogs;

// A preset held in memory as texts, converted at each read. A missing key returns false; GetString
// then also empties its output, while the two number getters leave theirs untouched.
class TablePreset final : public nimbconfig::INimbConfig {
public:
    explicit TablePreset(std::map<std::string, std::string> v) : values(std::move(v)) {}
    bool GetString(const char* name, std::string& value) const override {
        const auto it = values.find(name);
        value = it == values.end() ? std::string() : it->second;
        return it != values.end();
    }
    bool GetInt(const char* name, int32_t* value) const override {
        const auto it = values.find(name);
        if (it == values.end())
            return false;
        *value = int32_t(std::strtol(it->second.c_str(), nullptr, 10));
        return true;
    }
    bool GetDouble(const char* name, double* value) const override {
        const auto it = values.find(name);
        if (it == values.end())
            return false;
        *value = std::strtod(it->second.c_str(), nullptr);
        return true;
    }
    int GetUnits() const override { return nimbconfig::UnitsInches; }
    std::map<std::string, std::string> values;
};

// Three standard technologies of 2, 4 and 6 layers, and a full one of 32. The function from
// lookup() keeps a pointer to this object and returns pointers into its table, so a Presets must
// outlive the dialogs that use it.
struct Presets {
    std::map<std::string, TablePreset> table;
    Presets() {
        for (const auto& [name, layers] : std::vector<std::pair<std::string, std::string>>{
                 {"Std2", "2"}, {"Std4", "4"}, {"Std6", "6"}, {"Full", "32"}})
            table.emplace(name, TablePreset({{"Copper Layer Count", layers}, {"Min Trace Width", "6"}}));
    }
    TechnologyPresets lookup() {
        return [this](const std::string& n) -> const nimbconfig::INimbConfig* {
            const auto it = table.find(n);
            // Null is how a missing preset is reported to the dialog.
            return it == table.end() ? nullptr : &it->second;
        };
    }
};

// The order matters: selectedTechnology() is a position in this list, 0 to 2 for the standard ones
// by rising layer count and 3 for full feature.
const std::vector<std::string> kNames{"Std2", "Std4", "Std6", "Full"};

// Five layers pass over Std2 and Std4 and land on Std6, position 2. Eight are too many for all
// three, so only full feature is offered. The last case has just two layers, which Std2 would
// hold, so it is the advanced vias that rule the standard ones out.
TEST(AnalyzeDesign, TheSmallestFittingStandardTechnologyComesFirst) {
    struct Case {
        int layers;
        bool advanced;
        std::vector<std::string> offered;
        int technology;
        size_t boxes;
    } cases[] = {
        {1, false, {"Standard Technology", "Full Feature Technology"}, 0, 0},
        {4, false, {"Standard Technology", "Full Feature Technology"}, 1, 0},
        {5, false, {"Standard Technology", "Full Feature Technology"}, 2, 0},
        {8, false, {"Full Feature Technology"}, 3, 0},
        {2, true, {"Full Feature Technology"}, 3, 1},
    };
    Presets presets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        pcb::ordering::DesignFigures design;
        design.copperLayers = c.layers;
        design.advancedVias = c.advanced;
        ScriptedLayoutDialogHost host;
        CAnalyzeDesignDlg dialog(host, kNames, presets.lookup(), design);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.controls[AdAgainst].items, c.offered);
        EXPECT_EQ(dialog.selectedTechnology(), c.technology);
        EXPECT_EQ(host.messages.size(), c.boxes);
        // Opening the dialog analyses once by itself, without Rescan.
        EXPECT_EQ(dialog.analyses(), 1);
        EXPECT_GT(dialog.table(AdRows)->rowCount(), 0);
        EXPECT_FALSE(dialog.controls.text(AdResults).empty());
    }
}

TEST(AnalyzeDesign, RescanAndANewChoiceAnalyseAgainAndAMissingPresetOffersNothing) {
    Presets presets;
    pcb::ordering::DesignFigures design;
    design.copperLayers = 2;
    ScriptedLayoutDialogHost host;
    host.scripts.push_back([](LayoutDialog& d) {
        auto& a = static_cast<CAnalyzeDesignDlg&>(d);
        press(d, AdRescan);
        EXPECT_EQ(a.analyses(), 2);
        // Row 1 of the offered list is full feature, which is position 3 in kNames: a row is not a
        // technology number.
        d.controls[AdAgainst].selected = 1;
        press(d, AdAgainst);
        EXPECT_EQ(a.selectedTechnology(), 3);
        EXPECT_EQ(a.analyses(), 3);
        // The wording matters only if the design fails; a complying one passes whatever the text
        // says.
        const bool full = d.controls.text(AdResults).find("Full Feature") != std::string::npos;
        EXPECT_TRUE(a.complies() || full) << "a full-feature failure names full feature";
        return press(d, IdOk);
    });
    RunAnalyzeDesign(host, kNames, presets.lookup(), design);
    // Shows that the script was taken, as the expectations inside it would otherwise be skipped
    // unnoticed.
    EXPECT_TRUE(host.scripts.empty());

    // The lookup reads the table at each call, so dialogs built from here on find Std4 missing.
    presets.table.erase("Std4");
    CAnalyzeDesignDlg missing(host, kNames, presets.lookup(), design);
    // The 2-layer preset fits before the missing one is reached.
    missing.OnInitDialog();
    EXPECT_EQ(missing.analyses(), 1);
    // Four layers are too many for Std2 and then meet the missing Std4. The search ends there
    // instead of going on to Std6 or Full, so the list stays empty.
    design.copperLayers = 4;
    CAnalyzeDesignDlg stops(host, kNames, presets.lookup(), design);
    stops.OnInitDialog();
    EXPECT_TRUE(stops.controls[AdAgainst].items.empty());
    EXPECT_EQ(stops.analyses(), 0);
    press(stops, AdRescan);
    EXPECT_EQ(stops.analyses(), 0) << "nothing is analysed before the list was filled";
}

} // namespace
