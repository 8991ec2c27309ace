// DbScale and DbShift: every record of the active design moved and rescaled, and the decision
// of DbShift that keeps a design inside the workspace and on its common grid.
#include "boarddb/rescale.h"

#include "boarddb/app_rec.h"
#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/error_rec.h"
#include "boarddb/errors.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/union_access.h"
#include "boarddb/units.h"
#include "files/design_reach.h"
#include "files/files_internal.h"
#include "files/record_roles.h"
#include "frame/db_block.h"
#include "frame/db_rec_codec.h"
#include "frame/record_modules.h"
#include "records/attributes_internal.h"
#include "records/edit_store_internal.h"
#include "records/edit_store_undo_file.h"
#include "records/records_internal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <span>
#include <utility>
#include <vector>

namespace boarddb::files {
namespace {

// The rescale record after a doubling or halving, and the flags of the state word.
constexpr int32_t kRescaled = 2;
constexpr int32_t kStateDoubled = 0x4;
constexpr int32_t kStateHalved = 0x8;

// What DbScale finds when it asks whether a transform keeps the design together: the transform
// then measures every value it would write and writes nothing. A value within the board's reach
// that would leave it is one the record's put refuses (a component keeps its old place) or the
// next load refuses, so the design would come apart or stop loading.
struct ReachCheck {
    bool leaves = false;
};

// What follows the design when it moves: the images the edit store keeps for undo (they are in
// the design's frame), and the design kept in the undo file (when the move is the repair's shift
// into the workspace: a move that is itself the undoable edit is not noted there). A design
// coming back from the undo file moves alone: the edit store's levels are in the frame already.
enum class Follows { keptImages, keptImagesAndUndoFile, designAlone };

int32_t clampToInt32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

struct Transform {
    double f;
    int32_t dx, dy;
    // Set for a reach check, which writes nothing.
    ReachCheck* check = nullptr;

