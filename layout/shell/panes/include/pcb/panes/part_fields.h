#pragma once
// The properties of components (parts, free vias and test points): the row that holds one
// component's values or the merged values of several, and the field edits that write a changed
// value into a component record held in memory. The properties bar and the components pane share
// them. A field edit never writes the database: it changes the record and reports `changed`
// (only ever set) and `accepted` (cleared on refusal, after the program's message); the caller
// stores the record into the working set, or discards the whole edit level on a refusal.

#include "pcb/panes/cell_items.h"

#include <cstdint>
#include <string>

struct DbRec;

namespace pcb::panes {

template <class T> struct RowField {
    T value{};
    bool mixed = false; // the merged objects disagree: no value shown
};

// Marks `a` mixed when `b` is mixed or holds another value (texts compared by letter case).
template <class T> void mergeField(RowField<T>& a, const RowField<T>& b) {
    if (!a.mixed && (b.mixed || a.value != b.value))
        a.mixed = true;
}

struct PartRow {
    RowField<std::string> refDes, footprint, package, value, cluster;
    RowField<int32_t> x, y, rotation, group;
    RowField<bool> fixed, locked, key, notInNetlist, allowRouting, allowRename;
    RowField<bool> bottom; // placed on the bottom side
};

// Field numbers of the part properties (the labels' string numbers).
namespace partfield {
inline constexpr int RefDes = 155, Footprint = 156, Package = 157, Value = 158, Cluster = 159, X = 160,
                     Y = 161, Rotation = 162, Group = 163, Fixed = 164, Locked = 165, Key = 166,
                     NotInNetlist = 167, AllowRouting = 168, AllowRename = 169, Side = 170, NetName = 250;
}

// The longest name the design's name table holds.
inline constexpr size_t MaxNameLength = 255;
// The longest width, height or clearance no board needs beyond: a tenth of the coordinate range.
inline constexpr int32_t LengthLimit = int32_t(1) << 27;
// Names are compared and stored upper-cased.
std::string upperCased(std::string s);
// The design header now; a name id's text (empty for 0); a text without trailing blanks.
DbRec designHeader();
std::string nameText(int32_t id);
std::string trimmedRight(std::string s);
// A name for the name table, reports and netlists: no blanks, quotes or control characters and
// no longer than the table holds; otherwise the program's message (`what` names the object, as
// "A reference designator") and false.
bool objectNameAcceptable(const std::string& name, const std::string& what);
// True when lo <= v <= hi; otherwise shows the message and clears `accepted`.
bool valueInRange(int64_t v, int64_t lo, int64_t hi, const std::string& message, bool& accepted);
// The layer a name gives ("Global Layer" 0); a name that is no layer shows the program's
// message and clears `accepted`.
bool layerFromName(const std::string& name, int32_t& layer, bool& accepted);

void FillPartRow(const uint8_t* component, PartRow& row);
// Marks every field of `row` on which `other` disagrees as mixed.
void MergePartRow(PartRow& row, const PartRow& other);
// The footprint's name, the original's for a derived copy.
std::string footprintName(int16_t footprint);
// The component's id-1-based kind: free vias and test points have kind bits 0x03.
bool isViaRow(const uint8_t* component);

// Applies `value` (the cell or property as typed, already accepted by its cell rules) to the
// component record for field `field`; `value` may be normalised (an upper-cased name).
void ApplyPartField(int field, SheetCell& value, uint8_t* component, int16_t id, bool& changed,
                    bool& accepted);

// The components' attribute bits by field (0 when the field is none of the flags) and whether
// the bit is set for "off" (Allow Routing, Allow Rename).
uint16_t partFlagBit(int field, bool* inverted);

} // namespace pcb::panes
