#include "boarddb/attributes.h"

#include "boarddb/nets.h"
#include "db_context.h"
#include "record_bytes.h"
#include "records_internal.h"

#include <cstdio>
#include <cstring>

namespace boarddb::rec {
namespace {

constexpr int kRec = 52;

int32_t bucketOf(int32_t majorId, int32_t minorId) {
    return (majorId + minorId) & 0x7FF;
}

bool sameIdentity(const uint8_t* a, uint8_t key, uint8_t majorKind, int16_t majorId, int16_t minorId) {
    return a[0] == key && a[1] == majorKind && rd16(a, 4) == majorId && rd16(a, 6) == minorId;
}

int32_t findNode(RecordsState& s, uint8_t key, uint8_t majorKind, int16_t majorId, int16_t minorId) {
    for (int32_t i = s.attrBucket[size_t(bucketOf(majorId, minorId))]; i >= 0;
         i = s.attrs[size_t(i)].nextInBucket) {
        if (sameIdentity(s.attrs[size_t(i)].rec.data(), key, majorKind, majorId, minorId))
            return i;
    }
    return -1;
}

bool empty(const uint8_t* a) {
    return rd32(a, 8) == 0 && rd32(a, 16) == 0;
}

void unlinkFromBucket(RecordsState& s, int32_t node, int32_t bucket) {
    int32_t* at = &s.attrBucket[size_t(bucket)];
    while (*at >= 0 && *at != node)
        at = &s.attrs[size_t(*at)].nextInBucket;
    if (*at != node)
        fatal(5223444, node);
    *at = s.attrs[size_t(node)].nextInBucket;
}

void linkToBucket(RecordsState& s, int32_t node) {
    const uint8_t* a = s.attrs[size_t(node)].rec.data();
    int32_t& head = s.attrBucket[size_t(bucketOf(rd16(a, 4), rd16(a, 6)))];
    s.attrs[size_t(node)].nextInBucket = head;
    head = node;
}

// Adds or replaces; returns the node.
int32_t store(const uint8_t* r) {
    RecordsState& s = activeState(5223105);
    const int32_t found = findNode(s, r[0], r[1], rd16(r, 4), rd16(r, 6));
    if (found >= 0) {
        uint8_t* a = s.attrs[size_t(found)].rec.data();
        std::memcpy(a + 8, r + 8, 4);
        std::memcpy(a + 16, r + 16, 4);
        a[3] = r[3];
        return found;
    }
    const int32_t node = int32_t(s.attrs.size());
    s.attrs.emplace_back();
    std::memcpy(s.attrs.back().rec.data(), r, kRec);
    linkToBucket(s, node);
    s.attrs.back().nextCreated = s.attrNewest;
    s.attrNewest = node;
    return node;
}

bool matches(const RecordsState& s, const uint8_t* a) {
    const auto& p = s.attrSearch;
    return (!p.key || a[0] == p.key) && (!p.majorKind || a[1] == p.majorKind) &&
           (!p.majorId || rd16(a, 4) == p.majorId) && (!p.minorId || rd16(a, 6) == p.minorId);
}

} // namespace

void attrInit() {
    RecordsState& s = activeState(5223205);
    s.attrs.clear();
    s.attrBucket.fill(-1);
    s.attrNewest = -1;
    s.attrSearch = {};
}

bool attrFind(const uint8_t* keyRecord, uint8_t* out) {
    RecordsState& s = activeState(5223212);
    const int32_t node = findNode(s, keyRecord[0], keyRecord[1], rd16(keyRecord, 4), rd16(keyRecord, 6));
    if (node < 0)
        return false;
    std::memcpy(out, s.attrs[size_t(node)].rec.data(), kRec);
    return true;
}

} // namespace boarddb::rec

using namespace boarddb::rec;

