#pragma once
// A schematic document as the data model sees it: its pages, the item id counter, the name
// template counters, its symbol and package libraries, its message log and its place in a
// hierarchy (the schematic it was opened from, and its instance path).

#include "capture/list2p.h"
#include "capture/message_log.h"
#include "capture/name_counters.h"
#include "capture/liblist.h"
#include "capture/page_loc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace capture {

class attribute;
class page;
class schitem;

constexpr int32_t errPageDoesNotExist = 2820;

// Bits of schematic::stateBits.
constexpr int stateHeaderChanged = 0x2;     // header data changed since the last save
constexpr int stateOptimizerChanged = 0x10; // the next save writes the optimizer file

// The class of page item that a symbol's type letter selects.
enum class itemKind { none, annotation, part, marker, port, viewPoint };
itemKind itemKindForType(char typeLetter);

class schematic {
public:
    explicit schematic(schematic* parentSchematic = nullptr);
    ~schematic();
    schematic(const schematic&) = delete;
    schematic& operator=(const schematic&) = delete;

    // ---- pages ----
    // A new empty page at the end, with its index entry.
    page* addPage();
    int pageCount() const { return static_cast<int>(pages.size()); }
    int getPage(int pageNumber, page** out) const;

    // ---- ids and modification ----
    uint32_t newItemId() { return nextItemId++; }
    void markModified(int timeFlag);
    int isModified() const { return headerModified; }
    void markIndexModified() { indexModified = 1; }
    // Whether the simulation data-collection choices name anything.
    int collectsSimulationData() const { return simDataCollection.empty() ? 0 : 1; }

    // ---- target attributes ----
    // Takes a target attribute into the design's target list (which frees it), unless there.
    void addPendingTarget(attribute* a);

    // ---- hierarchy ----
    schematic* root();
    const schematic* root() const;
    // For an instance schematic the quoted file name and its instance path; null for a top one.
    const char* instanceLocation() const;
    messageLog* getMessageLog() { return &root()->log; }

    // ---- libraries ----
    // A symbol from the libraries of this schematic and of the documents above it.
    symdef* findSymbol(const char* name) const;
    // A package from the package libraries of the chain, preferring the ".plb" twin of the
    // symbol library the symbol came from.
    pkgdef* findPackage(const char* name, const symdef* fromSymbol = nullptr) const;
    void gatherPackageLibraries(liblist& out) const;
    // A new page item of the class that the symbol's type letter selects, or null.
    schitem* itemForSymbol(const char* symbolName, symdef* symbol) const;

    // ---- attributes and translators ----
    const char* attributeValue(const char* name) const;
    void setAttributeValue(const char* name, const char* value);
    const char* translatorValue(const char* name) const;

    schematic* parent = nullptr;
    pageLocList pageIndex;    // the page index; each entry owns its loaded page
    std::vector<page*> pages; // the pages, in page order (the entries' pages)
    uint32_t nextItemId = 1;
    nameCounters counters;
    curlibs symbolLibraries;
    pkgliblist packageLibraries;
    messageLog log;
    std::string filePath;
    std::string instancePath;                                     // empty for a root schematic
    std::vector<std::pair<std::string, std::string>> attributes;  // IMPL, FAMILY, ...
    std::vector<std::pair<std::string, std::string>> translators; // name, value
    list2p targets; // the design's target attributes (flag heldByDesign), owned
    std::string simDataCollection;
    int headerModified = 0;
    int changed = 0;
    int viewFilesStale = 0; // the view files no longer show the design
    int indexModified = 0;
    int instanceEdit = 0;          // the pages are edited as one instance
    int holdsParts = 0;            // a page read placed parts
    int holdsSubcircuitParams = 0; // a page read placed a "subparam" part
    int stateBits = 0;             // stateHeaderChanged, stateOptimizerChanged
    int optimizerDirty = 0;        // the optimizer files must be written again

private:
    mutable std::string locationText_;
};

} // namespace capture
