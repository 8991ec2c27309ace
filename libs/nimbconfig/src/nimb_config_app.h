#pragma once
// The library's one preset table, built from the embedded table text the first time a preset
// is asked for and kept until the library is unloaded.

#include "preset_table.h"

namespace nimbconfig {

class CNimbConfigApp {
public:
    static const CNimbConfigApp& instance();

    const PresetTable& presets() const { return presets_; }

private:
    CNimbConfigApp();

    PresetTable presets_;
};

} // namespace nimbconfig
