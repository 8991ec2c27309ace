#include "boarddb/padstacks.h"

#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "record_bytes.h"
#include "records_internal.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace boarddb::rec {
namespace {

constexpr int kRec = 756;
constexpr int32_t kMaxThrus = 1000;

int32_t count() {
    return hdr16(hdr::kThruCount);
}
int32_t predefined() {
    return hdr16(hdr::kViaThruCount);
}
int32_t layerCount() {
    return hdr16(hdr::kLevCount);
}

uint8_t* layerDef(uint8_t* rec, int32_t layer) {
    return rec + 12 + 24 * layer;
}
const uint8_t* layerDef(const uint8_t* rec, int32_t layer) {
    return rec + 12 + 24 * layer;
}

uint8_t* record(RecordsState& s, int32_t id, int32_t badIdCode, int32_t missingCode) {
    if (id < 1 || id > count())
        fatal(badIdCode, id);
    uint8_t* r = size_t(id) < s.thrus.size() ? s.thrus[size_t(id)] : nullptr;
    if (!r)
        fatal(missingCode, id);
    return r;
}

bool symmetric(int shape) {
    return shape == 0 || shape == 1 || shape == 2 || shape == 6 || shape == 7;
}

int32_t largestExtent(const uint8_t* d) {
    return std::max({rd32(d, 0), rd32(d, 4), rd32(d, 8), rd32(d, 12)});
}

void setAllExtents(uint8_t* d, int32_t v) {
    for (int off = 0; off < 16; off += 4)
        wr32(d, off, v);
}

bool hasPad(const uint8_t* rec, int32_t layer) {
    return layerDef(rec, layer)[20] != 0;
}

// Shape normalisation and checks of one layer's pad definition.
void normalisePad(uint8_t* d, int16_t thruFlags) {
    if (d[21] & 0x80)
        fatal(5225076, d[21]);
    d[21] = uint8_t((d[21] & ~0x0d) | (thruFlags & 0x0c));
    if (rd32(d, 0) == 0 || rd32(d, 4) == 0 || rd32(d, 8) == 0 || rd32(d, 12) == 0)
        d[20] = 0;
    switch (d[20]) {
    case 0:
        setAllExtents(d, 0);
        break;
    case 1:
    case 2:
    case 6:
    case 7:
        if (rd32(d, 4) != rd32(d, 0))
            fatal(5225040, rd32(d, 4));
        if (rd32(d, 8) != rd32(d, 0))
            fatal(5225041, rd32(d, 8));
        if (rd32(d, 12) != rd32(d, 0))
            fatal(5225042, rd32(d, 12));
        break;
    case 3:
    case 4:
    case 5: {
        constexpr int32_t codes[4] = {5225044, 5225045, 5225046, 5225051};
        for (int i = 0; i < 4; ++i) {
            if (rd32(d, 4 * i) < 0)
                fatal(codes[i], rd32(d, 4 * i));
        }
        break;
    }
    default:
        fatal(5225049, d[20]);
    }
}

} // namespace

const uint8_t* thruRecord(int32_t id) {
    RecordsState& s = activeState(5225211);
    return record(s, id, 5225055, 5225054);
}

void thruInit() {
    RecordsState& s = activeState(5225201);
    s.thruRefLayer = 0;
    const int32_t p = predefined();
    if (p < 1 || p > 250)
        fatal(5225012, p);
    const int32_t loaded = count();
    if (loaded < p || loaded > kMaxThrus)
        fatal(5225015, loaded);
    s.thrus.assign(size_t(loaded) + 1, nullptr);
    s.thruFirst.fill(0);
    s.thruLast.fill(0);
    for (int32_t id = 1; id <= p; ++id) {
        s.thrus[size_t(id)] = s.arena.alloc(kRec);
        DbDefault(7, s.thrus[size_t(id)], id);
    }
    setHdr16(hdr::kThruCount, p);
}

} // namespace boarddb::rec

