// What texts and obstacles do alike: slots whose records are made on the first put, owner
// lists, search by name and unique id, naming on the first put, deletion that moves the last
// object into the gap, and sorting by name that keeps the owner lists.
#pragma once

#include "boarddb/record_field.h"
#include "owner_lists.h"
#include "records_state.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace boarddb::rec {

struct OwnedFamily {
    OwnedStore& store;
    int16_t& count; // the family's count in the design header
    RecField<int32_t> name;
    RecField<int32_t> uid;
    RecField<int16_t> owner;
    const OwnerListCodes& codes;

    uint8_t* record(int32_t id) const { return store.slots[size_t(id)].record; }

    // The lowest id whose record holds the value in the field (other than `skip`); 0 when none.
    // A search by name goes through the store's name index.
    int32_t findBy(RecField<int32_t> field, int32_t value, int32_t skip = 0) const;
    // The lowest id named exactly so; 0 when the name table does not know the name.
    int32_t findName(const char* text) const;

    void link(int32_t id);
    // Takes an object with a record out of its owner's chain; nothing for one without.
    void unlink(int32_t id);

    // Names a record about to be put as `id`: a name of -1 becomes the unique id's digits; with
    // renameDuplicates, a first put whose name another object has takes 2 x id, counted up
    // until it is free.
    void assignName(int32_t id, uint8_t* record, bool renameDuplicates) const;

    // Deletes `id`, the last object taking its place and the count dropping by one; attributes
    // and edit-store entries follow.
    void deleteMovingLast(int32_t id, int32_t kind);

    // Sorts the objects by name, their slots exchanged and relinked; attributes and edit-store
    // entries follow. Returns the new id of `id` (id itself when nothing moved).
    int32_t sortByName(int32_t id, int32_t kind);

private:
    int32_t findByName(int32_t key, int32_t skip) const;
};

} // namespace boarddb::rec
