#include "capture/shell/part_libraries.h"

#include "capture/cfg_registry.h"
#include "capture/liblist.h"
#include "capture/shell/core_startup.h"
#include "capture/string_table.h"

#include <cmath>

namespace capture {

namespace {

bool librariesLoaded = false;

const resString partLibraryStrings[] = {
    {libload::noConfiguredLibraries,
     "There was no configured libraries or no library section, [PART LIBS], in the .INI file"},
    {libload::libraryNotLoaded, "The part library cannot be loaded:"},
};

void reportLibrary(int code, const std::string& extra, shell::messageLog* log, bool warning) {
    if (shell::logErrHandler* h = errorHandler())
        h->report(code, extra.empty() ? nullptr : extra.c_str(), nullptr, 0, HUGE_VAL, HUGE_VAL, log,
                  warning ? 1 : 0, nullptr);
}

} // namespace

int loadPartLibraries(shell::messageLog* log) {
    if (librariesLoaded)
        return 0;
    addResStrings(partLibraryStrings);
    cfgRegistry& cfg = cfgRegistry::global();
    int status = 0;
    int configured = 0;
    for (int n = 1;; ++n) {
        char value[1024] = "";
        const std::string key = "LIB" + std::to_string(n);
        if (!cfg.readKey("PART LIBS", key.c_str(), value, sizeof value, 0) || !*value)
            break;
        ++configured;
        std::string symbols, packages;
        parseLibrarySpec(value, symbols, packages, nullptr);
        if (!symbols.empty() && symbolLibraryManager().insertByName(symbols.c_str(), false, false, nullptr) != 0) {
            reportLibrary(libload::libraryNotLoaded, symbols, log, false);
            status = 1;
        }
        if (!packages.empty() &&
            packageLibraryManager().insertByName(packages.c_str(), false, false, nullptr) != 0) {
            reportLibrary(libload::libraryNotLoaded, packages, log, false);
            status = 1;
        }
    }
    if (configured == 0) {
        reportLibrary(libload::noConfiguredLibraries, {}, log, true);
        status = 1;
    }
    librariesLoaded = true;
    return status;
}

void unloadPartLibraries() {
    if (!librariesLoaded)
        return;
    symbolLibraryManager().deleteAllLibraries();
    packageLibraryManager().deleteAllLibraries();
    librariesLoaded = false;
}

bool partLibrariesLoaded() {
    return librariesLoaded;
}

} // namespace capture
