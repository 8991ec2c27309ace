/*
 * Keeps the router's object list in one fixed-size array addressed by index, with 0 meaning no
 * object. UrObjStorageInit must allocate the array before UrObjListInit opens a list; UrObjAdd
 * then appends to it and records the first index of each pad and connection. The finders use those
 * records, while the flag routines walk the span between the first and last connection. Freeing,
 * resetting or overflowing closes the list, and additions return 0 until UrObjListInit runs again.
 */
#include "pcb/route/object_list.h"

#include "pcb/route/route_mode.h"

#include "boarddb/database.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_field.h"

#include <unordered_map>
#include <vector>

namespace pcb {

namespace object_list_detail {
// Mirrors entries.data(). It stays good because the vector is sized once and never grows while
// entries are added.
UrObj* entryData = nullptr;
int entryCount = 0;

void outOfRange(int index) {
    routerFatal(2186019, index);
}
} // namespace object_list_detail

namespace {
std::vector<UrObj> entries;
int& count = object_list_detail::entryCount;
bool valid = false;
// Outlives UrObjListReset, so a caller can still learn why the list closed; only UrObjListInit
// clears it.
bool overflowed = false;
// Low above high is the empty span: loops over connections then run zero times.
int lowConn = kUrObjCapacity, highConn = 0;

// The first entry of each pad and of each connection, kept as entries are added so that the
// look-ups need not walk the list.
std::unordered_map<uint32_t, int> firstPad;
std::unordered_map<int, int> firstConn;

// Going through uint16_t stops a negative pin from sign-extending over the component half.
// Component 3, pin 5 gives 0x00030005.
uint32_t padKey(int comp, int pin) {
    return uint32_t(uint16_t(comp)) << 16 | uint16_t(pin);
}

// An entry changed in place after it was indexed is looked for by walking the list.
int scanPad(int comp, int pin) {
    for (int i = 1; i <= count; ++i)
        if (entries[size_t(i)].kind == ObjPad && entries[size_t(i)].id == comp && entries[size_t(i)].aux == pin)
            return i;
    return 0;
}

int scanConn(int connId) {
    for (int i = lowConn; i <= highConn && i <= count; ++i)
        if (entries[size_t(i)].kind == ObjConn && entries[size_t(i)].id == connId)
            return i;
    return 0;
}
} // namespace

int UrObjStorageInit() {
    entries.assign(kUrObjCapacity, UrObj{});
    object_list_detail::entryData = entries.data();
    UrObjListReset();
    return 1;
}

void UrObjStorageFree() {
    entries.clear();
    entries.shrink_to_fit();
    object_list_detail::entryData = nullptr;
    UrObjListReset();
}

int UrObjListReset() {
    count = 0;
    valid = false;
    lowConn = kUrObjCapacity;
    highConn = 0;
    firstPad.clear();
    firstConn.clear();
    return 0;
}

void UrObjListInit() {
    if (entries.empty())
        routerFatal(2186092, 51);
    UrObjListReset();
    // Slot 0 is a placeholder, so 0 can serve as the failure result; added objects start at 2.
    entries[0] = UrObj{ObjNone, 0, 0, -1, 0};
    entries[1] = UrObj{ObjEdge, kObjNoRip, 0, 0, 0};
    count = 1;
    valid = true;
    overflowed = false;
}

bool urObjOverflowed() {
    return overflowed;
}

int UrObjAdd(int kind, int flags, int id, int aux, int net) {
    if (entries.empty())
        routerFatal(2186034, 191);
    if (!valid)
        return 0;
    // The last usable index is capacity - 1. With a capacity of 100, a count of 98 still takes
    // index 99, but at 99 the whole list is dropped, not just the new entry.
    if (count + 1 > kUrObjCapacity - 1) {
        UrObjListReset();
        overflowed = true;
        return 0;
    }
    if (kind != ObjPad && kind != ObjConn && kind != ObjObstacle && kind != ObjText)
        routerFatal(2186049, kind);
    ++count;
    entries[size_t(count)] = UrObj{uint8_t(kind), uint8_t(flags), int16_t(id), int16_t(net), int16_t(aux)};
    // Keys use the narrowed values as stored, and emplace leaves an existing key alone, so the
    // lowest index wins for duplicates.
    if (kind == ObjPad)
        firstPad.emplace(padKey(int16_t(id), int16_t(aux)), count);
    if (kind == ObjConn) {
        firstConn.emplace(int16_t(id), count);
        if (count < lowConn)
            lowConn = count;
        if (count > highConn)
            highConn = count;
    }
    return count;
}

bool urObjValid() { return valid; }
int urObjFirstConn() { return lowConn; }
int urObjLastConn() { return highConn; }

int UrObjFindConn(int connId) {
    if (!valid || connId != int16_t(connId))
        return 0;
    const auto it = firstConn.find(connId);
    if (it == firstConn.end())
        return 0;
    const UrObj& e = entries[size_t(it->second)];
    // The recorded index is only a hint: the entry is checked again, and a mismatch falls back to
    // the walk.
    return e.kind == ObjConn && e.id == connId ? it->second : scanConn(connId);
}

int UrObjFindPad(int comp, int pin) {
    // Without the range test, component 65539 would narrow to 3 and share its key.
    if (!valid || comp != int16_t(comp) || pin != int16_t(pin))
        return 0;
    const auto it = firstPad.find(padKey(comp, pin));
    if (it == firstPad.end())
        return 0;
    const UrObj& e = entries[size_t(it->second)];
    return e.kind == ObjPad && e.id == comp && e.aux == pin ? it->second : scanPad(comp, pin);
}

void UrObjConnFlagsSet(int bits) {
    if (entries.empty())
        routerFatal(2186237);
    if (!valid)
        routerFatal(2186236);
    // Other kinds may lie between the first and last connection, hence the test on each entry.
    for (int i = lowConn; i <= highConn && i <= count; ++i)
        if (entries[size_t(i)].kind == ObjConn)
            entries[size_t(i)].flags |= uint8_t(bits);
}

void UrObjConnFlagsClear(int bits) {
    if (entries.empty())
        routerFatal(2186522);
    if (!valid)
        routerFatal(2186521);
    for (int i = lowConn; i <= highConn && i <= count; ++i)
        if (entries[size_t(i)].kind == ObjConn)
            entries[size_t(i)].flags &= uint8_t(~bits);
}

void UrObjFlagsClear(int index, int bits) {
    if (!valid)
        routerFatal(2186021, index);
    if (entries.empty())
        routerFatal(2186022, index);
    if (index < 0 || index > count)
        routerFatal(2186023, index);
    entries[size_t(index)].flags &= uint8_t(~bits);
}

void UrObjMarkFixedNets() {
    if (!valid)
        routerFatal(2186336);
    if (entries.empty())
        routerFatal(2186337);
    for (int i = lowConn; i <= highConn && i <= count; ++i) {
        UrObj& o = entries[size_t(i)];
        // Entries without a positive net number have no net record to read.
        if (o.kind != ObjConn || o.net <= 0)
            continue;
        uint8_t n[boarddb::NetRec::size];
        NetGet(o.net, n);
        // The mark is only ever added here; a net without the bit leaves the entry's flags as they
        // were.
        if (boarddb::getField(n, boarddb::NetRec::flags) & 0x1)
            o.flags |= kObjFixedNet;
    }
}

} // namespace pcb
