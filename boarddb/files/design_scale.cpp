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
#include "files/files_internal.h"
#include "frame/db_block.h"
#include "frame/db_rec_codec.h"
#include "frame/record_modules.h"
#include "records/attributes_internal.h"
#include "records/edit_store_internal.h"
#include "records/edit_store_undo_file.h"
#include "records/records_internal.h"

#include <cmath>
#include <cstring>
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

struct Transform {
    double f;
    int32_t dx, dy;

    int32_t scale(int32_t v) const {
        if (v == DbNoValue)
            return v;
        const double s = v >= 0 ? f * v + 0.4999 : f * v - 0.4999;
        if (s >= 2147483647.0)
            return 2147483647;
        if (s <= -2147483648.0)
            return -2147483647 - 1;
        return int32_t(std::trunc(s));
    }
    int32_t x(int32_t v) const { return v == DbNoValue ? v : scale(v) + dx; }
    int32_t y(int32_t v) const { return v == DbNoValue ? v : scale(v) + dy; }
    template <class R> void length(uint8_t* r, R field) const {
        setField(r, field, scale(getField(r, field)));
    }
    void pointX(uint8_t* r, RecField<int32_t> field) const { setField(r, field, x(getField(r, field))); }
    void pointY(uint8_t* r, RecField<int32_t> field) const { setField(r, field, y(getField(r, field))); }
    bool scales() const { return f != 1.0; }
    bool moves() const { return f != 1.0 || dx != 0 || dy != 0; }
};

void transformHeader(const Transform& t) {
    DbRec h;
    DbGet(&h);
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
            t.pointX(r, TextRec::x);
            t.pointY(r, TextRec::y);
        }
        t.length(r, TextRec::strokeWidth);
        t.length(r, TextRec::height);
        t.length(r, TextRec::radius);
        return;
    case DbKind::Comp:
        t.pointX(r, CompRec::x);
        t.pointY(r, CompRec::y);
        return;
    case DbKind::Conn: {
        const RecField<int32_t> width16{ConnRec::reserved16.offset};
        t.length(r, width16);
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
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    if (kind == DbKind::Attr) {
        std::vector<std::vector<uint8_t>> all;
        AttrSearch(0, 0, 0, 0);
        while (AttrNext(r.data()))
            all.emplace_back(r.begin(), r.begin() + AttrRec::size);
        for (auto& a : all) {
            transformRecord(kind, a.data(), t.dx, t.dy, t.f);
            rec::AttrPutRecord(a.data());
        }
    } else if (kind == DbKind::Lev) {
        for (int32_t id = 0, n = activeHeader().layerCount; id <= n; ++id) {
            LevGet(id, r.data());
            transformRecord(kind, r.data(), t.dx, t.dy, t.f);
            LevPut(id, r.data());
        }
    } else if (kind == DbKind::Conn) {
        for (int32_t id = 1, n = activeHeader().connCount; id <= n; ++id) {
            ConnGet(id, r.data());
            transformRecord(kind, r.data(), t.dx, t.dy, t.f);
            ConnStore(id, r.data());
        }
    } else if (rec::kindAccess(kind).get && rec::kindAccess(kind).put) {
        for (int32_t id = 1, n = rec::kindCount(kind); id <= n; ++id) {
            std::memset(r.data(), 0, 64);
            UnionGet(kind, id, r.data());
            transformRecord(kind, r.data(), t.dx, t.dy, t.f);
            UnionPut(kind, id, r.data());
        }
    } else {
        return;
    }
    if (!g_designOnly)
        rec::AltApplyTransform(transformRecord, kind, t.dx, t.dy, t.f);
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
    transformHeader(t);
    transformKind(DbKind::Attr, t, false);
    transformKind(DbKind::App, t, true);
    transformKind(DbKind::Lev, t, true);
    transformKind(DbKind::Thru, t, true);
    transformKind(DbKind::Sym, t, true);
    transformKind(DbKind::Net, t, true);
    transformKind(DbKind::Rpt, t, true);
    transformKind(DbKind::Obs, t, false);
    transformKind(DbKind::Text, t, false);
    transformKind(DbKind::Comp, t, false);
    transformKind(DbKind::Conn, t, false);
    transformKind(DbKind::Error, t, false);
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
void shiftIntoWorkspace();
}

void DbShift(void) {
    g_repairShift = true;
    shiftIntoWorkspace();
    g_repairShift = false;
}

namespace {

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
    {
        const int32_t g = commonGrid(w);
        const int32_t o = w / 512;
        int32_t t = (o - h.minX) - positiveRemainder(h.datumX + o - h.minX, g);
        int32_t u = (o - h.minY) - positiveRemainder(h.datumY + o - h.minY, g);
        const int32_t far = w / 256;
        if (h.minX < 0 || h.minY < 0 || t >= far || t <= -far || u >= far || u <= -far) {
            if (int64_t(h.minX) + t < 0)
                t = o - h.minX;
            if (int64_t(h.minY) + u < 0)
                u = o - h.minY;
            DbScale(1, t, u);
        }
    }
    // Shrink while too large.
    for (;;) {
        DbRec& s = activeHeader();
        if (int64_t(s.maxX) - s.minX <= w - w / 10 && int64_t(s.maxY) - s.minY <= w - w / 10)
            break;
        if (s.flags & DbFlagMetric) {
            if (s.resolution % 10 != 0) {
                s.gridDiv += s.gridDiv & 1;
                break;
            }
            DbScale(0.1, 0, 0);
        } else {
            if ((s.resolution / 2) % 2 != 0) {
                s.gridDiv += s.gridDiv & 1;
                break;
            }
            DbScale(0.5, 0, 0);
        }
    }
    if (activeHeader().maxX > w || activeHeader().maxY > w) {
        const DbRec& s = activeHeader();
        DbScale(1, s.maxX > w ? -(s.maxX - w + w / 20) : 0, s.maxY > w ? -(s.maxY - w + w / 20) : 0);
    }
    if (activeHeader().minX < -w || activeHeader().minY < -w) {
        const DbRec& s = activeHeader();
        DbScale(1, s.minX < -w ? -w + w / 20 - s.minX : 0, s.minY < -w ? -w + w / 20 - s.minY : 0);
    }
    const DbRec& s = activeHeader();
    const double m = (s.gridDiv & 1) && int64_t(s.maxX) - s.minX < w / 2 - w / 10 &&
                             int64_t(s.maxY) - s.minY < w / 2 - w / 10
                         ? 2
                         : 1;
    const int32_t g = commonGrid(w);
    const int32_t f = positiveRemainder(s.datumX, g), hh = positiveRemainder(s.datumY, g);
    int32_t ox = 0, oy = 0;
    if (f != 0 || hh != 0) {
        if (int64_t(s.minX) - f < 0 || int64_t(s.minY) - hh < 0) {
            ox = g - f;
            oy = g - hh;
        } else {
            ox = -f;
            oy = -hh;
        }
    }
    if (m != 1 || ox != 0 || oy != 0)
        DbScale(m, ox, oy);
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
