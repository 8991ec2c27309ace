#include "boarddb/packages.h"

#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "record_bytes.h"
#include "records_internal.h"

#include <cstdio>
#include <cstring>

namespace boarddb::rec {
namespace {

constexpr int32_t kMaxPins = 3201;
constexpr int32_t kMaxCapacity = 5000;

int32_t count() {
    return hdr16(hdr::kPackCount);
}

PackSlot& slot(RecordsState& s, int32_t id, int32_t badIdCode) {
    if (id < 1 || id > count())
        fatal(badIdCode, id);
    return s.packs[size_t(id)];
}

} // namespace

void packInit() {
    RecordsState& s = activeState(5227201);
    const int32_t capacity = count();
    s.packs.assign(size_t(capacity < 0 ? 0 : capacity) + 1, PackSlot{});
    setHdr16(hdr::kPackCount, 0);
}

} // namespace boarddb::rec

using namespace boarddb::rec;

extern "C" int32_t PackCreate(void) {
    RecordsState& s = activeState(5227204);
    if (s.packs.empty())
        fatal(5227022, 0);
    const int32_t id = count() + 1;
    if (size_t(id) >= s.packs.size()) {
        const size_t capacity = s.packs.size() - 1 + 20;
        if (capacity > size_t(kMaxCapacity))
            fatalRam(5227015);
        s.packs.resize(capacity + 1);
    }
    s.packs[size_t(id)] = PackSlot{};
    setHdr16(hdr::kPackCount, id);
    markModified();
    return id;
}

extern "C" void PackDelete(int32_t id) {
    RecordsState& s = activeState(5227211);
    slot(s, id, 5227047);
    fatal(5227048, id);
}

extern "C" void PackGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(5227221);
    const PackSlot& sl = slot(s, id, 5227020);
    uint8_t* b = bytes(buffer);
    if (!sl.pins) {
        DbDefault(9, b, id);
        return;
    }
    std::memcpy(b, sl.head.data(), 12);
    const int32_t n = rd16(b, 8);
    if (n > 0)
        std::memcpy(b + 32, sl.pins, size_t(16) * size_t(n));
}

extern "C" void PackPut(int32_t id, void* record) {
    RecordsState& s = activeState(5227224);
    PackSlot& sl = slot(s, id, 5227021);
    uint8_t* r = bytes(record);
    const int32_t n = rd16(r, 8);
    if (n < 0 || n > kMaxPins)
        fatal(5227052, n);
    for (int32_t i = n; i >= 1; --i) {
        const uint8_t* pin = r + 32 + 16 * (i - 1);
        if (rd32(pin, 4) == 0)
            fatal(5227054, i);
        if (pin[11] & 0x80)
            fatal(5227055, i);
    }
    ensureUid(r, createUid);
    storeElements(s.arena, sl.pins, rd16(sl.head.data(), 8), n, 16, r + 32);
    std::memcpy(sl.head.data(), r, 12);
    markModified();
}

extern "C" void PackGetHeader(int32_t id, void* buffer) {
    RecordsState& s = activeState(5227227);
    std::memcpy(buffer, slot(s, id, 5227023).head.data(), 12);
}

extern "C" void PackPutHeader(int32_t id, void* header) {
    RecordsState& s = activeState(5227231);
    PackSlot& sl = slot(s, id, 5227061);
    uint8_t* h = bytes(header);
    const int32_t n = rd16(h, 8);
    if (n < 0 || n > kMaxPins)
        fatal(5227062, n);
    if (n != rd16(sl.head.data(), 8))
        fatal(5227063, n);
    ensureUid(h, createUid);
    std::memcpy(sl.head.data(), h, 12);
    markModified();
}

extern "C" void PackGetPad(int32_t id, int32_t pin, void* buffer) {
    RecordsState& s = activeState(5227241);
    const PackSlot& sl = slot(s, id, 5227028);
    std::memset(buffer, 0, 16);
    if (sl.pins && pin >= 1 && pin <= rd16(sl.head.data(), 8))
        std::memcpy(buffer, sl.pins + 16 * (pin - 1), 16);
}

extern "C" void PackPutPad(int32_t id, int32_t pin, const void* pinRecord) {
    RecordsState& s = activeState(5227244);
    PackSlot& sl = slot(s, id, 5227071);
    if (!sl.pins || pin < 1 || pin > rd16(sl.head.data(), 8))
        fatal(5227072, pin);
    std::memcpy(sl.pins + 16 * (pin - 1), pinRecord, 16);
}

extern "C" int32_t PackPads(int32_t id) {
    RecordsState& s = activeState(5227257);
    if (s.packs.empty())
        fatal(5227036, 0);
    return rd16(slot(s, id, 5227024).head.data(), 8);
}

extern "C" int32_t PackFind(const char* name) {
    RecordsState& s = activeState(5227251);
    const int32_t key = nameFind(name);
    return key == 0 ? 0
                    : firstWith32(
                          count(), [&](int32_t id) { return s.packs[size_t(id)].head.data(); }, 0, key);
}

int32_t boarddb::PackPinKind(int32_t component, int32_t pin) {
    RecordsState& s = activeState(5227261);
    if (component == 0)
        return 0;
    if (component < 1 || component > hdr16(hdr::kCompCount))
        fatal(5227088, component);
    const int32_t pack = rd16(compSlot(s, component), 48);
    if (pack < 1 || pack > count())
        return 0;
    uint8_t p[16];
    PackGetPad(pack, pin, p);
    return p[11];
}

extern "C" void PackOut(const void* record, const char* label) {
    const uint8_t* r = bytes(record);
    char line[512];
    std::snprintf(line, sizeof line, "%s: Package Name = %s", label, nameText(rd32(r, 0)));
    debugLine(line);
    if (rd16(r, 10) & 0x1)
        debugLine("\tWithin Comp Only");
    for (int32_t i = 0, n = rd16(r, 8); i < n; ++i) {
        const uint8_t* p = r + 32 + 16 * i;
        std::snprintf(line, sizeof line, "\tPin #%d, Name = \"%s\", group = %d", i + 1, nameText(rd32(p, 4)),
                      rd16(p, 8));
        debugLine(line);
        std::snprintf(line, sizeof line, "\t  Gate Name = \"%s\", group = %d", nameText(rd32(p, 0)), p[10]);
        debugLine(line);
    }
}
