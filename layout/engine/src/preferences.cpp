/*
 * Keeps the program's preferences in one process-wide object and moves them between the INI file,
 * the caller's UserOptions and the design. Loading walks a table of keys in order, stores each
 * value through a member pointer and applies the rules that depend on keys already read. Saving
 * goes the other way: the options are applied to the object, a fixed set of its fields is written
 * to the file, and two settings are copied into the design header. The object can be read directly
 * or by number through UGetPreferenceFlag.
 */
#include "pcb/preferences.h"

#include "pcb/messages.h"
#include "pcb/program_ini.h"

#include "engine_internal.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/errors.h"
#include "platform/ini_file.h"

#include <cmath>
#include <cstdio>
#include <variant>
#include <vector>

namespace pcb {

namespace {

constexpr const char* kSection = "PREFERENCES";

using P = Preferences;
// Tells how the text of a key is read. Bool and Colour share the int32_t member type with Int, so
// the member alone cannot show which reading applies.
enum class Type { Bool, Int, Int16, Double, Text, TextLong, Colour };
using Member = std::variant<int32_t P::*, int16_t P::*, double P::*, std::string P::*>;

// Ties a key name to a field. The member must hold the alternative that readKey asks for under
// that type (int32_t for Bool and Int, std::string for both texts), since std::get throws on
// another one.
struct Key {
    const char* name;
    Type type;
    Member member;
};

// The keys in reading order.
const std::vector<Key>& keys() {
    // Two places in this order carry rules of applyDependentRules: CURVEROUTING follows the other
    // three routing modes, and BESTDISTANCE follows the dimension keys. Moving either one forward
    // would test fields that still hold their defaults.
    static const std::vector<Key> table = {
        {"TOOLBAR", Type::Int16, &P::TOOLBAR},
        {"USERCLASS", Type::Int16, &P::USERCLASS},
        {"MINTRUEWIDTH", Type::Int, &P::MINTRUEWIDTH},
        {"ROUTINGGESTURE", Type::Int, &P::ROUTINGGESTURE},
        {"FULLSCREEN", Type::Bool, &P::FULLSCREEN},
        {"FULLWINDOW", Type::Bool, &P::FULLWINDOW},
        {"SKELETONPOUR", Type::Bool, &P::SKELETONPOUR},
        {"FASTPOUR", Type::Bool, &P::FASTPOUR},
        {"DISABLE_COPPER_POUR", Type::Bool, &P::DISABLE_COPPER_POUR},
        {"HOLLOWPADS", Type::Bool, &P::HOLLOWPADS},
        {"AUTOVERTEX", Type::Bool, &P::AUTOVERTEX},
        {"AUTOSEG", Type::Bool, &P::AUTOSEG},
        {"DEGREE90ROUTING", Type::Bool, &P::DEGREE90ROUTING},
        {"ANYANGLEROUTING", Type::Bool, &P::ANYANGLEROUTING},
        {"DEGREE45ROUTING", Type::Bool, &P::DEGREE45ROUTING},
        {"CURVEROUTING", Type::Bool, &P::CURVEROUTING},
        {"AUTORIP", Type::Bool, &P::AUTORIP},
        {"SNAPTOGRIDROUTING", Type::Bool, &P::SNAPTOGRIDROUTING},
        {"SNAPTO_GRID_MEASURE", Type::Bool, &P::SNAPTO_GRID_MEASURE},
        {"SNAPTO_GRIDLESS_DIMENSION", Type::Bool, &P::SNAPTO_GRIDLESS_DIMENSION},
        {"SNAPTO_GRID_DIMENSION", Type::Bool, &P::SNAPTO_GRID_DIMENSION},
        {"SNAPTO_BRDOUT_DIMENSION", Type::Bool, &P::SNAPTO_BRDOUT_DIMENSION},
        {"SNAPTO_PAD_DIMENSION", Type::Bool, &P::SNAPTO_PAD_DIMENSION},
        {"LINE_WIDTH_DIMENSION", Type::Double, &P::LINE_WIDTH_DIMENSION},
        {"TEXT_HEIGHT_DIMENSION", Type::Double, &P::TEXT_HEIGHT_DIMENSION},
        {"OPEN_ARROW_DIMENSION", Type::Bool, &P::OPEN_ARROW_DIMENSION},
        {"RELATIVE_DIMENSION", Type::Bool, &P::RELATIVE_DIMENSION},
        {"ABSOLUTE_DIMENSION", Type::Bool, &P::ABSOLUTE_DIMENSION},
        {"INCLUDE_UNITS_DIMENSION", Type::Bool, &P::INCLUDE_UNITS_DIMENSION},
        {"BLOCK_SELECT_LOCKED", Type::Bool, &P::BLOCK_SELECT_LOCKED},
        {"BLOCK_SELECT_INVISIBLE", Type::Bool, &P::BLOCK_SELECT_INVISIBLE},
        {"BLOCK_BREAK_TRACKS", Type::Bool, &P::BLOCK_BREAK_TRACKS},
        {"RENUMBER_PINS", Type::Bool, &P::RENUMBER_PINS},
        {"SELECTION_FILTER", Type::Bool, &P::SELECTION_FILTER},
        {"BESTDISTANCE", Type::Int, &P::BESTDISTANCE},
        {"TEARDROPSON", Type::Bool, &P::TEARDROPSON},
        {"AUTOTOOL", Type::Bool, &P::AUTOTOOL},
        {"AUTOPAN", Type::Bool, &P::AUTOPAN},
        {"FULLSCREENCURSOR", Type::Bool, &P::FULLSCREENCURSOR},
        {"TDEFFECTS", Type::Bool, &P::TDEFFECTS},
        {"MICROSOFT_STYLE", Type::Bool, &P::MICROSOFT_STYLE},
        {"INSTANTANEOUS_RECONN_MODE", Type::Bool, &P::INSTANTANEOUS_RECONN_MODE},
        {"ACTIVATE_ON_LINE_DRC", Type::Bool, &P::ACTIVATE_ON_LINE_DRC},
        {"ALLOW_COMP_EDITS", Type::Bool, &P::ALLOW_COMP_EDITS},
        {"ALLOW_COMP_EDITS_SWITCH_ASK", Type::Int16, &P::ALLOW_COMP_EDITS_SWITCH_ASK},
        {"AUTO_RECONNECT_MOVED_COMPS", Type::Bool, &P::AUTO_RECONNECT_MOVED_COMPS},
        {"TRANSLUCENT", Type::Bool, &P::TRANSLUCENT},
        {"CONNECT_THRU_POURS", Type::Bool, &P::CONNECT_THRU_POURS},
        {"ALLOW_DRC_ERRORS", Type::Bool, &P::ALLOW_DRC_ERRORS},
        {"MOVE_FREE_VIAS", Type::Bool, &P::MOVE_FREE_VIAS},
        {"TRACES_FOLLOW_VIAS", Type::Bool, &P::TRACES_FOLLOW_VIAS},
        {"FRVIA_X_PITCH", Type::Double, &P::FRVIA_X_PITCH},
        {"FRVIA_Y_PITCH", Type::Double, &P::FRVIA_Y_PITCH},
        {"FRVIA_TOLERANCE", Type::Double, &P::FRVIA_TOLERANCE},
        {"FRVIA_SPACING", Type::Double, &P::FRVIA_SPACING},
        {"FRVIA_FOOTPRINT", Type::Text, &P::FRVIA_FOOTPRINT},
        {"FRVIA_GROUP", Type::Int16, &P::FRVIA_GROUP},
        {"FRVIA_NET", Type::Text, &P::FRVIA_NET},
        {"FRVIA_LOCK", Type::Bool, &P::FRVIA_LOCK},
        {"FRVIA_PERIPHERY_ONLY", Type::Bool, &P::FRVIA_PERIPHERY_ONLY},
        {"DFM_FLAGS", Type::Int16, &P::DFM_FLAGS},
        {"DRC_RULES", Type::Int, &P::DRC_RULES},
        {"DO_PLACE_SPACE_CHECK", Type::Bool, &P::DO_PLACE_SPACE_CHECK},
        {"DO_ROUTE_SPACE_CHECK", Type::Bool, &P::DO_ROUTE_SPACE_CHECK},
        {"DO_COPPER_POUR_CHECK", Type::Bool, &P::DO_COPPER_POUR_CHECK},
        {"CHECK_WINDOW_ONLY", Type::Bool, &P::CHECK_WINDOW_ONLY},
        {"DELETE_KNOWN_GOOD_DRC", Type::Bool, &P::DELETE_KNOWN_GOOD_DRC},
        {"HIDE_KNOWN_GOOD_DRC", Type::Bool, &P::HIDE_KNOWN_GOOD_DRC},
        {"RGB", Type::Colour, &P::RGB},
        {"REMOVE_UNUSED_NETS", Type::Bool, &P::REMOVE_UNUSED_NETS},
        {"REMOVE_UNUSED_FOOTPRINTS", Type::Bool, &P::REMOVE_UNUSED_FOOTPRINTS},
        {"REMOVE_UNUSED_PADSTACKS", Type::Bool, &P::REMOVE_UNUSED_PADSTACKS},
        {"EXTENDED_GERBER", Type::Bool, &P::EXTENDED_GERBER},
        {"SIMULATE_APPS", Type::Bool, &P::SIMULATE_APPS},
        {"MASTER_APPS", Type::Bool, &P::MASTER_APPS},
        {"GERBER_FILENAME", Type::TextLong, &P::GERBER_FILENAME},
        {"RETAIN_D_CODES", Type::Bool, &P::RETAIN_D_CODES},
        {"MAX_APERTURES", Type::Int, &P::MAX_APERTURES},
        {"CREATE_DRILL_FILES", Type::Bool, &P::CREATE_DRILL_FILES},
        {"OVERWRITE_EXISTING_FILES", Type::Bool, &P::OVERWRITE_EXISTING_FILES},
        {"TEST_PT_VIAS_ALLOWED", Type::Bool, &P::TEST_PT_VIAS_ALLOWED},
        {"TEST_PT_UNDER_COMPS", Type::Bool, &P::TEST_PT_UNDER_COMPS},
        {"PIN_TEST_PTS", Type::Bool, &P::PIN_TEST_PTS},
        {"TEST_PT_PITCH", Type::Int, &P::TEST_PT_PITCH},
        {"COLORSCHEME_FILENAME", Type::TextLong, &P::COLORSCHEME_FILENAME},
    };
    return table;
}

// The value as UGetProfileString gives it: at most size - 1 characters, cut at ';'.
std::string valueOf(const platform::IniFile& ini, const char* key, size_t size) {
    // A missing key gives empty text, which readKey turns into 0, false or an empty string, so a
    // default does not survive a section that lacks its key. The exceptions are a colour, which
    // keeps its former value, and TOOLBAR, which becomes 2.
    std::string v = ini.get(kSection, key).value_or(std::string());
    if (v.size() > size - 1)
        v.resize(size - 1);
    // The length is cut first, so a semicolon beyond the limit no longer counts. "ABC;note" gives
    // "ABC".
    if (const size_t semicolon = v.find(';'); semicolon != std::string::npos)
        v.resize(semicolon);
    return v;
}

// "(255,128,0)" or "10 20 30": the first number red, the second green, the last blue.
int32_t parseColour(const std::string& text, int32_t previous) {
    std::vector<int> parts;
    std::string piece;
    auto flush = [&] {
        // Empty pieces are skipped, so the opening bracket or a comma followed by a space adds no
        // number.
        if (!piece.empty())
            parts.push_back(leadingInt(piece));
        piece.clear();
    };
    for (char c : text) {
        if (c == '(' || c == ' ' || c == ',')
            flush();
        else
            piece += c;
    }
    // The last number has no separator after it. A closing bracket stays in the piece and
    // leadingInt stops there, so "0)" gives 0.
    flush();
    if (parts.empty())
        return previous;
    // Each part keeps its low eight bits, so 300 becomes 44. "(255,128,0)" gives 255 + 128 * 256 =
    // 33023, with red in the lowest byte.
    const int red = parts[0] & 0xFF;
    const int green = parts.size() > 1 ? parts[1] & 0xFF : 0;
    // With more than three numbers the last one is taken: "10 20 30 40" has a blue of 40. Two
    // numbers leave blue at 0.
    const int blue = parts.size() > 2 ? parts.back() & 0xFF : 0;
    return red | green << 8 | blue << 16;
}

// Reads one key into its field. Text that is no number becomes 0, and a Bool becomes exactly 1 or
// 0, which the comparisons with 1 in the rules and in UPreferencesToDesign rely on.
void readKey(Preferences& p, const platform::IniFile& ini, const Key& k) {
    // The limit counts a closing zero, so long texts hold up to 511 characters and all other
    // values up to 254.
    const size_t size = k.type == Type::TextLong ? 512 : 255;
    const std::string v = valueOf(ini, k.name, size);
    switch (k.type) {
    case Type::Bool:
        p.*std::get<int32_t P::*>(k.member) = profileTextIsTrue(v) ? 1 : 0;
        break;
    case Type::Int:
        p.*std::get<int32_t P::*>(k.member) = leadingInt(v);
        break;
    case Type::Int16: {
        const int n = leadingInt(v);
        int16_t& field = p.*std::get<int16_t P::*>(k.member);
        const std::string_view name = k.name;
        // Values the fields cannot hold are refused and the previous value stays.
        if (name == "TOOLBAR") {
            // 0 and 2 both store 2, 1 and 3 stay themselves, and 4 changes nothing.
            if (n >= 0 && n <= 3)
                field = int16_t(n == 0 ? 2 : n);
        } else if (name == "USERCLASS") {
            if (n >= 0 && n <= 3)
                field = int16_t(n);
        } else if (n >= INT16_MIN && n <= INT16_MAX) {
            // The range test comes before the cast, so 40000 is refused instead of wrapping to a
            // negative number.
            field = int16_t(n);
        }
        break;
    }
    case Type::Double:
        p.*std::get<double P::*>(k.member) = leadingDouble(v);
        break;
    case Type::Text:
    case Type::TextLong:
        p.*std::get<std::string P::*>(k.member) = v;
        break;
    case Type::Colour:
        p.RGB = parseColour(v, p.RGB);
        break;
    }
}

// Runs after each key and acts at just three of them, when the fields it tests have been read.
// Only the dimension rule fills writeBack, which PreferencesLoad then puts in the file.
void applyDependentRules(Preferences& p, const std::string_view key, std::vector<std::pair<std::string, std::string>>& writeBack) {
    // Gestures 0, 1 and 2 are kept; any other number falls back to 0.
    if (key == "ROUTINGGESTURE" && (p.ROUTINGGESTURE < 0 || p.ROUTINGGESTURE > 2))
        p.ROUTINGGESTURE = 0;
    // Some routing mode has to be on, so with all four off 45 degree routing is chosen. This
    // changes the preferences in memory and is not written back.
    if (key == "CURVEROUTING" && p.ANYANGLEROUTING != 1 && p.DEGREE45ROUTING != 1 && p.DEGREE90ROUTING != 1 &&
        p.CURVEROUTING != 1)
        p.DEGREE45ROUTING = 1;
    // With no snap target chosen, the dimension settings count as unset, and the group gets its
    // starting values in place of whatever the keys before this one held.
    if (key == "BESTDISTANCE" && p.SNAPTO_GRIDLESS_DIMENSION != 1 && p.SNAPTO_GRID_DIMENSION != 1 &&
        p.SNAPTO_BRDOUT_DIMENSION != 1 && p.SNAPTO_PAD_DIMENSION != 1) {
        p.LINE_WIDTH_DIMENSION = 0.01;
        p.TEXT_HEIGHT_DIMENSION = 0.075;
        // This turns one snap target on, so once the group is in the file the next load finds it
        // and leaves the dimension settings alone.
        p.SNAPTO_GRID_DIMENSION = 1;
        p.INCLUDE_UNITS_DIMENSION = 0;
        p.OPEN_ARROW_DIMENSION = 1;
        p.RELATIVE_DIMENSION = 1;
        p.ABSOLUTE_DIMENSION = 0;
        p.SNAPTO_GRID_MEASURE = 1;
        auto i = [](int v) { return std::to_string(v); };
        auto d = [](double v) {
            char t[64];
            std::snprintf(t, sizeof t, "%f", v);
            return std::string(t);
        };
        writeBack = {{"SNAPTO_GRIDLESS_DIMENSION", i(p.SNAPTO_GRIDLESS_DIMENSION)},
                     {"SNAPTO_GRID_DIMENSION", i(p.SNAPTO_GRID_DIMENSION)},
                     {"SNAPTO_BRDOUT_DIMENSION", i(p.SNAPTO_BRDOUT_DIMENSION)},
                     {"SNAPTO_PAD_DIMENSION", i(p.SNAPTO_PAD_DIMENSION)},
                     {"SNAPTO_GRID_MEASURE", i(p.SNAPTO_GRID_MEASURE)},
                     {"LINE_WIDTH_DIMENSION", d(p.LINE_WIDTH_DIMENSION)},
                     {"TEXT_HEIGHT_DIMENSION", d(p.TEXT_HEIGHT_DIMENSION)},
                     {"INCLUDE_UNITS_DIMENSION", i(p.INCLUDE_UNITS_DIMENSION)},
                     {"OPEN_ARROW_DIMENSION", i(p.OPEN_ARROW_DIMENSION)},
                     {"RELATIVE_DIMENSION", i(p.RELATIVE_DIMENSION)},
                     {"ABSOLUTE_DIMENSION", i(p.ABSOLUTE_DIMENSION)}};
    }
}

} // namespace

// Created on first use and shared by all callers. The reference stays valid, but PreferencesLoad
// overwrites what it refers to.
Preferences& preferences() {
    static Preferences p;
    return p;
}

void PreferencesLoad() {
    Preferences& p = preferences();
    // Starting from the defaults each time means that nothing of an earlier load or of unsaved
    // changes remains.
    p = Preferences();
    const auto path = programIniPath();
    if (!path)
        return;
    platform::IniFile ini;
    // Without the test for an empty section, a file that lacks it would read each key as empty
    // text and replace the defaults by zeros.
    if (!ini.load(*path) || ini.keyNames(kSection).empty())
        return;
    std::vector<std::pair<std::string, std::string>> writeBack;
    for (const Key& k : keys()) {
        readKey(p, ini, k);
        applyDependentRules(p, k.name, writeBack);
    }
    if (!writeBack.empty())
        UWriteProfileKeys(kSection, writeBack);
}

// Gives a preference by a fixed number, so a number must keep its field. Numbers without a case,
// such as 9, 25 and 37, go to ComErrInt. Not every answer is 0 or 1: number 30 returns the test
// point pitch.
int UGetPreferenceFlag(unsigned int index) {
    const Preferences& p = preferences();
    switch (index) {
    case 3: return p.FULLSCREEN;
    case 4: return p.FULLWINDOW;
    case 5: return p.FASTPOUR;
    case 6: return p.HOLLOWPADS;
    case 7: return p.AUTOSEG;
    // This field has no key in the table, so loading leaves it at its default.
    case 8: return p.middleButtonMenu;
    case 10: return p.TEARDROPSON;
    case 11: return p.AUTORIP;
    case 12: return p.AUTOVERTEX;
    case 13: return p.TDEFFECTS;
    case 14: return p.ANYANGLEROUTING;
    case 15: return p.MICROSOFT_STYLE;
    case 16: return p.AUTOTOOL;
    case 17: return p.AUTOPAN;
    case 18: return p.ALLOW_COMP_EDITS;
    case 19: return p.TRANSLUCENT;
    case 20: return p.CONNECT_THRU_POURS;
    case 21: return p.EXTENDED_GERBER;
    case 22: return p.SIMULATE_APPS;
    case 23: return p.MASTER_APPS;
    case 24: return p.RETAIN_D_CODES;
    case 28: return p.TEST_PT_VIAS_ALLOWED;
    case 29: return p.TEST_PT_UNDER_COMPS;
    case 30: return p.TEST_PT_PITCH;
    case 31: return p.PIN_TEST_PTS;
    case 32: return p.CREATE_DRILL_FILES;
    case 33: return p.OVERWRITE_EXISTING_FILES;
    case 34: return p.ALLOW_DRC_ERRORS;
    case 35: return p.MOVE_FREE_VIAS;
    case 36: return p.SKELETONPOUR;
    case 38: return p.DISABLE_COPPER_POUR;
    case 39: return p.TRACES_FOLLOW_VIAS;
    case 40: return p.AUTO_RECONNECT_MOVED_COMPS;
    default: ComErrInt(33130, int32_t(index));
    }
}

int32_t minTrueWidthBase() {
    // MINTRUEWIDTH is in thousandths of an inch. With a base unit of 0.0001 inch, 8 becomes 8 /
    // 1000 / 0.0001 = 80.
    return int32_t(std::lround(preferences().MINTRUEWIDTH / 1000.0 / detail::inchesPerBase()));
}

// Copies the options into the shared preferences without touching the file or the design.
// Preferences that are not assigned here keep their values.
void UPreferencesApply(const UserOptions& o) {
    Preferences& p = preferences();
    p.AUTO_RECONNECT_MOVED_COMPS = o.AUTO_RECONNECT_MOVED_COMPS;
    // The same range as on loading; outside it the old class stays.
    if (o.USERCLASS >= 0 && o.USERCLASS <= 3)
        p.USERCLASS = int16_t(o.USERCLASS);
    p.FASTPOUR = o.FASTPOUR;
    p.SKELETONPOUR = o.SKELETONPOUR;
    p.HOLLOWPADS = o.HOLLOWPADS;
    // The inverse of minTrueWidthBase, rounded by adding just under a half before the cut. At
    // 0.0001 inch per unit, 80 gives 8.4999 and so 8, 85 gives 8.9999 and still 8, and 86 gives 9.
    p.MINTRUEWIDTH = int32_t(o.minTrueWidthBase * detail::inchesPerBase() * 1000 + 0.4999);
    p.AUTOTOOL = o.AUTOTOOL;
    p.AUTOPAN = o.AUTOPAN;
    p.FULLSCREENCURSOR = o.FULLSCREENCURSOR;
    p.TDEFFECTS = o.TDEFFECTS;
    p.TRANSLUCENT = o.TRANSLUCENT;
    p.CONNECT_THRU_POURS = o.CONNECT_THRU_POURS;
    p.ALLOW_DRC_ERRORS = o.ALLOW_DRC_ERRORS;
    p.MOVE_FREE_VIAS = o.MOVE_FREE_VIAS;
    p.DISABLE_COPPER_POUR = o.DISABLE_COPPER_POUR;
    p.TRACES_FOLLOW_VIAS = o.TRACES_FOLLOW_VIAS;
    p.RENUMBER_PINS = o.RENUMBER_PINS;
    p.SELECTION_FILTER = o.SELECTION_FILTER;
}

// The result tells only whether the file was written: the preferences, the design and the message
// follow whatever it says.
bool UPreferencesSave(const UserOptions& o) {
    UPreferencesApply(o);
    const Preferences& p = preferences();
    auto i = [](int v) { return std::to_string(v); };
    // ALLOW_COMP_EDITS, ALLOW_COMP_EDITS_SWITCH_ASK, ACTIVATE_ON_LINE_DRC and
    // INSTANTANEOUS_RECONN_MODE are not set by UPreferencesApply; they go out as the preferences
    // already hold them.
    const bool written = UWriteProfileKeys(kSection, {
        {"ALLOW_COMP_EDITS", i(p.ALLOW_COMP_EDITS)},
        {"ALLOW_COMP_EDITS_SWITCH_ASK", i(p.ALLOW_COMP_EDITS_SWITCH_ASK)},
        {"ACTIVATE_ON_LINE_DRC", i(p.ACTIVATE_ON_LINE_DRC)},
        {"INSTANTANEOUS_RECONN_MODE", i(p.INSTANTANEOUS_RECONN_MODE)},
        {"AUTO_RECONNECT_MOVED_COMPS", i(p.AUTO_RECONNECT_MOVED_COMPS)},
        {"USERCLASS", i(p.USERCLASS)},
        {"FASTPOUR", i(p.FASTPOUR)},
        {"SKELETONPOUR", i(p.SKELETONPOUR)},
        {"HOLLOWPADS", i(p.HOLLOWPADS)},
        {"MINTRUEWIDTH", i(p.MINTRUEWIDTH)},
        {"AUTOTOOL", i(p.AUTOTOOL)},
        {"AUTOPAN", i(p.AUTOPAN)},
        {"FULLSCREENCURSOR", i(p.FULLSCREENCURSOR)},
        {"TDEFFECTS", i(p.TDEFFECTS)},
        {"TRANSLUCENT", i(p.TRANSLUCENT)},
        {"CONNECT_THRU_POURS", i(p.CONNECT_THRU_POURS)},
        {"ALLOW_DRC_ERRORS", i(p.ALLOW_DRC_ERRORS)},
        {"MOVE_FREE_VIAS", i(p.MOVE_FREE_VIAS)},
        {"DISABLE_COPPER_POUR", i(p.DISABLE_COPPER_POUR)},
        {"TRACES_FOLLOW_VIAS", i(p.TRACES_FOLLOW_VIAS)},
        {"RENUMBER_PINS", i(p.RENUMBER_PINS)},
        {"SELECTION_FILTER", i(p.SELECTION_FILTER)},
    });
    UPreferencesToDesign();
    UMessageInfo(engineText(34774));
    return written;
}

// Copies the two settings that the design header keeps as well. The header is read, changed and
// put back whole, so its other fields stay as they are.
void UPreferencesToDesign() {
    DbRec h;
    DbGet(&h);
    // A header that is not marked initialised is left alone, and nothing is put back.
    if (!h.initialised)
        return;
    const Preferences& p = preferences();
    h.hostSetting1012 = int16_t(p.TRANSLUCENT);
    // Exactly 1 sets the bit; any other value clears it.
    if (p.CONNECT_THRU_POURS == 1)
        h.stateWord |= DbStateConnectThroughPours;
    else
        h.stateWord &= ~DbStateConnectThroughPours;
    DbPut(&h);
}

} // namespace pcb
