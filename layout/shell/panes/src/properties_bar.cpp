// The properties bar.
#include "pcb/panes/properties_bar.h"

#include "pcb/panes/errors_pane.h"
#include "pcb/panes/pane_engine.h"

#include "pcb/board_edit/conn_repair.h"
#include "pcb/panes/pane_messages.h"
#include "pcb/panes/part_fields.h"
#include "pcb/panes/pin_fields.h"
#include "pcb/panes/shape_fields.h"
#include "pcb/panes/text_fields.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/placement/interactive/working_check.h"
#include "pcb/placement/placer_text.h"
#include "pcb/pour_route_hooks.h"

#include "boarddb/comp_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/union_access.h"

#include <cctype>
#include <vector>

namespace pcb::panes {

using namespace boarddb;

namespace {

// A buffer for any record the working set holds.
std::vector<uint8_t> recordBuffer() {
    // Each call allocates its own zero-filled buffer, so nested or successive visits do not
    // overwrite each other's record.
    return std::vector<uint8_t>(70000);
}

// Visits the working set's entries of a kind from the last to the first (`shownOnly`: not
// being created).
template <class F> void eachEntryWithId(int kind, bool shownOnly, F f) {
    // One buffer serves the whole walk and is overwritten by the next matching entry. The pointer
    // handed to f is good only during that call, so a callback has to copy whatever it wants to
    // keep.
    std::vector<uint8_t> rec = recordBuffer();
    AltView v{};
    // Positions in the working set are counted from 1, so the walk ends before 0, and an empty set
    // gives no calls at all.
    for (int32_t p = AltGetMax(); p > 0; --p) {
        // The view alone decides whether an entry matches, so records of other kinds are not
        // loaded.
        if (!GetAltView(p, &v) || v.kind != kind || (shownOnly && !shownAsSelected(v.flags)))
            continue;
        AltLoad(p, &v, rec.data());
        f(rec.data(), v.id);
    }
}
template <class F> void eachEntry(int kind, bool shownOnly, F f) {
    // Same walk and same order as above; only the id is dropped, for callers that need nothing but
    // the record.
    eachEntryWithId(kind, shownOnly, [&](const uint8_t* rec, int16_t) { f(rec); });
}

// The pin the engine last announced of the working set's first component, read in the active
// view's engine window.
int viewPickedPin(int16_t* comp) {
    CMainFrame* f = UGetMainFrame();
    CPCBEditorScalableView* view = f ? f->getActiveView() : nullptr;
    if (!view)
        return pickedPin(comp);
    // The bracket has to outlive the read. The return value is worked out before the local is
    // destroyed, so pickedPin still runs inside the view's engine window.
    EngineCommand bracket(*view);
    return pickedPin(comp);
}

} // namespace

int CPropertiesBar::DetectSelectionKind(int16_t* freeViaKind) {
    // Cleared before the first return, so a caller that passes a pointer gets 0 for every
    // selection other than a via or a test point, not the value of an earlier selection.
    if (freeViaKind)
        *freeViaKind = 0;
    if (!designOpen())
        return propkind::None;
    // Pins are asked about before the working set is scanned. With a pin picked on a selected
    // part, the set still holds a Comp entry, and scanning first would answer Parts.
    if (FpEditActive() ? !pickedPins(nullptr).empty() : viewPickedPin(nullptr) > 0)
        return propkind::Pins;
    std::vector<uint8_t> rec = recordBuffer();
    AltView v{};
    // The first entry of a known kind decides for the whole selection. A set holding a component
    // at 1 and a text at 2 is shown as Parts; entries of other kinds are passed over.
    for (int32_t p = 1; p <= AltGetMax(); ++p) {
        AltLoad(p, &v, rec.data());
        if (v.kind == DbKind::Comp) {
            const uint16_t k = getField(rec.data(), CompRec::kindFlags);
            // The via bit is tested first, so a component carrying both bits counts as 1. Here 1
            // means a free via, 2 a test point and 0 an ordinary part; showParts and its field
            // numbers depend on this.
            if (freeViaKind)
                *freeViaKind = (k & CompKindFreeVia) ? 1 : (k & CompKindTestPoint) ? 2 : 0;
            return propkind::Parts;
        }
        // Flag 0x2000 on an obstacle and 0x20 on a text mark the pieces of a dimension.
        // isDimensionEntry tests the same bits, and the two have to agree or a dimension would be
        // detected and then listed empty.
        if (v.kind == DbKind::Obs)
            return (getField(rec.data(), ObsRec::flags) & 0x2000) ? propkind::Dimension : propkind::Shapes;
        if (v.kind == DbKind::Text)
            return (getField(rec.data(), TextRec::flags) & 0x20) ? propkind::Dimension : propkind::Texts;
        if (v.kind == DbKind::Error)
            return propkind::Errors;
    }
    return propkind::None;
}

std::string CPropertiesBar::shownText(const PropertyItem& item) {
    // The cell of a mixed item still holds a value, but it does not stand for the whole selection,
    // so it is hidden here.
    return item.mixed ? std::string() : displayText(item.cell);
}

void CPropertiesBar::changed() {
    // The callback is optional; without a listener the items are still updated.
    if (onChanged)
        onChanged();
}

void CPropertiesBar::put(const std::string& label, SheetCell cell, bool mixed) {
    // Items are matched by field number, not by label. An existing item keeps its place and label
    // and gets a new cell and mixed flag, so refreshing the same kind of selection does not
    // rebuild the list.
    for (PropertyItem& i : items_)
        if (i.cell.field == cell.field) {
            i.cell = cell;
            i.mixed = mixed;
            return;
        }
    // A new item goes to the end, so the order of the put calls in each show method is the order
    // of the list. Nothing is removed here, which is why those methods clear the list when the
    // layout changes.
    items_.push_back({label, cell, mixed});
}

void CPropertiesBar::showParts() {
    PartRow row;
    RowField<std::string> net; // of a via's or test point's pin
    bool first = true;
    // The first component visited fills the row directly, and each later one is merged into it. As
    // the walk runs backwards, the starting values come from the last shown component in the
    // working set.
    eachEntryWithId(DbKind::Comp, true, [&](const uint8_t* rec, int16_t id) {
        // The net is looked up on pin 1, and only for vias and test points; for ordinary parts the
        // empty string merges to nothing and is not put in the list.
        const RowField<std::string> n{freeViaKind_ ? netName(PinNetId(id, 1)) : std::string(), false};
        if (first) {
            FillPartRow(rec, row);
            net = n;
            first = false;
        } else {
            PartRow other;
            // Both flags are set ahead of the fill, so they reach the merge as mixed unless
            // FillPartRow overwrites them.
            other.package.mixed = other.cluster.mixed = true;
            FillPartRow(rec, other);
            MergePartRow(row, other);
            mergeField(net, n);
        }
    });
    const auto text = [](int field, int kind, const RowField<std::string>& f, bool enabled,
                         CellList list = CellList::None) {
        // The two flags are set together because applyEdit asks for both before it takes a typed
        // value.
        SheetCell c = textCell(field, kind, f.value, list);
        c.enabled = c.allowEdit = enabled;
        return c;
    };
    const auto flag = [](int field, const RowField<bool>& f) { return checkCell(field, f.value); };
    if (freeViaKind_ == 0) {
        // The front item's field number tells which layout the list holds. If it is not the
        // reference designator, the list belongs to another kind of selection and its items would
        // linger below the new ones.
        if (!items_.empty() && items_.front().cell.field != partfield::RefDes)
            items_.clear();
        put("Reference Designator", text(partfield::RefDes, 4, row.refDes, true), row.refDes.mixed);
        put("Footprint", text(partfield::Footprint, 4, row.footprint, false), row.footprint.mixed);
        put("Value", text(partfield::Value, 3, row.value, true), row.value.mixed);
        put("Package", text(partfield::Package, 4, row.package, true, CellList::Packages), row.package.mixed);
        put("Cluster", text(partfield::Cluster, 4, row.cluster, true, CellList::Clusters), row.cluster.mixed);
        put("X", coordCell(partfield::X, true, row.x.value), row.x.mixed);
        put("Y", coordCell(partfield::Y, true, row.y.value), row.y.mixed);
        put("Rotation", rotationCell(partfield::Rotation, row.rotation.value), row.rotation.mixed);
        put("Group #", numberCell(partfield::Group, 2, row.group.value), row.group.mixed);
        put("Fixed", flag(partfield::Fixed, row.fixed), row.fixed.mixed);
        put("Locked", flag(partfield::Locked, row.locked), row.locked.mixed);
        put("Key", flag(partfield::Key, row.key), row.key.mixed);
        put("Not in netlist", flag(partfield::NotInNetlist, row.notInNetlist), row.notInNetlist.mixed);
        put("Allow Routing", flag(partfield::AllowRouting, row.allowRouting), row.allowRouting.mixed);
        put("Allow Rename", flag(partfield::AllowRename, row.allowRename), row.allowRename.mixed);
        return;
    }
    // Vias (255...) and test points (248...): name, padstack, group, position, lock.
    const int base = freeViaKind_ == 1 ? 255 : 248;
    // The base tells the two layouts apart: going from a via to a test point compares 255 with
    // 248, so the list is emptied and built again with the other labels.
    if (!items_.empty() && items_.front().cell.field != base)
        items_.clear();
    put(freeViaKind_ == 1 ? "Via Name" : "Testpoint Name", text(base, 4, row.refDes, true), row.refDes.mixed);
    put("Padstack Name", text(base + 1, 4, row.footprint, false), row.footprint.mixed);
    put("Net Name", text(base + 2, 4, net, true, CellList::Nets), net.mixed);
    put("Group #", numberCell(base + 3, 2, row.group.value), row.group.mixed);
    // X and Y land on 259 and 260 for a via, and on 252 and 253 for a test point. movesPart lists
    // these same four numbers, so moving the bases or the offsets means changing it too.
    put("X", coordCell(base + 4, true, row.x.value), row.x.mixed);
    put("Y", coordCell(base + 5, true, row.y.value), row.y.mixed);
    put("Locked", flag(base + 6, row.locked), row.locked.mixed);
}

void CPropertiesBar::showTexts() {
    TextRow row;
    bool first = true;
    // As with parts, the first text fills the row and the others are merged into it. Entries that
    // shownAsSelected turns down leave no trace in the values.
    eachEntry(DbKind::Text, true, [&](const uint8_t* rec) {
        if (first) {
            FillTextRow(rec, row);
            first = false;
        } else {
            TextRow other;
            FillTextRow(rec, other);
            MergeTextRow(row, other);
        }
    });
    // A list that does not begin with the text item was built for another kind of selection, so it
    // is dropped before the puts.
    if (!items_.empty() && items_.front().cell.field != textfield::Text)
        items_.clear();
    SheetCell textItem = textCell(textfield::Text, 4, row.text.value);
    // Only a free text and a custom property's text are typed; the others follow their type.
    textItem.enabled = textItem.allowEdit = row.type.value == 0 || row.type.value == 5;
    put("Text", textItem, row.text.mixed);
    put("Type", textCell(textfield::Type, 4, textTypeName(row.type.value), CellList::TextTypes),
        row.type.mixed);
    put("Layer", textCell(textfield::Layer, 4, layerNameOrGlobal(row.layer.value), CellList::Layers),
        row.layer.mixed);
    put("X", coordCell(textfield::X, true, row.x.value), row.x.mixed);
    put("Y", coordCell(textfield::Y, true, row.y.value), row.y.mixed);
    put("Line Width", coordCell(textfield::LineWidth, false, row.lineWidth.value), row.lineWidth.mixed);
    put("Height", coordCell(textfield::Height, false, row.height.value), row.height.mixed);
    put("Rotation", rotationCell(textfield::Rotation, row.rotation.value), row.rotation.mixed);
    put("Radius", coordCell(textfield::Radius, false, row.radius.value), row.radius.mixed);
    put("Character Rotation", rotationCell(textfield::CharRotation, row.charRotation.value),
        row.charRotation.mixed);
    put("Character Aspect", numberCell(textfield::CharAspect, 2, row.charAspect.value), row.charAspect.mixed);
    put("Mirrored", checkCell(textfield::Mirrored, row.mirrored.value), row.mirrored.mixed);
}

void CPropertiesBar::showPins() {
    int16_t comp = 0;
    std::vector<int> pins;
    if (FpEditActive()) {
        // The footprint editor can have several pads picked, and all of them are merged. Elsewhere
        // there is at most the one pin the engine announced, and comp is filled by the same call.
        pins = pickedPins(&comp);
    } else if (const int pin = viewPickedPin(&comp); pin > 0) {
        pins.push_back(pin);
    }
    PinRow row;
    bool found = false;
    for (const int pin : pins) {
        PinRow other;
        // Until one pin has been read, the fill goes straight into row; after that it goes into
        // other and is merged. A pin that cannot be read is skipped, and if it was the first, the
        // next one takes its place as the start.
        if (!FillPinRow(comp, found ? other : row, pin))
            continue;
        if (found)
            MergePinRow(row, other);
        found = true;
    }
    // With no readable pin there is nothing to show, and leaving the old items would present
    // values of an earlier selection. RefreshProperties still reports the change afterwards.
    if (!found) {
        items_.clear();
        return;
    }
    if (!items_.empty() && items_.front().cell.field != pinfield::Name)
        items_.clear();
    // A pad's place and padstack change in the footprint editor only.
    const bool editor = FpEditActive();
    const auto enabledIf = [](SheetCell c, bool on) {
        c.enabled = c.allowEdit = on;
        return c;
    };
    // The pin's name is shown but not editable in either editor, while the net below stays
    // editable in both. Only X, Y and the padstack depend on the editor flag.
    put("Pin Name", enabledIf(textCell(pinfield::Name, 4, row.name.value), false), row.name.mixed);
    put("Net Name", textCell(pinfield::Net, 4, netName(row.net.value), CellList::Nets), row.net.mixed);
    put("X", enabledIf(coordCell(pinfield::X, true, row.x.value), editor), row.x.mixed);
    put("Y", enabledIf(coordCell(pinfield::Y, true, row.y.value), editor), row.y.mixed);
    put("Padstack Name",
        enabledIf(textCell(pinfield::Padstack, 4, row.padstack.value, CellList::Padstacks), editor),
        row.padstack.mixed);
}

void CPropertiesBar::showShapes() {
    // Both this row and each one merged into it start from emptyShapeRow, so a field that
    // FillShapeRow leaves alone compares equal between two shapes.
    ShapeRow row = emptyShapeRow();
    bool first = true;
    // Every shape entry counts, a shape being drawn included.
    eachEntry(DbKind::Obs, false, [&](const uint8_t* rec) {
        if (first) {
            FillShapeRow(row, rec);
            first = false;
        } else {
            ShapeRow other = emptyShapeRow();
            FillShapeRow(other, rec);
            MergeShapeRow(row, other);
        }
    });
    if (!items_.empty() && items_.front().cell.field != shapefield::Name)
        items_.clear();
    const auto readOnly = [](SheetCell c) {
        c.enabled = c.allowEdit = false;
        return c;
    };
    // The net shows a net's name; "any net", "no net" and a pin's net show nothing.
    const std::string netName = row.net.value > 0 ? NetNameOrAnyNone(row.net.value) : std::string();
    // A mixed hatch has no single pattern to name, so the lookup is skipped and the cell is left
    // blank.
    const std::string hatch = row.hatch.mixed ? std::string() : HatchPatternName(row.hatch.value);
    put("Shape Name", textCell(shapefield::Name, 4, row.name.value), row.name.mixed);
    put("Shape Type", textCell(shapefield::Type, 4, ShapeTypeName(row.type.value), CellList::ShapeKinds),
        row.type.mixed);
    put("Layer", textCell(shapefield::Layer, 4, layerNameOrGlobal(row.layer.value), CellList::Layers),
        row.layer.mixed);
    put("Net", textCell(shapefield::Net, 4, netName, CellList::Nets), row.net.mixed);
    put("Group", numberCell(shapefield::Group, 2, row.group.value), row.group.mixed);
    put("Height", coordCell(shapefield::Height, false, row.height.value), row.height.mixed);
    put("Width", coordCell(shapefield::Width, false, row.width.value), row.width.mixed);
    put("Copper Clearance", coordCell(shapefield::CopperClearance, false, row.copperClearance.value),
        row.copperClearance.mixed);
    put("Copper Z-Order", numberCell(shapefield::ZOrder, 2, row.zOrder.value), row.zOrder.mixed);
    put("Isolate all traces", checkCell(shapefield::IsolateAllTraces, row.isolateAllTraces.value),
        row.isolateAllTraces.mixed);
    put("Seed Only From Designated Object",
        checkCell(shapefield::SeedOnlyFromObject, row.seedOnlyFromObject.value),
        row.seedOnlyFromObject.mixed);
    put("Shape extents define fill area",
        checkCell(shapefield::ExtentsDefineFill, row.extentsDefineFill.value), row.extentsDefineFill.mixed);
    put("Hatch Pattern", textCell(shapefield::Hatch, 4, hatch, CellList::Hatches), row.hatch.mixed);
    put("Fill Clearance", coordCell(shapefield::FillClearance, false, row.fillClearance.value),
        row.fillClearance.mixed);
    put("Hatch Angle", numberCell(shapefield::HatchAngle, 2, row.hatchAngle.value), row.hatchAngle.mixed);
    put("Reference Designator", readOnly(textCell(shapefield::RefDes, 4, row.refDes.value)),
        row.refDes.mixed);
    put("Pin Name", readOnly(textCell(shapefield::PinName, 4, row.pinName.value)), row.pinName.mixed);
    // This has to come after the puts: each put replaces the whole cell, including the enabled
    // flags, so switching items on or off any earlier would be undone.
    enableShapeItems(row.type.value);
}

void CPropertiesBar::enableShapeItems(int type) {
    // The condition asks whether shapeFieldEnabled gives an answer at all, not what it is. An
    // answer of false still enters and disables the item; no answer leaves the item as it was put,
    // such as the read-only pin name.
    for (PropertyItem& i : items_)
        if (const std::optional<bool> on = shapeFieldEnabled(i.cell.field, type))
            i.cell.enabled = i.cell.allowEdit = *on;
}

void CPropertiesBar::showErrors() {
    ErrorRow row;
    RowField<std::string> type, description, layer;
    RowField<int32_t> x, y;
    RowField<bool> good;
    bool first = true;
    eachEntry(DbKind::Error, false, [&](const uint8_t* rec) {
        // One row is reused for every marker. Its values are copied into fresh, unmixed fields
        // before the next fill overwrites them.
        FillErrorRow(rec, row);
        const RowField<std::string> t{row.type, false}, d{row.description, false},
            l{layerNameOrGlobal(row.layer), false};
        const RowField<int32_t> ox{row.x, false}, oy{row.y, false};
        const RowField<bool> g{row.good, false};
        if (first) {
            type = t, description = d, layer = l, x = ox, y = oy, good = g;
            first = false;
            return;
        }
        mergeField(type, t), mergeField(description, d), mergeField(layer, l);
        mergeField(x, ox), mergeField(y, oy), mergeField(good, g);
    });
    // 303 is the field of the error type, the first item put below, and so marks a list that
    // already has the errors layout.
    if (!items_.empty() && items_.front().cell.field != 303)
        items_.clear();
    const auto readOnly = [](SheetCell c) {
        c.enabled = c.allowEdit = false;
        return c;
    };
    // All the items of this layout are read-only, so applyEdit turns an edit down at its first
    // test and has no branch for errors.
    put("Error Type", readOnly(textCell(303, 4, type.value)), type.mixed);
    put("Description", readOnly(textCell(304, 4, description.value)), description.mixed);
    put("X", readOnly(coordCell(305, true, x.value)), x.mixed);
    put("Y", readOnly(coordCell(306, true, y.value)), y.mixed);
    put("Layer", readOnly(textCell(307, 4, layer.value)), layer.mixed);
    // A marker's flag changes in the errors pane, where it is written back.
    put("Good DRC", readOnly(checkCell(890, good.value)), good.mixed);
}

namespace {

// The two bits belong to different record kinds, so the kind has to be checked before the record
// is read as an obstacle or a text.
bool isDimensionEntry(int kind, const uint8_t* rec) {
    return (kind == DbKind::Obs && (getField(rec, ObsRec::flags) & 0x2000)) ||
           (kind == DbKind::Text && (getField(rec, TextRec::flags) & 0x20));
}

// The name the objects of one dimension share: theirs without the closing letter.
std::string dimensionName(const uint8_t* obstacle) {
    std::string name = nameText(getField(obstacle, ObsRec::name));
    // At most one closing letter is cut: "D1a" and "D1b" both give "D1", so the lines of one
    // dimension do not show as mixed. A name of a single character stays whole. The cast keeps
    // isalpha from getting a negative value, which is undefined.
    if (name.size() > 1 && std::isalpha(static_cast<unsigned char>(name.back())))
        name.pop_back();
    return name;
}

} // namespace

void CPropertiesBar::showDimensions() {
    RowField<std::string> name, value;
    RowField<int32_t> layer, width, height;
    // A dimension is made of lines and a text, and each gives only some of the values. Each source
    // has its own first flag, as the first entry met may be either kind; the layer comes from
    // both.
    bool firstObs = true, firstText = true, firstLayer = true;
    std::vector<uint8_t> rec = recordBuffer();
    AltView v{};
    for (int32_t p = AltGetMax(); p > 0; --p) {
        // Both kinds are needed in one pass, so this walks the set itself instead of using
        // eachEntry. Entries marked as deleted are left out.
        if (!GetAltView(p, &v) || (v.flags & kAltViewDelete) || (v.kind != DbKind::Obs && v.kind != DbKind::Text))
            continue;
        AltLoad(p, &v, rec.data());
        if (!isDimensionEntry(v.kind, rec.data()))
            continue;
        const RowField<int32_t> l{v.kind == DbKind::Obs ? getField(rec.data(), ObsRec::layer)
                                                        : getField(rec.data(), TextRec::layer),
                                  false};
        // The assignment is cast to void because both arms of the conditional must have the same
        // type.
        firstLayer ? void(layer = l) : mergeField(layer, l);
        firstLayer = false;
        if (v.kind == DbKind::Obs) {
            // The shortened name is compared, so lines that differ only in the closing letter
            // merge as one dimension, while lines of two dimensions show a mixed name.
            const RowField<std::string> n{dimensionName(rec.data()), false};
            const RowField<int32_t> w{getField(rec.data(), ObsRec::width), false};
            if (firstObs)
                name = n, width = w;
            else
                mergeField(name, n), mergeField(width, w);
            firstObs = false;
        } else {
            TextRow t;
            FillTextRow(rec.data(), t);
            const RowField<std::string> s{t.text.value, false};
            if (firstText)
                value = s, height = t.height;
            else
                mergeField(value, s), mergeField(height, t.height);
            firstText = false;
        }
    }
    if (!items_.empty() && items_.front().cell.field != dimfield::Name)
        items_.clear();
    const auto enabledIf = [](SheetCell c, bool on) {
        c.enabled = c.allowEdit = on;
        return c;
    };
    // When no line was found, name and width hold only their defaults. Marking them mixed makes
    // shownText show a blank instead, and the text's value and height are handled the same way.
    put("Dimension", enabledIf(textCell(dimfield::Name, 4, name.value), false), name.mixed || firstObs);
    put("Value", enabledIf(textCell(dimfield::Value, 4, value.value), false), value.mixed || firstText);
    put("Layer", textCell(dimfield::Layer, 4, layerNameOrGlobal(layer.value), CellList::Layers), layer.mixed);
    // The width can be edited only if the selection has a line to take it, and the text height
    // only if it has a text; otherwise applyDimensionField would find no entry to change.
    put("Line Width", enabledIf(coordCell(dimfield::LineWidth, false, width.value), !firstObs),
        width.mixed || firstObs);
    put("Text Height", enabledIf(coordCell(dimfield::TextHeight, false, height.value), !firstText),
        height.mixed || firstText);
}

void CPropertiesBar::RefreshProperties() {
    // Detection also writes freeViaKind_, which showParts reads to choose its layout, so it has to
    // run before the switch.
    shownKind_ = DetectSelectionKind(&freeViaKind_);
    switch (shownKind_) {
    case propkind::Parts:
        showParts();
        break;
    case propkind::Texts:
        showTexts();
        break;
    case propkind::Errors:
        showErrors();
        break;
    case propkind::Shapes:
        showShapes();
        break;
    case propkind::Pins:
        showPins();
        break;
    case propkind::Dimension:
        showDimensions();
        break;
    default:
        items_.clear();
        break;
    }
    // Listeners are told once, after the items are complete, and also when the list was just
    // emptied.
    changed();
}

void CPropertiesBar::onCommand(int command) {
    // busy_ is set while this class itself works on the engine. Commands that arrive then are
    // ignored, so the list is not rebuilt from a half-changed working set.
    if ((command != cmd::Refresh && command != cmd::HighlightSelection) || busy_)
        return;
    // An empty working set skips detection altogether; the list is emptied and the listener told,
    // as a refresh would do.
    if (!designOpen() || AltGetMax() < 1) {
        items_.clear();
        changed();
        return;
    }
    RefreshProperties();
}

void CPropertiesBar::ReseatWorkingSet(bool force) {
    // The footprint editor's picked pads would go with a reset of the engine.
    if (shownKind_ == propkind::Dimension || !designOpen() || (FpEditActive() && shownKind_ == propkind::Pins))
        return;
    CMainFrame* f = UGetMainFrame();
    CPCBEditorScalableView* view = f ? f->getActiveView() : nullptr;
    if (!view)
        return;
    // Set before the reset and cleared once the bracket has closed, so a refresh sent from within
    // is ignored by onCommand.
    busy_ = true;
    {
        EngineCommand bracket(*view);
        struct Entry {
            AltView view;
        };
        // Only the views are kept, not the records. The reset may drop the entries, so kind, id,
        // flags, value and tag have to be saved before it.
        std::vector<Entry> held;
        // The number of levels is noted here for rebuilding them after the reset. With no level
        // open, nothing is collected and the rest is skipped.
        const int depth = AltGetDepth();
        AltView v{};
        for (int32_t p = depth > 0 ? AltGetMax() : 0; p > 0; --p)
            if (GetAltView(p, &v) && !(v.flags & kAltViewDelete))
                held.push_back({v});
        // An operation counts when it runs with a level of its own over the selection's; ending
        // one that holds nothing would install the selection alone and take the last undo away.
        // A shape being drawn is left to its tool: the bar does not finish it for the designer.
        const bool running = engine().toolCallback != nullptr && depth > 1;
        // Without force, only a running operation is reseated, and not while shapes are shown. For
        // example, a tool with depth 1 does not count as running, so the call does nothing; with
        // force, it goes ahead.
        if (!held.empty() && engine().currentWindow && (running || force) &&
            !(shownKind_ == propkind::Shapes && running && !force)) {
            ResetEngineForPane(1, -1);
            // Levels are opened until the earlier depth is reached: if it was 3 and the reset
            // leaves 1, two are pushed. The entries are then put into the topmost one.
            while (AltGetDepth() < depth)
                AltPush();
            std::vector<uint8_t> rec = recordBuffer();
            for (const Entry& e : held) {
                // The record is fetched anew by kind and id, since held has no record bytes to put
                // back.
                UnionGet(e.view.kind, e.view.id, rec.data());
                const int32_t at = AltPut(e.view.kind, e.view.id, 0, rec.data());
                // AltPut makes an entry with a view of its own. It is loaded again so that only
                // the saved flags, value and tag are patched in before it is stored.
                AltView now{};
                AltLoad(at, &now, rec.data());
                now.flags = e.view.flags;
                // For shapes three bits are dropped from the saved flags: 0x17 becomes 0x02.
                if (shownKind_ == propkind::Shapes)
                    now.flags &= uint16_t(~(0x01 | 0x04 | 0x10));
                now.value = e.view.value;
                now.tag = e.view.tag;
                // Added after the saved flags are copied, as that assignment would wipe it out.
                now.flags |= kAltViewNoTagCheck;
                AltStore(&now, rec.data());
            }
        }
    }
    busy_ = false;
}

namespace {

// Writes a dimension item to every object of the selected dimensions in the open level: the
// layer to its lines and its value, the width to its lines, the height to its value.
void applyDimensionField(const SheetCell& value, bool& changedAny, bool& accepted) {
    std::vector<uint8_t> rec = recordBuffer();
    AltView v{};
    // Read once, so that objects put into the open level during the loop do not extend it.
    const int32_t last = AltGetMax();
    for (int32_t p = 1; p <= last && accepted; ++p) {
        // Entries of the open level are results of this edit, and taking them as sources would
        // apply the value twice. Only entries of other levels are read.
        if (!GetAltView(p, &v) || (v.flags & kAltViewDelete) || v.depth == AltGetDepth() ||
            (v.kind != DbKind::Obs && v.kind != DbKind::Text))
            continue;
        AltLoad(p, &v, rec.data());
        if (!isDimensionEntry(v.kind, rec.data()))
            continue;
        // Every object starts from the typed value, whatever the apply call does to its copy.
        SheetCell copy = value;
        bool changedRec = false;
        // The dimension's field is translated to the matching shape or text field. A pair with no
        // match, such as a line width on a text, leaves changedRec false, and nothing is put.
        if (v.kind == DbKind::Obs && value.field == dimfield::Layer)
            ApplyShapeField(shapefield::Layer, copy, rec.data(), v.id, changedRec, accepted);
        else if (v.kind == DbKind::Obs && value.field == dimfield::LineWidth)
            ApplyShapeField(shapefield::Width, copy, rec.data(), v.id, changedRec, accepted);
        else if (v.kind == DbKind::Text && value.field == dimfield::Layer)
            ApplyTextField(textfield::Layer, copy, rec.data(), changedRec, accepted);
        else if (v.kind == DbKind::Text && value.field == dimfield::TextHeight)
            ApplyTextField(textfield::Height, copy, rec.data(), changedRec, accepted);
        // A refusal ends the loop through its condition. Objects already put stay in the open
        // level, and the caller discards them by closing it with 0.
        if (accepted && changedRec) {
            AltPut(v.kind, v.id, 0, rec.data());
            changedAny = true;
        }
    }
}

} // namespace

namespace {

// The items that move or turn a part, a via or a test point.
bool movesPart(int field) {
    // 252 and 253 are a test point's X and Y, 259 and 260 a via's, as showParts numbers them.
    return field == partfield::X || field == partfield::Y || field == partfield::Rotation || field == 252 ||
           field == 253 || field == 259 || field == 260;
}

} // namespace

bool CPropertiesBar::applyEdit(size_t index, const std::string& typed) {
    // An index past the end, a read-only item or an edit arriving during another one is turned
    // down before anything is touched.
    if (busy_ || index >= items_.size() || !items_[index].cell.allowEdit || !items_[index].cell.enabled)
        return false;
    // The text is parsed into a copy, so a refused entry leaves the shown item as it was.
    SheetCell value = items_[index].cell;
    if (!acceptText(value, typed)) {
        if (value.type == CellType::Coord)
            errorBox("\"" + typed + "\" is not a length in the design's units.");
        else if (value.type == CellType::Number)
            errorBox(value.valueKind == 2 ? "Please enter a whole number that is not negative."
                                          : "Please enter a whole number.");
        else if (value.type == CellType::Text && value.valueKind == 4)
            errorBox("Please enter a value.");
        return false;
    }
    // Kept in a local because RefreshProperties detects the kind again before the pour test at the
    // end reads it.
    const int kind = shownKind_;
    if (kind != propkind::Parts && kind != propkind::Texts && kind != propkind::Shapes &&
        kind != propkind::Pins && kind != propkind::Dimension)
        return false;
    // Set only after the last early return above, so no path leaves the bar stuck as busy.
    busy_ = true;
    engine().toolCallback = nullptr;
    CMainFrame* f = UGetMainFrame();
    CPCBEditorScalableView* view = f ? f->getActiveView() : nullptr;
    bool changedAny = false, accepted = true;
    if (view) {
        EngineCommand bracket(*view);
        // Levels above the first are closed with 1, the argument that also keeps a finished edit
        // below. From depth 3 this pops twice, and the push then opens level 2, which holds this
        // edit alone.
        while (AltGetDepth() > 1)
            AltPop(1);
        AltPush();
        std::vector<uint8_t> rec = recordBuffer();
        AltView v{};
        if (kind == propkind::Pins) {
            // Every picked pin of the selected part (the footprint editor's picked pads).
            int16_t comp = 0;
            // pickedPins is called directly here, since the bracket is already open. The range is
            // evaluated before the first pass, so comp is set by the time ApplyPinField gets it.
            for (const int pin : pickedPins(&comp)) {
                ApplyPinField(value.field, value, comp, pin, changedAny, accepted);
                if (!accepted)
                    break;
            }
        }
        if (kind == propkind::Dimension)
            applyDimensionField(value, changedAny, accepted);
        // Pins and dimensions also fall through to Obs, but the loop below does not run for them,
        // so the value is not used.
        const int recordKind = kind == propkind::Parts   ? DbKind::Comp
                               : kind == propkind::Texts ? DbKind::Text
                                                         : DbKind::Obs;
        // The limit is read again on each pass, so entries added by AltPut can come up here; the
        // depth test in the body skips them, and a refusal ends the loop.
        for (int32_t p = 1; kind != propkind::Pins && kind != propkind::Dimension && p <= AltGetMax() && accepted;
             ++p) {
            AltLoad(p, &v, rec.data());
            // Shapes count whatever their entry flags, as the bar lists them.
            if (v.kind != recordKind || (kind != propkind::Shapes && !shownAsSelected(v.flags)) ||
                v.depth == AltGetDepth())
                continue;
            SheetCell copy = value;
            bool changedRec = false;
            if (kind == propkind::Parts)
                ApplyPartField(value.field, copy, rec.data(), v.id, changedRec, accepted);
            else if (kind == propkind::Texts)
                ApplyTextField(value.field, copy, rec.data(), changedRec, accepted);
            else
                ApplyShapeField(value.field, copy, rec.data(), v.id, changedRec, accepted);
            if (accepted && changedRec) {
                AltPut(recordKind, v.id, 0, rec.data());
                changedAny = true;
                // A moved or turned part is judged by the placement rules; a refusal discards
                // the edit for every selected part.
                if (kind == propkind::Parts && movesPart(value.field)) {
                    // The check follows AltPut, so it judges the part at its new place in the
                    // working set and not at the old one.
                    validateRouterObjects(nullptr);
                    if (!place::CheckWorkingCompPlacement()) {
                        statusRefusal(placement::placerText(52001));
                        accepted = false;
                    }
                }
            }
        }
        // Moved or turned parts take their connections along.
        if (changedAny && accepted && kind == propkind::Parts && movesPart(value.field))
            RepairAltCompConns();
        // Moved pads take their connections along.
        if (changedAny && accepted && kind == propkind::Pins)
            RepairAltCompConns();
        // The level is kept only if something changed and nothing was refused. If two parts are
        // changed and a third is refused, changedAny is true but accepted is false, so it closes
        // with 0 and all three stay as they were.
        AltPop(changedAny && accepted ? 1 : 0);
        if (changedAny && accepted)
            noteEditsPending();
        UInvalidateViews();
    }
    busy_ = false;
    // Runs after refused edits too, so the list goes back to showing the values the records really
    // have.
    RefreshProperties();
    // A changed copper shape's fill is out of date. (The working set is not re-seated over the
    // design here: installing the selection level again would take the edit's undo away.)
    if (kind == propkind::Shapes && changedAny && accepted)
        PourAltObsChanged();
    return changedAny && accepted;
}

} // namespace pcb::panes
