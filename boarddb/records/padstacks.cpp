/*
 * Keeps the padstack records: creates, stores, reads, compares, finds and deletes them by id, with
 * the via padstacks in the lowest ids. ThruPut is where a record is normalised, its layer range
 * worked out and its pads marked for enlargement against the reference layer; the enlargement
 * itself is applied only when ThruGetLev or thruGetLevels reads a pad. thruInit must run first,
 * and the reference layer should be set before the puts that depend on it. Deleting renumbers the
 * higher ids, so footprints and other references are rewritten along with it.
 */
#include "boarddb/padstacks.h"

#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/reach.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "layers_internal.h"
#include "padstacks_internal.h"
#include "record_refs.h"
#include "record_tables.h"
#include "records_internal.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace boarddb::rec {
namespace {

constexpr int32_t kMaxThrus = 1000;
constexpr size_t kThruGrowBy = 20;
// Layers that the reference-pad rule skips.
constexpr int32_t kNoReferenceLayers = LevFlagNoReference4 | LevFlagNoReference20;
// The layers whose pads tell whether a padstack has pads at all for the reference-pad rule.
constexpr int32_t kLowLayers = 16;

// Via padstacks hold ids 1 up to this count; the reference-pad rule treats them differently, and
// they cannot be deleted.
int32_t viaThruCount() {
    return dbHeader().viaPadstackCount;
}
int32_t thruLayerCount() {
    return dbHeader().layerCount;
}

// The layer is the direct index into the pads, with slot 0 in front of the board's layers. No
// range check is made, so callers check first.
uint8_t* padDef(uint8_t* rec, int32_t layer) {
    return element(rec, ThruRec::pads, layer);
}
const uint8_t* padDef(const uint8_t* rec, int32_t layer) {
    return element(rec, ThruRec::pads, layer);
}
uint8_t padShape(const uint8_t* d) {
    return getField(d, ThruPad::shape);
}
int32_t extentOf(const uint8_t* d, int32_t i) {
    return getField(d, ThruPad::extent(i));
}

// The stored record of a padstack in 1..count; the fatal errors for a bad id and a missing record.
uint8_t* thruRecordOf(RecordsState& s, int32_t id, int32_t badIdCode, int32_t missingCode) {
    // Two failures are told apart: an id out of range, and a slot in range that has no record.
    uint8_t* r = ThruTable::checked(s, id, badIdCode).record;
    if (!r)
        fatal(missingCode, id);
    return r;
}

// Layer 0 is let through, as the record has a slot for it; ThruIsDefined does its own stricter
// check.
void checkThruLayer(int32_t layer, int32_t code) {
    if (layer < 0 || layer > thruLayerCount())
        fatal(code, layer);
}

int32_t largestExtent(const uint8_t* d) {
    return std::max({extentOf(d, 0), extentOf(d, 1), extentOf(d, 2), extentOf(d, 3)});
}

void setAllExtents(uint8_t* d, int32_t v) {
    setBox(d, ThruPad::extents, {v, v, v, v});
}

// The first layer (0..30) whose pad has an extent beyond the board's reach, or -1.
int32_t layerOutOfReach(const uint8_t* rec) {
    // Goes through every slot, also layer 0 and those above the board's layer count, since ThruPut
    // copies the whole record.
    for (int32_t j = 0; j < ThruRec::layerSlots; ++j)
        for (int32_t i = 0; i < 4; ++i)
            if (!DbWithinReach(extentOf(padDef(rec, j), i)))
                return j;
    return -1;
}

bool hasPad(const uint8_t* rec, int32_t layer) {
    return padShape(padDef(rec, layer)) != ThruShapeNone;
}

// Shape normalisation and checks of one layer's pad definition.
void normalisePad(uint8_t* d, int16_t thruFlags) {
    const uint8_t flags = getField(d, ThruPad::flags);
    if (flags & ThruPadRefused)
        fatal(5225076, flags);
    // The enlarge mark is dropped on every put and worked out anew by ThruPut, so a mark from an
    // earlier reference layer cannot linger. The copied flags come from the padstack, not from the
    // pad.
    setField(d, ThruPad::flags,
             uint8_t((flags & ~(ThruPadEnlarge | ThruPadCopiedFlags)) | (thruFlags & ThruFlagCopied)));
    // One zero extent is enough to remove the pad: 10, 10, 0, 10 becomes no shape with four zeros.
    // This has to precede the switch, which clears the extents.
    if (extentOf(d, 0) == 0 || extentOf(d, 1) == 0 || extentOf(d, 2) == 0 || extentOf(d, 3) == 0)
        setField(d, ThruPad::shape, ThruShapeNone);
    switch (padShape(d)) {
    case ThruShapeNone:
        setAllExtents(d, 0);
        break;
    case ThruShapeRound:
    case ThruShapeSquare:
    case ThruShapeThermal:
    case ThruShapeAnnular: {
        constexpr int32_t unequalCodes[3] = {5225040, 5225041, 5225042};
        // These shapes must reach equally far on all sides; the fatal code tells which extent
        // differs from the first.
        for (int32_t i = 1; i < 4; ++i) {
            if (extentOf(d, i) != extentOf(d, 0))
                fatal(unequalCodes[i - 1], extentOf(d, i));
        }
        break;
    }
    case ThruShapeOblong:
    case ThruShapeRectangle:
    case ThruShapeOval: {
        constexpr int32_t negativeCodes[4] = {5225044, 5225045, 5225046, 5225051};
        // Sides may differ here, but none may be negative.
        for (int32_t i = 0; i < 4; ++i) {
            if (extentOf(d, i) < 0)
                fatal(negativeCodes[i], extentOf(d, i));
        }
        break;
    }
    default:
        fatal(5225049, padShape(d));
    }
}

} // namespace

