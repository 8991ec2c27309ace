#include "boarddb/footprints.h"

#include "boarddb/attributes.h"
#include "boarddb/components.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "pad_geometry.h"
#include "record_bytes.h"
#include "records_internal.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace boarddb::rec {
namespace {

constexpr int32_t kMaxPads = 3201;
constexpr int32_t kGrowBy = 250;
constexpr int32_t kMaxCapacity = 16000;

int32_t count() {
    return hdr16(hdr::kSymCount);
}

RecordsState& table(int32_t noDbCode, int32_t noTableCode) {
    RecordsState& s = activeState(noDbCode);
    if (s.syms.empty())
        fatal(noTableCode, 0);
    return s;
}

SymSlot& slot(RecordsState& s, int32_t id, int32_t badIdCode) {
    if (id < 1 || id > count())
        fatal(badIdCode, id);
    return s.syms[size_t(id)];
}

// A pad of the slot in board coordinates of the component.
void boardPad(const uint8_t* comp, const uint8_t* pad, uint8_t* out) {
    if (out != pad)
        std::memcpy(out, pad, 20);
    int32_t x, y;
    placeOffset(rd32(comp, 24), rd32(comp, 28), rd16(comp, 44), rd32(pad, 4), rd32(pad, 8), x, y);
    wr32(out, 4, x);
    wr32(out, 8, y);
}

bool readsAsDefault(const SymSlot& sl) {
    return sl.pads == nullptr && rd32(sl.head.data(), 4) == 0;
}

void logRemoved(const char* what, int32_t nameId) {
    logLine(what, nameText(nameId));
}

} // namespace

const uint8_t* symPads(RecordsState& s, int32_t id) {
    if (id < 1 || size_t(id) >= s.syms.size())
        return nullptr;
    const SymSlot& sl = s.syms[size_t(id)];
    return rd16(sl.head.data(), 8) > 0 ? sl.pads : nullptr;
}

void symInit() {
    RecordsState& s = activeState(5226201);
    const int32_t capacity = hdr16(hdr::kSymCount);
    s.syms.assign(size_t(capacity < 0 ? 0 : capacity) + 1, SymSlot{});
    setHdr16(hdr::kSymCount, 0);
}

} // namespace boarddb::rec

using namespace boarddb::rec;

extern "C" int32_t SymCreate(void) {
    RecordsState& s = table(5226204, 5226022);
    const int32_t id = count() + 1;
    if (size_t(id) >= s.syms.size()) {
        const size_t capacity = s.syms.size() - 1 + kGrowBy;
        if (capacity > size_t(kMaxCapacity))
            fatalRam(5226015);
        s.syms.resize(capacity + 1);
    }
    setHdr16(hdr::kSymCount, id);
    s.syms[size_t(id)] = SymSlot{};
    markModified();
    return id;
}

extern "C" void SymGet(int32_t id, void* buffer) {
    RecordsState& s = table(5226221, 5226033);
    const SymSlot& sl = slot(s, id, 5226020);
    uint8_t* b = bytes(buffer);
    if (readsAsDefault(sl)) {
        DbDefault(8, b, id);
        return;
    }
    std::memcpy(b, sl.head.data(), 32);
    const int32_t n = rd16(b, 8);
    if (n > 0 && sl.pads)
        std::memcpy(b + 52, sl.pads, size_t(20) * size_t(n));
}

extern "C" int32_t SymGetOriginal(int32_t id, void* buffer) {
    RecordsState& s = table(5226241, 5226033);
    const int32_t original = rd16(slot(s, id, 5226040).head.data(), 14);
    SymGet(original != 0 ? original : id, buffer);
    return original;
}

extern "C" void SymGetHeader(int32_t id, void* buffer) {
    RecordsState& s = table(5226241, 5226033);
    std::memcpy(buffer, slot(s, id, 5226028).head.data(), 32);
}

extern "C" int32_t SymGetHeaderOriginal(int32_t id, void* buffer) {
    RecordsState& s = table(5226241, 5226033);
    const SymSlot& sl = slot(s, id, 5226040);
    std::memcpy(buffer, sl.head.data(), 32);
    return rd16(sl.head.data(), 14);
}

