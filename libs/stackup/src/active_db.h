#pragma once
// Makes a database active for a scope and the one active before active again at its end (none
// when there was none).

#include "boarddb/database.h"

#include <cstdint>

namespace stackup {

class ActiveDb {
public:
    explicit ActiveDb(uint8_t db) : previous_(GetActiveDatabase()) {
        if (db != 0 && db != previous_)
            SetActiveDatabase(db);
    }
    ~ActiveDb() {
        if (previous_ != 0 && GetActiveDatabase() != previous_)
            SetActiveDatabase(previous_);
    }
    ActiveDb(const ActiveDb&) = delete;
    ActiveDb& operator=(const ActiveDb&) = delete;

private:
    uint8_t previous_;
};

} // namespace stackup
