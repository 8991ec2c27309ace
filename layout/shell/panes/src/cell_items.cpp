// Cells of the spreadsheet panes: display texts, typed text to values, drop-down lists.
#include "pcb/panes/cell_items.h"

#include "pcb/panes/library_rows.h"

#include "pcb/angle_text.h"
#include "pcb/commands.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "pcb/dialogs/colour_palette.h"

#include "boarddb/units.h"

#include <cctype>
#include <climits>
#include <set>

namespace pcb::panes {

using namespace boarddb;

SheetCell textCell(int field, int valueKind, const std::string& text, CellList list) {
    SheetCell c;
    c.field = field;
    c.valueKind = valueKind;
    c.text = text;
    c.list = list;
    return c;
}

// Holds the value as a plain integer; `valueKind` matters when text is typed, where acceptText
// refuses negative numbers for kind 2.
SheetCell numberCell(int field, int valueKind, int32_t value) {
    SheetCell c;
    c.type = CellType::Number;
    c.field = field;
    c.valueKind = valueKind;
    c.value = value;
    return c;
}

// The value is in the design's base units; displayText and acceptText convert it to and from the
// units shown. `signedValue` is handed to that conversion when text is typed.
SheetCell coordCell(int field, bool signedValue, int32_t value) {
    SheetCell c;
    c.type = CellType::Coord;
    c.field = field;
    c.signedValue = signedValue;
    c.value = value;
    return c;
}

SheetCell rotationCell(int field, int32_t minutes) {
    SheetCell c;
    c.type = CellType::Rotation;
    c.field = field;
    c.value = minutes;
    return c;
}

SheetCell checkCell(int field, bool on) {
    SheetCell c;
    c.type = CellType::Check;
    c.field = field;
    c.check = on;
    return c;
}

SheetCell colourCell(int field, uint32_t colour) {
    SheetCell c;
    c.type = CellType::Colour;
    c.field = field;
    // Only the low 24 bits are kept, so 0xFF102030 is stored as 0x102030 and the value is never
    // negative.
    c.value = int32_t(colour & 0xFFFFFFu);
    return c;
}

// `hideValue` blanks texts, numbers and coordinates only; rotations, check boxes and colours show
// their value regardless. A coordinate also shows nothing while no design is open. A check box
// gives "1" or "0", the same texts acceptText takes back.
std::string displayText(const SheetCell& c) {
    switch (c.type) {
    case CellType::Text:
        return c.hideValue ? std::string() : c.text;
    case CellType::Number:
        return c.hideValue ? std::string() : std::to_string(c.value);
    case CellType::Coord:
        return c.hideValue || !designOpen() ? std::string() : std::string(BaseToStr(c.value));
    case CellType::Rotation:
        return FormatRotation(int16_t(c.value));
    case CellType::Check:
        return c.check ? "1" : "0";
    case CellType::Colour:
        return dialogs::colourHexText(uint32_t(c.value));
    }
    return {};
}

namespace {

// Only blanks and tabs at the end go; those in front stay, so "  R1 " becomes "  R1".
std::string stripped(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t'))
        --n;
    return s.substr(0, n);
}

// The leading decimal number as `atoi` reads it (blanks, a sign, digits, the rest ignored);
// nothing when there are no digits or the number does not fit 32 bits.
bool leadingNumber(const std::string& s, int32_t& out) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool minus = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        minus = s[i++] == '-';
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i])))
        return false;
    int64_t v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        v = v * 10 + (s[i] - '0');
        // The limit is one above INT_MAX so that the digits of -2147483648 get through; the range
        // check after the sign is applied refuses the same digits without a minus. Stopping here
        // also keeps the 64-bit sum from overflowing on a long run of digits.
        if (v > int64_t(INT_MAX) + 1)
            return false;
    }
    v = minus ? -v : v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    out = int32_t(v);
    return true;
}

} // namespace

// Converts typed text into the cell's value by the cell's type. The cell is written only after its
// checks have passed, so a refusal (false) leaves the old value in place. Whether a name belongs
// to the cell's drop-down list is not tested here.
bool acceptText(SheetCell& c, const std::string& typed) {
    const std::string t = stripped(typed);
    switch (c.type) {
    case CellType::Text:
        // Kind 4 must not be empty, and since the text is already stripped, one made only of
        // blanks is refused too.
        if (c.valueKind == 4 && t.empty())
            return false;
        c.text = t;
        return true;
    case CellType::Number: {
        int32_t v = 0;
        // A number that reads as 0 must be exactly "0" (so "00" and "x" are refused).
        if (t != "0" && (!leadingNumber(t, v) || v == 0))
            return false;
        if (c.valueKind == 2 && v < 0)
            return false;
        c.value = v;
        return true;
    }
    case CellType::Coord: {
        if (t.empty() || !designOpen())
            return false;
        const int32_t v = UiUnitsToBase(t.c_str(), c.signedValue ? 1 : 0);
        // DbNoValue is the conversion's mark for a text it could not read, so it must not be
        // stored as a coordinate.
        if (v == DbNoValue)
            return false;
        c.value = v;
        return true;
    }
    case CellType::Rotation: {
        int16_t minutes = 0;
        // Only a result of 1 from ParseRotation counts as success; `minutes` is not used
        // otherwise.
        if (t.empty() || ParseRotation(t, minutes) != 1)
            return false;
        c.value = minutes;
        return true;
    }
    case CellType::Check:
        if (t != "0" && t != "1")
            return false;
        c.check = t == "1";
        return true;
    case CellType::Colour:
        if (const std::optional<uint32_t> colour = dialogs::colourFromHexText(t)) {
            c.value = int32_t(*colour);
            return true;
        }
        return false;
    }
    return false;
}

