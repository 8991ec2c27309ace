#pragma once
// The index of one library: its entries in file order (the order of the "@index" lines), then
// those added later. Entries are owned by the list; removing one hands it to the caller.

#include "capture/index_entry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class indexliblist {
public:
    indexliblist() = default;
    virtual ~indexliblist();
    indexliblist(const indexliblist&) = delete;
    indexliblist& operator=(const indexliblist&) = delete;

    // A new empty entry of the list's kind.
    virtual std::unique_ptr<indexlib> makeEntry() const = 0;
    // Appends count new empty entries; answers the first of them (or null for 0).
    indexlib* create(int32_t count);

    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    indexlib* entryAt(int32_t n) const;
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // The first entry whose name or one of whose aliases equals the name (any case).
    indexlib* find(const char* name) const;
    indexlib* append(std::unique_ptr<indexlib> entry);
    // Appends the entry and enters its names in the library's filter; the entry becomes live.
    indexlib* adopt(std::unique_ptr<indexlib> entry, genericLib* library);
    // Takes the entry out of the list (marked removed) and hands it over; null when it is not
    // in the list.
    std::unique_ptr<indexlib> remove(const indexlib* entry);

    // Every entry: offset += base, bound to the file, owns no file.
    void rebase(int64_t base, zfile* file);
    void releasePrivateFiles();
    void deleteDefinitions();

private:
    std::vector<std::unique_ptr<indexlib>> entries_;
};

class indexsymlist : public indexliblist {
public:
    std::unique_ptr<indexlib> makeEntry() const override { return std::make_unique<indexsym>(); }
};

class indexpkglist : public indexliblist {
public:
    std::unique_ptr<indexlib> makeEntry() const override { return std::make_unique<indexpkg>(); }
};

class indexpfplist : public indexliblist {
public:
    std::unique_ptr<indexlib> makeEntry() const override { return std::make_unique<indexpfp>(); }
};

} // namespace capture
