/*
 * Points the vendor settings library at the INI file Capture works with and builds the window
 * title, splash texts and start-up message from it. The functions that read vendor data set the
 * key source first, so callers needn't do so.
 */
#include "capture/app_options/vendor_info.h"

#include "capture/cfg_registry.h"
#include "capture/ini_path.h"
#include "capture/name_checks.h"

#include "platform/paths.h"

#include <vendorsettings/vendor_settings.h>

#include <cstdio>
#include <optional>

namespace capture {

namespace {

// Prefers the file the registry has loaded and otherwise takes the default path; gives nothing
// unless it is an existing regular file.
std::optional<std::filesystem::path> captureSettingsFile() {
    const char* inUse = cfgRegistry::global().filePath();
    const std::filesystem::path file = inUse && *inUse ? platform::toNativePath(inUse)
                                                       : std::filesystem::path(defaultIniNativePath());
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    return file;
}

} // namespace

void useCaptureVendorKey() {
    // Passes the function itself, not a path found now.
    vendorsettings::setKeySource(captureSettingsFile, "NimbCapture.ini");
}

// An empty result means the vendor settings passed their check.
std::string vendorStartupProblem() {
    useCaptureVendorKey();
    if (vendorsettings::checkVendorSettings())
        return {};
    return "INI file is missing or its format is incorrect\n" + vendorsettings::vendorSettingsProblem();
}

std::string vendorWindowTitle(const std::string& programTitle) {
    useCaptureVendorKey();
    const std::string vendor = vendorsettings::getVendorName();
    // Without a vendor name the title stays as it is.
    return vendor.empty() ? programTitle : programTitle + " For " + vendor;
}

std::filesystem::path splashPicturePath() {
    return std::filesystem::path(vendorsettings::programFolder()) / "Splash" / "NimbCapture.dat";
}

std::string programVersionLine() {
    return "Version " + programVersionText() + ".0";
}

std::vector<SplashText> splashTexts(int width) {
    useCaptureVendorKey();
    return vendorsettings::splashTexts(programVersionLine(), width);
}

} // namespace capture
