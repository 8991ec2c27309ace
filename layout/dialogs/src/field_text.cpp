/*
 * Converts between typed lengths and base units through the design's display units.
 */
#include "field_text.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/units.h"

#include <climits>

namespace pcb::dialogs {

std::optional<int32_t> lengthOf(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos)
        return std::nullopt;
    const int32_t v = UiUnitsToBase(text.c_str(), 0);
    if (v == INT32_MAX || v < 0)
        return std::nullopt;
    DbRec h{};
    DbGet(&h);
    // The product is formed in double, so it cannot overflow 32 bits. A factor of zero or less
    // switches the upper limit off.
    if (h.displayFactor > 0 && double(v) * h.displayFactor > 1e6)
        return std::nullopt;
    return v;
}

std::string lengthText(int32_t value) {
    return trimmed(UiUnitsFromBase(value));
}

} // namespace pcb::dialogs
