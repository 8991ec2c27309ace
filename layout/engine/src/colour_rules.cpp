/*
 * Turns stored colour rules and error markers into display text, loads and saves colour schemes,
 * checks new errors against authorised markers, and fills the net and padstack lists of dialogs. A
 * colour rule goes from its class and sub-kind to a catalogue id, and that id leads both to the
 * catalogue text and to the fixed name in one static table. Error descriptions are built from
 * small helpers that check a record number against the counts in the design header. Record numbers
 * start at 1, while the rule index given to ColorRuleDescribe starts at 0.
 */
#include "pcb/colour_rules.h"
#include "pcb/file_commands.h"

#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "engine_internal.h"

#include "boarddb/args.h"
#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/file_names.h"
#include "boarddb/footprints.h"
#include "boarddb/lang.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/thru_rec.h"
#include "platform/log.h"

#include <cstring>
#include <string>

namespace pcb {

// A bit mask read by DlgFillPadstackCombo: 1 lets ordinary padstacks through, 2 lets test points
// through, 3 both. At the initial 0 that list comes out empty, so the mask has to be set before
// the list is filled.
int16_t padstackKindFilter = 0;

namespace {

using namespace boarddb;

// The id for a rule that no case or table row matches. The name table has no row with this id, so
// ColorRuleTableName answers an empty string for it.
constexpr int kUnknownRule = 55164;

// Strips spaces and tabs only; a text made of nothing else comes back empty.
std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// The catalogue text with its first "%s" replaced by the argument; no printf on file texts.
std::string withArgument(int id, const std::string& argument) {
    std::string text = engineText(id);
    // A text without the placeholder comes back unchanged. A percent sign inside the argument is
    // copied as plain text.
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

// Never returns null: id 0 and a failed lookup both give an empty string, so callers can build a
// std::string from the result directly.
const char* nameText(int32_t id) {
    const char* s = id ? NameStr(NameId(id)) : nullptr;
    return s ? s : "";
}

// Maps a rule's class and sub-kind to its catalogue id. perLayer is always written; it turns false
// for classes 0, 8, 10 and 11, whose descriptions get no layer suffix.
int32_t catalogueOf(int kind, int subKind, bool& perLayer) {
    perLayer = true;
    switch (kind) {
    case 0: perLayer = false; return 55120;
    case 1: return 55112;
    case 2: return 55114;
    case 3: return 55132;
    case 4: return 55154;
    case 5:
        for (const ColourRuleName& r : colourRuleNames())
            if (r.kind == 5 && r.subKind == subKind)
                return r.catalogueId;
        // Sub-kind 22 stands for every obstacle kind; other sub-kinds come from newer or damaged
        // files. Both are named as an obstacle rule the table does not name.
        return kUnknownRule;
    // Sub-kind 0 and sub-kinds without a row share the general text id below, so unlike class 5
    // this class never ends as an unknown rule. Sub-kind 4 finds 51686, for example, while
    // sub-kind 9 falls through to 51623.
    case 6:
        for (const ColourRuleName& r : colourRuleNames())
            if (r.kind == 6 && r.subKind == subKind && subKind != 0)
                return r.catalogueId;
        return 51623;
    case 7: return 55150;
    case 8: perLayer = false; return 55152;
    case 9: return 55122;
    case 10: perLayer = false; return 55124;
    case 11: perLayer = false; return 55126;
    case 12: return 55156;
    default: return kUnknownRule;
    }
}

// Gives the component name in quotes, with a dot and the pin name when the pin exists: "U1.3", or
// "U1" when the pin number is out of range. A component number out of range gives an empty string
// without quotes.
std::string componentPin(int32_t comp, int32_t pin) {
    const DbRec h = detail::designHeader();
    if (comp < 1 || comp > h.compCount)
        return "";
    uint8_t c[CompRec::size];
    CompGet(comp, c);
    std::string text = "\"";
    text += nameText(getField(c, CompRec::name));
    const int16_t fp = getField(c, CompRec::footprint);
    // The footprint number must be checked before SymPads is asked for its pad count, so the order
    // of these conditions matters.
    if (fp >= 1 && fp <= h.footprintCount && pin >= 1 && pin <= SymPads(fp)) {
        uint8_t pad[SymPad::size];
        SymGetPad(c, pin, pad);
        text += ".";
        text += nameText(getField(pad, SymPad::pinName));
    }
    return text + "\"";
}

// Returns an empty string for a net number outside 1 to netCount, so callers may pass a number
// straight from a record.
std::string netName(int32_t net) {
    const DbRec h = detail::designHeader();
    if (net < 1 || net > h.netCount)
        return "";
    return nameText(getField(static_cast<const uint8_t*>(NetGetPtr(net)), NetRec::name));
}

// Adds to the component and pin text the nets of the connections that end at this pin, found by
// walking the component's own connection chain.
std::string describeComponent(int32_t comp, int32_t pin, bool withNets) {
    std::string text = componentPin(comp, pin);
    if (!withNets)
        return text;
    // No net can equal -1, because the cast below yields 0 to 65535. The first connection found at
    // the pin is therefore always reported.
    int32_t firstNet = -1;
    std::vector<uint8_t> r(static_cast<size_t>(ConnRec::bufferSize));
    for (int32_t c = ConnCompFirst(comp); c != 0; c = ConnCompNext(comp, c)) {
        ConnGet(c, r.data());
        // Either end of a connection may be the one on this pin, so component and pin are tested
        // as a pair at each end. Testing them separately would accept a connection that merely
        // touches another pin of the component.
        const bool atPin = (getField(r.data(), ConnRec::fromComp) == comp && getField(r.data(), ConnRec::fromPin) == pin) ||
                           (getField(r.data(), ConnRec::toComp) == comp && getField(r.data(), ConnRec::toPin) == pin);
        const int32_t net = uint16_t(getField(r.data(), ConnRec::net));
        // A pin usually has several connections of the same net. With nets 4, 4 and 7 at the pin,
        // the second 4 is skipped and the text names 4 and 7.
        if (!atPin || net == firstNet)
            continue;
        if (firstNet < 0)
            firstNet = net;
        text += "   Net \"" + netName(net) + "\"";
    }
    return text;
}

// One object of an error marker; false for a kind that is not described.
bool describeObject(int kind, int32_t id, int32_t pin, std::string& out) {
    // The id comes from a marker and may no longer match a record. The kinds handled here then use
    // a catalogue text instead and still return true; false is kept for kinds without a case.
    const DbRec h = detail::designHeader();
    switch (kind) {
    case 2:
    case 12:
        if (id >= 1 && id <= h.connCount) {
            std::vector<uint8_t> r(static_cast<size_t>(ConnRec::bufferSize));
            ConnGet(id, r.data());
            out = ErrorConnDescribe(r.data());
        } else
            out = engineText(55481);
        return true;
    case 3:
    case 13:
        if (id >= 1 && id <= h.obsCount)
            out = withArgument(55446, nameText(getField(static_cast<const uint8_t*>(ObsGetPtr(id)), ObsRec::name)));
        else
            out = engineText(55482);
        return true;
    case 5:
    case 14:
        if (id >= 1 && id <= h.textCount) {
            uint8_t t[TextRec::size];
            TextGet(id, t);
            out = withArgument(55413, reinterpret_cast<const char*>(bytesAt(t, TextRec::text)));
        } else
            out = engineText(55415);
        return true;
    // The id is first taken as a component's uid and only then as a record number. With id 7, a
    // component at position 3 whose uid is 7 wins over the component at position 7. The fallback
    // by position leaves out the nets.
    case 10: {
        for (int32_t c = 1; c <= h.compCount; ++c)
            if (getField(static_cast<const uint8_t*>(CompGetPtr(c)), CompRec::uid) == id) {
                out = describeComponent(c, pin, true);
                return true;
            }
        out = id >= 1 && id <= h.compCount ? describeComponent(id, pin, false) : engineText(55480);
        return true;
    }
    default:
        return false;
    }
}

// One bit for each marker field that equalIn can compare, so that an error type's comparison rule
// fits in one mask.
enum Field : uint32_t {
    F_TYPE = 1, F_X = 2, F_Y = 4, F_LAYER = 8, F_ID1 = 16, F_ID2 = 32, F_KIND1 = 64, F_KIND2 = 128,
    F_PIN1 = 256, F_PIN2 = 512, F_V1 = 1024, F_V2 = 2048
};
constexpr uint32_t XY = F_X | F_Y;

// Chooses which fields must agree for two errors of this type to count as the same one. Type 9
// gives 1 + 6 + 8 + 256 = 271: type, position, layer and first pin. The value 0 means the type is
// unknown.
uint32_t comparedFields(int type) {
    switch (type) {
    case 1: return F_TYPE | XY | F_LAYER | F_KIND2 | F_PIN1 | F_PIN2;
    case 2: case 3: case 5: return F_TYPE | F_ID2 | XY | F_LAYER | F_KIND2 | F_PIN1 | F_PIN2;
    case 4: return F_TYPE | F_ID2 | XY | F_LAYER | F_KIND2;
    case 6: return F_TYPE | F_ID2 | XY | F_LAYER | F_KIND2 | F_PIN2;
    case 7: return XY | F_LAYER | F_KIND2 | F_PIN1 | F_PIN2;
    case 8: return F_TYPE | F_ID1 | XY | F_LAYER | F_KIND1 | F_PIN1;
    case 9: return F_TYPE | XY | F_LAYER | F_PIN1;
    case 10: return F_TYPE | F_ID1 | XY | F_KIND1 | F_KIND2 | F_PIN1 | F_PIN2;
    case 11: case 12: return F_TYPE | XY | F_KIND1 | F_KIND2 | F_PIN1 | F_PIN2;
    case 13: return F_TYPE | XY | F_LAYER | F_KIND1 | F_PIN1;
    case 14: return F_TYPE | F_ID1 | F_ID2 | XY | F_LAYER | F_KIND1 | F_KIND2;
    case 15: case 27: case 29: return F_TYPE | F_ID1 | XY | F_LAYER | F_KIND1;
    case 16: return F_TYPE | F_ID1 | XY | F_KIND1 | F_PIN1;
    case 17: case 25: return F_TYPE | F_ID1 | F_ID2 | XY | F_LAYER | F_KIND1 | F_KIND2 | F_PIN1 | F_PIN2;
    case 18: return F_TYPE | F_ID1 | XY | F_KIND1 | F_V1;
    case 19: case 28: case 33: return F_TYPE | XY | F_LAYER | F_KIND1 | F_KIND2 | F_PIN1 | F_PIN2;
    case 20: return F_TYPE | XY | F_LAYER | F_PIN1 | F_PIN2 | F_V2;
    case 21: case 22: return F_TYPE | F_ID1 | XY | F_LAYER | F_KIND1 | F_KIND2 | F_PIN1;
    case 23: return F_TYPE | F_ID1 | XY | F_LAYER | F_KIND1 | F_PIN1;
    case 24: return F_TYPE | F_ID1 | XY | F_LAYER | F_KIND1 | F_KIND2 | F_PIN1 | F_PIN2 | F_V1;
    case 26: return F_TYPE | XY | F_LAYER | F_KIND1 | F_KIND2 | F_PIN1;
    case 30: return F_TYPE | F_ID1 | F_ID2 | XY | F_LAYER | F_KIND1 | F_KIND2 | F_PIN1 | F_PIN2 | F_V1 | F_V2;
    case 31: return F_TYPE | F_ID1 | XY | F_LAYER | F_KIND1 | F_KIND2 | F_PIN1 | F_V2;
    case 32: return F_TYPE | F_ID1 | XY | F_LAYER | F_KIND1 | F_KIND2 | F_PIN1 | F_PIN2;
    default: return 0;
    }
}

// A field whose bit is clear counts as equal. An empty mask would thus match everything, which is
// why DrcErrorIsKnownGood returns before calling this with 0.
bool equalIn(const uint8_t* a, const uint8_t* b, uint32_t fields) {
    auto same = [&](auto field) { return getField(a, field) == getField(b, field); };
    return (!(fields & F_TYPE) || same(ErrorRec::errorType)) && (!(fields & F_X) || same(ErrorRec::x)) &&
           (!(fields & F_Y) || same(ErrorRec::y)) && (!(fields & F_LAYER) || same(ErrorRec::layer)) &&
           (!(fields & F_ID1) || same(ErrorRec::first)) && (!(fields & F_ID2) || same(ErrorRec::second)) &&
           (!(fields & F_KIND1) || same(ErrorRec::firstKind)) && (!(fields & F_KIND2) || same(ErrorRec::secondKind)) &&
           (!(fields & F_PIN1) || same(ErrorRec::firstOffset)) && (!(fields & F_PIN2) || same(ErrorRec::secondOffset)) &&
           (!(fields & F_V1) || same(ErrorRec::measured)) && (!(fields & F_V2) || same(ErrorRec::checked));
}

// The colour scheme's file dialog: it starts at the scheme last used, else at the design's name
// with ".COL".
std::string chooseScheme(const char* nameBuffer, bool save, const char* title) {
    // Returns the chosen path. Both callers take an empty result as a cancelled dialog.
    std::string proposed = preferences().COLORSCHEME_FILENAME;
    if (proposed.empty())
        proposed = PathReplaceExtension(nameBuffer, ".COL");
    return UFileChoose(save, title, "Color Scheme|*.COL", ".COL", proposed);
}

} // namespace

// The table is built on the first call and lives until the program ends, so references to it stay
// valid. Lookups go by class and sub-kind or by catalogue id and take the first match, so a new
// row needs a unique value for both.
const std::vector<ColourRuleName>& colourRuleNames() {
    static const std::vector<ColourRuleName> table = {
        {55120, 971, "Background", 0, 0, 1},         {55112, 968, "Default", 1, 0, 0},
        {55154, 994, "Traces", 4, 0, 0},             {55114, 1002, "Via", 2, 0, 0},
        {55156, 985, "Free Via", 12, 0, 0},          {55132, 996, "Pads", 3, 0, 0},
        {55126, 986, "Display Grid", 11, 0, 1},      {55122, 980, "DRC Errors", 9, 0, 0},
        {55152, 979, "DRC Boundary", 8, 0, 1},       {55124, 977, "Datum", 10, 0, 1},
        {55150, 991, "Highlight", 7, 0, 0},          {51615, 984, "Free Trace", 5, 0, 0},
        {51620, 975, "Copper", 5, 1, 0},             {55180, 976, "Copper Pour", 5, 18, 0},
        {51625, 972, "Board Outline", 5, 4, 0},      {51635, 970, "Avoid", 5, 2, 0},
        {51630, 1003, "Via Keep Out", 5, 3, 0},      {51640, 1001, "Trace/Via Keep Out", 5, 5, 0},
        {51690, 1000, "Trace Keep Out", 5, 20, 0},   {51650, 978, "Detail", 5, 7, 0},
        {51655, 989, "Height Keep In", 5, 8, 0},     {51660, 990, "Height Keep Out", 5, 9, 0},
        {51698, 987, "Parts Keep In", 5, 13, 0},     {51693, 988, "Parts Keep Out", 5, 14, 0},
        {51665, 998, "Place Outline", 5, 10, 0},     {51670, 992, "Insertion Outline", 5, 11, 0},
        {51675, 993, "Matrix", 5, 12, 0},            {55125, 969, "Copper Void", 5, 17, 0},
        {51623, 983, "Text", 6, 0, 0},               {51680, 999, "Reference Designator", 6, 1, 0},
        {51682, 981, "Footprint Name", 6, 2, 0},     {51684, 995, "Package Name", 6, 3, 0},
        {51686, 997, "Pin Name", 6, 4, 1},           {51633, 973, "Part Detail", 6, 5, 0},
        {51688, 974, "Part Value", 6, 7, 0},         {51643, 982, "Footprint Detail", 6, 6, 0},
    };
    return table;
}

// The cast keeps the low 16 bits, so an id that went through a signed 16-bit value is still found:
// -10416 becomes 55120 again. An id without a row gives an empty string.
std::string ColorRuleTableName(int catalogueId) {
    for (const ColourRuleName& r : colourRuleNames())
        if (r.catalogueId == uint16_t(catalogueId))
            return r.text;
    return "";
}

// Builds two parallel names for a rule, text from the message catalogue and tableName from the
// static table, and gives both the same layer suffix.
ColourRuleDescription ColorRuleDescribe(int index) {
    ColourRuleDescription d;
    uint8_t rule[ColorRec::size];
    // The caller counts rules from 0, the database from 1.
    DbColorGet(index + 1, rule);
    d.colour = int32_t(getField(rule, ColorRec::value));
    const int kind = getField(rule, ColorRec::objectClass), subKind = getField(rule, ColorRec::subKind);
    bool perLayer = true;
    const int32_t id = catalogueOf(kind, subKind, perLayer);
    // Trailing blanks have to go before the suffix is added, since the suffix brings its own
    // leading space.
    d.text = trimRight(engineText(id));
    d.tableName = ColorRuleTableName(id);
    if (perLayer) {
        const int layer = getField(rule, ColorRec::layer);
        std::string suffix;
        // Layer 255 stands for any layer, so a via rule there gets the table name "Via (Any
        // layer)". A layer number above the design's layer count matches no branch and leaves the
        // suffix empty.
        if (layer == 255)
            suffix = " (Any layer)";
        else if (layer == 0 && kind != 4)
            suffix = " (Global Layer)";
        else if (layer <= detail::designHeader().layerCount) {
            uint8_t lev[LevRec::size];
            LevGet(layer, lev);
            suffix = std::string(" ") + nameText(getField(lev, LevRec::name));
        }
        d.text += suffix;
        d.tableName += suffix;
    }
    d.perLayer = perLayer ? 1 : 0;
    return d;
}

// Returns 0 both when the dialog is cancelled and when the load fails; only the failure shows a
// message.
int ColorSchemeLoad() {
    const std::string chosen = chooseScheme(LoadFilename, false, "Load Color Scheme");
    if (chosen.empty())
        return 0;
    // The path is stored before the load is tried, so the next dialog proposes it even if this
    // load fails. A cancelled dialog leaves the earlier path in place.
    preferences().COLORSCHEME_FILENAME = chosen;
    const int loaded = DbLoad(chosen.c_str(), DbLoadColourScheme);
    if (loaded == 0) {
        const std::string text = "Unable to load " + chosen + ".";
        UMessageInfo(text);
    }
    // The mode restart needs an open window and does not depend on the load result.
    if (engine().currentWindow)
        URestartMode();
    return loaded;
}

// Follows the same steps as ColorSchemeLoad, with the same double meaning of 0, but needs no mode
// restart because saving leaves the colours as they are.
int ColorSchemeSave() {
    const std::string chosen = chooseScheme(SaveFilename, true, "Save Color Scheme");
    if (chosen.empty())
        return 0;
    preferences().COLORSCHEME_FILENAME = chosen;
    const int saved = DbSave(chosen.c_str(), DbSaveColourScheme);
    if (saved == 0)
        UMessageInfo("Unable to save " + chosen + ".");
    return saved;
}

// Joins the from end, a separator, the to end and the net name. An end whose component number is
// below 1 has no component, so a catalogue text takes its place.
std::string ErrorConnDescribe(const void* conn) {
    const int16_t from = getField(conn, ConnRec::fromComp), to = getField(conn, ConnRec::toComp);
    std::string out = from < 1 ? engineText(55424) : componentPin(from, getField(conn, ConnRec::fromPin));
    out += engineText(55426);
    out += to < 1 ? engineText(55427) : componentPin(to, getField(conn, ConnRec::toPin));
    out += withArgument(55428, netName(uint16_t(getField(conn, ConnRec::net))));
    return out;
}

// The first object decides: if its kind is not described the result is empty, even when the second
// could be. If only the second is not described, the first stands alone.
std::string ErrorObjectsDescribe(const void* error) {
    std::string first;
    if (!describeObject(getField(error, ErrorRec::firstKind), getField(error, ErrorRec::first),
                        getField(error, ErrorRec::firstOffset), first))
        return "";
    // Each part is cut to 255 bytes, so the joined text is at most 255 + 2 + 255 = 512. Taking the
    // minimum keeps resize from padding a shorter text with null characters.
    first.resize(std::min<size_t>(first.size(), 255));
    std::string second;
    if (describeObject(getField(error, ErrorRec::secondKind), getField(error, ErrorRec::second),
                       getField(error, ErrorRec::secondOffset), second)) {
        second.resize(std::min<size_t>(second.size(), 255));
        first += "; " + second;
    }
    return first;
}

// Returns 1 when an authorised marker agrees with this error in the fields that count for its
// type, otherwise 0. An unknown type is reported and treated as not authorised.
int DrcErrorIsKnownGood(const void* error) {
    const DbRec h = detail::designHeader();
    const int type = getField(error, ErrorRec::errorType);
    const uint32_t fields = comparedFields(type);
    if (fields == 0) {
        // A batch run has nobody to answer a box: the log says it instead.
        if (batchRun())
            platform::logLine("Unknown error kind " + std::to_string(type));
        else
            host().messageBox(BoxKind::Information, "Unknown error kind", "Information");
        return 0;
    }
    for (int32_t e = h.errorCount; e >= 1; --e) {
        uint8_t marker[ErrorRec::size];
        DbErrorGet(e, marker);
        // Markers without the authorised flag are passed over, so an error that was merely
        // recorded before is still reported as new.
        if ((getField(marker, ErrorRec::flags) & ErrorFlagAuthorised) &&
            equalIn(static_cast<const uint8_t*>(error), marker, fields))
            return 1;
    }
    return 0;
}

// Pairs each net name with its record number. The numbers start at 1, so the entry at position 0
// carries net 1.
std::vector<std::pair<std::string, int32_t>> DlgFillNetCombo() {
    std::vector<std::pair<std::string, int32_t>> items;
    const DbRec h = detail::designHeader();
    for (int32_t n = 1; n <= h.netCount; ++n)
        items.emplace_back(netName(n), n);
    return items;
}

// Entries carry the padstack's record number because skipped padstacks make list position and
// number differ.
std::vector<std::pair<std::string, int32_t>> DlgFillPadstackCombo() {
    std::vector<std::pair<std::string, int32_t>> items;
    const DbRec h = detail::designHeader();
    for (int32_t p = 1; p <= h.padstackCount; ++p) {
        // A padstack counts as defined once one layer has a definition; the loop stops at the
        // first. Those with none are left out.
        bool defined = false;
        for (int32_t l = 1; l <= h.layerCount && !defined; ++l)
            defined = ThruIsDefined(p, l) == 1;
        if (!defined)
            continue;
        uint8_t r[ThruRec::size];
        ThruGet(p, r);
        const bool testPoint = getField(r, ThruRec::flags) & ThruFlagTestPoint;
        // Each padstack is either a test point or not, so exactly one of the two filter bits
        // decides about it.
        if (((padstackKindFilter & 2) && testPoint) || ((padstackKindFilter & 1) && !testPoint))
            items.emplace_back(nameText(getField(r, ThruRec::name)), p);
    }
    return items;
}

// For either Gerber name the answer comes from the preference, not from the argument: "GERBER"
// returns "EXTENDED GERBER" when the preference is 1. Other texts come back unchanged. Each call
// shows the message.
std::string PPGetGerberPref(const std::string& text) {
    UMessageInfo("Use obsolete function PPGetGerberPref.");
    if (text == "EXTENDED GERBER" || text == "GERBER")
        return preferences().EXTENDED_GERBER == 1 ? "EXTENDED GERBER" : "GERBER";
    return text;
}

} // namespace pcb
