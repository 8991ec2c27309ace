// A copy of the active database taken before an operation that changes many records and may
// fail halfway (a merge of another file): when it fails, the copy is put back and the database
// is exactly as it was, records, edit store and module states alike.
#pragma once

#include "boarddb/db_rec.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace boarddb::rec {

struct RecordsState;

class DbSnapshot {
public:
    // Copies the active database (fatal `noDbCode` when none is active).
    explicit DbSnapshot(int32_t noDbCode);
    ~DbSnapshot();
    DbSnapshot(const DbSnapshot&) = delete;
    DbSnapshot& operator=(const DbSnapshot&) = delete;

    // Makes the copy the state of the database it was taken of, and that database the active
    // one. The state it replaces stays allocated until the database closes, so that a record pointer
    // handed out earlier still points at memory of the database. Once only.
    void restore();

private:
    uint8_t database_;
    DbRec header_;
    int32_t bulkUpdate_;
    RecordsState* records_ = nullptr;
    std::vector<std::pair<int, void*>> sideStates_; // slot, copy
};

} // namespace boarddb::rec
