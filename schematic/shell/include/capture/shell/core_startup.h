#pragma once
// The editing core's process-wide objects around the main frame's life: the program name and
// version, the configuration file in use, the configuration registry loaded from it and the
// error handler. coreStartup creates them before the main frame, coreShutdown saves the
// changed configuration and deletes them after it.

#include "capture/name_checks.h"
#include "capture/shell/msg_log.h"

#include <string>

namespace capture {

inline constexpr const char* programName = "Brevane";
// The version as the profile's key names it (the numbers are programVersionMajor and the like).
inline constexpr const char* programVersionString = "16.6.0";

// The configuration file in use (native path) and the switch handed to companion programs
// ("-i <file>" when the command line named one, else empty).
const std::string& iniFilePath();
const std::string& iniSwitchText();

// The full path of an INI file name: a name without a folder is looked for in the product
// folder of the install root (where the default file lies); answers whether the file exists.
bool checkIniFile(const std::string& name, std::string& outPath);

// The global error handler (null outside the span of the core).
shell::logErrHandler* errorHandler();

class progressBox;
// The program's progress box (null outside the span of the core); the main frame makes itself
// its owner.
progressBox* coreProgressBox();

int coreStartup(const std::string& iniFromCommandLine);
int coreShutdown();

} // namespace capture
