#pragma once
// The configured part libraries (section "PART LIBS" of the configuration file, keys LIB1,
// LIB2, ... without gaps), loaded into the global symbol and package library managers once at
// start-up, with the marker libraries that `markerlib` names (a marker library among the
// configured ones is reported and left out there). A library that cannot be loaded is reported
// to the log and left out; the program goes on.

#include "capture/shell/msg_log.h"

#include <string>
#include <vector>

namespace capture {

class schematic;

namespace libload {
inline constexpr int noConfiguredLibraries = 2706;
inline constexpr int libraryNotLoaded = 2710;
inline constexpr int cannotSavePackageCache = 2708;
inline constexpr int cannotSaveSymbolCache = 2709;
inline constexpr int markerLibraryConfigured = 2632;
} // namespace libload

// 0 when every configured library loaded; 1 when none is configured or one could not be
// loaded (each problem reported through the error handler to the log).
int loadPartLibraries(shell::messageLog* log);
// Loads the libraries again after their configuration changed (nothing happens while it has
// not). The libraries read before stay in memory, since the open designs' placed items point
// into them; unloadPartLibraries, at the program's end, frees them all.
int reloadPartLibraries(shell::messageLog* log);
void unloadPartLibraries();
// Reads the library of that path again wherever the program holds it (the configured lists,
// the designs' own lists); one whose file is gone is taken out. What is replaced stays in
// memory as with reloadPartLibraries. True when anything held it.
bool reloadLibraryFile(const std::string& path, const std::vector<schematic*>& designs);
// The design's own libraries (its "@libraries" lines) opened anew after the lines changed. The
// libraries it held stay in memory, as with reloadPartLibraries; each one that cannot be opened
// is reported to the design's message log. The open's result: 0, or the first problem.
int reopenDesignLibraries(schematic& design);
// The designs' loaded pages bound to the definitions the libraries hold now (their undo
// history is reset); the designs whose pages changed are marked modified.
void rebindLoadedPages(const std::vector<schematic*>& designs);

} // namespace capture
