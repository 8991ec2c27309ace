// The reporting path of the rule checks: the pending error, CheckAddError, marker writing with
// an index of the design's markers (so that a report neither scans every marker for a known-good
// twin nor for a duplicate), the known-good lookups and the clearing of markers.
#include "pcb/drc/drc_report.h"

#include "pcb/colour_rules.h"
#include "pcb/messages.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/errors.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pcb {

using boarddb::ErrorRec;
using boarddb::getField;
using boarddb::setField;

namespace {

using Marker = std::array<uint8_t, ErrorRec::size>;

struct MarkerHash {
    size_t operator()(const Marker& m) const {
        return std::hash<std::string_view>()({reinterpret_cast<const char*>(m.data()), m.size()});
    }
};

// The design's layer count, read once per index build.
int& cachedLayers() {
    static int layers = 0;
    return layers;
}

int layerLimit() {
    return cachedLayers();
}

uint64_t placeKey(const void* r) {
    return uint64_t(uint32_t(getField(r, ErrorRec::x))) << 32 | uint32_t(getField(r, ErrorRec::y));
}

// The design's markers as the checks see them: every record (for duplicates) and the known-good
// ones by place (every lookup compares x and y). Kept in step with the markers this code writes
// and deletes, and taken afresh when the design's marker count is not the one it expects.
struct MarkerIndex {
    bool valid = false;
    int32_t count = 0;
    std::unordered_set<Marker, MarkerHash> all;
    std::unordered_multimap<uint64_t, Marker> knownGood;

    void rebuild() {
        all.clear();
        knownGood.clear();
        DbRec h;
        DbGet(&h);
        count = h.errorCount;
        cachedLayers() = h.layerCount;
        heap = GetActiveDatabase();
        for (int32_t id = 1; id <= count; ++id) {
            Marker m;
            DbErrorGet(id, m.data());
            add(m);
        }
        valid = true;
    }
    void add(const Marker& m) {
        all.insert(m);
        if (getField(m.data(), ErrorRec::flags) & DrcFlagKnownGood)
            knownGood.emplace(placeKey(m.data()), m);
    }
    // The index is taken afresh at the start of every check run (DrcBeginRun), after markers
    // are cleared, when BoardDb refuses a marker the index thought new, and whenever the active
    // design is another one or its marker or layer count moved behind the index's back (a
    // second board in the same process: its layers must not be judged by the first one's).
    void ensure() {
        DbRec h;
        DbGet(&h);
        if (!valid || heap != GetActiveDatabase() || count != h.errorCount || cachedLayers() != h.layerCount)
            rebuild();
    }
    uint8_t heap = 0;
};

MarkerIndex& markerIndex() {
    static MarkerIndex index;
    return index;
}

// Field sets of the known-good comparisons.
enum : uint32_t {
    F_TYPE = 1,
    F_X = 2,
    F_Y = 4,
    F_LAYER = 8,
    F_ID1 = 16,
    F_ID2 = 32,
    F_KIND1 = 64,
    F_KIND2 = 128,
    F_PIN1 = 256,
    F_PIN2 = 512,
};

bool sameFields(const uint8_t* a, const uint8_t* b, uint32_t f) {
    auto same = [&](auto field) { return getField(a, field) == getField(b, field); };
    return (!(f & F_TYPE) || same(ErrorRec::errorType)) && (!(f & F_X) || same(ErrorRec::x)) &&
           (!(f & F_Y) || same(ErrorRec::y)) && (!(f & F_LAYER) || same(ErrorRec::layer)) &&
           (!(f & F_ID1) || same(ErrorRec::first)) && (!(f & F_ID2) || same(ErrorRec::second)) &&
           (!(f & F_KIND1) || same(ErrorRec::firstKind)) && (!(f & F_KIND2) || same(ErrorRec::secondKind)) &&
           (!(f & F_PIN1) || same(ErrorRec::firstOffset)) && (!(f & F_PIN2) || same(ErrorRec::secondOffset));
}

int knownGoodWith(const void* error, uint32_t fields) {
    MarkerIndex& index = markerIndex();
    index.ensure();
    const auto [from, to] = index.knownGood.equal_range(placeKey(error));
    for (auto it = from; it != to; ++it)
        if (sameFields(static_cast<const uint8_t*>(error), it->second.data(), fields | F_X | F_Y))
            return 1;
    return 0;
}

// The known-good test that fits the marker's type: the checks' own table for the types they
// write directly, else the engine's table (which knows every other type).
bool knownGoodForType(const void* record) {
    if (ErrorKnownGood(record))
        return true;
    const int type = getField(record, ErrorRec::errorType);
    switch (type) {
    case 14:
    case 15:
    case 26:
    case 28:
    case 29:
    case 32:
    case 34:
        return false;
    default:
        break;
    }
    // The engine compares the fields its errors pane names for the type; the index holds only
    // the known-good markers, so the engine's walk runs only when some exist at this place.
    MarkerIndex& index = markerIndex();
    index.ensure();
    if (index.knownGood.count(placeKey(record)) == 0)
        return false;
    return DrcErrorIsKnownGood(record) == 1;
}

void trace(int x, int y, int layer) {
    if (!DebugMode)
        return;
    OutFormat("Design Rule Error at [%d,%d]L%d: %s\n", x, y, layer,
              DrcErrorTypeText(getField(drcState().pending, ErrorRec::errorType)).c_str());
}

} // namespace

