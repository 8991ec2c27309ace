#include "toolshell/tool_shell.h"

#include "toolshell/command_line.h"
#include "toolshell/status_lines.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/file_names.h"
#include "boarddb/lang.h"

#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/process.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace toolshell {

namespace {

// The output modes of BoardDb's debug output that the switches select.
constexpr int32_t kOutOff = 0;
constexpr int32_t kOutDebugger = 2;
constexpr int32_t kOutFileKeptOpen = 3;
constexpr int32_t kOutFilePerLine = 4;

constexpr int kEscape = 27;

// The program the switch s chains to when the tool window goes.
constexpr const char* kChainProgram = "TORVY.EXE";

struct ShellState {
    HeadlessHost headless;
    ToolHost* host = nullptr; // the bound host; null before UiInit and after UiReset
    std::string caption;
    bool bound = false;
    bool libraryBound = false; // DllInit has succeeded in this process
    void (*exitCallback)(int32_t) = nullptr;
    bool firstFatalReport = true;
    std::string pendingFatalLine; // the shell's own fatal report on its way to the exit callback
    bool interrupted = false;
    JobAbortStep jobAbortStep;
};

ShellState& shell() {
    static ShellState state;
    return state;
}

// DllInit refuses a second host window, so every binding of the process names the same one.
int toolWindowIdentity;

std::atomic<bool> interruptSignalled{false};

extern "C" void onInterruptSignal(int) {
    interruptSignalled.store(true);
}

void showErrorBox(const std::string& line) {
    platform::MessageBoxRequest box;
    box.text = line;
    box.caption = shell().caption;
    box.icon = platform::MbIcon::Error;
    box.batchAnswer = platform::MbResult::Ok;
    platform::messageBox(box);
}

[[noreturn]] void endProcess(int status) {
    std::fflush(nullptr);
    _exit(status);
}

void runJobAbortStep(std::string_view line) {
    // Taken out first: a fatal report raised inside the step must not run it again.
    JobAbortStep step = std::move(shell().jobAbortStep);
    shell().jobAbortStep = nullptr;
    if (step)
        step(line);
}

void selectDebugOutput() {
    if (!DebugEnabled)
        return;
    if (switchGiven('d')) {
        DebugMode = 1;
        OutMode(kOutDebugger);
    } else if (switchGiven('a')) {
        DebugMode = 1;
        OutMode(kOutFilePerLine);
    } else if (switchGiven('f')) {
        DebugMode = 1;
        OutMode(kOutFileKeptOpen);
    }
}

// Switch s: the old host program, when it is installed; otherwise nothing.
void chainToHostProgram() {
    char path[FilePathMax + 2];
    if (SwFindFile(kChainProgram, path) != 1 || access(path, X_OK) != 0)
        return;
    platform::ProcessOptions options;
    options.wait = false;
    platform::runProcess({path}, options);
}

// What the destruction of the tool window does.
void closeToolWindow() {
    UiReset();
    if (switchGiven('s'))
        chainToHostProgram();
    ParseClose();
}

} // namespace

ToolHost& currentHost() {
    return shell().host ? *shell().host : shell().headless;
}

const std::string& shellCaption() {
    return shell().caption;
}

void setJobAbortStep(JobAbortStep step) {
    shell().jobAbortStep = std::move(step);
}

std::string fatalReportLine(int32_t code, std::string_view text) {
    std::string line = "Error code ";
    const int64_t value = code;
    for (int64_t place : {1000000, 100000, 10000, 1000, 100, 10, 1}) {
        if (place == 100)
            line += '.';
        line += char('0' + ((value / place) % 10 + 10) % 10);
    }
    if (!text.empty()) {
        line += " (";
        line += text;
        line += ')';
    }
    return line;
}