extern "C" int32_t AttrGet(int32_t key, int32_t majorKind, int32_t majorId, int32_t minorId, void* buffer) {
    RecordsState& s = activeState(5223212);
    uint8_t* b = bytes(buffer);
    const int32_t node = findNode(s, uint8_t(key), uint8_t(majorKind), int16_t(majorId), int16_t(minorId));
    if (node < 0) {
        std::memset(b, 0, kRec);
        b[0] = uint8_t(key);
        b[1] = uint8_t(majorKind);
        wr16(b, 4, majorId);
        wr16(b, 6, minorId);
        return 0;
    }
    std::memcpy(b, s.attrs[size_t(node)].rec.data(), kRec);
    return rd32(b, 16) != 0 || rd32(b, 8) != 0 ? 1 : 0;
}

void boarddb::AttrPutRecord(const void* record) {
    store(bytes(record));
    if (bytes(record)[0] == 3)
        setHdr16(hdr::kFlagWord, hdr16(hdr::kFlagWord) | 0x4);
    markModified();
}

extern "C" void AttrPut(const void* record) {
    const uint8_t* r = bytes(record);
    store(r);
    if (r[0] == 3)
        setHdr16(hdr::kFlagWord, hdr16(hdr::kFlagWord) | 0x4);
    const int32_t net = rd16(r, 4);
    if (r[1] == 11 && net >= 1 && net <= hdr16(hdr::kNetCount)) {
        uint8_t n[44];
        NetGet(net, n);
        NetPut(net, n);
    }
    markModified();
}

extern "C" void* AttrSearch(int32_t key, int32_t majorKind, int32_t majorId, int32_t minorId) {
    RecordsState& s = activeState(5223231);
    s.attrSearch.key = uint8_t(key);
    s.attrSearch.majorKind = uint8_t(majorKind);
    s.attrSearch.majorId = int16_t(majorId);
    s.attrSearch.minorId = int16_t(minorId);
    s.attrSearch.node = s.attrNewest;
    return s.attrNewest >= 0 ? s.attrs[size_t(s.attrNewest)].rec.data() : nullptr;
}

extern "C" int32_t AttrNext(void* buffer) {
    RecordsState& s = activeState(5223236);
    for (int32_t i = s.attrSearch.node; i >= 0; i = s.attrs[size_t(i)].nextCreated) {
        const uint8_t* a = s.attrs[size_t(i)].rec.data();
        if (!empty(a) && matches(s, a)) {
            std::memcpy(buffer, a, kRec);
            s.attrSearch.node = s.attrs[size_t(i)].nextCreated;
            return 1;
        }
    }
    std::memset(buffer, 0, kRec);
    s.attrSearch.node = -1;
    return 0;
}

extern "C" void AttrOut(const void* record, const char* label) {
    const uint8_t* a = bytes(record);
    char line[512];
    std::snprintf(line, sizeof line, "%s: key=%d, major=%d:%d minor=%d:%d, \"%s\" %ld", label, a[0], a[1],
                  rd16(a, 4), a[2], rd16(a, 6), nameText(rd32(a, 8)), long(rd32(a, 16)));
    debugLine(line);
}

void boarddb::AttrRenumber(int32_t kind, const int16_t* map, int32_t mapLen, int32_t count) {
    RecordsState& s = activeState(5223221);
    const auto renumber = [&](int32_t old) { return old >= 1 && old <= mapLen ? int32_t(map[old]) : 0; };
    for (int32_t i = 0; i < int32_t(s.attrs.size()); ++i) {
        uint8_t* a = s.attrs[size_t(i)].rec.data();
        const int32_t bucketBefore = bucketOf(rd16(a, 4), rd16(a, 6));
        bool dead = false;
        for (const auto& [kindOff, idOff] : {std::pair{1, 4}, std::pair{2, 6}}) {
            if (a[kindOff] != kind)
                continue;
            const int32_t now = renumber(rd16(a, idOff));
            wr16(a, idOff, now);
            dead = dead || now < 1 || now > count;
        }
        if (dead) {
            wr32(a, 8, 0);
            wr32(a, 16, 0);
        }
        if (bucketOf(rd16(a, 4), rd16(a, 6)) != bucketBefore) {
            unlinkFromBucket(s, i, bucketBefore);
            linkToBucket(s, i);
        }
    }
}