void thruInit() {
    RecordsState& s = activeState(5225201);
    // Zero switches the reference-pad rule off until ThruSetReferenceLayer is called.
    s.thruRefLayer = 0;
    const int32_t p = viaThruCount();
    if (p < 1 || p > 250)
        fatal(5225012, p);
    const int32_t loaded = ThruTable::count();
    if (loaded < p || loaded > kMaxThrus)
        fatal(5225015, loaded);
    // Slot 0 stays unused so that ids index directly. With 40 loaded and 5 via padstacks there are
    // 41 slots, of which only 1 to 5 get a record here.
    s.thrus.assign(size_t(loaded) + 1, ThruSlot{});
    for (int32_t id = 1; id <= p; ++id) {
        s.thrus[size_t(id)].record = s.arena.alloc(ThruRec::size);
        DbDefault(DbKind::Thru, s.thrus[size_t(id)].record, id);
    }
    // Set last, after the loaded count has been read and used to size the slots.
    dbHeader().padstackCount = int16_t(p);
}

void ThruSetReferenceLayer(int32_t layer) {
    RecordsState& s = activeState(5225302);
    if (layer < 1 || layer > LevRec::maxLayers)
        fatal(5225471, layer);
    // Records already stored keep their enlarge marks, which only ThruPut renews, while reads take
    // the reference size from the new layer at once.
    s.thruRefLayer = layer;
}

int32_t ThruShapeIsSymmetric(int32_t shape) {
    return shape == ThruShapeNone || shape == ThruShapeRound || shape == ThruShapeSquare ||
                   shape == ThruShapeThermal || shape == ThruShapeAnnular
               ? 1
               : 0;
}

