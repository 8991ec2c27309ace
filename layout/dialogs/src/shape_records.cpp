/*
 * Gives the shape sheet its access to obstacle, component and attribute records. The functions
 * walk the working set's entries, which count from 1, or load a record into a byte buffer read
 * through field offsets. closeOutline and moveToOwner change just the caller's buffer, which the
 * caller then has to store with AltPut. logRename is different: it stores an attribute and the
 * design header itself.
 */
#include "shape_records.h"

#include "field_text.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace pcb::dialogs {

using namespace boarddb;

DbRec designHeader() {
    DbRec h{};
    DbGet(&h);
    return h;
}

namespace {

std::vector<uint8_t> loadComponent(int16_t component) {
    std::vector<uint8_t> c(size_t{CompRec::size});
    AltGet(DbKind::Comp, component, c.data());
    return c;
}

// The corner count of an outline as stored (a closed outline may say 1001).
int corners(const uint8_t* o) {
    // The clamp keeps a damaged count from leading outside the corner array; the one corner above
    // the maximum is the repeated first corner of a closed outline.
    return std::clamp<int>(getField(o, ObsRec::cornerCount), 0, ObsRec::maxCorners + 1);
}

} // namespace

ShapeRecord::ShapeRecord() : bytes_(size_t(ObsRec::bufferSize)) {}

ShapeRecord loadShape(int16_t id) {
    ShapeRecord r;
    // Ids of 0 or less leave the buffer zeroed, so callers can read fields of an empty selection
    // without a test of their own.
    if (id > 0)
        AltGet(DbKind::Obs, id, r.data());
    return r;
}

std::vector<int32_t> selectedShapeEntries() {
    std::vector<int32_t> out;
    if (AltGetDepth() < 1)
        return out;
    for (int32_t p = 1, n = AltGetMax(); p <= n; ++p) {
        // An entry counts when GetAltView answers with the position it was asked for; the same
        // test guards the other walks over the working set.
        AltView v{};
        if (GetAltView(p, &v) == p && v.kind == DbKind::Obs && (v.flags & 0x04) && !(v.flags & kAltViewDelete))
            out.push_back(p);
    }
    return out;
}

bool shapeIsNew(int32_t position) {
    AltView v{};
    return GetAltView(position, &v) == position && (v.flags & (kAltViewNew | kAltViewCreatedToo));
}

// Takes the highest attribute id in the working set plus one: ids 3 and 7 give 8, and no
// attributes give 1. Store the record before asking again, or the same id comes back.
int32_t newAttributeId() {
    int32_t id = 0;
    for (int32_t p = 1, n = AltGetMax(); p <= n; ++p) {
        AltView v{};
        if (GetAltView(p, &v) == p && v.kind == DbKind::Attr)
            id = std::max<int32_t>(id, v.id);
    }
    return id + 1;
}

void logRename(int32_t kind, int16_t id, int32_t uid, int32_t oldName) {
    uint8_t attr[AttrRec::size] = {};
    if (AltGetAttr(AttrKeyFlagged3, kind, id, 0, attr) != 0 || AttrGet(AttrKeyFlagged3, kind, id, 0, attr) != 0)
        return; // renamed before: the record keeps the first name
    setField(attr, AttrRec::key, AttrKeyFlagged3);
    setField(attr, AttrRec::majorKind, uint8_t(kind));
    setField(attr, AttrRec::minorKind, uint8_t(21));
    setField(attr, AttrRec::majorId, id);
    setField(attr, AttrRec::text, oldName);
    // The object's uid goes into the record beside the old name.
    setField(attr, RecField<int32_t>{AttrRec::reserved12.offset}, uid);
    AltPut(DbKind::Attr, newAttributeId(), 0, attr);
    // The header is read just before the flag is added, so that DbPut writes back its other fields
    // as they are now.
    DbRec h = designHeader();
    h.flags |= DbFlagAttrKey3;
    DbPut(&h);
}

void closeOutline(uint8_t* o) {
    const int n = corners(o);
    // At the maximum count there is still room for the closing corner; one above it, that room is
    // already used. Fewer than two corners have nothing to close.
    if (n < 2 || n > ObsRec::maxCorners || !ObsIsClosed(o))
        return;
    const size_t first = ObsRec::corners.at(0), last = ObsRec::corners.at(n - 1);
    if (getField(o + first, ObsCorner::x) == getField(o + last, ObsCorner::x) &&
        getField(o + first, ObsCorner::y) == getField(o + last, ObsCorner::y))
        return;
    // Corner indexes start at 0, so index n is the slot after the last corner. An open square of 4
    // corners becomes 5, the fifth equal to the first.
    std::memcpy(o + ObsRec::corners.at(n), o + first, size_t(ObsCorner::size));
    setField(o, ObsRec::cornerCount, int16_t(n + 1));
}