using namespace boarddb::rec;

void boarddb::ThruSetReferenceLayer(int32_t layer) {
    RecordsState& s = activeState(5225302);
    if (layer < 1 || layer > 30)
        fatal(5225471, layer);
    s.thruRefLayer = layer;
}

int32_t boarddb::ThruShapeIsSymmetric(int32_t shape) {
    return symmetric(shape) ? 1 : 0;
}

extern "C" int32_t ThruCreate(void) {
    RecordsState& s = activeState(5225204);
    const int32_t id = count() + 1;
    if (size_t(id) >= s.thrus.size()) {
        const size_t capacity = s.thrus.size() - 1 + 20;
        if (capacity > size_t(kMaxThrus))
            fatalRam(5225029);
        s.thrus.resize(capacity + 1, nullptr);
    }
    s.thrus[size_t(id)] = s.arena.alloc(kRec);
    wr32(s.thrus[size_t(id)], 0, numberNameId(id));
    s.thruFirst[size_t(id)] = s.thruLast[size_t(id)] = 0;
    setHdr16(hdr::kThruCount, id);
    return id;
}

extern "C" void ThruGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(5225211);
    std::memcpy(buffer, record(s, id, 5225055, 5225054), kRec);
}

extern "C" void* ThruGetPtr(int32_t id) {
    RecordsState& s = activeState(5225214);
    return record(s, id, 5225056, 5225057);
}

extern "C" void ThruPut(int32_t id, void* rec) {
    RecordsState& s = activeState(5225221);
    uint8_t* stored = record(s, id, 5225057, 5225039);
    uint8_t* t = bytes(rec);
    const int32_t ref = s.thruRefLayer;
    int32_t refExt[4] = {0, 0, 0, 0};
    const bool refPad = ref > 0 && hasPad(t, ref);
    if (refPad) {
        for (int i = 0; i < 4; ++i)
            refExt[i] = rd32(layerDef(t, ref), 4 * i);
    }
    // The enlargement rule looks at which layers carry pads before any layer is normalised.
    bool anyLow = false;
    for (int32_t j = 1; j <= 16; ++j)
        anyLow = anyLow || hasPad(t, j);
    const bool throughHole = hasPad(t, 1) && hasPad(t, 2);
    int32_t first = 31, last = 0;
    const int16_t thruFlags = rd16(t, 8);
    for (int32_t j = 1, n = layerCount(); j <= n; ++j) {
        uint8_t* d = layerDef(t, j);
        normalisePad(d, thruFlags);
        const int32_t lf = boarddb::levFlags(j);
        if ((lf & 0x03) && rd32(d, 0) + rd32(d, 8) > 0) {
            first = std::min(first, j);
            last = std::max(last, j);
        }
        if (ref > 0 && j != ref && !(lf & 0x24)) {
            if (refPad && (throughHole || !anyLow)) {
                bool smaller = d[20] == 0;
                for (int i = 0; i < 4 && !smaller; ++i)
                    smaller = rd32(d, 4 * i) < refExt[i];
                if (smaller)
                    d[21] |= 0x01;
            }
            if (id <= predefined() && d[20] != 0 && d[20] != 1 && d[20] != 2) {
                d[20] = d[20] == 4 ? 2 : 1;
                setAllExtents(d, largestExtent(d));
            }
        }
    }
    s.thruFirst[size_t(id)] = uint8_t(first > 30 ? 0 : first);
    s.thruLast[size_t(id)] = uint8_t(last);
    ensureUid(t, createUid);
    std::memcpy(stored, t, kRec);
    markModified();
    setHdr32(hdr::kStateWord, hdr32(hdr::kStateWord) | kStateViaCacheStale);
}