// Appends a padstack and returns its id. Its layer range is 0 to 0 until the first ThruPut.
BOARDDB_API int32_t ThruCreate(void) {
    RecordsState& s = activeState(5225204);
    const int32_t id = ThruTable::count() + 1;
    growSlots(s.thrus, id, kThruGrowBy, size_t(kMaxThrus), 5225029);
    // Taken only after growSlots, which may move the slots.
    ThruSlot& sl = s.thrus[size_t(id)];
    sl = ThruSlot{s.arena.alloc(ThruRec::size), 0, 0};
    setField(sl.record, ThruRec::name, numberNameId(id));
    dbHeader().padstackCount = int16_t(id);
    return id;
}

// Copies the record as stored, without the enlargement ThruGetLev applies; the buffer must hold
// ThruRec::size bytes.
BOARDDB_API void ThruGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(5225211);
    std::memcpy(buffer, thruRecordOf(s, id, 5225055, 5225054), ThruRec::size);
}

// Hands out the stored record itself. Writes through it skip the checks, the layer range and the
// modified mark of ThruPut.
BOARDDB_API void* ThruGetPtr(int32_t id) {
    RecordsState& s = activeState(5225214);
    return thruRecordOf(s, id, 5225056, 5225057);
}

// Normalises the caller's record in place and then stores it, so after the call the buffer holds
// the stored form, including the unique id.
BOARDDB_API void ThruPut(int32_t id, void* rec) {
    RecordsState& s = activeState(5225221);
    uint8_t* stored = thruRecordOf(s, id, 5225057, 5225039);
    uint8_t* t = bytes(rec);
    // A pad wider than the board reaches is refused before anything of the record changes.
    if (const int32_t layer = layerOutOfReach(t); layer >= 0) {
        refuse(5225053, layer);
        return;
    }
    const int32_t ref = s.thruRefLayer;
    int32_t refExt[4] = {0, 0, 0, 0};
    // The reference extents are saved now, because the loop below may normalise that very layer
    // before others are compared with it.
    const bool refPad = ref > 0 && hasPad(t, ref);
    if (refPad) {
        for (int32_t i = 0; i < 4; ++i)
            refExt[i] = extentOf(padDef(t, ref), i);
    }
    // The enlargement rule looks at which layers carry pads before any layer is normalised.
    bool anyLow = false;
    for (int32_t j = 1; j <= kLowLayers; ++j)
        anyLow = anyLow || hasPad(t, j);
    // Pads on both layers 1 and 2 count as a through hole. A padstack with a low pad on only one
    // of them, such as a surface pad on layer 1, is never marked for enlargement.
    const bool throughHole = hasPad(t, 1) && hasPad(t, 2);
    int32_t first = LevRec::maxLayers + 1, last = 0;
    const int16_t thruFlags = getField(t, ThruRec::flags);
    for (int32_t j = 1, n = thruLayerCount(); j <= n; ++j) {
        uint8_t* d = padDef(t, j);
        normalisePad(d, thruFlags);
        const int32_t lf = levFlags(j);
        // Only routing and plane layers with a pad of some width count for the range. The sum is
        // widened so that two large extents cannot overflow.
        if ((lf & (LevFlagRouting | LevFlagPlane)) && int64_t(extentOf(d, 0)) + extentOf(d, 2) > 0) {
            first = std::min(first, j);
            last = std::max(last, j);
        }
        if (ref > 0 && j != ref && !(lf & kNoReferenceLayers)) {
            if (refPad && (throughHole || !anyLow)) {
                bool smaller = padShape(d) == ThruShapeNone;
                // One short side is enough: against a reference of 50 all round, extents 60, 60,
                // 40, 60 get the mark.
                for (int32_t i = 0; i < 4 && !smaller; ++i)
                    smaller = extentOf(d, i) < refExt[i];
                if (smaller)
                    setField(d, ThruPad::flags, getField(d, ThruPad::flags) | ThruPadEnlarge);
            }
            const uint8_t shape = padShape(d);
            // Via pads on these layers are reduced to round or square, taking the largest extent
            // on all sides so that the pad never shrinks: a rectangle of 10, 20, 10, 20 becomes a
            // square of 20.
            if (id <= viaThruCount() && shape != ThruShapeNone && shape != ThruShapeRound &&
                shape != ThruShapeSquare) {
                setField(d, ThruPad::shape, shape == ThruShapeRectangle ? ThruShapeSquare : ThruShapeRound);
                setAllExtents(d, largestExtent(d));
            }
        }
    }
    ThruSlot& sl = ThruTable::slot(s, id);
    // A padstack without a counted pad gets 0 for both ends, which ThruIsSMT relies on.
    sl.firstLayer = uint8_t(first > LevRec::maxLayers ? 0 : first);
    sl.lastLayer = uint8_t(last);
    // Comes before the copy, so that the stored record and the caller's buffer carry the same id.
    ensureUid(t, ThruRec::uid);
    std::memcpy(stored, t, ThruRec::size);
    markModified();
    setStateBits(DbStateViaCacheStale);
}

