/*
 * Reads the INI text that says what each DXF layer becomes in the design: a target layer, a kind
 * and subtype, and for some keys a component. parseLine takes each line apart, and the readers
 * then try it as a setting, as a component setting and last as a mapping, with ApplyKeyTarget
 * resolving the key. Settings and component values are running state: they apply to the lines
 * after them, so the order of lines matters. ReadImportMapping and ReadMappingSection return lists
 * and leave their final settings in mappingGlobals, while RunListFile hands each line to callbacks
 * as it goes. The Find functions then look entries up by DXF layer or by key.
 */
#include "dxf_mapping.h"

#include "dxf_runtime.h"
#include "dxf_units.h"

#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <strings.h>

namespace dxfxchg {
namespace {

// The position of a key is its index in MappingSettings, so the order here has to match the
// setting indices and DefaultMappingSettings.
constexpr const char* kSettingKeys[SettingCount] = {
    "DEFAULT_TRACK_WIDTH", "OVERRIDE_TRACK_WIDTH", "DEFAULT_POUR_WIDTH", "OVERRIDE_POUR_WIDTH",
    "CONTINUATION_CAPTURE_RANGE", "UNITS_DIVISOR", "X_OFFSET", "Y_OFFSET"};

bool sameText(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    return strncasecmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
}

// One line of the file, taken apart.
struct IniLine {
    // Comment also stands for a blank line. NoEqual is a key without an equal sign, which the
    // readers of mappings treat as fatal.
    enum Kind { Comment, Section, Pair, NoEqual } kind = Comment;
    std::string section; // Section: the name ("" when missing)
    std::string key, value, rest;
};

// Splits a line into key, value and rest, where rest begins with the character that ended the
// value. With stopAtComma, "COMP_ORIGIN = 1.5, 2.5" gives the value "1.5" and the rest ", 2.5";
// without it a comma stays in the value, so a layer name may hold one. A blank ends the value in
// both modes.
IniLine parseLine(std::string text, bool stopAtComma) {
    // Characters beyond 254 are dropped before anything is parsed.
    if (text.size() > 254)
        text.resize(254);
    IniLine out;
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos || text[i] == ';')
        return out;
    if (text[i] == '[') {
        out.kind = IniLine::Section;
        // The name ends at a blank or at the closing bracket, which may be absent. A blank right
        // after the opening bracket gives an empty name.
        const size_t end = text.find_first_of(" \t\r\n]", i + 1);
        out.section = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
        return out;
    }
    const size_t keyEnd = text.find_first_of(" \t\r\n=", i);
    out.key = text.substr(i, keyEnd == std::string::npos ? std::string::npos : keyEnd - i);
    size_t j = keyEnd == std::string::npos ? text.size() : text.find_first_not_of(" \t", keyEnd);
    // With nothing behind the key, j is text.size(), where std::string yields a null character, so
    // the line counts as NoEqual. Trailing blanks give npos, which has to be tested before
    // indexing.
    if (j == std::string::npos || text[j] != '=') {
        out.kind = IniLine::NoEqual;
        return out;
    }
    out.kind = IniLine::Pair;
    j = text.find_first_not_of(" \t", j + 1);
    // An equal sign with nothing behind it is still a Pair, with an empty value.
    if (j == std::string::npos)
        return out;
    const size_t valueEnd = text.find_first_of(stopAtComma ? " \t\r\n;," : " \t\r\n;", j);
    out.value = text.substr(j, valueEnd == std::string::npos ? std::string::npos : valueEnd - j);
    if (valueEnd != std::string::npos)
        out.rest = text.substr(valueEnd);
    return out;
}

int settingIndex(const std::string& key) {
    for (int k = 0; k < SettingCount; ++k)
        if (sameText(key, kSettingKeys[k]))
            return k;
    return -1;
}

double numberAfterEqual(const IniLine& line) {
    // Text that is not a number, or an empty value, gives 0 and no error.
    return std::atof(line.value.c_str());
}

std::ifstream openMapping(const std::string& path) {
    // No mapping file was found or chosen: the message says which file is wanted.
    if (path.empty())
        FatalError("Unable to open the DXF mapping file qeldxf.ini: none was found beside the settings "
                   "or in the working folder, and none was chosen as the DXF Initialization File\n");
    // Binary mode may leave a carriage return at the end of a line; parseLine counts it among the
    // blanks.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        FatalError("Unable to open the DXF mapping file %s\n", path.c_str());
    return in;
}

// Each successful read replaces the settings, so the last file or section read wins.
void storeGlobals(const MappingSettings& settings) {
    mappingGlobals().settings = settings;
}

// Gives 0 for the all-layer names, the layer number for a full name or, failing that, a nickname,
// and -1 for a name the design does not know.
int32_t designLayer(const char* name) {
    if (sameText(name, "CONN") || sameText(name, "GLOBAL_LAYER") || sameText(name, "GLOBAL"))
        return 0;
    int32_t id = LevFind(name);
    if (id <= 0)
        id = LevNickFind(name);
    return id > 0 ? id : -1;
}

// The group number written after a comma behind the value.
int32_t groupAfterComma(const IniLine& line) {
    // Needs a line parsed with stopAtComma, since otherwise the comma is in the value.
    // "COMP_GROUP_KEEPIN_TOP = OUT, 3" gives 3; no comma gives 0.
    const size_t comma = line.rest.find(',');
    return comma == std::string::npos ? 0 : std::atoi(line.rest.c_str() + comma + 1);
}

// What a fixed key stands for. toHead puts its entry before others of the same DXF layer,
// component lets it take the running component settings, and group lets it take the number behind
// the comma.
struct KeyTarget {
    const char* key;
    const char* layer;
    uint16_t kind;
    int32_t subtype;
    bool toHead;
    bool component;
    bool group;
};

constexpr KeyTarget kKeyTargets[] = {
    {"BOARD_OUTLINE", "CONN", 14, 1, false, false, false},
    {"PLATED_MOUNTING_HOLES", "CONN", 4, 2, true, false, false},
    {"UNPLATED_MOUNTING_HOLES", "CONN", 4, 3, true, false, false},
    {"HEIGHT_RESTRICTED_TOP", "TOP", 14, 7, false, false, false},
    {"HEIGHT_RESTRICTED_BOT", "BOT", 14, 8, false, false, false},
    {"ROUTE_VIA_KEEPOUT_TOP", "TOP", 14, 20, false, false, false},
    {"ROUTE_VIA_KEEPOUT_BOT", "BOT", 14, 20, false, false, false},
    {"ROUTE_VIA_KEEPOUT_ALL", "CONN", 14, 20, false, false, false},
    {"ROUTE_KEEPOUT_TOP", "TOP", 14, 18, false, false, false},
    {"ROUTE_KEEPOUT_BOT", "BOT", 14, 18, false, false, false},
    {"ROUTE_KEEPOUT_ALL", "CONN", 14, 18, false, false, false},
    {"NO_VIA_TOP", "TOP", 14, 19, false, false, false},
    {"NO_VIA_BOT", "BOT", 14, 19, false, false, false},
    {"NO_VIA_ALL", "CONN", 14, 19, false, false, false},
    {"COMP_KEEPOUT_TOP", "TOP", 14, 4, false, false, false},
    {"COMP_KEEPOUT_BOT", "BOT", 14, 5, false, false, false},
    {"COMP_KEEPOUT_ALL", "CONN", 14, 6, false, false, false},
    {"COMP_GROUP_KEEPIN_ALL", "CONN", 14, 29, false, false, true},
    {"COMP_GROUP_KEEPIN_TOP", "TOP", 14, 30, false, false, true},
    {"COMP_GROUP_KEEPIN_BOT", "BOT", 14, 31, false, false, true},
    {"COMP_PADS_TOP", "TOP", 4, 21, false, true, false},
    {"COMP_PADS_BOT", "BOT", 4, 21, false, true, false},
    {"COMP_PADS_THRU", "TOP", 4, 22, false, true, false},
    {"PADSTACK_TOP", "TOP", 4, 37, false, true, false},
    {"PADSTACK_BOTTOM", "BOT", 4, 37, false, true, false},
    {"PADSTACK_SOLDERMASK_TOP", "SMT", 4, 37, false, true, false},
    {"PADSTACK_SOLDERMASK_BOTTOM", "SMB", 4, 37, false, true, false},
    {"PADSTACK_SOLDERMASK_BOTH", "SMT", 4, 38, false, true, false},
    {"COMP_SILKSCREEN_TOP", "SST", 7, 27, false, true, false},
    {"COMP_SILKSCREEN_BOT", "SSB", 7, 27, false, true, false},
};

// COMP_NAME, FOOTPRINT_NAME, COMP_ORIGIN and COMP_ROTATION, which apply to the lines after them.
struct ComponentSettings {
    // A new COMP_NAME leaves footprint, origin and rotation as they were, so each has to be given
    // again to change. An empty COMP_NAME ends the component: later entries carry no name, and
    // AttachComponent then clears the current one.
    std::string name, footprint;
    double originX = 0, originY = 0, rotation = 0;
    void applyTo(MappingEntry& e) const {
        e.compName = name;
        e.footprintName = footprint;
        e.originX = originX;
        e.originY = originY;
        e.rotation = rotation;
    }
};

// Returns true when the line was a component setting and is used up; otherwise the caller goes on
// to read it as a mapping.
bool readComponentSetting(const IniLine& line, ComponentSettings& c) {
    const bool isName = sameText(line.key, "COMP_NAME");
    if (isName || sameText(line.key, "FOOTPRINT_NAME")) {
        if (line.value.size() > 255)
            FatalError(isName ? "Component Name '%s' exceeds the maximum length of %d letters\n"
                              : "Footprint Name '%s' exceeds the maximum length of %d letters\n",
                       line.value.c_str(), 255);
        (isName ? c.name : c.footprint) = line.value;
        return true;
    }
    if (sameText(line.key, "COMP_ORIGIN")) {
        c.originX = std::atof(line.value.c_str());
        const size_t comma = line.rest.find(',');
        // Without a comma the y origin is 0, not the value from an earlier line.
        c.originY = comma == std::string::npos ? 0 : std::atof(line.rest.c_str() + comma + 1);
        return true;
    }
    if (sameText(line.key, "COMP_ROTATION")) {
        c.rotation = std::atof(line.value.c_str());
        return true;
    }
    return false;
}

[[noreturn]] void corruptLine(int lineNumber, const std::string& path, const char* why) {
    FatalError("Line number %d of the input file %s is corrupt\n%s\n", lineNumber, path.c_str(), why);
}

} // namespace

