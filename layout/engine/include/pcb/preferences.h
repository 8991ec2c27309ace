#pragma once
// The user preferences of the PREFERENCES section of the program INI, one setting per key and
// named after it, read once when the program starts (PreferencesLoad), read by number
// (UGetPreferenceFlag) and written back by the User Options sheet (UPreferencesSave).
//
// MINTRUEWIDTH is kept in thousandths of an inch, in the INI and in memory alike; callers that
// draw with it convert it to base units with minTrueWidthBase().

#include <cstdint>
#include <string>

namespace pcb {

struct Preferences {
    int16_t TOOLBAR = 2;
    int16_t USERCLASS = 0;
    int32_t MINTRUEWIDTH = 0; // mils
    int32_t ROUTINGGESTURE = 0;
    int32_t FULLSCREEN = 1, FULLWINDOW = 0, SKELETONPOUR = 0, FASTPOUR = 0, DISABLE_COPPER_POUR = 0;
    int32_t HOLLOWPADS = 1, AUTOVERTEX = 0, AUTOSEG = 0;
    int32_t DEGREE90ROUTING = 0, ANYANGLEROUTING = 0, DEGREE45ROUTING = 1, CURVEROUTING = 0;
    int32_t AUTORIP = 1, SNAPTOGRIDROUTING = 1, SNAPTO_GRID_MEASURE = 1;
    int32_t SNAPTO_GRIDLESS_DIMENSION = 0, SNAPTO_GRID_DIMENSION = 1, SNAPTO_BRDOUT_DIMENSION = 0,
            SNAPTO_PAD_DIMENSION = 0;
    double LINE_WIDTH_DIMENSION = 0, TEXT_HEIGHT_DIMENSION = 0;
    int32_t OPEN_ARROW_DIMENSION = 0, RELATIVE_DIMENSION = 0, ABSOLUTE_DIMENSION = 0, INCLUDE_UNITS_DIMENSION = 0;
    int32_t BLOCK_SELECT_LOCKED = 0, BLOCK_SELECT_INVISIBLE = 0, BLOCK_BREAK_TRACKS = 0, RENUMBER_PINS = 1;
    int32_t SELECTION_FILTER = 0, BESTDISTANCE = 0;
    int32_t TEARDROPSON = 1, AUTOTOOL = 1, AUTOPAN = 1, FULLSCREENCURSOR = 0, TDEFFECTS = 0, MICROSOFT_STYLE = 1;
    int32_t INSTANTANEOUS_RECONN_MODE = 0, ACTIVATE_ON_LINE_DRC = 0, ALLOW_COMP_EDITS = 0;
    int16_t ALLOW_COMP_EDITS_SWITCH_ASK = 0;
    int32_t AUTO_RECONNECT_MOVED_COMPS = 1, TRANSLUCENT = 1, CONNECT_THRU_POURS = 1, ALLOW_DRC_ERRORS = 0;
    int32_t MOVE_FREE_VIAS = 1, TRACES_FOLLOW_VIAS = 0;
    double FRVIA_X_PITCH = 0.1, FRVIA_Y_PITCH = 0.1, FRVIA_TOLERANCE = 0.005, FRVIA_SPACING = 0.05;
    std::string FRVIA_FOOTPRINT = "VIA1";
    int16_t FRVIA_GROUP = 0;
    std::string FRVIA_NET = "GND";
    int32_t FRVIA_LOCK = 0, FRVIA_PERIPHERY_ONLY = 0;
    int16_t DFM_FLAGS = 574;
    int32_t DRC_RULES = 1, DO_PLACE_SPACE_CHECK = 1, DO_ROUTE_SPACE_CHECK = 1, DO_COPPER_POUR_CHECK = 1;
    int32_t CHECK_WINDOW_ONLY = 0, DELETE_KNOWN_GOOD_DRC = 0, HIDE_KNOWN_GOOD_DRC = 0;
    int32_t RGB = 0; // 0x00BBGGRR
    int32_t REMOVE_UNUSED_NETS = 0, REMOVE_UNUSED_FOOTPRINTS = 0, REMOVE_UNUSED_PADSTACKS = 0;
    int32_t EXTENDED_GERBER = 1, SIMULATE_APPS = 0, MASTER_APPS = 0;
    std::string GERBER_FILENAME = "DOROVE.APP";
    int32_t RETAIN_D_CODES = 1, MAX_APERTURES = 999, CREATE_DRILL_FILES = 1, OVERWRITE_EXISTING_FILES = 1;
    int32_t TEST_PT_VIAS_ALLOWED = 0, TEST_PT_UNDER_COMPS = 0, PIN_TEST_PTS = 0, TEST_PT_PITCH = 0;
    std::string COLORSCHEME_FILENAME;

    // Not read from the INI: the last route tool and the middle-button context-menu switch.
    int32_t lastRouteTool = 30422;
    int32_t middleButtonMenu = 1;
};

// The engine's settings.
Preferences& preferences();

// Sets the defaults, then reads every key when the PREFERENCES section exists.
void PreferencesLoad();

// Switch number index (3..40, the numbers of the User Options switches); a number that names no
// switch is a fault of the calling code (fatal internal error 33130).
int UGetPreferenceFlag(unsigned int index);

// What the User Options sheet collects.
struct UserOptions {
    int32_t AUTO_RECONNECT_MOVED_COMPS = 0, USERCLASS = 0, FASTPOUR = 0, SKELETONPOUR = 0, HOLLOWPADS = 0;
    int32_t minTrueWidthBase = 0; // base units of the open design
    int32_t AUTOTOOL = 0, AUTOPAN = 0, FULLSCREENCURSOR = 0, TDEFFECTS = 0, TRANSLUCENT = 0;
    int32_t CONNECT_THRU_POURS = 0, ALLOW_DRC_ERRORS = 0, MOVE_FREE_VIAS = 0, DISABLE_COPPER_POUR = 0;
    int32_t TRACES_FOLLOW_VIAS = 0, RENUMBER_PINS = 0, SELECTION_FILTER = 0;
};

// Takes the options into the settings (the sheet's OK).
void UPreferencesApply(const UserOptions& o);
// Takes the options into the settings and writes them, with the engine's own switches, into
// the INI in one locked update; then copies the design's share into its header and tells the
// user. False when the INI could not be written.
bool UPreferencesSave(const UserOptions& o);
// The design's share of the settings written into its header: the opaque setting (TRANSLUCENT)
// and the pour connectivity. The User Options sheet and every save call it.
void UPreferencesToDesign();
// MINTRUEWIDTH in base units of the open design (rounded to the nearest unit).
int32_t minTrueWidthBase();

} // namespace pcb
