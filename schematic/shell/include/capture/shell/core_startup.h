#pragma once
// The editing core's process-wide objects around the main frame's life: the program name and
// version, the configuration file in use, the configuration registry loaded from it and the
// error handler. coreStartup creates them before the main frame, coreShutdown saves the
// changed configuration and deletes them after it.

#include "capture/companion/program_control.h"
#include "capture/name_checks.h"
#include "capture/shell/msg_log.h"

#include <string>

namespace capture {

inline constexpr const char* programName = "Brevane";
// The version as the profile's key names it (the numbers are programVersionMajor and the like).
inline constexpr const char* programVersionString = "16.6.0";

// How companion programs start: the settings file they are handed ("-i <file>": the
// `inifile` setting, else the file the command line named, else none), `WaitForApp` and the
// `simulator` kind. The core start-up gives them to `ipcSched`; the simulator line takes
// them again before each start, as the settings may have changed.
companion::startSettings companionStartSettings();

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