extern "C" void SymPut(int32_t id, void* record) {
    RecordsState& s = table(5226231, 5226034);
    SymSlot& sl = slot(s, id, 5226021);
    uint8_t* r = bytes(record);
    const int32_t n = rd16(r, 8);
    if (n < 0 || n > kMaxPads)
        fatal(5226052, n);
    if (!s.symRenumbering) {
        const int32_t thrus = hdr16(hdr::kThruCount);
        for (int32_t i = n; i >= 1; --i) {
            const uint8_t* pad = r + 52 + 20 * (i - 1);
            const int32_t thru = rd16(pad, 12);
            if (thru < 1 || thru > thrus)
                fatal(5226053, thru);
            if (rd32(pad, 0) == 0)
                fatal(5226054, i);
            if (rd16(pad, 14) < 0)
                fatal(5226055, i);
        }
    }
    ensureUid(r, createUid);
    storeElements(s.arena, sl.pads, rd16(sl.head.data(), 8), n, 20, r + 52);
    std::memcpy(sl.head.data(), r, 32);
    markModified();
}

extern "C" void SymPutHeader(int32_t id, void* header) {
    RecordsState& s = table(5226244, 5226064);
    SymSlot& sl = slot(s, id, 5226023);
    uint8_t* h = bytes(header);
    const int32_t n = rd16(h, 8);
    if (n < 0 || n > kMaxPads)
        fatal(5226051, n);
    if (n != rd16(sl.head.data(), 8))
        fatal(5226065, n);
    ensureUid(h, createUid);
    std::memcpy(sl.head.data(), h, 32);
    markModified();
}

extern "C" int32_t SymPads(int32_t id) {
    RecordsState& s = table(5226251, 5226036);
    return rd16(slot(s, id, 5226024).head.data(), 8);
}

extern "C" int32_t SymPadsFromAlt(int32_t id) {
    RecordsState& s = table(5226751, 5226736);
    slot(s, id, 5226724);
    if (AltGetDepth() > 0) {
        std::vector<uint8_t> sym(boarddb::kUnionBufferSize);
        AltGet(8, id, sym.data());
        return rd16(sym.data(), 8);
    }
    return SymPads(id);
}

extern "C" void* SymGetPadPtr(int32_t id, int32_t pad) {
    RecordsState& s = table(5226224, 5226036);
    SymSlot& sl = slot(s, id, 5226026);
    if (!sl.pads)
        fatal(5226037, id);
    if (pad < 1 || pad > rd16(sl.head.data(), 8))
        fatal(5226038, pad);
    return sl.pads + 20 * (pad - 1);
}

extern "C" void* SymSubnetPadPtr(int32_t id, int32_t pad) {
    return SymGetPadPtr(id, pad);
}

extern "C" void SymPutPad(int32_t id, int32_t pad, const void* padRecord) {
    RecordsState& s = table(5226271, 5226038);
    SymSlot& sl = slot(s, id, 5226072);
    if (!sl.pads || pad < 1 || pad > rd16(sl.head.data(), 8))
        fatal(5226075, pad);
    std::memcpy(sl.pads + 20 * (pad - 1), padRecord, 20);
}

extern "C" void SymGetPad(const void* component, int32_t pad, void* padOut) {
    RecordsState& s = table(5226254, 5226035);
    const uint8_t* c = bytes(component);
    const SymSlot& sl = slot(s, rd16(c, 38), 5226070);
    if (!sl.pads || pad < 1 || pad > rd16(sl.head.data(), 8))
        fatal(5226074, pad);
    boardPad(c, sl.pads + 20 * (pad - 1), bytes(padOut));
}

extern "C" void SymGetPadFromAlt(const void* component, int32_t pad, void* padOut) {
    activeState(5226554);
    const uint8_t* c = bytes(component);
    if (AltGetDepth() == 0) {
        SymGetPad(component, pad, padOut);
        return;
    }
    const int32_t fp = rd16(c, 38);
    if (fp < 1 || fp > count())
        fatal(5226571, fp);
    std::vector<uint8_t> sym(boarddb::kUnionBufferSize);
    AltGet(8, fp, sym.data());
    if (pad < 1 || pad > rd16(sym.data(), 8))
        fatal(5226574, pad);
    boardPad(c, sym.data() + 52 + 20 * (pad - 1), bytes(padOut));
}

