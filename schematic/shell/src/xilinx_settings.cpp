/*
 * Reads the XILINX section into two command lines and a list of the remaining entries, which the
 * other methods search without regard to case. The list keeps the order in which the keys were
 * read, and load has to run before the queries find anything.
 */
#include "capture/shell/xilinx_settings.h"

#include "section_keys.h"
#include "capture/string_table.h"
#include "capture/string_tokenizer.h"

#include <strings.h>

namespace capture {

namespace {

constexpr const char* xilinxSection = "XILINX";

const resString xilinxStrings[] = {{familyNotConfigured, "Family is not configured"}};

} // namespace

int xilinxSettings::load() {
    addResStrings(xilinxStrings);
    forEachSectionKey(xilinxSection, 0, [this](const std::string& name, const std::string& text) {
        if (::strcasecmp(name.c_str(), "CMDLINE") == 0)
            designManager_ = text;
        else if (::strcasecmp(name.c_str(), "MRGCMDLINE") == 0)
            merge_ = text;
        else
            entries_.emplace_back(name, text);
    });
    // The default also replaces a key that is present with empty text.
    if (designManager_.empty())
        designManager_ = "dsgnmgr ";
    if (merge_.empty())
        merge_ = "xnfmerge ";
    return 0;
}

bool xilinxSettings::hasKey(const char* name) const {
    if (!name)
        return false;
    for (const auto& [key, value] : entries_)
        if (::strcasecmp(key.c_str(), name) == 0)
            return true;
    return false;
}

// Appends to out and leaves what is already there. The first entry with the key decides, later
// ones of the same name are not looked at, and a null key returns 0 with nothing added.
int xilinxSettings::valuesOf(const char* key, std::vector<std::string>& out) const {
    if (!key)
        return 0;
    for (const auto& [name, value] : entries_) {
        if (::strcasecmp(name.c_str(), key) != 0)
            continue;
        const stringTokenizer libraries(value.c_str(), ";", 1, "\"");
        for (int i = 0; i < libraries.count(); ++i)
            out.push_back(libraries.tokenAt(i));
        return 0;
    }
    return familyNotConfigured;
}

int xilinxSettings::copyEntries(std::vector<std::string>& out) const {
    for (const auto& entry : entries_)
        out.push_back(entry.first);
    return static_cast<int>(entries_.size());
}

} // namespace capture
