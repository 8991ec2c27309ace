#pragma once
// The default configuration file: TSN_HOME + "\Tessarine\1.1\NimbCapture.ini" in the stored
// (backslash) form; without TSN_HOME the install root of this system stands in for the
// Windows system drive.

#include <string>

namespace capture {

// The stored path text, as it stands now (TSN_HOME is read on each call).
std::string defaultIniPath();
// The same file as a native path, for the file-system boundary.
std::string defaultIniNativePath();

} // namespace capture
