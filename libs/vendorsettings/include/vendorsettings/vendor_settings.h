#pragma once
// The vendor settings: an installation is set up for one board fabricator, whose settings file
// "Tessarine.efi" lies in the program's folder in INI form, normally enciphered. It is read into
// two tables (sections GENERAL and TECHNOLOGIES) that answer key lookups for the splash, the
// window title, ordering, analysis and update; the start-up check tests that the file is
// complete. NimbCapture and NimbPCB read it through this one reader.
//
// An enciphered file is read through the suite's cipher layer in memory (no plain copy is
// written to disk). Its password is a setting, never built in: key KEY of section VENDOR of the
// program's settings file (`setKeySource`). A file that is missing, damaged, enciphered without
// the right password or short of a key leaves the tables empty, and vendorSettingsProblem()
// says why.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vendorsettings {

// The folder of the programs' files: the install root's product folder ("Tessarine/1.1"),
// ending in a separator. The programs themselves live elsewhere on this system.
std::string programFolder();

// programFolder() + "Tessarine.efi"; a test may name another file (empty: the default again).
std::filesystem::path vendorFilePath();
void setVendorFilePath(const std::filesystem::path& path);

// Where the password of an enciphered file is set: the program's settings file (key KEY of
// section VENDOR) and its name for the message that says none is set.
using settingsFileSource = std::function<std::optional<std::filesystem::path>()>;
void setKeySource(settingsFileSource settingsFile, std::string settingsName);

// Empties both tables and reads the file into them; true when every key of BoardWizard's list
// (boardwizard/vendor_keys.h) has a value. Otherwise both tables stay empty and the problem
// names the first key without one.
bool loadVendorSettings();
// `value` becomes the table's value of `key` in section "GENERAL" or "TECHNOLOGIES" (empty for
// an unknown key); any other section leaves it as it came. A lookup loads the tables first when
// either is empty, and a failed load also leaves the value as it came. Non-zero when the value
// ends up non-empty.
int VendorSetting(std::string& value, std::string_view section, std::string_view key);
// The vendor's name ("" without one) and its company identifiers (Vendor_Comp_IDs split at
// ';', each trimmed, empty items left out).
std::string getVendorName();
std::vector<std::string> getVendorCompIds();
std::vector<std::string> splitVendorList(std::string_view text);
// Whether the installation's vendor settings are complete: every key present, the dashboard
// style "Full" or "Half", the technologies resolving to manufacturing presets and their template
// files there.
int checkVendorSettings();
// Why the last load or check failed, for the user; empty after one that passed.
const std::string& vendorSettingsProblem();
// Forgets the tables and the file named (tests).
void resetVendorSettings();

// Starts the updater "UpdateAgent" of the program's folder with the running program's path and
// the "Update_Source_URL" value; 1 when it started. The updater is not part of this suite, so
// without one beside the program the answer is 0.
int startUpdateAgent();

} // namespace vendorsettings
