// The design header of the active database: DbGet and DbPut with their checks and derived values.
#include "boarddb/database.h"

#include "boarddb/errors.h"
#include "boarddb/net_rec.h"
#include "boarddb/units.h"
#include "frame/db_block.h"
#include "frame/fatal.h"
#include "frame/frame_internal.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

int32_t DbGet(DbRec* buffer) {
    if (boarddb::DbBlock* db = boarddb::activeDb())
        *buffer = db->header;
    else
        boarddb::dbRecDefaults(buffer);
    return 0;
}

namespace {

// How many times `a` must be multiplied by 10 to reach 0.9999; none for a value that is not
// positive.
std::optional<uint8_t> decimalsFor(double a) {
    if (!(a > 0))
        return std::nullopt;
    uint8_t n = 0;
    while (a < 0.9999 && n < 255) {
        a *= 10;
        ++n;
    }
    return n;
}

int32_t refuseInt(int32_t code, int32_t value) {
    return boarddb::refuse(code, boarddb::errorValueText(value));
}

// The record counts belong to the record modules, which keep them current: a header read
// before records were created and put back afterwards must not rewind them. Nor does a put
// wind the unique-id counter back (it counts down), so that no unique id is handed out twice.
void keepModuleCounts(const DbRec& stored, DbRec& rec) {
    rec.noteCount = stored.noteCount;
    rec.padstackCount = stored.padstackCount;
    rec.footprintCount = stored.footprintCount;
    rec.compCount = stored.compCount;
    rec.netCount = stored.netCount;
    rec.connCount = stored.connCount;
    rec.obsCount = stored.obsCount;
    rec.textCount = stored.textCount;
    rec.packageCount = stored.packageCount;
    rec.colourCount = stored.colourCount;
    rec.reportCount = stored.reportCount;
    rec.errorCount = stored.errorCount;
    rec.apertureCount = stored.apertureCount;
    rec.freeViaCompCount = stored.freeViaCompCount;
    if (stored.uidCounter < rec.uidCounter)
        rec.uidCounter = stored.uidCounter;
}

// Whether a put changes what the design shows. The view's windows (the visible window, the batch
// and check windows) are where the views and the overview keep their place while they draw:
// they change with every scroll and zoom, and are put back as they were after a miniature.
bool headerChanged(const DbRec& stored, const DbRec& rec) {
    const auto* a = reinterpret_cast<const unsigned char*>(&stored);
    const auto* b = reinterpret_cast<const unsigned char*>(&rec);
    constexpr size_t viewFrom = offsetof(DbRec, visMinX), viewTo = offsetof(DbRec, hostSetting228);
    return std::memcmp(a, b, viewFrom) != 0 || std::memcmp(a + viewTo, b + viewTo, sizeof(DbRec) - viewTo) != 0;
}

} // namespace

// A header the checks refuse is logged and leaves the stored one exactly as it was: the layer and
// via padstack counts change only through their record modules, and a wrong value in a caller's
// buffer must not end the process with the design in it.
int32_t DbPut(const DbRec* buffer) {
    DbRec& stored = boarddb::requireActiveDb(5200107).header;
    DbRec rec = *buffer;
    if (stored.initialised) {
        if (rec.layerCount != stored.layerCount)
            return refuseInt(5200020, rec.layerCount);
        if (rec.viaPadstackCount != stored.viaPadstackCount)
            return refuseInt(5200022, rec.viaPadstackCount);
        keepModuleCounts(stored, rec);
    }
    if (rec.initialised) {
        if (rec.strategyIndex > 8)
            return refuseInt(5200024, rec.strategyIndex);
        if (rec.viaGrid < 0)
            return boarddb::refuse(5200025, std::to_string(rec.viaGrid));
        if (rec.resolution <= 0)
            return boarddb::refuse(5200027, std::to_string(rec.resolution));
    }
    if (rec.backupInterval < 0)
        rec.backupInterval = 10;
    if (rec.resolution <= 0)
        rec.resolution = 1;
    if (rec.displayResolution <= 0)
        rec.displayResolution = rec.resolution;
    if (!(rec.inchesPerBase > 0))
        rec.inchesPerBase = 1;
    if (rec.resolution % 60 == 0)
        rec.flags &= static_cast<uint16_t>(~DbFlagMetric);
    else if (rec.resolution % 100 == 0)
        rec.flags |= DbFlagMetric;

    const bool unchanged = rec.displayResolution == stored.displayResolution &&
                           rec.displayUnit == stored.displayUnit &&
                           rec.inchesPerBase == stored.inchesPerBase && stored.displayFactor != 0;
    if (!unchanged) {
        const double f = rec.inchesPerBase;
        double s = 0;
        switch (rec.displayUnit) {
        case DisplayUser:
            s = 1.0 / rec.displayResolution;
            break;
        case DisplayMils:
            s = f * 1000;
            break;
        case DisplayInches:
            s = f;
            break;
        case DisplayCentimetres:
            s = f * 2.54;
            break;
        case DisplayMillimetres:
            s = f * 25.4;
            break;
        case DisplayMicrons:
            s = f * 25400;
            break;
        case DisplayBase:
            s = 1;
            break;
        default:
            return refuseInt(5200084, rec.displayUnit);
        }
        const std::optional<uint8_t> standard = decimalsFor(rec.displayResolution * s);
        if (!standard)
            return boarddb::refuse(5200086, {});
        const std::optional<uint8_t> full = decimalsFor(s);
        if (!full)
            return boarddb::refuse(5200087, {});
        const std::optional<uint8_t> base = decimalsFor((rec.flags & DbFlagMetric) ? f * 2.54 : f);
        if (!base)
            return boarddb::refuse(5200088, {});
        rec.displayFactor = s;
        rec.displayStd = *standard;
        rec.displayFull = *full;
        rec.baseDecimals = *base;
    }
    if (headerChanged(stored, rec))
        boarddb::countStoredChange();
    stored = rec;
    return 0;
}

void DbMinMax(int32_t x, int32_t y) {
    DbRec& h = boarddb::requireActiveDb(5200110).header;
    if (x < h.minX)
        h.minX = x;
    if (x > h.maxX)
        h.maxX = x;
    if (y < h.minY)
        h.minY = y;
    if (y > h.maxY)
        h.maxY = y;
}
