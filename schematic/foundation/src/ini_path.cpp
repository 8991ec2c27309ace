/*
 * Works out where the settings file lives, in stored backslash form and in native form. The
 * default functions start from the shipped file and switch to the user's copy when
 * platform::userCopyOf names a different one.
 */
#include "capture/ini_path.h"

#include "platform/paths.h"
#include "platform/settings_file.h"

#include <cstdlib>
#include <string>

namespace capture {

namespace {
constexpr const char* productFile = "\\Tessarine\\1.1\\NimbCapture.ini";
constexpr const char* fileName = "NimbCapture.ini";
} // namespace

std::string shippedIniPath() {
    std::string text;
    const char* home = std::getenv("TSN_HOME");
    // An empty TSN_HOME counts as unset.
    if (home && *home)
        text = platform::toStoredPath(home);
    else
        text = platform::toStoredPath(platform::installRoot());
    // productFile brings its own leading backslash, so separators left at the end of the root
    // would double it.
    while (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    text += productFile;
    return text;
}

std::string shippedIniNativePath() {
    const std::string stored = shippedIniPath();
    return platform::findStoredPath(stored).value_or(platform::toNativePath(stored)).string();
}

std::string defaultIniPath() {
    const std::string shipped = shippedIniNativePath();
    const auto inUse = platform::userCopyOf(shipped, fileName);
    return inUse == shipped ? shippedIniPath() : platform::toStoredPath(inUse);
}

std::string defaultIniNativePath() {
    return platform::toNativePath(defaultIniPath()).string();
}

} // namespace capture