// Resolves a key in three steps: the fixed table, then the two prefixes that carry a layer name,
// then the key itself as a layer name with the section's kind and subtype. So TOP under [TRACKS]
// gives kind 2 and subtype 11. Both flags are outputs and are set whatever the caller put in them.
void ApplyKeyTarget(MappingEntry& e, const std::string& key, int32_t group, uint16_t sectionKind,
                    int32_t sectionSubtype, bool& component, bool& toHead) {
    const KeyTarget* target = nullptr;
    for (const KeyTarget& t : kKeyTargets)
        if (sameText(key, t.key))
            target = &t;
    // These values hold for keys outside the table, so a plain layer name takes the component
    // settings too.
    component = true;
    toHead = false;
    if (target) {
        e.layer = designLayer(target->layer);
        e.kind = target->kind;
        e.subtype = target->subtype;
        component = target->component;
        toHead = target->toHead;
        if (target->group)
            e.group = group;
    } else if (startsWithNoCase(key, "COMP_FREE_TRACK_")) {
        // 16 is the length of the prefix, as 12 is for COMP_COPPER_ below: COMP_COPPER_TOP looks
        // up the layer TOP.
        e.layer = designLayer(key.c_str() + 16);
        e.kind = 6;
        e.subtype = 10;
    } else if (startsWithNoCase(key, "COMP_COPPER_")) {
        e.layer = designLayer(key.c_str() + 12);
        e.kind = 14;
        e.subtype = 14;
    } else {
        e.layer = designLayer(key.c_str());
        e.kind = sectionKind;
        e.subtype = sectionSubtype;
    }
}

