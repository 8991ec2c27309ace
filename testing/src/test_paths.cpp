// Compiled into each test program with that program's own folders.
#include "tsn_test/support.h"

#include <system_error>

namespace tsn::test {

std::filesystem::path sourceDir() { return TSN_TEST_SOURCE_DIR; }
std::filesystem::path binaryDir() { return TSN_TEST_BINARY_DIR; }
std::filesystem::path projectDir() { return TSN_PROJECT_SOURCE_DIR; }

std::filesystem::path artefactDir() {
    std::filesystem::path dir = std::filesystem::path(TSN_TEST_BINARY_DIR) / "artefacts";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

} // namespace tsn::test