DrcCheckState& drcState() {
    static DrcCheckState state;
    return state;
}

void DrcPendingClear() {
    std::memset(drcState().pending, 0, sizeof drcState().pending);
}

void DrcPendingA(int32_t id, uint8_t kind, int32_t index) {
    uint8_t* p = drcState().pending;
    setField(p, ErrorRec::first, id);
    setField(p, ErrorRec::firstKind, kind);
    setField(p, ErrorRec::firstOffset, int16_t(index));
}

void DrcPendingB(int32_t id, uint8_t kind, int32_t index) {
    uint8_t* p = drcState().pending;
    setField(p, ErrorRec::second, id);
    setField(p, ErrorRec::secondKind, kind);
    setField(p, ErrorRec::secondOffset, int16_t(index));
}

void DrcPendingAt(int32_t x, int32_t y, int layer, int type) {
    uint8_t* p = drcState().pending;
    setField(p, ErrorRec::x, x);
    setField(p, ErrorRec::y, y);
    setField(p, ErrorRec::layer, uint8_t(layer));
    setField(p, ErrorRec::errorType, uint8_t(type));
}

void DrcPendingMeasure(int32_t measured, int32_t required) {
    uint8_t* p = drcState().pending;
    setField(p, ErrorRec::measured, measured);
    setField(p, ErrorRec::checked, required);
}

void CheckAddError(int x, int y, int layer) {
    DrcCheckState& s = drcState();
    ++s.errorCount;
    if (s.mode != DrcReport)
        return;
    trace(x, y, layer);
    uint8_t record[ErrorRec::size] = {};
    std::memcpy(record, s.pending, sizeof record);
    setField(record, ErrorRec::flags, uint8_t(0));
    setField(record, ErrorRec::reason, 0);
    if (DrcWriteMarker(record) == 0)
        --s.errorCount;
}

int32_t DrcWriteMarker(const void* source) {
    DrcCheckState& s = drcState();
    Marker m{};
    std::memcpy(m.data(), source, m.size());
    uint8_t flags =
        uint8_t((getField(m.data(), ErrorRec::flags) & ~(DrcFlagByCheck | DrcFlagOnline)) | DrcFlagByCheck);
    if (s.online)
        flags |= DrcFlagOnline;
    setField(m.data(), ErrorRec::flags, flags);
    const int type = getField(m.data(), ErrorRec::errorType);
    if (type < 1 || type > DrcMaxErrorType)
        return 0;
    MarkerIndex& index = markerIndex();
    index.ensure();
    if (index.count >= ErrorRec::maxMarkers) {
        ++s.refused;
        return 0;
    }
    if (getField(m.data(), ErrorRec::layer) > layerLimit())
        return 0;
    if (knownGoodForType(m.data()) || index.all.count(m) != 0)
        return 0;
    const int32_t id = DbErrorCreate();
    if (id < 1) {
        ++s.refused;
        return 0;
    }
    if (DebugMode)
        DbErrorOut(m.data(), "CheckAddError");
    if (DbErrorPut(id, m.data()) != 1) {
        index.rebuild();
        return 0;
    }
    index.add(m);
    index.count = id;
    return id;
}

