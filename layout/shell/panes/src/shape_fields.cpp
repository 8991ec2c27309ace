// The shape fields and their edits.
#include "pcb/panes/shape_fields.h"

#include "pcb/panes/pane_engine.h"
#include "pcb/panes/pane_messages.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <vector>

namespace pcb::panes {

using namespace boarddb;

namespace {

// Picks out the types whose net, hatch pattern, fill clearance and hatch angle mean something.
// FillShapeRow, shapeFieldEnabled and the Type edit all ask here, so a type added to this list
// changes what is shown, what can be edited and whether a type change keeps the net.
bool isCopperType(int type) {
    return type == 1 || type == 18 || type == 19;
}

// Which of the width field's three meanings a type uses.
enum class WidthMeaning { Group, Height, Width };
// One stored width serves three grid columns, and the type alone decides which. Type 13 with a
// stored 5 shows group 5, type 8 with 5 shows height 5, and a type not listed here shows width 5.
// FillShapeRow and shapeFieldEnabled both use this choice, so the column that holds the number is
// also the one open to edits.
WidthMeaning widthMeaning(int type) {
    if (type == 13 || type == 14)
        return WidthMeaning::Group;
    if (type == 8 || type == 9 || type == 10)
        return WidthMeaning::Height;
    return WidthMeaning::Width;
}

std::string cut(std::string s) {
    if (s.size() > MaxNameLength)
        s.resize(MaxNameLength);
    return s;
}

// Compares after the conversion to the field's own type, so the test sees exactly what would be
// stored. The conversion can narrow, so callers check the range first. The flag is only raised
// here and never cleared, which lets a caller gather several edits in one flag.
template <class T> void replaceField(uint8_t* r, RecField<T> f, int64_t v, bool& changed) {
    if (getField(r, f) != T(v)) {
        setField(r, f, T(v));
        changed = true;
    }
}

// The lower bound of 0 makes zero a valid length. Width, height, copper clearance and fill
// clearance share this check, so they refuse the same values with the same message.
bool lengthInRange(int32_t v, bool& accepted) {
    return valueInRange(v, 0, LengthLimit, "Please enter a length within the design's range.", accepted);
}

// The owning component of an obstacle (0 when none): minus the owner field, or the first
// component placed with the owning footprint.
int16_t owningComponent(const uint8_t* obs) {
    const int16_t owner = getField(obs, ObsRec::owner);
    DbRec h;
    DbGet(&h);
    // A negative owner is a component number with its sign turned: -12 means component 12. A
    // number past the component count yields 0, so the caller never reads a record that does not
    // exist.
    if (owner < 0)
        return -owner <= h.compCount ? int16_t(-owner) : 0;
    // A positive owner is a footprint. A negative answer from the search is raised to 0, the value
    // that callers take as "no component".
    if (owner > 0 && owner <= h.footprintCount)
        return int16_t(std::max<int32_t>(0, CompSymNext(0, owner)));
    return 0;
}

} // namespace

// Net 0 would read as "Any Net" in NetNameOrAnyNone, so a row that stands for no shape must carry
// noNet explicitly.
ShapeRow emptyShapeRow() {
    ShapeRow row;
    row.type.value = ObsKindOther;
    row.net.value = ObsRec::noNet;
    return row;
}

// Turns one obstacle record into display values and never writes to the record. The defaults
// filled in below for hatch and clearance therefore exist only in the row until the user edits
// those fields.
void FillShapeRow(ShapeRow& row, const uint8_t* obs) {
    DbRec h;
    DbGet(&h);
    const int type = getField(obs, ObsRec::obsKind);
    const int16_t net = getField(obs, ObsRec::net);
    const int32_t width = getField(obs, ObsRec::width);
    // Going through the unsigned type keeps the bit tests below free of sign extension.
    const uint16_t flags = uint16_t(getField(obs, ObsRec::flags));
    row.name = {NameStr(NameId(getField(obs, ObsRec::name))), false};
    row.type = {type, false};
    row.layer = {getField(obs, ObsRec::layer), false};
    row.net = {net > 0 ? net : 0, false};
    const WidthMeaning m = widthMeaning(type);
    // Exactly one of group, height and width receives the stored number. The other two get 0 with
    // their second member set, which marks them as not applying to this type.
    row.group = {m == WidthMeaning::Group ? width : 0, m != WidthMeaning::Group};
    row.height = {m == WidthMeaning::Height ? width : 0, m != WidthMeaning::Height};
    row.width = {m == WidthMeaning::Width ? width : 0, m != WidthMeaning::Width};
    row.copperClearance = {getField(obs, ObsRec::clearance), false};
    row.zOrder = {getField(obs, ObsRec::setting44), false};
    row.isolateAllTraces = {(flags & 0x0020) != 0, false};
    row.seedOnlyFromObject = {(flags & 0x0040) != 0, false};
    row.extentsDefineFill = {(flags & 0x4000) != 0, false};
    if (isCopperType(type)) {
        int32_t hatch = getField(obs, ObsRec::fillStyle);
        if (type == ObsKindCopper && hatch <= 0)
            hatch = ObsFillStyleDefault;
        int32_t clearance = getField(obs, ObsRec::hatchSpacing);
        // Only the line and cross hatch patterns (1 and 2) borrow the design's grid when no
        // spacing is stored: pattern 2 with spacing 0 and a gridDiv of 100 shows 100. A solid fill
        // keeps the stored value.
        if (clearance <= 0 && (hatch == 1 || hatch == 2))
            clearance = h.gridDiv;
        row.hatch = {hatch, false};
        row.fillClearance = {clearance, false};
        row.hatchAngle = {getField(obs, ObsRec::setting35), false};
    } else {
        row.hatch = row.fillClearance = row.hatchAngle = {0, true};
    }
    // The dashes stay when no owning component is found. The pin name also stays a dash when the
    // component is known but the net field names no pad.
    row.refDes = {"-", false};
    row.pinName = {"-", false};
    if (const int16_t comp = owningComponent(obs)) {
        std::vector<uint8_t> c(CompRec::size);
        AltGet(DbKind::Comp, comp, c.data());
        row.refDes.value = cut(NameStr(NameId(getField(c.data(), CompRec::name))));
        const int16_t footprint = getField(c.data(), CompRec::footprint);
        // A negative net other than noNet is a pad number with its sign turned: -3 means pad 3 of
        // the owning component's footprint. noNet has to be excluded first, and the footprint
        // number checked before its pad count is asked for, so that SymGetPad is called only with
        // a pad that exists.
        if (net < 0 && net != ObsRec::noNet && footprint > 0 && footprint <= h.footprintCount &&
            -net <= SymPads(footprint)) {
            uint8_t pad[SymPad::size] = {};
            SymGetPad(c.data(), -net, pad);
            row.pinName.value = cut(NameStr(NameId(getField(pad, SymPad::pinName))));
        }
    }
}

// Folds the second row into the first, one field at a time. A field added to ShapeRow needs a line
// here as well as in FillShapeRow, or a merged row would go on showing the first shape's value
// alone.
void MergeShapeRow(ShapeRow& a, const ShapeRow& b) {
    mergeField(a.name, b.name);
    mergeField(a.type, b.type);
    mergeField(a.layer, b.layer);
    mergeField(a.net, b.net);
    mergeField(a.group, b.group);
    mergeField(a.height, b.height);
    mergeField(a.width, b.width);
    mergeField(a.copperClearance, b.copperClearance);
    mergeField(a.zOrder, b.zOrder);
    mergeField(a.isolateAllTraces, b.isolateAllTraces);
    mergeField(a.seedOnlyFromObject, b.seedOnlyFromObject);
    mergeField(a.extentsDefineFill, b.extentsDefineFill);
    mergeField(a.hatch, b.hatch);
    mergeField(a.fillClearance, b.fillClearance);
    mergeField(a.hatchAngle, b.hatchAngle);
    mergeField(a.refDes, b.refDes);
    mergeField(a.pinName, b.pinName);
}

// Answers from the type alone, without looking at the record. An empty result means that this rule
// does not decide the field, which is different from false, so callers must test for it before
// they use the value.
std::optional<bool> shapeFieldEnabled(int field, int type) {
    switch (field) {
    case shapefield::Net:
        // The Type edit in ApplyShapeField keeps the net for these same types. The two conditions
        // must stay in step, or a shape could hold a net that its row does not let the user
        // change.
        return type == 0 || isCopperType(type);
    case shapefield::Group:
        return widthMeaning(type) == WidthMeaning::Group;
    case shapefield::Height:
        return widthMeaning(type) == WidthMeaning::Height;
    case shapefield::Width:
        return widthMeaning(type) == WidthMeaning::Width;
    case shapefield::CopperClearance:
    case shapefield::IsolateAllTraces:
    case shapefield::SeedOnlyFromObject:
        return type == ObsKindCopperPour;
    case shapefield::ZOrder:
        return type == ObsKindCopperVoid || type == ObsKindCopperPour;
    case shapefield::Hatch:
    case shapefield::FillClearance:
    case shapefield::HatchAngle:
        return isCopperType(type);
    default:
        return std::nullopt;
    }
}

std::string ShapeTypeName(int type) {
    for (const ShapeKindName& s : shapeKindNames())
        if (s.kind == type)
            return s.name;
    return "Other";
}

// The match is exact, including case. Unknown text gives the same result as "Other", so a caller
// that must tell them apart has to look at the text too, as ApplyShapeField does.
int ShapeTypeFromName(const std::string& text) {
    for (const ShapeKindName& s : shapeKindNames())
        if (text == s.name)
            return s.kind;
    return ObsKindOther;
}

std::string HatchPatternName(int hatch) {
    return hatch == 1 ? "Line" : hatch == 2 ? "Cross Hatching" : hatch == 4 ? "Solid" : "";
}

// The inverse of HatchPatternName for 1, 2 and 4. The 0 for other text doubles as "no pattern" in
// the Hatch edit, which then stores nothing.
int HatchPatternFromName(const std::string& text) {
    return text == "Line" ? 1 : text == "Cross Hatching" ? 2 : text == "Solid" ? 4 : 0;
}

std::string NetNameOrAnyNone(int net) {
    // The two special values are handled before the range check, since neither names a net record.
    // Another number outside the table gives an empty string: with 40 nets, 41 does.
    if (net == 0)
        return "Any Net";
    if (net == ObsRec::noNet)
        return "No Net";
    DbRec h;
    DbGet(&h);
    if (net < 0 || net > h.netCount)
        return {};
    uint8_t n[NetRec::size] = {};
    NetGet(net, n);
    return NameStr(NameId(getField(n, NetRec::name)));
}

// Edits the caller's copy of the record in place. A real difference raises the changed flag and a
// refusal clears the accepted one; neither is set the other way here, so the caller initialises
// both. Except for the name, which is logged as it changes, the edit lives only in this buffer
// when the method returns.
void ApplyShapeField(int field, SheetCell& value, uint8_t* obs, int16_t id, bool& changed, bool& accepted) {
    DbRec h;
    DbGet(&h);
    switch (field) {
    case shapefield::Name: {
        const std::string name = upperCased(value.text);
        if (name.size() > MaxNameLength) {
            errorBox("The name is longer than " + std::to_string(MaxNameLength) + " characters.");
            accepted = false;
            return;
        }
        // The search may find the shape itself, which is no clash: for shape 5, a hit on 5 passes
        // and a hit on 3 is refused. An empty name skips the search and is refused just below.
        const int32_t other = name.empty() ? 0 : ObsFind(name.c_str());
        if (name.empty() || (other > 0 && other != id)) {
            accepted = false;
            return;
        }
        // The old name id must be read before the field is overwritten, because LogRename needs
        // it.
        const NameId old = NameId(getField(obs, ObsRec::name));
        const NameId now = NameCreate(name.c_str());
        if (now != old) {
            setField(obs, ObsRec::name, int32_t(now));
            LogRename(DbKind::Obs, id, getField(obs, ObsRec::uid), int32_t(old), 21, 0);
            changed = true;
        }
        // The cell takes the upper-case form even when the stored name did not change, so the grid
        // shows what the record holds.
        value.text = name;
        return;
    }
    case shapefield::Layer: {
        int32_t layer = 0;
        if (layerFromName(value.text, layer, accepted))
            replaceField(obs, ObsRec::layer, layer, changed);
        return;
    }
    case shapefield::Type: {
        const int type = ShapeTypeFromName(value.text);
        // ObsKindOther is also the answer for unknown text, so only the literal word "Other" may
        // select it.
        if (type == ObsKindOther && value.text != "Other") {
            errorBox("Please choose a shape type from the list.");
            accepted = false;
            return;
        }
        if (getField(obs, ObsRec::obsKind) != type) {
            setField(obs, ObsRec::obsKind, uint8_t(type));
            // A type without a net must not keep the one it had. The width number is left as it is
            // and takes on the new type's meaning.
            if (type != 0 && !isCopperType(type))
                setField(obs, ObsRec::net, ObsRec::noNet);
            changed = true;
        }
        return;
    }
    case shapefield::IsolateAllTraces:
    case shapefield::SeedOnlyFromObject:
    case shapefield::ExtentsDefineFill: {
        const uint16_t bit = field == shapefield::IsolateAllTraces     ? 0x0020
                             : field == shapefield::SeedOnlyFromObject ? 0x0040
                                                                       : 0x4000;
        const uint16_t before = uint16_t(getField(obs, ObsRec::flags));
        // Only the chosen bit moves: clearing 0x0040 in 0x0041 leaves 0x0001. The other flags in
        // the same field survive the edit.
        replaceField(obs, ObsRec::flags, int16_t(value.check ? before | bit : before & ~bit), changed);
        return;
    }
    case shapefield::Width:
    case shapefield::Height:
        if (!lengthInRange(value.value, accepted))
            return;
        if (getField(obs, ObsRec::width) != value.value) {
            setField(obs, ObsRec::width, value.value);
            // The extents depend on the width, so they are worked out again after the new width is
            // stored. This is why width and height do not go through replaceField like the other
            // lengths.
            ObsCalcMinMax(obs);
            changed = true;
        }
        return;
    case shapefield::Group:
        // Group keep-ins and keep-outs name the components' 16-bit group numbers.
        if (valueInRange(value.value, 0, 32000, "Please enter a group number from 0 to 32000.", accepted))
            replaceField(obs, ObsRec::width, value.value, changed);
        return;
    case shapefield::ZOrder:
        if (valueInRange(value.value, 0, 32767, "Please enter a copper z-order from 0 to 32767.", accepted))
            replaceField(obs, ObsRec::setting44, value.value, changed);
        return;
    case shapefield::CopperClearance:
        if (lengthInRange(value.value, accepted))
            replaceField(obs, ObsRec::clearance, value.value, changed);
        return;
    case shapefield::FillClearance:
        if (lengthInRange(value.value, accepted))
            replaceField(obs, ObsRec::hatchSpacing, value.value, changed);
        return;
    case shapefield::Net: {
        // Both phrases are display text and not net names. Looking them up would end in the error
        // below, so they leave the stored net alone and the edit counts as accepted.
        if (value.text == "Any Net" || value.text == "No Net")
            return;
        const int32_t net = NetFind(value.text.c_str());
        if (net <= 0) {
            errorBox("There is no net named \"" + value.text + "\".");
            accepted = false;
            return;
        }
        replaceField(obs, ObsRec::net, net, changed);
        return;
    }
    case shapefield::Hatch:
        if (const int hatch = HatchPatternFromName(value.text))
            replaceField(obs, ObsRec::fillStyle, hatch, changed);
        return;
    case shapefield::HatchAngle:
        // The comparison comes before the range check, so handing back the stored angle is
        // accepted whatever it is. A new angle must lie from 0 to 180, both included.
        if (value.value == getField(obs, ObsRec::setting35))
            return;
        if (value.value < 0 || value.value > 180) {
            accepted = false;
            return;
        }
        replaceField(obs, ObsRec::setting35, value.value, changed);
        return;
    default:
        return;
    }
}

} // namespace pcb::panes
