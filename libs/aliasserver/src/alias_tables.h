#pragma once
// The five alias tables and the three additions that fill them. Each entry is linked to its
// counterparts in both directions; the first link of an entry is the name's first alias.

#include "name_compare.h"
#include "node_groups.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace aliasserver {

struct CAliasEntry {
    std::string name; // the key as first added
    std::string cn;   // part table entries only
    std::vector<CAliasEntry*> links;
    std::vector<std::string> pins; // part table entries: pins in order of addition
};

class AliasTable {
public:
    CAliasEntry* find(const std::string& name) const;
    CAliasEntry& findOrAdd(const std::string& name);
    // Entries in table order (ascending without regard to case).
    const std::map<std::string, std::unique_ptr<CAliasEntry>, NoCaseLess>& entries() const {
        return entries_;
    }

private:
    std::map<std::string, std::unique_ptr<CAliasEntry>, NoCaseLess> entries_;
};

// While a device instance is expanded, a node of the body that names one of the device's
// pins (alias "." pin) stands for the node that the instance's pin connects to.
struct ExpansionContext {
    std::string part;
    std::string alias;
    std::vector<std::string> pins;
};

class AliasTables {
public:
    AliasTable nodeAliasTable;
    AliasTable nodeTable;
    AliasTable partAliasTable;
    AliasTable partTable;
    AliasTable pinTable;
    NodeGroups nodeGroups;
    ExpansionContext context;
    // The value of the last "CN" line; prefixes the CN value of every part added after it.
    std::string currentCN;

    // Part to alias; 22 when the part already has an entry and the alias is new.
    int32_t addPartEntry(const std::string& part, const std::string& alias, const std::string& cn);
    void addPinEntry(const std::string& part, const std::string& pin, const std::string& node);
    void addNodePair(const std::string& name, const std::string& alias);

    // The table by its number in the interface (0 part, 1 node, 2 pin); null for others.
    const AliasTable* byNumber(int32_t table) const;

private:
    std::string substituteDevicePin(const std::string& node) const;
};

std::string pinName(const std::string& part, const std::string& pin);

} // namespace aliasserver
