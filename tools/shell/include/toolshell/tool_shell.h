#pragma once
// The tool shell that AsciiXchg and EcoEditor share: it binds the process to BoardDb, runs the
// tool's one job to its end, shows the completion box unless told not to, and ends. Each tool
// supplies its title and its job.
//
// Exit status of ToolMain: 0 when the job succeeded, 1 when it failed or was cancelled, 4 when
// BoardDb refused the binding; a fatal report ends the process with 6 (see UFatalError), a
// fatal error of the library with its code when that fits an exit status, else 6.

#include "toolshell/tool_host.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace toolshell {

inline constexpr int32_t ToolInterfaceVersion = 9200;

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitJobFailed = 1;
inline constexpr int ExitUnbound = 4;
inline constexpr int ExitFatal = 6;

struct ToolDefinition {
    std::string title;
    // Runs the job once; 1 when it succeeded, 0 when it failed or the user cancelled.
    std::function<int32_t()> job;
};

// Makes the window host when a display is there and the run is not a batch run; `showWindow`
// is false with -k (close when done), when the window stays hidden and only dialogs appear.
// Returns null when no window can be made.
using WindowHostFactory = std::function<std::unique_ptr<ToolHost>(bool showWindow)>;

// Runs the tool: command line, binding, job, completion. argv is taken element by element.
int ToolMain(const ToolDefinition& tool, int argc, const char* const* argv,
             const WindowHostFactory& windowHost = {});

// Binds the shell and BoardDb: checks the interface version, finds and reads LAYOUT.CTL, then
// DllInit. 1 on success, 0 when DllInit refused (it has said why); the other failures are
// fatal reports.
int32_t UiInit(int32_t version, ToolHost& host, void (*exitCallback)(int32_t), const char* caption);
// Unbinds: no host, debug output off, no exit callback.
void UiReset();
// The exit callback given to BoardDb: closes the job's files, unbinds, frees the command line
// and ends the process.
[[noreturn]] void UiExitCallback(int32_t code);
// The shell's fatal report: "Error code 0032.908 (text)" to layout.log (and in an error box
// while debugging), then the end of the process with exit status 6.
[[noreturn]] void UFatalError(int32_t code, const char* text);
// The line of a fatal report: "Error code " with the code as seven digits and a point after
// the fourth, then " (text)" when there is a text.
std::string fatalReportLine(int32_t code, std::string_view text);

// The interrupt poll of long jobs: 27 at the first poll after ESC (or SIGINT, which stands for
// ESC), then 1 at every later poll until AskInterruptReset; 0 otherwise.
int32_t AskInterrupt();
void AskInterruptReset();

// A step the job registers for the case that the process ends in a fatal report while it runs:
// it writes what the job must leave behind (its report file, given the fatal report's line)
// and discards the rest. An empty step removes it.
using JobAbortStep = std::function<void(std::string_view fatalLine)>;
void setJobAbortStep(JobAbortStep step);

// The host bound by UiInit (a headless one before that).
ToolHost& currentHost();
// The caption given to UiInit.
const std::string& shellCaption();

} // namespace toolshell
