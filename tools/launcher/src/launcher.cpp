/*
 * Decides which suite program opens a path and starts it through the functions of the host it is
 * given, so nothing here touches a window. The path's extension picks the editor, the program is
 * looked up beside the launcher, and both a missing program and a failed start end in the same
 * warning. The same extension test filters the recent files read from each editor's registry
 * branch. The rest answers questions for the main window and the start-up check from the vendor
 * settings.
 */
#include "launcher/launcher.h"

#include "pcb/shell/vendor_settings.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace launcher {
namespace fs = std::filesystem;

namespace {

bool endsWithNoCase(const std::string& text, const std::string& tail) {
    // Equal length is refused too, so a bare ".sch" has no extension in this sense. The check also
    // keeps the comparison below from running past the start of text.
    if (text.size() <= tail.size())
        return false;
    return std::equal(tail.rbegin(), tail.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// An editor without a registry branch gives an empty list. Entries with another extension are
// dropped, so an .sch in NimbPCB's list does not appear.
std::vector<std::string> recentOf(const std::string& editor, const std::string& extension) {
    std::vector<std::string> out;
    const auto key = platform::Registry::open("Software\\Tessarine\\1.1\\" + editor);
    if (!key)
        return out;
    for (const std::string& name : key->registry.valueNames("Recent File List"))
        if (auto value = key->registry.readString("Recent File List", name);
            value && endsWithNoCase(*value, extension))
            out.push_back(*value);
    return out;
}

std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::string findSuiteProgram(const std::string& name) {
    // The suite's programs stand in one folder, in the build tree as in an installation.
    std::error_code ec;
    const fs::path beside = platform::programDir() / name;
    return fs::is_regular_file(beside, ec) ? beside.string() : std::string();
}

bool OpenWithProgram(const std::string& path, const std::string& program, const LaunchHost& host) {
    const std::string file = findSuiteProgram(program);
    std::vector<std::string> argv{file};
    if (!path.empty())
        argv.push_back(path);
    // An empty file name must stop here, before start is called, since argv[0] would be empty.
    if (!file.empty() && host.start && host.start(argv))
        return true;
    if (host.warn)
        host.warn("Can't find " + program + " executable");
    return false;
}

bool isSchematicPath(const std::string& path) {
    return endsWithNoCase(path, ".sch");
}

bool OpenByExtension(const std::string& path, const LaunchHost& host) {
    return OpenWithProgram(path, isSchematicPath(path) ? "NimbCapture" : "NimbPCB", host);
}

std::vector<std::string> CollectRecentFiles() {
    std::vector<std::string> files = recentOf("NimbPCB", ".qel");
    const std::vector<std::string> schematics = recentOf("NimbCapture", ".sch");
    files.insert(files.end(), schematics.begin(), schematics.end());
    return files;
}

std::string recentFileText(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Fractions are cut off, not rounded. A half-style 1023 x 767 area gives width 716 (from 716.1)
// and height 536 (from 536.9), then left 307 / 2 = 153 and top 231 / 2 = 115. At full height top
// is 0.
Placement mainWindowPlacement(int workWidth, int workHeight, bool half) {
    Placement p;
    p.width = int(0.7 * workWidth);
    p.height = half ? int(0.7 * workHeight) : workHeight;
    p.left = (workWidth - p.width) / 2;
    p.top = (workHeight - p.height) / 2;
    return p;
}

std::string vendorGeneral(const char* key) {
    std::string value;
    pcb::VendorSetting(value, "GENERAL", key);
    return value;
}

bool halfStyle() {
    // Any other value, an empty one included, means full height.
    return lower(vendorGeneral("Dashboard_Style")) == "half";
}

std::filesystem::path splashPicture() {
    return std::filesystem::path(pcb::programFolder()) / "Splash" / "Dashboard.dat";
}

std::string launcherSettingsProblem() {
    // The reader requires every key, the style Full or Half and the technologies: one check.
    if (!pcb::checkVendorSettings())
        return pcb::vendorSettingsProblem().empty() ? "INI file is missing or its format is incorrect"
                                                    : pcb::vendorSettingsProblem();
    return {};
}

} // namespace launcher