MappingSettings DefaultMappingSettings() {
    // In the order of kSettingKeys: the widths, the overrides and the capture range start at -1,
    // the units divisor and both offsets at 0.
    return {-1, -1, -1, -1, -1, 0, 0, 0};
}

MappingGlobals& mappingGlobals() {
    static MappingGlobals g;
    return g;
}

// Reads the whole file, as the [VERSION] section may stand anywhere in it. The first INI_VERSION
// inside that section counts; the same key elsewhere is ignored.
void CheckMappingVersion(const std::string& path) {
    std::ifstream in = openMapping(path);
    std::string text;
    bool inVersion = false, haveSection = false;
    std::string version;
    bool haveVersion = false;
    while (std::getline(in, text)) {
        const IniLine line = parseLine(text, false);
        if (line.kind == IniLine::Section) {
            inVersion = sameText(line.section, "VERSION");
            haveSection = haveSection || inVersion;
        } else if (line.kind == IniLine::Pair && inVersion && sameText(line.key, "INI_VERSION") && !haveVersion) {
            version = line.value;
            haveVersion = true;
        }
    }
    if (!haveSection)
        FatalError("The '%s' file does not have a [VERSION] section and is probably the wrong INI file for this "
                   "program.",
                   path.c_str());
    // Compared as text, so "2.0" is refused, and so is a section without the key, which leaves the
    // version empty.
    if (version != "2.00")
        FatalError("The '%s' file is the wrong version for this program.", path.c_str());
}

