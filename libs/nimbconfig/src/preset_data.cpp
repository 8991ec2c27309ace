/*
 * Keeps a preset's properties as text and converts them on each read. GetInt and GetDouble both go
 * through GetString, so all three share its exact, case-sensitive name lookup and its handling of
 * a null name. The output number is written only when the property exists.
 */
#include "preset_data.h"

#include "number_text.h"
#include "preset_strings.h"

#include "platform/text.h"

namespace nimbconfig {

bool CPresetData::GetString(const char* name, std::string& value) const {
    value.clear();
    if (name == nullptr)
        return false;
    auto found = values_.find(std::string_view(name));
    if (found == values_.end())
        return false;
    value = found->second;
    return true;
}

bool CPresetData::GetInt(const char* name, int32_t* value) const {
    std::string text;
    // Past this point "None" in any letter case becomes -1, while other text without leading
    // digits becomes 0.
    if (!GetString(name, text))
        return false;
    *value = platform::compareNoCase(text, presetText(kTextNone)) == 0 ? -1 : leadingInt32(text);
    return true;
}

bool CPresetData::GetDouble(const char* name, double* value) const {
    std::string text;
    if (!GetString(name, text))
        return false;
    *value = leadingDouble(text);
    return true;
}

int CPresetData::GetUnits() const {
    struct UnitName {
        std::string_view text;
        PresetUnits code;
    };
    // "Mills" is the spelling the preset files have always used for thousandths of an inch.
    static constexpr UnitName kUnits[] = {{"Mills", UnitsMils},
                                          {"Centimeters", UnitsCentimeters},
                                          {"MM", UnitsMillimeters},
                                          {"Microns", UnitsMicrons}};
    std::string text;
    // The result can be ignored: a missing property leaves text empty, which matches no unit word
    // and ends in the inches default.
    GetString("Units", text);
    for (const auto& unit : kUnits) {
        if (platform::compareNoCase(text, unit.text) == 0)
            return unit.code;
    }
    return UnitsInches;
}

void CPresetData::SetValue(std::string_view name, std::string_view value) {
    values_.insert_or_assign(std::string(name), std::string(value));
}

} // namespace nimbconfig
