#pragma once
// One manufacturing preset: the property texts of one service column of the preset table.

#include "nimbconfig/nimb_config.h"

#include <map>
#include <string>
#include <string_view>

namespace nimbconfig {

// The property that names a preset's service: the column head of the table.
inline constexpr char kServiceProperty[] = "Manufacturing Service";

class CPresetData final : public INimbConfig {
public:
    bool GetString(const char* name, std::string& value) const override;
    bool GetInt(const char* name, int32_t* value) const override;
    bool GetDouble(const char* name, double* value) const override;
    int GetUnits() const override;

    // A name already present has its value replaced.
    void SetValue(std::string_view name, std::string_view value);

    // Deleting through the concrete type is how the table lets its presets go.
    ~CPresetData() = default;

private:
    // std::less<> on std::string compares bytes as unsigned, case-sensitively.
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace nimbconfig