// Reads one named section, leaving layer, kind and subtype of its entries unresolved. If the
// section is absent, the result is empty and mappingGlobals keeps its settings.
std::optional<MappingList> ReadMappingSection(const std::string& path, const char* name) {
    std::ifstream in = openMapping(path);
    MappingSettings settings = DefaultMappingSettings();
    std::string text;
    bool found = false;
    int lineNumber = 0;
    // Settings met on the way are taken from other sections too, so values at the top of the file
    // apply. Other lines are passed over, even malformed ones.
    while (!found && std::getline(in, text)) {
        ++lineNumber;
        const IniLine line = parseLine(text, false);
        if (line.kind == IniLine::Section)
            found = sameText(line.section, name);
        else if (line.kind == IniLine::Pair)
            if (const int k = settingIndex(line.key); k >= 0)
                settings[size_t(k)] = numberAfterEqual(line);
    }
    if (!found) {
        LogWarning("%s does not contain a section '[%s]'\n", path.c_str(), name);
        return std::nullopt;
    }
    MappingList list;
    while (std::getline(in, text)) {
        ++lineNumber;
        const IniLine line = parseLine(text, false);
        // The next heading ends the section, so settings further down the file have no effect.
        if (line.kind == IniLine::Section)
            break;
        if (line.kind == IniLine::Comment)
            continue;
        if (line.kind == IniLine::NoEqual)
            FatalError("Equal sign is missing on line %d of %s\n", lineNumber, path.c_str());
        if (const int k = settingIndex(line.key); k >= 0) {
            settings[size_t(k)] = numberAfterEqual(line);
            continue;
        }
        // Unlike keys and section names, this value is matched with its case.
        if (line.value == "UNMAPPED_AUTOCAD_LAYERS")
            continue;
        MappingEntry e;
        e.dxfLayer = line.value.substr(0, 63);
        e.key = line.key.substr(0, 63);
        // Each entry keeps a copy of the settings as they stand at its line. A setting further
        // down changes later entries, while storeGlobals gets the final state.
        e.settings = settings;
        list.entries.push_back(std::move(e));
    }
    storeGlobals(settings);
    return list;
}