    // 64-bit, so that a coordinate at the edge of the 32-bit range moves without wrapping.
    int64_t scaled(int32_t v) const {
        if (v == DbNoValue)
            return v;
        const double s = v >= 0 ? f * v + 0.4999 : f * v - 0.4999;
        return int64_t(std::trunc(std::clamp(s, -4e18, 4e18)));
    }
    int64_t movedX(int32_t v) const { return v == DbNoValue ? v : scaled(v) + dx; }
    int64_t movedY(int32_t v) const { return v == DbNoValue ? v : scaled(v) + dy; }
    int32_t scale(int32_t v) const { return clampToInt32(scaled(v)); }
    int32_t x(int32_t v) const { return clampToInt32(movedX(v)); }
    int32_t y(int32_t v) const { return clampToInt32(movedY(v)); }
    // Writes the new value, or in a reach check notes whether it leaves the board's reach.
    void put(uint8_t* r, RecField<int32_t> field, int64_t after) const {
        if (check) {
            if (DbWithinReach(getField(r, field)) && !DbWithinReach(after))
                check->leaves = true;
            return;
        }
        setField(r, field, clampToInt32(after));
    }
    void length(uint8_t* r, RecField<int32_t> field) const { put(r, field, scaled(getField(r, field))); }
    void pointX(uint8_t* r, RecField<int32_t> field) const { put(r, field, movedX(getField(r, field))); }
    void pointY(uint8_t* r, RecField<int32_t> field) const { put(r, field, movedY(getField(r, field))); }
    // Extents, which the puts derive again from what moves: measured in a reach check only,
    // with a margin for the rounding of what they are derived from.
    void extents(const uint8_t* r, RecBox box) const {
        if (!check)
            return;
        const DbBox e = getBox(r, box);
        if (e.left == DbNoValue || e.left > e.right || e.bottom > e.top)
            return;
        const int64_t m = f == 1.0 ? 0 : 4;
        const auto leaves = [&](int32_t before, int64_t after) {
            return DbWithinReach(before) && !DbWithinReach(after);
        };
        if (leaves(e.left, movedX(e.left) - m) || leaves(e.right, movedX(e.right) + m) ||
            leaves(e.bottom, movedY(e.bottom) - m) || leaves(e.top, movedY(e.top) + m))
            check->leaves = true;
    }
    bool scales() const { return f != 1.0; }
    bool moves() const { return f != 1.0 || dx != 0 || dy != 0; }
};

void transformHeader(const Transform& t) {
    DbRec h;
    DbGet(&h);
    if (t.check) {
        // The grid origin is loaded only within reach, the grids only up to the workspace.
        const auto leaves = [](int64_t before, int64_t after, int64_t reach) {
            return before > -reach && before < reach && !(after > -reach && after < reach);
        };
        if (leaves(h.datumX, t.movedX(h.datumX), DbCoordinateReach) ||
            leaves(h.datumY, t.movedY(h.datumY), DbCoordinateReach))
            t.check->leaves = true;
        for (const int32_t g : {h.gridDiv, h.viaGrid, h.placeGrid[0], h.placeGrid[1], h.shapeGrid[0], h.shapeGrid[1]})
            if (leaves(g, t.scaled(g), kGridReach + 1))
                t.check->leaves = true;
        return;
    }
    h.inchesPerBase /= t.f;
    h.resolution = t.scale(h.resolution);
    h.gridDiv = t.scale(h.gridDiv);
    h.viaGrid = t.scale(h.viaGrid);
    h.displayResolution = t.scale(h.displayResolution);
    for (int i = 0; i < 2; ++i) {
        h.displayGrid[i] = t.scale(h.displayGrid[i]);
        h.placeGrid[i] = t.scale(h.placeGrid[i]);
        h.shapeGrid[i] = t.scale(h.shapeGrid[i]);
    }
    h.drillTextHeight = t.scale(h.drillTextHeight);
    h.drillLineWidth = t.scale(h.drillLineWidth);
    for (int i = 0; i < 6; ++i)
        h.defaultDims[i] = t.scale(h.defaultDims[i]);
    h.fanoutSetting1034 = t.scale(h.fanoutSetting1034);
    h.hostSetting1050 = t.scale(h.hostSetting1050);
    h.visMinX = t.x(h.visMinX);
    h.visMaxX = t.x(h.visMaxX);
    h.visMinY = t.y(h.visMinY);
    h.visMaxY = t.y(h.visMaxY);
    h.datumX = t.x(h.datumX);
    h.datumY = t.y(h.datumY);
    h.boardShift[0] = t.x(h.boardShift[0]);
    h.boardShift[1] = t.y(h.boardShift[1]);
    h.drillChartPos[0] = t.x(h.drillChartPos[0]);
    h.drillChartPos[1] = t.y(h.drillChartPos[1]);
    if (h.batchWindow[3] != 0) {
        h.batchWindow[0] = t.x(h.batchWindow[0]);
        h.batchWindow[1] = t.y(h.batchWindow[1]);
        h.batchWindow[2] = t.scale(h.batchWindow[2]);
        h.batchWindow[3] = t.scale(h.batchWindow[3]);
    }
    h.oldResolution = 0;
    h.minX = h.minY = DbNoValue;
    h.maxX = h.maxY = -DbNoValue;
    for (int i = 0; i < 4; ++i)
        h.checkWindow[i] = DbNoValue;
    h.displayFactor = 0;
    // The drill list's lengths sit in the header's byte image.
    uint8_t image[DbRecSize];
    encodeDbRec(h, image);
    for (int32_t i = 0, n = std::min<int32_t>(getField(image, DrillEntry::count), DrillEntry::maxCount);
         i < n; ++i)
        t.length(element(image, DrillEntry::entries, i), DrillEntry::length);
    decodeDbRec(image, h);
    DbPut(&h);
}

bool holds(When when, const uint8_t* r, int32_t kind) {
    switch (when) {
    case When::always:
        return true;
    case When::standalone:
    case When::owned: {
        const bool owned = kind == DbKind::Obs ? getField(r, ObsRec::owner) != 0 : getField(r, TextRec::owner) != 0;
        return owned == (when == When::owned);
    }
    case When::widthIsLength: {
        const uint8_t k = getField(r, ObsRec::obsKind);
        return k != ObsKindGroupKeepin && k != ObsKindGroupKeepout;
    }
    case When::numberIsLength:
        for (const uint8_t key : {AttrKeyJumperLength, AttrKeyNetLayer16, AttrKeyNetLayerWidth})
            if (getField(r, AttrRec::key) == key)
                return true;
        return false;
    }
    return false;
}

// The fields of `fields` in `at` (the record itself, or one element of its run), by their
// roles; `r` is the record, whose owner and kind decide the roles that hang on them.
void transformFields(const Transform& t, std::span<const RoleOf> fields, uint8_t* at, const uint8_t* r,
                     int32_t kind) {
    for (const RoleOf& f : fields) {
        if (!holds(f.when, r, kind))
            continue;
        switch (f.role) {
        case FieldRole::x:
            t.pointX(at, f.field);
            break;
        case FieldRole::y:
            t.pointY(at, f.field);
            break;
        case FieldRole::length:
            t.length(at, f.field);
            break;
        case FieldRole::id:
            break;
        }
    }
}

// One record of a kind, as the design stores it and as the edit store keeps it.
void transformRecord(const RecordRoles& roles, void* record, const Transform& t) {
    uint8_t* r = static_cast<uint8_t*>(record);
    if (roles.hasExtents && holds(roles.extentsWhen, r, roles.kind))
        t.extents(r, roles.extents);
    transformFields(t, roles.head, r, r, roles.kind);
    int32_t first = 0, end = 0;
    switch (roles.count) {
    case ElementCount::none:
        return;
    case ElementCount::field:
        end = getField(r, roles.countField);
        break;
    case ElementCount::fixed:
        end = roles.fixedCount;
        break;
    case ElementCount::layerCount:
        first = 1;
        end = activeHeader().layerCount + 1;
        break;
    }
    for (int32_t i = first; i < end; ++i)
        transformFields(t, roles.element, element(r, roles.run, i), r, roles.kind);
}

// Every record of a kind with ids 1..count (layers 0..count) through the kind's get and put, and
// the images the edit store keeps of them unless the design moves alone.
void transformKind(const RecordRoles& roles, const Transform& t, Follows follows) {
    if (holdsPlaces(roles) ? !t.moves() : !t.scales())
        return;
    const int32_t kind = roles.kind;
    // A reach check reads every record and writes none back.
    const bool write = t.check == nullptr;
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    if (kind == DbKind::Attr) {
        std::vector<std::vector<uint8_t>> all;
        AttrSearch(0, 0, 0, 0);
        while (AttrNext(r.data()))
            all.emplace_back(r.begin(), r.begin() + AttrRec::size);
        for (auto& a : all) {
            transformRecord(roles, a.data(), t);
            if (write)
                rec::AttrPutRecord(a.data());
        }
    } else if (kind == DbKind::Lev) {
        for (int32_t id = 0, n = activeHeader().layerCount; id <= n; ++id) {
            LevGet(id, r.data());
            transformRecord(roles, r.data(), t);
            if (write)
                LevPut(id, r.data());
        }
    } else if (kind == DbKind::Conn) {
        for (int32_t id = 1, n = activeHeader().connCount; id <= n; ++id) {
            ConnGet(id, r.data());
            transformRecord(roles, r.data(), t);
            if (!write)
                continue;
            ConnStore(id, r.data());
            // The store keeps the record's links and does not widen the design's extents as a
            // put does; the shift that follows decides by them.
            if (getField(r.data(), ConnRec::cornerCount) > 1) {
                ConnCalcMinMax(r.data());
                const DbBox e = getBox(r.data(), ConnRec::extents);
                DbMinMax(e.left, e.bottom);
                DbMinMax(e.right, e.top);
            }
        }
    } else if (rec::kindAccess(kind).get && rec::kindAccess(kind).put) {
        for (int32_t id = 1, n = rec::kindCount(kind); id <= n; ++id) {
            std::memset(r.data(), 0, 64);
            UnionGet(kind, id, r.data());
            transformRecord(roles, r.data(), t);
            if (write)
                UnionPut(kind, id, r.data());
        }
    } else {
        return;
    }
    if (follows != Follows::designAlone)
        rec::AltApplyTransform([&](int32_t, void* record) { transformRecord(roles, record, t); }, kind, t.dx, t.dy,
                               t.f);
}

// Whether every value of the design (and of the edit store's kept images, unless it moves alone)
// that lies within the board's reach stays within it under the transform.
bool keepsReach(Transform t, Follows follows) {
    ReachCheck check;
    t.check = &check;
    transformHeader(t);
    for (const RecordRoles& roles : kRecordRoles)
        if (!check.leaves)
            transformKind(roles, t, follows);
    return !check.leaves;
}

int32_t workspaceHalf(const DbRec& h) {
    return ((h.flags & DbFlagMetric) || h.resolution % 60 != 0) ? 90177535 : 67108863;
}

int32_t roundUp(double v) {
    return int32_t(v + 0.4999);
}

// Sets missing grids from the routing grid; true when the grid origin lies on all three grids.
bool gridsAligned() {
    DbRec& h = activeHeader();
    if (h.gridDiv < 2)
        h.gridDiv = (h.flags & DbFlagMetric) ? roundUp(2 / (25.4 * h.inchesPerBase))
                                             : roundUp(0.025 / h.inchesPerBase);
    if (h.placeGrid[0] == 0)
        h.placeGrid[0] = h.placeGrid[1] = h.gridDiv;
    if (h.shapeGrid[0] == 0)
        h.shapeGrid[0] = h.shapeGrid[1] = h.gridDiv;
    const auto on = [&](int32_t g) { return g != 0 && h.datumX % g == 0 && h.datumY % g == 0; };
    return on(h.gridDiv) && on(h.placeGrid[0]) && on(h.shapeGrid[0]);
}

int32_t commonGrid(int32_t w) {
    const DbRec& h = activeHeader();
    const auto bounded = [&](int32_t g) { return g < 1 || g > w / 20 ? h.gridDiv : g; };
    const int32_t g1 = bounded(BaseLCM(h.gridDiv, h.placeGrid[0]));
    return bounded(BaseLCM(g1, h.shapeGrid[0]));
}

int32_t positiveRemainder(int32_t v, int32_t g) {
    return g == 0 ? 0 : int32_t(int64_t(v) % g);
}

} // namespace

void registerShiftRepair();

} // namespace boarddb::files

