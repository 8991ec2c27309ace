// The message texts of the bill of materials.

#include "bom_internal.h"

#include "capture/bom/bom_report.h"

#include "capture/string_table.h"

#include <mutex>

namespace capture {

namespace {
const resString kBomStrings[] = {
    {822, "Cannot open temporary file"},
    {1034, "Cannot open file for writing "},
    {1062, "Unable to open component description file: "},
    {1063, "Unable to open layout netlist file: "},
    {bomcode::printTitle, "Bill of Materials Report"},
    {31299, "Bill of Materials"},
};
} // namespace

void registerBomStrings() {
    // Each report's constructor calls this, but the table is added only once per process. A thread
    // that comes while another is adding it waits until that is done, so the texts are there on
    // return.
    static std::once_flag once;
    std::call_once(once, [] { addResStrings(kBomStrings); });
}

} // namespace capture
