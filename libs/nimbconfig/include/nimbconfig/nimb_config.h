#pragma once
// The manufacturing presets: the fabrication limits and options of each service that the
// suite knows, served by service name. Presets belong to the library and live until it is
// unloaded; callers never delete one.

#include <cstdint>
#include <string>

#if defined(NIMBCONFIG_BUILDING)
#define NIMBCONFIG_API __attribute__((visibility("default")))
#else
#define NIMBCONFIG_API
#endif

namespace nimbconfig {

// Unit codes of GetUnits.
enum PresetUnits : int {
    UnitsMils = 0,
    UnitsInches = 1,
    UnitsCentimeters = 2,
    UnitsMillimeters = 3,
    UnitsMicrons = 4
};

// One preset: a column of named text properties. Property names compare case-sensitively.
class INimbConfig {
public:
    // Empties value, then copies the property's text into it; false when the preset lacks it.
    virtual bool GetString(const char* name, std::string& value) const = 0;
    // The property's leading decimal integer (0 when it has none), -1 for the word "None" in
    // any case; false with *value untouched when the preset lacks it.
    virtual bool GetInt(const char* name, int32_t* value) const = 0;
    // The property read as a C-locale number (0 when it is none); false with *value untouched
    // when the preset lacks it.
    virtual bool GetDouble(const char* name, double* value) const = 0;
    // The "Units" property as a PresetUnits code; inches for a unit it does not know, or none.
    virtual int GetUnits() const = 0;

protected:
    // Presets are owned by the library, so there is no deleting through the interface.
    ~INimbConfig() = default;
};

// The first preset whose "Manufacturing Service" equals service exactly; null (after telling
// the user) when no preset has that name. A null service gives null without a message.
NIMBCONFIG_API INimbConfig* GetConfig(const char* service);

} // namespace nimbconfig
