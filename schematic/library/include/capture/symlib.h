#pragma once
// A symbol library (.slb): the library file layer with a symbol index, looking symbols up by
// name (definitions load on first use), re-resolving derived symbols when their base changes,
// and the name lists of the part browsers.

#include "capture/generic_lib.h"

#include <functional>
#include <string>
#include <vector>

namespace capture {

class symdef;

class symlib : public genericLib {
public:
    symlib();
    explicit symlib(const indexCacheRecord& record);
    ~symlib() override;

    const char* definitionExtension() const override { return ".sym"; }

    // The symbol whose name or alias is the name, loaded on first use: 0, 3225 or 3261 (with a
    // definition whose base is missing), 3220 when no entry has the name, or a read error
    // (no definition).
    int findSymbol(const char* name, symdef** out, int* loadedOut = nullptr);
    // Loaded symbols derived from baseName follow the new base, or stand alone without one;
    // 1 for a null name.
    int refreshDerived(const char* baseName, symdef* newBase);
    // One row per name and alias of every entry not hidden. With a type letter only entries
    // whose definition loads cleanly with that type are listed (with their aliases).
    std::vector<nameRow> listSymbolNames(char typeFilter, bool withBase);
    // Names (and aliases) of the entries whose description the matcher accepts.
    std::vector<std::string> listSymbolEntries(const std::function<bool(const char*)>& matches, bool skipHidden);
};

} // namespace capture