// Pairs each shape type's number with its label, in the order the drop-down list shows them. The
// numbers have gaps (2, 6 and 12 are absent), so a position in the table is not a type number:
// search by `kind`. The table is built at the first call and lives on, so the reference stays
// valid.
const std::vector<ShapeKindName>& shapeKindNames() {
    static const std::vector<ShapeKindName> table = {{0, "Free Trace"},        {1, "Copper"},
                                                     {3, "Via Keep Out"},      {4, "Board Outline"},
                                                     {5, "Trace/Via Keepout"}, {7, "Detail"},
                                                     {8, "Height Keep In"},    {9, "Height Keep Out"},
                                                     {10, "Place outline"},    {11, "Insertion outline"},
                                                     {13, "Parts Keep In"},    {14, "Parts Keep Out"},
                                                     {17, "Copper Void"},      {18, "Copper Pour"},
                                                     {20, "Trace Keep Out"},   {22, "Other"}};
    return table;
}

namespace {
struct TypeName {
    int type;
    const char* name;
};
// The order is that of the drop-down list, not of the numbers, so both lookups search the table
// instead of indexing it.
constexpr TypeName textTypes[] = {{0, "Free"},         {1, "Reference Designator"},
                                  {7, "Part Value"},   {5, "Custom Properties"},
                                  {3, "Package Name"}, {2, "Footprint Name"}};
} // namespace

// A number without a label shows as "Free", while textTypeFromName gives -1 for an unknown name.
// The two are therefore not inverse for unlisted numbers: type 4 shows "Free", which reads back as
// 0.
std::string textTypeName(int type) {
    for (const TypeName& t : textTypes)
        if (t.type == type)
            return t.name;
    return "Free";
}

// The match is exact, letter case included.
int textTypeFromName(const std::string& name) {
    for (const TypeName& t : textTypes)
        if (name == t.name)
            return t.type;
    return -1;
}

// Layer 0 is answered before the database is read. A number below 0 or above the layer count gives
// an empty name instead of reaching LevGet.
std::string layerNameOrGlobal(int layer) {
    if (layer == 0)
        return "Global Layer";
    DbRec h;
    DbGet(&h);
    if (layer < 0 || layer > h.layerCount)
        return {};
    uint8_t lev[LevRec::size] = {};
    LevGet(layer, lev);
    return NameStr(NameId(getField(lev, LevRec::name)));
}

// Builds the choices afresh from the design's current records at each call, in record order unless
// a case says otherwise. `footprintView` affects only the shape kinds.
std::vector<std::string> dropDownList(CellList list, bool footprintView) {
    std::vector<std::string> out;
    // Without a design only the lists with fixed entries are built; those that read the design
    // come back empty, padstacks included.
    if (!designOpen() && list != CellList::TextTypes && list != CellList::ShapeKinds &&
        list != CellList::Hatches && list != CellList::PinShapes && list != CellList::LayerTypes)
        return out;
    // Zeroed because DbGet is skipped for a fixed list asked for without a design.
    DbRec h{};
    if (designOpen())
        DbGet(&h);
    switch (list) {
    case CellList::None:
        break;
    case CellList::Layers:
        out.push_back("Global Layer");
        for (int l = 1; l <= h.layerCount; ++l)
            out.push_back(layerNameOrGlobal(l));
        break;
    case CellList::Nets: {
        // Unnamed nets are dropped and a repeated name is listed once, at its first place, so a
        // position in the list is not a net number.
        std::set<std::string> seen;
        uint8_t net[NetRec::size] = {};
        for (int n = 1; n <= h.netCount; ++n) {
            NetGet(n, net);
            const std::string name = NameStr(NameId(getField(net, NetRec::name)));
            if (!name.empty() && seen.insert(name).second)
                out.push_back(name);
        }
        break;
    }
    case CellList::Packages: {
        uint8_t head[64] = {};
        for (int p = 1; p <= h.packageCount; ++p) {
            PackGetHeader(p, head);
            out.push_back(NameStr(NameId(getField(head, PackRec::name))));
        }
        break;
    }
    case CellList::Clusters: {
        // A component's `cluster` field holds the id of the component that leads its cluster. The
        // set lists each leader once, by ascending id: if components 4 and 9 both hold 2, only the
        // name of component 2 is added.
        std::set<int> masters;
        uint8_t comp[CompRec::size] = {};
        for (int c = 1; c <= h.compCount; ++c) {
            CompGet(c, comp);
            // The range check also keeps a number that is no component's id from reaching CompGet
            // below.
            if (const int16_t m = getField(comp, CompRec::cluster); m > 0 && m <= h.compCount)
                masters.insert(m);
        }
        for (const int m : masters) {
            CompGet(m, comp);
            out.push_back(NameStr(NameId(getField(comp, CompRec::name))));
        }
        break;
    }
    case CellList::TextTypes:
        for (const TypeName& t : textTypes)
            out.push_back(t.name);
        break;
    case CellList::ShapeKinds:
        for (const ShapeKindName& s : shapeKindNames())
            if (s.kind != 22 && !(s.kind == 4 && footprintView))
                out.push_back(s.name);
        break;
    case CellList::Padstacks: {
        // The libraries' padstacks are read from disk once.
        static PadstackCache libraries;
        out = padstackList(libraries);
        break;
    }
    case CellList::Hatches:
        out = {"Line", "Cross Hatching", "Solid"};
        break;
    case CellList::PinShapes:
        out = padShapeNames();
        break;
    case CellList::LayerTypes:
        out = layerTypeNames();
        break;
    }
    return out;
}

} // namespace pcb::panes