namespace {

// The pad of the padstack record r (of id) on the layer as the design uses it: an enlarged pad
// takes at least the reference layer's size.
void padAsUsed(const RecordsState& s, const uint8_t* r, int32_t id, int32_t layer, uint8_t* d) {
    std::memcpy(d, padDef(r, layer), ThruPad::size);
    const int32_t ref = s.thruRefLayer;
    // Via padstacks are returned as stored, even where ThruPut set the mark.
    if (!(getField(d, ThruPad::flags) & ThruPadEnlarge) || ref <= 0 || id <= viaThruCount())
        return;
    // The left extent of the reference pad stands for its whole size.
    const int32_t e = extentOf(padDef(r, ref), 0);
    // A marked layer without a pad gets a round one, which then grows from zero to the reference
    // size.
    if (padShape(d) == ThruShapeNone)
        setField(d, ThruPad::shape, ThruShapeRound);
    // Symmetric shapes grow on all sides at once to keep their extents equal. Others are raised
    // side by side: with a reference of 50, extents 60, 30, 60, 30 become 60, 50, 60, 50.
    if (ThruShapeIsSymmetric(padShape(d))) {
        if (extentOf(d, 0) < e)
            setAllExtents(d, e);
    } else {
        for (int32_t i = 0; i < 4; ++i)
            setField(d, ThruPad::extent(i), std::max(extentOf(d, i), e));
    }
}

} // namespace

// Checks the id and the top layer once for the whole run. pads[0] is not written, and upTo 0
// writes nothing.
void thruGetLevels(int32_t id, int32_t upTo, uint8_t (*pads)[ThruPad::size]) {
    RecordsState& s = activeState(5225227);
    const uint8_t* r = thruRecordOf(s, id, 5225080, 5225080);
    checkThruLayer(upTo, 5225070);
    for (int32_t layer = 1; layer <= upTo; ++layer)
        padAsUsed(s, r, id, layer, pads[layer]);
}

BOARDDB_API void ThruGetLev(int32_t id, int32_t layer, void* buffer) {
    RecordsState& s = activeState(5225227);
    const uint8_t* r = thruRecordOf(s, id, 5225080, 5225080);
    checkThruLayer(layer, 5225070);
    padAsUsed(s, r, id, layer, bytes(buffer));
}

// Gives the pad as stored, leaving the enlarge mark unapplied.
BOARDDB_API void ThruGetLevIgnore(int32_t id, int32_t layer, void* buffer) {
    RecordsState& s = activeState(5225231);
    const uint8_t* r = thruRecordOf(s, id, 5225680, 5225658);
    checkThruLayer(layer, 5225670);
    std::memcpy(buffer, padDef(r, layer), ThruPad::size);
}

BOARDDB_API void* ThruGetLevPtr(int32_t id, int32_t layer) {
    RecordsState& s = activeState(5225234);
    uint8_t* r = thruRecordOf(s, id, 5225681, 5225657);
    checkThruLayer(layer, 5225682);
    return padDef(r, layer);
}

