#pragma once
// A configuration of the test's own that lists one part library ("old"); the sample library
// and its packages, which a test may put into the library lists, are let go of at the end.
#include "capture/cfg_registry.h"
#include "capture/liblist.h"
#include "tsn_test/support.h"

#include <filesystem>
#include <string>

namespace capture::test {

struct configuredLibraries {
    explicit configuredLibraries(const std::filesystem::path& dir)
        : symbols((dir / "sample.slb").string()), packages((dir / "sample.plb").string()) {
        tsn::test::writeFile(dir / "NimbCapture.ini", "[Brevane]\n[PART LIBS]\nLIB1=\"old\"  [.slb]\n");
        cfgRegistry::global().load((dir / "NimbCapture.ini").string().c_str(), "Brevane");
    }
    ~configuredLibraries() {
        symbolLibraryManager().unloadLibrary(symbols);
        packageLibraryManager().unloadLibrary(packages);
    }
    configuredLibraries(const configuredLibraries&) = delete;
    configuredLibraries& operator=(const configuredLibraries&) = delete;
    // The value of a key of "PART LIBS" ("LIB1", ...).
    static std::string entry(const char* key) {
        char value[1024] = "";
        cfgRegistry::global().readKey("PART LIBS", key, value, sizeof value, 0);
        return value;
    }
    std::string symbols, packages;
};

} // namespace capture::test
