/*
 * Registers a loader that looks for a root schematic's ".als" companion file and, when it opens,
 * answers a name map whose lookups go to the alias mapper it owns.
 */
#include "capture/netlist_docs/alias_name_maps.h"

#include "capture/netlist/alias_mapper.h"
#include "capture/schematic.h"
#include "capture/sim_name_map.h"
#include "capture/zpath.h"

#include <filesystem>
#include <memory>

namespace capture {

namespace {

// The longest simulator name taken from the alias file.
constexpr size_t kLongestSimulatorName = 1024;

class aliasFileMap : public simNameMap {
public:
    std::optional<std::string> mapName(const std::string& name) const override {
        return mapper.mapNameToBuffer(name, kLongestSimulatorName);
    }
    std::optional<std::string> mapExpression(const std::string& expression) const override {
        std::string out;
        // A nonzero result drops whatever was put in `out`, so a half-mapped expression never
        // reaches the caller.
        if (mapper.mapExpression(expression, out) != 0)
            return std::nullopt;
        return out;
    }
    aliasMapper mapper;
};

} // namespace

void installAliasNameMaps() {
    installSimNameMapLoader([](const schematic& root) -> std::unique_ptr<simNameMap> {
        const std::string stored = root.companionFileName(".als");
        if (stored.empty())
            return nullptr;
        zpath file;
        file.constructFromString(stored);
        const std::filesystem::path path = file.nativePath();
        // With `ec` a failed file query doesn't throw: it counts as no regular file, and the
        // loader answers null.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            return nullptr;
        auto map = std::make_unique<aliasFileMap>();
        // Opened before the map is handed out, since its lookups are const; on failure the map is
        // freed here.
        if (!map->mapper.openAliasFile(path.string(), "r"))
            return nullptr;
        return map;
    });
}

} // namespace capture
