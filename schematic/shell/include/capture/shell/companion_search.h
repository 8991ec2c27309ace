#pragma once
// The searches of companion requests over a schematic's hierarchy: the parts of its pages, and
// those of the schematics below its hierarchical parts. A child schematic that is not open is
// read for the search alone and opened as a document (as Push opens it) only when it holds
// a hit; each file is searched once per search, so a hierarchy that names itself ends.

#include "capture/shell/sched_companion.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace capture {

class CVschedApp;
class CVschedDoc;
class schitem;

class hierarchySearch {
public:
    using matcher = std::function<bool(schitem*)>;
    explicit hierarchySearch(CVschedApp& app) : app_(app) {}

    // The matching parts of the document's pages (every page, loaded as needed).
    std::vector<companionHit> onPages(CVschedDoc& document, const matcher& match);
    // The matching parts of the document and of every schematic below it.
    std::vector<companionHit> below(CVschedDoc& document, const matcher& match);
    // The child schematic of a hierarchical part as an open document, or null (none, or it
    // cannot be opened: its message was given).
    CVschedDoc* openChild(schitem& part);
    // The child schematic's file of a hierarchical part; empty for another part.
    static std::string childPathOf(schitem& part);

private:
    bool holdsMatch(const std::string& file, const matcher& match, std::set<std::string>& seen);

    CVschedApp& app_;
    std::set<std::string> searched_;
};

// The wires and buses that meet pin `pin` (its number or its name) of a part on page
// `pageNumber` of the document; empty when the part has no such pin.
std::vector<schitem*> wiresAtPin(schitem& part, CVschedDoc* document, int pageNumber, const std::string& pin);

// The first optimizer part of the open schematic takes the values of the schematic's ".opt"
// file (its page loaded for it when it is not). 0, or the reading's code.
int readOptimizerValues(CVschedDoc& document);
// The schematic's ".opt" file takes the first optimizer part's values when it is due.
int writeOptimizerValues(CVschedDoc& document);

} // namespace capture
