#include "capture/sim_name_map.h"

#include "capture/bus_names.h"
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

std::optional<std::string> simulatorProbeName(const simNameMap& map, const std::string& probe) {
    if (probe.empty())
        return std::nullopt;
    if (probe.front() == '{' && probe.back() == '}') {
        const std::string bus = probe.substr(1, probe.size() - 2);
        const int members = busMemberCount(bus.c_str());
        std::string out;
        for (int i = 0; i < members; ++i) {
            char member[256];
            if (!busMemberName(bus.c_str(), i, member, sizeof member))
                continue;
            std::string plain = member;
            plain.erase(
                std::remove_if(plain.begin(), plain.end(), [](char c) { return c == '[' || c == ']'; }),
                plain.end());
            if (const std::optional<std::string> mapped = map.mapName(plain))
                out += "N(" + *mapped + ") ";
        }
        return out.empty() ? std::nullopt : std::optional<std::string>(out);
    }
    if (probe.find('(') != std::string::npos) {
        std::optional<std::string> mapped = map.mapExpression(probe);
        if (!mapped)
            return std::nullopt;
        if (const size_t comma = mapped->find(','); comma != std::string::npos)
            *mapped = mapped->substr(0, comma) + ") V(" + mapped->substr(comma + 1);
        return mapped;
    }
    const std::optional<std::string> mapped = map.mapName(probe);
    if (!mapped)
        return std::nullopt;
    return "N(" + *mapped + ")";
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
