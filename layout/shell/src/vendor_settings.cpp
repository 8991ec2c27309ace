/*
 * Makes sure the key source is set, then passes the calls on to the vendorsettings functions.
 */
#include "pcb/shell/vendor_settings.h"

#include "pcb/program_ini.h"

namespace pcb {
namespace {

void useNimbPcbKey() {
    // The static's initialiser runs once, even with several threads, so later calls do not set the
    // source again.
    static const bool set = (vendorsettings::setKeySource([] { return programIniPath(); }, "NimbPCB.ini"), true);
    (void)set;
}

} // namespace

bool loadVendorSettings() {
    useNimbPcbKey();
    return vendorsettings::loadVendorSettings();
}

int VendorSetting(std::string& value, std::string_view section, std::string_view key) {
    useNimbPcbKey();
    return vendorsettings::VendorSetting(value, section, key);
}

int checkVendorSettings() {
    useNimbPcbKey();
    return vendorsettings::checkVendorSettings();
}

} // namespace pcb
