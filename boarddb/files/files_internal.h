#pragma once
// What the modules of this folder share about the active database.

#include "boarddb/db_rec.h"

#include <cstdint>
#include <string>

namespace boarddb::files {

// Files before this major version did not mark free-via and test-point footprints reliably.
inline constexpr int16_t kKindFlagsMajor = 8;
// Footprint flags of free-via and test-point footprints.
inline constexpr uint8_t kSymKindFlags = 0x20 | 0x40;

// Whether a module of the library keeps the kind with dense ids (get, put and create).
bool kindUsable(int32_t kind);

// Counts of the header whose kind no module of the library keeps describe no records: they are
// written and read as 0.
void clearUnkeptCounts(DbRec& header);

// A message box with an OK button and no owner window; a batch run answers it OK.
void notify(const char* caption, const char* text);

// Why the last DbShift left the design where it stood, whole, instead of moving it into the
// workspace (a move would have carried part of it beyond the board's reach); empty when it did
// not. A load or save clears it before its repair and refuses the design when it is set.
const std::string& shiftRefusal();
void clearShiftRefusal();

// The active database's number, 0 when none is active.
uint8_t activeNumber();

// Makes a database active for a while (with 0, keeps the active one) and makes the database
// that was active before active again when it goes.
class ActiveDatabaseScope {
public:
    explicit ActiveDatabaseScope(uint8_t database = 0);
    ~ActiveDatabaseScope() { restore(); }
    ActiveDatabaseScope(const ActiveDatabaseScope&) = delete;
    ActiveDatabaseScope& operator=(const ActiveDatabaseScope&) = delete;
    void restore() const;

private:
    uint8_t previous_;
};

// The active database's design header; the fatal error `noDbCode` when none is active.
DbRec& activeHeader(int32_t noDbCode = 21901);

} // namespace boarddb::files
