#pragma once
// The control block of one open database and the registry that holds them. Internal to
// BoardDb: record modules reach the active database through these functions.

#include "boarddb/db_rec.h"

#include <array>
#include <cstdint>

namespace boarddb {

inline constexpr int kRecordKinds = 33;
inline constexpr int kNameMax = 512;
// Room for the per-database state of every record module (see record_modules.h).
inline constexpr int kModuleSlots = 48;

struct DbBlock {
    DbBlock* next = nullptr; // registry, newest first
    uint8_t heap = 0;        // every record page of the database comes from this heap
    char name[kNameMax + 1] = {};
    DbRec header{};
    // While 1, component and connection puts store records without recomputing derived
    // values; set during renumbering, merging, library fix-ups and loads of saved files.
    int32_t bulkUpdate = 0;
    uint32_t creationTime = 0; // seconds since 1970 (low word)
    // State of each record module, indexed by the slot registerRecordModule returned. A module
    // creates it in its init step and drops it in its close step.
    std::array<void*, kModuleSlots> moduleState{};
    void* extendedRoot = nullptr; // root of the extended records
};

namespace detail {
// The active database, or null (set by database.cpp only). Record access asks for it on every
// get and put, so the two functions below are inline.
extern DbBlock* activeBlock;
// The fatal error `code` of a call made while no database is active.
void noActiveDb(int32_t code);
} // namespace detail

// The active database, or null.
inline DbBlock* activeDb() {
    return detail::activeBlock;
}
// The active database; the fatal error `code` when none is active.
inline DbBlock& requireActiveDb(int32_t code) {
    if (!detail::activeBlock) [[unlikely]]
        detail::noActiveDb(code);
    return *detail::activeBlock;
}
// The active database, which must also be initialised (`notInitialisedCode` otherwise).
DbBlock& requireInitialisedDb(int32_t noDbCode, int32_t notInitialisedCode);
// Marks the active database's design modified; counts a stored change.
void markModified();
// Counts a stored change that leaves the design's modified mark as it is (a header put).
void countStoredChange();

// Module state of the active database as a typed pointer (null until the module set it).
template <class T> T* moduleState(DbBlock& db, int slot) {
    return static_cast<T*>(db.moduleState.at(slot));
}

} // namespace boarddb
