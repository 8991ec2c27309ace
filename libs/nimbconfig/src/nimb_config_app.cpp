#include "nimb_config_app.h"

#include "preset_resource.h"

namespace nimbconfig {

// A failed load is reported once and leaves the table empty, so that every lookup then
// reports that its preset was not found.
CNimbConfigApp::CNimbConfigApp() {
    PresetTableLoad load = LoadPresetTable(presetResourceText());
    if (load.error)
        showPresetError(*load.error);
    presets_ = std::move(load.presets);
}

const CNimbConfigApp& CNimbConfigApp::instance() {
    static const CNimbConfigApp app;
    return app;
}

} // namespace nimbconfig
