#pragma once
// The configuration file. The installation ships its defaults as TSN_HOME +
// "\Tessarine\1.1\NimbCapture.ini" (without TSN_HOME the install root of this system stands
// in for the system drive); the installation is never written. The file in use is the user's
// copy of it in the configuration folder, made on first use (platform/settings_file.h).

#include <string>

namespace capture {

// The file in use, the user's copy, as a stored path (TSN_HOME and XDG_CONFIG_HOME are read
// on each call). The shipped file when no copy can be made.
std::string defaultIniPath();
// The same file as a native path, for the file-system boundary.
std::string defaultIniNativePath();
// The shipped file, stored form. Relative entries of the settings and files named without a
// folder are taken from its folder.
std::string shippedIniPath();
std::string shippedIniNativePath();

} // namespace capture
