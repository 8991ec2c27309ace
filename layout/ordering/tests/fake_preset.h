/*
 * Stands in for a real preset by answering each typed getter from a map of strings, parsed at the
 * time of the call. A changed map entry therefore shows in the next analysis, and standardValues
 * supplies a usual starting map.
 */
#pragma once
// A manufacturing preset from a table of texts, for the ordering tests.

#include "nimbconfig/nimb_config.h"

#include <cstdlib>
#include <map>
#include <string>

namespace ordering_test {

class FakePreset final : public nimbconfig::INimbConfig {
public:
    // Units default to inches, but standardValues holds mils, so tests using that table pass
    // UnitsMils.
    FakePreset(std::map<std::string, std::string> values, int units = nimbconfig::UnitsInches)
        : values_(std::move(values)), units_(units) {}
    bool GetString(const char* name, std::string& value) const override {
        // Cleared before the lookup, so a missing name gives an empty string as well as false.
        value.clear();
        const auto it = values_.find(name);
        if (it == values_.end())
            return false;
        value = it->second;
        return true;
    }
    bool GetInt(const char* name, int32_t* value) const override {
        // A missing name leaves *value alone, which lets a caller's default stand. "None" becomes
        // -1, the page's mark for no maximum, while other text without digits parses as 0.
        const auto it = values_.find(name);
        if (it == values_.end())
            return false;
        *value = it->second == "None" ? -1 : int32_t(std::strtol(it->second.c_str(), nullptr, 10));
        return true;
    }
    bool GetDouble(const char* name, double* value) const override {
        // The number comes back as written; converting it with GetUnits is the caller's task.
        const auto it = values_.find(name);
        if (it == values_.end())
            return false;
        *value = std::strtod(it->second.c_str(), nullptr);
        return true;
    }
    int GetUnits() const override { return units_; }
    virtual ~FakePreset() = default;
    // Hands out the map itself so that a test case can alter one entry after construction.
    std::map<std::string, std::string>& values() { return values_; }

private:
    std::map<std::string, std::string> values_;
    int units_;
};

// A standard preset in mils that a plain two-layer board passes.
inline std::map<std::string, std::string> standardValues(int layers) {
    // Areas are in square mils: 1000000 is 1000 by 1000 mils, or 1 square inch, and 200000000 is
    // 200 square inches.
    return {{"Copper Layer Count", std::to_string(layers)},
            {"Min Trace Width", "6"},
            {"Min Trace Spacing", "6"},
            {"Min Hole Size", "10"},
            {"Minimum Board Sq Area", "1000000"},
            {"Maximum Board Sq Area", "200000000"},
            {"Minimum X Dimension", "1000"},
            {"Maximum X Dimension", "16000"},
            {"Minimum Y Dimension", "1000"},
            {"Maximum Y Dimension", "16000"},
            {"SMD", "Top, Bottom, Both"},
            {"Solder Mask Top", "Yes"},
            {"Solder Mask Bottom", "Yes"},
            {"Silkscreen Top", "Yes"},
            {"Silkscreen Bottom", "No"},
            {"Via Technology", "Through"},
            {"Number of Drill Sizes (tools)", "20"},
            {"Internal Slots and Cut Outs Allowed", "No"},
            {"Minimum Quantity", "5"},
            {"Maximum Quantity", "None"},
            {"Minimum Lead Time (Days)", "3"},
            {"Maximum Lead Time (Days)", "21"}};
}

} // namespace ordering_test
