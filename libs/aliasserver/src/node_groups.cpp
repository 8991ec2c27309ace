/*
 * Keeps a forest of names in which each node points towards its group's root, and names joined
 * directly or through others reach the same root. Joining adds unknown names beneath a root, or
 * hangs one root under the other. Reporting walks the name table, gathers the unreported names by
 * root and marks them as it goes.
 */
#include "node_groups.h"

namespace aliasserver {

NodeGroups::CNodeGroupNode* NodeGroups::find(const std::string& name) const {
    auto it = nodes_.find(name);
    return it == nodes_.end() ? nullptr : it->second.get();
}

NodeGroups::CNodeGroupNode* NodeGroups::root(CNodeGroupNode* node) {
    while (node->parent != nullptr)
        node = node->parent;
    return node;
}

bool NodeGroups::join(const std::string& name, const std::string& alias) {
    CNodeGroupNode* first = find(name);
    CNodeGroupNode* second = find(alias);
    CNodeGroupNode* firstRoot = first != nullptr ? root(first) : nullptr;
    CNodeGroupNode* secondRoot = second != nullptr ? root(second) : nullptr;
    if (first != nullptr && second != nullptr) {
        if (firstRoot == secondRoot)
            return false;
        // The heavier root stays; on a tie the first name's root goes under the second's.
        CNodeGroupNode* stays = firstRoot->weight > secondRoot->weight ? firstRoot : secondRoot;
        // A tie makes the second root stay, since the test above needs a strictly greater weight:
        // with 1 against 1, the first root goes under the second, whose weight becomes 2.
        CNodeGroupNode* goesUnder = stays == firstRoot ? secondRoot : firstRoot;
        goesUnder->parent = stays;
        stays->weight *= 2;
        return true;
    }
    if (first == nullptr) {
        // With both names new, this node has no parent and becomes the root, and the second name
        // is then hung beneath it.
        auto node = std::make_unique<CNodeGroupNode>();
        node->parent = secondRoot;
        firstRoot = node->parent != nullptr ? node->parent : node.get();
        nodes_.emplace(name, std::move(node));
    }
    if (second == nullptr) {
        auto node = std::make_unique<CNodeGroupNode>();
        node->parent = firstRoot;
        nodes_.emplace(alias, std::move(node));
    }
    return true;
}

std::vector<std::string> NodeGroups::takeUnreportedGroups() {
    struct Group {
        std::string text;
        size_t names = 0;
    };
    // Groups in the order of their first unreported name; each later name of the same root
    // joins the text of that first name.
    std::vector<Group> groups;
    std::map<const CNodeGroupNode*, size_t> groupOfRoot;
    for (auto& [name, node] : nodes_) {
        if (node->reported)
            continue;
        node->reported = true;
        // The index offered is the place the next group will take; for a root already seen,
        // try_emplace keeps the earlier index.
        auto [it, isNew] = groupOfRoot.try_emplace(root(node.get()), groups.size());
        if (isNew) {
            groups.push_back({name, 1});
            continue;
        }
        Group& group = groups[it->second];
        // Table order puts "$G_2" before "0", so "0" has to be moved to the front: "$G_2" becomes
        // "0 $G_2".
        group.text = name == "0" ? "0 " + group.text : group.text + " " + name;
        ++group.names;
    }
    std::vector<std::string> texts;
    for (Group& group : groups) {
        if (group.names > 1 && group.text.find('$') != std::string::npos)
            texts.push_back(std::move(group.text));
    }
    return texts;
}

} // namespace aliasserver
