#pragma once
// Starting other programs. Arguments always travel as a vector, never through a shell, so a
// file name with blanks, quotes or ';' reaches the program as one argument.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProcessOptions {
    std::filesystem::path workingDirectory; // empty: the caller's
    bool wait = true;
};

struct ProcessResult {
    bool started = false;
    int pid = 0;
    int exitCode = -1; // when waited for: the exit status, or 128 + signal
    std::string error;
};

// argv[0] is the program, looked up on PATH when it has no '/'.
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
// Waits for a process started with wait = false; the exit code as above.
int waitForProcess(int pid);
// A process started with wait = false that may still run: its exit code once it has ended (the
// process is collected then), none while it runs or when it cannot be waited for (-1 then).
std::optional<int> pollProcess(int pid);
// Ends a process started with wait = false: asks it to stop, and after `grace` ends it hard;
// collects it. The exit code as for waitForProcess.
int stopProcess(int pid, int graceMilliseconds = 500);
// A process started with wait = false whose end nobody waits for: a thread of its own collects
// that end when it comes, so the program leaves no defunct entry behind while ours runs on.
void reapWhenEnded(int pid);
// Starts a program without waiting for it and reaps it when it ends.
ProcessResult startDetached(const std::vector<std::string>& argv);
// Opens a document or URL with the desktop's default program (xdg-open), without waiting.
bool openWithDefaultProgram(const std::string& target);

// A program of the suite as another of its programs starts it: `name` in `folder` (empty: the
// running program's own folder, where the build and an installation put every program of the
// suite), else the executable of that name on PATH. When neither exists, the path in the folder,
// so that a message names where the program was looked for.
std::filesystem::path companionProgram(const std::string& name, const std::filesystem::path& folder = {});

} // namespace platform
