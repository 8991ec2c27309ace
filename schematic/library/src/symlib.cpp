/*
 * Gives the symbol library its typed operations on top of genericLib: finding a symbol, refreshing
 * derived parts and listing names or descriptions. The library owns an index of entries, and an
 * entry loads its definition through loadDefinition when it is first needed. Finding and listing
 * hold the library's recursive mutex for the whole call, so the index cannot change under them by
 * way of another thread that takes the same lock.
 */
#include "capture/symlib.h"

#include "capture/index_entry.h"
#include "capture/lib_messages.h"
#include "capture/symdef.h"

#include <strings.h>
#include <unordered_set>

namespace capture {

// loadOnce does the work and gets two callbacks: one creates the empty symdef, the other reads its
// text. The output is written whatever the result, so callers must test the return value first; it
// is null when the held definition is not a symdef.
int indexlib::loadDefinition(genericLib* library, symdef** out, int* newlyLoaded) {
    const int result = loadOnce(
        library, newlyLoaded, [&] { return std::make_unique<symdef>(name_.c_str(), library, this); },
        [&](libdef& def) { return static_cast<symdef&>(def).readDefinition(library, nullptr, nullptr); },
        {libmsg::baseNotFound, libmsg::akoReadin});
    if (out)
        *out = dynamic_cast<symdef*>(definition_);
    return result;
}

// Takes the text from the loaded symdef, or through peekDescription when the entry holds no
// definition. As with a C buffer, size counts a terminator: 101 gives at most 100 characters. On
// -1 the output is left as it was.
int indexlib::getDescription(std::string& out, size_t size) {
    std::string text;
    if (auto* sym = dynamic_cast<symdef*>(definition_)) {
        text = sym->description;
    } else if (!definition_) {
        if (symdef::peekDescription(*this, text) != 0)
            return -1;
    } else {
        return -1;
    }
    // Must come before the subtraction below, as size is unsigned and 0 - 1 would wrap to the
    // largest value.
    if (size == 0)
        return -1;
    if (text.size() > size - 1)
        text.resize(size - 1);
    out = text;
    return 0;
}

symlib::symlib() : genericLib(std::make_unique<indexsymlist>()) {}

symlib::symlib(const indexCacheRecord& record) : genericLib(std::make_unique<indexsymlist>(), record) {}

symlib::~symlib() = default;

int symlib::findSymbol(const char* name, symdef** out, int* loadedOut) {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    // Both outputs are cleared before the search, so an unknown name leaves null and 0 rather than
    // old values.
    if (out)
        *out = nullptr;
    if (loadedOut)
        *loadedOut = 0;
    indexlib* e = index().find(name);
    if (!e)
        return libmsg::symbolNotFound;
    return e->loadDefinition(this, out, loadedOut);
}

// A null newBase means the base is gone: each derived symbol then drops it instead of being bound
// to a new one.
int symlib::refreshDerived(const char* baseName, symdef* newBase) {
    return forEachDerivedOf(baseName, newBase, [this, newBase](libdef& d) {
        auto& def = static_cast<symdef&>(d);
        if (newBase)
            def.resolveBase(nullptr, this, newBase);
        else
            def.dropBase(false);
    });
}

// Without a filter the rows come straight from the name table. With one, every entry that is not a
// base part has to be loaded, because the type letter is read from the definition; entries that
// fail to load are left out.
std::vector<nameRow> symlib::listSymbolNames(char typeFilter, bool withBase) {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (!typeFilter) {
        std::vector<nameRow> rows = buildNameTable(withBase, false);
        return rows;
    }
    std::vector<nameRow> rows;
    std::unordered_set<std::string> earlier;
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const auto& e : index()) {
        symdef* def = nullptr;
        const bool listed = !e->isBasePart() && e->loadDefinition(this, &def) == 0 && def &&
                            def->typeLetter == typeFilter;
        if (listed) {
            nameRow row{e->name(), withBase ? e->baseName() : std::nullopt, earlier.count(lower(e->name())) != 0};
            rows.push_back(std::move(row));
            for (const std::string& a : e->aliases())
                rows.push_back(nameRow{a, std::nullopt, earlier.count(lower(a)) != 0});
        }
        // Names are recorded for skipped entries too, and after the entry's own rows are made. A
        // row is therefore flagged when any earlier entry used its name in any letter case, but
        // not because of its own entry.
        earlier.insert(lower(e->name()));
        for (const std::string& a : e->aliases())
            earlier.insert(lower(a));
    }
    return rows;
}

std::vector<std::string> symlib::listSymbolEntries(const std::function<bool(const char*)>& matches,
                                                   bool skipHidden) {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    std::vector<std::string> rows;
    for (const auto& e : index()) {
        if (skipHidden && e->isBasePart())
            continue;
        std::string description;
        // An entry whose description cannot be read is still offered to the filter, with an empty
        // text.
        if (e->getDescription(description, 101) != 0)
            description.clear();
        if (matches && !matches(description.c_str()))
            continue;
        rows.push_back(e->name());
        rows.insert(rows.end(), e->aliases().begin(), e->aliases().end());
    }
    return rows;
}

} // namespace capture
