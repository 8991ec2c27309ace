// Compiled into each test program with that program's own folders.
#include "tsn_test/support.h"

#include <cstdlib>
#include <system_error>

namespace tsn::test {

std::filesystem::path sourceDir() { return TSN_TEST_SOURCE_DIR; }
std::filesystem::path binaryDir() { return TSN_TEST_BINARY_DIR; }
std::filesystem::path projectDir() { return TSN_PROJECT_SOURCE_DIR; }

std::filesystem::path installRoot() {
    const char* home = std::getenv("TSN_HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::path(TSN_TEST_DATA_DIR);
}

namespace {
// ctest sets both for every test program (cmake/TsnTargets.cmake); a program run by hand gets
// the same before main.
const bool kEnvironmentAsUnderCtest = [] {
    setenv("TSN_HOME", TSN_TEST_DATA_DIR, 0);
    setenv("XDG_CONFIG_HOME", TSN_TEST_CONFIG_DIR, 0);
    return true;
}();
} // namespace

std::filesystem::path artefactDir() {
    std::filesystem::path dir = std::filesystem::path(TSN_TEST_BINARY_DIR) / "artefacts";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

} // namespace tsn::test
