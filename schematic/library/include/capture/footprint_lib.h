#pragma once
// Footprint libraries (".flb"): read, never edited, here. Their index lines carry each
// footprint's pin count and mounting technology (`indexpfp`), so that dialogs list and filter
// footprints without reading their texts. The libraries to use are the configuration's keys
// LIB1, LIB2, ... of the section "WENDARO FOOTPRINTS" (the first empty key ends the list). A
// `pfpliblist` is made where it is needed, loads them on first use and builds a sorted table of
// every footprint name. Footprint libraries belong to no global manager: the list that loaded
// them holds them.

#include "capture/generic_lib.h"
#include "capture/liblist.h"

#include <string>
#include <vector>

namespace capture {

class pfplib : public genericLib {
public:
    pfplib();
    explicit pfplib(const indexCacheRecord& record);
    ~pfplib() override;
    const char* definitionExtension() const override { return ".fpt"; }
};

struct footprintRow {
    std::string name;     // a footprint name or alias
    std::string fileName; // the file name of the library it comes from
};

class pfpliblist : public liblist {
public:
    pfpliblist() = default;
    ~pfpliblist() override;

    int openLibrary(const zpath& path, libraryRef& out, const indexCacheRecord* record, bool load) override;
    libraryRef findByPath(const std::string& path) const override;
    void deleteAll() { deleteAllLibraries(); }

    // Adds the configured libraries in key order; 0, or 1 when any of them could not be found
    // or loaded (each is reported, the others are still loaded).
    int loadFromIni();
    void ensureLoaded();
    bool loaded() const { return loaded_; }
    bool ownsLibraries() const { return owns_; }

    // One row per footprint name and alias of every library, in list order; with sort, sorted
    // by name ignoring case and each name kept once (the row that sorted first). Built once.
    const std::vector<footprintRow>& buildFootprintTable(bool sort);
    void sortTable();
    void removeDuplicateRows();

private:
    std::vector<footprintRow> table_;
    bool tableBuilt_ = false;
    bool owns_ = false;
    bool loaded_ = false;
};

} // namespace capture