int DrcKnownGoodLayerChange(const void* e) {
    return knownGoodWith(e, F_TYPE | F_ID1 | F_LAYER | F_KIND1 | F_KIND2 | F_PIN1);
}

int DrcKnownGoodPair(int selector, const void* e) {
    const uint32_t base = F_TYPE | F_ID2 | F_LAYER | F_KIND2;
    return knownGoodWith(e, selector == 1 ? base | F_PIN2 : base);
}

int DrcKnownGoodVia(const void* e) {
    return knownGoodWith(e, F_TYPE | F_LAYER | F_PIN1);
}

int ErrorKnownGood(const void* e) {
    switch (getField(e, ErrorRec::errorType)) {
    case 14:
        return knownGoodWith(e, F_TYPE | F_ID1 | F_ID2 | F_LAYER | F_KIND1 | F_KIND2);
    case 15:
        return knownGoodWith(e, F_TYPE | F_ID1 | F_LAYER | F_KIND1);
    case 26:
        return knownGoodWith(e, F_TYPE | F_ID1 | F_ID2 | F_LAYER | F_KIND1 | F_KIND2 | F_PIN1);
    case 28:
        return knownGoodWith(e, F_TYPE | F_LAYER | F_KIND1 | F_KIND2 | F_PIN1 | F_PIN2);
    case 29:
        return knownGoodWith(e, F_TYPE | F_LAYER | F_KIND1);
    case 32:
        return knownGoodWith(e, F_TYPE | F_ID1 | F_LAYER | F_KIND1 | F_KIND2 | F_PIN1 | F_PIN2);
    default:
        return 0;
    }
}

void DrcClearMarkers(int all) {
    DbRec h;
    DbGet(&h);
    for (int32_t id = h.errorCount; id >= 1; --id) {
        uint8_t m[ErrorRec::size];
        DbErrorGet(id, m);
        const uint8_t flags = getField(m, ErrorRec::flags);
        if (flags & DrcFlagKnownGood)
            continue;
        if (all == 1 || (flags & DrcFlagByCheck))
            DbErrorDelete(id);
    }
    markerIndex().valid = false;
}

int DrcClearMarkerTypes(const std::bitset<DrcMaxErrorType + 1>& types) {
    DbRec h;
    DbGet(&h);
    int gone = 0;
    for (int32_t id = h.errorCount; id >= 1; --id) {
        uint8_t m[ErrorRec::size];
        DbErrorGet(id, m);
        const int type = getField(m, ErrorRec::errorType);
        if ((getField(m, ErrorRec::flags) & DrcFlagKnownGood) || type < 1 || type > DrcMaxErrorType ||
            !types[size_t(type)])
            continue;
        DbErrorDelete(id);
        ++gone;
    }
    markerIndex().valid = false;
    return gone;
}

void DrcBeginRun() {
    markerIndex().rebuild();
    drcState().refused = 0;
}

void DrcEndRun() {
    DrcCheckState& s = drcState();
    if (s.refused == 0)
        return;
    char text[160];
    std::snprintf(
        text, sizeof text,
        "The design holds %d error markers, the most it can: %d further errors were found but not marked.",
        int(ErrorRec::maxMarkers), int(s.refused));
    UMessageInfo(text);
    s.refused = 0;
}

std::string DrcErrorTypeText(int type) {
    if (type >= 1 && type <= 33)
        return engineText(ErrorTypeName(type));
    if (type == 34)
        return "Design Rule Error";
    return "Unknown error kind";
}

} // namespace pcb
