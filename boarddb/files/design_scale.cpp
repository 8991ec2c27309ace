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
#include <utility>
#include <vector>

namespace boarddb::files {
namespace {

// Obstacle kinds whose width is not a length.
constexpr uint8_t kObsKindWidthNotLength1 = 13;
constexpr uint8_t kObsKindWidthNotLength2 = 14;
// Attribute keys whose number is a length.
constexpr uint8_t kAttrLengthKeys[] = {AttrKeyJumperLength, AttrKeyNetLayer16, AttrKeyNetLayerWidth};
// The rescale record after a doubling or halving, and the flags of the state word.
constexpr int32_t kRescaled = 2;
constexpr int32_t kStateDoubled = 0x4;
constexpr int32_t kStateHalved = 0x8;

// Set while DbScale asks whether a transform keeps the design together: the transform then
// measures every value it would write and writes nothing. A value within the board's reach that
// would leave it is one the record's put refuses (a component keeps its old place) or the next
// load refuses, so the design would come apart or stop loading.
struct ReachCheck {
    bool leaves = false;
};
ReachCheck* g_check = nullptr;

int32_t clampToInt32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

struct Transform {
    double f;
    int32_t dx, dy;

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
        if (g_check) {
            if (DbWithinReach(getField(r, field)) && !DbWithinReach(after))
                g_check->leaves = true;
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
        if (!g_check)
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
            g_check->leaves = true;
    }
    bool scales() const { return f != 1.0; }
    bool moves() const { return f != 1.0 || dx != 0 || dy != 0; }
};

void transformHeader(const Transform& t) {
    DbRec h;
    DbGet(&h);
    if (g_check) {
        // The grid origin is loaded only within reach, the grids only up to the workspace.
        const auto leaves = [](int64_t before, int64_t after, int64_t reach) {
            return before > -reach && before < reach && !(after > -reach && after < reach);
        };
        if (leaves(h.datumX, t.movedX(h.datumX), DbCoordinateReach) ||
            leaves(h.datumY, t.movedY(h.datumY), DbCoordinateReach))
            g_check->leaves = true;
        for (const int32_t g : {h.gridDiv, h.viaGrid, h.placeGrid[0], h.placeGrid[1], h.shapeGrid[0], h.shapeGrid[1]})
            if (leaves(g, t.scaled(g), kGridReach + 1))
                g_check->leaves = true;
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

// One record of a kind, as the design stores it and as the edit store keeps it.
void transformRecord(int32_t kind, void* record, int32_t dx, int32_t dy, double f) {
    const Transform t{f, dx, dy};
    uint8_t* r = static_cast<uint8_t*>(record);
    switch (kind) {
    case DbKind::Attr:
        for (uint8_t key : kAttrLengthKeys)
            if (getField(r, AttrRec::key) == key)
                t.length(r, AttrRec::number);
        return;
    case DbKind::App:
        t.length(r, AppRec::width);
        t.length(r, AppRec::height);
        return;
    case DbKind::Lev:
        for (int32_t i = 0; i < LevRec::lengthCount; ++i)
            t.length(r, LevRec::length(i));
        return;
    case DbKind::Thru:
        for (int32_t l = 1, n = activeHeader().layerCount; l <= n; ++l) {
            uint8_t* pad = element(r, ThruRec::pads, l);
            for (int32_t e = 0; e < 4; ++e)
                t.length(pad, ThruPad::extent(e));
            t.length(pad, ThruPad::further);
        }
        return;
    case DbKind::Sym:
        for (RecField<int32_t> field : {SymRec::x16, SymRec::y20, SymRec::x24, SymRec::y28})
            t.length(r, field);
        for (int32_t i = 0, n = getField(r, SymRec::padCount); i < n; ++i) {
            uint8_t* pad = element(r, SymRec::pads, i);
            t.length(pad, SymPad::x);
            t.length(pad, SymPad::y);
        }
        return;
    case DbKind::Net:
        for (RecField<int32_t> field :
             {NetRec::minWidth, NetRec::width, NetRec::maxWidth, NetRec::setting32, NetRec::setting36})
            t.length(r, field);
        return;
    case DbKind::Rpt:
        t.length(r, ReportRec::positionX);
        t.length(r, ReportRec::positionY);
        return;
    case DbKind::Obs: {
        const uint8_t k = getField(r, ObsRec::obsKind);
        if (k != kObsKindWidthNotLength1 && k != kObsKindWidthNotLength2)
            t.length(r, ObsRec::width);
        t.length(r, ObsRec::length28);
        t.length(r, ObsRec::length48);
        const bool owned = getField(r, ObsRec::owner) != 0;
        if (!owned)
            t.extents(r, ObsRec::extents);
        for (int32_t i = 0, n = getField(r, ObsRec::cornerCount); i < n; ++i) {
            uint8_t* c = element(r, ObsRec::corners, i);
            if (owned) {
                t.length(c, ObsCorner::x);
                t.length(c, ObsCorner::y);
            } else {
                t.pointX(c, ObsCorner::x);
                t.pointY(c, ObsCorner::y);
                t.length(c, ObsCorner::width);
            }
        }
        return;
    }
    case DbKind::Text:
        if (getField(r, TextRec::owner) != 0) {
            t.length(r, TextRec::x);
            t.length(r, TextRec::y);
        } else {
            t.extents(r, TextRec::extents);
            t.pointX(r, TextRec::x);
            t.pointY(r, TextRec::y);
        }
        t.length(r, TextRec::strokeWidth);
        t.length(r, TextRec::height);
        t.length(r, TextRec::radius);
        return;
    case DbKind::Comp:
        // The extents hold the pads and the component's own obstacles as it stands.
        t.extents(r, CompRec::extents);
        t.pointX(r, CompRec::x);
        t.pointY(r, CompRec::y);
        return;
    case DbKind::Conn: {
        const RecField<int32_t> width16{ConnRec::reserved16.offset};
        t.length(r, width16);
        t.extents(r, ConnRec::extents);
        for (int32_t i = 0, n = getField(r, ConnRec::cornerCount); i < n; ++i) {
            uint8_t* c = element(r, ConnRec::corners, i);
            t.pointX(c, ConnCorner::x);
            t.pointY(c, ConnCorner::y);
            t.length(c, ConnCorner::width);
        }
        return;
    }
    case DbKind::Error:
        t.pointX(r, ErrorRec::x);
        t.pointY(r, ErrorRec::y);
        t.length(r, ErrorRec::measured);
        t.length(r, ErrorRec::checked);
        return;
    default:
        return;
    }
}

// Every record of a kind with ids 1..count (layers 0..count) through the kind's get and put.
// Set while a transform is applied to a design coming back from the undo file: the edit store's
// levels are in the frame already.
bool g_designOnly = false;
// Set while the repair's shift moves the design into the workspace (a save, a load): the design
// in the undo file is to follow. A move that is itself the undoable edit (the datum) is not.
bool g_repairShift = false;

void transformKind(int32_t kind, const Transform& t, bool lengthsOnly) {
    if (lengthsOnly ? !t.scales() : !t.moves())
        return;
    // A reach check reads every record and writes none back.
    const bool write = g_check == nullptr;
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    if (kind == DbKind::Attr) {
        std::vector<std::vector<uint8_t>> all;
        AttrSearch(0, 0, 0, 0);
        while (AttrNext(r.data()))
            all.emplace_back(r.begin(), r.begin() + AttrRec::size);
        for (auto& a : all) {
            transformRecord(kind, a.data(), t.dx, t.dy, t.f);
            if (write)
                rec::AttrPutRecord(a.data());
        }
    } else if (kind == DbKind::Lev) {
        for (int32_t id = 0, n = activeHeader().layerCount; id <= n; ++id) {
            LevGet(id, r.data());
            transformRecord(kind, r.data(), t.dx, t.dy, t.f);
            if (write)
                LevPut(id, r.data());
        }
    } else if (kind == DbKind::Conn) {
        for (int32_t id = 1, n = activeHeader().connCount; id <= n; ++id) {
            ConnGet(id, r.data());
            transformRecord(kind, r.data(), t.dx, t.dy, t.f);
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
            transformRecord(kind, r.data(), t.dx, t.dy, t.f);
            if (write)
                UnionPut(kind, id, r.data());
        }
    } else {
        return;
    }
    if (!g_designOnly)
        rec::AltApplyTransform(transformRecord, kind, t.dx, t.dy, t.f);
}

// Every kind in the order DbScale transforms them: (kind, lengths only).
constexpr std::pair<int32_t, bool> kScaledKinds[] = {
    {DbKind::Attr, false}, {DbKind::App, true},  {DbKind::Lev, true},  {DbKind::Thru, true},
    {DbKind::Sym, true},   {DbKind::Net, true},  {DbKind::Rpt, true},  {DbKind::Obs, false},
    {DbKind::Text, false}, {DbKind::Comp, false}, {DbKind::Conn, false}, {DbKind::Error, false}};

// Whether every value of the design (and of the edit store's kept images) that lies within the
// board's reach stays within it under the transform.
bool keepsReach(const Transform& t) {
    ReachCheck check;
    g_check = &check;
    transformHeader(t);
    for (const auto& [kind, lengthsOnly] : kScaledKinds)
        if (!check.leaves)
            transformKind(kind, t, lengthsOnly);
    g_check = nullptr;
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

int32_t DbScale(double factor, int32_t dx, int32_t dy) {
    DbBlock* db = activeDb();
    if (!db)
        ComErrInt(5259204, 1179);
    if (!db->header.initialised)
        ComErrInt(5259552, 1182);
    const int16_t wasModified = db->header.modified;
    const Transform t{factor, dx, dy};
    // All or nothing: a transform that would carry part of the design beyond the board's reach
    // moves none of it.
    if (!keepsReach(t)) {
        char f[32];
        const auto end = std::to_chars(f, f + sizeof f, factor).ptr;
        const std::string what =
            "factor " + std::string(f, end) + ", offset " + std::to_string(dx) + ", " + std::to_string(dy);
        LogStrStr("The design was not moved: part of it would lie beyond the board's reach:", what.c_str());
        return 0;
    }
    transformHeader(t);
    for (const auto& [kind, lengthsOnly] : kScaledKinds)
        transformKind(kind, t, lengthsOnly);
    DbRec& h = activeHeader();
    if (!wasModified)
        h.modified = 0;
    if (g_repairShift && !g_designOnly && (factor != 1.0 || dx != 0 || dy != 0))
        rec::undoFileNoteTransform(factor, dx, dy);
    if (factor == 2 || factor == 0.5) {
        h.stateWord |= factor == 2 ? kStateDoubled : kStateHalved;
        if (h.scaledValue988 != 0)
            ComErrExpect(factor == 2 ? 5259035 : 5259036);
        h.scaledValue988 = kRescaled;
    }
    return 1;
}

namespace {

// Why the last shift left the design where it stood; empty when it did not.
std::string g_shiftRefusal;

void shiftIntoWorkspace();

} // namespace

void DbShift(void) {
    g_shiftRefusal.clear();
    g_repairShift = true;
    shiftIntoWorkspace();
    g_repairShift = false;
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
    return DbScale(factor, int32_t(dx), int32_t(dy)) == 1;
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
    rec::setUndoFileTransform([](double factor, int32_t dx, int32_t dy) {
        g_designOnly = true;
        DbScale(factor, dx, dy);
        g_designOnly = false;
    });
}

} // namespace boarddb::files
