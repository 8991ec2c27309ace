#pragma once
// The names of the parts placed most recently, oldest first, kept from one run to the next in
// the configuration (section "MRP LIST" under the program's own section: MaxMRPListSize and
// the keys PART1, PART2, ...). A name placed again moves to the end; a full list drops its
// oldest name. Placing a part from the list belongs to the editing commands.

#include <string>
#include <vector>

namespace capture {

class mrpList {
public:
    // Reads up to MaxMRPListSize names (the first empty key ends the reading).
    mrpList();

    // 1, or 0 for a null name.
    int add(const char* name);
    // Writes MaxMRPListSize and one key per name; the names are dropped. 0, or the number of
    // keys that could not be written.
    int save();

    const std::vector<std::string>& names() const { return names_; }
    size_t capacity() const { return capacity_; }

    // Kept for the part browser.
    int browserFlag = 0;
    int browserOption = 0;
    int libraryChanged = 1;
    int toolbarFlag = 1;

private:
    size_t capacity_;
    std::vector<std::string> names_;
};

} // namespace capture
