/*
 * Keeps a bounded list of part names, oldest first, filled from numbered registry keys on
 * construction and written back by save. Loading goes through add, so stored names meet the same
 * truncation, duplicate removal and size limit as new ones. A successful or failed save empties
 * the list in memory.
 */
#include "capture/mrp_list.h"

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/name_stepping.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {

constexpr const char* kMrpSection = "MRP LIST";
constexpr size_t kMrpNameLimit = 99;

} // namespace

mrpList::mrpList() : capacity_(static_cast<size_t>(std::max(cfg::MaxMRPListSize.value, 1))) {
    char key[32] = "PART";
    for (size_t slot = 0; slot < capacity_; ++slot) {
        if (incrementName(key, sizeof key) != 0)
            break;
        char value[kMrpNameLimit + 1] = "";
        cfgRegistry::global().readKey(kMrpSection, key, value, sizeof value, 1);
        if (!*value)
            break;
        add(value);
    }
}

int mrpList::add(const char* name) {
    if (!name)
        return 0;
    std::string text(name, std::min(std::strlen(name), kMrpNameLimit));
    // A name already listed, in any letter case, is taken out first and so moves to the newest
    // end: adding abc to ABC, X gives X, abc.
    auto same = std::find_if(names_.begin(), names_.end(),
                             [&](const std::string& n) { return strcasecmp(n.c_str(), text.c_str()) == 0; });
    if (same != names_.end())
        names_.erase(same);
    // Read anew on each call: a lowered setting trims the list at the next add, while a raised one
    // stays bound by capacity_.
    const size_t limit = static_cast<size_t>(std::max(cfg::MaxMRPListSize.value, 1));
    while (names_.size() >= std::min(limit, capacity_))
        names_.erase(names_.begin());
    names_.push_back(std::move(text));
    return 1;
}

int mrpList::save() {
    int failed = 0;
    char number[32];
    std::snprintf(number, sizeof number, "%d", cfg::MaxMRPListSize.value);
    if (!cfgRegistry::global().writeKey(kMrpSection, "MaxMRPListSize", number, 0, 1))
        ++failed;
    for (size_t i = 0; i < names_.size(); ++i) {
        std::string key = "PART" + std::to_string(i + 1);
        if (!cfgRegistry::global().writeKey(kMrpSection, key.c_str(), names_[i].c_str(), 0, 1))
            ++failed;
    }
    names_.clear();
    return failed;
}

} // namespace capture
