// The driver's message table.

#include "capture/netlist_driver/driver_codes.h"

#include "capture/string_table.h"

#include <mutex>
#include <vector>

namespace capture {

// Pairs the driver's status numbers with their texts and copies the pairs into the string table
// once per process. The codes ok and treeNotBuilt have no row, so neither gets a text from here.
const driverMessage kDriverMessages[] = {
    {drvcode::ercError, "ERC:"},
    {drvcode::aborted, "Netlisting aborted."},
    {drvcode::warnings, "ERC Warning:"},
    {drvcode::ignoringTarget, "Ignoring targetted attribute "},
    {drvcode::noDirectory, "Can't create directory "},
    {drvcode::packagedHierarchy, "Design is packaged. Cross probing may not work properly for hierarchical netlist."},
    {drvcode::cannotOpen, "Cannot open file "},
    {drvcode::notAvailable, "This netlist format is not available: "},
};
const int kDriverMessageCount = static_cast<int>(std::size(kDriverMessages));

void registerDriverStrings() {
    static std::once_flag once;
    // Concurrent callers wait here until the first one finishes, so the rows have been handed over
    // whenever this function returns.
    std::call_once(once, [] {
        std::vector<resString> table;
        for (const driverMessage& m : kDriverMessages)
            table.push_back({m.code, m.text});
        addResStrings(table.data(), table.size());
    });
}

} // namespace capture
