#include "capture/ini_path.h"

#include "platform/paths.h"

#include <cstdlib>
#include <string>

namespace capture {

namespace {
constexpr const char* productFile = "\\Tessarine\\1.1\\NimbCapture.ini";
}

std::string defaultIniPath() {
    std::string text;
    const char* home = std::getenv("TSN_HOME");
    if (home && *home)
        text = platform::toStoredPath(home);
    else
        text = platform::toStoredPath(platform::installRoot());
    while (!text.empty() && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    text += productFile;
    return text;
}

std::string defaultIniNativePath() {
    return platform::toNativePath(defaultIniPath()).string();
}

} // namespace capture