// Reads the whole file and resolves each mapping line to a design target. Entries of one DXF layer
// form a chain through next, whose head is the first of them in the list.
MappingList ReadImportMapping(const std::string& path) {
    std::ifstream in = openMapping(path);
    MappingSettings settings = DefaultMappingSettings();
    uint16_t sectionKind = 0;
    int32_t sectionSubtype = 0;
    ComponentSettings comp;
    MappingList list;
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        const IniLine line = parseLine(text, true);
        if (line.kind == IniLine::Comment)
            continue;
        if (line.kind == IniLine::Section) {
            struct {
                const char* name;
                uint16_t kind;
                int32_t subtype;
            } const sections[] = {{"TEXT", 1, 0},      {"LAYER", 7, 0},    {"COPPER", 14, 14},    {"TRACKS", 2, 11},
                                  {"OBSTACLE", 6, 10}, {"MECHANICAL", 7, 10}};
            if (line.section.empty())
                corruptLine(lineNumber, path, "Section Name is Missing");
            // The kind and subtype of the section before stay in force here. INI_VERSION is
            // skipped further down, as it would otherwise be looked up as a layer name.
            if (sameText(line.section, "VERSION"))
                continue;
            bool known = false;
            for (const auto& s : sections)
                if (sameText(line.section, s.name)) {
                    sectionKind = s.kind;
                    sectionSubtype = s.subtype;
                    known = true;
                }
            if (!known)
                corruptLine(lineNumber, path, "Unknown Section Name");
            continue;
        }
        if (line.kind == IniLine::NoEqual)
            FatalError("Equal sign is missing on line %d of %s\n", lineNumber, path.c_str());
        if (const int k = settingIndex(line.key); k >= 0) {
            settings[size_t(k)] = numberAfterEqual(line);
            continue;
        }
        if (sameText(line.key, "INI_VERSION"))
            continue;
        if (readComponentSetting(line, comp))
            continue;
        MappingEntry e;
        e.dxfLayer = line.value.substr(0, 63);
        e.key = line.key.substr(0, 63);
        e.settings = settings;
        bool component = true, toHead = false;
        ApplyKeyTarget(e, line.key, groupAfterComma(line), sectionKind, sectionSubtype, component, toHead);
        // The entry is still added with its negative layer, so the DXF layer is found in the list
        // later.
        if (e.layer < 0)
            LogWarning("The layer '%s' named on line %d of %s is not in the design; its entities are dropped\n",
                       line.key.c_str(), lineNumber, path.c_str());
        if (component)
            comp.applyTo(e);
        // Chain the entry behind the entries of the same DXF layer.
        int32_t head = -1;
        // Entries are appended and heads keep their index, so the first match is the head of the
        // chain.
        for (size_t i = 0; i < list.entries.size(); ++i)
            if (sameText(list.entries[i].dxfLayer, e.dxfLayer.c_str())) {
                head = int32_t(i);
                break;
            }
        // The push may move the vector's storage, so positions are kept as indices and references
        // are taken afterwards.
        list.entries.push_back(std::move(e));
        const int32_t added = int32_t(list.entries.size()) - 1;
        if (head >= 0) {
            int32_t last = head;
            while (list.entries[size_t(last)].next >= 0)
                last = list.entries[size_t(last)].next;
            list.entries[size_t(last)].next = added;
            if (toHead) {
                // The entry's contents go to the head of the chain, so that it is tried first.
                MappingEntry& a = list.entries[size_t(head)];
                MappingEntry& b = list.entries[size_t(added)];
                // The first swap exchanges whole entries including next; the second puts the links
                // back. For a chain 0, 2 and a new entry 3, index 0 then holds the new contents
                // and still leads to 2, which leads to 3 with the former head's contents. The
                // former head is thus tried last.
                std::swap(a, b);
                std::swap(a.next, b.next);
            }
        }
    }
    storeGlobals(settings);
    return list;
}

// Returns the head of the layer's chain, from which next leads to the others. The pointer goes
// into the list and lasts as long as its entries stay in place.
const MappingEntry* FindMappingByDxfLayer(const MappingList* list, const std::string& name) {
    if (!list)
        return nullptr;
    for (const MappingEntry& e : list->entries)
        if (sameText(e.dxfLayer, name.c_str()))
            return &e;
    return nullptr;
}