extern "C" void ThruGetLev(int32_t id, int32_t layer, void* buffer) {
    RecordsState& s = activeState(5225227);
    const uint8_t* r = record(s, id, 5225080, 5225080);
    if (layer < 0 || layer > layerCount())
        fatal(5225070, layer);
    uint8_t* d = bytes(buffer);
    std::memcpy(d, layerDef(r, layer), 24);
    const int32_t ref = s.thruRefLayer;
    if (!(d[21] & 0x01) || ref <= 0 || id <= predefined())
        return;
    const int32_t e = rd32(layerDef(r, ref), 0);
    if (d[20] == 0)
        d[20] = 1;
    if (symmetric(d[20])) {
        if (rd32(d, 0) < e)
            setAllExtents(d, e);
    } else {
        for (int off = 0; off < 16; off += 4)
            wr32(d, off, std::max(rd32(d, off), e));
    }
}

extern "C" void ThruGetLevIgnore(int32_t id, int32_t layer, void* buffer) {
    RecordsState& s = activeState(5225231);
    const uint8_t* r = record(s, id, 5225680, 5225658);
    if (layer < 0 || layer > layerCount())
        fatal(5225670, layer);
    std::memcpy(buffer, layerDef(r, layer), 24);
}

extern "C" void* ThruGetLevPtr(int32_t id, int32_t layer) {
    RecordsState& s = activeState(5225234);
    uint8_t* r = record(s, id, 5225681, 5225657);
    if (layer < 0 || layer > layerCount())
        fatal(5225682, layer);
    return layerDef(r, layer);
}

extern "C" int32_t ThruGetRadius(int32_t id, int32_t layer, int32_t rotation, int32_t* extents) {
    RecordsState& s = activeState(5225237);
    const uint8_t* r = record(s, id, 5225683, 5225683);
    if (layer < 0 || layer > layerCount())
        fatal(5225684, layer);
    const uint8_t* d = layerDef(r, layer);
    const int32_t radius = largestExtent(d);
    if (extents) {
        const int16_t sum = int16_t(rotation + rd16(d, 22));
        if (sum % 5400 != 0) {
            std::fill(extents, extents + 4, radius);
        } else {
            const int q = sum / 5400;
            for (int i = 0; i < 4; ++i)
                extents[i] = rd32(d, 4 * ((i - q) & 3));
        }
    }
    return radius;
}

extern "C" int32_t ThruIsDefined(int32_t id, int32_t layer) {
    RecordsState& s = activeState(5225241);
    const uint8_t* r = record(s, id, 5225060, 5225060);
    if (layer < 1 || layer > layerCount())
        fatal(5225072, layer);
    const uint8_t* d = layerDef(r, layer);
    return d[20] != 0 && !(d[21] & 0x40) ? 1 : 0;
}

extern "C" int32_t ThruFind(const char* name) {
    RecordsState& s = activeState(5225244);
    const int32_t key = nameFind(name);
    if (const int32_t id = key ? firstWith32(
                                     count(), [&](int32_t i) { return s.thrus[size_t(i)]; }, 0, key)
                               : 0)
        return id;
    for (int32_t id = 1, n = count(); id <= n; ++id) {
        if (strcasecmp(nameText(rd32(s.thrus[size_t(id)], 0)), name) == 0)
            return id;
    }
    return 0;
}

extern "C" int32_t ThruIsSMT(int32_t component, int32_t pin) {
    RecordsState& s = activeState(5225247);
    if (component == 0)
        return 0;
    const int32_t thru = CompGetPinPadstack(component, pin);
    if (thru < 1 || thru > count())
        return 0;
    const uint8_t first = s.thruFirst[size_t(thru)];
    return first != 0 && first == s.thruLast[size_t(thru)] ? 1 : 0;
}

