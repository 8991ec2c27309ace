/*
 * Manages which symbol and package libraries are open and in what order they are searched. Each
 * list holds shared references, while the symbol and package managers also keep a registry of open
 * libraries, so a file already open can be reused by other lists. Lookups copy the list under its
 * lock, release it, and then lock one library at a time while reading its index. Names are
 * resolved through the configured path, and the functions at the end merge the design, managed and
 * marker libraries for browsing.
 */
#include "capture/liblist.h"

#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/lib_messages.h"
#include "capture/path_search.h"
#include "capture/pkgdef.h"
#include "capture/profile_list.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zfile.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <strings.h>

namespace capture {

namespace {

// A library without a path matches nothing, so two libraries that have not been given a file are
// not taken for the same one.
bool samePathText(const genericLib& lib, const std::string& path) {
    return lib.getPath().isNotEmpty() && lib.getPath().compareTo(path) == 0;
}

std::string pathOf(const genericLib& lib) {
    return lib.getPath().fullPath();
}

activeLibrariesHook& activeHook() {
    static activeLibrariesHook hook;
    return hook;
}

} // namespace

// ---- the registry of open libraries ----

openLibraryRegistry::~openLibraryRegistry() {
    clear();
}

// collectRetired takes the same mutex, which is not recursive, so it has to run before the lock
// below.
void openLibraryRegistry::add(const libraryRef& library) {
    collectRetired();
    std::unique_lock lock(mutex_);
    libs_.push_back(library);
}

// Entries are moved to retired_ instead of being dropped, because other lists may still use the
// library. If nobody else holds it, the closing collectRetired destroys it, and the raw pointer
// passed in is then dead.
int openLibraryRegistry::remove(const genericLib* library) {
    int removed = 0;
    {
        std::unique_lock lock(mutex_);
        for (auto it = libs_.begin(); it != libs_.end();) {
            if (it->get() == library) {
                retired_.push_back(std::move(*it));
                it = libs_.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
    }
    collectRetired();
    return removed;
}

void openLibraryRegistry::collectRetired() {
    // Declared outside the locked block so that the libraries are destroyed after the mutex is
    // released; a destructor that calls back into the registry would otherwise deadlock.
    std::vector<libraryRef> freed;
    {
        std::unique_lock lock(mutex_);
        for (auto it = retired_.begin(); it != retired_.end();) {
            // A count of one means retired_ holds the last reference. A library still used
            // elsewhere stays for a later add or remove to collect.
            if (it->use_count() == 1) {
                freed.push_back(std::move(*it));
                it = retired_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

libraryRef openLibraryRegistry::findByPath(const std::string& path) const {
    std::shared_lock lock(mutex_);
    for (const libraryRef& l : libs_)
        if (samePathText(*l, path))
            return l;
    return nullptr;
}

// Turns a raw pointer into an owning reference. It only compares addresses, so a pointer to a
// library already gone is not dereferenced.
libraryRef openLibraryRegistry::find(const genericLib* library) const {
    std::shared_lock lock(mutex_);
    for (const libraryRef& l : libs_)
        if (l.get() == library)
            return l;
    return nullptr;
}

std::vector<libraryRef> openLibraryRegistry::snapshot() const {
    std::shared_lock lock(mutex_);
    return libs_;
}

// Works on a copy, so the registry is not locked during file work. Retired libraries are not
// included.
void openLibraryRegistry::closeFiles() const {
    for (const libraryRef& l : snapshot())
        l->closeFile();
}

void openLibraryRegistry::clear() {
    // Declared before the lock, so it is destroyed after it and the libraries are released with
    // the mutex free.
    std::vector<libraryRef> freed;
    std::unique_lock lock(mutex_);
    freed.swap(libs_);
    freed.insert(freed.end(), retired_.begin(), retired_.end());
    retired_.clear();
}

// ---- liblist ----

liblist::~liblist() = default;

void liblist::append(libraryRef library) {
    if (!library)
        return;
    std::unique_lock lock(mutex_);
    libs_.push_back(std::move(library));
}

void liblist::prepend(libraryRef library) {
    if (!library)
        return;
    std::unique_lock lock(mutex_);
    libs_.insert(libs_.begin(), std::move(library));
}

size_t liblist::count() const {
    std::shared_lock lock(mutex_);
    return libs_.size();
}

// An index past the end gives null, so a caller looping up to count() survives a list that shrinks
// meanwhile.
libraryRef liblist::at(size_t i) const {
    std::shared_lock lock(mutex_);
    return i < libs_.size() ? libs_[i] : nullptr;
}

std::vector<libraryRef> liblist::snapshot() const {
    std::shared_lock lock(mutex_);
    return libs_;
}

// The snapshot is a private copy, so moving out of it leaves this list intact. The two locks are
// never held together, which also makes appending a list to itself possible.
int liblist::appendAllTo(liblist& other) const {
    for (libraryRef& l : snapshot())
        other.append(std::move(l));
    return 0;
}

int liblist::removeAll(const genericLib* library) {
    std::unique_lock lock(mutex_);
    const auto before = libs_.size();
    libs_.erase(std::remove_if(libs_.begin(), libs_.end(), [library](const libraryRef& l) { return l.get() == library; }),
                libs_.end());
    return static_cast<int>(before - libs_.size());
}

// Resolves name along the configured path and gives back an open library, without adding it to
// this list. On failure out stays empty, and a message is logged only if report is set.
int liblist::openLibraryByName(const char* name, libraryRef& out, bool report, const char* directory) {
    out.reset();
    int code = libmsg::libraryNotFound;
    zpath resolved;
    const std::string search = libraryPathList();
    // An empty file is treated like a missing one, leaving the code at libraryNotFound.
    if (name && *name && findFileOnPath(directory, search.c_str(), name, defaultExtension(), resolved) &&
        resolved.fileSize() >= 1) {
        // A library already open is shared, so two lists work on the same object and see each
        // other's changes.
        if (libraryRef known = findByPath(resolved.fullPath())) {
            out = known;
            code = 0;
        } else {
            code = openLibrary(resolved, out, nullptr, true);
            if (code == libmsg::cannotOpenLibrary)
                code = libmsg::errorLoadingLibrary;
        }
    }
    if (code && report)
        libraryReport(code, name ? name : "");
    return code;
}

// Without a directory the search starts in the current one. The list is unchanged if the library
// cannot be opened.
int liblist::insertByName(const char* name, bool prepending, bool report, const char* directory) {
    libraryRef lib;
    if (const int code = openLibraryByName(name, lib, report, directory ? directory : "."))
        return code;
    if (prepending)
        prepend(lib);
    else
        append(lib);
    return 0;
}

int liblist::containsPath(const std::string& path) const {
    for (const libraryRef& l : snapshot())
        if (samePathText(*l, path))
            return 1;
    return 0;
}

libraryRef liblist::libraryAt(const std::string& fileName) const {
    for (const libraryRef& l : snapshot())
        if (strcasecmp(l->getFileName().c_str(), fileName.c_str()) == 0)
            return l;
    return nullptr;
}

// Despite its name this puts library into the slot of each other entry with the same path, so the
// search order is kept. It returns the last entry replaced, or null if there was none.
libraryRef liblist::removeByPath(const libraryRef& library) {
    if (!library)
        return nullptr;
    const std::string path = pathOf(*library);
    std::unique_lock lock(mutex_);
    libraryRef replaced;
    for (libraryRef& l : libs_) {
        if (l != library && samePathText(*l, path)) {
            replaced = l;
            l = library;
        }
    }
    return replaced;
}

int liblist::appendAllToBoth(liblist& target, bool global) const {
    appendAllTo(target);
    // Appending the manager to target a second time would list its libraries twice, so the manager
    // itself is skipped here.
    if (global && this != &symbolLibraryManager())
        symbolLibraryManager().appendAllTo(target);
    return 0;
}

void liblist::deleteAllLibraries() {
    std::unique_lock lock(mutex_);
    libs_.clear();
}

// Searches this list first and the global one only if that gave no definition. newlyLoaded is
// cleared before the null check, so it is valid on every return.
symdef* liblist::findDefinition(const char* name, bool global, int* newlyLoaded) const {
    if (newlyLoaded)
        *newlyLoaded = 0;
    if (!name)
        return nullptr;
    auto searchIn = [name](const std::vector<libraryRef>& libs, int* loaded) -> std::pair<bool, symdef*> {
        for (const libraryRef& l : libs) {
            auto* lib = dynamic_cast<symlib*>(l.get());
            // mayHold is asked before the library's mutex is taken, so libraries that cannot have
            // the name cost no locking.
            if (!lib || !lib->mayHold(name))
                continue;
            std::lock_guard<std::recursive_mutex> lock(lib->mutex());
            indexlib* e = lib->index().find(name);
            if (!e)
                continue;
            symdef* def = nullptr;
            e->loadDefinition(lib, &def, loaded);
            // The first library with an entry ends this pass even if loading gave no definition;
            // later libraries in the same list are not tried.
            return {true, def};
        }
        return {false, nullptr};
    };
    auto [found, def] = searchIn(snapshot(), newlyLoaded);
    if (!def && global)
        if (const liblist* g = globalList())
            def = searchIn(g->snapshot(), nullptr).second;
    (void)found;
    return def;
}

// Finds the package by name, trying the library at preferredPath before the normal list order. A
// load error goes to err if given and is otherwise shown to the user. A name that is not found
// returns null with err at 0.
pkgdef* liblist::findDefinitionFrom(const char* name, int* err, bool global, const char* preferredPath) const {
    if (err)
        *err = 0;
    if (!name)
        return nullptr;
    pkglib* holder = nullptr;
    indexlib* entry = nullptr;
    // Keeps the chosen library alive after the snapshot it came from is gone, since entry and
    // holder are plain pointers used by loadPackage below.
    libraryRef keep;
    if (preferredPath && *preferredPath) {
        libraryRef preferred = findByPath(preferredPath);
        // The registry is asked first, then this list, then the global list. If the library found
        // lacks the name, the ordinary search still follows.
        if (!preferred)
            for (const libraryRef& l : snapshot())
                if (samePathText(*l, preferredPath))
                    preferred = l;
        if (!preferred && globalList())
            preferred = globalList()->findByPath(preferredPath);
        if (auto* lib = dynamic_cast<pkglib*>(preferred.get())) {
            std::lock_guard<std::recursive_mutex> lock(lib->mutex());
            if ((entry = lib->index().find(name))) {
                holder = lib;
                keep = preferred;
            }
        }
    }
    auto searchIn = [&](const std::vector<libraryRef>& libs) {
        for (const libraryRef& l : libs) {
            auto* lib = dynamic_cast<pkglib*>(l.get());
            if (!lib || !lib->mayHold(name))
                continue;
            std::lock_guard<std::recursive_mutex> lock(lib->mutex());
            if ((entry = lib->index().find(name))) {
                holder = lib;
                keep = l;
                return;
            }
        }
    };
    if (!holder)
        searchIn(snapshot());
    if (!holder && global)
        if (const liblist* g = globalList())
            searchIn(g->snapshot());
    if (!holder)
        return nullptr;
    pkgdef* def = nullptr;
    const int code = entry->loadPackage(holder, &def);
    if (code) {
        if (err)
            *err = code;
        else
            errorReporter::showError(code, 0, name);
    }
    return def;
}

// Prefers the package library lying beside the symbol's own: a symbol from /lib/ttl.slb tries
// /lib/ttl.plb first. Passing err keeps a load failure from being shown, so the caller just sees
// null. The global list is not searched by name, though the preferred path can still reach it.
pkgdef* liblist::findPackageFor(const symdef* fromSymbol, const char* name) const {
    std::string twin;
    if (fromSymbol && fromSymbol->library() && fromSymbol->library()->getPath().isNotEmpty()) {
        zpath p = fromSymbol->library()->getPath();
        p.replaceExtension(".plb");
        twin = p.fullPath();
    }
    int err = 0;
    return findDefinitionFrom(name, &err, false, twin.empty() ? nullptr : twin.c_str());
}

// The result is a plain pointer that neither holds the library nor its lock, so something else
// must keep the library open while it is used.
indexlib* liblist::findIndexEntry(const char* name) const {
    if (!name)
        return nullptr;
    for (const libraryRef& l : snapshot()) {
        if (!l->mayHold(name))
            continue;
        std::lock_guard<std::recursive_mutex> lock(l->mutex());
        if (indexlib* e = l->index().find(name))
            return e;
    }
    return nullptr;
}

// ---- symbol lists and the symbol manager ----

int curlibs::openLibrary(const zpath& path, libraryRef& out, const indexCacheRecord* record, bool load) {
    auto lib = record ? std::make_shared<symlib>(*record) : std::make_shared<symlib>();
    // A failed load returns before registration, so the manager does not see a half-read library
    // and out is left as it was. With load false the library is registered unread.
    if (load)
        if (const int code = lib->load(path))
            return code;
    symbolLibraryManager().appendLibrary(lib);
    out = lib;
    return 0;
}

// Asks the manager and not this list, which is how a library opened for one list is found by
// another.
libraryRef curlibs::findByPath(const std::string& path) const {
    return symbolLibraryManager().findByPath(path);
}

const liblist* curlibs::globalList() const {
    return &symbolLibraryManager();
}

void curlibs::dropOpened(const genericLib* library) {
    symbolLibraryManager().removeAll(library);
}

// ---- package lists and the package manager ----

int pkgliblist::openLibrary(const zpath& path, libraryRef& out, const indexCacheRecord* record, bool load) {
    auto lib = record ? std::make_shared<pkglib>(*record) : std::make_shared<pkglib>();
    if (load)
        if (const int code = lib->load(path))
            return code;
    packageLibraryManager().appendLibrary(lib);
    out = lib;
    return 0;
}

libraryRef pkgliblist::findByPath(const std::string& path) const {
    return packageLibraryManager().findByPath(path);
}

// Same as the base version but with the package manager, so symbol libraries do not end up in a
// package list.
int pkgliblist::appendAllToBoth(liblist& target, bool global) const {
    appendAllTo(target);
    if (global && this != &packageLibraryManager())
        packageLibraryManager().appendAllTo(target);
    return 0;
}

const liblist* pkgliblist::globalList() const {
    return &packageLibraryManager();
}

void pkgliblist::dropOpened(const genericLib* library) {
    packageLibraryManager().removeAll(library);
}

// ---- the managers ----

template <class listKind>
libraryManager<listKind>::~libraryManager() {
    open_.clear();
}

template <class listKind>
libraryRef libraryManager<listKind>::findByPath(const std::string& path) const {
    return open_.findByPath(path);
}

template <class listKind>
int libraryManager<listKind>::removeAll(const genericLib* library) {
    // The list drops its reference before the registry does, so the registry can free the library
    // at once if nobody else uses it. The count returned covers the list only.
    const int n = liblist::removeAll(library);
    open_.remove(library);
    return n;
}

// Makes library the only one registered for its path. library must not be null, since the loop
// reads its path. Iterating over a snapshot keeps each entry valid while open_ is being changed.
template <class listKind>
void libraryManager<listKind>::removeFromBoth(const libraryRef& library) {
    this->removeByPath(library);
    for (const libraryRef& l : open_.snapshot())
        if (l != library && l->getPath().compareTo(library->getPath().fullPath()) == 0)
            open_.remove(l.get());
}

// Takes the last match in the list, or failing that one that is only registered. found still holds
// a reference during the removal, so the library is retired here and freed by a later collection.
template <class listKind>
void libraryManager<listKind>::unloadLibrary(const std::string& path) {
    libraryRef found;
    for (const libraryRef& l : this->snapshot())
        if (samePathText(*l, path))
            found = l;
    if (found)
        liblist::removeAll(found.get());
    else
        found = open_.findByPath(path);
    if (found)
        open_.remove(found.get());
}

template <class listKind>
int libraryManager<listKind>::closeFiles() const {
    open_.closeFiles();
    return 0;
}

template <class listKind>
void libraryManager<listKind>::deleteAllLibraries() {
    // The list still holds these libraries at this point, so the registry retires them without
    // destroying them. A later add or remove collects those no longer in use.
    for (const libraryRef& l : this->snapshot())
        open_.remove(l.get());
    liblist::deleteAllLibraries();
}

// The member templates are defined in this source file, so each manager type has to be
// instantiated here. A new kind of list needs its own line or it will not link.
template class libraryManager<curlibs>;
template class libraryManager<pkgliblist>;

// ---- globals ----

symlibmgr& symbolLibraryManager() {
    static symlibmgr manager;
    return manager;
}

pkglibmgr& packageLibraryManager() {
    static pkglibmgr manager;
    return manager;
}

// These libraries are kept apart from the symbol manager's list and join only in
// currentSymbolLibraries.
curlibs& markerLibraries() {
    static curlibs markers;
    return markers;
}

std::string libraryPathList() {
    return expandProfileValue(cfg::LIBPATH.c_str());
}

// An empty hook is allowed and leaves the design's libraries out of the gathered list.
void setActiveLibrariesHook(activeLibrariesHook hook) {
    activeHook() = std::move(hook);
}

namespace {

// The libraries of the lists in order, each once (by object or by path).
std::vector<libraryRef> gatheredSymbolLibraries(bool withMarkers) {
    std::vector<libraryRef> out;
    const auto add = [&out](const std::vector<libraryRef>& libraries) {
        for (const libraryRef& l : libraries)
            if (l && std::none_of(out.begin(), out.end(), [&](const libraryRef& o) {
                    // The path test catches two objects opened from the same file. The earlier one
                    // stays, so a design's copy of /a/x.slb hides the manager's.
                    return o == l || samePathText(*o, pathOf(*l));
                }))
                out.push_back(l);
    };
    curlibs design;
    // The hook fills design and returns whether the result is to be used. The references copied
    // into out keep the libraries alive after design is gone.
    if (activeHook() && activeHook()(design))
        add(design.snapshot());
    add(symbolLibraryManager().snapshot());
    if (withMarkers)
        add(markerLibraries().snapshot());
    return out;
}

} // namespace

std::vector<libraryRef> browsableSymbolLibraries() {
    return gatheredSymbolLibraries(false);
}

std::vector<libraryRef> currentSymbolLibraries() {
    return gatheredSymbolLibraries(true);
}

} // namespace capture
