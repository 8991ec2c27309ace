#pragma once
// Groups of node names that node alias pairs joined together (a union by weight), reported
// once so that nodes merged under a global name can be shown to the user.

#include "name_compare.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace aliasserver {

class NodeGroups {
public:
    // Puts both names in one group; false when they already shared one.
    bool join(const std::string& name, const std::string& alias);

    // One text per group not reported before that holds more than one name and a "$":
    // the names in table order separated by blanks, "0" first. Every name seen is marked
    // reported, so a second call finds nothing new.
    std::vector<std::string> takeUnreportedGroups();

private:
    struct CNodeGroupNode {
        CNodeGroupNode* parent = nullptr;
        uint32_t weight = 1;
        bool reported = false;
    };
    CNodeGroupNode* find(const std::string& name) const;
    static CNodeGroupNode* root(CNodeGroupNode* node);

    std::map<std::string, std::unique_ptr<CNodeGroupNode>, NoCaseLess> nodes_;
};

} // namespace aliasserver
