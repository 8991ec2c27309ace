#include "capture/equivalent_nodes.h"

#include <unordered_map>

namespace capture {

namespace {

// The root of a record's set. The links belong to the netlist writer; a chain that runs longer
// than the table (a loop) is cut there rather than followed for ever.
const nodeRecord* nodeRoot(const nodeRecord* r, size_t limit) {
    for (size_t steps = 0; r->parent && steps < limit; ++steps)
        r = r->parent;
    return r;
}

} // namespace

// One pass in name order: the first unmarked name of a set opens its group, the later ones
// follow in name order, and ground is put in front of the names before it.
void equivalentNodeGroups(const std::map<std::string, nodeRecord*>& table, std::vector<std::string>& groups) {
    groups.clear();
    const size_t limit = table.size() + 1;
    struct openGroup {
        std::string text;
        bool added = false;
    };
    std::vector<openGroup> open;
    std::unordered_map<const nodeRecord*, size_t> byRoot;
    for (const auto& [name, record] : table) {
        if (!record || record->visited == 1)
            continue;
        record->visited = 1;
        const nodeRecord* root = nodeRoot(record, limit);
        const auto found = byRoot.find(root);
        if (found == byRoot.end()) {
            byRoot.emplace(root, open.size());
            open.push_back({name, false});
            continue;
        }
        openGroup& g = open[found->second];
        g.text = name == "0" ? "0 " + g.text : g.text + ' ' + name;
        g.added = true;
    }
    for (openGroup& g : open)
        if (g.added)
            groups.push_back(std::move(g.text));
}

} // namespace capture
