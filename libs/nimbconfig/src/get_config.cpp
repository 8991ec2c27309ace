/*
 * Looks a service up in the library's one preset table; an unknown name shows an error box, a null
 * one returns silently.
 */
#include "nimbconfig/nimb_config.h"

#include "nimb_config_app.h"

namespace nimbconfig {

INimbConfig* GetConfig(const char* service) {
    if (service == nullptr)
        return nullptr;
    CPresetData* preset = FindPreset(CNimbConfigApp::instance().presets(), service);
    if (preset == nullptr)
        showPresetError(kTextPresetNotFound);
    return preset;
}

} // namespace nimbconfig
