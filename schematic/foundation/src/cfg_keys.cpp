#include "capture/cfg_keys.h"

#include <strings.h>

namespace capture::cfg {

#define CFG_INT(var, key, def, ...) cfgint var(key, def, __VA_ARGS__);
#define CFG_STR(var, key, def, ...) cfgstr var(key, def, __VA_ARGS__);
#define CFG_BOOL(var, key, def, ...) cfgbool var(key, def, __VA_ARGS__);
#include "capture/cfg_key_list.h"
#undef CFG_INT
#undef CFG_STR
#undef CFG_BOOL

cfgint VERYTHICKLINESIZE("THICKLINESIZE", 4, nullptr, 1);
cfgint symViewfitpercent("viewfitpercent", 95, nullptr, 1);

namespace {
// Marks the two items that read another item's key as never written.
struct aliasMarker {
    aliasMarker() {
        VERYTHICKLINESIZE.readOnlyAlias = true;
        symViewfitpercent.readOnlyAlias = true;
    }
} aliasMarkerInstance;
} // namespace

// Referenced by the registry's load, so that a program linking the foundation as a static
// library always gets the key table and its items registered.
void linkKeyTable() {}

borderSettings::borderSettings(const char* sectionName, int hZones, int vZones, int hMargin, int vMargin)
    : BORDERSTYLE("BORDERSTYLE", 1, sectionName, 1), BORDERROUNDED("BORDERROUNDED", 0, sectionName, 1),
      BORDERHZONES("BORDERHZONES", hZones, sectionName, 1),
      BORDERVZONES("BORDERVZONES", vZones, sectionName, 1),
      BORDERHMARGIN("BORDERHMARGIN", hMargin, sectionName, 1),
      BORDERVMARGIN("BORDERVMARGIN", vMargin, sectionName, 1),
      BORDERHLABEL("BORDERHLABEL", 1, sectionName, 1), BORDERVLABEL("BORDERVLABEL", 0, sectionName, 1),
      BORDERVORDER("BORDERVORDER", 1, sectionName, 1), BORDERHORDER("BORDERHORDER", 1, sectionName, 1) {}

const char* const borderSizeNames[borderSizeCount] = {"A",  "B",  "C",  "D",  "E",  "User",
                                                      "A4", "A3", "A2", "A1", "A0", "User0"};

borderSettings border[borderSizeCount] = {
    {"SIZE A BORDER SETTINGS", 2, 2, 38, 25},  {"SIZE B BORDER SETTINGS", 4, 2, 38, 62},
    {"SIZE C BORDER SETTINGS", 4, 4, 75, 50},  {"SIZE D BORDER SETTINGS", 8, 4, 50, 100},
    {"SIZE E BORDER SETTINGS", 8, 8, 100, 50}, {"SIZE User BORDER SETTINGS", 8, 8, 38, 25},
    {"SIZE A4 BORDER SETTINGS", 2, 2, 10, 6},  {"SIZE A3 BORDER SETTINGS", 4, 2, 10, 16},
    {"SIZE A2 BORDER SETTINGS", 4, 4, 20, 13}, {"SIZE A1 BORDER SETTINGS", 8, 4, 13, 25},
    {"SIZE A0 BORDER SETTINGS", 8, 8, 25, 13}, {"SIZE User0 BORDER SETTINGS", 8, 8, 10, 6},
};

} // namespace capture::cfg
