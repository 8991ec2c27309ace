/*
 * Finds, names, links, deletes and sorts the objects of one family over a shared slot table, an
 * owner chain per owner and a name index built on the first search by name. Chains hold ids, so
 * each move of a record between slots goes unlink, move, link. The index is only added to on link;
 * stale ids stay in it until a search for that name drops them.
 */
#include "owned_family.h"

#include "boarddb/names.h"
#include "db_context.h"
#include "record_refs.h"
#include "records_internal.h"
#include "sort_ids.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace boarddb::rec {

int32_t OwnedFamily::findByName(int32_t key, int32_t skip) const {
    if (!store.namesIndexed) {
        store.idsByName.clear();
        for (int32_t id = 1; id <= count; ++id)
            if (const uint8_t* r = record(id))
                store.idsByName[getField(r, name)].push_back(id);
        store.namesIndexed = true;
    }
    const auto it = store.idsByName.find(key);
    if (it == store.idsByName.end())
        return 0;
    std::vector<int32_t>& ids = it->second;
    std::erase_if(ids,
                  [&](int32_t id) { return id > count || !record(id) || getField(record(id), name) != key; });
    std::sort(ids.begin(), ids.end());
    // One id can be listed twice after relinking, so {5, 2, 5} becomes {2, 5}; with skip 2 the
    // answer is 5.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (const int32_t id : ids)
        if (id != skip)
            return id;
    return 0;
}

int32_t OwnedFamily::findBy(RecField<int32_t> field, int32_t value, int32_t skip) const {
    if (field.offset == name.offset)
        return findByName(value, skip);
    for (int32_t id = 1; id <= count; ++id) {
        const uint8_t* r = record(id);
        if (id != skip && r && getField(r, field) == value)
            return id;
    }
    return 0;
}

int32_t OwnedFamily::findName(const char* text) const {
    const int32_t key = nameFind(text);
    return key == 0 ? 0 : findBy(name, key);
}

void OwnedFamily::link(int32_t id) {
    // Before the first name search there is nothing to add to, as building the index reads all
    // records. The record must already be in the slot, since name and owner come from it.
    if (store.namesIndexed) {
        std::vector<int32_t>& ids = store.idsByName[getField(record(id), name)];
        if (ids.empty() || ids.back() != id)
            ids.push_back(id);
    }
    store.owners.link(
        id, getField(record(id), owner),
        [this](int32_t i) -> int16_t& { return store.slots[size_t(i)].next; }, codes);
}

void OwnedFamily::unlink(int32_t id) {
    const OwnedSlot& sl = store.slots[size_t(id)];
    if (!sl.record || sl.next == OwnerLists::kUnlinked)
        return;
    // The owner is read from the stored record, so this must run before that record's owner is
    // changed.
    store.owners.unlink(
        id, getField(sl.record, owner), int32_t(store.slots.size()) - 1,
        [this](int32_t i) -> int16_t& { return store.slots[size_t(i)].next; }, codes);
}

void OwnedFamily::assignName(int32_t id, uint8_t* r, bool renameDuplicates) const {
    if (getField(r, name) == -1) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%ld", long(getField(r, uid)));
        setField(r, name, nameCreate(digits));
        return;
    }
    // An object that already has a record keeps its name even if another shares it. A first put as
    // id 7 with a taken name tries "14" first.
    if (!renameDuplicates || record(id) || findBy(name, getField(r, name), id) == 0)
        return;
    char text[256];
    std::snprintf(text, sizeof text, "%d", int(2 * id));
    while (findName(text) != 0)
        NameIncr(text, sizeof text - 1);
    setField(r, name, nameCreate(text));
}

void OwnedFamily::deleteMovingLast(int32_t id, int32_t kind) {
    const int32_t last = count;
    unlink(id);
    if (id != last) {
        // The last object leaves its chain under its old id, before the slot is copied. With five
        // objects, deleting 2 copies slot 5 to slot 2, links it as 2 at the head of its owner's
        // chain, clears slot 5 and sets the count to 4.
        unlink(last);
        store.slots[size_t(id)] = store.slots[size_t(last)];
        store.slots[size_t(id)].next = OwnerLists::kUnlinked;
        if (record(id))
            link(id);
    }
    store.slots[size_t(last)] = OwnedSlot{};
    count = int16_t(last - 1);
    markModified();
    followLastIntoGap(kind, id, last);
}

int32_t OwnedFamily::sortByName(int32_t id, int32_t kind) {
    const int32_t n = count;
    const auto table = sortIdsByName(
        n,
        [this](int32_t i) {
            const uint8_t* r = record(i);
            return std::string(r ? nameText(getField(r, name)) : "");
        },
        [this](int32_t a, int32_t b) {
            // Both leave their chains before the swap, because unlink finds the chain through the
            // record in the slot. The next links are not swapped; link sets them anew.
            unlink(a);
            unlink(b);
            std::swap(store.slots[size_t(a)].record, store.slots[size_t(b)].record);
            std::swap(store.slots[size_t(a)].corners, store.slots[size_t(b)].corners);
            for (int32_t i : {a, b}) {
                store.slots[size_t(i)].next = OwnerLists::kUnlinked;
                if (record(i))
                    link(i);
            }
        });
    if (!table)
        return id;
    followRenumbering(kind, table->data(), n, n);
    // The table is indexed by old id and gives the new one.
    return id >= 1 && id <= n ? (*table)[size_t(id)] : 0;
}

} // namespace boarddb::rec
