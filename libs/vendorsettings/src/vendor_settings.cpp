#include "vendorsettings/vendor_settings.h"

#include "platform/crypto/enciphered.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/process.h"

#include "boardwizard/board_wizard_exports.h"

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

constexpr const char* GeneralKeys[] = {
    "INI_Installation",
    "Installation_Applications",
    "Vendor_Name",
    "Dash_Board_URL",
    "Dashboard_Style",
    "Pricing_Board_Standard_Type",
    "Pricing_Board_Full_Feature_Type",
    "FTPFolder",
    "FTP_Host_Name",
    "HTTP_URL_Start",
    "Update_Source_URL",
};
constexpr const char* TechnologyKeys[] = {
    "Standard_Technology_2Layer_File", "Standard_Technology_2Layer_Name", "Standard_Technology_4Layer_File",
    "Standard_Technology_4Layer_Name", "Standard_Technology_6Layer_File", "Standard_Technology_6Layer_Name",
    "Full_Feature_Technology_File",    "Full_Feature_Technology_Name",
};
// Read when present, required by no caller.
constexpr const char* OptionalGeneralKeys[] = {"Vendor_Name_ID", "Vendor_Comp_IDs"};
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
    const auto readInto = [&](Table& table, const char* section, const auto& keys) {
        for (const char* key : keys) {
            std::string value = clipped(ini.get(section, key).value_or(""));
            table[key] = value;
            if (value.empty()) {
                s.problem = std::string("The vendor settings file lacks the value of ") + key +
                            " in section " + section + ".";
                return false;
            }
        }
        return true;
    };
    if (!readInto(s.general, "GENERAL", GeneralKeys))
        return false;
    for (const char* key : OptionalGeneralKeys)
        s.general[key] = clipped(ini.get("GENERAL", key).value_or(""));
    return readInto(s.technologies, "TECHNOLOGIES", TechnologyKeys);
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
    std::string value;
    const auto need = [&](const char* key) {
        value.clear();
        if (general(key, value))
            return true;
        if (s.problem.empty())
            s.problem = std::string("The vendor settings file lacks the value of ") + key + ".";
        return false;
    };
    if (!need("INI_Installation") || !need("Installation_Applications") || !need("Vendor_Name"))
        return 0;
    value.clear();
    general("Dashboard_Style", value);
    if (!platform::equalsNoCase(value, "Full") && !platform::equalsNoCase(value, "Half")) {
        s.problem = "The vendor settings' Dashboard_Style is \"" + value + "\", not Full or Half.";
        return 0;
    }
    if (!need("Dash_Board_URL") || !need("Pricing_Board_Standard_Type") ||
        !need("Pricing_Board_Full_Feature_Type"))
        return 0;
    // The upload and quoting services keep the presets a caller gives when nothing is loaded.
    for (const auto& [key, preset] :
         {std::pair<const char*, const char*>{"FTPFolder", "default"},
          {"FTP_Host_Name", "quote.tessarine.invalid"},
          {"HTTP_URL_Start", "https://quote.tessarine.invalid/TessQuote/Quote1.aspx"}}) {
        value = preset;
        if (!general(key, value)) {
            if (s.problem.empty())
                s.problem = std::string("The vendor settings file lacks the value of ") + key + ".";
            return 0;
        }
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
