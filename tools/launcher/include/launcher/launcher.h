#pragma once
// NimbDesign, the suite's launcher, without its window: which program opens a file, how the
// editors are started (by argument vector, never through a shell), the recent designs of both
// editors, the start-up check of the vendor settings and the main window's place.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace launcher {

// What the launcher needs of the system: starting a program, and telling the user.
struct LaunchHost {
    // Starts argv[0] with the rest as its arguments; false when it could not start.
    std::function<bool(const std::vector<std::string>& argv)> start;
    // A warning or error box.
    std::function<void(const std::string& text)> warn;
    // An information box; the warning box when not set.
    std::function<void(const std::string& text)> info;
    // Opens an address or a document in the desktop's program for it; false when it could not.
    std::function<bool(const std::string& target)> open;
};

// The suite program `name` (NimbPCB, NimbCapture) beside the launcher, where the build and
// an installation put every program; empty when there is none.
std::string findSuiteProgram(const std::string& name);

// Starts `program` with the path (or no argument for an empty path). "Can't find %s executable"
// when it is missing or does not start.
bool OpenWithProgram(const std::string& path, const std::string& program, const LaunchHost& host);
// ".sch" (any case, and only after at least one other character) goes to NimbCapture, anything
// else to NimbPCB.
bool OpenByExtension(const std::string& path, const LaunchHost& host);
bool isSchematicPath(const std::string& path);

// The recent designs of NimbPCB (".qel") and then the recent schematics of NimbCapture (".sch"),
// each in the editor's own order.
std::vector<std::string> CollectRecentFiles();

// The text of a recent-file entry: the file name with its extension.
std::string recentFileText(const std::string& path);

// The main window's place on a work area of width x height: 0.7 of the width, centred; the full
// height, or 0.7 of it for the "Half" style.
struct Placement {
    int left = 0, top = 0, width = 0, height = 0;
};
Placement mainWindowPlacement(int workWidth, int workHeight, bool halfStyle);

// The vendor settings as the launcher needs them: every key present, the dashboard style "Full"
// or "Half" (any case), the technologies resolving. Empty when they are; else why not.
std::string launcherSettingsProblem();
// "Half" selects the reduced height.
bool halfStyle();
// The home page (Dash_Board_URL), the vendor's name and the update source.
std::string vendorGeneral(const char* key);
// The picture of the start-up splash: "Splash/Dashboard.dat" in the program folder.
std::filesystem::path splashPicture();

} // namespace launcher
