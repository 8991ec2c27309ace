#pragma once
// Every typed setting of the schematic program: one global configuration item per key, named
// after its key (the key "53DRAWINGMODE" as DRAWINGMODE53), in namespace capture::cfg. The
// twelve page-size border sections are the array cfg::border, indexed as borderSizeNames.

#include "capture/cfg_items.h"

namespace capture::cfg {

#define CFG_INT(var, key, def, ...) extern cfgint var;
#define CFG_STR(var, key, def, ...) extern cfgstr var;
#define CFG_BOOL(var, key, def, ...) extern cfgbool var;
#include "capture/cfg_key_list.h"
#undef CFG_INT
#undef CFG_STR
#undef CFG_BOOL

// Items without a key of their own. The very thick line width reads the key THICKLINESIZE and
// the part editor's fit percentage the key viewfitpercent; both take the key's value when it
// is in the file but are never written, so they cannot overwrite the owners of those keys.
extern cfgint VERYTHICKLINESIZE; // default 4
extern cfgint symViewfitpercent; // default 95

// Does nothing; calling it makes the linker keep the key table, whose items register
// themselves when the program starts.
void linkKeyTable();

// The ten settings of one page size's border (sections "SIZE x BORDER SETTINGS").
struct borderSettings {
    cfgbool BORDERSTYLE;
    cfgbool BORDERROUNDED;
    cfgint BORDERHZONES;
    cfgint BORDERVZONES;
    cfgint BORDERHMARGIN;
    cfgint BORDERVMARGIN;
    cfgbool BORDERHLABEL;
    cfgbool BORDERVLABEL;
    cfgbool BORDERVORDER;
    cfgbool BORDERHORDER;
    borderSettings(const char* section, int hZones, int vZones, int hMargin, int vMargin);
};

constexpr int borderSizeCount = 12;
// A, B, C, D, E, User, A4, A3, A2, A1, A0, User0.
extern const char* const borderSizeNames[borderSizeCount];
extern borderSettings border[borderSizeCount];

} // namespace capture::cfg
