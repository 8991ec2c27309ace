#pragma once
// Two small services of the linked list: a list that owns plain records and frees them with
// itself, and a hit list kept in the order of its first distance.

#include "capture/hit_record.h"

#include <capture/list2p.h>

#include <memory>
#include <type_traits>

namespace capture {

// Inserts the record before the first record whose distance is not smaller than its own, else
// at the end: the list stays in ascending order, and among equal distances the newest record
// comes first. Answers the record.
hitRecord* insertByEndY(list2p& list, hitRecord* record);

// A list that owns its records: plain records without destructors of their own, freed when the
// list goes. `walk` is an iterator bound to the list itself.
template <class Record> class recordList : public list2p {
    static_assert(std::is_trivially_destructible_v<Record>, "records are plain memory blocks");

public:
    recordList() : walk(this) {}
    ~recordList() {
        walk.restart();
        for (void* r = walk.item(); r; r = walk.next())
            delete static_cast<Record*>(r);
    }
    recordList(const recordList&) = delete;
    recordList& operator=(const recordList&) = delete;

    Record* append(std::unique_ptr<Record> record) {
        return static_cast<Record*>(list2p::append(record.release())->item);
    }
    // Inserts a hit record in distance order (see insertByEndY); the list owns it.
    Record* insertByDistance(std::unique_ptr<Record> record) requires std::is_same_v<Record, hitRecord> {
        return insertByEndY(*this, record.release());
    }

    list2pIter walk;
};

} // namespace capture
