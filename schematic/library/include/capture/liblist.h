#pragma once
// Library lists and the two managers that own every open library.
//
// A list is an ordered set of open libraries of one kind; its order is the search order. The
// global symbol manager (symlibmgr) and package manager (pkglibmgr) each hold the configured
// global list (their own) and a second list of every library of their kind that any list has
// opened, so a library file is opened once and shared. A schematic's list refers to libraries
// the managers hold.
//
// Threads: the part-search thread reads lists while the user-interface thread changes them.
// Lists hold their libraries by shared reference under a lock, and a reader works on a
// snapshot, so a library that is unloaded while a search runs lives until the search lets it
// go.
//
// "lib" lines of a schematic file: lib "<full path>" <definition-area checksum>
//
// Index cache (one per kind): per library a "*symlib <area start> <major>.<minor> <file time>
// \"<path>\"" line followed by its index lines; trusted while path and file time agree.

#include "capture/generic_lib.h"

#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

namespace capture {

class pkgdef;
class symdef;
class zfile;

using libraryRef = std::shared_ptr<genericLib>;

// The status line a long library operation shows its progress on.
class libdefStatLine {
public:
    virtual ~libdefStatLine() = default;
    virtual void show(const std::string& text) = 0;
    virtual void clear() = 0;
    virtual void report(int code, const std::string& detail) = 0;
};

class liblist {
public:
    liblist() = default;
    virtual ~liblist();
    liblist(const liblist&) = delete;
    liblist& operator=(const liblist&) = delete;

    // Makes a library of the list's kind (from the cache record when given) and, with load,
    // loads it from the path; it joins its manager's list of open libraries.
    virtual int openLibrary(const zpath& path, libraryRef& out, const indexCacheRecord* record, bool load) = 0;
    // The open library bound to that path (any case), or null.
    virtual libraryRef findByPath(const std::string& path) const = 0;
    int appendAllTo(liblist& other) const;
    // Removes every node holding the library; the number removed.
    virtual int removeAll(const genericLib* library);

    // Opens a library by name along the library path (the given folder first; a name without
    // an ending takes the one of the list's kind): shares an open one, else opens and loads it. 0, 1027, 1026
    // or a load error (reported when asked).
    int openLibraryByName(const char* name, libraryRef& out, bool report, const char* directory);
    int insertByName(const char* name, bool prepend, bool report, const char* directory);
    int addLibrary(const char* name, bool prepend) { return insertByName(name, prepend, true, nullptr); }
    int containsPath(const std::string& path) const;
    libraryRef libraryAt(const std::string& fileName) const;
    // Every other library of the list bound to the same path is replaced by this one; the
    // last replaced, or null.
    libraryRef removeByPath(const libraryRef& library);
    virtual int appendAllToBoth(liblist& target, bool global) const;
    virtual void deleteAllLibraries();

    // The symbol of that name in the first library holding it (then, with global, in the
    // global list); libraries own it.
    symdef* findDefinition(const char* name, bool global, int* newlyLoaded = nullptr) const;
    // The package of that name, from the preferred library when it has it; errors go to err
    // when given, else to a message box.
    pkgdef* findDefinitionFrom(const char* name, int* err, bool global, const char* preferredPath) const;
    indexlib* findIndexEntry(const char* name) const;
    // The package for a part of that symbol: from the ".plb" twin of the symbol's library when
    // the list holds it, else from the first library that has it.
    pkgdef* findPackageFor(const symdef* fromSymbol, const char* name) const;

    int readIndexCache(zfile* cache, const std::vector<std::string>& names, libdefStatLine* progress);
    // Writes the cache when the cache-stale flag is set: 0, or 1034 (reported).
    int writeIndexCache(const zpath& cachePath) const;

    void append(libraryRef library);
    void prepend(libraryRef library);
    size_t count() const;
    libraryRef at(size_t i) const;
    // The libraries as they stand now; a search works on this.
    std::vector<libraryRef> snapshot() const;

    bool cacheStale = false;

protected:
    // The ending a library of the list's kind takes when a name is given without one.
    virtual const char* defaultExtension() const { return nullptr; }
    // The global manager a search falls back to (null for lists without one).
    virtual const liblist* globalList() const { return nullptr; }
    // Takes a library this list opened out of its manager again.
    virtual void dropOpened(const genericLib*) {}

