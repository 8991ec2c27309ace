/*
 * Stores attributes as nodes that refer to each other by index and lie on two chains: a hash
 * bucket chosen by the owner ids, for lookup by identity, and a creation chain from newest to
 * oldest, for searches. Nodes are not removed singly; an attribute counts as absent when its text
 * and number are both 0. Whoever changes the ids in a record must also move its node to the
 * matching bucket, as AttrRenumber does. AttrSearch sets a pattern and a cursor in the records
 * state, and AttrNext advances that cursor, so a new search replaces the one under way.
 */
#include "boarddb/attributes.h"

#include "attributes_internal.h"
#include "boarddb/nets.h"
#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "records_internal.h"
#include "records_state.h"

#include <cstdio>
#include <cstring>

namespace boarddb::rec {
namespace {

// An attribute's identity: key, major kind, major id, minor id (the minor kind is not part of it).
struct AttrIdentity {
    uint8_t key, majorKind;
    int16_t majorId, minorId;
};

AttrIdentity identityOf(const uint8_t* a) {
    return {getField(a, AttrRec::key), getField(a, AttrRec::majorKind), getField(a, AttrRec::majorId),
            getField(a, AttrRec::minorId)};
}

// Keeps the low 11 bits of the sum, so the result is 0..2047 even for negative ids: -1 gives 2047.
// Owners 5:3 and 3:5 both land in bucket 8, which is why findNode compares the whole identity.
int32_t bucketOf(int32_t majorId, int32_t minorId) {
    return (majorId + minorId) & 0x7FF;
}

bool sameIdentity(const uint8_t* a, const AttrIdentity& id) {
    const AttrIdentity other = identityOf(a);
    return other.key == id.key && other.majorKind == id.majorKind && other.majorId == id.majorId &&
           other.minorId == id.minorId;
}

int32_t findNode(RecordsState& s, const AttrIdentity& id) {
    for (int32_t i = s.attrBucket[size_t(bucketOf(id.majorId, id.minorId))]; i >= 0;
         i = s.attrs[size_t(i)].nextInBucket) {
        if (sameIdentity(s.attrs[size_t(i)].rec.data(), id))
            return i;
    }
    return -1;
}

// Stands for a deleted attribute as well: AttrGet reports it as missing and AttrNext skips it,
// while the node stays on both chains.
bool attrEmpty(const uint8_t* a) {
    return getField(a, AttrRec::text) == 0 && getField(a, AttrRec::number) == 0;
}

// Walks the links themselves rather than the nodes, so the bucket head and a link inside the chain
// are changed the same way. The caller names the bucket because the ids in the record may already
// be the new ones.
void unlinkFromBucket(RecordsState& s, int32_t node, int32_t bucket) {
    int32_t* at = &s.attrBucket[size_t(bucket)];
    while (*at >= 0 && *at != node)
        at = &s.attrs[size_t(*at)].nextInBucket;
    if (*at != node)
        fatal(5223444, node);
    *at = s.attrs[size_t(node)].nextInBucket;
}

// Takes the bucket from the ids in the record, so these must be final before the call.
void linkToBucket(RecordsState& s, int32_t node) {
    const uint8_t* a = s.attrs[size_t(node)].rec.data();
    int32_t& head =
        s.attrBucket[size_t(bucketOf(getField(a, AttrRec::majorId), getField(a, AttrRec::minorId)))];
    s.attrs[size_t(node)].nextInBucket = head;
    head = node;
}

// Adds or replaces (the values and the flags byte); returns the node.
int32_t storeAttr(const uint8_t* r) {
    RecordsState& s = activeState(5223105);
    const int32_t found = findNode(s, identityOf(r));
    if (found >= 0) {
        // An existing node keeps its minor kind, which is not part of the identity, and its place
        // on both chains.
        uint8_t* a = s.attrs[size_t(found)].rec.data();
        setField(a, AttrRec::text, getField(r, AttrRec::text));
        setField(a, AttrRec::number, getField(r, AttrRec::number));
        setField(a, AttrRec::flags, getField(r, AttrRec::flags));
        return found;
    }
    const int32_t node = int32_t(s.attrs.size());
    // Notes both owner kinds so that AttrRenumber can leave at once for kinds that own nothing.
    // The marks stay until attrInit.
    s.attrOwnerKinds.set(getField(r, AttrRec::majorKind));
    s.attrOwnerKinds.set(getField(r, AttrRec::minorKind));
    s.attrs.emplace_back();
    // Must come before linkToBucket, which reads the ids from the copied record.
    std::memcpy(s.attrs.back().rec.data(), r, AttrRec::size);
    linkToBucket(s, node);
    s.attrs.back().nextCreated = s.attrNewest;
    s.attrNewest = node;
    return node;
}

// Putting an attribute of key 3 marks the design header.
void noteAttrKey(const uint8_t* r) {
    if (getField(r, AttrRec::key) == AttrKeyFlagged3)
        dbHeader().flags |= DbFlagAttrKey3;
}

bool matchesSearch(const RecordsState& s, const uint8_t* a) {
    const auto& p = s.attrSearch;
    const AttrIdentity id = identityOf(a);
    // A zero in the pattern matches every value of that field, so a search with key 0 and major id
    // 5 finds all keys of owner 5.
    return (!p.key || id.key == p.key) && (!p.majorKind || id.majorKind == p.majorKind) &&
           (!p.majorId || id.majorId == p.majorId) && (!p.minorId || id.minorId == p.minorId);
}

} // namespace

void attrInit() {
    RecordsState& s = activeState(5223205);
    s.attrs.clear();
    s.attrOwnerKinds.reset();
    // -1 ends a chain, so each bucket starts empty.
    s.attrBucket.fill(-1);
    s.attrNewest = -1;
    s.attrSearch = {};
}

bool attrFind(const uint8_t* keyRecord, uint8_t* out) {
    RecordsState& s = activeState(5223212);
    const int32_t node = findNode(s, identityOf(keyRecord));
    if (node < 0)
        return false;
    // Also succeeds for an emptied attribute, for which AttrGet returns 0.
    std::memcpy(out, s.attrs[size_t(node)].rec.data(), AttrRec::size);
    return true;
}

BOARDDB_API int32_t AttrGet(int32_t key, int32_t majorKind, int32_t majorId, int32_t minorId, void* buffer) {
    RecordsState& s = activeState(5223212);
    uint8_t* b = bytes(buffer);
    const int32_t node =
        findNode(s, AttrIdentity{uint8_t(key), uint8_t(majorKind), int16_t(majorId), int16_t(minorId)});
    if (node < 0) {
        // A miss still yields a usable record: the asked identity with zero values.
        std::memset(b, 0, AttrRec::size);
        setField(b, AttrRec::key, uint8_t(key));
        setField(b, AttrRec::majorKind, uint8_t(majorKind));
        setField(b, AttrRec::majorId, int16_t(majorId));
        setField(b, AttrRec::minorId, int16_t(minorId));
        return 0;
    }
    std::memcpy(b, s.attrs[size_t(node)].rec.data(), AttrRec::size);
    return attrEmpty(b) ? 0 : 1;
}

void AttrPutRecord(const void* record) {
    storeAttr(bytes(record));
    noteAttrKey(bytes(record));
    markModified();
}

BOARDDB_API void AttrPut(const void* record) {
    const uint8_t* r = bytes(record);
    storeAttr(r);
    noteAttrKey(r);
    const int32_t net = getField(r, AttrRec::majorId);
    if (getField(r, AttrRec::majorKind) == DbKind::Net && net >= 1 && net <= dbHeader().netCount) {
        // The net is read and written back unchanged, after the attribute is stored, so that
        // NetPut runs for a net whose attribute was put. Ids outside 1..netCount are left out.
        uint8_t n[NetRec::size];
        NetGet(net, n);
        NetPut(net, n);
    }
    markModified();
}

BOARDDB_API void* AttrSearch(int32_t key, int32_t majorKind, int32_t majorId, int32_t minorId) {
    RecordsState& s = activeState(5223231);
    s.attrSearch.key = uint8_t(key);
    s.attrSearch.majorKind = uint8_t(majorKind);
    s.attrSearch.majorId = int16_t(majorId);
    s.attrSearch.minorId = int16_t(minorId);
    // Attributes created from here on are linked ahead of this node, so the running search does
    // not meet them.
    s.attrSearch.node = s.attrNewest;
    // This is the newest attribute whether or not it fits the pattern; AttrNext applies the
    // pattern.
    return s.attrNewest >= 0 ? s.attrs[size_t(s.attrNewest)].rec.data() : nullptr;
}

BOARDDB_API int32_t AttrNext(void* buffer) {
    RecordsState& s = activeState(5223236);
    for (int32_t i = s.attrSearch.node; i >= 0; i = s.attrs[size_t(i)].nextCreated) {
        const uint8_t* a = s.attrs[size_t(i)].rec.data();
        if (!attrEmpty(a) && matchesSearch(s, a)) {
            std::memcpy(buffer, a, AttrRec::size);
            // The cursor moves past the hit, so the next call goes on with the next older node.
            s.attrSearch.node = s.attrs[size_t(i)].nextCreated;
            return 1;
        }
    }
    std::memset(buffer, 0, AttrRec::size);
    // Further calls return 0 until AttrSearch sets the cursor again.
    s.attrSearch.node = -1;
    return 0;
}

BOARDDB_API void AttrOut(const void* record, const char* label) {
    const uint8_t* a = bytes(record);
    char line[512];
    std::snprintf(line, sizeof line, "%s: key=%d, major=%d:%d minor=%d:%d, \"%s\" %ld", label,
                  getField(a, AttrRec::key), getField(a, AttrRec::majorKind), getField(a, AttrRec::majorId),
                  getField(a, AttrRec::minorKind), getField(a, AttrRec::minorId),
                  nameText(getField(a, AttrRec::text)), long(getField(a, AttrRec::number)));
    debugLine(line);
}

void AttrRenumber(int32_t kind, const int16_t* map, int32_t mapLen, int32_t count) {
    RecordsState& s = activeState(5223221);
    // The range is tested first because the kind is used as a bit index.
    if (kind < 0 || kind > 255 || !s.attrOwnerKinds.test(size_t(kind)))
        return;
    // An id outside the map becomes 0, which counts as gone below.
    const auto renumber = [&](int32_t old) { return old >= 1 && old <= mapLen ? int32_t(map[old]) : 0; };
    const struct {
        RecField<uint8_t> kindField;
        RecField<int16_t> idField;
    } owners[] = {{AttrRec::majorKind, AttrRec::majorId}, {AttrRec::minorKind, AttrRec::minorId}};
    for (int32_t i = 0; i < int32_t(s.attrs.size()); ++i) {
        uint8_t* a = s.attrs[size_t(i)].rec.data();
        // Must be taken before the ids change, or the node could not be found in its old chain.
        const int32_t bucketBefore = bucketOf(getField(a, AttrRec::majorId), getField(a, AttrRec::minorId));
        bool dead = false;
        for (const auto& owner : owners) {
            if (getField(a, owner.kindField) != kind)
                continue;
            const int32_t now = renumber(getField(a, owner.idField));
            setField(a, owner.idField, now);
            // One lost owner is enough. After id 2 of 4 is deleted with count 3, an attribute of 2
            // gets id 4 and is emptied, and one of 3 moves to 2.
            dead = dead || now < 1 || now > count;
        }
        if (dead) {
            // The node stays linked under its new ids, and a later put with that identity fills it
            // again.
            setField(a, AttrRec::text, 0);
            setField(a, AttrRec::number, 0);
        }
        // Relinking changes only bucket links. This loop goes by index, so it still visits each
        // node once.
        if (bucketOf(getField(a, AttrRec::majorId), getField(a, AttrRec::minorId)) != bucketBefore) {
            unlinkFromBucket(s, i, bucketBefore);
            linkToBucket(s, i);
        }
    }
}

} // namespace boarddb::rec
