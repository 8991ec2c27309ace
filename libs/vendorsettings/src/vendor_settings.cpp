#include "vendorsettings/vendor_settings.h"

#include "platform/crypto/enciphered.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/process.h"

#include "boardwizard/board_wizard_exports.h"
#include "boardwizard/vendor_keys.h"

#include <cstdio>
#include <map>
#include <optional>

namespace vendorsettings {
namespace {

namespace fs = std::filesystem;

using Table = std::map<std::string, std::string, std::less<>>;

struct VendorState {
    Table general, technologies;
    fs::path file;
    std::string problem;
    settingsFileSource settingsFile;
    std::string settingsName = "the program's settings file";
};

VendorState& vendorState() {
    static VendorState s;
    return s;
}

// Values are read as the profile functions read them into a buffer of 1024 characters.
constexpr size_t ValueLimit = 1023;

// The password of an enciphered vendor file: a setting of the program's settings file.
std::string vendorPassword() {
    const VendorState& s = vendorState();
    const std::optional<fs::path> ini = s.settingsFile ? s.settingsFile() : std::nullopt;
    if (!ini)
        return {};
    platform::IniFile file;
    if (!file.load(*ini))
        return {};
    return file.get("VENDOR", "KEY").value_or("");
}

// The vendor file as INI text; nothing (with the reason in `problem`) when it cannot be had.
std::optional<std::string> vendorText(const fs::path& path, std::string& problem) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        problem = "The vendor settings file \"" + path.string() + "\" was not found.";
        return std::nullopt;
    }
    std::string bytes;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.append(chunk, n);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        problem = "The vendor settings file \"" + path.string() + "\" cannot be read.";
        return std::nullopt;
    }
    const platform::crypto::ByteView view(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!platform::crypto::isEnciphered(view))
        return bytes;
    const std::string password = vendorPassword();
    if (password.empty()) {
        problem = "The vendor settings file \"" + path.string() +
                  "\" is enciphered, and no key is set (key KEY of section VENDOR in " +
                  vendorState().settingsName + ").";
        return std::nullopt;
    }
    platform::crypto::DecipherError why = platform::crypto::DecipherError::None;
    const auto plain = platform::crypto::decipher(view, password, &why);
    if (!plain) {
        problem = "The vendor settings file \"" + path.string() + "\" cannot be deciphered: " +
                  (why == platform::crypto::DecipherError::WrongPassword ? "the key does not fit it."
                                                                         : "it is damaged or cut short.");
        return std::nullopt;
    }
    return std::string(plain->begin(), plain->end());
}

std::string clipped(std::string value) {
    if (value.size() > ValueLimit)
        value.resize(ValueLimit);
    return value;
}

bool lookup(const Table& table, std::string_view key, std::string& value) {
    const auto it = table.find(key);
    value = it == table.end() ? std::string() : it->second;
    return !value.empty();
}

bool general(std::string_view key, std::string& value) {
    return VendorSetting(value, "GENERAL", key) != 0;
}

} // namespace

std::string programFolder() {
    return (platform::installRoot() / "Tessarine" / "1.1").string() + "/";
}

fs::path vendorFilePath() {
    const VendorState& s = vendorState();
    return s.file.empty() ? fs::path(programFolder() + "Tessarine.efi") : s.file;
}

void setVendorFilePath(const fs::path& path) {
    vendorState().file = path;
}

bool loadVendorSettings() {
    VendorState& s = vendorState();
    s.general.clear();
    s.technologies.clear();
    s.problem.clear();
    const std::optional<std::string> text = vendorText(vendorFilePath(), s.problem);
    if (!text)
        return false;
    platform::IniFile ini;
    ini.parse(*text);
    for (const boardwizard::VendorKey& k : boardwizard::RequiredVendorKeys) {
        std::string value = clipped(ini.get(k.section, k.key).value_or(""));
        if (value.empty()) {
            s.general.clear();
            s.technologies.clear();
            s.problem = boardwizard::vendorKeyMissing(k);
            return false;
        }
        (std::string_view(k.section) == "GENERAL" ? s.general : s.technologies)[k.key] = std::move(value);
    }
    return true;
}

int VendorSetting(std::string& value, std::string_view section, std::string_view key) {
    VendorState& s = vendorState();
    if ((s.general.empty() || s.technologies.empty()) && !loadVendorSettings())
        return !value.empty();
    if (section == "GENERAL")
        lookup(s.general, key, value);
    else if (section == "TECHNOLOGIES")
        lookup(s.technologies, key, value);
    return !value.empty();
}

int checkVendorSettings() {
    VendorState& s = vendorState();
    // Every key of the file has a value once it is loaded; a load that fails names the key.
    if ((s.general.empty() || s.technologies.empty()) && !loadVendorSettings())
        return 0;
    std::string value;
    general("Dashboard_Style", value);
    if (!platform::equalsNoCase(value, "Full") && !platform::equalsNoCase(value, "Half")) {
        s.problem = "The vendor settings' Dashboard_Style is \"" + value + "\", not Full or Half.";
        return 0;
    }
    // The technologies are the new-board wizard's to check: its templates and their presets.
    if (CheckTechnologies() != 1) {
        s.problem = "A technology template of the vendor settings (section TECHNOLOGIES) is missing, or a "
                    "technology names no manufacturing preset.";
        return 0;
    }
    s.problem.clear();
    return 1;
}

void setKeySource(settingsFileSource settingsFile, std::string settingsName) {
    VendorState& s = vendorState();
    s.settingsFile = std::move(settingsFile);
    s.settingsName = std::move(settingsName);
}

std::vector<std::string> splitVendorList(std::string_view text) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= text.size()) {
        size_t to = text.find(';', from);
        if (to == std::string_view::npos)
            to = text.size();
        std::string_view item = text.substr(from, to - from);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t' || item.back() == '\r'))
            item.remove_suffix(1);
        if (!item.empty())
            out.emplace_back(item);
        from = to + 1;
    }
    return out;
}

std::string getVendorName() {
    std::string name;
    general("Vendor_Name", name);
    return name;
}

std::vector<std::string> getVendorCompIds() {
    std::string ids;
    general("Vendor_Comp_IDs", ids);
    return splitVendorList(ids);
}

const std::string& vendorSettingsProblem() {
    return vendorState().problem;
}

void resetVendorSettings() {
    VendorState& s = vendorState();
    s.general.clear();
    s.technologies.clear();
    s.file.clear();
    s.problem.clear();
}

int startUpdateAgent() {
    std::string source;
    if (!general("Update_Source_URL", source))
        return 0;
    const fs::path agent = platform::programDir() / "UpdateAgent";
    std::error_code ec;
    if (!fs::is_regular_file(agent, ec))
        return 0;
    return platform::startDetached({agent.string(), platform::programPath().string(), source}).started
               ? 1
               : 0;
}

} // namespace vendorsettings
