// A second process for the tests of platform/core: it writes settings, takes locks and asks
// for mutexes while the test process does the same, so that the tests see what two programs
// of the suite running at once would do.
//
//   core_test_helper ini-write FILE SECTION PREFIX COUNT
//   core_test_helper registry-write CONFIG_HOME PREFIX COUNT
//   core_test_helper try-lock FILE          exit 0 when the deny-write lock was had, 3 when refused
//   core_test_helper probe-mutex NAME MILLISECONDS

#include "platform/locks.h"
#include "platform/profile.h"
#include "platform/registry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int writeIniKeys(const char* file, const char* section, const std::string& prefix, int count) {
    int failed = 0;
    for (int i = 0; i < count; ++i)
        if (!platform::profile::write(file, section, prefix + std::to_string(i),
                                      "value " + std::to_string(i)))
            ++failed;
    return failed == 0 ? 0 : 1;
}

int writeRegistryValues(const char* configHome, const std::string& prefix, int count) {
    ::setenv("XDG_CONFIG_HOME", configHome, 1);
    platform::Registry registry("Tessarine", "1.1");
    int failed = 0;
    for (int i = 0; i < count; ++i)
        if (!registry.writeString("Recent File List", prefix + std::to_string(i), "C:\\designs\\" + prefix))
            ++failed;
    return failed == 0 ? 0 : 1;
}

int probeMutex(const char* name, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
        platform::NamedMutex::exists(name);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "ini-write" && argc == 6)
        return writeIniKeys(argv[2], argv[3], argv[4], std::atoi(argv[5]));
    if (command == "registry-write" && argc == 5)
        return writeRegistryValues(argv[2], argv[3], std::atoi(argv[4]));
    if (command == "try-lock" && argc == 3)
        return platform::FileLock::acquire(argv[2]) ? 0 : 3;
    if (command == "probe-mutex" && argc == 4)
        return probeMutex(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "core_test_helper: unknown command\n");
    return 2;
}
