#pragma once
// The stub's run: reading its own package, choosing the destination, deciphering and unzipping
// the payload, the read-me and the program run afterwards. What needs a window goes through a
// host, so the run works (and is tested) with or without a display.

#include "archivestub/settings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace archivestub {

struct StubRunParams {
    std::string destFolder;
    std::string password;
    std::uint32_t passwordMax = 512;
    std::uint8_t overwrite = 1;
    std::filesystem::path packagePath;
};

class StubHost {
public:
    virtual ~StubHost() = default;
    // Shows the read-me text (bytes of the system's code page) until the user closes it.
    virtual void showReadMe(const std::string& text) = 0;
    // Asks for the program to run when the package's one is missing; nothing when cancelled.
    virtual std::optional<std::filesystem::path> askFileToRun(const std::filesystem::path& folder) = 0;
    // Opens the run-after file as the settings say (verb, parameters, folder, show state).
    virtual bool openFile(const std::filesystem::path& file, const TSelfExtractorSettings& settings) = 0;
    // The extraction's progress, in steps of the dialog's bar.
    virtual void advanceProgress(int steps) = 0;
};

// Opens a file the way a desktop shell does: a program (a file one may execute) is started
// with the parameters (split as a command line is: blanks separate, double quotes group, \"
// is a quote) in the working folder, without waiting; anything else opens with the desktop's
// program for it.
bool shellOpen(const std::filesystem::path& file, const std::string& parameters,
               const std::string& directory);
std::vector<std::string> splitCommandLine(std::string_view line);

// The destination of a silent run.
std::filesystem::path chooseSilentDestination(const TSelfExtractorSettings& settings);
// Deciphers, unzips, shows the read-me and opens the run-after file; true when the archive was
// unpacked.
bool extractPackage(StubHost& host, const StubRunParams& params);
// The whole run of the stub whose file is `ownPath`: the exit status (0 when the package was
// unpacked). `runDialog` runs the dialog of a package that asks for one and answers the status.
int runStub(StubHost& host, const std::filesystem::path& ownPath,
            const std::function<int(StubRunParams&)>& runDialog);

} // namespace archivestub
