#pragma once
// The default configuration file: TSN_HOME + "\Tessarine\1.1\NimbCapture.ini" in the stored
// (backslash) form; without TSN_HOME the install root of this system stands in for the
// Windows system drive.

#include <string>

namespace capture {

// The stored path text, rebuilt on each call.
const char* defaultIniPath();
// The same file as a native path, for the file-system boundary.
std::string defaultIniNativePath();

} // namespace capture
