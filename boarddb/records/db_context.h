// What the record modules need of the database frame: the active database's design header and
// control words, the fatal-error path and unique ids. Everything the record code asks of the
// frame goes through here.
#pragma once

#include "boarddb/db_rec.h"
#include "records_module.h"

#include <cstdint>
#include <string>

namespace boarddb::rec {

struct RecordsState;

// Fatal paths of the frame. They do not return.
[[noreturn]] void fatal(int32_t code, int32_t value);

bool dbActive();
// The active database's design header, or the fatal error with the code when none is active.
// The record modules keep its counts current; DbPut never changes them. (Every get and put asks
// for the header or the state: both are inline.)
inline DbRec& dbHeader(int32_t noDbCode = 5220201) {
    return requireActiveDb(noDbCode).header;
}
// The record modules' state of the active database (fatal with the code when none is active).
inline RecordsState& activeState(int32_t noDbCode) {
    RecordsState* s = recordsStateOf(requireActiveDb(noDbCode));
    if (!s) [[unlikely]]
        fatal(noDbCode, 0);
    return *s;
}
// The control block's bulk-update word: while set, puts keep the derived values the caller gave.
int32_t& bulkUpdate();

[[noreturn]] void fatalRam(int32_t code);
// The fatal error of a record kind at its most records: the report names the kind, the limit
// and the count the design asked for.
[[noreturn]] void fatalLimit(int32_t code, const char* kind, int32_t limit, int32_t count);
// A call refused on a bad value: the report line of a fatal error is logged and the code returned
// for the caller to give back (under a FatalTrap it throws as a fatal error does).
int32_t refuse(int32_t code, int32_t value);
// A failed expectation: fatal only while debugging is enabled.
void expect(int32_t code);

// State of a record module kept beside the database's records (see side_state.h): made by
// `make` when the database is initialised, dropped by `drop` when it closes, copied by `clone`
// for a snapshot of the database. Returns a slot.
int registerSideState(const char* name, int order, void* (*make)(), void (*drop)(void*),
                      void* (*clone)(const void*));
// The state in the slot of the active database (fatal with the code when none is active).
void* activeSideState(int slot, int32_t noDbCode);

int32_t createUid();
void markModified();
void widenExtents(int32_t x, int32_t y);
// Recomputes the design extents from every object.
void recomputeExtents();
// Rebuilds the ratsnest of a net (TraceNetReconn).
void netReconnect(int32_t net);
void debugLine(const char* text);
// A time-stamped line of layout.log.
void logLine(const char* message, const char* argument);
// A coordinate in base units as the debug output shows it.
std::string baseText(int32_t v);

// Frame services used by the default records and the name lookups.
void headerDefaults(DbRec& header);
int32_t nameCreate(const char* text);
int32_t nameFind(const char* text);
const char* nameText(int32_t id);
const char* libraryVersion();
// Natural order of two texts: runs of digits compare by their value.
int alphaCmp(const char* a, const char* b);

// The loaded stroke font: the strokes of one glyph, four values (x1, y1, x2, y2 in font units)
// per segment; none for a code the font does not list or when no font is loaded.
struct GlyphView {
    const int16_t* values = nullptr;
    int32_t segments = 0;
};
bool fontReady();
GlyphView glyphOf(int32_t code);

// Catalogue texts that the record modules format.
std::string jumperRepairText(int32_t connections, const char* layerName);

// Bits of the header's state word.
void clearStateBits(int32_t bits);
void setStateBits(int32_t bits);

} // namespace boarddb::rec
