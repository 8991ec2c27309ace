/*
 * Derives every path of the walk from one root, read afresh from the environment on each call, and
 * points the running process at those folders. The state it changes is the process's own
 * environment variables and current directory, so programs started afterwards inherit both.
 * freshDay() builds the tree and ends in useDay(), which later steps call alone; asNewcomer() then
 * moves the process out of the work folder.
 */
#include "day_walk.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>

namespace tsn::day {

fs::path walkFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* d = std::getenv("TSN_DAY_DIR"); d && *d)
        return d;
    return fs::temp_directory_path() / "tsn-day-walk";
}

fs::path installFolder() { return walkFolder() / "install"; }
fs::path configFolder() { return walkFolder() / "config"; }
fs::path workFolder() { return walkFolder() / "work"; }
fs::path keptFolder() { return walkFolder() / "kept"; }
fs::path shotFolder() { return walkFolder() / "shots"; }

fs::path schematicFile() { return workFolder() / "day.sch"; }
fs::path layoutNetlistFile() { return workFolder() / "day.asc"; }
fs::path boardFile() { return workFolder() / "day.qel"; }

namespace {
fs::path stateFolder() { return walkFolder() / "state"; }
fs::path runtimeFolder() { return walkFolder() / "run"; }
} // namespace

void freshDay() {
    // This also drops the snapshots and screenshots of an earlier walk.
    fs::remove_all(walkFolder());
    fs::create_directories(walkFolder());
    fs::copy(TSN_SHIPPED_DATA, installFolder(), fs::copy_options::recursive);
    for (const fs::path& f : {configFolder(), workFolder(), keptFolder(), shotFolder(), stateFolder()})
        fs::create_directories(f);
    useDay();
}

void useDay() {
    // Checked before anything is set, so a throw leaves the environment and current directory as
    // they were.
    if (!fs::is_directory(installFolder()) || !fs::is_directory(workFolder()))
        throw std::runtime_error("the day's folders are missing: run the walk's first step (" +
                                 walkFolder().string() + ")");
    fs::create_directories(runtimeFolder());
    ::chmod(runtimeFolder().c_str(), 0700);
    ::setenv("TSN_HOME", installFolder().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", configFolder().c_str(), 1);
    ::setenv("XDG_STATE_HOME", stateFolder().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtimeFolder().c_str(), 1);
    fs::current_path(workFolder());
}

fs::path elsewhereFolder() { return walkFolder() / "elsewhere"; }

void asNewcomer() {
    // Every folder of the PATH that lies in the build tree goes: the programs find each other
    // where they stand.
    const std::string build = fs::weakly_canonical(TSN_BUILD_DIR).string();
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    std::string kept;
    // With "/a:/b", the passes take "/a" at 0 and "/b" at 3; then at becomes 6, past the size of
    // 5, and the loop ends.
    for (size_t at = 0; at <= dirs.size();) {
        const size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string dir = dirs.substr(at, end - at);
        std::error_code ec;
        const std::string real = dir.empty() ? dir : fs::weakly_canonical(dir, ec).string();
        // The resolved path is compared, so a symlink into the build tree goes too, but the entry
        // is kept as it was spelled.
        if (!dir.empty() && real.rfind(build, 0) != 0)
            kept += (kept.empty() ? "" : ":") + dir;
        at = end + 1;
    }
    ::setenv("PATH", kept.c_str(), 1);
    fs::create_directories(elsewhereFolder());
    fs::current_path(elsewhereFolder());
}

// A second call with the same name replaces the earlier copy.
void keep(const fs::path& file, const std::string& name) {
    fs::create_directories(keptFolder());
    fs::copy_file(file, keptFolder() / name, fs::copy_options::overwrite_existing);
}

} // namespace tsn::day
