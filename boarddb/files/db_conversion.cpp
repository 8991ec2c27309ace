// The conversion of lengths between two databases of different base units, and the matching
// of their layers by name.
#include "boarddb/db_copy.h"

#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/lang.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "files/files_internal.h"

#include <array>
#include <cmath>
#include <string>
#include <strings.h>

namespace boarddb::files {
namespace {

enum class ConversionMode { Undefined, ByUnitSize, ByUnitCount };

// Both pairs of figures are kept, but ScaleBase uses only the pair its mode calls for: the sizes
// in inches, or the base units per unit.
struct Conversion {
    ConversionMode mode = ConversionMode::Undefined;
    double sourceSize = 1, targetSize = 1;
    int32_t sourceCount = 1, targetCount = 1;
};

// One conversion serves the whole program, so each SetDatabaseConversion replaces the one before
// it for all later ScaleBase calls.
Conversion& conversion() {
    static Conversion c;
    return c;
}

constexpr int32_t kMsgUnitsDiffer = 65179;

// The three names of a layer of the active database.
std::array<std::string, 3> layerNames(int32_t layer) {
    uint8_t r[LevRec::size];
    LevGet(layer, r);
    return {NameStr(NameId(getField(r, LevRec::name))), NameStr(NameId(getField(r, LevRec::nickname))),
            NameStr(NameId(getField(r, LevRec::libraryName)))};
}

} // namespace
} // namespace boarddb::files

using namespace boarddb;
using namespace boarddb::files;

void SetDatabaseConversion(uint8_t source, uint8_t target) {
    const ActiveDatabaseScope scope;
    Conversion& c = conversion();
    SetActiveDatabase(source);
    c.sourceSize = activeHeader().inchesPerBase;
    c.sourceCount = activeHeader().resolution;
    SetActiveDatabase(target);
    c.targetSize = activeHeader().inchesPerBase;
    c.targetCount = activeHeader().resolution;
    // Compares the inches in one whole unit of each database. Resolution 10 at 0.0001 inch and
    // resolution 100 at 0.00001 inch both make 0.001, so the ratio is 100 and counts are used: 25
    // becomes 250. A difference above one percent switches to the sizes and logs a message.
    const double ratio =
        100.0 * (double(c.sourceCount) * c.sourceSize) / (double(c.targetCount) * c.targetSize);
    if (std::fabs(std::fabs(ratio) - 100.0) > 1.0) {
        c.mode = ConversionMode::ByUnitSize;
        LogStr(LangStr(kMsgUnitsDiffer));
    } else {
        c.mode = ConversionMode::ByUnitCount;
    }
}

int32_t ScaleBase(int32_t value) {
    const Conversion& c = conversion();
    double scaled = 0;
    switch (c.mode) {
    case ConversionMode::ByUnitSize:
        scaled = double(value) * c.sourceSize / c.targetSize;
        break;
    case ConversionMode::ByUnitCount:
        scaled = double(c.targetCount) * double(value) / double(c.sourceCount);
        break;
    case ConversionMode::Undefined:
        // Without a conversion set, the error is raised and the length comes back unscaled.
        ComErrExpect(5242964);
        return value;
    }
    scaled = std::trunc(scaled);
    // Results out of range stick at the limit. Leaving out -2147483648 also keeps the negation
    // below from overflowing.
    if (scaled > 2147483647.0 || scaled < -2147483647.0)
        return value < 0 ? -2147483647 : 2147483647;
    int32_t r = int32_t(scaled);
    // Takes out the unit lost or gained in scaling: a result one base unit from a whole target
    // unit moves onto it. With a target resolution of 100, 2499 and 2501 both become 2500, -2499
    // becomes -2500, and 2502 stays.
    const int32_t n = c.targetCount > 0 ? c.targetCount : 1;
    const int32_t sign = r < 0 ? -1 : 1;
    const int32_t m = (r < 0 ? -r : r) % n;
    if (m == 0 || m == 1)
        r -= sign * m;
    else if (m == n - 1)
        r += sign;
    return r;
}

// Takes a layer of database a and returns the matching layer of b, or 0 when there is none. Names
// are compared kind by kind, ignoring case, and empty ones match nothing. The lowest layer with
// any match wins.
int16_t MapTargetLevToSourceLev(uint8_t a, int32_t layer, uint8_t b) {
    const ActiveDatabaseScope scope(a);
    const auto wanted = layerNames(layer);
    SetActiveDatabase(b);
    for (int32_t l = 1, n = activeHeader().layerCount; l <= n; ++l) {
        const auto names = layerNames(l);
        for (size_t i = 0; i < names.size(); ++i)
            if (!wanted[i].empty() && strcasecmp(wanted[i].c_str(), names[i].c_str()) == 0)
                return int16_t(l);
    }
    return 0;
}