extern "C" int32_t SymGetPadIdx(int32_t component, int32_t pad, void* padOut) {
    table(5226257, 5226035);
    if (component < 1 || component > hdr16(hdr::kCompCount))
        fatal(5226071, component);
    SymGetPad(CompGetPtr(component), pad, padOut);
    return rd32(bytes(padOut), 8);
}

extern "C" void SymGetAllPads(const void* component, void* footprint) {
    RecordsState& s = table(5226261, 5226040);
    const uint8_t* c = bytes(component);
    const SymSlot& sl = slot(s, rd16(c, 38), 5226171);
    uint8_t* out = bytes(footprint);
    for (int32_t i = 0, n = sl.pads ? rd16(sl.head.data(), 8) : 0; i < n; ++i)
        boardPad(c, sl.pads + 20 * i, out + 52 + 20 * i);
}

extern "C" void SymTranslateAllPads(const void* component, void* footprint) {
    uint8_t* f = bytes(footprint);
    for (int32_t i = 0, n = rd16(f, 8); i < n; ++i)
        boardPad(bytes(component), f + 52 + 20 * i, f + 52 + 20 * i);
}

extern "C" int32_t SymFind(const char* name) {
    RecordsState& s = table(5226274, 5226037);
    for (int32_t id = 1, n = count(); id <= n; ++id) {
        if (strcasecmp(nameText(rd32(s.syms[size_t(id)].head.data(), 0)), name) == 0)
            return id;
    }
    return 0;
}

extern "C" int32_t SymFindPad(int32_t id, int32_t pinName) {
    RecordsState& s = table(5226277, 5226387);
    const SymSlot& sl = slot(s, id, 5226386);
    for (int32_t i = 0, n = sl.pads ? rd16(sl.head.data(), 8) : 0; i < n; ++i) {
        if (rd32(sl.pads + 20 * i, 0) == pinName)
            return i + 1;
    }
    return 0;
}

extern "C" int32_t SymGetThru(int32_t id, int32_t pad) {
    RecordsState& s = table(5226281, 5226093);
    const SymSlot& sl = slot(s, id, 5226091);
    if (!sl.pads || pad < 1 || pad > rd16(sl.head.data(), 8))
        fatal(5226094, pad);
    const int32_t thru = rd16(sl.pads + 20 * (pad - 1), 12);
    if (thru < 1 || thru > hdr16(hdr::kThruCount))
        fatal(5226095, thru);
    return thru;
}

extern "C" int32_t SymDelete(int32_t id) {
    RecordsState& s = table(5226211, 5226047);
    const int32_t n = count();
    if (id < 1 || id > n)
        fatal(5226046, id);
    for (int32_t i = id; i < n; ++i)
        s.syms[size_t(i)] = s.syms[size_t(i) + 1];
    s.syms[size_t(n)] = SymSlot{};
    for (int32_t i = 1; i < n; ++i) {
        uint8_t* h = s.syms[size_t(i)].head.data();
        if (rd16(h, 14) > id)
            wr16(h, 14, rd16(h, 14) - 1);
    }
    std::vector<int32_t> map(size_t(n) + 1);
    for (int32_t i = 1; i <= n; ++i)
        map[size_t(i)] = i < id ? i : (i == id ? 0 : i - 1);
    // The count drops before the components follow, so that their puts see the new table.
    setHdr16(hdr::kSymCount, n - 1);

    s.symRenumbering = true;
    for (int32_t c = hdr16(hdr::kCompCount); c >= 1; --c) {
        uint8_t comp[60];
        CompGet(c, comp);
        const int32_t fp = rd16(comp, 38);
        if (fp < 1 || fp > n)
            continue;
        if (map[size_t(fp)] == 0) {
            CompDelete(c);
        } else if (map[size_t(fp)] != fp) {
            wr16(comp, 38, map[size_t(fp)]);
            CompPut(c, comp);
        }
    }
    followOwners(8, map);
    s.symRenumbering = false;

    std::vector<int16_t> t(map.begin(), map.end());
    altRenumber(8, t.data(), n, n - 1);
    boarddb::AttrRenumber(8, t.data(), n, n - 1);
    markModified();
    return n - 1;
}