extern "C" int32_t ThruCompare(int32_t id, const void* rec) {
    RecordsState& s = activeState(5225276);
    const uint8_t* a = record(s, id, 5225277, 5225277);
    const uint8_t* b = bytes(rec);
    if (rd16(a, 8) != rd16(b, 8))
        return 0;
    for (int32_t j = 1, n = layerCount(); j <= n; ++j) {
        const uint8_t* da = layerDef(a, j);
        const uint8_t* db = layerDef(b, j);
        if (da[20] != db[20])
            return 0;
        if (da[20] != 0 && std::memcmp(da, db, 20) != 0)
            return 0;
        if (da[20] != 0 && (da[21] != db[21] || rd16(da, 22) != rd16(db, 22)))
            return 0;
    }
    return 1;
}

extern "C" int32_t ThruFindSame(const void* rec) {
    activeState(5225279);
    for (int32_t id = predefined() + 1, n = count(); id <= n; ++id) {
        if (ThruCompare(id, rec))
            return id;
    }
    return 0;
}

extern "C" void ThruGetLayerRange(int32_t id, int32_t* first, int32_t* last) {
    RecordsState& s = activeState(5225477);
    if (id < 1 || id > count())
        fatal(5225479, id);
    *first = s.thruFirst[size_t(id)];
    *last = s.thruLast[size_t(id)];
}

extern "C" int32_t ThruDelete(int32_t id) {
    RecordsState& s = activeState(5225207);
    if (s.thrus.empty())
        fatal(5225147, 0);
    const int32_t n = count();
    if (id <= predefined() || id > n)
        fatal(5225047, id);
    for (int32_t i = id; i < n; ++i) {
        s.thrus[size_t(i)] = s.thrus[size_t(i) + 1];
        s.thruFirst[size_t(i)] = s.thruFirst[size_t(i) + 1];
        s.thruLast[size_t(i)] = s.thruLast[size_t(i) + 1];
    }
    s.thrus[size_t(n)] = nullptr;
    std::vector<int16_t> map(size_t(n) + 1);
    for (int32_t i = 1; i <= n; ++i)
        map[size_t(i)] = int16_t(i < id ? i : (i == id ? 0 : i - 1));

    std::vector<uint8_t> sym(boarddb::kUnionBufferSize);
    for (int32_t fp = 1, fps = hdr16(hdr::kSymCount); fp <= fps; ++fp) {
        if (AltGet(8, fp, sym.data()))
            continue;
        bool changed = false;
        for (int32_t pad = rd16(sym.data(), 8); pad >= 1; --pad) {
            uint8_t* p = sym.data() + 52 + 20 * (pad - 1);
            const int32_t old = rd16(p, 12);
            const int32_t now = old >= 1 && old <= n ? map[size_t(old)] : old;
            if (now == 0)
                fatal(5225111, old);
            if (now != old) {
                wr16(p, 12, now);
                changed = true;
            }
        }
        if (changed)
            SymPut(fp, sym.data());
    }
    setHdr16(hdr::kThruCount, n - 1);
    altRenumber(7, map.data(), n, n - 1);
    boarddb::AttrRenumber(7, map.data(), n, n - 1);
    markModified();
    return n - 1;
}

extern "C" int32_t ThruRemoveUnused(void) {
    RecordsState& s = activeState(5225207);
    std::vector<uint8_t> marks(32767);
    std::vector<uint8_t> sym(boarddb::kUnionBufferSize);
    for (int32_t fp = 1, fps = hdr16(hdr::kSymCount); fp <= fps; ++fp) {
        SymGet(fp, sym.data());
        for (int32_t pad = 0, pads = rd16(sym.data(), 8); pad < pads; ++pad) {
            const int32_t thru = rd16(sym.data(), 52 + 20 * pad + 12);
            if (thru > 0)
                marks[size_t(thru)] = 1;
        }
    }
    int32_t removed = 0;
    for (int32_t id = count(); id > predefined(); --id) {
        if (marks[size_t(id)])
            continue;
        logLine("Removed unused padstack: ", nameText(rd32(s.thrus[size_t(id)], 0)));
        ThruDelete(id);
        ++removed;
    }
    return removed;
}