using namespace boarddb;
using namespace boarddb::files;

namespace {

// A move or rescale of the whole design, all or nothing: one that would carry part of the
// design beyond the board's reach moves none of it (0).
int32_t scaleDesign(double factor, int32_t dx, int32_t dy, Follows follows) {
    DbBlock* db = activeDb();
    if (!db)
        ComErrInt(5259204, 1179);
    if (!db->header.initialised)
        ComErrInt(5259552, 1182);
    const int16_t wasModified = db->header.modified;
    const Transform t{factor, dx, dy};
    if (!keepsReach(t, follows)) {
        char f[32];
        const auto end = std::to_chars(f, f + sizeof f, factor).ptr;
        const std::string what =
            "factor " + std::string(f, end) + ", offset " + std::to_string(dx) + ", " + std::to_string(dy);
        LogStrStr("The design was not moved: part of it would lie beyond the board's reach:", what.c_str());
        return 0;
    }
    transformHeader(t);
    for (const RecordRoles& roles : kRecordRoles)
        transformKind(roles, t, follows);
    DbRec& h = activeHeader();
    if (!wasModified)
        h.modified = 0;
    if (follows == Follows::keptImagesAndUndoFile && t.moves())
        rec::undoFileNoteTransform(factor, dx, dy);
    if (factor == 2 || factor == 0.5) {
        h.stateWord |= factor == 2 ? kStateDoubled : kStateHalved;
        if (h.scaledValue988 != 0)
            ComErrExpect(factor == 2 ? 5259035 : 5259036);
        h.scaledValue988 = kRescaled;
    }
    return 1;
}

} // namespace

