/*
 * Stores symbol and package definitions per library and finds them by name, ignoring case. A
 * genericLib owns its definitions and hands out raw pointers, valid as long as the library keeps
 * the definition. A liblist walks its libraries in order, so the first match wins. Package lookup
 * for a symbol tries the library derived from the symbol's own path before it falls back to the
 * list.
 */
#include "capture/symbol_library.h"

#include "capture/pkgdef.h"
#include "capture/symdef.h"

#include <strings.h>

namespace capture {

genericLib::genericLib(std::string libraryPath) : path(std::move(libraryPath)) {}

genericLib::~genericLib() = default;

// The back pointer set here is what findPackageFor later reads to derive the package library's
// path.
symdef* genericLib::addSymbol(std::unique_ptr<symdef> def) {
    def->library = this;
    symbols.push_back(std::move(def));
    return symbols.back().get();
}

pkgdef* genericLib::addPackage(std::unique_ptr<pkgdef> def) {
    packages.push_back(std::move(def));
    return packages.back().get();
}

symdef* genericLib::findSymbol(const char* name) const {
    for (const auto& s : symbols)
        if (name && strcasecmp(s->getName(), name) == 0)
            return s.get();
    return nullptr;
}

pkgdef* genericLib::findPackage(const char* name) const {
    for (const auto& p : packages)
        if (name && strcasecmp(p->getName(), name) == 0)
            return p.get();
    return nullptr;
}

symdef* liblist::findDefinition(const char* name) const {
    for (genericLib* lib : libs)
        if (symdef* s = lib->findSymbol(name))
            return s;
    return nullptr;
}

genericLib* liblist::findLibrary(const char* libraryPath) const {
    for (genericLib* lib : libs)
        if (libraryPath && strcasecmp(lib->path.c_str(), libraryPath) == 0)
            return lib;
    return nullptr;
}

pkgdef* liblist::findPackageFrom(const char* libraryPath, const char* name) const {
    if (libraryPath) {
        genericLib* preferred = findLibrary(libraryPath);
        // The identity test keeps the global list from being searched a second time for the same
        // path.
        if (!preferred && this != &globalLibraries())
            preferred = globalLibraries().findLibrary(libraryPath);
        if (preferred)
            if (pkgdef* p = preferred->findPackage(name))
                return p;
    }
    for (genericLib* lib : libs)
        if (pkgdef* p = lib->findPackage(name))
            return p;
    return nullptr;
}

// Swaps the extension of the symbol's library path for .plb: parts/logic.olb gives
// parts/logic.plb. In lib.d/logic the dot lies before the last slash and is no extension, so the
// result is lib.d/logic.plb. Without a symbol or its library, twin stays empty and the list order
// alone decides.
pkgdef* liblist::findPackageFor(const symdef* fromSymbol, const char* name) const {
    std::string twin;
    if (fromSymbol && fromSymbol->library) {
        twin = fromSymbol->library->path;
        const size_t dot = twin.find_last_of('.');
        const size_t slash = twin.find_last_of("/\\");
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            twin.resize(dot);
        twin += ".plb";
    }
    return findPackageFrom(twin.empty() ? nullptr : twin.c_str(), name);
}

liblist& globalLibraries() {
    static liblist global;
    return global;
}

} // namespace capture
