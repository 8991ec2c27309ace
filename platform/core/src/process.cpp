/*
 * Starts programs with posix_spawnp and collects their exit codes with waitpid. A child can be
 * collected only once: by runProcess() when it waits, by a caller through waitForProcess(),
 * pollProcess() or stopProcess(), or by the thread that reapWhenEnded() starts. After that the
 * system may give its pid to another process, so the pid must not be used again.
 */
#include "platform/process.h"

#include "platform/paths.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {
int exitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // Follows the shell's convention: a child ended by SIGKILL, signal 9, yields 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}
} // namespace

int waitForProcess(int pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return exitCodeOf(status);
}

// Empty means still running. A code means the child has been collected; -1 also stands for a
// failed waitpid, such as for a pid that is not a child.
std::optional<int> pollProcess(int pid) {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return std::nullopt;
    if (r < 0)
        return -1;
    return exitCodeOf(status);
}

int stopProcess(int pid, int graceMilliseconds) {
    // kill() takes 0 and negative numbers as process groups, so such a pid must not get through.
    if (pid <= 0)
        return -1;
    ::kill(pid, SIGTERM);
    // Counts the sleeps, not the clock: a grace of 50 polls at about 0, 20 and 40 ms and kills at
    // about 60. A grace of 0 kills without polling.
    for (int waited = 0; waited < graceMilliseconds; waited += 20) {
        if (const std::optional<int> code = pollProcess(pid))
            return *code;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    // Still needed after SIGKILL, to collect the child. If it ended during the last sleep, this
    // returns its own exit code.
    return waitForProcess(pid);
}

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    ProcessResult result;
    if (argv.empty()) {
        result.error = "no program given";
        return result;
    }
    // The pointers lead into argv's strings, which outlive the call; the closing null pointer
    // marks the end of the list for the new program.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder changes in the child only, so the other threads of this program keep theirs.
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        result.error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return result;
    }
    result.started = true;
    result.pid = pid;
    if (options.wait) {
        result.exitCode = waitForProcess(pid);
        // posix_spawnp reports a missing program through the child's exit code 127.
        if (result.exitCode == 127 && argv[0].find('/') == std::string::npos)
            result.error = "program not found or failed: " + argv[0];
    }
    return result;
}

void reapWhenEnded(int pid) {
    if (pid <= 0)
        return;
    // Without a wait the ended child would stay behind as a zombie until this program exits. The
    // thread blocks for as long as the child runs, and nobody else may wait for that pid.
    std::thread([pid] { waitForProcess(pid); }).detach();
}

ProcessResult startDetached(const std::vector<std::string>& argv) {
    ProcessOptions options;
    options.wait = false;
    ProcessResult result = runProcess(argv, options);
    if (result.started)
        reapWhenEnded(result.pid);
    return result;
}

// True says that xdg-open was started, not that the target was opened.
bool openWithDefaultProgram(const std::string& target) {
    return startDetached({"xdg-open", target}).started;
}

std::filesystem::path companionProgram(const std::string& name, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const auto runnable = [](const fs::path& p) {
        std::error_code ec;
        return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
    };
    const fs::path beside = (folder.empty() ? programDir() : folder) / name;
    if (runnable(beside))
        return beside;
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    // For "/bin:/usr/bin" (13 characters) at goes 0, 5, 14 and the loop ends. Empty entries, which
    // a shell would read as the current folder, are skipped.
    for (size_t at = 0; !dirs.empty() && at <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string dir = dirs.substr(at, end - at);
        if (!dir.empty() && runnable(fs::path(dir) / name))
            return fs::path(dir) / name;
        at = end + 1;
    }
    // Nothing runnable was found: the caller gets the path in the first folder and must expect the
    // start to fail.
    return beside;
}

} // namespace platform