int32_t DbScale(double factor, int32_t dx, int32_t dy) {
    return scaleDesign(factor, dx, dy, Follows::keptImages);
}

namespace {

// Why the last shift left the design where it stood; empty when it did not.
std::string g_shiftRefusal;

void shiftIntoWorkspace();

} // namespace

void DbShift(void) {
    g_shiftRefusal.clear();
    shiftIntoWorkspace();
}

namespace boarddb::files {

const std::string& shiftRefusal() {
    return g_shiftRefusal;
}

void clearShiftRefusal() {
    g_shiftRefusal.clear();
}

} // namespace boarddb::files

namespace {

// A move or rescale of the whole design, refused (nothing moved) when an offset does not fit
// the record's 32 bits or the result would carry part of the design beyond the board's reach.
bool scaleWhole(double factor, int64_t dx, int64_t dy) {
    if (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX)
        return false;
    return scaleDesign(factor, int32_t(dx), int32_t(dy), Follows::keptImagesAndUndoFile) == 1;
}

// The design stays where the steps so far left it, whole; the load or save that asked for the
// shift refuses it with this text.
void refuseShift() {
    const DbRec& h = activeHeader();
    g_shiftRefusal = "the design reaches from " + std::to_string(h.minX) + ", " + std::to_string(h.minY) + " to " +
                     std::to_string(h.maxX) + ", " + std::to_string(h.maxY) +
                     " and cannot be moved into the workspace whole";
    LogStrStr("Not moved into the workspace:", g_shiftRefusal.c_str());
    notify("Database", ("The design cannot be moved into the workspace: it reaches from " + std::to_string(h.minX) +
                        ", " + std::to_string(h.minY) + " to " + std::to_string(h.maxX) + ", " +
                        std::to_string(h.maxY) + ", further than the board can hold once moved.")
                           .c_str());
}

// One step of the shrinking: a tenth for a metric design whose unit count allows it, a half for
// an english one whose half unit count is even. False when the units allow no further step.
bool shrinkOnce(bool& refused) {
    const DbRec& s = activeHeader();
    const bool metric = s.flags & DbFlagMetric;
    if (metric ? s.resolution % 10 != 0 : (s.resolution / 2) % 2 != 0)
        return false;
    refused = !scaleWhole(metric ? 0.1 : 0.5, 0, 0);
    return !refused;
}

void shiftIntoWorkspace() {
    DbBlock* db = activeDb();
    if (!db)
        ComErrInt(5259201, 846);
    if (db->header.minX == DbNoValue)
        return;
    db->bulkUpdate = 0;
    DbRec& h = activeHeader();
    const int32_t w = workspaceHalf(h);
    if (!gridsAligned() && (h.flags & DbFlagMetric) && (h.gridDiv & 1)) {
        ++h.gridDiv;
        gridsAligned();
    }
    // First move: the lower-left corner towards o, keeping the grid origin on the common grid.
    // A design too wide for the move to keep it within the board's reach is shrunk first, as
    // the next step would shrink it, and moved then.
    for (;;) {
        const DbRec& s = activeHeader();
        const int64_t g = commonGrid(w);
        const int64_t o = w / 512;
        const auto remainder = [&](int64_t v) { return g == 0 ? 0 : v % g; };
        int64_t t = (o - s.minX) - remainder(int64_t(s.datumX) + o - s.minX);
        int64_t u = (o - s.minY) - remainder(int64_t(s.datumY) + o - s.minY);
        const int64_t far = w / 256;
        if (!(s.minX < 0 || s.minY < 0 || t >= far || t <= -far || u >= far || u <= -far))
            break;
        if (s.minX + t < 0)
            t = o - s.minX;
        if (s.minY + u < 0)
            u = o - s.minY;
        if (scaleWhole(1, t, u))
            break;
        bool refused = false;
        if (!shrinkOnce(refused))
            return refuseShift();
    }
    // Shrink while too large.
    for (;;) {
        DbRec& s = activeHeader();
        if (int64_t(s.maxX) - s.minX <= w - w / 10 && int64_t(s.maxY) - s.minY <= w - w / 10)
            break;
        bool refused = false;
        if (!shrinkOnce(refused)) {
            if (refused)
                return refuseShift();
            s.gridDiv += s.gridDiv & 1;
            break;
        }
    }
    if (activeHeader().maxX > w || activeHeader().maxY > w) {
        const DbRec& s = activeHeader();
        if (!scaleWhole(1, s.maxX > w ? -(int64_t(s.maxX) - w + w / 20) : 0,
                        s.maxY > w ? -(int64_t(s.maxY) - w + w / 20) : 0))
            return refuseShift();
    }
    if (activeHeader().minX < -w || activeHeader().minY < -w) {
        const DbRec& s = activeHeader();
        if (!scaleWhole(1, s.minX < -w ? int64_t(-w) + w / 20 - s.minX : 0,
                        s.minY < -w ? int64_t(-w) + w / 20 - s.minY : 0))
            return refuseShift();
    }
    const DbRec& s = activeHeader();
    const double m = (s.gridDiv & 1) && int64_t(s.maxX) - s.minX < w / 2 - w / 10 &&
                             int64_t(s.maxY) - s.minY < w / 2 - w / 10
                         ? 2
                         : 1;
    const int32_t g = commonGrid(w);
    const int32_t f = positiveRemainder(s.datumX, g), hh = positiveRemainder(s.datumY, g);
    int64_t ox = 0, oy = 0;
    if (f != 0 || hh != 0) {
        if (int64_t(s.minX) - f < 0 || int64_t(s.minY) - hh < 0) {
            ox = g - f;
            oy = g - hh;
        } else {
            ox = -f;
            oy = -hh;
        }
    }
    if ((m != 1 || ox != 0 || oy != 0) && !scaleWhole(m, ox, oy))
        return refuseShift();
}

} // namespace

namespace boarddb::files {

void registerShiftRepair() {
    registerRepairStep(RepairStep::Shift, [](DbBlock&) { DbShift(); });
    rec::setUndoFileTransform(
        [](double factor, int32_t dx, int32_t dy) { scaleDesign(factor, dx, dy, Follows::designAlone); });
}

} // namespace boarddb::files
