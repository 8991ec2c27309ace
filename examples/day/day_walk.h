#pragma once
// The folders of a designer's day: every step of the walk works on one install, one
// configuration folder and one working folder, which the first step makes afresh from the
// shipped data and the later steps take over as the designer left them.
#include <filesystem>
#include <string>

namespace tsn::day {

namespace fs = std::filesystem;

// The walk's folder (TSN_DAY_DIR, set by CTest; a folder under the system's temporary folder
// when the step runs by hand).
fs::path walkFolder();

// The parts of the walk's folder: the install root (TSN_HOME), the user's configuration,
// state and runtime folders, the working folder the designer saves into, the snapshots the
// steps keep for the later checks, and the screenshots.
fs::path installFolder();
fs::path configFolder();
fs::path workFolder();
fs::path keptFolder();
fs::path shotFolder();

// The files the steps hand on, all in the working folder.
fs::path schematicFile();     // day.sch: the design the first step draws
fs::path layoutNetlistFile(); // day.asc: the layout netlist
fs::path boardFile();         // day.qel: the board

// The first step's start: the walk's folder emptied, the shipped data tree copied as the
// install root, empty configuration folders; then as useDay().
void freshDay();
// Every step: the environment pointed at the walk's folders (TSN_HOME, XDG_CONFIG_HOME,
// XDG_STATE_HOME, XDG_RUNTIME_DIR) and the working folder made the current one.
void useDay();

// The designer as a newcomer starts the programs, after useDay(): the PATH without the build's
// folders, and a working folder that is not the design's (`elsewhereFolder()`, made current).
fs::path elsewhereFolder();
void asNewcomer();

// A copy of a file into the kept folder under `name`, for a later step's comparison.
void keep(const fs::path& file, const std::string& name);

} // namespace tsn::day
