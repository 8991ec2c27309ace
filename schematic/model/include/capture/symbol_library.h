#pragma once
// Symbol and package libraries as the data model sees them: a library holds definitions by
// name; a library list finds a definition in its libraries in order. The process-wide global
// list is searched after a schematic's own libraries.

#include <memory>
#include <string>
#include <vector>

namespace capture {

class pkgdef;
class symdef;

class genericLib {
public:
    explicit genericLib(std::string libraryPath);
    ~genericLib();
    genericLib(const genericLib&) = delete;
    genericLib& operator=(const genericLib&) = delete;

    symdef* addSymbol(std::unique_ptr<symdef> def);
    pkgdef* addPackage(std::unique_ptr<pkgdef> def);
    symdef* findSymbol(const char* name) const;
    pkgdef* findPackage(const char* name) const;

    std::string path; // file path of the library (".slb" symbols, ".plb" packages)
    std::vector<std::unique_ptr<symdef>> symbols;
    std::vector<std::unique_ptr<pkgdef>> packages;
};

// An ordered list of libraries; it does not own them.
class liblist {
public:
    void add(genericLib* lib) { libs.push_back(lib); }
    // The first symbol of that name in the libraries in order, or null.
    symdef* findDefinition(const char* name) const;
    // The package found first in the library with that path (of this list, else of the global
    // list), else in every library of this list in order; null when none.
    pkgdef* findPackageFrom(const char* libraryPath, const char* name) const;
    // The package for a symbol: preferring the ".plb" twin of the symbol's own library.
    pkgdef* findPackageFor(const symdef* fromSymbol, const char* name) const;
    genericLib* findLibrary(const char* libraryPath) const;

    std::vector<genericLib*> libs;
};

// The global library list of the program.
liblist& globalLibraries();

} // namespace capture
