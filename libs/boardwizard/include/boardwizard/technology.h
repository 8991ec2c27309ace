#pragma once
// The technologies of new boards: each technology kind names a board template in the template
// folder and a manufacturing preset, through the TECHNOLOGIES keys of the vendor settings file
// "Tessarine.efi" in the program folder. The settings are read once per process (again while
// the GENERAL part is incomplete); the start-up check asks that every template exists and every
// preset resolves.
//
// The vendor file may be enciphered with the suite's cipher: it is deciphered in memory (never
// written out in the clear) with the key that the installation keeps as a setting, key KEY of
// section VENDOR in NimbPCB.ini beside it. No key is built in.

#include <filesystem>
#include <string>
#include <string_view>

namespace nimbconfig {
class INimbConfig;
}

namespace boardwizard {

enum TechnologyKind : int {
    PilvoBoard = 0,
    Standard2Layer = 1,
    Standard4Layer = 2,
    Standard6Layer = 3,
    FullFeature = 4,
};

// The program folder with a trailing separator: the install root's product folder. A test or a
// host may name another (empty: the default again).
std::string ModuleFolder();
void setModuleFolder(const std::filesystem::path& folder);

// The value of `key` in section GENERAL or TECHNOLOGIES into `out` (empty for an unknown key;
// another section leaves `out` as it was); whether `out` is not empty afterwards.
bool VendorSetting(std::string& out, std::string_view section, std::string_view key);
// Reads the settings file again: true when all 21 required keys have values.
bool LoadVendorSettings();
// Why the last load failed, for a message; empty after one that passed.
const std::string& vendorSettingsProblem();
// Forgets what was read (tests, and a host that changed the file).
void resetVendorSettings();

// The keys and the display text of a technology kind.
const char* templateKey(int kind);
const char* presetKey(int kind);
const char* technologyDisplayName(int kind);

// The template key's value: a path relative to the program folder (where the vendor file is,
// as NimbPCB's start-up check reads it), or a full path.
std::string TemplatePath(int kind);
bool TemplateExists(int kind);
// The manufacturing preset of the kind; null when its name resolves to none.
nimbconfig::INimbConfig* TechnologyPreset(int kind);
// 1 when the four templates exist and the four presets resolve, else 0.
int checkTechnologies();

} // namespace boardwizard