// The sign of the owner tells its kind: -5 means component 5, provided the design has that many,
// and 5 means footprint 5, for which the first component using it is looked up. An owner of 0
// belongs to the board.
int16_t owningComponent(const uint8_t* o) {
    const int16_t owner = getField(o, ObsRec::owner);
    const DbRec h = designHeader();
    if (owner < 0)
        return -owner <= h.compCount ? int16_t(-owner) : 0;
    if (owner > 0 && owner <= h.footprintCount)
        return int16_t(std::max<int32_t>(0, CompSymNext(0, owner)));
    return 0;
}

std::string componentName(int16_t component) {
    const std::vector<uint8_t> c = loadComponent(component);
    return NameStr(NameId(getField(c.data(), CompRec::name)));
}

std::string componentPinName(int16_t component, int32_t pad) {
    const std::vector<uint8_t> c = loadComponent(component);
    const int16_t footprint = getField(c.data(), CompRec::footprint);
    // The footprint number is checked before SymPads is asked about it, and the pad must lie
    // within 1 and the count that SymPads gives.
    if (footprint <= 0 || footprint > designHeader().footprintCount || pad < 1 || pad > SymPads(footprint))
        return "-";
    uint8_t p[SymPad::size] = {};
    SymGetPad(c.data(), pad, p);
    return NameStr(NameId(getField(p, SymPad::pinName)));
}

int32_t findComponentPin(int16_t component, const std::string& name, bool footprintView) {
    (void)footprintView;
    const DbRec h = designHeader();
    if (component < 1 || component > h.compCount)
        return 0;
    const std::vector<uint8_t> c = loadComponent(component);
    const int16_t footprint = getField(c.data(), CompRec::footprint);
    if (footprint <= 0 || footprint > h.footprintCount)
        return 0;
    const std::string upper = upperCased(name);
    // Pads count from 1, which leaves 0 free to mean that nothing matched. With equal pin names
    // the lowest pad wins.
    for (int32_t pad = 1, n = SymPads(footprint); pad <= n; ++pad) {
        uint8_t p[SymPad::size] = {};
        SymGetPad(c.data(), pad, p);
        const std::string pin = NameStr(NameId(getField(p, SymPad::pinName)));
        if (pin == name || pin == upper)
            return pad;
    }
    return 0;
}

// Works in two stages: out of the old owner's frame into board coordinates, then into the new
// owner's frame. The owner field is changed last, because owningComponent needs the old one.
void moveToOwner(int16_t id, uint8_t* o, int16_t component) {
    const int16_t owner = getField(o, ObsRec::owner);
    const int16_t target = component > 0 ? int16_t(-component) : int16_t(0);
    // Stops a shape that already has this owner from being moved; otherwise its corners would be
    // transformed a second time on each OK.
    if (owner == target)
        return;
    // Into board coordinates: the owner's placement applied (a footprint's shape through the
    // first part placed with it).
    if (owner != 0) {
        const int16_t from = owningComponent(o);
        if (from <= 0)
            return; // a footprint no part uses has no place on the board
        const std::vector<uint8_t> c = loadComponent(from);
        ObsRotate(o, getField(c.data(), CompRec::x), getField(c.data(), CompRec::y),
                  getField(c.data(), CompRec::rotation));
    }
    if (component > 0) {
        const std::vector<uint8_t> c = loadComponent(component);
        // Two calls undo the placement in reverse order, the shift first and the turn second. A
        // corner at 110, 50 for a part placed at 100, 50 becomes 10, 0 and is then turned back by
        // the part's rotation.
        ObsRotate(o, -getField(c.data(), CompRec::x), -getField(c.data(), CompRec::y), 0);
        ObsRotate(o, 0, 0, -getField(c.data(), CompRec::rotation));
    }
    setField(o, ObsRec::owner, target);
    // The corners have moved, so the stored extents must be worked out again before the record is
    // used.
    ObsCalcMinMax(o);
    (void)id;
}

} // namespace pcb::dialogs
