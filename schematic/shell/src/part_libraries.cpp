#include "capture/shell/part_libraries.h"

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/lib_messages.h"
#include "capture/liblist.h"
#include "capture/list2p.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/path_search.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/shell/autosave_recovery.h"
#include "capture/shell/core_startup.h"
#include "capture/string_table.h"
#include "capture/zfile.h"

#include "platform/ini_file.h"
#include "platform/paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

namespace capture {

namespace {

bool librariesLoaded = false;

// The "PART LIBS" entries the loaded libraries came from, in order.
std::vector<std::string> loadedEntries;

// Libraries taken out of the managers by a reload. Placed parts, their inherited attributes
// and the pages' undo records point into their symbol and package definitions, so they live
// on until the program unloads its libraries for good.
std::vector<libraryRef>& retiredLibraries() {
    static std::vector<libraryRef> retired;
    return retired;
}

std::vector<std::string> configuredEntries() {
    std::vector<std::string> entries;
    for (int n = 1;; ++n) {
        char value[1024] = "";
        const std::string key = "LIB" + std::to_string(n);
        if (!cfgRegistry::global().readKey("PART LIBS", key.c_str(), value, sizeof value, 0) || !*value)
            break;
        entries.emplace_back(value);
    }
    return entries;
}

void dropManagers(bool keepDefinitions) {
    for (liblist* manager : {static_cast<liblist*>(&symbolLibraryManager()),
                             static_cast<liblist*>(&packageLibraryManager()),
                             static_cast<liblist*>(&markerLibraries())}) {
        if (keepDefinitions)
            for (const libraryRef& l : manager->snapshot())
                retiredLibraries().push_back(l);
        manager->deleteAllLibraries();
    }
    librariesLoaded = false;
}

// The library a configured name stands for, found through its autosave copy along the library
// path (so that a library whose file is gone is found too); empty when it has no copy.
std::string libraryWithCopy(const std::string& name, const char* copyExtension) {
    if (name.empty())
        return {};
    zpath copy;
    const std::string search = libraryPathList();
    if (!findFileOnPath(nullptr, search.c_str(), autosaveCopyPath(name, copyExtension).c_str(), nullptr,
                        copy))
        return {};
    std::filesystem::path library = platform::toNativePath(copy.fullPath());
    return library.replace_extension(std::filesystem::path(name).extension()).string();
}

const resString partLibraryStrings[] = {
    {libload::noConfiguredLibraries,
     "There was no configured libraries or no library section, [PART LIBS], in the .INI file"},
    {libload::libraryNotLoaded, "The part library cannot be loaded:"},
    {libload::markerLibraryConfigured, "Warning:  marker libraries should not be in configured list. Ignoring"},
    {libload::cannotSavePackageCache,
     "Unable to save cached package indexes to file %s, this will slow down future invokations of Brevane.  Make "
     "sure there is enough disk space and the BACKUP directory exists"},
    {libload::cannotSaveSymbolCache,
     "Unable to save cached symbol indexes to file %s, this will slow down future invokations of Brevane. Make "
     "sure there is enough disk space and the BACKUP directory exists"},
};

// The marker libraries `markerlib` names (one, or several separated by commas), blanks trimmed.
std::vector<std::string> markerLibraryNames() {
    std::vector<std::string> names;
    const std::string list = cfg::markerlib.value;
    for (size_t at = 0; at <= list.size();) {
        const size_t end = std::min(list.find(',', at), list.size());
        const size_t first = list.find_first_not_of(" \t", at);
        const size_t last = list.find_last_not_of(" \t", end == 0 ? 0 : end - 1);
        if (first < end && last != std::string::npos && last >= first)
            names.push_back(list.substr(first, last - first + 1));
        at = end + 1;
    }
    return names;
}

// Whether a configured symbol library is one of the marker libraries (by file name, either
// with its extension or without).
bool isMarkerLibrary(const std::string& symbols, const std::vector<std::string>& markers) {
    namespace fs = std::filesystem;
    const fs::path name = platform::toNativePath(symbols).filename();
    for (const std::string& m : markers) {
        const fs::path marker = platform::toNativePath(m).filename();
        if (platform::equalsNoCase(name.string(), marker.string()) ||
            platform::equalsNoCase(name.stem().string(), marker.stem().string()))
            return true;
    }
    return false;
}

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
    std::vector<std::string> symbolNames, packageNames;
    const auto addName = [](std::vector<std::string>& names, const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    const std::vector<std::string> markers = markerLibraryNames();
    loadedEntries = configuredEntries();
    for (const std::string& value : loadedEntries) {
        std::string symbols, packages;
        parseLibrarySpec(value, symbols, packages, nullptr);
        if (!symbols.empty() && isMarkerLibrary(symbols, markers)) {
            reportLibrary(libload::markerLibraryConfigured, symbols, log, true);
            continue;
        }
        // A killed part editor's copies are offered before the libraries are read; Cancel
        // leaves them and reads the libraries as they are.
        const std::string symbolFile = libraryWithCopy(symbols, ".slv");
        const std::string packageFile = libraryWithCopy(packages, ".plv");
        if (!symbolFile.empty() || !packageFile.empty())
            (void)recoverAutosavedLibraries(symbolFile, ".slv", packageFile, ".plv");
        addName(symbolNames, symbols);
        addName(packageNames, packages);
    }
    if (symbolNames.empty() && packageNames.empty()) {
        reportLibrary(libload::noConfiguredLibraries, {}, log, true);
        return 1;
    }
    // Each manager takes the indexes of its libraries from its cache in the backup folder
    // where the cache is current, and writes the cache anew when it was not. Without a backup
    // folder the indexes come from the library files.
    const std::string backup = cfg::BACKUP.value;
    int status = 0;
    const auto loadKind = [&](liblist& manager, const std::vector<std::string>& names, const char* cacheExt,
                              int cannotSave) {
        zpath cachePath;
        std::unique_ptr<zfile> cache;
        if (!backup.empty()) {
            cachePath.constructFromString(backup + "/global" + cacheExt);
            if (cachePath.exists())
                cache = std::make_unique<zfile>(cachePath, "rb");
        }
        if (cache) {
            // A library the cache cannot give is opened from its file; those that fail are
            // reported by the library layer.
            if (manager.readIndexCache(cache.get(), names, nullptr) != 0)
                status = 1;
            cache.reset();
        } else {
            for (const std::string& name : names)
                if (manager.insertByName(name.c_str(), false, false, nullptr) != 0) {
                    reportLibrary(libload::libraryNotLoaded, name, log, false);
                    status = 1;
                }
            manager.cacheStale = manager.count() > 0;
        }
        if (!cachePath.isEmpty() && manager.cacheStale) {
            if (manager.writeIndexCache(cachePath) != 0) {
                std::string text = resText(cannotSave);
                if (const size_t at = text.find("%s"); at != std::string::npos)
                    text.replace(at, 2, cachePath.fullPath());
                if (shell::logErrHandler* h = errorHandler())
                    h->reportText(cannotSave, text, nullptr, 0, HUGE_VAL, HUGE_VAL, log, 1, nullptr);
            } else {
                manager.cacheStale = false;
            }
        }
    };
    loadKind(symbolLibraryManager(), symbolNames, ".six", libload::cannotSaveSymbolCache);
    loadKind(packageLibraryManager(), packageNames, ".pix", libload::cannotSavePackageCache);
    // The marker symbols, from their own libraries on the library path. One that is missing
    // is reported; the part libraries are what the answer is about.
    for (const std::string& name : markers)
        if (markerLibraries().insertByName(name.c_str(), false, false, nullptr) != 0)
            reportLibrary(libload::libraryNotLoaded, name, log, true);
    // What the library layer reported on the way goes to the log too.
    capture::messageLog reports;
    reports.records = takeLibraryReports();
    if (shell::logErrHandler* h = errorHandler())
        h->forwardLibraryLog(reports, log);
    librariesLoaded = true;
    return status;
}

void unloadPartLibraries() {
    retiredLibraries().clear();
    loadedEntries.clear();
    if (librariesLoaded)
        dropManagers(false);
}

int reloadPartLibraries(shell::messageLog* log) {
    if (librariesLoaded && configuredEntries() == loadedEntries)
        return 0;
    if (librariesLoaded)
        dropManagers(true);
    return loadPartLibraries(log);
}

bool reloadLibraryFile(const std::string& path, const std::vector<schematic*>& designs) {
    zpath wanted;
    wanted.constructFromString(path);
    const std::string full = wanted.fullPath();
    const bool exists = wanted.exists();
    const auto holds = [&wanted](const liblist& list) {
        for (const libraryRef& l : list.snapshot())
            if (l && l->getPath().equals(wanted))
                return true;
        return false;
    };
    // The designs that name the library, found before the open library goes: their lists
    // look libraries up through the managers.
    std::vector<schematic*> holders;
    for (schematic* design : designs)
        if (design && (holds(design->symbolLibraries) || holds(design->packageLibraries)))
            holders.push_back(design);
    bool held = !holders.empty();
    for (liblist* manager : {static_cast<liblist*>(&symbolLibraryManager()),
                             static_cast<liblist*>(&packageLibraryManager())}) {
        libraryRef old = manager->findByPath(full);
        if (!old)
            continue;
        held = true;
        retiredLibraries().push_back(old);
        const bool configured = manager->containsPath(full) != 0;
        if (manager == &symbolLibraryManager())
            symbolLibraryManager().unloadLibrary(full);
        else
            packageLibraryManager().unloadLibrary(full);
        if (configured && exists)
            (void)manager->insertByName(full.c_str(), false, true, nullptr);
    }
    for (schematic* design : holders) {
        for (const liblist* list : {static_cast<const liblist*>(&design->symbolLibraries),
                                    static_cast<const liblist*>(&design->packageLibraries)})
            for (const libraryRef& l : list->snapshot())
                retiredLibraries().push_back(l);
        (void)design->reopenListedLibraries();
    }
    return held;
}

int reopenDesignLibraries(schematic& design) {
    for (const liblist* list : {static_cast<const liblist*>(&design.symbolLibraries),
                                static_cast<const liblist*>(&design.packageLibraries)})
        for (const libraryRef& l : list->snapshot())
            retiredLibraries().push_back(l);
    return design.reopenListedLibraries();
}

void rebindLoadedPages(const std::vector<schematic*>& designs) {
    for (schematic* design : designs) {
        if (!design)
            continue;
        bool changed = false;
        for (auto& entry : design->pageIndex) {
            page* pg = entry->loaded();
            if (!pg)
                continue;
            list2p replaced;
            if (pg->rebindSymbols(&replaced, 0) != 0)
                changed = true;
            // Items of another class took the places of those replaced.
            for (list2pNode* node = replaced.head; node; node = node->next)
                delete static_cast<schitem*>(node->item);
        }
        if (changed)
            design->markModified(1);
    }
}

} // namespace capture
