#include "boardwizard/technology.h"
#include "boardwizard/vendor_keys.h"

#include "platform/crypto/enciphered.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/settings_file.h"

#include <nimbconfig/nimb_config.h>

#include <cstdio>
#include <map>
#include <optional>

namespace boardwizard {
namespace {

namespace fs = std::filesystem;

using Table = std::map<std::string, std::string, std::less<>>;

struct VendorStore {
    Table general, technologies;
    fs::path folder;
    std::string problem;
};

VendorStore& store() {
    static VendorStore s;
    return s;
}

// Values are read as into a buffer of 1024 characters.
constexpr size_t ValueLimit = 1023;

std::optional<std::string> readWhole(const fs::path& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return std::nullopt;
    std::string bytes;
    char chunk[4096];
    for (size_t n = 0; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        bytes.append(chunk, n);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed)
        return std::nullopt;
    return bytes;
}

// The settings file as INI text, deciphered in memory when it is enciphered.
std::optional<std::string> vendorText(std::string& problem) {
    const fs::path path = ModuleFolder() + "Tessarine.efi";
    std::optional<std::string> bytes = readWhole(path);
    if (!bytes) {
        problem = "The vendor settings file \"" + path.string() + "\" cannot be read.";
        return std::nullopt;
    }
    const platform::crypto::ByteView view(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    if (!platform::crypto::isEnciphered(view))
        return bytes;
    platform::IniFile settings;
    // The key is a setting of the user's: their copy of the settings file, unless a folder of
    // its own was named.
    settings.load(store().folder.empty() ? platform::settingsFile("NimbPCB.ini")
                                         : fs::path(ModuleFolder() + "NimbPCB.ini"));
    const std::string key = settings.get("VENDOR", "KEY").value_or("");
    if (key.empty()) {
        problem = "The vendor settings file \"" + path.string() +
                  "\" is enciphered and no key is set (key KEY of section VENDOR in NimbPCB.ini).";
        return std::nullopt;
    }
    const auto plain = platform::crypto::decipher(view, key);
    if (!plain) {
        problem = "The vendor settings file \"" + path.string() + "\" cannot be deciphered.";
        return std::nullopt;
    }
    return std::string(plain->begin(), plain->end());
}

int clampedKind(int kind, bool forTemplate) {
    if (forTemplate)
        return kind == PilvoBoard ? Standard2Layer : (kind < 0 || kind > Standard6Layer) ? FullFeature : kind;
    return kind == Standard4Layer || kind == Standard6Layer || kind == FullFeature ? kind : Standard2Layer;
}

} // namespace

std::string ModuleFolder() {
    const VendorStore& s = store();
    const fs::path folder = s.folder.empty() ? platform::installRoot() / "Tessarine" / "1.1" : s.folder;
    std::string text = folder.string();
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

void setModuleFolder(const fs::path& folder) {
    store().folder = folder;
    resetVendorSettings();
}

bool LoadVendorSettings() {
    VendorStore& s = store();
    s.general.clear();
    s.technologies.clear();
    s.problem.clear();
    const std::optional<std::string> text = vendorText(s.problem);
    platform::IniFile ini;
    if (text)
        ini.parse(*text);
    for (const VendorKey& k : RequiredVendorKeys) {
        std::string value = ini.get(k.section, k.key).value_or("");
        if (value.size() > ValueLimit)
            value.resize(ValueLimit);
        if (value.empty()) {
            if (s.problem.empty())
                s.problem = vendorKeyMissing(k);
            // Nothing half read stays: the next lookup reads the file again.
            s.general.clear();
            s.technologies.clear();
            return false;
        }
        (std::string_view(k.section) == "GENERAL" ? s.general : s.technologies)[k.key] = value;
    }
    return true;
}

const std::string& vendorSettingsProblem() {
    return store().problem;
}

void resetVendorSettings() {
    VendorStore& s = store();
    s.general.clear();
    s.technologies.clear();
    s.problem.clear();
}

bool VendorSetting(std::string& out, std::string_view section, std::string_view key) {
    VendorStore& s = store();
    if (s.general.empty() || s.technologies.empty())
        LoadVendorSettings();
    const Table* table = section == "GENERAL"        ? &s.general
                         : section == "TECHNOLOGIES" ? &s.technologies
                                                     : nullptr;
    if (table) {
        const auto it = table->find(key);
        out = it == table->end() ? std::string() : it->second;
    }
    return !out.empty();
}

const char* templateKey(int kind) {
    switch (clampedKind(kind, true)) {
    case Standard2Layer:
        return "Standard_Technology_2Layer_File";
    case Standard4Layer:
        return "Standard_Technology_4Layer_File";
    case Standard6Layer:
        return "Standard_Technology_6Layer_File";
    default:
        return "Full_Feature_Technology_File";
    }
}

const char* presetKey(int kind) {
    switch (clampedKind(kind, false)) {
    case Standard4Layer:
        return "Standard_Technology_4Layer_Name";
    case Standard6Layer:
        return "Standard_Technology_6Layer_Name";
    case FullFeature:
        return "Full_Feature_Technology_Name";
    default:
        return "Standard_Technology_2Layer_Name";
    }
}

const char* technologyDisplayName(int kind) {
    switch (kind) {
    case PilvoBoard:
        return "Pilvo Board";
    case Standard2Layer:
        return "2 Layer Standard PCB";
    case Standard4Layer:
        return "4 Layer Standard PCB";
    case Standard6Layer:
        return "6 Layer Standard PCB";
    default:
        return "Full Feature Board";
    }
}

std::string TemplatePath(int kind) {
    std::string file;
    VendorSetting(file, "TECHNOLOGIES", templateKey(kind));
    if (!file.empty() && platform::toNativePath(file).is_absolute())
        return file;
    return ModuleFolder() + file;
}

bool TemplateExists(int kind) {
    std::string file;
    if (!VendorSetting(file, "TECHNOLOGIES", templateKey(kind)))
        return false;
    std::error_code ec;
    return fs::is_regular_file(platform::toNativePath(TemplatePath(kind)), ec);
}

nimbconfig::INimbConfig* TechnologyPreset(int kind) {
    std::string name;
    VendorSetting(name, "TECHNOLOGIES", presetKey(kind));
    return nimbconfig::GetConfig(name.c_str());
}

int checkTechnologies() {
    for (int kind : {Standard2Layer, Standard4Layer, Standard6Layer, FullFeature})
        if (!TemplateExists(kind))
            return 0;
    for (const char* key : {"Standard_Technology_2Layer_Name", "Standard_Technology_4Layer_Name",
                            "Standard_Technology_6Layer_Name", "Full_Feature_Technology_Name"}) {
        std::string name;
        VendorSetting(name, "TECHNOLOGIES", key);
        if (!nimbconfig::GetConfig(name.c_str()))
            return 0;
    }
    return 1;
}

} // namespace boardwizard
