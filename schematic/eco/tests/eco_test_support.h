/*
 * Writes an ECO text to a file, reads it through a frsimECOReader and hands back the reader with
 * its result code; it also turns one ECO into its description.
 */
#pragma once
// Reading a whole ECO file text through the reader, for the tests.
#include "capture/eco/eco_file.h"
#include "tsn_test/support.h"

#include <memory>
#include <string>

namespace capture::ecotest {

struct readResult {
    std::unique_ptr<frsimECOReader> reader;
    int result;
};

inline readResult readEcoText(const tsn::test::TempDir& dir, const std::string& text,
                              const char* direction = "backwardECO", uint32_t since = 0) {
    const auto path = dir / "changes.eco";
    tsn::test::writeFile(path, text);
    auto reader = std::make_unique<frsimECOReader>();
    // A failed open is reported as -1; otherwise the result is whatever read returned, and the
    // caller has to check it.
    if (reader->openFile(path.string(), "rt"))
        return {std::move(reader), -1};
    int r = reader->read(direction, since);
    reader->closeFile();
    return {std::move(reader), r};
}

inline std::string describe(const ecoObj& e) {
    char buffer[4096];
    return e.describe(buffer, sizeof buffer) ? buffer : "<null>";
}

} // namespace capture::ecotest