// Returns the largest extent of the stored pad and, if asked, the four extents as they lie after
// the rotation.
BOARDDB_API int32_t ThruGetRadius(int32_t id, int32_t layer, int32_t rotation, int32_t* extents) {
    RecordsState& s = activeState(5225237);
    const uint8_t* r = thruRecordOf(s, id, 5225683, 5225683);
    checkThruLayer(layer, 5225684);
    const uint8_t* d = padDef(r, layer);
    const int32_t radius = largestExtent(d);
    if (extents) {
        const int16_t sum = int16_t(rotation + getField(d, ThruPad::rotation));
        if (sum % 5400 != 0) {
            // At a free angle no side has an extent of its own, so each gets the largest.
            std::fill(extents, extents + 4, radius);
        } else {
            const int32_t q = sum / 5400;
            // The mask also wraps negative differences: after one quarter turn side 0 takes extent
            // 3.
            for (int32_t i = 0; i < 4; ++i)
                extents[i] = extentOf(d, (i - q) & 3);
        }
    }
    return radius;
}

BOARDDB_API int32_t ThruIsDefined(int32_t id, int32_t layer) {
    RecordsState& s = activeState(5225241);
    const uint8_t* r = thruRecordOf(s, id, 5225060, 5225060);
    if (layer < 1 || layer > thruLayerCount())
        fatal(5225072, layer);
    // Works on the stored pad, so a layer that would get a pad only by enlargement counts as
    // undefined, as does a pad switched off.
    const uint8_t* d = padDef(r, layer);
    return padShape(d) != ThruShapeNone && !(getField(d, ThruPad::flags) & ThruPadOff) ? 1 : 0;
}

BOARDDB_API int32_t ThruFind(const char* name) {
    RecordsState& s = activeState(5225244);
    if (const int32_t id = ThruTable::findName(s, name))
        return id;
    // Runs only when the table lookup finds nothing. Names differing only in case give the lowest
    // id, and no match gives 0.
    for (int32_t id = 1, n = ThruTable::count(); id <= n; ++id) {
        if (strcasecmp(ThruTable::nameOf(s, id), name) == 0)
            return id;
    }
    return 0;
}

BOARDDB_API int32_t ThruIsSMT(int32_t component, int32_t pin) {
    RecordsState& s = activeState(5225247);
    if (component == 0)
        return 0;
    const int32_t thru = CompGetPinPadstack(component, pin);
    if (!ThruTable::valid(thru))
        return 0;
    const ThruSlot& sl = ThruTable::slot(s, thru);
    // True when all counted pads lie on one layer. The zero test keeps out padstacks with no
    // counted pad, whose two ends are also equal.
    return sl.firstLayer != 0 && sl.firstLayer == sl.lastLayer ? 1 : 0;
}

// Compares what the pads do, not the name or unique id, and only on the board's layers. Pad flags
// count too, including the enlarge mark that ThruPut sets.
BOARDDB_API int32_t ThruCompare(int32_t id, const void* rec) {
    RecordsState& s = activeState(5225276);
    const uint8_t* a = thruRecordOf(s, id, 5225277, 5225277);
    const uint8_t* b = bytes(rec);
    if (getField(a, ThruRec::flags) != getField(b, ThruRec::flags))
        return 0;
    for (int32_t j = 1, n = thruLayerCount(); j <= n; ++j) {
        const uint8_t* da = padDef(a, j);
        const uint8_t* db = padDef(b, j);
        if (padShape(da) != padShape(db))
            return 0;
        // Neither side has a pad here, so differing leftovers in the rest of the definition do not
        // matter.
        if (padShape(da) == ThruShapeNone)
            continue;
        // Extents and the further length, then the pad flags and rotation.
        if (std::memcmp(da, db, ThruPad::shape.offset) != 0 ||
            getField(da, ThruPad::flags) != getField(db, ThruPad::flags) ||
            getField(da, ThruPad::rotation) != getField(db, ThruPad::rotation))
            return 0;
    }
    return 1;
}

