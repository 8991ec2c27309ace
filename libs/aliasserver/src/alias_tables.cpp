#include "alias_tables.h"

#include "aliasserver/result_codes.h"

namespace aliasserver {

namespace {

void link(CAliasEntry& a, CAliasEntry& b) {
    a.links.push_back(&b);
    b.links.push_back(&a);
}

} // namespace

std::string pinName(const std::string& part, const std::string& pin) {
    return part + ":" + pin;
}

CAliasEntry* AliasTable::find(const std::string& name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : it->second.get();
}

CAliasEntry& AliasTable::findOrAdd(const std::string& name) {
    auto [it, added] = entries_.try_emplace(name);
    if (added) {
        it->second = std::make_unique<CAliasEntry>();
        it->second->name = name;
    }
    return *it->second;
}

int32_t AliasTables::addPartEntry(const std::string& part, const std::string& alias, const std::string& cn) {
    if (partTable.find(part) != nullptr && partAliasTable.find(alias) == nullptr)
        return kDuplicateAlias;
    CAliasEntry& aliasEntry = partAliasTable.findOrAdd(alias);
    CAliasEntry& partEntry = partTable.findOrAdd(part);
    partEntry.cn = currentCN.empty() ? cn : currentCN + ":" + cn;
    link(partEntry, aliasEntry);
    return kNoError;
}

void AliasTables::addPinEntry(const std::string& part, const std::string& pin, const std::string& node) {
    CAliasEntry& nodeEntry = nodeAliasTable.findOrAdd(substituteDevicePin(node));
    CAliasEntry& pinEntry = pinTable.findOrAdd(pinName(part, pin));
    link(pinEntry, nodeEntry);
    if (CAliasEntry* partEntry = partTable.find(part))
        partEntry->pins.push_back(pin);
}

void AliasTables::addNodePair(const std::string& name, const std::string& alias) {
    nodeGroups.join(name, alias);
    CAliasEntry& aliasEntry = nodeAliasTable.findOrAdd(substituteDevicePin(alias));
    CAliasEntry& nameEntry = nodeTable.findOrAdd(name);
    link(nameEntry, aliasEntry);
}

std::string AliasTables::substituteDevicePin(const std::string& node) const {
    if (context.part.empty())
        return node;
    for (const std::string& pin : context.pins) {
        if (!equalsNoCase(context.alias + "." + pin, node))
            continue;
        const CAliasEntry* outer = pinTable.find(pinName(context.part, pin));
        if (outer != nullptr && !outer->links.empty() && !outer->links.front()->name.empty())
            return outer->links.front()->name;
        return node;
    }
    return node;
}

const AliasTable* AliasTables::byNumber(int32_t table) const {
    switch (table) {
    case 0:
        return &partTable;
    case 1:
        return &nodeTable;
    case 2:
        return &pinTable;
    default:
        return nullptr;
    }
}

} // namespace aliasserver