const MappingEntry* FindMappingByKey(const MappingList* list, const std::string& name) {
    if (!list)
        return nullptr;
    auto byKey = [&](const char* key) -> const MappingEntry* {
        for (const MappingEntry& e : list->entries)
            if (sameText(e.key, key))
                return &e;
        return nullptr;
    };
    // The name as given comes first, so an entry written under it wins over one under an alias.
    if (const MappingEntry* e = byKey(name.c_str()))
        return e;
    // Layer 0 is the all-layer layer whatever the design calls it.
    if (sameText(name, "CONN") || sameText(name, "GLOBAL"))
        return byKey("Global_Layer");
    // A design layer is also known by its nickname and its library name (BOTTOM as BOT).
    if (const int32_t lev = LevFind(name.c_str()); lev > 0) {
        uint8_t r[boarddb::LevRec::size];
        LevGet(lev, r);
        for (const auto field : {boarddb::LevRec::nickname, boarddb::LevRec::libraryName})
            if (const int32_t id = boarddb::getField(r, field)) {
                const char* text = NameStr(NameId(id));
                // An empty name is not tried, as it would match an entry whose key is empty.
                if (text && *text)
                    if (const MappingEntry* e = byKey(text))
                        return e;
            }
    }
    return nullptr;
}

} // namespace dxfxchg

namespace dxfxchg {

// Runs a file that names a DXF file for each target, calling back in line order. Settings go to
// onSetting at once, so they apply to the imports after them. Section headings are checked but do
// not affect the target.
void RunListFile(const std::string& path, const std::function<void(int setting, double value)>& onSetting,
                 const std::function<void(const std::string& dxf, const MappingEntry& target, uint16_t cls)>& importFile) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        FatalError("Unable to open %s\n", path.c_str());
    ComponentSettings comp;
    // Imports that take a component go to U1 until a COMP_NAME line says otherwise.
    comp.name = "U1";
    int32_t layer = 0;
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        const IniLine line = parseLine(text, true);
        if (line.kind == IniLine::Comment)
            continue;
        if (line.kind == IniLine::Section) {
            bool known = false;
            for (const char* name : {"TEXT", "LAYER", "COPPER", "TRACKS", "OBSTACLE", "MECHANICAL"})
                known = known || sameText(line.section, name);
            if (line.section.empty())
                corruptLine(lineNumber, path, "Section Name is Missing");
            if (!known)
                corruptLine(lineNumber, path, "Unknown Section Name");
            continue;
        }
        if (line.kind == IniLine::NoEqual)
            FatalError("Equal sign is missing on line %d of %s\n", lineNumber, path.c_str());
        if (const int k = settingIndex(line.key); k >= 0) {
            onSetting(k, numberAfterEqual(line));
            continue;
        }
        if (readComponentSetting(line, comp))
            continue;
        if (line.value.size() > 255)
            FatalError("The AutoCAD DXF name '%s' is too long\n", line.value.c_str());
        MappingEntry target;
        target.layer = layer;
        bool component = false, toHead = false;
        // Kind 7 and subtype 0 stand in for the section's values, whatever heading the line is
        // under.
        ApplyKeyTarget(target, line.key, groupAfterComma(line), 7, 0, component, toHead);
        if (target.layer < 0)
            target.layer = layer; // the design layer stays as the line before left it
        // Carried to the next line, where it is used if that key names no known layer. Before the
        // first target it is 0, the all-layer layer.
        layer = target.layer;
        // Turns the mapping's kind and subtype into those of a whole-file import, plus a class.
        // COMP_PADS_TOP comes from the table as kind 4, subtype 21 and goes out as kind 7, class
        // 4; COMP_SILKSCREEN_TOP goes out as kind 7, class 7. Plain layer names end in the last
        // branch with class 0.
        uint16_t cls = 0;
        if (target.kind == 14)
            cls = 8;
        else if (target.subtype == 2 || target.subtype == 3)
            target.kind = 4;
        else if (target.kind == 6)
            cls = 0;
        else if (target.subtype == 21 || target.subtype == 22 || target.subtype == 37 || target.subtype == 38) {
            target.kind = 7;
            cls = 4;
        } else if (target.subtype == 27) {
            target.kind = 7;
            cls = 7;
        } else {
            target.kind = 7;
            target.subtype = 0;
        }
        target.dxfLayer = line.value;
        target.key = line.key;
        if (component)
            comp.applyTo(target);
        importFile(line.value, target, cls);
    }
}

} // namespace dxfxchg
