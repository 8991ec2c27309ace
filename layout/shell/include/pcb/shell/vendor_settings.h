#pragma once
// NimbPCB's vendor settings: the suite's shared reader (libs/vendorsettings), whose enciphered
// file takes its key from NimbPCB.ini (key KEY of section VENDOR).

#include <vendorsettings/vendor_settings.h>

namespace pcb {

using vendorsettings::programFolder;
using vendorsettings::resetVendorSettings;
using vendorsettings::setVendorFilePath;
using vendorsettings::startUpdateAgent;
using vendorsettings::vendorFilePath;
using vendorsettings::vendorSettingsProblem;

// The shared reader's calls, the key looked up in NimbPCB.ini.
bool loadVendorSettings();
int VendorSetting(std::string& value, std::string_view section, std::string_view key);
int checkVendorSettings();

} // namespace pcb