    mutable std::shared_mutex mutex_;
    std::vector<libraryRef> libs_;
};

// A manager's second list: every open library of its kind. A library taken out of it is kept
// aside until nobody else holds it and is then freed on the thread that works the registry
// (the user-interface thread), never on a search thread that happened to hold it last.
class openLibraryRegistry {
public:
    ~openLibraryRegistry();
    void add(const libraryRef& library);
    int remove(const genericLib* library);
    // Frees the libraries kept aside that nobody holds any more.
    void collectRetired();
    libraryRef findByPath(const std::string& path) const;
    libraryRef find(const genericLib* library) const;
    std::vector<libraryRef> snapshot() const;
    void closeFiles() const;
    void clear();

private:
    mutable std::shared_mutex mutex_;
    std::vector<libraryRef> libs_;
    std::vector<libraryRef> retired_;
};

// A list of symbol libraries (a schematic's own, or a gathered one).
class curlibs : public liblist {
public:
    int openLibrary(const zpath& path, libraryRef& out, const indexCacheRecord* record, bool load) override;
    libraryRef findByPath(const std::string& path) const override;

protected:
    const char* defaultExtension() const override { return ".slb"; }
    const liblist* globalList() const override;
    void dropOpened(const genericLib* library) override;
};

class pkgliblist : public liblist {
public:
    int openLibrary(const zpath& path, libraryRef& out, const indexCacheRecord* record, bool load) override;
    libraryRef findByPath(const std::string& path) const override;
    int appendAllToBoth(liblist& target, bool global) const override;

protected:
    const char* defaultExtension() const override { return ".plb"; }
    const liblist* globalList() const override;
    void dropOpened(const genericLib* library) override;
};

// The manager of one kind: its own list is the configured global list; beside it, the
// registry of every library of its kind that any list opened.
template <class listKind>
class libraryManager : public listKind {
public:
    ~libraryManager() override;
    libraryRef findByPath(const std::string& path) const override;
    int removeAll(const genericLib* library) override;
    void removeFromBoth(const libraryRef& library);
    // Takes the library of that path out of both lists; it is freed when nobody (a schematic's
    // list, a running search) holds it any more.
    void unloadLibrary(const std::string& path);
    void appendLibrary(const libraryRef& library) { open_.add(library); }
    int closeFiles() const;
    void deleteAllLibraries() override;
    const openLibraryRegistry& openLibraries() const { return open_; }

protected:
    const liblist* globalList() const override { return nullptr; }

private:
    openLibraryRegistry open_;
};

class symlibmgr : public libraryManager<curlibs> {};
class pkglibmgr : public libraryManager<pkgliblist> {};

// A plain list of libraries of any kind: it opens nothing and finds nothing by path.
class genericLibList : public liblist {
public:
    int openLibrary(const zpath&, libraryRef&, const indexCacheRecord*, bool) override { return 0; }
    libraryRef findByPath(const std::string&) const override { return nullptr; }
};

// The two global managers of the program.
symlibmgr& symbolLibraryManager();
pkglibmgr& packageLibraryManager();

// The libraries of marker symbols (the configuration's `markerlib`, loaded with the part
// libraries): markers come from these, which are never among the configured part libraries.
curlibs& markerLibraries();

// The library search path (the configuration's LIBPATH, its relative folders expanded).
std::string libraryPathList();

// A configured library text: a path alone, or a prefix and a bracketed "[symbols,packages]".
void parseLibrarySpec(const std::string& text, std::string& symbolPath, std::string& packagePath,
                      std::string* displayName);

// The active schematic's symbol libraries, gathered by the hook the shell installs (false: no
// schematic is active).
using activeLibrariesHook = std::function<bool(curlibs& out)>;
void setActiveLibrariesHook(activeLibrariesHook hook);
// The symbol libraries a designer browses: the active schematic's own (through the hook), then
// the configured global list, each library once. Asked on the thread that installed the hook.
std::vector<libraryRef> browsableSymbolLibraries();
// The libraries a placed part's symbol is looked up in, in that order: the browsable ones,
// then the marker libraries.
std::vector<libraryRef> currentSymbolLibraries();

} // namespace capture
