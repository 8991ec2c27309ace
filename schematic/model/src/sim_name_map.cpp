#include "capture/sim_name_map.h"

#include "capture/marker.h"
#include "capture/schematic.h"

#include <algorithm>

namespace capture {

namespace {

simNameMapLoader& installedLoader() {
    static simNameMapLoader loader;
    return loader;
}

} // namespace

void installSimNameMapLoader(simNameMapLoader loader) {
    installedLoader() = std::move(loader);
}

std::string simulatorPinName(const schematic* sch, const char* refdes, const char* pinName) {
    std::string key = (sch ? sch->hierarchy.toString() : std::string()) + (refdes ? refdes : "") + ":" +
                      (pinName ? pinName : "");
    key.erase(std::remove_if(key.begin(), key.end(), [](char c) { return c == '[' || c == ']'; }), key.end());
    return spellOutNameSymbols(key);
}

std::optional<std::string> simulatorNodeName(schitem& item, const schematic* sch) {
    std::string name;
    if (buildCurrentProbeName(item, mtNode, sch ? &sch->hierarchy : nullptr, name, 0) != 0 || name.empty())
        return std::nullopt;
    return name;
}

const simNameMap* schematic::nameMap(bool reload) {
    schematic* top = root();
    if (reload) {
        top->simNames.reset();
        top->simNamesRead = false;
    }
    if (!top->simNamesRead) {
        top->simNamesRead = true;
        if (const simNameMapLoader& loader = installedLoader())
            top->simNames = loader(*top);
    }
    return top->simNames.get();
}

} // namespace capture