extern "C" int32_t SymRemoveUnused(void) {
    RecordsState& s = table(5226274, 5226037);
    std::vector<uint8_t> marks(32767);
    for (int32_t c = 1, n = hdr16(hdr::kCompCount); c <= n; ++c) {
        const int32_t fp = rd16(compSlot(s, c), 38);
        if (fp > 0)
            marks[size_t(fp)] = 1;
    }
    const auto name = [&](int32_t id) { return rd32(s.syms[size_t(id)].head.data(), 0); };
    const auto isStackup = [&](int32_t id) { return std::strcmp(nameText(name(id)), "BOARD STACKUP") == 0; };
    int32_t removed = 0;
    const auto remove = [&](int32_t id) {
        logRemoved("Removed unused footprint: ", name(id));
        SymDelete(id);
        ++removed;
    };
    for (int32_t id = count(); id >= 1; --id) {
        if (!marks[size_t(id)] && rd16(s.syms[size_t(id)].head.data(), 14) != 0 && !isStackup(id))
            remove(id);
    }
    std::fill(marks.begin(), marks.end(), 0);
    for (int32_t id = 1, n = count(); id <= n; ++id) {
        const int32_t original = rd16(s.syms[size_t(id)].head.data(), 14);
        if (original > 0)
            marks[size_t(original)] = 1;
    }
    for (int32_t id = count(); id >= 1; --id) {
        const uint8_t* h = s.syms[size_t(id)].head.data();
        if ((h[11] & 0x60) || rd16(h, 14) != 0 || marks[size_t(id)] || isStackup(id))
            continue;
        remove(id);
    }
    return removed;
}

extern "C" void SymOut(const void* record, const char* label) {
    const uint8_t* r = bytes(record);
    char line[512];
    std::snprintf(line, sizeof line, "%s: Symbol \"%s\"", label, nameText(rd32(r, 0)));
    debugLine(line);
    const uint8_t cls = r[10], fl = r[11];
    const char* className = (cls & 0x01)   ? "SIP"
                            : (cls & 0x02) ? "DIP"
                            : (cls & 0x04) ? "Discrete"
                            : (cls & 0x10) ? "QIL"
                            : (cls & 0x20) ? "QUAD"
                            : (cls & 0x08) ? ((fl & 0x04) ? "BGA" : "PGA")
                            : (cls & 0x40) ? "Connector"
                            : cls == 0     ? "Other"
                                           : "None";
    std::snprintf(line, sizeof line, "\tNumber of pins: %d, Class: %s%s%s%s%s%s%s%s%s", rd16(r, 8),
                  (fl & 0x01) ? "Vertical " : "", (fl & 0x02) ? "Horizontal " : "", (fl & 0x04) ? "SMD " : "",
                  (fl & 0x08) ? "Not on all levs " : "", (fl & 0x10) ? "Temporary " : "",
                  (fl & 0x20) ? "Free Via " : "", (fl & 0x40) ? "Testpoint " : "",
                  (fl & 0x60) ? "Free Via & Tp " : "", className);
    debugLine(line);
    for (int32_t i = 0, n = rd16(r, 8); i < n; ++i) {
        const uint8_t* p = r + 52 + 20 * i;
        std::snprintf(line, sizeof line, "\tPin %s: [%s,%s] thru=%d", nameText(rd32(p, 0)),
                      baseText(rd32(p, 4)).c_str(), baseText(rd32(p, 8)).c_str(), rd16(p, 12));
        debugLine(line);
        const uint16_t pf = rdu16(p, 14);
        std::snprintf(line, sizeof line, "\tflags: %d, %s%s%s%s%s%s", pf, (pf & 0x1) ? "Any dir " : "",
                      (pf & 0x2) ? "Long end " : "", (pf & 0x40) ? "Pref thermal " : "",
                      (pf & 0x80) ? "Forced thermal " : "", (pf & 0x100) ? "Vias under pad " : "",
                      (pf & 0x8000) ? "Selected for editing in ALT " : "");
        debugLine(line);
    }
}