BOARDDB_API int32_t ThruFindSame(const void* rec) {
    activeState(5225279);
    // Via padstacks are passed over; the first equal id is returned, or 0.
    for (int32_t id = viaThruCount() + 1, n = ThruTable::count(); id <= n; ++id) {
        if (ThruCompare(id, rec))
            return id;
    }
    return 0;
}

BOARDDB_API void ThruGetLayerRange(int32_t id, int32_t* first, int32_t* last) {
    RecordsState& s = activeState(5225477);
    const ThruSlot& sl = ThruTable::checked(s, id, 5225479);
    *first = sl.firstLayer;
    *last = sl.lastLayer;
}

// Removes a padstack that no footprint pad uses any more and returns the new count. Ids above it
// move down by one.
BOARDDB_API int32_t ThruDelete(int32_t id) {
    RecordsState& s = activeState(5225207);
    if (s.thrus.empty())
        fatal(5225147, 0);
    const int32_t n = ThruTable::count();
    if (id <= viaThruCount() || id > n)
        fatal(5225047, id);
    // Maps old ids to new ones: deleting 7 of 9 turns 8 into 7 and 9 into 8. A footprint pad that
    // maps to 0 has lost its padstack, which is fatal below.
    const std::vector<int16_t> map = ThruTable::closeGap(s, id, 0);

    std::vector<uint8_t> sym(SymRec::bufferSize);
    for (int32_t fp = 1, fps = dbHeader().footprintCount; fp <= fps; ++fp) {
        if (AltGet(DbKind::Sym, fp, sym.data()))
            continue;
        bool changed = false;
        for (int32_t pad = getField(sym.data(), SymRec::padCount); pad >= 1; --pad) {
            uint8_t* p = element(sym.data(), SymRec::pads, pad - 1);
            const int32_t old = getField(p, SymPad::padstack);
            const int32_t now = old >= 1 && old <= n ? map[size_t(old)] : old;
            if (now == 0)
                fatal(5225111, old);
            if (now != old) {
                setField(p, SymPad::padstack, now);
                changed = true;
            }
        }
        // Footprints whose pads all kept their ids are not put again.
        if (changed)
            SymPut(fp, sym.data());
    }
    dbHeader().padstackCount = int16_t(n - 1);
    // Carries the new ids to the references held outside the footprints' pads.
    followRenumbering(DbKind::Thru, map.data(), n, n - 1);
    markModified();
    return n - 1;
}

// Only footprint pads count as use. Via padstacks are kept whether used or not.
BOARDDB_API int32_t ThruRemoveUnused(void) {
    RecordsState& s = activeState(5225207);
    std::vector<uint8_t> marks(32767);
    std::vector<uint8_t> sym(SymRec::bufferSize);
    for (int32_t fp = 1, fps = dbHeader().footprintCount; fp <= fps; ++fp) {
        SymGet(fp, sym.data());
        for (int32_t pad = 0, pads = getField(sym.data(), SymRec::padCount); pad < pads; ++pad) {
            const int32_t thru = getField(element(sym.data(), SymRec::pads, pad), SymPad::padstack);
            if (thru > 0)
                marks[size_t(thru)] = 1;
        }
    }
    int32_t removed = 0;
    // Counts down because a deletion renumbers only the ids above it, which are already done; the
    // marks below still fit their padstacks.
    for (int32_t id = ThruTable::count(); id > viaThruCount(); --id) {
        if (marks[size_t(id)])
            continue;
        // The name has to be read before the deletion, after which the id belongs to another
        // padstack or to none.
        logLine("Removed unused padstack: ", ThruTable::nameOf(s, id));
        ThruDelete(id);
        ++removed;
    }
    return removed;
}

} // namespace boarddb::rec