int32_t UiInit(int32_t version, ToolHost& host, void (*exitCallback)(int32_t), const char* caption) {
    ShellState& s = shell();
    s.caption = caption ? caption : "";
    if ((version & 0xFFFF) != ToolInterfaceVersion)
        UFatalError(32903, "Incompatible version of Library");
    char path[FilePathMax + 2];
    if (SwFindFile("layout.ctl", path) != 1)
        UFatalError(32908, "Cannot find LAYOUT.CTL");
    if (LangInit(path) != 1)
        UFatalError(32909, "Cannot read LAYOUT.CTL");
    // BoardDb's heaps are set up once per process: a later binding (a process that runs
    // several jobs, as the tests do) keeps the first one.
    if (!s.libraryBound) {
        if (DllInit(DbInterfaceVersion, nullptr, &toolWindowIdentity, exitCallback, s.caption.c_str()) != 1)
            return 0;
        s.libraryBound = true;
    }
    s.host = &host;
    s.bound = true;
    s.exitCallback = exitCallback;
    return 1;
}

void UiReset() {
    ShellState& s = shell();
    s.host = nullptr;
    s.bound = false;
    OutMode(kOutOff);
    s.exitCallback = nullptr;
}

void UiExitCallback(int32_t code) {
    const std::string& pending = shell().pendingFatalLine;
    runJobAbortStep(pending.empty() ? fatalReportLine(code, {}) : pending);
    UiReset();
    ParseClose();
    // An exit status holds 8 bits: a library code that does not fit (or would read as
    // success) ends the process as the shell's own fatal report does.
    endProcess(code >= 1 && code <= 255 ? int(code) : ExitFatal);
}

void UFatalError(int32_t code, const char* text) {
    ShellState& s = shell();
    const std::string line = fatalReportLine(code, text ? text : "");
    if (!s.firstFatalReport) {
        showErrorBox(line);
        endProcess(ExitFatal);
    }
    s.firstFatalReport = false;
    s.pendingFatalLine = line;
    LogStr(line.c_str());
    if (DebugEnabled)
        showErrorBox(line);
    if (s.exitCallback)
        s.exitCallback(ExitFatal);
    if (!DebugEnabled)
        showErrorBox(line);
    runJobAbortStep(line);
    UiReset();
    endProcess(ExitFatal);
}

void AskInterruptReset() {
    shell().interrupted = false;
    interruptSignalled.store(false);
    ToolHost& host = currentHost();
    host.escapePressed();
    host.flashRequested();
}

int32_t AskInterrupt() {
    ShellState& s = shell();
    ToolHost& host = currentHost();
    // SIGINT from the terminal stands for ESC; the window host answers for the key itself
    // only while its window holds the focus.
    if (interruptSignalled.exchange(false) || host.escapePressed()) {
        if (DebugMode)
            OutStr("AskInterrupt: Found ESC to be down");
        s.interrupted = true;
        return kEscape;
    }
    if (host.flashRequested())
        host.flashCaption();
    return s.interrupted ? 1 : 0;
}

int ToolMain(const ToolDefinition& tool, int argc, const char* const* argv,
             const WindowHostFactory& windowHost) {
    const CommandLineResult args = parseToolCommandLine(argc, argv);
    if (!args.ok) {
        LogStr(args.error.c_str());
        platform::logLine(args.error);
        ParseClose();
        return ExitJobFailed;
    }
    // A batch run, or one without a display, has no window; -k keeps the window hidden.
    std::unique_ptr<ToolHost> window;
    if (!switchGiven('b') && windowHost)
        window = windowHost(!switchGiven('k'));
    ToolHost& host = window ? *window : shell().headless;

    if (UiInit(ToolInterfaceVersion, host, UiExitCallback, tool.title.c_str()) != 1) {
        ParseClose();
        return ExitUnbound;
    }
    AskInterruptReset();
    selectDebugOutput();
    DebugSync(DebugMode, DebugEnabled);
    clearStatusLines();

    auto previousInterrupt = std::signal(SIGINT, onInterruptSignal);
    host.jobStarting(tool.title);
    const int32_t result = tool.job ? tool.job() : 0;
    std::signal(SIGINT, previousInterrupt);

    host.jobEnded(!switchGiven('b') && !switchGiven('k'), shell().caption);
    closeToolWindow();
    return result == 1 ? ExitSuccess : ExitJobFailed;
}

void HeadlessHost::jobEnded(bool completionBox, std::string_view caption) {
    if (!completionBox)
        return;
    platform::MessageBoxRequest box;
    box.text = "Processing completed";
    box.caption = std::string(caption);
    box.icon = platform::MbIcon::Information;
    platform::messageBox(box);
}

} // namespace toolshell
