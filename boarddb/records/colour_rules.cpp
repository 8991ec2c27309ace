#include "boarddb/colour_rules.h"

#include "boarddb/layers.h"
#include "boarddb/record_kinds.h"
#include "colour_rules_internal.h"
#include "db_context.h"
#include "record_refs.h"
#include "records_internal.h"
#include "records_state.h"

#include <cstdio>
#include <cstring>

namespace boarddb::rec {
namespace {

constexpr int32_t kColourStep = 10;
constexpr int32_t kMaxColourCapacity = 100;

// The layer default colours of a design that never had rules, layers 0..15; the others hidden.
constexpr uint32_t kLayerDefaultColours[16] = {0x40FFFF, 0xFF0000, 0xFF,     0xFFFF00, 0xFF00FF, 0xFF00,
                                               0xFFFFFF, 0xFF4040, 0x4040FF, 0xFF40FF, 0x40FF,   0xFFFF,
                                               0xFFF,    0xFFF00,  0xF00F0F, 0xFF00FF};

int16_t& colourCount() {
    return dbHeader().colourCount;
}

uint8_t* colourAt(RecordsState& s, int32_t id) {
    return s.colours[size_t(id)].data();
}

// Rule i and rule i + 1 in order: by class, sub-kind, then layer with the every-layer rule first.
bool colourPairInOrder(const uint8_t* a, const uint8_t* b) {
    const int32_t ca = getField(a, ColorRec::objectClass), cb = getField(b, ColorRec::objectClass);
    if (ca != cb)
        return ca < cb;
    const int32_t sa = getField(a, ColorRec::subKind), sb = getField(b, ColorRec::subKind);
    if (sa != sb)
        return sa < sb;
    const int32_t la = getField(a, ColorRec::layer), lb = getField(b, ColorRec::layer);
    return la == ColorRec::everyLayer || (la < lb && lb != ColorRec::everyLayer);
}

bool sameColourRule(const uint8_t* a, const uint8_t* b) {
    return getField(a, ColorRec::objectClass) == getField(b, ColorRec::objectClass) &&
           getField(a, ColorRec::subKind) == getField(b, ColorRec::subKind) &&
           getField(a, ColorRec::layer) == getField(b, ColorRec::layer);
}

void addDefaultColourRules() {
    for (int32_t lev = 0, n = dbHeader().layerCount; lev <= n; ++lev) {
        uint8_t rule[ColorRec::size] = {};
        setField(rule, ColorRec::objectClass, ColorClassLayerDefault);
        setField(rule, ColorRec::layer, uint8_t(lev));
        setField(rule, ColorRec::value, lev < 16 ? kLayerDefaultColours[lev] : ColorRec::hiddenBits);
        DbColorPut(DbColorCreate(), rule);
    }
}

// Whether a rule applies to an object; `every` is the layer value that means any layer.
bool colourRuleApplies(const uint8_t* rule, uint8_t objectClass, uint8_t anySubKind, uint8_t subKind,
                       uint8_t layer, uint8_t every) {
    const int32_t cls = getField(rule, ColorRec::objectClass), lev = getField(rule, ColorRec::layer);
    const bool onLayer = lev == every || lev == layer;
    if (cls == ColorClassLayerDefault)
        return onLayer;
    if (cls == objectClass) {
        const int32_t sub = getField(rule, ColorRec::subKind);
        return onLayer && (sub == anySubKind || sub == subKind);
    }
    return false;
}

} // namespace

void colourInit() {
    RecordsState& s = activeState(5232101);
    s.colourCapacity = colourCount();
    colourCount() = 0;
    s.colours.assign(size_t(s.colourCapacity) + 1, {});
}

uint32_t ruleColour(uint8_t objectClass, uint8_t anySubKind, uint8_t subKind, uint8_t layer) {
    RecordsState& s = activeState(5232214);
    uint32_t colour = ColorRec::hiddenBits;
    for (int32_t id = 1, n = colourCount(); id <= n; ++id) {
        const uint8_t* rule = colourAt(s, id);
        if (getField(rule, ColorRec::objectClass) == ColorClassBackground ||
            colourRuleApplies(rule, objectClass, anySubKind, subKind, layer, 0))
            colour = getField(rule, ColorRec::value);
    }
    return colour;
}

bool ruleShows(uint8_t objectClass, uint8_t anySubKind, uint8_t subKind, uint8_t layer) {
    RecordsState& s = activeState(5232214);
    bool shown = false;
    for (int32_t id = 1, n = colourCount(); id <= n; ++id) {
        const uint8_t* rule = colourAt(s, id);
        if (colourRuleApplies(rule, objectClass, anySubKind, subKind, layer, ColorRec::everyLayer))
            shown = (getField(rule, ColorRec::value) & ColorRec::hiddenBits) == 0;
    }
    return shown;
}

BOARDDB_API int32_t DbColorCreate(void) {
    RecordsState& s = activeState(5232115);
    if (colourCount() >= s.colourCapacity) {
        s.colourCapacity += kColourStep;
        if (s.colourCapacity > kMaxColourCapacity)
            fatalRam(5232031);
        s.colours.resize(size_t(s.colourCapacity) + 1);
    }
    const int32_t id = ++colourCount();
    s.colours[size_t(id)] = {};
    return id;
}

BOARDDB_API void DbColorGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(5232214);
    if (id < 1 || id > s.colourCapacity)
        fatal(5232040, id);
    std::memcpy(buffer, colourAt(s, id), ColorRec::size);
}

BOARDDB_API void DbColorPut(int32_t id, const void* record) {
    RecordsState& s = activeState(5232108);
    if (id < 1 || id > s.colourCapacity)
        fatal(5232042, id);
    std::memcpy(colourAt(s, id), record, ColorRec::size);
    markModified();
}

BOARDDB_API void DbColorDelete(int32_t id) {
    RecordsState& s = activeState(5232118);
    const int32_t n = colourCount();
    if (id < 1 || id > n)
        fatal(5232037, id);
    s.colours[size_t(id)] = s.colours[size_t(n)];
    s.colours[size_t(n)] = {};
    colourCount() = int16_t(n - 1);
    followLastIntoGap(DbKind::Color, id, n);
}

BOARDDB_API int32_t DbColorFind(const void* record) {
    RecordsState& s = activeState(5232121);
    for (int32_t id = colourCount(); id >= 1; --id) {
        if (sameColourRule(colourAt(s, id), bytes(record)))
            return id;
    }
    return 0;
}

BOARDDB_API void DbColorSort(void) {
    RecordsState& s = activeState(5232126);
    if (s.colourCapacity <= 0)
        addDefaultColourRules();
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 1; i < colourCount(); ++i) {
            uint8_t* a = colourAt(s, i);
            uint8_t* b = colourAt(s, i + 1);
            if (sameColourRule(a, b) && getField(a, ColorRec::layer) != ColorRec::everyLayer) {
                expect(5232071);
                DbColorDelete(i);
                swapped = true;
                break;
            }
            if (!colourPairInOrder(a, b)) {
                std::swap(s.colours[size_t(i)], s.colours[size_t(i + 1)]);
                swapped = true;
            }
        }
    }
}

BOARDDB_API void DbColorOut(const void* record, const char* label) {
    char line[300];
    std::snprintf(line, sizeof line, "%s: Color rule=%d, kind=%d, lev=%d, value=%08lx", label,
                  getField(record, ColorRec::objectClass), getField(record, ColorRec::subKind),
                  getField(record, ColorRec::layer),
                  static_cast<unsigned long>(getField(record, ColorRec::value)));
    debugLine(line);
}

} // namespace boarddb::rec
