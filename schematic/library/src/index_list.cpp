/*
 * Owns a library's index entries in order. Each sits behind its own pointer, so its address
 * survives growth of the list, and lookups go through the entries one by one.
 */
#include "capture/index_list.h"

#include "capture/generic_lib.h"

#include <algorithm>

namespace capture {

indexliblist::~indexliblist() {
    deleteDefinitions();
}

// Returns the first new entry. The others are not adjacent in memory and have to be fetched by
// position.
indexlib* indexliblist::create(int32_t count) {
    if (count <= 0)
        return nullptr;
    const size_t first = entries_.size();
    entries_.reserve(first + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        entries_.push_back(makeEntry());
    return entries_[first].get();
}

indexlib* indexliblist::entryAt(int32_t n) const {
    return n >= 0 && n < count() ? entries_[static_cast<size_t>(n)].get() : nullptr;
}

// The first match in list order wins, so an alias of an earlier entry hides the name of a later
// one.
indexlib* indexliblist::find(const char* name) const {
    if (!name)
        return nullptr;
    for (const auto& e : entries_)
        if (e->answersTo(name))
            return e.get();
    return nullptr;
}

indexlib* indexliblist::append(std::unique_ptr<indexlib> entry) {
    if (!entry)
        return nullptr;
    entries_.push_back(std::move(entry));
    return entries_.back().get();
}

indexlib* indexliblist::adopt(std::unique_ptr<indexlib> entry, genericLib* library) {
    indexlib* e = append(std::move(entry));
    if (e) {
        e->setMark(entryMark::live);
        if (library) {
            library->enterName(e->name().c_str());
            for (const std::string& a : e->aliases())
                library->enterName(a.c_str());
        }
    }
    return e;
}

// Ownership passes to the caller; ignoring the result destroys the entry.
std::unique_ptr<indexlib> indexliblist::remove(const indexlib* entry) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [entry](const std::unique_ptr<indexlib>& e) { return e.get() == entry; });
    if (it == entries_.end())
        return nullptr;
    std::unique_ptr<indexlib> out = std::move(*it);
    entries_.erase(it);
    out->setMark(entryMark::removed);
    return out;
}

// Meant for offsets still relative to the definition area, as every call adds base again.
void indexliblist::rebase(int64_t base, zfile* file) {
    for (const auto& e : entries_)
        e->rebase(base, file);
}

void indexliblist::releasePrivateFiles() {
    for (const auto& e : entries_)
        e->syncFile();
}

void indexliblist::deleteDefinitions() {
    for (const auto& e : entries_)
        e->deleteDefinition();
}

} // namespace capture
